// The host interface: set-up rules, the input guard, the beat position and
// the arpeggiator's timing.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "plugin/core/NAudioPluginArp.h"
#include "plugin/core/NAudioPluginInterface.h"
#include "plugin/modulators/NLFO.h"
#include "params/values/NValueTempo.h"
#include "base/events/NEvent.h"
#include "tests/plugin/core/NGainTestPlugin.h"
#include "tests/plugin/core/NPluginCoreTestClock.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
class NAudioPluginInterfaceTest : public NPluginTest
{
protected:
    NGainTestPlugin* Make(NAudioPluginInterface& host, double rate = 48000.0)
    {
        auto* plugin = new NGainTestPlugin;
        EXPECT_TRUE(host.SetPlugin(plugin, "TEST"));
        host.SetSampleRate(rate);
        host.SetMaxBlockSize(1024);
        host.Setup(false);
        return plugin;
    }
};

struct Block
{
    explicit Block(int channels, int n, float value = 0.25f)
        : in(channels, std::vector<float>(size_t(n), value)), out(channels, std::vector<float>(size_t(n), 0.0f))
    {
        for (int c = 0; c < channels; ++c)
        {
            inPointers.push_back(in[c].data());
            outPointers.push_back(out[c].data());
        }
        // Room for the second bus.
        inPointers.resize(size_t(2 * channels), nullptr);
    }
    std::vector<std::vector<float>> in, out;
    std::vector<float*> inPointers, outPointers;
};
} // namespace

TEST_F(NAudioPluginInterfaceTest, SampleRateChangesOnlyByAtLeastTheTolerance)
{
    NAudioPluginInterface host;
    Make(host);
    EXPECT_FALSE(host.SetSampleRate(48000.0 + 5e-11));
    EXPECT_TRUE(host.SetSampleRate(48000.0 + 1e-9));
    EXPECT_TRUE(host.SetSampleRate(44100.0));
    EXPECT_FALSE(host.SetSampleRate(44100.0));
}

TEST_F(NAudioPluginInterfaceTest, SetupWithAnUnchangedCountDoesNothingAndLatencyReportingCanBeOff)
{
    NAudioPluginInterface host;
    NGainTestPlugin* plugin = Make(host);
    int const setups = plugin->setups;
    host.Setup(true);
    EXPECT_EQ(plugin->setups, setups);
    host.SetChannels(1, 1);
    host.Setup(true);
    EXPECT_EQ(plugin->setups, setups + 1);
    EXPECT_GE(plugin->channelStride, 2);

    plugin->latency = 64;
    host.Setup(false);
    EXPECT_EQ(host.reportedLatency, 64);
    // A change announced at once reaches the host at the next timer tick.
    plugin->latency = 96;
    NOnNotifyParams now(nullptr, 0);
    plugin->OnLatencyChangeHandler(now);
    host.OnTimer();
    EXPECT_EQ(host.reportedLatency, 96);
    host.latencyReporting = false;
    host.Setup(false);
    EXPECT_EQ(host.reportedLatency, 0);
}

// The guard once looked only at each channel's first sample, so NaN and
// Inf inside a block reached every module's state.
TEST_F(NAudioPluginInterfaceTest, NonFiniteInputFaultGuardZeroesTheChannelForThatBlockOnly)
{
    struct Case
    {
        char const* what;
        int at;
        float value;
        bool zeroed;
        int frames = 256;
    } const cases[] = {
        {"first sample 2e5", 0, 2e5f, true},
        {"first sample 9e4", 0, 9e4f, false},
        {"NaN inside", 100, std::numeric_limits<float>::quiet_NaN(), true},
        {"Inf inside", 200, std::numeric_limits<float>::infinity(), true},
        {"large but finite inside", 100, 1e6f, false},
        // The scan runs in groups of eight and then one by one.
        {"NaN last of a whole group", 255, std::numeric_limits<float>::quiet_NaN(), true},
        {"Inf in the odd tail", 258, -std::numeric_limits<float>::infinity(), true, 259},
        {"NaN in a block shorter than a group", 4, std::numeric_limits<float>::quiet_NaN(), true, 5},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        NAudioPluginInterface host;
        NGainTestPlugin* plugin = Make(host);
        plugin->gain.SetParameterEdited(1.0);
        plugin->gain.SetParameterProcessing(1.0);
        Block b(2, c.frames);
        b.in[0][size_t(c.at)] = c.value;
        host.ProcessAudio(b.inPointers.data(), b.outPointers.data(), c.frames);
        EXPECT_EQ(b.out[0][1] == 0.0f, c.zeroed);
        EXPECT_EQ(b.out[1][1], 0.25f) << "the other channel passes";
        for (float x : b.out[0])
            EXPECT_TRUE(std::isfinite(x));
        Block next(2, 256);
        host.ProcessAudio(next.inPointers.data(), next.outPointers.data(), 256);
        EXPECT_EQ(next.out[0][1], 0.25f) << "only that block";
    }
}

