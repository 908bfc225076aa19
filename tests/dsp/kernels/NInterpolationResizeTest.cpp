/*
 * Compares linear resizing (in place, into a second buffer, inside a small list) and cubic
 * read-out at a fractional start and step with hand-worked values and slow scalar references.
 * Noise inputs are seeded, so runs repeat. The resize works over its own input, so its references
 * read a saved copy or run before the call. Resize results must match exactly, while the cubic
 * ones may differ from their reference by a few units in the last place.
 */
#include "dsp/kernels/NInterpolationResize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/core/NListT.h"
#include "dsp/kernels/NArrayStretch.h"

namespace
{

std::vector<float> Noise(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(static_cast<size_t>(n));
    for (auto& x : v)
        x = dist(rng);
    return v;
}

// Straight linear interpolation of the old values at i * (n - 1) / (m - 1), out of place.
std::vector<float> ReferenceResize(std::vector<float> const& b, int m)
{
    // Needs n and m of at least 2, because m - 1 is a divisor and b[k + 1] is read.
    const int n = int(b.size());
    std::vector<float> out(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i)
    {
        // Callers compare for equality, and multiplying by the reciprocal can round differently
        // from dividing by m - 1, so the form of this expression matters.
        const double pos = static_cast<double>(i) * (n - 1) * (1.0 / (m - 1));
        int k = static_cast<int>(pos);
        // The last position is n - 1, where b[k + 1] would lie past the end; stepping back uses
        // the last pair with a fraction of about 1.
        if (k > n - 2)
            k = n - 2;
        out[i] = static_cast<float>(b[k] + (static_cast<double>(b[k + 1]) - b[k]) * (pos - k));
    }
    out[0] = b[0];
    out[m - 1] = b[n - 1];
    return out;
}

TEST(NInterpolationResize, KnownAnswers)
{
    // The two zeros are room to grow into, not input. The step is 2 / 4 = 0.5, so position 1.5
    // falls between 3 and 7 and gives 5.
    std::vector<float> b = {1, 3, 7, 0, 0};
    NInterpolation::ResizeBuffer(b.data(), 3, 5);
    EXPECT_EQ(b, (std::vector<float>{1, 2, 3, 5, 7}));
    std::vector<float> s = {1, 2, 3, 4, 5};
    NInterpolation::ResizeBuffer(s.data(), 5, 3);
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(s[1], 3);
    EXPECT_EQ(s[2], 5);
    std::vector<float> one = {4, 9, 9, 9};
    NInterpolation::ResizeBuffer(one.data(), 1, 4);
    EXPECT_EQ(one, (std::vector<float>{4, 4, 4, 4}));
}

// Count pairs that must change nothing: an empty source, a target below 2, or equal counts. The
// largest count, 6, fits the 8 values the test passes.
struct UntouchedCase
{
    const char* name;
    int n, m;
};
class NInterpolationResizeUntouched : public ::testing::TestWithParam<UntouchedCase> {};
TEST_P(NInterpolationResizeUntouched, LeavesBuffer)
{
    auto b = Noise(8, 1), before = b;
    NInterpolation::ResizeBuffer(b.data(), GetParam().n, GetParam().m);
    EXPECT_EQ(b, before);
}
INSTANTIATE_TEST_SUITE_P(Counts, NInterpolationResizeUntouched,
                         ::testing::Values(UntouchedCase{"ZeroToFour", 0, 4}, UntouchedCase{"FiveToOne", 5, 1},
                                           UntouchedCase{"FiveToZero", 5, 0}, UntouchedCase{"SameCount", 6, 6},
                                           UntouchedCase{"NegativeTarget", 3, -2}),
                         [](const auto& p) { return std::string(p.param.name); });

// In place, both directions, against the out-of-place reference (which catches any element
// overwritten before it was read).
TEST(NInterpolationResize, InPlaceMatchesReference)
{
    for (auto [n, m] : {std::pair{2, 9}, {7, 100}, {100, 7}, {64, 63}, {63, 64}, {1000, 2}, {2, 1000}})
    {
        auto src = Noise(n, unsigned(n * 31 + m));
        auto want = ReferenceResize(src, m);
        std::vector<float> buf(static_cast<size_t>(std::max(n, m)));
        std::copy(src.begin(), src.end(), buf.begin());
        NInterpolation::ResizeBuffer(buf.data(), n, m);
        for (int i = 0; i < m; ++i)
            ASSERT_EQ(buf[i], want[i]) << n << " -> " << m << " at " << i;
    }
}

TEST(NInterpolationResize, OutPlace)
{
    auto src = Noise(8, 5);
    // Taken before the call, because shrinking 8 to 4 leaves the four results in src as well as in
    // dst.
    auto want = ReferenceResize(src, 4);
    std::vector<float> dst(4);
    NInterpolation::ResizeBufferOutPlace(src.data(), 8, dst.data(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(dst[i], want[i]);
        EXPECT_EQ(src[i], want[i]) << "the source served as work area";
    }
    auto grow = Noise(3, 6), before = grow;
    std::vector<float> big(7);
    NInterpolation::ResizeBufferOutPlace(grow.data(), 3, big.data(), 7);
    EXPECT_EQ(grow, before) << "growing leaves the source alone";
    auto wantGrow = ReferenceResize(before, 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(big[i], wantGrow[i]);
}

// One list goes through every step, so each resize starts from the storage the one before it left;
// reordering the steps changes what is tested.
TEST(NInterpolationResize, ListStorageFollowsCount)
{
    NStaticList<float, 8> list;
    NInterpolation::ResizeArray(list, 5);
    ASSERT_EQ(list.count, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.data[i], 0.0f);
    EXPECT_EQ(list.data, list.room.Get()) << "five values stay inside the list";

    NInterpolation::ResizeArray(list, 20);
    EXPECT_EQ(list.count, 20);
    EXPECT_EQ(list.capacity, 32);
    auto src = Noise(20, 7);
    for (int i = 0; i < 20; ++i)
        list.data[i] = src[i];
    // Capacity is expected to be 6 although the inline room holds 8. The 20 values are resampled,
    // not cut off.
    NInterpolation::ResizeArray(list, 6);
    EXPECT_EQ(list.count, 6);
    EXPECT_EQ(list.capacity, 6);
    EXPECT_EQ(list.data, list.room.Get()) << "heap storage released";
    auto want = ReferenceResize(src, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(list.data[i], want[i]);
    NInterpolation::ResizeArray(list, 20);
    EXPECT_EQ(list.capacity, 32);
    NInterpolation::ResizeArray(list, 0);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.capacity, 0);
}

// ---- stretching ----

// The read-out written out per position, with the source zero outside its n samples.
std::vector<float> ReferenceStretch(int m, std::vector<float> const& src, double start, double step)
{
    const int n = int(src.size());
    // Positions are fixed point with the sample index in the high 32 bits and the fraction in the
    // low 32, so after this conversion the steps add up without rounding.
    const int64_t p = static_cast<int64_t>(start * 4294967296.0), s = static_cast<int64_t>(step * 4294967296.0);
    const int64_t limit = static_cast<int64_t>(n) << 32;
    auto at = [&](int64_t k) { return (k >= 0 && k < n) ? src[size_t(k)] : 0.0f; };
    std::vector<float> out(static_cast<size_t>(m), 0.0f);
    for (int i = 0; i < m; ++i)
    {
        // An output is produced while the position after it is at most n; the rest stay 0. With n
        // = 100 and step 9.5, i = 9 passes (95) and i = 10 stops (104.5).
        if (p + (i + 1) * s > limit)
            break;
        const int64_t pos = p + i * s;
        // The shift rounds down for negative positions too: -3.7 gives k = -4 and a fraction near
        // 0.3.
        const int64_t k = pos >> 32;
        const float t = static_cast<float>(static_cast<uint32_t>(pos)) * (1.0f / 4294967296.0f);
        const float y0 = at(k - 1), y1 = at(k), y2 = at(k + 1), y3 = at(k + 2);
        // A Catmull-Rom cubic that equals y1 at t = 0 and y2 at t = 1, with y0 and y3 shaping the
        // slopes.
        out[i] = y1 + t * (0.5f * (y2 - y0) + t * ((y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3) +
                                                   t * 0.5f * (3.0f * (y1 - y2) + y3 - y0)));
    }
    return out;
}

struct StretchCase
{
    const char* name;
    int m, n;
    double start, step;
};
class NArrayStretch : public ::testing::TestWithParam<StretchCase> {};

// The source lives in a heap block of exactly n floats, so a read before the first or after the
// last sample is caught by the address sanitizer; the values must match the zero-guard reference.
TEST_P(NArrayStretch, MatchesReferenceWithoutLeavingTheSource)
{
    const auto& c = GetParam();
    auto values = Noise(c.n, 9);
    std::unique_ptr<float[]> src(new float[static_cast<size_t>(c.n)]);
    std::copy(values.begin(), values.end(), src.get());
    // The filler must not survive: outputs past the end of the source have to be written as 0, not
    // skipped.
    std::vector<float> dst(static_cast<size_t>(c.m), 123.0f);
    NArrayStretch_CubicFast(dst.data(), c.m, src.get(), c.n, c.start, c.step);
    auto want = ReferenceStretch(c.m, values, c.start, c.step);
    for (int i = 0; i < c.m; ++i)
        ASSERT_FLOAT_EQ(dst[i], want[i]) << "output " << i;
}

// Backwards ends at 19 - 29 * 0.8 = -4.2, where all four neighbours are zero. StandingStill
// repeats 4.9, whose two right neighbours lie past the 5 samples.
INSTANTIATE_TEST_SUITE_P(
    Runs, NArrayStretch,
    ::testing::Values(StretchCase{"UnitStep", 10, 4, 0.0, 1.0}, StretchCase{"HalfStep", 40, 16, 0.0, 0.5},
                      StretchCase{"FractionalStart", 50, 33, 0.3, 0.61}, StretchCase{"NegativeStart", 30, 20, -3.7, 0.9},
                      StretchCase{"Backwards", 30, 20, 19.0, -0.8}, StretchCase{"StandingStill", 20, 5, 4.9, 0.0},
                      StretchCase{"LongRun", 3000, 2500, 1.25, 0.75}, StretchCase{"BigStep", 12, 100, 0.0, 9.5},
                      StretchCase{"SingleSample", 4, 1, 0.0, 0.25}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(NArrayStretchKnown, IntegerPositionsAndHalfway)
{
    std::vector<float> src = {0.5f, -1.0f, 2.0f, 0.25f};
    std::vector<float> dst(10, 9.0f);
    NArrayStretch_CubicFast(dst.data(), 10, src.data(), 4, 0.0, 1.0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dst[i], src[i]) << "fraction 0 gives the sample itself";
    for (int i = 4; i < 10; ++i)
        EXPECT_EQ(dst[i], 0.0f);
    float half;
    // Here t is 0.5, and the cubic reduces to (9 * 1 - 0.75) / 16 = 0.515625.
    NArrayStretch_CubicFast(&half, 1, src.data(), 4, 1.5, 1.0);
    EXPECT_FLOAT_EQ(half, (9.0f * (-1.0f + 2.0f) - (0.5f + 0.25f)) / 16.0f);
}

TEST(NArrayStretchKnown, LongRunsAgreeWithShortOnes)
{
    // Even 2.3 + 1025 * 1.7 = 1744.8 is below 3000, so neither run meets the end of the source,
    // and one extra output must leave the first 1024 equal.
    auto src = Noise(3000, 10);
    std::vector<float> a(1024), b(1025);
    NArrayStretch_CubicFast(a.data(), 1024, src.data(), 3000, 2.3, 1.7);
    NArrayStretch_CubicFast(b.data(), 1025, src.data(), 3000, 2.3, 1.7);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(a[i], b[i]) << i;
    std::vector<float> keep(3, 5.0f);
    NArrayStretch_CubicFast(keep.data(), 0, src.data(), 3000, 0.0, 1.0);
    EXPECT_EQ(keep[0], 5.0f);
}

} // namespace
