/*
 * Checks the element-wise, reduction and exponential routines against results worked out by hand
 * or taken from the standard library. The first two tests use short arrays and mostly exact
 * equality, which works because the small integers and halves involved have exact float values.
 * The last test sends a broad sweep of bit patterns through vexp and compares the result bits with
 * std::exp. The tests share no state.
 */
#include "platform/layers/vdsp/ZnVdspVector.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{

namespace v = zn::vdsp;

TEST(ZnVdspVector, ElementWiseOperations)
{
    // Nine elements leave one over after a four- or eight-wide vector loop, so the checks on d[8]
    // reach the tail.
    const std::vector<float> a = {1, -2, 3, -4, 5, 6, 7, 8, 9}, b = {2, 4, 8, 16, 1, 2, 3, 4, 5};
    const int n = int(a.size());
    std::vector<float> d(n);
    v::vdiv(a.data(), b.data(), d.data(), n);
    EXPECT_EQ(d[0], 0.5f) << "numerator first";
    EXPECT_EQ(d[3], -0.25f);
    // The third operand is the addend: 3 * 8 + 3 = 27 at index 2.
    v::vma(a.data(), b.data(), a.data(), d.data(), n);
    EXPECT_EQ(d[2], 27.0f);
    v::vsub(a.data(), b.data(), d.data(), n);
    EXPECT_EQ(d[1], -6.0f);
    v::vsmul(a.data(), 2.0f, d.data(), n);
    EXPECT_EQ(d[8], 18.0f);
    v::vsadd(a.data(), 2.0f, d.data(), n);
    EXPECT_EQ(d[1], 0.0f);
    v::vadd(a.data(), b.data(), d.data(), n);
    EXPECT_EQ(d[4], 6.0f);
    v::vmul(a.data(), b.data(), d.data(), n);
    EXPECT_EQ(d[3], -64.0f);
    v::vsq(a.data(), d.data(), n);
    EXPECT_EQ(d[3], 16.0f);
    v::vabs(a.data(), d.data(), n);
    EXPECT_EQ(d[3], 4.0f);
    v::vneg(a.data(), d.data(), n);
    EXPECT_EQ(d[0], -1.0f);
    v::vsqrt(b.data(), d.data(), n);
    EXPECT_EQ(d[2], std::sqrt(8.0f));
    v::vexp(a.data(), d.data(), n);
    EXPECT_EQ(d[1], std::exp(-2.0f));
    v::vlog(b.data(), d.data(), n);
    EXPECT_EQ(d[3], std::log(16.0f));
    v::vfill(3.5f, d.data(), n);
    EXPECT_EQ(d[8], 3.5f);
    v::vclr(d.data(), n);
    EXPECT_EQ(d[8], 0.0f);
    std::vector<double> wide(n);
    v::vspdp(a.data(), wide.data(), n);
    EXPECT_EQ(wide[2], 3.0);
    // 0.1 has no exact float value, so this also checks that narrowing rounds as a cast to float
    // does.
    wide[0] = 0.1;
    v::vdpsp(wide.data(), d.data(), n);
    EXPECT_EQ(d[0], 0.1f);
    const float re[] = {1, 0, -1}, im[] = {0, 1, 0};
    float ph[3];
    v::zvphas(re, im, ph, 3);
    EXPECT_FLOAT_EQ(ph[1], float(M_PI / 2));
    EXPECT_FLOAT_EQ(ph[2], float(M_PI));
    // Count 0 writes nothing.
    d.assign(n, 7.0f);
    v::vsmul(a.data(), 2.0f, d.data(), 0);
    // A negative count must act as an empty one.
    v::vclr(d.data(), -1);
    EXPECT_EQ(d[0], 7.0f);
}

