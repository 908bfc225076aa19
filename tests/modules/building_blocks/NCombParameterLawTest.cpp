// The Comb's per-tap parameters by their laws: impulse responses rendered
// by the host's engine against the comb recursion and numpy filters.
#include <cmath>

#include "tests/modules/building_blocks/NStereoLaws.h"
#include "tests/support/NSignalMeasures.h"

using namespace zntest::laws;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kLead = 4096; // the first block's glide from the defaults, over silence

// Tap t's identifier: tap 1's has no number, tap 2's ends in 1, and so on.
std::string Tap(char const* base, int t) { return t == 0 ? std::string(base) : base + std::to_string(t); }

// Only tap t on, its limiter off, tuned to a delay of d samples.
std::vector<Setting> OnlyTap(int t, int d)
{
    std::vector<Setting> s;
    for (int k = 0; k < 4; ++k)
        s.push_back(Number(Tap("Filter", k), k == t ? 1.0 : 0.0));
    s.push_back(Number(Tap("LimiterRelease", t), 0.0));
    s.push_back(Number(Tap("Frequency", t), std::log10(0.5 * kRate / d)));
    return s;
}

// Left and right responses to a unit impulse on both channels.
std::vector<std::vector<float>> Response(std::vector<Setting> const& settings, int length)
{
    NTestHostAudio in;
    in.rate = kRate;
    in.channels.assign(2, std::vector<float>(size_t(kLead + length), 0.0f));
    in.channels[0][size_t(kLead)] = 1.0f;
    in.channels[1][size_t(kLead)] = 1.0f;
    NTestHostAudio const out = RenderThroughHost("Comb", settings, in);
    std::vector<std::vector<float>> h;
    for (auto const& channel : out.channels)
        h.emplace_back(channel.begin() + kLead, channel.end());
    return h;
}
} // namespace

// Law: a tap delays by D = R / (2 f k) samples with k = 2^(shift/12); its
// line takes the (Inv-signed) input plus the Inv-fb-signed loop gain
// Feedback^(1/4) times the panned echo, its output adds amplitude Gain² times
// the panned echo (left 1 - max(p, 0), right min(1 + p, 1)). So the impulse
// gives 1 at 0 and A p s (σ G p)^(j-1) at j D. Output gain and a linear
// Dry/Wet act after the taps. Every tap in turn, both channels.
TEST(NCombParameterLawTest, TapGainFeedbackPanoramaInversionsAndTuning)
{
    struct Case
    {
        char const* name;
        int tap, delay;
        double gain, feedback, pan, shift;
        bool invL, invR, invFbL, invFbR;
        double outDb = 0.0, wet = 1.0;
    };
    Case const cases[] = {
        {"tap 1", 0, 120, 0.8, 0.3, 0.4, 0.0, true, false, false, true},
        {"tap 2", 1, 75, 0.6, 0.7, -0.55, 0.0, false, true, true, false},
        {"tap 3", 2, 200, 0.9, 0.15, 0.25, 0.0, false, false, true, true},
        {"tap 4", 3, 64, 0.45, 0.85, -0.3, 0.0, true, true, false, false},
        {"tap 3 shifted up an octave", 2, 90, 1.0, 0.5, 0.0, 12.0, false, false, false, false},
        {"tap 2 shifted down 7 semitones", 1, 50, 0.7, 0.4, 0.1, -7.0, false, false, false, false},
        {"tap 4 with output gain and dry/wet", 3, 80, 0.75, 0.6, 0.6, 0.0, false, true, false, false, -4.5, 0.35},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        double const k = std::pow(2.0, c.shift / 12.0);
        // The delay is D at the shifted tuning: the Frequency set is 0.5 R / (D k).
        std::vector<Setting> s = OnlyTap(c.tap, 1);
        s.back() = Number(Tap("Frequency", c.tap), std::log10(0.5 * kRate / (c.delay * k)));
        for (Setting const& more :
             {Ratio(Tap("Gain", c.tap), c.gain), Number(Tap("Feedback", c.tap), c.feedback),
              Number(Tap("Panorama", c.tap), c.pan), Number(Tap("Shift", c.tap), c.shift),
              Number(Tap("InvertL", c.tap), c.invL), Number(Tap("InvertR", c.tap), c.invR),
              Number(Tap("InvertFbL", c.tap), c.invFbL), Number(Tap("InvertFbR", c.tap), c.invFbR),
              Number("outputgain", c.outDb), Number("depth", c.wet)})
            s.push_back(more);
        auto const h = Response(s, 5 * c.delay);
        ASSERT_EQ(h.size(), 2u);
        double const amplitude = c.gain * c.gain, loop = std::pow(c.feedback, 0.25), out = FromDb(c.outDb);
        for (int ch = 0; ch < 2; ++ch)
        {
            double const p = ch == 0 ? 1.0 - std::max(c.pan, 0.0) : std::min(1.0 + c.pan, 1.0);
            double const sign = (ch == 0 ? c.invL : c.invR) ? -1.0 : 1.0;
            double const fb = (ch == 0 ? c.invFbL : c.invFbR) ? -1.0 : 1.0;
            EXPECT_NEAR(h[size_t(ch)][0], c.wet * out + (1.0 - c.wet), 1e-6) << ch;
            for (int j = 1; j <= 4; ++j)
            {
                double const want = c.wet * out * amplitude * p * sign * std::pow(fb * loop * p, j - 1);
                EXPECT_NEAR(h[size_t(ch)][size_t(j * c.delay)], want, 1e-5) << "channel " << ch << " echo " << j;
                EXPECT_NEAR(h[size_t(ch)][size_t(j * c.delay - 1)], 0.0, 1e-6) << "channel " << ch << " echo " << j;
            }
        }
    }
}

