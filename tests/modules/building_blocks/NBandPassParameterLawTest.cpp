// The BandPass's parameters by their laws: impulse responses rendered by the
// host's engine against numpy designs of the textbook filters.
#include <cmath>

#include "tests/modules/building_blocks/NStereoLaws.h"

using namespace zntest::laws;

namespace
{
struct FilterCase
{
    char const* name;
    std::vector<Setting> settings;
    // numpy: the expected complex response H of frequencies f (rate fs),
    // from the textbook sections rbj(kind, hz, q) and first(kind, hz).
    char const* law;
};

std::vector<Setting> Pass(char const* which, char const* slope, double hz, double q)
{
    std::string const p = which;
    return {Number(p + "Enable", 1.0), Text(p + "Slope", slope), Number(p + "F", std::log10(hz)), Number(p + "Q", q)};
}

std::vector<Setting> operator+(std::vector<Setting> a, std::vector<Setting> const& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

// Laws: "HP 12"/"LP 12" are one second-order section with the Q set; an
// m-section cascade has Butterworth resonances Q_k = 1 / (2 sin((2k - 1) pi
// / 4m)) with the first scaled by Q x sqrt 2; "HP 6" and "LP 6" are one
// pole at p = exp(-2 pi f / rate), Q unused. The
// high-pass runs before the low-pass, then Gain, then out = w wet + (1 - w)
// dry by Dry/Wet. Frequencies are set as log10 Hz, as the parameter holds them.
TEST(NBandPassParameterLawTest, FrequencyQSlopeGainAndDryWet)
{
    double const s2 = std::sqrt(2.0);
    FilterCase const cases[] = {
        {"HP 12 at 250 Hz, Q 2.5", Pass("HP", "HP 12", 250.0, 2.5), "rbj('high', 250.0, 2.5)"},
        {"LP 12 at 4 kHz, Q 0.4", Pass("LP", "LP 12", 4000.0, 0.4), "rbj('low', 4000.0, 0.4)"},
        {"HP 24 at 500 Hz, Q 1.6", Pass("HP", "HP 24", 500.0, 1.6),
         "rbj('high', 500.0, 1.6 * np.sqrt(2) * bq(2, 1)) * rbj('high', 500.0, bq(2, 2))"},
        {"LP 36 at 2.5 kHz, Q 0.9", Pass("LP", "LP 36", 2500.0, 0.9),
         "rbj('low', 2500.0, 0.9 * np.sqrt(2) * bq(3, 1)) * rbj('low', 2500.0, bq(3, 2)) * rbj('low', 2500.0, bq(3, 3))"},
        {"HP 6 at 800 Hz", Pass("HP", "HP 6", 800.0, 3.0), "first('high', 800.0)"},
        {"LP 6 at 3 kHz", Pass("LP", "LP 6", 3000.0, 0.2), "first('low', 3000.0)"},
        {"gain", Pass("HP", "HP 12", 1000.0, 1.0 / s2) + std::vector<Setting>{Number("gain", -7.5)},
         "10 ** (-7.5 / 20) * rbj('high', 1000.0, np.sqrt(0.5))"},
        {"dry/wet 30 %", Pass("HP", "HP 12", 1000.0, 1.0 / s2) + std::vector<Setting>{Number("depth", 0.3)},
         "0.3 * rbj('high', 1000.0, np.sqrt(0.5)) + 0.7"},
        {"both filters, gain and dry/wet",
         Pass("HP", "HP 12", 1500.0, 1.2) + Pass("LP", "LP 12", 6000.0, 0.6) +
             std::vector<Setting>{Number("gain", 4.0), Number("depth", 0.65)},
         "0.65 * 10 ** (4 / 20) * rbj('high', 1500.0, 1.2) * rbj('low', 6000.0, 0.6) + 0.35"},
    };
    int const lead = 4096, length = 16384;
    std::vector<float> all;
    std::string laws = "laws = [";
    for (FilterCase const& c : cases)
    {
        NTestHostAudio in;
        in.rate = 48000.0;
        in.channels.assign(2, std::vector<float>(size_t(lead + length), 0.0f));
        in.channels[0][size_t(lead)] = 1.0f;
        in.channels[1][size_t(lead)] = 1.0f;
        NTestHostAudio const out = RenderThroughHost("BandPass", c.settings, in);
        ASSERT_EQ(out.channels.size(), 2u) << c.name;
        EXPECT_EQ(out.channels[0], out.channels[1]) << c.name;
        all.insert(all.end(), out.channels[0].begin() + lead, out.channels[0].end());
        laws += std::string("lambda f: ") + c.law + ",\n";
    }
    auto const r = zntest::PythonNumbers(
        "fs = 48000.0\n"
        "def rbj(kind, hz, q):\n"
        "    w = 2 * np.pi * hz / fs; c = np.cos(w); a = np.sin(w) / (2 * q)\n"
        "    b = [(1 - c) / 2, 1 - c, (1 - c) / 2] if kind == 'low' else [(1 + c) / 2, -(1 + c), (1 + c) / 2]\n"
        "    z = np.exp(-1j * 2 * np.pi * F / fs)\n"
        "    return (b[0] + b[1] * z + b[2] * z * z) / ((1 + a) - 2 * c * z + (1 - a) * z * z)\n"
        "def first(kind, hz):\n"
        "    p = np.exp(-2 * np.pi * hz / fs); z = np.exp(-1j * 2 * np.pi * F / fs)\n"
        "    num = (1 - p) if kind == 'low' else (1 + p) / 2 * (1 - z)\n"
        "    return num / (1 - p * z)\n"
        "def bq(m, k):\n"
        "    return 1 / (2 * np.sin((2 * k - 1) * np.pi / (4 * m)))\n" +
            laws +
            "]\n"
            "h = np.frombuffer(sys.stdin.buffer.read(), np.float32).astype(np.float64).reshape(len(laws), -1)\n"
            "fr = np.fft.rfftfreq(h.shape[1], 1 / fs); sel = (fr > 30) & (fr < 20000); F = fr[sel]\n"
            "for k, law in enumerate(laws):\n"
            "    got = 20 * np.log10(np.abs(np.fft.rfft(h[k]))[sel] + 1e-30)\n"
            "    want = 20 * np.log10(np.abs(law(F)) + 1e-30)\n"
            "    m = want > -50\n"
            "    print(np.abs(got[m] - want[m]).max(), m.sum())\n",
        all);
    ASSERT_EQ(r.size(), 2 * std::size(cases));
    for (size_t k = 0; k < std::size(cases); ++k)
    {
        SCOPED_TRACE(cases[k].name);
        EXPECT_LT(r[2 * k], 0.05) << "dB";
        EXPECT_GT(r[2 * k + 1], 1000.0);
    }
}
