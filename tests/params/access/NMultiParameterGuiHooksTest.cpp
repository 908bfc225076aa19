// What a macro control does to the controls bound to it: the refresh enables and shows
// them through the parameter-control base, the typed-value dialog gets its panels through
// the editor layer's makers, and the switch, trigger and list hooks set the value.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/access/NMultiParameter.h"
#include "params/parameters/NParameterControl.h"
#include "params/values/NValueEditorPanels.h"
#include "tests/params/access/NAccessTestSupport.h"

namespace multiparameterguihookstest
{
// A host that counts the editor refreshes and tells a bypass.
class HookHost final : public NParameterAccessHost
{
public:
    int GetAccessParameterCount() const noexcept override { return inner.GetAccessParameterCount(); }
    NParameter* GetAccessParameter(int i) const noexcept override { return inner.GetAccessParameter(i); }
    int FindAccessTarget(NStringT<60> const& id, NStringT<60>* found) override
    {
        return inner.FindAccessTarget(id, found);
    }
    NSynchronizer* GetAccessSynchronizer() noexcept override { return &inner.lock; }
    void StoreUndoSnapshot() override { ++snapshots; }
    void InitializeAccessEditor() override { ++editorRefreshes; }
    void InitializeAccessEditorAndDetectMinimalSize() override { ++sizeDetections; }
    bool IsAccessBypassed() const noexcept override { return bypassed; }

    NTestAccessHost inner;
    bool bypassed = false;
    int snapshots = 0;
    int editorRefreshes = 0;
    int sizeDetections = 0;
};

// A bound control as params sees it: its enabled and shown states.
class RecordingControl final : public NParameterControl
{
public:
    void SetEnabled(char on) override { enabled = on != 0; }
    bool SetVisible(char on) override
    {
        bool const changed = visible != (on != 0);
        visible = on != 0;
        return changed;
    }
    bool enabled = true;
    bool visible = true;
};

struct Fixture
{
    HookHost host;
    NParameterDoubleT<NTestLinearValue> mix{0.0, 1.0, 0.0};
    NMultiParameter mp{&host};
    NMultiParameter title{&host};
    NMultiParameter* list[2] = {&mp, &title};
    RecordingControl a, b;

