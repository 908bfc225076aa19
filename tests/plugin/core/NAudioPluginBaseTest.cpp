/*
 * Checks how a plug-in registers its parameters, finds them by index or identifier, and takes
 * value changes from the host and the editor. Small plug-ins with a few parameters, or thousands,
 * are registered through AddParameter and then set up by InitializeParameters, which may reorder
 * the entries, so indices are asked for rather than assumed where order can change. A host request
 * or an editor change ends either as a point in the entry's NAutomationSchedule or as a value
 * applied at once, and the tests tell the two apart by the point count and the processing value.
 * The last tests take the schedule and its reserve of rooms alone, then follow the rooms inside a
 * plug-in.
 */
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
class NAudioPluginBaseTest : public NPluginTest
{
};

// Walks the whole registry, internal parameters included, so a test can compare the complete order
// with one string such as "A C B D".
std::string RegistryOrder(NAudioPluginBase& plugin)
{
    std::string order;
    for (int i = 0; i < plugin.GetRegisteredCount(); ++i)
        order += (i ? " " : "") + Utf8(plugin.GetParameterID(i));
    return order;
}

// B and D are hidden from the host, and nothing is registered here: each test chooses which
// parameters to add, in what order and under which section.
struct OrderPlugin : NAudioPlugin
{
    OrderPlugin()
    {
        a.SetD(this, "A", "A", "");
        b.SetD(this, "B", "B", "");
        c.SetD(this, "C", "C", "");
        d.SetD(this, "D", "D", "");
        b.SetFlag(NParameterFlags::HostVisible, false);
        d.SetFlag(NParameterFlags::HostVisible, false);
    }
    // The destructor body runs before the members are destroyed, so Clear() still meets live
    // parameters; the base class's destructor would come after they are gone.
    ~OrderPlugin() override { Clear(); }
    NParameterDoubleT<NTestLinear> a{0.0, 1.0, 0.0}, b{0.0, 1.0, 0.0}, c{0.0, 1.0, 0.0}, d{0.0, 1.0, 0.0};
};

// Sorting is stable: A and C move ahead of B and D, and each pair keeps its order. With
// keepsParameterOrder set, the order of registration stands and C stays at index 2 instead of 1;
// the host count is 2 either way.
TEST_F(NAudioPluginBaseTest, HostFacingParametersComeFirstInTheirOwnOrder)
{
    for (bool keep : {false, true})
    {
        OrderPlugin p;
        p.keepsParameterOrder = keep;
        for (NParameter* x : {&p.a, &p.b, &p.c, &p.d})
            p.AddParameter(*x, NStringT<60>());
        p.InitializeParameters(0);
        EXPECT_EQ(RegistryOrder(p), keep ? "A B C D" : "A C B D");
        EXPECT_EQ(p.GetParameterCount(), 2);
        EXPECT_EQ(p.GetRegisteredCount(), 4);
        EXPECT_EQ(p.GetParameterIndex(p.c), keep ? 2 : 1);
        // Hiding a parameter from the host clears HostVisible alone; it can still be automated.
        EXPECT_TRUE(p.d.HasFlag(NParameterFlags::Automated));
    }
}

TEST_F(NAudioPluginBaseTest, RegistrationWithVersionAndHostRequest)
{
    // A hostRequest of -1 asks for no change of the flag, 0 clears it and 1 sets it. With
    // keepLarger the higher of the two versions stays, so 120000 survives a given 90000; without
    // it the given version replaces the old one.
    struct Case
    {
        char const* name;
        int oldVersion;
        int version;
        int hostRequest;
        char keepLarger;
        int expectedVersion;
        bool expectedHost;
    };
    Case const cases[] = {
        {"given version replaces", 120000, 90000, -1, 0, 90000, true},
        {"larger kept", 120000, 90000, -1, 1, 120000, true},
        {"given larger wins", 90000, 120000, -1, 1, 120000, true},
        {"request 0 clears", 0, 0, 0, 0, 0, false},
        {"request 1 sets", 0, 0, 1, 0, 0, true},
    };
    for (Case const& c : cases)
    {
        OrderPlugin p;
        p.a.version = c.oldVersion;
        // The flag starts opposite to what a request of 0 or 1 asks for, so a registration that
        // ignored the request would fail the check below.
        p.a.SetFlag(NParameterFlags::HostVisible, c.hostRequest != 1);
        p.AddParameter(p.a, "Section", c.version, c.hostRequest, c.keepLarger);
        EXPECT_EQ(p.a.version, c.expectedVersion) << c.name;
        if (c.hostRequest >= 0)
        {
            EXPECT_EQ(p.a.HasFlag(NParameterFlags::HostVisible), c.expectedHost) << c.name;
        }
        // The identifier is already joined from section and ID at this point, without
        // InitializeParameters.
        EXPECT_EQ(Utf8(p.GetParameterID(0)), "Section - A") << c.name;
    }
}

