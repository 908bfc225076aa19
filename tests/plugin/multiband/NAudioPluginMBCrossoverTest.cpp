#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/plugin/multiband/NMultibandTestSupport.h"
#include "tests/support/NDirectModule.h"

namespace
{
using Type = NAudioPluginMB::NCrossoverType;

class NAudioPluginMBCrossover : public NPluginTest
{
};
} // namespace

TEST_F(NAudioPluginMBCrossover, EnginesByTypeSlopeAndRate)
{
    struct Row
    {
        char const* name;
        double rate;
        int type;
        int mode;
        int active;
        int taps;
        int latency;
    };
    Row const rows[] = {
        {"linear-phase 44.1k", 44100.0, Type::LinearPhase, 3, Type::LinearPhase, 2048, 3072},
        {"linear-phase 48k", 48000.0, Type::LinearPhase, 3, Type::LinearPhase, 2048, 3072},
        {"linear-phase 96k", 96000.0, Type::LinearPhase, 3, Type::LinearPhase, 4096, 6144},
        {"hybrid 48k", 48000.0, Type::Hybrid, 3, Type::Hybrid, 2048, 3072},
        {"analog LP 24 dB 48k", 48000.0, Type::AnalogLP, 3, Type::AnalogLP, 2048, 3072},
        {"analog LP 72 dB 48k", 48000.0, Type::AnalogLP, 5, Type::AnalogLP, 4096, 6144},
        {"analog LP 96 dB 48k (tie goes down)", 48000.0, Type::AnalogLP, 6, Type::AnalogLP, 4096, 6144},
        {"analog LP 120 dB 48k", 48000.0, Type::AnalogLP, 7, Type::AnalogLP, 8192, 12288},
        {"analog LP 6 dB A is analog", 48000.0, Type::AnalogLP, 0, Type::Analog, 0, 0},
        {"analog LP 6 dB B is analog", 48000.0, Type::AnalogLP, 1, Type::Analog, 0, 0},
        {"reserved 2 is serial", 48000.0, 11, 3, Type::Serial, 0, 0},
        {"reserved 4 is serial", 48000.0, 13, 3, Type::Serial, 0, 0},
        {"level", 48000.0, Type::Level, 3, Type::Level, 0, 0},
        {"panorama", 48000.0, Type::Panorama, 3, Type::Panorama, 0, 0},
        {"spectrum", 48000.0, Type::Spectrum, 3, Type::Spectrum, 0, 2048},
    };
    for (Row const& row : rows)
    {
        NMBOptions o;
        o.rate = row.rate;
        auto mb = MakeMB(o);
        SetCrossover(*mb, row.type, row.mode);
        EXPECT_EQ(mb->activeCrossoverType, row.active) << row.name;
        EXPECT_EQ(mb->crossoverLatency, row.latency) << row.name;
        EXPECT_EQ(mb->GetLatency(), row.latency) << row.name;
        if (row.taps > 0)
        {
            ASSERT_NE(mb->fir, nullptr) << row.name;
            EXPECT_EQ(mb->fir->filters[0]->GetTapCount(), row.taps) << row.name;
        }
        int const tail = mb->GetTailSamples();
        if (row.active == Type::Analog)
            EXPECT_EQ(tail, 4096) << row.name;
        else
            EXPECT_EQ(tail, 2 * row.latency) << row.name;
    }
}

TEST_F(NAudioPluginMBCrossover, LatencyAndTailFollowTheBands)
{
    auto mb = MakeMB(NMBOptions(), false);
    mb->Band(0).latency = 10;
    mb->Band(1).latency = 30;
    mb->Band(2).latency = 20;
    mb->Band(3).latency = 1000; // not in use
    mb->Band(1).tail = 500;
    mb->Setup();
    SetCrossover(*mb, Type::Parallel);
    EXPECT_EQ(mb->GetLatency(), 30);
    EXPECT_EQ(mb->GetTailSamples(), 500);
    SetCrossover(*mb, Type::Serial);
    EXPECT_EQ(mb->GetLatency(), 60);
    EXPECT_EQ(mb->GetTailSamples(), 500);
    mb->Band(2).tail = -1;
    EXPECT_EQ(mb->GetTailSamples(), -1);
}

TEST_F(NAudioPluginMBCrossover, SwitchedOffMasterKeepsItsTailOnly)
{
    NPluginCreateParams params;
    NTestMB<NTestPassBand> mb(params);
    auto* master = new NTestPassBand(params);
    master->latency = 100;
    master->tail = 50;
    mb.masterPlugin.reset(master);
    mb.InitializePlugin();
    mb.sampleRate = 48000.0;
    mb.Setup();
    SetCrossover(mb, Type::Parallel);
    EXPECT_EQ(mb.GetLatency(), 100);
    EXPECT_EQ(mb.GetTailSamples(), 50);
    mb.masterEnabled = 0;
    EXPECT_EQ(mb.GetLatency(), 0);
    EXPECT_EQ(mb.GetTailSamples(), 50);
    mb.featureMask &= uint16_t(~NAudioPluginMB::SwitchableMaster);
    EXPECT_EQ(mb.GetLatency(), 100);
}

