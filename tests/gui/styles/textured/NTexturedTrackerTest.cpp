// Sliders and progress bars in the textured style: where the value button, the travel and
// the pointers go, the ratio a mouse position stands for, and what painting shows.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NControl.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/widgets/NProgressBar.h"
#include "gui/widgets/NTracker.h"
#include "gui/widgets/NVTracker.h"
#include "params/values/NValueNumber.h"
#include "tests/gui/styles/base/NBaseStyleTestSupport.h"
#include "tests/support/NCountingAllocator.h"

namespace trackertest
{
using P = NTexturedControlPainter;
using Number = NValueNumber<double, double, 0, 0>;

// The tests hand a tracker this number and pass the same figure to Paint as a ratio, which works
// because the range runs from 0.0 to 1.0.
Number* Value(double at)
{
    return new Number(NTypeStorage<double, double>(at), 0.0, 1.0);
}

// A state painter of the given size, holding one image of that size when asked.
void Shape(NTexturedControlPainter& set, int width, int height, bool withImage = true)
{
    // Only the normal state is filled, so the geometry tests depend on that one entry for the
    // button's and the pointer's size.
    NTexturedPainter& n = set.painters[P::kNormal];
    n.width = width;
    n.height = height;
    // These painters are built by hand instead of being loaded from an element, so the valid mark
    // has to be set here as well.
    n.valid = 1;
    if (withImage)
    {
        auto* image = new NTexturedPainter::Image;
        image->bitmap.Create(NVector2DT<int>(width, height));
        n.images.Add(image);
        // Kept equal to the painter's own size, so whichever of the two sizes the code under test
        // consults, the expected numbers are the same.
        n.firstImageSize = NVector2DT<int>(width, height);
    }
}

// What a window's own style answers differs from the main style's, so the vertical
// value button shows which one was asked.
class MainStyle : public NTexturedStyle
{
public:
    // The control asked about is ignored: the embedded style is the answer for each window, and a
    // test can change its factor without touching the outer style's.
    NStyle* GetStyleForWindow(NControl&) override { return &forWindow; }
    NTexturedStyle forWindow;
};

// Holds the descriptor and the variables that GetValuePositionRange fills: pointer size, button
// rectangle and the two ends of the travel. The window is declared after the style it points to,
// so it is destroyed first.
struct TrackerRange : ::testing::Test
{
    TrackerRange() { window.style = &style; }
    NTexturedTrackerDescriptor d;
    MainStyle style;
    NControl window;
    NRectT<int> vb;
    NVector2DT<int> p;
    int start = 0;
    int end = 0;
};
} // namespace trackertest

using namespace trackertest;

// 50 x 1.3 = 65: a 60-pixel track keeps its whole length, a 65-pixel one gives the button
// its last 51 columns.
TEST_F(TrackerRange, AHorizontalValueButtonNeedsATrackOf1Point3TimesItsWidth)
{
    // Two switches must agree before a button appears: this one in the descriptor and the last
    // argument of the call, which stands for the control's flag.
    d.enableValueButton = 1;
    Shape(d.valueButton, 50, 12);
    struct Case
    {
        int width;
        // Edges are inclusive, so a rectangle from 0 to -1 is empty. A present button starts at
        // right - 50: for a width of 65 that is 64 - 50 = 14, and the track ends one column before
        // it, at 13.
        NRectT<int> button;
        int trackEnd;
    } const cases[] = {
        {60, NRectT<int>(0, 0, -1, -1), 59},
        {64, NRectT<int>(0, 0, -1, -1), 63},
        {65, NRectT<int>(14, 0, 64, 19), 13},
        {100, NRectT<int>(49, 0, 99, 19), 48},
    };
    for (Case const& c : cases)
    {
        // The rectangle goes in as the whole control and comes back as the track alone, so it has
        // to be built afresh for each case; a reused one would already be shortened.
        NRectT<int> r(0, 0, c.width - 1, 19);
        d.GetValuePositionRange(window, r, p, vb, start, end, 1);
        EXPECT_EQ(vb, c.button) << c.width;
        EXPECT_EQ(r.right, c.trackEnd) << c.width;
        // With no borders and no pointer the travel ends on the track's last column, so both are
        // compared with the same number.
        EXPECT_EQ(end, c.trackEnd) << c.width;
    }
    // The control's value-button flag off: no button however long the track.
    NRectT<int> r(0, 0, 99, 19);
    d.GetValuePositionRange(window, r, p, vb, start, end, 0);
    EXPECT_TRUE(vb.IsEmpty());
    EXPECT_EQ(r.right, 99);
}

