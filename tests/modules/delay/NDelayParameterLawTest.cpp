// Every host-visible parameter of the Delay moved through the test host's engine, one table per
// law: levels in dB, echo times, the panorama curve, the band-pass response, the clipper's curve,
// the routing switches, the tempo-synced times and "Set delay by sync", the two delay-change
// algorithms, PingPong, and the core's bypass and oversampling. Each row sets parameters by their
// typed text, as an editor does.

#include <cmath>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "modules/delay/NDelayPlugin.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NSignalMeasures.h"

using namespace zntest;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kAt = 8192;            // the impulse comes once every ramp and glide has settled
constexpr double kGain = 0.707106781186 * 0.707106781186; // the default Gain, squared
constexpr int kDefaultDelay = 4800;  // 100 ms

// Stereo silence with `left` and `right` at kAt (frames must exceed kAt).
NTestHostAudio Impulse(int frames, float left, float right)
{
    NTestHostAudio a;
    a.rate = kRate;
    a.channels.assign(2, std::vector<float>(size_t(frames), 0.0f));
    a.channels[0].at(kAt) = left;
    a.channels[1].at(kAt) = right;
    return a;
}

NTestHostAudio RenderDelay(std::string const& script, NTestHostAudio const& in)
{
    ModuleHost m("Delay");
    return m.Render(in, script, {512});
}

// Level law of the volume parameters: each shows the level of its squared value in dB, and the
// squared value is the amplitude factor. A stereo tap at centre gives 2·Gain² (+6.02 dB); Feedback
// is the ratio of one Classic echo to the one before.
TEST(NDelayParameterLaw, LevelsInDecibels)
{
    struct Row
    {
        char const* parameter;
        char const* script;
        int at, reference; // samples after the impulse; reference < 0: the impulse itself
        double db;
    };
    double const centre = Db(2.0);
    Row const rows[] = {
        {"Dry", "0 text Dry -7.5 dB\n0 text tap Off\n", 0, -1, -7.5},
        {"gain", "0 set Dry 0\n0 set feedback 0\n0 text gain -9 dB\n", kDefaultDelay, -1, -9.0 + centre},
        {"feedback", "0 set Dry 0\n0 text feedback -4 dB\n", 2 * kDefaultDelay, kDefaultDelay, -4.0},
        {"gain1", "0 set Dry 0\n0 text tap Off\n0 text tap1 On\n0 set feedback1 0\n0 text gain1 -13 dB\n",
         kDefaultDelay, -1, -13.0 + centre},
        {"feedback1", "0 set Dry 0\n0 text tap Off\n0 text tap1 On\n0 text feedback1 -2.5 dB\n",
         2 * kDefaultDelay, kDefaultDelay, -2.5},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.parameter);
        NTestHostAudio const out = RenderDelay(row.script, Impulse(kAt + 3 * kDefaultDelay, 1.0f, 1.0f));
        for (auto const& ch : out.channels)
        {
            double const reference = row.reference < 0 ? 1.0 : std::fabs(ch[size_t(kAt + row.reference)]);
            EXPECT_NEAR(Db(std::fabs(ch[size_t(kAt + row.at)]) / reference), row.db, 1e-3);
        }
    }
}

// The lines' lengths in the main split of a shuffled tap of d samples, the fitted law of the
// shuffle ratio s.
int ShuffleFirst(int d, double s)
{
    double const r = 0.49810248175 + 0.184239104497 * s + s * s * (0.000395986136018 - 0.0148099425142 * s);
    return int(std::nearbyint(r * 2 * d));
}

