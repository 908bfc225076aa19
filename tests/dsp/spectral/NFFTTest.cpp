/*
 * Checks the real FFT and the window tables against numpy and scipy reference files, hand-written
 * values and round trips. The reference tests first collect the text lines in a map, then build
 * each size or window once and compare it. The FFT works in place: SetSize prepares the tables,
 * and Forward and Inverse overwrite the caller's array. Windows are filled by Initialize or
 * refreshed by Actualise, and keep the total of their values in sum.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <numbers>
#include <vector>

#include "dsp/spectral/NFFT.h"
#include "dsp/spectral/NSignalWindow.h"
#include "base/core/NException.h"
#include "tests/support/NTestData.h"

namespace
{

std::string DataPath(char const* name)
{
    return zntest::SourceDir() + "/tests/dsp/spectral/data/" + name;
}

// Must produce the same samples as the script behind the reference file, so changing a constant
// here means writing that file again. The modulo term adds irregular steps: i = 1 gives 7919 % 101
// = 41, and 41 / 101 - 0.5 = -0.094.
std::vector<float> Signal(int n)
{
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = float(std::sin(0.1234567 * i) + 0.25 * std::cos(2.345 * i + 0.5) +
                             double((int64_t(i) * 7919) % 101) / 101.0 - 0.5);
    return x;
}

// Reference: numpy's rfft of the same signal, written by scripts/gen/gen_fft_reference.py.
TEST(NFFT, ForwardEqualsNumpyRfftInPackedLayout)
{
    std::ifstream in(DataPath("fft_reference.txt"));
    ASSERT_TRUE(in) << "missing " << DataPath("fft_reference.txt");
    std::map<int, std::vector<std::pair<int, double>>> expected;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        // A line holds the size, an index and a value. The index counts floats in the packed array
        // of n values, not bins.
        int n = 0, k = 0;
        double v = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %lf", &n, &k, &v), 3);
        expected[n].push_back({k, v});
    }
    // Without this count, a file cut short would pass with fewer comparisons.
    ASSERT_EQ(expected.size(), 14u);
    for (auto const& [n, values] : expected)
    {
        NFFT<float> fft;
        fft.SetSize(n);
        std::vector<float> x = Signal(n);
        fft.Forward(x.data());
        // Float rounding grows with log2 N and with the signal's energy (~sqrt N).
        const double tolerance = 2e-6 * std::sqrt(double(n)) * std::log2(double(n)) * 8;
        for (auto const& [k, v] : values)
            ASSERT_NEAR(x[size_t(k)], v, tolerance) << "N " << n << " index " << k;
    }
}

TEST(NFFT, ForwardThenInverseIsIdentityAndRawInverseIsNTimes)
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (int n = 2; n <= 32768; n *= 2)
    {
        NFFT<float> fft;
        fft.SetSize(n);
        std::vector<float> x(static_cast<size_t>(n)), y;
        for (float& v : x) v = dist(rng);
        y = x;
        fft.Forward(y.data());
        fft.Inverse(y.data());
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(y[size_t(i)], x[size_t(i)], 2e-6 * std::log2(double(n)) + 1e-6) << "N " << n << " i " << i;

        // The flag is changed after SetSize and takes effect without preparing the size again. The
        // inverse then returns n times the input, which the check divides out.
        fft.normalise = false;
        y = x;
        fft.Forward(y.data());
        fft.Inverse(y.data());
        // Checks at most 64 samples per size. The lower bound of 1 matters below n = 64, where n /
        // 64 is 0 and the loop would not advance.
        for (int i = 0; i < n; i += std::max(1, n / 64))
            ASSERT_NEAR(y[size_t(i)] / n, x[size_t(i)], 2e-6 * std::log2(double(n)) + 1e-6);
    }
}

TEST(NFFT, UnalignedArraysTransformLikeAlignedOnes)
{
    NFFT<float> fft;
    fft.SetSize(256);
    std::vector<float> storage(257);
    // One float past the start of the vector lies 4 bytes off whatever wider alignment the
    // allocation has.
    float* unaligned = storage.data() + 1;
    std::vector<float> x = Signal(256), aligned = x;
    std::copy(x.begin(), x.end(), unaligned);
    fft.Forward(unaligned);
    fft.Forward(aligned.data());
    // This comparison tolerates a few units in the last place, so the two cases may round
    // differently.
    for (int i = 0; i < 256; ++i)
        ASSERT_FLOAT_EQ(unaligned[i], aligned[size_t(i)]);
    fft.Inverse(unaligned);
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR(unaligned[i], x[size_t(i)], 1e-5);
}

TEST(NFFT, SetSizeKeepsSetupForSameSizeAndReplacesItForNewSize)
{
    NFFT<float> fft;
    fft.SetSize(64);
    auto* setup = fft.setup;
    float* work = fft.work;
    // Asking for the current size must keep the tables and the work buffer. For the new size the
    // derived fields are checked instead of the pointers, since an allocator may hand out the same
    // address again.
    fft.SetSize(64);
    EXPECT_EQ(fft.setup, setup);
    EXPECT_EQ(fft.work, work);
    fft.SetSize(128);
    EXPECT_EQ(fft.size, 128);
    EXPECT_EQ(fft.log2Size, 7);
    EXPECT_FLOAT_EQ(fft.reciprocalSize, 1.0f / 128);
    fft.Clear();
    EXPECT_EQ(fft.setup, nullptr);
}

TEST(NFFT, GainScalesInverse)
{
    NFFT<float> fft;
    fft.SetSize(16);
    // The gain acts on top of the normalisation, so the round trip returns half the input.
    fft.gain = 0.5f;
    std::vector<float> x = Signal(16), y = x;
    fft.Forward(y.data());
    fft.Inverse(y.data());
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(y[size_t(i)], 0.5f * x[size_t(i)], 1e-6);
}

// Reference: numpy/scipy windows written by scripts/gen/gen_windows_reference.py.
TEST(NSignalWindow, MatchesNumpyAndScipy)
{
    std::ifstream in(DataPath("windows_reference.txt"));
    ASSERT_TRUE(in) << "missing " << DataPath("windows_reference.txt");
    // The parameter is part of the map key and is compared exactly. That works because the same
    // text parses to the same double.
    struct Key { std::string name; int n; double a; bool operator<(Key const& o) const { return std::tie(name, n, a) < std::tie(o.name, o.n, o.a); } };
    std::map<Key, std::vector<double>> expected;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        char name[32];
        int n = 0, i = 0;
        double a = 0, v = 0;
        // The width 31 leaves one byte of the buffer for the terminator.
        ASSERT_EQ(std::sscanf(line.c_str(), "%31s %d %lf %d %lf", name, &n, &a, &i, &v), 5);
        // Values are appended in file order and i is not used to place them, so the lines of one
        // window must come in ascending order.
        expected[{name, n, a}].push_back(v);
    }
    ASSERT_FALSE(expected.empty());
    for (auto const& [key, values] : expected)
    {
        NSignalWindow<float> w;
        // Zero or less marks a window without a parameter, which then keeps the default.
        if (key.a > 0)
            w.parameter = key.a;
        const NSignalWindowType::Enum type = NSignalWindowType::ParseString(NStringT<60>(key.name.c_str()));
        // An unknown name reads as the fallback; only an exact name may pick the window.
        ASSERT_EQ(key.name, NSignalWindowType::Names[type]);
        w.Initialize(key.n, type, 0);
        ASSERT_EQ(w.values.size(), values.size());
        double sum = 0;
        for (size_t i = 0; i < values.size(); ++i)
        {
            ASSERT_NEAR(w.values[i], values[i], 2e-6) << key.name << " " << key.n << " i " << i;
            sum += values[i];
        }
        EXPECT_NEAR(w.sum, sum, 1e-4);
    }
}

TEST(NSignalWindow, OwnDefinitionsAndEdgeCases)
{
    struct Case { char const* name; NSignalWindowType::Enum type; int n; std::vector<float> values; };
    const float s1 = float(std::sin(1.0));
    // These values pin the definitions used here. Bartlett of length 7 climbs in steps of 2/7 and
    // peaks at 6/7, where numpy's reaches 1; length 8 goes from 0.5 straight to two middle values
    // of 1. Lanczos is sin(x) / x with x running from -1 to 1 and no factor of pi, so its ends are
    // sin(1).
    const std::vector<Case> cases = {
        {"Bartlett8", NSignalWindowType::kBartlett, 8, {0, .25f, .5f, 1, 1, .5f, .25f, 0}},
        {"Bartlett7", NSignalWindowType::kBartlett, 7, {0, 2 / 7.f, 4 / 7.f, 6 / 7.f, 4 / 7.f, 2 / 7.f, 0}},
        {"Cosine5", NSignalWindowType::kCosine, 5, {0, float(std::sin(std::numbers::pi / 4)), 1, float(std::sin(3 * std::numbers::pi / 4)), 0}},
        {"Lanczos5", NSignalWindowType::kLanczos, 5, {s1, float(std::sin(0.5) / 0.5), 1, float(std::sin(0.5) / 0.5), s1}},
        {"Rectangular3", NSignalWindowType::kRectangular, 3, {1, 1, 1}},
    };
    for (auto const& c : cases)
    {
        NSignalWindow<float> w;
        w.Initialize(c.n, c.type, 0);
        ASSERT_EQ(w.values.size(), c.values.size()) << c.name;
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_NEAR(w.values[i], c.values[i], 1e-6) << c.name << " i " << i;
    }

    NSignalWindow<float> hann;
    hann.Initialize(8, NSignalWindowType::kHann, 0);
    // With flag 0 the window is symmetric and ends on zero at both sides, so the sum is (8 - 1) /
    // 2 = 3.5; a periodic Hann window would give 4.
    EXPECT_NEAR(hann.sum, 3.5f, 1e-6);
    EXPECT_FLOAT_EQ(hann.values[0], 0.0f);

    NSignalWindow<float> kaiser;
    kaiser.parameter = 19.0;
    kaiser.Initialize(16, NSignalWindowType::kKaiser, 0);
    // At parameter 19 the result is flat, so a caller passing it gets no taper.
    for (float v : kaiser.values)
        EXPECT_FLOAT_EQ(v, 1.0f);

    NSignalWindow<float> empty;
    // Length 0 finishes before the type is rejected: the invalid type 42 does not throw here.
    empty.Initialize(0, NSignalWindowType::Enum(42), 0);
    EXPECT_TRUE(empty.values.empty());
    EXPECT_EQ(empty.sum, 0.0f);

    EXPECT_EQ(NSignalWindowType::ParseString(NStringT<60>("hAnN")), NSignalWindowType::kHann);
    EXPECT_EQ(NSignalWindowType::ParseString(NStringT<60>("kaiser")), NSignalWindowType::kKaiser);
    // Case is ignored, but the whole name must match; a longer name that merely starts like Hann
    // gives the fallback.
    EXPECT_EQ(NSignalWindowType::ParseString(NStringT<60>("Hanning")), NSignalWindowType::Fallback);
}

TEST(NSignalWindow, UnknownTypeThrows)
{
    NSignalWindow<float> w;
    try
    {
        w.Initialize(4, NSignalWindowType::Enum(9), 0);
        FAIL() << "no exception";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(e.code, 0);
        // The array is resized before the type is rejected, so after the exception the window has
        // four entries without a valid shape.
        EXPECT_EQ(w.values.size(), 4u);
    }
}

TEST(NSignalWindow, ComplementAddsToOneAndActualiseIgnoresFlag)
{
    NSignalWindow<float> w;
    // With flag 1 the Hann period is 16, so i and i + 8 lie half a cycle apart and their cosine
    // terms cancel. A period of 15, as with flag 0, would not add up to 1.
    w.Initialize(16, NSignalWindowType::kHann, 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(w.values[size_t(i)] + w.values[size_t(i + 8)], 1.0f);
    const std::vector<float> before = w.values;
    // Size and type are unchanged, so the old values stay although the flag differs. Changing the
    // flag through Actualise alone has no effect.
    w.Actualise(16, NSignalWindowType::kHann, 0);
    EXPECT_EQ(w.values, before);
    w.Actualise(16, NSignalWindowType::kBlackman, 0);
    EXPECT_NE(w.values, before);
}

} // namespace
