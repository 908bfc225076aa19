/*
 * Runs the gain, pan, width, dry/wet, meter and voice helpers of a plug-in on short buffers and
 * compares chosen samples with closed-form values. A parameter carries a processing value and a
 * previous value, and the helpers ramp from the second to the first over a block; a test sets them
 * apart to see the ramp, or equal through Hold to get a steady gain. The last int of these helpers
 * has no common meaning: it picks replace or add, a mixing law, or a channel bound, so check it
 * for each helper.
 */
#include <cmath>
#include <vector>

#include "params/parameters/NParameterGain.h"
#include "params/values/NValueGain.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueStereo.h"
#include "tests/plugin/core/NPipelineTestSupport.h"
#include "tests/support/NTestData.h"

namespace
{
class NAudioPluginHelpersTest : public NPluginTest
{
};

// A two-channel plug-in with the parameter kinds the helpers take.
class NHelperPlugin : public NPipePlugin
{
public:
    NHelperPlugin() : NPipePlugin(48000.0, 1) {}
    NParameterGainT<NValueGainCO> gain;
    // Given to ProcessPan beside the pan: at 0 dB the cases expect a 6 dB loss at full pan, at 6
    // dB no loss.
    NParameterGainT<NValueGainCO> law;
    NParameterDoubleT<NValuePanorama, double> pan{NTypeStorage<double, double>()};
    NParameterDoubleT<NValueWidening, double> width;
    NParameterDoubleT<NValuePercents, double> mix{NTypeStorage<double, double>(1.0), 0.0, 1.0};
    NParameterVolumeSqrT<NValueVolumeSqr> volume;
};

// Sets the current and the previous value alike, so a block has one constant gain and any sample
// of it can be checked. Writing only the processing value would start a ramp from whatever the
// last block left behind.
template <class P>
void Hold(P& p, double number)
{
    *p.processing = number;
    p.previous = number;
}
} // namespace

TEST_F(NAudioPluginHelpersTest, GainRampsFromThePreviousBlocksValue)
{
    NHelperPlugin p;
    *p.gain.processing = 0.0;
    p.gain.previous = -6.0;
    std::vector<float> a(100, 1.0f), b(100, 1.0f), outA(100), outB(100);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {outA.data(), outB.data()};
    p.ProcessGain(p.gain, in, out, 100, 1.0, 0);
    // -6 dB is a gain of 0.5011872 and 0 dB is 1, so each of the 100 samples adds (1 - 0.5011872)
    // / 100 = 0.004988128. Sample 0 still has the old gain and sample 99 is one step short of 1,
    // which the next block starts with.
    EXPECT_NEAR(outA[0], 0.5011872, 1e-6);
    EXPECT_NEAR(outA[1] - outA[0], 0.004988128, 1e-6);
    EXPECT_NEAR(outB[99], 0.5011872 + 99 * 0.004988128, 1e-5);
    // The ramp consumed the previous value: the next block is flat 0 dB and
    // copies; adding a zero gain does nothing.
    p.ProcessGain(p.gain, in, out, 100, 1.0, 0);
    EXPECT_EQ(outA[50], 1.0f);
    Hold(p.gain, -24.0);
    // The last argument 1 adds to the output instead of replacing it. The added 0.063 * 1e-12 is
    // far below what a float near 1 can resolve, so the exact comparison holds whether the helper
    // skips the block or adds it.
    p.ProcessGain(p.gain, in, out, 100, 1e-12, 1);
    EXPECT_EQ(outA[50], 1.0f);
    p.ProcessGain(p.gain, in, out, 100, 2.0, 1);
    EXPECT_NEAR(outA[50], 1.0 + 2.0 * std::pow(10.0, -24.0 / 20.0), 1e-6);
    Hold(p.gain, 6.0);
    p.ProcessGainSingleChannel(p.gain, a.data(), outA.data(), 100, 1.0, 0);
    EXPECT_NEAR(outA[3], std::pow(10.0, 6.0 / 20.0), 1e-6);
}

