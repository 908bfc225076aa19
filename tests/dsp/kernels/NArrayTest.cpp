/*
 * Checks the NArray block kernels in two stages. A table adapts many kernels to one signature and
 * pairs each with a plain loop; the parameterised tests then run both on identical seeded noise
 * and compare the buffers over several counts, non-positive counts and overlapping memory. The
 * single tests after it pin hand-computed answers for return values, edge values, aliasing and
 * element layouts, and the moving average is checked by known rows and a direct sum. Most
 * comparisons are exact, so a reference loop has to follow the kernel's order of operations and
 * its float or double precision.
 */
#include "dsp/kernels/NArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Equality with no tolerance, widened for two special cases: NaN matches NaN whatever the payload,
// and +0 matches -0 through the last test. A difference of one last bit in an ordinary value still
// fails.
bool SameFloat(float a, float b) { return (a != a && b != b) || std::memcmp(&a, &b, sizeof a) == 0 || a == b; }

// Repeatable input: the same seed and range give the same array on each run, and different seeds
// keep the operands of one test unrelated. The C++ standard fixes the generator's sequence but not
// how the distribution maps it, so don't hard-code sample values. The count must not be negative,
// because the cast to size_t would turn it into a huge length.
std::vector<float> Noise(int n, unsigned seed, float lo = -2.0f, float hi = 2.0f)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(lo, hi);
    std::vector<float> v(static_cast<size_t>(n));
    for (auto& x : v)
        x = dist(rng);
    return v;
}

// A kernel over (dst, a, b, n) and its naive reference loop, written out element by element.
using Op = std::function<void(float* dst, float const* a, float const* b, int n)>;
// Both functions get the same starting destination and sources, so they must agree on whether dst
// is overwritten or accumulated into.
struct UnaryCase
{
    // Becomes part of the test name, so it has to be unique in the table and made of characters
    // that GoogleTest accepts in names.
    const char* name;
    Op kernel;
    Op reference;
};

// Returns the other operand when one is NaN. The references apply MinNum first and MaxNum second,
// and that order decides two edge cases. With bounds -0.5 and 1, NaN gives MinNum(NaN, 1) = 1 and
// then 1, so it ends at the upper bound; the reverse order would end at -0.5 + clamping, that is
// -0.5. With the bounds crossed, the lower one wins.
float MaxNum(float a, float b) { return std::isnan(a) ? b : (std::isnan(b) ? a : (a > b ? a : b)); }
float MinNum(float a, float b) { return std::isnan(a) ? b : (std::isnan(b) ? a : (a < b ? a : b)); }

