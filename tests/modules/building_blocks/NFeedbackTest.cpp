// The Feedback module: exact loops, lengths from time and tempo, the
// channel record taken and cleared, rings reserved for the delay the
// settings reach and grown off the audio thread, and the separate-read ring.
#include <cmath>

#include "base/events/NEventProcessor.h"

#include "modules/building_blocks/feedback/NDelaySeparateRead.h"
#include "modules/building_blocks/feedback/NFeedbackPlugin.h"
#include "tests/modules/building_blocks/NStereoLaws.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NModuleChecks.h"

namespace
{
struct FeedbackRig
{
    explicit FeedbackRig(double rate = 44100.0) : m("Feedback")
    {
        NTestHostAudio a = zntest::StereoNoise(rate, 64);
        m.Render(a, "", {64});
        plugin = static_cast<NFeedbackPlugin*>(m.plugin);
        SetVolume(1.0);
    }
    // An edit on the main thread: the rings grow for it, then the change
    // reaches the module.
    void SetDelay(double seconds)
    {
        *plugin->delay.processing = seconds;
        *plugin->delay.value.value = seconds;
        NOnNotifyParams change(plugin, 0);
        plugin->OnTimingChange(change);
        plugin->AnyChangeNotify();
    }
    void SetVolume(double v)
    {
        *plugin->volume.processing = v;
        plugin->volume.previous = v;
    }
    // One block: the module runs, then the "sender" after it writes x into
    // record c, as the grid does for a module placed after the Feedback.
    // Both channels carry the same signal; n <= 4096. No allocation.
    void Block(int c, float const* in, float* out, float* sent, int n)
    {
        float* ins[2] = {const_cast<float*>(in), const_cast<float*>(in)};
        float* outs[2] = {out, right.data()};
        plugin->ProcessBasicPlugin(ins, outs, n);
        auto& record = plugin->shared->feedback->channels[c];
        if (record.sendBuffers.GetCount() < 2)
        {
            record.sendBuffers.Add(sent);
            record.sendBuffers.Add(sent);
        }
        record.sendBuffers[0] = sent;
        record.sendBuffers[1] = sent;
        record.sendLength = n;
        record.sendChannels = 2;
    }
    std::vector<float> right = std::vector<float>(4096);
    zntest::ModuleHost m;
    NFeedbackPlugin* plugin;
};

// The length from the current settings once the main thread has served the
// grow request the first look raised.
void UpdateGrown(NFeedbackPlugin& p)
{
    p.UpdateDelayLength(true);
    p.ProcessUpdate();
    p.UpdateDelayLength(true);
}

} // namespace

TEST(NFeedbackPluginTest, LengthsAndRequestedBlocksFromDelay)
{
    struct
    {
        double seconds;
        int length;
        int block;
    } const cases[] = {{0.0, 1, 1}, {0.01, 441, 441}, {1.0, 44100, 1024}};
    for (auto const& c : cases)
    {
        FeedbackRig rig;
        rig.SetDelay(c.seconds);
        EXPECT_EQ(rig.plugin->delayLength, c.length);
        EXPECT_EQ(rig.plugin->ownBlockSizeLimit, c.block);
        EXPECT_EQ(rig.plugin->GetTailSamples(), c.length);
    }
}

TEST(NFeedbackPluginTest, TempoSyncedLengthIsSyncMulHalfNotes)
{
    FeedbackRig rig;
    NFeedbackPlugin& p = *rig.plugin;
    *p.hostSync.enabled.state = 1;
    *p.hostSync.length.value.value = 9; // "1 / 4"
    *p.syncMul.value.value = 7;
    p.hostSync.Update();
    p.midiState.tempo = 120.0;
    UpdateGrown(p);
    EXPECT_EQ(p.delayLength, 7 * 11025);
    // Without a tempo the Delay parameter holds.
    p.midiState.tempo = -1.0;
    UpdateGrown(p);
    EXPECT_EQ(p.delayLength, 441);
}

