// The chorus's parameters against their laws, measured on what the test host's engine renders:
// the output gain in dB, the delay each time parameter sets, the feedback amount, and the
// stereo spread of a voice. The tremolo, rate and cut-off laws are shared with the flanger
// (tests/modules/modulation/base/NModulationParameterLawTest.cpp); Dry/Wet, Voices and the
// four variabilities are measured by NChorusModuleTest.cpp (DryWetAndVoiceCompensation,
// VoiceDerivation), "Spread mode" Haas (8 ms) by its HaasSpread.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/modules/modulation/NModulationLawSupport.h"

using namespace znmodlaw;

namespace
{
// One voice, wet only, no saturation, unit output gain: a voice at 10^(-0.03).
std::string const kPlain = "0 text Voices 1\n0 text Depth 200\n0 text Saturation 0\n0 text gain 0 dB\n";
double const kVoice = std::pow(10.0, -0.03);
} // namespace

// Gain law: "Gain" scales the output by 10^(dB / 20). Dry only (Dry/Wet 0), so nothing else
// changes the level.
TEST(NChorusParameterLaw, GainIsDecibels)
{
    NTestHostAudio const in = zntest::StereoNoise(kRate, 4096, 21);
    for (double const db : {-13.5, 4.2, 20.0})
    {
        SCOPED_TRACE(db);
        NTestHostAudio const out =
            RenderAfterSettings("Chorus", "0 text Depth 0\n0 text gain " + std::to_string(db) + " dB\n", in);
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(zntest::GainDb(out.channels[size_t(c)], in.channels[size_t(c)]), db, 1e-3) << c;
    }
}

// Delay law: a voice's delay is "Delay" + "Range" (1 - m) samples at LFO value m, plus the
// cubic read's 2 samples; the feedback returns the output "Feedback delay" samples later
// (at least one), so the second echo comes at 2 T + that delay, at 0.7 (f g)^2 of the first
// with g = 10^(-0.03), the one voice's compensation.
TEST(NChorusParameterLaw, TimesSetTheDelays)
{
    struct Case
    {
        double delayMs, rangeMs, m, feedbackMs, feedback;
    };
    Case const cases[] = {
        {7.0, 4.0, -0.5, 3.0, 0.5},   // 336 + 288 + 2, feedback 144
        {2.0, 6.0, 0.25, 12.5, -0.8}, // 96 + 216 + 2, feedback 600
        {12.0, 1.0, 0.75, 0.0, 0.3},  // 576 + 12 + 2, feedback 1
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE("Delay " + std::to_string(c.delayMs) + " Range " + std::to_string(c.rangeMs) + " m " +
                     std::to_string(c.m));
        std::string const script = kPlain + "0 text Delay " + std::to_string(c.delayMs) + " ms\n0 text Range " +
                                   std::to_string(c.rangeMs) + " ms\n0 text LFOOverride " + std::to_string(100 * c.m) +
                                   "\n0 text FeedbackDelay " + std::to_string(c.feedbackMs) + " ms\n0 text Feedback " +
                                   std::to_string(100 * c.feedback) + "\n";
        NTestHostAudio const out = RenderAfterSettings("Chorus", script, ImpulseAudio(1, 4096), 8192);
        std::vector<float> const& y = out.channels[0];
        long const first = std::lround(c.delayMs * 48.0) + std::lround(c.rangeMs * 48.0 * (1.0 - c.m)) + 2;
        long const echo = 2 * first + std::max(1L, std::lround(c.feedbackMs * 48.0));
        EXPECT_EQ(FirstAbove(y, 1e-6), first);
        EXPECT_NEAR(y[size_t(first)], 0.5 * kVoice, 1e-6);
        EXPECT_EQ(FirstAbove(std::vector<float>(y.begin() + first + 1, y.end()), 1e-7) + first + 1, echo);
        double const amount = 0.7 * std::pow(c.feedback * kVoice, 2.0);
        EXPECT_NEAR(y[size_t(echo)] / y[size_t(first)], amount, 1e-5);
    }
}