// Time law of the delays: with Feedback 0 (one echo) the echo lands on Delay × rate, truncated; a positive
// offset delays its own channel's input, a negative one the other channel's; Shuffle moves the
// first echo to the main line's share of twice the delay.
TEST(NDelayParameterLaw, EchoTimes)
{
    struct Row
    {
        char const* parameter;
        char const* script;
        int input, output; // channel with the impulse, channel measured
        int samples;       // where the echo lands after the impulse
    };
    char const* const one = "0 set Dry 0\n0 set feedback 0\n";
    char const* const two = "0 set Dry 0\n0 text tap Off\n0 text tap1 On\n0 set feedback1 0\n";
    std::string const s1 = std::string(one), s2 = std::string(two);
    std::string const scripts[] = {
        s1 + "0 text delay 37.51 ms\n",
        s2 + "0 text delay1 12.51 ms\n",
        s1 + "0 text LeftOffset 5 ms\n",
        s1 + "0 text LeftOffset 5 ms\n",
        s1 + "0 text RightOffset -3 ms\n",
        s1 + "0 text RightOffset 2 ms\n",
        s2 + "0 text LeftOffset1 -4 ms\n",
        s2 + "0 text RightOffset1 7 ms\n",
        s1 + "0 text Shuffle 50 %\n",
        s1 + "0 text Shuffle -120 %\n",
        s2 + "0 text Shuffle1 80 %\n",
    };
    Row const rows[] = {
        {"delay", scripts[0].c_str(), 0, 0, 1800},
        {"delay1", scripts[1].c_str(), 1, 1, 600},
        {"LeftOffset, left input", scripts[2].c_str(), 0, 0, kDefaultDelay + 240},
        {"LeftOffset, right input", scripts[3].c_str(), 1, 1, kDefaultDelay},
        {"RightOffset negative, left input", scripts[4].c_str(), 0, 0, kDefaultDelay + 144},
        {"RightOffset, right input", scripts[5].c_str(), 1, 1, kDefaultDelay + 96},
        {"LeftOffset1 negative, right input", scripts[6].c_str(), 1, 1, kDefaultDelay + 192},
        {"RightOffset1, right input", scripts[7].c_str(), 1, 1, kDefaultDelay + 336},
        {"Shuffle 50 %", scripts[8].c_str(), 0, 0, ShuffleFirst(kDefaultDelay, 0.5)},
        {"Shuffle -120 %", scripts[9].c_str(), 1, 1, ShuffleFirst(kDefaultDelay, -1.2)},
        {"Shuffle1 80 %", scripts[10].c_str(), 0, 0, ShuffleFirst(kDefaultDelay, 0.8)},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.parameter);
        NTestHostAudio const out = RenderDelay(row.script, Impulse(kAt + 3 * kDefaultDelay, row.input == 0 ? 1.0f : 0.0f,
                                                                   row.input == 1 ? 1.0f : 0.0f));
        auto const& ch = out.channels[size_t(row.output)];
        EXPECT_EQ(PeakIndex(ch, kAt + 1) - kAt, row.samples);
        EXPECT_NEAR(Peak(ch, kAt + 1), 2.0 * kGain, 1e-5);
    }
}

// Panorama law of the stereo taps, with G2 = 2·Gain²: for p ≥ 0 the left line reaches the left
// output with G2·(1 - p) and the right output with G2·p, the right line only the right output with
// G2; for p < 0 the mirror image. Sampled at three points away from 0 and ±1.
TEST(NDelayParameterLaw, PanoramaCurve)
{
    struct Row
    {
        char const* parameter;
        char const* text;
        double p;
    };
    Row const rows[] = {{"panorama", "30", 0.3}, {"panorama", "-60", -0.6}, {"panorama1", "85", 0.85},
                        {"panorama1", "-15", -0.15}};
    for (Row const& row : rows)
    {
        SCOPED_TRACE(std::string(row.parameter) + " " + row.text);
        bool const second = std::string(row.parameter) == "panorama1";
        std::string const script = std::string("0 set Dry 0\n0 set feedback 0\n0 set feedback1 0\n")
                                   + (second ? "0 text tap Off\n0 text tap1 On\n" : "") + "0 text "
                                   + row.parameter + " " + row.text + "\n";
        double const g2 = 2.0 * kGain, p = row.p;
        // Line to output: {left->left, left->right, right->left, right->right}.
        double const want[4] = {p >= 0 ? g2 * (1 - p) : g2, p >= 0 ? g2 * p : 0.0, p >= 0 ? 0.0 : -p * g2,
                                p >= 0 ? g2 : g2 * (1 + p)};
        for (int input = 0; input < 2; ++input)
        {
            NTestHostAudio const out =
                RenderDelay(script, Impulse(kAt + 2 * kDefaultDelay, input == 0 ? 1.0f : 0.0f, input == 1 ? 1.0f : 0.0f));
            for (int output = 0; output < 2; ++output)
                EXPECT_NEAR(out.channels[size_t(output)][size_t(kAt + kDefaultDelay)], want[input * 2 + output], 1e-6)
                    << "line " << input << " to output " << output;
        }
    }
}

