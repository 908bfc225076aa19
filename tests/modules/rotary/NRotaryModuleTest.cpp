// The rotary module through the test host's engine: defaults and texts,
// economy factors, the speed model, tempo sync and MIDI switching, the Morph
// draws, the equaliser stage, state round trips, block splits, allocation
// and NaN input.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <fstream>
#include <iterator>
#include <chrono>
#include <thread>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "tests/modules/rotary/NRotaryTestSupport.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NSanitizerBudget.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
double Log2Rate(NRotaryPlugin& m, int band)
{
    return m.speakers[size_t(band)]->speed;
}

std::vector<std::vector<float>> Silence(int frames, int channels = 2)
{
    return std::vector<std::vector<float>>(size_t(channels), std::vector<float>(size_t(frames), 0.0f));
}
} // namespace

TEST_F(NRotaryTest, FreshModuleHasTheDefaults)
{
    NRotaryRig rig;
    NRotaryPlugin& m = *rig.module;
    struct Row
    {
        NParameter* p;
        char const* text;
    };
    Row const rows[] = {
        {&m.gain, "0.00 dB"},          {&m.dryWet, "100.0%"},
        {&m.algorithm, "0% sim, 100% math"}, {&m.slowRate, "0.7000 Hz"},
        {&m.fastRate, "6.000 Hz"},     {&m.acceleration, "2500 ms"},
        {&m.syncSlow, "Off"},          {&m.syncFast, "Off"},
        {&m.syncAcceleration, "Off"},  {&m.fast, "Off"},
        {&m.dynamics, "100.0%"},       {&m.cabinetGroup, "Off"},
        {&m.material, "Wood 1"},       {&m.air, "50.0%"},
        {&m.ambience, "100.0%"},       {&m.crossoverType, "24dB/oct"},
        {&m.ampGroup, "Off"},          {&m.ampType, "Vintage 1"},
        {&m.drive, "20.0%"},           {&m.timeMode, "Enhanced"},
        {&m.zipperMode, "Filtered"},   {&m.filterReflections, "On"},
        {&m.logAcceleration, "Off"},   {&m.economy, "On"},
        {&m.radius, "60.0%"},          {&m.width, "80.0%"},
        {&m.tremolo, "60.0%"},         {&m.filter, "100.0%"},
        {&m.widening, "0.00%"},        {&m.absorption, "0.00%"},
        {&m.character, "50.0%"},       {&m.oversampling, "Off"},
        {&m.time, "50.0%"},            {&m.zipperDepth, "0.00%"},
        {&m.radiusIncrease, "0.00%"},  {&m.cabinetDepth, "100.0%"},
        {&m.distance, "0.00%"},        {&m.dampening, "0.00%"},
        {&m.bandGains[0], "0.00 dB"},  {&m.bandGains[5], "0.00 dB"},
    };
    for (Row const& row : rows)
        EXPECT_EQ(Utf8(row.p->GetParameterValueText()), row.text) << Utf8(row.p->GetParameterName(0));
    EXPECT_EQ(m.bandCount.GetInt(), 2);
    EXPECT_EQ(m.morphSeed.GetInt(), 0);
    // The band limit from Bands 2, Focus and Band width 50 %, not its 1000 Hz default.
    EXPECT_NEAR(*m.bandLimits[0].value.value, 2.849485002168, 1e-9);
    EXPECT_NEAR(std::pow(10.0, *m.bandLimits[0].value.value), 707.1, 0.05);
    EXPECT_EQ(m.speakers.size(), 6u);
    EXPECT_NEAR(std::exp2(*m.bands[0].acceleration.value.value), 2.0, 1e-12);
    EXPECT_NEAR(std::exp2(*m.bands[5].acceleration.value.value), 0.6, 1e-12);
}

TEST_F(NRotaryTest, AlgorithmTextsShowBothSharesAndParseTheFirstNumber)
{
    NRotaryPlugin::NRotaryAlgorithmValue value(NTypeStorage<double, double>(1.0), 0.0, 1.0);
    struct Row
    {
        double ratio;
        char const* text;
    };
    for (Row const& row : {Row{0.0, "100% sim, 0% math"}, Row{1.0, "0% sim, 100% math"},
                           Row{0.25, "75% sim, 25% math"}, Row{0.125, "88% sim, 12% math"},
                           Row{0.375, "62% sim, 38% math"}})
        EXPECT_EQ(Utf8(value.GetRatioText(row.ratio)), row.text) << row.ratio;
    EXPECT_DOUBLE_EQ(value.ParseRatioText(NStringT<60>("70% sim, 30% math")), 0.7);
    EXPECT_DOUBLE_EQ(value.ParseRatioText(NStringT<60>("25")), 0.25);
    EXPECT_DOUBLE_EQ(value.ParseRatioText(NStringT<60>("150")), 1.0);
    EXPECT_DOUBLE_EQ(value.ParseRatioText(NStringT<60>("sim")), 0.0);
}

TEST_F(NRotaryTest, EconomyFactorFollowsTheRate)
{
    struct Row
    {
        double rate;
        int factor;
    };
    for (Row const& row : {Row{79999, 1}, Row{80000, 2}, Row{88200, 2}, Row{96000, 2}, Row{192000, 4}, Row{384000, 9}})
    {
        NRotaryRig rig(row.rate);
        EXPECT_EQ(rig.module->subSampling.GetFactor(), row.factor) << row.rate;
        rig.module->economy.SetParameterEdited(0.0);
        rig.module->economy.SetParameterProcessing(0.0);
        rig.host->Setup(false);
        EXPECT_EQ(rig.module->subSampling.GetFactor(), 1) << row.rate << " economy off";
    }
    // 176.4 kHz runs the speakers at 44.1 kHz on the stored bank.
    NRotaryRig rig(176400.0);
    EXPECT_EQ(rig.module->subSampling.GetFactor(), 4);
    EXPECT_DOUBLE_EQ(rig.module->processingRate, 44100.0);
    EXPECT_EQ(rig.module->speakers[0]->multiConvolution.length, 512);
}

