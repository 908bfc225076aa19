// The analyser as its owner drives it: set up under the owner's lock, fed through Process,
// read through GetResults and post-processed as a graph does. Signals come from sox, the
// references from numpy; every check runs the whole chain (routing, frames, processors,
// the log grid) with the real processors.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/locks/NLock.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/spectral/analyzer/NSpectralAnalyzerBlockProcessors.h"
#include "plugin/multiband/NAudioPluginMB.h"
#include "plugin/multiband/NSpectralAnalyzerAdvancedT.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using Analyzer = NSpectralAnalyzerAdvancedT<float, 1024>;
using Spectrum = Analyzer::Spectrum;
using Type = NSpectralAnalyzerBlockProcessorType;

// Passed as Settings::options together with source 3, so that Feed's one buffer reaches both
// analyser states.
constexpr uint8_t kBoth = Analyzer::kFeatureInput | Analyzer::kFeatureSideChain;

// Reads raw floats in the machine's own byte order. The size division rounds down, so trailing
// bytes short of a whole float are dropped; an empty file gives an empty vector.
std::vector<float> ReadFloats(std::string const& path)
{
    auto const bytes = tooltest::ReadFile(path);
    std::vector<float> x(bytes.size() / sizeof(float));
    std::memcpy(x.data(), bytes.data(), x.size() * sizeof(float));
    return x;
}

// A mono float signal made by sox; -R gives the same noise on every run. Effects may follow
// the synth arguments.
std::vector<float> Sox(tooltest::TempFolder const& folder, double rate, double seconds,
                       std::vector<std::string> const& synth)
{
    // Calls that share a folder overwrite the same file, so the samples have to be read back
    // before the next call, as the return does.
    std::string const path = folder.File("signal.f32");
    // The rate is cut to a whole number, so a fractional rate would yield a signal at a slightly
    // different rate than the caller asked for.
    std::string const r = std::to_string(int(rate));
    // The first -r belongs to the null input and the second to the output file. Both carry the
    // same rate, so sox has no reason to resample the synthesised signal.
    std::vector<std::string> argv = {"sox", "-R", "-r", r,   "-n", "-r",  r,    "-e",    "floating-point",
                                     "-b",  "32", "-c", "1", "-t", "f32", path, "synth", std::to_string(seconds)};
    argv.insert(argv.end(), synth.begin(), synth.end());
    tooltest::RunTool(argv);
    return ReadFloats(path);
}

std::vector<float> Silence(size_t n)
{
    return std::vector<float>(n, 0.0f);
}

std::vector<float> Join(std::vector<std::vector<float>> const& parts)
{
    std::vector<float> x;
    for (auto const& p : parts)
        x.insert(x.end(), p.begin(), p.end());
    return x;
}

// The result keeps the length of a: samples of b beyond it are ignored, and a shorter b leaves the
// tail of a unchanged. An empty a therefore gives an empty sum, whatever b holds.
std::vector<float> Sum(std::vector<float> a, std::vector<float> const& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        a[i] += b[i];
    return a;
}

struct Settings
{
    // Has to stay the first member: the rate tests build Settings{c.rate}, which fills members in
    // order of declaration.
    double rate = 48000.0;
    // Powers of two: 12 gives frames of 4096 samples, and an overlap of 2 gives a hop of 4096 / 4
    // = 1024, so 3072 samples are kept from one frame to the next.
    int32_t fftSizePow = 12;
    int32_t overlapPow = 2;
    bool superResolution = false;
    // 1: the output into the first state; 3 with both feature bits: input and output.
    int source = 1;
    // Zero means "leave the analyser's own default options alone", so it can't be used to clear
    // them.
    uint8_t options = 0;
};

