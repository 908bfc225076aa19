// Every kind of the module registry fed a non-finite sample past the host
// interface's input guard (which would zero the block), on every input bus and
// channel: every output bus is never louder than the same render with that
// sample 0 (never a full-scale sample, never a NaN or infinity) and, for kinds
// whose memories do not start again, at every sample what that render gives,
// or silence. A huge finite first sample goes through the guard, which zeroes
// that block of the channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "modules/dynamics/NLimiterMBPlugin.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NModuleChecks.h"

namespace
{
constexpr int kBlock = 128;
constexpr int kFrames = 8 * kBlock;
constexpr int kBands = 3;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One bad sample: its value, input bus (1: second input or side-chain),
// channel and frame.
struct BadSample
{
    char const* what;
    float value;
    int bus, channel, frame;
};

BadSample const kPastTheGuard[] = {
    {"NaN", kNaN, 0, 0, 2 * kBlock + 70},
    {"+Inf", kInf, 0, 1, 3 * kBlock + 5},
    {"-Inf", -kInf, 0, 0, 3 * kBlock},
    {"second-input NaN", kNaN, 1, 1, 2 * kBlock + 33},
    {"second-input +Inf", kInf, 1, 0, 4 * kBlock + 127},
    {"second-input -Inf", -kInf, 1, 1, 2 * kBlock},
};

struct Inputs
{
    zntest::Planar main, side;
};

Inputs Noise()
{
    return {zntest::PlanarNoise(2, kFrames, 23, 0.25f), zntest::PlanarNoise(2, kFrames, 43, 0.25f)};
}

// The output of every bus: bus b channel c at b * 2 + c.
using Buses = zntest::Planar;

// A fresh module of the kind with its second input in use and three bands
// where it has them, settled on noise in blocks of kBlock; then the inputs in
// blocks of kBlock. Through the interface (its input guard first) or past it,
// straight to the plug-in as the interface hands a block on.
Buses Render(std::string const& kind, Inputs inputs, bool pastTheGuard)
{
    zntest::ModuleHost m(kind);
    NTestHostConnectBuses(*m.plugin, kind, 2, kBands);
    bool const second = m.plugin->inputBusCount > 1;
    if (second)
        m.plugin->inputBusCountInUse = 2;
    m.Render(zntest::StereoNoise(48000.0, 4 * kBlock, 3), "", {kBlock});
    int const stride = m.plugin->channelStride;
    int const buses = std::clamp(int(m.plugin->outputBusCount), 1, kTestHostMaxOutputBuses);
    Buses out(size_t(2 * buses), std::vector<float>(kFrames, 0.0f));
    // Room for every bus the plug-in may read or write; unused ones null.
    std::vector<float*> ins(size_t(stride) * NAudioPlugin::kMaxProcessBuses, nullptr);
    std::vector<float*> outs(size_t(stride) * NAudioPlugin::kMaxProcessBuses, nullptr);
    for (int at = 0; at < kFrames; at += kBlock)
    {
        for (int c = 0; c < 2; ++c)
        {
            ins[size_t(c)] = inputs.main[size_t(c)].data() + at;
            ins[size_t(stride + c)] = second ? inputs.side[size_t(c)].data() + at : nullptr;
            for (int b = 0; b < buses; ++b)
                outs[size_t(b * stride + c)] = out[size_t(b * 2 + c)].data() + at;
        }
        m.host.busOutputs = buses > 1 ? outs.data() : nullptr;
        if (pastTheGuard)
            m.host.RunPlugin(ins.data(), outs.data(), kBlock);
        else
            m.host.ProcessAudio(ins.data(), outs.data(), kBlock);
        m.host.busOutputs = nullptr;
    }
    return out;
}

std::vector<float>& Channel(Inputs& in, BadSample const& s)
{
    return (s.bus == 0 ? in.main : in.side)[size_t(s.channel)];
}

bool HasSecondInput(std::string const& kind)
{
    zntest::ModuleHost m(kind);
    NTestHostConnectBuses(*m.plugin, kind, 2, kBands);
    return m.plugin->inputBusCount > 1;
}

// Kinds whose filter, detector or loop memories start again after a NaN or
// infinity (or whose band crossover does): from there on they sound as from
// silence with fresh memories, not as the zeroed render. They are held to its
// loudness only. Every other kind gives, at every sample, the zeroed render's
// value or silence (a memory that holds the NaN stays silent).
bool Restarts(std::string const& kind)
{
    static char const* const kRestarting[] = {"AGC",     "ChorusMB", "Comb",      "CombMB",    "Crossover",
                                              "DelayMB", "Flanger",  "FlangerMB", "LimiterMB", "PhaserMB",
                                              "RatioMB", "Rotary",   "Wobbler",   "WobblerEx"};
    return std::find(std::begin(kRestarting), std::end(kRestarting), kind) != std::end(kRestarting);
}

// How much louder than the zeroed render a restarted module may be. On this
// noise most kinds stay below 0.6, so a full-scale sample stands out.
constexpr float kLouder = 1.1f;

// Each bad sample in a render of its own, checked against the render of the
// same input with that sample 0: never louder than it by more than kLouder
// and, unless the kind restarts its memories, at every sample its value or
// silence.
void ExpectZeroedRenderOrSilence(std::string const& kind)
{
    bool const second = HasSecondInput(kind);
    for (BadSample const& s : kPastTheGuard)
    {
        if (s.bus == 1 && !second)
            continue;
        Inputs bad = Noise();
        Inputs clean = Noise();
        Channel(bad, s)[size_t(s.frame)] = s.value;
        Channel(clean, s)[size_t(s.frame)] = 0.0f;
        Buses const got = Render(kind, bad, true);
        Buses const zeroed = Render(kind, clean, true);
        ASSERT_EQ(got.size(), zeroed.size());
        float peak = 0.0f, zeroedPeak = 0.0f;
        int differing = 0;
        size_t loudCh = 0, firstCh = 0;
        int loudAt = 0, firstAt = 0;
        for (size_t ch = 0; ch < got.size(); ++ch)
            for (int i = 0; i < kFrames; ++i)
            {
                float const y = got[ch][size_t(i)];
                float const want = zeroed[ch][size_t(i)];
                zeroedPeak = std::max(zeroedPeak, std::fabs(want));
                if (!(std::fabs(y) <= peak))
                {
                    peak = std::isfinite(y) ? std::fabs(y) : kInf;
                    loudCh = ch;
                    loudAt = i;
                }
                if (std::memcmp(&y, &want, sizeof y) != 0 && y != 0.0f && differing++ == 0)
                {
                    firstCh = ch;
                    firstAt = i;
                }
            }
        auto describe = [&](size_t ch, int i) {
            return "bus " + std::to_string(ch / 2) + " channel " + std::to_string(ch % 2) + " frame " +
                   std::to_string(i) + ": " + std::to_string(got[ch][size_t(i)]) + " where the zeroed render gives " +
                   std::to_string(zeroed[ch][size_t(i)]);
        };
        std::string const row = kind + ", " + s.what + " at frame " + std::to_string(s.frame) + " of input " +
                                std::to_string(s.bus) + " channel " + std::to_string(s.channel);
        EXPECT_LE(peak, kLouder * zeroedPeak)
            << row << ": louder than the zeroed render, at " << describe(loudCh, loudAt);
        if (!Restarts(kind))
        {
            EXPECT_EQ(differing, 0) << row << ": " << differing
                                    << " samples neither the zeroed render's nor silent, the first at "
                                    << describe(firstCh, firstAt);
        }
    }
}

class NModuleNonFiniteOutput : public ::testing::TestWithParam<std::string>
{
};
} // namespace