namespace
{
// Keeps the input pointers the interface hands the plug-in for a block.
class NInputWitness : public NAudioPluginInterface
{
public:
    void RunPlugin(float** inputs, float** outputs, int frames) override
    {
        std::copy(inputs, inputs + 4, seen);
        NAudioPluginInterface::RunPlugin(inputs, outputs, frames);
    }
    float* seen[4] = {};
};

bool AllZero(float const* x, int n)
{
    return std::all_of(x, x + n, [](float v) { return v == 0.0f; });
}
} // namespace

// Mended: one shared silence buffer stood in for every refused channel and for
// missing inputs alike, so the plug-in saw a refused main channel as the same
// buffer as a missing side-chain. A refused channel reads zeros from storage
// of its own; buffers stay as apart or as shared as the host gave them; the
// host's buffer is left as it was.
TEST_F(NAudioPluginInterfaceTest, RefusedChannelKeepsTheBufferLayoutTheHostGave)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    float const inf = std::numeric_limits<float>::infinity();
    // Host buffers: main left and right, side-chain left and right; -1 for none.
    struct Row
    {
        char const* what;
        int given[4];
        float bad[4]; // a sample for each buffer, 0 for none
        // The slots that must share one buffer, and those that must differ.
        std::vector<std::pair<int, int>> same, apart;
    };
    Row const rows[] = {
        {"refused left, no side-chain", {0, 1, -1, -1}, {nan, 0, 0, 0}, {{2, 3}}, {{0, 1}, {0, 2}}},
        {"refused left and side-chain left", {0, 1, 2, 3}, {nan, 0, inf, 0}, {}, {{0, 1}, {0, 2}, {2, 3}}},
        {"one refused buffer for both channels", {0, 0, -1, -1}, {-inf, 0, 0, 0}, {{0, 1}}, {{0, 2}}},
        {"one refused buffer for main and side-chain", {0, 1, 0, 1}, {nan, 0, 0, 0}, {{0, 2}, {1, 3}}, {{0, 1}}},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.what);
        NInputWitness host;
        NGainTestPlugin* plugin = Make(host);
        plugin->inputBusCount = 2;
        std::vector<std::vector<float>> buffers(4, std::vector<float>(256, 0.25f));
        for (int k = 0; k < 4; ++k)
            if (row.bad[k] != 0.0f)
                buffers[size_t(k)][100] = row.bad[k];
        float* inputs[4] = {};
        for (int k = 0; k < 4; ++k)
            inputs[k] = row.given[k] < 0 ? nullptr : buffers[size_t(row.given[k])].data();
        std::vector<float> left(256), right(256);
        float* outputs[2] = {left.data(), right.data()};
        host.ProcessAudio(inputs, outputs, 256);
        {
            zntest::AllocationScope scope;
            host.ProcessAudio(inputs, outputs, 256);
            EXPECT_EQ(scope.Count(), 0);
        }
        for (int k = 0; k < 4; ++k)
        {
            bool const refused = row.given[k] >= 0 && row.bad[row.given[k]] != 0.0f;
            ASSERT_NE(host.seen[k], nullptr) << "slot " << k;
            if (row.given[k] >= 0 && !refused)
            {
                EXPECT_EQ(host.seen[k], inputs[k]) << "slot " << k << " passes as given";
            }
            if (refused)
            {
                EXPECT_NE(host.seen[k], inputs[k]) << "slot " << k;
                EXPECT_TRUE(AllZero(host.seen[k], 256)) << "slot " << k;
                EXPECT_TRUE(std::isnan(inputs[k][100]) || std::isinf(inputs[k][100]))
                    << "slot " << k << ": the host's buffer was written";
            }
        }
        for (auto const& [a, b] : row.same)
            EXPECT_EQ(host.seen[a], host.seen[b]) << "slots " << a << " and " << b;
        for (auto const& [a, b] : row.apart)
            EXPECT_NE(host.seen[a], host.seen[b]) << "slots " << a << " and " << b;
    }
}

// A block longer than the set-up announced has no stand-in of that length: the
// refused channel is zeroed where the host gave it.
TEST_F(NAudioPluginInterfaceTest, RefusedChannelOfAnOverlongBlockIsZeroedInPlace)
{
    NInputWitness host;
    Make(host);
    Block b(2, 3000);
    b.in[0][2500] = std::numeric_limits<float>::quiet_NaN();
    host.ProcessAudio(b.inPointers.data(), b.outPointers.data(), 3000);
    EXPECT_EQ(host.seen[0], b.inPointers[0]);
    EXPECT_TRUE(AllZero(b.in[0].data(), 3000));
    EXPECT_EQ(host.seen[1], b.inPointers[1]);
}