// Wraps each kernel in the common signature; a lambda ignores the operands its kernel doesn't
// take. Scalar arguments are written twice, once in the kernel call and once in the loop, and must
// be changed together.
std::vector<UnaryCase> Cases()
{
    // Some entries feed one array into two roles to fit the signature: CombineByArraysI uses b and
    // a as the per-element factors, giving d * b + a * a, and DryWet uses b both as the second
    // signal and as the mix amount. SlopeLog multiplies by its growing gain in double and narrows
    // only the product, while the ramp entries narrow the ramp value first.
    return {
        {"NegI", [](float* d, float const*, float const*, int n) { NArray_NegI_Float(d, n); },
         [](float* d, float const*, float const*, int n) { for (int i = 0; i < n; ++i) d[i] = -d[i]; }},
        {"Mod1", [](float* d, float const* a, float const*, int n) { NArray_Mod1_Float(d, a, n); },
         [](float* d, float const* a, float const*, int n) { for (int i = 0; i < n; ++i) d[i] = a[i] - std::floor(a[i]); }},
        {"SubtractFrom", [](float* d, float const* a, float const*, int n) { NArray_SubtractFrom_Float(d, a, n, 0.3f); },
         [](float* d, float const* a, float const*, int n) { for (int i = 0; i < n; ++i) d[i] = 0.3f - a[i]; }},
        {"Limit", [](float* d, float const* a, float const*, int n) { NArray_Limit_Float(d, a, n, -0.5f, 1.0f); },
         [](float* d, float const* a, float const*, int n) { for (int i = 0; i < n; ++i) d[i] = MaxNum(MinNum(a[i], 1.0f), -0.5f); }},
        {"MultiplyAdd", [](float* d, float const* a, float const*, int n) { NArray_MultiplyAdd_Float(d, a, n, 0.7f); },
         [](float* d, float const* a, float const*, int n) { for (int i = 0; i < n; ++i) d[i] += a[i] * 0.7f; }},
        {"AddThenMultiply", [](float* d, float const* a, float const*, int n) { NArray_AddThenMultiply_Float(d, a, n, 0.25f, 3.0f); },
         [](float* d, float const* a, float const*, int n) { for (int i = 0; i < n; ++i) d[i] = (a[i] + 0.25f) * 3.0f; }},
        {"AddThenMultiplyAndLimit",
         [](float* d, float const* a, float const*, int n) { NArray_AddThenMultiplyAndLimit_Float(d, a, n, 0.25f, 3.0f, -1.0f, 2.0f); },
         [](float* d, float const* a, float const*, int n) { for (int i = 0; i < n; ++i) d[i] = MaxNum(MinNum((a[i] + 0.25f) * 3.0f, 2.0f), -1.0f); }},
        {"MultiplyThenAdd", [](float* d, float const* a, float const*, int n) { NArray_MultiplyThenAdd_Float(d, a, n, 3.0f, 0.25f); },
         [](float* d, float const* a, float const*, int n) { for (int i = 0; i < n; ++i) d[i] = a[i] * 3.0f + 0.25f; }},
        {"MultiplyArraysMul", [](float* d, float const* a, float const* b, int n) { NArray_MultiplyArraysMul_Float(d, a, b, n, 1.5f); },
         [](float* d, float const* a, float const* b, int n) { for (int i = 0; i < n; ++i) d[i] = (a[i] * 1.5f) * b[i]; }},
        {"MultiplyArraysMulAdd", [](float* d, float const* a, float const* b, int n) { NArray_MultiplyArraysMulAdd_Float(d, a, b, n, 1.5f); },
         [](float* d, float const* a, float const* b, int n) { for (int i = 0; i < n; ++i) d[i] += (a[i] * 1.5f) * b[i]; }},
        {"Combine", [](float* d, float const* a, float const* b, int n) { NArray_Combine_Float(d, a, b, n, 0.3f, -0.6f); },
         [](float* d, float const* a, float const* b, int n) { for (int i = 0; i < n; ++i) d[i] = a[i] * 0.3f + b[i] * -0.6f; }},
        {"CombineI", [](float* d, float const* a, float const*, int n) { NArray_CombineI_Float(d, a, n, 0.3f, -0.6f); },
         [](float* d, float const* a, float const*, int n) { for (int i = 0; i < n; ++i) d[i] = d[i] * 0.3f + a[i] * -0.6f; }},
        {"CombineAdd", [](float* d, float const* a, float const* b, int n) { NArray_CombineAdd_Float(d, a, b, n, 0.3f, -0.6f); },
         [](float* d, float const* a, float const* b, int n) { for (int i = 0; i < n; ++i) d[i] += a[i] * 0.3f + b[i] * -0.6f; }},
        {"CombineByArraysI", [](float* d, float const* a, float const* b, int n) { NArray_CombineByArraysI_Float(d, a, n, b, a); },
         [](float* d, float const* a, float const* b, int n) { for (int i = 0; i < n; ++i) d[i] = d[i] * b[i] + a[i] * a[i]; }},
        {"DryWet", [](float* d, float const* a, float const* b, int n) { NArray_DryWet_Float(d, a, b, n, b); },
         [](float* d, float const* a, float const* b, int n) { for (int i = 0; i < n; ++i) d[i] = a[i] + (b[i] - a[i]) * b[i]; }},
        {"Sqr4", [](float* d, float const* a, float const*, int n) { NArray_Sqr4_Float(d, a, n); },
         [](float* d, float const* a, float const*, int n) { for (int i = 0; i < n; ++i) { float s = a[i] * a[i]; d[i] = s * s; } }},
        {"AddAndConvertFloat", [](float* d, float const* a, float const*, int n) { NArray_AddAndConvertFloat_Float(d, a, n); },
         [](float* d, float const* a, float const*, int n) { for (int i = 0; i < n; ++i) d[i] += a[i]; }},
        {"UnpadAddFactor1", [](float* d, float const* a, float const*, int n) { NArray_UnpadAdd_Float(d, a, n, 1); },
         [](float* d, float const* a, float const*, int n) { for (int i = 0; i < n; ++i) d[i] += a[i]; }},
        {"MultiplyIncreasing", [](float* d, float const* a, float const*, int n) { NArray_MultiplyIncreasing_Float(d, a, n, 0.1, 0.01); },
         [](float* d, float const* a, float const*, int n) { double v = 0.1; for (int i = 0; i < n; ++i) { d[i] = a[i] * float(v); v += 0.01; } }},
        {"MultiplyAddIncreasing", [](float* d, float const* a, float const*, int n) { NArray_MultiplyAddIncreasing_Float(d, a, n, 0.1, 0.01); },
         [](float* d, float const* a, float const*, int n) { double v = 0.1; for (int i = 0; i < n; ++i) { d[i] += a[i] * float(v); v += 0.01; } }},
        {"CombineIncreasing", [](float* d, float const* a, float const* b, int n) { NArray_CombineIncreasing_Float(d, a, b, n, 1.0, -0.01, 0.0, 0.02); },
         [](float* d, float const* a, float const* b, int n) {
             // Both ramps run in double and are narrowed only for the multiplication. Accumulating
             // them in float, or computing start + i * step, can round differently and break the
             // exact comparison at large counts.
             double ka = 1.0, kb = 0.0;
             for (int i = 0; i < n; ++i) { d[i] = a[i] * float(ka) + b[i] * float(kb); ka += -0.01; kb += 0.02; } }},
        {"SlopeLog", [](float* d, float const* a, float const*, int n) { NArray_SlopeLog_Float(d, a, n, 1.01); },
         [](float* d, float const* a, float const*, int n) { double f = 1.0; for (int i = 0; i < n; ++i) { d[i] = float(a[i] * f); f *= 1.01; } }},
    };
}

