// The wobbler's host parameters against their laws, measured on the rendered
// signal through the test host's engine: gains in dB, the filter's resonance,
// the dry/wet mix, the clippers and DC filter, the LFO rate and the follower.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <utility>
#include <vector>

#include "modules/modulation/wobbler/NWobblerPlugin.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NSignalMeasures.h"

namespace
{
constexpr double kRate = 48000.0;
using Texts = std::vector<std::pair<std::string, std::string>>;

// The settings as an editor types them, before the first block.
std::string Typed(Texts const& texts)
{
    std::string script;
    for (auto const& [id, text] : texts)
        script += "0 text " + id + " " + text + "\n";
    return script;
}

NTestHostAudio Sine(double amplitude, double hz, int frames, double hz2 = 0.0)
{
    NTestHostAudio a;
    a.rate = kRate;
    a.channels.assign(2, std::vector<float>(size_t(frames)));
    for (int i = 0; i < frames; ++i)
    {
        double v = amplitude * std::sin(2.0 * M_PI * hz * i / kRate);
        if (hz2 > 0.0)
            v += amplitude * std::sin(2.0 * M_PI * hz2 * i / kRate + 0.3);
        a.channels[0][size_t(i)] = a.channels[1][size_t(i)] = float(v);
    }
    return a;
}

NTestHostAudio Level(std::vector<std::pair<int, float>> const& parts) { return zntest::StereoSteps(kRate, parts); }

NTestHostAudio RenderTyped(char const* kind, Texts const& texts, NTestHostAudio const& in)
{
    zntest::ModuleHost m(kind);
    return m.Render(in, Typed(texts), {512});
}
} // namespace

// Gains in dB: each gain stage multiplies by 10^(dB/20): the global Gain, each
// filter's Output gain, and a "Peak" filter's Gain at its centre frequency. Measured
// against the same settings with the gain at 0 dB.
TEST(NWobblerParameterLawTest, GainsInDecibels)
{
    struct Row
    {
        char const* kind;
        Texts base;
        char const* id;
        char const* text;
        double hz;
        double expectedDb;
    } const rows[] = {
        {"Wobbler", {}, "Gain", "6", 200.0, 6.0},
        {"WobblerEx", {}, "Gain", "-12.5", 200.0, -12.5},
        {"Wobbler", {}, "GainOut1", "-20", 200.0, -20.0},
        {"WobblerEx", {}, "GainOut1", "9.5", 200.0, 9.5},
        {"Wobbler", {{"FilterEnabled2", "On"}}, "GainOut2", "9", 200.0, 9.0},
        {"Wobbler", {{"Type1", "Peak"}}, "Gain1", "7.5", 800.0, 7.5},
        {"Wobbler", {{"Type1", "Peak"}, {"F1", "2500"}}, "Gain1", "-14", 2500.0, -14.0},
        {"WobblerEx", {{"FilterEnabled2", "On"}, {"Type2", "Peak"}}, "Gain2", "-10", 800.0, -10.0},
        // Gain range: the gain runs from G - 48 GR to G + 48 GR dB as the control goes from 0 to 1;
        // the override holds the control at (v + 1) / 2 = 0.75.
        {"Wobbler", {{"Type1", "Peak"}, {"LFOOverride", "50"}}, "GainRange1", "25", 800.0, -12.0 + 0.75 * 24.0},
        {"Wobbler", {{"Type1", "Peak"}, {"LFOOverride", "50"}, {"Gain1", "3"}}, "GainRange1", "-10", 800.0,
         3.0 + 4.8 - 0.75 * 9.6 - 3.0},
    };
    for (Row const& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.kind << " " << r.id << " " << r.text);
        NTestHostAudio const in = Sine(0.01, r.hz, 9600);
        NTestHostAudio const reference = RenderTyped(r.kind, r.base, in);
        Texts texts = r.base;
        texts.emplace_back(r.id, r.text);
        NTestHostAudio const out = RenderTyped(r.kind, texts, in);
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(zntest::GainDb(out.channels[size_t(c)], reference.channels[size_t(c)], 4800), r.expectedDb,
                        0.02);
    }
}

