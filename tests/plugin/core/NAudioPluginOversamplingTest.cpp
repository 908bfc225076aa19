#include <cmath>
#include <vector>

#include "tests/plugin/core/NPipelineTestSupport.h"

// The oversampled path as a module sees it, measured with bin-centred tones
// (whole cycles in the window, so a plain DFT bin has no leakage): flat to
// 20 kHz within 0.05 dB at a 48 kHz host, images of the input and aliases of
// the module's output from 28 kHz up at least 90 dB down.
namespace
{
constexpr double kHost = 48000.0;
constexpr int kWindow = 4096;
constexpr int kSettle = 1024;
constexpr double kBin = kHost / kWindow;

class NAudioPluginOversamplingTest : public NPluginTest
{
};

// Amplitude of the DFT bin k of x[start .. start + length).
double BinAmplitude(std::vector<float> const& x, size_t start, int length, double k)
{
    double re = 0.0, im = 0.0;
    double const w = 2.0 * M_PI * k / length;
    for (int i = 0; i < length; ++i)
    {
        re += double(x[start + size_t(i)]) * std::cos(w * i);
        im -= double(x[start + size_t(i)]) * std::sin(w * i);
    }
    return 2.0 * std::hypot(re, im) / length;
}

double Decibels(double a)
{
    return 20.0 * std::log10(a);
}
} // namespace

TEST_F(NAudioPluginOversamplingTest, TheModuleSeesAFlatPassBandAndNoImages)
{
    for (int factor : {2, 4, 8})
        for (int k : {85, 853, 1706}) // about 1, 10 and 20 kHz
        {
            NPipePlugin p(kHost, factor);
            p.mode = NPipePlugin::Record;
            double const f0 = k * kBin;
            int const total = kSettle + kWindow;
            std::vector<std::vector<float>> io(2, std::vector<float>(size_t(total)));
            for (int i = 0; i < total; ++i)
                io[0][size_t(i)] = io[1][size_t(i)] = float(0.5 * std::sin(2.0 * M_PI * f0 * i / kHost));
            NRunBlocks(p, io, {256});
            ASSERT_EQ(p.recording.size(), size_t(total) * size_t(factor));
            size_t const start = size_t(kSettle) * size_t(factor);
            int const length = kWindow * factor;
            double const gain = Decibels(BinAmplitude(p.recording, start, length, k) / 0.5);
            EXPECT_NEAR(gain, 0.0, 0.05) << "x" << factor << " at " << f0;
            // Every image: m x 48 kHz +- f0 below the high rate's Nyquist.
            for (int m = 1; m <= factor / 2; ++m)
                for (int sign : {-1, 1})
                {
                    int const image = m * kWindow + sign * k;
                    if (image <= 0 || image >= length / 2)
                        continue;
                    double const level = Decibels(BinAmplitude(p.recording, start, length, image) / 0.5 + 1e-30);
                    EXPECT_LT(level, -90.0) << "x" << factor << " tone " << f0 << " image " << image * kBin;
                }
        }
}

TEST_F(NAudioPluginOversamplingTest, TheModulesHighToneDoesNotAliasAndItsInBandToneIsFlat)
{
    struct Case
    {
        int factor;
        int k; // bin of the tone the module writes at the high rate
        bool inBand;
    } const cases[] = {
        {2, 853, true},   {2, 2560, false}, {2, 3413, false}, {4, 1706, true},  {4, 2560, false},
        {4, 6827, false}, {8, 85, true},    {8, 3000, false}, {8, 14000, false},
    };
    for (Case const& c : cases)
    {
        NPipePlugin p(kHost, c.factor);
        p.mode = NPipePlugin::Record;
        double const rate = kHost * c.factor;
        double const f = c.k * kBin;
        p.generated = [f, rate](int64_t i) { return float(0.5 * std::sin(2.0 * M_PI * f * double(i) / rate)); };
        int const total = kSettle + kWindow;
        std::vector<std::vector<float>> io(2, std::vector<float>(size_t(total), 0.0f));
        NRunBlocks(p, io, {300});
        if (c.inBand)
        {
            double const gain = Decibels(BinAmplitude(io[0], size_t(kSettle), kWindow, c.k) / 0.5);
            EXPECT_NEAR(gain, 0.0, 0.05) << "x" << c.factor << " at " << f;
            continue;
        }
        // Where the tone would fold to at the host rate.
        int folded = c.k % kWindow;
        if (folded > kWindow / 2)
            folded = kWindow - folded;
        double const level = Decibels(BinAmplitude(io[0], size_t(kSettle), kWindow, folded) / 0.5 + 1e-30);
        EXPECT_LT(level, -90.0) << "x" << c.factor << " tone " << f << " folds to " << folded * kBin;
    }
}