TEST_F(NAudioPluginHelpersTest, PanFollowsTheCrossFeedLaw)
{
    NHelperPlugin p;
    double const g = std::pow(10.0, -6.0 / 20.0);
    // A pan moves its share of the far channel into the near one, then scales both by 1 + |pan| *
    // (g - 1) when the law is 0. For pan -0.25 the left is 0.3 + 0.25 * 0.7 = 0.475 and the scale
    // is 0.8753, giving about 0.4158.
    struct Case
    {
        double pan, law;
        double l, r;
    } const cases[] = {
        // L = 0.3, R = 0.7 in every case.
        {1.0, 0.0, 0.0, g * (0.7 + 0.3)},
        {-1.0, 0.0, g * (0.3 + 0.7), 0.0},
        {0.5, 6.0, 0.5 * 0.3, 0.7 + 0.5 * 0.3},
        {-0.25, 0.0, (0.3 + 0.25 * 0.7) * (1 + 0.25 * (g - 1)), 0.75 * 0.7 * (1 + 0.25 * (g - 1))},
        {0.0, 0.0, 0.3, 0.7},
    };
    for (Case const& c : cases)
    {
        Hold(p.pan, c.pan);
        Hold(p.law, c.law);
        std::vector<float> l(8, 0.3f), r(8, 0.7f), ol(8), orr(8);
        p.ProcessPan(p.pan, p.law, l.data(), r.data(), ol.data(), orr.data(), 8, 0);
        EXPECT_NEAR(ol[5], c.l, 1e-6) << c.pan << " " << c.law;
        EXPECT_NEAR(orr[5], c.r, 1e-6) << c.pan << " " << c.law;
    }
}

TEST_F(NAudioPluginHelpersTest, WideningCoefficientsAndVoiceCompensation)
{
    NHelperPlugin p;
    // With input 1 and 0 the outputs are the two matrix coefficients, scaled so that their squares
    // sum to 1. Width 1 means d = 2: 0.5 * (1 + d) = 1.5 and 0.5 * (1 - d) = -0.5, divided by
    // sqrt(2.5), give 0.9486833 and -0.3162278.
    struct Case
    {
        double w, a, b;
    } const cases[] = {{1.0, 0.9486833, -0.3162278}, {-1.0, 0.7071068, 0.7071068}, {0.0, 1.0, 0.0}};
    for (Case const& c : cases)
    {
        Hold(p.width, c.w);
        std::vector<float> l(4, 1.0f), r(4, 0.0f);
        float* io[2] = {l.data(), r.data()};
        p.ProcessWidening(p.width, io, 4, 0);
        EXPECT_NEAR(l[2], c.a, 1e-6) << c.w;
        EXPECT_NEAR(r[2], c.b, 1e-6) << c.w;
    }
    // Voices: plain mid/side width and the level compensation in dB.
    struct VoiceCase
    {
        // The two positive widths lie on 0.55 w^2 - 4.85 w, which gives -4.3 dB at 1 and -2.2875
        // dB at 0.5. That curve would give 5.4 dB at -1, not 2.3, so negative widths need a rule
        // of their own.
        double w, compensation;
    } const voices[] = {{1.0, -4.3}, {-1.0, 2.3}, {0.5, 0.55 * 0.25 - 4.85 * 0.5}};
    NVoiceInfo info;
    for (VoiceCase const& v : voices)
    {
        Hold(p.width, v.w);
        std::vector<float> l(4, 1.0f), r(4, 0.0f);
        float* io[2] = {l.data(), r.data()};
        p.ProcessVoiceWidening(info, p.width, io, 4);
        double const d = v.w + 1.0;
        double const k = std::pow(10.0, v.compensation / 20.0);
        EXPECT_NEAR(l[1], 0.5 * (1.0 + d) * k, 1e-6) << v.w;
        EXPECT_NEAR(r[1], 0.5 * (1.0 - d) * k, 1e-6) << v.w;
    }
}

