// The rotary module's parameters moved through the test host's engine, one table per law: the
// output stages (gain, widening, constant-power dry/wet), the speakers' band gains, the band
// amounts that add to the global ones, the rotation rates measured from the rendered sound, the
// crossover's split, the ambience mix, the direction of rotation, the settings of the models
// inside the speaker, and the core's bypass.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/NModuleChecks.h"
#include "tests/support/NSignalMeasures.h"

using namespace zntest;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kSettled = 2048; // ramps of parameters set at sample 0 are over by then

// Settings made before the set-up, as (identifier, text): the cabinet and the amplifier are
// built then at once (switched later, they are rebuilt on the pool and faded in).
using Before = std::vector<std::pair<char const*, std::string>>;

NTestHostAudio RenderRotary(std::string const& script, NTestHostAudio const& in, Before const& before = {})
{
    ModuleHost m("Rotary");
    for (auto const& [id, text] : before)
    {
        NParameter& p = m.Parameter(id);
        p.SetParameterEdited(p.ParseParameterValueText(NStringT<60>(const_cast<char*>(text.c_str()))));
        p.InitializeByEdited();
    }
    return m.Render(in, script, {512});
}

Before const kCabinet = {{"CabinetEnabled", "On"}};

double MaxDifference(std::vector<float> const& a, std::vector<float> const& b, size_t from)
{
    double most = 0.0;
    for (size_t i = from; i < a.size() && i < b.size(); ++i)
        most = std::max(most, std::fabs(double(a[i]) - double(b[i])));
    return most;
}

// Output-stage laws, each against the module's own output at the defaults (W) and its input (X):
// Gain in dB scales W by 10^(g/20); Widening w mixes the channels with d = w + 1,
// g = 0.5 / sqrt(0.5 d² + 0.5), L' = g(1 + d) L + g(1 - d) R and R' mirrored; Dry/Wet m is
// constant power, sin(m π/2) W + cos(m π/2) X, sampled away from m = 0.5.
TEST(NRotaryParameterLaw, OutputStages)
{
    enum class Law
    {
        Gain,
        Widening,
        DryWet
    };
    struct Row
    {
        char const* parameter;
        char const* text;
        Law law;
        double value; // dB, widening or mix
    };
    Row const rows[] = {
        {"Gain", "-7 dB", Law::Gain, -7.0},        {"Gain", "4.5 dB", Law::Gain, 4.5},
        {"Widening", "-60 %", Law::Widening, -0.6}, {"Widening", "45 %", Law::Widening, 0.45},
        {"Widening", "320 %", Law::Widening, 3.2},  {"DryWet", "20 %", Law::DryWet, 0.2},
        {"DryWet", "35 %", Law::DryWet, 0.35},      {"DryWet", "80 %", Law::DryWet, 0.8},
    };
    NTestHostAudio const in = StereoNoise(kRate, 12000, 21);
    NTestHostAudio const wet = RenderRotary("", in);
    ASSERT_GT(Rms(wet.channels[0], kSettled), 0.05);
    for (Row const& row : rows)
    {
        SCOPED_TRACE(std::string(row.parameter) + " " + row.text);
        NTestHostAudio const out = RenderRotary(std::string("0 text ") + row.parameter + " " + row.text + "\n", in);
        double const d = row.value + 1.0, g = 0.5 / std::sqrt(0.5 * d * d + 0.5);
        double const a = g * (1.0 + d), b = g * (1.0 - d);
        double const s = std::sin(row.value * M_PI / 2.0), c = std::cos(row.value * M_PI / 2.0);
        double worst = 0.0;
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = kSettled; i < in.channels[0].size(); ++i)
            {
                double const w = wet.channels[ch][i], other = wet.channels[1 - ch][i];
                double const want = row.law == Law::Gain       ? std::pow(10.0, row.value / 20.0) * w
                                    : row.law == Law::Widening ? a * w + b * other
                                                               : s * w + c * in.channels[ch][i];
                worst = std::max(worst, std::fabs(double(out.channels[ch][i]) - want));
            }
        EXPECT_LT(worst, 2e-5);
    }
}

