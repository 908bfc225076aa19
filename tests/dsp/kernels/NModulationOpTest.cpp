/*
 * Runs nine modulation kernels through one table that pairs each kernel, wrapped to a common
 * signature, with the scalar formula for one element. The parameterized tests replay that formula
 * and compare bits, with NaNs counted as equal, so the table's fused steps and NaN handling are
 * part of what the kernels must meet. A last test calls some kernels directly with known values.
 */
#include "dsp/kernels/NModulationOp.h"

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

// A NaN on one side yields the other side, and equal values yield b. The formulas pass x as b, so
// a tie between +0 and -0 keeps the sign of x.
float MaxNum(float a, float b) { return std::isnan(a) ? b : (std::isnan(b) ? a : (a > b ? a : b)); }
float MinNum(float a, float b) { return std::isnan(a) ? b : (std::isnan(b) ? a : (a < b ? a : b)); }
// Stricter than ==, since +0 and -0 differ, but any NaN matches any other NaN whatever its bits.
bool Same(float a, float b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0; }

// Every kernel as (x, m, n, v, d) with its element formula (fused where the kernels fuse).
struct OpCase
{
    const char* name;
    std::function<void(float*, float const*, int, float, float)> kernel;
    std::function<float(float x, float m, float v, float d)> element;
    // True for kernels that read their operand from m and ignore v; the overlap check applies to
    // these alone.
    bool isArray;
};

std::vector<OpCase> Cases()
{
    // Each formula moves x by the depth d toward the full result. VarMul with x = 0.2, m = 0.5, d
    // = 1 forms 0.1 - 0.2 = -0.1 and adds it to x, giving 0.1. Splitting a fused step would round
    // twice and could fail the bit comparison.
    return {
        {"Add", [](float* x, float const*, int n, float v, float d) { NModulationOp_Add_Float(x, n, v, d); },
         [](float x, float, float v, float d) { return x + v * d; }, false},
        {"Sub", [](float* x, float const*, int n, float v, float d) { NModulationOp_Sub_Float(x, n, v, d); },
         [](float x, float, float v, float d) { return x - v * d; }, false},
        {"Max", [](float* x, float const*, int n, float v, float d) { NModulationOp_Max_Float(x, n, v, d); },
         [](float x, float, float v, float d) { return std::fma(MaxNum(v, x) - x, d, x); }, false},
        {"Min", [](float* x, float const*, int n, float v, float d) { NModulationOp_Min_Float(x, n, v, d); },
         [](float x, float, float v, float d) { return std::fma(MinNum(v, x) - x, d, x); }, false},
        {"VarMul", [](float* x, float const* m, int n, float, float d) { NModulationOp_Var_Mul_Float(x, m, n, d); },
         [](float x, float m, float, float d) { return std::fma(std::fma(m, x, -x), d, x); }, true},
        {"VarAdd", [](float* x, float const* m, int n, float, float d) { NModulationOp_Var_Add_Float(x, m, n, d); },
         [](float x, float m, float, float d) { return std::fma(m, d, x); }, true},
        {"VarSub", [](float* x, float const* m, int n, float, float d) { NModulationOp_Var_Sub_Float(x, m, n, d); },
         [](float x, float m, float, float d) { return std::fma(-m, d, x); }, true},
        {"VarMax", [](float* x, float const* m, int n, float, float d) { NModulationOp_Var_Max_Float(x, m, n, d); },
         [](float x, float m, float, float d) { return std::fma(MaxNum(m, x) - x, d, x); }, true},
        {"VarMin", [](float* x, float const* m, int n, float, float d) { NModulationOp_Var_Min_Float(x, m, n, d); },
         [](float x, float m, float, float d) { return std::fma(MinNum(m, x) - x, d, x); }, true},
    };
}

std::vector<float> Noise(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(static_cast<size_t>(n));
    for (auto& x : v)
        x = dist(rng);
    return v;
}

class NModulationOps : public ::testing::TestWithParam<OpCase> {};

