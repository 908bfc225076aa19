// The product editor's control list: which control each "control" item makes, how it is
// bound to its macro control and placed, every error an item can raise, and the binding at
// work with the plug-in rendered through the test host's engine in-process.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/custom/NCustomEditor.h"
#include "gui/custom/NCustomEditorControls.h"
#include "gui/custom/NCustomImage.h"
#include "gui/custom/NCustomKnob.h"
#include "gui/custom/NCustomMenu.h"
#include "gui/custom/NCustomPresetName.h"
#include "gui/custom/NCustomSlider.h"
#include "gui/custom/NCustomSwitch.h"
#include "gui/custom/NCustomText.h"
#include "gui/custom/NCustomUnitDisplay.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "plugin/core/NPluginGlobalSwitches.h"
#include "testhost/NTestHost.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/custom/NCustomEditorListFixture.h"
#include "tests/gui/custom/NCustomEditorFixture.h"
#include "tests/gui/custom/NCustomTestSkins.h"
#include "tests/plugin/core/NMacroTestPlugin.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"

namespace customeditorcontrolstest
{
using E = NSystemEventParams;

using customfixture::ItemFromText;

// The macro-control plug-in (four macro controls over eight targets) behind the test host,
// a 1000 x 600 window of the window module and the product editor in it.
class ControlListTest : public customeditorlist::EditorListTest
{
};

// ---- errors ----

// Every malformed item ends the load with its message wrapped in the editor's; the
// controls' own reader errors are wrapped alike.
TEST_F(ControlListTest, MalformedItemsRaiseTheirMessagesWrapped)
{
    struct Case
    {
        char const* item;
        char const* message;
    };
    Case const cases[] = {
        {R"(<control pos="12;34"/>)",
         "Error loading control  of type .\n\nError: Control at position 12,34 has no target."},
        {R"(<control type="image" pos="-5,7"/>)",
         "Error loading control  of type image.\n\nError: Control at position -5,7 has no target."},
        {R"(<control target="0" size="40,40"/>)",
         "Error loading control 0 of type .\n\nError: Control attached to multiparameter -1 by specifying '0' (mp "
         "count is 4)."},
        {R"(<control target="5" size="40,40"/>)",
         "Error loading control 5 of type .\n\nError: Control attached to multiparameter 4 by specifying '5' (mp "
         "count is 4)."},
        {R"(<control type="Units" target="-2"/>)",
         "Error loading control -2 of type Units.\n\nError: Control attached to multiparameter -3 by specifying '-2' "
         "(mp count is 4)."},
        {R"(<control type="knob" target="99999999999999999999"/>)",
         "Error loading control 99999999999999999999 of type knob.\n\nError: Control attached to multiparameter "
         "9999999999998 by specifying '99999999999999999999' (mp count is 4)."},
        {R"(<control target="2" image="knob_strip48" height="50"/>)",
         "Error loading control 2 of type .\n\nError: Incorrect image size 48,3024 not vertically divisible by "
         "ImageHeight 50."},
        {R"(<control target="3"/>)", "Error loading control 3 of type .\n\nError: Height not available."},
        {R"(<control type="needle" target="1" size="10,10" min="0,0" max="9,0"/>)",
         "Error loading control 1 of type needle.\n\nError: Could not find required attribute (center)."},
        {R"(<control type="set" target="4" ratio="0.25" size="10,10"/>)",
         "Error loading control 4 of type set.\n\nError: Could not find required attribute (value)."},
    };
    customskins::Register(NGetBitmapRepository(), "knob_strip48");
    for (Case const& c : cases)
    {
        editor->placements.clear();
        EXPECT_EQ(LoadError(c.item), c.message) << c.item;
        EXPECT_TRUE(editor->placements.empty()) << c.item;
        EXPECT_EQ(editor->GetSubControlCount(), 0) << c.item << ": the failing item leaves no control";
    }
}

// The first nineteen items stay when the twentieth fails; the load flag is Load's and
// stays free.
TEST_F(ControlListTest, AnErrorInTheTwentiethItemKeepsTheNineteenBefore)
{
    std::string items;
    for (int i = 0; i < 19; ++i)
        items += "<control type=\"text\" target=\"" + std::to_string(i % 4 + 1) + "\" pos=\"" + std::to_string(i * 10) +
                 ",5\" size=\"40,20\"/>";
    items += R"(<control target="7" size="40,40"/><control type="text" target="1" size="40,20"/>)";
    std::string const message = LoadError(items);
    EXPECT_EQ(message.rfind("Error loading control 7 of type .", 0), 0u) << message;
    ASSERT_EQ(editor->placements.size(), 19u);
    EXPECT_EQ(editor->GetSubControlCount(), 19);
    EXPECT_EQ(editor->placements[18].rect.left, 180);
    EXPECT_EQ(plugin->editorLoadFlag.load(), 0);
    int bound = 0;
    for (int i = 0; i < 4; ++i)
        bound += MP(i + 1).Editor().ActiveControls.GetCount();
    EXPECT_EQ(bound, 19) << "every text made is bound";
}

// ---- kinds, targets and positions ----

// An empty type makes a knob; "knob" in any case and unknown kinds are skipped silently;
// capitals select the same kind; kinds made by later controls make nothing yet.
TEST_F(ControlListTest, TheTypeSelectsTheKindIgnoringCase)
{
    int const made = Load(R"(
        <control target="3" pos="10,20" size="40,50"/>
        <control type="knob" target="3"/>
        <control type="KNOB" target="2"/>
        <control type="dial" target="2"/>
        <control type="TEXT" target="2" size="40,20"/>
        <control type="Units" target="1"/>
        <control type="IMAGE" target="4"/>
        <control type="Needle" target="1" size="10,10" center="5,5" min="0,10" max="10,10"/>
        <control type="SET" target="2" value="0.5" size="10,10"/>
        <control type="menu" target="1" size="60,20"/>
        <control type="slider" target="2" size="100,20"/>
        <control type="Analyzer" source="1"/>
        <control type="TUNER" source="1"/>
        <control target="presets" size="80,20"/>
        <control type="text" target="A" size="40,20"/>)");
    EXPECT_EQ(made, 2) << "one analyser and one tuner";
    ASSERT_EQ(editor->placements.size(), 12u) << "the two words make command buttons";
    auto* knob = ControlAt<NCustomKnob>(0);
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetValue(), MP(3).value.GetValue()) << "the knob edits macro control 3";
    EXPECT_EQ(knob->valueParameter, &MP(3).value);
    EXPECT_EQ(Utf8(knob->id), "3") << "named by its target";
    EXPECT_EQ(editor->placements[0].rect, NRectT<int>(10, 20, 49, 69));
    EXPECT_EQ(editor->placements[0].scale, &knob->zoom);
    EXPECT_NE(ControlAt<NCustomText>(1), nullptr);
    auto* units = ControlAt<NCustomUnitDisplay>(2);
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(editor->placements[2].scale, &units->zoom);
    EXPECT_NE(ControlAt<NCustomImage>(3), nullptr);
    EXPECT_EQ(editor->placements[3].scale, nullptr) << "pictures are not scaled by drawing";
    auto* needle = ControlAt<NNeedle>(4);
    ASSERT_NE(needle, nullptr);
    EXPECT_EQ(needle->GetValue(), MP(1).value.GetValue());
    auto* set = ControlAt<NCustomSet>(5);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(editor->placements[5].scale, &set->zoom);
    auto* menu = ControlAt<NCustomMenu>(6);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetValue(), MP(1).Editor().SwitcherValue) << "the menu shows the banks' list value";
    EXPECT_EQ(editor->placements[6].scale, &menu->zoom);
    auto* slider = ControlAt<NCustomSlider>(7);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetValue(), MP(2).value.GetValue());
    EXPECT_EQ(editor->placements[7].rect, NRectT<int>(0, 0, 99, 19));
    EXPECT_EQ(editor->placements[8].scale, nullptr) << "the analyser's graph has no drawing scale";
    EXPECT_EQ(editor->placements[9].scale, nullptr) << "nor has the tuner view";
    EXPECT_NE(ControlAt<NAudioPlugin::NCustomPresetName>(10), nullptr);
    EXPECT_NE(ControlAt<NCustomSwitch>(11), nullptr) << "a word makes a switch whatever the type says";
    EXPECT_EQ(editor->GetSubControlCount(), 12);
}

