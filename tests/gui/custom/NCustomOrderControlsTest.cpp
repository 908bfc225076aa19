// The order control in the product editor's control list: made from its item, filled by
// its macro control, linked to its enable parameters, refusing lists that do not match,
// and dragged in the window so that the macro control's value follows.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NDrawer.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/custom/NCustomEditor.h"
#include "gui/custom/NCustomEditorControls.h"
#include "gui/custom/NCustomOrder.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "plugin/core/NPluginGlobalSwitches.h"
#include "testhost/NTestHost.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/custom/NCustomEditorListFixture.h"
#include "tests/plugin/core/NMacroTestPlugin.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"

namespace
{
using E = NSystemEventParams;

using customfixture::ItemFromText;

// Adds nothing to the base fixture. The empty class gives these tests a suite name of their own,
// while loading, placing and mouse helpers are inherited.
class OrderListTest : public customeditorlist::EditorListTest
{
};

TEST_F(OrderListTest, AnOrderItemMakesTheEditorWithItsEnableParameters)
{
    // Commas and semicolons may be mixed.
    ASSERT_EQ(LoadError(R"(<control type="order" target="1" size="120,20" items="A;B;C" enableparams="2,3;4"/>)"), "");
    // The numbers in a definition count from 1 and the control list counts from 0, so the first
    // loaded control is at index 0.
    auto* order = ControlAt<NCustomOrderEditor>(0);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->GetItemCount(), 3);
    EXPECT_EQ(order->GetValue(), nullptr) << "the base value control is not bound";
    // The macro control's value sits in the order editor's own Value field, so code that asks the
    // base control through GetValue() gets null here.
    EXPECT_EQ(order->Value, MP(1).value.GetValue());
    EXPECT_EQ(order->Plugin, plugin);
    ASSERT_EQ(order->EnableParameters.size(), 3u);
    EXPECT_EQ(order->EnableParameters[0], &MP(2).value);
    EXPECT_EQ(order->EnableParameters[1], &MP(3).value);
    EXPECT_EQ(order->EnableParameters[2], &MP(4).value);
    // One watch per enable parameter: three were listed, three are watched.
    EXPECT_EQ(order->GetWatchedCount(), 3);
}

TEST_F(OrderListTest, EnableListsThatDoNotMatchAreRefused)
{
    // The messages print the macro control's index from 0, so 9 is reported as 8 and 0 as -1. The
    // list "2;3;4;1" names four existing controls and fails on its length alone; the last two rows
    // have the right length and so reach the range check.
    struct Case
    {
        char const* enable;
        char const* message;
    } const cases[] = {
        {"2;3", "Order has incorrect number of enableparams."},
        {"2;3;4;1", "Order has incorrect number of enableparams."},
        {"2;3;9", "Control attached to multiparameter 8 (mp count is 4)."},
        {"0,2,3", "Control attached to multiparameter -1 (mp count is 4)."},
    };
    for (Case const& c : cases)
    {
        // Emptied for each row, so that the check below speaks of this row's item and not of an
        // earlier one.
        editor->placements.clear();
        std::string const item = std::string(R"(<control type="order" target="1" size="120,20" items="A;B;C" )") +
                                 "enableparams=\"" + c.enable + "\"/>";
        EXPECT_EQ(LoadError(item), std::string("Error loading control 1 of type order.\n\nError: ") + c.message)
            << c.enable;
        EXPECT_TRUE(editor->placements.empty()) << c.enable;
        EXPECT_EQ(editor->GetSubControlCount(), 0) << c.enable << ": the failing item leaves no control";
    }
    EXPECT_EQ(LoadError(R"(<control type="order" target="1" size="120,20" items="A"/>)"),
              "Error loading control 1 of type order.\n\nError: Unusable number of items for order control.");
}

TEST_F(OrderListTest, TheMacroControlsItemsWinAndDraggingMovesItsValue)
{
    // The definition below offers X and Y, but the three items named here are the ones the editor
    // must show. What follows "Low" in the first item is not part of its text.
    MP(1).Info = NStringT<60>("Low#c*2;Mid;High<help");
    // Ratio 0 is the unchanged order 0, 1, 2, the known start for the drag.
    MP(1).value.SetParameterEdited(0.0);
    ASSERT_EQ(LoadError(R"(<control type="order" target="1" pos="0,0" size="120,20" items="X;Y"/>)"), "");
    auto* order = ControlAt<NCustomOrderEditor>(0);
    ASSERT_NE(order, nullptr);
    ASSERT_EQ(order->GetItemCount(), 3);
    EXPECT_EQ(Utf8(order->GetItem(0).Content.GetText()), "Low");
    ASSERT_FALSE(order->EnableParameters.empty());
    EXPECT_EQ(order->EnableParameters[0], &MP(2).value) << "Low is linked to macro control 2";
    int changes = 0;
    struct Counter : NEventTarget
    {
        int* n;
        void On(NOnNotifyParams&) { ++*n; }
    } counter;
    counter.n = &changes;
    order->OnChange.Add(&counter, &Counter::On);
    PlaceAtScaleOne();
    order->clientRect = order->hitRect;
    NDrawer plain;
    order->Paint(plain);
    // Tiles of 38, 39 and 39 pixels: the first ends at 37, the second spans 40 .. 78.
    Mouse(E::kLeftDown, 5, 5);
    // x 50 lies in the second tile, so the first item changes places with the second and the
    // sequence becomes 1, 0, 2.
    Mouse(E::kMouseMove, 50, 5);
    EXPECT_EQ(order->Order->Sequence[0], 1);
    EXPECT_EQ(order->Order->Sequence[1], 0);
    // The ratio is the order's index divided by 12! - 1 = 479001599. One step is about 2.1e-9, so
    // the tolerance of 1e-12 cannot hide a wrong neighbouring index.
    EXPECT_NEAR(MP(1).value.GetValue()->GetRatio(), 1.0 / 479001599.0, 1e-12);
    Mouse(E::kLeftUp, 50, 5);
    // Runs the queued events before the count is read. The check asks for at least one change,
    // since a drag may report more than one.
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_GE(changes, 1) << "the order change reaches the control's change event";
}
} // namespace