// Resonance: the "LP 12" filter's gain at its Frequency equals Q, with
// Q = 0.05 + (100 - 0.05) r^4 for the Resonance r; the Frequency is in Hz. With a
// Resonance range R, r runs from r - R/2 to r + R/2 as the control goes from 0 to 1
// (held here at 0.75 by the override).
TEST(NWobblerParameterLawTest, ResonanceIsTheGainAtTheFrequency)
{
    struct Row
    {
        char const* kind;
        char const* frequency; // Hz
        double resonance;      // fraction
        double range;          // fraction, under the override
    } const rows[] = {
        {"Wobbler", "800", 0.30, 0.0},
        {"Wobbler", "800", 0.55, 0.0},
        {"WobblerEx", "2000", 0.70, 0.0},
        {"Wobbler", "250", 0.40, 0.0},
        {"Wobbler", "800", 0.40, 0.20},
        {"WobblerEx", "800", 0.60, -0.30},
    };
    for (Row const& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.kind << " at " << r.frequency << " Hz, resonance " << r.resonance);
        double const hz = std::atof(r.frequency);
        double const low = r.resonance - r.range / 2.0, high = r.resonance + r.range / 2.0;
        double const q = 0.05 + (100.0 - 0.05) * std::pow(low + 0.75 * (high - low), 4.0);
        NTestHostAudio const in = Sine(0.005, hz, 19200);
        NTestHostAudio const out = RenderTyped(r.kind,
                                               {{"F1", r.frequency},
                                                {"Q1", std::to_string(r.resonance * 100.0)},
                                                {"QRange1", std::to_string(r.range * 100.0)},
                                                {"LFOOverride", "50"}},
                                               in);
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(zntest::GainDb(out.channels[size_t(c)], in.channels[size_t(c)], 9600), zntest::Db(q), 0.02);
    }
}

// Dry/Wet m mixes linearly: out = m wet + (1 - m) dry, sample for sample, away from
// the ends and the midpoint.
TEST(NWobblerParameterLawTest, DryWetIsLinear)
{
    NTestHostAudio const in = Sine(0.2, 3000.0, 4096, 180.0);
    NTestHostAudio const wet = RenderTyped("Wobbler", {}, in);
    for (double m : {0.3, 0.8})
    {
        SCOPED_TRACE(m);
        NTestHostAudio const out = RenderTyped("Wobbler", {{"Depth", std::to_string(m * 100.0)}}, in);
        double worst = 0.0, moved = 0.0;
        for (int c = 0; c < 2; ++c)
            for (size_t i = 1024; i < in.channels[0].size(); ++i)
            {
                double const expected = m * wet.channels[size_t(c)][i] + (1.0 - m) * in.channels[size_t(c)][i];
                worst = std::max(worst, std::fabs(out.channels[size_t(c)][i] - expected));
                moved = std::max(moved, std::fabs(double(wet.channels[size_t(c)][i] - in.channels[size_t(c)][i])));
            }
        EXPECT_GT(moved, 0.1) << "the filter changes the signal";
        EXPECT_LT(worst, 2e-6);
    }
}

// The clippers limit to -1..+1 where they sit in the chain: a filter's Clip after
// its Output gain and before the global Gain, Clipping last. DC filter: off, a
// steady level passes the low-pass unchanged; on, the 10 Hz high-pass removes it.
TEST(NWobblerParameterLawTest, ClippersAndDCFilter)
{
    struct Row
    {
        Texts texts;
        bool dc;         // a steady level in, its last sample measured; else the peak of a loud sine
        double expected; // peak, or last sample
    } const rows[] = {
        {{{"DCFilter", "Off"}}, false, 3.0 * 1.0},
        {{{"DCFilter", "Off"}, {"Clipping", "On"}}, false, 1.0},
        {{{"DCFilter", "Off"}, {"Clipping", "On"}, {"GainOut1", "12"}}, false, 1.0},
        {{{"DCFilter", "Off"}, {"Clip1", "On"}, {"Gain", "6"}}, false, std::pow(10.0, 6.0 / 20.0)},
        {{{"DCFilter", "Off"}, {"Clip1", "On"}, {"GainOut1", "-6"}}, false, 1.0},
        {{{"DCFilter", "Off"}, {"Clip1", "On"}, {"GainOut1", "-12"}}, false, 3.0 * std::pow(10.0, -12.0 / 20.0)},
        {{{"DCFilter", "Off"}}, true, 0.25},
        {{{"DCFilter", "On"}}, true, 0.0},
    };
    for (Row const& r : rows)
    {
        SCOPED_TRACE(Typed(r.texts));
        // A 100 Hz sine lies in the low-pass's flat part: its gain there is 1/(1 - (f/f0)^2) at most 1.6 %.
        NTestHostAudio const in = r.dc ? Level({{48000, 0.25f}}) : Sine(3.0, 100.0, 9600);
        NTestHostAudio const out = RenderTyped("Wobbler", r.texts, in);
        for (int c = 0; c < 2; ++c)
        {
            if (r.dc)
                EXPECT_NEAR(out.channels[size_t(c)].back(), r.expected, 1e-3);
            else
                EXPECT_NEAR(zntest::Peak(out.channels[size_t(c)], 4800), r.expected, r.expected * 0.02);
        }
    }
}