// Law: the synced note length s = whole note / N, N = note value x 1.5
// ("Triplets"), x 4/3 ("Dotted"), x 1.25 ("Tuplets"), divided by Count; the
// delay is Sync mul x trunc(s / 2). A whole note at 120 bpm and 44.1 kHz is
// 88200 samples. Phase has no effect: the loop's length has no phase.
TEST(NFeedbackPluginTest, SyncTypeCountAndPhaseSetTheSyncedLength)
{
    struct
    {
        int type, count, mul;
        double phase;
        int length;
    } const cases[] = {
        {1, 1, 1, 0.0, 7350},        // 1/4 triplets: 14700
        {2, 2, 3, 0.0, 3 * 16537},   // 1/4 dotted over 2: 33075
        {3, 3, 2, 0.0, 2 * 26460},   // 1/4 tuplets over 3: 52920
        {0, 5, 1, 0.4, 55125},       // 1/4 over 5: 110250
        {0, 1, 1, 0.75, 11025},      // phase ignored
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.length);
        FeedbackRig rig;
        NFeedbackPlugin& p = *rig.plugin;
        *p.hostSync.enabled.state = 1;
        *p.hostSync.length.value.value = 9; // "1 / 4"
        *p.hostSync.type.value.value = c.type;
        *p.hostSync.count.value.value = c.count;
        *p.hostSync.phase.value.value = c.phase;
        *p.hostSync.phase.processing = c.phase;
        *p.syncMul.value.value = c.mul;
        p.hostSync.Update();
        p.midiState.tempo = 120.0;
        UpdateGrown(p);
        EXPECT_EQ(p.delayLength, c.length);
    }
}

TEST(NFeedbackPluginTest, SlowTempoAtHighRateIsLimitedToTheDelayRangeWithoutAllocating)
{
    // Used to be computed in 32 bits: 64 * (s / 2) overflowed and grew a
    // multi-gigabyte ring on the audio thread.
    FeedbackRig rig(192000.0);
    NFeedbackPlugin& p = *rig.plugin;
    *p.hostSync.enabled.state = 1;
    *p.hostSync.length.value.value = 0; // "128" whole notes
    *p.syncMul.value.value = 64;
    p.hostSync.Update();
    p.midiState.tempo = 20.0;
    std::vector<float> in(64, 0.0f), out(64), sent(64, 0.25f);
    rig.Block(0, in.data(), out.data(), sent.data(), 64);
    p.ProcessUpdate();
    zntest::AllocationScope scope;
    rig.Block(0, in.data(), out.data(), sent.data(), 64);
    rig.Block(0, in.data(), out.data(), sent.data(), 64);
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_EQ(p.delayLength, 1920000);
    EXPECT_EQ(p.lines[0].length, 1920000);
}

TEST(NFeedbackPluginTest, ALoopReturnsItsSignalExactlyLSamplesLater)
{
    for (int block : {441, 100, 37})
    {
        SCOPED_TRACE(block);
        FeedbackRig rig;
        rig.SetDelay(0.01);
        int const total = 4000;
        std::vector<float> x = zntest::Noise(total, 9), y(static_cast<size_t>(total)), silence(x.size(), 0.0f);
        for (int t = 0; t < total; t += block)
        {
            int const n = std::min(block, total - t);
            rig.Block(0, silence.data() + t, y.data() + t, x.data() + t, n);
        }
        for (int t = 441; t < total; ++t)
            ASSERT_EQ(y[size_t(t)], x[size_t(t - 441)]) << t;
        for (int t = 0; t < 441; ++t)
            ASSERT_EQ(y[size_t(t)], 0.0f) << t;
    }
}

TEST(NFeedbackPluginTest, TheRecordIsTakenOnceAndTheChannelShownAs16IsRecord15)
{
    FeedbackRig rig;
    rig.m.SetText("Channel", "16");
    EXPECT_EQ(*rig.plugin->channel.value.value, 15);
    rig.SetDelay(0.001);
    std::vector<float> in(32, 0.0f), out(32), sent(32, 0.5f);
    rig.Block(15, in.data(), out.data(), sent.data(), 32);
    auto& record = rig.plugin->shared->feedback->channels[15];
    EXPECT_EQ(record.sendLength, 32);
    rig.Block(15, in.data(), out.data(), sent.data(), 32);
    // Taken and cleared in the run, then sent again by the "sender".
    rig.plugin->ProcessBasicPlugin(nullptr, nullptr, 0);
    float* ins[2] = {in.data(), in.data()};
    std::vector<float> o2(32);
    float* outs[2] = {out.data(), o2.data()};
    rig.plugin->ProcessBasicPlugin(ins, outs, 32);
    EXPECT_EQ(record.sendLength, 0);
    EXPECT_EQ(record.sendChannels, 0);
}

