// A plug-in shown through the list-row adapter: the same row the plug-in's
// own calls give, and a right click that toggles the bypass.
#include "plugin/core/NAudioPluginListRow.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
class NAudioPluginListRowTest : public NPluginTest
{
};
} // namespace

TEST_F(NAudioPluginListRowTest, AdapterShowsThePluginAndTogglesItsBypass)
{
    NTestPlugin p;
    p.InitializePluginID("Echo", NStringT<60>());
    NAudioPluginListRow adapter(p);
    NPluginListRow& row = adapter;
    // The row never looks at its list box.
    int dummy = 0;
    NListBox* list = reinterpret_cast<NListBox*>(&dummy);
    EXPECT_EQ(Utf8(row.GetContent(*list, 0).text), "Echo");
    EXPECT_EQ(row.GetContent(*list, 0).styleFlags, NPluginListRow::kStyleFlags);
    EXPECT_TRUE(row.GetContent(*list, 0).textColor.IsEmpty());
    EXPECT_TRUE(row.ProcessRClick(*list));
    EXPECT_TRUE(p.IsBypassed());
    EXPECT_EQ(Utf8(row.GetContent(*list, 0).textColor), "red");
    EXPECT_EQ(Utf8(p.GetContent(*list, 0).textColor), "red") << "the plug-in's own call shows the same row";
    EXPECT_TRUE(p.ProcessRClick(*list));
    EXPECT_FALSE(p.IsBypassed());
    EXPECT_TRUE(row.GetContent(*list, 0).textColor.IsEmpty());
    NEventProcessor::Global.ExecuteEvents();
}