// Positions read "x,y" or "x;y"; a missing one is 0, 0; "size" scans alike; bad numbers
// cannot overflow the inclusive corners.
TEST_F(ControlListTest, PositionsAndSizesReadCommasOrSemicolons)
{
    Load(R"(
        <control type="text" target="1" pos="15;25" size="30;10"/>
        <control type="text" target="1" size="8,9"/>
        <control type="text" target="1" pos="7" size="3,4"/>
        <control type="text" target="1" pos="2147483647,2147483647" size="100,100"/>
        <control type="needle" target="2" pos="60,70" size="5,6" center="62,72" min="60,75" max="64,75"/>)");
    ASSERT_EQ(editor->placements.size(), 5u);
    EXPECT_EQ(editor->placements[0].rect, NRectT<int>(15, 25, 44, 34));
    EXPECT_EQ(editor->placements[1].rect, NRectT<int>(0, 0, 7, 8));
    EXPECT_EQ(editor->placements[2].rect, NRectT<int>(7, 0, 9, 3));
    EXPECT_EQ(editor->placements[3].rect, NRectT<int>(2147483647, 2147483647, 2147483647, 2147483647));
    EXPECT_EQ(editor->placements[4].control->position, NVector2DT<int>(60, 70))
        << "the needle stands at its position before it reads its definition";
}