// The LFO's Rate in Hz: with a Frequency range the level of a sine above the
// cut-off swings once per LFO cycle; the swing's frequency is the Rate.
TEST(NWobblerParameterLawTest, LFORateIsTheSwingFrequency)
{
    struct Row
    {
        char const* kind;
        char const* rate;
    } const rows[] = {{"Wobbler", "2"}, {"WobblerEx", "5.5"}, {"Wobbler", "13"}};
    for (Row const& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.kind << " rate " << r.rate);
        NTestHostAudio const in = Sine(0.1, 1500.0, 96000);
        NTestHostAudio const out = RenderTyped(r.kind, {{"FRange1", "60"}, {"LFORate", r.rate}}, in);
        auto const numbers = zntest::PythonNumbers("from scipy.signal import hilbert\n"
                                                   "x = np.frombuffer(sys.stdin.buffer.read(), np.float32)\n"
                                                   "e = np.abs(hilbert(x.astype(np.float64)))[4800:-4800]\n"
                                                   "e = e - e.mean()\n"
                                                   "n = 1 << 22\n"
                                                   "H = np.abs(np.fft.rfft(e * np.hanning(len(e)), n))\n"
                                                   "f = np.fft.rfftfreq(n, 1 / 48000.0)\n"
                                                   "H[f < 0.5] = 0\n"
                                                   "print(f[np.argmax(H)])\n",
                                                   out.channels[0]);
        ASSERT_EQ(numbers.size(), 1u);
        EXPECT_NEAR(numbers[0], std::atof(r.rate), std::atof(r.rate) * 0.01);
    }
}

