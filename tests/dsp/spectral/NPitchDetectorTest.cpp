/*
 * Tests the FFT pitch detector and the autocorrelation lag search on synthetic tones. A detector
 * is configured through its fields, made ready by Actualise, and then fed samples through its
 * NAudioFFTReader base; each completed frame may update candidate and detectedPitch, which the
 * tests read directly. A detectedPitch of -1 means nothing has been found yet. Later tests cover
 * behaviour over time, namely stabilisation and limited speed, and finally what a frame must not
 * do: allocate or wait for shared scratch pools.
 */
#include "dsp/spectral/NPitchDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <atomic>
#include <thread>
#include <string>
#include <vector>

#include "dsp/spectral/NTemp.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

namespace
{
constexpr double kRate = 48000.0;

std::string DataPath(char const* name)
{
    return zntest::SourceDir() + "/tests/dsp/spectral/data/" + name;
}

// The frames of scripts/gen/gen_pitch_reference.py, same formulas in double rounded to float.
std::vector<float> Frame(std::string const& name, int n)
{
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        // A name that matches no branch leaves v at 0 and yields a silent frame. The noise in
        // noisy200 is a fixed arithmetic pattern between -0.5 and 0.5 before scaling, so every run
        // sees the same samples; the 64-bit product keeps large i from overflowing.
        double v = 0.0;
        if (name == "sine440")
            v = std::sin(2 * M_PI * 440.0 * i / kRate);
        else if (name == "two1234")
            v = std::sin(2 * M_PI * 1234.5 * i / kRate) + 0.5 * std::sin(2 * M_PI * 2469.0 * i / kRate + 0.3);
        else if (name == "harmonics150")
            for (int h = 1; h <= 3; ++h)
                v += std::sin(2 * M_PI * 150.0 * h * i / kRate) / h;
        else if (name == "noisy200")
            v = std::sin(2 * M_PI * 200.0 * i / kRate) + 0.3 * (double((int64_t(i) * 7919) % 101) / 101.0 - 0.5);
        x[size_t(i)] = float(v);
    }
    return x;
}

// The phase starts at 0 on every call, so feeding the result of a second call after a first one
// makes a jump in the signal, not a continuous glide.
std::vector<float> Sine(double hz, int n, double amplitude = 1.0)
{
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = float(amplitude * std::sin(2 * M_PI * hz * i / kRate));
    return x;
}

// Actualise comes last because it works from the fields. Tests that need another range, harmonic
// setup or stabilisation time set it before calling this. An overlap of 0.875 leaves a hop of N/8,
// which is 512 samples for the default N.
void Configure(NPitchDetectorFFT& d, NPitchDetectionMode::Enum mode, int N = 4096)
{
    d.sampleRate = kRate;
    d.mode = mode;
    d.NAudioFFTReader::fftSize = N;
    d.NAudioFFTReader::overlap = 0.875;
    d.Actualise();
}
} // namespace

// Reference: numpy's correlate with the same lag rule, scripts/gen/gen_pitch_reference.py.
TEST(NPitchAutoCorrelation, LagMatchesNumpyCorrelatePeak)
{
    std::ifstream in(DataPath("autocorrelation_lags.txt"));
    ASSERT_TRUE(in) << "missing " << DataPath("autocorrelation_lags.txt");
    std::string line;
    int checked = 0;
    NFFT<float> fft;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream row(line);
        std::string name;
        int n = 0, lag = 0, bin = 0;
        row >> name >> n >> lag >> bin;
        auto x = Frame(name, n);
        // 99 is a marker: if the call left the bin unwritten, the comparison with the table would
        // show it.
        int gotBin = 99;
        const int gotLag = NSpectralUtils::GetFundamentalUsingAutoCorrelation<float>(n, x.data(), gotBin, fft);
        EXPECT_EQ(gotLag, lag) << name << " " << n;
        EXPECT_EQ(gotBin, bin) << name << " " << n;
        ++checked;
    }
    // Without this count an empty or truncated table would pass, since the loop would compare
    // nothing.
    EXPECT_EQ(checked, 10);
}