// The button is at least 16 standard rows of the window's own style, plus the row that
// separates it from the track.
TEST_F(TrackerRange, AVerticalValueButtonTakesAtLeastSixteenStandardRowsOfTheWindowsStyle)
{
    d.vertical = 1;
    d.enableValueButton = 1;
    // The minimum is 16 x 1.5 = 24 rows when the window's style is asked. Heights of 10 and 24
    // therefore both give a top edge of 99 - 24 = 75, while 30 is above the minimum and gives 69.
    style.forWindow.resizeFactor = 1.5;
    struct Case
    {
        int buttonHeight;
        int buttonTop;
    } const cases[] = {{10, 99 - 24}, {24, 99 - 24}, {30, 99 - 30}};
    for (Case const& c : cases)
    {
        // Shape adds an image to the list and does not empty it, so without this the images of
        // earlier cases would pile up.
        d.valueButton.Clear();
        Shape(d.valueButton, 40, c.buttonHeight);
        NRectT<int> r(0, 0, 29, 99);
        d.GetValuePositionRange(window, r, p, vb, start, end, 1);
        // The button spans the track's full 30 columns although its painter is 40 wide; along the
        // track it is the height that counts.
        EXPECT_EQ(vb, NRectT<int>(0, c.buttonTop, 29, 99)) << c.buttonHeight;
        EXPECT_EQ(r.bottom, c.buttonTop - 1);
        EXPECT_EQ(start, c.buttonTop - 1) << "the travel starts at the bottom";
        EXPECT_EQ(end, 0);
    }
}

TEST_F(TrackerRange, BordersMoveBothEndsInwardAndVerticalTravelRunsUpward)
{
    // The two borders add up in steps. The first narrows the track itself, 0 + 4 = 4 and 120 - 4 =
    // 116; the second shortens just the travel inside it, 4 + 6 = 10 and 116 - 6 = 110.
    d.borderSize = 4;
    d.valueBorderSize = 6;
    NRectT<int> r(0, 0, 120, 9);
    d.GetValuePositionRange(window, r, p, vb, start, end, 0);
    EXPECT_EQ(r, NRectT<int>(4, 0, 116, 9));
    EXPECT_EQ(start, 10);
    EXPECT_EQ(end, 110);
    // The pointer is not enabled, so its size is zero and takes nothing from the travel.
    EXPECT_EQ(p, NVector2DT<int>(0, 0));

    d.vertical = 1;
    r = NRectT<int>(0, 0, 9, 120);
    d.GetValuePositionRange(window, r, p, vb, start, end, 0);
    EXPECT_EQ(r, NRectT<int>(0, 4, 9, 116));
    // Start belongs to the lowest value and lies at the bottom, so start is greater than end here.
    // Code that uses the pair must cope with a negative difference.
    EXPECT_EQ(start, 110);
    EXPECT_EQ(end, 10);
}

