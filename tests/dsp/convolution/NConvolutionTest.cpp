// The partitioned convolution against numpy's direct convolution, its stage
// layout, block-split invariance, aliasing, stages spread on the caller or
// late on the pool, and the cross-faded rebuild (linear 50 ms fade, coalesced
// requests, failing builds).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/core/NException.h"
#include "dsp/convolution/NConvolution.h"
#include "dsp/convolution/NConvolutionProcessor.h"
#include "system/module/NGlobals.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using NConv = NConvolution<float, 3>;

constexpr int kInput = 30000;
int const kLengths[] = {1, 255, 256, 257, 300, 1000, 1535, 1536, 1537, 1800, 2000, 6143, 6144, 6145, 8000, 8192, 20000};

// A decaying noise response of length L (seeded by L).
std::vector<float> Response(int L)
{
    std::vector<float> h = zntest::Noise(L, uint64_t(L) + 17);
    for (int i = 0; i < L; ++i)
        h[size_t(i)] *= float(std::exp(-3.0 * i / L));
    return h;
}

// numpy.convolve(x, h)[:len(x)] for every response length, computed once.
std::vector<std::vector<float>> const& NumpyReferences()
{
    static std::vector<std::vector<float>> references = [] {
        std::vector<float> const x = zntest::Noise(kInput, 5);
        tooltest::Bytes input(reinterpret_cast<unsigned char const*>(x.data()),
                              reinterpret_cast<unsigned char const*>(x.data() + x.size()));
        std::string lengths;
        for (int L : kLengths)
        {
            std::vector<float> const h = Response(L);
            input.insert(input.end(), reinterpret_cast<unsigned char const*>(h.data()),
                         reinterpret_cast<unsigned char const*>(h.data() + h.size()));
            lengths += std::to_string(L) + ",";
        }
        tooltest::ToolResult const r =
            tooltest::RunPython("import sys, numpy as np\n"
                                "data = np.frombuffer(sys.stdin.buffer.read(), dtype='<f4').astype(np.float64)\n"
                                "n = int(sys.argv[1]); x = data[:n]; pos = n\n"
                                "for L in [int(v) for v in sys.argv[2].split(',') if v]:\n"
                                "    h = data[pos:pos + L]; pos += L\n"
                                "    sys.stdout.buffer.write(np.convolve(x, h)[:n].astype('<f4').tobytes())\n",
                                {std::to_string(kInput), lengths}, input);
        std::vector<std::vector<float>> out;
        EXPECT_EQ(r.status, 0) << "numpy failed";
        size_t const bytes = size_t(kInput) * sizeof(float);
        if (r.output.size() != bytes * std::size(kLengths))
            return out;
        for (size_t i = 0; i < std::size(kLengths); ++i)
        {
            std::vector<float> y(static_cast<size_t>(kInput));
            std::memcpy(y.data(), r.output.data() + i * bytes, bytes);
            out.push_back(std::move(y));
        }
        return out;
    }();
    return references;
}

// Runs x through a fresh convolution with the given call sizes (cycled; 0 = seeded random 1..2000).
std::vector<float> Convolve(NConv& conv, std::vector<float> const& x, std::vector<int> const& calls, bool inPlace)
{
    NConv::State state;
    conv.InitializeState(state);
    std::vector<float> y(x.size());
    if (inPlace)
        y = x;
    uint64_t r = 99;
    size_t done = 0;
    for (size_t call = 0; done < x.size(); ++call)
    {
        int n = calls[call % calls.size()];
        if (n == 0)
        {
            r = r * 6364136223846793005ull + 1442695040888963407ull;
            n = 1 + int((r >> 33) % 2000);
        }
        n = int(std::min<size_t>(size_t(n), x.size() - done));
        if (inPlace)
            conv.ProcessSamples(state, y.data() + done, y.data() + done, n);
        else
            conv.ProcessSamples(state, x.data() + done, y.data() + done, n);
        done += size_t(n);
    }
    return y;
}