TEST(NFeedbackPluginTest, NothingSentGivesTheInputTimesInputVolumeAndClippingBoundsTheLoop)
{
    FeedbackRig rig;
    *rig.plugin->inputVolume.processing = 0.5;
    rig.plugin->inputVolume.previous = 0.5;
    std::vector<float> in(16, 0.8f), out(16), outR(16);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {out.data(), outR.data()};
    rig.plugin->ProcessBasicPlugin(ins, outs, 16);
    EXPECT_FLOAT_EQ(out[15], 0.8f * 0.25f) << "gain = value squared";

    // L = 16: what was sent in one block comes out in the next.
    FeedbackRig loop;
    *loop.plugin->inputVolume.processing = 0.5;
    loop.plugin->inputVolume.previous = 0.5;
    loop.SetDelay(16.5 / 44100.0);
    std::vector<float> loud(16, 3.0f), zero(16, 0.0f), y(16);
    loop.Block(0, zero.data(), y.data(), loud.data(), 16);
    loop.Block(0, in.data(), y.data(), loud.data(), 16);
    EXPECT_FLOAT_EQ(y[15], 1.0f + 0.8f * 0.25f) << "the delayed part clipped to 1, then the input added";
}

// Law: squared volume with a squared knob travel, gain = (r²)², for the
// loop's Volume on the returned signal and Input volume on the input; the
// two are read back from the sound by least squares.
TEST(NFeedbackPluginTest, VolumeAndInputVolumeFollowTheSquaredVolumeLaw)
{
    struct
    {
        double volume, input;
    } const cases[] = {{0.45, 0.0}, {0.8, 0.3}, {0.62, 0.9}, {1.0, 0.55}};
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.volume);
        FeedbackRig rig;
        rig.SetDelay(0.01);
        *rig.plugin->clip.state = 0;
        for (auto [id, r] : {std::pair{"Volume", c.volume}, std::pair{"InputVolume", c.input}})
        {
            NParameter& p = rig.m.Parameter(id);
            p.SetParameterEdited(r);
            p.InitializeByEdited();
        }
        int const total = 441 * 8;
        std::vector<float> sent = zntest::Noise(total, 17), in = zntest::Noise(total, 18), y(size_t(total), 0.0f);
        for (int t = 0; t < total; t += 441)
            rig.Block(0, in.data() + t, y.data() + t, sent.data() + t, 441);
        std::vector<float> returned(size_t(total), 0.0f);
        std::copy(sent.begin(), sent.end() - 441, returned.begin() + 441);
        std::vector<double> const g = zntest::laws::Fit({&returned, &in}, y, 882, size_t(total));
        EXPECT_NEAR(g[0], std::pow(c.volume, 4.0), 1e-5) << "Volume";
        EXPECT_NEAR(g[1], std::pow(c.input, 4.0), 1e-5) << "Input volume";
    }
}

// The rings hold the delay the settings give at set-up (plus a block's
// room), not the longest Delay.
TEST(NFeedbackPluginTest, SetUpRingsHoldTheCurrentDelay)
{
    struct
    {
        double seconds;
        int length;
    } const cases[] = {{0.1, 4410}, {0.01, 441}, {2.0, 88200}};
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        zntest::ModuleHost m("Feedback");
        auto& p = *static_cast<NFeedbackPlugin*>(m.plugin);
        zntest::SetValue(p.delay, c.seconds);
        m.Render(zntest::StereoNoise(44100.0, 64), "", {64});
        EXPECT_EQ(p.delayLength, c.length);
        ASSERT_EQ(p.lines.size(), 2u);
        for (auto const& line : p.lines)
        {
            EXPECT_GE(line.capacity, c.length + 64);
            EXPECT_LE(line.capacity, std::max(c.length, 1024) + 4096) << "not the 10 s maximum";
            EXPECT_EQ(line.buffer.size(), size_t(line.capacity));
        }
        EXPECT_GE(p.ReservedDelaySamples(), c.length);
    }
}