TEST_F(NAudioPluginHelpersTest, DryWetMixesAndSkipsAtFullWet)
{
    NHelperPlugin p;
    std::vector<float> d0(8, 1.0f), d1(8, 1.0f), w0(8, 0.0f), w1(8, 0.0f);
    float* dry[2] = {d0.data(), d1.data()};
    float* wet[2] = {w0.data(), w1.data()};
    // The result is written over the wet buffer. At full wet it must stay at its 0; a mix of 0.25
    // then leaves 0.75 of the dry signal in it.
    Hold(p.mix, 1.0);
    p.ProcessDryWet(p.mix, dry, wet, 8, 0);
    EXPECT_EQ(w0[3], 0.0f);
    Hold(p.mix, 0.25);
    p.ProcessDryWet(p.mix, dry, wet, 8, 0);
    EXPECT_FLOAT_EQ(w0[3], 0.75f);
    // The linear mix above left 0.75 in this channel, which would be added in as wet signal by the
    // constant-power call below.
    std::fill(w1.begin(), w1.end(), 0.0f);
    Hold(p.mix, 0.5);
    p.ProcessDryWet(p.mix, dry, wet, 8, 1);
    EXPECT_NEAR(w1[3], std::cos(M_PI / 4.0), 1e-6);
    // A change since the previous block ramps from it.
    *p.mix.processing = 0.0;
    p.mix.previous = 1.0;
    std::fill(w0.begin(), w0.end(), 0.0f);
    p.ProcessDryWet(p.mix, dry, wet, 8, 0);
    // The mix falls from 1 to 0 in 8 steps: sample 0 is still fully wet, and sample 4 has reached
    // 1 - 4/8 = 0.5, so half of the dry signal comes through.
    EXPECT_FLOAT_EQ(w0[0], 0.0f);
    EXPECT_FLOAT_EQ(w0[4], 0.5f);
}

// The constant-power law: wet gain sin(m pi / 2), dry gain cos(m pi / 2), so the two
// squared sum to 1 at every m. Sampled away from m = 0.5 (where sin = cos) with a dry and a
// wet signal that differ, so a swapped pair or a linear law shows.
TEST_F(NAudioPluginHelpersTest, ConstantPowerDryWetFollowsSineAndCosine)
{
    NHelperPlugin p;
    for (double const m : {0.1, 0.3, 0.8})
    {
        SCOPED_TRACE(m);
        std::vector<float> d0(8, 1.0f), d1(8, 0.0f), w0(8, 0.0f), w1(8, 1.0f);
        float* dry[2] = {d0.data(), d1.data()};
        float* wet[2] = {w0.data(), w1.data()};
        Hold(p.mix, m);
        p.ProcessDryWet(p.mix, dry, wet, 8, 1);
        // Channel 0 carries only the dry signal, channel 1 only the wet one.
        EXPECT_NEAR(w0[5], std::cos(m * M_PI / 2.0), 1e-6) << "dry gain";
        EXPECT_NEAR(w1[5], std::sin(m * M_PI / 2.0), 1e-6) << "wet gain";
        // For m = 0.3 the gains are about 0.891 and 0.454, whose squares give 0.794 + 0.206;
        // linear gains of 0.7 and 0.3 would give only 0.58.
        EXPECT_NEAR(double(w0[5]) * w0[5] + double(w1[5]) * w1[5], 1.0, 1e-6) << "constant power";
    }
}

TEST_F(NAudioPluginHelpersTest, CopyZeroAndAddWorkOnThePluginsChannels)
{
    NHelperPlugin p;
    std::vector<float> a(4, 2.0f), b(4, 3.0f), c(4, 1.0f), d(4, 1.0f);
    float* src[2] = {a.data(), b.data()};
    float* dst[2] = {c.data(), d.data()};
    p.AddSourceToDestination(src, dst, 4);
    EXPECT_EQ(c[2], 3.0f);
    EXPECT_EQ(d[2], 4.0f);
    // The fourth argument is the first channel to copy, not a count: channel 0 keeps its sum of 3
    // while channel 1 goes from 4 to 3.
    p.CopySourceToDestination(src, dst, 4, 1);
    EXPECT_EQ(c[2], 3.0f);
    EXPECT_EQ(d[2], 3.0f);
    p.CopySourceToDestination(src, dst, 4);
    EXPECT_EQ(c[2], 2.0f);
    p.ZeroDestination(dst, 4);
    EXPECT_EQ(c[0] + d[3], 0.0f);
}