// Band-gain law: speaker n's level is 10^(Band gain n / 20) and the speakers add up, so two
// settings g1 and g2 of one band change the output by multiples (10^(g/20) - 1) of that band's
// own share; a band beyond Bands plays no part.
TEST(NRotaryParameterLaw, BandGains)
{
    struct Row
    {
        char const* parameter;
        char const* bands;
        bool inUse;
    };
    Row const rows[] = {{"BandGain1", "6", true}, {"BandGain2", "6", true}, {"BandGain3", "6", true},
                        {"BandGain4", "6", true}, {"BandGain5", "6", true}, {"BandGain6", "6", true},
                        {"BandGain3", "2", false}};
    NTestHostAudio const in = StereoNoise(kRate, 8192, 31);
    double const k1 = std::pow(10.0, -9.0 / 20.0) - 1.0, k2 = std::pow(10.0, 5.0 / 20.0) - 1.0;
    for (Row const& row : rows)
    {
        SCOPED_TRACE(std::string(row.parameter) + " of " + row.bands);
        std::string const base = std::string("0 text Bands ") + row.bands + "\n";
        NTestHostAudio const ref = RenderRotary(base, in);
        NTestHostAudio const low = RenderRotary(base + "0 text " + row.parameter + " -9 dB\n", in);
        NTestHostAudio const high = RenderRotary(base + "0 text " + row.parameter + " 5 dB\n", in);
        for (size_t ch = 0; ch < 2; ++ch)
        {
            if (!row.inUse)
            {
                EXPECT_EQ(MaxDifference(low.channels[ch], ref.channels[ch], 0), 0.0);
                continue;
            }
            double share = 0.0, worst = 0.0;
            for (size_t i = kSettled; i < in.channels[0].size(); ++i)
            {
                double const a = (double(low.channels[ch][i]) - ref.channels[ch][i]) / k1;
                double const b = (double(high.channels[ch][i]) - ref.channels[ch][i]) / k2;
                share = std::max(share, std::fabs(a));
                worst = std::max(worst, std::fabs(a - b));
            }
            EXPECT_GT(share, 1e-3) << "the band plays a part";
            EXPECT_LT(worst, 1e-4 + 1e-3 * share);
        }
    }
}

// Sum law of the band amounts: each band's Time, Tremolo, Filter, Radius, Algorithm, Dynamics and
// Dampening add to the global ones and the sum is limited (0..1, Dynamics 0..2), and the cone
// radius grows by Radius increase per band; Filter counts only with the cabinet on. Each row
// renders two settings that the law makes equal, and a third that it makes differ.
TEST(NRotaryParameterLaw, BandAmountsAddToTheGlobalOnes)
{
    struct Row
    {
        char const* parameter;
        std::string same, equal, differs;
        Before before = {};
    };
    std::string const one = "0 text Bands 1\n";
    std::string const two = "0 text Bands 2\n";
    Row const rows[] = {
        {"Time1", one + "0 text Time 30 %\n0 text Time1 20 %\n", one + "0 text Time 50 %\n", one + "0 text Time 30 %\n"},
        {"Time1 limited", one + "0 text Time 90 %\n0 text Time1 40 %\n", one + "0 text Time 100 %\n",
         one + "0 text Time 90 %\n"},
        {"Tremolo1", one + "0 text Tremolo 30 %\n0 text Tremolo1 25 %\n", one + "0 text Tremolo 55 %\n",
         one + "0 text Tremolo 30 %\n"},
        {"Tremolo2", two + "0 text Tremolo 10 %\n0 text Tremolo2 20 %\n", two + "0 text Tremolo 30 %\n0 text Tremolo1 -20 %\n",
         two + "0 text Tremolo 10 %\n"},
        {"Radius1", one + "0 text Radius 40 %\n0 text Radius1 20 %\n", one + "0 text Radius 60 %\n",
         one + "0 text Radius 40 %\n"},
        {"RadiusInc", two + "0 text RadiusInc 15 %\n", two + "0 text Radius2 15 %\n", two + "0 text Radius1 15 %\n"},
        {"Algorithm1", one + "0 text Algorithm 60\n0 text Algorithm1 30 %\n", one + "0 text Algorithm 90\n",
         one + "0 text Algorithm 60\n"},
        {"Dynamics1", one + "0 text Algorithm 0\n0 text Dynamics 120 %\n0 text Dynamics1 50 %\n",
         one + "0 text Algorithm 0\n0 text Dynamics 170 %\n", one + "0 text Algorithm 0\n0 text Dynamics 120 %\n"},
        {"Dynamics1 limited", one + "0 text Algorithm 0\n0 text Dynamics 180 %\n0 text Dynamics1 40 %\n",
         one + "0 text Algorithm 0\n0 text Dynamics 200 %\n", one + "0 text Algorithm 0\n0 text Dynamics 180 %\n"},
        {"Dampening1", one + "0 text Algorithm 0\n0 text Dampening 30 %\n0 text Dampening1 40 %\n",
         one + "0 text Algorithm 0\n0 text Dampening 70 %\n", one + "0 text Algorithm 0\n0 text Dampening 30 %\n"},
        {"Filter without the cabinet", one + "0 text Filter 20 %\n", one + "0 text Filter 100 %\n", ""},
        {"Filter1", one + "0 text Filter 20 %\n0 text Filter1 30 %\n", one + "0 text Filter 50 %\n",
         one + "0 text Filter 20 %\n", kCabinet},
    };
    NTestHostAudio const in = StereoNoise(kRate, 16384, 41);
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.parameter);
        NTestHostAudio const a = RenderRotary(row.same, in, row.before);
        NTestHostAudio const b = RenderRotary(row.equal, in, row.before);
        double const level = Rms(a.channels[0], kSettled);
        ASSERT_GT(level, 0.01);
        for (size_t ch = 0; ch < 2; ++ch)
            EXPECT_LT(MaxDifference(a.channels[ch], b.channels[ch], 8192), 1e-4 * level) << ch;
        if (!row.differs.empty())
        {
            NTestHostAudio const c = RenderRotary(row.differs, in, row.before);
            EXPECT_GT(MaxDifference(a.channels[0], c.channels[0], 8192), 1e-2 * level) << "the band amount counts";
        }
    }
}