// Response law of the band-pass: second-order cookbook high-pass at Min frequency and low-pass at
// Max frequency with Q = 0.1 + 0.8 · Resonance, computed with scipy. "Input filter" filters each
// echo once; "Feedback filter" filters every pass, so the second echo over the first is
// Feedback · |H|. A 1 kHz sine burst, measured once the filters have settled.
TEST(NDelayParameterLaw, BandPassResponse)
{
    struct Row
    {
        char const* parameter;
        char const* script;
        double minimum, maximum, resonance; // the design the row sets (0: that half off)
        bool secondOverFirst;               // else the first echo over the input
        double extraDb;                     // what the law adds to |H| in dB
    };
    Row const rows[] = {
        {"MinFrequency", "0 text MinFrequency 1500 Hz\n", 1500.0, 0.0, 0.5, false, Db(2.0 * kGain)},
        {"MaxFrequency", "0 text MaxFrequency 700 Hz\n", 0.0, 700.0, 0.5, false, Db(2.0 * kGain)},
        {"Resonance", "0 text MaxFrequency 1100 Hz\n0 text Resonance 90 %\n", 0.0, 1100.0, 0.9, false, Db(2.0 * kGain)},
        {"Resonance low", "0 text MinFrequency 800 Hz\n0 text Resonance 15 %\n", 800.0, 0.0, 0.15, false, Db(2.0 * kGain)},
        {"FilterMode", "0 text FilterMode Feedback filter\n0 text MaxFrequency 700 Hz\n0 text feedback -6 dB\n",
         0.0, 700.0, 0.5, true, -6.0},
        {"FilterMode input", "0 text MaxFrequency 700 Hz\n0 text feedback -6 dB\n", 0.0, 700.0, 0.5, true, -6.0},
    };
    constexpr double f = 1000.0; // the sine the script below designs for
    constexpr int D = 12000, burst = 8000;
    std::string designs;
    for (Row const& row : rows)
        designs += std::to_string(row.minimum) + " " + std::to_string(row.maximum) + " "
                   + std::to_string(row.resonance) + ",";
    std::vector<double> const h = PythonNumbers("from scipy import signal\nimport math\ndesigns = '" + designs
                                                + R"('
fs, f = 48000.0, 1000.0
def cook(kind, f0, q):
    w = 2 * math.pi * f0 / fs
    a = math.sin(w) / (2 * q)
    c = math.cos(w)
    b = [(1 - c) / 2, 1 - c, (1 - c) / 2] if kind == 'lp' else [(1 + c) / 2, -(1 + c), (1 + c) / 2]
    return b, [1 + a, -2 * c, 1 - a]
for design in designs.split(',')[:-1]:
    lo, hi, res = [float(v) for v in design.split()]
    g = 1.0
    for kind, f0 in (('hp', lo), ('lp', hi)):
        if f0 > 0:
            b, a = cook(kind, f0, 0.1 + 0.8 * res)
            g *= abs(signal.freqz(b, a, worN=[f], fs=fs)[1][0])
    print(repr(20 * math.log10(g)))
)");
    ASSERT_EQ(h.size(), std::size(rows));
    for (size_t r = 0; r < std::size(rows); ++r)
    {
        Row const& row = rows[r];
        SCOPED_TRACE(row.parameter);
        bool const feedbackFilter = std::string(row.parameter) == "FilterMode";
        double const want = row.secondOverFirst ? row.extraDb + (feedbackFilter ? h[r] : 0.0) : row.extraDb + h[r];
        NTestHostAudio in = Impulse(kAt + 3 * D + burst, 0.0f, 0.0f);
        for (int i = 0; i < burst; ++i)
            in.channels[0][size_t(kAt + i)] = in.channels[1][size_t(kAt + i)] =
                float(0.25 * std::sin(2.0 * M_PI * f * i / kRate));
        std::string const script = std::string("0 set Dry 0\n0 text delay 250 ms\n")
                                   + (row.secondOverFirst ? "" : "0 set feedback 0\n") + row.script;
        NTestHostAudio const out = RenderDelay(script, in);
        // 4800 samples (100 periods) from 2000 samples into each burst.
        auto window = [&](std::vector<float> const& x, int start) { return Rms(x, start + 2000, start + 6800); };
        for (auto const& ch : out.channels)
        {
            double const first = window(ch, kAt + D);
            double const reference = row.secondOverFirst ? first : window(in.channels[0], kAt);
            double const measured = row.secondOverFirst ? window(ch, kAt + 2 * D) : first;
            EXPECT_NEAR(Db(measured / reference), want, 0.02);
        }
    }
}

