// Whole screenshots of the editor's controls as a person sees them: each control painted
// in a headless window over a black ground and compared pixel for pixel, window-wide, with
// the picture the skin script draws from the drawing rules. Solid skins compare exactly;
// antialiased lines are compared with cairo's drawing of the same lines within a stated
// tolerance. A failing check saves its surface under /tmp/zn_pictures/.
//
// Skins and expected pictures: /usr/bin/python3 scripts/gen/gen_custom_test_skins.py
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/core/NBaseGlobals.h"
#include "base/events/NEventProcessor.h"
#include "base/streams/NMemoryStream.h"
#include "graphics/NBitmap.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/custom/NCustomEditor.h"
#include "gui/custom/NCustomMenu.h"
#include "gui/custom/NCustomMeter.h"
#include "gui/custom/NCustomOrder.h"
#include "gui/custom/NCustomSlider.h"
#include "gui/custom/NCustomSwitch.h"
#include "gui/custom/NCustomXYPad.h"
#include "gui/graphs/framework/NXYPad.h"
#include "params/values/NValueNumber.h"
#include "plugin/core/NPluginGlobalSwitches.h"
#include "testhost/NTestHost.h"
#include "tests/gui/custom/NCustomEditorFixture.h"
#include "tests/gui/custom/NCustomControlScene.h"
#include "tests/gui/custom/NCustomTestSkins.h"
#include "tests/gui/widgets/NValueProbe.h"
#include "tests/plugin/core/NMacroTestPlugin.h"

namespace
{
using customscene::Set;
using E = NSystemEventParams;
using Number = NValueNumber<double, double, 0, 0>;

NColor const kGround(0, 0, 0, 255);

class Scene : public customscene::Scene
{
public:
    explicit Scene(NVector2DT<int> size = NVector2DT<int>(700, 400))
        : customscene::Scene("PictureChecks", "Picture checks", size)
    {
    }
    NBitmapRepository& Skins(std::vector<char const*> const& names)
    {
        for (char const* n : names)
            customskins::Register(repository, n);
        return repository;
    }
    void Paint(NControl& control)
    {
        ShowOnce();
        Lay(control, NVector2DT<int>(0, 0));
        Repaint();
    }
};

using customscene::Attr;

using customfixture::ItemFromText;

using customscene::Item;

struct Comparison
{
    int worst = 0;   // the largest channel difference of a counted pixel
    int over = 0;    // counted pixels differing by more than the tolerance
    int counted = 0; // pixels compared
};

struct How
{
    int tolerance = 0;
    // Pixels on or beside a colour edge of the expected picture are not counted.
    bool edgeSlack = false;
    // Each pixel stands for the mean of its 3 x 3 neighbourhood on both sides, so two
    // rasterisers' antialiasing of the same line agrees while a moved or missing line does not.
    bool blurred = false;
    // Pixels not compared (inclusive; empty by default).
    NRectT<int> skip = NRectT<int>(0, 0, -1, -1);
};

// The window's whole surface against data/<expected>.png at its top left, ground beyond it.
Comparison Compare(Scene& scene, std::string const& expected, How how = How())
{
    Comparison out;
    NBitmapOnDemand entry;
    entry.Preload(Text(customskins::PicturePath(expected)), NColorizationSettings(), 0);
    NBitmap& e = entry.GetBitmap();
    NBitmap& surface = scene.Surface();
    int const w = e.GetWidth(), h = e.GetHeight();
    int const sw = surface.GetWidth(), sh = surface.GetHeight();
    EXPECT_GT(w, 0) << expected;
    EXPECT_GE(sw, w) << expected;
    EXPECT_GE(sh, h) << expected;
    auto const want = [&](int x, int y) { return x < w && y < h ? e.Pixel(x, y) : kGround; };
    auto const same = [](NColor a, NColor b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    auto const inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < sw && y < sh; };
    auto const nearEdge = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (inside(x + dx, y + dy) && !same(want(x + dx, y + dy), want(x, y)))
                    return true;
        return false;
    };
    // Channel c of a pixel, or of its neighbourhood's mean (edges repeat), times 9.
    auto const channel = [&](auto pixel, int x, int y, int c) {
        auto const pick = [&](NColor p) { return c == 0 ? int(p.r) : c == 1 ? int(p.g) : int(p.b); };
        if (!how.blurred)
            return 9 * pick(pixel(x, y));
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                sum += pick(pixel(std::clamp(x + dx, 0, sw - 1), std::clamp(y + dy, 0, sh - 1)));
        return sum;
    };
    auto const actual = [&](int x, int y) { return surface.Pixel(x, y); };
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
        {
            if (x >= how.skip.left && x <= how.skip.right && y >= how.skip.top && y <= how.skip.bottom)
                continue;
            if (how.edgeSlack && nearEdge(x, y))
                continue;
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d = std::max(d, std::abs(channel(actual, x, y, c) - channel(want, x, y, c)));
            d = (d + 8) / 9;
            ++out.counted;
            out.worst = std::max(out.worst, d);
            out.over += d > how.tolerance;
        }
    if (out.over > 0 || std::getenv("ZN_PICTURE_TRACE") != nullptr)
    {
        std::filesystem::create_directories("/tmp/zn_pictures");
        std::string const path = "/tmp/zn_pictures/" + expected + "_surface.png";
        surface.SavePNG(Text(path));
        if (out.over > 0)
            ADD_FAILURE() << expected << ": " << out.over << " of " << out.counted << " pixels differ by more than "
                          << how.tolerance << " (worst " << out.worst << "); the surface is " << path;
    }
    return out;
}

