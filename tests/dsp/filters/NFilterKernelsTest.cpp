/*
 * Checks the loops that run filter sections over samples, against a plain recursion in double
 * precision, against themselves under other block splits, and at their limits. NFilter holds the
 * coefficients and matrices derived from them, NFilterState the last inputs and outputs; a chain
 * runs parallel arrays of both, each section feeding the next. Long calls work in groups and short
 * ones or tails per sample, so lengths around 8 recur. Pairing needs NFilterMultiPrepareOrder4
 * before the first sample, because creating the fourth-order blocks zeroes the states.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dsp/filters/NFilter.h"
#include "dsp/filters/NFilterKernels.h"
#include "tests/dsp/filters/NFilterTestUtil.h"

using namespace filtertest;

namespace
{

// A chain of five different stable sections, lowest Q first.
std::vector<NFilter> MakeChain(int count)
{
    struct Design
    {
        NFilterType::Enum type;
        double gainDb, hz, q;
    };
    // A chain takes the first count entries, so count must not exceed 5. The fifth is a
    // first-order section, which in a chain of five is also the one left without a partner.
    const Design designs[5] = {
        {NFilterType::LowPass, 0.0, 9000.0, 0.9},   {NFilterType::Peak, 6.0, 700.0, 2.0},
        {NFilterType::HighPass, 0.0, 80.0, 0.7},    {NFilterType::LowShelf, -4.0, 300.0, 0.8},
        {NFilterType::HighPass6, 0.0, 40.0, 1.0},
    };
    std::vector<NFilter> chain(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        chain[size_t(k)].Initialize(designs[k].type, designs[k].gainDb, designs[k].hz, 48000.0, designs[k].q);
    return chain;
}

// The length of got decides how much is compared; want must be at least as long.
double MaxError(std::vector<float> const& got, std::vector<double> const& want)
{
    double e = 0;
    for (size_t i = 0; i < got.size(); ++i)
        e = std::max(e, std::fabs(double(got[i]) - want[i]));
    return e;
}

} // namespace

// The group path (n >= 8), the per-sample path and their mix agree with a plain recursion.
TEST(NFilterKernels, SingleSectionEqualsPlainRecursion)
{
    // 7 stays below the group path and 8 is the shortest call to enter it; 11 and 13 leave samples
    // over after the groups.
    for (int n : {7, 8, 11, 13, 256, 1000})
    {
        NFilter f;
        f.Initialize(NFilterType::Peak, 9.0, 1500.0, 44100.0, 3.0);
        const auto x = Noise(n, 17);
        const auto want = PlainChain({&f}, x);
        std::vector<float> out(x.size());
        NFilterState s;
        NFilterProcessSamplesFloat(f, s, x.data(), out.data(), n);
        EXPECT_LT(MaxError(out, want), 2e-6) << "n " << n;
        // In place gives the same.
        std::vector<float> io = x;
        // The second run needs its own state, since s now holds the end of the first. Equal input
        // and output pointers are allowed, so a kernel must read each sample before it overwrites
        // it.
        NFilterState t;
        NFilterProcessSamplesFloat(f, t, io.data(), io.data(), n);
        EXPECT_EQ(io, out) << "n " << n;
    }
}

TEST(NFilterKernels, ChainsEqualPlainRecursion)
{
    for (int count = 1; count <= 5; ++count)
        for (int n : {7, 8, 11, 13, 600})
            for (char pair : {0, 1})
            {
                auto chain = MakeChain(count);
                std::vector<NFilterState> states(chain.size());
                // Preparation belongs before the first sample; in mid-stream the new blocks would
                // wipe the history. A single section has no partner and runs alone even with pair
                // set.
                if (pair)
                    NFilterMultiPrepareOrder4(chain.data(), states.data(), count);
                // These point into chain, which must not be resized while they are in use.
                std::vector<NFilter const*> refs;
                for (auto const& f : chain)
                    refs.push_back(&f);
                const auto x = Noise(n, 99);
                const auto want = PlainChain(refs, x);
                std::vector<float> out = x;
                NFilterMultiProcessSamples(chain.data(), states.data(), count, out.data(), out.data(), n, pair);
                EXPECT_LT(MaxError(out, want), 1e-5) << "count " << count << " n " << n << " pair " << int(pair);
            }
}

// The paired chain computes the same recursion as the unpaired one, in the block and the
// per-sample paths, for every pair layout up to five sections.
TEST(NFilterKernels, PairedAndUnpairedChainsAgree)
{
    for (int count = 2; count <= 5; ++count)
    {
        auto paired = MakeChain(count), plain = MakeChain(count);
        // The paired states start at 0.5 so that the zeroing shows. With 5 sections the first four
        // are cleared and the fifth keeps 0.5; with 4 all are cleared.
        std::vector<NFilterState> ps(size_t(count), NFilterState{0.5, 0.5, 0.5, 0.5}), us(static_cast<size_t>(count));
        NFilterMultiPrepareOrder4(paired.data(), ps.data(), count);
        EXPECT_TRUE(paired[0].allowOrder4);
        for (int k = 0; k < count; ++k)
            EXPECT_EQ(ps[size_t(k)].y1, k < count - count % 2 ? 0.0 : 0.5) << "creating a pair zeroes its states";
        // Resets the section that may have stayed unpaired, so that both chains start from
        // silence.
        ps[size_t(count - 1)] = NFilterState();
        EXPECT_NE(paired[0].order4, nullptr);
        EXPECT_EQ(paired[size_t(count - 1)].order4, nullptr) << "the last section never leads a pair";
        const auto x = Noise(4000, 5);
        std::vector<float> a(x.size()), b(x.size());
        // Block sizes mixing group chunks, tails and short per-sample blocks.
        const int steps[] = {300, 5, 8, 1, 777, 3, 1024, 11};
        int pos = 0;
        for (int k = 0; pos < int(x.size()); ++k)
        {
            // One round of steps is 2129 samples. The second round is cut short when 1024 is due
            // and only 777 samples remain.
            const int step = std::min(steps[k % 8], int(x.size()) - pos);
            NFilterMultiProcessSamples(paired.data(), ps.data(), count, x.data() + pos, a.data() + pos, step, 1);
            // The plain chain gets the same pair flag, but it was never prepared and so runs
            // section by section.
            NFilterMultiProcessSamples(plain.data(), us.data(), count, x.data() + pos, b.data() + pos, step, 1);
            pos += step;
        }
        for (int i = 0; i < pos; ++i)
            ASSERT_NEAR(a[size_t(i)], b[size_t(i)], 2e-5) << "count " << count << " sample " << i;
    }
}

// A chain whose sections were never prepared runs them as biquads instead of allocating.
TEST(NFilterKernels, PairingWithoutPreparedSectionsDoesNotAllocate)
{
    auto chain = MakeChain(4);
    // Set by hand, this gives the permission without the blocks. Sections 0 and 2 would lead the
    // pairs, so those are the two pointers that must stay null.
    chain[0].allowOrder4 = true;
    std::vector<NFilterState> states(4);
    auto x = Noise(512, 3);
    NFilterMultiProcessSamples(chain.data(), states.data(), 4, x.data(), x.data(), 512, 1);
    EXPECT_EQ(chain[0].order4, nullptr);
    EXPECT_EQ(chain[2].order4, nullptr);
}

struct SplitCase
{
    // Becomes part of the test name, where only letters, digits and underscores are allowed.
    char const* name;
    std::vector<int> blocks; // repeated until the signal ends
};

class NFilterKernelSplit : public ::testing::TestWithParam<SplitCase>
{
};

// Every kernel gives the same output for one block, sample by sample, and odd or prime splits.
TEST_P(NFilterKernelSplit, OutputIndependentOfBlockSize)
{
    const int total = 2048;
    const auto x = Noise(total, 2024);
    using Runner = std::function<void(float const*, float*, int)>;
    // make builds a fresh filter and state at each call, so the whole run and the split run cannot
    // share history. The tolerance covers the rounding difference between group and per-sample
    // arithmetic.
    struct Kernel
    {
        char const* name;
        std::function<Runner()> make;
        double tolerance;
    };
    // Wraps a kernel for one section. Filter and state are held by shared pointers because
    // std::function copies its closure, and every copy must continue the same stream.
    auto single = [](auto fn) {
        return [fn]() -> Runner {
            auto f = std::make_shared<NFilter>();
            f->Initialize(NFilterType::LowShelf, 8.0, 400.0, 48000.0, 0.9);
            auto s = std::make_shared<NFilterState>();
            return [f, s, fn](float const* in, float* out, int n) { fn(*f, *s, in, out, n); };
        };
    };
    // The same for a chain; preparing happens here, once per stream, and not in the runner, which
    // is called for every block.
    auto chain = [](int count, char pair) {
        return [count, pair]() -> Runner {
            auto c = std::make_shared<std::vector<NFilter>>(MakeChain(count));
            auto s = std::make_shared<std::vector<NFilterState>>(size_t(count));
            if (pair)
                NFilterMultiPrepareOrder4(c->data(), s->data(), count);
            return [c, s, count, pair](float const* in, float* out, int n) {
                NFilterMultiProcessSamples(c->data(), s->data(), count, in, out, n, pair);
            };
        };
    };
    const Kernel kernels[] = {
        {"float", single([](NFilter& f, NFilterState& s, float const* i, float* o, int n) {
             NFilterProcessSamplesFloat(f, s, i, o, n);
         }),
         1e-6},
        {"clipped", single([](NFilter& f, NFilterState& s, float const* i, float* o, int n) {
             NFilterProcessSamplesFloatClipped(f, s, i, o, n);
         }),
         1e-6},
        {"saturation", single([](NFilter& f, NFilterState& s, float const* i, float* o, int n) {
             // A tolerance of 0 demands identical output for every split from this kernel.
             NFilterProcessSamplesFloatWithSaturation(f, s, i, o, n, 0.7);
         }),
         0.0},
        {"block4", single([](NFilter& f, NFilterState& s, float const* i, float* o, int n) {
             // This kernel works on doubles, so the samples are widened on the way in and narrowed
             // on the way out; its state stays in double throughout.
             std::vector<double> a(i, i + n), b(static_cast<size_t>(n));
             NFilterProcessSamplesBlock4(f, s, a.data(), b.data(), n);
             for (int k = 0; k < n; ++k)
                 o[k] = float(b[size_t(k)]);
         }),
         1e-6},
        {"order1",
         []() -> Runner {
             // The first-order kernel keeps no state of its own: it returns its last output, which
             // the caller must hand to the next call.
             auto y = std::make_shared<double>(0.0);
             return [y](float const* in, float* out, int n) {
                 *y = NFilterOrder1ProcessSamples(out, in, n, 0.05, 0.95, *y);
             };
         },
         1e-6},
        {"chain1", chain(1, 0), 1e-6},
        {"chain3", chain(3, 0), 2e-5},
        {"chain5", chain(5, 0), 2e-5},
        {"chain4paired", chain(4, 1), 2e-5},
        {"chain5paired", chain(5, 1), 2e-5},
    };
    for (auto const& k : kernels)
    {
        std::vector<float> whole(total), split(total);
        k.make()(x.data(), whole.data(), total);
        Runner run = k.make();
        int pos = 0;
        for (size_t b = 0; pos < total; ++b)
        {
            // The list repeats until the signal ends, so it needs at least one positive length. A
            // length of 0 makes a call that must leave the stream as it was.
            const int n = std::min(GetParam().blocks[b % GetParam().blocks.size()], total - pos);
            run(x.data() + pos, split.data() + pos, n);
            pos += n;
        }
        for (int i = 0; i < total; ++i)
            ASSERT_NEAR(split[size_t(i)], whole[size_t(i)], k.tolerance) << k.name << " sample " << i;
    }
}

// Blocks of 37 end with one of 13 samples, and blocks of 509 with one of 12.
INSTANTIATE_TEST_SUITE_P(Blocks, NFilterKernelSplit,
                         ::testing::Values(SplitCase{"sample_by_sample", {1}}, SplitCase{"odd", {37}},
                                           SplitCase{"prime", {509}}, SplitCase{"mixed", {7, 8, 11, 13, 256, 0}}),
                         [](auto const& p) { return std::string(p.param.name); });

TEST(NFilterKernels, BlockMatrixIsRebuiltOnlyByGroupCalls)
{
    NFilter f;
    f.Initialize(NFilterType::LowPass, 0.0, 1000.0, 48000.0, 0.7);
    NFilterState s;
    std::vector<float> x(8, 0.25f);
    NFilterProcessSamplesFloat(f, s, x.data(), x.data(), 7);
    // Seven samples go through the plain recursion, which needs no matrix, so the section stays
    // marked as changed until a call long enough to use one.
    EXPECT_TRUE(f.changed);
    EXPECT_EQ(f.blockMatrix, nullptr);
    NFilterProcessSamplesFloat(f, s, x.data(), x.data(), 8);
    EXPECT_FALSE(f.changed);
    EXPECT_EQ(f.blockMatrix, f.blockStorage);
    // Aligned 256-bit loads need an address that is a multiple of 32.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(f.blockMatrix) % 32, 0u);
}

TEST(NFilterKernels, UnstableSectionSaturatesAtTheClamp)
{
    for (bool clipped : {false, true})
    {
        NFilter f;
        // The coefficients are written directly to get a pole at 2.5. Whoever does so must set
        // changed as well, or a group call could use a matrix of older coefficients.
        f.b0 = 1.0;
        f.b1 = f.b2 = f.negA2 = 0.0;
        f.negA1 = 2.5;
        f.changed = true;
        NFilterState s;
        std::vector<float> x(100, 1.0f);
        (clipped ? NFilterProcessSamplesFloatClipped : NFilterProcessSamplesFloat)(f, s, x.data(), x.data(), 100);
        // The recursion y = 1 + 2.5 y' gives 1, 3.5, 9.75, 25.375, so it passes 10 at the fourth
        // sample; it passes 100000 at the fourteenth. From the limit the next value is again
        // beyond it, so the output stays there and does not swing back.
        const float limit = clipped ? 10.0f : 100000.0f;
        for (float v : x)
            ASSERT_LE(std::fabs(v), limit);
        EXPECT_EQ(x.back(), limit);
        EXPECT_EQ(x[90], limit);
    }
}

TEST(NFilterKernels, SaturatingMemory)
{
    NFilter f;
    f.Initialize(NFilterType::LowPass, 0.0, 2000.0, 48000.0, 0.7);
    const auto x = Noise(300, 8);
    std::vector<float> a(x.size()), b(x.size());
    NFilterState sa, sb;
    NFilterProcessSamplesFloatWithSaturation(f, sa, x.data(), a.data(), 300, 0.0);
    // One sample per call keeps this run on the per-sample path. A single call of 300 would use
    // groups, whose rounding may differ, and the comparison is exact.
    for (size_t i = 0; i < x.size(); ++i)
        NFilterProcessSamplesFloat(f, sb, x.data() + i, b.data() + i, 1);
    EXPECT_EQ(a, b) << "amount 0 is the plain per-sample kernel";

    // Identity section, amount 1: the memory holds S(y).
    struct Row
    {
        float input;
        double saturated;
    };
    for (Row r :
         {Row{0.0f, 0.0}, Row{2.65f, 0.99020654669}, Row{10.0f, 1.1125329449526}, Row{-10.0f, -1.1125329449526}})
    {
        NFilter id;
        // Initialize fills the rest of the section before its coefficients are replaced by a pure
        // pass-through.
        id.Initialize(NFilterType::Peak, 0.0, 1000.0, 48000.0, 1.0);
        id.b0 = 1.0;
        id.b1 = id.b2 = id.negA1 = id.negA2 = 0.0;
        NFilterState s;
        float out = 0;
        NFilterProcessSamplesFloatWithSaturation(id, s, &r.input, &out, 1, 1.0);
        // Only the remembered output is bent: the sample written out and the remembered input stay
        // at 10 while y1 becomes 1.1125. The curve is odd and can exceed 1.
        EXPECT_EQ(out, r.input);
        EXPECT_NEAR(s.y1, r.saturated, 1e-6) << r.input;
        EXPECT_EQ(s.x1, double(r.input));
    }
}

TEST(NFilterKernels, FirstOrderKernel)
{
    const auto x = Noise(11, 4);
    std::vector<float> out(11, 7.0f);
    // With no samples the previous output comes back unchanged and the buffer is not touched.
    EXPECT_EQ(NFilterOrder1ProcessSamples(out.data(), x.data(), 0, 0.3, 0.5, 1.25), 1.25);
    EXPECT_EQ(out[0], 7.0f);
    // Without feedback the previous output of 1.25 must leave no trace.
    NFilterOrder1ProcessSamples(out.data(), x.data(), 11, 0.3, 0.0, 1.25);
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_FLOAT_EQ(out[i], float(0.3 * x[i]));
    double y = 0.5, want = 0.5;
    y = NFilterOrder1ProcessSamples(out.data(), x.data(), 11, 0.2, 0.9, y);
    for (float v : x)
        want = 0.2 * v + 0.9 * want;
    // The tolerance is finer than float precision: the returned value is the double from the
    // recursion, not the float written to the buffer.
    EXPECT_NEAR(y, want, 1e-12);
}

TEST(NFilterKernels, EmptyChainCopies)
{
    const auto x = Noise(20, 1);
    std::vector<float> out(20, 0.0f);
    // With no sections the arrays are never read, so null is allowed, and the input still has to
    // reach the output.
    NFilterMultiProcessSamples(nullptr, nullptr, 0, x.data(), out.data(), 20, 1);
    EXPECT_EQ(out, x);
}

// Regression: a NaN reached the section state through the clamp and the channel stayed NaN
// until reset. Now the bad output becomes 0, the state is cleared and the signal recovers.
TEST(NFilterKernels, NonFiniteInputDoesNotPoisonTheState)
{
    using Runner = std::function<void(std::vector<NFilter>&, std::vector<NFilterState>&, float*, int)>;
    struct Row
    {
        char const* name;
        // Must match the section number that the chain runners below pass as a literal.
        int count;
        Runner run;
    };
    const Row rows[] = {
        {"float", 1, [](auto &f, auto &s, float *io, int n) { NFilterProcessSamplesFloat(f[0], s[0], io, io, n); }},
        {"saturation", 1,
         [](auto &f, auto &s, float *io, int n) {
             NFilterProcessSamplesFloatWithSaturation(f[0], s[0], io, io, n, 0.5);
         }},
        {"block4", 1,
         [](auto &f, auto &s, float *io, int n) {
             std::vector<double> d(io, io + n);
             NFilterProcessSamplesBlock4(f[0], s[0], d.data(), d.data(), n);
             for (int i = 0; i < n; ++i)
                 io[i] = float(d[size_t(i)]);
         }},
        {"chain", 3,
         [](auto &f, auto &s, float *io, int n) { NFilterMultiProcessSamples(f.data(), s.data(), 3, io, io, n, 0); }},
        {"chainPaired", 4,
         [](auto &f, auto &s, float *io, int n) {
             // Prepares on the first run only, so that the second run starts from the states which
             // the bad sample left behind.
             if (f[0].order4 == nullptr)
                 NFilterMultiPrepareOrder4(f.data(), s.data(), 4);
             NFilterMultiProcessSamples(f.data(), s.data(), 4, io, io, n, 1);
         }},
    };
    for (auto const& row : rows)
        for (float bad : {NAN, INFINITY, -INFINITY})
            for (int n : {5, 64})
            {
                auto filters = MakeChain(row.count);
                std::vector<NFilterState> states(size_t(row.count));
                auto x = Noise(n, 77);
                x[2] = bad;
                row.run(filters, states, x.data(), n);
                for (int i = 0; i < n; ++i)
                    ASSERT_TRUE(std::isfinite(x[size_t(i)])) << row.name << " n " << n << " sample " << i;
                // The sum is finite only if none of the four values is NaN or infinite.
                for (auto const& s : states)
                    ASSERT_TRUE(std::isfinite(s.y1 + s.y2 + s.x1 + s.x2)) << row.name;
                auto y = Noise(64, 78);
                row.run(filters, states, y.data(), 64);
                for (float v : y)
                    ASSERT_TRUE(std::isfinite(v)) << row.name;
                // Finite output alone would also come from a channel stuck at zero, so the last
                // sample must be non-zero.
                EXPECT_NE(y[63], 0.0f) << row.name << ": the channel recovers";
            }
}

// Regression: the double kernel wrote the state's inputs into in[-2] and in[-1].
TEST(NFilterKernels, Block4WritesOnlyInsideTheBuffers)
{
    NFilter f;
    f.Initialize(NFilterType::HighPass, 0.0, 300.0, 48000.0, 0.7);
    NFilterState s{0.1, 0.2, 0.3, 0.4};
    const double guard = -12345.0;
    for (int n : {4, 16, 10})
    {
        // Two guard values stand on each side of the n samples. 4 and 16 are whole groups of four,
        // while 10 leaves two samples over.
        std::vector<double> in(size_t(n) + 4, guard), out(size_t(n) + 4, guard);
        for (int i = 0; i < n; ++i)
            in[size_t(i) + 2] = std::sin(0.1 * i);
        NFilterProcessSamplesBlock4(f, s, in.data() + 2, out.data() + 2, n);
        for (int i : {0, 1, n + 2, n + 3})
        {
            EXPECT_EQ(in[size_t(i)], guard) << "n " << n << " index " << i - 2;
            EXPECT_EQ(out[size_t(i)], guard) << "n " << n << " index " << i - 2;
        }
        // With the offset of 2 the newest sample is at index n + 1: x1 is the last input and x2
        // the one before it.
        EXPECT_EQ(s.x1, in[size_t(n) + 1]);
        EXPECT_EQ(s.x2, in[size_t(n)]);
        EXPECT_EQ(s.y1, out[size_t(n) + 1]);
    }
}

// States are flushed at block end, so a decayed filter holds exact zeros, never denormals.
TEST(NFilterKernels, DecayedStatesAreFlushed)
{
    auto chain = MakeChain(3);
    std::vector<NFilterState> states(3);
    NFilter single;
    single.Initialize(NFilterType::LowPass, 0.0, 20.0, 48000.0, 0.7);
    NFilterState s1;
    std::vector<float> buffer(4096, 0.0f);
    buffer[0] = 1.0f;
    // 200 blocks are about 17 seconds. The 20 Hz section shrinks by roughly e^-7.7 per block, so
    // without the flush it would pass through the subnormal range well before the end.
    for (int block = 0; block < 200; ++block)
    {
        NFilterMultiProcessSamples(chain.data(), states.data(), 3, buffer.data(), buffer.data(), 4096, 0);
        std::fill(buffer.begin(), buffer.end(), 0.0f);
        // The chain has overwritten the buffer in place, so the impulse is made again for the
        // single section.
        if (block == 0)
            buffer[0] = 1.0f;
        NFilterProcessSamplesFloat(single, s1, buffer.data(), buffer.data(), 4096);
        // Cleared again so that the chain hears silence in the next block and not the output of
        // the single section.
        std::fill(buffer.begin(), buffer.end(), 0.0f);
    }
    for (auto const& s : states)
        for (double v : {s.y1, s.y2, s.x1, s.x2})
            EXPECT_NE(std::fpclassify(v), FP_SUBNORMAL);
    EXPECT_EQ(s1.y1, 0.0);
    EXPECT_EQ(states[0].y1, 0.0);
}