double MaxAbs(std::vector<float> const& y)
{
    double m = 0.0;
    for (float v : y)
        m = std::max(m, double(std::fabs(v)));
    return m;
}

struct CallCase
{
    char const* name;
    std::vector<int> calls;
};

CallCase const kCalls[] = {{"one", {1}},         {"seven", {7}},    {"block", {128}}, {"block_plus_one", {129}},
                           {"thousand", {1000}}, {"large", {4096}}, {"random", {0}}};
} // namespace

TEST(NConvolution, EqualsNumpyConvolveForEveryLengthAndCallSize)
{
    auto const& references = NumpyReferences();
    ASSERT_EQ(references.size(), std::size(kLengths));
    std::vector<float> const x = zntest::Noise(kInput, 5);
    int checked = 0;
    for (size_t li = 0; li < std::size(kLengths); ++li)
    {
        int const L = kLengths[li];
        std::vector<float> const h = Response(L);
        NConv conv;
        conv.Initialize(h.data(), L, 1);
        // Stage 0 takes the head's taps 128..255 through its spectra; the float
        // sums of every path stay within 2e-6 of the largest output (about 1e-6
        // measured, half of it the reference's own rounding to float).
        double const tolerance = 2e-6 * MaxAbs(references[li]);
        for (CallCase const& calls : kCalls)
        {
            std::vector<float> const y = Convolve(conv, x, calls.calls, false);
            double worst = 0.0;
            size_t at = 0;
            for (size_t i = 0; i < y.size(); ++i)
            {
                double const e = std::fabs(double(y[i]) - double(references[li][i]));
                if (e > worst)
                {
                    worst = e;
                    at = i;
                }
            }
            EXPECT_LE(worst, tolerance) << "L=" << L << " calls " << calls.name << " at sample " << at;
            ++checked;
        }
    }
    EXPECT_EQ(checked, int(std::size(kLengths) * std::size(kCalls)));
}

TEST(NConvolution, InPlaceAndOneSampleCallsMatchOneCall)
{
    std::vector<float> const x = zntest::Noise(kInput, 5);
    for (int L : {300, 2000, 8000})
    {
        std::vector<float> const h = Response(L);
        NConv conv;
        conv.Initialize(h.data(), L, 1);
        std::vector<float> const whole = Convolve(conv, x, {1000}, false);
        std::vector<float> const single = Convolve(conv, x, {1}, false);
        std::vector<float> const aliased = Convolve(conv, x, {37, 1, 500}, true);
        for (size_t i = 0; i < x.size(); ++i)
        {
            ASSERT_EQ(single[i], whole[i]) << "L=" << L << " sample " << i;
            ASSERT_NEAR(aliased[i], whole[i], 1e-6f) << "L=" << L << " sample " << i;
        }
    }
}

TEST(NConvolution, StageLayoutFollowsTheResponseLength)
{
    struct Layout
    {
        int L;
        int stages, direct, p0, p1, p2, d1, d2;
    };
    Layout const layouts[] = {
        {1000, 1, 256, 6, 0, 0, 0, 0},
        {2000, 2, 256, 6, 2, 0, 0, 0},
        {8000, 3, 256, 9, 9, 1, 3, 3},
        {200, 0, 208, 0, 0, 0, 0, 0},
    };
    for (Layout const& e : layouts)
    {
        std::vector<float> const h = Response(e.L);
        NConv conv;
        conv.Initialize(h.data(), e.L, 1);
        EXPECT_EQ(conv.stageCount, e.stages) << e.L;
        EXPECT_EQ(conv.directLength, e.direct) << e.L;
        EXPECT_EQ(int(conv.partitions[0].size()), e.p0) << e.L;
        EXPECT_EQ(int(conv.partitions[1].size()), e.p1) << e.L;
        EXPECT_EQ(int(conv.partitions[2].size()), e.p2) << e.L;
        EXPECT_EQ(conv.delayCounts[1], e.d1) << e.L;
        EXPECT_EQ(conv.delayCounts[2], e.d2) << e.L;
    }
    // L = 8000 covers 256 + 9·128 + 9·512 + 2048 = 8064 taps.
    std::vector<float> const h = Response(8000);
    NConv conv;
    conv.Initialize(h.data(), 8000, 1);
    int covered = 256;
    for (int s = 0; s < conv.stageCount; ++s)
        covered += int(conv.partitions[s].size()) * conv.blockSizes[s];
    EXPECT_EQ(covered, 8064);
}