// The loop's clipper at amount A, as the curve "Clip 1" with the square weight 0.7 defines it.
double ClipLaw(double u, double amount)
{
    double const pi = 3.14159265358979, k = 1.0 / std::tanh(pi);
    double t = std::fabs(u) < 1.0 ? std::tanh(pi * std::fabs(u)) * k : 1.0;
    t = u < 0 ? -t : t;
    double const d = t - u, m = std::min(std::fabs(t), std::fabs(d));
    return (m * m * 0.7 + d) * amount + u;
}

// Saturation law: in Classic with Feedback 0 the echo of a level u is 2·Gain²·clip(u) at the
// Saturation amount; the curve is not symmetric about 0, so both signs are sampled.
TEST(NDelayParameterLaw, SaturationCurve)
{
    struct Row
    {
        char const* text;
        double amount, level;
    };
    Row const rows[] = {{"25 %", 0.25, 0.5}, {"60 %", 0.6, -0.5}, {"90 %", 0.9, 0.3}, {"40 %", 0.4, 1.5},
                        {"75 %", 0.75, -1.3}};
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.text);
        NTestHostAudio in = Impulse(kAt + kDefaultDelay + 2000, 0.0f, 0.0f);
        for (int i = 0; i < 1000; ++i)
            in.channels[0][size_t(kAt + i)] = in.channels[1][size_t(kAt + i)] = float(row.level);
        NTestHostAudio const out =
            RenderDelay(std::string("0 set Dry 0\n0 set feedback 0\n0 text Saturation ") + row.text + "\n", in);
        double const want = 2.0 * kGain * ClipLaw(row.level, row.amount);
        for (auto const& ch : out.channels)
            EXPECT_NEAR(ch[size_t(kAt + kDefaultDelay + 500)], want, 2e-5 * std::fabs(want) + 1e-6);
    }
}

