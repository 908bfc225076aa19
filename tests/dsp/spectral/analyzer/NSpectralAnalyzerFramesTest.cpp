/*
 * Sends known signals through an engine and a state and compares the caught frames with results
 * reached another way: by numpy, by arithmetic, or by a second feed with other block lengths. Rig
 * builds the chain in the order it needs, engine, state, then recorders, and each finished frame
 * of stage k is appended to frames[k]. Most signals are generated by sox into a temporary folder
 * and read back, so sox, python3 and numpy must be installed. The peak and floor tests leave out
 * window and FFT and hand a packed spectrum straight to ProcessBuffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dsp/spectral/analyzer/NSpectralAnalyzerT.h"
#include "tests/support/NToolTestSupport.h"

// How the engine cuts a stream into frames and what each frame holds: decimation, window
// length, framing with overlap, magnitudes against numpy, block-split invariance, peak
// detection and the resolution stages. The frames are caught by a block processor put into
// the state in place of the real ones.

namespace
{
using Analyzer = NSpectralAnalyzerT<float, 1024>;
using Frames = std::vector<std::vector<float>>;

class Recorder : public Analyzer::BlockProcessor
{
public:
    // The state owns the recorder, but the list belongs to the Rig, so frames stay readable after
    // a stage drops its processors.
    explicit Recorder(Frames& frames_) : frames(frames_) {}
    void Initialize(int, int, double) override {}
    void Reset(char) override {}
    // Copies the bins, so a recorded frame does not change with what the engine later does to its
    // list.
    void Process(Analyzer::FloatList& frame) override { frames.emplace_back(frame.begin(), frame.end()); }
    void Get(Analyzer::FloatList&) override {}

private:
    Frames& frames;
};

// The tests fill this by position, as in {rate, fftSize, overlap, ...}, so the order of the fields
// must not change without changing them too.
struct RigSettings
{
    double rate = 48000.0;
    int fftSize = 4096;
    double overlap = 0.75;
    double timeResolution = 0.0;
    bool multiStage = false;
    // When true the recorded bins are natural logarithms of the magnitudes, when false the plain
    // magnitudes. A test has to compare accordingly.
    bool logAveraging = true;
};

// One engine with one state whose every initialised stage records its frames.
struct Rig
{
    explicit Rig(RigSettings const& s)
    {
        // Must precede InitializeState, which sizes the state's buffers from the FFT size chosen
        // here.
        engine.Initialize(s.rate, s.fftSize, 20000, s.timeResolution);
        Analyzer::StateSettings settings;
        settings.overlap = s.overlap;
        settings.multiStage = s.multiStage;
        settings.logAveraging = s.logAveraging;
        engine.InitializeState(state, settings);
        for (int k = 0; k < Analyzer::kStages; ++k)
        {
            // The processors set up by InitializeState are removed from each stage, so the
            // recorder is the only one that receives frames.
            for (auto& p : state.stages[k].processors)
                p.reset();
            // A stage without a buffer gets no recorder, and its frame list stays empty.
            if (state.buffers[k].samples.GetCount() > 0)
                state.stages[k].processors[0] = std::make_unique<Recorder>(frames[k]);
        }
    }
    // Feeds x in blocks whose lengths cycle through split.
    void Feed(std::vector<float> const& x, std::vector<int> const& split)
    {
        size_t pos = 0;
        // With split {512} a signal of 1200 samples goes in as 512, 512 and 176. The split must
        // not be empty, and its lengths must be positive, or the loop would never advance.
        for (size_t j = 0; pos < x.size(); ++j)
        {
            int const n = int(std::min(size_t(split[j % split.size()]), x.size() - pos));
            engine.ProcessSamples(state, x.data() + pos, n);
            pos += size_t(n);
        }
    }

    Analyzer engine;
    Analyzer::State state;
    // The recorders hold references to these lists, so a Rig has to stay where it was built and
    // cannot be copied or moved into use.
    Frames frames[Analyzer::kStages];
};

std::vector<float> ReadFloats(std::string const& path)
{
    auto const bytes = tooltest::ReadFile(path);
    // Bytes beyond the last whole float are dropped.
    std::vector<float> x(bytes.size() / sizeof(float));
    // Copied bytewise, since a byte buffer need not be aligned for float.
    std::memcpy(x.data(), bytes.data(), x.size() * sizeof(float));
    return x;
}

// A mono float signal made by sox (-R: the same noise on every run).
std::vector<float> Sox(tooltest::TempFolder const& folder, double rate, double seconds, std::vector<std::string> synth)
{
    // Each call in a folder writes the same file anew. The samples are read into memory before
    // returning, so earlier signals are not affected.
    std::string const path = folder.File("signal.f32");
    std::string const r = std::to_string(int(rate));
    // The first -r belongs to the null input -n, and the options after it describe the output: raw
    // 32-bit float, one channel. The synth effect takes its length first, then the type and
    // frequency that are appended below.
    std::vector<std::string> argv = {"sox", "-R", "-r", r,   "-n", "-r",  r,    "-e",    "floating-point",
                                     "-b",  "32", "-c", "1", "-t", "f32", path, "synth", std::to_string(seconds)};
    argv.insert(argv.end(), synth.begin(), synth.end());
    tooltest::RunTool(argv);
    return ReadFloats(path);
}

// numpy's frames: |rfft(w·x)| / Σw over bins 0..N/2-1 (the Nyquist bin left out), floor 1e-10;
// w a symmetric Hann window over the first W samples, zero beyond.
char const* const kReferenceScript = R"(
import sys
import numpy as np
x = np.fromfile(sys.argv[1], dtype='<f4').astype(np.float64)
n, hop, w_len, count = (int(a) for a in sys.argv[3:7])
w = np.zeros(n)
w[:w_len] = np.hanning(w_len)
out = []
for j in range(count):
    frame = x[j * hop: j * hop + n]
    m = np.abs(np.fft.rfft(frame * w))[: n // 2] / w.sum()
    out.append(np.maximum(m, 1e-10))
np.asarray(out, dtype='<f4').tofile(sys.argv[2])
)";

Frames NumpyFrames(tooltest::TempFolder const& folder, std::vector<float> const& x, int n, int hop, int w, int count)
{
    std::string const script = folder.File("frames.py");
    std::string const in = folder.File("in.f32");
    std::string const out = folder.File("out.f32");
    tooltest::WriteText(script, kReferenceScript);
    tooltest::WriteFile(in, x.data(), x.size() * sizeof(float));
    // The four numbers follow the order in which the script unpacks them: window size n, hop,
    // window length, frame count.
    tooltest::RunTool({"/usr/bin/python3", script, in, out, std::to_string(n), std::to_string(hop), std::to_string(w),
                       std::to_string(count)});
    auto const flat = ReadFloats(out);
    Frames frames;
    // The script writes its frames end to end, n / 2 values each. An incomplete last frame is left
    // out, so short output shows up as a wrong frame count in the caller.
    for (size_t j = 0; j + size_t(n / 2) <= flat.size(); j += size_t(n / 2))
        frames.emplace_back(flat.begin() + long(j), flat.begin() + long(j) + n / 2);
    return frames;
}

// ---- rates, window lengths, FFT sizes ----

struct DecimationCase
{
    double rate;
    int factor;
};

TEST(NSpectralAnalyzerFrames, DecimationFactorAndEffectiveRate)
{
    // The pairs 100000 and 110250, and 192000 and 200000, lie on either side of the steps from
    // factor 1 to 2 and from 2 to 4.
    DecimationCase const cases[] = {{44100, 1},  {48000, 1},  {96000, 1},  {100000, 1}, {110250, 2},
                                    {176400, 2}, {192000, 2}, {200000, 4}, {352800, 4}, {384000, 4}};
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(Analyzer::DecimationFactor(c.rate), c.factor);
        Analyzer engine;
        engine.Initialize(c.rate, 4096, 20000, 0.0);
        EXPECT_EQ(engine.decimation, c.factor);
        EXPECT_DOUBLE_EQ(engine.effectiveRate, c.rate / c.factor);
        // The anti-alias sections exist only when samples are dropped; an undivided rate passes
        // unfiltered.
        EXPECT_EQ(engine.antiAliasCount, c.factor > 1 ? 4 : 0);
    }
}

struct WindowCase
{
    double rate;
    double timeResolution;
    int fftSize;
    int windowLength;
};

TEST(NSpectralAnalyzerFrames, WindowLengthFollowsTimeResolution)
{
    // Setting 0 uses the whole FFT length and 1 uses 20 ms: 960 samples at 48 kHz, 160 at 8 kHz,
    // and 1920 at 192 kHz, where the rate after decimation is 96 kHz. Setting 0.5 gives 1744,
    // three quarters of the way down from 4096, so the fall is not linear. The window never
    // exceeds the FFT, hence 512 for N 512. Settings beyond 0 and 1 are clamped, and NaN counts as
    // 0.
    WindowCase const cases[] = {
        {48000, 0.0, 4096, 4096},  {48000, 1.0, 4096, 960},   {48000, 0.5, 4096, 1744},
        {192000, 1.0, 4096, 1920}, {8000, 1.0, 256, 160},     {48000, 1.0, 512, 512},
        {48000, 7.0, 4096, 960},   {48000, -3.0, 4096, 4096}, {48000, NAN, 4096, 4096},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, t " << c.timeResolution << ", N " << c.fftSize);
        Analyzer engine;
        engine.Initialize(c.rate, c.fftSize, 20000, c.timeResolution);
        EXPECT_EQ(engine.window.size, c.windowLength);
        // The normalization is the inverse of the window's sum, so a shorter window does not lower
        // the magnitudes.
        EXPECT_NEAR(engine.normalization * engine.window.sum, 1.0, 1e-6);
    }
}

TEST(NSpectralAnalyzerFrames, FFTSizeIsClampedToAPowerOfTwoBetween256And32768)
{
    // Zero, negative and tiny requests end at 256, huge ones at 32768, and 3000 becomes the power
    // of two below it, 2048.
    std::pair<int, int> const cases[] = {{1, 256},         {0, 256},        {-5, 256},    {30, 256},
                                         {256, 256},       {3000, 2048},    {4096, 4096}, {32768, 32768},
                                         {1 << 20, 32768}, {1 << 30, 32768}};
    for (auto const& [asked, used] : cases)
    {
        SCOPED_TRACE(asked);
        Analyzer engine;
        engine.Initialize(48000, asked, 20000, 0.0);
        EXPECT_EQ(engine.fft.size, used);
        // The frame lists come with the first state; every set-up after sizes them again.
        EXPECT_EQ(engine.work.GetCount(), 0);
        Analyzer::State state;
        engine.InitializeState(state, Analyzer::StateSettings());
        EXPECT_EQ(engine.work.GetCount(), used);
        EXPECT_EQ(engine.deharmonizeCopy.GetCount(), used / 2);
        EXPECT_EQ(engine.stageFeed.GetCount(), used);
        // Picks a size that differs from the current one, so that the new list lengths can be told
        // from the old. No InitializeState follows, so Initialize itself must do the resizing.
        engine.Initialize(48000, used == 256 ? 512 : 256, 20000, 0.0);
        EXPECT_EQ(engine.work.GetCount(), engine.fft.size);
        EXPECT_EQ(engine.stageFeed.GetCount(), engine.fft.size);
    }
}

// An engine whose states were never built takes no input, whatever the block.
TEST(NSpectralAnalyzerFrames, FeedWithoutStatesSkips)
{
    Analyzer engine;
    engine.Initialize(96000, 1024, 20000, 0.0);
    Analyzer::State state;
    std::vector<float> const x(3000, 0.25f);
    engine.ProcessSamples(state, x.data(), int(x.size()));
    // The block is nearly three windows long but counts once: the engine counts the refused call,
    // not the frames it could have held.
    EXPECT_EQ(state.skippedFrames.load(), 1);
}

// ---- frames against numpy ----

struct NumpyCase
{
    char const* name;
    double rate;
    int fftSize;
    double overlap;
    // Passed to Initialize, where it sets the window length; 1.0 at 48 kHz gives the 20 ms window
    // of 960 samples.
    double timeResolution;
    // The sox synth arguments that follow the length, such as a type and a frequency.
    std::vector<std::string> synth;
};

TEST(NSpectralAnalyzerFrames, FramesEqualNumpyHannSpectra)
{
    // These rates are not decimated. The reference script has no anti-alias filter, so a decimated
    // rate could not be compared with it.
    NumpyCase const cases[] = {
        {"noise, N 4096, overlap 0.75", 48000, 4096, 0.75, 0.0, {"whitenoise"}},
        {"sine 3000 Hz, N 4096, overlap 0.75", 48000, 4096, 0.75, 0.0, {"sine", "3000"}},
        {"noise, N 2048, overlap 0.5", 44100, 2048, 0.5, 0.0, {"whitenoise"}},
        {"noise, N 1024, no overlap", 96000, 1024, 0.0, 0.0, {"whitenoise"}},
        {"noise, 20 ms window", 48000, 4096, 0.75, 1.0, {"whitenoise"}},
    };
    tooltest::TempFolder folder("zn_analyzer_frames");
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto const x = Sox(folder, c.rate, 0.5, c.synth);
        ASSERT_EQ(x.size(), size_t(c.rate * 0.5));
        Rig rig({c.rate, c.fftSize, c.overlap, c.timeResolution, false, true});
        int const N = c.fftSize;
        int const kept = rig.state.kept;
        int const hop = N - kept;
        // Rounded down to a multiple of four. For 0.75 and 4096 this is 3072, which leaves a hop
        // of 1024.
        EXPECT_EQ(kept, int(c.overlap * N) / 4 * 4);

        // The first frame after N samples, then one every hop.
        size_t fed = 0;
        while (fed < x.size())
        {
            // A block of 512 is shorter than the hop of 1024 that these cases share, so at most
            // one frame is due per call and a late or early one is seen at once.
            int const n = int(std::min<size_t>(512, x.size() - fed));
            rig.engine.ProcessSamples(rig.state, x.data() + fed, n);
            fed += size_t(n);
            // After 5632 samples with N 4096 and hop 1024 this gives 1 + 1536 / 1024 = 2. The case
            // below N is split off because the unsigned difference would wrap around.
            size_t const expected = fed < size_t(N) ? 0 : 1 + (fed - size_t(N)) / size_t(hop);
            ASSERT_EQ(rig.frames[0].size(), expected) << "after " << fed << " samples";
        }

        // Window length and frame count are taken from the engine. The count was checked in the
        // loop above, and the window lengths have a test of their own.
        auto const reference = NumpyFrames(folder, x, N, hop, rig.engine.window.size, int(rig.frames[0].size()));
        ASSERT_EQ(reference.size(), rig.frames[0].size());
        double worst = 0.0;
        for (size_t j = 0; j < reference.size(); ++j)
        {
            ASSERT_EQ(rig.frames[0][j].size(), size_t(N / 2));
            double const peak = *std::max_element(reference[j].begin(), reference[j].end());
            for (int i = 0; i < N / 2; ++i)
            {
                // This rig records logarithms, so they are turned back into magnitudes before the
                // comparison.
                double const got = std::exp(double(rig.frames[0][j][size_t(i)]));
                double const want = reference[j][size_t(i)];
                // Far below a tone float32 rounding (about 1e-7 of the frame's peak) is all
                // there is; everywhere else the engine must agree to 1e-4 relative.
                double const allowed = 1e-4 * want + 1e-7 * peak;
                // The script's floor keeps want at 1e-10 or more, so allowed is never zero. Only
                // the worst ratio is kept, which gives one message per case instead of thousands.
                worst = std::max(worst, std::fabs(got - want) / allowed);
            }
        }
        EXPECT_LE(worst, 1.0) << "error in units of the allowed error";
    }
}

// A real sine of amplitude 1 is the sum of two complex tones of amplitude 0.5 at plus and minus
// its frequency. Divided by the window's sum, the bin on the positive side therefore reads 0.5.
TEST(NSpectralAnalyzerFrames, FullScaleSineAtABinCentreReadsHalf)
{
    // 3000 Hz is bin 256 of 4096 at 48 kHz, and bin 128 at 192 kHz after decimation by 2.
    std::pair<double, int> const cases[] = {{48000.0, 256}, {192000.0, 128}};
    tooltest::TempFolder folder("zn_analyzer_sine");
    for (auto const& [rate, bin] : cases)
    {
        SCOPED_TRACE(rate);
        auto const x = Sox(folder, rate, 0.5, {"sine", "3000"});
        Rig rig({rate, 4096, 0.75, 0.0, false, false});
        rig.Feed(x, {512});
        ASSERT_GE(rig.frames[0].size(), 3u);
        // The last frame is used, when the filters before the decimation have long settled.
        auto const& last = rig.frames[0].back();
        EXPECT_NEAR(last[size_t(bin)], 0.5, 0.005);
        EXPECT_EQ(std::max_element(last.begin(), last.end()) - last.begin(), bin);
    }
}

// ---- block splits ----

TEST(NSpectralAnalyzerFrames, FramesDoNotDependOnTheBlockSplit)
{
    // 441 does not divide the hop, and the varying list runs from single samples to 2049, one more
    // than the smaller FFT, so a block may end anywhere or span several hops.
    std::vector<std::vector<int>> const splits = {{441}, {512}, {1, 7, 64, 333, 1000, 3, 2049, 5, 128}};
    struct Case
    {
        double rate;
        bool multiStage;
        int fftSize;
    };
    Case const cases[] = {{48000, false, 4096}, {192000, false, 4096}, {48000, true, 2048}, {192000, true, 2048}};
    tooltest::TempFolder folder("zn_analyzer_split");
    for (auto const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, stages " << c.multiStage);
        auto const x = Sox(folder, c.rate, 2.0, {"whitenoise"});
        Rig whole({c.rate, c.fftSize, 0.75, 0.0, c.multiStage, false});
        // The reference receives the whole signal in a single call.
        whole.Feed(x, {int(x.size())});
        ASSERT_GE(whole.frames[0].size(), 10u);
        if (c.multiStage)
        {
            // Guards against comparing empty lists: stage 4 must have produced a frame for its
            // comparison to mean anything.
            ASSERT_GE(whole.frames[4].size(), 1u);
        }
        for (auto const& split : splits)
        {
            SCOPED_TRACE(split.size() == 1 ? std::to_string(split[0]) : std::string("varying"));
            Rig rig({c.rate, c.fftSize, 0.75, 0.0, c.multiStage, false});
            rig.Feed(x, split);
            // Without stages the deeper lists are empty on both sides and compare as equal.
            for (int k = 0; k < Analyzer::kStages; ++k)
            {
                ASSERT_EQ(rig.frames[k].size(), whole.frames[k].size()) << "stage " << k;
                double worst = 0.0;
                for (size_t j = 0; j < rig.frames[k].size(); ++j)
                    for (size_t i = 0; i < rig.frames[k][j].size(); ++i)
                        worst = std::max(worst, double(std::fabs(rig.frames[k][j][i] - whole.frames[k][j][i])));
                // An absolute limit on plain magnitudes, so results may differ by rounding but not
                // by a shifted sample.
                EXPECT_LE(worst, 1e-5) << "stage " << k;
            }
        }
    }
}

TEST(NSpectralAnalyzerFrames, DecimationKeepsItsGridAcrossBlocks)
{
    // Without the anti-alias sections the kept samples can be read back as they are.
    Rig rig({192000, 256, 0.0, 0.0, false, false});
    ASSERT_EQ(rig.engine.decimation, 2);
    rig.engine.antiAliasCount = 0;
    // Each sample's value is its own index, so the buffer shows directly which input samples were
    // kept.
    std::vector<float> ramp(21);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i);
    struct Step
    {
        int n;
        std::vector<float> buffer;
    };
    // The first block covers 0 to 6 and keeps the even ones. The second starts at 7, so its first
    // sample must be dropped and 8 kept; a grid that restarted with each block would keep 7, 9, 11
    // and 13. Sample 14 is then kept and 15 leaves the buffer as it was.
    Step const steps[] = {{7, {0, 2, 4, 6}},
                          {7, {0, 2, 4, 6, 8, 10, 12}},
                          {1, {0, 2, 4, 6, 8, 10, 12, 14}},
                          {1, {0, 2, 4, 6, 8, 10, 12, 14}},
                          {5, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20}}};
    size_t pos = 0;
    for (auto const& step : steps)
    {
        rig.engine.ProcessSamples(rig.state, ramp.data() + pos, step.n);
        pos += size_t(step.n);
        auto const& b = rig.state.buffers[0];
        ASSERT_EQ(b.fill, int(step.buffer.size())) << "after " << pos << " samples";
        for (size_t i = 0; i < step.buffer.size(); ++i)
            EXPECT_EQ(b.samples[int(i)], step.buffer[i]) << "sample " << i << " after " << pos;
    }
}

// ---- peak detection ----

struct PeakCase
{
    char const* name;
    std::vector<std::pair<int, float>> peaks; // bin, level on a flat floor
    // A floor of 0 together with no peaks selects the falling spectrum 1 / (1 + bin) instead of a
    // flat one.
    float floor;
    // The bins that must come through at full level; the rest must be attenuated.
    std::vector<int> survivors;
};

TEST(NSpectralAnalyzerFrames, PeakDetectionKeepsPeaksAboveTheThresholdOnly)
{
    int const N = 1024;
    // The threshold of -40 dB is a magnitude of 0.01, so 0.02 at -34 dB stays and 0.005 at -46 dB
    // goes. In the plateau neither bin is greater than its equal neighbour, so both are reduced.
    PeakCase const cases[] = {
        {"a falling spectrum has no peak", {}, 0.0f, {}},
        {"one peak on a flat floor", {{100, 1.0f}}, 0.01f, {100}},
        {"peaks at 0, -34 and -46 dB", {{50, 1.0f}, {300, 0.02f}, {400, 0.005f}}, 1e-4f, {50, 300}},
        {"a plateau is no peak", {{200, 1.0f}, {201, 1.0f}}, 0.01f, {}},
        {"a peak at bin 1 is not looked at", {{1, 1.0f}, {90, 0.5f}}, 0.01f, {90}},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig({48000, N, 0.0, 0.0, false, false});
        // At 1.0 the attenuation is complete, which makes the reduced bins 1e-6 of their level, or
        // 120 dB lower.
        rig.engine.peakDetection = 1.0;
        rig.engine.peakDetectionThreshold = -40.0;
        std::vector<float> want(N / 2);
        for (int i = 0; i < N / 2; ++i)
            want[size_t(i)] = c.peaks.empty() && c.floor == 0.0f ? 1.0f / float(1 + i) : c.floor;
        // Each peak has shoulders at half its level, so it is a maximum on both sides.
        for (auto const& [bin, level] : c.peaks)
            for (int side : {bin - 1, bin + 1})
                if (side >= 0 && side < N / 2)
                    want[size_t(side)] = std::max(want[size_t(side)], level * 0.5f);
        // Written after the shoulders, so each named bin has exactly its level even where a
        // neighbour's shoulder falls on it, as at bins 200 and 201.
        for (auto const& [bin, level] : c.peaks)
            want[size_t(bin)] = level;
        // A packed spectrum whose magnitudes after normalisation are want.
        std::vector<float> frame(N, 0.0f);
        // Bin i has its real part at 2i and its imaginary part at 2i + 1. With the imaginary part
        // left at zero, the magnitude is the real part. Dividing by the normalization cancels the
        // engine's own multiplication.
        for (int i = 0; i < N / 2; ++i)
            frame[size_t(2 * i)] = want[size_t(i)] / rig.engine.normalization;
        // Bin 0 and the Nyquist bin have no imaginary part, so the packed format stores the
        // Nyquist value in bin 0's second slot. Reading it as an imaginary part would make bin 0
        // about as large as this number times the normalization.
        frame[1] = 123.0f; // the Nyquist slot is ignored
        rig.engine.ProcessBuffer(rig.state, frame.data(), 0);
        ASSERT_EQ(rig.frames[0].size(), 1u);
        auto const& got = rig.frames[0][0];
        for (int i = 0; i < N / 2; ++i)
        {
            bool const kept = std::find(c.survivors.begin(), c.survivors.end(), i) != c.survivors.end();
            // For example, a floor of 0.01 comes out as 1e-8. The margin below is relative to the
            // expected value, so these small results are checked as strictly as the peaks.
            double const expected = kept ? want[size_t(i)] : want[size_t(i)] * 1e-6;
            ASSERT_NEAR(got[size_t(i)], expected, expected * 1e-4) << "bin " << i;
        }
    }
}

TEST(NSpectralAnalyzerFrames, LogAveragingFloorsAt1e10)
{
    Rig rig({48000, 1024, 0.0, 0.0, false, true});
    std::vector<float> frame(1024, 0.0f);
    // The real part of bin 10; the other bins are exactly zero.
    frame[2 * 10] = 0.25f / rig.engine.normalization;
    rig.engine.ProcessBuffer(rig.state, frame.data(), 0);
    ASSERT_EQ(rig.frames[0].size(), 1u);
    EXPECT_NEAR(rig.frames[0][0][10], std::log(0.25), 1e-5);
    // The logarithm of a zero bin would be minus infinity. The floor of 1e-10 turns it into about
    // -23.03, at bin 0 as well as between the others.
    EXPECT_NEAR(rig.frames[0][0][11], std::log(1e-10), 1e-4);
    EXPECT_NEAR(rig.frames[0][0][0], std::log(1e-10), 1e-4);
}

// ---- resolution stages ----

TEST(NSpectralAnalyzerFrames, StageConvertorsCoverTheirPointRanges)
{
    Analyzer engine;
    engine.Initialize(48000, 2048, 20000, 0.0);
    // These counts add up to 1846 for 1024 points, so the ranges of the stages overlap instead of
    // dividing the points among them.
    int const counts[Analyzer::kStages] = {411, 411, 411, 409, 204};
    float const* f = engine.GetPointFrequencies();
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(f[0], 20.0, 1e-3);
    EXPECT_NEAR(f[1023], 20000.0, 1e-1);
    // The points are spaced evenly in the logarithm of frequency: each lies at 20 * 1000^(i /
    // 1023), which is about 634.6 Hz for point 512.
    EXPECT_NEAR(f[512], 20.0 * std::pow(1000.0, 512.0 / 1023.0), 1e-2);
    for (int s = 0; s < Analyzer::kStages; ++s)
    {
        SCOPED_TRACE(s);
        auto const& c = engine.stageConvertors[s];
        EXPECT_EQ(c.pointCount, counts[s]);
        // First and last are both part of the range, hence the added one.
        EXPECT_EQ(engine.stageLast[s] - engine.stageFirst[s] + 1, counts[s]);
        EXPECT_NEAR(c.lowestHz, f[engine.stageFirst[s]], 1e-3);
        EXPECT_NEAR(c.highestHz, f[engine.stageLast[s]], 1e-2);
        EXPECT_DOUBLE_EQ(c.sampleRate, 48000.0 / (1 << s));
    }
}

TEST(NSpectralAnalyzerFrames, StageFourMakesOneFrameForSixteenOfStageZero)
{
    tooltest::TempFolder folder("zn_analyzer_stages");
    auto const x = Sox(folder, 48000, 8.0, {"whitenoise"});
    Rig rig({48000, 2048, 0.75, 0.0, true, false});
    std::vector<size_t> stage0AtStage4;
    size_t seen4 = 0;
    // A block is half of stage 0's hop of 512, so at most one of its frames is added per call and
    // the counts are taken at the right moment. The 384000 samples divide evenly by 256, so the
    // last block is full too.
    for (size_t pos = 0; pos < x.size(); pos += 256)
    {
        rig.engine.ProcessSamples(rig.state, x.data() + pos, 256);
        if (rig.frames[4].size() != seen4)
        {
            seen4 = rig.frames[4].size();
            // Notes how many stage-0 frames existed when this stage-4 frame appeared.
            stage0AtStage4.push_back(rig.frames[0].size());
        }
    }
    ASSERT_GE(stage0AtStage4.size(), 4u);
    // Starts at the second entry, because the first includes the time stage 4 needs to fill its
    // window. After that a hop of 512 samples at 3 kHz lasts as long as 8192 at 48 kHz, which is
    // 16 hops of stage 0.
    for (size_t j = 1; j < stage0AtStage4.size(); ++j)
        EXPECT_EQ(stage0AtStage4[j] - stage0AtStage4[j - 1], 16u) << "stage-4 frame " << j;
    for (int k = 1; k < Analyzer::kStages; ++k)
    {
        SCOPED_TRACE(k);
        // Each stage updates half as often as the one above it.
        double const ratio = double(rig.frames[k - 1].size()) / double(rig.frames[k].size());
        // The ratio is not exactly 2, since each deeper stage waits longer for its first window.
        // Stages 3 and 4 end with about 90 and 43 frames, a ratio of 2.09.
        EXPECT_NEAR(ratio, 2.0, 0.25);
    }
}

TEST(NSpectralAnalyzerFrames, DeeperStagesSeeALowToneAtTheirFinerBins)
{
    // 375 Hz is bin 16 of stage 0 (2048 points at 48 kHz) and bin 256 of stage 4 (3 kHz).
    tooltest::TempFolder folder("zn_analyzer_stagetone");
    auto const x = Sox(folder, 48000, 8.0, {"sine", "375"});
    Rig rig({48000, 2048, 0.75, 0.0, true, false});
    rig.Feed(x, {512});
    for (int k = 0; k < Analyzer::kStages; ++k)
    {
        SCOPED_TRACE(k);
        ASSERT_FALSE(rig.frames[k].empty());
        auto const& last = rig.frames[k].back();
        // Each stage halves the rate at an unchanged FFT size, so the bins are half as wide and
        // the tone's bin number doubles: 16, 32, 64, 128, 256.
        size_t const bin = size_t(16) << k;
        EXPECT_EQ(size_t(std::max_element(last.begin(), last.end()) - last.begin()), bin);
        // The same 0.5 as for a sine at full scale, so the filtering between the stages must leave
        // the level of a low tone unchanged.
        EXPECT_NEAR(last[bin], 0.5, 0.01);
    }
}
} // namespace