// Mended: the unity clip of the limiter and the saturator turned a NaN into
// -1 and an infinity into ±1; the plug-in's output guard and ceiling held an
// infinity at ±100000 and at the ceiling; the AGC module held its gain at the
// range's limit after a NaN; the comb's line and the flanger's filters held an
// infinity at their loop limits.
TEST_P(NModuleNonFiniteOutput, NonFiniteInputGivesTheZeroedRenderOrSilence)
{
    ExpectZeroedRenderOrSilence(GetParam());
}

// A first sample beyond the guard (finite, 1e30) refuses the channel's block:
// the render equals the one with that block zeroed.
TEST_P(NModuleNonFiniteOutput, HugeFirstSampleIsRefusedWithItsBlock)
{
    std::string const& kind = GetParam();
    bool const second = HasSecondInput(kind);
    Inputs bad = Noise();
    Inputs zeroed = Noise();
    for (int bus = 0; bus < (second ? 2 : 1); ++bus)
    {
        int const at = (3 + 2 * bus) * kBlock;
        std::vector<float>& b = (bus == 0 ? bad.main : bad.side)[size_t(bus)];
        std::vector<float>& z = (bus == 0 ? zeroed.main : zeroed.side)[size_t(bus)];
        b[size_t(at)] = bus == 0 ? 1e30f : -1e30f;
        std::fill(z.begin() + at, z.begin() + at + kBlock, 0.0f);
    }
    zntest::ExpectSameChannels(Render(kind, bad, false), Render(kind, zeroed, false),
                               kind + ": a block starting at ±1e30 differs from the zeroed one");
}

