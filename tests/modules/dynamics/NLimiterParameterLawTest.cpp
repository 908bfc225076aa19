// The limiters' host parameters against their laws, measured on the rendered
// signal: gains in dB, the detector's time constants and hold, the transfer
// curve with its knee, and the saturation stage's mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "modules/dynamics/NLimiterMBPlugin.h"
#include "modules/dynamics/NLimiterPlugin.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NSignalMeasures.h"

using zntest::SetValue;

namespace
{
constexpr double kRate = 48000.0;

// Stereo DC in steps: (frames, level) in turn.
NTestHostAudio Steps(std::vector<std::pair<int, float>> const& parts) { return zntest::StereoSteps(kRate, parts); }

NTestHostAudio Sine(double amplitude, double hz, int frames)
{
    return zntest::StereoSine(kRate, amplitude, hz, frames);
}

NLimiterPlugin& Limiter(zntest::ModuleHost& m)
{
    return *static_cast<NLimiterPlugin*>(m.plugin);
}

// The settings as an editor types them, before the first block.
std::string Typed(std::vector<std::pair<char const*, std::string>> const& texts)
{
    std::string script;
    for (auto const& [id, text] : texts)
        script += std::string("0 text ") + id + " " + text + "\n";
    return script;
}

// A hard corner and no delay, so that a law's effect stands alone.
std::vector<std::pair<char const*, std::string>> Plain()
{
    return {{"kneesize1", "0"}, {"attack", "0"}};
}
} // namespace

// Gains in dB: a quiet sine below the threshold leaves at input gain x ceiling x
// make-up, each 10^(dB/20); the make-up is 1/T with T the threshold level, so a
// Threshold of -x dB raises the quiet signal by +x dB.
TEST(NLimiterParameterLawTest, GainsInDecibels)
{
    struct Row
    {
        char const* kind;
        char const* id;
        char const* text;
        double expectedDb;
    } const rows[] = {
        {"Limiter", "gain", "7.5", 7.5},
        {"LimiterEx", "gain", "-13", -13.0},
        {"Limiter", "ceiling", "-4.5", -4.5},
        {"LimiterEx", "ceiling", "-19", -19.0},
        {"Limiter", "threshold1", "-12", 12.0},
        {"LimiterEx", "threshold1", "-27", 27.0},
    };
    NTestHostAudio const in = Sine(0.002, 997.0, 4800);
    for (Row const& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.kind << " " << r.id << " " << r.text);
        zntest::ModuleHost m(r.kind);
        auto texts = Plain();
        texts.emplace_back(r.id, r.text);
        NTestHostAudio const out = m.Render(in, Typed(texts), {512});
        ASSERT_EQ(Limiter(m).GetLatency(), 0);
        EXPECT_NEAR(zntest::GainDb(out.channels[0], in.channels[0], 1024), r.expectedDb, 0.01);
        EXPECT_NEAR(zntest::GainDb(out.channels[1], in.channels[1], 1024), r.expectedDb, 0.01);
    }
}