// A pointer 20 x 10 on a track 30 rows high: stretched across it keeps its aspect,
// (30 x 21 - 1) / 10 = 62 wide; the travel loses half a pointer at each end.
TEST_F(TrackerRange, APointerIsStretchedAcrossTheTrackByTheResizeFlags)
{
    d.enablePointer = 1;
    Shape(d.pointer, 20, 10);
    struct Case
    {
        // This flag shows an effect just when the pointer is also stretched across the track: with
        // resizeY at 0 the size stays 20 x 10 whether resizeX is 0 or 1. With resizeY alone the
        // height grows and the width stays 20.
        int resizeX;
        int resizeY;
        int trackRows;
        // The last two cases fix the rounding: 10 rows give (10 x 21 - 1) / 10 = 20, so a pointer
        // that already fits keeps its size, and 11 rows give (11 x 21 - 1) / 10 = 23.
        NVector2DT<int> pointer;
    } const cases[] = {
        {1, 1, 30, {62, 30}}, {0, 1, 30, {20, 30}}, {1, 0, 30, {20, 10}},
        {0, 0, 30, {20, 10}}, {1, 1, 10, {20, 10}}, {1, 1, 11, {23, 11}},
    };
    for (Case const& c : cases)
    {
        d.resizePointerX = c.resizeX;
        d.resizePointerY = c.resizeY;
        NRectT<int> r(0, 0, 199, c.trackRows - 1);
        d.GetValuePositionRange(window, r, p, vb, start, end, 0);
        EXPECT_EQ(p, c.pointer) << c.resizeX << c.resizeY << " " << c.trackRows;
        // The half is an integer division: a width of 23 takes 11 columns at each end, so the
        // travel runs from 11 to 188.
        EXPECT_EQ(start, c.pointer.x / 2);
        EXPECT_EQ(end, 199 - c.pointer.x / 2);
    }

    // Vertically the roles of the flags and the sides turn with the track.
    d.vertical = 1;
    d.pointer.Clear();
    Shape(d.pointer, 10, 20);
    d.resizePointerX = 1;
    d.resizePointerY = 1;
    NRectT<int> r(0, 0, 29, 199);
    d.GetValuePositionRange(window, r, p, vb, start, end, 0);
    // The same formula with the sides exchanged: the width fills the 30 columns and the height
    // becomes (30 x 21 - 1) / 10 = 62, half of which, 31, is lost at each end.
    EXPECT_EQ(p, NVector2DT<int>(30, 62));
    EXPECT_EQ(start, 199 - 31);
    EXPECT_EQ(end, 31);
}

// Sizes from a damaged package must not divide by zero or overflow.
TEST_F(TrackerRange, APointerWithoutThicknessOrOfAbsurdSizeStaysInRange)
{
    d.enablePointer = 1;
    // The sizes are written straight into the painter, without an image, since a bitmap of this
    // size could not sensibly be created.
    d.pointer.painters[P::kNormal].width = 2000000000;
    d.pointer.painters[P::kNormal].height = 0;
    NRectT<int> r(0, 0, 199, 29);
    d.GetValuePositionRange(window, r, p, vb, start, end, 0);
    EXPECT_EQ(p, NVector2DT<int>(0, 30)) << "no thickness of its own: no length";
    d.pointer.painters[P::kNormal].height = 1;
    // Scaling this to 30 rows gives about -60,000,000,000, far outside a 32-bit int. The test asks
    // for the sign and for a consistent travel, not for an exact width.
    d.pointer.painters[P::kNormal].width = -2000000000;
    r = NRectT<int>(0, 0, 199, 29);
    d.GetValuePositionRange(window, r, p, vb, start, end, 0);
    EXPECT_LT(p.x, 0) << "a negative width stays negative, without wrapping round";
    EXPECT_EQ(start, p.x / 2);
    // Halving comes before the subtraction, so even the most negative int fits: 199 + 1073741824
    // is still in range.
    EXPECT_EQ(end, 199 - p.x / 2);
}

namespace trackertest
{
// Here the descriptor inside the style is used, so the calls go through the style's own entry
// points with a real control instead of straight to a descriptor.
struct TrackerRatio : ::testing::Test
{
    TrackerRatio()
    {
        window.style = &style;
        tracker = new NTracker(window, NStringT<60>("t"), Value(0.5), 1, nullptr, 0);
        // Columns 0 to 120 less 4 and 6 at each side leave a travel from 10 to 110. Its length of
        // 100 makes one pixel worth 0.01.
        tracker->size = NVector2DT<int>(121, 10);
        style.trackerDescriptor.borderSize = 4;
        style.trackerDescriptor.valueBorderSize = 6;
    }
    NTexturedStyle style;
    NControl window;
    NTracker* tracker;
};
} // namespace trackertest

TEST_F(TrackerRatio, TheMousePositionMapsLinearlyOverTheTravelAndIsNotLimited)
{
    struct Case
    {
        int x;
        // The ratio is (x - 10) / 100, so column 0 gives -0.1 and column 130 gives 1.2. A caller
        // that needs a value between 0 and 1 has to limit the result itself.
        double ratio;
    } const cases[] = {{10, 0.0}, {60, 0.5}, {110, 1.0}, {0, -0.1}, {130, 1.2}};
    for (Case const& c : cases)
        EXPECT_DOUBLE_EQ(style.GetTrackerRatio(*tracker, c.x), c.ratio) << c.x;
    EXPECT_TRUE(style.GetTrackerButtonArea(*tracker).IsEmpty());
}