TEST(NPitchDetector, SineOf440IsFoundWithinOneHertzInEveryMode)
{
    for (auto mode : {NPitchDetectionMode::kLoudestFrequency, NPitchDetectionMode::kSpectrum, NPitchDetectionMode::kRobust})
    {
        NPitchDetectorFFT d;
        Configure(d, mode);
        // Enough for one full window of 4096 and four further hops.
        const auto x = Sine(440.0, 4096 + 4 * 512, 0.5);
        d.NAudioFFTReader::Process(x.data(), int(x.size()));
        EXPECT_NEAR(d.detectedPitch, 440.0, 1.0) << NPitchDetectionMode::Names[mode];
        EXPECT_NEAR(d.detectedPitch, 440.0, 0.1) << NPitchDetectionMode::Names[mode];
    }
}

TEST(NPitchDetector, FrequenciesOutsideTheRangeAreIgnoredNotClamped)
{
    // 420 Hz lies just above the range: the loudest bin inside it (398 Hz) sits in the
    // sine's main lobe and measures 420 Hz, which must be dropped rather than clamped to 400.
    NPitchDetectorFFT d;
    // Bins are 48000/4096 = 11.72 Hz apart, so bin 34 at 398.4 Hz is the last one inside the range
    // and bin 35 at 410.2 Hz is already outside.
    d.lowestFrequency = 100.0;
    d.highestFrequency = 400.0;
    Configure(d, NPitchDetectionMode::kLoudestFrequency);
    const auto x = Sine(420.0, 8192);
    d.NAudioFFTReader::Process(x.data(), int(x.size()));
    EXPECT_EQ(d.detectedPitch, -1.0);
    EXPECT_EQ(d.reportedBin, -1);
}

TEST(NPitchDetector, QuietSignalNeverChangesTheSpectrumResult)
{
    NPitchDetectorFFT d;
    Configure(d, NPitchDetectionMode::kSpectrum);
    // Magnitudes of a sine of amplitude A peak near A·N/4; stay below 1.
    const auto x = Sine(440.0, 8192, 0.5 / 4096);
    // With this amplitude the peak is about 0.5/4096 * 4096/4 = 0.125, well under 1, so no frame
    // may replace the initial -1.
    d.NAudioFFTReader::Process(x.data(), int(x.size()));
    EXPECT_EQ(d.detectedPitch, -1.0);
}

TEST(NPitchDetector, StabilisationWaitsForThreeSteadyFramesAfterAJump)
{
    NPitchDetectorFFT d;
    d.stabilizationTime = 3 * 512 / kRate; // S = 3 frames of hop 512
    Configure(d, NPitchDetectionMode::kLoudestFrequency);
    ASSERT_EQ(d.stabilizationFrames, 3);
    const auto a = Sine(300.0, 4096 + 8 * 512);
    d.NAudioFFTReader::Process(a.data(), int(a.size()));
    ASSERT_NEAR(d.detectedPitch, 300.0, 1.0);
    // Then 600 Hz, one hop at a time: record the candidate and the result after each frame.
    const auto b = Sine(600.0, 16 * 512);
    std::vector<double> candidates, results;
    for (int f = 0; f < 16; ++f)
    {
        // The first feed of 8192 samples ended on a hop boundary, so each call here completes
        // exactly one frame and the recorded index is the frame number.
        d.NAudioFFTReader::Process(b.data() + f * 512, 512);
        candidates.push_back(d.candidate);
        results.push_back(d.detectedPitch);
    }
    // The window spans eight hops, so the first frames after the jump still contain the old tone.
    // The wait is therefore counted from the first frame whose candidate is near 600, not from the
    // jump.
    int firstNew = -1;
    for (int f = 0; f < 16 && firstNew < 0; ++f)
        if (std::fabs(candidates[size_t(f)] - 600.0) < 5.0)
            firstNew = f;
    ASSERT_GE(firstNew, 0);
    // Guards the indexing below: results holds 16 entries and firstNew + 3 is read.
    ASSERT_LE(firstNew + 3, 15);
    for (int f = firstNew; f < firstNew + 3; ++f)
        EXPECT_LT(results[size_t(f)], 480.0) << "frame " << f; // not yet the new pitch
    EXPECT_NEAR(results[size_t(firstNew + 3)], 600.0, 1.0);
}