// Registering fills in an owner only where there is none: "Loose" gets p, while other.a keeps its
// own plug-in. The repeat under "Again" adds no entry and does not rename the first one, so the
// identifier stays "Loose" and the count 2.
TEST_F(NAudioPluginBaseTest, RegistrationSetsAMissingOwnerAndIgnoresRepeats)
{
    OrderPlugin p;
    OrderPlugin other;
    NParameterDoubleT<NTestLinear> loose{0.0, 1.0, 0.0};
    loose.SetD(nullptr, "Loose", "Loose", "");
    p.AddParameter(loose, NStringT<60>());
    p.AddParameter(other.a, NStringT<60>());
    p.AddParameter(loose, "Again");
    EXPECT_EQ(loose.owner, &p);
    EXPECT_EQ(other.a.owner, &other);
    EXPECT_EQ(p.GetRegisteredCount(), 2);
    EXPECT_EQ(Utf8(p.GetParameterID(0)), "Loose");
    // Locals are destroyed in reverse order, loose and other before p, so the registry is emptied
    // while the parameters it refers to still exist.
    p.ClearParameters();
    EXPECT_EQ(p.GetRegisteredCount(), 0);
}

// An entry for another plug-in's parameter holds no points and carries no
// schedule of its own: a host point waits in that plug-in's entry, or applies
// at once where the plug-in has not registered the parameter.
static_assert(sizeof(NAudioPluginBase::NAutomationEntry) <= 40, "an entry per parameter and ancestor");

// The same request is sent through p in both rounds; only whether the owner has an entry for the
// parameter decides if the value waits there or takes effect immediately.
TEST_F(NAudioPluginBaseTest, AnotherPluginsParameterWaitsInItsOwnersEntryOrAppliesAtOnce)
{
    for (bool registeredByOwner : {false, true})
    {
        OrderPlugin p;
        OrderPlugin other;
        if (registeredByOwner)
        {
            other.AddParameter(other.a, NStringT<60>());
            other.InitializeParameters(0);
        }
        p.AddParameter(p.a, NStringT<60>());
        p.AddParameter(other.a, "Other");
        p.InitializeParameters(0);
        NAudioPluginBase::NAutomationEntry& own = *p.GetEntry(p.GetParameterIndex(p.a));
        NAudioPluginBase::NAutomationEntry& foreign = *p.GetEntry(p.GetParameterIndex(other.a));
        EXPECT_TRUE(own.holdsPoints);
        EXPECT_FALSE(foreign.holdsPoints);
        // Requests for an index at or above the host-facing count are dropped, so without this the
        // checks below could fail for the wrong reason.
        ASSERT_LT(p.GetParameterIndex(other.a), p.GetParameterCount());

        p.ProcessHostAutomationRequest(7, p.GetParameterIndex(other.a), 0.25);
        EXPECT_EQ(foreign.GetSchedule().GetCount(), 0) << registeredByOwner;
        EXPECT_FALSE(foreign.GetSchedule().HasRoom()) << registeredByOwner;
        if (registeredByOwner)
        {
            // The point is looked up in the owner's registry, where the parameter has an index of
            // its own, unrelated to its index in p.
            NAutomationSchedule const& waiting = other.GetEntry(other.GetParameterIndex(other.a))->GetSchedule();
            ASSERT_EQ(waiting.GetCount(), 1);
            EXPECT_EQ(waiting[0].offset, 7);
            EXPECT_DOUBLE_EQ(other.a.GetParameterProcessing(), 0.0) << "the point waits for its sample";
        }
        else
        {
            EXPECT_DOUBLE_EQ(other.a.GetParameterProcessing(), 0.25) << "nowhere to wait";
        }
        // The plug-in's own parameter waits in p's own entry in both rounds, so it is the foreign
        // owner that makes the difference above.
        p.ProcessHostAutomationRequest(9, p.GetParameterIndex(p.a), 0.5);
        ASSERT_EQ(own.GetSchedule().GetCount(), 1);
        EXPECT_EQ(own.GetSchedule()[0].offset, 9);
        // other is destroyed before p, so p must let go of other.a here.
        p.ClearParameters();
    }
}