TEST_F(TrackerRatio, TheValueButtonFollowsTheControlsFlagAndShortensTheTravel)
{
    style.trackerDescriptor.enableValueButton = 1;
    Shape(style.trackerDescriptor.valueButton, 40, 10);
    // The button takes columns 80 to 120; the travel runs from 10 to 79 - 4 - 6 = 69.
    EXPECT_EQ(style.GetTrackerButtonArea(*tracker), NRectT<int>(80, 0, 120, 9));
    EXPECT_DOUBLE_EQ(style.GetTrackerRatio(*tracker, 69), 1.0);
    // The descriptor still allows the button; clearing the control's flag alone removes it, and
    // the travel's end moves back from 69 to 110.
    tracker->SetFlag(NControlValue::kStyledTrackerArea, false);
    EXPECT_TRUE(style.GetTrackerButtonArea(*tracker).IsEmpty());
    EXPECT_DOUBLE_EQ(style.GetTrackerRatio(*tracker, 110), 1.0);
}

// The mouse is put at 15, away from the meeting point at 10, so an unguarded division would be 5 /
// 0 and not a harmless looking zero.
TEST_F(TrackerRatio, ATravelOfNoLengthGivesRatioZero)
{
    tracker->size = NVector2DT<int>(21, 10);
    // 0 + 4 + 6 = 10 and 20 - 4 - 6 = 10: start and end meet.
    EXPECT_EQ(style.GetTrackerRatio(*tracker, 15), 0.0);
}

TEST_F(TrackerRatio, TheVerticalButtonAreaComesFromTheVerticalDescriptor)
{
    NVTracker vtracker(window, NStringT<60>("v"));
    vtracker.size = NVector2DT<int>(30, 100);
    style.vtrackerDescriptor.vertical = 1;
    style.vtrackerDescriptor.enableValueButton = 1;
    Shape(style.vtrackerDescriptor.valueButton, 30, 20);
    // The button's 20 rows plus the separating one reach from 99 - 20 = 79 to 99.
    EXPECT_EQ(style.GetVTrackerButtonArea(vtracker), NRectT<int>(0, 79, 29, 99));
    // Switching on a button of another size in the horizontal descriptor must leave the vertical
    // answer as it was; a mix-up of the two descriptors would change the rectangle.
    style.trackerDescriptor.enableValueButton = 1;
    Shape(style.trackerDescriptor.valueButton, 10, 10);
    EXPECT_TRUE(style.GetVTrackerButtonArea(vtracker) == NRectT<int>(0, 79, 29, 99));
}

