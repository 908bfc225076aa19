// Undo joins on an injected clock, undo and redo, the guards and the bound.
#include "plugin/core/NAudioPluginInterface.h"
#include "tests/plugin/core/NPluginCoreTestClock.h"
#include "tests/plugin/core/NPluginTestSupport.h"

namespace
{
class NAudioPluginUndoTest : public NPluginTest
{
};

// An editor's change of a parameter at time t.
void EditAt(NTestClock& clock, NParameter& p, double ratio, int64_t t)
{
    // The clock moves first, so that the change is reported at time t and its age is measured from
    // there.
    clock.AdvanceTo(t);
    p.SetParameterEdited(ratio);
    p.NotifyChanged(1, 1, 0);
}
} // namespace

TEST_F(NAudioPluginUndoTest, JoinTableOfEditTimes)
{
    struct Edit
    {
        char which;
        int64_t t;
    };
    // Steps expected beyond the starting entry. Edits of one parameter join over gaps of 150, 250
    // and 1500 ms, but not over the 2100 ms from 400 to 2500. Edits of two parameters join at 150
    // ms and not at 400. In the last case 0 to 3000 ms is longer than the gap that split the
    // second case, yet it stays one step because each gap is 1500 ms.
    struct Case
    {
        char const* what;
        std::vector<Edit> edits;
        int steps;
    } const cases[] = {
        {"one parameter at 0, 150, 400 ms", {{'A', 0}, {'A', 150}, {'A', 400}}, 1},
        {"and again at 2500 ms", {{'A', 0}, {'A', 150}, {'A', 400}, {'A', 2500}}, 2},
        {"A at 0, B at 150 ms", {{'A', 0}, {'B', 150}}, 1},
        {"A at 0, B at 400 ms", {{'A', 0}, {'B', 400}}, 2},
        {"age counts from the last join", {{'A', 0}, {'A', 1500}, {'A', 3000}}, 1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        NTestClock clock;
        NTestPlugin plugin;
        // Each edit gets a new value, 0.1, 0.2 and so on, so none of them repeats the value before
        // it.
        double ratio = 0.1;
        for (Edit const& e : c.edits)
        {
            // The cast gives both branches the type NParameter&, to which cutoff then converts.
            EditAt(clock, e.which == 'A' ? static_cast<NParameter&>(plugin.mix) : plugin.cutoff, ratio, e.t);
            ratio += 0.1;
        }
        // The first entry is the starting state.
        EXPECT_EQ(plugin.GetUndoStepCount() - 1, c.steps);
    }
}

TEST_F(NAudioPluginUndoTest, UndoRestoresRedoReappliesAndNeitherRecords)
{
    NTestClock clock;
    NTestPlugin plugin;
    EditAt(clock, plugin.mix, 0.2, 0);
    // Five seconds later, too late to join, so the list holds three entries: the start with mix at
    // its default 0.5, then 0.2, then 0.6. The undos below walk back through them and stop at the
    // start.
    EditAt(clock, plugin.mix, 0.6, 5000);
    ASSERT_EQ(plugin.GetUndoStepCount(), 3);
    ASSERT_TRUE(plugin.Undo());
    EXPECT_NEAR(plugin.mix.GetParameterEdited(), 0.2, 1e-12);
    ASSERT_TRUE(plugin.Undo());
    EXPECT_NEAR(plugin.mix.GetParameterEdited(), 0.5, 1e-12);
    EXPECT_FALSE(plugin.Undo());
    ASSERT_TRUE(plugin.Redo());
    ASSERT_TRUE(plugin.Redo());
    EXPECT_NEAR(plugin.mix.GetParameterEdited(), 0.6, 1e-12);
    EXPECT_FALSE(plugin.Redo());
    EXPECT_EQ(plugin.GetUndoStepCount(), 3) << "applying steps records none";

    // A new edit after an undo drops the undone step.
    ASSERT_TRUE(plugin.Undo());
    // The undone 0.6 is dropped and this edit takes its place, so the count is 3 again: start, 0.2
    // and the cutoff edit. Nothing is left to redo.
    EditAt(clock, plugin.cutoff, 0.9, 9000);
    EXPECT_EQ(plugin.GetUndoStepCount(), 3);
    EXPECT_FALSE(plugin.Redo());
}

TEST_F(NAudioPluginUndoTest, NoSnapshotWhileSuppressedOrAlreadyTakingOne)
{
    NTestClock clock;
    NTestPlugin plugin;
    int const start = plugin.GetUndoStepCount();
    // Three guards are tried in turn, each of which alone must block a snapshot. The edits lie
    // 3000 ms apart, so a count that stays the same cannot come from joining.
    plugin.undoSuppress.fetch_add(1);
    EditAt(clock, plugin.mix, 0.3, 0);
    EXPECT_EQ(plugin.GetUndoStepCount(), start);
    plugin.undoSuppress.fetch_sub(1);
    // This counter is static and shared by the plug-ins, so it has to be brought back down or
    // later tests would record nothing.
    NAudioPluginBase::UndoInProgress.fetch_add(1);
    EditAt(clock, plugin.mix, 0.4, 3000);
    EXPECT_EQ(plugin.GetUndoStepCount(), start);
    NAudioPluginBase::UndoInProgress.fetch_sub(1);
    plugin.undoStoreGuard = 1;
    EditAt(clock, plugin.mix, 0.5, 6000);
    EXPECT_EQ(plugin.GetUndoStepCount(), start);
    plugin.undoStoreGuard = 0;
    // With all guards lifted, one edit adds one step; the three blocked edits are not made up for.
    EditAt(clock, plugin.mix, 0.6, 9000);
    EXPECT_EQ(plugin.GetUndoStepCount(), start + 1);
}

// The list once grew without limit while each step is a whole snapshot.
TEST_F(NAudioPluginUndoTest, UnboundedUndoListFaultTheListKeepsItsNewestSteps)
{
    NTestClock clock;
    NTestPlugin plugin;
    // Changing the parameter each time, 3000 ms apart, keeps the edits from joining. The ratios
    // run from 0.01 to 0.97 and start over, so i = 96 gives 0.97 and i = 97 gives 0.01.
    for (int i = 0; i < NAudioPlugin::kUndoMaxSteps + 30; ++i)
        EditAt(clock, i % 2 == 0 ? static_cast<NParameter&>(plugin.mix) : plugin.cutoff, (i % 97) / 100.0 + 0.01,
               int64_t(i) * 3000);
    // Unbounded, the list would hold the starting entry and kUndoMaxSteps + 30 edits, 31 more than
    // allowed.
    EXPECT_EQ(plugin.GetUndoStepCount(), NAudioPlugin::kUndoMaxSteps);
    EXPECT_LE(plugin.GetUndoBytes(), NAudioPlugin::kUndoMaxBytes);
    int undone = 0;
    while (plugin.Undo())
        ++undone;
    // One less than the entries, because the oldest entry left is a state to return to and has
    // nothing before it.
    EXPECT_EQ(undone, NAudioPlugin::kUndoMaxSteps - 1);
}

TEST_F(NAudioPluginUndoTest, OnlyThePluginWithoutParentKeepsAHistory)
{
    NTestClock clock;
    NTestPlugin owner;
    NTestPlugin module;
    EXPECT_NE(owner.undoHistory, nullptr);
    // Becoming a sub-plug-in takes the history away. From then on edits, a direct
    // UndoStoreSettings, Undo and Redo must all do without one.
    owner.PrepareSubPlugin(module, 0);
    EXPECT_EQ(module.undoHistory, nullptr) << "a module holds no history";
    EditAt(clock, module.mix, 0.3, 0);
    module.UndoStoreSettings(0);
    EXPECT_EQ(module.undoHistory, nullptr);
    EXPECT_EQ(module.GetUndoStepCount(), 0);
    EXPECT_FALSE(module.Undo());
    EXPECT_FALSE(module.Redo());
    // Read after the module's edit, so the check below is about the owner's own edit alone.
    int const start = owner.GetUndoStepCount();
    EditAt(clock, owner.mix, 0.3, 5000);
    EXPECT_EQ(owner.GetUndoStepCount(), start + 1);
    ASSERT_TRUE(owner.Undo());
    EXPECT_NEAR(owner.mix.GetParameterEdited(), 0.5, 1e-12);
}

namespace
{
// Keeps the calls in the order they arrive, with the clock's time, so one log can show both the
// order and the moment of a gesture's end.
class GestureHost : public NAudioPluginInterface
{
public:
    void StartAutomation(int index) override { log.push_back({'S', index, NTestClock::now}); }
    void PerformAutomation(int index, double) override { log.push_back({'P', index, NTestClock::now}); }
    void FinishAutomation(int index) override { log.push_back({'F', index, NTestClock::now}); }
    struct Entry
    {
        char kind;
        int index;
        int64_t time;
    };
    std::vector<Entry> log;
};

class HostedPlugin : public NTestPlugin
{
public:
    // Calls NAudioPlugin's version by name, past any override in NTestPlugin, so that gestures
    // reach the host.
    void SendAutomation(int index, double ratio) override { NAudioPlugin::SendAutomation(index, ratio); }
};
} // namespace

TEST_F(NAudioPluginUndoTest, GesturesStartOnceAndFinishAtTheFirstTickPastOneSecondIdle)
{
    NTestClock clock;
    auto* plugin = new HostedPlugin;
    GestureHost host;
    host.plugin = plugin;
    plugin->hostInterface = &host;
    int const mix = plugin->GetParameterIndex(plugin->mix);
    for (int64_t t : {0, 300, 900})
    {
        clock.AdvanceTo(t);
        plugin->SendAutomation(mix, 0.5);
    }
    clock.AdvanceTo(4000);
    // One start, three values and one finish: the sends at 300 and 900 ms fall into the gesture
    // opened at 0 and start none of their own. It must stop the test on failure, since log[4] is
    // read below.
    ASSERT_EQ(host.log.size(), 5u);
    EXPECT_EQ(host.log[0].kind, 'S');
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(host.log[i].kind, 'P');
    EXPECT_EQ(host.log[4].kind, 'F');
    EXPECT_EQ(host.log[4].time, 2000) << "ticks every 100 ms; 1900 is exactly 1000 ms idle, not more";
}

TEST_F(NAudioPluginUndoTest, SendAllAutomationSendsEachFlaggedParameterOnceAndDropsEchoes)
{
    NTestClock clock;
    auto* plugin = new HostedPlugin;
    GestureHost host;
    host.plugin = plugin;
    plugin->hostInterface = &host;
    for (NParameter* p : plugin->all())
        p->SetFlag(NParameterFlags::SendWithAll, false);
    // Cleared separately, so that bypass stays out whether or not all() lists it.
    plugin->bypass.SetFlag(NParameterFlags::SendWithAll, false);
    plugin->mix.SetFlag(NParameterFlags::SendWithAll, true);
    plugin->cutoff.SetFlag(NParameterFlags::SendWithAll, true);
    plugin->SendAllAutomation();
    std::vector<int> performed;
    for (auto const& e : host.log)
        if (e.kind == 'P')
            performed.push_back(e.index);
    std::vector<int> const expected = {plugin->GetParameterIndex(plugin->mix), plugin->GetParameterIndex(plugin->cutoff)};
    EXPECT_EQ(performed, expected);

    // The host answering while the plug-in sends is not taken as a change.
    plugin->automationInProgress.fetch_add(1);
    host.ProcessHostAutomation(0, expected[0], 0.99);
    plugin->automationInProgress.fetch_sub(1);
    EXPECT_NEAR(plugin->mix.GetParameterEdited(), 0.5, 1e-12);
    host.ProcessHostAutomation(0, expected[0], 0.99);
    EXPECT_NEAR(plugin->mix.GetParameterEdited(), 0.99, 1e-12);
}

TEST_F(NAudioPluginUndoTest, PresetAndBypassNotificationsReachTheHostFromTheTopOnly)
{
    struct Host : NAudioPluginInterface
    {
        void NotifyPresetChanged() override { ++presets; }
        void SendBypassAutomation(char on) override { bypass.push_back(on); }
        int presets = 0;
        std::vector<char> bypass;
    } host;
    auto* top = new HostedPlugin;
    host.plugin = top;
    top->hostInterface = &host;
    HostedPlugin module;
    NTestSetParent(module, top);
    // The module gets a host pointer too, so its silence must come from having a parent and not
    // from a missing host.
    module.hostInterface = &host;
    module.NotifyPresetChanged();
    EXPECT_EQ(host.presets, 0) << "a module inside the tree never tells the host";
    top->NotifyPresetChanged();
    EXPECT_EQ(host.presets, 1);
    top->SetBypass(1);
    // The host is told by way of the event queue, so the events are run after each change and
    // before the log is read.
    NEventProcessor::Global.ExecuteEvents();
    top->SetBypass(0);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(host.bypass, (std::vector<char>{1, 0}));
}
