// The base style's caption and client geometry over a subclass's caption heights and
// borders, and its size conversion.

#include <gtest/gtest.h>

#include "gui/core/NControl.h"
#include "gui/styles/NTexturedStyle.h"

namespace
{
// Borders and caption heights chosen by the test; window captions differ from others so
// the window-frame flag shows.
class FramedStyle : public NTexturedStyle
{
public:
    int GetCaptionHeight(NControlType::Enum, NCaptionType::Enum caption, char windowFrame) override
    {
        // Adding the enum value gives each caption type its own height: kSmall is 31 on a window
        // frame, and kNormal is 22 without the frame flag.
        return caption == NCaptionType::kNone ? 0 : (windowFrame != 0 ? 30 : 20) + int(caption);
    }
    NVector2DT<int> GetBorderSize(NControlType::Enum, char inner) override { return inner != 0 ? inner1 : inner0; }

    // inner0 answers a zero inner flag and inner1 a nonzero one. All four numbers differ, so an
    // expected rectangle shows which border and which axis it used.
    NVector2DT<int> inner0{2, 3};
    NVector2DT<int> inner1{4, 5};
};

struct Framed : ::testing::Test
{
    Framed()
    {
        // These metrics differ from inner0 and inner1, so a result built on 7 and 8 must have come
        // from the window border.
        style.metrics[NStyleMetrics::kWindowBorderSizeX] = 7;
        style.metrics[NStyleMetrics::kWindowBorderSizeY] = 8;
        control.size = NVector2DT<int>(100, 60);
        control.controlType = NControlType::kPanel;
    }
    FramedStyle style;
    NControl control;
};
} // namespace

TEST_F(Framed, ClientAreaWithoutCaptionUsesTheOuterAndInnerBorders)
{
    NRectT<int> area, client;
    style.SetupControlClientArea(control, area, client);
    // Right and bottom are inclusive: 100 - 2 - 1 = 97 and 60 - 3 - 1 = 56. The client rectangle
    // is measured from the control's edge too, not from the area: 100 - 4 - 1 = 95.
    EXPECT_EQ(area, NRectT<int>(2, 3, 97, 56));
    EXPECT_EQ(client, NRectT<int>(4, 5, 95, 54));
}

// A small caption on a window: the area starts at the window border and its top is the
// caption height given for windows.
TEST_F(Framed, WindowFrameTakesTheWindowBorderAndTheWindowCaption)
{
    control.SetA(NControl::kWindowBorder, true);
    control.captionType = NCaptionType::kSmall;
    NRectT<int> area, client;
    style.SetupControlClientArea(control, area, client);
    // The caption height replaces the top border instead of adding to it, so the top is 31 and not
    // 39. The other sides use the window border: 100 - 7 - 1 = 92 and 60 - 8 - 1 = 51.
    EXPECT_EQ(area, NRectT<int>(7, 31, 92, 51));
    EXPECT_EQ(client, area);
    // The per-axis conversion adds the border on both sides, 10 + 2 * 7 and 10 + 2 * 8, and leaves
    // the caption out. ClientAreaSizeToSize below does count it.
    EXPECT_EQ(style.GetSizeFromClientSize(control, 0, 10), 24);
    EXPECT_EQ(style.GetSizeFromClientSize(control, 1, 10), 26);
    EXPECT_EQ(style.GetClientSizeFromSize(control, 1, 26), 10);
    EXPECT_EQ(style.ClientAreaSizeToSize(control, NVector2DT<int>(10, 10), 1), NVector2DT<int>(24, 10 + 8 + 31));
    // The qualified name calls the base implementation directly, bypassing virtual dispatch.
    EXPECT_EQ(style.NBaseStyle::GetCollapsedControlSize(control), NVector2DT<int>(0, 31));
}

TEST_F(Framed, SizesFromClientSizesCountTheBorderTwiceAndTheCaptionOnce)
{
    // The last argument picks the border: 0 gives 10 + 2 * 2 by 10 + 2 * 3 from inner0, 1 gives 10
    // + 2 * 4 by 10 + 2 * 5 from inner1.
    EXPECT_EQ(style.ClientAreaSizeToSize(control, NVector2DT<int>(10, 10), 0), NVector2DT<int>(14, 16));
    EXPECT_EQ(style.ClientAreaSizeToSize(control, NVector2DT<int>(10, 10), 1), NVector2DT<int>(18, 20));
    control.captionType = NCaptionType::kNormal;
    // With a caption the height holds one border and the caption, 35 in all, while the width still
    // counts both side borders.
    EXPECT_EQ(style.ClientAreaSizeToSize(control, NVector2DT<int>(10, 10), 0), NVector2DT<int>(14, 10 + 3 + 22));
    EXPECT_EQ(style.NBaseStyle::GetCollapsedControlSize(control), NVector2DT<int>(0, 22));
    control.captionType = NCaptionType::kNone;
    EXPECT_EQ(style.NBaseStyle::GetCollapsedControlSize(control), NVector2DT<int>(0, 10));
}