// An analyser owned as a module owns it: its lock set before the set-up, every processor
// type shown, the gate opened by "EnableWhenHidden".
struct Owner
{
    // All settings are written before Initialize, which builds the analyser from them. A test that
    // changes such a setting later has to call Initialize again, as the prefilter test does.
    explicit Owner(Settings const& s = Settings())
    {
        analyzer.lock = &lock;
        for (bool& e : analyzer.appearanceEnabled)
            e = true;
        analyzer.alwaysRun = true;
        analyzer.fftSizePow = s.fftSizePow;
        analyzer.overlapPow = s.overlapPow;
        analyzer.superResolution = s.superResolution;
        if (s.options != 0)
            analyzer.options = s.options;
        analyzer.source = s.source;
        analyzer.Initialize(s.rate, 1);
    }
    // Mono blocks whose lengths cycle through split, through Process as the output (and as the
    // input where the source takes both).
    void Feed(std::vector<float> const& x, std::vector<int> const& split = {512})
    {
        // Example: 48000 samples with the split {512} make 93 full blocks and a last one of 384.
        // Lengths in split must be positive, because a zero would be taken as an empty block and a
        // list of zeros would loop forever.
        size_t pos = 0;
        for (size_t j = 0; pos < x.size(); ++j)
        {
            int const n = int(std::min(size_t(split[j % split.size()]), x.size() - pos));
            // The cast is there for the pointer type alone. Callers pass const vectors, so this
            // relies on Process leaving the samples untouched.
            float* p = const_cast<float*>(x.data() + pos);
            analyzer.Process(&p, nullptr, &p, n, 1);
            pos += size_t(n);
        }
    }
    // Without a state the first one is read. The second is of use just where the source feeds
    // both, as in the reader test.
    Spectrum Results(Type::Enum type, Analyzer::State* state = nullptr)
    {
        Spectrum out;
        analyzer.GetResults(state != nullptr ? *state : analyzer.first, out, type, 0.0);
        return out;
    }

    // Declared before the analyser, which holds a pointer to it: members are destroyed in reverse
    // order, so the lock outlives the analyser.
    NLock lock;
    Analyzer analyzer;
};

// Both ends are inclusive, so to may be at most 1023. The comparison is strict, so among equal
// values the lowest point wins.
int ArgMax(Spectrum const& s, int from = 0, int to = 1023)
{
    int best = from;
    for (int i = from; i <= to; ++i)
        if (s[i] > s[best])
            best = i;
    return best;
}

// Amplitude ratio to decibels: 0.5 gives -6.02. The argument must be above zero, as zero gives
// minus infinity.
double dB(double v)
{
    return 20.0 * std::log10(v);
}

// Runs a numpy script with the signal's path and extra arguments; it prints numbers.
std::vector<double> Numpy(tooltest::TempFolder const& folder, char const* script, std::vector<float> const& x,
                          std::vector<std::string> const& args)
{
    // The script finds the input path in argv[1], the output path in argv[2] and the extra
    // arguments from argv[3] on. Results come back as raw doubles in the output file, not as
    // printed text, so no digits are lost.
    std::string const py = folder.File("reference.py");
    std::string const in = folder.File("in.f32");
    std::string const out = folder.File("out.f64");
    tooltest::WriteText(py, script);
    tooltest::WriteFile(in, x.data(), x.size() * sizeof(float));
    std::vector<std::string> argv = {"/usr/bin/python3", py, in, out};
    argv.insert(argv.end(), args.begin(), args.end());
    tooltest::RunTool(argv);
    auto const bytes = tooltest::ReadFile(out);
    std::vector<double> v(bytes.size() / sizeof(double));
    std::memcpy(v.data(), bytes.data(), v.size() * sizeof(double));
    return v;
}

// ---- level at a bin centre ----

TEST(SpectralAnalyzerEndToEnd, AFullScaleSineAtABinCentreReadsHalfAtItsPoint)
{
    // The level is half the amplitude because a real sine splits its energy evenly between the
    // positive and negative frequency, and the analyser shows one side.
    struct Tone
    {
        double hz;
        double amplitude;
        double level;
        int point;
    };
    struct Case
    {
        char const* what;
        std::vector<Tone> tones;
    };
    // Point of f: 1023 log(f / 20) / log(1000).
    Case const cases[] = {
        {"3000 Hz alone", {{3000.0, 1.0, 0.5, 742}}},
        {"with 6000 Hz at 0.5 and 12000 Hz at 0.25",
         {{3000.0, 1.0, 0.5, 742}, {6000.0, 0.5, 0.25, 845}, {12000.0, 0.25, 0.125, 947}}},
    };
    // At 48 kHz and 4096 samples a bin is 11.71875 Hz wide, so 3000, 6000 and 12000 Hz fall
    // exactly on bins 256, 512 and 1024. Between bins the window would lower the reading and the 1
    // % tolerance would not hold.
    tooltest::TempFolder folder("zn_analyzer_e2e_level");
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<float> x;
        for (Tone const& t : c.tones)
        {
            auto const tone =
                Sox(folder, 48000.0, 1.0, {"sine", std::to_string(int(t.hz)), "vol", std::to_string(t.amplitude)});
            // The first tone is taken as it is, since Sum keeps the length of its first argument
            // and would return nothing for an empty x.
            x = x.empty() ? tone : Sum(x, tone);
        }
        Owner o;
        o.Feed(x);
        Spectrum s = o.Results(Type::kAverage);
        for (Tone const& t : c.tones)
        {
            // The expected points lie about a hundred apart, so a search of 20 points to either
            // side can't pick up a neighbouring tone.
            int const at = ArgMax(s, t.point - 20, t.point + 20);
            EXPECT_NEAR(at, t.point, 1) << t.hz << " Hz";
            EXPECT_NEAR(s[at], t.level, 0.01 * t.level) << t.hz << " Hz";
        }
        // The 3000 Hz tone is the loudest in both cases, so the search over all points has to land
        // in its neighbourhood too.
        EXPECT_EQ(ArgMax(s), ArgMax(s, 732, 752));
        int const peak = ArgMax(s);
        // Converts in place, so s holds decibels from here on. The tolerance of 0.09 dB matches
        // the 1 % allowed above: 20 log10(1.01) is 0.086.
        s.ConvertTodB();
        EXPECT_NEAR(s[peak], -6.02, 0.09);
    }
}

