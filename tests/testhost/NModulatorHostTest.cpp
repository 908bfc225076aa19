// Modulators rendered through the test host: any block split gives the same
// output, blocks allocate nothing, NaN and Inf never escape, and the state
// chunk round-trips byte for byte.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "testhost/NTestHost.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/plugin/modulators/NModulatorTestPlugin.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using NLFO = NAudioPlugin::NLFO;

// Adds nothing to NPluginTest; it only gives these tests a suite name of their own.
class NModulatorHostTest : public NPluginTest
{
};

// Four modulators on the gain and offset targets: an LFO, a follower, a
// random generator and a pitch follower blended with the LFO.
void Configure(NModulatorTestPlugin& plugin)
{
    NLFO& lfo = *plugin.LFOs()[0];
    *lfo.Frequency.value.value = 3.0;
    lfo.Frequency.InitializeByEdited();
    auto& gain = plugin.AddTarget(lfo, 1);
    *gain.Value.value.value = 0.2;
    *gain.MaxValue.value.value = 0.9;
    NLFO& follower = *plugin.LFOs()[1];
    follower.SetMode(1);
    plugin.AddTarget(follower, 2);
    NLFO& random = *plugin.LFOs()[2];
    random.SetMode(3);
    // This needs more than one target to matter, so the random generator gets two below, 3 and 4.
    random.RandomSettings.EachTargetDifferent = true;
    plugin.AddTarget(random, 3);
    plugin.AddTarget(random, 4);
    NLFO& pitch = *plugin.LFOs()[3];
    pitch.SetMode(4);
    *pitch.PitchSettings.LFOModulation.value.value = 0.5;
    plugin.AddTarget(pitch, 5);
    for (int k = 0; k < 4; ++k)
    {
        // Both the edited and the processing value are written, here and wherever these tests
        // switch a parameter on, so that the two agree before the first block runs.
        plugin.LFOs()[k]->Enabled.SetParameterEdited(1.0);
        plugin.LFOs()[k]->Enabled.SetParameterProcessing(1.0);
    }
}

// Fixed seeds, different for left and right, so the two channels do not carry the same signal.
NTestHostAudio Input(long long frames)
{
    NTestHostAudio a;
    a.rate = 48000.0;
    a.channels.push_back(zntest::Noise(int(frames), 11));
    a.channels.push_back(zntest::Noise(int(frames), 12));
    return a;
}

// Builds a new plugin and host on every call, so no modulator phase or random state carries over
// from one render to the next and two results can be compared bit for bit.
NTestHostAudio Render(NTestHostAudio const& in, std::vector<int> const& blocks, std::string const& stateOut = "",
                     bool synced = false, std::vector<NTestHostEvent> const& events = {})
{
    auto* plugin = new NModulatorTestPlugin(1, 4);
    NTestHost host(plugin);
    Configure(*plugin);
    if (synced)
    {
        // The LFO and the random generator follow the host's tempo and position.
        for (int k : {0, 2})
        {
            NLFO& lfo = *plugin->LFOs()[k];
            lfo.Sync.enabled.SetParameterEdited(1.0);
            lfo.Sync.enabled.SetParameterProcessing(1.0);
        }
    }
    NTestHostOptions options;
    options.blocks = blocks;
    options.stateOut = stateOut;
    NTestHostAudio out;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failed render the caller still gets whatever is in out, which is why the tests check
    // Frames() before they rely on the length.
    EXPECT_TRUE(host.Render(in, events, options, out, error)) << error;
    return out;
}

using zntest::SameBits;
} // namespace

TEST_F(NModulatorHostTest, OutputIsTheSameForAnyBlockSplit)
{
    NTestHostAudio const in = Input(9000);
    NTestHostAudio const whole = Render(in, {9000});
    // Must stop the test on failure, since the memcmp below reads 9000 floats from the output.
    ASSERT_EQ(whole.Frames(), 9000);
    // The modulation moves the output: it is not the input.
    EXPECT_NE(std::memcmp(whole.channels[0].data(), in.channels[0].data(), sizeof(float) * 9000), 0);
    // Sizes such as 7 do not divide the length: 1285 blocks of 7 cover 8995 frames and leave 5, so
    // a short last block is covered too.
    for (auto const& blocks : std::vector<std::vector<int>>{{1}, {7}, {64}, {512}, {3, 100, 17, 1024, 1}})
        EXPECT_TRUE(SameBits(Render(in, blocks), whole)) << blocks.size() << " " << blocks[0];
}