// Rotation-rate law with one band: rate = 2^(band factor) × the global rate, the slow or the fast
// one as the switch says, a synced rate being tempo × notes / 240 Hz. Measured as the rate of the
// tremolo envelope of a 1 kHz sine, from 1 s on (Acceleration at its minimum, so the speed has
// settled). Band 1's factors: slow 0.83, fast 0.87.
TEST(NRotaryParameterLaw, RotationRates)
{
    struct Row
    {
        char const* parameter;
        char const* script;
        double hz;
    };
    Row const rows[] = {
        {"RateFast", "0 text Fast On\n0 text RateFast 4 Hz\n", 4.0 * 0.87},
        {"RateSlow", "0 text RateSlow 3 Hz\n", 3.0 * 0.83},
        {"RateFast1", "0 text Fast On\n0 text RateFast1 1.2x\n", 6.0 * 1.2},
        {"RateSlow1", "0 text RateSlow 4 Hz\n0 text RateSlow1 0.6x\n", 4.0 * 0.6},
        {"SyncFast", "0 tempo 120\n0 play on\n0 text Fast On\n0 text SyncFast 1/8\n", 120.0 * 8.0 / 240.0 * 0.87},
        {"SyncSlow", "0 tempo 150\n0 play on\n0 text SyncSlow 1/4\n", 150.0 * 4.0 / 240.0 * 0.83},
    };
    int const frames = int(kRate) * 3;
    NTestHostAudio in;
    in.rate = kRate;
    in.channels.assign(2, std::vector<float>(size_t(frames)));
    for (int i = 0; i < frames; ++i)
        in.channels[0][size_t(i)] = in.channels[1][size_t(i)] = float(0.25 * std::sin(2.0 * M_PI * 1000.0 * i / kRate));
    std::vector<float> all;
    for (Row const& row : rows)
    {
        NTestHostAudio const out =
            RenderRotary(std::string("0 text Bands 1\n0 text Acceleration 100 ms\n") + row.script, in);
        all.insert(all.end(), out.channels[0].begin() + int(kRate), out.channels[0].end());
    }
    std::vector<double> const hz = PythonNumbers(R"(
from scipy.signal import hilbert
x = np.frombuffer(sys.stdin.buffer.read(), np.float32).astype(np.float64)
fs = 48000.0
for y in np.split(x, )" + std::to_string(std::size(rows)) + R"():
    env = np.abs(hilbert(y))[2000:-2000]
    env = env - env.mean()
    n = 1 << 21
    spectrum = np.abs(np.fft.rfft(env * np.hanning(len(env)), n))
    f = np.fft.rfftfreq(n, 1 / fs)
    band = (f > 0.5) & (f < 40)
    print(f[band][np.argmax(spectrum[band])])
)",
                                                 all);
    ASSERT_EQ(hz.size(), std::size(rows));
    for (size_t r = 0; r < std::size(rows); ++r)
        EXPECT_NEAR(hz[r], rows[r].hz, 0.02) << rows[r].parameter;
}
} // namespace

