/*
 * Checks the processors that condense a run of log-magnitude frames into one value per bin: two
 * averages and two peak holds. A test obtains a processor from Make, which creates, initializes
 * and resets it in that order, then pushes frames in with Feed or Process and looks at the bins
 * through Read. What a processor holds between frames is its only state, so the expected numbers
 * follow from the order of the frames fed. Types appear both as enum names and as plain numbers,
 * where 0 and 1 are the averages and 2 and 3 the holds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/spectral/analyzer/NSpectralAnalyzerBlockProcessors.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
using Analyzer = NSpectralAnalyzerT<float, 1024>;
using Type = NSpectralAnalyzerBlockProcessorType;
using FloatList = Analyzer::FloatList;

constexpr int kFFT = 4096;
constexpr int kBins = kFFT / 2;
// 48 kHz with a hop of 1024 samples.
constexpr double kFrameRate = 48000.0 / 1024.0;

FloatList Filled(int n, float v)
{
    FloatList l;
    l.AddMultiple(n, v);
    return l;
}

// Gives null for an unknown type, so a caller that may pass one has to check. Otherwise the
// processor comes back empty and ready for frames. The default rate is that of an undecimated 48
// kHz signal, 46.875 frames per second.
std::unique_ptr<Analyzer::BlockProcessor> Make(int type, int blocks = 3, int fft = kFFT, double rate = kFrameRate)
{
    auto p = Analyzer::CreateBlockProcessor(Type::Enum(type));
    if (p != nullptr)
    {
        p->Initialize(blocks, fft, rate);
        p->Reset(1);
    }
    return p;
}

// The list is filled with 12345 first, a value no test expects, so that a bin which Get leaves
// unwritten shows up in the comparison. An n above the processor's bin count reads past its last
// bin on purpose.
std::vector<float> Read(Analyzer::BlockProcessor& p, int n = kBins)
{
    FloatList out = Filled(n, 12345.0f);
    p.Get(out);
    return std::vector<float>(out.begin(), out.end());
}

void Feed(Analyzer::BlockProcessor& p, float v, int n = kBins)
{
    FloatList f = Filled(n, v);
    p.Process(f);
}

struct EmptyCase
{
    int type;
    float expected;
};

TEST(NSpectralAnalyzerProcessors, EmptyProcessorsReadTheirFloorInEveryBin)
{
    // The comparison further down is exact, so these literals must be the very floats the
    // processors use as their floors. A rounded logarithm would not do, which is why the link to
    // ln(1e-10) is tested apart, with a tolerance.
    const EmptyCase cases[] = {
        {Type::kAverage, -23.02585f},
        {Type::kAverageInfinite, -23.02585f},
        {Type::kMaximum, -400.0f},
        {Type::kMaximumInfinite, -400.0f},
    };
    for (EmptyCase const& c : cases)
    {
        auto p = Make(c.type);
        ASSERT_NE(p, nullptr) << c.type;
        const std::vector<float> v = Read(*p);
        for (int i = 0; i < kBins; ++i)
            ASSERT_EQ(v[size_t(i)], c.expected) << "type " << c.type << " bin " << i;
        // The floor is ln(1e-10) for the averages.
        if (c.type < 2)
        {
            EXPECT_NEAR(c.expected, std::log(1e-10), 1e-5);
        }
    }
}

TEST(NSpectralAnalyzerProcessors, CreatesOneKindPerTypeAndNothingForOthers)
{
    EXPECT_NE(dynamic_cast<Analyzer::BlockProcessorAverage*>(Make(0).get()), nullptr);
    EXPECT_NE(dynamic_cast<Analyzer::BlockProcessorAverageInfinite*>(Make(1).get()), nullptr);
    EXPECT_NE(dynamic_cast<Analyzer::BlockProcessorMaximum*>(Make(2).get()), nullptr);
    EXPECT_NE(dynamic_cast<Analyzer::BlockProcessorMaximumInfinite*>(Make(3).get()), nullptr);
    // The ids just outside 0 to 3 on either side must give a null pointer.
    EXPECT_EQ(Analyzer::CreateBlockProcessor(Type::Enum(4)), nullptr);
    EXPECT_EQ(Analyzer::CreateBlockProcessor(Type::Enum(-1)), nullptr);
}

TEST(NSpectralAnalyzerProcessors, MovingAverageOfThreeBlocks)
{
    auto p = Make(Type::kAverage, 3);
    // Until three frames are held the mean covers only those present: 1, then (1+2)/2 = 1.5, then
    // (1+2+3)/3 = 2. The fourth frame pushes out the first, giving (2+3+4)/3 = 3.
    const float expected[] = {1.0f, 1.5f, 2.0f, 3.0f};
    for (int k = 0; k < 4; ++k)
    {
        Feed(*p, float(k + 1));
        const std::vector<float> v = Read(*p);
        for (int i = 0; i < kBins; ++i)
            ASSERT_FLOAT_EQ(v[size_t(i)], expected[k]) << "after frame " << k + 1 << " bin " << i;
    }
}

// 0.3 s at 46.875 frames per second gives 14 blocks (the state computes the count).
TEST(NSpectralAnalyzerProcessors, MovingAverageOverFourteenBlocksMatchesAPlainMean)
{
    // 46.875 * 0.3 is 14.06, cut to 14. The lower bound of 1 matters for low frame rates, where
    // the product falls below one block.
    const int blocks = std::max(1, int(kFrameRate * 0.3));
    ASSERT_EQ(blocks, 14);
    auto p = Make(Type::kAverage, blocks);
    std::vector<std::vector<float>> frames;
    // Forty frames take a ring of 14 round more than twice, so an error left behind by adding and
    // removing frames would have time to show.
    for (int k = 0; k < 40; ++k)
    {
        std::vector<float> f(kBins);
        for (int i = 0; i < kBins; ++i)
            f[size_t(i)] = float(-20.0 + 15.0 * std::sin(0.37 * k + 0.011 * i) * std::cos(0.05 * k * i));
        frames.push_back(f);
        FloatList l;
        for (float x : f)
            l.Add(x);
        p->Process(l);
        const std::vector<float> v = Read(*p);
        // First frame still inside the window. At k = 5 it is 0 and six frames count; at k = 20 it
        // is 7 and frames 7 to 20 count, fourteen in all.
        const int from = std::max(0, k + 1 - blocks);
        for (int i = 0; i < kBins; i += 97)
        {
            double s = 0.0;
            for (int j = from; j <= k; ++j)
                s += frames[size_t(j)][size_t(i)];
            ASSERT_NEAR(v[size_t(i)], s / (k + 1 - from), 2e-4) << "frame " << k << " bin " << i;
        }
    }
}

struct GateCase
{
    char const* name;
    float loudest;
    bool counted;
};

TEST(NSpectralAnalyzerProcessors, AverageSinceResetIgnoresFramesBelowMinus80dB)
{
    // The levels are natural logarithms of amplitude: -80 dB is 1e-4, and ln(1e-4) is about
    // -9.21034. The third case shows that a frame exactly at the gate counts.
    const GateCase cases[] = {
        {"well below", -20.0f, false},
        {"just below", -9.2104f, false},
        {"at the gate", -9.2103405f, true},
        {"above", -3.0f, true},
    };
    for (GateCase const& c : cases)
    {
        auto p = Make(Type::kAverageInfinite);
        Feed(*p, -2.0f); // one counted frame of -2
        // The quiet frame: only one bin reaches the level, the others lie far below.
        FloatList f = Filled(kBins, -30.0f);
        f[kBins / 3] = c.loudest;
        p->Process(f);
        const std::vector<float> v = Read(*p);
        // The loudest bin decides for the whole frame. Once it counts, even the bins at -30 enter
        // the mean, giving (-2 - 30) / 2 = -16; otherwise each bin keeps the -2 of the first
        // frame.
        const float other = c.counted ? (-2.0f - 30.0f) / 2.0f : -2.0f;
        const float loud = c.counted ? (-2.0f + c.loudest) / 2.0f : -2.0f;
        EXPECT_FLOAT_EQ(v[0], other) << c.name;
        EXPECT_FLOAT_EQ(v[size_t(kBins / 3)], loud) << c.name;
    }
}

TEST(NSpectralAnalyzerProcessors, FallingPeakHoldFallsOnePerSecondOfFrames)
{
    auto p = Make(Type::kMaximum);
    Feed(*p, 0.0f);
    EXPECT_FLOAT_EQ(Read(*p)[7], 0.0f);
    // Frames at the floor cannot lift the hold, so what remains is the fall: 1 / 46.875 = 0.02133
    // per frame, or about -1.0027 after 47 frames.
    for (int k = 1; k <= 47; ++k)
    {
        Feed(*p, -400.0f);
        const float v = Read(*p)[7];
        ASSERT_NEAR(v, -k / 46.875, 1e-5) << "frame " << k;
    }
    // A louder frame lifts the hold at once; a quieter one only lets it fall.
    Feed(*p, -0.5f);
    EXPECT_FLOAT_EQ(Read(*p)[7], -0.5f);
    // -0.6 lies below the fallen hold of -0.5213, so the hold takes its normal step and does not
    // jump down to the new frame.
    Feed(*p, -0.6f);
    EXPECT_NEAR(Read(*p)[7], -0.5 - 1 / 46.875, 1e-6);
}

TEST(NSpectralAnalyzerProcessors, InfinitePeakHoldNeverFalls)
{
    auto p = Make(Type::kMaximumInfinite);
    Feed(*p, -1.0f);
    for (int k = 0; k < 100; ++k)
        Feed(*p, -300.0f);
    EXPECT_FLOAT_EQ(Read(*p)[100], -1.0f);
    Feed(*p, 2.0f);
    EXPECT_FLOAT_EQ(Read(*p)[100], 2.0f);
    p->Reset(1);
    EXPECT_FLOAT_EQ(Read(*p)[100], -400.0f);
}

struct KeepCase
{
    char const* name;
    int type;
    int blocks;
    int fft;
    // True when the second Initialize must leave the bins as they were, false when it must empty
    // them to the floor.
    bool kept;
};

// An unchanged configuration keeps what a processor holds; the reset that usually follows clears it.
TEST(NSpectralAnalyzerProcessors, InitializeKeepsTheProcessorWhenNothingChanged)
{
    const KeepCase cases[] = {
        {"average unchanged", Type::kAverage, 3, kFFT, true},
        {"average other block count", Type::kAverage, 4, kFFT, false},
        {"average other size", Type::kAverage, 3, 2048, false},
        {"since reset unchanged, blocks ignored", Type::kAverageInfinite, 9, kFFT, true},
        {"since reset other size", Type::kAverageInfinite, 3, 8192, false},
        {"falling hold unchanged", Type::kMaximum, 3, kFFT, true},
        {"falling hold other size", Type::kMaximum, 3, 1024, false},
        {"hold unchanged", Type::kMaximumInfinite, 3, kFFT, true},
        {"hold other size", Type::kMaximumInfinite, 3, 512, false},
    };
    for (KeepCase const& c : cases)
    {
        auto p = Make(c.type, 3);
        Feed(*p, 1.0f);
        Feed(*p, 2.0f);
        const std::vector<float> before = Read(*p);
        p->Initialize(c.blocks, c.fft, kFrameRate);
        // The read length follows the new size. In the kept cases that size is kFFT again, so both
        // vectors have the same length and can be compared whole.
        const std::vector<float> after = Read(*p, c.fft / 2);
        if (c.kept)
        {
            EXPECT_EQ(after, before) << c.name;
        }
        else
        {
            const float empty = c.type < 2 ? -23.02585f : -400.0f;
            for (float v : after)
                ASSERT_EQ(v, empty) << c.name;
        }
        p->Reset(1);
        const float empty = c.type < 2 ? -23.02585f : -400.0f;
        EXPECT_EQ(Read(*p, c.fft / 2)[0], empty) << c.name;
    }
}

TEST(NSpectralAnalyzerProcessors, FallStepFollowsTheFrameRateOfEachInitialize)
{
    auto p = Make(Type::kMaximum, 1, kFFT, kFrameRate);
    Feed(*p, 0.0f);
    p->Initialize(1, kFFT, kFrameRate / 2); // a deeper stage: half the rate, same bins
    // The hold of 0 survives the second Initialize because the bins are unchanged, but one frame
    // now lasts twice as long and costs 2 / 46.875.
    Feed(*p, -400.0f);
    EXPECT_NEAR(Read(*p)[0], -2.0 / 46.875, 1e-6);
    // A rate of zero would fall by infinity: the hold stays instead.
    p->Initialize(1, kFFT, 0.0);
    Feed(*p, -400.0f);
    EXPECT_NEAR(Read(*p)[0], -2.0 / 46.875, 1e-6);
}

// Frames and outputs of another length never reach past the processor's bins.
TEST(NSpectralAnalyzerProcessors, OtherLengthsAreReadUpToTheShorter)
{
    for (int type = 0; type < 4; ++type)
    {
        auto p = Make(type, 2, 16); // 8 bins
        FloatList longFrame = Filled(20, 1.0f);
        p->Process(longFrame);
        FloatList shortFrame = Filled(3, 1.0f);
        p->Process(shortFrame);
        // Twelve values are asked of eight bins, so indices 8 to 11 have no bin behind them and
        // must read as the floor.
        const std::vector<float> v = Read(*p, 12);
        const float empty = type < 2 ? -23.02585f : -400.0f;
        for (int i = 8; i < 12; ++i)
            EXPECT_EQ(v[size_t(i)], empty) << "type " << type << " bin " << i;
        EXPECT_GT(v[0], -30.0f) << type;
    }
}

// A NaN frame would otherwise stay in the running sum after it left the ring.
TEST(NSpectralAnalyzerProcessors, NonFiniteFramesDoNotPoisonTheAverages)
{
    // Only the averages are covered, since they are the types that build on sums.
    for (int type : {0, 1})
    {
        auto p = Make(type, 2);
        Feed(*p, NAN);
        Feed(*p, INFINITY);
        Feed(*p, -1.0f);
        Feed(*p, -1.0f);
        for (float v : Read(*p))
            ASSERT_TRUE(std::isfinite(v)) << type;
        // With a window of two blocks the last two frames fill it, so the mean is exactly -1. Type
        // 1 has no window, so for it finiteness is all that is asked.
        if (type == 0)
        {
            EXPECT_FLOAT_EQ(Read(*p)[5], -1.0f);
        }
    }
}

TEST(NSpectralAnalyzerProcessors, ProcessAndGetAllocateNothing)
{
    std::unique_ptr<Analyzer::BlockProcessor> p[4];
    for (int type = 0; type < 4; ++type)
        p[type] = Make(type, 14);
    FloatList frame = Filled(kBins, -5.0f);
    FloatList out = Filled(kBins, 0.0f);
    // Lists and processors are built before the scope opens, so the count covers Process, Get and
    // Reset alone. Thirty frames also carry the 14-block ring past its wrap.
    zntest::AllocationScope scope;
    for (int k = 0; k < 30; ++k)
        for (auto& q : p)
        {
            q->Process(frame);
            q->Get(out);
        }
    for (auto& q : p)
        q->Reset(1);
    EXPECT_EQ(scope.Count(), 0);
}
} // namespace