// Stereo spread law of a voice (p >= 0): the left input reaches the left output at 1 - p and
// the right at p. "Panorama" takes p = Spread with no Haas delay; "Haas (t)" takes p =
// Spread / 2 and delays the left output by trunc(Spread x t x fs) samples. The LFO held, so
// the voice is a plain delay of 5 ms + 10 ms.
TEST(NChorusParameterLaw, SpreadPansAndDelaysTheVoice)
{
    struct Case
    {
        char const* mode;
        double spread;
        double p;
        int haas;
    };
    Case const cases[] = {
        {"Panorama", 0.3, 0.3, 0},          // no Haas delay
        {"Panorama", 0.85, 0.85, 0},        // no Haas delay
        {"Haas (2 ms)", 0.4, 0.2, 38},      // 0.4 x 96
        {"Haas (4 ms)", 0.55, 0.275, 105},  // 0.55 x 192
        {"Haas (16 ms)", 0.7, 0.35, 537},   // 0.7 x 768
        {"Haas (32 ms)", 0.25, 0.125, 384}, // 0.25 x 1536
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.spread));
        std::string const script = kPlain + "0 text LFOOverride 0\n0 text Delay 5 ms\n0 text Range 10 ms\n" +
                                   "0 text spreadmode " + c.mode + "\n0 text Spread " + std::to_string(100 * c.spread) +
                                   "\n";
        NTestHostAudio const out = RenderAfterSettings("Chorus", script, ImpulseAudio(2, 4096, 0.5, 0));
        // 240 + 480 + 2, then the voice's Haas lines, which hold at least one sample.
        EXPECT_EQ(FirstAbove(out.channels[0], 1e-6), 722 + std::max(c.haas, 1));
        EXPECT_EQ(FirstAbove(out.channels[1], 1e-6), 722 + 1);
        EXPECT_NEAR(zntest::Peak(out.channels[0]), 0.5 * kVoice * (1.0 - c.p), 1e-6);
        EXPECT_NEAR(zntest::Peak(out.channels[1]), 0.5 * kVoice * c.p, 1e-6);
    }
}

// Voice spread law, two voices (k = 1) with the LFO held at 0: "Delay variability" dv spreads
// the predelays by B = dv^3 fs / 2 from "Delay" (a negative B starts the first voice at -B
// and steps down), "Range variability" rv the ranges by A = rv^3 R / 2 (R = 0.1 s of samples),
// "Depth variability" dd the levels from 1 - E by E = dd^3 / 2. Each voice answers an impulse
// at its delay + range + 2 samples, at its depth times 10^(-0.06).
TEST(NChorusParameterLaw, VariabilitiesSpreadTheVoices)
{
    struct Case
    {
        double delayVar, rangeVar, depthVar;
        long at[2];
        double depth[2];
    };
    double const e = 0.343 / 2.0; // 0.7^3 / 2
    Case const cases[] = {
        {0.4, 0.0, 0.0, {240 + 48 + 2, 240 + 1536 + 48 + 2}, {1.0, 1.0}},    // B = 1536
        {-0.5, 0.0, 0.0, {3000 + 48 + 2, 0 + 48 + 2}, {1.0, 1.0}},           // B = -3000
        {0.0, 0.5, 0.0, {240 + 48 + 2, 240 + 348 + 2}, {1.0, 1.0}},          // A = 300
        {0.3, 0.0, 0.7, {240 + 48 + 2, 240 + 648 + 48 + 2}, {1.0 - e, 1.0}}, // B = 648
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE("delay " + std::to_string(c.delayVar) + " range " + std::to_string(c.rangeVar) + " depth " +
                     std::to_string(c.depthVar));
        std::string const script =
            "0 text Voices 2\n0 text Depth 200\n0 text Saturation 0\n0 text gain 0 dB\n0 text Spread 0\n"
            "0 text RateVariability 0\n0 text LFOOverride 0\n0 text Delay 5 ms\n0 text Range 1 ms\n"
            "0 text DelayVariability " +
            std::to_string(100 * c.delayVar) + "\n0 text RangeVariability " + std::to_string(100 * c.rangeVar) +
            "\n0 text DepthVariability " + std::to_string(100 * c.depthVar) + "\n";
        NTestHostAudio const out = RenderAfterSettings("Chorus", script, ImpulseAudio(1, 4096), 8192);
        std::vector<float> const& y = out.channels[0];
        for (int v = 0; v < 2; ++v)
            EXPECT_NEAR(y[size_t(c.at[v])], 0.5 * std::pow(10.0, -0.06) * c.depth[v], 1e-6) << "voice " << v;
        double other = 0.0;
        for (size_t i = 0; i < y.size(); ++i)
            if (long(i) != c.at[0] && long(i) != c.at[1])
                other = std::max(other, std::fabs(double(y[i])));
        EXPECT_LT(other, 1e-6) << "nothing else";
    }
}