// The caption test is strict, looks only at y, and never at the window-frame flag.
TEST_F(Framed, APointOnTheCaptionHeightIsOutsideTheCaption)
{
    control.captionType = NCaptionType::kNormal;
    control.SetA(NControl::kWindowBorder, true);
    // With the frame flag the caption would be 32 high, so the change between y = 21 and y = 22
    // shows that the plain height of 22 is used.
    EXPECT_TRUE(style.IsInsideControlCaption(control, NVector2DT<int>(-50, 21)));
    EXPECT_FALSE(style.IsInsideControlCaption(control, NVector2DT<int>(5, 22)));
    // Without a caption the limit is 5, the same as inner1.y, although GetCaptionHeight returns 0.
    control.captionType = NCaptionType::kNone;
    EXPECT_TRUE(style.IsInsideControlCaption(control, NVector2DT<int>(5, 4)));
    EXPECT_FALSE(style.IsInsideControlCaption(control, NVector2DT<int>(5, 5)));
}

TEST_F(Framed, OnlyBordersReachingInsideDemandAClientSize)
{
    // Each axis is judged alone: a negative border of -3 asks for 2 * 3 = 6, a positive one for
    // nothing. A control type of 25 gives zero even with negative borders.
    struct Case
    {
        NVector2DT<int> border;
        NControlType::Enum type;
        NVector2DT<int> expected;
    } const cases[] = {
        {{-3, -2}, NControlType::kPanel, {6, 4}},
        {{3, 2}, NControlType::kPanel, {0, 0}},
        {{-3, 2}, NControlType::kButton, {6, 0}},
        {{-3, -2}, NControlType::Enum(25), {0, 0}},
    };
    for (Case const& c : cases)
    {
        style.inner0 = c.border;
        control.controlType = c.type;
        EXPECT_EQ(style.GetMinimalClientSize(control), c.expected) << c.border.x << "," << c.border.y;
    }
}

TEST_F(Framed, DefaultLayoutBordersComeFromTheTableAndNothingPastIt)
{
    style.defaultLayoutBorders[NControlType::kPanel] = NVector2DT<int>(5, 6);
    EXPECT_EQ(style.GetDefaultLayoutBorder(control), NVector2DT<int>(5, 6));
    // A type beyond the table must give a zero border instead of an entry read from behind it.
    control.controlType = NControlType::Enum(25);
    EXPECT_EQ(style.GetDefaultLayoutBorder(control), NVector2DT<int>(0, 0));
}

TEST_F(Framed, CollapsedControlSizeFollowsTheWiderOfSizeAndCollapsedWidth)
{
    control.collapsedSize = NVector2DT<int>(140, 12);
    control.collapsed.Get() = 1;
    NRectT<int> area, client;
    style.SetupControlClientArea(control, area, client);
    // The collapsed width of 140 beats the control's 100, giving 140 - 2 - 1 = 137. The height
    // comes from the collapsed size although 60 is larger: 12 - 3 - 1 = 8.
    EXPECT_EQ(area, NRectT<int>(2, 3, 137, 8));
    control.minimalSize = NVector2DT<int>(9, 9);
    style.SetMinimalSizeAfterCollapse(control);
    // Both heights drop to zero, while the minimal width of 9 survives.
    EXPECT_EQ(control.size.y, 0);
    EXPECT_EQ(control.minimalSize.y, 0);
    EXPECT_EQ(control.minimalSize.x, 9);
}

TEST(NBaseStyleConversion, SevenAtTheEdgeFactors)
{
    // 7 * 0.995 = 6.965 gives 7 where truncation would give 6, and 7 * 1.5 = 10.5 goes to the even
    // 10.
    struct Case
    {
        double factor;
        int expected;
    } const cases[] = {{1.005, 7}, {0.995, 7}, {1.5, 10}, {2.0, 14}, {1.3, 9}};
    for (Case const& c : cases)
    {
        NTexturedStyle style;
        // The factor is set directly, so the conversion is tested without a package or Initialize.
        style.resizeFactor = c.factor;
        EXPECT_EQ(style.ConvertStandardX(7), c.expected) << c.factor;
        EXPECT_EQ(style.ConvertStandardY(7), c.expected) << c.factor;
    }
}
