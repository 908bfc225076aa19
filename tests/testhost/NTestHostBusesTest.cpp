// Every bus through the test host's engine: a mixer's second input, a
// ratio's side-chain and a crossover's bands written bus after bus, each
// checked against the module's own law; renders a plug-in's buses cannot
// take are refused with the reason.
#include <cmath>
#include <cstring>
#include <numbers>
#include <ostream>

#include "plugin/core/NAudioPlugin.h"
#include "testhost/NTestHost.h"
#include "testhost/NTestHostFace.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NTestData.h"

namespace
{
class NTestHostBuses : public NPluginTest
{
};

constexpr long long kFrames = 6000;

NTestHostAudio Stereo(uint64_t seed, int channels = 2, double rate = 48000.0, long long frames = kFrames)
{
    NTestHostAudio a;
    a.rate = rate;
    for (int c = 0; c < channels; ++c)
        a.channels.push_back(zntest::Noise(int(frames), seed + uint64_t(c)));
    return a;
}

// What output channel k (bus k / C, channel k % C) of frame i should be;
// sums of bands are checked through `Sum`.
using Law = double (*)(NTestHostAudio const& x, NTestHostAudio const& s, int channel, size_t i);

double Passes(NTestHostAudio const& x, NTestHostAudio const&, int c, size_t i)
{
    return x.channels[size_t(c % 2)][i];
}

double MixedAtMinus6dB(NTestHostAudio const& x, NTestHostAudio const& s, int c, size_t i)
{
    return x.channels[size_t(c)][i] + std::pow(10.0, -6.0 / 20.0) * s.channels[size_t(c)][i];
}

// "Constant power": cos(r pi/2) of the input, sin(r pi/2) of the side-chain.
template <int PercentRatio>
double ConstantPower(NTestHostAudio const& x, NTestHostAudio const& s, int c, size_t i)
{
    double const angle = PercentRatio / 100.0 * std::numbers::pi / 2.0;
    return std::cos(angle) * x.channels[size_t(c)][i] + std::sin(angle) * s.channels[size_t(c)][i];
}

// Panorama bands split at position 0.5: band 0 keeps 2/3 of the left and
// 1/3 of the right, band 1 the rest.
double PanoramaHalves(NTestHostAudio const& x, NTestHostAudio const&, int k, size_t i)
{
    static constexpr double kWeights[2][2] = {{2.0 / 3.0, 1.0 / 3.0}, {1.0 / 3.0, 2.0 / 3.0}};
    return kWeights[k / 2][k % 2] * x.channels[size_t(k % 2)][i];
}

struct BusCase
{
    char const* name;
    char const* kind;
    char const* script;
    bool sideChain;
    int outputs;
    // Frames a parameter change glides over (one block).
    long long settled;
    // Law of each output channel, or null: the bands of each channel sum to the input.
    Law law;
    double tolerance;
};

void PrintTo(BusCase const& c, std::ostream* out)
{
    *out << c.name;
}

class NTestHostBusLaws : public NTestHostBuses, public ::testing::WithParamInterface<BusCase>
{
};

NTestHostAudio RenderKind(BusCase const& c, NTestHostAudio const& x, NTestHostAudio const& s, NTestHostOptions options)
{
    NAudioPlugin* plugin = NTestHostCreatePlugin(c.kind);
    EXPECT_NE(plugin, nullptr);
    if (plugin == nullptr)
        return {};
    NTestHostConnectBuses(*plugin, c.kind, c.sideChain ? 2 : 1, c.outputs);
    NTestHost host(plugin);
    NTestHostMemorySource side(s);
    options.input2 = c.sideChain ? &side : nullptr;
    options.outputBuses = c.outputs;
    NTestHostAudio y;
    std::string error;
    EXPECT_TRUE(host.Render(x, zntest::ModuleScript(c.script), options, y, error)) << error;
    return y;
}
} // namespace