TEST_F(NRotaryTest, BankLoadsAtItsRateOrResampledFrom44100)
{
    NRotaryRig at48(48000.0);
    EXPECT_EQ(at48.module->speakers[0]->multiConvolution.length, 557);
    EXPECT_EQ(at48.module->speakers[0]->multiConvolution.count, 256);
    NRotaryRig at32(32000.0);
    EXPECT_EQ(at32.module->speakers[0]->multiConvolution.length, 371);
    EXPECT_EQ(at32.module->loadedRate, 32000);
    // The factors' range 1.46 .. 3.13 is centred on 1.
    auto const& f = at48.module->speakers[0]->multiConvolution.factors;
    auto const [lo, hi] = std::minmax_element(f.begin(), f.end());
    EXPECT_NEAR(*lo + *hi, 2.0, 1e-5);
    EXPECT_NEAR(*lo, 2.0 * 1.46 / (1.46 + 3.13), 1e-5);
}

TEST_F(NRotaryTest, SwitchingFastReachesFullSpeedAfterEachBandsTime)
{
    NRotaryRig rig(48000.0);
    NRotaryPlugin& m = *rig.module;
    rig.Set(m.bandCount, 1.0); // 6 bands
    rig.Run(Silence(512), 256);
    rig.Set(m.fast, 1.0);
    double reached[6] = {-1, -1, -1, -1, -1, -1};
    double halfwayRate = 0.0;
    int frames = 0;
    while (frames < 48000 * 6)
    {
        rig.Run(Silence(256), 256);
        frames += 256;
        for (int b = 0; b < 6; ++b)
            if (reached[b] < 0 && m.speedPositions[b] >= 1.0)
                reached[b] = frames / 48000.0;
        if (halfwayRate == 0.0 && m.speedPositions[1] >= 0.5)
            halfwayRate = Log2Rate(m, 1);
    }
    EXPECT_NEAR(reached[1], 2.5, 0.01);
    EXPECT_NEAR(reached[0], 5.0, 0.01);
    EXPECT_NEAR(reached[5], 1.5, 0.01);
    EXPECT_NEAR(halfwayRate, 0.7 + 0.5 * (6.0 - 0.7), 0.02);

    NRotaryRig logRig(48000.0);
    NRotaryPlugin& l = *logRig.module;
    logRig.Set(l.logAcceleration, 1.0);
    logRig.Run(Silence(512), 256);
    logRig.Set(l.fast, 1.0);
    halfwayRate = 0.0;
    for (int i = 0; i < 1000 && halfwayRate == 0.0; ++i)
    {
        logRig.Run(Silence(256), 256);
        if (l.speedPositions[1] >= 0.5)
            halfwayRate = Log2Rate(l, 1);
    }
    EXPECT_NEAR(halfwayRate, std::exp2((std::log2(0.7) + std::log2(6.0)) / 2.0), 0.02);
    EXPECT_NEAR(halfwayRate, 2.05, 0.01);
}

TEST_F(NRotaryTest, TempoSyncReplacesRatesAndAcceleration)
{
    NRotaryRig rig(48000.0);
    NRotaryPlugin& m = *rig.module;
    rig.host->transport.tempo = 120.0;
    rig.Set(m.syncSlow, 15.0 / 24.0); // "1/4"
    rig.Run(Silence(512), 256);
    EXPECT_NEAR(m.speakers[1]->speed, 2.0, 1e-9);
    rig.Set(m.syncSlow, 16.0 / 24.0); // "1/4 T"
    rig.Run(Silence(512), 256);
    EXPECT_NEAR(m.speakers[1]->speed, 3.0, 1e-9);
    rig.Set(m.syncSlow, 0.0);
    rig.Set(m.syncAcceleration, 11.0 / 24.0); // "1": 2 s at 120 BPM
    rig.Run(Silence(512), 256);
    rig.Set(m.fast, 1.0);
    int frames = 0;
    while (m.speedPositions[1] < 1.0 && frames < 48000 * 4)
    {
        rig.Run(Silence(256), 256);
        frames += 256;
    }
    EXPECT_NEAR(frames / 48000.0, 2.0, 0.01);
}

// A tempo of 0 used to be accepted: log2(0) rates and an endless acceleration.
TEST_F(NRotaryTest, TempoZeroLeavesTheRatesAlone)
{
    NRotaryRig rig(48000.0);
    NRotaryPlugin& m = *rig.module;
    rig.host->transport.tempo = 0.0;
    rig.Set(m.syncSlow, 15.0 / 24.0);
    rig.Set(m.syncAcceleration, 11.0 / 24.0);
    auto const out = rig.Run(Stereo(2048, 3), 256);
    EXPECT_NEAR(m.speakers[1]->speed, 0.7, 1e-9);
    for (auto const& channel : out)
        for (float v : channel)
            ASSERT_TRUE(std::isfinite(v));
}