TEST(NConvolution, WithoutResponseItPassesThrough)
{
    std::vector<float> const x = zntest::Noise(3000, 3);
    NConv conv;
    EXPECT_EQ(Convolve(conv, x, {100}, false), x);
    std::vector<float> const h = Response(1000);
    conv.Initialize(h.data(), 1000, 1);
    conv.Initialize(h.data(), 0, 1);
    EXPECT_EQ(conv.stageCount, 0);
    EXPECT_EQ(Convolve(conv, x, {100}, false), x);
    conv.Initialize(h.data(), 1000, 1);
    conv.Clear();
    EXPECT_EQ(Convolve(conv, x, {100}, false), x);
}

namespace
{
// Holds a pool worker for a while, so stage tasks queue behind it.
class BusyTask final : public NThreadPool::Task
{
public:
    void ProcessTask() override { std::this_thread::sleep_for(std::chrono::milliseconds(40)); }
};
} // namespace

TEST(NConvolution, LateStagesMakeTheAudioThreadWaitAndNeverDropABlock)
{
    auto const& references = NumpyReferences();
    ASSERT_EQ(references.size(), std::size(kLengths));
    size_t const li = std::size(kLengths) - 1; // 20000 taps: three stages
    std::vector<float> const h = Response(kLengths[li]);
    std::vector<float> const x = zntest::Noise(kInput, 5);
    NConv conv;
    conv.poolStages = true;
    conv.Initialize(h.data(), kLengths[li], 1);
    NConv::State state;
    conv.InitializeState(state);
    NThreadPool& pool = NConv::Pool();
    std::vector<std::unique_ptr<BusyTask>> busy;
    for (int i = 0; i < 2 * pool.GetWorkerCount(); ++i)
    {
        busy.push_back(std::make_unique<BusyTask>());
        pool.AddTask(*busy.back(), 4, 0);
    }
    int64_t const waitsBefore = NConv::StageWaits.load();
    std::vector<float> y(x.size());
    for (size_t done = 0; done < x.size(); done += 512)
        conv.ProcessSamples(state, x.data() + done, y.data() + done, int(std::min<size_t>(512, x.size() - done)));
    for (auto& task : busy)
        task->TaskWait(false);
    EXPECT_GT(NConv::StageWaits.load(), waitsBefore);
    double const tolerance = 1e-5 * MaxAbs(references[li]);
    for (size_t i = 0; i < y.size(); ++i)
        ASSERT_NEAR(y[i], references[li][i], tolerance) << "sample " << i;
}

// The larger stages run spread over the caller's 128-sample steps by default:
// the same operations in the same order as whole blocks on the pool, so the
// output is the same bit for bit, and no stage ever waits for another thread,
// even with every pool worker held.
TEST(NConvolution, SpreadStagesOnTheCallerEqualPoolStagesBitForBit)
{
    std::vector<float> const x = zntest::Noise(kInput, 5);
    NThreadPool& pool = NConv::Pool();
    for (int L : {1537, 6145, 20000})
    {
        std::vector<float> const h = Response(L);
        NConv pooled;
        pooled.poolStages = true;
        pooled.Initialize(h.data(), L, 1);
        NConv spread;
        spread.Initialize(h.data(), L, 1);
        ASSERT_GE(spread.stageCount, 2) << L;
        for (CallCase const& calls : kCalls)
        {
            std::vector<float> const expected = Convolve(pooled, x, calls.calls, false);
            std::vector<std::unique_ptr<BusyTask>> busy;
            for (int i = 0; i < pool.GetWorkerCount(); ++i)
            {
                busy.push_back(std::make_unique<BusyTask>());
                pool.AddTask(*busy.back(), 4, 0);
            }
            int64_t const waitsBefore = NConv::StageWaits.load();
            std::vector<float> const y = Convolve(spread, x, calls.calls, false);
            EXPECT_EQ(NConv::StageWaits.load(), waitsBefore) << L << " " << calls.name;
            for (auto& task : busy)
                task->TaskWait(false);
            EXPECT_EQ(std::memcmp(y.data(), expected.data(), y.size() * sizeof(float)), 0)
                << L << " calls " << calls.name;
        }
    }
}

