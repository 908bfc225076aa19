/*
 * Checks the reading side of the analyzer, from the bins held by the processors to the value drawn
 * at a pixel. GetResults reads a state's processors, undoes the logarithm where needed, suppresses
 * harmonics on request and maps the bins onto 1024 points, blending five stages when the state is
 * multi-stage. Later tests take such a spectrum through post-processing, decibels and the
 * interpolator. Rig builds analyzer and state by hand, and processors have to be added and fed
 * before a read. Several expected values come from Python scripts that get the input as raw floats
 * on stdin and print one line per array.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/core/NLockerT.h"
#include "dsp/spectral/NSmoothingGauss.h"
#include "dsp/spectral/analyzer/NSpectralAnalyzerBlockProcessors.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using Analyzer = NSpectralAnalyzerT<float, 1024>;
using Spectrum = Analyzer::Spectrum;
using Type = NSpectralAnalyzerBlockProcessorType;
using FloatList = Analyzer::FloatList;

// Sample rate of stage 0. Each further stage runs at half the rate of the one before it, so stage
// s has kRate / 2^s.
constexpr double kRate = 48000.0;

// The framework's 48-bit generator, seeded per test: uniform in [0, 1).
class Rand48
{
public:
    explicit Rand48(uint64_t seed) : x(seed & kMask) {}
    double Next()
    {
        // The product may overflow 64 bits without harm: unsigned arithmetic wraps modulo 2^64,
        // and the low 48 bits that the mask keeps are still right.
        x = (x * 0x5DEECE66DULL + 11) & kMask;
        // Dropping the 16 low bits leaves 32, and dividing by 2^32 keeps the result below 1. A
        // caller that converts it to float can still get 1.0 by rounding.
        return double(x >> 16) / 4294967296.0;
    }

private:
    static constexpr uint64_t kMask = (1ULL << 48) - 1;
    uint64_t x;
};

// Positive magnitudes spread over about 100 dB.
std::vector<float> RandomMagnitudes(Rand48& r, int n)
{
    // Values run from 1e-6 to 1e-6 * e^12, about 0.16. None is zero, so their logarithms are
    // finite and stay above the floor that FeedLog applies.
    std::vector<float> m(static_cast<size_t>(n));
    for (float& v : m)
        v = float(1e-6 * std::exp(12.0 * r.Next()));
    return m;
}

// The raw memory of the floats, four bytes each, in host order. The scripts read it as '<f4', so
// the host has to be little-endian.
std::vector<unsigned char> Bytes(std::vector<float> const& v)
{
    std::vector<unsigned char> b(v.size() * 4);
    std::memcpy(b.data(), v.data(), b.size());
    return b;
}

// One line of numbers per array.
std::vector<std::vector<double>> ParseLines(std::string const& text)
{
    std::vector<std::vector<double>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        std::vector<double> row;
        char const* p = line.c_str();
        char* end = nullptr;
        // When nothing more can be converted, strtod sets end to the start of the text, and that
        // ends the row. An empty line therefore gives an empty row.
        for (double v = std::strtod(p, &end); end != p; v = std::strtod(p, &end))
        {
            row.push_back(v);
            p = end;
        }
        lines.push_back(row);
    }
    return lines;
}

// The harmonic suppression written from its description, in float64.
char const* const kDeharmonizePy = R"(
import numpy as np
def dh(m, a):
    m = np.array(m, dtype=np.float64)
    n = len(m)
    M = m.max()
    if not a > 1e-10 or not M > 1e-5:
        return m
    a = min(a, 1.0)
    w = (1.0 - a) ** 16
    c = m.copy()
    cp = np.concatenate([c, np.zeros(3 * n + 3)])
    for h in (2, 3):
        last = min(int((n - 2) / h) + 1, n - 1)
        i = np.arange(1, last + 1)
        s = sum(cp[h * i - k] for k in range(h))
        new = m.copy()
        new[i] = w * m[i] + (1 - w) * m[i] * s
        new[0] *= w
        new[last + 1:] *= w
        m = new
    now = m.max()
    if now > 1e-20:
        m *= M / now
    return m
# At amount 1 only the product of both harmonic sums is left.
def product(m):
    c = np.array(m, dtype=np.float64)
    n = len(c)
    cp = np.concatenate([c, np.zeros(3 * n + 3)])
    r = np.zeros(n)
    l2 = min(int((n - 2) / 2) + 1, n - 1)
    l3 = min(int((n - 2) / 3) + 1, n - 1)
    for i in range(1, min(l2, l3) + 1):
        r[i] = c[i] * (cp[2 * i - 1] + cp[2 * i]) * (cp[3 * i - 2] + cp[3 * i - 1] + cp[3 * i])
    return r * (c.max() / r.max())
def out(a):
    print(' '.join(repr(float(v)) for v in a))
)";

// The length is compared first, so a script that prints too few values fails here and want is not
// read past its end. The added 1e-30 gives a wanted value of zero a tolerance above zero.
void ExpectRelative(float const* got, std::vector<double> const& want, int n, double tolerance, char const* what)
{
    ASSERT_EQ(int(want.size()), n) << what;
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(got[i], want[size_t(i)], tolerance * std::fabs(want[size_t(i)]) + 1e-30) << what << " at " << i;
}

// An engine with its convertors set up as the engine's set-up does, a state with its lists
// reserved, and processors added by hand.
struct Rig
{
    explicit Rig(int fftSize = 4096, bool multiStage = false) : fft(fftSize)
    {
        // This has to come before the stage convertors: its frequency table supplies the limits
        // each of them is set up with.
        analyzer.convertor.Initialize(fft, 1024, kRate, 20.0, 20000.0);
        float const* f = analyzer.convertor.frequencies.data();
        for (int s = 0; s < Analyzer::kStages; ++s)
        {
            const int first = analyzer.stageFirst[s], last = analyzer.stageLast[s];
            // A stage covers the points first to last, both included, hence the + 1. It keeps the
            // same FFT size at a rate halved s times, so its bins are 2^s times narrower in
            // frequency.
            analyzer.stageConvertors[s].Initialize(fft, last - first + 1, kRate / double(1 << s), f[first], f[last]);
        }
        state.multiStage = multiStage;
        state.logAveraging = true;
        // Both lists are reserved here because a read does not allocate: with readMagnitudes
        // unreserved, GetResults gives zeros, as a test below shows.
        state.magnitudes.AllocateUp(fft / 2);
        state.readMagnitudes.AllocateUp(fft / 2);
    }
    // The state owns the processor. The returned reference dies when the same type is added to the
    // same stage again, since the slot then gets a new object. The frame rate assumes a hop of
    // 1024 samples at the stage's own rate.
    Analyzer::BlockProcessor& Add(int stage, int type, int blocks = 14)
    {
        auto& slot = state.stages[stage].processors[type];
        slot = Analyzer::CreateBlockProcessor(Type::Enum(type));
        slot->Initialize(blocks, fft, kRate / double(1 << stage) / 1024.0);
        slot->Reset(1);
        return *slot;
    }
    void FeedLog(Analyzer::BlockProcessor& p, std::vector<float> const& linear)
    {
        FloatList frame;
        // The lower limit of 1e-10 keeps a zero magnitude from becoming minus infinity.
        for (float v : linear)
            frame.Add(std::log(std::max(v, 1e-10f)));
        p.Process(frame);
    }
    // The output starts at 777, so a point that GetResults leaves unwritten cannot pass for a zero
    // or for a plausible result.
    Spectrum Results(int type, double deharmonize = 0.0)
    {
        Spectrum out;
        for (float& v : out.values)
            v = 777.0f;
        analyzer.GetResults(state, out, Type::Enum(type), deharmonize);
        return out;
    }
    // What the main convertor makes of bins (a separate convertor, the same set-up).
    std::vector<float> Map(std::vector<double> const& bins)
    {
        // Bins are narrowed to float before the mapping, as the convertor gets them in a real
        // read, so the comparison tests what happens to the bins and not the convertor itself.
        NLogScaleConvertor<float> c;
        c.Initialize(fft, 1024, kRate, 20.0, 20000.0);
        std::vector<float> b(bins.begin(), bins.end()), points(1024);
        c.ConvertMagnitudes<float, float>(b.data(), points.data(), 1, 0);
        return points;
    }

    int fft;
    Analyzer analyzer;
    Analyzer::State state;
};

// A NaN also counts as not zero here, because it compares unequal to everything.
bool AllZero(Spectrum const& s)
{
    for (float v : s.values)
        if (v != 0.0f)
            return false;
    return true;
}

// ---- single stage ----

// Type 0 is the geometric mean of the last 14 frames, type 3 the maximum of all, type 1 the
// geometric mean of all (every frame reaches the gate), each mapped onto the grid; with
// suppression the suppressed geometric mean.
TEST(NSpectralAnalyzerResults, SingleStageMatchesNumpyThroughTheConvertor)
{
    Rig rig;
    Analyzer::BlockProcessor* p[4];
    for (int type = 0; type < 4; ++type)
        p[type] = &rig.Add(0, type, 14);
    Rand48 r(68);
    std::vector<float> all;
    // With 23 frames the moving average has dropped the first nine, while the average since reset
    // and the peak hold still cover them all. Mixing up the two averages would therefore show.
    for (int k = 0; k < 23; ++k)
    {
        const std::vector<float> m = RandomMagnitudes(r, 2048);
        // The frames are laid end to end, so the script can cut them back into rows of 2048 and
        // take the last 14 rows for the moving average.
        all.insert(all.end(), m.begin(), m.end());
        for (auto* q : p)
            rig.FeedLog(*q, m);
    }
    std::string script = kDeharmonizePy;
    script += R"(
import sys
d = np.frombuffer(sys.stdin.buffer.read(), dtype='<f4').astype(np.float64).reshape(-1, 2048)
g = np.exp(np.mean(np.log(d[-14:]), axis=0))
out(g)
out(np.exp(np.mean(np.log(d), axis=0)))
out(d.max(axis=0))
out(dh(g, 0.5))
)";
    const tooltest::ToolResult py = tooltest::RunPython(script, {}, Bytes(all));
    ASSERT_EQ(py.status, 0) << py.output;
    const auto ref = ParseLines(py.output);
    ASSERT_EQ(ref.size(), 4u);
    struct Case
    {
        char const* name;
        int type;
        double deharmonize;
        size_t line;
    };
    const Case cases[] = {
        {"moving average", 0, 0.0, 0},
        {"average since reset", 1, 0.0, 1},
        {"peak hold", 3, 0.0, 2},
        {"moving average, suppressed 0.5", 0, 0.5, 3},
    };
    for (Case const& c : cases)
    {
        const Spectrum got = rig.Results(c.type, c.deharmonize);
        // The reference is suppressed bin by bin in Python and only then mapped, so the case with
        // suppression passes only if GetResults uses the same order.
        const std::vector<float> want = rig.Map(ref[c.line]);
        for (int i = 0; i < 1024; ++i)
            ASSERT_NEAR(got[i], want[size_t(i)], 1e-4 * std::fabs(want[size_t(i)])) << c.name << " point " << i;
    }
}

TEST(NSpectralAnalyzerResults, LinearStatesAreNotExponentiated)
{
    Rig rig;
    // The held 0.25 is now an amplitude. Taking its exponential by mistake would give about 1.284.
    rig.state.logAveraging = false;
    Analyzer::BlockProcessor& p = rig.Add(0, Type::kMaximumInfinite);
    FloatList frame;
    frame.AddMultiple(2048, 0.25f);
    p.Process(frame);
    const Spectrum got = rig.Results(Type::kMaximumInfinite);
    for (int i = 0; i < 1024; ++i)
        ASSERT_NEAR(got[i], 0.25f, 1e-5) << i;
}

TEST(NSpectralAnalyzerResults, MissingProcessorsAndUnreadableStatesGiveZeros)
{
    struct Case
    {
        char const* name;
        int type;
        bool reserved;
        bool convertor;
    };
    const Case cases[] = {
        {"type 0 missing", 0, true, true},          {"type 1 missing", 1, true, true},
        {"type 2 missing", 2, true, true},          {"type 3 missing", 3, true, true},
        {"type out of range", 7, true, true},       {"negative type", -1, true, true},
        {"read list not reserved", 2, false, true}, {"convertor not set up", 2, true, false},
    };
    for (Case const& c : cases)
    {
        Rig rig;
        if (!c.reserved)
            rig.state.readMagnitudes.Clear();
        if (!c.convertor)
            rig.analyzer.convertor = NLogScaleConvertor<float>();
        // Only type 2 exists; the cases that name it lack something else.
        rig.Add(0, Type::kMaximum);
        if (c.type == 2 && c.reserved && c.convertor)
            continue;
        // Giving up early must be as free of allocation as a full read, so the scope opens after
        // the rig is complete.
        zntest::AllocationScope scope;
        const Spectrum got = rig.Results(c.type);
        EXPECT_EQ(scope.Count(), 0) << c.name;
        EXPECT_TRUE(AllZero(got)) << c.name;
    }
}

// ---- several stages ----

// Flat stage spectra whose logarithms plus the stage offset agree give that level at every
// point, since the two weights of each cross-fade region add up to 1.
TEST(NSpectralAnalyzerResults, MultiStageBlendsToOneLevelWhenTheStagesAgree)
{
    Rig rig(2048, true);
    const double level = 0.25;
    for (int s = 0; s < 5; ++s)
    {
        Analyzer::BlockProcessor& p = rig.Add(s, Type::kMaximumInfinite);
        // Stage s is fed 0.25 * e^(-0.31622776 s), and the read adds 0.31622776 s back to the
        // logarithm. Stage 4, for example, holds about 0.0706 and comes out at 0.25 again.
        rig.FeedLog(p, std::vector<float>(1024, float(level * std::exp(-0.31622776 * s))));
    }
    const Spectrum got = rig.Results(Type::kMaximumInfinite);
    for (int i = 0; i < 1024; ++i)
        ASSERT_NEAR(got[i], level, 1e-4 * level) << "point " << i;
}

TEST(NSpectralAnalyzerResults, MultiStagePoint700BlendsStagesZeroAndOne)
{
    Rig rig(2048, true);
    const float v[5] = {0.5f, 0.2f, 0.1f, 0.05f, 0.02f};
    for (int s = 0; s < 5; ++s)
        rig.FeedLog(rig.Add(s, Type::kMaximumInfinite), std::vector<float>(1024, v[s]));
    const Spectrum got = rig.Results(Type::kMaximumInfinite);
    // The blend takes place on logarithms, so it is a weighted geometric mean: stage 0 has 87/206,
    // stage 1 has 119/206 with its offset added, and the result is about 0.3535. A blend of plain
    // amplitudes would give another number.
    const double want700 = std::exp(87.0 / 206.0 * std::log(0.5) + 119.0 / 206.0 * (std::log(0.2) + 0.31622776));
    EXPECT_NEAR(got[700], want700, 1e-4 * want700);
    // Above the first region stage 0 alone; at point 0 stage 4 alone, with its offset.
    EXPECT_NEAR(got[900], 0.5, 1e-4);
    EXPECT_NEAR(got[1023], 0.5, 1e-4);
    // Four offsets raise the 0.02 of stage 4 to about 0.0709.
    EXPECT_NEAR(got[0], 0.02 * std::exp(4 * 0.31622776), 1e-4);
}

TEST(NSpectralAnalyzerResults, MultiStageGivesZerosWhenAnyStageLacksTheProcessor)
{
    for (int missing = 0; missing < 5; ++missing)
    {
        Rig rig(2048, true);
        // One gap clears the whole spectrum, including points to which the missing stage
        // contributes nothing.
        for (int s = 0; s < 5; ++s)
            if (s != missing)
                rig.FeedLog(rig.Add(s, Type::kAverage), std::vector<float>(1024, 0.5f));
        EXPECT_TRUE(AllZero(rig.Results(Type::kAverage))) << "stage " << missing << " missing";
        // Another type present in every stage still reads.
        for (int s = 0; s < 5; ++s)
            rig.FeedLog(rig.Add(s, Type::kMaximumInfinite), std::vector<float>(1024, 0.5f));
        EXPECT_GT(rig.Results(Type::kMaximumInfinite)[500], 0.1f) << missing;
    }
}

TEST(NSpectralAnalyzerResults, CrossFadeWeightsAddToOneInEveryRegion)
{
    Analyzer analyzer;
    // The sums are built up with +=, so this relies on a new Spectrum holding zeros.
    Spectrum sum;
    for (int s = 0; s < 5; ++s)
    {
        Spectrum ones;
        // Only the stage's own points are set to one. Neighbouring ranges overlap in the
        // cross-fade regions, where the two weighted ones must add up to 1; elsewhere a single
        // stage supplies the full 1.
        for (int i = analyzer.stageFirst[s]; i <= analyzer.stageLast[s]; ++i)
            ones[i] = 1.0f;
        Analyzer::PerformStageCrossFade(s, ones);
        if (s == 0)
        {
            EXPECT_FLOAT_EQ(ones[700], 87.0f / 206.0f);
        }
        if (s == 1)
        {
            EXPECT_FLOAT_EQ(ones[700], 119.0f / 206.0f);
        }
        for (int i = 0; i < 1024; ++i)
            sum[i] += ones[i];
    }
    for (int i = 0; i < 1024; ++i)
        ASSERT_NEAR(sum[i], 1.0f, 1e-6) << "point " << i;
    // Stages outside 0..4 leave the values alone.
    Spectrum ones;
    for (float& x : ones.values)
        x = 1.0f;
    Analyzer::PerformStageCrossFade(5, ones);
    Analyzer::PerformStageCrossFade(-1, ones);
    for (float x : ones.values)
        ASSERT_EQ(x, 1.0f);
}

// Two readers of the two states of one analyser, and a frame of the second state, all at once:
// the reads share the analyser's convertors but no scratch, and a frame and a read of the same
// state meet only under that state's lock (the thread sanitizer build checks the races).
TEST(NSpectralAnalyzerResults, ReadsOfBothStatesAndAFrameRunTogether)
{
    Rig rig;
    // Rig owns one state only, so the second is set up by hand with the same reserved lists.
    Analyzer::State second;
    second.logAveraging = true;
    second.magnitudes.AllocateUp(2048);
    second.readMagnitudes.AllocateUp(2048);
    Rand48 r(21);
    const std::vector<float> m0 = RandomMagnitudes(r, 2048), m1 = RandomMagnitudes(r, 2048);
    rig.FeedLog(rig.Add(0, Type::kMaximumInfinite), m0);
    auto& p1 = second.stages[0].processors[Type::kMaximumInfinite];
    p1 = Analyzer::CreateBlockProcessor(Type::kMaximumInfinite);
    p1->Initialize(1, 4096, 46.875);
    p1->Reset(1);
    rig.FeedLog(*p1, m1);
    Spectrum want0, want1;
    // The references are read before any thread starts. As the peak holds then receive nothing
    // new, each later read has to give the same bytes.
    rig.analyzer.GetResults(rig.state, want0, Type::kMaximumInfinite, 0.5);
    rig.analyzer.GetResults(second, want1, Type::kMaximumInfinite, 0.5);
    // If both states gave the same spectrum, a read that mixed them up would go unnoticed.
    ASSERT_NE(std::memcmp(want0.values, want1.values, sizeof want0.values), 0);

    // Both readers may count a mismatch at the same moment, so the counter is atomic. The
    // assertion waits until the threads have joined.
    std::atomic<int> wrong{0};
    auto reader = [&](Analyzer::State& state, Spectrum const& want) {
        Spectrum got;
        for (int k = 0; k < 300; ++k)
        {
            rig.analyzer.GetResults(state, got, Type::kMaximumInfinite, 0.5);
            if (std::memcmp(got.values, want.values, sizeof got.values) != 0)
                ++wrong;
        }
    };
    // What a frame of the second state does with its own list: fill it and hand it on, under
    // the state's lock. The peak hold of the same frame again changes nothing.
    auto frame = [&] {
        for (int k = 0; k < 300; ++k)
        {
            NLockerT<0> guard(second.lock, true, 0);
            // The count is set directly on a list reserved for 2048 values, so filling it needs no
            // allocation.
            second.magnitudes.count = 2048;
            // No lower limit is needed before the logarithm, because RandomMagnitudes gives
            // nothing below about 1e-6. The values equal those fed through FeedLog, which is why
            // the hold does not move.
            for (int i = 0; i < 2048; ++i)
                second.magnitudes[i] = std::log(m1[size_t(i)]);
            p1->Process(second.magnitudes);
        }
    };
    // std::thread copies its arguments, so the state and the reference spectrum are wrapped to be
    // passed by reference. They are locals and have to live until the joins below.
    std::thread a(reader, std::ref(rig.state), std::cref(want0));
    std::thread b(reader, std::ref(second), std::cref(want1));
    std::thread c(frame);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(wrong.load(), 0);
}

// The frame's own list belongs to the frame: a read, suppression beyond 1024 bins included,
// leaves it as it was.
TEST(NSpectralAnalyzerResults, ReadsNeverTouchTheFrameList)
{
    for (bool multiStage : {false, true})
    {
        // The single-stage run has 4096 bins, well beyond 1024, and the multi-stage run has 1024
        // per stage, so suppression is tried on both sides of that size.
        const int fft = multiStage ? 2048 : 8192;
        Rig rig(fft, multiStage);
        Rand48 r(4);
        for (int s = 0; s < (multiStage ? 5 : 1); ++s)
            rig.FeedLog(rig.Add(s, Type::kAverage), RandomMagnitudes(r, fft / 2));
        // The frame list gets a ramp that no processor holds, so a read that used it as scratch
        // would leave visible traces.
        rig.state.magnitudes.count = fft / 2;
        for (int i = 0; i < fft / 2; ++i)
            rig.state.magnitudes[i] = float(i) * 0.5f;
        const Spectrum got = rig.Results(Type::kAverage, 0.7);
        // Shows that the read really ran. A read that gave up early would leave the frame list
        // untouched too, and the check below would prove nothing.
        EXPECT_GT(got[600], 0.0f) << multiStage;
        for (int i = 0; i < fft / 2; ++i)
            ASSERT_EQ(rig.state.magnitudes[i], float(i) * 0.5f) << multiStage << " bin " << i;
    }
}

// A read may run on the audio thread inside the sonogram's listener.
TEST(NSpectralAnalyzerResults, ReadsAllocateNothing)
{
    Rig single;
    Rand48 r(3);
    single.FeedLog(single.Add(0, Type::kAverage), RandomMagnitudes(r, 2048));
    Rig multi(2048, true);
    for (int s = 0; s < 5; ++s)
        multi.FeedLog(multi.Add(s, Type::kAverage), RandomMagnitudes(r, 1024));
    Spectrum out;
    zntest::AllocationScope scope;
    // The amounts stand for suppression switched off, the general rule, and full suppression,
    // where the factor (1 - d)^16 is zero.
    for (double d : {0.0, 0.5, 1.0})
    {
        single.analyzer.GetResults(single.state, out, Type::kAverage, d);
        multi.analyzer.GetResults(multi.state, out, Type::kAverage, d);
    }
    EXPECT_EQ(scope.Count(), 0);
}

// ---- harmonic suppression ----

TEST(NSpectralAnalyzerResults, DeharmonizeMatchesItsDescription)
{
    struct Case
    {
        char const* name;
        int n;
        double amount;
        // Whether the analyzer's copy list is reserved for n bins beforehand. The result must be
        // right either way, and the call must not allocate in either case.
        bool reserveCopy;
        char const* reference; // Python expression of m (the input) and a
    };
    const Case cases[] = {
        {"amount 1 is the product of both harmonic sums", 512, 1.0, false, "product(m)"},
        {"amount 1 by the general rule", 512, 1.0, false, "dh(m, a)"},
        {"amount 0.5", 512, 0.5, false, "dh(m, a)"},
        {"amount 0.25", 1024, 0.25, false, "dh(m, a)"},
        {"beyond 1024 bins with the reserved copy", 2048, 0.5, true, "dh(m, a)"},
        {"beyond 1024 bins at amount 1", 4096, 1.0, true, "product(m)"},
        {"beyond 1024 bins, nothing reserved", 2048, 0.5, false, "dh(m, a)"},
        {"amount above 1 acts as 1", 300, 1.5, false, "product(m)"},
        {"amount 0 stays", 512, 0.0, false, "m"},
        {"amount 1e-11 stays", 512, 1e-11, false, "m"},
        {"three bins", 3, 0.5, false, "dh(m, a)"},
        {"two bins", 2, 1.0, false, "dh(m, a)"},
        {"one bin", 1, 1.0, false, "dh(m, a)"},
    };
    // The smallest sizes test the limits of the harmonic sums. In the script, n = 3 gives last = 1
    // for both harmonics, so only bin 1 is summed, and n = 1 gives last = 0, so no bin is.
    Rand48 r(17);
    for (Case const& c : cases)
    {
        // A new analyzer per case keeps a list reserved for one case from helping the next.
        Analyzer analyzer;
        if (c.reserveCopy)
            analyzer.deharmonizeCopy.AllocateUp(c.n);
        std::vector<float> m = RandomMagnitudes(r, c.n);
        std::string script = kDeharmonizePy;
        script += "import sys\nm = np.frombuffer(sys.stdin.buffer.read(), dtype='<f4').astype(np.float64)\n";
        script += "a = float(sys.argv[1])\nout(" + std::string(c.reference) + ")\n";
        // std::to_string writes six decimals, so 0.5 and 0.25 arrive exactly, while 1e-11 arrives
        // as 0. That does no harm, as the reference for that case is the input itself and does not
        // use the amount.
        const tooltest::ToolResult py = tooltest::RunPython(script, {std::to_string(c.amount)}, Bytes(m));
        ASSERT_EQ(py.status, 0) << c.name << ": " << py.output;
        const auto ref = ParseLines(py.output);
        ASSERT_EQ(ref.size(), 1u) << c.name;
        {
            // The block closes the scope right after the call, so the vectors and strings of the
            // comparison are not counted.
            zntest::AllocationScope scope;
            analyzer.PerformDeharmonize(m.data(), c.n, c.amount);
            EXPECT_EQ(scope.Count(), 0) << c.name;
        }
        ExpectRelative(m.data(), ref[0], c.n, 2e-5, c.name);
    }
    // w = 0.5^16 at amount 0.5.
    const double w = std::pow(((1 - 0.5) * (1 - 0.5)), 8);
    EXPECT_DOUBLE_EQ(w, std::pow(0.5, 16));
}

TEST(NSpectralAnalyzerResults, DeharmonizeLeavesSilentFramesAlone)
{
    Analyzer analyzer;
    for (float level : {1e-5f, 1e-6f, 0.0f})
    {
        // The peak at bin 37 equals the level under test and the rest lies at half of it, so the
        // frame's maximum sits exactly on the limit in the first round. It must still count as
        // silent.
        std::vector<float> m(256, level * 0.5f);
        m[37] = level;
        const std::vector<float> before = m;
        analyzer.PerformDeharmonize(m.data(), 256, 1.0);
        EXPECT_EQ(m, before) << level;
    }
    // Just above the silence limit it acts.
    std::vector<float> m(256, 1e-6f);
    m[10] = 2e-5f;
    m[20] = 2e-5f;
    analyzer.PerformDeharmonize(m.data(), 256, 1.0);
    // By the rule in the script, the third harmonic reaches only bin int(254 / 3) + 1 = 85 of 256.
    // Bin 100 lies above that and is multiplied by w, which is 0 at amount 1.
    EXPECT_NE(m[100], 1e-6f);
}

// ---- post-processing ----

struct PostRig
{
    // All points start at 1, which is 0 dB, so the decibels read afterwards are the change itself.
    PostRig()
    {
        for (float& v : values.values)
            v = 1.0f;
    }
    // Settings that a test hands to post by address; a setting whose pointer is not set stays off.
    // Since post points into the same object, a copied rig would still refer to the original's
    // fields.
    double slope = 0.0;
    double gain = 0.0;
    int32_t barType = 0;
    int32_t barCount = 0;
    bool maximized = false;
    Spectrum values;
    Analyzer::PostProcessor post;
};

double Db(double x)
{
    return 20.0 * std::log10(x);
}

TEST(NSpectralAnalyzerResults, SlopeTiltsAroundPointZero)
{
    struct Case
    {
        double slope;
        double dB1023; // point 1023 over point 0
    };
    // s · 1023 · log2(1000) / 1024 dB.
    const Case cases[] = {{3.0, 29.8682}, {-4.5, -44.8023}, {1.0, 9.95606}, {5e-5, 0.0}};
    for (Case const& c : cases)
    {
        PostRig rig;
        rig.slope = c.slope;
        rig.post.slope = &rig.slope;
        rig.post.ProcessResultPre(rig.values);
        EXPECT_EQ(rig.values[0], 1.0f) << c.slope;
        // For a slope of 3 the formula gives 3 * 1023 * 9.96578 / 1024 = 29.868 dB. A slope of
        // 5e-5 would give about 0.0005 dB, less than the tolerance, so its expected value is plain
        // zero.
        EXPECT_NEAR(Db(rig.values[1023]) - Db(rig.values[0]), c.dB1023, 2e-3) << c.slope;
        // The tilt is linear in decibels over the point index: point 512 has 512/1023 of the full
        // rise, about 14.95 dB for a slope of 3.
        EXPECT_NEAR(Db(rig.values[512]), c.dB1023 * 512 / 1023, 2e-3) << c.slope;
        if (c.slope == 3.0)
        {
            EXPECT_NEAR(Db(rig.values[1023]), 29.87, 0.005);
        }
    }
}

TEST(NSpectralAnalyzerResults, GainMultipliesEveryPoint)
{
    for (double g : {6.0, -20.0, 0.0})
    {
        PostRig rig;
        rig.gain = g;
        rig.post.gain = &rig.gain;
        rig.post.ProcessResultPre(rig.values);
        // The gain is in decibels of amplitude, so 6 dB multiplies by 10^0.3 = 1.9953 and 0 dB
        // leaves the value at 1.
        for (int i = 0; i < 1024; ++i)
            ASSERT_NEAR(rig.values[i], std::pow(10.0, g / 20.0), 1e-5) << g;
    }
    PostRig six;
    six.gain = 6.0;
    six.post.gain = &six.gain;
    six.post.ProcessResultPre(six.values);
    EXPECT_NEAR(six.values[100], 1.9953, 1e-4);
}

TEST(NSpectralAnalyzerResults, BarsGroupToTheirMaxima)
{
    struct Case
    {
        char const* name;
        int32_t barType;
        int32_t barCount; // through the count pointer when positive
        int bars;         // 0: untouched
    };
    // A positive count overrides the bar type. 5000 is limited to one bar per point, so each bar
    // is its own maximum and the values come out as they went in.
    const Case cases[] = {
        {"thirty bars", 1, 0, 30},
        {"ten bars", 2, 0, 10},
        {"curve", 0, 0, 0},
        {"unknown type is a curve", 5, 0, 0},
        {"count pointer wins", 2, 7, 7},
        {"count above the grid", 0, 5000, 1024},
    };
    Rand48 r(5);
    for (Case const& c : cases)
    {
        PostRig rig;
        for (float& v : rig.values.values)
            v = float(r.Next());
        const Spectrum before = rig.values;
        rig.barType = c.barType;
        rig.post.barType = &rig.barType;
        if (c.barCount > 0)
        {
            rig.barCount = c.barCount;
            rig.post.barCount = &rig.barCount;
        }
        rig.post.ProcessResultPre(rig.values);
        if (c.bars == 0)
        {
            for (int i = 0; i < 1024; ++i)
                ASSERT_EQ(rig.values[i], before[i]) << c.name;
            continue;
        }
        for (int g = 0; g < c.bars; ++g)
        {
            // Integer bounds leave no gap, since the end of one bar is the start of the next.
            // Thirty bars give points 0 to 33, then 34 to 67, and so on, with widths of 34 or 35.
            const int lo = 1024 * g / c.bars, hi = 1024 * (g + 1) / c.bars;
            // Starting from 0 is enough, because the random values are never negative.
            float m = 0.0f;
            for (int i = lo; i < hi; ++i)
                m = std::max(m, before[i]);
            for (int i = lo; i < hi; ++i)
                ASSERT_EQ(rig.values[i], m) << c.name << " bar " << g << " point " << i;
        }
    }
    EXPECT_EQ(Analyzer::PostProcessor::GetBarGraphCount(1), 30);
    EXPECT_EQ(Analyzer::PostProcessor::GetBarGraphCount(2), 10);
    EXPECT_EQ(Analyzer::PostProcessor::GetBarGraphCount(0), 0);
    EXPECT_EQ(Analyzer::PostProcessor::GetBarGraphCount(3), 0);
}

TEST(NSpectralAnalyzerResults, OneLineInTenBarsMakesOneBarOfItsHeight)
{
    PostRig rig;
    for (float& v : rig.values.values)
        v = 0.01f;
    // A single line must fill its whole bar and must not spill into the bars beside it.
    rig.values[500] = 0.8f;
    rig.barType = 2;
    rig.post.barType = &rig.barType;
    rig.post.ProcessResultPre(rig.values);
    // Point 500 lies in bar 4: points 409 to 511.
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(rig.values[i], (i >= 409 && i < 512) ? 0.8f : 0.01f) << i;
}

TEST(NSpectralAnalyzerResults, SmoothingRunsBeforeTheBars)
{
    for (bool maximized : {false, true})
    {
        NSmoothingGaussVariable<float> smoother;
        smoother.Initialize(8.0, 8.0);
        PostRig rig;
        for (float& v : rig.values.values)
            v = 0.01f;
        rig.values[300] = 1.0f;
        rig.values[301] = 0.5f;
        Spectrum want = rig.values;
        // The expected spectrum is built in the order under test: smooth first, then take bar
        // maxima. The other order would smooth the steps between the bars and differ from this.
        if (maximized)
            smoother.ProcessMaximized(want.Data(), want.Data(), 1024);
        else
            smoother.ProcessSamples(want.Data(), want.Data(), 1024, 1);
        for (int g = 0; g < 30; ++g)
        {
            const int lo = 1024 * g / 30, hi = 1024 * (g + 1) / 30;
            float m = want[lo];
            for (int i = lo; i < hi; ++i)
                m = std::max(m, want[i]);
            for (int i = lo; i < hi; ++i)
                want[i] = m;
        }
        rig.maximized = maximized;
        // The smoother that made the reference is used again, and the comparison is exact, so its
        // result must not depend on earlier calls.
        rig.post.smoother = &smoother;
        rig.post.maximizedSmoothing = &rig.maximized;
        rig.barType = 1;
        rig.post.barType = &rig.barType;
        rig.post.ProcessResultPre(rig.values);
        for (int i = 0; i < 1024; ++i)
            ASSERT_EQ(rig.values[i], want[i]) << (maximized ? "maximized " : "plain ") << i;
        if (!maximized)
        {
            // Bars alone would keep the peak of 1.0 at point 300, so a lower value proves that the
            // smoothing took part.
            EXPECT_LT(rig.values[300], 1.0f); // it did smooth
        }
    }
}

TEST(NSpectralAnalyzerResults, WithoutPointersNothingChanges)
{
    PostRig rig;
    Rand48 r(9);
    for (float& v : rig.values.values)
        v = float(r.Next());
    const Spectrum before = rig.values;
    // No pointer is set, so each step has to be skipped outright. The byte comparison would reveal
    // even a multiplication that changed only the last bit.
    rig.post.ProcessResultPre(rig.values);
    EXPECT_EQ(std::memcmp(before.values, rig.values.values, sizeof before.values), 0);
    // Without a pointer the getters must fall back to neutral values: no tilt, no gain, no
    // suppression, no normalizing.
    EXPECT_EQ(rig.post.GetSlope(), 0.0);
    EXPECT_EQ(rig.post.GetGain(), 0.0);
    EXPECT_EQ(rig.post.GetDeharmonize(), 0.0);
    EXPECT_FALSE(rig.post.IsNormalize());
}

// ---- decibels and reading between points ----

TEST(NSpectralAnalyzerResults, ConvertTodBHasAFloorOfMinus200)
{
    struct Case
    {
        float in;
        float dB;
    };
    // 20 * log10(1e-10) is exactly the floor of -200 dB. Smaller, negative and NaN inputs must end
    // there as well, so no infinity or NaN remains in the spectrum.
    const Case cases[] = {{0.0f, -200.0f}, {1.0f, 0.0f},     {1e-10f, -200.0f}, {1e-12f, -200.0f}, {-1.0f, -200.0f},
                          {NAN, -200.0f},  {0.5f, -6.0206f}, {10.0f, 20.0f},    {1e-3f, -60.0f},   {2.0f, 6.0206f}};
    Spectrum s;
    for (int i = 0; i < 1024; ++i)
        s[i] = cases[i % 10].in;
    s.ConvertTodB();
    for (int i = 0; i < 1024; ++i)
        ASSERT_NEAR(s[i], cases[i % 10].dB, 1e-3) << "value " << cases[i % 10].in;
}

TEST(NSpectralAnalyzerResults, InterpolatorReadsAsNumpyInterp)
{
    Analyzer::Interpolator in;
    Rand48 r(11);
    std::vector<float> a(1024);
    // Position x in 0 to 1 stands for grid index x * 1023, which is how the script reads the same
    // array.
    for (int i = 0; i < 1024; ++i)
        in.painted[i] = a[size_t(i)] = float(r.Next());
    std::vector<double> xs;
    for (int k = 0; k < 300; ++k)
        xs.push_back(r.Next());
    xs.push_back(0.0);
    xs.push_back(1.0);
    // Halfway between points 0 and 1, next to the two exact ends added above.
    xs.push_back(0.5 / 1023);
    std::string args;
    std::vector<unsigned char> input = Bytes(a);
    for (double x : xs)
        args += std::to_string(x) + " ";
    const std::string script = R"(
import sys, numpy as np
a = np.frombuffer(sys.stdin.buffer.read(), dtype='<f4').astype(np.float64)
xs = [float(v) for v in sys.argv[1].split()]
print(' '.join(repr(float(np.interp(x * 1023, np.arange(1024), a))) for x in xs))
)";
    const tooltest::ToolResult py = tooltest::RunPython(script, {args}, input);
    ASSERT_EQ(py.status, 0) << py.output;
    const auto ref = ParseLines(py.output);
    ASSERT_EQ(ref.size(), 1u);
    ASSERT_EQ(ref[0].size(), xs.size());
    in.Choose(1.0);
    // The position goes through the same six-decimal text that the script receives. Using the
    // unrounded x would compare two slightly different places.
    for (size_t k = 0; k < xs.size(); ++k)
        ASSERT_NEAR(in.GetValue(std::stod(std::to_string(xs[k]))), ref[0][k], 1e-6) << xs[k];
    // At 1.0 the index is 1023 and has no right-hand neighbour, so the last value must come back
    // exactly, without a read beyond the grid.
    EXPECT_EQ(in.GetValue_Interpolated(1.0), double(a[1023]));
    EXPECT_EQ(in.GetValue_Interpolated(0.0), double(a[0]));
}

TEST(NSpectralAnalyzerResults, InterpolatorMaximaAndTheWindowChoice)
{
    Analyzer::Interpolator in;
    for (int i = 0; i < 1024; ++i)
        in.painted[i] = float(i % 7) * 0.1f;
    in.painted[2] = 5.0f;
    in.halfWindow = 3;
    EXPECT_EQ(in.GetValue_ArrayMax(0.0), 5.0f); // max of a[0 .. 3]
    in.painted[2] = 0.0f;
    in.painted[4] = 5.0f;
    // The window at position 0 covers indices 0 to 3. With a[2] cleared, the largest value left is
    // a[3] = 0.3.
    EXPECT_NEAR(in.GetValue_ArrayMax(0.0), 0.3, 1e-7); // a[4] lies outside
    EXPECT_NEAR(in.GetValue_Max(4.0 / 1023), 5.0, 1e-7);
    // Index 3.5 lies between points 3 and 4, and the larger of the two is returned, not their
    // mean.
    EXPECT_NEAR(in.GetValue_Max(3.5 / 1023), 5.0, 1e-7);
    EXPECT_NEAR(in.GetValue_Max(1.0), 0.1 * (1023 % 7), 1e-6);
    struct Case
    {
        double pointsPerPixel;
        double (Analyzer::Interpolator::*function)(double) const noexcept;
        int halfWindow;
    };
    using I = Analyzer::Interpolator;
    // Up to one point per pixel the value is interpolated, up to three the larger neighbour is
    // taken, and beyond that the maximum of a window. The half window is half the points per
    // pixel, cut to an integer: 5.9 gives 2 and 8.7 gives 4.
    const Case cases[] = {
        {0.25, &I::GetValue_Interpolated, -1}, {1.0, &I::GetValue_Interpolated, -1},
        {1.0001, &I::GetValue_Max, 0},         {3.0, &I::GetValue_Max, 0},
        {3.0001, &I::GetValue_ArrayMax, 1},    {5.9, &I::GetValue_ArrayMax, 2},
        {8.7, &I::GetValue_ArrayMax, 4},       {1024.0, &I::GetValue_ArrayMax, 512},
    };
    for (Case const& c : cases)
    {
        in.Choose(c.pointsPerPixel);
        EXPECT_TRUE(in.function == c.function) << c.pointsPerPixel;
        EXPECT_EQ(in.halfWindow, c.halfWindow) << c.pointsPerPixel;
    }
    // Out-of-range and NaN positions read inside the grid.
    in.Choose(1.0);
    // A comparison with NaN is false, so a plain range check could let it through to the index.
    // The value read still has to be finite.
    EXPECT_TRUE(std::isfinite(in.GetValue(NAN)));
    in.Choose(1e300);
    // Half of 1e300 does not fit in an int, so this tries the window choice with a size far beyond
    // the grid.
    EXPECT_TRUE(std::isfinite(in.GetValue(0.5)));
}
} // namespace
