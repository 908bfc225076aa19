// The editor's lock, meter and switch items over the macro-control test plug-in: lock
// groups that keep their macro controls through preset loads, their errors, the meter's
// range by editor mode, the trigger switch, and the title-enable associations.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/custom/NCustomEditor.h"
#include "gui/custom/NCustomMeter.h"
#include "gui/custom/NCustomSwitch.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "plugin/core/NPluginGlobalSwitches.h"
#include "testhost/NTestHost.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/custom/NCustomEditorListFixture.h"
#include "tests/plugin/core/NMacroTestPlugin.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace customlocktest
{
using E = NSystemEventParams;

using customfixture::ItemFromText;

// The macro-control plug-in (four macro controls) behind the test host and the product
// editor in a 1000 x 600 window.
class LockMeterTest : public customeditorlist::EditorListTest
{
protected:
    // A left press at a point relative to the control.
    void Press(NControl& c, int x, int y)
    {
        c.originInWindow = NVector2DT<int>(0, 0);
        E e;
        e.type = E::kLeftDown;
        e.x = x;
        e.y = y;
        c.Event(e);
    }
};
} // namespace customlocktest

using namespace customlocktest;

// A lock over "2,4" makes one group headed by macro control 2; while its switch is on, a
// preset load leaves 2 and 4 alone and moves the others.
TEST_F(LockMeterTest, ALockedGroupKeepsItsValuesThroughAPresetLoad)
{
    Load(R"(<control type="lock" target="2,4" pos="5,5" size="20,20"/>)");
    auto* lock = ControlAt<NCustomSwitch>(0);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->GetStateCount(), 2) << "the editor wrote count 2";
    EXPECT_EQ(editor->placements[0].rect, NRectT<int>(5, 5, 24, 24));
    EXPECT_EQ(MP(2).Editor().lockFlagPointer, &MP(2).lockFlag);
    EXPECT_EQ(MP(4).Editor().lockFlagPointer, &MP(2).lockFlag);
    EXPECT_EQ(MP(1).Editor().lockFlagPointer, nullptr);
    EXPECT_EQ(MP(2).Editor().ActiveControls.GetCount(), 0) << "no macro control is bound to a lock";

    for (int i = 1; i <= 4; ++i)
        NMacroTestPlugin::Edit(MP(i), 0.1);
    Press(*lock, 5, 5);
    EXPECT_EQ(MP(2).lockFlag, 1);
    NXmlItem preset = ItemFromText(R"(<Preset 1="0.75" 2="0.75" 3="0.75" 4="0.75"/>)");
    for (int i = 1; i <= 4; ++i)
        MP(i).LoadValue(preset, nullptr, 1);
    EXPECT_NEAR(MP(1).value.GetParameterEdited(), 0.75, 1e-9);
    EXPECT_NEAR(MP(2).value.GetParameterEdited(), 0.1, 1e-9) << "locked";
    EXPECT_NEAR(MP(3).value.GetParameterEdited(), 0.75, 1e-9);
    EXPECT_NEAR(MP(4).value.GetParameterEdited(), 0.1, 1e-9) << "locked";

    Press(*lock, 5, 5);
    EXPECT_EQ(MP(2).lockFlag, 0);
    for (int i = 1; i <= 4; ++i)
        MP(i).LoadValue(preset, nullptr, 1);
    EXPECT_NEAR(MP(2).value.GetParameterEdited(), 0.75, 1e-9) << "unlocked again";
}

TEST_F(LockMeterTest, LockTargetsNameExistingMacroControls)
{
    struct Case
    {
        char const* target;
        char const* error;
    };
    Case const cases[] = {
        {"x", "Invalid lock multiparameter number 0."},
        {"0", "Invalid lock multiparameter number 0."},
        {"2,9", "Invalid lock multiparameter number 9."},
        {"5", "Invalid lock multiparameter number 5."},
        {",", "Lock doesn't have any targets."},
        {"1", ""},
        {"3,3", ""},
    };
    for (Case const& c : cases)
    {
        std::string const error =
            LoadError(std::string("<control type=\"lock\" target=\"") + c.target + "\" size=\"10,10\"/>");
        std::string const expected =
            *c.error == 0 ? std::string()
                          : std::string("Error loading control ") + c.target + " of type lock.\n\nError: " + c.error;
        EXPECT_EQ(error, expected) << c.target;
        if (*c.error != 0)
        {
            for (int i = 1; i <= 4; ++i)
            {
                EXPECT_EQ(MP(i).Editor().lockFlagPointer, nullptr) << c.target << " left no half group at " << i;
            }
        }
    }
}