// Identifiers: "Delay - Time", "Delay - Feedback", "Filter - Cutoff",
// "Filter - Resonance"; older versions called the cutoff "Frequency".
struct LookupPlugin : NAudioPlugin
{
    LookupPlugin()
    {
        time.SetD(this, "Time", "Time", "");
        feedback.SetD(this, "Feedback", "Feedback", "");
        cutoff.SetD(this, "Cutoff", "Cutoff", "");
        resonance.SetD(this, "Resonance", "Resonance", "");
        AddParameter(time, "Delay");
        AddParameter(feedback, "Delay");
        AddParameter(cutoff, "Filter");
        AddParameter(resonance, "Filter");
        InitializeParameters(0);
    }
    ~LookupPlugin() override { Clear(); }
    // Rewrites an older identifier in place and returns true; for other texts it returns false and
    // leaves id as it was. The comparison is exact, so "frequency" in lower case would not be
    // translated.
    bool GetBCParameterID(NStringT<60>& id) override
    {
        if (Utf8(id) != "Frequency")
            return false;
        id = "Filter - Cutoff";
        return true;
    }
    NParameterDoubleT<NTestLinear> time{0.0, 1.0, 0.0}, feedback{0.0, 1.0, 0.0}, cutoff{0.0, 1.0, 0.0},
        resonance{0.0, 1.0, 0.0};
};

TEST_F(NAudioPluginBaseTest, LookupByIdentifierExactOlderAndClosest)
{
    struct Case
    {
        char const* id;
        int expected;
        char const* found;
        bool logged;
    };
    // Expected indices follow the registration order, 0 for Time to 3 for Resonance. A difference
    // in case alone counts as exact and is not logged; a translated or closest match is. "Delay
    // Time" matches without the joint and "Resonance" by one whole word, but "Feed", only part of
    // a word, finds nothing and leaves the found text empty.
    Case const cases[] = {
        {"Delay - Time", 0, "Delay - Time", false},
        {"delay - FEEDBACK", 1, "Delay - Feedback", false},
        {"Frequency", 2, "Filter - Cutoff", true},
        {"Delay Time", 0, "Delay - Time", true},
        {"Resonance", 3, "Filter - Resonance", true},
        {"delay feedback", 1, "Delay - Feedback", true},
        {"Reverb Size", -1, "", false},
        {"Feed", -1, "", false},
        {"", -1, "", false},
    };
    for (Case const& c : cases)
    {
        // A new plug-in for each case, because the replacement log keeps its text until the next
        // initialisation and would carry over.
        LookupPlugin p;
        NStringT<60> found;
        EXPECT_EQ(p.GetParameterByID(NStringT<60>(c.id), &found), c.expected) << c.id;
        EXPECT_EQ(Utf8(found), c.found) << c.id;
        EXPECT_EQ(!p.shared->parameterReplacementLog.IsEmpty(), c.logged) << c.id;
        // The found text is optional: a null pointer gives the same index.
        EXPECT_EQ(p.GetParameterByID(NStringT<60>(c.id), nullptr), c.expected) << c.id;
    }
    LookupPlugin p;
    EXPECT_EQ(p.GetParameterByIDIfExists("Frequency"), -1) << "exact lookups translate nothing";
    p.GetParameterByID("Delay Time", nullptr);
    EXPECT_EQ(Utf8(p.shared->parameterReplacementLog), "Parameter \"Delay Time\" was replaced by \"Delay - Time\".\n");
    p.InitializeParameters(0);
    EXPECT_TRUE(p.shared->parameterReplacementLog.IsEmpty()) << "initialising empties the log";
}

TEST_F(NAudioPluginBaseTest, HostAutomationSetsEditedAndSchedulesOrAppliesAtOnce)
{
    NTestPlugin p;
    NTestListener listener;
    p.mix.OnChange.Add(&listener, &NTestListener::On);
    int const mix = p.GetParameterIndex(p.mix);
    int const active = p.GetParameterIndex(p.active);

    // A ratio of 0.25 is 25 in the parameter's own units. The edited value moves at once, while
    // the processing value stays at its initial 50 until the point at offset 10 is reached.
    p.ProcessHostAutomationRequest(10, mix, 0.25);
    EXPECT_DOUBLE_EQ(p.mix.GetEdited(), 25.0);
    EXPECT_DOUBLE_EQ(p.mix.GetProcessing(), 50.0) << "continuous values wait for their point";
    // Held by reference, so the later counts read the entry's current schedule and not a copy.
    NAutomationSchedule const& s = p.GetEntry(mix)->GetSchedule();
    ASSERT_EQ(s.GetCount(), 1);
    EXPECT_EQ(s[0].offset, 10);
    EXPECT_DOUBLE_EQ(s[0].ratio, 0.25);
    // The listener's count is checked after the queued events have run; here the test runs the
    // queue itself.
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(listener.count, 1) << "the GUI hears of it";

    p.ProcessHostAutomationRequest(20, mix, 0.25);
    EXPECT_EQ(s.GetCount(), 1) << "an unchanged value schedules nothing";

    p.ProcessHostAutomationRequest(5, active, 0.0);
    EXPECT_FALSE(p.active.GetState()) << "a discrete parameter takes the value at once";
    EXPECT_EQ(p.GetEntry(active)->GetSchedule().GetCount(), 0);

    // From here a continuous parameter skips the schedule too. The ratio 1.5 is limited to 1,
    // giving 100 on both sides, and the one point left is still the one from offset 10.
    p.appliesAutomationAtOnce = true;
    p.ProcessHostAutomationRequest(30, mix, 1.5);
    EXPECT_DOUBLE_EQ(p.mix.GetEdited(), 100.0) << "values beyond 1 are limited";
    EXPECT_DOUBLE_EQ(p.mix.GetProcessing(), 100.0);
    EXPECT_EQ(s.GetCount(), 1);
}