// The detector's times, each a one-pole coefficient exp(-1/(t fs)): after a loud
// step the envelope rises linearly ("Fast" attack: y = x + c (p - x)) and after it
// falls in the log domain ("Fast" release: ln y = ln x + c (ln p - ln x)), each
// covering 1 - 1/e of the way in t fs samples; a peak hold h keeps the loud level
// round(h fs) samples longer before the release starts. The envelope is read from
// the output: below full scale the module's output is in / envelope.
TEST(NLimiterParameterLawTest, DetectorTimeConstants)
{
    struct Row
    {
        char const* kind;
        char const* attack;
        char const* release;
        char const* hold;
        char const* lookAhead;
        bool rising;
        double expectedSamples;
    } const rows[] = {
        {"Limiter", "0", "5", "0", "100", false, 240.0},
        {"LimiterEx", "0", "20", "0", "100", false, 960.0},
        {"Limiter", "0", "80", "0", "100", false, 3840.0},
        {"Limiter", "1", "1", "0", "400", true, 48.0},
        {"LimiterEx", "5", "1", "0", "400", true, 240.0},
        {"Limiter", "0", "5", "2", "0", false, 96.0 + 240.0},
        {"LimiterEx", "0", "5", "10", "0", false, 480.0 + 240.0},
    };
    constexpr float kLoud = 4.0f, kQuiet = 0.01f;
    constexpr int kStep = 2048;
    for (Row const& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.kind << " attack " << r.attack << " release " << r.release << " hold "
                                        << r.hold << " look-ahead " << r.lookAhead);
        zntest::ModuleHost m(r.kind);
        // Threshold -24 dB (T = 0.063): the envelope stays above it while it is measured.
        std::string const script = Typed({{"kneesize1", "0"},
                  {"threshold1", "-24"},
                  {"attack", r.attack},
                  {"release", r.release},
                  {"peakhold", r.hold},
                  {"LookAheadRatio", r.lookAhead}});
        float const before = r.rising ? kQuiet : kLoud, after = r.rising ? kLoud : kQuiet;
        NTestHostAudio const in = Steps({{kStep, before}, {8192, after}});
        NTestHostAudio const out = m.Render(in, script, {512});
        int const L = Limiter(m).GetLatency();
        // The detector sees the input undelayed; the audio at output i is input i - L.
        std::vector<double> env(out.channels[0].size(), 0.0);
        for (size_t i = size_t(L); i < env.size(); ++i)
            env[i] = double(in.channels[0][i - size_t(L)]) / std::max(double(out.channels[0][i]), 1e-30);
        env[kStep - 1] = before;
        if (r.rising)
        {
            // Only while the delayed audio is still quiet: the loud audio would be clipped.
            ASSERT_GT(L, int(r.expectedSamples) * 2);
            env.resize(size_t(kStep + L));
            EXPECT_NEAR(zntest::TimeConstantSamples(env, kStep - 1, after), r.expectedSamples, 1.0);
        }
        else
        {
            std::vector<double> logEnv(env.size());
            for (size_t i = 0; i < env.size(); ++i)
                logEnv[i] = std::log(std::max(env[i], 1e-30));
            EXPECT_NEAR(zntest::TimeConstantSamples(logEnv, kStep - 1, std::log(double(after))), r.expectedSamples,
                        1.0);
        }
    }
}

namespace
{
// The transfer curve (output level over input level) in the coordinates of the
// shape mode: identity up to T, flat at T above it, the corner rounded by the knee
// into a quadratic Bezier from the left edge to the right edge whose control point
// is the corner. Edges: Crisp takes the smaller half-gap to the neighbouring points
// (0 and 1) times the knee on both sides; Clean takes each side's own half-gap.
double ExpectedLevel(double T, double knee, int mode, bool clean, double A)
{
    auto f = [mode](double x) {
        return mode == 0 ? x : mode == 1 ? std::sqrt(x) : std::log(std::max(x, 1e-30));
    };
    auto inverse = [mode](double u) { return mode == 0 ? u : mode == 1 ? u * u : std::exp(u); };
    double const s = f(T), lo = f(0.0), hi = f(1.0), u = f(A);
    double left, right;
    if (clean)
    {
        left = s - (s - lo) / 2.0 * knee;
        right = s + (hi - s) / 2.0 * knee;
    }
    else
    {
        double const g = std::min((s - lo) / 2.0, (hi - s) / 2.0);
        left = s - g * knee;
        right = s + g * knee;
    }
    double y;
    if (u <= left)
        y = u;
    else if (u >= right)
        y = s;
    else
    {
        // x(t) = (1-t)^2 left + 2t(1-t) s + t^2 right, solved for t; y(t) likewise with y = left, s, s.
        double const a = left - 2.0 * s + right, b = 2.0 * (s - left), c = left - u;
        double const t = std::fabs(a) < 1e-12 ? -c / b : (-b + std::sqrt(b * b - 4.0 * a * c)) / (2.0 * a);
        y = (1.0 - t) * (1.0 - t) * left + 2.0 * t * (1.0 - t) * s + t * t * s;
    }
    return inverse(y);
}
} // namespace

