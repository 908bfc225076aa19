// The flanger: set-up sizes, the comb it makes with the sweep held, depth,
// range glide, tape lines, storage, and the module checks through the test
// host's engine for both kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "modules/modulation/flanger/NFlangerMBPlugin.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/modules/modulation/flanger/NFlangerTestSupport.h"

using namespace znflangertest;

namespace
{
TEST(NFlangerTest, LinesAreSizedForTheLongestSweepAtEveryRate)
{
    struct
    {
        double rate;
        bool sinc;
        int size;
    } const rows[] = {
        {44100.0, false, 1024}, {48000.0, false, 1024}, {48000.0, true, 1024},
        {96000.0, false, 2048}, {96000.0, true, 2048},  {192000.0, false, 4096},
    };
    for (auto const& row : rows)
    {
        SCOPED_TRACE(row.rate);
        Direct d(2, row.rate, false, row.sinc);
        EXPECT_DOUBLE_EQ(d.f->maxRange, 0.01 * row.rate);
        ASSERT_EQ(d.f->globalVoice.lines.size(), 2u);
        for (auto const& line : d.f->globalVoice.lines)
        {
            EXPECT_EQ(line.count, row.size);
            int const margin = row.sinc ? 39 : 5;
            EXPECT_EQ(line.guard, margin);
            EXPECT_DOUBLE_EQ(line.latencyBase, double(row.size - (row.sinc ? 20 : 3)));
        }
        EXPECT_EQ(d.f->GetLatency(), 0);
    }
}

// Override held, Feedback 0, Depth 1, Min range 0: out = x + x delayed by D
// (through the loop filters). D moves by exactly 2 x Range x fs between the
// override's ends, and the response has the notches of |1 + e^(-jwD)|.
TEST(NFlangerTest, HeldSweepIsACombWhoseDelaySpansTwiceTheRange)
{
    int const n = 4096;
    Planar const x = Impulse(2, n);
    Planar wet[2];
    Planar full[2];
    double const overrides[2] = {-1.0, 1.0};
    for (int k = 0; k < 2; ++k)
    {
        Direct d(2, 48000.0);
        SetValue(d.f->Range, 0.001);
        d.HoldOverride(overrides[k]);
        full[k] = d.Render(x);
        wet[k] = full[k];
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                wet[k][size_t(c)][size_t(i)] -= x[size_t(c)][size_t(i)];
    }
    // The read origin and the feed line: 4 samples at the override's top.
    auto first = [](std::vector<float> const& v) {
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] != 0.0f)
                return int(i);
        return -1;
    };
    int const range = 48; // 0.001 s at 48 kHz
    EXPECT_EQ(first(wet[1][0]), 4);
    EXPECT_EQ(first(wet[0][0]), 4 + 2 * range);
    for (int i = 0; i + 2 * range < n; ++i)
        ASSERT_EQ(wet[0][0][size_t(i + 2 * range)], wet[1][0][size_t(i)]) << i;
    EXPECT_EQ(full[0][0], full[0][1]);

    // Against scipy: the response is 1 + LP(z) HP(z) z^-D with the module's own
    // loop filters and D = 100, to float precision; with the filters opened up
    // its notches are those of |1 + e^(-jwD)|.
    auto model = [](NFlangerPlugin const& f) {
        std::ostringstream s;
        s.precision(17);
        s << "lp = ([" << f.LowPass.b0 << "," << f.LowPass.b1 << "," << f.LowPass.b2 << "], [1," << -f.LowPass.negA1
          << "," << -f.LowPass.negA2 << "])\n";
        s << "hp = ([" << f.HighPass.b0 << "," << f.HighPass.b1 << "," << f.HighPass.b2 << "], [1," << -f.HighPass.negA1
          << "," << -f.HighPass.negA2 << "])\n";
        return s.str();
    };
    Direct d(1, 48000.0);
    SetValue(d.f->Range, 0.001);
    d.HoldOverride(-1.0);
    std::vector<float> const h = d.Render(Impulse(1, 8192))[0];
    std::vector<double> const r =
        zntest::PythonNumbers("from scipy.signal import freqz\n"
                              "h = np.frombuffer(sys.stdin.buffer.read(), np.float32).astype(np.float64)\n" +
                                  model(*d.f) +
                                  "fs = 48000.0; D = 100\n"
                                  "f = np.linspace(30.0, 20000.0, 4000)\n"
                                  "w, H = freqz(h, worN=f, fs=fs)\n"
                                  "w, L = freqz(lp[0], lp[1], worN=f, fs=fs)\n"
                                  "w, P = freqz(hp[0], hp[1], worN=f, fs=fs)\n"
                                  "M = 1 + L * P * np.exp(-2j * np.pi * f * D / fs)\n"
                                  "print(np.max(np.abs(H - M)))\n"
                                  "notches = np.array([(k + 0.5) * fs / D for k in range(2, 6)])\n"
                                  "w, N = freqz(h, worN=notches, fs=fs)\n"
                                  "print(np.max(20 * np.log10(np.abs(N))))\n",
                              h);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_LT(r[0], 1e-5) << "difference from 1 + LP HP z^-D";
    EXPECT_LT(r[1], -20.0) << "depth of the notches (k + 1/2) fs / D from 1.2 kHz to 2.6 kHz (dB)";
}