TEST_F(NAudioPluginBaseTest, HostAutomationOutsideTheHostParametersIsDropped)
{
    NTestPlugin p;
    int const tone = p.GetParameterIndex(p.tone);
    // Confirms that tone lies past the host-facing range; otherwise its row below would not test
    // an internal parameter.
    ASSERT_GE(tone, p.GetParameterCount());
    struct Case
    {
        char const* name;
        int index;
        double value;
    };
    Case const cases[] = {
        {"negative index", -1, 0.5},
        {"internal parameter", tone, 0.9},
        {"beyond the registry", 1000, 0.5},
        {"NaN", p.GetParameterIndex(p.mix), std::nan("")},
    };
    // All the requests go to one plug-in, and the two values checked afterwards must still be the
    // initial ones.
    for (Case const& c : cases)
        p.ProcessHostAutomationRequest(0, c.index, c.value);
    EXPECT_DOUBLE_EQ(p.tone.GetEdited(), 0.0);
    EXPECT_DOUBLE_EQ(p.mix.GetEdited(), 50.0);
}

// Host automation must never wait: a lock held elsewhere drops the request.
TEST_F(NAudioPluginBaseTest, HostAutomationIsDroppedWhileALockIsHeldElsewhere)
{
    for (int which = 0; which < 2; ++which)
    {
        NTestPlugin p;
        NRWLock& lock = which == 0 ? p.automationLock : p.processingLock;
        // The handshake between the threads: 1 means the holder has the lock, 2 that the request
        // has been made and the lock may go. Without it the request could run before the lock is
        // taken or after it is released.
        std::atomic<int> stage{0};
        std::thread holder([&] {
            lock.Enter(true, 1, false);
            stage = 1;
            while (stage.load() != 2)
                std::this_thread::yield();
            lock.Exit(1);
        });
        while (stage.load() != 1)
            std::this_thread::yield();
        // The holder keeps the lock until stage becomes 2, which happens only after this call
        // returns, so a request that waited for the lock would hang the test.
        p.ProcessHostAutomationRequest(0, p.GetParameterIndex(p.mix), 0.9);
        stage = 2;
        // Joining first makes sure the lock is released before the second request, which must
        // succeed.
        holder.join();
        EXPECT_DOUBLE_EQ(p.mix.GetEdited(), 50.0) << (which == 0 ? "automation lock" : "processing lock");
        p.ProcessHostAutomationRequest(0, p.GetParameterIndex(p.mix), 0.9);
        EXPECT_DOUBLE_EQ(p.mix.GetEdited(), 90.0) << "taken once free";
    }
}

TEST_F(NAudioPluginBaseTest, SendAllAutomationReportsEveryHostParameterOnce)
{
    NTestPlugin p;
    p.InitializeParameters(0); // a second initialisation attaches nothing twice
    // An edit without a notification, so the report must carry the current edited value, 0.25 for
    // this parameter.
    p.mix.SetParameterEdited(0.25);
    p.SendAllAutomation();
    ASSERT_EQ(int(p.sent.size()), p.GetParameterCount());
    for (int i = 0; i < p.GetParameterCount(); ++i)
    {
        EXPECT_EQ(p.sent[i].index, i);
        EXPECT_DOUBLE_EQ(p.sent[i].ratio, p.GetParameter(i)->GetParameterEdited());
    }
    p.sent.clear();
    // Clearing SendWithAll on one host-facing parameter leaves just that one out, hence one report
    // fewer.
    p.count.SetFlag(NParameterFlags::SendWithAll, false);
    p.SendAllAutomation();
    EXPECT_EQ(int(p.sent.size()), p.GetParameterCount() - 1);
}