// The follower as the only control (Depth 100 %): its envelope, scaled by the Max
// level's inverse and limited to 1, places the frequency between the range's ends,
// so the control c = (log10 f - low) / (high - low) is read from the frequency the
// filter used. Attack rises linearly (y = x + c (p - x)) and Release falls in the log
// domain, each by 1 - 1/e in t fs samples; RMS length averages the power over
// t fs samples, so a step reaches its new level after exactly that many; Max level M
// (a level in dB) gives c = level / M.
TEST(NWobblerParameterLawTest, FollowerLaws)
{
    enum Measure
    {
        kRise,
        kFall,
        kFull,
        kSteady
    };
    struct Row
    {
        Texts texts;
        Measure measure;
        double expected; // samples, or the steady control
    } const rows[] = {
        {{{"FollowerAttack", "5"}, {"FollowerRelease", "0"}}, kRise, 240.0},
        {{{"FollowerAttack", "1.5"}, {"FollowerRelease", "0"}}, kRise, 72.0},
        {{{"FollowerAttack", "0"}, {"FollowerRelease", "20"}}, kFall, 960.0},
        {{{"FollowerAttack", "0"}, {"FollowerRelease", "3"}}, kFall, 144.0},
        {{{"FollowerAttack", "0"}, {"FollowerRelease", "0"}, {"FollowerRMS", "2"}}, kFull, 96.0},
        {{{"FollowerAttack", "0"}, {"FollowerRelease", "0"}, {"FollowerMax", "-12"}}, kSteady,
         0.1 / std::pow(10.0, -12.0 / 20.0)},
    };
    constexpr float kLow = 0.1f, kHigh = 0.6f;
    constexpr int kStep = 1024, kFrames = 4096;
    double const low = std::log10(800.0) - 0.5 * 1.5, high = std::log10(800.0) + 0.5 * 1.5;
    for (Row const& r : rows)
    {
        SCOPED_TRACE(Typed(r.texts));
        zntest::ModuleHost m("Wobbler");
        auto& w = *static_cast<NWobblerPlugin*>(m.plugin);
        Texts texts = {{"FollowerEnabled", "On"}, {"FollowerDepth", "100"}, {"FRange1", "50"},
                       {"Quality1", "Ultra"},     {"FollowerRMS", "0"}};
        texts.insert(texts.end(), r.texts.begin(), r.texts.end());
        m.Render(Level({{64, 0.0f}}), Typed(texts), {64});
        bool const falling = r.measure == kFall;
        NTestHostAudio in = Level({{kStep, falling ? kHigh : kLow}, {kFrames - kStep, falling ? kLow : kHigh}});
        std::vector<float> out(2);
        std::vector<double> control(static_cast<size_t>(kFrames), 0.0);
        for (int i = 0; i < kFrames; ++i)
        {
            float* ins[4] = {&in.channels[0][size_t(i)], &in.channels[1][size_t(i)], nullptr, nullptr};
            float* outs[2] = {&out[0], &out[1]};
            m.host.ProcessAudio(ins, outs, 1);
            control[size_t(i)] = (std::log10(w.visualizers[0].filters[0].parameters.frequency) - low) / (high - low);
        }
        SCOPED_TRACE(testing::Message() << "control before the step " << control[kStep - 1] << ", at the end "
                                        << control.back());
        switch (r.measure)
        {
        case kRise: EXPECT_NEAR(zntest::TimeConstantSamples(control, kStep - 1, kHigh), r.expected, 1.0); break;
        case kFall:
        {
            std::vector<double> logControl(control.size());
            for (size_t i = 0; i < control.size(); ++i)
                logControl[i] = std::log(std::max(control[i], 1e-30));
            EXPECT_NEAR(zntest::TimeConstantSamples(logControl, kStep - 1, std::log(double(kLow))), r.expected, 1.0);
            break;
        }
        case kFull:
        {
            int reached = -1;
            for (int i = kStep; i < kFrames && reached < 0; ++i)
                if (control[size_t(i)] >= kHigh - 1e-4)
                    reached = i - kStep + 1;
            EXPECT_EQ(reached, int(r.expected));
            // Halfway through the window the power is the mean of the two levels'.
            double const half = control[size_t(kStep - 1 + int(r.expected) / 2)];
            EXPECT_NEAR(half, std::sqrt((kLow * kLow + kHigh * kHigh) / 2.0), 1e-3);
            break;
        }
        case kSteady: EXPECT_NEAR(control[kStep - 1], r.expected, 1e-3); break;
        }
    }
}

namespace
{
// The curves of the drive and filter saturation ("Clip 3": atan) and of the output
// saturation ("Clip 2": u (u^2 + 27) / (9u^2 + 27)), normalised to 1 at full scale,
// with the mix m and the even term e: x + m (d + e min(|ys|, |d|)^2), d = ys - x.
double Shaped(bool clip3, double mix, double even, double x)
{
    double const a = std::fabs(x);
    double ys = 1.0;
    if (a < 1.0)
        ys = clip3 ? std::atan(2.0 * M_PI * a) / std::atan(2.0 * M_PI) : 3.0 * a * (9.0 * a * a + 27.0) / (81.0 * a * a + 27.0);
    ys = std::copysign(ys, x);
    double const d = ys - x, m = std::min(std::fabs(ys), std::fabs(d));
    return x + mix * (d + even * m * m);
}
} // namespace