namespace trackertest
{
using styletest::Xml;

using styletest::TgaOf;

// The picture colours are opaque except the last, so the layer painted on top gives its exact
// colour and pixels can be compared for equality.
NColor const White(255, 255, 255, 255);
NColor const Grey(90, 90, 90, 255);
NColor const Red(220, 0, 0, 255);
NColor const Blue(0, 0, 220, 255);
NColor const Green(0, 160, 0, 255);
// With an alpha of 0 this leaves visible what was painted before, which is how the tests tell one
// layer from another.
NColor const Clear(0, 0, 0, 0);

// A tracker whose own painting covers it in green, counting its calls.
class CoveringTracker : public NTracker
{
public:
    // A second value makes the tracker an interval; the count that goes with it must follow the
    // pointer, 1 for a value and 0 for null.
    CoveringTracker(NControl& parent_, NValue* first, NValue* second)
        : NTracker(parent_, NStringT<60>("t"), first, 1, second, second != nullptr ? 1 : 0)
    {
    }
    void Paint(NDrawer& drawer) override
    {
        ++paints;
        // While cover is off the call is counted and nothing is drawn, so the style's painting can
        // be examined alone.
        if (cover)
            drawer.FillRectangle(NRectT<int>(0, 0, size.x - 1, size.y - 1), Green, NColorOp::Copy);
    }
    int paints = 0;
    bool cover = false;
};

// Its painting draws nothing, so a call shows in the counter and not in the picture.
class CountingBar : public NProgressBar
{
public:
    explicit CountingBar(NControl& parent_) : NProgressBar(parent_, NStringT<60>("p")) {}
    void Paint(NDrawer&) override { ++paints; }
    int paints = 0;
};

// The reference picture: a function of the pixel.
std::string Differences(NBitmap& picture, std::function<NColor(int, int)> const& reference)
{
    // The result is empty when all pixels agree, so a test compares it with an empty string and a
    // failure prints the differing pixels by itself.
    std::string out;
    int n = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
        {
            NColor const got = picture.Pixel(x, y);
            NColor const want = reference(x, y);
            // The counter advances for mismatches alone, and it goes on after the list is full:
            // eight wrong pixels are reported as 8, with the first six written out.
            if (!(got == want) && n++ < 6)
                out += std::to_string(x) + "," + std::to_string(y) + "=" + std::to_string(got.r) + "/" +
                       std::to_string(got.g) + "/" + std::to_string(got.b) + "/" + std::to_string(got.a) + " ";
        }
    return n == 0 ? std::string() : std::to_string(n) + " pixels differ: " + out;
}

bool Inside(int x, int y, NRectT<int> const& r)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// The steps have an order: Begin gives the style its images and factor, Load reads an element that
// names those images, and PaintInto paints with the loaded descriptor.
struct TrackerPicture : ::testing::Test
{
    TrackerPicture() { window.style = &style; }
    void Begin(styletest::Package& package, double factor = 1.0)
    {
        style.Take(package);
        // The factor must be set before Load, because minimum sizes such as the value button's are
        // worked out while the element is read.
        style.resizeFactor = factor;
    }
    void Load(std::string const& element, uint8_t vertical = 0)
    {
        NXmlItem item = Xml(element);
        // Tests load several elements into the one descriptor, so it is emptied first; otherwise
        // keys absent from the new element could keep their earlier values.
        d.Clear();
        d.vertical = vertical;
        d.Load(item, style);
    }
    // Returns what Paint answers. True means the control's own painting is still to be done by the
    // caller; false means Paint has already called it, which happens when pointers have to go on
    // top.
    bool PaintInto(NControl& control, int width, int height, double a, double b)
    {
        control.size = NVector2DT<int>(width, height);
        picture.Create(NVector2DT<int>(width, height));
        // A known background makes untouched pixels recognisable: white in the result means that
        // neither track, selection nor pointer covered the spot.
        picture.Fill(White);
        NDrawerToNBitmap drawer(&picture);
        bool const result =
            d.Paint(control, drawer, a, b, NRectT<int>(0, 0, width - 1, height - 1), NControlState::Enabled, 0);
        EXPECT_EQ(drawer.GetClipRect(), NRectT<int>(0, 0, width - 1, height - 1)) << "the clip is put back";
        return result;
    }

    styletest::Style style;
    NControl window;
    NTexturedTrackerDescriptor d;
    NBitmap picture;
};
} // namespace trackertest