TEST_F(NAudioPluginMBCrossover, BandMIDIChannels)
{
    auto mb = MakeMB();
    EXPECT_EQ(mb->GetBand(0).channelMask, 0xFFFFFFC0u | 1u);
    EXPECT_EQ(mb->GetBand(2).channelMask, 0xFFFFFFC0u | 4u);
    mb->bandCount = 1;
    mb->Setup();
    EXPECT_EQ(mb->GetBand(0).channelMask, 0xFFFFFFFFu);
}

TEST_F(NAudioPluginMBCrossover, BandLimitsReadThroughTheTypesDisplay)
{
    auto mb = MakeMB();
    NAudioPluginMB::BandLimitParameter& l = *mb->bandLimits[0];
    SetCrossover(*mb, Type::Level);
    EXPECT_EQ(l.proxy, &mb->levelDisplay);
    SetCrossover(*mb, Type::Panorama);
    EXPECT_EQ(l.proxy, &mb->panoramaDisplay);
    SetCrossover(*mb, Type::Serial);
    EXPECT_EQ(l.proxy, &mb->percentDisplay);
    SetCrossover(*mb, Type::Analog);
    EXPECT_EQ(l.proxy, nullptr);
}

// The sum of the analog bands is all-pass for 24 dB/oct and steeper, and each band is the
// plain band chain of the crossover.
TEST_F(NAudioPluginMBCrossover, AnalogSumIsAllPassAndBandsMatchThePlainChain)
{
    int const n = 16384;
    for (int mode : {3, 4, 6, 7})
    {
        auto mb = MakeMB();
        SetCrossover(*mb, Type::Analog, mode);
        auto const y = Render(*mb, Impulse(2, n), 256);
        std::string const verdict = NumpyCheck(
            "H = np.abs(np.fft.rfft(x))\n"
            "d = np.max(np.abs(20*np.log10(H)))\n"
            "print('ok' if d < 0.01 else 'deviation %g dB' % d)\n",
            y[0]);
        EXPECT_EQ(verdict, "ok") << "mode " << mode;

        double const hz[] = {200.0, 2000.0};
        NCrossoverGeneralized plain;
        plain.Initialize(3, hz, 48000.0, NCrossoverGeneralizedType::Enum(mode));
        for (int band = 0; band < 3; ++band)
        {
            auto solo = MakeMB();
            SetCrossover(*solo, Type::Analog, mode);
            for (int other = 0; other < 3; ++other)
                *solo->bandMutes[size_t(other)]->state = other != band;
            auto const got = Render(*solo, Impulse(2, 4096), 256);
            auto state = std::make_unique<NCrossoverGeneralized::State>();
            std::vector<float> x(4096, 0.0f), want(4096, 0.0f);
            x[0] = 1.0f;
            plain.Process<float>(*state, band, x.data(), want.data(), 4096);
            double worst = 0.0;
            for (int i = 0; i < 4096; ++i)
                worst = std::max(worst, std::fabs(double(got[0][size_t(i)]) - double(want[size_t(i)])));
            EXPECT_LT(worst, 1e-5) << "mode " << mode << " band " << band;
        }
    }
}

TEST_F(NAudioPluginMBCrossover, LinearPhaseTypesArePureDelays)
{
    for (int type : {int(Type::LinearPhase), int(Type::Hybrid)})
    {
        auto mb = MakeMB({6, 0, 0, 2});
        SetCrossover(*mb, type);
        ASSERT_EQ(mb->GetLatency(), 3072);
        auto const y = Render(*mb, Impulse(2, 8192), 512);
        std::string const verdict = NumpyCheck(
            "e = np.zeros(len(x)); e[3072] = 1.0\n"
            "d = np.max(np.abs(x - e))\n"
            "print('ok' if d < 1e-4 else 'error %g at %d' % (d, int(np.argmax(np.abs(x - e)))))\n",
            y[1]);
        EXPECT_EQ(verdict, "ok") << type;
    }
}

TEST_F(NAudioPluginMBCrossover, ParallelBandsAddUp)
{
    auto mb = MakeMB();
    SetCrossover(*mb, Type::Parallel);
    auto const x = Constant(2, 300, 0.25f);
    auto const y = Render(*mb, x, 128);
    for (size_t i = 0; i < 300; ++i)
        ASSERT_FLOAT_EQ(y[0][i], 0.75f) << i;
}

