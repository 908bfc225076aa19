/*
 * Tests the plug-in parameters that sit in front of the static and the dynamic equalizer. The
 * fixture registers the parameter set's factory, after which Create on an equalizer builds one
 * parameter object per band and Set reaches the concrete type. From there the tests move
 * parameters and look at the bands, or read names, flags and texts. A moved parameter writes its
 * band and raises needsInitialize, and the filter sections follow only when Initialize runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dsp/eq/NDynamicEqProcessor.h"
#include "dsp/eq/NEqualizerProcessor.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/eq/NEqualizerParameterSet.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "base/events/NEventProcessor.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
class NEqPlugin : public NAudioPlugin
{
public:
    // Clear runs in this destructor, while the object is still a complete NEqPlugin. The
    // parameters it lists belong to the equalizer's set, which each test creates first and which
    // therefore outlives the plug-in.
    ~NEqPlugin() override { Clear(); }
};

// The factory is a static shared by the whole process, so it is saved before Register replaces it
// and put back after each test.
class NEqualizerParameterSetTest : public NPluginTest
{
protected:
    void SetUp() override
    {
        NPluginTest::SetUp();
        previous = NEqualizerParameters::factory;
        NEqualizerParameterSet::Register();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the factory first, then the base fixture with its final
        // run of the event queue.
        NEqualizerParameters::factory = previous;
        NPluginTest::TearDown();
    }
    NEqualizerParameters::Factory previous = nullptr;
};

// The cast is unchecked. It holds only after Create has run with this fixture's factory in place;
// before that, parameters may not be dereferenced.
NEqualizerParameterSet& Set(NEqualizerBase& eq) { return static_cast<NEqualizerParameterSet&>(*eq.parameters); }
} // namespace

TEST_F(NEqualizerParameterSetTest, StaticSetRegistersSevenParametersPerBand)
{
    NEqualizerProcessor<0> eq;
    eq.Create(nullptr, 6, 0);
    ASSERT_TRUE(eq.parameters);
    // The name is set before AddParametersToPlugin because it becomes the prefix of the registered
    // names.
    Set(eq).name = NStringT<60>("Follower Eq");
    NEqPlugin plugin;
    Set(eq).AddParametersToPlugin(plugin);
    // Six bands of seven parameters give 42 entries, band after band, so entry 41 is the last
    // parameter of band 6.
    ASSERT_EQ(plugin.GetRegisteredCount(), 42);
    EXPECT_EQ(Utf8(plugin.GetEntry(0)->GetName()), "Follower Eq - EQ 1 - Enable 1");
    EXPECT_EQ(Utf8(plugin.GetEntry(41)->GetName()), "Follower Eq - EQ 6 - Harmonics semitones 6");
    for (int n = 1; n <= 6; ++n)
    {
        auto& b = *Set(eq).bandParameters[size_t(n - 1)];
        // The stored default is the base-10 logarithm of the frequency. The six bands divide 20 to
        // 20000 into seven equal logarithmic steps, which puts band 1 near 53.7 and band 6 near
        // 7455, with none on either end.
        EXPECT_NEAR(std::pow(10.0, b.frequency.value.defaultValue), 20.0 * std::pow(1000.0, n / 7.0), 1e-9);
        EXPECT_EQ(Utf8(b.q.GetParameterValueText()), "0.71");
    }
    // "- " already ends the name: no second separator.
    Set(eq).name = NStringT<60>("Side - ");
    NEqPlugin second;
    Set(eq).AddParametersToPlugin(second);
    EXPECT_EQ(Utf8(second.GetEntry(0)->GetName()), "Side - EQ 1 - Enable 1");
}

TEST_F(NEqualizerParameterSetTest, DynamicSetRegistersSeventeenPerBand)
{
    NDynamicEqProcessor eq;
    eq.Create(nullptr, 5, 0);
    NEqPlugin plugin;
    Set(eq).AddParametersToPlugin(plugin);
    // Five bands of seventeen give 85, and entry 16 closes the first band. No name was set here,
    // so the entry starts directly with "EQ 1" and has no leading separator.
    ASSERT_EQ(plugin.GetRegisteredCount(), 85);
    EXPECT_EQ(Utf8(plugin.GetEntry(16)->GetName()), "EQ 1 - Transient 1");
}

// The owner's host index and automation switch reach every parameter; the
// interpolated ones and the later dynamic ones are marked as the table says.
TEST_F(NEqualizerParameterSetTest, VersionsAndFlagsFollowTheOwner)
{
    for (bool automation : {false, true})
    {
        NDynamicEqProcessor eq;
        // Both settings have to be in place before Create, which builds the parameters that take
        // them over.
        eq.parameterHostIndex = 780;
        eq.parameterAutomationCompatibility = automation;
        eq.Create(nullptr, 2, 0);
        auto& b = *Set(eq).bandParameters[0];
        struct Row
        {
            NParameter* p;
            int version;
            bool interpolated;
        };
        // Parameters that follow the owner report its 780, while the later dynamic ones keep a
        // fixed index of their own whatever the owner says.
        Row const rows[] = {{&b.enable, 780, false},     {&b.frequency, 780, true},    {&b.gain, 780, true},
                            {&b.q, 780, true},           {&b.type, 780, false},        {&b.harmonics, 780, false},
                            {&b.dynamics, 780, true},    {&b.attack, 780, false},      {&b.rmsLength, 120000, false},
                            {&b.levelGain, 120000, false}, {&b.delay, 120000, false}, {&b.transient, 150000, false}};
        for (Row const& r : rows)
        {
            SCOPED_TRACE(Utf8(r.p->GetParameterName(0)));
            EXPECT_EQ(r.p->requestedHostIndex, r.version);
            EXPECT_EQ(r.p->HasFlag(NParameterFlags::SubBlockAutomation), r.interpolated);
            EXPECT_EQ(r.p->HasFlag(NParameterFlags::HostVisible), automation);
        }
        // The casts give the list a single element type; without them the compiler could not
        // deduce one from pointers to different parameter classes.
        for (NParameterDoubleBase const* p : {static_cast<NParameterDoubleBase const*>(&b.rmsLength), static_cast<NParameterDoubleBase const*>(&b.peakHold),
                                              static_cast<NParameterDoubleBase const*>(&b.threshold), static_cast<NParameterDoubleBase const*>(&b.levelGain),
                                              static_cast<NParameterDoubleBase const*>(&b.link), static_cast<NParameterDoubleBase const*>(&b.delay)})
            EXPECT_EQ(p->optionBits, 0x1);
        EXPECT_EQ(b.transient.optionBits, 0) << "the transient amount has no option bit";
        EXPECT_EQ(b.attack.optionBits, 0);
    }
}

TEST_F(NEqualizerParameterSetTest, QTextsAndTypeRatios)
{
    NEqualizerProcessor<0> eq;
    eq.Create(nullptr, 1, 0);
    auto& b = *Set(eq).bandParameters[0];
    struct Row
    {
        char const* text;
        double ratio;
    };
    // The ratio falls as Q rises: "20" is already at 0, and "0.01" at 1. Values beyond these ends,
    // such as "25" and "0", are limited instead of rejected.
    for (auto const& r : std::vector<Row>{{"1", 0.8227024747918825}, {"20", 0.0}, {"25", 0.0}, {"0", 1.0}, {"0.01", 1.0}})
        EXPECT_NEAR(b.q.ParseParameterValueText(NStringT<60>(r.text)), r.ratio, 1e-15) << r.text;

    // The same ratio of 0.5 selects type 4 in a static band but type 7 in a dynamic one, so a
    // ratio cannot be carried over between the two.
    b.type.SetParameterEdited(0.5);
    EXPECT_EQ(eq.bands[0].type, 4);
    NDynamicEqProcessor dy;
    dy.Create(nullptr, 1, 0);
    Set(dy).bandParameters[0]->type.SetParameterEdited(0.5);
    EXPECT_EQ(dy.bands[0].type, 7);
    // A variable-order shelf shows its width in percent.
    dy.bands[0].type = 4;
    // How the text is parsed depends on the band's current type: with type 4, "50" means half the
    // range, and "150" is limited to 1.0.
    EXPECT_NEAR(Set(dy).bandParameters[0]->q.ParseParameterValueText(NStringT<60>("50")), 0.5, 1e-15);
    EXPECT_NEAR(Set(dy).bandParameters[0]->q.ParseParameterValueText(NStringT<60>("150")), 1.0, 1e-15);
}

TEST_F(NEqualizerParameterSetTest, ParametersMoveTheBands)
{
    NEqualizerProcessor<0> eq;
    eq.Create(nullptr, 2, 0);
    eq.Setup(2, 48000.0);
    // Cleared by hand so that the checks below see only what the parameters raise themselves.
    eq.needsInitialize = false;
    auto& b = *Set(eq).bandParameters[1];
    b.gain.SetParameterEdited(1.0);
    EXPECT_EQ(eq.bands[1].Y, 24.0);
    // The exchange reads and clears the flag in one step, which makes the check after the repeated
    // edit meaningful.
    EXPECT_TRUE(eq.needsInitialize.exchange(false));
    // The return value tells whether the value changed, not whether the equalizer was notified:
    // this call returns false and still raises needsInitialize.
    EXPECT_FALSE(b.gain.SetParameterEdited(1.0));
    EXPECT_TRUE(eq.needsInitialize.load()); // announced again, though unchanged
    b.frequency.SetParameterProcessing(1.0);
    EXPECT_NEAR(eq.bands[1].snapshotX, MAXEQFREQUENCYLOG, 1e-12);
    // The switch turns over at one half, so 0.49 counts as off.
    b.enable.SetParameterEdited(0.49);
    EXPECT_FALSE(eq.bands[1].Enabled);
    // The gain was moved only through the edited route so far; this call carries its 24.0 over to
    // the snapshot.
    b.gain.InitializeByEdited();
    EXPECT_EQ(eq.bands[1].snapshotY, 24.0);

    // Fault: a static all-pass band was turned into a notch by binding; it stays an all-pass.
    eq.bands[0].type = 10;
    Set(eq).UpdateParameterAssociations();
    EXPECT_EQ(eq.bands[0].type, 10);
}

TEST_F(NEqualizerParameterSetTest, SectionParameters)
{
    NDynamicEqProcessor eq;
    eq.Create(nullptr, 2, 0);
    eq.Setup(2, 48000.0);
    NEqPlugin plugin;
    Set(eq).ActivateHP(&plugin, NStringT<60>("DEQ"));
    // The raw pointer is kept to compare identity: a second activation must reuse the same object,
    // because the plug-in's list refers to it.
    auto* first = Set(eq).highPassFrequency.get();
    eq.highPassFrequency = 3.0;
    // Fault: a second activation deleted the parameters the plug-in still listed.
    Set(eq).ActivateHP(&plugin, NStringT<60>("DEQ"));
    EXPECT_EQ(Set(eq).highPassFrequency.get(), first);
    // Activating again writes the parameter's own value, still at its minimum, over the 3.0 set
    // directly on the equalizer.
    EXPECT_EQ(eq.highPassFrequency, MINEQFREQUENCYLOG);
    Set(eq).ActivateLP(&plugin, NStringT<60>("DEQ"));
    EXPECT_EQ(Utf8(Set(eq).highPassType->GetParameterValueText()), "HP 12");
    EXPECT_EQ(Utf8(Set(eq).lowPassType->GetParameterValueText()), "LP 12");
    EXPECT_EQ(Utf8(Set(eq).highPassFrequency->GetParameterValueText()), "Off");
    // A cutoff at its minimum reads "Off", and Initialize must then leave the section out
    // altogether.
    eq.Initialize();
    EXPECT_FALSE(eq.highPassOn);
    EXPECT_FALSE(eq.lowPassOn);
    eq.needsInitialize = false;
    // The cutoff is a base-10 logarithm as well, so 2.0 stands for 100, the section frequency
    // checked below. The change only raises the flag, and the section appears with the next
    // Initialize.
    Set(eq).highPassFrequency->SetParameterProcessing(Set(eq).highPassFrequency->value.ValueToRatio(2.0));
    EXPECT_TRUE(eq.needsInitialize.load());
    eq.Initialize();
    ASSERT_TRUE(eq.highPassOn);
    EXPECT_EQ(eq.highPassCount, 1);
    EXPECT_NEAR(eq.highPassSections[0].frequency, 100.0, 1e-6);
    EXPECT_EQ(eq.highPassSections[0].type, NFilterType::HighPass);
}

TEST_F(NEqualizerParameterSetTest, ChangesQueueTheChangeEventWithoutAllocating)
{
    NEqualizerProcessor<0> eq;
    eq.Create(nullptr, 1, 0);
    eq.Setup(1, 48000.0);
    NTestListener listener;
    eq.OnChange.Add(&listener, &NTestListener::On);
    auto& b = *Set(eq).bandParameters[0];
    b.gain.SetParameterEdited(0.75);
    EXPECT_FALSE(b.gain.SetParameterEdited(0.75));
    NEventProcessor::Global.ExecuteEvents();
    // Both edits notify, even the one that changes nothing, but they share a single queued event.
    // Delivery waits for ExecuteEvents.
    EXPECT_EQ(listener.count, 1); // one waiting change at a time
    {
        // The scope encloses only the processing call and its check, so allocations made by the
        // set-up or by the event delivery are not counted.
        zntest::AllocationScope scope;
        b.gain.SetParameterProcessing(0.25); // as automation does on the audio thread
        EXPECT_EQ(scope.Count(), 0);
    }
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(listener.count, 2);
    // Initialize queues a change event of its own, which raises the count to three without any
    // parameter moving.
    eq.Initialize();
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(listener.count, 3);
    eq.OnChange.Delete(&listener);
}
