// The comb's tap graph in the editor its builder makes, over a live comb module: the builder's
// axes, zoom, options and view; the bar lengths, the disabled marker, the rubber band and a
// picture of four taps, measured on painted pixels; the gestures written into the taps'
// parameters; contacts outside the sixteen records; and a drag heard through the module in a
// state that zn-host renders.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='NCombTapGraph*Golden*'
// which rewrites tests/gui/graphs/modules/pictures/comb_tap_graph.png; look at it before committing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "graphics/NBitmap.h"
#include "gui/graphs/modules/NCombTapGraph.h"
#include "modules/building_blocks/comb/NCombPlugin.h"
#include "testhost/NTestHostAudioFile.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// X holds the base-10 logarithm of a frequency in hertz. The axis runs from 0, which is 1 Hz, up
// to this value, which is 20000 Hz, so pow(10, X) turns a point's X back into hertz.
constexpr double kL = 4.301029995663981;
// The field: 860 x 400 pixels, so one pixel is L / 860 of X and 1 / 400 of Y.
constexpr int kLeft = 40, kTop = 20, kRight = 900, kBottom = 420;
// The picture leaves 40 pixels left and right of the field, 20 above and 30 below, so that paint
// running past the field's edge stays on the bitmap and can be measured.
constexpr int kWidth = 940, kHeight = 450;
// The offset Place gives to a tap inside its pixel. A drag relative to the press keeps it, so such
// tests expect XOfPixel(486 + kQ). Where the tap jumps to the pointer itself the offset is lost
// and they expect XOfPixel(450).
constexpr double kQ = 0.25;
// Modifier bits of an event's flags. They may be combined with |, and must fit in 8 bits because
// Send narrows the flags to uint8_t.
constexpr int kCommand = 16, kOption = 32, kShift = 64;

// Painting fills the bitmap with this colour and counts a pixel as painted when its red, green or
// blue differs from it. Paint that happens to blend to exactly this colour is therefore not seen.
NColor const kBack(20, 40, 60, 255);

// A comb module, its graph editor from the builder under a root control of its own, laid
// out by hand over the field.
struct Scene
{
    // Renders 512 silent frames before the editor is made, so that the graph is attached to a
    // module that has already run. The editor comes back as a reference, but the scene keeps its
    // address and deletes it in the destructor.
    explicit Scene(NStyle* windowStyle = nullptr) : host("Comb")
    {
        NTestHostAudio a;
        a.rate = 44100.0;
        a.channels.assign(2, std::vector<float>(512, 0.0f));
        host.Render(a, "", {512});
        comb = static_cast<NCombPlugin*>(host.plugin);
        root.SetA(NControl::kDesktop, true);
        editor = &MakeCombTapGraphEditor(root, *comb);
        editor->style = windowStyle;
        editor->clientRect = NRectT<int>(0, 0, kWidth, kHeight);
        // The frame is 2 pixels larger than the field on each side, the same 2 as the graph's
        // clipMargin. The rectangles are set before Zoomed is called; keep that order when adding
        // to the layout.
        editor->FieldRect = NRectT<int>(kLeft, kTop, kRight, kBottom);
        editor->FrameRect = NRectT<int>(kLeft - 2, kTop - 2, kRight + 2, kBottom + 2);
        editor->OverlayRect = editor->FrameRect;
        editor->graph.Zoomed(*editor);
    }
    ~Scene()
    {
        // The editor is null when a test has deleted it itself, as the builder's test does. The
        // style belongs to the test, so the editor lets go of it before it is deleted.
        if (editor != nullptr)
            editor->style = nullptr;
        delete editor;
        // Runs what is still queued in the global event processor, so that nothing passes from one
        // scene to the next. The module and the root control still exist here, because members are
        // destroyed after this body.
        NEventProcessor::Global.ExecuteEvents();
    }
    // The destructor deletes the editor, so a copied scene would delete it a second time.
    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    // Two ways to the same tap: Tap gives the module's parameters, Point the entry of the list
    // that the graph edits. Tests mostly set through Point and check through Tap. Their scales
    // differ for the panorama: a width of 0 to 1 stands for a panorama of -1 to 1, so
    // SetWidth(0.9) gives 0.8.
    NCombPlugin::NTapParameters& Tap(int t) { return *comb->taps[t]; }
    NCombPlugin::NCombPoint& Point(int t) { return comb->pointList.points[t]; }
    // Places tap t a quarter pixel right of and below a pixel of the field, on or off: hit tests
    // truncate and painting rounds, both to that pixel.
    void Place(int t, int px, int py, bool on = true)
    {
        // With the value exactly on pixel 400, a rounding error on the way back could give
        // 399.999, which truncates to 399. From 400.25 both truncating and rounding give 400.
        Point(t).SetX(XOfPixel(px + kQ));
        Point(t).SetY(YOfPixel(py + kQ));
        Point(t).SetActive(on);
    }
    static double XOfPixel(double px) { return (px - kLeft) / double(kRight - kLeft) * kL; }
    // Pixel rows count downwards while Y grows upwards: row 420 is 0, row 20 is 1 and row 200 is
    // 0.55.
    static double YOfPixel(double py) { return (kBottom - py) / double(kBottom - kTop); }
    // Hands the event straight to the graph, without passing through the editor, and returns the
    // graph's answer: 1 for an event it consumed, 0 for one it let pass.
    int Send(int type, int x, int y, int flags = 0, int wheel = 0, int contact = 0)
    {
        NSystemEventParams e;
        e.control = editor;
        e.type = type;
        e.x = x;
        e.y = y;
        e.flags = uint8_t(flags);
        e.wheel = wheel;
        e.contact = contact;
        return editor->graph.Event(*editor, e);
    }
    // Press, one move, release.
    void Drag(int x0, int y0, int x1, int y1, int flags = 0)
    {
        // The same modifiers are held during all three events. With equal start and end points
        // this is a plain click, which is how the tests select a tap. The graph's answers are
        // dropped, so a test that needs them calls Send itself.
        Send(NSystemEventParams::kLeftDown, x0, y0, flags);
        Send(NSystemEventParams::kMouseMove, x1, y1, flags);
        Send(NSystemEventParams::kLeftUp, x1, y1, flags);
    }

    // Declared first and so destroyed last: the module outlives the root control, and the editor
    // is already gone by then.
    zntest::ModuleHost host;
    NCombPlugin* comb = nullptr;
    NControl root;
    NCombTapGraphEditor* editor = nullptr;
};