TEST_F(NRotaryTest, ControllersSwitchSlowAndFast)
{
    NRotaryRig rig(48000.0);
    NRotaryPlugin& m = *rig.module;
    m.ProcessController(1, 0.5);
    EXPECT_TRUE(m.fast.GetParameterEdited() >= 0.5);
    m.ProcessController(1, 0.4999);
    EXPECT_FALSE(m.fast.GetParameterEdited() >= 0.5);
    m.ProcessController(64, 1.0);
    EXPECT_TRUE(m.fast.GetParameterEdited() >= 0.5);
    m.ProcessController(64, 0.0);
    EXPECT_FALSE(m.fast.GetParameterEdited() >= 0.5);

    // Toggle mode: the first press after set-up waits for a release.
    rig.Set(m.midiSustainToggle, 1.0);
    rig.host->Setup(false);
    bool const before = m.fast.GetParameterEdited() >= 0.5;
    m.ProcessController(64, 1.0);
    EXPECT_EQ(m.fast.GetParameterEdited() >= 0.5, before);
    m.ProcessController(64, 0.5); // neither toggles nor arms
    m.ProcessController(64, 1.0);
    EXPECT_EQ(m.fast.GetParameterEdited() >= 0.5, before);
    m.ProcessController(64, 0.0);
    m.ProcessController(64, 1.0);
    EXPECT_NE(m.fast.GetParameterEdited() >= 0.5, before);
    m.ProcessController(64, 1.0);
    EXPECT_NE(m.fast.GetParameterEdited() >= 0.5, before);
}

TEST_F(NRotaryTest, MorphDrawsOneMaterialTablePerSeed)
{
    struct Row
    {
        int seed;
        char const* names[5];
    };
    Row const rows[] = {
        {0, {"Textile2", "Leather1", "Textile2", "Textile1", "Plastic1"}},
        {1, {"Wood2", "Bamboo1", "Paper2", "Wood1", "Steel2"}},
        {12345, {"Wood5", "Wood5", "Plastic1", "Wood6", "AmbWood3"}},
    };
    for (Row const& row : rows)
    {
        NRotaryRig rig(44100.0);
        NRotaryPlugin& m = *rig.module;
        rig.Set(m.cabinetGroup, 1.0);
        rig.Set(m.material, 1.0); // "Morph"
        m.morphSeed.SetParameterEdited(double(row.seed) / 32767.0);
        m.morphSeed.SetParameterProcessing(double(row.seed) / 32767.0);
        rig.host->Setup(false);
        ASSERT_EQ(m.morphSeed.GetInt(), row.seed);
        auto name = [](char const* id) { return std::string("RotaryIR") + id; };
        EXPECT_EQ(Utf8(m.speakers[0]->filterName), name(row.names[0])) << row.seed;
        EXPECT_EQ(Utf8(m.speakers[0]->materialName), name(row.names[1])) << row.seed;
        EXPECT_EQ(Utf8(m.speakers[1]->filterName), name(row.names[2])) << row.seed;
        EXPECT_EQ(Utf8(m.speakers[1]->materialName), name(row.names[3])) << row.seed;
        EXPECT_EQ(Utf8(m.ambienceProcessor.name), name(row.names[4])) << row.seed;
    }
}

TEST_F(NRotaryTest, EqualiserShiftAndDepth)
{
    NRotaryRig rig(48000.0);
    NRotaryPlugin& m = *rig.module;
    struct Row
    {
        double ratio;
        double multiplier;
    };
    for (Row const& row : {Row{0.75, 2.0}, Row{0.25, 0.5}, Row{0.0, 0.25}, Row{0.5, 1.0}})
    {
        rig.Set(m.equalizer.shift, row.ratio);
        rig.Run(Silence(256), 256);
        EXPECT_EQ(m.equalizer.frequencyMultiplier, row.multiplier) << row.ratio;
    }
    rig.Set(m.equalizer.depth, 0.0);
    rig.Run(Silence(256), 256);
    EXPECT_EQ(m.equalizer.gainScale, 0.0f);
    EXPECT_EQ(m.equalizer.filtersInUse, 0);
}

// Bit for bit for any host block split, whatever stages are on: the cabinet
// convolutions' stages are scheduled by sample position, not by call.
TEST_F(NRotaryTest, SameOutputForAnyBlockSplit)
{
    struct Case
    {
        char const* name;
        bool amp, cabinet, oversampling;
    };
    Case const cases[] = {{"defaults", false, false, false},
                          {"amp", true, false, false},
                          {"cabinet", false, true, false},
                          {"amp and cabinet", true, true, false},
                          {"amp oversampled and cabinet", true, true, true}};
    auto const input = Stereo(6000, 11);
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        auto render = [&](std::vector<int> const& sizes) {
            NRotaryRig rig(48000.0);
            auto turn = [](NParameter& p, bool on) {
                p.SetParameterEdited(on ? 1.0 : 0.0);
                p.InitializeByEdited();
            };
            turn(rig.module->cabinetGroup, row.cabinet);
            turn(rig.module->ampGroup, row.amp);
            turn(rig.module->oversampling, row.oversampling);
            rig.host->Setup(false);
            return rig.RunSplit(input, sizes);
        };
        auto const whole = render({4096});
        for (auto const& sizes : zntest::StandardSplits())
            zntest::ExpectSameChannels(render(sizes), whole, "blocks from " + std::to_string(sizes[0]) + " differ");
    }
}