// Routing law of the switches, impulse on both inputs, Dry 0, tap 1 at 100 ms and tap 2 at 50 ms:
// a tap panel turns its tap's echoes on or off; "Serial" feeds tap 2 with what tap 1 wrote to the
// outputs, so its echo comes at the sum of the delays; "Default" scales even the first echo by
// Feedback; Freeze and Silence switched on before the impulse keep it out of their tap only.
TEST(NDelayParameterLaw, Switches)
{
    struct Row
    {
        char const* parameter;
        char const* script;
        double at2400, at4800, at7200; // one channel; in units of 2·Gain²
    };
    double const fb = std::pow(10.0, -6.0 / 20.0);
    Row const rows[] = {
        {"tap", "0 text tap Off\n", 1, 0, 0},
        {"tap1", "", 1, 1, 0},
        {"DelayMode Serial", "0 text DelayMode Serial\n", 0, 1, 2 * kGain},
        {"mode Default", "0 text mode Default\n0 text feedback -6 dB\n", 1, fb, 0},
        {"mode1 Default", "0 text mode1 Default\n0 text feedback1 -6 dB\n", fb, 1 + fb * fb, fb * fb * fb},
        {"Freeze", "0 text Freeze On\n", 1, 0, 0},
        {"Freeze1", "0 text Freeze1 On\n", 0, 1, 0},
        {"Silence", "0 text Silence On\n", 1, 0, 0},
        {"Silence1", "0 text Silence1 On\n", 0, 1, 0},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.parameter);
        std::string const script = std::string("0 set Dry 0\n0 set feedback 0\n0 set feedback1 0\n0 text tap1 On\n"
                                               "0 text delay1 50 ms\n")
                                   + row.script;
        NTestHostAudio const out = RenderDelay(script, Impulse(kAt + 8000, 1.0f, 1.0f));
        for (auto const& ch : out.channels)
        {
            EXPECT_NEAR(ch[kAt + 2400], row.at2400 * 2 * kGain, 1e-6);
            EXPECT_NEAR(ch[kAt + 4800], row.at4800 * 2 * kGain, 1e-6);
            EXPECT_NEAR(ch[kAt + 7200], row.at7200 * 2 * kGain, 1e-6);
        }
    }
}
} // namespace

namespace
{
// Time law of the tempo-synced delays: the note rate N = NoteLengthValues[Length] (4 for "1 / 8"),
// × 1.5 for Triplets, × 1.3333333333333333 for Dotted, ÷ Count, ÷ Modify; the synced length is
// S = trunc(rate × 240 / (N × tempo)) and the tap's delay S / 2. At 120 BPM.
TEST(NDelayParameterLaw, SyncedEchoTimes)
{
    struct Row
    {
        char const* parameter;
        char const* script;
        bool second; // tap 2 alone
        double notes;
    };
    Row const rows[] = {
        {"sync1", "0 text sync1 On\n", false, 4.0},
        {"synclength__1", "0 text sync1 On\n0 text synclength__1 1 / 16\n", false, 8.0},
        {"synctype1 Triplets", "0 text sync1 On\n0 text synctype1 Triplets\n", false, 4.0 * 1.5},
        {"synctype1 Dotted", "0 text sync1 On\n0 text synctype1 Dotted\n", false, 4.0 * 1.3333333333333333},
        {"synccount1", "0 text sync1 On\n0 text synccount1 3\n", false, 4.0 / 3.0},
        {"syncmodify1", "0 text sync1 On\n0 text syncmodify1 120 %\n", false, 4.0 / 1.2},
        {"sync2", "0 text sync2 On\n0 text synclength__2 1 / 32\n", true, 16.0},
        {"synctype2 Tuplets", "0 text sync2 On\n0 text synctype2 Tuplets\n", true, 4.0 * 1.25},
        {"synccount2 and syncmodify2", "0 text sync2 On\n0 text synccount2 2\n0 text syncmodify2 75 %\n", true,
         4.0 / 2.0 / 0.75},
        {"sync1 leaves tap 2 alone", "0 text sync1 On\n", true, 0.0},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.parameter);
        int const synced = row.notes > 0 ? int(kRate * 240.0 / (row.notes * 120.0)) / 2 : kDefaultDelay;
        std::string const script = std::string("0 tempo 120\n0 play on\n0 set Dry 0\n0 set feedback 0\n0 set feedback1 0\n")
                                   + (row.second ? "0 text tap Off\n0 text tap1 On\n" : "") + row.script;
        NTestHostAudio const out = RenderDelay(script, Impulse(kAt + 40000, 1.0f, 1.0f));
        EXPECT_EQ(PeakIndex(out.channels[0], kAt + 1) - kAt, synced);
        EXPECT_NEAR(Peak(out.channels[0], kAt + 1), 2.0 * kGain, 1e-5);
    }
}