TEST_F(NAudioPluginMBCrossover, SerialLatencyIsTheSumOfTheBands)
{
    auto mb = MakeMB<NTestBandT<NTestLatencyModule<64>>>();
    SetCrossover(*mb, Type::Serial);
    EXPECT_EQ(mb->GetLatency(), 3 * 64);
    auto const y = Render(*mb, Impulse(2, 400), 100);
    for (size_t i = 0; i < 400; ++i)
        ASSERT_FLOAT_EQ(y[0][i], i == 192 ? 1.0f : 0.0f) << i;
    EXPECT_EQ(mb->alignGroups, 0);
}

// Bands of latency 0, 64 and 128 meet again at 128 when the module aligns them.
TEST_F(NAudioPluginMBCrossover, BandLatencyCompensationAlignsTheBands)
{
    NMBOptions o;
    o.set = NAudioPluginMB::BandLatencyCompensation;
    auto mb = MakeMB(o, false);
    mb->Band(1).latency = 64;
    mb->Band(2).latency = 128;
    mb->Setup();
    SetCrossover(*mb, Type::Analog, NCrossoverGeneralizedType::k6dBOctA);
    auto const y = Render(*mb, Impulse(2, 1024), 256);
    EXPECT_EQ(mb->alignGroups, 3);
    EXPECT_EQ(mb->dryGroups, 3);
    for (size_t i = 0; i < 1024; ++i)
        ASSERT_NEAR(y[0][i], i == 128 ? 1.0f : 0.0f, 1e-6) << i;

    // Bypassing the slowest band realigns at once, to 64: its plug-in does not run (its gain of 0
    // would silence it) and its unprocessed content joins the sum, so the bands add up to the
    // impulse again, now at 64.
    zntest::SetValue(mb->Band(2).gain, 0.0);
    *mb->bandBypasses[2]->state = true;
    int const ran = mb->Band(2).blocks;
    auto const z = Render(*mb, Impulse(2, 1024), 256);
    EXPECT_EQ(mb->Band(2).blocks, ran) << "a bypassed band's plug-in ran";
    EXPECT_EQ(mb->alignDelays[size_t(0 * mb->lineStride)].requestedCount, 64);
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < 1024; ++i)
            ASSERT_NEAR(z[c][i], i == 64 ? 1.0f : 0.0f, 1e-6) << "channel " << c << ", frame " << i;

    // Running again, the silenced band takes its content out of the sum, back at 128.
    *mb->bandBypasses[2]->state = false;
    auto const w = Render(*mb, Impulse(2, 1024), 256);
    double missing = 0.0;
    for (size_t i = 0; i < 1024; ++i)
        missing = std::max(missing, double(std::fabs(w[0][i] - (i == 128 ? 1.0f : 0.0f))));
    EXPECT_GT(missing, 0.05) << "the third band carries no content of its own";
}

// The core's latency-matching path (bypass, dry) follows the crossover built at set-up, also
// when the set-up itself changes the latency.
TEST_F(NAudioPluginMBCrossover, BypassIsLatencyMatchedAfterSetup)
{
    auto mb = MakeMB(NMBOptions(), false);
    *mb->crossoverType.value.value = Type::LinearPhase;
    mb->Setup();
    ASSERT_EQ(mb->GetLatency(), 3072);
    mb->SetBypass(1);
    auto const y = Render(*mb, Impulse(2, 8192, 1000), 512);
    EXPECT_NEAR(y[0][4072], 1.0f, 1e-6);
    EXPECT_NEAR(y[0][1000], 0.0f, 1e-6);
}

// One band: no engine, and its dry signal waits for the band's latency, so a half mix of a
// delaying band is the delayed input, not a comb.
TEST_F(NAudioPluginMBCrossover, OneBandDelaysItsDrySignal)
{
    NMBOptions o;
    o.set = NAudioPluginMB::BandLatencyCompensation;
    o.defaultCount = 1;
    auto mb = MakeMB<NTestBandT<NTestLatencyModule<32>>>(o);
    *mb->dryWet.value.value = 0.5;
    mb->dryWet.InitializeByEdited();
    EXPECT_EQ(mb->crossoverLatency, 0);
    EXPECT_EQ(mb->GetLatency(), 32);
    auto const y = Render(*mb, Impulse(2, 256), 64);
    EXPECT_EQ(mb->alignGroups, 0);
    EXPECT_EQ(mb->dryGroups, 1);
    for (size_t i = 0; i < 256; ++i)
        ASSERT_NEAR(y[0][i], i == 32 ? 1.0f : 0.0f, 1e-6) << i;
}