// Law: Min and Max frequency put a second-order Butterworth high-pass and
// low-pass (Q 1/√2) in the tap's loop, after the read: with no feedback the
// echo is the filters' impulse response. scipy on the textbook sections.
TEST(NCombParameterLawTest, LoopFiltersShapeTheEcho)
{
    struct
    {
        int tap;
        double minHz, maxHz; // 20 and 20000: off
    } const cases[] = {{0, 700.0, 20000.0}, {1, 20.0, 2500.0}, {2, 300.0, 6000.0}, {3, 1200.0, 9000.0}};
    int const delay = 40, length = 2048;
    std::vector<float> echoes;
    std::string rows = "rows = [";
    for (auto const& c : cases)
    {
        std::vector<Setting> s = OnlyTap(c.tap, delay);
        s.push_back(Number(Tap("Feedback", c.tap), 0.0));
        s.push_back(Number(Tap("MinFreq", c.tap), c.minHz));
        s.push_back(Number(Tap("MaxFreq", c.tap), c.maxHz));
        auto const h = Response(s, length);
        ASSERT_EQ(h.size(), 2u);
        echoes.insert(echoes.end(), h[0].begin() + delay, h[0].begin() + delay + 1024);
        rows += "(" + std::to_string(c.minHz) + ", " + std::to_string(c.maxHz) + "),";
    }
    auto const r = zntest::PythonNumbers(
        "from scipy.signal import lfilter\n" + rows +
            "]\n"
            "fs = 48000.0\n"
            "def rbj(kind, hz):\n"
            "    w = 2 * np.pi * hz / fs; c = np.cos(w); a = np.sin(w) / (2 * np.sqrt(0.5))\n"
            "    b = [(1 - c) / 2, 1 - c, (1 - c) / 2] if kind == 'low' else [(1 + c) / 2, -(1 + c), (1 + c) / 2]\n"
            "    return np.array(b), np.array([1 + a, -2 * c, 1 - a])\n"
            "h = np.frombuffer(sys.stdin.buffer.read(), np.float32).astype(np.float64).reshape(len(rows), -1)\n"
            "for k, (lo, hi) in enumerate(rows):\n"
            "    x = np.zeros(h.shape[1]); x[0] = 1.0\n"
            "    if hi < 19999: x = lfilter(*rbj('low', hi), x)\n"
            "    if lo >= 21: x = lfilter(*rbj('high', lo), x)\n"
            "    print(np.abs(h[k] - x).max(), np.abs(x).max())\n",
        echoes);
    ASSERT_EQ(r.size(), 2 * std::size(cases));
    for (size_t k = 0; k < std::size(cases); ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_LT(r[2 * k], 1e-5);
        EXPECT_GT(r[2 * k + 1], 0.05);
    }
}