// The graph painted alone at scale 1 with the style's point alphas, over a plain backdrop.
struct Painting
{
    // The two metrics are alphas from 0 to 255. The 230 comes back as the factor 230 + 1 in the
    // marker and guide line tests, so changing it here changes the colours they expect.
    explicit Painting(int scale = 1) : bitmap(NVector2DT<int>(kWidth, kHeight)), drawer(&bitmap)
    {
        bitmap.Fill(kBack);
        drawer.shape = NColor(230, 200, 60, 255);
        drawer.scale = scale;
        drawer.metrics[int(NStyleMetrics::kPointGraphAlpha)] = 230;
        drawer.metrics[int(NStyleMetrics::kPointGraphAxisAlpha)] = 25;
    }
    // Paints over what the bitmap already holds. A test that measures pixels takes a new Painting;
    // one that reads just the cursor text may paint several times into the same one.
    void Paint(Scene& s) { s.editor->graph.Paint(*s.editor, drawer); }
    bool Painted(int x, int y) const
    {
        NColor const c = bitmap.Pixel(x, y);
        return c.r != kBack.r || c.g != kBack.g || c.b != kBack.b;
    }
    // Centres of the painted runs along a line through (x, y), skipping |d| <= skip, as
    // signed distances from (x, y): ticks of the bars.
    std::vector<int> Runs(int x, int y, bool horizontal, int skip, int reach = 80) const
    {
        std::vector<int> centres;
        int start = 0;
        bool inRun = false;
        // Goes one step beyond reach, where on is forced to false, so that a run still open at the
        // last pixel is closed and recorded.
        for (int d = -reach; d <= reach + 1; ++d)
        {
            // The test of d against reach stands first, so the extra step reads no pixel. The skip
            // cuts out the marker, which would otherwise show up as a run of its own around 0.
            bool const on = d <= reach && std::abs(d) > skip && (horizontal ? Painted(x + d, y) : Painted(x, y + d));
            if (on && !inRun)
                start = d;
            if (!on && inRun)
                centres.push_back((start + d - 1) / 2);
            inRun = on;
        }
        return centres;
    }

    NBitmap bitmap;
    grapheditortest::TestDrawer drawer;
};

// Standard sizes doubled, as a window at scale 2.
class DoubleStyle : public guitest::StubStyle
{
public:
    int ConvertStandardX(int v) override { return 2 * v; }
    int ConvertStandardY(int v) override { return 2 * v; }
    // The same two alphas that Painting puts into its drawer, so the colours do not depend on
    // which of the two is asked. Other metrics are 0.
    int GetMetrics(NStyleMetrics::Enum m) override
    {
        return m == NStyleMetrics::kPointGraphAlpha ? 230 : m == NStyleMetrics::kPointGraphAxisAlpha ? 25 : 0;
    }
};

// Keeps the items in the order they arrive, so a test can check both how often the event came and
// for which point. It must be taken off the event before it goes out of scope.
struct ItemCounter : NEventTarget
{
    void On(NOnItemParams<int>& params) { items.push_back(params.item); }
    std::vector<int> items;
};

// The value expected for one colour channel after drawing c over d at alpha q. The ends need their
// own cases because the shift divides by 256 and not 255: at q 255 the formula would turn a c of
// 230 over 0 into 229.
int Blend(int d, int c, int q)
{
    return q == 0 ? d : q == 255 ? c : ((255 - q) * d + q * c) >> 8;
}
} // namespace

TEST(NCombTapGraph, TheBuilderMakesTheEditorFromTheSource)
{
    Scene s;
    NCombTapGraphEditor& e = *s.editor;
    EXPECT_EQ(s.comb->GetTapGraphView(), static_cast<NCombTapGraphView*>(&e));
    ASSERT_EQ(e.Graphs.size(), 1u);
    EXPECT_EQ(e.Graphs[0], &e.graph);
    EXPECT_EQ(&e.graph.list, static_cast<NCombTapPointList*>(&s.comb->pointList));
    // Later tests clear bits of this default: & ~0x1E00 takes away the guide lines and & ~0x1 the
    // height handles.
    EXPECT_EQ(e.graph.pointOptions, 0x7BFF);
    EXPECT_EQ(e.graph.clipMargin, 2);
    EXPECT_EQ(e.AxisRendererX, &e.axisX);
    EXPECT_EQ(e.AxisRendererY, &e.axisY);
    EXPECT_EQ(e.XUnitCallback, &NGraphEditor::LogFrequencyUnitNameCallback);
    EXPECT_EQ(e.RangeMinX, 0.0);
    EXPECT_EQ(e.RangeMaxX, kL);
    EXPECT_EQ(e.RangeMaxY, 1.0);
    // The view is the module's stored zoom.
    EXPECT_EQ(e.ViewMinX.Get(), s.comb->zoom.MinX);
    // Get gives a reference, so this writes through the editor into the module's own zoom. A
    // copied value would pass the check before it and fail the one after.
    e.ViewMinX.Get() = 0.25;
    EXPECT_EQ(s.comb->zoom.MinX, 0.25);
    // The module lives on after the editor here, which is what lets the test see that its view
    // pointer was cleared. The scene's pointer must be set to null as well, or the destructor
    // would delete the editor again.
    delete s.editor;
    s.editor = nullptr;
    EXPECT_EQ(s.comb->GetTapGraphView(), nullptr) << "the module no longer repaints a deleted editor";
}

// Bar lengths at scale 1: minLength 18, maxLength 58, each measured from the marker to the
// centre of the bar's end tick.
TEST(NCombTapGraph, BarLengthsFollowPanoramaAndGain)
{
    struct Case
    {
        // Expected lengths run from 18 to 58 with the distance from the middle value. Panorama
        // -0.5 is half way: 18 + 0.5 x 40 = 38, on the left alone. For the gain the middle is 0.5,
        // which shows 18 both ways; 1 gives 58 upwards and 0 gives 58 downwards. A panorama of 0
        // likewise shows 18 on both sides.
        char const* name;
        double panorama, gain;
        std::vector<int> widthTicks, heightTicks; // signed: left/up negative
    };
    Case const cases[] = {
        {"panorama 0", 0.0, 1.0, {-18, 18}, {-58}},   {"panorama -1", -1.0, 1.0, {-58}, {-58}},
        {"panorama +1", 1.0, 1.0, {58}, {-58}},       {"panorama -0.5", -0.5, 1.0, {-38}, {-58}},
        {"gain 0.5", 0.0, 0.5, {-18, 18}, {-18, 18}}, {"gain 1", 0.0, 1.0, {-18, 18}, {-58}},
        {"gain 0", 0.0, 0.0, {-18, 18}, {58}},
    };
    for (Case const& c : cases)
    {
        Scene s;
        // Guide lines off, so that only the bars cross the measured lines.
        s.editor->graph.pointOptions = uint16_t(s.editor->graph.pointOptions & ~0x1E00);
        s.Place(0, 400, 200);
        // Turns the panorama from -1..1 into the point's width of 0..1: -0.5 becomes 0.25.
        s.Point(0).SetWidth(c.panorama * 0.5 + 0.5);
        s.Point(0).SetHeight(c.gain);
        Painting p;
        p.Paint(s);
        // Ticks reach 3 pixels off the bar's axis, the bars 1 and the marker is 8 round.
        EXPECT_EQ(p.Runs(400, 197, true, 9), c.widthTicks) << c.name;
        EXPECT_EQ(p.Runs(397, 200, false, 9), c.heightTicks) << c.name;
    }
}