namespace
{
// The sum law above, for every amount and every band of six: band b's offset reaches speaker b
// alone. Each row sets one amount through band b (global x, band b's offset y) and through the
// others (global x + y, every other band's offset -y), which the law makes equal; without band
// b's offset the output differs.
TEST(NRotaryParameterLaw, EveryBandsOffsetReachesItsOwnSpeaker)
{
    struct Amount
    {
        char const* id;
        char const* extra; // what lets the amount act
        Before before;     // six bands, and the cabinet for Filter, before the set-up
        double x0, y0;     // the smallest global amount and offset of the rows, in percent
    };
    Before const six = {{"Bands", "6"}};
    Before const sixWithCabinet = {{"Bands", "6"}, {"CabinetEnabled", "On"}};
    Amount const amounts[] = {{"Time", "", six, 20, 12},
                              {"Tremolo", "", six, 20, 12},
                              {"Filter", "", sixWithCabinet, 20, 12},
                              {"Radius", "", six, 20, 12},
                              {"Algorithm", "", six, 20, 12},
                              {"Dynamics", "0 text Algorithm 0\n", six, 60, 40},
                              {"Dampening", "0 text Algorithm 0\n", six, 45, 5}};
    NTestHostAudio const in = StereoNoise(kRate, 8192, 51);
    auto text = [](char const* id, int band, double percent) {
        return "0 text " + std::string(id) + (band > 0 ? std::to_string(band) : "") + " "
               + std::to_string(percent) + (band > 0 || std::string(id) != "Algorithm" ? " %" : "") + "\n";
    };
    for (Amount const& amount : amounts)
        for (int band = 1; band <= 6; ++band)
        {
            SCOPED_TRACE(std::string(amount.id) + std::to_string(band));
            // Away from the ends and from each other, the sums within range; one offset in
            // three negative.
            double const x = amount.x0 + 5.0 * band, up = amount.y0 + 3.0 * band;
            double const y = band % 3 == 0 ? -std::min(up, x - 5.0) : up;
            std::string const base = amount.extra;
            std::string equal = base + text(amount.id, 0, x + y);
            for (int b = 1; b <= 6; ++b)
                if (b != band)
                    equal += text(amount.id, b, -y);
            NTestHostAudio const a = RenderRotary(base + text(amount.id, 0, x) + text(amount.id, band, y), in, amount.before);
            NTestHostAudio const b = RenderRotary(equal, in, amount.before);
            NTestHostAudio const c = RenderRotary(base + text(amount.id, 0, x), in, amount.before);
            double const level = Rms(a.channels[0], kSettled);
            ASSERT_GT(level, 0.01);
            for (size_t ch = 0; ch < 2; ++ch)
                EXPECT_LT(MaxDifference(a.channels[ch], b.channels[ch], 4096), 1e-4 * level) << ch;
            // One speaker of six: its offset moves a smaller part of the output.
            EXPECT_GT(MaxDifference(a.channels[0], c.channels[0], 4096), 2e-3 * level) << "the band's offset counts";
        }
}

// Rotation-rate law of each speaker: speaker b turns at 2^(band b's factor) × the global rate.
// Six bands split at 120 Hz, 400 Hz, 1.3 kHz, 4 kHz and 12 kHz, a sine in the middle of band b,
// the rotation rate measured from the tremolo and the Doppler shift from 1 s on, fast (band
// factors 0.87, 1, 1.15, 1.25, 1.33, 1.4) or slow at a global 3 Hz with one band's factor changed.
TEST(NRotaryParameterLaw, EverySpeakerTurnsAtItsBandsRate)
{
    struct Row
    {
        int band;
        double frequency;
        char const* script;
        double hz;
    };
    char const* const fast = "0 text Fast On\n";
    Row const rows[] = {
        {1, 50.0, fast, 6.0 * 0.87},          {2, 220.0, fast, 6.0},          {3, 720.0, fast, 6.0 * 1.15},
        {4, 2300.0, fast, 6.0 * 1.25},        {5, 7000.0, fast, 6.0 * 1.33},  {6, 18000.0, fast, 6.0 * 1.4},
        {3, 720.0, "0 text RateSlow3 2x\n", 3.0 * 2.0}, {5, 7000.0, "0 text RateSlow5 1.5x\n", 3.0 * 1.5},
        {6, 18000.0, "0 text Fast On\n0 text RateFast6 0.75x\n", 6.0 * 0.75},
    };
    int const frames = int(kRate) * 3;
    std::vector<float> all;
    for (Row const& row : rows)
    {
        NTestHostAudio in;
        in.rate = kRate;
        in.channels.assign(2, std::vector<float>(size_t(frames)));
        for (int i = 0; i < frames; ++i)
            in.channels[0][size_t(i)] = in.channels[1][size_t(i)] =
                float(0.25 * std::sin(2.0 * M_PI * row.frequency * i / kRate));
        NTestHostAudio const out = RenderRotary(
            std::string("0 text Bands 6\n0 text BandLimit1 120 Hz\n0 text BandLimit2 400 Hz\n0 text BandLimit3 1300 Hz\n"
                        "0 text BandLimit4 4000 Hz\n0 text BandLimit5 12000 Hz\n0 text Acceleration 100 ms\n"
                        "0 text RateSlow 3 Hz\n")
                + row.script,
            in);
        all.insert(all.end(), out.channels[0].begin() + int(kRate), out.channels[0].end());
    }
    std::vector<double> const hz = PythonNumbers(R"(
from scipy.signal import hilbert
x = np.frombuffer(sys.stdin.buffer.read(), np.float32).astype(np.float64)
fs = 48000.0
for y in np.split(x, )" + std::to_string(std::size(rows)) + R"():
    a = hilbert(y)
    n = 1 << 21
    f = np.fft.rfftfreq(n, 1 / fs)
    def spectrum(v):
        v = v[4000:-4000] - v[4000:-4000].mean()
        s = np.abs(np.fft.rfft(v * np.hanning(len(v)), n))
        return s / s[(f > 0.5) & (f < 80)].max()
    # Tremolo (envelope) and Doppler (frequency) both turn at the rotation rate; the harmonics
    # of either can outweigh its fundamental, so the lowest candidate whose harmonics add up to
    # nearly the most.
    s = spectrum(np.abs(a)) + spectrum(np.diff(np.unwrap(np.angle(a))))[:len(f)]
    at = lambda x: s[(f > x - 0.05) & (f < x + 0.05)].max()
    band = np.where((f > 0.5) & (f < 20))[0]
    peaks = [i for i in band if s[i] >= s[i - 1] and s[i] >= s[i + 1] and s[i] >= 0.4]
    score = {i: sum(at(k * f[i]) for k in (1, 2, 3, 4)) for i in peaks}
    print(f[min(i for i in peaks if score[i] >= 0.7 * max(score.values()))])
)",
                                                 all);
    ASSERT_EQ(hz.size(), std::size(rows));
    for (size_t r = 0; r < std::size(rows); ++r)
        EXPECT_NEAR(hz[r], rows[r].hz, 0.05) << "band " << rows[r].band << ": " << rows[r].script;
}
} // namespace