TEST_F(NAudioPluginHelpersTest, MetersFallAndHoldTheLouderValue)
{
    NHelperPlugin p;
    NParameterGainT<NValueGainCO> reduction;
    *reduction.value.value = 0.0;
    p.UpdateMeterGRParameter(reduction, 0.5, 64);
    EXPECT_NEAR(*reduction.value.value, -6.0206, 1e-4);
    // No new reduction: the held reduction decays by d^n.
    p.UpdateMeterGRParameter(reduction, 1.0, 1000);
    // The decay works on the linear reduction, 1 - gain, and not on the dB value. A gain of 0.5
    // holds a reduction of 0.5, which shrinks before it is turned back into dB.
    double const held = std::pow(p.meterDecayFactor, 1000) * 0.5;
    EXPECT_NEAR(*reduction.value.value, 20.0 * std::log10(1.0 - held), 1e-9);

    NParameterGainT<NValueGainCO> level;
    *level.value.value = -3.0;
    p.UpdateMeterParameter(level, -20.0, 100);
    // A gain meter falls by a fixed number of dB per sample and jumps up at once when the new
    // level is louder. The volume meter further down is linear and falls by a factor instead.
    EXPECT_NEAR(*level.value.value, -3.0 - 100 * p.meterFallRate, 1e-12);
    p.UpdateMeterParameter(level, 2.0, 100);
    EXPECT_EQ(*level.value.value, 2.0);

    *p.volume.value.value = 0.8;
    p.UpdateMeterParameter(p.volume, 0.1, 10);
    EXPECT_NEAR(*p.volume.value.value, 0.8 * std::pow(p.meterDecayFactor, 10), 1e-12);
    // Runs the events still queued while the plug-in and both local parameters exist.
    NEventProcessor::Global.ExecuteEvents();
}

// The decay over a block is kept between blocks: a new length or a new
// factor must still fall by exactly that factor to that power.
TEST_F(NAudioPluginHelpersTest, MeterDecayFollowsEveryChangeOfLengthAndFactor)
{
    NHelperPlugin p;
    struct Step
    {
        double factor;
        int n;
    };
    // Repeated rows reuse the kept decay; the others change only the length, only the factor, or
    // both. Lengths 0 and -5 must leave 0.8 as it is, and 0.5 over 3 samples gives 0.8 * 0.125 =
    // 0.1.
    Step const steps[] = {{0.99985, 128}, {0.99985, 128}, {0.99985, 64}, {0.999, 64}, {0.999, 64}, {0.99985, 0},
                          {0.99985, -5}, {0.5, 3}};
    for (Step const& step : steps)
    {
        p.meterDecayFactor = step.factor;
        *p.volume.value.value = 0.8;
        p.UpdateMeterParameter(p.volume, 0.0, step.n);
        // The comparison is exact, so a decay built up by repeated multiplication could fail here
        // through rounding alone.
        EXPECT_EQ(*p.volume.value.value, 0.8 * std::pow(step.factor, double(step.n < 0 ? 0 : step.n)))
            << step.factor << " over " << step.n;
    }
    NEventProcessor::Global.ExecuteEvents();
}

TEST_F(NAudioPluginHelpersTest, VoiceVolumeCopiesAtUnityAndSquaresOtherwise)
{
    NHelperPlugin p;
    NVoiceInfo info;
    std::vector<float> x = zntest::Noise(32, 9);
    std::vector<float> a = x, b = x, oa(32), ob(32);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {oa.data(), ob.data()};
    Hold(p.volume, 1.0);
    p.ProcessVoiceVolume(info, p.volume, in, out, 32, 0);
    EXPECT_EQ(oa, x);
    // The volume is squared into a gain, so 0.5 plays at 0.25.
    Hold(p.volume, 0.5);
    p.ProcessVoiceVolume(info, p.volume, in, out, 32, 1);
    // Adds onto the copy of the first call.
    for (int i = 0; i < 32; ++i)
        EXPECT_FLOAT_EQ(ob[size_t(i)], x[size_t(i)] + x[size_t(i)] * 0.25f);
    Hold(p.gain, -6.0);
    // Here the final 1 limits the call to one channel and the output is replaced, unlike the add
    // flag of ProcessVoiceVolume above.
    p.ProcessVoiceGain(info, p.gain, in, out, 32, 2.0f, 1);
    EXPECT_NEAR(oa[7], x[7] * 2.0 * std::pow(10.0, -6.0 / 20.0), 1e-6);
    EXPECT_FLOAT_EQ(ob[7], x[7] + x[7] * 0.25f); // beyond the channel limit
}