// Pixels of the rectangle (inclusive) not of the colour.
int NotOfColour(Scene& scene, NRectT<int> r, NColor c)
{
    int bad = 0;
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
        {
            NColor const p = scene.At(x, y);
            bad += p.r != c.r || p.g != c.g || p.b != c.b;
        }
    return bad;
}

class Value : public valuetest::ProbeValue
{
public:
    explicit Value(double ratio_, int count_ = 0) : ProbeValue(count_, ratio_) {}
    NStringT<60> GetText_() const override
    {
        return fixed ? NStringT<60>(const_cast<char*>(shown.c_str())) : ProbeValue::GetText_();
    }
    bool fixed = false;
    std::string shown;
};
} // namespace

TEST(NCustomControlsPicture, SliderHandlesAndPathsLookAsDrawn)
{
    struct Case
    {
        char const* expected;
        std::vector<Attr> attributes;
        double zoom;
        double ratio;
    } const cases[] = {
        {"slider_expected_handle_0", {{"image", "slider_handle"}, {"imagebg", "slider_bg"}, {"vertical", "0"}}, 1, 0.0},
        {"slider_expected_handle_half",
         {{"image", "slider_handle"}, {"imagebg", "slider_bg"}, {"vertical", "0"}},
         1,
         0.5},
        {"slider_expected_handle_1", {{"image", "slider_handle"}, {"imagebg", "slider_bg"}, {"vertical", "0"}}, 1, 1.0},
        {"slider_expected_band_half",
         {{"image", "slider_handle"}, {"imagebg", "slider_bg"}, {"vertical", "0"}, {"color", "00FF00FF"}},
         1,
         0.5},
        // The highlight shows its own columns over the band only.
        {"slider_expected_highlight_half",
         {{"image", "slider_handle"},
          {"imagebg", "slider_bg"},
          {"imagehighlight", "slider_highlight"},
          {"vertical", "0"}},
         1,
         0.5},
        {"slider_expected_zoom2_1", {{"image", "slider_handle"}, {"width", "320"}, {"vertical", "0"}}, 2, 1.0},
        {"slider_expected_path_quarter",
         {{"image", "slider_handle"}, {"size", "100,50"}, {"pos0", "0,50"}, {"pos1", "50,0"}, {"pos2", "100,50"}},
         1,
         0.25},
        {"slider_expected_path_three_quarters",
         {{"image", "slider_handle"}, {"size", "100,50"}, {"pos0", "0,50"}, {"pos1", "50,0"}, {"pos2", "100,50"}},
         1,
         0.75},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.expected);
        Scene scene;
        auto* slider = new NCustomSlider(*scene.window, NStringT<60>("s"), new Value(c.ratio), 1);
        NXmlItem item = Item(c.attributes);
        slider->LoadCustomDefinition(item, &scene.Skins({"slider_handle", "slider_bg", "slider_highlight"}));
        // As the editor scales it.
        slider->zoom = NVector2DT<double>(c.zoom, c.zoom);
        slider->size = NVector2DT<int>(int(slider->size.x * c.zoom), int(slider->size.y * c.zoom));
        scene.Paint(*slider);
        EXPECT_EQ(Compare(scene, c.expected).over, 0);
    }
}