TEST(NCombTapGraph, ADisabledTapShowsItsMarkerOnlyAtAFifthOfTheAlpha)
{
    Scene s;
    s.Place(0, 400, 200, false);
    Painting p;
    p.Paint(s);
    // Counts what is painted outside tap 0's marker, with one spare pixel around its radius of 8.
    // The loop below takes off the pixels inside the markers of the other taps, so 0 means that
    // nothing but markers was painted.
    int outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (p.Painted(x, y) && (x - 400) * (x - 400) + (y - 200) * (y - 200) > 9 * 9)
                ++outside;
    // The other three taps are off at their defaults, on the field's bottom row at Y 0.5.
    for (int t = 1; t < 4; ++t)
    {
        // The inverse of XOfPixel, rounded to the nearest pixel as painting does, because these
        // taps stay at their default values and were not put on a chosen pixel.
        int const x = int(std::lround(kLeft + s.Point(t).GetX() / kL * (kRight - kLeft)));
        int const y = int(std::lround(kBottom - s.Point(t).GetY() * (kBottom - kTop)));
        for (int dy = -9; dy <= 9; ++dy)
            for (int dx = -9; dx <= 9; ++dx)
                if (dx * dx + dy * dy > 81 && p.Painted(x + dx, y + dy))
                    ADD_FAILURE() << "tap " << t << " paints beyond its marker";
        for (int dy = -9; dy <= 9; ++dy)
            for (int dx = -9; dx <= 9; ++dx)
                if (dx * dx + dy * dy <= 81 && p.Painted(x + dx, y + dy))
                    --outside;
    }
    EXPECT_EQ(outside, 0) << "no guide lines and no bars";
    // a 255: aBase (255 x 51) >> 8 = 50, ap ((230 + 1) x 50) >> 8 = 45, al ((255 + 1) x 45) >> 8.
    int const al = ((255 + 1) * (((230 + 1) * ((255 * 51) >> 8)) >> 8)) >> 8;
    // 51 is a fifth of 255, and al comes to 45. Over the backdrop the centre is then (56, 67, 59):
    // red is (210 x 20 + 45 x 230) >> 8 = 56. Blue drops from 60 to 59 through the shift alone,
    // although both colours have 60.
    NColor const centre = p.bitmap.Pixel(400, 200);
    EXPECT_EQ(centre.r, Blend(kBack.r, 230, al));
    EXPECT_EQ(centre.g, Blend(kBack.g, 200, al));
    EXPECT_EQ(centre.b, Blend(kBack.b, 60, al));
}

// With markers painted the guide lines of an enabled tap take the marker's colour at alpha
// al = ((a + 1) x (((m1 + 1) x a) >> 8)) >> 8: from the field's left edge to the tap at its
// feedback, and over the whole height at its frequency; none to the right.
TEST(NCombTapGraph, GuideLinesTakeTheMarkerColour)
{
    Scene s;
    s.Place(0, 400, 200);
    Painting p;
    p.Paint(s);
    // With a at 255 and m1 at 230 this gives 230, so the line's colour is (208, 183, 59): red is
    // (25 x 20 + 230 x 230) >> 8 = 208.
    int const al = ((255 + 1) * (((230 + 1) * 255) >> 8)) >> 8;
    NColor const line(uint8_t(Blend(kBack.r, 230, al)), uint8_t(Blend(kBack.g, 200, al)),
                      uint8_t(Blend(kBack.b, 60, al)), 255);
    // Sets the alpha to 255, so that the comparison with line depends on the colour alone.
    auto rgb = [&](int x, int y) {
        NColor const c = p.bitmap.Pixel(x, y);
        return NColor(c.r, c.g, c.b, 255);
    };
    for (int x : {kLeft - 2, kLeft, 200, 300})
        EXPECT_EQ(rgb(x, 200), line) << "left line at x " << x;
    for (int y : {kTop - 2, kTop, 100, 300, kBottom, kBottom + 2})
        EXPECT_EQ(rgb(400, y), line) << "vertical line at y " << y;
    EXPECT_FALSE(p.Painted(600, 200)) << "no line to the right";
    // Column 38 is the first one painted and 37 must be untouched, which pins the overhang of the
    // lines to exactly 2 pixels.
    EXPECT_FALSE(p.Painted(kLeft - 3, 200)) << "the lines stop 2 pixels past the field";
}

TEST(NCombTapGraph, TheRubberBandIsOutlinedInAlmostBlack)
{
    Scene s;
    s.Place(0, 700, 100);
    EXPECT_EQ(s.Send(NSystemEventParams::kLeftDown, 100, 150), 0) << "a press on empty space is not consumed";
    // The band is left open: with no release sent, the paint below shows it in the middle of the
    // gesture. The press was passed on, yet it started the band, and the move is consumed.
    EXPECT_EQ(s.Send(NSystemEventParams::kMouseMove, 300, 250), 1);
    Painting p;
    p.Paint(s);
    // The band is 200 by 100 pixels, so its outline has about 600. The limits of 600 and 612 leave
    // room for how the corners and the far edges are counted, but not for a second outline or a
    // thicker one.
    int outline = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            NColor const c = p.bitmap.Pixel(x, y);
            outline += c.r == 3 && c.g == 0 && c.b == 0 ? 1 : 0;
        }
    EXPECT_GE(outline, 2 * (200 + 100));
    EXPECT_LE(outline, 2 * (203 + 103));
    NColor const edge = p.bitmap.Pixel(200, 150);
    EXPECT_EQ(NColor(edge.r, edge.g, edge.b, 255), NColor(3, 0, 0, 255));
    NColor const inside = p.bitmap.Pixel(200, 200);
    EXPECT_FALSE(inside.r == kBack.r && inside.g == kBack.g && inside.b == kBack.b) << "filled";
    EXPECT_FALSE(s.Point(0).selected) << "the band does not reach the tap";
}