// A band change that alters how many filters the equaliser stage builds is
// designed on the audio thread before the next block: from none to every
// band with all harmonics, dynamics and transients, and back. It used to
// allocate a detector state per new filter there; now the block builds what
// the list holds and the main thread (the heartbeat) grows or trims the list.
TEST_F(NRotaryTest, EqualiserFilterCountChangesAllocateNothing)
{
    NRotaryRig rig(48000.0);
    auto& eq = rig.module->equalizer;
    auto const input = Stereo(512, 7);
    std::vector<float> l(512), r(512), ol(512), orr(512);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    struct Row
    {
        int bands;
        double harmonics;
        bool dynamics;
    };
    Row const rows[] = {{0, 0.0, false}, {1, 0.0, false}, {5, 1.0, true},  {2, 0.5, true},
                        {5, 1.0, false}, {0, 0.0, false}, {5, 1.0, true}, {3, 0.0, true}};
    int largest = 0;
    for (Row const& row : rows)
    {
        for (int b = 0; b < eq.bands.GetCount(); ++b)
        {
            NEqualizerBandPoint& band = eq.bands[b];
            band.Enabled = b < row.bands;
            band.X = band.snapshotX = 2.0 + 0.4 * b;
            band.Y = band.snapshotY = 6.0;
            band.HarmonicsDepth = row.harmonics;
            band.dynamics.Enabled = row.dynamics;
            band.dynamics.Depth = band.snapshotDepth = row.dynamics ? -9.0 : 0.0;
            band.dynamics.Transient = row.dynamics ? 0.5 : 0.0;
        }
        eq.needsInitialize.store(true);
        std::copy(input[0].begin(), input[0].end(), l.begin());
        std::copy(input[1].begin(), input[1].end(), r.begin());
        {
            zntest::AllocationScope scope;
            rig.host->ProcessAudio(ins, outs, 512);
            EXPECT_EQ(scope.Count(), 0) << row.bands << " bands, harmonics " << row.harmonics << ", dynamics "
                                        << row.dynamics << ": " << eq.filtersInUse << " filters";
        }
        rig.module->ProcessUpdate();
        largest = std::max(largest, int(eq.filtersInUse));
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE(std::isfinite(ol[size_t(i)]) && std::isfinite(orr[size_t(i)]));
    }
    EXPECT_GT(largest, 20); // harmonics made many filters per band
}

// The equaliser stage holds filters, detectors and channel states for the
// filters its bands build, not for every band with every harmonic: the main
// thread grows and trims them, the blocks around it allocate nothing, and a
// release frees them.
TEST_F(NRotaryTest, EqualiserStorageFollowsTheBands)
{
    NRotaryRig rig(48000.0);
    auto& eq = rig.module->equalizer;
    auto const input = Stereo(512, 3);
    std::vector<float> l(512), r(512), ol(512), orr(512);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    auto held = [&](char const* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(eq.filters.size(), size_t(eq.filtersInUse));
        EXPECT_EQ(eq.detectors.size(), size_t(eq.filtersInUse));
        for (auto const& st : eq.state.states)
        {
            EXPECT_EQ(st->dynamics.size(), eq.filters.size());
            EXPECT_EQ(st->banks.capacity(), eq.filters.size());
        }
    };
    held("defaults");
    struct Row
    {
        int bands;
        double harmonics;
        int least, most;
    };
    Row const rows[] = {{1, 0.0, 1, 1}, {5, 1.0, 21, 85}, {2, 0.0, 2, 2}, {0, 0.0, 0, 0}};
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.bands);
        for (int b = 0; b < eq.bands.GetCount(); ++b)
        {
            NEqualizerBandPoint& band = eq.bands[b];
            band.Enabled = b < row.bands;
            band.X = band.snapshotX = 2.0 + 0.4 * b;
            band.Y = band.snapshotY = 6.0;
            band.HarmonicsDepth = row.harmonics;
            band.HarmonicsMaxCount = row.harmonics > 0.0 ? 16 : 0;
            band.dynamics.Enabled = true;
            band.dynamics.Depth = band.snapshotDepth = -9.0;
        }
        eq.needsInitialize.store(true);
        for (int pass = 0; pass < 2; ++pass)
        {
            std::copy(input[0].begin(), input[0].end(), l.begin());
            std::copy(input[1].begin(), input[1].end(), r.begin());
            {
                zntest::AllocationScope scope;
                rig.host->ProcessAudio(ins, outs, 512);
                EXPECT_EQ(scope.Count(), 0) << "pass " << pass;
            }
            // The main thread between the blocks.
            if (pass == 0)
                rig.module->ProcessUpdate();
        }
        EXPECT_GE(eq.filtersInUse, row.least);
        EXPECT_LE(eq.filtersInUse, row.most);
        held("after the heartbeat");
    }
    rig.module->ReleaseAudioSetup();
    EXPECT_TRUE(eq.filters.empty());
    EXPECT_TRUE(eq.detectors.empty());
    EXPECT_TRUE(eq.state.states.empty());
}

TEST_F(NRotaryTest, ProcessingAllocatesNothingAfterSetUp)
{
    NRotaryRig rig(48000.0);
    rig.module->cabinetGroup.SetParameterEdited(1.0);
    rig.module->cabinetGroup.InitializeByEdited();
    rig.host->Setup(false);
    auto const input = Stereo(4096, 5);
    rig.Run(input, 512);
    std::vector<float> l(512), r(512), ol(512), orr(512);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    zntest::AllocationScope scope;
    for (int block = 0; block < 100; ++block)
    {
        std::copy(input[0].begin(), input[0].begin() + 512, l.begin());
        std::copy(input[1].begin(), input[1].begin() + 512, r.begin());
        rig.host->ProcessAudio(ins, outs, 512);
    }
    EXPECT_EQ(scope.Count(), 0);
}