// ---- the whole spectrum against numpy ----

// Frames of 4096 every 1024 samples, |rfft(w x)| / sum(w) without the Nyquist term, floored
// at 1e-10; the geometric mean of the last 14, the maximum of all, and the geometric mean of
// the frames whose loudest bin reaches -80 dB.
char const* const kSpectraScript = R"(
import sys
import numpy as np
x = np.fromfile(sys.argv[1], dtype='<f4').astype(np.float64)
n, hop, blocks = (int(a) for a in sys.argv[3:6])
w = np.hanning(n)
count = (len(x) - n) // hop + 1
frames = np.array([np.maximum(np.abs(np.fft.rfft(x[j * hop: j * hop + n] * w))[: n // 2] / w.sum(), 1e-10)
                   for j in range(count)])
logs = np.log(frames)
recent = np.exp(logs[-blocks:].mean(axis=0))
peak = frames.max(axis=0)
loud = frames.max(axis=1) >= 1e-4
gated = np.exp(logs[loud].mean(axis=0))
np.concatenate([[count, loud.sum()], recent, peak, gated]).astype('<f8').tofile(sys.argv[2])
)";

// Puts reference bins on the same 1024-point grid from 20 Hz to 20 kHz. The iterator must have
// fftSize / 2 values ahead of it. As the script leaves out the Nyquist bin, the last bin is
// repeated to make fftSize / 2 + 1 entries, 2049 for 4096.
std::vector<float> Map(std::vector<double>::const_iterator bins, int fftSize, double rate)
{
    NLogScaleConvertor<float> c;
    c.Initialize(fftSize, 1024, rate, 20.0, 20000.0);
    std::vector<float> b(bins, bins + fftSize / 2);
    b.push_back(b.back());
    std::vector<float> points(1024);
    c.ConvertMagnitudes<float, float>(b.data(), points.data(), 1, 0);
    return points;
}

TEST(SpectralAnalyzerEndToEnd, TheWholeSpectrumEqualsNumpysFramesOnTheGrid)
{
    tooltest::TempFolder folder("zn_analyzer_e2e_numpy");
    // Loud noise, a stretch at -100 dB whose frames the average since reset leaves out, and
    // loud noise again.
    auto const loud = Sox(folder, 48000.0, 2.0, {"whitenoise", "vol", "0.5"});
    // At 24000 samples the quiet stretch is far longer than a frame: of the frames starting every
    // 1024 samples, 20 lie wholly inside it, well over the 10 demanded below.
    auto const quiet = Sox(folder, 48000.0, 0.5, {"whitenoise", "vol", "0.00001"});
    auto const x = Join({std::vector<float>(loud.begin(), loud.begin() + 48000), quiet,
                         std::vector<float>(loud.begin() + 48000, loud.end())});
    Owner o;
    // These two pin the layout that the script arguments repeat by hand: a window of 4096 and a
    // hop of 4096 - 3072 = 1024. With other defaults the comparison would fail for a reason
    // unrelated to the analysis.
    ASSERT_EQ(o.analyzer.fft.size, 4096);
    ASSERT_EQ(o.analyzer.first.kept, 3072);
    o.Feed(x, {512});
    auto const ref = Numpy(folder, kSpectraScript, x, {"4096", "1024", "14"});
    // Two counters come first, then three spectra of 2048 bins each, which is where the offsets 2,
    // 2050 and 4098 in the cases come from.
    ASSERT_EQ(ref.size(), 2u + 3u * 2048u);
    int const frames = int(ref[0]);
    int const loudFrames = int(ref[1]);
    // With 48000 + 24000 + 48000 = 120000 samples this is 115904 / 1024 + 1 = 114 frames; an
    // unfinished frame at the end doesn't count.
    EXPECT_EQ(frames, int(x.size() - 4096) / 1024 + 1);
    // Some frames lie wholly inside the quiet stretch.
    EXPECT_LE(loudFrames, frames - 10);

    struct Case
    {
        char const* what;
        Type::Enum type;
        int offset;
    };
    Case const cases[] = {
        {"moving average: the geometric mean of the last 14 frames", Type::kAverage, 2},
        {"peak hold since reset: the maximum of all frames", Type::kMaximumInfinite, 2 + 2048},
        {"average since reset: the loud frames only", Type::kAverageInfinite, 2 + 4096},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto const want = Map(ref.begin() + c.offset, 4096, 48000.0);
        Spectrum const got = o.Results(c.type);
        double worst = 0.0;
        int at = 0;
        for (int i = 0; i < 1024; ++i)
        {
            // The error is relative to the reference, so a deviation at a quiet point weighs as
            // much as one at a loud point.
            double const e = std::fabs(double(got[i]) - double(want[size_t(i)])) / double(want[size_t(i)]);
            if (e > worst)
            {
                worst = e;
                at = i;
            }
        }
        EXPECT_LE(worst, 1e-4) << "worst at point " << at;
    }
}

// One neper is 20 / ln(10) = 8.686 dB, which is the fall per second checked at the end.
TEST(SpectralAnalyzerEndToEnd, TheFallingPeakHoldFallsOneNeperPerSecondAfterTheToneStops)
{
    tooltest::TempFolder folder("zn_analyzer_e2e_fall");
    auto const tone = Sox(folder, 48000.0, 1.0, {"sine", "3000"});
    Owner o;
    o.Feed(tone);
    // The tone's point: a point reads the bins from the one below it, so 3000 Hz (point
    // 742.05) shows at 742 or 743.
    int const at = ArgMax(o.Results(Type::kMaximum));
    EXPECT_NEAR(at, 742, 1);
    double const held = o.Results(Type::kMaximum)[at];
    EXPECT_NEAR(held, 0.5, 0.005);
    // Reads 48 frames apart once the tone has left the window.
    o.Feed(Silence(8192));
    // 8192 samples are two whole windows, so the latest frames hold nothing but zeros and can't
    // lift the held value again. The slope is measured between this read and the next, which
    // leaves out the moment when the tone fades from the window.
    double const before = o.Results(Type::kMaximum)[at];
    o.Feed(Silence(48 * 1024));
    double const after = o.Results(Type::kMaximum)[at];
    // 48 hops of 1024 samples last 1.024 s, so the expected drop between the two reads is about
    // 8.89 dB.
    double const seconds = 48.0 * 1024.0 / 48000.0;
    EXPECT_NEAR((dB(before) - dB(after)) / seconds, 8.686, 0.01);
    EXPECT_LT(before, held);
}

// ---- rates and timing ----

TEST(SpectralAnalyzerEndToEnd, RatesBlockSplitsAndAverageLength)
{
    struct Case
    {
        char const* what;
        double rate;
        int decimation;
        // Frames in 0.3 s of the decimated rate, rounded down: 48000 * 0.3 / 1024 = 14.06 gives
        // 14, and 176400 / 2 * 0.3 / 1024 = 25.84 gives 25.
        int blocks;
        // Rows without it check just the decimation and the average length; the others also run
        // the comparison of block splits.
        bool tone;
    };
    Case const cases[] = {
        {"44.1 kHz", 44100.0, 1, 12, false}, {"48 kHz", 48000.0, 1, 14, true},      {"96 kHz", 96000.0, 1, 28, false},
        {"192 kHz", 192000.0, 2, 28, true},  {"176.4 kHz", 176400.0, 2, 25, false},
    };
    // Neither list lines up with the 1024-sample hop. The second mixes single samples with a block
    // longer than two hops, and its odd lengths also split the sample pairs where the decimation
    // is 2.
    std::vector<std::vector<int>> const splits = {{441}, {1, 7, 64, 333, 1000, 3, 2049, 5, 128}};
    tooltest::TempFolder folder("zn_analyzer_e2e_rates");
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Owner reference(Settings{c.rate});
        EXPECT_EQ(reference.analyzer.decimation, c.decimation);
        // "AverageLength" 0.3 at 1024 samples per frame of the analysed rate.
        auto const* average = dynamic_cast<Analyzer::BlockProcessorAverage*>(
            reference.analyzer.first.stages[0].processors[Type::kAverage].get());
        // The cast gives null if another kind of processor sits in this slot, so the test has to
        // stop before reading its history.
        ASSERT_NE(average, nullptr);
        EXPECT_EQ(average->history.GetCount(), c.blocks);
        if (!c.tone)
            continue;
        // The weak noise puts some signal at every point. With the tone alone, the relative
        // comparison below would mostly measure rounding residue.
        auto const x =
            Sum(Sox(folder, c.rate, 1.0, {"sine", "3000"}), Sox(folder, c.rate, 1.0, {"whitenoise", "vol", "0.01"}));
        reference.Feed(x, {512});
        Spectrum const want0 = reference.Results(Type::kAverage);
        int const peak = ArgMax(want0);
        // The point depends on the frequency and not on the rate. At 192 kHz, decimated by 2, 3000
        // Hz is again a bin centre: 3000 / 23.4375 = 128, hence the same level of 0.5.
        EXPECT_NEAR(peak, 742, 1);
        EXPECT_NEAR(want0[peak], 0.5, 0.005);
        for (auto const& split : splits)
        {
            SCOPED_TRACE(split.size() == 1 ? std::to_string(split[0]) : std::string("varying"));
            Owner o(Settings{c.rate});
            o.Feed(x, split);
            for (int t = 0; t < Type::kCount; ++t)
            {
                Spectrum const want = reference.Results(Type::Enum(t));
                Spectrum const got = o.Results(Type::Enum(t));
                double worst = 0.0;
                for (int i = 0; i < 1024; ++i)
                    worst = std::max(worst, std::fabs(double(got[i]) - double(want[i])) / double(want[i]));
                EXPECT_LE(worst, 1e-5) << "type " << t;
            }
        }
    }
}