// Zero crossings of x in [from, to).
int Crossings(std::vector<float> const& x, size_t from, size_t to)
{
    int n = 0;
    for (size_t i = from + 1; i < to; ++i)
        n += (x[i - 1] < 0.0f) != (x[i] < 0.0f) ? 1 : 0;
    return n;
}

// Law of the delay-change algorithms, a 500 Hz sine through one tap whose delay halves from
// 100 ms to 50 ms: "Tape" glides, reading twice as fast for the 2400 samples of the glide, so the
// echo's pitch doubles; "Modern" crossfades over 50 ms (2400 samples) and keeps the pitch.
TEST(NDelayParameterLaw, DelayChangeAlgorithms)
{
    struct Row
    {
        char const* parameter;
        char const* script;
        double pitch; // crossings in the change's 2400 samples over those of the input
    };
    constexpr int change = 16384;
    Row const rows[] = {
        {"Algorithm Tape", "16384 text delay 50 ms\n", 2.0},
        {"Algorithm Modern", "0 text Algorithm Modern\n16384 text delay 50 ms\n", 1.0},
        {"Algorithm1 Tape", "0 text tap Off\n0 text tap1 On\n16384 text delay1 50 ms\n", 2.0},
        {"Algorithm1 Modern", "0 text tap Off\n0 text tap1 On\n0 text Algorithm1 Modern\n16384 text delay1 50 ms\n",
         1.0},
    };
    NTestHostAudio in = Impulse(change + 8000, 0.0f, 0.0f);
    for (size_t i = 0; i < in.channels[0].size(); ++i)
        in.channels[0][i] = in.channels[1][i] = float(0.25 * std::sin(2.0 * M_PI * 500.0 * double(i) / kRate + 0.1));
    int const reference = Crossings(in.channels[0], change, change + 2400);
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.parameter);
        NTestHostAudio const out =
            RenderDelay(std::string("0 set Dry 0\n0 set feedback 0\n0 set feedback1 0\n") + row.script, in);
        EXPECT_NEAR(double(Crossings(out.channels[0], change, change + 2400)) / reference, row.pitch, 0.03);
    }
}
} // namespace

namespace
{
// "Set delay by sync" of each tap (both have the identifier "X", so they are named by index)
// copies its tap's synced delay, S / 2 samples, into the tap's Delay: 12000 samples of
// "1 / 8" and 6000 of "1 / 16" at 120 BPM and 48 kHz. It has no other effect on the sound.
TEST(NDelayParameterLaw, SetDelayBySyncCopiesTheSyncedDelay)
{
    struct Row
    {
        char const* parameter;
        char const* sync; // the tap's synchronisation
        bool second;      // tap 2's switch
        double seconds;
    };
    Row const rows[] = {
        {"X of tap 1", "0 text sync1 On\n", false, 12000.0 / kRate},
        {"X of tap 2", "0 text tap1 On\n0 text sync2 On\n0 text synclength__2 1 / 16\n", true, 6000.0 / kRate},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.parameter);
        ModuleHost m("Delay");
        auto* delay = dynamic_cast<NDelayPlugin*>(m.plugin);
        ASSERT_NE(delay, nullptr);
        int const tap = row.second ? 1 : 0;
        int index = -1;
        for (int i = 0; i < m.plugin->GetRegisteredCount(); ++i)
            if (m.plugin->GetParameter(i) == &delay->Taps[tap].SetDelayBySync)
                index = i;
        ASSERT_GE(index, 0);
        std::string const script = std::string("0 tempo 120\n0 play on\n") + row.sync + "4096 text #"
                                   + std::to_string(index) + " On\n";
        m.Render(Impulse(kAt + 1, 0.0f, 0.0f), script, {512});
        NEventProcessor::Global.ExecuteEvents();
        EXPECT_DOUBLE_EQ(delay->Taps[tap].Delay.GetEdited(), row.seconds);
        EXPECT_DOUBLE_EQ(delay->Taps[1 - tap].Delay.GetEdited(), 0.1) << "the other tap keeps its Delay";
    }
}
} // namespace