TEST(NCustomControlsPicture, SwitchFramesAndRectanglesLookAsDrawn)
{
    struct Case
    {
        char const* expected;
        std::vector<Attr> attributes;
        double ratio;
    } const cases[] = {
        {"switch_expected_strip_0", {{"image", "switch_strip2"}, {"count", "2"}, {"height", "48"}}, 0.0},
        {"switch_expected_strip_1", {{"image", "switch_strip2"}, {"count", "2"}, {"height", "48"}}, 1.0},
        {"switch_expected_rect_filled",
         {{"count", "3"},
          {"size", "98,20"},
          {"spacing", "4"},
          {"rectenable", "1"},
          {"rectcolor0", "E63228FF"},
          {"rectcolor1", "28D278FF"}},
         0.5},
        // Off segments outlined, the on one filled at half opacity and outlined.
        {"switch_expected_rect_outlined",
         {{"count", "3"},
          {"size", "98,20"},
          {"spacing", "4"},
          {"rectenable", "1"},
          {"rectcolor0", "E63228FF"},
          {"rectcolor1", "28D278FF"},
          {"rectfilled0", "0"},
          {"rectfilled1", "128"}},
         0.5},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.expected);
        valuetest::ProbeValue value(0, c.ratio);
        Scene scene;
        auto* sw = new NCustomSwitch(*scene.window, NStringT<60>("s"), &value, 0);
        NXmlItem item = Item(c.attributes);
        sw->LoadCustomDefinition(item, &scene.Skins({"switch_strip2"}));
        scene.Paint(*sw);
        EXPECT_EQ(Compare(scene, c.expected).over, 0);
    }
}

// The arrows' sides are the drawer's one-pixel lines: the pixels beside a colour edge of
// the expected picture are forgiven, everything else is exact. The text is masked: the
// box between the arrows is not compared, but must hold text pixels.
TEST(NCustomControlsPicture, MenuArrowsAndBackgroundLookAsDrawn)
{
    std::vector<Attr> const arrows = {{"image", "menu_bg"},
                                      {"showarrows", "1"},
                                      {"arrowcolor", "FFFF00FF"},
                                      {"arrowfillcolor", "00FFFFFF"},
                                      {"arroww", "10"},
                                      {"arrowh", "8"},
                                      {"arrowx", "4"}};
    struct Case
    {
        char const* name;
        char const* expected;
        char const* textColour;
        char const* text;
        bool slack;
        bool masked;
    } const cases[] = {
        {"an empty text: only the background", "menu_expected_background", "FFFFFFFF", "", false, false},
        {"an invisible text: both arrows", "menu_expected_arrows", "00000000", "Echo", true, false},
        {"a text between the arrows", "menu_expected_arrows", "FFFFFFFF", "Echo", true, true},
    };
    NRectT<int> const textBox(20, 0, 171, 95);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        auto* value = new Value(0.0);
        value->fixed = true;
        value->shown = c.text;
        auto* menu = new NCustomMenu(*scene.window, NStringT<60>("m"), value, 1);
        std::vector<Attr> attributes = arrows;
        attributes.push_back({"color", c.textColour});
        NXmlItem item = Item(attributes);
        menu->LoadCustomDefinition(item, &scene.Skins({"menu_bg"}));
        scene.Paint(*menu);
        How how;
        how.edgeSlack = c.slack;
        if (c.masked)
            how.skip = textBox;
        EXPECT_EQ(Compare(scene, c.expected, how).over, 0);
        if (c.masked)
        {
            int white = 0;
            for (int y = textBox.top; y <= textBox.bottom; ++y)
                for (int x = textBox.left; x <= textBox.right; ++x)
                    white += scene.At(x, y).r > 200 && scene.At(x, y).g > 200 && scene.At(x, y).b > 200;
            EXPECT_GT(white, 20) << "the text shows";
        }
    }
}