TEST_F(NAudioPluginInterfaceTest, BeatPositionIsMovedBackByTheReportedLatency)
{
    NAudioPluginInterface host;
    NGainTestPlugin* plugin = Make(host, 48000.0);
    plugin->latency = 480;
    host.Setup(false);
    host.transport.tempo = 120.0;
    host.transport.beatPosition = 8.0;
    host.transport.flags = NAudioPluginTransportInfo::kPlaying;
    Block b(2, 64);
    host.ProcessAudio(b.inPointers.data(), b.outPointers.data(), 64);
    // 480 samples at 48 kHz and 120 bpm are 0.02 beats.
    EXPECT_NEAR(plugin->lastBeat, 8.0 - 480.0 * 120.0 / (60.0 * 48000.0), 1e-12);
    EXPECT_NEAR(plugin->lastBeat, 7.98, 1e-12);
}

TEST_F(NAudioPluginInterfaceTest, ProcessAudioAllocatesNothing)
{
    NAudioPluginInterface host;
    NGainTestPlugin* plugin = Make(host);
    plugin->gain.SetParameterEdited(0.5);
    Block b(2, 512);
    host.ProcessAudio(b.inPointers.data(), b.outPointers.data(), 512);
    zntest::AllocationScope scope;
    for (int i = 0; i < 8; ++i)
    {
        char const note[4] = {char(0x90), 60, 100, 0};
        plugin->ScheduleMIDIEvent(i * 13, note);
        plugin->ProcessHostAutomationRequest(i * 17, plugin->GetParameterIndex(plugin->gain), 0.1 * i);
        host.ProcessAudio(b.inPointers.data(), b.outPointers.data(), 512);
    }
    EXPECT_EQ(scope.Count(), 0);
}

namespace
{
class ArpPlugin : public NGainTestPlugin
{
public:
    ArpPlugin() { arpFeature = true; }
};

struct NoteLog : NMIDIProcessorBase
{
    void ProcessNotePerform(NMIDINoteParams& n, char) override
    {
        if ((n.flags & 0x80) != 0 && n.noteOn)
            played.push_back({n.key, blockStart + n.offset});
    }
    struct Played
    {
        int key;
        int64_t at;
    };
    std::vector<Played> played;
    int64_t blockStart = 0;
};

class ResetLFO : public NAudioPlugin::NLFO
{
public:
    explicit ResetLFO(NAudioPlugin& plugin_) : NAudioPlugin::NLFO(plugin_) {}
};
} // namespace

TEST_F(NAudioPluginInterfaceTest, ArpPlaysHeldNotesAscendingOnTempoStepsAndResetsModulators)
{
    ArpPlugin plugin;
    plugin.InitializePlugin();
    plugin.sampleRate = plugin.processingSampleRate = 48000.0;
    ASSERT_NE(plugin.arp, nullptr);
    EXPECT_NE(plugin.featureFlags & NPluginFeatureFlags::MIDIOutput, 0u);
    plugin.midiState.tempo = 120.0;
    NoteLog log;
    plugin.AddMIDIChild(log);
    ResetLFO lfo(plugin);
    lfo.ArpReset = true;
    lfo.phase = 0.3;
    plugin.LFOs().Add(&lfo);

    // G, C, E pressed in that order; played sorted.
    for (int key : {67, 60, 64})
    {
        uint8_t const on[4] = {0x90, uint8_t(key), 100, 0};
        plugin.DeliverMIDIEvent(0, on);
    }
    int starts = 0;
    log.played.reserve(64);
    {
        // Delivery and the arpeggiator's blocks allocate nothing.
        zntest::AllocationScope scope;
        for (int64_t t = 0; t < 48000; t += 500)
        {
            lfo.LFOPhase = 0.9;
            log.blockStart = t;
            plugin.arp->Process(500);
            if (lfo.LFOPhase == 0.3)
                ++starts;
        }
        uint8_t const touch[4] = {0xA0, 60, 30, 0};
        plugin.DeliverMIDIEvent(0, touch);
        EXPECT_EQ(scope.Count(), 0);
    }
    ASSERT_GE(log.played.size(), 6u);
    int const expected[] = {60, 64, 67, 60, 64, 67};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(log.played[size_t(i)].key, expected[i]);
        EXPECT_EQ(log.played[size_t(i)].at, int64_t(i) * 6000);
    }
    EXPECT_EQ(starts, 3) << "8 steps in a second: pattern starts at steps 0, 3 and 6";

    // Destroying the voices starts the pattern again from nothing.
    plugin.DestroyVoices();
    EXPECT_EQ(plugin.arp->heldCount, 0);
    plugin.LFOs().Clear();
    plugin.RemoveMIDIChild(log);
}