// A text binds only to a valid macro control; otherwise it is a label of its own.
TEST_F(ControlListTest, ATextWithoutAValidTargetIsAnUnboundLabel)
{
    Load(R"(
        <control type="text" pos="1,1" size="10,10"/>
        <control type="text" target="9" size="10,10"/>
        <control type="text" target="0" size="10,10"/>
        <control type="text" target="2" size="10,10" ShowHelp="1"/>)");
    ASSERT_EQ(editor->placements.size(), 4u);
    for (int i = 1; i <= 4; ++i)
    {
        int const expected = i == 2 ? 1 : 0;
        EXPECT_EQ(MP(i).Editor().ActiveControls.GetCount(), expected) << i;
    }
    EXPECT_EQ(MP(2).Editor().ActiveControls[0], static_cast<NParameterControl*>(editor->placements[3].control));
    EXPECT_EQ(NParameter::GetParameterByControl(editor->placements[3].control), &MP(2).value);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(NParameter::GetParameterByControl(editor->placements[size_t(i)].control), nullptr) << i;
    EXPECT_TRUE(editor->placements[3].control->helpMessage.IsEmpty()) << "texts never get the help message";
}

// ---- options ----

// "followprevctrl" links a knob to the knob just before it; the first knob, a knob after
// a text, or one without the option links nothing. A linked knob has no help message.
TEST_F(ControlListTest, FollowPreviousControlLinksOnlyToTheKnobJustBefore)
{
    MP(1).Info = Text("First help");
    MP(2).Info = Text("Second help");
    Load(R"(
        <control target="1" size="40,40" followprevctrl="1"/>
        <control target="2" size="40,40" followprevctrl="1"/>
        <control target="2" size="40,40"/>
        <control type="text" target="1" size="40,20"/>
        <control target="1" size="40,40" followprevctrl="1"/>
        <control type="knob" target="1"/>
        <control target="1" size="40,40" followprevctrl="1"/>)");
    ASSERT_EQ(editor->placements.size(), 6u);
    auto* first = ControlAt<NCustomKnob>(0);
    auto* second = ControlAt<NCustomKnob>(1);
    auto* third = ControlAt<NCustomKnob>(2);
    auto* afterText = ControlAt<NCustomKnob>(4);
    auto* afterSkipped = ControlAt<NCustomKnob>(5);
    ASSERT_TRUE(first && second && third && afterText && afterSkipped);
    EXPECT_EQ(first->leader, nullptr);
    EXPECT_EQ(first->follower, second);
    EXPECT_EQ(second->leader, first);
    EXPECT_EQ(second->follower, nullptr) << "the third did not ask";
    EXPECT_EQ(third->leader, nullptr);
    EXPECT_EQ(afterText->leader, nullptr) << "a text in between breaks the chain";
    EXPECT_EQ(afterSkipped->leader, afterText) << "a skipped item leaves the previous knob";
    EXPECT_EQ(Utf8(first->helpMessage), "First help");
    EXPECT_TRUE(second->helpMessage.IsEmpty());
    EXPECT_EQ(Utf8(third->helpMessage), "Second help");
    EXPECT_TRUE(afterSkipped->helpMessage.IsEmpty());
}