TEST(NCustomControlsPicture, XYPadHandlesSitInsideTheFieldAsDrawn)
{
    struct Case
    {
        char const* expected;
        std::vector<Attr> extra;
        double x, y;
    } const cases[] = {
        {"xypad_expected_inset24_00", {}, 0.0, 0.0},
        {"xypad_expected_inset24_11", {}, 1.0, 1.0},
        {"xypad_expected_inset24_mid", {}, 0.3, 0.6},
        {"xypad_expected_inset0_00", {{"handlesize", "0"}}, 0.0, 0.0},
        {"xypad_expected_resize_half_00", {{"resize", "0.5"}}, 0.0, 0.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.expected);
        // The pad does not own its values: they outlive the scene.
        Number x(NTypeStorage<double, double>(c.x), 0.0, 1.0);
        Number y(NTypeStorage<double, double>(c.y), 0.0, 1.0);
        Scene scene;
        auto* pad = new NCustomXYPad(*scene.window, NStringT<60>("pad"), &x, &y);
        std::vector<Attr> attributes = {{"image", "xypad_handle48"}, {"size", "312,312"}};
        attributes.insert(attributes.end(), c.extra.begin(), c.extra.end());
        NXmlItem item = Item(attributes);
        pad->LoadCustomDefinition(item, &scene.Skins({"xypad_handle48"}));
        scene.Paint(*pad);
        EXPECT_EQ(Compare(scene, c.expected).over, 0);
    }
}

// cairo draws the same lines, circle and dots. Antialiasing differs by rasteriser, so the
// pictures are compared as 3 x 3 means within kLineTolerance (a line moved by one pixel, or
// a weight's alpha off by a fifth, differs by more); the handle exactly. The four-corner pad
// is circular without the editor's configuration: it must print no value text on the skin.
TEST(NCustomControlsPicture, XYPadLinesFollowTheWeightsAsCairoDrawsThem)
{
    int const kLineTolerance = 12;
    struct Case
    {
        char const* expected;
        int corners;
    } const cases[] = {{"xypad_expected_lines4", 4}, {"xypad_expected_lines5", 5}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.expected);
        Number x(NTypeStorage<double, double>(0.3), 0.0, 1.0);
        Number y(NTypeStorage<double, double>(0.6), 0.0, 1.0);
        Scene scene;
        auto* pad = new NCustomXYPad(*scene.window, NStringT<60>("pad"), &x, &y);
        pad->ConfigureCircularPad(c.corners);
        NXmlItem item = Item({{"image", "xypad_handle48"},
                              {"size", "312,312"},
                              {"circle", "1"},
                              {"paintlines", "1"},
                              {"coloredlines", "0"},
                              {"colorlines", "FFFFFFFF"}});
        pad->LoadCustomDefinition(item, &scene.Skins({"xypad_handle48"}));
        scene.Paint(*pad);
        How how;
        how.tolerance = kLineTolerance;
        how.blurred = true;
        EXPECT_EQ(Compare(scene, c.expected, how).over, 0);
        // The point of (0.3, 0.6) on a 264-pixel field from 24 is (103, 129).
        EXPECT_EQ(NotOfColour(scene, NRectT<int>(79, 105, 126, 152), NColor(200, 60, 30, 255)), 0);
        EXPECT_EQ(NotOfColour(scene, NRectT<int>(78, 105, 78, 152), NColor(200, 60, 30, 255)), 48);
    }
}

