// Side, client, switch, occupy-border and corner layouts: what each places where, what it
// hands on and what it adds to the owner's minimal size, with the numbers worked by hand.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "gui/core/NLayout.h"
#include "tests/gui/core/NLayoutTestSupport.h"
#include "tests/support/NStringTestUtil.h"

using namespace layouttest;

namespace
{
// Folds the text and code of a raised NException into one string, so a single comparison checks
// both, as in "Invalid side-layout direction. code 0". Another exception type is not caught here
// and ends the calling test. A step that raises nothing gives "no exception", which cannot match
// an expected message.
std::string MessageOf(std::function<void()> const& step)
{
    try
    {
        step();
    }
    catch (NException const& e)
    {
        return Narrow(e.message) + " code " + std::to_string(e.code);
    }
    return "no exception";
}

// One row of the placing table. Rectangles are written "left,top,right,bottom" with inclusive
// edges, so 0,0,99,399 is 100 wide and 400 high, and 0,0,-1,-1 is an empty rectangle: nothing is
// left for a following layout.
struct StripCase
{
    char const* name;
    // Put into the style before build runs, so the gap is in force both while the layout is
    // constructed and while it places.
    int styleSpace;
    // Must create the layout under test as the window's first one, because the test body looks it
    // up as layouts[0]. It reports the boxes to check through the vector; a box left out, such as
    // a hidden one, is not compared.
    std::function<void(Window&, std::vector<Box*>&)> build;
    NRectT<int> rect;
    char const* handedOn;
    // Expected "x,y widthxheight" of the reported boxes, in the order build reported them.
    std::vector<char const*> placed;
};

class Strips : public ::testing::TestWithParam<StripCase>
{
};

TEST_P(Strips, PlaceTheirControlsAndHandOnTheRest)
{
    StripCase const& k = GetParam();
    Window w;
    w.style.layoutSpace = k.styleSpace;
    std::vector<Box*> boxes;
    k.build(w, boxes);
    // The layout's constructor has registered it with the window, so build need not return it. The
    // call places the boxes and returns the part of the rectangle it did not use.
    NRectT<int> const rest = w.window.layouts[0]->ExecuteLayout(w.window, k.rect);
    EXPECT_EQ(Text(rest), k.handedOn);
    // This has to stop the test on a mismatch: the loop below indexes both vectors by the count of
    // boxes and would read past the end of a shorter list.
    ASSERT_EQ(boxes.size(), k.placed.size());
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(Placed(*boxes[i]), k.placed[i]) << "box " << i;
}

// Two vertically resizable boxes sharing a 400-pixel column by ratios 100 and 300.
void SharedColumn(Window& w, std::vector<Box*>& b)
{
    // Without a gap the 400 pixels split 100 to 300. With a gap of 4 there are 396 to share: 396 ×
    // 100 / 400 = 99 and 396 × 300 / 400 = 297, the second box starting at 99 + 4 = 103.
    auto* const layout = new NLayoutLeft(w.window);
    for (int ratio : {100, 300})
    {
        Box& box = w.Add("s", 10, 10);
        box.layoutRatio.y = ratio;
        layout->Add(box);
        b.push_back(&box);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Strips,
    ::testing::Values(
        StripCase{"LeftColumnIsAsWideAsItsWidestControl", 0,
                  [](Window& w, std::vector<Box*>& b) {
                      // The widest box, 30, sets the column's width, and the boxes of 20 and 25
                      // are stretched to it. The remaining rectangle therefore starts at x = 30.
                      auto* const layout = new NLayoutLeft(w.window);
                      for (int width : {20, 30, 25})
                      {
                          b.push_back(&w.Add("c", width, 10));
                          // A ratio of 0 takes the box out of the sharing, so it keeps its height
                          // of 10. With the default ratio the three would divide the 100 pixels
                          // among them.
                          b.back()->layoutRatio.y = 0;
                          layout->Add(*b.back());
                      }
                  },
                  NRectT<int>(0, 0, 199, 99), "30,0,199,99", {"0,0 30x10", "0,10 30x10", "0,20 30x10"}},
        StripCase{"TheNextLayoutStartsOneGapFurtherRight", 5,
                  [](Window& w, std::vector<Box*>& b) {
                      // Same boxes with a gap of 5. It counts between boxes, giving steps of 10 +
                      // 5 = 15, and once more beside the column, giving 30 + 5 = 35.
                      auto* const layout = new NLayoutLeft(w.window);
                      for (int width : {20, 30, 25})
                      {
                          b.push_back(&w.Add("c", width, 10));
                          b.back()->layoutRatio.y = 0;
                          layout->Add(*b.back());
                      }
                  },
                  NRectT<int>(0, 0, 199, 99), "35,0,199,99", {"0,0 30x10", "0,15 30x10", "0,30 30x10"}},
        StripCase{"RatiosShareTheColumn", 0, SharedColumn, NRectT<int>(0, 0, 99, 399), "10,0,99,399",
                  {"0,0 10x100", "0,100 10x300"}},
        StripCase{"TheGapComesOffTheFreeLength", 4, SharedColumn, NRectT<int>(0, 0, 99, 399), "14,0,99,399",
                  {"0,0 10x99", "0,103 10x297"}},
        StripCase{"ABoxThatCannotGrowIsCutToItsMinimumAndLeavesTheRest", 0,
                  [](Window& w, std::vector<Box*>& b) {
                      // Equal ratios would give 200 pixels to each box. The first cannot grow, so
                      // it is held at its minimal height of 50 and the other receives the
                      // remaining 350.
                      auto* const layout = new NLayoutLeft(w.window);
                      Box& fixed = w.Add("fixed", 10, 50);
                      fixed.SetB(NControl::kResizableY, false);
                      Box& grows = w.Add("grows", 10, 10);
                      layout->Add(fixed);
                      layout->Add(grows);
                      b = {&fixed, &grows};
                  },
                  NRectT<int>(0, 0, 99, 399), "10,0,99,399", {"0,0 10x50", "0,50 10x350"}},
        StripCase{"TheMinimumIsInStandardUnits", 0,
                  [](Window& w, std::vector<Box*>& b) {
                      // With two pixels to a standard unit the minimal height of 50 becomes 100,
                      // leaving 300 for the other box. The column's width is not converted: it
                      // stays 10.
                      w.style.factor = 2;
                      auto* const layout = new NLayoutLeft(w.window);
                      Box& fixed = w.Add("fixed", 10, 50);
                      fixed.SetB(NControl::kResizableY, false);
                      Box& grows = w.Add("grows", 10, 10);
                      layout->Add(fixed);
                      layout->Add(grows);
                      b = {&fixed, &grows};
                  },
                  NRectT<int>(0, 0, 99, 399), "10,0,99,399", {"0,0 10x100", "0,100 10x300"}},
        StripCase{"ASingleVisibleControlGetsTheWholeStrip", 0,
                  [](Window& w, std::vector<Box*>& b) {
                      // The hidden box counts neither for the width, which would otherwise be 40,
                      // nor for the number of controls. That leaves one control with the whole
                      // strip, and its 10 pixels are centred at (400 - 10) / 2 = 195.
                      auto* const layout = new NLayoutLeft(w.window);
                      Box& hidden = w.Add("hidden", 40, 40);
                      hidden.SetA(NControl::kVisible, false);
                      Box& only = w.Add("only", 10, 10);
                      only.layoutRatio.y = 0; // centred in the strip, not stacked at its top
                      layout->Add(hidden);
                      layout->Add(only);
                      b = {&only};
                  },
                  NRectT<int>(0, 0, 99, 399), "10,0,99,399", {"0,195 10x10"}},
        StripCase{"RightAndBottomStripsTakeTheFarEdges", 0,
                  [](Window& w, std::vector<Box*>& b) {
                      // A strip on the right takes x = 80 to 99 and hands on the part that ends at
                      // 79. The single box keeps its default ratio, so it is stretched from 10 to
                      // the full height of 50.
                      auto* const right = new NLayoutRight(w.window);
                      Box& r = w.Add("r", 20, 10);
                      right->Add(r);
                      b = {&r};
                  },
                  NRectT<int>(0, 0, 99, 49), "0,0,79,49", {"80,0 20x50"}},
        StripCase{"TopRowSharesItsWidth", 2,
                  [](Window& w, std::vector<Box*>& b) {
                      // The rectangle is 102 wide; less the gap of 2, 100 pixels are shared. The
                      // first box has the default ratio, which counts as 100 against 300, hence 25
                      // and 75. The taller box sets the height of 12, and the next layout starts
                      // at 12 + 2 = 14.
                      auto* const top = new NLayoutTop(w.window);
                      Box& a = w.Add("a", 10, 12);
                      Box& c = w.Add("c", 10, 8);
                      c.layoutRatio.x = 300;
                      top->Add(a);
                      top->Add(c);
                      b = {&a, &c};
                  },
                  NRectT<int>(0, 0, 101, 99), "0,14,101,99", {"0,0 25x12", "27,0 75x12"}},
        StripCase{"SpaceAfterAControlIsKeptFree", 0,
                  [](Window& w, std::vector<Box*>& b) {
                      // A client layout spans the whole rectangle, so the boxes become 50 wide and
                      // nothing is handed on, even though they fill just 27 of the 100 rows.
                      auto* const layout = new NLayoutVertical(w.window);
                      Box& a = w.Add("a", 10, 10);
                      Box& c = w.Add("c", 10, 10);
                      a.layoutRatio.y = c.layoutRatio.y = 0;
                      layout->Add(a);
                      layout->Add(c);
                      // Extra space after this one box, on top of the style's gap, which is 0
                      // here: the next box starts at 10 + 7 = 17.
                      a.layoutItemData = 7;
                      b = {&a, &c};
                  },
                  NRectT<int>(0, 0, 49, 99), "0,0,-1,-1", {"0,0 50x10", "0,17 50x10"}},
        StripCase{"AClientLayoutWithoutControlsConsumesItsRectangle", 0,
                  [](Window& w, std::vector<Box*>&) { new NLayoutHorizontal(w.window); }, NRectT<int>(0, 0, 49, 99),
                  "0,0,-1,-1", {}},
        StripCase{"AClientLayoutOfHiddenControlsPlacesNothingAndConsumes", 0,
                  [](Window& w, std::vector<Box*>& b) {
                      auto* const layout = new NLayoutHorizontal(w.window);
                      Box& a = w.Add("a", 10, 10);
                      // A position other than 0,0 shows that the hidden box was left alone; a box
                      // placed at the origin could not be told from an untouched one.
                      a.position = NVector2DT<int>(3, 4);
                      a.SetA(NControl::kVisible, false);
                      layout->Add(a);
                      b = {&a};
                  },
                  NRectT<int>(0, 0, 49, 99), "0,0,-1,-1", {"3,4 10x10"}},
        StripCase{"ASwitchWhoseShownControlIsHiddenHandsTheRectangleOn", 0,
                  [](Window& w, std::vector<Box*>& b) {
                      // With no visible control the switch returns the rectangle as it came,
                      // whereas a horizontal client layout of hidden controls still consumes it.
                      auto* const layout = new NLayoutSwitch(w.window);
                      Box& a = w.Add("a", 10, 10);
                      layout->Add(a);
                      a.SetA(NControl::kVisible, false);
                      b = {&a};
                  },
                  NRectT<int>(5, 6, 49, 99), "5,6,49,99", {"0,0 10x10"}},
        StripCase{"TheFirstVisibleSwitchControlFillsTheRectangle", 0,
                  [](Window& w, std::vector<Box*>& b) {
                      // The hidden first control is passed over. The second fills x = 5 to 49 and
                      // y = 6 to 99, which is 45 by 94 with both edges counted.
                      auto* const layout = new NLayoutSwitch(w.window);
                      Box& a = w.Add("a", 10, 10);
                      Box& c = w.Add("c", 10, 10);
                      layout->Add(a);
                      layout->Add(c);
                      a.SetA(NControl::kVisible, false);
                      b = {&c};
                  },
                  NRectT<int>(5, 6, 49, 99), "0,0,-1,-1", {"5,6 45x94"}},
        StripCase{"AnOccupiedBorderNeverTurnsTheRectangleInsideOut", 0,
                  [](Window& w, std::vector<Box*>&) { new NLayoutOccupyBorder(w.window, 10, 2, 10, 3); },
                  NRectT<int>(0, 0, 14, 99), "10,2,10,96", {}}),
    [](auto const& p) { return std::string(p.param.name); });

// One row of the measuring table. The Sizes are filled by position: border width and height,
// client width and height, then left, top, right and bottom.
struct MeasureCase
{
    char const* name;
    std::function<void(Window&)> build;
    // What the owner has gathered before this layout is asked. Values other than zero show what
    // the layout takes out of the client size and which of the four side values it resets.
    Sizes start;
    Sizes expected;
};

class Measuring : public ::testing::TestWithParam<MeasureCase>
{
};

TEST_P(Measuring, AddsWhatTheLayoutNeeds)
{
    MeasureCase const& k = GetParam();
    Window w;
    // One gap serves the whole table, so each expected size that contains a 4 from spacing depends
    // on this line.
    w.style.layoutSpace = 4;
    k.build(w);
    // MinSize works on its own copy of the start values and returns the result, so the table row
    // stays unchanged.
    Sizes const got = MinSize(*w.window.layouts[0], w.window, k.start);
    Sizes const& e = k.expected;
    // Comparing two vectors makes a failure print the eight numbers together, and Sizes needs no
    // comparison operator.
    EXPECT_EQ(std::vector<int>(
                  {got.borderW, got.borderH, got.clientW, got.clientH, got.left, got.top, got.right, got.bottom}),
              std::vector<int>({e.borderW, e.borderH, e.clientW, e.clientH, e.left, e.top, e.right, e.bottom}));
}

INSTANTIATE_TEST_SUITE_P(Layouts, Measuring,
                         ::testing::Values(
                             // Fixed 10 + 20 and two gaps, less one gap: 34 high; 30 wide plus a gap.
                             MeasureCase{"LeftColumnOfFixedControls",
                                         [](Window& w) {
                                             // The column's width goes to the border and its
                                             // height to the client. The gap beside the column is
                                             // contained in the 34 and is also reported as left =
                                             // 4.
                                             auto* const l = new NLayoutLeft(w.window);
                                             for (int h : {10, 20})
                                             {
                                                 Box& b = w.Add("b", 30, h);
                                                 b.layoutRatio.y = 0;
                                                 l->Add(b);
                                             }
                                         },
                                         Sizes{}, Sizes{34, 0, 0, 34, 4, 0, 0, 0}},
                             // Each sharing box needs its height from its share: 50 × 400 / 100 = 200, plus one gap.
                             MeasureCase{"SharesNeedTheirMinimumFromTheirRatio",
                                         [](Window& w) {
                                             auto* const l = new NLayoutLeft(w.window);
                                             // The box of 60 would need 60 × 400 / 300 = 80, so
                                             // the first box, with 200, decides the height. The
                                             // column's 30 + 4 comes off the client width: 100 -
                                             // 34 = 66.
                                             for (auto [h, ratio] : {std::pair{50, 100}, std::pair{60, 300}})
                                             {
                                                 Box& b = w.Add("b", 30, h);
                                                 b.layoutRatio.y = ratio;
                                                 l->Add(b);
                                             }
                                         },
                                         Sizes{0, 0, 100, 0, 0, 0, 0, 0}, Sizes{34, 0, 66, 204, 0, 0, 0, 0}},
                             MeasureCase{"ABottomRowRaisesTheClientWidth",
                                         [](Window& w) {
                                             // The row adds 12 + 4 = 16 to the border height and
                                             // lifts the client width from 0 to 30. Only 5 of
                                             // client height are there to give up, and the result
                                             // stops at 0 instead of going negative.
                                             auto* const l = new NLayoutBottom(w.window);
                                             Box& b = w.Add("b", 30, 12);
                                             b.layoutRatio.x = 0;
                                             l->Add(b);
                                         },
                                         Sizes{0, 0, 0, 5, 0, 0, 0, 0}, Sizes{0, 16, 30, 0, 0, 0, 0, 4}},
                             MeasureCase{"AVerticalClientLayoutTakesItsWidthAndTheWholeHeight",
                                         [](Window& w) {
                                             // The width of 30 + 4 moves from client to border,
                                             // leaving 50 - 34 = 16. The heights with one gap
                                             // between them, 10 + 4 + 20 = 34, become the client
                                             // height. The four side values start at 1 and must
                                             // come back as 0.
                                             auto* const l = new NLayoutVertical(w.window);
                                             for (int h : {10, 20})
                                             {
                                                 Box& b = w.Add("b", 30, h);
                                                 b.layoutRatio.y = 0;
                                                 l->Add(b);
                                             }
                                         },
                                         Sizes{0, 0, 50, 0, 1, 1, 1, 1}, Sizes{34, 0, 16, 34, 0, 0, 0, 0}},
                             MeasureCase{"ASwitchNeedsItsLargestControl",
                                         [](Window& w) {
                                             // The maximum is taken for width and height
                                             // separately: 30 comes from the first box and 40 from
                                             // the second, so the result matches neither box. No
                                             // gap is added, since the controls share one place.
                                             auto* const l = new NLayoutSwitch(w.window);
                                             Box& a = w.Add("a", 30, 10);
                                             Box& b = w.Add("b", 20, 40);
                                             l->Add(a);
                                             l->Add(b);
                                             a.layoutRatio = b.layoutRatio = NVector2DT<int>(0, 0);
                                         },
                                         Sizes{}, Sizes{0, 0, 30, 40, 0, 0, 0, 0}},
                             MeasureCase{"AHiddenSwitchControlCountsOnlyWhenOverlaid",
                                         [](Window& w) {
                                             // With the second constructor argument true, a hidden
                                             // control still counts towards the size.
                                             auto* const l = new NLayoutSwitch(w.window, true);
                                             Box& a = w.Add("a", 30, 10);
                                             l->Add(a);
                                             a.SetA(NControl::kVisible, false);
                                         },
                                         Sizes{}, Sizes{0, 0, 30, 10, 0, 0, 0, 0}},
                             MeasureCase{"AnOccupiedBorderAddsBothMargins",
                                         [](Window& w) {
                                             // Margins are in standard units, so 1 + 3 across
                                             // gives 8 pixels and 2 + 4 down gives 12. The client
                                             // shrinks by the same amounts, from 20 by 30 to 12 by
                                             // 18, and the total stays as it was.
                                             w.style.factor = 2;
                                             new NLayoutOccupyBorder(w.window, 1, 2, 3, 4);
                                         },
                                         Sizes{0, 0, 20, 30, 1, 1, 1, 1}, Sizes{8, 12, 12, 18, 0, 0, 0, 0}}),
                         [](auto const& p) { return std::string(p.param.name); });

TEST(SideLayout, ASideOutsideTheFourRaisesFromPlacingAndMeasuring)
{
    Window w;
    // The cast makes a value past the four sides. Placing and measuring are checked separately
    // because both have to reject it.
    auto* const layout = new NLayoutSide(w.window, NSide::Enum(4));
    layout->Add(w.Add("a", 10, 10));
    EXPECT_EQ(MessageOf([&] { layout->ExecuteLayout(w.window, NRectT<int>(0, 0, 9, 9)); }),
              "Invalid side-layout direction. code 0");
    EXPECT_EQ(MessageOf([&] { MinSize(*layout, w.window); }), "Invalid side-layout direction. code 0");
}

TEST(SideLayout, ResizabilityComesFromSharingControls)
{
    Window w;
    auto* const left = new NLayoutLeft(w.window);
    auto* const top = new NLayoutTop(w.window);
    Box& a = w.Add("a", 10, 10);
    Box& b = w.Add("b", 10, 10);
    left->Add(a);
    top->Add(b);
    // Both bits are set: 1 stands for horizontal and 2 for vertical. A column passes on just the
    // vertical bit and a row just the horizontal one.
    a.resizability = b.resizability = 3;
    EXPECT_EQ(left->DetectResizability(), 2);
    EXPECT_EQ(top->DetectResizability(), 1);
    // A ratio of 0 along the strip ends the sharing, so the boxes no longer make their layout
    // resizable although they report 3 themselves.
    a.layoutRatio.y = 0;
    b.layoutRatio.x = 0;
    EXPECT_EQ(left->DetectResizability() | top->DetectResizability(), 0);
}

TEST(SideLayout, APlasticControlTakesTheCrossSizeAndTheLengthThatFollows)
{
    Window w;
    auto* const layout = new NLayoutTop(w.window);
    Box& text = w.Add("text", 10, 10);
    text.SetA(NControl::kPlastic, true);
    // The box needs about 1000 / extent pixels in the other direction, rounded up by its
    // GetPlasticClientSize.
    text.area = 1000;
    Box& after = w.Add("after", 10, 10);
    layout->Add(text);
    layout->Add(after);
    // A single plastic control takes its minimal length from the strip: 1000 / 40 = 25 wide.
    Box& alone = *new Box(w.window, "alone", 1, 1);
    alone.SetA(NControl::kPlastic, true);
    alone.area = 1000;
    auto* const single = new NLayoutLeft(w.window);
    single->Add(alone);
    single->ExecuteLayout(w.window, NRectT<int>(0, 0, 99, 39));
    // The box was created 1 by 1, so the 25 shows that placing writes the computed length into
    // minimalSize.
    EXPECT_EQ(alone.minimalSize.x, 25);
    // Takes the plastic box out of the sharing, so its width follows from its area and not from a
    // ratio.
    text.layoutRatio.x = 0;
    layout->ExecuteLayout(w.window, NRectT<int>(0, 0, 199, 99));
    // The row is 10 high, so the plastic control is 1000 / 10 = 100 wide, and the sharing
    // box gets the 100 pixels after it, not the whole row.
    EXPECT_EQ(Placed(text), "0,0 100x10");
    EXPECT_EQ(Placed(after), "100,0 100x10");
}

TEST(SideLayout, APlasticControlWithoutItsSizeRuleRaises)
{
    Window w;
    auto* const layout = new NLayoutTop(w.window);
    Box& a = w.Add("a", 10, 10);
    Box& b = w.Add("b", 10, 10);
    // The area stays 0, so the box falls back to the base class, which raises. This message
    // carries code 1, unlike the code 0 of an invalid direction.
    a.SetA(NControl::kPlastic, true);
    layout->Add(a);
    layout->Add(b);
    EXPECT_EQ(MessageOf([&] { layout->ExecuteLayout(w.window, NRectT<int>(0, 0, 99, 99)); }),
              "Service \"compute plastic control size\" is not implemented. code 1");
}

TEST(SideLayout, ReverseOrderFillsFromTheFarEnd)
{
    Window w;
    auto* const layout = new NLayoutTop(w.window);
    // The boxes keep their order but are packed against the right edge: the last added ends at 99
    // and starts at 80, and the one before it starts at 80 - 10 = 70.
    layout->flags = NLayoutSideBase::kReverseOrder;
    Box& a = w.Add("a", 10, 10);
    Box& b = w.Add("b", 20, 10);
    a.layoutRatio.x = b.layoutRatio.x = 0;
    layout->Add(a);
    layout->Add(b);
    layout->ExecuteLayout(w.window, NRectT<int>(0, 0, 99, 9));
    EXPECT_EQ(Placed(b), "80,0 20x10");
    EXPECT_EQ(Placed(a), "70,0 10x10");
}

TEST(SideLayout, AFrameControlFirstInTheRowTakesWhatAReverseFillLeaves)
{
    Window w;
    auto* const layout = new NLayoutTop(w.window);
    layout->flags = NLayoutSideBase::kReverseOrder;
    Box& frame = w.Add("frame", 5, 10);
    // The button takes its 20 pixels at the far end first, and the frame control then gets x = 0
    // to 79, far more than its own width of 5.
    frame.SetA(NControl::kFrameControl, true);
    Box& button = w.Add("button", 20, 10);
    button.layoutRatio.x = 0;
    layout->Add(frame);
    layout->Add(button);
    layout->ExecuteLayout(w.window, NRectT<int>(0, 0, 99, 9));
    EXPECT_EQ(Placed(button), "80,0 20x10");
    EXPECT_EQ(Placed(frame), "0,0 80x10");
}

TEST(SideLayout, ASaveRatioControlInARowKeepsTheAspectOfItsMinimum)
{
    Window w;
    auto* const layout = new NLayoutTop(w.window);
    Box& picture = w.Add("picture", 20, 10);
    // The height decides the width here: 40 / 10 = 4, and 4 × 20 = 80. As the one box with a ratio
    // it would otherwise be free to take the 190 pixels beside the tall box.
    picture.SetA(NControl::kLayoutSaveRatioX, true);
    Box& tall = w.Add("tall", 10, 40);
    tall.layoutRatio = NVector2DT<int>(0, 0);
    layout->Add(picture);
    layout->Add(tall);
    // The row is 40 high: 20 x 10 scaled to 80 x 40, leaving the tall box its 10.
    layout->ExecuteLayout(w.window, NRectT<int>(0, 0, 199, 99));
    EXPECT_EQ(Placed(picture), "0,0 80x40");
    EXPECT_EQ(Placed(tall), "80,0 10x40");
}

TEST(LayoutRegistration, DefaultBordersAreLentAndTheMarkIsTakenBack)
{
    Window w;
    auto* const layout = new NLayoutLeft(w.window);
    NXmlItem definition = Element({{"layoutspace", NVariant(int32_t(3))}, {"deflayoutborderx", NVariant(int32_t(2))}});
    // Has to come before Add, since the default border is handed to a control when it is added.
    layout->LoadDefinition(definition);
    Box& a = w.Add("a", 10, 10);
    // Differs from the default in both directions. Only an x default is defined, so x becomes 2
    // and y keeps its 5.
    a.layoutBorder = NVector2DT<int>(5, 5);
    layout->Add(a);
    EXPECT_EQ(layout->layoutSpace, 3);
    EXPECT_EQ(a.layoutBorder, NVector2DT<int>(2, 5));
    EXPECT_TRUE(a.HasA(NControl::kClientLayoutChild));
    EXPECT_EQ(a.placingLayout, layout);
    NXmlItem spaced = Element({{"space", NVariant(int32_t(9))}});
    layout->LoadControlDefinition(a, spaced);
    EXPECT_EQ(a.layoutItemData, 9);
    // Deleting a control must take it out of the layout's list, or the layout would keep a pointer
    // to a destroyed box.
    delete &a;
    EXPECT_EQ(layout->controls.GetCount(), 0);
    Box& b = w.Add("b", 10, 10);
    layout->Add(b);
    // The opposite direction: the control outlives its layout, so it must lose both the mark and
    // its pointer back to that layout.
    w.window.layouts.Clear();
    EXPECT_FALSE(b.HasA(NControl::kClientLayoutChild));
    EXPECT_EQ(b.placingLayout, nullptr);
}

TEST(OccupyBorderLayout, ReadsOnlyTheMarginsItIsGiven)
{
    Window w;
    auto* const layout = new NLayoutOccupyBorder(w.window, 1, 2, 3, 4);
    // Attributes replace just the margins they name: x1 goes from 1 to 10 and y2 from 4 to 20,
    // while y1 and x2 keep the constructor's values.
    NXmlItem definition = Element({{"x1", NVariant(int32_t(10))}, {"y2", NVariant(int32_t(20))}});
    layout->LoadDefinition(definition);
    EXPECT_EQ(std::vector<int>({layout->x1, layout->y1, layout->x2, layout->y2}), std::vector<int>({10, 2, 3, 20}));
    // It places no controls.
    Box& a = w.Add("a", 10, 10);
    // The call raises nothing and has no effect: the list stays empty and the control is not
    // claimed.
    layout->Add(a);
    EXPECT_EQ(layout->controls.GetCount(), 0);
    EXPECT_EQ(a.placingLayout, nullptr);
}

TEST(SwitchLayout, ShowControlShowsOneOrNone)
{
    Window w;
    auto* const layout = new NLayoutSwitch(w.window);
    Box& a = w.Add("a", 10, 10);
    Box& b = w.Add("b", 10, 10);
    layout->Add(a);
    layout->Add(b);
    // Set beforehand so that the check after ShowControl can tell whether the call left the
    // window's flag in place.
    w.window.SetA(NControl::kFirstInitialized, true);
    layout->ShowControl(&b, 0);
    EXPECT_FALSE(a.HasA(NControl::kVisible));
    EXPECT_TRUE(b.HasA(NControl::kVisible));
    EXPECT_TRUE(w.window.HasA(NControl::kFirstInitialized));
    // A null control means that none is shown, so the box made visible by the call before is
    // hidden again.
    layout->ShowControl(nullptr, 0);
    EXPECT_FALSE(a.HasA(NControl::kVisible));
    EXPECT_FALSE(b.HasA(NControl::kVisible));
}

TEST(CornerLayout, TargetsPlaceControlsInCornersAndStrips)
{
    Window w;
    w.style.layoutSpace = 2;
    auto* const layout = new NLayoutCorner(w.window);
    Box& corner = w.Add("corner", 20, 10);
    NXmlItem toCorner = Element({{"target", NVariant("CORNER0")}});
    // Loading the definition also registers the control at its target, so there is no separate
    // call to Add.
    layout->LoadControlDefinition(corner, toCorner);
    int l, t, r, b, mw, mh;
    // The corner control alone sets the left border to 20 and the top border to 10; sides without
    // a control give 0. These sizes leave out the gap, which appears in the rectangle handed on:
    // 20 + 2 = 22 and 10 + 2 = 12.
    layout->GetBorderSizes(w.window, l, t, r, b, mw, mh);
    EXPECT_EQ(std::vector<int>({l, t, r, b, mw, mh}), std::vector<int>({20, 10, 0, 0, 0, 0}));
    EXPECT_EQ(corner.layoutPlacement, 0);
    EXPECT_EQ(Text(layout->ExecuteLayout(w.window, NRectT<int>(0, 0, 99, 99))), "22,12,99,99");
    EXPECT_EQ(Placed(corner), "0,0 20x10");
    // A strip below the corner keeps one gap away from it.
    Box& side = w.Add("side", 8, 30);
    side.layoutRatio.y = 0;
    NXmlItem toLeft = Element({{"target", NVariant("left")}, {"space", NVariant(int32_t(1))}});
    layout->LoadControlDefinition(side, toLeft);
    // The control belongs to the strip inside the corner layout, not to the corner layout itself.
    EXPECT_EQ(side.placingLayout, &layout->leftStrip);
    EXPECT_EQ(side.layoutItemData, 1);
    side.layoutPlacement = 1 | 4; // left, top
    layout->ExecuteLayout(w.window, NRectT<int>(0, 0, 99, 99));
    // The strip is as wide as the corner, so the box grows from 8 to 20. It starts at 10 + 2 = 12
    // and keeps its height of 30 because its ratio is 0.
    EXPECT_EQ(Placed(side), "0,12 20x30");
    // Left 20 (the corner) by top 10, one gap each way: 22 x 12; the strip needs 30 + space 1.
    Sizes const s = MinSize(*layout, w.window);
    EXPECT_EQ(std::vector<int>({s.borderW, s.borderH, s.clientW, s.clientH}), std::vector<int>({22, 12, 0, 31}));
    delete &corner;
    // The corner's slot is emptied when its control is destroyed. Placing once more then has to
    // cope with an empty corner while the left strip still holds a control.
    EXPECT_EQ(layout->corners[0], nullptr);
    layout->ExecuteLayout(w.window, NRectT<int>(0, 0, 99, 99));
}

TEST(CornerLayout, TargetsOutsideTheTableAndMissingTargetsRaise)
{
    Window w;
    auto* const layout = new NLayoutCorner(w.window);
    Box& a = w.Add("a", 10, 10);
    NXmlItem middle = Element({{"target", NVariant("middle")}});
    EXPECT_EQ(MessageOf([&] { layout->LoadControlDefinition(a, middle); }), "Invalid target for corner layout. code 0");
    // An element without the attribute must raise as well; here the type of the exception is
    // checked but not its text.
    NXmlItem none;
    EXPECT_THROW(layout->LoadControlDefinition(a, none), NException);
    // Neither failed load may leave the control attached to the layout.
    EXPECT_EQ(a.placingLayout, nullptr);
}
} // namespace
