// What a macro control does to the controls bound to it: the refresh enables and shows
// them through the parameter-control base, its text chooses the typed-value dialog's
// panels, and the switch, trigger and list hooks set the value.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/access/NMultiParameter.h"
#include "params/parameters/NParameterControl.h"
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
        mp.Editor().ActiveControls.Add(&a);
        mp.Editor().ActiveControls.Add(&b);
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

    f.mp.Editor().TitleEnableMultiParameter = &f.title;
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

// The typed-value dialog's panels the macro control asks for: the time panel for texts in
// ms, the piano for kHz and for Hz above 19. (That the makers get them into the real
// dialog is checked where the dialog exists, with the editor layer.)
TEST(NMultiParameterGuiHooks, TheTypedValueDialogGetsItsPanels)
{
    struct Case
    {
        char const* text;
        bool time;
        bool piano;
    };
    Case const cases[] = {{"2.00 ms", true, false}, {"19 Hz", false, false}, {"20 Hz", false, true},
                          {"1.5 kHz", false, true}, {"ms", false, false},    {"5 ms", true, false}};
    for (Case const& c : cases)
    {
        Fixture f;
        f.mp.ValueMode = NMultiParameterValueMode::kExpression;
        f.mp.VMExpression = NStringT<60>(c.text);
        bool time = !c.time;
        bool piano = !c.piano;
        f.mp.GetTextEditorPanels(time, piano);
        EXPECT_EQ(time, c.time) << c.text;
        EXPECT_EQ(piano, c.piano) << c.text;
    }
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
        NMultiParameter::NSwitcherValue* made = f.mp.InitializeSwitcherList(f.mp.Editor().SwitcherContents, f.mp.Editor().SwitcherValue);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(made, f.mp.Editor().SwitcherValue) << c.name;
        std::vector<std::string> got;
        for (int i = 0; i < f.mp.Editor().SwitcherContents.GetCount(); ++i)
            got.push_back(Utf8(f.mp.Editor().SwitcherContents[i]->GetText()));
        EXPECT_EQ(got, c.texts) << c.name;
        EXPECT_EQ(made->count, int(c.texts.size())) << c.name;
        // A second call with entries there builds nothing new.
        EXPECT_EQ(f.mp.InitializeSwitcherList(f.mp.Editor().SwitcherContents, f.mp.Editor().SwitcherValue), made) << c.name;
        EXPECT_EQ(f.mp.Editor().SwitcherContents.GetCount(), int(c.texts.size())) << c.name;
        delete made;
    }
}
} // namespace multiparameterguihookstest