INSTANTIATE_TEST_SUITE_P(EveryKind, NModuleNonFiniteOutput, ::testing::ValuesIn(zntest::RegistryKinds()),
                         [](auto const& row) { return row.param; });

namespace
{
// A stage whose own last guard stands before the plug-in's output guard: the
// limiter's unity clip, a multiband limiter's band (its band-output guard)
// and its saturation stage (the saturator's unity clip). A finite sample of
// ±4 leaves a unity clip at exactly ±1, as before; a band has no clip and
// passes its own law of it (`clipped` 0: anything louder than the noise).
enum class Stage
{
    Module,
    Band,
    Saturation,
};
struct GuardRow
{
    char const* kind;
    Stage stage;
    char const* guard;
    float clipped;
};
GuardRow const kGuards[] = {
    {"Limiter", Stage::Module, "the limiter's unity clip", 1.0f},
    {"LimiterMB", Stage::Band, "the band-output guard", 0.0f},
    {"LimiterMB", Stage::Saturation, "the saturator's unity clip", 1.0f},
};
} // namespace

// Each stage's own processing, called directly so that nothing after it
// cleans up: a NaN or infinity at its input leaves it as silence, never as a
// full-scale sample and never non-finite, while a finite one is limited as
// before. Mended: both unity clips turned a NaN into -1 and an infinity into
// ±1.
TEST(NModuleNonFiniteOutputGuards, EachLastGuardTurnsANonFiniteSampleIntoSilence)
{
    constexpr float kNoise = 0.25f;
    for (GuardRow const& row : kGuards)
    {
        zntest::ModuleHost m(row.kind);
        m.Render(zntest::StereoNoise(48000.0, 4 * kBlock, 3, kNoise), "", {kBlock});
        NAudioPlugin* target = m.plugin;
        if (row.stage == Stage::Band)
            target = &static_cast<NLimiterMBPlugin*>(m.plugin)->Band(0);
        else if (row.stage == Stage::Saturation)
            target = static_cast<NLimiterMBPlugin*>(m.plugin)->Stage();
        ASSERT_EQ(target->GetLatency(), 0) << row.kind;
        zntest::Planar in = zntest::PlanarNoise(2, kFrames, 7, kNoise);
        in[0][40] = kNaN;
        in[1][60] = kInf;
        in[0][80] = -kInf;
        in[1][100] = 4.0f;
        in[0][101] = -4.0f;
        zntest::Planar out(2, std::vector<float>(kFrames, 0.0f));
        for (int at = 0; at < kFrames; at += kBlock)
        {
            float* ins[2] = {in[0].data() + at, in[1].data() + at};
            float* outs[2] = {out[0].data() + at, out[1].data() + at};
            target->ProcessBasicPlugin(ins, outs, kBlock);
        }
        std::string const what = std::string(row.kind) + ", " + row.guard;
        float loudest = 0.0f;
        int where = -1;
        for (size_t c = 0; c < 2; ++c)
            for (int i = 0; i < kFrames; ++i)
                if ((c != 1 || i != 100) && (c != 0 || i != 101) && !(std::fabs(out[c][size_t(i)]) <= loudest))
                {
                    loudest = std::isfinite(out[c][size_t(i)]) ? std::fabs(out[c][size_t(i)]) : kInf;
                    where = int(c) * kFrames + i;
                }
        // The stage passes the noise (below 0.25) no louder than that.
        EXPECT_LE(loudest, 1.2f * kNoise) << what << ": channel " << where / kFrames << " frame " << where % kFrames;
        if (row.clipped > 0.0f)
        {
            EXPECT_EQ(out[1][100], row.clipped) << what << ": +4";
            EXPECT_EQ(out[0][101], -row.clipped) << what << ": -4";
        }
        else
        {
            EXPECT_GT(out[1][100], 1.2f * kNoise) << what << ": +4";
            EXPECT_LT(out[0][101], -1.2f * kNoise) << what << ": -4";
        }
    }
}