// Rate spread law, two voices: voice 1 runs at Rate x 16^(rv x 0.48314606741573035) with rv
// the "Rate variability", voice 0 at Rate. "Spread" 1 in "Panorama" pans voice 0 fully right
// and voice 1 fully left, so each channel's full "Voice tremolo" envelope shows one voice's
// LFO rate (the sweep held, so the delays stay put).
TEST(NChorusParameterLaw, RateVariabilitySpreadsTheVoiceRates)
{
    NTestHostAudio const in = Sine(2, 144000, 6000.0);
    double const rate = 2.0;
    for (double const rv : {0.5, -0.4, 1.0})
    {
        SCOPED_TRACE(rv);
        std::string const script = "0 text Voices 2\n0 text Depth 200\n0 text Saturation 0\n0 text gain 0 dB\n"
                                   "0 text Spread 100\n0 text LFOOverride 0\n0 text VoiceTremolo 100\n0 text rate " +
                                   std::to_string(rate) + "\n0 text RateVariability " + std::to_string(100 * rv) + "\n";
        NTestHostAudio const out = RenderAfterSettings("Chorus", script, in);
        double const expected[2] = {rate * std::pow(16.0, rv * 0.48314606741573035), rate};
        for (int c = 0; c < 2; ++c)
        {
            std::vector<double> const e = EnvelopeRatio(out.channels[size_t(c)], in.channels[size_t(c)], 8, 2000);
            double const middle = 0.5 * (*std::max_element(e.begin(), e.end()) + *std::min_element(e.begin(), e.end()));
            EXPECT_NEAR(CrossingRateHz(e, middle, 8), expected[c], 2e-3 * expected[c]) << "channel " << c;
        }
    }
}

// Phase spread law: "Spread mode" "Phase" runs channel 1's LFO Spread / 2 cycles ahead of
// channel 0's, without panning. At the slowest rate, just started, channel 0's LFO is at 0
// and channel 1's at m = sin(pi Spread): its voice answers an impulse Delay + Range (1 - m)
// + 2 samples late, plus the one-sample Haas line of a stereo voice.
TEST(NChorusParameterLaw, PhaseSpreadShiftsTheSecondChannelsLfo)
{
    for (double const spread : {1.0 / 6.0, 0.5, 0.7})
    {
        SCOPED_TRACE(spread);
        std::string const script = kPlain +
                                   "0 text rate 0.01\n0 text Delay 5 ms\n0 text Range 4 ms\n"
                                   "0 text spreadmode Phase\n0 text Spread " +
                                   std::to_string(100 * spread) + "\n";
        NTestHostAudio const out = RenderAfterSettings("Chorus", script, ImpulseAudio(2, 2048), 512);
        double const m = std::sin(M_PI * spread);
        EXPECT_EQ(zntest::PeakIndex(out.channels[0]), 240 + 192 + 3);
        EXPECT_EQ(zntest::PeakIndex(out.channels[1]), std::lround(240 + 192 * (1.0 - m) + 3));
    }
}