// Holds no state; each TEST_P body below runs once for each table entry and takes everything from
// GetParam.
class NArrayUnary : public ::testing::TestWithParam<UnaryCase> {};

// Every count from empty to a few vector passes plus a ragged tail, against the naive loop.
TEST_P(NArrayUnary, MatchesPlainLoopAtEveryCount)
{
    const auto& c = GetParam();
    // The counts sit below, on and just above multiples of 4, 8, 16 and 64, so group loops and
    // leftover elements both run. 1000 also gives the ramps time to build up rounding differences.
    // Zero and negative counts have their own test.
    for (int n : {1, 2, 3, 4, 7, 8, 15, 16, 17, 31, 64, 67, 1000})
    {
        auto a = Noise(n, 11), b = Noise(n, 12, 0.0f, 1.0f), init = Noise(n, 13);
        // Both destinations start as the same noise because kernels such as NegI, MultiplyAdd and
        // CombineI read dst before writing it. Different starting contents would make correct
        // results disagree.
        auto got = init, want = init;
        c.kernel(got.data(), a.data(), b.data(), n);
        c.reference(want.data(), a.data(), b.data(), n);
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(SameFloat(got[i], want[i])) << "n " << n << " i " << i << ": " << got[i] << " vs " << want[i];
    }
}

// A count of zero or less must behave as an empty block. Treated as unsigned, -1 would become an
// enormous length.
TEST_P(NArrayUnary, NonPositiveCountWritesNothing)
{
    const auto& c = GetParam();
    for (int n : {0, -1, -100})
    {
        // The values are chosen so that a stray write shows even in accumulating kernels:
        // MultiplyAdd on one element would turn 42 into 42.7.
        std::vector<float> dst(8, 42.0f), a(8, 1.0f), b(8, 0.5f);
        c.kernel(dst.data(), a.data(), b.data(), n);
        for (float v : dst)
            ASSERT_EQ(v, 42.0f) << "n " << n;
    }
}