TEST_P(NTestHostBusLaws, EveryBusFollowsTheModulesLaw)
{
    BusCase const& c = GetParam();
    // Independent channels, so that a bus or channel in the wrong place shows.
    NTestHostAudio const x = Stereo(21), s = Stereo(31);
    NTestHostOptions options;
    options.blocks = {256};
    NTestHostAudio const y = RenderKind(c, x, s, options);
    ASSERT_EQ(y.channels.size(), size_t(2 * c.outputs));
    ASSERT_EQ(y.Frames(), kFrames);
    double worst = 0.0;
    long long worstAt = -1;
    for (size_t i = size_t(c.settled); i < size_t(kFrames); ++i)
        for (int k = 0; k < (c.law != nullptr ? 2 * c.outputs : 2); ++k)
        {
            double got = 0.0, want = 0.0;
            if (c.law != nullptr)
            {
                got = y.channels[size_t(k)][i];
                want = c.law(x, s, k, i);
            }
            else
            {
                for (int b = 0; b < c.outputs; ++b)
                    got += y.channels[size_t(b * 2 + k)][i];
                want = x.channels[size_t(k)][i];
            }
            if (std::fabs(got - want) > worst)
            {
                worst = std::fabs(got - want);
                worstAt = (long long)i;
            }
        }
    EXPECT_LE(worst, c.tolerance) << "at frame " << worstAt;
    // Every bus carries sound of its own.
    for (int k = 0; k < 2 * c.outputs; ++k)
    {
        double energy = 0.0;
        for (float v : y.channels[size_t(k)])
            energy += double(v) * v;
        EXPECT_GT(energy, 1e-3) << "channel " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modules, NTestHostBusLaws,
    ::testing::Values(
        BusCase{"MixerWithoutSecondInputPassesTheFirst", "Mixer", "", false, 1, 0, Passes, 1e-6},
        BusCase{"MixerAddsTheSecondInputAtItsGain", "Mixer", "0 text Gain2 -6\n", true, 1, 256, MixedAtMinus6dB,
                1e-6},
        BusCase{"RatioBlendsTheSideChainAtHalf", "Ratio", "", true, 1, 0, ConstantPower<50>, 1e-6},
        BusCase{"RatioBlendsTheSideChainAtAQuarter", "Ratio", "0 set Ratio 0.25\n", true, 1, 256,
                ConstantPower<25>, 1e-6},
        BusCase{"CrossoverPanoramaThreeBandsSumToTheInput", "Cross", "0 text Crossover Panorama\n", false, 3, 256,
                nullptr, 1e-6},
        BusCase{"CrossoverMidSideSixBandsSumToTheInput", "Cross", "0 text Crossover Mid/Side\n", false, 6, 256,
                nullptr, 1e-6},
        BusCase{"CrossoverPanoramaBandsBusAfterBus", "Cross",
                "0 text Crossover Panorama\n0 text BandLimit1 632.5\n", false, 2, 2048, PanoramaHalves, 1e-4}),
    [](auto const& p) { return std::string(p.param.name); });

// The face renderer writes the same buses as the engine.
TEST_F(NTestHostBuses, TheFaceRendererWritesTheSameBuses)
{
    BusCase const c{"", "Cross", "", false, 3, 0, nullptr, 0.0};
    NTestHostAudio const x = Stereo(41);
    NTestHostOptions options;
    options.blocks = {1, 64, 513};
    NTestHostAudio const byEngine = RenderKind(c, x, x, options);

    NAudioPlugin* plugin = NTestHostCreatePlugin("Cross");
    NTestHostConnectBuses(*plugin, "Cross", 1, 3);
    NTestHost host(plugin);
    NTestHostDirectFace face(host, NTestHostDirectFace::Rules::Plain);
    options.outputBuses = 3;
    NTestHostAudio byFace;
    std::string error;
    ASSERT_TRUE(NTestHostRenderFace(face, x, {}, options, byFace, error)) << error;
    ASSERT_EQ(byFace.channels.size(), 6u);
    ASSERT_EQ(byEngine.channels.size(), 6u);
    for (size_t k = 0; k < 6; ++k)
        EXPECT_EQ(std::memcmp(byFace.channels[k].data(), byEngine.channels[k].data(), size_t(kFrames) * 4), 0) << k;
}

// What a plug-in's buses cannot take fails the render with the reason,
// through the engine and through the face renderer alike.
TEST_F(NTestHostBuses, RendersTheBusesCannotTakeAreRefused)
{
    struct Case
    {
        char const* name;
        char const* kind;
        int sideChannels;
        double sideRate;
        long long sideFrames;
        int outputs;
        char const* message;
    } const cases[] = {
        {"no second input", "VolPan", 2, 48000.0, kFrames, 1, "the plug-in has no second input bus"},
        {"one output bus", "Ratio", 0, 0.0, 0, 2, "the plug-in has 1 output bus, not 2"},
        {"more bands than asked for", "Cross", 0, 0.0, 0, 4, "the plug-in has 3 output buses, not 4"},
        {"no output bus", "Ratio", 0, 0.0, 0, 0, "the output needs at least one bus"},
        {"side-chain at another rate", "Ratio", 2, 44100.0, kFrames, 1,
         "the second input (2 channels at 44100 Hz, 6000 frames) does not match the input (2 channels at 48000 Hz, "
         "6000 frames)"},
        {"shorter side-chain", "Ratio", 2, 48000.0, kFrames - 1, 1, "does not match the input"},
        {"mono side-chain", "Ratio", 1, 48000.0, kFrames, 1, "does not match the input"},
    };
    NTestHostAudio const x = Stereo(51);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NTestHostAudio const s = Stereo(61, c.sideChannels, c.sideRate, c.sideFrames);
        for (bool throughFace : {false, true})
        {
            NTestHostMemorySource side(s);
            NTestHostOptions options;
            options.input2 = c.sideChannels > 0 ? &side : nullptr;
            options.outputBuses = c.outputs;
            NAudioPlugin* plugin = NTestHostCreatePlugin(c.kind);
            ASSERT_NE(plugin, nullptr);
            // A crossover connected for three bands.
            NTestHostConnectBuses(*plugin, c.kind, 1, 3);
            NTestHost host(plugin);
            NTestHostDirectFace face(host, NTestHostDirectFace::Rules::Plain);
            NTestHostAudio y;
            std::string error;
            bool const rendered = throughFace ? NTestHostRenderFace(face, x, {}, options, y, error)
                                              : host.Render(x, {}, options, y, error);
            EXPECT_FALSE(rendered) << throughFace;
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }
}
