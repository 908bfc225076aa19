// The AGC's parameters by their laws, measured from what the host's engine
// renders with a side-chain.
#include <cmath>

#include "tests/modules/building_blocks/NStereoLaws.h"
#include "tests/support/NSignalMeasures.h"

using namespace zntest::laws;

namespace
{
constexpr double kRate = 48000.0;

NTestHostAudio Steady(std::vector<float> const& x, float scale)
{
    NTestHostAudio a;
    a.rate = kRate;
    a.channels.assign(2, x);
    for (auto& channel : a.channels)
        for (float& v : channel)
            v *= scale;
    return a;
}

std::vector<float> SineWave(double hz, int n)
{
    std::vector<float> s(size_t(n), 0.0f);
    for (int i = 0; i < n; ++i)
        s[size_t(i)] = float(std::sin(2.0 * M_PI * hz * i / kRate));
    return s;
}
} // namespace

// Law: out = main x GainIn x g x GainOut, with g = side level / level of
// main x GainIn, limited to ±Range dB. Gain In acts before the measurement,
// so the compensation undoes it unless Range limits g.
TEST(NAGCParameterLawTest, GainsAndRangeInDecibels)
{
    struct
    {
        char const* name;
        std::vector<Setting> settings;
        float main, side;
        double db; // output against main
    } const cases[] = {
        {"GainIn with no range", {Number("GainIn", -7.0), Number("Range", 0.0)}, 0.5f, 0.5f, -7.0},
        {"GainIn undone by the compensation", {Number("GainIn", 9.0)}, 0.25f, 0.5f, zntest::Db(2.0)},
        {"GainIn with the range limiting", {Number("GainIn", -10.0), Number("Range", 4.0)}, 0.5f, 0.5f, -6.0},
        {"GainOut after the compensation", {Number("GainOut", 5.5)}, 0.25f, 0.5f, zntest::Db(2.0) + 5.5},
        {"GainOut low", {Number("GainOut", -14.0), Number("Range", 0.0)}, 0.5f, 0.1f, -14.0},
        {"Range limits the cut", {Number("Range", 13.5)}, 0.5f, 0.0f, -13.5},
        {"Range limits the boost", {Number("Range", 9.0)}, 0.05f, 0.5f, 9.0},
        {"Range wide enough", {Number("Range", 27.0)}, 0.05f, 0.5f, 20.0},
    };
    int const frames = 48000;
    std::vector<float> const noise = zntest::Noise(frames, 7);
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NTestHostAudio const main = Steady(noise, c.main), side = Steady(noise, c.side);
        NTestHostAudio const out = RenderThroughHost("AGC", c.settings, main, &side);
        ASSERT_EQ(out.channels.size(), 2u);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR(zntest::GainDb(out.channels[size_t(ch)], main.channels[size_t(ch)], 24000), c.db, 0.01) << ch;
    }
}

// Law: Speed is the averaging window, W = Speed x rate samples. With steady
// main and a side-chain step in power, the output's power ramps linearly
// and crosses the midpoint W / 2 after the step.
TEST(NAGCParameterLawTest, SpeedIsTheAveragingWindow)
{
    int const frames = 72000, step = 48000;
    for (double seconds : {0.02, 0.075, 0.25})
    {
        SCOPED_TRACE(seconds);
        NTestHostAudio const main = Steady(std::vector<float>(size_t(frames), 1.0f), 0.5f);
        NTestHostAudio side = Steady(std::vector<float>(size_t(frames), 1.0f), 0.25f);
        for (auto& channel : side.channels)
            std::fill(channel.begin() + step, channel.end(), 0.5f);
        NTestHostAudio const out = RenderThroughHost("AGC", {Number("Speed", seconds)}, main, &side);
        ASSERT_EQ(out.channels.size(), 2u);
        double const mid = 0.5 * (0.25 * 0.25 + 0.5 * 0.5);
        std::vector<float> const& y = out.channels[0];
        EXPECT_NEAR(y[step - 1], 0.25, 1e-5);
        int crossed = -1;
        for (int i = step; i < frames && crossed < 0; ++i)
            if (double(y[size_t(i)]) * y[size_t(i)] >= mid)
                crossed = i - step;
        EXPECT_NEAR(crossed, seconds * kRate / 2.0, 2.0);
        EXPECT_NEAR(y[size_t(step) + size_t(seconds * kRate) + 8], 0.5, 1e-4) << "settled after one window";
    }
}

// Law: with prefiltering on, levels are measured through the loudness
// weighting (a 4 dB high shelf at 1501.5 Hz and a 38 Hz high-pass), so a
// 100 Hz side-chain against a 5 kHz main of equal level gives the ratio of
// the weighting's magnitudes; off, it gives unity. scipy on the published
// 48 kHz weighting coefficients.
TEST(NAGCParameterLawTest, PrefilteringWeighsTheLevels)
{
    auto const weights = zntest::PythonNumbers(
        "from scipy.signal import freqz\n"
        "b1 = [1.53512485958697, -2.69169618940638, 1.19839281085285]\n"
        "a1 = [1.0, -1.69065929318241, 0.73248077421585]\n"
        "b2 = [1.0, -2.0, 1.0]\n"
        "a2 = [1.0, -1.99004745483398, 0.99007225036621]\n"
        "h = lambda f: abs(freqz(b1, a1, worN=[f], fs=48000.0)[1][0] * freqz(b2, a2, worN=[f], fs=48000.0)[1][0])\n"
        "print(20 * np.log10(h(100.0) / h(5000.0)))\n");
    ASSERT_EQ(weights.size(), 1u);
    int const frames = 48000;
    NTestHostAudio const main = Steady(SineWave(5000.0, frames), 0.5f), side = Steady(SineWave(100.0, frames), 0.5f);
    for (bool on : {false, true})
    {
        SCOPED_TRACE(on);
        NTestHostAudio const out =
            RenderThroughHost("AGC", {Number("PsychoAcousticPrefiltering", on ? 1.0 : 0.0)}, main, &side);
        ASSERT_EQ(out.channels.size(), 2u);
        EXPECT_NEAR(zntest::GainDb(out.channels[0], main.channels[0], 24000), on ? weights[0] : 0.0, 0.02);
    }
}
