// The single-note tuner: notes and deviations of sox sines at both FFT sizes, the FFT size
// per rate, the note arithmetic at its edges, a feed that only tries its lock, no allocation
// while feeding, and a feed thread racing the readers (run it in the tsan build).

#include "dsp/spectral/NTuner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "tests/dsp/spectral/NTunerTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
std::string Text(NStringT<60> const& s)
{
    return Narrow(s);
}

// Feeds the signal in blocks of the given size through the tried lock.
void FeedAll(NTuner& tuner, std::vector<float> const& x, int block)
{
    for (size_t at = 0; at < x.size(); at += size_t(block))
    {
        int const n = int(std::min(x.size() - at, size_t(block)));
        ASSERT_TRUE(tuner.TryFeed(x.data() + at, n));
    }
}

// A sox sine of amplitude 0.5 for 2 s.
std::vector<float> Sine(double rate, double hz)
{
    return tunertest::Sox(rate, {"synth", "2", "sine", std::to_string(hz), "gain", "-6.0206"});
}
} // namespace

TEST(NTuner, SoxSinesReadTheirNoteAtBothFFTSizes)
{
    struct Case
    {
        double hz;
        char const* note;
        double deviation;
    };
    // 440 * 2^(0.3 / 12) = 447.69 Hz: 30 cents sharp of A4.
    Case const cases[] = {
        {440.0, "A4", 0.0},
        {261.63, "C4", 0.0},
        {82.41, "E2", 0.0},
        {440.0 * std::exp2(0.3 / 12.0), "A4", 0.3},
    };
    int checked = 0;
    for (bool highAccuracy : {true, false})
        for (Case const& c : cases)
        {
            NTuner tuner;
            tuner.settings->HighAccuracy = highAccuracy;
            tuner.Initialize(48000.0);
            ASSERT_EQ(tuner.NAudioFFTReader::fftSize, highAccuracy ? 4096 : 16384);
            FeedAll(tuner, Sine(48000.0, c.hz), 512);
            double f = 0.0, d = 9.0;
            NStringT<60> note;
            ASSERT_TRUE(tuner.GetState(f, d, note)) << c.hz << " Hz, high accuracy " << highAccuracy;
            EXPECT_EQ(Text(note), c.note) << c.hz << " Hz, high accuracy " << highAccuracy;
            EXPECT_NEAR(d, c.deviation, 0.02) << c.hz << " Hz, high accuracy " << highAccuracy;
            // The frequency itself: the deviation from the sine, in semitones.
            EXPECT_NEAR(12.0 * std::log2(f / c.hz), 0.0, 0.02) << c.hz << " Hz, high accuracy " << highAccuracy;
            ++checked;
        }
    EXPECT_EQ(checked, 8);
}

TEST(NTuner, TheFFTSizeFollowsTheRateAndTheAccuracySwitch)
{
    struct Case
    {
        double rate;
        bool highAccuracy;
        int size;
    };
    Case const cases[] = {
        {48000.0, true, 4096},   {48000.0, false, 16384}, {44100.0, false, 16384}, {44100.0, true, 4096},
        {96000.0, false, 32768}, {96000.0, true, 8192},   {88200.0, false, 32768}, {22050.0, false, 8192},
    };
    for (Case const& c : cases)
    {
        NTuner tuner;
        tuner.settings->HighAccuracy = c.highAccuracy;
        tuner.Initialize(c.rate);
        EXPECT_EQ(tuner.NAudioFFTReader::fftSize, c.size) << c.rate << " " << c.highAccuracy;
        EXPECT_EQ(tuner.NPitchFFTBase::fftSize, c.size) << c.rate << " " << c.highAccuracy;
        EXPECT_EQ(tuner.NPitchFFTBase::sampleRate, c.rate);
    }
    // A rate below 1 changes nothing.
    NTuner tuner;
    tuner.Initialize(0.5);
    EXPECT_EQ(tuner.NAudioFFTReader::fftSize, 0);
    EXPECT_EQ(tuner.NPitchFFTBase::sampleRate, 0.0);
    tuner.Initialize(48000.0);
    tuner.Initialize(0.5);
    EXPECT_EQ(tuner.NAudioFFTReader::fftSize, 4096);
    EXPECT_EQ(tuner.NPitchFFTBase::sampleRate, 48000.0);
}

// The large FFTs at the other rates still read the sine.
TEST(NTuner, ASineReadsA4AtEveryRate)
{
    for (double rate : {44100.0, 96000.0})
    {
        NTuner tuner;
        tuner.settings->HighAccuracy = false;
        tuner.Initialize(rate);
        FeedAll(tuner, Sine(rate, 440.0), 1024);
        double f = 0.0, d = 9.0;
        NStringT<60> note;
        ASSERT_TRUE(tuner.GetState(f, d, note)) << rate;
        EXPECT_EQ(Text(note), "A4") << rate;
        EXPECT_NEAR(d, 0.0, 0.02) << rate;
    }
}