TEST(NFlangerTest, DepthSetsWetAndDryTogether)
{
    int const n = 512;
    Planar const x = Impulse(1, n);
    auto render = [&](double depth) {
        Direct d(1, 48000.0);
        SetValue(d.f->Range, 0.001);
        d.HoldOverride(1.0);
        SetValue(d.f->Depth, depth);
        return d.Render(x)[0];
    };
    std::vector<float> const one = render(1.0);
    std::vector<float> const invert = render(-1.5);
    std::vector<float> const wetOnly = render(2.0);
    std::vector<float> const dryOnly = render(0.0);
    // -1.5: wet -1, dry 0.5.
    EXPECT_EQ(invert[0], 0.5f);
    EXPECT_EQ(wetOnly[0], 0.0f);
    EXPECT_EQ(dryOnly[0], 1.0f);
    for (int i = 1; i < n; ++i)
    {
        EXPECT_EQ(invert[size_t(i)], -one[size_t(i)]) << i;
        EXPECT_EQ(wetOnly[size_t(i)], one[size_t(i)]) << i;
        EXPECT_EQ(dryOnly[size_t(i)], 0.0f) << i;
    }
}

// From 0.8 ms (38.4 samples) to 10 ms (480 samples) at 0.01 samples per sample.
TEST(NFlangerTest, RangeChangesGlideAtAHundredthOfASamplePerSample)
{
    Direct d(1, 48000.0);
    d.HoldOverride(0.0);
    Planar x(1, std::vector<float>(1, 0.0f));
    d.Render(x);
    NFlangerPlugin::NVoice& v = d.f->globalVoice;
    EXPECT_DOUBLE_EQ(v.rangeNow, 48000.0 * 0.0008) << "the first block takes the range at once";
    SetValue(d.f->Range, 0.01);
    Planar block(1, std::vector<float>(1000, 0.0f));
    int samples = 0;
    while (samples + 1000 <= 44000)
    {
        d.Render(block, {1000});
        samples += 1000;
    }
    Planar rest(1, std::vector<float>(159, 0.0f));
    d.Render(rest, {7});
    samples += 159;
    EXPECT_LT(v.rangeNow, 480.0 - 0.005) << samples;
    Planar one(1, std::vector<float>(1, 0.0f));
    d.Render(one);
    EXPECT_NEAR(v.rangeNow, 480.0, 1e-6) << "after 44160 samples";
    d.Render(one);
    EXPECT_EQ(v.rangeNow, 480.0);
    EXPECT_EQ(v.rangeStep, 0.0);

    // Range 0 still sweeps: a target of one sample.
    SetValue(d.f->Range, 0.0);
    EXPECT_DOUBLE_EQ(d.f->RangeTarget(0.0), 1.0);
}