TEST_F(NAudioPluginBaseTest, EditorChangeSendsToTheHostAndSchedulesForProcessing)
{
    NTestPlugin p;
    int const mix = p.GetParameterIndex(p.mix);
    p.mix.SetParameterEdited(0.75);
    // One notification serves both sides: the host is sent the index and ratio, and the entry gets
    // a point at offset 0, the start of the block.
    p.mix.NotifyChanged(1, 0, 1);
    ASSERT_EQ(p.sent.size(), 1u);
    EXPECT_EQ(p.sent[0].index, mix);
    EXPECT_DOUBLE_EQ(p.sent[0].ratio, 0.75);
    ASSERT_EQ(p.GetEntry(mix)->GetSchedule().GetCount(), 1);
    EXPECT_EQ(p.GetEntry(mix)->GetSchedule()[0].offset, 0);

    // An internal parameter is not sent, but its value still travels.
    p.sent.clear();
    p.tone.SetParameterEdited(1.0);
    p.tone.NotifyChanged(1, 0, 1);
    EXPECT_TRUE(p.sent.empty());
    EXPECT_EQ(p.GetEntry(p.GetParameterIndex(p.tone))->GetSchedule().GetCount(), 1);
}

// A graph registers tens of thousands of parameters in each ancestor:
// registration must not cost a heap call per parameter, and the registry's
// tables must keep finding every parameter as they grow.
struct ManyPlugin : NAudioPlugin
{
    // Only creates and names the parameters; registering is left to the test, so its cost can be
    // measured alone.
    explicit ManyPlugin(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            // Each parameter has its own allocation, so its address stays the same while the
            // vector grows and moves its pointers; the registry is later asked for parameters by
            // address.
            params.push_back(std::make_unique<NParameterDoubleT<NTestLinear>>(0.0, 1.0, 0.0));
            NStringT<60> const id = Text("Param " + std::to_string(i));
            params.back()->SetD(this, NStringT<4>(id), NStringT<4>(id), "");
        }
    }
    ~ManyPlugin() override { Clear(); }
    std::vector<std::unique_ptr<NParameterDoubleT<NTestLinear>>> params;
};

TEST_F(NAudioPluginBaseTest, ManyRegistrationsShareTheirSectionsAndAreAllFound)
{
    int const n = 3000;
    int const sections = 4;
    // Parameters and section names are made before the allocation scope opens, so their own heap
    // calls are not counted.
    ManyPlugin p(n);
    NStringT<60> names[sections];
    for (int s = 0; s < sections; ++s)
        names[s] = Text("A long section name, number " + std::to_string(s) + ", well past any inline room");
    {
        zntest::AllocationScope scope;
        // The index i * sections / n gives runs of neighbours with the same section: with 3000 and
        // 4, parameters 0 to 749 share the first name and 750 starts the second. Sharing the text
        // relies on such runs, and the limit of 150 calls leaves no room for one per parameter.
        for (int i = 0; i < n; ++i)
            p.AddParameter(*p.params[size_t(i)], names[i * sections / n]);
        // Entry blocks, a few table rebuilds, one text per section.
        EXPECT_LT(scope.Count(), n / 20);
    }
    p.InitializeParameters(0);
    NParameterDoubleT<NTestLinear> stranger(0.0, 1.0, 0.0);
    EXPECT_EQ(p.GetParameterIndex(stranger), -1);
    // Every seventh parameter is enough to reach all four sections and keeps the string work
    // small.
    for (int i = 0; i < n; i += 7)
    {
        NParameter const& q = *p.params[size_t(i)];
        int const index = p.GetParameterIndex(q);
        ASSERT_GE(index, 0) << i;
        EXPECT_EQ(p.GetParameter(index), &q) << i;
        std::string const id = Utf8(names[i * sections / n]) + " - Param " + std::to_string(i);
        EXPECT_EQ(Utf8(p.GetParameterID(index)), id);
        // Folded case finds it too; a near miss does not.
        std::string upper = id;
        // std::toupper is undefined for negative values other than EOF, so a plain char is made
        // unsigned first.
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(p.GetParameterByIDIfExists(Text(upper)), index) << upper;
        EXPECT_EQ(p.GetParameterByIDIfExists(Text(id + "x")), -1) << id;
    }
    // Clearing must empty both ways of finding a parameter, by address and by identifier.
    p.ClearParameters();
    EXPECT_EQ(p.GetParameterIndex(*p.params[0]), -1);
    EXPECT_EQ(p.GetParameterByIDIfExists(Text(Utf8(names[0]) + " - Param 0")), -1);
}