TEST_F(NAudioPluginInterfaceTest, ArpTempoParameterOffFollowsTheHostAndStoresThroughItsValues)
{
    ArpPlugin plugin;
    plugin.InitializePlugin();
    NAudioPlugin::NArp& arp = *plugin.arp;
    plugin.midiState.tempo = 90.0;
    EXPECT_EQ(Narrow(arp.tempo.GetParameterValueText()), "Off");
    EXPECT_DOUBLE_EQ(arp.GetTempo(), 90.0);
    arp.tempo.SetParameterEdited(0.5);
    EXPECT_NEAR(arp.GetTempo(), 209.375, 1e-9);
    EXPECT_NE(Narrow(arp.tempo.GetParameterValueText()).find("bpm"), std::string::npos);

    NXmlItem saved;
    NTestSave(plugin, saved);
    ASSERT_TRUE(saved.HasSubItem("Arp"));
    ArpPlugin back;
    back.InitializePlugin();
    NTestLoad(back, saved);
    EXPECT_NEAR(back.arp->GetTempo(), 209.375, 1e-9);
}

TEST_F(NAudioPluginInterfaceTest, MainLoopRunsDueTimersThenQueuedEventsAndIsNotReentered)
{
    NTestClock clock;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> event;
    NTestListener listener;
    event.Add(&listener, &NTestListener::On);
    std::vector<int> order;
    int nested = 0;
    NTimer timer;
    // The timer's handler queues an event and calls the loop again.
    timer.Start(10, [&] {
        order.push_back(listener.count);
        event.Execute(NEventProcessor::Global, NOnNotifyParams());
        int const before = listener.count;
        NAudioPluginInterface::RunMainLoop();
        nested += listener.count - before;
    });
    NAudioPluginInterface::RunMainLoop();
    EXPECT_TRUE(order.empty());
    clock.now = 20;
    NAudioPluginInterface::RunMainLoop();
    // Both due ticks ran before either queued event, and both events ran in the same call.
    EXPECT_EQ(order, (std::vector<int>{0, 0}));
    EXPECT_EQ(listener.count, 2);
    EXPECT_EQ(nested, 0);
    EXPECT_FALSE(NAudioPluginInterface::IsRunningMainLoop());
    timer.Stop();
}

TEST(NValueTempoTest, BeatLengthsGiveTempiAndTheRangeHolds)
{
    double number = 120.0;
    NValueTempo tempo(NTypeStorage<double, double>(&number), 10.0, 3200.0);
    struct Case
    {
        double seconds;
        double bpm;
    } const cases[] = {{0.25, 60.0}, {1.0, 60.0}, {2.0, 30.0}, {10.0, 10.0}, {100.0, 10.0}};
    for (Case const& c : cases)
    {
        EXPECT_TRUE(tempo.SetTime(c.seconds));
        EXPECT_DOUBLE_EQ(number, c.bpm) << c.seconds;
    }
    EXPECT_DOUBLE_EQ(tempo.increment, (3200.0 - 10.0) * 0.00025);
    EXPECT_DOUBLE_EQ(tempo.largeIncrement, 10.0 * tempo.increment);
}

namespace
{
class HeartbeatPlugin : public NGainTestPlugin
{
public:
    void ProcessUpdate() override
    {
        ++heartbeats;
        NGainTestPlugin::ProcessUpdate();
    }
    int heartbeats = 0;
};
} // namespace

TEST_F(NAudioPluginInterfaceTest, InterfaceTimerGivesTheHeartbeatOnlyWhileNoEditorIsShown)
{
    NTestClock clock;
    NAudioPluginInterface host;
    auto* plugin = new HeartbeatPlugin;
    ASSERT_TRUE(host.SetPlugin(plugin, "TEST"));
    host.SetSampleRate(48000.0);
    host.SetMaxBlockSize(1024);
    host.Setup(false);
    // Without an editor the interface's 100 ms timer is the only heartbeat.
    clock.AdvanceTo(250);
    EXPECT_EQ(plugin->heartbeats, 2);
    // A shown editor has its window's timer; the interface leaves it alone.
    int notAControl = 0;
    plugin->editor = reinterpret_cast<NControl*>(&notAControl);
    plugin->editorDisplayed = true;
    clock.AdvanceTo(550);
    EXPECT_EQ(plugin->heartbeats, 2);
    // A hidden one has none.
    plugin->editorDisplayed = false;
    clock.AdvanceTo(650);
    plugin->editor = nullptr;
    EXPECT_EQ(plugin->heartbeats, 3);
}