// A knob of a "Meter" macro control ignores the mouse even with "static" 0; "static"
// makes any control pass clicks on; meter-down modes reverse the fill; a macro control
// without typed values gives a knob without text entry; sort indexes keep their low byte.
TEST_F(ControlListTest, KnobOptionsFollowTheMacroControl)
{
    MP(1).Mode = NMultiParameterMode::kMeter;
    MP(2).GUIEditorMode = NMultiParameterEditorMode::ParseString(NStringT<60>("Meter down"));
    MP(3).GUIEditorMode = NMultiParameterEditorMode::ParseString(NStringT<60>("Meter down horizontal"));
    MP(4).Mode = NMultiParameterMode::kSwitch;
    Load(R"(
        <control target="1" pos="0,0" size="40,40" static="0"/>
        <control target="2" pos="100,0" size="40,40" sortindex="-3"/>
        <control target="3" pos="200,0" size="40,40" sortindex="300"/>
        <control target="4" pos="300,0" size="40,40"/>
        <control type="text" target="4" pos="400,0" size="40,40" static="1"/>)");
    ASSERT_EQ(editor->placements.size(), 5u);
    PlaceAtScaleOne();
    auto* meter = ControlAt<NCustomKnob>(0);
    auto* down = ControlAt<NCustomKnob>(1);
    auto* horizontal = ControlAt<NCustomKnob>(2);
    auto* toggle = ControlAt<NCustomKnob>(3);
    ASSERT_TRUE(meter && down && horizontal && toggle);
    EXPECT_NE(editor->ControlAtPos(NVector2DT<int>(20, 20), 0), meter) << "a meter ignores the mouse";
    EXPECT_EQ(editor->ControlAtPos(NVector2DT<int>(120, 20), 0), down);
    EXPECT_NE(editor->ControlAtPos(NVector2DT<int>(420, 20), 0), editor->placements[4].control);
    EXPECT_FALSE(meter->fillerInverted);
    EXPECT_TRUE(down->fillerInverted);
    EXPECT_TRUE(horizontal->fillerInverted);
    EXPECT_TRUE(meter->IsTypedValueEntry());
    EXPECT_FALSE(toggle->IsTypedValueEntry()) << "a switch takes no typed values";
    EXPECT_EQ(down->sortIndex, -3);
    EXPECT_EQ(horizontal->sortIndex, 44) << "300 keeps its low byte";
    EXPECT_EQ(meter->sortIndex, 0);
}

// Bound controls get the macro control's help and documentation mark unless "ShowHelp"
// is 0; pictures, texts and sets never get help.
TEST_F(ControlListTest, BoundControlsGetTheHelpMessageAndDocumentationMark)
{
    MP(1).Info = Text("Drive help");
    MP(2).Info = Text("Tone help");
    MP(2).GenerateDoc = false;
    Load(R"(
        <control target="1" size="40,40"/>
        <control target="1" size="40,40" ShowHelp="0"/>
        <control type="units" target="2"/>
        <control type="image" target="1"/>
        <control type="set" target="1" value="0.5" size="10,10"/>)");
    ASSERT_EQ(editor->placements.size(), 5u);
    NControl& knob = *editor->placements[0].control;
    EXPECT_EQ(Utf8(knob.helpMessage), "Drive help");
    EXPECT_TRUE(NGetCustomDocumentationMark(knob));
    EXPECT_TRUE(editor->placements[1].control->helpMessage.IsEmpty());
    NControl& units = *editor->placements[2].control;
    EXPECT_EQ(Utf8(units.helpMessage), "Tone help");
    EXPECT_FALSE(NGetCustomDocumentationMark(units)) << "GenerateDoc off";
    EXPECT_TRUE(editor->placements[3].control->helpMessage.IsEmpty());
    EXPECT_TRUE(editor->placements[4].control->helpMessage.IsEmpty());
}

// Registration: knob, units, needle, image and bound text register with the host
// parameter; the set does not. Every bound control joins the active list.
TEST_F(ControlListTest, BoundControlsRegisterWithTheHostParameterExceptTheSet)
{
    Load(R"(
        <control target="1" size="40,40"/>
        <control type="units" target="1"/>
        <control type="needle" target="1" size="10,10" center="5,5" min="0,10" max="10,10"/>
        <control type="image" target="1"/>
        <control type="text" target="1" size="40,20"/>
        <control type="set" target="1" value="1" size="10,10"/>)");
    ASSERT_EQ(editor->placements.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        NControl* c = editor->placements[i].control;
        EXPECT_EQ(NParameter::GetParameterByControl(c), i == 5 ? nullptr : &MP(1).value) << i;
        EXPECT_EQ(MP(1).Editor().ActiveControls[int(i)], static_cast<NParameterControl*>(c)) << i;
    }
}