// One table of gestures, each from the comb's defaults with tap 0 at (400, 200).
TEST(NCombTapGraph, GesturesWriteTheTapsParameters)
{
    // The lambdas capture nothing, as a plain function pointer requires, so they work with the
    // scene and constants. An ASSERT that fails inside one leaves that lambda alone, and the loop
    // still goes on to the checks.
    struct Case
    {
        char const* name;
        void (*act)(Scene&);
        void (*check)(Scene&);
    };
    // One pixel on a handle changes the width or height by 0.005. For the panorama, whose range is
    // twice as large, that is 0.01, so 10 pixels give 0.1, or a tenth of it with Command. A wheel
    // notch is a fortieth of the range, 2.0 / 40 of panorama: 240 makes two notches, and a turn as
    // small as 30 still counts as a whole one.
    Case const cases[] = {
        {"width drag 10 px right", [](Scene& s) { s.Drag(430, 200, 440, 200); },
         [](Scene& s) { EXPECT_NEAR(s.Tap(0).panorama.GetEdited(), 0.1, 1e-12); }},
        {"width drag 10 px right with Command", [](Scene& s) { s.Drag(430, 200, 440, 200, kCommand); },
         [](Scene& s) { EXPECT_NEAR(s.Tap(0).panorama.GetEdited(), 0.01, 1e-12); }},
        {"height drag 20 px up, two taps selected",
         [](Scene& s) {
             s.Place(1, 600, 300);
             s.Point(0).SetHeight(0.5);
             s.Point(1).SetHeight(0.3);
             // Two clicks in place build the selection: the plain one selects tap 0 and the one
             // with Shift adds tap 1.
             s.Drag(400, 200, 400, 200);
             s.Drag(600, 300, 600, 300, kShift);
             ASSERT_TRUE(s.Point(0).selected && s.Point(1).selected);
             // Starts 30 pixels above the marker, on tap 0's height handle. Moving 20 pixels up
             // adds 20 x 0.005 = 0.1 to both selected taps, so their difference of 0.2 stays.
             s.Drag(400, 170, 400, 150);
         },
         [](Scene& s) {
             EXPECT_NEAR(s.Tap(0).gain.GetEdited(), 0.6, 1e-12);
             EXPECT_NEAR(s.Tap(1).gain.GetEdited(), 0.4, 1e-12);
         }},
        {"Command point drag 100 px right", [](Scene& s) { s.Drag(400, 200, 500, 200, kCommand); },
         [](Scene& s) {
             // With Command a pixel is 0.0005 of the range on either axis, whatever the field's
             // size: 100 pixels give 0.05 of kL, where a plain drag would give 100 / 860, about
             // 0.116.
             EXPECT_NEAR(s.Point(0).GetX(), Scene::XOfPixel(400 + kQ) + 0.05 * kL, 1e-9);
             EXPECT_NEAR(s.Point(0).GetY(), Scene::YOfPixel(200 + kQ), 1e-9);
         }},
        {"point drag follows the pointer", [](Scene& s) { s.Drag(400, 200, 486, 240); },
         [](Scene& s) {
             // The tap moves by the pointer's way and does not jump to it: from 400.25 by 86
             // pixels to 486.25.
             EXPECT_NEAR(s.Point(0).GetX(), Scene::XOfPixel(486 + kQ), 1e-9);
             EXPECT_NEAR(s.Point(0).GetY(), Scene::YOfPixel(240 + kQ), 1e-9);
         }},
        {"point drag with Shift keeps the frequency", [](Scene& s) { s.Drag(400, 200, 486, 240, kShift); },
         [](Scene& s) {
             EXPECT_NEAR(s.Point(0).GetX(), Scene::XOfPixel(400 + kQ), 1e-9);
             EXPECT_NEAR(s.Point(0).GetY(), Scene::YOfPixel(240 + kQ), 1e-9);
         }},
        {"point drag with Option keeps the feedback", [](Scene& s) { s.Drag(400, 200, 486, 240, kOption); },
         [](Scene& s) {
             EXPECT_NEAR(s.Point(0).GetX(), Scene::XOfPixel(486 + kQ), 1e-9);
             EXPECT_NEAR(s.Point(0).GetY(), Scene::YOfPixel(200 + kQ), 1e-9);
         }},
        {"Option and Shift: X follows the pointer and moving up widens",
         [](Scene& s) { s.Drag(400, 200, 450, 190, kOption | kShift); },
         [](Scene& s) {
             // No kQ here: with both keys held X is taken from the pointer itself. The 10 pixels
             // upwards go into the panorama at the rate of the width handle, and Y stays as it
             // was.
             EXPECT_NEAR(s.Point(0).GetX(), Scene::XOfPixel(450), 1e-9);
             EXPECT_NEAR(s.Point(0).GetY(), Scene::YOfPixel(200 + kQ), 1e-9);
             EXPECT_NEAR(s.Tap(0).panorama.GetEdited(), 0.1, 1e-12);
         }},
        {"Command point drag 40 px up moves Y by 0.02", [](Scene& s) { s.Drag(400, 200, 400, 160, kCommand); },
         [](Scene& s) {
             EXPECT_NEAR(s.Point(0).GetY(), Scene::YOfPixel(200 + kQ) + 0.02, 1e-9);
             EXPECT_NEAR(s.Point(0).GetX(), Scene::XOfPixel(400 + kQ), 1e-9);
         }},
        {"wheel 240 is two notches",
         [](Scene& s) { EXPECT_EQ(s.Send(NSystemEventParams::kWheel, 400, 200, 0, 240), 1); },
         [](Scene& s) { EXPECT_NEAR(s.Tap(0).panorama.GetEdited(), 2.0 * 2.0 / 40.0, 1e-12); }},
        {"wheel 30 is one notch", [](Scene& s) { s.Send(NSystemEventParams::kWheel, 400, 200, 0, 30); },
         [](Scene& s) { EXPECT_NEAR(s.Tap(0).panorama.GetEdited(), 2.0 / 40.0, 1e-12); }},
        {"wheel -30 is one notch down", [](Scene& s) { s.Send(NSystemEventParams::kWheel, 400, 200, 0, -30); },
         [](Scene& s) { EXPECT_NEAR(s.Tap(0).panorama.GetEdited(), -2.0 / 40.0, 1e-12); }},
        {"wheel with Option passes",
         [](Scene& s) { EXPECT_EQ(s.Send(NSystemEventParams::kWheel, 400, 200, kOption, 120), 0); },
         [](Scene& s) { EXPECT_EQ(s.Tap(0).panorama.GetEdited(), 0.0); }},
        {"double-click on empty space places the nearest disabled tap",
         [](Scene& s) {
             // Three disabled taps at different distances from the click at (720, 100): tap 2 is
             // about 45 pixels away, tap 3 about 465 and tap 1 about 689. Tap 0 is nearer than tap
             // 1 but enabled, so it is no candidate.
             s.Place(1, 100, 400, false);
             s.Place(2, 760, 120, false);
             s.Place(3, 300, 300, false);
             EXPECT_EQ(s.Send(NSystemEventParams::kLeftDoubleClick, 720, 100), 1);
             s.Send(NSystemEventParams::kLeftUp, 720, 100);
         },
         [](Scene& s) {
             EXPECT_TRUE(s.Point(2).IsActive());
             EXPECT_FALSE(s.Point(1).IsActive());
             EXPECT_FALSE(s.Point(3).IsActive());
             // The tap is put on the clicked pixel itself, so its old quarter-pixel offset is
             // gone.
             EXPECT_NEAR(s.Point(2).GetX(), Scene::XOfPixel(720), 1e-9);
             EXPECT_NEAR(s.Point(2).GetY(), Scene::YOfPixel(100), 1e-9);
         }},
        {"double-click on a marker switches the tap off",
         [](Scene& s) { EXPECT_EQ(s.Send(NSystemEventParams::kLeftDoubleClick, 400, 200), 1); },
         [](Scene& s) { EXPECT_FALSE(s.Tap(0).group.GetState()); }},
        {"right click on a width handle resets the panorama",
         [](Scene& s) {
             // A width of 0.9 is a panorama of 0.8, so the 0 expected below can come just from the
             // reset. The click lies 40 pixels from the centre, on the handle and clear of the
             // marker.
             s.Point(0).SetWidth(0.9);
             s.Send(NSystemEventParams::kRightDown, 440, 200);
             s.Send(NSystemEventParams::kRightUp, 440, 200);
         },
         [](Scene& s) { EXPECT_EQ(s.Tap(0).panorama.GetEdited(), 0.0); }},
        {"right click on a height handle resets the gain",
         [](Scene& s) {
             // The reset goes to the gain's default of 1, not to the middle value of 0.5 at which
             // the bar is shortest.
             s.Point(0).SetHeight(0.2);
             s.Send(NSystemEventParams::kRightDown, 400, 240);
             s.Send(NSystemEventParams::kRightUp, 400, 240);
         },
         [](Scene& s) { EXPECT_EQ(s.Tap(0).gain.GetEdited(), 1.0); }},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new module and editor for each case, so no selection, open drag or parameter value
        // carries over to the next.
        Scene s;
        s.Place(0, 400, 200);
        c.act(s);
        c.check(s);
        // Every edit is a parameter write: the processing value follows.
        EXPECT_EQ(*s.Tap(0).panorama.processing, s.Tap(0).panorama.GetEdited());
        EXPECT_EQ(*s.Tap(0).frequency.processing, s.Tap(0).frequency.GetEdited());
        EXPECT_EQ(*s.Tap(0).gain.processing, s.Tap(0).gain.GetEdited());
    }
}

