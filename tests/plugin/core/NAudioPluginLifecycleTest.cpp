/*
 * Runs plug-ins through initialisation, setup, block-size and latency changes and teardown, and
 * checks the order and outcome of each step. A recording plug-in overrides the lifecycle hooks and
 * writes strings into its trace, which the tests compare whole, so an extra, missing or swapped
 * step fails. The later tests build nested plug-ins whose registries each hold an automation entry
 * for the same parameter; these entries form a relay starting at the parameter's link.
 * Sub-plug-ins are prepared first, then the owners are initialised from the inside out, so that
 * each registry can take over the IDs of the one below it. The last test covers scratch memory
 * shared between plug-ins at the same depth of a tree.
 */
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "params/parameters/NParameterDouble.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NParamLock.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using Trace = std::vector<std::string>;

// Writes every lifecycle step it passes through into its trace.
class NTracePlugin : public NAudioPlugin
{
public:
    NTracePlugin()
    {
        gain.SetD(this, "Gain", "Gain", "Output gain");
    }
    // Clear runs here while gain still exists; by the time the base destructor runs, members of
    // this class are already destroyed.
    ~NTracePlugin() override { Clear(); }

    void InitializePluginFeatures() override
    {
        NAudioPlugin::InitializePluginFeatures();
        trace.push_back("features");
    }
    void FinalizePluginFeatures() override
    {
        NAudioPlugin::FinalizePluginFeatures();
        trace.push_back("finalize");
    }
    // These five overrides record the request without calling the base, so the traces show which
    // features were asked for and with what count, while the base's own creation is skipped.
    void CreateMultiParameters(int n) override { Note("multiparameters", n); }
    void CreateLFOs(int n) override { Note("modulators", n); }
    void CreateMIDIControllers(int n) override { Note("midi controllers", n); }
    void CreateNoteControllers(int n) override { Note("note controllers", n); }
    void CreateArp() override { trace.push_back("arpeggiator"); }
    void CreateParamLock() override
    {
        // Unlike the creators above, this one calls the base, because tests check whether
        // paramLock is set afterwards.
        NAudioPlugin::CreateParamLock();
        trace.push_back("parameter lock");
    }
    void AddParameters() override
    {
        // Written before the base call, so the entry marks the start of registration; the feature
        // steps above write theirs after the base has returned.
        trace.push_back("base");
        NAudioPlugin::AddParameters();
    }
    void AfterInitializePlugin() override
    {
        trace.push_back("after");
        if (nestGuard)
        {
            // The inner guard and the call inside it must leave no mark: the nested case expects
            // the same trace as the plain one, with a single InitializeParameters(1) after this
            // step.
            NAudioPluginAvoidInitializeParameters inner(*this);
            InitializeParameters(0);
        }
    }
    void InitializeParameters(char reinitialize) override
    {
        // A call made while the flag is set is left out of the trace but still handed to the base,
        // so the trace counts the initialisations that were not held back.
        if (!avoidInitializeParameters)
            trace.push_back("InitializeParameters(" + std::to_string(int(reinitialize)) + ")");
        NAudioPlugin::InitializeParameters(reinitialize);
    }
    void UpdateMaxBlockSize() override
    {
        trace.push_back("UpdateMaxBlockSize");
        NAudioPlugin::UpdateMaxBlockSize();
    }
    void SetupBasicPlugin() override
    {
        // Reads the flags before the base call, so the entry tells whether a change was still
        // pending when this step began.
        bool const pending = (parameterChangeFlags.load() & NPluginChangeFlags::AnyChange) != 0;
        trace.push_back(std::string("SetupBasicPlugin pending=") + (pending ? "1" : "0"));
        NAudioPlugin::SetupBasicPlugin();
    }
    // Neither DestroyVoices nor AnyChangeNotify calls the base here; the tests look at when and
    // how often they are called.
    void DestroyVoices() override { trace.push_back("DestroyVoices"); }
    void AnyChangeNotify() override
    {
        ++anyChangeCount;
        trace.push_back("AnyChangeNotify");
    }

    // The automation entries' calls, as "<label> <what>", into heard when set.
    void ParameterEdited(int index) override
    {
        Heard("edited", index);
        NAudioPlugin::ParameterEdited(index);
    }
    void SendAutomation(int index, double ratio) override
    {
        Heard("send", index);
        NAudioPlugin::SendAutomation(index, ratio);
    }
    void TouchAutomation(int index, NSystemEvent* event) override
    {
        Heard("touch", index);
        NAudioPlugin::TouchAutomation(index, event);
    }
    // Uses this registry's own ID for the index, so one parameter reads differently at each level:
    // the leaf writes "leaf edited Gain", the root "root edited Middle - Leaf - Gain". With heard
    // null no string is built, which the allocation test relies on.
    void Heard(char const* what, int index)
    {
        if (heard != nullptr)
            heard->push_back(label + " " + what + " " + Utf8(GetParameterID(index)));
    }