// Drive and saturation on a steady level (DC filter off, the low-pass passes it at
// unity): Drive d multiplies by 10^d and shapes with amount min(3d, 1) and even term
// d (2 - 3 Drive mode) + 1, then limits to -1..+1; a filter's Saturation s and the
// global Saturation s shape with amount s and even term s + 0.2.
TEST(NWobblerParameterLawTest, DriveAndSaturation)
{
    struct Row
    {
        Texts texts;
        double level;
        double drive, driveMode, filterSaturation, outputSaturation;
    } const rows[] = {
        {{{"Saturation1", "40"}}, 0.3, 0.0, 0.0, 0.4, 0.0},
        {{{"FilterEnabled2", "On"}, {"Saturation2", "70"}}, 0.5, 0.0, 0.0, 0.7, 0.0},
        {{{"Saturation", "55"}}, 0.4, 0.0, 0.0, 0.0, 0.55},
        {{{"Drive1", "30"}, {"DriveMode1", "50"}}, 0.05, 0.3, 0.5, 0.0, 0.0},
        {{{"Drive1", "60"}, {"DriveMode1", "20"}}, 0.02, 0.6, 0.2, 0.0, 0.0},
    };
    for (Row const& r : rows)
    {
        SCOPED_TRACE(Typed(r.texts));
        Texts texts = {{"DCFilter", "Off"}};
        texts.insert(texts.end(), r.texts.begin(), r.texts.end());
        NTestHostAudio const out = RenderTyped("Wobbler", texts, Level({{9600, float(r.level)}}));
        double x = r.level;
        if (r.drive > 0.0)
            x = std::clamp(Shaped(true, std::min(3.0 * r.drive, 1.0), r.drive * (2.0 - 3.0 * r.driveMode) + 1.0,
                                  x * std::pow(10.0, r.drive)),
                           -1.0, 1.0);
        if (r.filterSaturation > 0.0)
            x = Shaped(true, r.filterSaturation, r.filterSaturation + 0.2, x);
        if (r.outputSaturation > 0.0)
            x = Shaped(false, r.outputSaturation, r.outputSaturation + 0.2, x);
        ASSERT_GT(std::fabs(x - r.level), 0.01) << "the row shapes the level";
        EXPECT_NEAR(out.channels[0].back(), x, 2e-5);
        EXPECT_NEAR(out.channels[1].back(), x, 2e-5);
    }
}

namespace
{
// The textbook second-order sections (bilinear, with the cut-off prewarped): the
// magnitude at f of a low-pass or high-pass at f0 with quality Q.
double BiquadMagnitude(bool highPass, double f0, double q, double f)
{
    double const w0 = 2.0 * M_PI * f0 / kRate, alpha = std::sin(w0) / (2.0 * q), c = std::cos(w0);
    double const b0 = highPass ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0, b1 = highPass ? -(1.0 + c) : 1.0 - c;
    std::complex<double> const z = std::polar(1.0, -2.0 * M_PI * f / kRate);
    std::complex<double> const num = b0 + b1 * z + b0 * z * z;
    std::complex<double> const den = (1.0 + alpha) - 2.0 * c * z + (1.0 - alpha) * z * z;
    return std::abs(num / den);
}
} // namespace

// Type and the filter panel's switch: "LP 12" and "HP 12" are the textbook sections at
// the Frequency with Q = 0.05 + (100 - 0.05) r^4, measured away from the cut-off; with
// the panel off the filter is left out and the signal passes at unity.
TEST(NWobblerParameterLawTest, FilterTypeAndPanelSwitch)
{
    struct Row
    {
        Texts texts;
        bool highPass, bypassed;
        double hz;
    } const rows[] = {
        {{}, false, false, 2500.0},
        {{{"Type1", "HP 12"}}, true, false, 300.0},
        {{{"Type1", "HP 12"}, {"F1", "150"}}, true, false, 2000.0},
        {{{"FilterEnabled1", "Off"}}, false, true, 2500.0},
    };
    double const q = 0.05 + (100.0 - 0.05) * std::pow(0.4, 4.0);
    for (Row const& r : rows)
    {
        SCOPED_TRACE(Typed(r.texts) + " at " + std::to_string(r.hz));
        double f0 = 800.0;
        for (auto const& [id, text] : r.texts)
            if (id == "F1")
                f0 = std::atof(text.c_str());
        NTestHostAudio const in = Sine(0.01, r.hz, 19200);
        NTestHostAudio const out = RenderTyped("Wobbler", r.texts, in);
        double const expected = r.bypassed ? 1.0 : BiquadMagnitude(r.highPass, f0, q, r.hz);
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(zntest::GainDb(out.channels[size_t(c)], in.channels[size_t(c)], 9600), zntest::Db(expected),
                        0.02);
    }
}