// A control of a "Title enable button" macro control refreshes every macro control when it
// changes, so the controls of its group follow its state.
TEST_F(ControlListTest, ATitleEnableButtonRefreshesEveryMacroControl)
{
    MP(1).GUIEditorMode = NMultiParameterEditorMode::kTitleEnableButton;
    MP(2).Editor().TitleEnableMultiParameter = &MP(1);
    Load(R"(
        <control target="1" pos="10,10" size="40,40"/>
        <control target="2" pos="60,10" size="40,40"/>)");
    ASSERT_EQ(editor->placements.size(), 2u);
    NControl& grouped = *editor->placements[1].control;
    NMacroTestPlugin::Edit(MP(1), 1.0);
    MP(1).value.NotifyChanged(1, 0, 1);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_TRUE(grouped.HasA(NControl::kEnabled));
    NMacroTestPlugin::Edit(MP(1), 0.0);
    MP(1).value.NotifyChanged(1, 0, 1);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_FALSE(grouped.HasA(NControl::kEnabled)) << "the title button's change reached its group";
    NMacroTestPlugin::Edit(MP(1), 1.0);
    MP(1).value.NotifyChanged(1, 0, 1);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_TRUE(grouped.HasA(NControl::kEnabled));
}

// ---- the binding at work ----

// A vertical drag on a knob moves its macro control and, through it, the target and the
// rendered audio; its follower repaints with it.
TEST_F(ControlListTest, DraggingAKnobMovesTheMacroControlItsTargetAndTheAudio)
{
    Load(R"(
        <control target="1" pos="10,10" size="60,60"/>
        <control target="2" pos="100,10" size="60,60" followprevctrl="1"/>)");
    ASSERT_EQ(editor->placements.size(), 2u);
    PlaceAtScaleOne();
    NMacroTestPlugin::Edit(MP(1), 0.5);
    NEventProcessor::Global.ExecuteEvents();
    zntest::Planar const input = zntest::PlanarNoise(2, 2048, 11);
    zntest::Planar const before = Run(input);
    windows.OnTimer();
    system.invalidated.clear();

    Mouse(E::kLeftDown, 40, 40);
    for (int i = 0; i < 20; ++i)
        Mouse(E::kMouseMove, 40, 39);
    Mouse(E::kLeftUp, 40, 39);
    NEventProcessor::Global.ExecuteEvents();
    double const dragged = MP(1).value.GetParameterEdited();
    EXPECT_GT(dragged, 0.5 + 1e-3) << "dragging up raises the macro control";

    zntest::Planar const after = Run(input);
    EXPECT_NEAR(plugin->Target(0), dragged, 1e-9) << "its target follows";
    double const ratio = after[0][2000] / input[0][2000];
    EXPECT_NEAR(ratio, dragged, 1e-4) << "the rendered audio follows the target";
    EXPECT_GT(std::fabs(after[0][2000] - before[0][2000]), 1e-4);

    windows.OnTimer();
    bool followerRepainted = false;
    for (NRectT<int> const& r : system.invalidated)
        followerRepainted = followerRepainted || (r.left <= 100 && r.right >= 159 && r.top <= 10 && r.bottom >= 69);
    EXPECT_TRUE(followerRepainted) << "the follower repaints with the knob it follows";
}