namespace
{
// Split law of the crossover, read as one speaker's share of a sine: the share is what that
// band's gain moves (its output at -24 dB against 0 dB, over 1 - 10^(-24/20)) over the output.
// A sine well inside a band is nearly all that band's (24 dB/oct: a quarter of the limit leaks
// 0.4 %); Focus moves the one limit of two bands from 100 Hz (0 %) to 5 kHz (100 %); Band width
// spreads the limits of three bands from 531 Hz and 943 Hz (0 %) to 150 Hz and 3.76 kHz (100 %);
// Type sets the slope, so one octave from the limit 6 dB/oct leaks far more than 48 dB/oct.
TEST(NRotaryParameterLaw, CrossoverShares)
{
    struct Row
    {
        char const* parameter;
        std::string script;
        int band;
        double frequency, least, most;
    };
    std::string const six = "0 text Bands 6\n0 text BandLimit1 120 Hz\n0 text BandLimit2 400 Hz\n"
                            "0 text BandLimit3 1300 Hz\n0 text BandLimit4 4000 Hz\n0 text BandLimit5 12000 Hz\n";
    Row const rows[] = {
        {"BandLimit1 above", "0 text Bands 2\n0 text BandLimit1 8000 Hz\n", 1, 2000.0, 0.9, 1.1},
        {"BandLimit1 below", "0 text Bands 2\n0 text BandLimit1 250 Hz\n", 1, 2000.0, 0.0, 0.03},
        {"CrossoverFocus 100 %", "0 text Bands 2\n0 text CrossoverFocus 100 %\n", 1, 2000.0, 0.85, 1.1},
        {"CrossoverFocus 0 %", "0 text Bands 2\n0 text CrossoverFocus 0 %\n", 1, 2000.0, 0.0, 0.03},
        {"CrossoverWidth 0 %", "0 text Bands 3\n0 text CrossoverWidth 0 %\n", 3, 2000.0, 0.85, 1.1},
        {"CrossoverWidth 100 %", "0 text Bands 3\n0 text CrossoverWidth 100 %\n", 3, 2000.0, 0.0, 0.2},
        {"CrossoverType 6dB/oct A", "0 text Bands 2\n0 text BandLimit1 1000 Hz\n0 text CrossoverType 6dB/oct A\n", 2,
         500.0, 0.2, 1.0},
        {"CrossoverType 48dB/oct", "0 text Bands 2\n0 text BandLimit1 1000 Hz\n0 text CrossoverType 48dB/oct\n", 2,
         500.0, 0.0, 0.03},
        {"BandLimit2", "0 text Bands 3\n0 text BandLimit1 200 Hz\n0 text BandLimit2 500 Hz\n", 3, 2000.0, 0.9, 1.1},
        {"BandLimit2 above", "0 text Bands 3\n0 text BandLimit1 200 Hz\n0 text BandLimit2 8000 Hz\n", 3, 2000.0, 0.0,
         0.03},
        {"BandLimit3", six, 4, 2300.0, 0.8, 1.1},
        {"BandLimit3 above", six + "0 text BandLimit3 3900 Hz\n", 4, 2300.0, 0.0, 0.2},
        {"BandLimit4", six, 5, 7000.0, 0.8, 1.1},
        {"BandLimit4 above", six + "0 text BandLimit4 11000 Hz\n", 5, 7000.0, 0.0, 0.2},
        {"BandLimit5", six, 6, 18000.0, 0.8, 1.1},
        {"BandLimit5 above", six + "0 text BandLimit5 19900 Hz\n", 6, 18000.0, 0.0, 0.3}, // 20 kHz at most
        {"Bands 1", "0 text Bands 1\n0 text BandLimit1 250 Hz\n", 1, 2000.0, 0.99, 1.01},
    };
    double const k = std::pow(10.0, -24.0 / 20.0) - 1.0;
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.parameter);
        NTestHostAudio in;
        in.rate = kRate;
        in.channels.assign(2, std::vector<float>(16384));
        for (size_t i = 0; i < in.channels[0].size(); ++i)
            in.channels[0][i] = in.channels[1][i] = float(0.25 * std::sin(2.0 * M_PI * row.frequency * double(i) / kRate));
        NTestHostAudio const ref = RenderRotary(row.script, in);
        NTestHostAudio const low =
            RenderRotary(row.script + "0 text BandGain" + std::to_string(row.band) + " -24 dB\n", in);
        std::vector<float> share(ref.channels[0].size());
        for (size_t i = 0; i < share.size(); ++i)
            share[i] = float((double(low.channels[0][i]) - ref.channels[0][i]) / k);
        double const fraction = Rms(share, 8192) / Rms(ref.channels[0], 8192);
        EXPECT_GE(fraction, row.least);
        EXPECT_LE(fraction, row.most);
    }
}
} // namespace