TEST(NFlangerTest, TapeModesDelayTheDrySignalByPartsOfTheRange)
{
    struct
    {
        int mode;
        bool sinc;
        bool active;
        int dry;
    } const rows[] = {
        {0, false, false, 1}, {0, true, true, 18}, {1, false, true, 20},
        {2, false, true, 39}, {1, true, true, 37}, {2, true, true, 56},
    };
    for (auto const& row : rows)
    {
        SCOPED_TRACE(row.mode * 10 + (row.sinc ? 1 : 0));
        Direct d(2, 48000.0, false, row.sinc);
        *d.f->Mode.value.value = row.mode;
        Planar x(2, std::vector<float>(64, 0.25f));
        d.Render(x);
        NFlangerPlugin::NVoice const& v = d.f->globalVoice;
        EXPECT_EQ(v.dryLineActive, row.active);
        for (auto const& line : v.dryLines)
            EXPECT_EQ(line.count, row.dry);
        for (auto const& line : v.feedLines)
            EXPECT_EQ(line.count, 1) << "Delay 0";
    }
    // 20 ms of Delay at 48 kHz.
    Direct d(2, 48000.0);
    SetValue(d.f->Delay, 0.02);
    Planar x(2, std::vector<float>(64, 0.25f));
    d.Render(x);
    for (auto const& line : d.f->globalVoice.feedLines)
        EXPECT_EQ(line.count, 960);
}

// With Tape the sweep passes through the dry signal's delay: at an override
// that reads the wet copy with the same delay, the two add up exactly.
TEST(NFlangerTest, TapeModeSweepMeetsTheDrySignal)
{
    Direct d(1, 48000.0);
    *d.f->Mode.value.value = 1;
    SetValue(d.f->Range, 0.001);
    SetValue(d.f->Depth, 1.0);
    d.Render(Planar(1, std::vector<float>(16, 0.0f)));
    // Dry delay 24 + 1 = 25; wet delay 4 + |g| x 48 with g = override - 1.
    d.HoldOverride(1.0 - 21.0 / 48.0);
    Planar const y = d.Render(Impulse(1, 256));
    EXPECT_EQ(y[0][25] > 1.5f, true) << y[0][25];
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(y[0][size_t(i)], 0.0f) << i;
}

// Lines are sized for their longest lengths at set-up: moving Range (in the
// tape modes), Delay and Mode over their whole ranges allocates nothing.
TEST(NFlangerTest, LengthChangesNeverAllocate)
{
    for (bool const sinc : {false, true})
    {
        Direct d(2, 96000.0, false, sinc);
        Planar x(2, std::vector<float>(256, 0.25f));
        d.Render(x);
        float* io[2] = {x[0].data(), x[1].data()};
        // Line storage comes from the lists' own allocator: its addresses must stay.
        std::vector<float*> storage;
        auto lines = [&d] {
            std::vector<float*> v;
            for (auto const* set : {&d.f->globalVoice.feedLines, &d.f->globalVoice.dryLines})
                for (auto const& line : *set)
                    v.push_back(line.buffer.data);
            return v;
        };
        storage = lines();
        zntest::AllocationScope scope;
        for (int step = 0; step <= 40; ++step)
        {
            SetValue(d.f->Range, 0.01 * (step % 2 == 0 ? step / 40.0 : 1.0 - step / 40.0));
            SetValue(d.f->Delay, 0.02 * step / 40.0);
            *d.f->Mode.value.value = step % 3;
            d.f->globalVoice.rangeNow = 0.0; // take each new range at once
            d.f->ProcessBasicPlugin(io, io, 256);
        }
        EXPECT_EQ(scope.Count(), 0) << sinc;
        EXPECT_EQ(lines(), storage) << sinc;
        for (auto const& line : d.f->globalVoice.feedLines)
            EXPECT_EQ(line.count, 1920);
    }
}