TEST(NConvolution, ProcessingAllocatesNothing)
{
    std::vector<float> const h = Response(20000);
    std::vector<float> const x = zntest::Noise(kInput, 5);
    NConv conv;
    conv.Initialize(h.data(), 20000, 1);
    NConv::State state;
    conv.InitializeState(state);
    std::vector<float> y(x.size());
    zntest::AllocationScope scope;
    for (size_t done = 0; done < x.size(); done += 333)
        conv.ProcessSamples(state, x.data() + done, y.data() + done, int(std::min<size_t>(333, x.size() - done)));
    EXPECT_EQ(scope.Count(), 0);
}

// Uniform 128-sample partitions (stage 0 alone) for every length, against
// numpy: the same bound as the staged layout (about 1e-6 of the largest
// output measured).
TEST(NConvolution, UniformPartitionsEqualNumpyConvolve)
{
    auto const& references = NumpyReferences();
    ASSERT_EQ(references.size(), std::size(kLengths));
    std::vector<float> const x = zntest::Noise(kInput, 5);
    for (size_t li = 0; li < std::size(kLengths); ++li)
    {
        int const L = kLengths[li];
        std::vector<float> const h = Response(L);
        NConv conv;
        conv.uniformTaps = 1 << 20;
        conv.Initialize(h.data(), L, 1);
        EXPECT_LE(conv.stageCount, 1) << L;
        double const tolerance = 2e-6 * MaxAbs(references[li]);
        for (CallCase const& calls : {kCalls[1], kCalls[5], kCalls[6]})
        {
            std::vector<float> const y = Convolve(conv, x, calls.calls, false);
            double worst = 0.0;
            for (size_t i = 0; i < y.size(); ++i)
                worst = std::max(worst, std::fabs(double(y[i]) - double(references[li][i])));
            EXPECT_LE(worst, tolerance) << "L=" << L << " calls " << calls.name;
        }
    }
}

// Two convolutions of one input run as a pair give what each gives alone, bit
// for bit: with equal and with different stage layouts, with the second
// state started later (nothing to share until both restart), in place, and
// for any cut of the calls. A pair allocates nothing.
TEST(NConvolution, PairEqualsTwoSeparateCallsBitForBit)
{
    struct Case
    {
        char const* name;
        int first, second;
        int uniform;
        int lateStart; // samples the first state runs alone
    };
    Case const cases[] = {{"uniform, equal lengths", 1656, 2277, 4096, 0},
                          {"staged, different layouts", 1000, 2000, 0, 0},
                          {"staged, three stages each", 8000, 8192, 0, 0},
                          {"one passes through", 0, 2000, 0, 0},
                          {"second started later", 2000, 2000, 0, 300}};
    std::vector<float> const x = zntest::Noise(12000, 8);
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        NConv a, b;
        a.uniformTaps = b.uniformTaps = row.uniform;
        std::vector<float> const ha = Response(std::max(row.first, 1)), hb = Response(row.second);
        a.Initialize(ha.data(), row.first, 1);
        b.Initialize(hb.data(), row.second, 1);
        for (CallCase const& calls : {kCalls[0], kCalls[2], kCalls[3], kCalls[6]})
        {
            SCOPED_TRACE(calls.name);
            NConv::State sa, sb, alone;
            a.InitializeState(sa);
            b.InitializeState(sb);
            b.InitializeState(alone);
            std::vector<float> const wantA = Convolve(a, x, calls.calls, false);
            std::vector<float> ya(x.size()), yb(x.size()), wantB(x.size());
            // The second's reference starts where the pair's second state does.
            a.ProcessSamples(sa, x.data(), ya.data(), row.lateStart);
            b.ProcessSamples(alone, x.data() + row.lateStart, wantB.data() + row.lateStart,
                             int(x.size()) - row.lateStart);
            std::vector<float> io = x;
            uint64_t r = 7;
            zntest::AllocationScope scope;
            for (size_t done = size_t(row.lateStart), call = 0; done < x.size(); ++call)
            {
                int n = calls.calls[call % calls.calls.size()];
                if (n == 0)
                {
                    r = r * 6364136223846793005ull + 1442695040888963407ull;
                    n = 1 + int((r >> 33) % 2000);
                }
                n = int(std::min<size_t>(size_t(n), x.size() - done));
                // The first output in place of the input.
                a.ProcessSamplesPair(sa, b, sb, io.data() + done, io.data() + done, yb.data() + done, n);
                done += size_t(n);
            }
            EXPECT_EQ(scope.Count(), 0);
            std::copy(io.begin() + row.lateStart, io.end(), ya.begin() + row.lateStart);
            EXPECT_EQ(std::memcmp(ya.data(), wantA.data(), x.size() * sizeof(float)), 0);
            EXPECT_EQ(std::memcmp(yb.data() + row.lateStart, wantB.data() + row.lateStart,
                                  (x.size() - size_t(row.lateStart)) * sizeof(float)),
                      0);
        }
    }
}