// What the host does, rendered through the test host's engine, reaches the knob by the
// macro control's refresh: a "set" of the macro control repaints the knob with the moved
// value (an unchanged value leaves it unpainted), and the macro control's enabled or
// visible switch, changed and notified, disables or hides it when the queued events run.
TEST_F(ControlListTest, HostAutomationMovesTheKnobThroughTheRefresh)
{
    Load(R"(<control target="2" pos="10,10" size="60,60"/>)");
    ASSERT_EQ(editor->placements.size(), 1u);
    PlaceAtScaleOne();
    auto* knob = ControlAt<NCustomKnob>(0);
    ASSERT_NE(knob, nullptr);
    int index = -1;
    for (int i = 0; i < plugin->GetParameterCount(); ++i)
        if (plugin->GetParameter(i) == &MP(2).value)
            index = i;
    ASSERT_GE(index, 0);

    // Renders a block with the event and runs what it queued for the editor; true when
    // the knob's rectangle reached the window system.
    auto hostRuns = [&](NTestHostEvent const& event, NParameter* switched, double state) {
        windows.OnTimer();
        system.invalidated.clear();
        if (switched != nullptr)
            switched->SetParameterEdited(state);
        NTestHostAudio in;
        in.rate = 48000.0;
        in.channels = {zntest::Noise(1024, 1), zntest::Noise(1024, 2)};
        NTestHostAudio out;
        std::string error;
        EXPECT_TRUE(host->Render(in, {event}, NTestHostOptions(), out, error)) << error;
        NEventProcessor::Global.ExecuteEvents();
        windows.OnTimer();
        for (NRectT<int> const& r : system.invalidated)
            if (r.left <= 10 && r.right >= 70 && r.top <= 10 && r.bottom >= 70)
                return true;
        return false;
    };

    enum class Which
    {
        Value,
        Enabled,
        Visible
    };
    struct Case
    {
        char const* what;
        Which parameter;
        double number;
        bool repainted;
        double ratio;
        bool enabled;
        bool visible;
    };
    Case const cases[] = {
        {"the automated value", Which::Value, 0.75, true, 0.75, true, true},
        {"the same value again", Which::Value, 0.75, false, 0.75, true, true},
        {"another value", Which::Value, 0.25, true, 0.25, true, true},
        {"disabled", Which::Enabled, 0.0, true, 0.25, false, true},
        {"enabled again", Which::Enabled, 1.0, true, 0.25, true, true},
        {"hidden", Which::Visible, 0.0, false, 0.25, true, false},
        {"shown again", Which::Visible, 1.0, false, 0.25, true, true},
    };
    for (Case const& c : cases)
    {
        NParameter* switched = nullptr;
        NTestHostEvent event;
        event.sample = 0;
        if (c.parameter == Which::Value)
        {
            event.verb = NTestHostEvent::Verb::Set;
            event.target = "#" + std::to_string(index);
            event.number = c.number;
        }
        else
        {
            // The switch's own queued change notification, run with the block's events.
            NParameter& p = c.parameter == Which::Enabled ? static_cast<NParameter&>(MP(2).Enabled)
                                                          : static_cast<NParameter&>(MP(2).Visible);
            switched = &p;
            event.verb = NTestHostEvent::Verb::Set;
            event.target = "#" + std::to_string(index);
            event.number = MP(2).value.GetParameterEdited();
        }
        bool const repainted = hostRuns(event, switched, c.number);
        // A visibility change repaints through its parent's layout: only its flag is checked.
        EXPECT_TRUE(c.parameter == Which::Visible || repainted == c.repainted) << c.what;
        EXPECT_NEAR(MP(2).value.GetParameterEdited(), c.ratio, 1e-9) << c.what;
        EXPECT_EQ(knob->HasA(NControl::kEnabled), c.enabled) << c.what;
        EXPECT_EQ(knob->HasA(NControl::kVisible), c.visible) << c.what;
    }
}

// "hideonbypass" hides the macro control's controls while the plug-in is bypassed.
TEST_F(ControlListTest, HideOnBypassHidesWhileBypassed)
{
    Load(R"(
        <control target="1" pos="10,10" size="60,60" hideonbypass="1"/>
        <control type="units" target="1" pos="10,80"/>
        <control target="2" pos="100,10" size="60,60"/>)");
    ASSERT_EQ(editor->placements.size(), 3u);
    EXPECT_TRUE(MP(1).HideOnBypass);
    EXPECT_FALSE(MP(2).HideOnBypass);
    NControl& knob = *editor->placements[0].control;
    NControl& units = *editor->placements[1].control;
    NControl& other = *editor->placements[2].control;
    ASSERT_TRUE(knob.HasA(NControl::kVisible));

    plugin->SetBypass(1);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_FALSE(knob.HasA(NControl::kVisible));
    EXPECT_FALSE(units.HasA(NControl::kVisible)) << "every control of the macro control hides";
    EXPECT_TRUE(other.HasA(NControl::kVisible));

    plugin->SetBypass(0);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_TRUE(knob.HasA(NControl::kVisible));
    EXPECT_TRUE(units.HasA(NControl::kVisible));
}

// A rebuild empties every active list first, so no destroyed control stays registered;
// rebuilding adds the bypass handler only once.
TEST_F(ControlListTest, ForgettingTheControlsLeavesNoneRegistered)
{
    std::string const items = R"(
        <control target="1" size="40,40" hideonbypass="1"/>
        <control type="units" target="2"/>
        <control type="text" target="3" size="40,20"/>)";
    int const ownHandlers = MP(2).value.OnChange.GetHandlerCount();
    int const bypassHandlers = plugin->bypass.OnChange.GetHandlerCount();
    Load(items);
    ASSERT_EQ(editor->placements.size(), 3u);
    EXPECT_EQ(MP(2).value.OnChange.GetHandlerCount(), ownHandlers + 1) << "the unit display's refresh";
    for (int i = 1; i <= 4; ++i)
        MP(i).DestroyActiveControlsCustom();
    editor->placements.clear();
    editor->DestroyControls(0);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(MP(i).Editor().ActiveControls.GetCount(), 0) << i;
    EXPECT_EQ(MP(2).value.OnChange.GetHandlerCount(), ownHandlers) << "destroyed controls took their handlers along";

    Load(items);
    ASSERT_EQ(editor->placements.size(), 3u);
    EXPECT_EQ(MP(1).Editor().ActiveControls.GetCount(), 1);
    EXPECT_EQ(MP(2).Editor().ActiveControls.GetCount(), 1);
    EXPECT_EQ(plugin->bypass.OnChange.GetHandlerCount(), bypassHandlers + 1);
    plugin->SetBypass(1);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_FALSE(editor->placements[0].control->HasA(NControl::kVisible));
}
} // namespace customeditorcontrolstest