// Travel 10 to 110 over a track from column 4 to 116: ratio 0.5 ends the selection at
// 10 + trunc(99 x 0.5) = 59, ratio 1 at 109. The selection's odd columns are clear, so
// whatever lies under it shows there: the track with overlay, the background without.
TEST_F(TrackerPicture, TheSelectionRunsFromTheStartToTheValueOverOrBesideTheTrack)
{
    // The images are 113 pixels long because the track from 4 to 116 has 113 columns. They are
    // painted without stretching, so column x shows image column x - 4 and the stripes stay sharp.
    styletest::Package package;
    package.Add("t", TgaOf(113, 10, [](int, int) { return Grey; }));
    package.Add("s", TgaOf(113, 10, [](int x, int) { return x % 2 == 0 ? Red : Clear; }));
    package.Add("tv", TgaOf(10, 113, [](int, int) { return Grey; }));
    package.Add("sv", TgaOf(10, 113, [](int, int y) { return y % 2 == 0 ? Red : Clear; }));
    Begin(package);
    CoveringTracker tracker(window, Value(0.5), nullptr);
    struct Case
    {
        int overlay;
        double value;
        // The last selected column, included in the selection. At value 0.0 it is still 10, so
        // columns 4 to 10 are selected: the selection begins at the track's edge and not where the
        // travel begins.
        int end;
    } const cases[] = {{0, 0.5, 59}, {1, 0.5, 59}, {0, 1.0, 109}, {1, 1.0, 109}, {0, 0.0, 10}};
    for (Case const& c : cases)
    {
        std::string const keys =
            "bordersize=\"4\" valuebordersize=\"6\" selectoroverlay=\"" + std::to_string(c.overlay) + "\"";
        Load("<tracker " + keys +
             "><image><normal><image id=\"t\"/></normal></image><selector><normal><image id=\"s\"/></normal>"
             "</selector></tracker>");
        // NoValue as the first ratio means a single value, so the selection starts at the track's
        // own start.
        EXPECT_TRUE(PaintInto(tracker, 121, 10, NTexturedTrackerDescriptor::NoValue, c.value));
        EXPECT_EQ(Differences(picture,
                              [&](int x, int) {
                                  if (x < 4 || x > 116)
                                      return White;
                                  if (x > c.end)
                                      return Grey;
                                  if ((x - 4) % 2 == 0)
                                      return Red;
                                  // Without overlay the track is painted beside the selection and
                                  // not beneath it, so the clear stripes show the white
                                  // background.
                                  return c.overlay != 0 ? Grey : White;
                              }),
                  "")
            << "overlay " << c.overlay << " at " << c.value;

        // Upright the travel runs from row 110 up to row 10: ratio 0.5 is row
        // 110 + trunc(-101 x 0.5) = 60, and the selection runs down to the track's end.
        Load("<vtracker " + keys +
                 "><image><normal><image id=\"tv\"/></normal></image><selector><normal><image id=\"sv\"/>"
                 "</normal></selector></vtracker>",
             1);
        // The factor is end - start - 1 in both directions: 110 - 10 - 1 = 99 across and 10 - 110
        // - 1 = -101 upright. The cast cuts toward zero, so -50.5 becomes -50 and the row is 60;
        // value 1.0 gives row 9.
        int const top = 110 + int(-101 * c.value);
        EXPECT_TRUE(PaintInto(tracker, 10, 121, NTexturedTrackerDescriptor::NoValue, c.value));
        EXPECT_EQ(Differences(picture,
                              [&](int, int y) {
                                  if (y < 4 || y > 116)
                                      return White;
                                  if (y < top)
                                      return Grey;
                                  if ((y - 4) % 2 == 0)
                                      return Red;
                                  return c.overlay != 0 ? Grey : White;
                              }),
                  "")
            << "upright, overlay " << c.overlay << " at " << c.value;
    }
}

// Pointer 20 x 10, track images 10 rows high on a 30-row control: without stretching the
// pointer across, the track keeps its own thickness in rows 10 to 19 and the pointer sits
// on it, centred on 10 + trunc(178 x 0.5) = 99.
TEST_F(TrackerPicture, WithoutStretchedPointersTheTrackKeepsItsImagesThickness)
{
    styletest::Package package;
    package.Add("t", TgaOf(200, 10, [](int, int) { return Grey; }));
    package.Add("p", TgaOf(20, 10, [](int, int) { return Blue; }));
    Begin(package);
    CoveringTracker tracker(window, Value(0.5), nullptr);
    Load("<tracker enablepointer=\"1\" resizepointery=\"0\" selectoroverlay=\"1\"><image><normal><image "
         "id=\"t\"/></normal></image>"
         "<pointer><normal><image id=\"p\"/></normal></pointer></tracker>");
    // A key left out keeps its default of 1. It has no effect on the size here, because the
    // pointer is not stretched across the track.
    EXPECT_EQ(d.resizePointerX, 1);
    EXPECT_EQ(d.resizePointerY, 0);
    // An enabled pointer makes Paint call the control's painting itself, once, and report that
    // nothing is left to do.
    EXPECT_FALSE(PaintInto(tracker, 200, 30, NTexturedTrackerDescriptor::NoValue, 0.5));
    EXPECT_EQ(tracker.paints, 1);
    EXPECT_EQ(Differences(picture,
                          [](int x, int y) {
                              // The 10 rows are centred in 30: (30 - 10) / 2 = 10 is the first and
                              // 19 the last.
                              if (y < 10 || y > 19)
                                  return White;
                              // The pointer starts half its width before its centre, 99 - 10 = 89,
                              // and its 20 columns end at 108.
                              return x >= 89 && x <= 108 ? Blue : Grey;
                          }),
              "");
}