namespace
{
// Ambience law (cabinet on): the side signal S = (L - R) / 2 becomes (1 - a) S + a C(S), C the
// ambience convolution, while the mid passes; so the output at a is (1 - a) × the output at 0
// plus a × the output at 100 %, sampled at three points away from 0.5.
TEST(NRotaryParameterLaw, AmbienceMix)
{
    NTestHostAudio const in = StereoNoise(kRate, 16384, 61);
    NTestHostAudio const dry = RenderRotary("", in, {{"CabinetEnabled", "On"}, {"CabinetAmbience", "0 %"}});
    NTestHostAudio const full = RenderRotary("", in, {{"CabinetEnabled", "On"}, {"CabinetAmbience", "100 %"}});
    ASSERT_GT(MaxDifference(dry.channels[0], full.channels[0], 4096), 1e-2);
    for (double a : {0.2, 0.35, 0.85})
    {
        SCOPED_TRACE(a);
        std::string const text = std::to_string(a * 100.0) + " %";
        NTestHostAudio const out = RenderRotary("", in, {{"CabinetEnabled", "On"}, {"CabinetAmbience", text}});
        double worst = 0.0;
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 4096; i < in.channels[0].size(); ++i)
                worst = std::max(worst, std::fabs(double(out.channels[ch][i])
                                                  - ((1.0 - a) * dry.channels[ch][i] + a * full.channels[ch][i])));
        EXPECT_LT(worst, 1e-5);
    }
}
} // namespace