// The transfer curve: a steady level A leaves at curve(A) / T (the make-up raises
// T to full scale), sampled below, inside and above each knee. Threshold, Knee size,
// Mode (the curve's coordinates) and Character (the knee's edges) each move it.
TEST(NLimiterParameterLawTest, TransferCurve)
{
    struct Row
    {
        char const* threshold; // dB of T
        char const* knee;      // percent
        char const* mode;
        char const* character;
        double level;
    } const rows[] = {
        // Hard corner: A / T below, full scale above.
        {"-12", "0", "Squared", "Crisp", 0.1},
        {"-12", "0", "Squared", "Crisp", 0.2},
        {"-12", "0", "Squared", "Crisp", 0.6},
        {"-6", "0", "Linear", "Crisp", 0.37},
        // Knee 100 % in square-root coordinates.
        {"-12", "100", "Squared", "Crisp", 0.09},
        {"-12", "100", "Squared", "Crisp", 0.2},
        {"-12", "100", "Squared", "Crisp", 0.33},
        {"-12", "40", "Squared", "Crisp", 0.23},
        // The same knee in linear and in log coordinates.
        {"-12", "70", "Linear", "Crisp", 0.2},
        {"-12", "70", "Linear", "Crisp", 0.29},
        {"-12", "70", "Logarithmic", "Crisp", 0.17},
        {"-12", "70", "Logarithmic", "Crisp", 0.33},
        // Clean: the right edge reaches over its own half-gap to full scale.
        {"-12", "50", "Linear", "Clean", 0.15},
        {"-12", "50", "Linear", "Clean", 0.35},
        {"-12", "50", "Linear", "Clean", 0.45},
        {"-12", "50", "Linear", "Crisp", 0.35},
    };
    for (Row const& r : rows)
    {
        SCOPED_TRACE(testing::Message() << "threshold " << r.threshold << " knee " << r.knee << " " << r.mode << " "
                                        << r.character << " level " << r.level);
        zntest::ModuleHost m("Limiter");
        std::string const script = Typed({{"attack", "0"},
                  {"threshold1", r.threshold},
                  {"kneesize1", r.knee},
                  {"shapemode", r.mode},
                  {"character", r.character}});
        NLimiterPlugin& p = Limiter(m);
        double const T = std::pow(10.0, std::atof(r.threshold) / 20.0);
        int const mode = std::string(r.mode) == "Linear" ? 0 : std::string(r.mode) == "Squared" ? 1 : 2;
        bool const clean = std::string(r.character) == "Clean";
        NTestHostAudio const out = m.Render(Steps({{2048, float(r.level)}}), script, {512});
        ASSERT_NEAR(p.thresholdLevel, T, 1e-9);
        ASSERT_EQ(*p.shapeMode.value.value, mode);
        double const expected = ExpectedLevel(T, std::atof(r.knee) / 100.0, mode, clean, r.level) / T;
        EXPECT_NEAR(out.channels[0].back(), std::min(expected, 1.0), 2e-5);
        EXPECT_NEAR(out.channels[1].back(), std::min(expected, 1.0), 2e-5);
    }
}

namespace
{
// The saturation curves of the stage with a linear region below t (t = v^2 of its
// Threshold), normalised to reach 1 at full scale: Soft 1 is sin, Clip 2 is
// u (u^2 + 27) / (9u^2 + 27), each scaled to rise from t to the top over 1 - t.
double Saturated(int type, double t, double a)
{
    double const s = 1.0 / (1.0 - t);
    auto g = [type](double u) { return type == 0 ? std::sin(u) : u * (u * u + 27.0) / (9.0 * u * u + 27.0); };
    double const k1 = s * (type == 0 ? M_PI / 2.0 : 3.0), k2 = (1.0 - t) * (type == 0 ? 2.0 / M_PI : 1.0 / 3.0);
    double const norm = 1.0 / (t + k2 * g(k1 * (1.0 - t)));
    return a < t ? norm * a : norm * (t + k2 * g(k1 * (a - t)));
}
} // namespace