namespace customeditorcontrolstest
{
// A bank name beginning with "~" becomes a rich-text entry of the list controls; an empty
// bank-name check falls back to the name.
// A knob that follows a slider repaints with it, as after a knob.
TEST_F(ControlListTest, AKnobFollowsTheSliderBeforeIt)
{
    Load(R"(
        <control type="slider" target="1" size="100,20"/>
        <control target="2" size="40,40" followprevctrl="1"/>)");
    auto* slider = ControlAt<NCustomSlider>(0);
    auto* knob = ControlAt<NCustomKnob>(1);
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->leader, slider);
    EXPECT_EQ(slider->follower, knob);
}

// A menu that fails to load takes the list value it owned with it; the macro control must
// not keep pointing at the deleted value, and the next menu makes a fresh one.
TEST_F(ControlListTest, AFailedMenuLeavesNoListValueBehind)
{
    EXPECT_EQ(LoadError(R"(<control type="menu" target="1"/>)"),
              "Error loading control 1 of type menu.\n\nError: Could not find required attribute (size).");
    EXPECT_EQ(MP(1).Editor().SwitcherValue, nullptr);
    EXPECT_EQ(MP(1).Editor().SwitcherContents.GetCount(), 0);
    Load(R"(<control type="menu" target="1" size="60,20"/>)");
    auto* menu = ControlAt<NCustomMenu>(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->GetValue(), nullptr);
    EXPECT_EQ(menu->GetValue(), MP(1).Editor().SwitcherValue);
}

TEST(ControlListSwitcher, ABankNameWithATildeShowsAsRichText)
{
    NRegisterContentPainter();
    auto* plugin = new NMacroTestPlugin;
    NTestHost host(plugin);
    ASSERT_EQ(plugin->multiParameters.GetCount(), 4);
    NMultiParameter& mp = *plugin->multiParameters[0];
    mp.Mode = NMultiParameterMode::kBanks;
    mp.SetBankCount(2);
    mp.UpdateBankNames();
    mp.ValueMode = NMultiParameterValueMode::kByBankName;
    mp.BankNames[0] = Text("~<p>Warm</p>");
    mp.BankNames[1] = Text("Bright");
    mp.BankNameChecks[1] = NStringT<60>();
    NMultiParameter::NSwitcherValue* value = mp.InitializeSwitcherList(mp.Editor().SwitcherContents, mp.Editor().SwitcherValue);
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(mp.Editor().SwitcherContents.GetCount(), 2);
    NContentData const& rich = *mp.Editor().SwitcherContents[0]->GetData();
    EXPECT_TRUE(rich.Has(NContentData::isSTML));
    EXPECT_NE(NContentPainter::GetSTML(rich), nullptr) << "the mark-up after the tilde was loaded";
    NContentData const& plain = *mp.Editor().SwitcherContents[1]->GetData();
    EXPECT_FALSE(plain.Has(NContentData::isSTML));
    EXPECT_EQ(Utf8(mp.Editor().SwitcherContents[1]->GetText()), "Bright");
    mp.DestroyActiveControlsCustom();
    delete value;
}
} // namespace customeditorcontrolstest