// The window system's contact index picks one of sixteen drag records: any other index is
// ignored, not read past the records.
TEST(NCombTapGraph, AContactOutsideTheSixteenRecordsIsIgnored)
{
    // Just below and just above the valid 0 to 15, then far outside. The last is the smallest int,
    // written as a subtraction because 2147483648 does not fit in an int.
    for (int contact : {-1, 16, 17, 1000, -2147483647 - 1})
    {
        Scene s;
        s.Place(0, 400, 200);
        double const x = s.Point(0).GetX();
        // Aimed at an enabled tap's marker, where contact 0 would select, drag, turn the wheel or
        // switch the tap off. So an answer of 0 and unchanged values show that it is the contact
        // that is refused.
        for (int type :
             {NSystemEventParams::kLeftDown, NSystemEventParams::kMouseMove, NSystemEventParams::kWheel,
              NSystemEventParams::kLeftDoubleClick, NSystemEventParams::kRightDown, NSystemEventParams::kLeftUp})
            EXPECT_EQ(s.Send(type, 400 + (type == NSystemEventParams::kMouseMove ? 50 : 0), 200, 0, 120, contact), 0)
                << "contact " << contact << " type " << type;
        EXPECT_EQ(s.Point(0).GetX(), x);
        EXPECT_EQ(s.Tap(0).panorama.GetEdited(), 0.0);
        EXPECT_TRUE(s.Point(0).IsActive());
        // Contact 15, the last record, still works.
        s.Send(NSystemEventParams::kLeftDown, 400, 200, 0, 0, 15);
        s.Send(NSystemEventParams::kMouseMove, 450, 200, 0, 0, 15);
        EXPECT_NE(s.Point(0).GetX(), x);
    }
}

// Four taps, one selected, with bars of every kind, against the golden picture.
TEST(NCombTapGraph, GoldenPictureOfFourTaps)
{
    Scene s;
    s.Place(0, 200, 120);
    s.Place(1, 420, 260);
    s.Place(2, 640, 180);
    s.Place(3, 800, 340, false);
    // Tap 0 gets a long bar to the left and one upwards, tap 1 short bars both up and down, and
    // tap 2 long bars to the right and downwards. Tap 3 is disabled and shows its marker without
    // bars.
    s.Point(0).SetWidth(0.0);
    s.Point(0).SetHeight(0.8);
    s.Point(1).SetHeight(0.5);
    s.Point(2).SetWidth(1.0);
    s.Point(2).SetHeight(0.0);
    // A click in place, which selects tap 1 without moving it.
    s.Drag(420, 260, 420, 260);
    Painting p;
    // The field gets its own dark ground before the graph is painted over it, so the picture also
    // shows where the field ends.
    p.drawer.FillRectangle(s.editor->FieldRect, NColor(10, 10, 10, 255), NColorOp::AlphaBlend);
    p.Paint(s);
    tooltest::TempFolder folder("zn_comb_tap_graph");
    std::string const picture = folder.File("comb_tap_graph.png");
    p.bitmap.SavePNG(NStringT<60>(const_cast<char*>(picture.c_str())));
    tooltest::ToolResult const check = tooltest::CheckGoldenPicture(picture, zntest::SourceDir() + "/tests/gui/graphs/modules/pictures/comb_tap_graph.png");
    EXPECT_EQ(check.status, 0) << check.output;
}