// The control's own painting covers the track; the pointers come after it, at both ends
// of an interval: the first value's pointer at the b end (ratio 0.7, column 134), the
// second's at the a end (0.2, column 45).
TEST_F(TrackerPicture, PointersArePaintedOverTheControlsOwnPainting)
{
    styletest::Package package;
    package.Add("t", TgaOf(200, 10, [](int, int) { return Grey; }));
    package.Add("p", TgaOf(20, 10, [](int, int) { return Blue; }));
    Begin(package);
    CoveringTracker tracker(window, Value(0.2), Value(0.7));
    // With the covering on, pointers painted before the control would vanish under the green, so
    // the picture proves the order.
    tracker.cover = true;
    Load("<tracker enablepointer=\"1\" resizepointery=\"0\" selectoroverlay=\"1\"><image><normal><image "
         "id=\"t\"/></normal></image>"
         "<pointer><normal><image id=\"p\"/></normal></pointer></tracker>");
    EXPECT_FALSE(PaintInto(tracker, 200, 30, 0.2, 0.7));
    EXPECT_EQ(tracker.paints, 1);
    EXPECT_EQ(Differences(picture,
                          [](int x, int y) {
                              // Centres are 10 + trunc(178 x 0.7) = 134 and 10 + trunc(178 x 0.2)
                              // = 45; taking 10 from each gives the first columns, 124 and 35.
                              bool const pointer =
                                  y >= 10 && y <= 19 && ((x >= 124 && x <= 143) || (x >= 35 && x <= 54));
                              return pointer ? Blue : Green;
                          }),
              "");
}

TEST_F(TrackerPicture, AProgressBarNeverShowsPointersAndLeavesItsOwnPaintingToCome)
{
    styletest::Package package;
    package.Add("t", TgaOf(200, 10, [](int, int) { return Grey; }));
    package.Add("p", TgaOf(20, 10, [](int, int) { return Blue; }));
    Begin(package);
    CountingBar bar(window);
    Load("<progressbar enablepointer=\"1\" resizepointery=\"0\" selectoroverlay=\"1\"><image><normal><image "
         "id=\"t\"/></normal></image>"
         "<pointer><normal><image id=\"p\"/></normal></pointer></progressbar>");
    // The element enables a pointer, yet the answer is true as for a control without one: the
    // bar's own painting is left to the caller.
    EXPECT_TRUE(PaintInto(bar, 200, 30, 0.0, 0.5));
    EXPECT_EQ(bar.paints, 0);
    // No blue may appear, but the track still keeps its images' thickness of 10 rows. The element
    // has no selector, so the ratio of 0.5 leaves no mark either.
    EXPECT_EQ(Differences(picture, [](int, int y) { return y < 10 || y > 19 ? White : Grey; }), "");
}

TEST_F(TrackerPicture, TheValueButtonIsAtLeastSixtyStandardPixelsAndPointerKeysNeedThePointer)
{
    styletest::Package package;
    package.Add("b", TgaOf(40, 12, [](int, int) { return Blue; }));
    Begin(package, 1.5);
    Load("<tracker enablevaluebutton=\"1\"><valuebutton width=\"40\"><normal><image id=\"b\" minw=\"40\"/>"
         "</normal></valuebutton></tracker>");
    // The minimum is 60 x 1.5 = 90. The width of 40 in the element is below it and is raised, and
    // the image's minimum width is raised along with it.
    EXPECT_EQ(d.valueButton.painters[P::kNormal].width, 90);
    EXPECT_EQ(d.valueButton.painters[P::kNormal].images[0]->minw, 90);
    // Load empties the descriptor first, so the 90 found next is set anew and is not left over
    // from the element before.
    Load("<tracker enablevaluebutton=\"1\"/>");
    EXPECT_EQ(d.valueButton.painters[P::kNormal].width, 90) << "without images too";

    // A new descriptor shows the defaults themselves. Without the key that enables the pointer,
    // both resize keys and the pointer element are passed over, so the flags stay 1 and the
    // painter stays invalid.
    NTexturedTrackerDescriptor fresh;
    NXmlItem item = Xml("<tracker resizepointerx=\"0\" resizepointery=\"0\"><pointer width=\"9\"/></tracker>");
    fresh.Load(item, style);
    EXPECT_EQ(fresh.resizePointerX, 1);
    EXPECT_EQ(fresh.resizePointerY, 1);
    EXPECT_EQ(fresh.pointer.painters[P::kNormal].valid, 0);
}