namespace
{
// The plug-in core's switches on the Delay: "Bypass" passes the input through unchanged;
// "Oversampling" runs the module at a multiple of the rate behind the oversampler, so everything
// comes the reported latency later (the oversampler's own, the module having none) and the echo
// Delay after the dry impulse.
TEST(NDelayParameterLaw, CoreSwitches)
{
    struct Row
    {
        char const* text;
        bool oversampled;
    };
    for (Row const row : {Row{"0 text Bypass On\n", false}, Row{"0 text Oversampling 2x\n", true},
                          Row{"0 text Oversampling 4x\n", true}})
    {
        SCOPED_TRACE(row.text);
        ModuleHost m("Delay");
        NTestHostAudio const in = Impulse(kAt + 6000, 1.0f, -0.5f);
        NTestHostAudio const out = m.Render(in, row.text, {512});
        if (!row.oversampled)
        {
            EXPECT_TRUE(SameBits(out, in));
            continue;
        }
        int const latency = m.plugin->GetFull_Latency();
        EXPECT_GT(latency, 0);
        for (auto const& ch : out.channels)
        {
            EXPECT_EQ(PeakIndex(ch, kAt - 100, kAt + 1000) - kAt, latency);
            EXPECT_EQ(PeakIndex(ch, kAt + 1000) - kAt, latency + kDefaultDelay);
            EXPECT_NEAR(Peak(ch, kAt + 1000) / Peak(ch, kAt - 100, kAt + 1000), 2.0 * kGain, 1e-3);
        }
    }
}
} // namespace

namespace
{
// PingPong law in stereo: Gain and Panorama weight the inputs into the lines and the feedback
// crosses sides, so with Panorama +1 an impulse on the left input comes back 2·Gain² on the
// right after D, 2·Gain²·Fb on the left after 2D, 2·Gain²·Fb² on the right after 3D; Panorama -1
// mirrors it. Feedback -6 dB.
TEST(NDelayParameterLaw, PingPongCrossesTheFeedback)
{
    struct Row
    {
        char const* parameter;
        char const* script;
        int delay;
        float left, right; // the impulse
        int first;         // the output channel of the first echo
    };
    Row const rows[] = {
        {"mode", "0 text mode PingPong\n0 text panorama 100\n0 text feedback -6 dB\n", kDefaultDelay, 1.0f, 0.0f, 1},
        {"mode, left", "0 text mode PingPong\n0 text panorama -100\n0 text feedback -6 dB\n", kDefaultDelay, 0.0f,
         1.0f, 0},
        {"mode1", "0 text tap Off\n0 text tap1 On\n0 text delay1 50 ms\n0 text mode1 PingPong\n0 text panorama1 100\n"
                  "0 text feedback1 -6 dB\n",
         2400, 1.0f, 0.0f, 1},
    };
    double const fb = std::pow(10.0, -6.0 / 20.0);
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.parameter);
        NTestHostAudio const out =
            RenderDelay(std::string("0 set Dry 0\n") + row.script, Impulse(kAt + 4 * row.delay, row.left, row.right));
        auto const& near = out.channels[size_t(row.first)];
        auto const& far = out.channels[size_t(1 - row.first)];
        double const g2 = 2.0 * kGain;
        EXPECT_NEAR(near[size_t(kAt + row.delay)], g2, 1e-6);
        EXPECT_NEAR(far[size_t(kAt + row.delay)], 0.0, 1e-6);
        EXPECT_NEAR(far[size_t(kAt + 2 * row.delay)], g2 * fb, 1e-6);
        EXPECT_NEAR(near[size_t(kAt + 2 * row.delay)], 0.0, 1e-6);
        EXPECT_NEAR(near[size_t(kAt + 3 * row.delay)], g2 * fb * fb, 1e-6);
    }
}
} // namespace