// Tap 1 dragged to 440 Hz on the graph; the module's state, rendered by zn-host, resonates at
// the multiples of 2 x 440 Hz (numpy peak-picking of the impulse response).
TEST(NCombTapGraph, ADragToFourHundredFortyHertzIsHeardInTheSavedState)
{
    Scene s;
    // Tap 0 is used where the module's defaults put it, so the pixel to press is worked out from
    // its values.
    int const x0 = int(std::lround(kLeft + s.Point(0).GetX() / kL * (kRight - kLeft)));
    int const y0 = int(std::lround(kBottom - s.Point(0).GetY() * (kBottom - kTop)));
    // log10(440) is about 2.643, which is 0.6146 of the axis, or 528.6 of its 860 pixels: column
    // 569 after rounding.
    int const x1 = int(std::lround(kLeft + std::log10(440.0) / kL * (kRight - kLeft)));
    s.Drag(x0, y0, x1, y0);
    // One pixel near 440 Hz is about 5 Hz, so the drag lands near the target and not on it. The
    // resonances are compared with this measured f, not with 440.
    double const f = std::pow(10.0, s.Point(0).GetX());
    ASSERT_NEAR(f, 440.0, 2.0) << "one pixel is 0.005 of a decade";

    tooltest::TempFolder folder("zn_comb_drag");
    std::vector<uint8_t> const state = s.host.State();
    tooltest::WriteFile(folder.File("comb.state"), state.data(), state.size());
    NTestHostAudio impulse;
    impulse.rate = 44100.0;
    // One second of silence with a single sample of 0.1 at the start of both channels. A spectrum
    // taken over 44100 samples at this rate has its bins 1 Hz apart.
    impulse.channels.assign(2, std::vector<float>(44100, 0.0f));
    impulse.channels[0][0] = impulse.channels[1][0] = 0.1f;
    std::string error;
    ASSERT_TRUE(NTestHostWriteWAV(folder.File("in.wav"), impulse, error)) << error;
    tooltest::ToolResult const render =
        tooltest::CaptureTool({ZN_HOST_TOOL, "render", folder.File("in.wav"), folder.File("out.wav"), "--module",
                               "Comb", "--state-in", folder.File("comb.state")});
    ASSERT_EQ(render.status, 0) << render.output;
    // A peak is a bin higher than both its neighbours and above half of the spectrum's maximum.
    // The script prints the frequencies of the first four, lowest first, separated by spaces.
    tooltest::ToolResult const peaks =
        tooltest::RunPython("import sys, numpy as np\n"
                            "from scipy.io import wavfile\n"
                            "rate, y = wavfile.read(sys.argv[1])\n"
                            "h = y[:, 0].astype(np.float64)\n"
                            "H = np.abs(np.fft.rfft(h)); f = np.fft.rfftfreq(len(h), 1 / rate)\n"
                            "m = (H[1:-1] > H[:-2]) & (H[1:-1] > H[2:]) & (H[1:-1] > 0.5 * H.max())\n"
                            "print(*f[1:-1][m][:4])\n",
                            {folder.File("out.wav")});
    ASSERT_EQ(peaks.status, 0) << peaks.output;
    std::vector<double> found;
    std::istringstream in(peaks.output);
    for (double v; in >> v;)
        found.push_back(v);
    // Must stop the test when it fails, since the loop below reads four entries.
    ASSERT_EQ(found.size(), 4u) << peaks.output;
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(found[size_t(k)], 2.0 * f * (k + 1), 2.0 + k) << "resonance " << k + 1;
}

// At scale 2 the marker radius is 16 and the bars run from 36 to 116 pixels; the hit tests
// take the radius the last paint converted.
TEST(NCombTapGraph, AWindowAtScaleTwoDoublesTheBarsAndTheMarkerHitZone)
{
    // Declared before the scene, so it is still alive when the scene's destructor takes it out of
    // the editor.
    DoubleStyle style;
    Scene s(&style);
    s.editor->graph.pointOptions = uint16_t(s.editor->graph.pointOptions & ~0x1E00);
    s.Place(0, 400, 200);
    s.Point(0).SetWidth(0.0);
    s.Point(0).SetHeight(0.5);
    EXPECT_EQ(s.editor->graph.GetCursor(*s.editor, NVector2DT<int>(420, 200), nullptr), NStdCursor::kArrowlr)
        << "before a paint the radius is 8: 20 pixels off is the width handle";
    Painting p(2);
    p.Paint(s);
    EXPECT_EQ(s.editor->graph.pointRadius, 16);
    // The measuring line and the skip are doubled too: 6 pixels off the axis instead of 3, and 17
    // to clear a marker of radius 16. The default reach of 80 would end before the tick at 116.
    EXPECT_EQ(p.Runs(400, 194, true, 17, 130), std::vector<int>({-116}));
    EXPECT_EQ(p.Runs(394, 200, false, 17, 130), std::vector<int>({-36, 36}));
    // The same pixel as before the paint, 20 right of the centre, now belongs to the larger marker
    // and no longer to the width handle.
    EXPECT_EQ(s.editor->graph.GetCursor(*s.editor, NVector2DT<int>(420, 200), nullptr), NStdCursor::kMove);
}

TEST(NCombTapGraph, CursorsOverMarkersHandlesAndDrags)
{
    Scene s;
    s.Place(0, 400, 200);
    struct Case
    {
        int x, y, cursor;
    };
    // The marker's zone is a square of 12 pixels each way: (412, 212) hits although it lies about
    // 17 pixels from the centre. From 13 to 58 pixels a handle takes over, on both sides and at
    // the longest bar's length, even though this tap's width bars are just 18 long. -1 means that
    // the graph asks for no cursor.
    Case const cases[] = {
        {400, 200, NStdCursor::kMove},
        {412, 212, NStdCursor::kMove},
        {413, 200, NStdCursor::kArrowlr},
        {458, 200, NStdCursor::kArrowlr},
        {459, 200, -1},
        {342, 208, NStdCursor::kArrowlr},
        {400, 170, NStdCursor::kArrowud},
        {400, 142, NStdCursor::kArrowud},
        {400, 141, -1},
        {400, 250, NStdCursor::kArrowud},
        {600, 300, -1},
    };
    for (Case const& c : cases)
        EXPECT_EQ(s.editor->graph.GetCursor(*s.editor, NVector2DT<int>(c.x, c.y), nullptr), c.cursor)
            << c.x << ", " << c.y;
    // The drag is left open. At (600, 300), where the table above found no cursor, the graph now
    // answers with the drag's own.
    s.Send(NSystemEventParams::kLeftDown, 430, 200);
    EXPECT_EQ(s.editor->graph.GetCursor(*s.editor, NVector2DT<int>(600, 300), nullptr), NStdCursor::kHollow);
}