// ---- the resolution stages ----

TEST(SpectralAnalyzerEndToEnd, SuperResolutionSeparatesTwoLowTones)
{
    tooltest::TempFolder folder("zn_analyzer_e2e_stages");
    auto const x = Sum(Sox(folder, 48000.0, 4.0, {"sine", "100", "vol", "0.5"}),
                       Sox(folder, 48000.0, 4.0, {"sine", "125", "vol", "0.5"}));
    struct Case
    {
        char const* what;
        bool superResolution;
        bool separated;
    };
    // 100 Hz lies at point 238.4, 125 Hz at 271.4.
    Case const cases[] = {{"five stages", true, true}, {"one stage of 2^11", false, false}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Settings s;
        s.superResolution = c.superResolution;
        s.fftSizePow = 11;
        Owner o(s);
        o.Feed(x);
        Spectrum const r = o.Results(Type::kAverage);
        // The two search ranges don't overlap, so a lies below b even when the tones merge into
        // one hump, and the range for the valley is never empty.
        int const a = ArgMax(r, 225, 254);
        int const b = ArgMax(r, 256, 285);
        double const valley = *std::min_element(r.Data() + a, r.Data() + b + 1);
        // How far the lowest point between the peaks lies under the weaker of the two. Two tones
        // count as separated from 10 dB on.
        double const depth = dB(std::min(r[a], r[b])) - dB(valley);
        if (c.separated)
        {
            EXPECT_NEAR(a, 238, 2);
            EXPECT_NEAR(b, 271, 2);
            EXPECT_GE(depth, 10.0);
            EXPECT_NEAR(dB(r[a]), dB(r[b]), 1.0);
        }
        else
        {
            // One stage of 2048 bins of 23.4 Hz cannot tell them apart: the check has teeth.
            EXPECT_LT(depth, 10.0);
        }
    }
}

