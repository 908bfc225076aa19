// The progress bar: its ratio and the rounded percentage it writes, the definition, the
// help, and a minimal size that never cuts "100%" in a real font.

#include <gtest/gtest.h>

#include <string>

#include "base/xml/NXmlItem.h"
#include "graphics/NFont.h"
#include "gui/styles/NPlainStyle.h"
#include "gui/widgets/NProgressBar.h"
#include "tests/gui/widgets/NBarsTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
class ProgressBarTest : public barstest::BarWindow
{
};
} // namespace

TEST_F(ProgressBarTest, ThePercentageIsTheRatioRoundedToEven)
{
    struct Case
    {
        double minimum, maximum, value;
        char const* text;
    } const cases[] = {
        {0, 100, 42.5, "42%"}, {0, 100, 43.5, "44%"}, {0, 100, -5, "-5%"},   {10, 10, 3, "100%"},
        {10, 10, 1e9, "100%"}, {0, 100, 0, "0%"},     {0, 100, 100, "100%"}, {0, 100, 250, "250%"},
        {0, 200, 101, "50%"},  {-1, 1, 0, "50%"},     {0, 100, -0.4, "0%"},  {100, 0, 25, "75%"},
        {0, 1e-11, 5, "100%"},
    };
    for (auto const& c : cases)
    {
        NProgressBar bar(*window, NStringT<60>("p"));
        bar.minimum = c.minimum;
        bar.maximum = c.maximum;
        bar.value = c.value;
        EXPECT_EQ(Narrow(bar.GetPercentText()), c.text) << c.minimum << ".." << c.maximum << " at " << c.value;
    }
    NProgressBar bar(*window, NStringT<60>("p"));
    EXPECT_EQ(bar.GetRatio(150), 1.5) << "not limited";
    EXPECT_EQ(bar.GetRatio(-50), -0.5);
}

TEST_F(ProgressBarTest, ConstructionDefinitionAndHelp)
{
    NProgressBar bar(*window, NStringT<60>("p"));
    EXPECT_EQ(bar.minimum, 0.0);
    EXPECT_EQ(bar.maximum, 100.0);
    EXPECT_EQ(bar.value, 0.0);
    EXPECT_EQ(bar.controlType, NControlType::kProgressbar);
    EXPECT_EQ(bar.layoutRatio.y, 0);
    EXPECT_FALSE(bar.HasA(NControl::kTabStop));
    EXPECT_EQ(bar.DetectResizability(), 1);
    EXPECT_TRUE(bar.HasHelpInfo());
    // Milliseconds since 2001: well past 2026-01-01 (788918400 s after 2001).
    EXPECT_GT(bar.creationTimeMs, int64_t(788918400) * 1000);

    NXmlItem item;
    item.SetAttribute(NStringAndHashT<24>("max"), NVariant(8.0));
    item.SetAttribute(NStringAndHashT<24>("value"), NVariant(2.0));
    bar.LoadDefinition(item);
    EXPECT_EQ(bar.minimum, 0.0) << "absent keeps the default";
    EXPECT_EQ(bar.maximum, 8.0);
    EXPECT_EQ(Narrow(bar.GetPercentText()), "25%");

    NXmlItem help;
    bar.GetHelpInfo(help);
    EXPECT_EQ(Utf8(help.GetAttribute(NControl::HelpInfoControlName, NStringT<60>())), "Progress-bar");
    EXPECT_EQ(Utf8(help.GetAttribute(NControl::HelpInfoControlAttribute, NStringT<60>())),
              "Progress bar shows the state during a time-consuming operation. The operation is finished when the "
              "progress percentage reaches 100%.");
}

// Measured in the plain style's Roboto, the minimal size is that of "100%", and no
// percentage from 0 to 100 is wider.
TEST_F(ProgressBarTest, TheMinimalSizeFitsEveryPercentageUpToAHundred)
{
    NPlainStyle plain;
    window->style = &plain;
    NProgressBar bar(*window, NStringT<60>("p"));
    int width = -1, height = -1;
    bar.GetMinimalClientAreaSize(width, height);
    NFont& font = bar.GetFontObject();
    NVector2DT<int> const hundred = font.GetTextSize(NStringT<60>("100%"));
    EXPECT_EQ(width, hundred.x);
    EXPECT_EQ(height, hundred.y);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    for (int v = 0; v <= 100; ++v)
    {
        bar.value = v;
        NVector2DT<int> const s = font.GetTextSize(bar.GetPercentText());
        EXPECT_LE(s.x, width) << v;
        EXPECT_LE(s.y, height) << v;
    }
    window->style = &style;
}