// Counts around the 16-element step, NaNs sprinkled into x and m, against the element formula.
TEST_P(NModulationOps, MatchesElementFormula)
{
    const auto& c = GetParam();
    for (int n : {1, 15, 16, 17, 33, 100})
        for (float d : {0.0f, 0.37f, 1.0f})
        {
            // The NaNs sit apart except at n = 1, where both land on element 0. At n = 33, x[16]
            // opens the second step of 16.
            auto x = Noise(n, 1), m = Noise(n, 2);
            x[n / 2] = kNaN;
            m[n / 3] = kNaN;
            const float v = 0.25f;
            auto want = x;
            // Worked out before the kernel runs, because the kernel overwrites x.
            for (int i = 0; i < n; ++i)
                want[i] = c.element(x[i], m[i], v, d);
            c.kernel(x.data(), m.data(), n, v, d);
            for (int i = 0; i < n; ++i)
                ASSERT_TRUE(Same(x[i], want[i])) << "n " << n << " d " << d << " i " << i;
        }
}

TEST_P(NModulationOps, EdgeBehaviour)
{
    const auto& c = GetParam();
    // n <= 0 leaves x untouched.
    auto x = Noise(8, 3);
    auto before = x;
    c.kernel(x.data(), x.data(), 0, 0.5f, 1.0f);
    c.kernel(x.data(), x.data(), -5, 0.5f, 1.0f);
    EXPECT_EQ(x, before);
    // d = 0 changes nothing (finite values).
    auto m = Noise(8, 4);
    // NaN is kept out because m * 0 + x is still NaN when m is NaN, so depth 0 does not protect x
    // from it.
    c.kernel(x.data(), m.data(), 8, 0.5f, 0.0f);
    EXPECT_EQ(x, before);
    // Seventeen elements at once equal seventeen single calls.
    auto whole = Noise(17, 5), single = whole, m17 = Noise(17, 6);
    // Seventeen is one step of 16 plus one left over, while a count of 1 never fills a step, so
    // both routes must round alike.
    c.kernel(whole.data(), m17.data(), 17, 0.3f, 0.6f);
    for (int i = 0; i < 17; ++i)
        c.kernel(single.data() + i, m17.data() + i, 1, 0.3f, 0.6f);
    for (int i = 0; i < 17; ++i)
        EXPECT_TRUE(Same(whole[i], single[i])) << i;
    // Overlapping x and m take the element loop in increasing order.
    if (c.isArray)
    {
        auto buf = Noise(40, 7), ref = buf;
        // x starts one slot after m, so each result becomes the next element's m. Loading 16
        // values of m at once would use stale ones. Slots 0 and 33 to 39 must stay as they were.
        c.kernel(buf.data() + 1, buf.data(), 32, 0.0f, 0.5f);
        for (int i = 0; i < 32; ++i)
            ref[i + 1] = c.element(ref[i + 1], ref[i], 0.0f, 0.5f);
        for (int i = 0; i < 40; ++i)
            EXPECT_TRUE(Same(buf[i], ref[i])) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, NModulationOps, ::testing::ValuesIn(Cases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(NModulationOp, FullDepthGivesPlainOperations)
{
    std::vector<float> x = {0.2f, -0.5f, 0.9f, kNaN}, m = {0.5f, kNaN, -1.0f, 0.3f};
    auto mx = x, mn = x, mul = x;
    // At depth 1 slot 0 becomes 0.2 + (0.5 - 0.2). The NaN in m at slot 1 is dropped, but the one
    // in x at slot 3 survives, since 0.3 - NaN is NaN.
    NModulationOp_Var_Max_Float(mx.data(), m.data(), 4, 1.0f);
    NModulationOp_Var_Min_Float(mn.data(), m.data(), 4, 1.0f);
    NModulationOp_Var_Mul_Float(mul.data(), m.data(), 3, 1.0f);
    EXPECT_EQ(mx[0], 0.5f);
    EXPECT_EQ(mx[1], -0.5f) << "NaN slot value leaves x";
    EXPECT_EQ(mn[2], -1.0f);
    EXPECT_TRUE(std::isnan(mx[3])) << "NaN in x with a number stays NaN";
    EXPECT_FLOAT_EQ(mul[0], 0.1f);
    auto c = x;
    // The maximum ignores a NaN v and returns x, so the difference is 0 and x survives at any
    // depth.
    NModulationOp_Max_Float(c.data(), 3, kNaN, 0.7f);
    EXPECT_EQ(c[0], x[0]);
    EXPECT_EQ(c[2], x[2]);
    auto add = x;
    NModulationOp_Add_Float(add.data(), 3, 0.5f, 1.0f);
    EXPECT_EQ(add[0], 0.2f + 0.5f);
}

} // namespace