// The equaliser stage rebuilds in the block when a band's detector delay
// changes: its delay lines were sized for the longest at set-up.
TEST_F(NRotaryTest, DetectorDelayChangesAllocateNothing)
{
    NRotaryRig rig(48000.0);
    auto const input = Stereo(4096, 5);
    rig.Run(input, 512);
    ASSERT_GT(rig.module->equalizer.bands.GetCount(), 0);
    NEqualizerBandPoint& band = rig.module->equalizer.bands[0];
    band.dynamics.Depth = band.snapshotDepth = 0.5;
    auto& eq = rig.module->equalizer;
    eq.bandCount = std::max(eq.bandCount, 1);
    band.Enabled = true;
    band.Mute = false;
    if (eq.IsCreated(eq.depth))
        *eq.depth.processing = *eq.depth.value.value = 1.0;
    std::vector<float> l(512), r(512), ol(512), orr(512);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    // The band's first filter: asked for by a block, made by the main thread.
    eq.needsInitialize.store(true);
    rig.host->ProcessAudio(ins, outs, 512);
    rig.module->ProcessUpdate();
    zntest::AllocationScope scope;
    for (double delay : {0.01, 0.5, 0.002, 1.0, 0.0, 0.25})
    {
        band.dynamics.DetectorDelay = delay;
        rig.module->equalizer.needsInitialize.store(true);
        std::copy(input[0].begin(), input[0].begin() + 512, l.begin());
        std::copy(input[1].begin(), input[1].begin() + 512, r.begin());
        rig.host->ProcessAudio(ins, outs, 512);
    }
    EXPECT_EQ(scope.Count(), 0);
    for (float v : ol)
        ASSERT_TRUE(std::isfinite(v));
    ASSERT_GT(eq.filtersInUse, 0);
    EXPECT_EQ(eq.filters[0]->detectorDelay, 12000);
    EXPECT_TRUE(eq.filters[0]->dynamic);
    // The longer delays did not fit: the main thread grows the lines, and the next block
    // delays the detector by the full 0.25 s.
    EXPECT_TRUE(eq.growthRequested.load());
    rig.module->ProcessUpdate();
    EXPECT_FALSE(eq.growthRequested.load());
    rig.host->ProcessAudio(ins, outs, 512);
    EXPECT_EQ(eq.state.states[0]->dynamics[0]->delay.count, 12000);
    EXPECT_FALSE(eq.growthRequested.load());
}

TEST_F(NRotaryTest, NaNAndInfinityNeverEscape)
{
    NRotaryRig rig(48000.0);
    rig.module->cabinetGroup.SetParameterEdited(1.0);
    rig.module->cabinetGroup.InitializeByEdited();
    rig.host->Setup(false);
    auto input = Stereo(8192, 9);
    input[0][100] = std::nanf("");
    input[1][2000] = INFINITY;
    input[0][3000] = -INFINITY;
    auto const out = rig.Run(input, 256);
    for (auto const& channel : out)
        for (float v : channel)
            ASSERT_TRUE(std::isfinite(v));
}

TEST_F(NRotaryTest, StateRoundTripsByteForByteWithShapesCollapseAndTab)
{
    std::string const folder = tooltest::MakeTempFolder("zn_rotary_state");
    NRotaryRig rig(48000.0);
    NRotaryPlugin& m = *rig.module;
    m.editorCollapsed = true;
    m.speedTab.selectedTab = 1;
    m.speedShapes[2].AddEnvelopePoints(0.0, 1.0);
    rig.Set(m.bandCount, 0.6);
    std::string error;
    ASSERT_TRUE(rig.host->SaveState(folder + "/a.bin", error)) << error;
    NRotaryRig other(48000.0);
    ASSERT_TRUE(other.host->LoadState(folder + "/a.bin", error)) << error;
    EXPECT_TRUE(other.module->editorCollapsed);
    ASSERT_TRUE(other.host->SaveState(folder + "/b.bin", error)) << error;
    EXPECT_EQ(tooltest::ReadFile(folder + "/a.bin"), tooltest::ReadFile(folder + "/b.bin"));
    // The keys, in the text form of the state.
    NXmlItem document;
    document.Load(NStringT<60>((folder + "/a.bin").c_str()));
    document.SaveXML(NStringT<60>((folder + "/a.xml").c_str()), 0);
    {
        std::string const xml = tooltest::ReadText(folder + "/a.xml");
        for (int i = 0; i < 6; ++i)
            EXPECT_NE(xml.find("SpeedShape" + std::to_string(i)), std::string::npos) << i;
        EXPECT_NE(xml.find("EditorCollapsed"), std::string::npos);
        EXPECT_NE(xml.find("AdvancedTab"), std::string::npos);
    }
    tooltest::RemoveTree(folder);
}