    Fixture()
    {
        mix.SetD(nullptr, "Mix", "Mix", "");
        host.inner.parameters = {&mix};
        mp.siblings = title.siblings = list;
        mp.siblingCount = title.siblingCount = 2;
        title.Index = 1;
        title.SetValueParameterName();
        mp.ActiveControls.Add(&a);
        mp.ActiveControls.Add(&b);
    }
    ~Fixture()
    {
        mp.DestroyActiveControlsCustom();
        title.DestroyActiveControlsCustom();
    }
};

// The refresh reaches every bound control: disabled by the macro control's own switch,
// its advanced flag or its title switch, hidden while invisible or bypassed with
// hide-on-bypass; the editor re-detects its size only when a control appeared or went.
TEST(NMultiParameterGuiHooks, TheRefreshEnablesAndShowsTheBoundControls)
{
    Fixture f;
    f.mp.UpdateGUI(0);
    EXPECT_TRUE(f.a.enabled && f.b.enabled && f.a.visible && f.b.visible);
    EXPECT_EQ(f.host.sizeDetections, 0) << "nothing appeared or went";

    f.mp.Enabled.SetParameterEdited(0.0);
    f.mp.UpdateGUI(0);
    EXPECT_FALSE(f.a.enabled);
    EXPECT_FALSE(f.b.enabled);
    EXPECT_TRUE(f.a.visible);
    f.mp.Enabled.SetParameterEdited(1.0);

    f.mp.TitleEnableMultiParameter = &f.title;
    f.title.value.SetParameterEdited(0.4);
    f.mp.UpdateGUI(0);
    EXPECT_FALSE(f.a.enabled) << "the group's title switch is off";
    f.title.value.SetParameterEdited(0.5);
    f.mp.UpdateGUI(0);
    EXPECT_TRUE(f.a.enabled) << "0.5 counts as on";

    f.mp.HideOnBypass = true;
    f.host.bypassed = true;
    f.mp.UpdateGUI(0);
    EXPECT_FALSE(f.a.visible);
    EXPECT_FALSE(f.b.visible);
    EXPECT_EQ(f.host.sizeDetections, 1);
    f.mp.UpdateGUI(0);
    EXPECT_EQ(f.host.sizeDetections, 1) << "still hidden: no new detection";
    f.host.bypassed = false;
    f.mp.UpdateGUI(0);
    EXPECT_TRUE(f.a.visible);
    EXPECT_EQ(f.host.sizeDetections, 2);

    f.mp.GUIAdvanced = true;
    f.mp.UpdateGUI(0);
    EXPECT_FALSE(f.a.enabled);
    EXPECT_FALSE(f.a.visible);

    // The handler of the bypass switch refreshes the same way.
    f.mp.GUIAdvanced = false;
    f.host.bypassed = true;
    NOnNotifyParams params(nullptr, 0);
    f.mp.OnBypassChange(params);
    EXPECT_FALSE(f.b.visible);

    // Forgotten controls are no longer reached.
    f.mp.DestroyActiveControlsCustom();
    f.host.bypassed = false;
    f.mp.UpdateGUI(0);
    EXPECT_FALSE(f.b.visible);
}

// The typed-value dialog gets the time panel for texts in ms and the piano of 20 Hz to
// 20 kHz for kHz and for Hz above 19, through the makers the editor layer registered.
TEST(NMultiParameterGuiHooks, TheTypedValueDialogGetsItsPanels)
{
    struct Calls
    {
        int time = 0;
        int piano = 0;
        double low = 0.0;
        double high = 0.0;
        NEditTextDialog* dialog = nullptr;
    };
    static Calls calls;
    NValueEditorPanels& panels = NGetValueEditorPanels();
    NValueEditorPanels const saved = panels;
    panels.addTimePanel = [](NEditTextDialog& d) {
        ++calls.time;
        calls.dialog = &d;
    };
    panels.addFrequencyPiano = [](NEditTextDialog& d, double low, double high) {
        ++calls.piano;
        calls.low = low;
        calls.high = high;
        calls.dialog = &d;
    };
    struct Case
    {
        char const* text;
        int time;
        int piano;
    };
    Case const cases[] = {{"2.00 ms", 1, 0}, {"19 Hz", 0, 0}, {"20 Hz", 0, 1},
                          {"1.5 kHz", 0, 1}, {"ms", 0, 0},    {"5 ms", 1, 0}};
    // The makers only pass the dialog on; any object stands for it here.
    alignas(16) unsigned char standIn[64] = {};
    auto& dialog = *reinterpret_cast<NEditTextDialog*>(standIn);
    for (Case const& c : cases)
    {
        Fixture f;
        f.mp.ValueMode = NMultiParameterValueMode::kExpression;
        f.mp.VMExpression = NStringT<60>(c.text);
        calls = Calls();
        f.mp.value.GetValue()->CustomizeTextEditor(dialog);
        EXPECT_EQ(calls.time, c.time) << c.text;
        EXPECT_EQ(calls.piano, c.piano) << c.text;
        if (c.piano != 0)
        {
            EXPECT_EQ(calls.low, 20.0) << c.text;
            EXPECT_EQ(calls.high, 20000.0) << c.text;
        }
        if (c.time + c.piano > 0)
        {
            EXPECT_EQ(calls.dialog, &dialog) << c.text;
        }
    }
    // Without the editor layer nothing is added and nothing fails.
    panels = NValueEditorPanels();
    Fixture f;
    f.mp.ValueMode = NMultiParameterValueMode::kExpression;
    f.mp.VMExpression = NStringT<60>("1.5 kHz");
    f.mp.value.GetValue()->CustomizeTextEditor(dialog);
    panels = saved;
}

// The hooks as one table: clicks of switches and triggers, and the list controls' entries.
TEST(NMultiParameterGuiHooks, SwitchClicksAndListEntries)
{
    struct Click
    {
        char const* name;
        int mode;
        bool randomizer;
        double switchTime;
        double start;
        double value;
        bool moving;
        double direction;
        int snapshots;
    };
    // A random trigger without a switch time fires at once under an undo snapshot and
    // falls back to 0 without moving; from 1e-10 on it moves as a plain trigger.
    Click const clicks[] = {
        {"trigger", NMultiParameterMode::kTrigger, false, 0.0, 0.0, 1.0, true, 1.0, 0},
        {"switch at 0.7", NMultiParameterMode::kSwitch, false, 0.0, 0.7, 0.0, true, -1.0, 0},
        {"switch at 0.2", NMultiParameterMode::kSwitch, false, 0.0, 0.2, 1.0, true, 1.0, 0},
        {"random trigger with a switch time", NMultiParameterMode::kTrigger, true, 1e-10, 0.0, 1.0, true, 1.0, 0},
        {"random trigger without a switch time", NMultiParameterMode::kTrigger, true, 0.0, 0.0, 0.0, false, 0.0, 1},
        {"random trigger just below 1e-10", NMultiParameterMode::kTrigger, true, 9.9e-11, 0.0, 0.0, false, 0.0, 1},
    };
    for (Click const& c : clicks)
    {
        Fixture f;
        f.mp.Mode = c.mode;
        f.mp.Randomizer = c.randomizer;
        *f.mp.SwitchTime.value.value = c.switchTime;
        *f.mp.SwitchTime.processing = c.switchTime;
        f.mp.value.SetParameterEdited(c.start);
        NOnNotifyParams params(nullptr, 0);
        f.mp.OnMultiParameterSwitch(params);
        EXPECT_DOUBLE_EQ(f.mp.value.GetEdited(), c.value) << c.name;
        EXPECT_EQ(f.mp.SwitchMoving, c.moving) << c.name;
        EXPECT_EQ(f.mp.SwitchDirection, c.direction) << c.name;
        EXPECT_EQ(f.host.snapshots, c.snapshots) << c.name;
        EXPECT_EQ(f.host.editorRefreshes, 1) << c.name;
    }

    struct List
    {
        char const* name;
        int banks;
        int valueMode;
        int steps;
        std::vector<std::string> texts;
    };
    List const lists[] = {
        {"banks by number", 3, NMultiParameterValueMode::kByBankNumber, 1, {"1", "2", "3"}},
        {"one step", 0, NMultiParameterValueMode::kPercents, 1, {"0.00%", "100.0%"}},
        {"three steps", 0, NMultiParameterValueMode::kPercents, 3, {"0.00%", "50.0%", "100.0%"}},
    };
    for (List const& c : lists)
    {
        Fixture f;
        if (c.banks > 0)
        {
            f.mp.Mode = NMultiParameterMode::kBanks;
            f.mp.SetBankCount(c.banks);
            f.mp.UpdateBankNames();
        }
        f.mp.ValueMode = c.valueMode;
        *f.mp.StepCount.value.value = c.steps;
        NMultiParameter::NSwitcherValue* made = f.mp.InitializeSwitcherList(f.mp.SwitcherContents, f.mp.SwitcherValue);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(made, f.mp.SwitcherValue) << c.name;
        std::vector<std::string> got;
        for (int i = 0; i < f.mp.SwitcherContents.GetCount(); ++i)
            got.push_back(Utf8(f.mp.SwitcherContents[i]->GetText()));
        EXPECT_EQ(got, c.texts) << c.name;
        EXPECT_EQ(made->count, int(c.texts.size())) << c.name;
        // A second call with entries there builds nothing new.
        EXPECT_EQ(f.mp.InitializeSwitcherList(f.mp.SwitcherContents, f.mp.SwitcherValue), made) << c.name;
        EXPECT_EQ(f.mp.SwitcherContents.GetCount(), int(c.texts.size())) << c.name;
        delete made;
    }
}
} // namespace multiparameterguihookstest