namespace
{
// The framework pad painting its axes and lines in opaque white, without a background,
// the point or the value text.
class WhitePad : public NXYPad
{
public:
    WhitePad(NControl& parentControl, NValue* x, NValue* y)
        : NXYPad(parentControl, NStringT<60>("pad"), NStringT<60>(), x, NStringT<60>(), y, 0, 0, 4)
    {
        SetPadFlag(kShowValues, false);
    }
    char PaintBackground(NDrawer&) override { return 1; }
    void Paint(NDrawer& drawer) override { PaintXYPad(drawer, NColor(255, 255, 255, 255), 0, 0); }
};
} // namespace

// "Reference" (0.5, 0.5) on a 101-pixel field: the axes cross at (50, 50), the quarter
// grid and the corner lines around them, against cairo's strokes of the same lines. The
// two-pixel arrow heads and the lines cut by the border differ most: 3 x 3 means within 28.
TEST(NCustomControlsPicture, AReferenceMovesTheAxesCrossingToTheMiddle)
{
    Number x(NTypeStorage<double, double>(0.3), 0.0, 1.0);
    Number y(NTypeStorage<double, double>(0.6), 0.0, 1.0);
    Scene scene;
    auto* pad = new WhitePad(*scene.window, &x, &y);
    pad->Reference = NVector2DT<double>(0.5, 0.5);
    pad->SetSize(NVector2DT<int>(101, 101));
    pad->size = NVector2DT<int>(101, 101);
    scene.Paint(*pad);
    How how;
    how.tolerance = 28;
    how.blurred = true;
    EXPECT_EQ(Compare(scene, "xypad_expected_reference", how).over, 0);
    // The axes are filled rectangles, exact; the grid's middle lines lie on them and blend
    // white over white at 40: ((255 - 40) 255 + 40 x 255) >> 8 = 254.
    EXPECT_EQ(NotOfColour(scene, NRectT<int>(50, 3, 50, 20), NColor(254, 254, 254, 255)), 0);
    EXPECT_EQ(NotOfColour(scene, NRectT<int>(3, 50, 20, 50), NColor(254, 254, 254, 255)), 0);
    EXPECT_EQ(NotOfColour(scene, NRectT<int>(49, 3, 49, 20), kGround), 0);
    EXPECT_EQ(NotOfColour(scene, NRectT<int>(51, 3, 51, 20), kGround), 0);
}

// The image form (no gap): 100 pixels make tiles of 33, 33 and 34, 101 pixels 33, 34 and
// 34; after a drag of the first tile onto the second the two swap places.
TEST(NCustomControlsPicture, OrderImageTilesLookAsDrawn)
{
    struct Case
    {
        char const* expected;
        char const* size;
        bool drag;
    } const cases[] = {
        {"order_expected_image_abc", "100,30", false},
        {"order_expected_image_abc_101", "101,30", false},
        {"order_expected_image_bac", "100,30", true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.expected);
        valuetest::ProbeValue value(0, 0.0);
        Scene scene;
        auto* order = new NCustomOrderEditor(*scene.window, NStringT<60>("order"), &value);
        NXmlItem item = Item({{"size", c.size}, {"image", "order_strip3"}, {"count", "3"}});
        order->LoadCustomDefinition(item, &scene.Skins({"order_strip3"}));
        scene.Paint(*order);
        if (c.drag)
        {
            scene.Send(E::kLeftDown, 10, 15);
            scene.Send(E::kMouseMove, 30, 15);
            scene.Send(E::kMouseMove, 50, 15);
            scene.Send(E::kLeftUp, 50, 15);
            // (1, 0, 2) is index 1: 1 mod 3 takes item 1 first, then 1 / 3 = 0.
            EXPECT_NEAR(value.GetRatio() * 479001599.0, 1.0, 1e-6);
            scene.window->Invalidate();
            scene.window->Update();
        }
        EXPECT_EQ(Compare(scene, c.expected).over, 0);
    }
}