namespace
{
// Direction law: a speaker turning the other way mirrors its stereo image, so with the same
// signal on both inputs the output with every speaker reversed is the forward output with left
// and right exchanged; one speaker left forward breaks the mirror.
TEST(NRotaryParameterLaw, ReverseMirrorsTheImage)
{
    struct Row
    {
        char const* parameter;
        int bands;
        int forward; // the band left unreversed, 0 for none
    };
    Row const rows[] = {{"Reverse1", 1, 0},        {"Reverse1 to Reverse6", 6, 0}, {"all but Reverse1", 6, 1},
                        {"all but Reverse2", 6, 2}, {"all but Reverse3", 6, 3},     {"all but Reverse4", 6, 4},
                        {"all but Reverse5", 6, 5}, {"all but Reverse6", 6, 6}};
    NTestHostAudio in = StereoNoise(kRate, 16384, 71);
    in.channels[1] = in.channels[0];
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.parameter);
        std::string const base = "0 text Bands " + std::to_string(row.bands) + "\n";
        std::string reversed = base;
        for (int b = 1; b <= row.bands; ++b)
            if (b != row.forward)
                reversed += "0 text Reverse" + std::to_string(b) + " On\n";
        NTestHostAudio const f = RenderRotary(base, in);
        NTestHostAudio const r = RenderRotary(reversed, in);
        double const level = Rms(f.channels[0], 4096);
        ASSERT_GT(MaxDifference(f.channels[0], f.channels[1], 4096), 0.1 * level) << "a stereo image to mirror";
        double const mirror = std::max(MaxDifference(f.channels[0], r.channels[1], 4096),
                                       MaxDifference(f.channels[1], r.channels[0], 4096));
        if (row.forward == 0)
            EXPECT_LT(mirror, 1e-4 * level);
        else
            EXPECT_GT(mirror, 1e-2 * level);
    }
}
} // namespace