TEST(NTuner, ConstructionConfiguresTheDetector)
{
    NTuner tuner;
    EXPECT_EQ(tuner.NAudioFFTReader::fftSize, 0);
    EXPECT_EQ(tuner.NAudioFFTReader::overlap, 0.8);
    EXPECT_EQ(tuner.stabilizationTime, 0.1);
    EXPECT_EQ(tuner.speed, 0.75);
    EXPECT_EQ(tuner.levelThreshold, 0.001);
    EXPECT_EQ(tuner.harmonicCount, 8);
    EXPECT_EQ(tuner.mode, NPitchDetectionMode::kRobust);
    EXPECT_EQ(tuner.lowestFrequency, 20.0);
    EXPECT_EQ(tuner.highestFrequency, 1000.0);
    EXPECT_EQ(tuner.settings, &tuner.ownSettings);
    // Nothing is found before Initialize, and a feed then does nothing.
    double f = 1.0, d = 7.0;
    NStringT<60> note("x");
    EXPECT_FALSE(tuner.GetState(f, d, note));
    EXPECT_EQ(f, -1.0);
    EXPECT_EQ(d, 7.0);
    EXPECT_EQ(Text(note), "x");
}

// The note arithmetic on detected frequencies: the pitch standard, the octaves below C0 and
// the rounding of a deviation of exactly one half.
TEST(NTuner, NotesOfDetectedFrequencies)
{
    struct Case
    {
        double hz;
        double base;
        char const* note;
    };
    Case const cases[] = {
        {440.0, 440.0, "A4"},
        {27.5, 440.0, "A0"},
        {10.0, 440.0, "D#-1"},
        {261.6255653005986, 440.0, "C4"},
        {432.0, 432.0, "A4"},
        {440.0, 415.3, "A#4"},
        {16.351597831287414, 440.0, "C0"},
        {8.2, 440.0, "C-1"},
    };
    for (Case const& c : cases)
    {
        NTuner tuner;
        tuner.settings->BaseFrequency = c.base;
        tuner.detectedPitch = c.hz;
        double f = 0.0, d = 9.0;
        NStringT<60> note;
        ASSERT_TRUE(tuner.GetState(f, d, note)) << c.hz;
        EXPECT_EQ(f, c.hz);
        EXPECT_EQ(Text(note), c.note) << c.hz;
        // The deviation against the nearest note of 12-tone equal temperament.
        double const x = 69.0 + 12.0 * std::log2(c.hz / c.base);
        EXPECT_NEAR(d, x - std::round(x), 1e-9) << c.hz;
    }
    // 10 Hz: 69 + 12 log2(10 / 440) = 3.48682 semitones above MIDI note 0, so D#-1 at about +0.49.
    double d = 0.0;
    NStringT<60> note;
    NTuner::NoteOf(10.0, 440.0, d, note);
    EXPECT_NEAR(d, 0.48682, 1e-5);
    // Nothing detected (or gated): false, and only the frequency is written.
    NTuner tuner;
    tuner.detectedPitch = 0.0;
    double f = 5.0;
    d = 3.0;
    EXPECT_FALSE(tuner.GetState(f, d, note));
    EXPECT_EQ(f, 0.0);
    EXPECT_EQ(d, 3.0);
}

TEST(NTuner, AHalfSemitoneRoundsToTheEvenNote)
{
    // Frequencies whose position 1200 + note lands exactly on 1269.5 and 1270.5, found by
    // stepping through doubles near A4 + 50 and + 150 cents; both round to 1270 (A#4).
    auto exactHalf = [](double target) {
        double f = 440.0 * std::exp2((target - 1269.0) / 12.0);
        for (int i = 0; i < 100000; ++i)
        {
            double const x = 17.31234049066756 * std::log(f / 440.0) + 1269.0;
            if (x == target)
                return f;
            f = std::nextafter(f, x < target ? 1e9 : 0.0);
        }
        return 0.0;
    };
    struct Case
    {
        double position;
        double deviation;
    };
    for (Case const c : {Case{1269.5, -0.5}, Case{1270.5, 0.5}})
    {
        double const f = exactHalf(c.position);
        ASSERT_GT(f, 0.0) << c.position;
        double d = 0.0;
        NStringT<60> note;
        NTuner::NoteOf(f, 440.0, d, note);
        EXPECT_EQ(Text(note), "A#4") << c.position;
        EXPECT_EQ(d, c.deviation) << c.position;
    }
}

