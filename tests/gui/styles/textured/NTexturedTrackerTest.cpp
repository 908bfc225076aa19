// Sliders and progress bars in the textured style: where the value button, the travel and
// the pointers go, the ratio a mouse position stands for, and what painting shows.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/core/NControl.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/widgets/NProgressBar.h"
#include "gui/widgets/NTracker.h"
#include "gui/widgets/NVTracker.h"
#include "params/values/NValueNumber.h"
#include "tests/gui/styles/base/NBaseStyleTestSupport.h"

namespace trackertest
{
using P = NTexturedControlPainter;
using Number = NValueNumber<double, double, 0, 0>;

Number* Value(double at)
{
    return new Number(NTypeStorage<double, double>(at), 0.0, 1.0);
}

// A state painter of the given size, holding one image of that size when asked.
void Shape(NTexturedControlPainter& set, int width, int height, bool withImage = true)
{
    NTexturedPainter& n = set.painters[P::kNormal];
    n.width = width;
    n.height = height;
    n.valid = 1;
    if (withImage)
    {
        auto* image = new NTexturedPainter::Image;
        image->bitmap.Create(NVector2DT<int>(width, height));
        n.images.Add(image);
        n.firstImageSize = NVector2DT<int>(width, height);
    }
}

// What a window's own style answers differs from the main style's, so the vertical
// value button shows which one was asked.
class MainStyle : public NTexturedStyle
{
public:
    NStyle* GetStyleForWindow(NControl&) override { return &forWindow; }
    NTexturedStyle forWindow;
};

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
    d.enableValueButton = 1;
    Shape(d.valueButton, 50, 12);
    struct Case
    {
        int width;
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
        NRectT<int> r(0, 0, c.width - 1, 19);
        d.GetValuePositionRange(window, r, p, vb, start, end, 1);
        EXPECT_EQ(vb, c.button) << c.width;
        EXPECT_EQ(r.right, c.trackEnd) << c.width;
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
    style.forWindow.resizeFactor = 1.5;
    struct Case
    {
        int buttonHeight;
        int buttonTop;
    } const cases[] = {{10, 99 - 24}, {24, 99 - 24}, {30, 99 - 30}};
    for (Case const& c : cases)
    {
        d.valueButton.Clear();
        Shape(d.valueButton, 40, c.buttonHeight);
        NRectT<int> r(0, 0, 29, 99);
        d.GetValuePositionRange(window, r, p, vb, start, end, 1);
        EXPECT_EQ(vb, NRectT<int>(0, c.buttonTop, 29, 99)) << c.buttonHeight;
        EXPECT_EQ(r.bottom, c.buttonTop - 1);
        EXPECT_EQ(start, c.buttonTop - 1) << "the travel starts at the bottom";
        EXPECT_EQ(end, 0);
    }
}

TEST_F(TrackerRange, BordersMoveBothEndsInwardAndVerticalTravelRunsUpward)
{
    d.borderSize = 4;
    d.valueBorderSize = 6;
    NRectT<int> r(0, 0, 120, 9);
    d.GetValuePositionRange(window, r, p, vb, start, end, 0);
    EXPECT_EQ(r, NRectT<int>(4, 0, 116, 9));
    EXPECT_EQ(start, 10);
    EXPECT_EQ(end, 110);
    EXPECT_EQ(p, NVector2DT<int>(0, 0));

    d.vertical = 1;
    r = NRectT<int>(0, 0, 9, 120);
    d.GetValuePositionRange(window, r, p, vb, start, end, 0);
    EXPECT_EQ(r, NRectT<int>(0, 4, 9, 116));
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
        int resizeX;
        int resizeY;
        int trackRows;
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
    EXPECT_EQ(p, NVector2DT<int>(30, 62));
    EXPECT_EQ(start, 199 - 31);
    EXPECT_EQ(end, 31);
}

// Sizes from a damaged package must not divide by zero or overflow.
TEST_F(TrackerRange, APointerWithoutThicknessOrOfAbsurdSizeStaysInRange)
{
    d.enablePointer = 1;
    d.pointer.painters[P::kNormal].width = 2000000000;
    d.pointer.painters[P::kNormal].height = 0;
    NRectT<int> r(0, 0, 199, 29);
    d.GetValuePositionRange(window, r, p, vb, start, end, 0);
    EXPECT_EQ(p, NVector2DT<int>(0, 30)) << "no thickness of its own: no length";
    d.pointer.painters[P::kNormal].height = 1;
    d.pointer.painters[P::kNormal].width = -2000000000;
    r = NRectT<int>(0, 0, 199, 29);
    d.GetValuePositionRange(window, r, p, vb, start, end, 0);
    EXPECT_LT(p.x, 0) << "a negative width stays negative, without wrapping round";
    EXPECT_EQ(start, p.x / 2);
    EXPECT_EQ(end, 199 - p.x / 2);
}

namespace trackertest
{
struct TrackerRatio : ::testing::Test
{
    TrackerRatio()
    {
        window.style = &style;
        tracker = new NTracker(window, NStringT<60>("t"), Value(0.5), 1, nullptr, 0);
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
    tracker->SetFlag(NControlValue::kStyledTrackerArea, false);
    EXPECT_TRUE(style.GetTrackerButtonArea(*tracker).IsEmpty());
    EXPECT_DOUBLE_EQ(style.GetTrackerRatio(*tracker, 110), 1.0);
}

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
    EXPECT_EQ(style.GetVTrackerButtonArea(vtracker), NRectT<int>(0, 79, 29, 99));
    style.trackerDescriptor.enableValueButton = 1;
    Shape(style.trackerDescriptor.valueButton, 10, 10);
    EXPECT_TRUE(style.GetVTrackerButtonArea(vtracker) == NRectT<int>(0, 79, 29, 99));
}