// The cursor text of contact 0: the position with the panorama and gain texts while a marker
// is dragged, the panorama text alone for a width drag, nothing without a drag.
TEST(NCombTapGraph, TheCursorTextNamesWhatIsDragged)
{
    Scene s;
    s.Place(0, 400, 200);
    s.Point(0).SetWidth(0.25);
    s.Point(0).SetHeight(0.5);
    Painting p;
    // A mark that a paint without a drag must leave alone; an empty text could not be told from
    // one that was cleared.
    s.editor->CursorText = NStringT<60>("untouched");
    p.Paint(s);
    EXPECT_EQ(Utf8(s.editor->CursorText), "untouched");
    // Read once before the gestures. The presses below come without a move, so the values and
    // their texts stay the same.
    std::string const pan = Utf8(s.Tap(0).panorama.value.GetText_());
    std::string const gain = Utf8(s.Tap(0).gain.value.GetText_());
    s.Send(NSystemEventParams::kLeftDown, 430, 200);
    p.Paint(s);
    EXPECT_EQ(Utf8(s.editor->CursorText), pan);
    s.Send(NSystemEventParams::kLeftUp, 430, 200);
    s.Send(NSystemEventParams::kLeftDown, 400, 200);
    p.Paint(s);
    // The expected position comes from the editor's own text for the tap's place, not the
    // pointer's, which differs from it by the quarter pixel.
    std::string const position = Utf8(s.editor->GetUnitTextPos(NVector2DT<double>(
        s.editor->graph.ValueToPixelX(s.Point(0).GetX()), s.editor->graph.ValueToPixelY(s.Point(0).GetY()))));
    EXPECT_EQ(Utf8(s.editor->CursorText), position + "\n" + pan + "\n" + gain);
}

// The Part's further cases of selection, clicks and focus, one table.
TEST(NCombTapGraph, SelectionClicksAndFocus)
{
    struct Case
    {
        char const* name;
        // Acts and checks in one function, because several cases look at the state between two
        // events.
        void (*run)(Scene&);
    };
    Case const cases[] = {
        {"a plain press on one of three selected keeps them and moves all three",
         [](Scene& s) {
             s.Place(1, 500, 300);
             s.Place(2, 600, 100);
             s.Drag(400, 200, 400, 200);
             s.Drag(500, 300, 500, 300, kShift);
             s.Drag(600, 100, 600, 100, kShift);
             // Pressed on tap 1 without Shift. A press on a tap outside the selection is not what
             // is tested here: tap 1 is already selected, so the move of 20 right and 10 up
             // applies to all three, taking tap 0 from (400, 200) to (420, 190).
             s.Drag(500, 300, 520, 290);
             for (int t = 0; t < 3; ++t)
                 EXPECT_TRUE(s.Point(t).selected) << t;
             EXPECT_NEAR(s.Point(0).GetX(), Scene::XOfPixel(420 + kQ), 1e-9);
             EXPECT_NEAR(s.Point(0).GetY(), Scene::YOfPixel(190 + kQ), 1e-9);
             EXPECT_NEAR(s.Point(2).GetX(), Scene::XOfPixel(620 + kQ), 1e-9);
             EXPECT_NEAR(s.Point(2).GetY(), Scene::YOfPixel(90 + kQ), 1e-9);
         }},
        {"a Shift press on a selected marker deselects it and still drags it",
         [](Scene& s) {
             s.Drag(400, 200, 400, 200);
             ASSERT_TRUE(s.Point(0).selected);
             // The selection changes on the press itself, before any release. Shift also keeps the
             // frequency during the move, so X stays and just Y follows.
             s.Send(NSystemEventParams::kLeftDown, 400, 200, kShift);
             EXPECT_FALSE(s.Point(0).selected);
             s.Send(NSystemEventParams::kMouseMove, 430, 240, kShift);
             EXPECT_NEAR(s.Point(0).GetX(), Scene::XOfPixel(400 + kQ), 1e-9);
             EXPECT_NEAR(s.Point(0).GetY(), Scene::YOfPixel(240 + kQ), 1e-9);
         }},
        {"a double-click on empty space with every tap on does nothing",
         [](Scene& s) {
             for (int t = 1; t < 4; ++t)
                 s.Place(t, 100 + 100 * t, 350);
             // With no disabled tap left to place, the event is passed on, and tap 3 stays at
             // column 400.
             EXPECT_EQ(s.Send(NSystemEventParams::kLeftDoubleClick, 800, 60), 0);
             EXPECT_NEAR(s.Point(3).GetX(), Scene::XOfPixel(400 + kQ), 1e-9);
         }},
        {"a double-click on a disabled tap's marker switches it on",
         [](Scene& s) {
             s.Place(2, 700, 300, false);
             EXPECT_EQ(s.Send(NSystemEventParams::kLeftDoubleClick, 700, 300), 1);
             EXPECT_TRUE(s.Point(2).IsActive());
         }},
        {"a right click on a marker queues OnPointRightClick and changes nothing",
         [](Scene& s) {
             ItemCounter counter;
             s.editor->graph.OnPointRightClick.Add(&counter, &ItemCounter::On);
             EXPECT_EQ(s.Send(NSystemEventParams::kRightDown, 400, 200), 1);
             // Released one pixel away but still on the same marker, which counts as a click.
             EXPECT_EQ(s.Send(NSystemEventParams::kRightUp, 401, 201), 1);
             EXPECT_TRUE(counter.items.empty()) << "queued";
             // Delivers the queued event. Until this call the handler has not run, however many
             // events were sent.
             NEventProcessor::Global.ExecuteEvents();
             EXPECT_EQ(counter.items, std::vector<int>({0}));
             EXPECT_EQ(s.Tap(0).panorama.GetEdited(), 0.0);
             EXPECT_EQ(s.Tap(0).gain.GetEdited(), 1.0);
             // The counter ends with this function while the editor lives on until the scene is
             // destroyed, so the handler must be removed here.
             s.editor->graph.OnPointRightClick.Delete(&counter);
         }},
        {"a right press on a marker released over nothing is consumed and changes nothing",
         [](Scene& s) {
             // A panorama away from its default, so that an unwanted reset would show.
             s.Point(0).SetWidth(0.9);
             s.Send(NSystemEventParams::kRightDown, 400, 200);
             EXPECT_EQ(s.Send(NSystemEventParams::kRightUp, 700, 400), 1);
             EXPECT_NEAR(s.Tap(0).panorama.GetEdited(), 0.8, 1e-12);
         }},
        {"losing the focus ends a drag",
         [](Scene& s) {
             s.Send(NSystemEventParams::kLeftDown, 400, 200);
             EXPECT_EQ(s.Send(NSystemEventParams::kFocusLost, 0, 0), 0);
             // Nothing is being dragged any more, so the move is not consumed and the tap stays.
             EXPECT_EQ(s.Send(NSystemEventParams::kMouseMove, 480, 260), 0);
             EXPECT_NEAR(s.Point(0).GetX(), Scene::XOfPixel(400 + kQ), 1e-9);
         }},
        {"a rubber band over a disabled tap does not select it",
         [](Scene& s) {
             s.Place(1, 700, 300, false);
             // The band surrounds tap 1 at (700, 300), so being disabled is the one reason for it
             // not to be selected. Tap 0 lies outside.
             s.Drag(650, 250, 750, 350);
             EXPECT_FALSE(s.Point(1).selected);
             EXPECT_FALSE(s.Point(0).selected);
         }},
        {"a rubber band selects the enabled taps inside it",
         [](Scene& s) {
             s.Place(1, 700, 300);
             s.Place(2, 800, 100);
             // The band spans columns 350 to 750 and rows 150 to 350. Taps 0 and 1 lie inside,
             // while tap 2 at (800, 100) is outside in both directions.
             s.Drag(350, 150, 750, 350);
             EXPECT_TRUE(s.Point(0).selected);
             EXPECT_TRUE(s.Point(1).selected);
             EXPECT_FALSE(s.Point(2).selected);
         }},
        {"a rubber band while every tap is off selects nothing",
         [](Scene& s) {
             // The other three are off by default, so this leaves no enabled tap.
             s.Point(0).SetActive(false);
             s.Drag(350, 150, 750, 350);
             for (int t = 0; t < 4; ++t)
                 EXPECT_FALSE(s.Point(t).selected) << t;
         }},
        {"the wheel over a width handle passes",
         [](Scene& s) {
             // The same turn over the marker would change the panorama; 30 pixels to the right it
             // has no effect.
             EXPECT_EQ(s.Send(NSystemEventParams::kWheel, 430, 200, 0, 120), 0);
             EXPECT_EQ(s.Tap(0).panorama.GetEdited(), 0.0);
         }},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene s;
        s.Place(0, 400, 200);
        c.run(s);
    }
}