// The saturation stage after the limiting: output = x + m (sat(x) - x) for the
// Dry/Wet share m, linear in m; its Threshold moves the linear region and its Mode
// picks the curve. A steady level below the limiter's threshold reaches it unchanged.
TEST(NLimiterParameterLawTest, SaturationStage)
{
    struct Row
    {
        char const* kind;
        char const* dryWet;    // percent
        char const* threshold; // dB of t
        char const* mode;
        int type;
        double level;
    } const rows[] = {
        {"Limiter", "20", "-20", "Soft 1", 0, 0.5},
        {"LimiterEx", "65", "-20", "Soft 1", 0, 0.5},
        {"Limiter", "100", "-20", "Soft 1", 0, 0.5},
        {"Limiter", "65", "-8", "Soft 1", 0, 0.3},
        {"Limiter", "65", "-8", "Soft 1", 0, 0.55},
        {"Limiter", "65", "-20", "Clip 2", 5, 0.5},
        {"LimiterEx", "35", "-14", "Clip 2", 5, 0.8},
    };
    for (Row const& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.kind << " dry/wet " << r.dryWet << " threshold " << r.threshold << " "
                                        << r.mode << " level " << r.level);
        zntest::ModuleHost m(r.kind);
        std::string const script = Typed({{"kneesize1", "0"},
                  {"attack", "0"},
                  {"saturation", r.dryWet},
                  {"saturationthreshold", r.threshold},
                  {"saturationmode", r.mode}});
        NTestHostAudio const out = m.Render(Steps({{2048, float(r.level)}}), script, {512});
        double const mix = std::atof(r.dryWet) / 100.0, t = std::pow(10.0, std::atof(r.threshold) / 20.0);
        double const expected = r.level + mix * (Saturated(r.type, t, r.level) - r.level);
        EXPECT_NEAR(out.channels[0].back(), expected, 2e-5);
        EXPECT_NEAR(out.channels[1].back(), expected, 2e-5);
    }
}

// Band mode inside the multiband limiter, whose saturation stage is off here: a band's
// Output gain scales that band by 10^(dB/20) (a quiet sine well inside the band, the
// crossover's leak from the next band within the tolerance), and its Threshold sets the
// band's ceiling to the band offset + Threshold dB, with no make-up: a loud sine leaves
// with that peak.
TEST(NLimiterParameterLawTest, BandGainsInDecibels)
{
    struct Row
    {
        char const* id;
        char const* text;
        double hz, amplitude;
        bool peak;         // the output's peak in dBFS, else its gain over the input
        int band;          // the band that carries the sine: its knee is made hard, its offset added to peaks
        double expectedDb; // for peak rows: dB over the band offset
    } const rows[] = {
        {"Band 1 - outputgain", "6", 40.0, 0.001, false, 0, 6.0},
        {"Band 1 - outputgain", "-15.5", 40.0, 0.001, false, 0, -15.5},
        {"Band 3 - outputgain", "-9", 9000.0, 0.001, false, 2, -9.0},
        {"Band 1 - threshold", "-6", 40.0, 1.0, true, 0, -6.0},
        {"Band 1 - threshold", "4.5", 40.0, 1.0, true, 0, 4.5},
        {"Band 3 - threshold", "-10", 9000.0, 1.0, true, 2, -10.0},
        // The multiband base's own gains around the bands, below every threshold.
        {"InputGain", "5", 40.0, 0.001, false, 0, 5.0},
        {"OutputGain", "-7", 9000.0, 0.001, false, 2, -7.0},
        {"Gain0", "4", 40.0, 0.001, false, 0, 4.0},
    };
    for (Row const& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.id << " " << r.text << " at " << r.hz << " Hz");
        zntest::ModuleHost m("LimiterMB");
        auto& mb = *static_cast<NLimiterMBPlugin*>(m.plugin);
        mb.masterEnabled = 0;
        std::string const band = "Band " + std::to_string(r.band + 1) + " - ";
        int const parameter = m.Index(r.id), knee = m.Index((band + "kneesize1").c_str());
        ASSERT_GE(parameter, 0);
        ASSERT_GE(knee, 0);
        std::string const script = "0 text #" + std::to_string(knee) + " 0\n0 text #" + std::to_string(parameter) +
                                   " " + r.text + "\n";
        NTestHostAudio const in = Sine(r.amplitude, r.hz, 9600);
        NTestHostAudio const out = m.Render(in, script, {512});
        ASSERT_EQ(mb.GetLatency(), 0);
        for (int c = 0; c < 2; ++c)
        {
            if (r.peak)
                EXPECT_NEAR(zntest::Db(zntest::Peak(out.channels[size_t(c)], 4800)),
                            mb.Band(r.band).bandThresholdOffset + r.expectedDb, 0.1);
            else
                EXPECT_NEAR(zntest::GainDb(out.channels[size_t(c)], in.channels[size_t(c)], 4800), r.expectedDb, 0.1);
        }
    }
}