// Entries hold their run's section while later runs replace the registry's
// latest, and a registry cleared and filled again names every run anew.
TEST_F(NAudioPluginBaseTest, EntriesKeepTheSectionOfTheirRunAcrossRunsAndRebuilds)
{
    int const n = 12;
    ManyPlugin p(n);
    // Twelve parameters over five runs: i * 5 / 12 puts 0 to 2 in the first, 3 and 4 in the
    // second, 5 to 7 in the third, 8 and 9 in the fourth, 10 and 11 in the last. One long text
    // comes back after other runs, and the empty one checks entries without a section.
    std::string const sections[] = {"First section, longer than any inline room", "Second", "",
                                    "First section, longer than any inline room", "B"};
    int const runs = int(std::size(sections));
    for (int round = 0; round < 2; ++round)
    {
        // The second round registers in reverse, so each run changes its text.
        auto sectionOf = [&](int i) { return sections[size_t(round == 0 ? i * runs / n : runs - 1 - i * runs / n)]; };
        // In round two parameter 0 gets "B" and parameter 11 the long text, while the middle run
        // has no section both times. An entry still holding its old section would show up here.
        for (int i = 0; i < n; ++i)
            p.AddParameter(*p.params[size_t(i)], Text(sectionOf(i)));
        p.InitializeParameters(0);
        for (int i = 0; i < n; ++i)
        {
            int const index = p.GetParameterIndex(*p.params[size_t(i)]);
            ASSERT_GE(index, 0) << i;
            std::string const tail = "Param " + std::to_string(i);
            std::string const section = sectionOf(i);
            EXPECT_EQ(Utf8(p.GetEntry(index)->GetSection()), section) << round << " " << i;
            // Without a section the identifier is the ID alone, with no joint in front.
            EXPECT_EQ(Utf8(p.GetParameterID(index)), section.empty() ? tail : section + " - " + tail) << round;
        }
        // Needed before the next round: a parameter still registered would be taken as a repeat
        // and keep its old section.
        p.ClearParameters();
    }
}

// The parameter-to-entry map stays at most half full; past 4096 slots it is
// no wider than that needs, and it finds each parameter it grew past.
TEST_F(NAudioPluginBaseTest, ParameterIndexFollowsTheRegisteredCount)
{
    // The counts lie on and just past powers of two, such as 8 and 9 or 1024 and 1025, where a
    // table has to grow, and reach far enough to pass the 4096-slot limit.
    int const counts[] = {1, 8, 9, 100, 1024, 1025, 3000, 20000};
    for (int const n : counts)
    {
        SCOPED_TRACE(n);
        ManyPlugin p(n);
        EXPECT_EQ(p.GetParameterIndexBytes(), 0u) << "nothing registered, nothing held";
        for (int i = 0; i < n; ++i)
            p.AddParameter(*p.params[size_t(i)], NStringT<60>());
        size_t const bytes = p.GetParameterIndexBytes();
        size_t const slotBytes = sizeof(void*);
        size_t const slots = bytes / slotBytes;
        // With 3000 parameters at least 6000 slots are needed; a power of two gives 8192, which is
        // also below the limit of 12000 for a large table.
        EXPECT_GE(slots, size_t(2 * n)) << "at most half full";
        if (slots > 4096)
            EXPECT_LT(slots, size_t(4 * n)) << "a large table is no wider than half full needs";
        else
            EXPECT_LE(slots, std::max<size_t>(64, size_t(8 * n))) << "a small one grows fourfold";
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(p.GetParameterIndex(*p.params[size_t(i)]), i) << i;
        // Complete, it narrows to at most five eighths full, no wider than that needs.
        p.InitializeParameters(0);
        // The bounds are multiplied by 5 to stay in whole numbers. For 20000 parameters, five
        // eighths full needs 32000 slots: 32768 passes, while 65536 would exceed the upper bound
        // of 64000.
        size_t const compact = p.GetParameterIndexBytes() / slotBytes;
        EXPECT_GE(compact * 5, size_t(8 * n)) << "at most five eighths full";
        EXPECT_LE(compact * 5, std::max<size_t>(80, size_t(16 * n))) << "the narrowest power of two";
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(p.GetParameter(p.GetParameterIndex(*p.params[size_t(i)])), p.params[size_t(i)].get()) << i;
        // A parameter it never registered probes to an empty slot, wherever the table wraps.
        ManyPlugin stranger(64);
        for (auto const& q : stranger.params)
            ASSERT_EQ(p.GetParameterIndex(*q), -1);
    }
}