TEST(NTuner, SettingsReachTheDetector)
{
    NTunerSettings shared;
    NTuner tuner;
    tuner.settings = &shared;
    shared.MinFrequency = 50.0;
    shared.MaxFrequency = 2000.0;
    shared.Stabilization = 0.2;
    shared.PitchDetectionMode = NPitchDetectionMode::kLoudestFrequency;
    shared.HighAccuracy = true;
    tuner.Initialize(48000.0);
    EXPECT_EQ(tuner.lowestFrequency, 50.0);
    EXPECT_EQ(tuner.highestFrequency, 2000.0);
    EXPECT_EQ(tuner.stabilizationTime, 0.2);
    // 0.2 s at hops of 4096 - 3276 samples.
    EXPECT_EQ(tuner.stabilizationFrames, int(std::lround(0.2 * 48000.0 / 820.0)));
    EXPECT_EQ(tuner.kMin, int(std::floor(50.0 * 4096 / 48000.0)));
    EXPECT_EQ(tuner.kMax, int(std::ceil(2000.0 * 4096 / 48000.0)));
    EXPECT_EQ(tuner.mode, NPitchDetectionMode::kLoudestFrequency);
    // An out-of-range mode is clamped for the detector.
    shared.PitchDetectionMode = 7;
    tuner.ApplySettings();
    EXPECT_EQ(tuner.mode, NPitchDetectionMode::kLoudestFrequency);
    shared.PitchDetectionMode = -3;
    tuner.ApplySettings();
    EXPECT_EQ(tuner.mode, NPitchDetectionMode::kRobust);
}

// A busy lock skips the block and counts it; the audio thread never waits.
TEST(NTuner, ABusyLockSkipsTheBlock)
{
    NTuner tuner;
    tuner.Initialize(48000.0);
    std::vector<float> block(256, 0.1f);
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        tuner.lock.Enter(true, 1, false);
        held = true;
        while (!release.load())
            std::this_thread::yield();
        tuner.lock.Exit(1);
    });
    while (!held.load())
        std::this_thread::yield();
    EXPECT_FALSE(tuner.TryFeed(block.data(), 256));
    EXPECT_FALSE(tuner.TryFeed(block.data(), 256));
    release = true;
    holder.join();
    EXPECT_EQ(tuner.skippedBlocks, 2);
    EXPECT_EQ(tuner.samplesFed, 0);
    EXPECT_TRUE(tuner.TryFeed(block.data(), 256));
    EXPECT_EQ(tuner.samplesFed, 256);
    EXPECT_EQ(tuner.NAudioFFTReader::fillPosition, 256);
}

TEST(NTuner, FeedingAllocatesNothing)
{
    for (bool highAccuracy : {true, false})
    {
        NTuner tuner;
        tuner.settings->HighAccuracy = highAccuracy;
        tuner.Initialize(48000.0);
        std::vector<float> const x = Sine(48000.0, 196.0);
        // One frame first: the scratch pools settle.
        FeedAll(tuner, std::vector<float>(x.begin(), x.begin() + 20000), 480);
        int64_t count = 0;
        {
            zntest::AllocationScope scope;
            for (size_t at = 20000; at + 480 <= x.size(); at += 480)
                tuner.TryFeed(x.data() + at, 480);
            count = scope.Count();
        }
        EXPECT_EQ(count, 0) << highAccuracy;
        EXPECT_GT(tuner.detectedPitch, 0.0);
    }
}

// The audio thread feeds while the main thread reads and re-initialises; the tried lock keeps
// them apart (the tsan build checks the races).
TEST(NTuner, AFeedThreadRacesGetStateAndInitialize)
{
    NTuner tuner;
    tuner.Initialize(48000.0);
    std::vector<float> const x = Sine(48000.0, 330.0);
    std::atomic<bool> stop{false};
    std::atomic<int64_t> fed{0}, skipped{0};
    std::thread audio([&] {
        size_t at = 0;
        while (!stop.load())
        {
            if (at + 256 > x.size())
                at = 0;
            if (tuner.TryFeed(x.data() + at, 256))
                fed.fetch_add(1);
            else
                skipped.fetch_add(1);
            at += 256;
        }
    });
    int found = 0;
    for (int round = 0; round < 400; ++round)
    {
        double f = 0.0, d = 0.0;
        NStringT<60> note;
        if (tuner.GetState(f, d, note))
            ++found;
        if (round % 50 == 49)
        {
            tuner.settings->HighAccuracy = !tuner.settings->HighAccuracy;
            tuner.Initialize(48000.0);
        }
        // Let the feed run a few blocks between readings.
        int64_t const before = fed.load();
        while (fed.load() < before + 4)
            std::this_thread::yield();
    }
    stop = true;
    audio.join();
    EXPECT_GT(fed.load(), 0);
    EXPECT_EQ(tuner.skippedBlocks, skipped.load());
    EXPECT_GT(found, 0);
    // The detector came out whole: it still reads the sine.
    FeedAll(tuner, x, 256);
    double f = 0.0, d = 0.0;
    NStringT<60> note;
    ASSERT_TRUE(tuner.GetState(f, d, note));
    EXPECT_EQ(Text(note), "E4");
}