// A Delay edited on the main thread grows the rings when the change is
// delivered, so the next block plays the full length without allocating.
TEST(NFeedbackPluginTest, AMainThreadEditGrowsTheRingsBeforeTheNextBlock)
{
    FeedbackRig rig;
    NFeedbackPlugin& p = *rig.plugin;
    NParameter& delay = rig.m.Parameter("Delay");
    // 9 s: 10 · r^4 = 9.
    delay.SetParameterEdited(std::pow(0.9, 0.25));
    delay.InitializeByEdited();
    NEventProcessor::Global.ExecuteEvents();
    int const length = int(std::trunc(p.delay.GetProcessing() * 44100.0));
    ASSERT_GT(length, 396800);
    EXPECT_GE(p.ReservedDelaySamples(), length);
    p.SetParametersChanged();
    std::vector<float> in(64, 0.0f), out(64), sent(64, 0.25f);
    zntest::AllocationScope scope;
    rig.Block(0, in.data(), out.data(), sent.data(), 64);
    rig.Block(0, in.data(), out.data(), sent.data(), 64);
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_FALSE(p.GrowthRequested());
    EXPECT_EQ(p.delayLength, length);
    EXPECT_EQ(p.lines[0].length, length);
}

// A Delay raised on the audio thread plays at what the rings hold and asks;
// the heartbeat grows them, keeping the ring's samples, and the next block
// plays the full length. No block allocates.
TEST(NFeedbackPluginTest, ARiseOnTheAudioThreadIsHeldUntilTheHeartbeatGrowsTheRings)
{
    FeedbackRig rig;
    NFeedbackPlugin& p = *rig.plugin;
    std::vector<float> in(64, 0.0f), out(64), sent(64, 0.25f);
    rig.Block(0, in.data(), out.data(), sent.data(), 64);
    int64_t const held = p.ReservedDelaySamples();
    ASSERT_LT(held, 44100);
    int64_t allocations = 0;
    {
        zntest::AllocationScope scope;
        *p.delay.processing = 1.0;
        p.AnyChangeNotify();
        rig.Block(0, in.data(), out.data(), sent.data(), 64);
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(p.GrowthRequested());
    EXPECT_EQ(p.delayLength, held);
    EXPECT_EQ(p.lines[0].length, held);
    EXPECT_LE(p.lines[0].length, p.lines[0].capacity);
    std::vector<float> const ring(p.lines[0].buffer.begin(), p.lines[0].buffer.begin() + held);

    p.ProcessUpdate();
    EXPECT_FALSE(p.GrowthRequested());
    EXPECT_GE(p.ReservedDelaySamples(), 44100);
    EXPECT_TRUE(std::equal(ring.begin(), ring.end(), p.lines[0].buffer.begin())) << "growing keeps the ring";
    {
        zntest::AllocationScope scope;
        rig.Block(0, in.data(), out.data(), sent.data(), 64);
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_FALSE(p.GrowthRequested());
    EXPECT_EQ(p.delayLength, 44100);
    EXPECT_EQ(p.lines[0].length, 44100);
}

TEST(NDelaySeparateReadTest, GrowingAndShrinkingResampleTheHistory)
{
    NDelaySeparateRead<float> line;
    line.Reserve(64);
    EXPECT_TRUE(line.SetCount(4));
    EXPECT_FALSE(line.SetCount(4));
    float const ramp[4] = {0.0f, 1.0f, 2.0f, 3.0f};
    line.Write(ramp, 4);
    line.Write(ramp, 2); // write position 2, oldest sample is 2
    EXPECT_TRUE(line.SetCount(7));
    EXPECT_EQ(line.writePosition, 0);
    // Oldest first: 2, 3, 0, 1 stretched over 7 samples keeps both ends.
    EXPECT_EQ(line.buffer[0], 2.0f);
    EXPECT_EQ(line.buffer[6], 1.0f);
    EXPECT_NEAR(line.buffer[2], 3.0f, 1e-6);
    EXPECT_TRUE(line.SetCount(3));
    EXPECT_EQ(line.buffer[0], 2.0f);
    EXPECT_EQ(line.buffer[2], 1.0f);
    EXPECT_FALSE(line.SetCount(0) && line.length != 1);
}

TEST(NFeedbackPluginTest, ModuleInvariants)
{
    zntest::ExpectModuleInvariants("Feedback", "0 set InputVolume 0.7\n0 set Delay 0.3\n0 text Channel 3\n");
}