TEST(NAutomationScheduleTest, PointsStaySortedDropTinyMovesAndOverwriteTheLastWhenFull)
{
    // Add takes an offset, a ratio and the current value. A new point is compared with the point
    // before it, or with the current value if there is none, and is refused when the difference is
    // tiny.
    NAutomationSchedule s;
    EXPECT_FALSE(s.Add(40, 5e-9, 0.0)) << "below 1e-8 of the current value";
    EXPECT_TRUE(s.Add(30, 0.3, 0.0));
    EXPECT_TRUE(s.Add(10, 0.1, 0.0));
    EXPECT_TRUE(s.Add(20, 0.2, 0.0));
    // A negative offset is kept as 0, so this point comes first in the order below.
    EXPECT_TRUE(s.Add(-5, 0.05, 0.0));
    EXPECT_FALSE(s.Add(25, 0.2 + 1e-9, 0.0)) << "below 1e-8 of the point before it";
    EXPECT_TRUE(s.Add(20, 0.25, 0.0)) << "same offset goes after the earlier point";
    int const offsets[] = {0, 10, 20, 20, 30};
    double const ratios[] = {0.05, 0.1, 0.2, 0.25, 0.3};
    ASSERT_EQ(s.GetCount(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(s[i].offset, offsets[i]);
        EXPECT_DOUBLE_EQ(s[i].ratio, ratios[i]);
    }

    s.Clear();
    // Ratios alternate between 0 and 1 and the current value is 0.5, so no point is close enough
    // to the one before it to be refused, and the schedule really fills.
    for (int i = 0; i < NAutomationSchedule::kCapacity; ++i)
        ASSERT_TRUE(s.Add(i, (i % 2) ? 1.0 : 0.0, 0.5));
    EXPECT_TRUE(s.Add(1000, 0.5, 0.5));
    ASSERT_EQ(s.GetCount(), NAutomationSchedule::kCapacity);
    EXPECT_EQ(s[63].offset, 1000) << "the last slot gave way";
    EXPECT_EQ(s[62].offset, 62);
    // Offset 3 is already taken at index 3, so the new point goes to index 4 and the later ones
    // move up by one. The point at 1000 falls off the end, leaving 62 in the last slot.
    EXPECT_TRUE(s.Add(3, 0.5, 0.5));
    EXPECT_EQ(s[4].offset, 3);
    EXPECT_EQ(s[63].offset, 62) << "still sorted after an early point arrives full";

    NAutomationSchedule none(false);
    EXPECT_FALSE(none.Add(10, 0.5, 0.0)) << "a container's entry for another plug-in's parameter keeps nothing";
    EXPECT_EQ(none.GetCount(), 0);
}

TEST(NAutomationScheduleTest, ReserveGivesRoomsWithoutAllocatingAndRefillsWhatWasTaken)
{
    constexpr int kSize = NAutomationRoomReserve::kSize;
    // The count of live rooms is shared by all schedules, so the test compares with its value at
    // the start instead of with zero.
    size_t const live = NAutomationSchedule::GetLiveRoomCount();
    NAutomationSchedule held, none(false);
    NAutomationRoomReserve reserve;
    EXPECT_FALSE(reserve.GiveRoom(none)) << "an empty reserve gives nothing";
    reserve.Fill();
    EXPECT_EQ(reserve.GetAvailable(), kSize);
    // One room belongs to held and the rest to the reserve; none, built with false, has no room
    // yet.
    EXPECT_EQ(NAutomationSchedule::GetLiveRoomCount(), live + 1 + kSize);
    {
        // Fill makes the rooms ahead of time, outside this scope, so that giving one away and
        // adding a point to it need no heap call.
        zntest::AllocationScope scope;
        EXPECT_TRUE(reserve.GiveRoom(held));
        EXPECT_EQ(reserve.GetAvailable(), kSize) << "a schedule with a room takes none";
        EXPECT_TRUE(reserve.GiveRoom(none));
        EXPECT_EQ(reserve.GetAvailable(), kSize - 1);
        EXPECT_TRUE(none.Add(10, 0.5, 0.0)) << "the given room keeps points";
        EXPECT_EQ(scope.Count(), 0);
    }
    reserve.Fill();
    EXPECT_EQ(reserve.GetAvailable(), kSize);
    EXPECT_EQ(NAutomationSchedule::GetLiveRoomCount(), live + 2 + kSize) << "only the taken room was made again";
    // Only the unused rooms are freed; held and none keep theirs, which leaves two above the
    // start.
    reserve.Release();
    EXPECT_EQ(reserve.GetAvailable(), 0);
    EXPECT_EQ(NAutomationSchedule::GetLiveRoomCount(), live + 2);
}

// Only the entries that points can reach hold a room: the host-facing
// continuous ones from set-up, another one once it gets a first point.
TEST_F(NAudioPluginBaseTest, RoomsGoToTheEntriesThatPointsReach)
{
    // Taken before the plug-in exists, so the final count covers its entries' rooms and its
    // reserve.
    size_t const live = NAutomationSchedule::GetLiveRoomCount();
    NTestPlugin p;
    struct Case
    {
        NParameter* parameter;
        bool room;
    };
    Case const cases[] = {
        {&p.mix, true},    {&p.gain, true},   {&p.depth, true}, {&p.count, false}, {&p.mode, false},
        {&p.active, false}, {&p.filter, false}, {&p.cutoff, true}, {&p.tone, false}, {&p.page, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(p.GetEntry(p.GetParameterIndex(*c.parameter))->GetSchedule().HasRoom(), c.room)
            << Utf8(c.parameter->GetParameterName(0));
    // The four are mix, gain, depth and cutoff, the rows marked true above.
    EXPECT_EQ(p.GetRoomCount(), 4);
    EXPECT_EQ(p.pointRoomReserve.GetAvailable(), NAutomationRoomReserve::kSize);
    EXPECT_EQ(NAutomationSchedule::GetLiveRoomCount(), live + 4 + NAutomationRoomReserve::kSize);

    // An edit of the internal parameter on the main thread gives it one.
    p.tone.SetParameterEdited(0.75);
    p.tone.NotifyChanged(1, 0, 1);
    EXPECT_TRUE(p.GetEntry(p.GetParameterIndex(p.tone))->GetSchedule().HasRoom());
    EXPECT_EQ(p.GetRoomCount(), 5);
    // The edit adds a room to the entry and still leaves the reserve full, so the audio side loses
    // nothing by it.
    EXPECT_EQ(p.pointRoomReserve.GetAvailable(), NAutomationRoomReserve::kSize);
    EXPECT_EQ(p.pointsWithoutRoom.load(), 0);
}

// Inside a block the first point of an entry without a room takes one of the
// reserve; with the reserve empty it is dropped and its value applies at once.
// Neither allocates.
TEST_F(NAudioPluginBaseTest, AFirstPointInsideABlockTakesAReservedRoomOrIsDropped)
{
    NTestPlugin p;
    NAudioPluginBase::NAutomationEntry& entry = *p.GetEntry(p.GetParameterIndex(p.tone));
    NAutomationSchedule const& schedule = entry.GetSchedule();
    // Owns the schedules that receive the reserve's rooms, keeping those rooms out of reach until
    // the test ends.
    std::vector<std::unique_ptr<NAutomationSchedule>> taken;
    ASSERT_FALSE(schedule.HasRoom());
    for (int i = 0; i < NAutomationRoomReserve::kSize; ++i)
    {
        taken.push_back(std::make_unique<NAutomationSchedule>(false));
        ASSERT_TRUE(p.pointRoomReserve.GiveRoom(*taken.back()));
    }
    ASSERT_EQ(p.pointRoomReserve.GetAvailable(), 0);

    // The order matters: the first round needs the empty reserve and the entry without a room, and
    // ends by refilling the reserve from which the second round takes its room.
    for (bool reserved : {false, true})
    {
        ASSERT_TRUE(p.processingLock.Enter(false, 0, false)) << "as a block holds it";
        {
            zntest::AllocationScope scope;
            // Called directly with the entry, since tone is internal and a host request for it
            // would be dropped.
            p.ScheduleAutomationEvent(entry, 12, reserved ? 0.25 : 0.75, p.tone.GetParameterProcessing());
            EXPECT_EQ(scope.Count(), 0) << reserved;
        }
        p.processingLock.Exit(0);
        EXPECT_EQ(schedule.HasRoom(), reserved);
        if (reserved)
        {
            ASSERT_EQ(schedule.GetCount(), 1);
            EXPECT_EQ(schedule[0].offset, 12);
            // 0.5 is the value the first round applied; the new ratio 0.25 has not touched it yet.
            EXPECT_DOUBLE_EQ(p.tone.GetProcessing(), 0.5) << "the point waits for its sample";
            EXPECT_EQ(p.pointRoomReserve.GetAvailable(), NAutomationRoomReserve::kSize - 1);
        }
        else
        {
            EXPECT_EQ(schedule.GetCount(), 0);
            EXPECT_DOUBLE_EQ(p.tone.GetProcessing(), 0.5) << "the dropped point's value applies at once";
            EXPECT_EQ(p.pointsWithoutRoom.load(), 1);
            // The main thread's set-up fills the reserve again.
            p.InitializeParameters(0);
            EXPECT_EQ(p.pointRoomReserve.GetAvailable(), NAutomationRoomReserve::kSize);
        }
    }
    // Still 1: the second round found a room and dropped nothing, and initialising does not reset
    // the count.
    EXPECT_EQ(p.pointsWithoutRoom.load(), 1);
}
} // namespace
