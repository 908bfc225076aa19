#include <atomic>
#include <cmath>
#include <thread>

#include "dsp/oversampling/NOversampler.h"
#include "tests/plugin/core/NPipelineTestSupport.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

namespace
{
// Two input buses (main and side-chain) and two output buses: output 0 =
// main + side / 2, output 1 = main - side, per channel and sample, so it
// also works in place.
class NBusPlugin : public NAudioPlugin
{
public:
    explicit NBusPlugin(int factor, int inUse = 2)
    {
        sampleRate = 48000.0;
        channelCount = 2;
        channelStride = 2;
        hostMaxBlockSize = 256;
        inputBusCount = 2;
        inputBusCountInUse = inUse;
        outputBusCount = 2;
        InitializePlugin();
        SetOversamplingFactor(factor);
        Setup();
    }
    ~NBusPlugin() override { Clear(); }
    int GetTailSamples() override { return 0; }

    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        ++calls;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
            {
                float const m = in[c][i];
                float const s = in[2 + c][i];
                out[c][i] = m + 0.5f * s;
                out[2 + c][i] = m - s;
            }
    }
    int calls = 0;
};

struct NBusBlock
{
    // Channels: main L R, side L R in; out bus 0 L R, out bus 1 L R.
    std::vector<std::vector<float>> in, out;
    NBusBlock(std::vector<float> const& main, std::vector<float> const& side)
        : in{main, main, side, side}, out(4, std::vector<float>(main.size(), 9.0f))
    {
    }
    void Run(NAudioPlugin& p, int block, bool sideOutput = true)
    {
        NMIDIState state;
        int const total = int(in[0].size());
        for (int done = 0; done < total; done += block)
        {
            int const n = std::min(block, total - done);
            float *i[4], *o[4];
            for (int c = 0; c < 4; ++c)
            {
                i[c] = in[size_t(c)].data() + done;
                o[c] = out[size_t(c)].data() + done;
            }
            if (!sideOutput)
                o[2] = o[3] = nullptr;
            p.Full_Process(i, o, n, state);
        }
    }
};

std::vector<float> Sine(int n, double frequency, double amplitude)
{
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = float(amplitude * std::sin(2.0 * M_PI * frequency * i / 48000.0));
    return x;
}

class NAudioPluginBusesTest : public NPluginTest
{
};
} // namespace

// The side-chain and the second output bus reach ProcessBasicPlugin and come
// back at every oversampling factor, aligned with the main bus.
TEST_F(NAudioPluginBusesTest, SideBusesTravelTheWholePipelineAtEveryFactor)
{
    int const n = 4096;
    std::vector<float> const main = Sine(n, 440.0, 0.5);
    std::vector<float> const side = Sine(n, 1250.0, 0.4);
    for (int factor : {1, 2, 4, 8})
    {
        SCOPED_TRACE(factor);
        NBusPlugin p(factor);
        int const latency = p.GetFull_Latency();
        EXPECT_EQ(latency, NOversampler::LatencyFor(factor));
        NBusBlock io(main, side);
        io.Run(p, 200);
        // The half-band stages are flat to well above these tones.
        double const tolerance = factor == 1 ? 1e-6 : 2e-3;
        for (int i = latency + 256; i < n; ++i)
        {
            float const m = main[size_t(i - latency)], s = side[size_t(i - latency)];
            ASSERT_NEAR(io.out[0][size_t(i)], m + 0.5f * s, tolerance) << i;
            ASSERT_NEAR(io.out[1][size_t(i)], m + 0.5f * s, tolerance) << i;
            ASSERT_NEAR(io.out[2][size_t(i)], m - s, tolerance) << i;
        }
    }
}

// A side-chain the host has not switched on reads silence, even when the
// caller's array holds buffers for it; output slots the caller leaves null
// are written nowhere.
TEST_F(NAudioPluginBusesTest, UnusedSideChainReadsSilenceAndNullOutputsAreSkipped)
{
    std::vector<float> const main = zntest::Noise(600, 3);
    std::vector<float> const side = zntest::Noise(600, 4);
    for (int factor : {1, 2})
    {
        NBusPlugin notInUse(factor, 1);
        NBusBlock io(main, side);
        io.Run(notInUse, 128);
        NBusPlugin withSide(factor);
        NBusBlock reference(main, std::vector<float>(main.size(), 0.0f));
        reference.Run(withSide, 128, false);
        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < main.size(); ++i)
                ASSERT_EQ(io.out[size_t(c)][i], reference.out[size_t(c)][i]) << factor << " " << c << " " << i;
        EXPECT_EQ(reference.out[2][5], 9.0f) << "a null output slot is left alone";
    }
}