// Display colours (0xAARRGGBB), view preparation and the group preset stores.
TEST_F(NRotaryTest, PanelsCarryColoursPreparationAndPresetStores)
{
    NRotaryRig rig(48000.0);
    NRotaryPlugin& m = *rig.module;
    EXPECT_EQ(m.widening.color, 0xFF007F7Du);
    EXPECT_EQ(m.cabinetGroup.color, 0xFF007F1Bu);
    EXPECT_EQ(m.ampGroup.color, 0xFF7F0000u);
    auto prepared = [](NParameterWithGUI& p) { return (p.guiFlags & NParameterGUIFlags::PrepareGUI) != 0; };
    EXPECT_TRUE(prepared(m.cabinetGroup));
    EXPECT_TRUE(prepared(m.material));
    EXPECT_FALSE(prepared(m.ampGroup));
    struct
    {
        NPresetManagerPluginGroup* store;
        NParameterGroup* group;
        char const* name;
        int kind;
    } const rows[] = {
        {m.speedPresets.get(), &m.speedGroup, "RotarySpeed", 0},
        {m.cabinetPresets.get(), &m.cabinetGroup, "RotaryCabinet", 0},
        {m.ampPresets.get(), &m.ampGroup, "RotaryAmp", 0},
        {m.geometryPresets.get(), &m.geometryGroup, "RotaryGeometry", 0},
        {m.bands[0].groupPresets.get(), &m.bands[0].group, "RotaryBand", 7},
        {m.bands[5].groupPresets.get(), &m.bands[5].group, "RotaryBand", 7},
    };
    for (auto const& row : rows)
    {
        ASSERT_NE(row.store, nullptr) << row.name;
        EXPECT_EQ(&row.store->group, row.group) << row.name;
        NBuffer const bytes = row.store->identifier.GetUTF8(0);
        EXPECT_EQ(std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size)), row.name);
        EXPECT_EQ(row.store->kind, row.kind) << row.name;
    }
    EXPECT_TRUE(prepared(m.bands[3].group));
}

TEST_F(NRotaryTest, BandGroupPresetsCarryTheSpeedShapeOfBandsInUse)
{
    NRotaryRig rig(48000.0);
    NRotaryPlugin& m = *rig.module;
    rig.Run(Silence(256), 256); // Bands 2 in use
    NXmlItem inUse;
    NXmlStore save(&inUse, NXmlStore::kStoring);
    EXPECT_EQ(m.StoreGroup(m.bands[1].group, save), 1);
    EXPECT_NE(inUse.GetExistingSubItem(NStringT<60>("SpeedShape")), nullptr);
    NXmlItem beyond;
    NXmlStore saveBeyond(&beyond, NXmlStore::kStoring);
    EXPECT_EQ(m.StoreGroup(m.bands[3].group, saveBeyond), 0);
    EXPECT_EQ(beyond.GetExistingSubItem(NStringT<60>("SpeedShape")), nullptr);
    // Loading a preset without points gives the straight rise.
    m.speedShapes[1].AddEnvelopePoints(0.0, 0.5);
    NXmlItem empty;
    empty.GetSubItem(NStringT<60>("SpeedShape"));
    NXmlStore load(&empty, 0);
    EXPECT_EQ(m.StoreGroup(m.bands[1].group, load), 1);
    EXPECT_EQ(m.speedShapes[1].GetCount(), 2);
}

// A cabinet change crosses two threads: flagged on the audio thread, renamed
// and rebuilt on the main thread under both locks, and faded in.
TEST_F(NRotaryTest, CabinetChangeIsRebuiltAndFadedIn)
{
    NRotaryRig rig(44100.0);
    NRotaryPlugin& m = *rig.module;
    rig.Set(m.cabinetGroup, 1.0);
    auto const input = Stereo(256, 2);
    rig.Run(input, 256);
    EXPECT_EQ(Utf8(m.speakers[0]->filterName), "RotaryIRWood1");
    rig.Set(m.material, 1.0 / 20.0); // "Wood 2"
    rig.Run(input, 256);             // the block flags it; the events rename
    EXPECT_EQ(Utf8(m.speakers[0]->filterName), "RotaryIRWood2");
    EXPECT_EQ(Utf8(m.ambienceProcessor.name), "RotaryIRAmbWood1");
    // The pool builds at its own pace: a loaded machine may take long, so the
    // wait is bounded by time rather than by a count of blocks.
    bool sawFade = false;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(sawFade && !m.speakers[0]->front.fading) && std::chrono::steady_clock::now() < deadline)
    {
        rig.Run(input, 256);
        sawFade = sawFade || m.speakers[0]->front.fading;
        if (!sawFade)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(sawFade);
    EXPECT_FALSE(m.speakers[0]->front.buildQueued);
    NConvolution<float, 3> const& conv = *m.speakers[0]->front.current->convolutions[0];
    EXPECT_GT(conv.directLength, 0);
}

// The cabinet switched on mid-render fades in at a block fixed by the switch:
// its responses are built on the main thread, not at a pool thread's pace.
// Renders that switch it at the same block agree bit for bit, and the audio
// thread allocates nothing on the way.
TEST_F(NRotaryTest, CabinetEnabledMidRenderIsTheSameEveryRun)
{
    constexpr int kBlock = 256;
    constexpr int kBlocks = 48;
    constexpr int kSwitch = 6;
    auto const input = Stereo(kBlock * kBlocks, 17);
    auto render = [&](bool cabinet, int64_t& allocations) {
        NRotaryRig rig(48000.0);
        zntest::Planar out(2, std::vector<float>(input[0].size()));
        std::vector<float> l(kBlock), r(kBlock);
        float* ins[2] = {l.data(), r.data()};
        for (int b = 0; b < kBlocks; ++b)
        {
            if (cabinet && b == kSwitch)
                rig.Set(rig.module->cabinetGroup, 1.0);
            size_t const at = size_t(b) * kBlock;
            std::copy_n(input[0].begin() + long(at), kBlock, l.begin());
            std::copy_n(input[1].begin() + long(at), kBlock, r.begin());
            float* outs[2] = {out[0].data() + at, out[1].data() + at};
            {
                zntest::AllocationScope scope;
                rig.host->ProcessAudio(ins, outs, kBlock);
                allocations += scope.Count();
            }
            NEventProcessor::Global.ExecuteEvents();
        }
        EXPECT_FALSE(rig.module->speakers[0]->front.fading);
        if (cabinet)
        {
            EXPECT_GT(rig.module->speakers[0]->front.current->convolutions[0]->directLength, 0);
        }
        return out;
    };
    int64_t allocations = 0;
    auto const first = render(true, allocations);
    for (int run = 0; run < 4; ++run)
        zntest::ExpectSameChannels(render(true, allocations), first, "run " + std::to_string(run) + " differs");
    EXPECT_EQ(allocations, 0);
    // The switch was heard: the end of the render differs from one without it.
    int64_t ignored = 0;
    auto const plain = render(false, ignored);
    size_t const last = first[0].size() - 1;
    EXPECT_NE(plain[0][last], first[0][last]);
}