TEST_F(NModulatorHostTest, SynchronisedOutputIsTheSameForAnyBlockSplit)
{
    auto event = [](int64_t sample, NTestHostEvent::Verb verb, double number, bool on) {
        NTestHostEvent e;
        e.sample = sample;
        e.verb = verb;
        e.number = number;
        e.on = on;
        return e;
    };
    using Verb = NTestHostEvent::Verb;
    struct Case
    {
        char const* name;
        std::vector<NTestHostEvent> events;
    };
    // A tempo whose beats per sample is not a short binary fraction, so a
    // host that sums its position block by block rounds differently per cut.
    std::vector<Case> const cases{
        {"playing", {event(0, Verb::Tempo, 97.3, false), event(0, Verb::Play, 0.0, true)}},
        {"stopped", {event(0, Verb::Tempo, 97.3, false)}},
        {"stopped, then playing from a new tempo",
         {event(0, Verb::Tempo, 131.0, false), event(2500, Verb::Play, 0.0, true), event(6001, Verb::Tempo, 77.7, false)}},
    };
    NTestHostAudio const in = Input(9000);
    // The later events fall inside blocks, not on their edges: 2500 and 6001 are not multiples of
    // 7, 64 or 333. With blocks of 64, for example, 2500 lies 4 samples into the block that starts
    // at 2496.
    for (Case const& c : cases)
    {
        // Each case needs its own reference, because tempo and transport change what the
        // synchronised modulators do.
        NTestHostAudio const whole = Render(in, {9000}, "", true, c.events);
        ASSERT_EQ(whole.Frames(), 9000) << c.name;
        for (auto const& blocks : std::vector<std::vector<int>>{{1}, {7}, {64}, {333}, {3, 100, 17, 1024, 1}})
            EXPECT_TRUE(SameBits(Render(in, blocks, "", true, c.events), whole)) << c.name << ": " << blocks.size()
                                                                                  << " " << blocks[0];
    }
}

TEST_F(NModulatorHostTest, BlocksAllocateNothingAndNonFiniteInputNeverEscapes)
{
    // Driven without NTestHost, so the count below covers the plugin's processing and not a host's
    // own work. The set-up is therefore done here: InitializePlugin comes before Configure, and
    // the sample rate is set before Setup.
    NModulatorTestPlugin plugin(1, 4);
    plugin.InitializePlugin();
    Configure(plugin);
    plugin.sampleRate = 48000.0;
    plugin.Setup();
    // 2048 is the largest block used below, so every call stays within these buffers.
    std::vector<float> left = zntest::Noise(2048, 3), right = zntest::Noise(2048, 4);
    std::vector<float> outLeft(2048), outRight(2048);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    NMIDIState state;
    state.tempo = 120.0;
    // A first block outside the counted scope, so that one-time allocations are not counted. It is
    // shorter than the 2048 block below, so a buffer that grew with the block size would still
    // show up.
    plugin.Full_Process(in, out, 512, state);
    {
        zntest::AllocationScope scope;
        for (int n : {512, 1, 77, 300, 2048})
            plugin.Full_Process(in, out, n, state);
        EXPECT_EQ(scope.Count(), 0);
    }
    // Written into the vectors that in[] already points to, so the next calls see them. Both
    // channels get a bad value, at different positions.
    left[100] = std::nanf("");
    right[7] = INFINITY;
    left[900] = -INFINITY;
    // The same buffers go in four times, so the plugin meets the bad values again with the state
    // that earlier blocks left behind.
    for (int block = 0; block < 4; ++block)
    {
        plugin.Full_Process(in, out, 2048, state);
        for (int i = 0; i < 2048; ++i)
            ASSERT_TRUE(std::isfinite(outLeft[size_t(i)]) && std::isfinite(outRight[size_t(i)])) << block << " " << i;
        // Finite output alone is not enough: a NaN kept in a target's processing value would
        // outlast the block.
        for (auto& t : plugin.targets)
            ASSERT_TRUE(std::isfinite(t->GetParameterProcessing()));
    }
}