namespace
{
// Settings whose law lies inside the speaker, amplifier and equaliser models, checked where they
// show: each row changes the output against the same settings without it, one band, the same
// signal on both inputs; the cabinet's settings are made before the set-up, which builds its
// responses. Microphones of width 0 coincide, so the image is mono. "Filter
// reflections" acts through the filter, so only with the cabinet on and Filter above 0.
TEST(NRotaryParameterLaw, ModelSettingsReachTheSound)
{
    struct Row
    {
        char const* parameter;
        std::string base, change; // scripts: the row's other settings, and the change
        Before before;
        Before changed = {}; // set before the set-up as the change, besides `before`
    };
    Before const amp = {{"AmpEnabled", "On"}};
    std::string const eq = "0 text Eq On\n";
    Row const rows[] = {
        {"Width", "", "0 text Width 40 %\n", {}},
        {"Distance", "", "0 text Distance 50 %\n", {}},
        {"CabinetDepth", "", "0 text CabinetDepth 50 %\n", {}},
        {"TimeMode Basic", "", "0 text TimeMode Basic\n", {}},
        {"TimeMode Extreme", "", "0 text TimeMode Extreme\n", {}},
        {"ZipperProtectionDepth", "", "0 text ZipperProtectionDepth 50 %\n", {}},
        {"ZipperProtectionMode", "", "0 text ZipperProtectionMode Disabled\n", {}},
        {"FilterReflections", "0 text Filter 60 %\n", "0 text FilterReflections Off\n", kCabinet},
        {"AmpDrive", "", "0 text AmpDrive 80 %\n", amp},
        {"AmpCharacter", "", "0 text AmpCharacter 90 %\n", amp},
        {"AmpType", "", "0 text AmpType Modern\n", amp},
        {"Oversampling", "0 text AmpDrive 90 %\n", "0 text Oversampling On\n", amp},
        {"High-pass", eq, "0 text High-pass 2000 Hz\n", {}},
        {"Low-pass", eq, "0 text Low-pass 500 Hz\n", {}},
        {"HPType", eq + "0 text High-pass 400 Hz\n", "0 text HPType HP 48\n", {}},
        {"LPType", eq + "0 text Low-pass 1500 Hz\n", "0 text LPType LP 48\n", {}},
        {"Reflections1", "", "0 text Reflections1 90 %\n", {}},
        {"CabinetMaterial", "", "", kCabinet, {{"CabinetMaterial", "Steel 1"}}},
        {"CabinetAir", "", "", kCabinet, {{"CabinetAir", "10 %"}}},
        {"CabinetAbsorption", "", "", kCabinet, {{"CabinetAbsorption", "60 %"}}},
        {"Absorption1", "", "", kCabinet, {{"Absorption1", "50 %"}}},
        {"CabinetMorph", "", "", {{"CabinetEnabled", "On"}, {"CabinetMaterial", "Morph"}}, {{"CabinetMorph", "7"}}},
    };
    NTestHostAudio in = StereoNoise(kRate, 16384, 71);
    in.channels[1] = in.channels[0];
    std::string const one = "0 text Bands 1\n";
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.parameter);
        Before changed = row.before;
        changed.insert(changed.end(), row.changed.begin(), row.changed.end());
        NTestHostAudio const a = RenderRotary(one + row.base, in, row.before);
        NTestHostAudio const b = RenderRotary(one + row.base + row.change, in, changed);
        double const level = Rms(a.channels[0], 4096);
        ASSERT_GT(level, 0.01);
        EXPECT_GT(MaxDifference(a.channels[0], b.channels[0], 4096), 0.05 * level);
    }
    NTestHostAudio const mono = RenderRotary(one + "0 text Width 0 %\n", in);
    EXPECT_LT(MaxDifference(mono.channels[0], mono.channels[1], 0), 1e-6) << "coincident microphones";
}
} // namespace

namespace
{
// The plug-in core's "Bypass" on the rotary module passes the input through unchanged, once the
// core's fade from the processed signal is over.
TEST(NRotaryParameterLaw, BypassPassesTheInput)
{
    NTestHostAudio const in = StereoNoise(kRate, 8192, 81);
    NTestHostAudio const out = RenderRotary("0 text Bypass On\n", in);
    for (size_t c = 0; c < 2; ++c)
        EXPECT_EQ(MaxDifference(in.channels[c], out.channels[c], 4096), 0.0);
}
} // namespace

namespace
{
// With the cabinet on, a set-up builds the responses of every band in use, also when Bands was
// changed since the previous set-up (as a loaded preset does): the render that follows does not
// wait for a rebuild on the pool, so two renders of the same settings are the same. They used to
// differ for more than two bands.
TEST(NRotaryParameterLaw, SetUpBuildsTheCabinetOfEveryBandInUse)
{
    NTestHostAudio const in = StereoNoise(kRate, 24000, 91);
    for (char const* bands : {"3", "6"})
    {
        SCOPED_TRACE(bands);
        Before const before = {{"Bands", bands}, {"CabinetEnabled", "On"}, {"CabinetMaterial", "Morph"}};
        NTestHostAudio const a = RenderRotary("", in, before);
        NTestHostAudio const b = RenderRotary("", in, before);
        EXPECT_TRUE(SameBits(a, b));
    }
}
} // namespace