// ---- post-processing ----

TEST(SpectralAnalyzerEndToEnd, SlopeGainAndPrefilterActOnWhatTheAnalyserRead)
{
    tooltest::TempFolder folder("zn_analyzer_e2e_post");
    auto const x = Sox(folder, 48000.0, 1.0, {"whitenoise", "vol", "0.5"});
    struct Case
    {
        char const* what;
        double slope;
        double gain;
        // Expected dB at point 0 and point 1023 over the plain read.
        double at0;
        double at1023;
    };
    // The slope turns about point 0, which it leaves unchanged. At 3 dB per octave, the nearly ten
    // octaves up to 20 kHz add close to 30 dB at the top.
    Case const cases[] = {
        {"Slope 3", 3.0, 0.0, 0.0, 29.87},
        {"Gain 6", 0.0, 6.0, 6.0, 6.0},
        {"Slope -3 and Gain 6", -3.0, 6.0, 6.0, 6.0 - 29.87},
    };
    Owner o;
    o.Feed(x);
    Spectrum const plain = o.Results(Type::kAverage);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Slope and gain change between reads with no new feed and no Initialize, since they act
        // on the result that was read and not on the frames.
        o.analyzer.slope = c.slope;
        o.analyzer.gain = c.gain;
        Analyzer::PostProcessor post;
        // The post-processor holds pointers to the analyser's own values, so the analyser must
        // outlive it.
        post.slope = &o.analyzer.slope;
        post.gain = &o.analyzer.gain;
        post.barType = &o.analyzer.viewType;
        // A fresh read for each case, because ProcessResultPre changes the spectrum in place.
        // Nothing is fed in between, so before processing it equals plain.
        Spectrum s = o.Results(Type::kAverage);
        post.ProcessResultPre(s);
        EXPECT_NEAR(dB(s[0] / plain[0]), c.at0, 0.01);
        EXPECT_NEAR(dB(s[1023] / plain[1023]), c.at1023, 0.01);
        if (c.slope == 0.0)
        {
            // A gain alone is one factor at every point: 10^(6 / 20) = 1.9953.
            for (int i = 0; i < 1024; ++i)
                ASSERT_NEAR(s[i] / plain[i], 1.9953, 1e-4) << "point " << i;
        }
    }

    // A prefilter at +20 dB above 1 kHz, "Depth" 1: 20 dB less there, nothing below.
    double const lo = std::log10(20.0);
    // The prefilter's horizontal axis is log10 of the frequency, so 3.0 means 1 kHz. Two points
    // 1e-4 apart make the step from 0 to 20 dB there.
    double const hi = std::log10(20000.0);
    Owner f;
    f.analyzer.prefilter.DeleteAllPoints();
    for (auto const& [px, py] :
         std::vector<std::pair<double, double>>{{lo, 0.0}, {3.0, 0.0}, {3.0 + 1e-4, 20.0}, {hi, 20.0}})
        f.analyzer.prefilter.points.Add(new NEnvelopeItem(px, py, 0.0));
    f.analyzer.prefilter.RepairFull();
    f.analyzer.prefilterDepth = 1.0;
    // The constructor of Owner has already initialised once with the default prefilter. Points and
    // depth take effect through this second call, which the next line confirms.
    f.analyzer.Initialize(48000.0, 1);
    ASSERT_TRUE(f.analyzer.prefilterInUse);
    // Fed with the same signal as o, so dividing by plain leaves the prefilter as the sole
    // difference.
    f.Feed(x);
    Spectrum filtered = f.Results(Type::kAverage);
    f.analyzer.PostProcessResults(filtered);
    for (int i = 0; i < 1024; ++i)
    {
        double const px = lo + (hi - lo) * double(i) / 1023.0;
        // Leaves out the points right at the step, where a value between 0 and -20 dB is
        // legitimate. Points are 3 / 1023 = 0.0029 apart on this axis, so about seven are skipped.
        if (std::fabs(px - 3.0) < 0.01)
            continue;
        ASSERT_NEAR(dB(filtered[i] / plain[i]), px < 3.0 ? 0.0 : -20.0, 1e-3) << "point " << i;
    }
}

