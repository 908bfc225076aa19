// Edge cases of the small helpers the graph value texts sit with: the colour button's
// content, the panel's collapse notification record and the icon content's fresh block.
#include <gtest/gtest.h>

#include "base/events/NEventProcessor.h"
#include "gui/basics/NControlContent.h"
#include "gui/widgets/NColorButton.h"
#include "params/values/NContent.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"

namespace
{
class SmallHelpers : public widgettest::WindowFixture
{
};

struct CollapseLog : NEventTarget
{
    ~CollapseLog() override { Clear(); }
    void On(NOnNotifyParams& p)
    {
        ++count;
        sender = p.sender;
        detail = p.detail;
    }
    int count = 0;
    void* sender = nullptr;
    intptr_t detail = -1;
};

// An empty text with options {3, 4} (the value 24), and white before any colour is set.
TEST_F(SmallHelpers, AColourButtonShowsAnEmptyTextWithOptions24)
{
    NColorButton button(*window, NStringT<60>("c"), NTypeStorage<NColor, NColor const&>());
    ASSERT_NE(button.content.GetData(), nullptr);
    EXPECT_TRUE(button.content.GetText().IsEmpty());
    EXPECT_EQ(button.content.GetFlags().GetValue(), 24);
    EXPECT_EQ(button.color.value, NColor(255, 255, 255, 255));
    EXPECT_EQ(button.color.pointer, &button.color.value);
}

// The record names the panel as sender, its other fields zero.
TEST_F(SmallHelpers, APanelsCollapseNotificationNamesThePanel)
{
    CollapseLog log;
    NPanel panel(*window, "p", 0);
    panel.OnChange.Add(&log, &CollapseLog::On);
    panel.OnCollapsedChanged();
    NEventProcessor::Global.ExecuteEvents();
    ASSERT_EQ(log.count, 1);
    EXPECT_EQ(log.sender, static_cast<void*>(&panel));
    EXPECT_EQ(log.detail, 0);
}

// A fresh block of count 1 holding the icon and exactly the given options.
TEST(SmallHelpersContent, AnIconContentIsAFreshUnsharedBlock)
{
    for (unsigned char options : {0, 1, 24, 255})
    {
        NContent const icon(NStdIcon::kDown, NSet<unsigned char>(options));
        ASSERT_NE(icon.GetData(), nullptr);
        EXPECT_EQ(icon.GetShareCount(), 1);
        EXPECT_EQ(icon.GetData()->imageKind, NContentData::kStdIcon);
        EXPECT_EQ(icon.GetData()->imageIndex, int(NStdIcon::kDown));
        EXPECT_EQ(icon.GetData()->imagePlacement.GetValue(), options);
        EXPECT_FALSE(icon.GetData()->Has(NContentData::hasText));
        NContent copy = icon;
        EXPECT_EQ(icon.GetShareCount(), 2);
    }
}
} // namespace
