/*
 * Checks the modulator's arithmetic: value scales and their texts, the pitch detector's size, the
 * random hash and the two forms of the transient detector. Each test builds its own plug-in or
 * value objects and shares nothing with the others. Expected figures stand in the tests, except
 * that the hash is also computed by a script while the test runs, which needs Python with numpy.
 * Where the detector is sized, mode, FFT size and rate are set before Setup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "params/values/NValueTempo.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/plugin/modulators/NModulatorTestPlugin.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
class NLFOValuesTest : public NPluginTest
{
};

// The rate's power-4 scale over 0.001..100 Hz: ratio r gives min + (max - min)·r⁴.
TEST_F(NLFOValuesTest, FrequencyScaleMapsRatiosByTheFourthPower)
{
    NModulatorTestPlugin plugin;
    plugin.InitializePlugin();
    auto& f = plugin.LFOs()[0]->Frequency;
    struct Case
    {
        double ratio;
        double hertz;
    } const cases[] = {
        {0.5, 6.2509375},
        {0.25, 0.39162109375},
        {0.75, 31.64130859375},
        {0.0, 0.001},
        {1.0, 100.0},
    };
    // Ratio 0.5 gives 0.001 + 99.999 · 0.0625 = 6.2509375 Hz, and the way back must return 0.5.
    // The tolerance in hertz grows with the value, to about 1e-10 at the top.
    for (Case const& c : cases)
    {
        EXPECT_NEAR(f.value.RatioToValue(c.ratio), c.hertz, 1e-12 * (1.0 + c.hertz)) << c.ratio;
        EXPECT_NEAR(f.value.ValueToRatio(c.hertz), c.ratio, 1e-12) << c.hertz;
    }
    EXPECT_DOUBLE_EQ(*f.value.value, 1.0) << "the initial rate";
    // The inverse for 1 Hz: the fourth root of 0.999 / 99.999.
    EXPECT_NEAR(f.GetParameterEdited(), 0.31614946978831343, 1e-15);
    // The increments are linear shares of the range: 99.999 · 0.00025 and ten times that.
    EXPECT_NEAR(f.value.increment, 0.02499975, 1e-15);
    EXPECT_NEAR(f.value.largeIncrement, 0.2499975, 1e-14);
    // Increase moves the ratio by 0.00025 per step and stops at the top.
    *f.value.value = 0.001;
    EXPECT_TRUE(f.value.Increase(1));
    // One step from the bottom adds about 4e-13 Hz, because the ratio moves and not the value. The
    // tolerance of 1e-15 is fine enough to see it.
    EXPECT_NEAR(*f.value.value, 0.001 + 99.999 * std::pow(0.00025, 4.0), 1e-15);
    EXPECT_TRUE(f.value.Increase(1000000));
    EXPECT_DOUBLE_EQ(*f.value.value, 100.0);
    // False at the top, where nothing can change any more.
    EXPECT_FALSE(f.value.Increase(5));
}

// The arpeggiator's tempo value: power 4 over 10..3200 bpm with "Off" at the bottom.
TEST_F(NLFOValuesTest, TempoValuesShowOffAndTakeBeatLengths)
{
    using Tempo = NValueScalePowerT<NValueMinOffT<NValueTempo>, 4>;
    Tempo t(NTypeStorage<double, double>(10.0), 10.0, 3200.0);
    // 10 + 3190 · 0.0625 = 209.375.
    EXPECT_DOUBLE_EQ(t.RatioToValue(0.5), 209.375);
    EXPECT_EQ(Utf8(t.GetText_()), "Off");
    // So small a ratio adds nothing to 10 in double precision, so the value is the minimum itself
    // and shows "Off".
    EXPECT_EQ(Utf8(t.GetRatioText(1e-10)), "Off");
    EXPECT_NE(Utf8(t.GetRatioText(0.5)), "Off");
    struct Case
    {
        double seconds;
        double bpm;
    } const cases[] = {{0.5, 60.0}, {1.0, 60.0}, {2.0, 30.0}, {10.0, 10.0}};
    // One and two seconds give 60 / seconds, that is 60 and 30. Ten seconds would give 6 and stop
    // at the minimum of 10. Half a second is expected to give 60 as well.
    for (Case const& c : cases)
    {
        EXPECT_TRUE(t.SetTime(c.seconds));
        EXPECT_DOUBLE_EQ(*t.value, c.bpm) << c.seconds;
    }
    // A band-pass limit at its Off end shows "Off".
    NModulatorTestPlugin plugin;
    plugin.InitializePlugin();
    auto& follower = plugin.LFOs()[0]->FollowerSettings;
    EXPECT_EQ(Utf8(follower.BandPassMin.GetParameterValueText()), "Off");
    EXPECT_EQ(Utf8(follower.BandPassMax.GetParameterValueText()), "Off");
}

// Initialize sizes the pitch detector: 2^FFTSize at 48 kHz scaled to the
// rate and rounded to a power of two (ties to the smaller).
TEST_F(NLFOValuesTest, PitchDetectorSizeFollowsTheRate)
{
    struct Case
    {
        double rate;
        int fftSize;
        int size;
    } const cases[] = {
        {8000.0, 12, 512},   {22050.0, 12, 2048}, {32000.0, 12, 2048}, {44100.0, 12, 4096},
        {48000.0, 12, 4096}, {88200.0, 12, 8192}, {96000.0, 12, 8192}, {48000.0, 10, 1024},
        {96000.0, 14, 16384},
    };
    // At 8000 Hz, 4096 / 6 is about 683, nearer to 512 than to 1024. At 96000 Hz, 2^14 would
    // double to 32768, but the expected size stays at 16384, the upper limit.
    for (Case const& c : cases)
    {
        NModulatorTestPlugin plugin;
        plugin.InitializePlugin();
        NAudioPlugin::NLFO& lfo = *plugin.LFOs()[0];
        lfo.SetMode(4);
        *lfo.PitchSettings.FFTSize.value.value = c.fftSize;
        plugin.sampleRate = c.rate;
        plugin.Setup();
        ASSERT_TRUE(lfo.PitchSettings.Detector) << c.rate;
        EXPECT_EQ(lfo.PitchSettings.Detector->NAudioFFTReader::fftSize, c.size) << c.rate << " Hz, 2^" << c.fftSize;
    }
}

// The random hash against numpy running its formula: x = k·0x7F902C850237D73D,
// ((x >> 19) ^ (x >> 37) ^ x) & 0xFFFF over 65535.
TEST_F(NLFOValuesTest, RandomHashMatchesNumpy)
{
    // From key 3 on the product exceeds 64 bits and wraps, in C++ as in numpy; the script turns
    // off numpy's overflow warning for it.
    std::vector<uint64_t> const keys = {0, 1, 2, 3, 256, 257, 1000, 65535, 123456789, 0xFFFFFFFFFFFFFFFFull};
    std::ostringstream list;
    for (uint64_t k : keys)
        list << k << ",";
    std::string const script = "import numpy as np\n"
                               "ks = np.array([" + list.str() + "], dtype=np.uint64)\n"
                               "with np.errstate(over='ignore'):\n"
                               "    x = ks * np.uint64(0x7F902C850237D73D)\n"
                               "h = ((x >> np.uint64(19)) ^ (x >> np.uint64(37)) ^ x) & np.uint64(0xFFFF)\n"
                               "print(' '.join(repr(float(v) / 65535.0) for v in h))\n";
    tooltest::ToolResult const r = tooltest::RunPython(script);
    ASSERT_EQ(r.status, 0) << r.output;
    std::istringstream in(r.output);
    for (uint64_t k : keys)
    {
        // Stays at -1, which no hash in 0..1 can equal, if the script prints too few numbers. Its
        // repr output reads back to the same double, so the comparison can be exact.
        double expected = -1.0;
        in >> expected;
        EXPECT_EQ(NAudioPlugin::NLFO::Hash(k), expected) << k;
    }
    EXPECT_EQ(NAudioPlugin::NLFO::Hash(0), 0.0);
    EXPECT_NEAR(NAudioPlugin::NLFO::Hash(1), 0.9614251926, 5e-11);
    EXPECT_NEAR(NAudioPlugin::NLFO::Hash(256), 0.1242999924, 5e-11);
}

// The <1, float> transient detector counts falls like rises; <0> keeps rises.
TEST_F(NLFOValuesTest, TransientDetectorFormsTellRisesAndFalls)
{
    // Feeds 9600 samples, the first half at 1 and the second at the given level, and returns the
    // highest output after the step. At 48 kHz the transient time is 2400 samples, so each half
    // lasts two of them. The count n is just a switch: above 0 the whole signal is processed.
    auto run = [](bool both, float level, int n) {
        NTransientDetector d;
        d.transientTime = 0.05;
        d.Prepare(48000.0);
        std::vector<float> in(size_t(4 * 2400), 1.0f);
        for (size_t i = in.size() / 2; i < in.size(); ++i)
            in[i] = level;
        std::vector<float> out(in.size());
        if (both)
            d.ProcessSamples<1, float>(in.data(), out.data(), n > 0 ? int(in.size()) : 0, 0);
        else
            d.ProcessSamples<0, float>(in.data(), out.data(), n > 0 ? int(in.size()) : 0, 0);
        float peak = 0.0f;
        // Starts at the step, so the detector's answer to the beginning of the signal is left out.
        for (size_t i = in.size() / 2; i < in.size(); ++i)
            peak = std::max(peak, out[i]);
        return peak;
    };
    EXPECT_EQ(run(false, 0.01f, 1), 0.0f) << "rises only: a fall gives 0";
    EXPECT_EQ(run(false, 1.0f, 1), 0.0f) << "rises only: steady gives 0";
    EXPECT_GT(run(true, 0.01f, 1), 0.0f) << "both: a fall counts";
    EXPECT_GT(run(true, 4.0f, 1), 0.0f) << "both: a rise counts";
    EXPECT_GT(run(false, 4.0f, 1), 0.0f) << "rises only: a rise counts";
    EXPECT_NEAR(NTransientDetector::Ceiling(0.05), 0.003914884068869563, 1e-15);
}
} // namespace