TEST(ZnVdspVector, ReductionsAndReverse)
{
    std::vector<float> a = {3, -9, 4, 9, -1};
    int index = -1;
    EXPECT_EQ(v::sve(a.data(), 5), 6.0f);
    EXPECT_EQ(v::svesq(a.data(), 5), 188.0f);
    EXPECT_EQ(v::maxv(a.data(), 5), 9.0f);
    EXPECT_EQ(v::minv(a.data(), 5), -9.0f);
    EXPECT_EQ(v::maxmgv(a.data(), 5), 9.0f);
    EXPECT_EQ(v::maxvi(a.data(), 5, index), 9.0f);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(v::minvi(a.data(), 5, index), -9.0f);
    EXPECT_EQ(index, 1);
    // -9 at index 1 and 9 at index 3 tie in magnitude. The value returned is the magnitude 9, not
    // the signed element.
    EXPECT_EQ(v::maxmgvi(a.data(), 5, index), 9.0f);
    EXPECT_EQ(index, 1) << "first index of the largest magnitude";
    // An empty range gives the identity of each reduction, so merging it with other results
    // changes nothing.
    EXPECT_EQ(v::maxv(a.data(), 0), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(v::minv(a.data(), 0), std::numeric_limits<float>::infinity());
    EXPECT_EQ(v::sve(a.data(), 0), 0.0f);
    v::vrvrs(a.data(), 5);
    EXPECT_EQ(a, (std::vector<float>{-1, 9, 4, -9, 3}));
    // The even count swaps the first four and must leave the fifth element, 3, in place.
    v::vrvrs(a.data(), 4);
    EXPECT_EQ(a, (std::vector<float>{-9, 4, 9, -1, 3}));
}

// The exponential equals the library's expf bit for bit: every 97th bit pattern (both signs,
// zeros, subnormals, the edges where results overflow or become subnormal, infinities and
// NaNs), then every pattern near 1 and near the ends of the table-driven range; offsets 0..3
// put each value in every lane and the tail.
TEST(ZnVdspVector, ExpMatchesTheLibraryBitForBit)
{
    std::vector<float> x;
    // The counter is 64 bits wide because a 32-bit one would wrap and never fail the test against
    // 0xffffffff.
    for (uint64_t u = 0; u <= 0xffffffffull; u += 97)
        x.push_back(std::bit_cast<float>(uint32_t(u)));
    for (float centre : {1.0f, -1.0f, 87.9f, -87.9f, 88.0f, -88.0f, 88.72f, -103.5f})
    {
        const uint32_t c = std::bit_cast<uint32_t>(centre);
        // Neighbouring bit patterns are neighbouring floats, so this walks 20000 steps to either
        // side of the centre.
        for (uint32_t u = c - 20000; u != c + 20000; ++u)
            x.push_back(std::bit_cast<float>(u));
    }
    for (float special : {0.0f, -0.0f, std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::denorm_min(), 88.0f, -88.0f})
        x.push_back(special);
    std::vector<float> got(x.size() + 3);
    for (int offset = 0; offset < 4; ++offset)
    {
        // The count shrinks with the offset so that the read ends at the last element of x.
        const int n = int(x.size()) - offset;
        v::vexp(x.data() + offset, got.data(), n);
        int mismatches = 0;
        for (int i = 0; i < n; ++i)
        {
            const float want = std::exp(x[size_t(i + offset)]);
            // Comparing bits tells -0 from 0 and lets equal NaNs match. Every mismatch is counted,
            // but only the first five are printed.
            if (std::bit_cast<uint32_t>(got[size_t(i)]) != std::bit_cast<uint32_t>(want) && mismatches++ < 5)
                ADD_FAILURE() << "x " << std::hexfloat << x[size_t(i + offset)] << " got " << got[size_t(i)]
                              << " want " << want;
        }
        EXPECT_EQ(mismatches, 0) << "offset " << offset;
    }
    // In place, as the filters call it.
    std::vector<float> y(x.begin(), x.begin() + 1001);
    v::vexp(y.data(), y.data(), int(y.size()));
    for (size_t i = 0; i < y.size(); ++i)
        ASSERT_EQ(std::bit_cast<uint32_t>(y[i]), std::bit_cast<uint32_t>(std::exp(x[i]))) << i;
}

} // namespace