TEST_F(NRotaryTest, CrossoverLimitsFollowBandsFocusAndWidth)
{
    NRotaryRig rig(48000.0);
    NRotaryPlugin& m = *rig.module;
    auto limit = [&](int i) { return *m.bandLimits[size_t(i)].value.value; };
    rig.Set(m.bandCount, 0.4); // 3 bands
    EXPECT_NEAR(limit(0), 2.4245, 1e-4);
    EXPECT_NEAR(limit(1), 3.2745, 1e-4);
    rig.Set(m.bandCount, 0.2); // 2 bands
    rig.Set(m.focus, 0.0);
    EXPECT_DOUBLE_EQ(limit(0), 2.0);
    rig.Set(m.focus, 1.0);
    EXPECT_NEAR(limit(0), std::log10(5000.0), 1e-12);
    rig.Set(m.bandCount, 1.0); // 6 bands
    rig.Set(m.focus, 0.0);
    rig.Set(m.bandWidth, 1.0);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(limit(i), 2.0 + 0.18125 * i, 1e-12) << i;
    // Editing a limit directly leaves Focus and Band width alone.
    rig.Set(m.bandLimits[2], 0.5);
    EXPECT_EQ(*m.focus.value.value, 0.0);
    EXPECT_EQ(*m.bandWidth.value.value, 1.0);
}

TEST_F(NRotaryTest, ReflectionsAndDampeningReachTheSpeakers)
{
    NRotaryRig rig(44100.0);
    NRotaryPlugin& m = *rig.module;
    struct Row
    {
        double reflections, back, close, distant;
    };
    for (Row const& row : {Row{0.0, 1, 0, 0}, Row{0.5, 1, 1, 1}, Row{1.0, 0, 0, 1}, Row{0.125, 1, 0.5, 0}})
    {
        rig.Set(m.bands[0].reflections, row.reflections);
        rig.Run(Silence(256), 256);
        EXPECT_DOUBLE_EQ(m.speakers[0]->backLevel, row.back) << row.reflections;
        EXPECT_DOUBLE_EQ(m.speakers[0]->closeLevel, row.close) << row.reflections;
        EXPECT_DOUBLE_EQ(m.speakers[0]->distantLevel, row.distant) << row.reflections;
    }
    rig.Set(m.dampening, 1.0);
    rig.Run(Silence(256), 256);
    EXPECT_EQ(m.speakers[0]->bankStates[0].lengthLimit, 512 * 140 / 512);
    rig.Set(m.dampening, 0.0);
    rig.Run(Silence(256), 256);
    EXPECT_EQ(m.speakers[0]->bankStates[0].lengthLimit, 512);
}

TEST_F(NRotaryTest, SimulatorBanksComeFromTheEmbeddedLargeLibrary)
{
    NRotaryRig rig(48000.0);
    NRotaryPlugin& m = *rig.module;
    EXPECT_EQ(m.dataLibrary.GetFlags(), 7); // bzip2 files and definition
    struct Row
    {
        char const* id;
        int rate, length;
    };
    for (Row const& row : {Row{"ir44100", 44100, 512}, Row{"ir48000", 48000, 557}, Row{"ir88200", 88200, 1024},
                           Row{"ir96000", 96000, 1114}})
    {
        NMultiConvolution bank;
        bank.Load(m.dataMapper.Get(NStringT<60>(row.id)), double(row.rate), 1);
        m.dataMapper.ReleaseResource();
        EXPECT_EQ(bank.length, row.length) << row.id;
        EXPECT_EQ(bank.count, 256) << row.id;
    }
    EXPECT_THROW(m.dataMapper.Get(NStringT<60>("ir32000")), NException);
}

// Each bank reads back as its source file's bytes, and the decoder it needs
// while bytes remain stays small: the library names bzip2's smallest block,
// where a block holding the whole 1.1 MB bank took 2.25 MB.
TEST_F(NRotaryTest, EmbeddedBanksReadBackWithASmallDecoder)
{
    NRotaryRig rig(48000.0);
    NRotaryPlugin& m = *rig.module;
    auto heapInUse = [] {
        struct mallinfo2 const info = mallinfo2();
        return (long long)(info.uordblks + info.hblkhd);
    };
    for (char const* id : {"ir44100", "ir48000", "ir88200", "ir96000", "irGain"})
    {
        tooltest::Bytes const expected = tooltest::ReadFile(zntest::SourcePath(std::string("resources/rotary/data/") + id));
        ASSERT_GT(expected.size(), 1000u) << id;
        tooltest::Bytes got(expected.size() + 1);
        long long const before = heapInUse();
        NStream& stream = m.dataMapper.Get(NStringT<60>(id));
        long long const first = stream.Read(got.data(), 16);
        long long const open = heapInUse() - before;
        long long const rest = stream.Read(got.data() + 16, (long long)got.size() - 16);
        m.dataMapper.ReleaseResource();
        ASSERT_EQ(first, 16) << id;
        got.resize(size_t(first + rest));
        EXPECT_EQ(got, expected) << id;
        // A sanitizer's allocator is not malloc's: its heap is not counted there.
        if (!zntest::kSanitized)
        {
            EXPECT_LT(open, 400000) << id;
        }
    }
}