TEST(NPitchDetector, SpeedZeroMovesAtMostOneHundredthOfADecadePerSecond)
{
    NPitchDetectorFFT d;
    Configure(d, NPitchDetectionMode::kLoudestFrequency);
    const auto a = Sine(200.0, 4096 + 512);
    d.NAudioFFTReader::Process(a.data(), int(a.size()));
    ASSERT_NEAR(d.detectedPitch, 200.0, 1.0);
    // Speed is lowered only after the detector has locked on to 200 Hz, so the climb starts from a
    // known pitch. UpdateSpeed must follow the assignment for it to take effect.
    d.speed = 0.0;
    d.UpdateSpeed();
    const double start = d.detectedPitch;
    const auto b = Sine(800.0, 48000);
    d.NAudioFFTReader::Process(b.data(), 48000);
    EXPECT_GT(d.detectedPitch, start);
    // At most 0.01·512/48000 decades per frame over the 93 frames of one second; the first
    // frames still see the old tone, so it climbs almost, not exactly, that far.
    const double decades = std::log10(d.detectedPitch / start);
    // 93 frames at 0.01 * 512/48000 decades each come to 0.00992, so from 200 Hz the pitch may
    // reach only about 204.6 Hz although the input is at 800. The lower bound of 0.008 equals 75
    // such steps, leaving room for 18 frames without movement.
    EXPECT_LE(decades, 0.01 * 93 * 512 / 48000.0 + 1e-12);
    EXPECT_GT(decades, 0.008);
}

TEST(NPitchAutoCorrelation, SilentFrameGivesNoLag)
{
    std::vector<float> zeros(256, 0.0f);
    NFFT<float> fft;
    // Starts at a plausible bin so that the -1 below proves the call wrote it.
    int bin = 5;
    EXPECT_EQ(NSpectralUtils::GetFundamentalUsingAutoCorrelation<float>(256, zeros.data(), bin, fft), -1);
    EXPECT_EQ(bin, -1);
}


TEST(NPitchDetector, FramesAllocateNothingAfterActualise)
{
    NPitchDetectorFFT d;
    d.harmonicCount = 4;
    d.harmonicProductSteps = 1;
    Configure(d, NPitchDetectionMode::kRobust, 2048);
    const auto x = Sine(220.0, 8192);
    // Opened after the configuration and the test signal are done, since both may allocate; only
    // the feed is counted.
    zntest::AllocationScope scope;
    d.NAudioFFTReader::Process(x.data(), int(x.size()));
    EXPECT_EQ(scope.Count(), 0);
}

// The autocorrelation's scratch is the detector's own: frames never wait for the process-wide
// scratch pools, which another thread may hold (a held pool would stall this feed for good).
TEST(NPitchDetector, FramesTakeNoScratchPoolLock)
{
    for (int const size : {2048, 16384})
    {
        SCOPED_TRACE(size);
        NPitchDetectorFFT d;
        Configure(d, NPitchDetectionMode::kRobust, size);
        const auto x = Sine(220.0, 4 * size);
        std::atomic<bool> held{false};
        std::atomic<bool> release{false};
        // The lambda captures both flags by reference, so the thread must be joined before they go
        // out of scope. Do not put an ASSERT between here and the join: it would return early, and
        // destroying a joinable std::thread terminates the program.
        std::thread holder([&] {
            for (auto& pool : NTemp::Pipelines)
                pool.lock.Enter(true, 1, false);
            NTemp::PipelineUnlimited.lock.Enter(true, 1, false);
            held = true;
            while (!release)
                std::this_thread::yield();
            NTemp::PipelineUnlimited.lock.Exit(1);
            for (auto& pool : NTemp::Pipelines)
                pool.lock.Exit(1);
        });
        // The feed may start only once every pool is held; otherwise it could finish before the
        // locks are taken and prove nothing.
        while (!held)
            std::this_thread::yield();
        d.NAudioFFTReader::Process(x.data(), int(x.size()));
        release = true;
        holder.join();
        // Shows that frames were really analysed while the pools were held. The range is wide
        // because bins are 23.4 Hz apart at size 2048.
        EXPECT_GT(d.detectedPitch, 200.0);
        EXPECT_LT(d.detectedPitch, 240.0);
    }
}