// The meter paints the downward range for "Meter down" macro controls, the upward one
// otherwise, in the item's two colours; it needs a size.
TEST_F(LockMeterTest, TheMeterTakesTheRangeOfItsEditorMode)
{
    MP(2).GUIEditorMode = NMultiParameterEditorMode::ParseString(NStringT<60>("Meter down"));
    Load(R"(
        <control type="meter" target="1" pos="0,0" size="20,100" color1="FF0000FF" color2="00FF00FF" linesize="3"/>
        <control type="meter" target="2" pos="30,0" size="20,100"/>)");
    auto* up = ControlAt<NCustomMeter>(0);
    auto* down = ControlAt<NCustomMeter>(1);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(editor->placements[0].rect, NRectT<int>(0, 0, 19, 99));
    EXPECT_EQ(editor->placements[0].scale, nullptr);
    EXPECT_EQ(up->lineSize, 3);
    ASSERT_EQ(up->ranges.GetCount(), 1);
    EXPECT_EQ(up->ranges[0], static_cast<NBarMeter::Range*>(&up->upward));
    EXPECT_EQ(up->upward.overrideColor1, NColor(255, 0, 0, 255));
    EXPECT_EQ(up->upward.overrideColor2, NColor(0, 255, 0, 255));
    ASSERT_EQ(down->ranges.GetCount(), 1);
    EXPECT_EQ(down->ranges[0], static_cast<NBarMeter::Range*>(&down->downwardRange));
    EXPECT_EQ(down->downwardRange.overrideColor1, NColor(0, 0, 0, 255)) << "default colour";

    NMacroTestPlugin::Edit(MP(1), 0.25);
    NMacroTestPlugin::Edit(MP(2), 0.25);
    up->upward.PreparePaint();
    down->downwardRange.PreparePaint();
    EXPECT_NEAR(up->upward.from, 0.0, 1e-12);
    EXPECT_NEAR(up->upward.to, 0.25, 1e-9);
    EXPECT_NEAR(down->downwardRange.from, 0.25, 1e-9);
    EXPECT_NEAR(down->downwardRange.to, 1.0, 1e-12);

    EXPECT_EQ(LoadError(R"(<control type="meter" target="1"/>)"),
              "Error loading control 1 of type meter.\n\nError: Could not find required attribute (size).");
}

// The macro controls outlive the editor: its teardown leaves them no controls to reach.
TEST_F(LockMeterTest, TheEditorsTeardownUnlinksTheMacroControls)
{
    Load(R"(
        <control type="switch" target="1" pos="0,0" size="20,20"/>
        <control type="switch" target="2" pos="30,0" size="20,20"/>)");
    ASSERT_EQ(MP(1).Editor().ActiveControls.GetCount(), 1);
    ASSERT_EQ(MP(2).Editor().ActiveControls.GetCount(), 1);
    plugin->DestroyEditorContents();
    for (int i = 1; i <= plugin->multiParameters.GetCount(); ++i)
        EXPECT_EQ(MP(i).Editor().ActiveControls.GetCount(), 0) << i;
}

// A switch on a Trigger macro control shows its pressed state and runs the trigger on the
// press instead of registering with the host parameter; a plain switch registers.
TEST_F(LockMeterTest, ATriggerSwitchRunsTheMacroControlsClick)
{
    MP(1).Mode = NMultiParameterMode::kTrigger;
    Load(R"(
        <control type="switch" target="1" pos="0,0" size="20,20"/>
        <control type="switch" target="2" pos="30,0" size="20,20"/>)");
    auto* trigger = ControlAt<NCustomSwitch>(0);
    auto* plain = ControlAt<NCustomSwitch>(1);
    ASSERT_NE(trigger, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(trigger->stateAsValue);
    EXPECT_EQ(trigger->tags.GetValue(0, -1), 0) << "tag 0 holds the index";
    EXPECT_EQ(NParameter::GetParameterByControl(trigger), nullptr);
    EXPECT_EQ(NParameter::GetParameterByControl(plain), &MP(2).value);
    EXPECT_EQ(MP(1).Editor().ActiveControls.GetCount(), 1);
    EXPECT_EQ(trigger->OnSwitchOn.GetHandlerCount(), 1) << "the trigger handler";
    EXPECT_EQ(plain->OnSwitchOn.GetHandlerCount(), 0);

    NMacroTestPlugin::Edit(MP(1), 0.0);
    Press(*trigger, 5, 5);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(MP(1).value.GetParameterEdited(), 1.0) << "ProcessSwitchClick ran";
}

// A title-enable macro control links the controls around it up to the first named one of
// another group, in both directions; groups compare after their tab prefix, ignoring case.
TEST_F(LockMeterTest, TitleEnableLinksItsGroupUpToAnotherNamedGroup)
{
    NMultiParameter* const title = &MP(2);
    MP(1).Name = NStringT<60>("Before");
    MP(1).Group = NStringT<60>("tab#echo");
    MP(2).Name = NStringT<60>("Title");
    MP(2).Group = NStringT<60>("Echo");
    MP(2).GUIEditorMode = NMultiParameterEditorMode::kTitleEnableButton;
    MP(3).Name = NStringT<60>();
    MP(3).Group = NStringT<60>("Other");
    MP(4).Name = NStringT<60>("Next");
    MP(4).Group = NStringT<60>("Other");
    MP(4).Editor().TitleEnableMultiParameter = &MP(1);
    plugin->UpdateTitleEnableButtonAssociations(plugin->multiParameters);
    EXPECT_EQ(MP(1).Editor().TitleEnableMultiParameter, title) << "same group after the tab prefix";
    EXPECT_EQ(MP(2).Editor().TitleEnableMultiParameter, nullptr);
    EXPECT_EQ(MP(3).Editor().TitleEnableMultiParameter, title) << "unnamed controls are linked";
    EXPECT_EQ(MP(4).Editor().TitleEnableMultiParameter, nullptr) << "the walk stops at a named other group";

    // The group's controls follow the title's state.
    NMacroTestPlugin::Edit(MP(2), 0.0);
    MP(3).UpdateGUI(0);
    EXPECT_FALSE(MP(3).enabledForGUI);
    NMacroTestPlugin::Edit(MP(2), 1.0);
    MP(3).UpdateGUI(0);
    EXPECT_TRUE(MP(3).enabledForGUI);
}