// ---- real time ----

TEST(SpectralAnalyzerEndToEnd, TheFeedAllocatesNothingWithTheRealProcessors)
{
    // Counts failing combinations out of the 120 that run. The first ten are described one by one,
    // and the final check gives the total.
    int failures = 0;
    for (double const rate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (int const pow : {11, 12, 13, 14})
            for (int const overlap : {1, 2, 3})
                for (bool const stages : {false, true})
                    for (int const states : {1, 2})
                    {
                        // Five stages always run at 2^11.
                        if (stages && pow != 11)
                            continue;
                        Settings s;
                        s.rate = rate;
                        s.fftSizePow = pow;
                        s.overlapPow = overlap;
                        s.superResolution = stages;
                        s.source = states == 2 ? 3 : 1;
                        s.options = states == 2 ? kBoth : 0;
                        Owner o(s);
                        // Enough for a frame of the deepest stage, whatever the rate.
                        int const d = o.analyzer.decimation;
                        // The length grows with the decimation so that the analysed stream is
                        // equally long at each rate. The extra 777 samples keep the feed from
                        // ending on a hop boundary.
                        std::vector<float> x(size_t(d) * (1u << 16) + 777);
                        for (size_t i = 0; i < x.size(); ++i)
                            x[i] = float(0.5 * std::sin(0.05 * double(i)) + 0.25 * std::sin(0.71 * double(i)));
                        // Built outside the measured scope and passed to Feed by name: its default
                        // argument would construct a vector, and that allocation would be counted.
                        std::vector<int> const split = {32, 256, 1024, 441, 4096, 1};
                        // A warm-up outside the scope, so that the measured feed starts with
                        // buffers already filled and frames completing.
                        o.Feed(x, split);
                        int64_t const before = o.analyzer.first.skippedFrames.load();
                        int64_t count = 0;
                        {
                            // The inner block ends the counting before the checks, whose failure
                            // messages allocate.
                            zntest::AllocationScope scope;
                            o.Feed(x, split);
                            count = scope.Count();
                        }
                        // The frames ran: a skipped frame would have counted.
                        bool const ok = count == 0 && o.analyzer.first.skippedFrames.load() == before &&
                                        o.analyzer.skippedBlocks.load() == 0 &&
                                        o.analyzer.first.stages[stages ? 4 : 0].processors[0] != nullptr;
                        if (!ok && ++failures <= 10)
                            ADD_FAILURE() << rate << " Hz, 2^" << pow << ", overlap " << overlap << ", stages "
                                          << stages << ", states " << states << ": " << count << " allocations";
                    }
    EXPECT_EQ(failures, 0);
}

TEST(SpectralAnalyzerEndToEnd, AFeedBesideAHeldStateLockSkipsTheFrameWithoutWaiting)
{
    struct Case
    {
        char const* what;
        bool superResolution;
        int samples;
        // The first two rows follow from the 1024-sample hop: 1024 samples complete one frame and
        // 4096 complete four.
        int64_t skippedAtLeast;
    };
    Case const cases[] = {
        {"one stage, one frame", false, 1024, 1},
        {"one stage, four frames", false, 4096, 4},
        {"five stages", true, 2048, 1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Settings s;
        s.superResolution = c.superResolution;
        Owner o(s);
        // Fill the first frame's buffer so the next samples complete frames.
        std::vector<float> x(size_t(o.analyzer.fft.size) * 40);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = float(std::sin(0.3 * double(i)));
        o.Feed(x);
        // The maximum since reset can rise but not fall, so a single loud frame that slipped
        // through would stay visible in it.
        Spectrum const before = o.Results(Type::kMaximumInfinite);
        int const fillBefore = o.analyzer.first.buffers[0].fill;
        int64_t const skippedBefore = o.analyzer.first.skippedFrames.load();

        std::atomic<int> step{0};
        // step goes from 0 to 1 once the lock is held, and to 2 when the thread may let go. Both
        // sides spin on it, so the feed below runs entirely while the lock is taken.
        std::thread holder([&] {
            o.analyzer.first.lock.Enter(true, 1, false);
            step.store(1);
            while (step.load() != 2)
                std::this_thread::yield();
            o.analyzer.first.lock.Exit(1);
        });
        while (step.load() != 1)
            std::this_thread::yield();
        std::vector<float> loud(size_t(c.samples), 0.0f);
        for (size_t i = 0; i < loud.size(); ++i)
            loud[i] = float(4.0 * std::sin(0.3 * double(i)));
        // If Process waited for the lock, this call would not return, step would not reach 2 and
        // the test would hang.
        o.Feed(loud, {c.samples});
        // Counter and fill level are taken before the release, so they describe the blocked feed
        // alone.
        int64_t const skipped = o.analyzer.first.skippedFrames.load() - skippedBefore;
        int const fill = o.analyzer.first.buffers[0].fill;
        step.store(2);
        holder.join();

        EXPECT_GE(skipped, c.skippedAtLeast);
        // The samples still moved through the buffer.
        EXPECT_EQ(fill, fillBefore);
        // No skipped frame reached the processors.
        Spectrum const after = o.Results(Type::kMaximumInfinite);
        for (int i = 0; i < 1024; ++i)
            ASSERT_EQ(after[i], before[i]) << "point " << i;
        // Free again, the next frame is analysed.
        o.Feed(loud, {c.samples});
        // Same frequency at four times the amplitude, so the old peak has to rise as soon as one
        // frame gets through.
        EXPECT_GT(o.Results(Type::kMaximumInfinite)[ArgMax(before)], before[ArgMax(before)]);
    }
}

TEST(SpectralAnalyzerEndToEnd, AReaderBesideTheFeedSeesWholeResults)
{
    for (bool const stages : {false, true})
    {
        SCOPED_TRACE(stages ? "five stages" : "one stage");
        Settings s;
        s.superResolution = stages;
        s.source = 3;
        s.options = kBoth;
        Owner o(s);
        std::vector<float> x(48000);
        // 3000 Hz at 48 kHz has a period of 16 samples, so 48000 samples hold whole periods and
        // the six rounds join without a jump.
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = float(0.5 * std::sin(2.0 * M_PI * 3000.0 * double(i) / 48000.0));
        std::atomic<bool> done{false};
        std::thread feeder([&] {
            for (int round = 0; round < 6; ++round)
                o.Feed(x, {256});
            done.store(true);
        });
        int reads = 0;
        // Collected in a flag instead of asserted in the loop: a failing ASSERT would return while
        // the feeder is still joinable, and destroying such a std::thread ends the program.
        bool finite = true;
        while (!done.load())
        {
            for (Analyzer::State* st : {&o.analyzer.first, &o.analyzer.second})
            {
                // The type advances with each pass, so all processor types are read from both
                // states while frames are being written.
                Spectrum const r = o.Results(Type::Enum(reads % Type::kCount), st);
                for (int i = 0; i < 1024; ++i)
                    finite = finite && std::isfinite(r[i]);
            }
            ++reads;
        }
        feeder.join();
        EXPECT_TRUE(finite);
        EXPECT_GT(reads, 0);
        // Frames skipped for the reader are fine; the last read after the feed is whole.
        Spectrum const r = o.Results(Type::kAverage);
        if (!stages)
        {
            // Half the amplitude of 0.5. With five stages just the position is checked, not the
            // level.
            EXPECT_NEAR(r[ArgMax(r)], 0.25, 0.0025);
        }
        else
        {
            EXPECT_NEAR(ArgMax(r), 742, 1);
        }
    }
}

// ---- a module with its analyser running ----

// "EnableWhenHidden" loaded into the module's analyser as a stored state would set it, then
// the module set up again: the analyser runs with no editor attached. Every shown processor
// type and the five stages put the whole chain on the audio path.
void RunAnalyzer(NAudioPlugin& plugin)
{
    // A plugin that isn't a multiband module fails here. The ASSERT leaves only this helper, so
    // the caller carries on with the analyser not switched on.
    auto* mb = dynamic_cast<NAudioPluginMB*>(&plugin);
    ASSERT_NE(mb, nullptr);
    NXmlItem item;
    using Key = NStringAndHashT<24>;
    for (char const* key : {"EnableWhenHidden", "SuperResolution"})
        item.SetAttribute(Key(NStringT<60>(key)), NVariant(1));
    for (int k = 0; k < 4; ++k)
        item.GetSubItem(NXmlStore::NumberedName(NStringT<60>("AP"), k))
            ->SetAttribute(Key(NStringT<60>("Enabled")), NVariant(1));
    NXmlStore store(&item, 0);
    // The values have to be in the analyser before Setup runs, because the set-up builds stages
    // and processors from them.
    mb->analyzer.Store(store);
    plugin.Setup();
}

TEST(SpectralAnalyzerEndToEnd, AMultibandModulePassesTheModuleChecksWithItsAnalyserRunning)
{
    for (char const* kind : {"DelayMB", "LimiterMB"})
    {
        SCOPED_TRACE(kind);
        // The analyser really runs inside the module.
        {
            // The inner block destroys this module before the general checks below start.
            zntest::ModuleHost m(kind);
            RunAnalyzer(*m.plugin);
            auto& analyzer = dynamic_cast<NAudioPluginMB&>(*m.plugin).analyzer;
            ASSERT_TRUE(analyzer.alwaysRun);
            ASSERT_TRUE(analyzer.superResolution);
            // Index 4 is the fifth stage, so a processor here shows that both "SuperResolution"
            // and the "Enabled" flags were loaded.
            ASSERT_NE(analyzer.first.stages[4].processors[Type::kMaximumInfinite], nullptr);
            m.Render(zntest::StereoNoise(48000.0, 48000, 7), "", {512});
            Spectrum r;
            analyzer.GetResults(analyzer.first, r, Type::kAverage, 0.0);
            // A level clearly above the floor shows that the module's audio reached the analyser,
            // which the flags alone don't prove.
            EXPECT_GT(r[ArgMax(r)], 1e-4f);
            EXPECT_EQ(analyzer.skippedBlocks.load(), 0);
        }
        zntest::ModuleCheckOptions o;
        // The checks receive the same helper, so they examine the module with its analyser on.
        o.configure = RunAnalyzer;
        zntest::ExpectModuleChecks(kind, o);
    }
}
} // namespace