// The comb's four help texts, appended after what the item holds.
TEST(NCombTapGraph, HelpTextsAreAppendedInOrder)
{
    Scene s;
    NXmlItem help;
    // A line that is there beforehand, to show that the graph adds its four after it and replaces
    // nothing: 1 + 4 = 5.
    NControl::AddHelpInfoLine(help, "before");
    s.editor->graph.GetHelpInfo(help);
    ASSERT_EQ(help.children.count, 5);
    std::vector<std::string> texts;
    for (NXmlItem* c = help.children.first; c != nullptr; c = c->next)
    {
        EXPECT_EQ(Utf8(c->name), Utf8(NControl::HelpInfoControlItemElement));
        texts.push_back(Utf8(c->value.GetString()));
    }
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], "before");
    // rfind with position 0 can match just at the start, so this checks how the text begins and
    // leaves the rest open.
    EXPECT_EQ(texts[1].rfind("<control>Left mouse button</control> can be used to drag a <i>point</i>", 0), 0u);
    EXPECT_EQ(texts[2], "<control>Left mouse button double-click</control> enables or disables the point.");
    EXPECT_EQ(texts[3].rfind("<control>Shift and left mouse button click</control> on a point adds", 0), 0u);
    EXPECT_EQ(texts[4], "<control>Mouse wheel</control> modifies a <i>point width</i>. Hold <control>Ctrl</control> "
                        "for more accuracy.");
}

// Hit tests of markers and handles: enabled taps first, the last disabled one otherwise, and
// no handles of disabled taps.
TEST(NCombTapGraph, HitTestsPreferEnabledTaps)
{
    struct Case
    {
        char const* name;
        bool on[4];
        int point, width, height;
    };
    // Taps 0 to 3 all on the pixel (400, 200); the probes: the marker, 30 right, 30 above.
    Case const cases[] = {
        {"all on: the first", {true, true, true, true}, 0, 0, 0},
        {"only 2 on", {false, false, true, false}, 2, 2, 2},
        {"3 on, 1 off", {false, true, false, true}, 1, 1, 1},
        {"all off: the last, no handles", {false, false, false, false}, 3, -1, -1},
    };
    for (Case const& c : cases)
    {
        Scene s;
        // With all taps on one pixel, distance cannot decide, which leaves the enabled state and
        // the order in the list.
        for (int t = 0; t < 4; ++t)
            s.Place(t, 400, 200, c.on[t]);
        NCombTapGraph& g = s.editor->graph;
        EXPECT_EQ(g.PointAtPos(*s.editor, 400, 200), c.point) << c.name;
        EXPECT_EQ(g.PointWidthAtPos(*s.editor, -1, 430, 200, 0), c.width) << c.name;
        EXPECT_EQ(g.PointHeightAtPos(*s.editor, -1, 400, 170, 0), c.height) << c.name;
    }
    Scene s;
    s.Place(0, 400, 200);
    s.Point(0).SetWidth(0.0);
    // A width of 0 draws its bar to the left, yet the handle on the right still answers at the
    // full 58 pixels.
    EXPECT_EQ(s.editor->graph.PointWidthAtPos(*s.editor, -1, 458, 200, 0), 0) << "whatever the width";
    s.editor->graph.pointOptions = uint16_t(s.editor->graph.pointOptions & ~0x1);
    EXPECT_EQ(s.editor->graph.PointHeightAtPos(*s.editor, -1, 400, 170, 0), -1) << "no height handles";
    NXmlItem item;
    // Saving succeeds but adds nothing to the item.
    EXPECT_EQ(s.editor->graph.SaveState(item), 1);
    EXPECT_EQ(item.children.count, 0);
    // Starts from -1, which is none of the expected limits, so a limit that GetRange leaves
    // unwritten fails its check.
    double r[4] = {-1, -1, -1, -1};
    s.editor->graph.GetRange(r[0], r[1], r[2], r[3]);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(r[1], 4.301029995663981);
    EXPECT_EQ(r[2], 0.0);
    EXPECT_EQ(r[3], 1.0);
}