// Law: the loop's limiter follows |d| with an envelope e = r + (e - r) c,
// c = exp(-1 / (R t)) of Limiter attack while rising and of Limiter release
// while falling, and scales the fed-back d by 0.99426 / e above that level.
// A burst at 3 then 0.5 returns one period later as d, and one period after
// that as loop gain x limited d, so e is read back from the output: it
// covers 1 - 1/e of its way in R t samples.
TEST(NCombParameterLawTest, LimiterAttackAndReleaseAreTimeConstants)
{
    struct
    {
        int tap;
        double attack, release; // seconds
    } const cases[] = {{0, 0.0005, 0.02}, {1, 0.002, 0.005}, {2, 0.001, 0.04}, {3, 0.0015, 0.01}};
    int const delay = 9600, loud = 2400;
    double const loop = 0.75, threshold = 0.9942600727081299;
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.tap);
        std::vector<Setting> s = OnlyTap(c.tap, delay);
        s.pop_back();
        s.erase(s.begin() + 4); // the limiter stays on
        s.push_back(Number(Tap("Frequency", c.tap), std::log10(0.5 * kRate / delay)));
        s.push_back(Number(Tap("Feedback", c.tap), std::pow(loop, 4.0)));
        s.push_back(Number(Tap("LimiterAttack", c.tap), c.attack));
        s.push_back(Number(Tap("LimiterRelease", c.tap), c.release));
        NTestHostAudio in;
        in.rate = kRate;
        in.channels.assign(2, std::vector<float>(size_t(kLead + 3 * delay), 0.0f));
        for (auto& channel : in.channels)
            for (int i = 0; i < delay; ++i)
                channel[size_t(kLead + i)] = i < loud ? 3.0f : 0.5f;
        NTestHostAudio const out = RenderThroughHost("Comb", s, in);
        ASSERT_EQ(out.channels.size(), 2u);
        std::vector<float> const& y = out.channels[0];
        std::vector<double> envelope(size_t(delay), 0.0);
        for (int i = 0; i < delay; ++i)
        {
            double const d = y[size_t(kLead + delay + i)];
            double const limited = y[size_t(kLead + 2 * delay + i)] / loop;
            ASSERT_NEAR(d, i < loud ? 3.0 : 0.5, 1e-6) << i;
            envelope[size_t(i)] = limited < d - 1e-6 ? threshold * d / limited : 0.0;
        }
        int rise = -1;
        for (int i = 0; i < loud && rise < 0; ++i)
            if (envelope[size_t(i)] >= 3.0 * (1.0 - std::exp(-1.0)))
                rise = i;
        EXPECT_NEAR(rise + 1, kRate * c.attack, 1.0) << "attack";
        EXPECT_NEAR(zntest::TimeConstantSamples(envelope, size_t(loud - 1), 0.5), kRate * c.release, 1.0)
            << "release";
    }
}

// Law: CombMB with the "Parallel" split gives each band in use (three by
// default) the whole input times input gain x band gain, panned by the band
// panorama; band k's comb then adds its tap's echo, amplitude Gain², at its
// own delay, and takes its own output gain; the sum takes the module's
// output gain. Echoes at separate delays show that each band's parameters
// reach that band only.
TEST(NCombParameterLawTest, CombMBBandsEachEchoByTheirOwnTap)
{
    struct
    {
        double bandGainDb, bandPan;
        int delay;
        double tapGain, outDb;
    } const bands[3] = {{-6.0, 0.0, 60, 0.9, 0.0}, {2.5, 0.4, 110, 0.6, -3.0}, {-1.0, -0.3, 170, 0.75, 4.0}};
    double const inputDb = -2.0, outputDb = 1.5;
    std::vector<Setting> s = {Text("Crossover type", "Parallel"), Number("InputGain", inputDb),
                              Number("OutputGain", outputDb)};
    for (int b = 0; b < 3; ++b)
    {
        std::string const band = "Band " + std::to_string(b + 1) + " - ";
        for (Setting const& more :
             {Number("Gain" + std::to_string(b), bands[b].bandGainDb), Number("Pan" + std::to_string(b), bands[b].bandPan),
              Number(band + "Frequency", std::log10(0.5 * kRate / bands[b].delay)), Number(band + "Feedback", 0.0),
              Number(band + "LimiterRelease", 0.0), Ratio(band + "Gain", bands[b].tapGain),
              Number(band + "outputgain", bands[b].outDb)})
            s.push_back(more);
    }
    NTestHostAudio in;
    in.rate = kRate;
    in.channels.assign(2, std::vector<float>(size_t(kLead + 512), 0.0f));
    in.channels[0][size_t(kLead)] = 1.0f;
    in.channels[1][size_t(kLead)] = 1.0f;
    NTestHostAudio const out = RenderThroughHost("CombMB", s, in);
    ASSERT_EQ(out.channels.size(), 2u);
    for (int ch = 0; ch < 2; ++ch)
    {
        double direct = 0.0;
        for (int b = 0; b < 3; ++b)
        {
            double const p = bands[b].bandPan;
            // An impulse on both channels, cross-fed: left 1 - p, right 1 + p.
            double const panned = ch == 0 ? 1.0 - p : 1.0 + p;
            double const into = FromDb(inputDb + bands[b].bandGainDb + bands[b].outDb + outputDb) * panned;
            direct += into;
            double const echo = into * bands[b].tapGain * bands[b].tapGain;
            EXPECT_NEAR(out.channels[size_t(ch)][size_t(kLead + bands[b].delay)], echo, 1e-5)
                << "band " << b + 1 << " channel " << ch;
        }
        EXPECT_NEAR(out.channels[size_t(ch)][size_t(kLead)], direct, 1e-5) << "channel " << ch;
    }
}