    // A count of zero or less leaves no entry, so a trace without "midi controllers" does not tell
    // whether the creator was skipped or called with 0.
    void Note(char const* what, int n)
    {
        if (n > 0)
            trace.push_back(std::string(what) + " " + std::to_string(n));
    }

    // Holds this plug-in's own lifecycle steps; heard points to a trace that several plug-ins
    // share and that must outlive them.
    Trace trace;
    bool nestGuard = false;
    int anyChangeCount = 0;
    NParameterDoubleT<NTestLinear> gain{0.0, 1.0, 0.5};
    Trace* heard = nullptr;
    std::string label;
};

// An owner that registers its sub-plug-ins under their names.
class NTraceOwner : public NTracePlugin
{
public:
    void AddParameters() override
    {
        // The own gain is registered before those of the sub-plug-ins. A sub-plug-in's IDs get its
        // name in front, so Gain under the name Delay 1 becomes "Delay 1 - Gain".
        NTracePlugin::AddParameters();
        for (size_t i = 0; i < subs.size(); ++i)
            AddSubPluginParameters(*subs[i], NStringT<60>(names[i].c_str()), 1);
    }
    // Runs parallel to names: registration reads names[i] for each subs[i], so both must be filled
    // together. The pointers are not owned and must be valid whenever the parameters are
    // registered.
    std::vector<NTracePlugin*> subs;
    std::vector<std::string> names;
};

class NAudioPluginLifecycleTest : public NPluginTest
{
};

using Entry = NAudioPluginBase::NAutomationEntry;

// The entries a raise of the parameter's announcements reaches: its link's
// and those that one relays to.
int ReachedEntries(NParameter const& p)
{
    // Starts at the parameter's link and follows the relay. A parameter without a link gives 0,
    // and an entry that is in the chain but not attached is passed over without being counted.
    int n = 0;
    for (auto* e = static_cast<Entry*>(p.GetAutomationLink()); e != nullptr; e = e->GetRelayNext())
        n += e->IsAttached() ? 1 : 0;
    return n;
}

// Handlers on the four events for others than the registries (const: reading makes no event).
int OutsideHandlers(NParameter const& p)
{
    return p.OnChangeEdited().GetHandlerCount() + p.OnTouch().GetHandlerCount() +
           p.OnSendAutomation().GetHandlerCount() + p.OnStartAutomation().GetHandlerCount();
}

// Root over middle over leaf, each registry holding the parameters below it,
// every call of an automation entry written into one trace.
struct NThreeLevels
{
    NThreeLevels()
    {
        // The trace and label are set before anything is prepared, since preparing a sub-plug-in
        // already initialises it.
        for (auto [plugin, name] : {std::pair<NTracePlugin*, char const*>{&root, "root"}, {&middle, "middle"}, {&leaf, "leaf"}})
        {
            plugin->heard = &heard;
            plugin->label = name;
        }
        // Preparing registers each sub-plug-in's own parameters first. This puts the leaf's
        // registry at the head of the relay for the leaf's gain, and middle's at the head for its
        // own.
        root.PrepareSubPlugin(middle, 0);
        middle.PrepareSubPlugin(leaf, 0);
        middle.subs = {&leaf};
        middle.names = {"Leaf"};
        // Initialised a second time, now that subs names the leaf. It has to come before the
        // root's initialisation, so that the root finds "Leaf - Gain" here and registers it as
        // "Middle - Leaf - Gain".
        middle.InitializePlugin();
        root.subs = {&middle};
        root.names = {"Middle"};
        root.InitializePlugin();
        // Drops whatever was written during construction, so a test starts with an empty trace.
        heard.clear();
    }
    ~NThreeLevels()
    {
        // Teardown goes from the outermost registry inwards while all three plug-ins still exist;
        // the members themselves are then destroyed in the opposite order, leaf first.
        root.DestroyPlugin();
        middle.DestroyPlugin();
        leaf.DestroyPlugin();
    }
    // What one raise of each automation event on the parameter reaches.
    Trace Raise(NParameter& p)
    {
        // Each call starts afresh, so the result holds one raise of each of the three events:
        // three strings per attached registry.
        heard.clear();
        p.RaiseChangeEdited();
        p.RaiseSendAutomation();
        p.RaiseTouch(nullptr);
        return heard;
    }

    // Declared before the plug-ins so that it is destroyed after them, because each of them keeps
    // a pointer to it.
    Trace heard;
    NTraceOwner root;
    NTraceOwner middle;
    NTracePlugin leaf;
};
} // namespace