// ---- cross-faded processor ----

namespace
{
// A processor whose response is a single tap of a settable gain (a scaled
// delta), so the two sets' outputs are known exactly.
class NGainConvolution final : public NConvolutionProcessor<float, 3>
{
public:
    ~NGainConvolution() override { StopBuild(); }
    void GenerateIR(Set& set) override
    {
        ++builds;
        if (failNext.exchange(false))
            throw std::runtime_error("injected");
        float const g = gain.load();
        std::vector<float> h(length, 0.0f);
        h[0] = g;
        for (auto& conv : set.convolutions)
            conv->Initialize(h.data(), int(h.size()), 1);
        if (delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    }
    std::atomic<float> gain{1.0f};
    std::atomic<int> builds{0};
    std::atomic<bool> failNext{false};
    std::atomic<int> delayMs{0};
    size_t length = 3000;
};

// Runs constant-one blocks until the processor is steady again, plus one
// block; returns the output.
std::vector<float> RunUntilSteady(NGainConvolution& p, int block, int maxSamples)
{
    std::vector<float> y;
    std::vector<float> in(static_cast<size_t>(block), 1.0f), out(static_cast<size_t>(block));
    float* ins[1] = {in.data()};
    float* outs[1] = {out.data()};
    int steadyBlocks = 0;
    for (int done = 0; done < maxSamples; done += block)
    {
        p.ProcessSamples(ins, outs, block);
        y.insert(y.end(), out.begin(), out.end());
        if (!p.fading && !p.buildQueued && !p.updateRequested.load() && done > 0 && ++steadyBlocks == 2)
            break;
        if (p.buildQueued && !p.nextReady.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return y;
}
} // namespace

// A set without a response holds no convolutions or states (a rotary speaker
// has four processors, most without a response) and passes through bit for
// bit, alone, fading and as a pair with a built one.
TEST(NProcessorCrossFaded, SetWithoutResponseHoldsNothingAndPassesThrough)
{
    class NEmpty final : public NConvolutionProcessor<float, 3>
    {
    public:
        ~NEmpty() override { StopBuild(); }
        void GenerateIR(Set& set) override
        {
            if (empty)
                set.Clear();
            else
                for (auto& conv : set.convolutions)
                    conv->Initialize(response.data(), int(response.size()), 1);
        }
        bool empty = true;
        std::vector<float> response = std::vector<float>(700, 0.25f);
    };
    NEmpty p;
    p.Initialize(2, 48000.0, 1);
    ASSERT_EQ(p.current->GetChannelCount(), 0);
    EXPECT_TRUE(p.current->states.empty());
    NEmpty built;
    built.empty = false;
    built.Initialize(2, 48000.0, 1);
    ASSERT_EQ(built.current->GetChannelCount(), 2);

    std::vector<float> a(300), b(300);
    for (size_t i = 0; i < a.size(); ++i)
    {
        a[i] = std::sin(0.37f * float(i)) * 1.3f + 1e-30f;
        b[i] = -0.5f * a[i] + float(i) * 1e-3f;
    }
    std::vector<float> oA(300), oB(300), pA(300), pB(300);
    float* ins[2] = {a.data(), b.data()};
    float* outs[2] = {oA.data(), oB.data()};
    float* pairOuts[2] = {pA.data(), pB.data()};
    p.ProcessSamples(ins, outs, 300);
    EXPECT_EQ(0, std::memcmp(oA.data(), a.data(), a.size() * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(oB.data(), b.data(), b.size() * sizeof(float)));
    // As the first and as the second of a pair: the built one gives what it gives alone.
    NEmpty alone;
    alone.empty = false;
    alone.Initialize(2, 48000.0, 1);
    std::vector<float> lA(300), lB(300);
    float* aloneOuts[2] = {lA.data(), lB.data()};
    alone.ProcessSamples(ins, aloneOuts, 300);
    built.ProcessSamplesPair(p, ins, pairOuts, outs, 300);
    EXPECT_EQ(pA, lA);
    EXPECT_EQ(pB, lB);
    EXPECT_EQ(0, std::memcmp(oA.data(), a.data(), a.size() * sizeof(float)));
    // A rebuild with a response fades in from the pass-through set.
    p.empty = false;
    p.Rebuild();
    p.ProcessSamples(ins, outs, 300);
    EXPECT_TRUE(p.fading);
    EXPECT_EQ(p.current->GetChannelCount(), 0);
}

TEST(NProcessorCrossFaded, InitializeWithBuildNowLeavesNoFade)
{
    NGainConvolution p;
    p.gain = 0.5f;
    p.Initialize(1, 44100.0, 1);
    EXPECT_FALSE(p.fading);
    EXPECT_FALSE(p.buildQueued);
    std::vector<float> in(64, 1.0f), out(64);
    float* ins[1] = {in.data()};
    float* outs[1] = {out.data()};
    p.ProcessSamples(ins, outs, 64);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[63], 0.5f);
}

TEST(NProcessorCrossFaded, RebuildFadesLinearlyOver50msAcrossBlocks)
{
    for (int block : {64, 1000, 4096})
    {
        SCOPED_TRACE(block);
        NGainConvolution p;
        p.gain = 1.0f;
        p.Initialize(1, 44100.0, 1);
        p.gain = 3.0f;
        p.RequestUpdate();
        std::vector<float> const y = RunUntilSteady(p, block, 44100 * 4);
        EXPECT_EQ(p.builds.load(), 2);
        // Find the first sample that left the old output 1.0.
        size_t start = 0;
        while (start < y.size() && y[start] == 1.0f)
            ++start;
        ASSERT_LT(start + 2205, y.size());
        // out = 1·w_old + 3·w_new with w_old + w_new = 1: w_new rises by 1/2205 a sample.
        for (int i = 0; i < 2205; ++i)
        {
            double const wNew = (y[start + size_t(i)] - 1.0) / 2.0;
            ASSERT_NEAR(wNew, double(i + 1) / 2205.0, 2e-5) << "fade sample " << i;
        }
        for (size_t i = start + 2205; i < y.size(); ++i)
            ASSERT_EQ(y[i], 3.0f) << "after the fade, sample " << i;
    }
}

// A rebuild on the main thread fades in from the very next block, and one made
// during a fade from the block after that fade ends: at samples fixed by when
// it was made. Rebuilds during a fade coalesce, and no pool build is queued.
TEST(NProcessorCrossFaded, RebuildFadesInAtABlockFixedByTheCall)
{
    NGainConvolution p;
    p.length = 1;
    p.Initialize(1, 1000.0, 1); // a fade of 50 samples
    std::vector<float> y;
    auto run = [&](int blocks) {
        for (int b = 0; b < blocks; ++b)
        {
            std::vector<float> io(10, 1.0f);
            float* ptr[1] = {io.data()};
            p.ProcessSamples(ptr, ptr, 10);
            y.insert(y.end(), io.begin(), io.end());
        }
    };
    run(3);
    p.gain = 3.0f;
    p.Rebuild();
    EXPECT_EQ(p.builds.load(), 2);
    run(2);
    ASSERT_TRUE(p.fading);
    p.gain = 5.0f;
    p.Rebuild();
    p.Rebuild();
    EXPECT_EQ(p.builds.load(), 4);
    run(12);
    EXPECT_FALSE(p.fading);
    EXPECT_FALSE(p.buildQueued);
    struct Row
    {
        size_t sample;
        double value;
    };
    // The first fade over samples 30 to 79, the second over 80 to 129; each
    // starts at weight 0 and gains 1/50 a sample.
    for (Row const& row :
         {Row{29, 1.0}, Row{30, 1.0}, Row{31, 1.0 + 2.0 / 50.0}, Row{79, 3.0 - 2.0 / 50.0}, Row{80, 3.0},
          Row{81, 3.0 + 2.0 / 50.0}, Row{129, 5.0 - 2.0 / 50.0}, Row{130, 5.0}, Row{169, 5.0}})
        EXPECT_NEAR(y[row.sample], row.value, 1e-5) << "sample " << row.sample;
}

TEST(NProcessorCrossFaded, RequestsDuringBuildOrFadeCoalesceIntoOneLaterBuild)
{
    NGainConvolution p;
    p.Initialize(1, 44100.0, 1);
    p.delayMs = 30;
    p.gain = 2.0f;
    p.RequestUpdate();
    std::vector<float> in(256, 1.0f), out(256);
    float* ins[1] = {in.data()};
    float* outs[1] = {out.data()};
    p.ProcessSamples(ins, outs, 256);
    ASSERT_TRUE(p.buildQueued);
    // Three requests while building, more while fading: one more build.
    for (int i = 0; i < 3; ++i)
        p.RequestUpdate();
    p.gain = 4.0f;
    p.delayMs = 0;
    while (!p.nextReady.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    p.ProcessSamples(ins, outs, 256);
    ASSERT_TRUE(p.fading);
    p.RequestUpdate();
    p.RequestUpdate();
    std::vector<float> const y = RunUntilSteady(p, 256, 44100 * 4);
    EXPECT_EQ(p.builds.load(), 3);
    EXPECT_EQ(y.back(), 4.0f);
}

TEST(NProcessorCrossFaded, InPlaceFadeConvolvesTheUnprocessedInput)
{
    NGainConvolution p;
    p.length = 1;
    p.Initialize(1, 1000.0, 1); // a fade of 50 samples
    p.gain = 3.0f;
    // A slow build, so the fade starts on a block after the first hundred samples.
    p.delayMs = 20;
    p.RequestUpdate();
    std::vector<float> y;
    auto const run = [&] {
        std::vector<float> io(10, 1.0f);
        float* ptr[1] = {io.data()};
        p.ProcessSamples(ptr, ptr, 10);
        y.insert(y.end(), io.begin(), io.end());
    };
    for (int block = 0; block < 2000 && (y.size() < 100 || p.fading || p.buildQueued); ++block)
    {
        run();
        if (p.buildQueued)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One block past the fade: its first sample still has the old weight alone, so the new
    // gain is first whole one sample after the fade's last, whenever a slow build began it.
    run();
    size_t start = 0;
    while (start < y.size() && y[start] == 1.0f)
        ++start;
    ASSERT_LT(start + 50, y.size());
    for (int i = 0; i < 50; ++i)
        ASSERT_NEAR(y[start + size_t(i)], 1.0 + 2.0 * (i + 1) / 50.0, 1e-5) << i;
    EXPECT_EQ(y.back(), 3.0f);
}

// A fade that starts at the same sample gives the same samples for any cut of
// the following blocks: its weights used to restart from a float each block.
TEST(NProcessorCrossFaded, FadeIsTheSameForAnyBlockSplit)
{
    std::vector<float> const x = zntest::Noise(12000, 23);
    auto render = [&](std::vector<int> const& sizes) {
        NGainConvolution p;
        p.Initialize(1, 44100.0, 1);
        p.gain = 0.25f;
        p.RequestUpdate();
        std::vector<float> y(x.size());
        float const* source = x.data();
        std::memcpy(y.data(), source, 256 * sizeof(float));
        float* first[1] = {y.data()};
        p.ProcessSamples(first, first, 256); // queues the build
        while (!p.nextReady.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::memcpy(y.data() + 256, source + 256, (x.size() - 256) * sizeof(float));
        size_t next = 0;
        for (size_t done = 256; done < y.size();)
        {
            int const n = int(std::min<size_t>(size_t(sizes[next++ % sizes.size()]), y.size() - done));
            float* io[1] = {y.data() + done};
            p.ProcessSamples(io, io, n);
            done += size_t(n);
        }
        EXPECT_FALSE(p.fading);
        return y;
    };
    std::vector<float> const whole = render({100000});
    for (auto const& sizes : zntest::StandardSplits())
    {
        std::vector<float> const split = render(sizes);
        size_t first = 0;
        while (first < whole.size() && std::memcmp(&split[first], &whole[first], sizeof(float)) == 0)
            ++first;
        EXPECT_EQ(first, whole.size()) << "blocks from " << sizes[0];
    }
}

// A build that throws used to leave "build queued" set, so no later change was
// ever built. Now its end is always published (the failed set passes through)
// and the next request builds again.
TEST(NProcessorCrossFaded, FailedBuildStillEndsAndLaterRequestsBuild)
{
    NGainConvolution p;
    p.gain = 2.0f;
    p.Initialize(1, 1000.0, 1);
    p.failNext = true;
    p.RequestUpdate();
    std::vector<float> y = RunUntilSteady(p, 10, 100000);
    EXPECT_EQ(y.back(), 1.0f); // pass-through after the failed build
    EXPECT_FALSE(p.buildQueued);
    p.gain = 5.0f;
    p.RequestUpdate();
    y = RunUntilSteady(p, 10, 100000);
    EXPECT_EQ(y.back(), 5.0f);
    EXPECT_EQ(p.builds.load(), 3);
}

// Clearing a state used to abandon its stages when a stop "failed", while a
// task might still use them. Stopping now cancels or waits without fail, and
// the stages are destroyed at once, even with runs queued behind busy workers.
TEST(NConvolution, ClearingAStateWithQueuedStagesStopsAndDestroysThem)
{
    std::vector<float> const h = Response(20000);
    std::vector<float> const x = zntest::Noise(8192, 5);
    NConv conv;
    conv.poolStages = true;
    conv.Initialize(h.data(), 20000, 1);
    NThreadPool& pool = NConv::Pool();
    for (int round = 0; round < 3; ++round)
    {
        auto state = std::make_unique<NConv::State>();
        conv.InitializeState(*state);
        std::vector<float> y(x.size());
        conv.ProcessSamples(*state, x.data(), y.data(), 4096 - 512);
        for (auto& stage : state->stages)
            stage->TaskWait(false);
        std::vector<std::unique_ptr<BusyTask>> busy;
        for (int i = 0; i < pool.GetWorkerCount(); ++i)
        {
            busy.push_back(std::make_unique<BusyTask>());
            pool.AddTask(*busy.back(), 4, 0);
        }
        // Completes a block of every stage: both pool stages queue behind the busy workers.
        conv.ProcessSamples(*state, x.data(), y.data(), 512);
        EXPECT_NE(state->stages[2]->GetState(), NThreadPool::Task::kIdle);
        state->Clear();
        EXPECT_TRUE(state->stages.empty());
        conv.InitializeState(*state);
        state.reset();
        for (auto& task : busy)
            task->TaskWait(false);
    }
}