// The text form with a transparent text colour: each box in its item's generated colour
// (hues 255, 208 and 161 at saturation and value 128, as colorsys gives them) at the box
// alpha over the ground, tiles 32, 32, 32 at x 0, 34, 68 and 32, 32, 33 for 101 pixels.
TEST(NCustomControlsPicture, OrderHueTilesLookAsDrawn)
{
    for (char const* size : {"100,20", "101,20"})
    {
        SCOPED_TRACE(size);
        valuetest::ProbeValue value(0, 0.0);
        Scene scene;
        auto* order = new NCustomOrderEditor(*scene.window, NStringT<60>("order"), &value);
        NXmlItem item = Item({{"size", size}, {"items", "A;B;C"}, {"color", "00000000"}});
        order->LoadCustomDefinition(item, &scene.repository);
        scene.Paint(*order);
        How how;
        // The colour's own HSV conversion may differ from colorsys by 1 per channel.
        how.tolerance = 1;
        EXPECT_EQ(
            Compare(scene, std::string(size) == "100,20" ? "order_expected_hues_100" : "order_expected_hues_101", how)
                .over,
            0);
    }
}

// Two meters of the editor's list over the macro-control plug-in at level 0.25: an upward
// one fills from its foot in "color1" up to the level, one on a "Meter down" macro control
// from the level to its top, "color1" up to the middle and "color2" above, each over the
// style's faint background; one-pixel lines.
TEST(NCustomControlsPicture, AMeterDownMacroControlPaintsTheDownwardRange)
{
    char const wasInitialized = NGlobalsInitialized.exchange(1);
    bool const sleepWas = NPluginGlobalSwitches::PluginSleepOnSilence.exchange(false);
    {
        auto* plugin = new NMacroTestPlugin;
        auto host = std::make_unique<NTestHost>(plugin);
        host->SetSampleRate(48000.0);
        host->SetChannels(2, 2);
        plugin->AddTarget(*plugin->multiParameters[0], 0);
        host->Setup(false);
        plugin->multiParameters[1]->GUIEditorMode = NMultiParameterEditorMode::ParseString(NStringT<60>("Meter down"));
        {
            Scene scene(NVector2DT<int>(200, 160));
            auto* editor = new NAudioPlugin::NCustomEditor(*scene.window, NStringT<60>("Zentrave"), *plugin, 0);
            editor->size = NVector2DT<int>(200, 160);
            NXmlItem gui = ItemFromText(R"(<GUI0>
                <control type="meter" target="1" pos="0,0" size="20,100" color1="E63228FF" color2="28D278FF" linesize="1"/>
                <control type="meter" target="2" pos="30,0" size="20,100" color1="E63228FF" color2="28D278FF" linesize="1"/>
                </GUI0>)");
            editor->LoadControls(gui);
            NMacroTestPlugin::Edit(*plugin->multiParameters[0], 0.25);
            NMacroTestPlugin::Edit(*plugin->multiParameters[1], 0.25);
            scene.Paint(*editor);
            // The style's faint background is taken as given; the script composes over it.
            NColor const background = scene.At(5, 5);
            EXPECT_EQ(background, NColor(7, 7, 7, 255)) << "the style's meter background changed";
            EXPECT_EQ(Compare(scene, "meter_expected_up_down").over, 0);
            for (int i = 0; i < plugin->multiParameters.GetCount(); ++i)
                plugin->multiParameters[i]->DestroyActiveControlsCustom();
        }
        host.reset();
    }
    NPluginGlobalSwitches::PluginSleepOnSilence = sleepWas;
    NEventProcessor::Global.ExecuteEvents();
    NGlobalsInitialized.store(wasInitialized);
}