TEST_F(NAudioPluginLifecycleTest, InitialisationRunsItsStepsInOrderForEveryKindOfPlugin)
{
    struct Case
    {
        char const* name;
        bool basic;
        bool subPlugin;
        bool nested;
        // 0 keeps the default of 4 multiparameters; 6 replaces it. A basic plug-in asks for none
        // even with the override set.
        int override_;
        Trace expected;
    };
    // Parameter initialisation ends with the change notification.
    Trace const tail = {"base", "after", "InitializeParameters(1)", "AnyChangeNotify", "UpdateMaxBlockSize"};
    auto with = [&tail](Trace head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    std::vector<Case> const cases = {
        {"plain", false, false, false, 0,
         with({"features", "multiparameters 4", "modulators 2", "midi controllers 3", "note controllers 3",
               "arpeggiator", "parameter lock", "finalize"})},
        {"plain, override 6", false, false, false, 6,
         with({"features", "multiparameters 6", "modulators 2", "midi controllers 3", "note controllers 3",
               "arpeggiator", "parameter lock", "finalize"})},
        {"basic, override 6", true, false, false, 6, with({"features", "finalize"})},
        {"sub-plug-in", false, true, false, 0,
         with({"features", "multiparameters 4", "modulators 2", "arpeggiator", "parameter lock", "finalize"})},
        {"nested guard", false, false, true, 0,
         with({"features", "multiparameters 4", "modulators 2", "midi controllers 3", "note controllers 3",
               "arpeggiator", "parameter lock", "finalize"})},
    };
    for (Case const& c : cases)
    {
        // Only the sub-plug-in case uses the owner. It is declared before p and therefore outlives
        // it.
        NTracePlugin owner;
        NTracePlugin p;
        p.SetBasic(c.basic);
        p.multiParameterCountOverride = c.override_;
        p.modulatorCount = 2;
        p.midiControllerCount = 3;
        p.arpFeature = true;
        p.paramLockFeature = true;
        p.nestGuard = c.nested;
        // Preparing a sub-plug-in initialises it, so InitializePlugin is not called as well; a
        // second run would double the trace.
        if (c.subPlugin)
            owner.PrepareSubPlugin(p, 0);
        else
            p.InitializePlugin();
        EXPECT_EQ(p.trace, c.expected) << c.name;
        // All cases switch the lock feature on, so a missing lock can only come from the plug-in
        // being basic.
        EXPECT_EQ(p.paramLock != nullptr, !c.basic) << c.name;
        EXPECT_FALSE(p.avoidInitializeParameters) << c.name;
        // Registered: the own gain, the bypass switch and the oversampling choice.
        EXPECT_EQ(p.GetRegisteredCount(), 3) << c.name;
    }
}

TEST_F(NAudioPluginLifecycleTest, GuardReinitialisesOnceEvenWhenLeftByAnException)
{
    NTracePlugin p;
    try
    {
        NAudioPluginAvoidInitializeParameters outer(p);
        {
            NAudioPluginAvoidInitializeParameters inner(p);
            // Held back by both guards, so it writes nothing. Leaving the inner guard must write
            // nothing either, as the outer one is still active.
            p.InitializeParameters(0);
        }
        // Stack unwinding destroys the outer guard, and that is where the one expected
        // InitializeParameters(1) comes from. The flag has to be clear by then, or the override
        // would not record the call.
        throw NException(NStringT<60>(), NStringT<60>("stop"), 0);
    }
    catch (NException const&)
    {
    }
    EXPECT_EQ(p.trace, Trace({"InitializeParameters(1)", "AnyChangeNotify"}));
    EXPECT_FALSE(p.avoidInitializeParameters);
}

TEST_F(NAudioPluginLifecycleTest, SubPluginSharesTheRootAndItsParametersAreFoundUnderItsSection)
{
    NTraceOwner root;
    NTraceOwner middle;
    NTracePlugin leaf;
    // The root's handler sets pendingLatencyReport, which makes a relayed latency change visible
    // on the root.
    root.OnLatencyChange.Add(&root, &NAudioPlugin::OnLatencyChangeHandler);
    // The second argument asks for latency changes to be relayed: 1 for middle, 0 for the leaf.
    // The two checks on pendingLatencyReport below depend on this difference.
    root.PrepareSubPlugin(middle, 1);
    middle.PrepareSubPlugin(leaf, 0);

    EXPECT_EQ(middle.shared, root.shared);
    EXPECT_EQ(leaf.shared, root.shared);
    EXPECT_EQ(leaf.GetRootPlugin(), &root);
    EXPECT_EQ(leaf.GetTopLevelPlugin(), &root);
    EXPECT_EQ(middle.markFlags & NPluginMarkFlags::SubPlugin, NPluginMarkFlags::SubPlugin);
    EXPECT_EQ(root.markFlags & NPluginMarkFlags::SubPlugin, 0);
    // The sub-plug-in was initialised by its preparation.
    EXPECT_EQ(leaf.trace.front(), "features");

    // Relayed only where asked: middle's change reaches the root, leaf's does not.
    leaf.OnLatencyChange.ExecuteImmediately(NOnNotifyParams(&leaf, 0));
    EXPECT_EQ(root.pendingLatencyReport, -1);
    middle.OnLatencyChange.ExecuteImmediately(NOnNotifyParams(&middle, 0));
    // A quarter of a second at 44100 samples per second: 44100 / 4 = 11025.
    EXPECT_EQ(root.pendingLatencyReport, 11025);

    root.subs = {&middle};
    root.names = {"Delay 1"};
    root.InitializePlugin();
    // Asked for in lower case although registered as "Delay 1 - Gain": lookup ignores case. The
    // index found must lead to middle's own gain object, not to a copy of it.
    int const found = root.GetParameterByIDIfExists("delay 1 - gain");
    ASSERT_GE(found, 0);
    EXPECT_EQ(root.GetParameter(found), &middle.gain);

    // A second sub-plug-in after the map was built: re-initialisation rebuilds it.
    NTracePlugin second;
    root.PrepareSubPlugin(second, 0);
    root.subs.push_back(&second);
    root.names.push_back("Delay 2");
    root.RequestUpdateParameterSet(1);
    int const again = root.GetParameterByIDIfExists("DELAY 2 - GAIN");
    ASSERT_GE(again, 0);
    EXPECT_EQ(root.GetParameter(again), &second.gain);
    // The mapped lookup must agree with the linear search for every registered ID, so an index
    // left over from before the rebuild would show up here.
    for (int i = 0; i < root.GetRegisteredCount(); ++i)
        EXPECT_EQ(root.GetParameterByIDIfExists(root.GetParameterID(i)), root.FindParameterByIDLinear(root.GetParameterID(i)));
    EXPECT_EQ(root.GetParameterByIDIfExists("Delay 3 - Gain"), -1);
}

TEST_F(NAudioPluginLifecycleTest, SetupRunsBaseThenBasicPluginThenOneChangeNotification)
{
    NTracePlugin p;
    p.Setup();
    // The change is still pending while SetupBasicPlugin runs and is cleared by the end, so the
    // steps in between share the single AnyChangeNotify.
    EXPECT_EQ(p.trace, Trace({"UpdateMaxBlockSize", "SetupBasicPlugin pending=1", "DestroyVoices", "AnyChangeNotify"}));
    EXPECT_EQ(p.parameterChangeFlags.load() & NPluginChangeFlags::AnyChange, 0u);
    EXPECT_TRUE(p.interpolationReset);

    // Any number of requests before a block give one notification.
    p.anyChangeCount = 0;
    // Setup has already notified once, hence the counter's reset above. The first block answers
    // all five requests with one call, and the second finds nothing pending.
    NOnNotifyParams request;
    for (int i = 0; i < 5; ++i)
        p.OnRequestAnyChangeNotify(request);
    p.ProcessVoicesBefore(64);
    p.ProcessVoicesBefore(64);
    EXPECT_EQ(p.anyChangeCount, 1);

    // A load sets the plug-in tree up again.
    p.trace.clear();
    p.LoadUpdate();
    // Only the last step is checked: the notification must come after everything else the load
    // does.
    EXPECT_EQ(p.trace.back(), "AnyChangeNotify");
}

TEST_F(NAudioPluginLifecycleTest, BlockSizeFollowsHostOwnLimitAndChannelCaps)
{
    struct Case
    {
        int host;
        int channels;
        int own;
        int expected;
    };
    // The result is the smallest of the host's size, the own limit and a cap by channel count, but
    // at least 1. The cap starts at 8 channels with 512, then 256 at 16 and 128 at 32; 7 channels
    // have none. The last row shows that the cap is a fixed size and no division of the host's:
    // 256 with 8 channels stays 256 instead of becoming 32.
    Case const cases[] = {
        {4096, 2, INT_MAX, 4096}, {4096, 7, INT_MAX, 4096}, {4096, 8, INT_MAX, 512}, {4096, 16, INT_MAX, 256},
        {4096, 32, INT_MAX, 128}, {4096, 2, 100, 100},      {4096, 32, 100, 100},    {4096, 2, 0, 1},
        {0, 2, INT_MAX, 1},       {256, 8, INT_MAX, 256},
    };
    for (Case const& c : cases)
    {
        NAudioPlugin p;
        p.hostMaxBlockSize = c.host;
        p.channelCount = c.channels;
        p.ownBlockSizeLimit = c.own;
        p.UpdateMaxBlockSize();
        EXPECT_EQ(p.maxBlockSize, c.expected) << c.host << " " << c.channels << " " << c.own;
    }
    // A module's request arrives through the block-size event.
    NAudioPlugin p;
    p.OnMaxBlockSizeChange.Add(&p, &NAudioPlugin::OnMaxBlockSizeChangeHandler);
    // Changing the limit alone does not update maxBlockSize; the event raised next makes the
    // handler work it out again.
    p.ownBlockSizeLimit = 300;
    p.OnMaxBlockSizeChange.ExecuteImmediately(NOnNotifyParams(&p, 0));
    EXPECT_EQ(p.maxBlockSize, 300);
}

TEST_F(NAudioPluginLifecycleTest, LatencyChangeSchedulesAQuarterSecondReportWhenItHasASender)
{
    struct Case
    {
        double rate;
        bool sender;
        int expected;
    };
    // The delay is a quarter of the sample rate, such as 48000 / 4 = 12000. Without a sender the
    // handler leaves 0, which differs from the -1 that stands for no report pending.
    Case const cases[] = {{44100.0, true, 11025}, {48000.0, true, 12000}, {96000.0, true, 24000}, {44100.0, false, 0}};
    for (Case const& c : cases)
    {
        NAudioPlugin p;
        p.sampleRate = c.rate;
        NOnNotifyParams n(c.sender ? &p : nullptr, 0);
        p.OnLatencyChangeHandler(n);
        EXPECT_EQ(p.pendingLatencyReport, c.expected) << c.rate;
    }
    NAudioPlugin p;
    p.DisableNeedReportLatency();
    EXPECT_EQ(p.pendingLatencyReport, -1);
    // A continuous change raises the event at once, with the plug-in as sender.
    p.OnLatencyChange.Add(&p, &NAudioPlugin::OnLatencyChangeHandler);
    NOnNotifyParams parameterChange;
    p.OnNotifyLatencyChangeContinuous(parameterChange);
    // A notification without a sender would have left 0, so 11025 also shows that the plug-in was
    // passed as the sender.
    EXPECT_EQ(p.pendingLatencyReport, 11025);
}

TEST_F(NAudioPluginLifecycleTest, DefaultsModulesInherit)
{
    NAudioPlugin p;
    NVoiceInfo voice;
    float a[4] = {1, 2, 3, 4};
    float b[4] = {5, 6, 7, 8};
    float* in[2] = {a, a};
    float* out[2] = {b, b};
    struct Case
    {
        char const* name;
        double value;
        double expected;
    };
    // Integers, flags and floating-point values are all turned into double so that one table can
    // hold them; these small whole numbers compare exactly. The table is filled before the ceiling
    // feature is switched on below, so GetCeiling still gives -1 here.
    Case const cases[] = {
        {"GetLatency", double(p.GetLatency()), 0.0},
        {"GetTailSamples", double(p.GetTailSamples()), -1.0},
        {"GetSilenceDetectionSamples", double(p.GetSilenceDetectionSamples()), 0.0},
        {"AllocateVoice", double(p.AllocateVoice(nullptr)), 0.0},
        {"CreateVoice", double(p.CreateVoice(voice, nullptr)), 1.0},
        {"ProcessVoice", double(p.ProcessVoice(voice, nullptr, in, out, 4, 0)), 3.0},
        {"IsFinishedReady", p.IsFinishedReady() ? 1.0 : 0.0, 1.0},
        {"RelocateMissingFiles", double(p.RelocateMissingFiles()), 0.0},
        {"UpdateLatencyCompensation", p.UpdateLatencyCompensation() ? 1.0 : 0.0, 1.0},
        {"GetCeiling", p.GetCeiling(), -1.0},
        {"multiparameter count", double(p.multiParameterCount), 4.0},
        {"modulator count", double(p.modulatorCount), 0.0},
        {"pending latency report", double(p.pendingLatencyReport), -1.0},
        {"phase-sync index", double(p.phaseSyncIndex), -1.0},
        {"band index", double(p.bandIndex), -1.0},
        {"global tempo", NMIDIState::GlobalTempo, 120.0},
        {"block tempo", p.midiState.tempo, -1.0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.name;
    p.ProcessBasicPlugin(in, out, 4);
    EXPECT_EQ(b[0], 5.0f) << "the base's own processing leaves the outputs alone";
    // The ceiling value counts only with the feature on: GetCeiling then returns 0.5 instead of
    // -1.
    p.ceilingFeature = true;
    p.ceilingValue = 0.5;
    EXPECT_EQ(p.GetCeiling(), 0.5);

    // The plug-in list gets the plug-in once, at the end.
    NAudioPlugin other;
    NPointerList<NAudioPlugin, 0> list;
    // The same plug-in is added twice and both entries stay, so the expected count is 2 + 1 = 3,
    // with p at index 2.
    list.Add(&other);
    list.Add(&other);
    p.GetAudioPluginList(list);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[2], &p);
    EXPECT_EQ(list[0], &other);
}

TEST_F(NAudioPluginLifecycleTest, DestroyPluginEmptiesTheRegistryAndDropsTheLock)
{
    NTracePlugin p;
    p.paramLockFeature = true;
    p.InitializePlugin();
    // Makes sure there is a lock to drop; otherwise the null check after DestroyPlugin would prove
    // nothing.
    ASSERT_NE(p.paramLock, nullptr);
    p.DestroyPlugin();
    EXPECT_EQ(p.GetRegisteredCount(), 0);
    EXPECT_EQ(p.paramLock, nullptr);
}

TEST_F(NAudioPluginLifecycleTest, TeardownTakesAWholeSubtreeOutOfTheRelayWithoutAllocating)
{
    struct Case
    {
        char const* what;
        bool fromRoot;
        // Entries left in the leaf's gain's relay by the detach: the registries that outlive it.
        int leafEntriesLeft;
    };
    for (Case const c : {Case{"root: nothing outlives it", true, 0}, Case{"middle: the root stays", false, 1}})
    {
        NTraceOwner root;
        NTraceOwner middle;
        NTracePlugin leaf;
        root.PrepareSubPlugin(middle, 0);
        middle.PrepareSubPlugin(leaf, 0);
        middle.subs = {&leaf};
        middle.names = {"Leaf"};
        middle.InitializePlugin();
        root.subs = {&middle};
        root.names = {"Middle"};
        root.InitializePlugin();
        // The announcements reach one entry per registry.
        ASSERT_EQ(ReachedEntries(leaf.gain), 3) << c.what;

        NTraceOwner& going = c.fromRoot ? root : middle;
        // Names the registries that stay alive and so keep their entries. It is filled before the
        // allocation scope opens, so its own memory is not counted.
        std::vector<NAudioPluginBase const*> kept;
        if (!c.fromRoot)
            kept.push_back(&root);
        {
            zntest::AllocationScope scope;
            going.DetachEntriesExcept(kept);
            // Relinking the relay and passing the link on make nothing.
            EXPECT_EQ(scope.Count(), 0) << c.what;
        }
        EXPECT_EQ(ReachedEntries(leaf.gain), c.leafEntriesLeft) << c.what;
        EXPECT_EQ(leaf.gain.GetAutomationLink() == nullptr, c.leafEntriesLeft == 0) << c.what;
        if (!c.fromRoot)
        {
            // With the leaf's and middle's entries gone, the parameter's link must have moved on
            // to the root's entry, the one that is left.
            EXPECT_EQ(leaf.gain.GetAutomationLink(), root.GetEntry(root.GetParameterIndex(leaf.gain))) << c.what;
        }
        EXPECT_EQ(OutsideHandlers(leaf.gain), 0) << c.what;
        // The registries themselves stay until each is destroyed, and then clear cheaply.
        EXPECT_GE(leaf.GetParameterIndex(leaf.gain), 0) << c.what;
        // In the middle case this plug-in is destroyed again further down, so the test also needs
        // a repeated DestroyPlugin to do no harm.
        going.DestroyPlugin();
        EXPECT_EQ(going.GetRegisteredCount(), 0) << c.what;
        if (!c.fromRoot)
            root.DestroyPlugin();
        middle.DestroyPlugin();
        leaf.DestroyPlugin();
        EXPECT_EQ(leaf.gain.GetAutomationLink(), nullptr) << c.what;
        // The flag must be gone once the last registry has let go of the parameter.
        EXPECT_EQ(leaf.gain.HasFlag(NParameterFlags::Automated), false) << c.what;
    }
}

TEST_F(NAudioPluginLifecycleTest, AChangeReachesEveryRegistryOnceInTheOrderTheyAttached)
{
    NThreeLevels t;
    EXPECT_EQ(t.Raise(t.leaf.gain), (Trace{"leaf edited Gain", "middle edited Leaf - Gain", "root edited Middle - Leaf - Gain",
                                           "leaf send Gain", "middle send Leaf - Gain", "root send Middle - Leaf - Gain",
                                           "leaf touch Gain", "middle touch Leaf - Gain", "root touch Middle - Leaf - Gain"}));
    EXPECT_EQ(t.Raise(t.middle.gain), (Trace{"middle edited Gain", "root edited Middle - Gain", "middle send Gain",
                                             "root send Middle - Gain", "middle touch Gain", "root touch Middle - Gain"}));
    // One link on each parameter, its own registry's entry, whatever the depth; no event made.
    for (auto [p, owner, depth] : {std::tuple<NParameter*, NAudioPluginBase*, int>{&t.leaf.gain, &t.leaf, 3},
                                   {&t.middle.gain, &t.middle, 2},
                                   {&t.root.gain, &t.root, 1}})
    {
        // The link is the entry of the registry that attached first, which is the parameter's own
        // plug-in; outer registries are reached through the relay.
        EXPECT_EQ(p->GetAutomationLink(), owner->GetEntry(owner->GetParameterIndex(*p)));
        EXPECT_EQ(ReachedEntries(*p), depth);
        EXPECT_EQ(OutsideHandlers(*p), 0);
    }
    {
        // The relay makes nothing: the audio thread may raise it (an edit's
        // undo step, on the main thread, is the registry's own business).
        t.middle.heard = t.root.heard = t.leaf.heard = nullptr;
        zntest::AllocationScope scope;
        t.leaf.gain.RaiseTouch(nullptr);
        t.leaf.gain.RaiseSendAutomation();
        EXPECT_EQ(scope.Count(), 0);
        t.middle.heard = t.root.heard = t.leaf.heard = &t.heard;
    }
    // Attaching again adds nothing.
    t.middle.InitializeParameters(0);
    t.root.InitializeParameters(0);
    // Three events times three registries make 9; an entry attached twice would raise the number.
    EXPECT_EQ(t.Raise(t.leaf.gain).size(), 9u);
    EXPECT_EQ(ReachedEntries(t.leaf.gain), 3);
}

TEST_F(NAudioPluginLifecycleTest, OutsideHandlersHearTheAnnouncementsAfterTheRegistries)
{
    NThreeLevels t;
    struct Listener : NEventTarget
    {
        void On(NOnNotifyParams& r)
        {
            // Tells whether the handler is given the parameter itself as the sender, rather than
            // one of the entries that relayed the announcement.
            heard->push_back(std::string("outside ") + (r.sender == parameter ? "sender" : "other"));
        }
        void OnTouch(NOnSystemEventParams& r)
        {
            heard->push_back(std::string("outside touch ") + (r.sender == parameter ? "sender" : "other"));
        }
        Trace* heard;
        NParameter* parameter;
    } listener;
    listener.heard = &t.heard;
    listener.parameter = &t.middle.gain;
    t.middle.gain.OnChangeEdited().Add(&listener, &Listener::On);
    t.middle.gain.OnSendAutomation().Add(&listener, &Listener::On);
    t.middle.gain.OnTouch().Add(&listener, &Listener::OnTouch);
    EXPECT_EQ(t.Raise(t.middle.gain),
              (Trace{"middle edited Gain", "root edited Middle - Gain", "outside sender", "middle send Gain",
                     "root send Middle - Gain", "outside sender", "middle touch Gain", "root touch Middle - Gain",
                     "outside touch sender"}));
    // One handler on each of the three events used above; the fourth, OnStartAutomation, has none.
    EXPECT_EQ(OutsideHandlers(t.middle.gain), 3);
    EXPECT_EQ(OutsideHandlers(t.leaf.gain), 0) << "another parameter's events stay unmade";
}

TEST_F(NAudioPluginLifecycleTest, AParameterDestroyedBeforeItsRegistriesTakesTheRelayApart)
{
    // A nested plug-in goes before the registries above it that still hold
    // entries for its parameters: tearing those down later touches no parameter.
    Trace heard;
    NTraceOwner root;
    NTraceOwner middle;
    // Held by pointer so that it can be destroyed in the middle of the test, while root and middle
    // live on.
    auto leaf = std::make_unique<NTracePlugin>();
    root.heard = middle.heard = &heard;
    root.label = "root";
    middle.label = "middle";
    root.PrepareSubPlugin(middle, 0);
    middle.PrepareSubPlugin(*leaf, 0);
    middle.subs = {leaf.get()};
    middle.names = {"Leaf"};
    middle.InitializePlugin();
    root.subs = {&middle};
    root.names = {"Middle"};
    root.InitializePlugin();
    // These entries belong to the outer registries, so the pointers stay usable after the leaf is
    // gone.
    Entry* const atRoot = root.GetEntry(root.GetParameterIndex(leaf->gain));
    Entry* const atMiddle = middle.GetEntry(middle.GetParameterIndex(leaf->gain));
    ASSERT_NE(atRoot, nullptr);
    ASSERT_NE(atMiddle, nullptr);
    ASSERT_TRUE(atRoot->IsAttached() && atMiddle->IsAttached());
    leaf->DestroyPlugin();
    leaf.reset();
    for (Entry* e : {atMiddle, atRoot})
    {
        // Each entry must end up on its own: not attached, with no successor and as its own head,
        // so nothing in it leads back to the destroyed parameter.
        EXPECT_FALSE(e->IsAttached());
        EXPECT_EQ(e->GetRelayNext(), nullptr);
        EXPECT_EQ(e->GetRelayHead(), e);
    }
    // The other parameters keep their relays.
    heard.clear();
    middle.gain.RaiseChangeEdited();
    EXPECT_EQ(heard, (Trace{"middle edited Gain", "root edited Middle - Gain"}));
    // subs still holds the address of the destroyed leaf, which another registration would follow.
    middle.subs.clear();
    root.DestroyPlugin();
    middle.DestroyPlugin();
    EXPECT_EQ(middle.gain.GetAutomationLink(), nullptr);
}

TEST_F(NAudioPluginLifecycleTest, RegistriesThatLeaveTheRelayLeaveTheOthersWorking)
{
    struct Case
    {
        char const* what;
        std::function<void(NThreeLevels&)> act;
        Trace leafGain;
    };
    // Each case changes the registries in one way and lists who still hears the leaf's gain, in
    // relay order. A rebuilt registry leaves the relay and joins again at the end, so leaf,
    // middle, root becomes leaf, root, middle. Destroying a plug-in also takes out the entries of
    // the registries below it, which is why nothing is left once the root goes.
    Case const cases[] = {
        {"the middle registry is rebuilt: it comes last",
         [](NThreeLevels& t) { t.middle.InitializePlugin(); },
         {"leaf edited Gain", "root edited Middle - Leaf - Gain", "middle edited Leaf - Gain"}},
        {"the leaf's own registry, the first, goes: the next takes the handlers",
         [](NThreeLevels& t) { t.leaf.ClearParameters(); },
         {"middle edited Leaf - Gain", "root edited Middle - Leaf - Gain"}},
        {"the middle plug-in goes with its subtree",
         [](NThreeLevels& t) {
             t.middle.DestroyPlugin();
             t.leaf.DestroyPlugin();
         },
         {"root edited Middle - Leaf - Gain"}},
        {"the root goes, and nothing outlives it", [](NThreeLevels& t) { t.root.DestroyPlugin(); }, {}},
    };
    for (Case const& c : cases)
    {
        NThreeLevels t;
        c.act(t);
        // Anything written while the registries were being changed is dropped, leaving the one
        // raise that follows.
        t.heard.clear();
        t.leaf.gain.RaiseChangeEdited();
        EXPECT_EQ(t.heard, c.leafGain) << c.what;
        // One raise writes one string per attached entry, so the length of the expected trace is
        // also the number of entries reached.
        EXPECT_EQ(ReachedEntries(t.leaf.gain), int(c.leafGain.size())) << c.what;
        EXPECT_EQ(t.leaf.gain.GetAutomationLink() == nullptr, c.leafGain.empty()) << c.what;
        EXPECT_EQ(OutsideHandlers(t.leaf.gain), 0) << c.what;
    }
}

// Exposes the block scratch a module binds in its set-up.
class NScratchPlugin : public NTracePlugin
{
public:
    using NAudioPlugin::BindBlockScratch;
};

TEST_F(NAudioPluginLifecycleTest, BlockScratchIsSharedOnlyByPluginsOfOneDepthInOneTree)
{
    // root over a and b; a over c. Another tree: lone.
    NScratchPlugin root, a, b, c, lone;
    root.PrepareSubPlugin(a, 0);
    root.PrepareSubPlugin(b, 0);
    a.PrepareSubPlugin(c, 0);

    // Kept for the whole comparison, so that the buffer stays alive and the pointers compared
    // below refer to one that still exists.
    auto fromA = a.BindBlockScratch(4096);
    ASSERT_NE(fromA, nullptr);
    ASSERT_GE(fromA->size(), 4096u);
    struct Case
    {
        char const* what;
        NScratchPlugin* plugin;
        size_t bytes;
        bool sameAsA;
    };
    // The order matters for b: its requests for 4096 and 100 bytes come before the one for 4097,
    // because once a larger buffer exists at that depth, later requests are given that one.
    Case const cases[] = {
        {"a sibling asking as much", &b, 4096, true},
        {"a sibling asking less", &b, 100, true},
        {"a sibling asking more gets room of its own", &b, 4097, false},
        {"a plug-in one level below runs inside a: never shared", &c, 4096, false},
        {"the root runs around a: never shared", &root, 4096, false},
        {"another tree", &lone, 4096, false},
    };
    for (Case const& k : cases)
    {
        auto const got = k.plugin->BindBlockScratch(k.bytes);
        ASSERT_NE(got, nullptr) << k.what;
        EXPECT_GE(got->size(), k.bytes) << k.what;
        EXPECT_EQ(got == fromA, k.sameAsA) << k.what;
    }

    // Once a larger one is made, the depth's next set-ups take it, so the smaller goes with its last holder.
    auto const larger = b.BindBlockScratch(8192);
    EXPECT_NE(larger, fromA);
    // Watches the first buffer without holding it, so expired() tells when the last owner has let
    // go.
    std::weak_ptr<std::vector<std::byte>> const smaller = fromA;
    auto rebound = a.BindBlockScratch(4096);
    EXPECT_EQ(rebound, larger);
    // Even 16 bytes get the 8192-byte buffer: a request names the least room needed, not an exact
    // size.
    EXPECT_EQ(b.BindBlockScratch(16), larger);
    // This was the test's own hold. That the buffer is now gone shows that neither a nor b keeps
    // the old one after binding again.
    fromA.reset();
    EXPECT_TRUE(smaller.expired());
}
