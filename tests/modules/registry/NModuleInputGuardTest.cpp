// Every kind of the module registry behind the host interface's input guard:
// a block whose channel holds a non-finite sample plays as that block with the
// channel zeroed, with nothing else about the inputs changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/NBlockSplit.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NModuleChecks.h"

namespace
{
constexpr int kBlock = 128;
constexpr int kFrames = 12 * kBlock;

// One refused sample: its value, bus, channel and frame.
struct BadSample
{
    char const* what;
    float value;
    int bus, channel, frame;
};

// Each in a block of its own, on either channel of the main input and of the
// side-chain, away from the block edges but for one at a block's first sample.
BadSample const kBadSamples[] = {
    {"NaN", std::numeric_limits<float>::quiet_NaN(), 0, 0, 2 * kBlock + 70},
    {"+Inf", std::numeric_limits<float>::infinity(), 0, 1, 4 * kBlock + 5},
    {"-Inf", -std::numeric_limits<float>::infinity(), 0, 0, 6 * kBlock},
    {"side-chain NaN", std::numeric_limits<float>::quiet_NaN(), 1, 1, 8 * kBlock + 33},
    {"side-chain -Inf", -std::numeric_limits<float>::infinity(), 1, 0, 10 * kBlock + 127},
};

// Main input and side-chain, two channels each.
struct Inputs
{
    zntest::Planar main, side;
};

Inputs Noise()
{
    return {zntest::PlanarNoise(2, kFrames, 21, 0.5f), zntest::PlanarNoise(2, kFrames, 41, 0.5f)};
}

// A fresh module of the kind, side-chain switched on where it has one, set up
// for blocks of kBlock and settled on noise, then the inputs in blocks of
// kBlock straight through the host interface.
zntest::Planar Render(std::string const& kind, Inputs inputs, bool withSide)
{
    zntest::ModuleHost m(kind);
    if (withSide && m.plugin->inputBusCount > 1)
        m.plugin->inputBusCountInUse = 2;
    m.Render(zntest::StereoNoise(48000.0, 4 * kBlock, 3), "", {kBlock});
    zntest::Planar out(2, std::vector<float>(kFrames, 0.0f));
    for (int at = 0; at < kFrames; at += kBlock)
    {
        float* ins[4] = {inputs.main[0].data() + at, inputs.main[1].data() + at, nullptr, nullptr};
        if (withSide)
        {
            ins[2] = inputs.side[0].data() + at;
            ins[3] = inputs.side[1].data() + at;
        }
        float* outs[2] = {out[0].data() + at, out[1].data() + at};
        m.host.ProcessAudio(ins, outs, kBlock);
    }
    return out;
}

std::vector<float>& Channel(Inputs& in, BadSample const& s)
{
    return (s.bus == 0 ? in.main : in.side)[size_t(s.channel)];
}

class NModuleInputGuard : public ::testing::TestWithParam<std::string>
{
};
} // namespace

// Mended: the guard swapped one shared silence buffer in for a refused channel
// and for a missing input alike, so a module comparing buffers saw a changed
// layout (Ratio read "side-chain is the main input" as no side-chain).
TEST_P(NModuleInputGuard, NonFiniteSampleEqualsTheBlockWithThatChannelZeroed)
{
    std::string const& kind = GetParam();
    for (bool withSide : {false, true})
    {
        Inputs bad = Noise();
        Inputs zeroed = Noise();
        std::string rows;
        for (BadSample const& s : kBadSamples)
        {
            if (s.bus == 1 && !withSide)
                continue;
            Channel(bad, s)[size_t(s.frame)] = s.value;
            std::vector<float>& z = Channel(zeroed, s);
            int const start = s.frame / kBlock * kBlock;
            std::fill(z.begin() + start, z.begin() + start + kBlock, 0.0f);
            rows += std::string(rows.empty() ? "" : ", ") + s.what + " at frame " + std::to_string(s.frame);
        }
        zntest::ExpectSameChannels(Render(kind, bad, withSide), Render(kind, zeroed, withSide),
                                   kind + (withSide ? " with" : " without") + " a side-chain (" + rows +
                                       "): the refused blocks differ from the zeroed ones");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, NModuleInputGuard, ::testing::ValuesIn(zntest::RegistryKinds()),
                         [](auto const& row) { return row.param; });

// 128 stereo frames of 0.5 with a NaN at frame 70 of the left channel, in
// blocks of 64, no side-chain: the right channel of the second block used to
// stay 0.5, the blend with the (silent) side-chain skipped, instead of
// 0.5 · cos(π/4).
TEST(NModuleInputGuardRegression, RatioKeepsItsBlendWhenTheMainInputIsRefused)
{
    zntest::ModuleHost m("Ratio");
    NTestHostAudio in;
    in.rate = 48000.0;
    in.channels.assign(2, std::vector<float>(128, 0.5f));
    in.channels[0][70] = std::numeric_limits<float>::quiet_NaN();
    NTestHostAudio const out = m.Render(in, "", {64});
    ASSERT_EQ(out.channels.size(), 2u);
    for (int i = 0; i < 128; ++i)
    {
        ASSERT_FLOAT_EQ(out.channels[1][size_t(i)], 0.35355338f) << "frame " << i;
        ASSERT_FLOAT_EQ(out.channels[0][size_t(i)], i < 64 ? 0.35355338f : 0.0f) << "frame " << i;
    }
}
