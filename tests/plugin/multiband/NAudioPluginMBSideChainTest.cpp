#include <cmath>
#include <memory>
#include <vector>

#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/plugin/multiband/NMultibandTestSupport.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

// The side-chain bus through the band split: bands that read it get it split like the main
// bus (or whole when the module does not filter it), and it never reaches the module's output
// except through a band.
namespace
{
using Type = NAudioPluginMB::NCrossoverType;

class NAudioPluginMBSideChain : public NPluginTest
{
};

// Three pass-through bands that add their side-chain to their main input.
std::unique_ptr<NTestMB<NTestPassBand>> MakeSideChainMB(int type, bool bandsReadSide, char filterSide)
{
    NPluginCreateParams params;
    auto mb = std::make_unique<NTestMB<NTestPassBand>>(params, 6, 0, 0, 3);
    for (int b = 0; b < 6; ++b)
    {
        mb->Band(b).inputBusCount = 2;
        mb->Band(b).inputBusCountInUse = bandsReadSide ? 2 : 1;
        mb->Band(b).sumInputs = bandsReadSide;
    }
    mb->InitializePlugin();
    mb->sampleRate = 48000.0;
    mb->hostMaxBlockSize = 512;
    mb->channelCount = 2;
    mb->channelStride = 2;
    mb->maxChannels = 2;
    mb->inputBusCountInUse = 2;
    mb->filterSideChain = filterSide;
    *mb->crossoverType.value.value = type;
    mb->Setup();
    return mb;
}

// Renders main and side (planar stereo each) through the module's whole pipeline.
std::vector<std::vector<float>> RenderBuses(NAudioPlugin& plugin, std::vector<float> const& main,
                                            std::vector<float> const& side, int block = 256)
{
    size_t const n = main.size();
    std::vector<std::vector<float>> in = {main, main, side, side};
    std::vector<std::vector<float>> out(2, std::vector<float>(n, 0.0f));
    NMIDIState midi;
    for (size_t done = 0; done < n;)
    {
        int const len = int(std::min(size_t(block), n - done));
        float* ip[4];
        float* op[2];
        for (size_t c = 0; c < 4; ++c)
            ip[c] = in[c].data() + done;
        for (size_t c = 0; c < 2; ++c)
            op[c] = out[c].data() + done;
        plugin.Full_Process(ip, op, len, midi);
        done += size_t(len);
    }
    return out;
}

std::vector<float> Unit(int n)
{
    std::vector<float> x(size_t(n), 0.0f);
    x[0] = 1.0f;
    return x;
}

double MaxDifference(std::vector<float> const& a, std::vector<float> const& b)
{
    double d = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        d = std::max(d, std::fabs(double(a[i]) - double(b[i])));
    return d;
}
} // namespace

TEST_F(NAudioPluginMBSideChain, SplitFollowsTheBandsAndTheFilterSwitch)
{
    int const n = 4096;
    std::vector<float> const zero(size_t(n), 0.0f);
    struct Case
    {
        int type;
        char filterSide;
        char const* name;
    };
    for (Case const& k : {Case{int(Type::Analog), 1, "Analog"}, Case{int(Type::Analog), 0, "Analog unfiltered"},
                          Case{int(Type::LinearPhase), 1, "Linear-phase"}, Case{int(Type::Parallel), 1, "Parallel"}})
    {
        SCOPED_TRACE(k.name);
        // The main bus alone gives the split's sum; the side-chain alone must give the same sum
        // when the module filters it, and three unsplit copies when it does not.
        auto viaMain = MakeSideChainMB(k.type, true, k.filterSide);
        std::vector<float> const mainSum = RenderBuses(*viaMain, Unit(n), zero)[0];
        auto viaSide = MakeSideChainMB(k.type, true, k.filterSide);
        std::vector<float> const sideSum = RenderBuses(*viaSide, zero, Unit(n))[0];
        ASSERT_TRUE(viaSide->sideChainSplitNeeded != 0);
        double energy = 0.0;
        for (float v : mainSum)
            energy += double(v) * v;
        EXPECT_GT(energy, 0.9);
        if (k.filterSide != 0 || k.type == int(Type::Parallel))
            EXPECT_LT(MaxDifference(mainSum, sideSum), 1e-6);
        else
        {
            // Each band gets the whole side-chain, unfiltered and in time with the bands.
            std::vector<float> three(size_t(n), 0.0f);
            three[size_t(viaSide->GetLatency())] = 3.0f;
            EXPECT_LT(MaxDifference(sideSum, three), 1e-6);
        }
    }
}

TEST_F(NAudioPluginMBSideChain, BandsThatIgnoreTheSideChainNeedNoSplit)
{
    int const n = 1024;
    auto mb = MakeSideChainMB(int(Type::Analog), false, 1);
    std::vector<float> const y = RenderBuses(*mb, std::vector<float>(size_t(n), 0.0f), Unit(n))[0];
    EXPECT_EQ(mb->sideChainSplitNeeded, 0);
    for (float v : y)
        ASSERT_EQ(v, 0.0f);
}

TEST_F(NAudioPluginMBSideChain, SameForAnySplitAndNoAllocation)
{
    int const n = 3000;
    std::vector<float> main = zntest::Noise(n, 11);
    std::vector<float> side = zntest::Noise(n, 12);
    auto render = [&](std::vector<int> const& blocks) {
        auto mb = MakeSideChainMB(int(Type::Analog), true, 1);
        std::vector<float> out(size_t(n), 0.0f);
        std::vector<float> out1(size_t(n), 0.0f);
        std::vector<float> m0 = main, m1 = main, s0 = side, s1 = side;
        NMIDIState midi;
        size_t done = 0;
        for (size_t b = 0; done < size_t(n); ++b)
        {
            int const len = int(std::min(size_t(blocks[b % blocks.size()]), size_t(n) - done));
            float* ip[4] = {m0.data() + done, m1.data() + done, s0.data() + done, s1.data() + done};
            float* op[2] = {out.data() + done, out1.data() + done};
            zntest::AllocationScope scope;
            mb->Full_Process(ip, op, len, midi);
            EXPECT_EQ(scope.Count(), 0);
            done += size_t(len);
        }
        return out;
    };
    std::vector<float> const whole = render({512});
    for (std::vector<int> const& blocks : {std::vector<int>{1}, std::vector<int>{7, 64, 333}, std::vector<int>{511}})
        EXPECT_EQ(render(blocks), whole);
}