namespace customeditorcontrolstest
{
// The product's definition with its GUI items replaced.
std::string ProductDefinition(std::string const& gui)
{
    std::string text = customfixture::ProductDefinitionText();
    size_t const count = text.find("GUICount=\"1\"");
    if (count != std::string::npos)
        text.replace(count, 12, "GUICount=\"2\"");
    size_t const from = text.find("<GUI0 ");
    size_t const to = text.find("</GUI0>");
    if (from != std::string::npos && to != std::string::npos)
        text.replace(from, to + 7 - from, gui);
    return text;
}

class ProductControlListTest : public customfixture::EditorFixture
{
protected:
    bool OpenGui(std::string const& gui)
    {
        customfixture::Options o;
        o.definition = ProductDefinition(gui);
        o.skins = {"frame_bg_a"};
        return Open(o);
    }
    int Registered(int number) { return product->multiParameters[number - 1]->Editor().ActiveControls.GetCount(); }
};

// The GUI switch forgets every bound control before the old controls go; each macro
// control then holds exactly the controls of the new GUI, all children of the editor.
TEST_F(ProductControlListTest, TheGuiSwitchLeavesNoDestroyedControlRegistered)
{
    ASSERT_TRUE(OpenGui(R"(
        <GUI0 Background="frame_bg_a">
          <control target="1" pos="10,10" size="40,40"/>
          <control target="1" pos="60,10" size="40,40" followprevctrl="1"/>
          <control type="units" target="2" pos="10,60"/>
          <control type="text" target="3" pos="10,90" size="40,20"/>
        </GUI0>
        <GUI1 Background="frame_bg_a">
          <control type="text" target="2" pos="5,5" size="40,20"/>
        </GUI1>)"))
        << error;
    NAudioPlugin::NCustomEditor& editor = *Editor();
    EXPECT_EQ(Registered(1), 2);
    EXPECT_EQ(Registered(2), 1);
    EXPECT_EQ(Registered(3), 1);
    ASSERT_EQ(editor.placements.size(), 4u);

    NOnNotifyParams params(&editor, 0);
    editor.OnSwitchGUIPerform(params);
    Flush();
    EXPECT_EQ(Registered(1), 0);
    EXPECT_EQ(Registered(3), 0);
    ASSERT_EQ(Registered(2), 1);
    ASSERT_EQ(editor.placements.size(), 1u);
    EXPECT_EQ(product->multiParameters[1]->Editor().ActiveControls[0],
              static_cast<NParameterControl*>(editor.placements[0].control));
    EXPECT_EQ(editor.GetSubControlCount(), 1);
    for (int i = 0; i < product->multiParameters.GetCount(); ++i)
        for (int k = 0; k < product->multiParameters[i]->Editor().ActiveControls.GetCount(); ++k)
            EXPECT_EQ(product->multiParameters[i]->Editor().ActiveControls[k],
                      static_cast<NParameterControl*>(editor.GetSubControl(0)))
                << i;
}

// Every item of the product's own GUI makes a control: each type word it uses names a
// kind, or its target a command, so none is skipped.
TEST_F(ProductControlListTest, EveryItemOfTheProductsOwnGuiIsPlaced)
{
    std::string const text = customfixture::ProductDefinitionText();
    size_t const from = text.find("<GUI0 ");
    size_t const to = text.find("</GUI0>");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
    size_t items = 0;
    for (size_t at = text.find("<control ", from); at < to; at = text.find("<control ", at + 1))
        ++items;
    ASSERT_TRUE(Open(customfixture::Options())) << error;
    EXPECT_GT(items, 200u);
    EXPECT_EQ(Editor()->placements.size(), items);
}

// An item that fails in the product's own load leaves the controls before it and a free
// load flag: a second load may run.
TEST_F(ProductControlListTest, AFailingItemLeavesTheControlsBeforeAndAFreeLoadFlag)
{
    std::string items;
    for (int i = 0; i < 19; ++i)
        items += "<control type=\"text\" target=\"" + std::to_string(i + 1) + "\" pos=\"" + std::to_string(i * 10) +
                 ",5\" size=\"40,20\"/>";
    ASSERT_TRUE(OpenGui("<GUI0 Background=\"frame_bg_a\"/><GUI1 Background=\"frame_bg_a\"/>")) << error;
    NAudioPlugin::NCustomEditor& editor = *Editor();
    NXmlItem root = customfixture::ItemFromText(ProductDefinition("<GUI0 Background=\"frame_bg_a\">" + items +
                                                                  "<control target=\"0\" size=\"40,40\"/></GUI0>"));
    std::string message;
    try
    {
        editor.Load(&root);
    }
    catch (NException const& e)
    {
        message = Utf8(e.message);
    }
    EXPECT_EQ(message,
              "Error loading control 0 of type .\n\nError: Control attached to multiparameter -1 by specifying '0' "
              "(mp count is 146).");
    EXPECT_EQ(editor.GetSubControlCount(), 19);
    EXPECT_EQ(editor.placements.size(), 19u);
    EXPECT_EQ(product->editorLoadFlag.load(), 0);
    EXPECT_EQ(Registered(19), 1);
    EXPECT_EQ(Registered(20), 0);
}
} // namespace customeditorcontrolstest