TEST_F(TrackerPicture, PaintingAgainAllocatesNothing)
{
    styletest::Package package;
    package.Add("t", TgaOf(200, 10, [](int, int) { return Grey; }));
    package.Add("s", TgaOf(200, 10, [](int, int) { return Red; }));
    package.Add("p", TgaOf(20, 10, [](int, int) { return Blue; }));
    package.Add("b", TgaOf(60, 10, [](int, int) { return Blue; }));
    Begin(package, 1.5);
    CoveringTracker tracker(window, Value(0.2), Value(0.7));
    Load("<tracker enablepointer=\"1\" enablevaluebutton=\"1\"><image><normal><image id=\"t\"/></normal></image>"
         "<selector><normal><image id=\"s\"/></normal></selector><pointer><normal><image id=\"p\"/></normal>"
         "</pointer><valuebutton><normal><image id=\"b\"/></normal></valuebutton></tracker>");
    // Size, bitmap and drawer are prepared here and not through PaintInto, which creates a bitmap
    // and would add its own allocations to the count.
    tracker.size = NVector2DT<int>(300, 30);
    picture.Create(tracker.size);
    NDrawerToNBitmap drawer(&picture);
    NRectT<int> const all(0, 0, 299, 29);
    // The first painting may allocate, for instance to prepare something it reuses later, so it is
    // done before counting starts.
    d.Paint(tracker, drawer, 0.2, 0.7, all, NControlState::Enabled, 1);
    zntest::AllocationScope scope;
    d.Paint(tracker, drawer, 0.2, 0.7, all, NControlState::Enabled, 1);
    // A different value, a single one and another last argument: this combination was not painted
    // beforehand, and it must do without allocations too.
    d.Paint(tracker, drawer, NTexturedTrackerDescriptor::NoValue, 0.4, all, NControlState::Enabled, 0);
    EXPECT_EQ(scope.Count(), 0);
}

// Upright, with neither resize flag: the track keeps its 10 columns in the middle of 30,
// the 10 x 20 pointer sits on them centred on row 189 + trunc(-180 x 0.5) = 99.
TEST_F(TrackerPicture, AnUprightPointerSitsOnTheTrackAtTheValuesRow)
{
    styletest::Package package;
    package.Add("t", TgaOf(10, 200, [](int, int) { return Grey; }));
    package.Add("p", TgaOf(10, 20, [](int, int) { return Blue; }));
    Begin(package);
    CoveringTracker tracker(window, Value(0.5), nullptr);
    // Upright, resizepointerx is the flag for stretching across the track, so setting it to 0 is
    // what keeps the pointer 10 columns wide.
    Load("<vtracker enablepointer=\"1\" resizepointerx=\"0\" resizepointery=\"0\" selectoroverlay=\"1\">"
         "<image><normal><image id=\"t\"/></normal></image><pointer><normal><image id=\"p\"/></normal></pointer>"
         "</vtracker>",
         1);
    EXPECT_FALSE(PaintInto(tracker, 30, 200, NTexturedTrackerDescriptor::NoValue, 0.5));
    EXPECT_EQ(Differences(picture,
                          [](int x, int y) {
                              if (x < 10 || x > 19)
                                  return White;
                              // Half the pointer's height is lost at each end, so the travel runs
                              // from 199 - 10 = 189 up to 10. Centred on row 99, the 20 rows reach
                              // from 89 to 108.
                              return y >= 89 && y <= 108 ? Blue : Grey;
                          }),
              "");
}