// The checks every module passes, by default and with the cabinet and the
// amplifier on (switched before set-up: their stages are built off the audio thread).
TEST_F(NRotaryTest, ModuleChecks)
{
    zntest::ModuleCheckOptions o;
    zntest::ExpectModuleChecks("Rotary", o);
    o.configure = [](NAudioPlugin& plugin) {
        auto& m = static_cast<NRotaryPlugin&>(plugin);
        for (NParameter* p : {static_cast<NParameter*>(&m.cabinetGroup), static_cast<NParameter*>(&m.ampGroup)})
        {
            p->SetParameterEdited(1.0);
            p->InitializeByEdited();
        }
    };
    zntest::ExpectModuleChecks("Rotary", o);
}

// Only the speakers of the bands in use hold delay lines; raising Bands on the main thread sizes
// the new ones before the next block, as silent as set-up made them.
TEST_F(NRotaryTest, SpeakerLinesFollowTheBands)
{
    NRotaryRig rig(48000.0);
    NRotaryPlugin& m = *rig.module;
    auto bytes = [&](int b) {
        size_t n = 0;
        for (auto const& line : m.speakers[size_t(b)]->lines)
            n += line.buffer.size() * sizeof(float);
        return n;
    };
    struct Case
    {
        double ratio;
        int bands;
    };
    // Ring of 8192 samples per line at 48 kHz (the 80 ms reach twice, plus the taps).
    size_t const sized = 2 * 8192 * sizeof(float);
    int previous = 2;
    for (Case const c : {Case{0.2, 2}, Case{0.6, 4}, Case{1.0, 6}})
    {
        SCOPED_TRACE(c.bands);
        rig.Set(m.bandCount, c.ratio);
        ASSERT_EQ(m.bandCount.GetInt(), c.bands);
        for (int b = 0; b < NRotaryPlugin::kBands; ++b)
        {
            EXPECT_EQ(bytes(b), b < c.bands ? sized : 2 * 8 * sizeof(float)) << b;
            // The bank's rings come with the lines: a whole response each, or nothing.
            NRotarySpeaker const& speaker = *m.speakers[size_t(b)];
            ASSERT_GT(speaker.multiConvolution.length, 100);
            for (auto const& state : speaker.bankStates)
                EXPECT_EQ(state.ring.capacity(), b < c.bands ? size_t(speaker.multiConvolution.length) : 0u) << b;
        }
        // The speakers new to this count start silent.
        for (int b = previous; b < c.bands; ++b)
            for (auto const& line : m.speakers[size_t(b)]->lines)
                EXPECT_TRUE(std::all_of(line.buffer.begin(), line.buffer.end(), [](float x) { return x == 0.0f; }));
        previous = c.bands;
        zntest::Planar const in = Stereo(256, 3);
        std::vector<float> l(in[0]), r(in[1]), oL(256), oR(256);
        float* ins[2] = {l.data(), r.data()};
        float* outs[2] = {oL.data(), oR.data()};
        // The block that takes the new count queues the cabinet update, which allocates on its
        // own; the lines were sized before it.
        rig.host->ProcessAudio(ins, outs, 256);
        EXPECT_FALSE(m.GrowthRequested());
        NEventProcessor::Global.ExecuteEvents();
        zntest::AllocationScope scope;
        rig.host->ProcessAudio(ins, outs, 256);
        EXPECT_EQ(scope.Count(), 0);
    }
}

// Bands raised by the host on the audio thread: the new bands stay silent without allocating
// and ask; the heartbeat sizes their lines and the next block plays them.
TEST_F(NRotaryTest, AutomatedBandsWaitForTheHeartbeat)
{
    NRotaryRig rig(48000.0);
    NRotaryPlugin& m = *rig.module;
    int const index = rig.host->ResolveParameter("Bands");
    ASSERT_GE(index, 0);
    zntest::Planar const in = Stereo(256, 5);
    std::vector<float> l(in[0]), r(in[1]), oL(256), oR(256);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {oL.data(), oR.data()};
    rig.host->ProcessAudio(ins, outs, 256);
    ASSERT_FALSE(m.speakers[3]->HasLines());
    m.ProcessHostAutomationRequest(0, index, 1.0); // 6 bands
    // The block that takes the new count redesigns the crossover in room set up for every band.
    {
        zntest::AllocationScope scope;
        rig.host->ProcessAudio(ins, outs, 256);
        EXPECT_EQ(scope.Count(), 0);
    }
    {
        zntest::AllocationScope scope;
        rig.host->ProcessAudio(ins, outs, 256);
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_EQ(m.activeBandCount, 6);
    EXPECT_FALSE(m.speakers[5]->HasLines());
    EXPECT_TRUE(m.GrowthRequested());
    m.ProcessUpdate();
    EXPECT_FALSE(m.GrowthRequested());
    for (int b = 0; b < NRotaryPlugin::kBands; ++b)
    {
        EXPECT_TRUE(m.speakers[size_t(b)]->HasLines()) << b;
        for (auto const& state : m.speakers[size_t(b)]->bankStates)
            EXPECT_GE(state.ring.capacity(), size_t(m.speakers[size_t(b)]->multiConvolution.length)) << b;
    }
    {
        zntest::AllocationScope scope;
        rig.host->ProcessAudio(ins, outs, 256);
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_FALSE(m.GrowthRequested());
    NEventProcessor::Global.ExecuteEvents();
}