// With MIDI reset in single-shot mode the sweep's phase stops at the reset
// rules' oscillator maximum instead of wrapping.
TEST(NFlangerTest, SingleShotPhaseHoldsAtTheOscillatorMaximum)
{
    for (bool const resetAtOne : {false, true})
    {
        Direct d(2, 48000.0);
        d.f->MIDIResetProcessor.resetEnabled = true;
        d.f->MIDIResetProcessor.singleShot = true;
        d.f->MIDIResetProcessor.singleShotReset = resetAtOne;
        SetValue(d.f->Rate, 5.0);
        Planar x(2, std::vector<float>(1000, 0.1f));
        for (int block = 0; block < 12; ++block)
            d.Render(x, {1000});
        EXPECT_EQ(d.f->globalVoice.LFOPhase, resetAtOne ? 1.0 : 0.9998779296875);
    }
    // Otherwise it wraps.
    Direct d(2, 48000.0);
    SetValue(d.f->Rate, 5.0);
    Planar x(2, std::vector<float>(1000, 0.1f));
    for (int block = 0; block < 12; ++block)
        d.Render(x, {1000});
    EXPECT_LT(d.f->globalVoice.LFOPhase, 1.0);
    EXPECT_NEAR(d.f->globalVoice.LFOPhase, 0.25, 1e-5) << "12000 steps of 5 / 48000 on the 2^-32 grid";
}

TEST(NFlangerTest, FiltersFollowTheirFrequenciesWithinTheRate)
{
    Direct d(1, 32000.0);
    EXPECT_DOUBLE_EQ(d.f->LowPass.frequency, 0.499 * 32000.0);
    EXPECT_DOUBLE_EQ(d.f->HighPass.frequency, 40.0);
    SetValue(d.f->MinFrequency, 20.0);
    SetValue(d.f->MaxFrequency, 1000.0);
    d.f->AnyChangeNotify();
    EXPECT_DOUBLE_EQ(d.f->HighPass.frequency, 20.0) << "the Off end still runs";
    EXPECT_DOUBLE_EQ(d.f->LowPass.frequency, 1000.0);
    EXPECT_EQ(d.f->LowPass.type, NFilterType::LowPass);
    EXPECT_EQ(d.f->HighPass.type, NFilterType::HighPass);
    EXPECT_DOUBLE_EQ(d.f->LowPass.q, 0.7);
}

TEST(NFlangerTest, LegacyRangeLoadsAsFractionsOfTwentyFiveMilliseconds)
{
    for (auto const& row : {std::pair<double, double>{0.25, 0.01}, {1.0, 0.01}, {0.1, 0.004}})
    {
        Direct d(2, 48000.0);
        NXmlItem item;
        item.SetAttribute(NStringAndHashT<24>("parameterRange"), NVariant(row.first));
        NXmlStore store(&item, 0);
        d.f->Store(store);
        EXPECT_DOUBLE_EQ(d.f->Range.GetEdited(), row.second) << row.first;
        EXPECT_DOUBLE_EQ(d.f->Range.GetProcessing(), row.second) << row.first;
    }
}

TEST(NFlangerTest, RegistryKindsRunInTheGrid)
{
    for (char const* kind : {"Flanger", "FlangerMB"})
    {
        SCOPED_TRACE(kind);
        zntest::ModuleHost m(kind);
        ASSERT_NE(m.plugin, nullptr);
        NTestHostAudio const out = m.Render(zntest::StereoNoise(48000.0, 4096), "");
        double energy = 0.0;
        for (auto const& c : out.channels)
            for (float v : c)
                energy += double(v) * double(v);
        EXPECT_GT(energy, 1.0);
    }
    zntest::ModuleHost mb("FlangerMB");
    auto* flangerMB = dynamic_cast<NFlangerMBPlugin*>(mb.plugin);
    ASSERT_NE(flangerMB, nullptr);
    EXPECT_EQ(flangerMB->GetBandPluginCount(), 6);
    for (int b = 0; b < flangerMB->GetBandPluginCount(); ++b)
        EXPECT_NE(dynamic_cast<NFlangerPluginBasic*>(&flangerMB->GetBand(b)), nullptr);
    EXPECT_EQ(flangerMB->modulatorCount, 4);
    EXPECT_EQ(flangerMB->multiParameterCount, 32);
}