TEST_F(NModulatorHostTest, StateChunkRoundTripsByteForByte)
{
    tooltest::TempFolder folder("zn_modulator_state");
    std::string const first = folder.path + "/first.state";
    std::string const second = folder.path + "/second.state";
    NTestHostAudio const in = Input(4000);
    Render(in, {256}, first);
    {
        // Configure is deliberately not called on this plugin, so the settings checked below have
        // to come from the loaded chunk.
        auto* plugin = new NModulatorTestPlugin(1, 4);
        NTestHost host(plugin);
        NTestHostOptions options;
        options.blocks = {256};
        options.stateIn = first;
        options.stateOut = second;
        NTestHostAudio out;
        std::string error;
        ASSERT_TRUE(host.Render(in, {}, options, out, error)) << error;
        // Byte equality would also hold if both files left these settings out, so two of them are
        // checked directly.
        EXPECT_EQ(plugin->LFOs()[3]->Mode, 4);
        EXPECT_EQ(plugin->LFOs()[0]->items.GetCount(), 1);
    }
    tooltest::Bytes const a = tooltest::ReadFile(first);
    tooltest::Bytes const b = tooltest::ReadFile(second);
    // Two empty results would compare equal and prove nothing.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

namespace
{
// Only modulator `solo` runs, on the gain, so its own output is heard.
NTestHostAudio RenderSolo(NTestHostAudio const& in, std::vector<int> const& blocks, int solo,
                          std::vector<NTestHostEvent> const& events)
{
    auto* plugin = new NModulatorTestPlugin(1, 4);
    NTestHost host(plugin);
    Configure(*plugin);
    for (int k = 0; k < 4; ++k)
    {
        // Overrides Configure, which has just enabled all four modulators.
        double const on = k == solo ? 1.0 : 0.0;
        plugin->LFOs()[k]->Enabled.SetParameterEdited(on);
        plugin->LFOs()[k]->Enabled.SetParameterProcessing(on);
        plugin->LFOs()[k]->Sync.enabled.SetParameterEdited(1.0);
        plugin->LFOs()[k]->Sync.enabled.SetParameterProcessing(1.0);
    }
    // Configure already put modulator 0 on target 1, so only the others still have to be added to
    // it.
    if (solo != 0)
        plugin->AddTarget(*plugin->LFOs()[solo], 1);
    NTestHostOptions options;
    options.blocks = blocks;
    NTestHostAudio out;
    std::string error;
    EXPECT_TRUE(host.Render(in, events, options, out, error)) << error;
    return out;
}
} // namespace

// The random generator and the pitch follower, each alone on the gain with
// synchronisation on and the host playing: a tone that changes pitch, so
// the pitch detection really moves the target.
TEST_F(NModulatorHostTest, SynchronisedRandomAndPitchAreTheSameForAnyBlockSplit)
{
    NTestHostAudio in;
    in.rate = 48000.0;
    for (int c = 0; c < 2; ++c)
    {
        std::vector<float> x(30000);
        double phase = 0.0;
        for (int i = 0; i < 30000; ++i)
        {
            // 220 Hz for the first half, then a jump to 330 Hz and a rise of 0.01 Hz per sample:
            // 380 Hz at sample 20000, almost 480 Hz at the end. Summing the phase keeps the wave
            // continuous across the jump, where computing it from f and i would make it break.
            double const f = i < 15000 ? 220.0 : 330.0 + 0.01 * double(i - 15000);
            phase += 2.0 * M_PI * f / 48000.0;
            x[size_t(i)] = float(0.5 * std::sin(phase));
        }
        in.channels.push_back(x);
    }
    NTestHostEvent tempo, play;
    tempo.verb = NTestHostEvent::Verb::Tempo;
    tempo.number = 97.3;
    play.verb = NTestHostEvent::Verb::Play;
    play.on = true;
    for (int solo : {2, 3})
    {
        NTestHostAudio const whole = RenderSolo(in, {30000}, solo, {tempo, play});
        // The gain moves: output over input is not one constant.
        double lo = 1e9, hi = -1e9;
        // Samples near a zero crossing are left out, because dividing by them would give huge or
        // undefined ratios. If no sample passed, hi - lo would stay at -2e9 and the check below
        // would fail.
        for (size_t i = 0; i < 30000; ++i)
            if (std::fabs(in.channels[0][i]) > 0.1f)
            {
                double const r = double(whole.channels[0][i]) / double(in.channels[0][i]);
                lo = std::min(lo, r);
                hi = std::max(hi, r);
            }
        EXPECT_GT(hi - lo, 0.05) << solo;
        for (auto const& blocks : std::vector<std::vector<int>>{{1}, {13}, {512}, {4096}, {2047, 5}})
            EXPECT_TRUE(SameBits(RenderSolo(in, blocks, solo, {tempo, play}), whole))
                << solo << ": " << blocks.size() << " " << blocks[0];
    }
}