// Bypassed, or passed by while another thread holds the lock, a plug-in
// gives its latency-matched main input on bus 0 and silence on the others.
TEST_F(NAudioPluginBusesTest, BypassedOrBusySideOutputsAreSilent)
{
    NGlobalSwitchScope switches(false, false);
    // Long enough, in uneven blocks, for the dry ring to wrap several times.
    int const total = 3000;
    std::vector<float> const main = zntest::Noise(total, 5);
    std::vector<float> const side = zntest::Noise(total, 6);
    for (bool busy : {false, true})
    {
        SCOPED_TRACE(busy);
        NBusPlugin p(2);
        int const latency = p.GetFull_Latency();
        NBusBlock io(main, side);
        if (busy)
        {
            std::atomic<int> stage{0};
            std::thread holder([&] {
                p.processingLock.Enter(true, 1, false);
                stage = 1;
                while (stage.load() != 2)
                    std::this_thread::yield();
                p.processingLock.Exit(1);
            });
            while (stage.load() != 1)
                std::this_thread::yield();
            io.Run(p, 97);
            stage = 2;
            holder.join();
            EXPECT_EQ(p.calls, 0);
        }
        else
        {
            p.SetBypass(1);
            p.bypassMix = 1.0;
            io.Run(p, 97);
        }
        for (int i = 0; i < total; ++i)
        {
            float const dry = i < latency ? 0.0f : main[size_t(i - latency)];
            ASSERT_EQ(io.out[0][size_t(i)], dry) << i;
            ASSERT_EQ(io.out[2][size_t(i)], 0.0f) << i;
            ASSERT_EQ(io.out[3][size_t(i)], 0.0f) << i;
        }
    }
}

// A bypass fade takes the side output down to silence with the same gain
// that takes the main output to its dry signal.
TEST_F(NAudioPluginBusesTest, BypassFadeTakesSideOutputsToSilence)
{
    std::vector<float> const ones(2048, 1.0f), zeros(2048, 0.0f);
    NBusPlugin p(1);
    p.SetBypass(1);
    NBusBlock io(ones, zeros);
    io.Run(p, 256);
    int const fade = int(std::lround(p.bypassFadeTime * 48000.0));
    for (int i = 0; i < 2048; ++i)
    {
        ASSERT_NEAR(io.out[0][size_t(i)], 1.0f, 1e-6) << "main and dry are equal here";
        if (i >= fade)
        {
            ASSERT_EQ(io.out[2][size_t(i)], 0.0f) << i;
        }
    }
    EXPECT_GT(io.out[2][0], 0.9f);
    EXPECT_LT(io.out[2][size_t(fade / 2)], 0.6f);
}

// Silence on every bus lets a plug-in sleep; sound on the side-chain alone
// wakes it within its block.
TEST_F(NAudioPluginBusesTest, ASoundingSideChainWakesThePlugin)
{
    NGlobalSwitchScope switches(true, false);
    int const n = 48000 * 3;
    std::vector<float> const quiet(size_t(n), 0.0f);
    NBusPlugin p(1);
    NBusBlock silent(quiet, quiet);
    silent.Run(p, 512);
    ASSERT_TRUE(p.IsAsleep());
    std::vector<float> side(512, 0.0f);
    side[100] = 0.25f;
    NBusBlock sideOnly(std::vector<float>(512, 0.0f), side);
    sideOnly.Run(p, 512);
    EXPECT_FALSE(p.IsAsleep());
    EXPECT_EQ(sideOnly.out[0][100], 0.125f);
    EXPECT_EQ(sideOnly.out[2][100], -0.25f);
}

TEST_F(NAudioPluginBusesTest, SideBusesAreTheSameForAnyBlockSplitAndAllocateNothing)
{
    for (int factor : {1, 2})
    {
        SCOPED_TRACE(factor);
        auto make = [factor] {
            auto p = std::make_shared<NBusPlugin>(factor);
            return zntest::InPlaceProcessor([p](float* const* io, int, int n) {
                float* ptr[4] = {io[0], io[1], io[2], io[3]};
                NMIDIState state;
                p->Full_Process(ptr, ptr, n, state);
            });
        };
        zntest::ExpectSameForAnySplit(
            make, {zntest::Noise(700, 1), zntest::Noise(700, 2), zntest::Noise(700, 3), zntest::Noise(700, 4)});
        NBusPlugin p(factor);
        NBusBlock io(zntest::Noise(1024, 7), zntest::Noise(1024, 8));
        io.Run(p, 256);
        zntest::AllocationScope scope;
        io.Run(p, 100);
        p.SetBypass(1);
        io.Run(p, 77);
        EXPECT_EQ(scope.Count(), 0);
    }
}

// A voice passed by while another thread holds the lock clears every output
// bus, not only the main one.
TEST_F(NAudioPluginBusesTest, ABusyVoiceClearsEveryOutputBus)
{
    NBusPlugin p(1);
    std::vector<std::vector<float>> out(4, std::vector<float>(16, 1.0f));
    float* o[4] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
    std::atomic<int> stage{0};
    std::thread holder([&] {
        p.processingLock.Enter(true, 1, false);
        stage = 1;
        while (stage.load() != 2)
            std::this_thread::yield();
        p.processingLock.Exit(1);
    });
    while (stage.load() != 1)
        std::this_thread::yield();
    NVoiceInfo info;
    EXPECT_EQ(p.Full_ProcessVoice(info, nullptr, nullptr, o, 16, 0), 0);
    stage = 2;
    holder.join();
    for (auto const& channel : out)
        EXPECT_EQ(channel, std::vector<float>(16, 0.0f));
}