// Every flanger a module runs: the module itself, or the bands in use of the
// multiband form (the others neither run nor are stored).
void ForEachFlanger(NAudioPlugin& plugin, std::function<void(NFlangerPlugin&)> const& set)
{
    if (auto* f = dynamic_cast<NFlangerPlugin*>(&plugin))
        set(*f);
    if (auto* mb = dynamic_cast<NFlangerMBPlugin*>(&plugin))
        for (int b = 0; b < std::min(mb->bandCount, mb->GetBandPluginCount()); ++b)
            set(dynamic_cast<NFlangerPlugin&>(mb->GetBand(b)));
}

TEST(NFlangerTest, ModuleChecks)
{
    // Held override, every loop feature on, in both kinds.
    auto held = [](NAudioPlugin& plugin) {
        ForEachFlanger(plugin, [&plugin](NFlangerPlugin& f) {
            SetValue(plugin, f.LFOOverride, 0.7);
            SetValue(plugin, f.Feedback, 0.8);
            SetValue(plugin, f.Saturation, 0.4);
            SetValue(plugin, f.Jet, -0.8);
            SetValue(plugin, f.Delay, 0.002);
            SetValue(plugin, f.Depth, 1.3);
            SetValue(plugin, f.MinRange, 0.2);
            *f.Mode.value.value = 1;
        });
    };
    auto checks = [](zntest::ModuleConfigure const& configure, double rate) {
        zntest::ModuleCheckOptions o;
        o.configure = configure;
        o.rate = rate;
        o.inputScale = 2.0f;
        o.compareParameters = true;
        return o;
    };
    zntest::ExpectModuleChecks("Flanger", checks(held, 48000.0));
    zntest::ExpectModuleChecks("FlangerMB", checks(held, 48000.0));
    // A running sweep with a negative phase difference and the tremolo on.
    auto running = [](NAudioPlugin& plugin) {
        ForEachFlanger(plugin, [&plugin](NFlangerPlugin& f) {
            SetValue(plugin, f.Rate, 2.3);
            SetValue(plugin, f.PhaseDifference, -0.25);
            SetValue(plugin, f.Jet, 0.6);
            SetValue(plugin, f.JetPhase, 0.25);
            SetValue(plugin, f.Feedback, -0.5);
            *f.Mode.value.value = 2;
        });
    };
    zntest::ExpectModuleChecks("Flanger", checks(running, 48000.0));
    zntest::ExpectModuleChecks("FlangerMB", checks(running, 44100.0));
}
} // namespace

// A release frees the global voice's lines and states with the base's storage; the next
// set-up makes them again.
TEST(NFlangerPluginTest, ReleaseFreesTheLinesAndStates)
{
    zntest::ModuleHost m("Flanger");
    m.Render(zntest::StereoNoise(48000.0, 1024), "", {512});
    auto& voice = static_cast<NFlangerPlugin*>(m.plugin)->globalVoice;
    auto held = [&] {
        return voice.lines.size() + voice.feedLines.size() + voice.dryLines.size() + voice.lowPassStates.size() +
               voice.highPassStates.size() + voice.saturationStates.size();
    };
    EXPECT_GT(held(), size_t(0));
    m.plugin->ReleaseAudioSetup();
    EXPECT_EQ(held(), size_t(0));
    m.plugin->Setup();
    EXPECT_GT(held(), size_t(0));
}