// Destination the very first source, and destinations shifted by one element into the source
// (overlap that a careless vector pass would get wrong): the plain loop's result either way.
TEST_P(NArrayUnary, InPlaceAndOverlapGivePlainLoopResult)
{
    const auto& c = GetParam();
    const int n = 67;
    // Shift 0 is plain in-place use. With shift 1 each write lands on the next element to be read,
    // so results feed forward: for SubtractFrom the second output is 0.3 - (0.3 - a[0]), about
    // a[0], not 0.3 - a[1]. A kernel that loads a group before storing it would miss that. Shift
    // -1 writes behind the read position, and shift 5 puts the dependency five elements ahead.
    for (int shift : {0, 1, -1, 5})
    {
        // Sixteen spare elements leave room on both sides: the source starts at 8, and the
        // destination covers at lowest 7 and at highest 79 of the 83 elements.
        auto base = Noise(n + 16, 21);
        auto b = Noise(n + 16, 22, 0.0f, 1.0f);
        auto got = base, want = base;
        float* dg = got.data() + 8 + shift;
        float* dw = want.data() + 8 + shift;
        c.kernel(dg, got.data() + 8, b.data(), n);
        c.reference(dw, want.data() + 8, b.data(), n);
        // Compares the whole buffer, not just the 67 outputs, so a write outside the destination
        // range also fails.
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_TRUE(SameFloat(got[i], want[i])) << "shift " << shift << " i " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Float, NArrayUnary, ::testing::ValuesIn(Cases()),
                         [](const auto& p) { return std::string(p.param.name); });

// Known answers and edge values of the individual kernels.
TEST(NArrayKernels, RampsReturnTheValueAfterTheBlock)
{
    float d[4];
    // The return value is what a fifth element would have received: 0 + 4 * 0.25 = 1. These steps
    // are exact in binary, so plain equality is fine.
    EXPECT_EQ(NArray_CopyIncreasing_Float(d, 4, 0.0, 0.25), 1.0);
    EXPECT_EQ(d[0], 0.0f);
    EXPECT_EQ(d[1], 0.25f);
    EXPECT_EQ(d[2], 0.5f);
    EXPECT_EQ(d[3], 0.75f);
    float keep = 9.0f;
    // An empty or negative block hands back its start value unchanged, which lets a caller chain
    // blocks without a special case for empty ones.
    EXPECT_EQ(NArray_CopyIncreasing_Float(&keep, 0, 3.5, 1.0), 3.5);
    EXPECT_EQ(NArray_CopyIncreasing_Float(&keep, -4, 3.5, 1.0), 3.5);
    EXPECT_EQ(keep, 9.0f);
    EXPECT_EQ(NArray_MultiplyIncreasing_Float(&keep, &keep, 0, 2.0, 1.0), 2.0);
    double dd[3];
    EXPECT_EQ(NArray_CopyIncreasing_Double(dd, 3, 1.0, 0.5), 2.5);
    EXPECT_EQ(dd[2], 2.0);
    // Continuing from the returned value equals one long ramp.
    std::vector<float> whole(100), split(100);
    NArray_CopyIncreasing_Float(whole.data(), 100, 0.1, 0.003);
    // The first piece returns the ramp value for element 37, about 0.211, and the second starts
    // there. Exact equality with the unbroken ramp needs that value in full double precision;
    // narrowing it to float could shift later samples.
    double next = NArray_CopyIncreasing_Float(split.data(), 37, 0.1, 0.003);
    NArray_CopyIncreasing_Float(split.data() + 37, 63, next, 0.003);
    EXPECT_EQ(whole, split);
}

TEST(NArrayKernels, LimitAndMod1EdgeValues)
{
    const float src[] = {-0.5f, 1.5f, kNaN, 0.25f};
    float d[4];
    // NaN lands on the upper bound here, the same outcome as the MinNum then MaxNum order in the
    // references.
    NArray_Limit_Float(d, src, 4, 0.0f, 1.0f);
    EXPECT_EQ(d[0], 0.0f);
    EXPECT_EQ(d[1], 1.0f);
    EXPECT_EQ(d[2], 1.0f) << "NaN becomes max";
    EXPECT_EQ(d[3], 0.25f);
    // With crossed bounds the lower one is applied last: 0.25 is first capped by 1, stays 0.25,
    // and is then raised to 2.
    NArray_Limit_Float(d, src, 4, 2.0f, 1.0f);
    for (float v : d)
        EXPECT_EQ(v, 2.0f) << "min above max yields min";

    // For -1e-9 the floor is -1, and -1e-9 + 1 is closer to 1 than to the next float below it. The
    // result range therefore includes 1 itself, which matters to code that uses it as a table
    // position.
    const float m[] = {-0.25f, 2.0f, -1e-9f, 3.75f};
    NArray_Mod1_Float(d, m, 4);
    EXPECT_EQ(d[0], 0.75f);
    EXPECT_EQ(d[1], 0.0f);
    EXPECT_EQ(d[2], 1.0f) << "tiny negative rounds up to 1";
    EXPECT_EQ(d[3], 0.75f);
    double md[] = {-0.25, 7.5};
    NArray_Mod1_Double(md, md, 2);
    EXPECT_EQ(md[0], 0.75);
    EXPECT_EQ(md[1], 0.5);
    // The double version follows the same NaN rule, here with source and destination in one
    // buffer.
    double ld[] = {std::nan(""), -3.0, 0.5};
    NArray_Limit_Double(ld, ld, 3, 0.0, 1.0);
    EXPECT_EQ(ld[0], 1.0);
    EXPECT_EQ(ld[1], 0.0);
    EXPECT_EQ(ld[2], 0.5);
}

// Truncation leaves the sign on the fraction: -1.25 splits into -1 and -0.25, where a floor would
// give -2 and 0.75. The two parts still add up to the input.
TEST(NArrayKernels, GetIntAndFracTruncatesTowardZeroAndSaturates)
{
    float src[] = {-1.25f, 2.75f, 0.0f, 3e9f, -3e9f, kNaN};
    int32_t ints[6];
    NArray_GetIntAndFrac_Float(ints, src, src, 6);  // fractions overwrite the positions
    EXPECT_EQ(ints[0], -1);
    EXPECT_EQ(src[0], -0.25f);
    EXPECT_EQ(ints[1], 2);
    EXPECT_EQ(src[1], 0.75f);
    EXPECT_EQ(ints[2], 0);
    // Both 3e9 and -3e9 lie outside int32_t, where a plain C++ cast has no defined result, so the
    // kernel's contract is to pin them to the limits. NaN gives integer 0 and keeps its NaN in the
    // fraction.
    EXPECT_EQ(ints[3], INT32_MAX);
    EXPECT_EQ(ints[4], INT32_MIN);
    EXPECT_EQ(ints[5], 0);
    EXPECT_TRUE(std::isnan(src[5]));
}

TEST(NArrayKernels, SplitUnpadAndThreshold)
{
    const float src[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    float a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    // The count is in source values, not pairs. Five values make the pairs (1, 2) and (3, 4), and
    // the unpaired 5 is dropped, so a[2] and b[2] keep their zeros.
    NArray_Split_Float(a, b, src, 5);
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(b[0], 2);
    EXPECT_EQ(a[1], 3);
    EXPECT_EQ(b[1], 4);
    EXPECT_EQ(a[2], 0) << "odd last value ignored";
    // One value is no complete pair, so a[0] keeps the 1 from the call above instead of taking the
    // 7 at src[6].
    NArray_Split_Float(a, b, src + 6, 1);
    EXPECT_EQ(a[0], 1) << "n = 1 writes nothing";
    // In place: dstA is the source itself.
    float inter[] = {1, 2, 3, 4, 5, 6};
    float odd[3];
    // Writing the even positions over the source works because output i comes from input 2 * i, so
    // the write never overtakes the read. Each pair's second value must still be read before a
    // later write covers it.
    NArray_Split_Float(inter, odd, inter, 6);
    EXPECT_EQ(inter[0], 1);
    EXPECT_EQ(inter[1], 3);
    EXPECT_EQ(inter[2], 5);
    EXPECT_EQ(odd[2], 6);

    float u[3];
    // Here the count is in outputs: three outputs at stride 4 read src[0], src[4] and src[8].
    NArray_Unpad_Float(u, src, 3, 4);
    EXPECT_EQ(u[0], 1);
    EXPECT_EQ(u[1], 5);
    EXPECT_EQ(u[2], 9);
    float acc[3] = {1, 1, 1};
    // Stride 2 reads src[4] = 5 for the last output and adds it to the 1 already there.
    NArray_UnpadAdd_Float(acc, src, 3, 2);
    EXPECT_EQ(acc[2], 6);

    const float t[] = {0.1f, -0.2f, 0.9f, -1.0f};
    // The threshold itself counts as reached: only |-1.0| meets 1.0. Leaving out that fourth value
    // lowers the peak to 0.9. An empty block is false even at threshold 0, which a present value
    // would meet.
    EXPECT_TRUE(NArray_IsAboveThresholdAbs_Float(t, 4, 1.0f));
    EXPECT_FALSE(NArray_IsAboveThresholdAbs_Float(t, 3, 1.0f));
    EXPECT_FALSE(NArray_IsAboveThresholdAbs_Float(t, 0, 0.0f));
}

TEST(NArrayKernels, TwoDestinationKernels)
{
    const int n = 19;
    auto s = Noise(n, 31), b = Noise(n, 32);
    // The two destinations start with different values, so a kernel that adds to old contents, or
    // mixes up the two outputs, can't pass by accident.
    std::vector<float> x(n, 1.0f), y(n, 2.0f);
    NArray_Multiply2Dst_Float(x.data(), y.data(), s.data(), n, 0.5f);
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(x[i] == s[i] * 0.5f && y[i] == x[i]);
    std::vector<float> x2(n, 1.0f), y2(n, 2.0f);
    NArray_Multiply2DstAdd_Float(x2.data(), y2.data(), s.data(), n, 0.5f);
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(x2[i] == 1.0f + s[i] * 0.5f && y2[i] == 2.0f + s[i] * 0.5f);
    NArray_MultiplyArrays2Dst_Float(x.data(), y.data(), s.data(), b.data(), n);
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(x[i] == s[i] * b[i] && y[i] == x[i]);
    std::vector<float> x3(n, 1.0f), y3(n, -1.0f);
    // Halving a float is exact here, but s * b has to round before it is added. A kernel that
    // fuses the multiplication and addition could differ from this reference in the last bit.
    NArray_MultiplyArrays2DstAdd_Float(x3.data(), y3.data(), s.data(), b.data(), n);
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(x3[i] == 1.0f + s[i] * b[i] && y3[i] == -1.0f + s[i] * b[i]);
}

TEST(NArrayKernels, ComplexConjugateAndCubicBlend)
{
    const float a[] = {1, 2}, b[] = {3, 4};
    float d[2];
    // The first operand is the conjugated one: (1 - 2i)(3 + 4i) = 11 - 2i. Conjugating the second
    // would give +2 in the imaginary part. The count of 1 means one complex value, two floats.
    NArray_MultiplyArraysComplexConjugate_Float(d, a, b, 1);
    EXPECT_EQ(d[0], 11.0f);
    EXPECT_EQ(d[1], -2.0f);

    const int n = 9;
    auto p0 = Noise(n, 1), p1 = Noise(n, 2), p2 = Noise(n, 3), p3 = Noise(n, 4);
    std::vector<float> at0(n, 0.0f), at1(n, 0.0f);
    // At t = 0 only p1 has a nonzero weight and at t = 1 only p2, so with unit factors and a
    // zeroed destination the ends must come back exactly.
    NArray_InterpolateCubicAddPreMul_Float(at0.data(), p0.data(), p1.data(), p2.data(), p3.data(), n, 0.0f, 1, 1, 1, 1);
    NArray_InterpolateCubicAddPreMul_Float(at1.data(), p0.data(), p1.data(), p2.data(), p3.data(), n, 1.0f, 1, 1, 1, 1);
    EXPECT_EQ(at0, p1);
    EXPECT_EQ(at1, p2);
    // Interior point against the Hermite basis written out in double.
    std::vector<float> mid(n, 0.5f);
    const double t = 0.3;
    NArray_InterpolateCubicAddPreMul_Float(mid.data(), p0.data(), p1.data(), p2.data(), p3.data(), n, 0.3f, 0.5f, 2, 1, 3);
    for (int i = 0; i < n; ++i)
    {
        // The tangents are p2 - p0 and p3 - p1, folded into one weight per point. At t = 0.3 the
        // weights are -0.147, 0.847, 0.363 and -0.063, which sum to 1; each is then scaled by its
        // own factor 0.5, 2, 1 or 3. The leading 0.5 is the old destination value, because the
        // kernel adds.
        double want = 0.5 + (-t * t * t + 2 * t * t - t) * 0.5 * p0[i] + (t * t * t - 2 * t * t + 1) * 2 * p1[i] +
                      (-t * t * t + t * t + t) * p2[i] + (t * t * t - t * t) * 3 * p3[i];
        EXPECT_NEAR(mid[i], want, 1e-5) << i;
    }
}

TEST(NArrayKernels, SumSquaresOverAnyChannelCount)
{
    const int n = 21;
    std::vector<std::vector<float>> ch;
    for (unsigned c = 0; c < 5; ++c)
        ch.push_back(Noise(n, 40 + c));
    float const* ptrs[5] = {ch[0].data(), ch[1].data(), ch[2].data(), ch[3].data(), ch[4].data()};
    for (int count = 1; count <= 5; ++count)
    {
        std::vector<float> d(n), dk(n);
        NArray_SumSquares_Float(d.data(), ptrs, count, n);
        NArray_SumSquaresAndMultiply_Float(dk.data(), ptrs, count, n, 0.25f);
        for (int i = 0; i < n; ++i)
        {
            // Starts from the first channel's square and adds the others in channel order. Float
            // addition isn't associative, so another order could miss the exact comparison below.
            float s = ch[0][i] * ch[0][i];
            for (int c = 1; c < count; ++c)
                s = s + ch[c][i] * ch[c][i];
            ASSERT_EQ(d[i], s) << count << " channels, i " << i;
            ASSERT_EQ(dk[i], s * 0.25f) << count << " channels, i " << i;
        }
    }
    std::vector<float> c1(4, 1.0f), c2(4, 2.0f), c3(4, 3.0f), out(4);
    float const* three[] = {c1.data(), c2.data(), c3.data()};
    NArray_SumSquares_Float(out.data(), three, 3, 4);
    EXPECT_EQ(out[3], 14.0f);
    // Destination that is a later channel: every channel is still read before it is written.
    float* alias[] = {c1.data(), c2.data(), c3.data()};
    // Building the sum channel by channel in the destination would destroy c3 before it is read:
    // 1, then 5, then 5 + 25 = 30 instead of 14.
    NArray_SumSquares_Float(c3.data(), alias, 3, 4);
    EXPECT_EQ(c3[0], 14.0f);
}

TEST(NArrayKernels, AddAndConvertDouble)
{
    auto s = Noise(13, 5);
    std::vector<double> d(13, 0.5);
    NArray_AddAndConvertDouble_Float(d.data(), s.data(), 13);
    // The sample is widened to double before the addition. Adding in float first would round and
    // fail this exact check.
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(d[i], 0.5 + double(s[i]));
}

// One row of the known-answer table; want must be as long as src.
struct MovingCase
{
    const char* name;
    std::vector<float> src;
    int width;
    char clamp;
    std::vector<float> want;
};

class NArrayMovingAverage : public ::testing::TestWithParam<MovingCase> {};

TEST_P(NArrayMovingAverage, KnownAnswers)
{
    const auto& c = GetParam();
    // The -7 fill marks untouched elements; the zero-width row expects it to survive.
    std::vector<float> d(c.src.size(), -7.0f);
    NArray_MovingAverage_Float(d.data(), c.src.data(), int(c.src.size()), c.width, c.clamp);
    ASSERT_EQ(d.size(), c.want.size());
    for (size_t i = 0; i < d.size(); ++i)
        EXPECT_NEAR(d[i], c.want[i], 1e-6) << i;
}

// The divisor stays the full width at the edges, as if zeros lay outside: Width3 starts with (0 +
// 3 + 3) / 3 = 2. An even width reaches one element further left, so Width2LeansLeft averages each
// value with the one before it, (2 + 4) / 2 = 3. With the clamp flag set, the negative inputs of
// the width 1 row come out as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, NArrayMovingAverage,
    ::testing::Values(MovingCase{"Width3", {3, 3, 3, 3}, 3, 0, {2, 3, 3, 2}},
                      MovingCase{"Width1Copies", {1, -2, 5}, 1, 0, {1, -2, 5}},
                      MovingCase{"Width4OverTwo", {4, 4}, 4, 0, {2, 2}},
                      MovingCase{"Width2LeansLeft", {2, 4, 6}, 2, 0, {1, 3, 5}},
                      MovingCase{"ClampAtZero", {-3, 1, -6, 0}, 1, 1, {0, 1, 0, 0}},
                      MovingCase{"ZeroWidthWritesNothing", {1, 2}, 0, 0, {-7, -7}}),
    [](const auto& p) { return std::string(p.param.name); });

// Wider random windows against the direct windowed sum.
TEST(NArrayKernels, MovingAverageMatchesDirectSum)
{
    const int n = 200;
    auto src = Noise(n, 77);
    // Covers even and odd widths, and 250 is wider than the whole block, so both ends of the
    // window can be outside at once.
    for (int w : {2, 5, 8, 33, 250})
    {
        std::vector<float> d(n);
        NArray_MovingAverage_Float(d.data(), src.data(), n, w, 0);
        for (int i = 0; i < n; ++i)
        {
            double s = 0;
            // The window starts w / 2 before i and holds w positions: width 5 covers i - 2 to i +
            // 2, width 8 covers i - 4 to i + 3. Positions outside the block add nothing but still
            // count in the divisor.
            for (int j = i - w / 2; j < i - w / 2 + w; ++j)
                if (j >= 0 && j < n)
                    s += src[j];
            ASSERT_NEAR(d[i], s / w, 1e-5) << "w " << w << " i " << i;
        }
    }
}

TEST(NArrayKernels, DoubleKernels)
{
    const double v[] = {0, 0, 3, 4, -2, 0};
    double d[6];
    // The count is in (x, y) pairs. (0, 0) has no direction and stays zero instead of becoming
    // NaN, and (3, 4) is divided by its length 5.
    NArray_Normalize_Double(d, v, 3);
    EXPECT_EQ(d[0], 0.0);
    EXPECT_EQ(d[1], 0.0);
    EXPECT_DOUBLE_EQ(d[2], 0.6);
    EXPECT_DOUBLE_EQ(d[3], 0.8);
    EXPECT_DOUBLE_EQ(d[4], -1.0);
    // Turns (x, y) into (-y, x), a quarter turn counterclockwise.
    NArray_Perpendicular_Double(d, v, 3);
    EXPECT_EQ(d[2], -4.0);
    EXPECT_EQ(d[3], 3.0);
    double p[] = {1, 2};
    // In place, x must be saved before the first write; otherwise the second component would come
    // out as -2 instead of 1.
    NArray_Perpendicular_Double(p, p, 1);  // in place
    EXPECT_EQ(p[0], -2.0);
    EXPECT_EQ(p[1], 1.0);
    const double s[] = {-1.5, 2.0};
    NArray_Sqr3_Double(d, s, 2);
    EXPECT_EQ(d[0], -3.375);
    EXPECT_EQ(d[1], 8.0);
    NArray_Sqr4_Double(d, s, 2);
    EXPECT_EQ(d[0], 5.0625);
    // (-1.5 + 1) * 2 = -1, with the addition first; the next kernel multiplies first, 2 * 2 + 1 =
    // 5.
    NArray_AddThenMultiply_Double(d, s, 2, 1.0, 2.0);
    EXPECT_EQ(d[0], -1.0);
    NArray_MultiplyThenAdd_Double(d, s, 2, 2.0, 1.0);
    EXPECT_EQ(d[1], 5.0);
    double keep = 5.0;
    NArray_Sqr4_Double(&keep, s, 0);
    EXPECT_EQ(keep, 5.0);
}

} // namespace