// A band's Saturation amount m in band mode: y = x - m x + m T sin(pi/2 x / T) for a
// steady level x below the band's threshold level T ("Soft 1" scaled to T; its
// anti-aliased form settles on the curve itself for a steady input). The lowest band
// carries a steady level alone; the others pass none.
TEST(NLimiterParameterLawTest, BandSaturationAmount)
{
    struct Row
    {
        char const* amount; // percent
        double level;
    } const rows[] = {{"30", 0.1}, {"75", 0.1}, {"75", 0.35}};
    for (Row const& r : rows)
    {
        SCOPED_TRACE(testing::Message() << "amount " << r.amount << " level " << r.level);
        zntest::ModuleHost m("LimiterMB");
        auto& mb = *static_cast<NLimiterMBPlugin*>(m.plugin);
        mb.masterEnabled = 0;
        int const amount = m.Index("Band 1 - saturation"), knee = m.Index("Band 1 - kneesize1");
        ASSERT_GE(amount, 0);
        ASSERT_GE(knee, 0);
        std::string const script =
            "0 text #" + std::to_string(knee) + " 0\n0 text #" + std::to_string(amount) + " " + r.amount + "\n";
        NTestHostAudio const out = m.Render(Steps({{19200, float(r.level)}}), script, {512});
        double const T = mb.Band(0).thresholdLevel, x = r.level, mix = std::atof(r.amount) / 100.0;
        ASSERT_GT(T, x);
        double const expected = x - mix * x + mix * T * std::sin(M_PI / 2.0 * x / T);
        EXPECT_NEAR(out.channels[0].back(), expected, 1e-4);
        EXPECT_NEAR(out.channels[1].back(), expected, 1e-4);
    }
}

// Look-ahead and the core's Oversampling: the latency told to the host is the audio's
// delay at the host rate, round(max(Attack, Peak hold) x Look-ahead x fs) at the
// processing rate divided by the factor, plus the oversampler's own delay; a quiet
// impulse (unity gain) comes out exactly that late.
TEST(NLimiterParameterLawTest, ReportedLatencyIsTheDelayAtTheHostRate)
{
    struct Row
    {
        char const* oversampling;
        char const* attack;
        char const* lookAhead;
        int factor;
        int ownSamples; // at the processing rate
    } const rows[] = {
        {"Off", "2", "100", 1, 96},  {"Off", "5", "250", 1, 600}, {"2x", "2", "100", 2, 192},
        {"8x", "2", "100", 8, 768},  {"8x", "0", "100", 8, 0},    {"4x", "1", "50", 4, 96},
    };
    for (Row const& r : rows)
    {
        SCOPED_TRACE(testing::Message() << "oversampling " << r.oversampling << " attack " << r.attack
                                        << " look-ahead " << r.lookAhead);
        zntest::ModuleHost m("Limiter");
        NTestHostAudio in = Steps({{24000, 0.0f}});
        for (auto& ch : in.channels)
            ch[1000] = 0.01f;
        std::string const script = Typed({{"kneesize1", "0"},
                                          {"Oversampling", r.oversampling},
                                          {"attack", r.attack},
                                          {"LookAheadRatio", r.lookAhead}});
        NTestHostAudio const out = m.Render(in, script, {512});
        ASSERT_EQ(m.plugin->oversamplingFactor, r.factor);
        ASSERT_EQ(Limiter(m).GetLatency(), r.ownSamples);
        int const expected = r.ownSamples / r.factor + NOversampler::LatencyFor(r.factor);
        EXPECT_EQ(m.plugin->GetFull_Latency(), expected);
        EXPECT_EQ(m.host.reportedLatency, expected) << "told to the host";
        EXPECT_EQ(zntest::PeakIndex(out.channels[0]) - 1000, expected) << "the audio's delay";
    }
}
