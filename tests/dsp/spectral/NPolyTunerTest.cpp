// The polyphonic tuner on sox's six-string chord: which slots sound, their deviations from
// the second sounding frame on, a string raised by 20 cents, silence, the FFT size per rate,
// the harmonic count at its limits, block-split invariance and no allocation while feeding.

#include "dsp/spectral/NPolyTuner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/dsp/spectral/NTunerTestSupport.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
struct SlotState
{
    bool present[8];
    double deviation[8];
};

SlotState Read(NPolyTuner const& t)
{
    SlotState s{};
    for (int k = 0; k < 8; ++k)
    {
        s.present[k] = t.present[k].load();
        s.deviation[k] = t.deviations[k].load();
    }
    return s;
}

// Feeds the signal frame by frame: the first frame after N samples, then one every hop, and
// hands the state after each frame to check (frame numbers from 1).
template <class Check>
void FeedFrames(NPolyTuner& t, std::vector<float> const& x, Check const& check)
{
    int const N = t.fftSize, hop = t.GetHop();
    size_t at = 0;
    int frame = 0;
    while (at < x.size())
    {
        size_t const want = frame == 0 ? size_t(N) : size_t(hop);
        if (at + want > x.size())
            break;
        t.Feed(x.data() + at, int(want));
        at += want;
        check(++frame, Read(t));
    }
}

double const kInTune[6] = {0, 0, 0, 0, 0, 0};
} // namespace

TEST(NPolyTuner, SlotTargetsFollowTheNotesAndThePitchStandard)
{
    NPolyTuner t;
    EXPECT_EQ(t.frequencies[0].load(), -1.0);
    EXPECT_EQ(t.frequencies[7].load(), -1.0);
    EXPECT_NEAR(t.frequencies[1].load(), 82.40688922821749, 1e-9);
    EXPECT_NEAR(t.frequencies[6].load(), 329.6275569128699, 1e-9);
    t.settings->BaseFrequency = 432.0;
    t.settings->Note[0] = 69;
    t.UpdateFrequencies();
    EXPECT_EQ(t.frequencies[0].load(), 432.0);
    EXPECT_NEAR(t.frequencies[1].load(), 432.0 * std::exp2(-29.0 / 12.0), 1e-9);
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_FALSE(t.present[k].load());
        EXPECT_EQ(t.deviations[k].load(), 0.0);
    }
}

TEST(NPolyTuner, TheFFTSizeFollowsTheRate)
{
    struct Case
    {
        double rate;
        int size;
    };
    for (Case const c :
         {Case{44100.0, 16384}, Case{48000.0, 16384}, Case{88200.0, 32768}, Case{96000.0, 32768}, Case{22050.0, 8192}})
    {
        NPolyTuner t;
        t.Initialize(c.rate);
        EXPECT_EQ(t.fftSize, c.size) << c.rate;
        EXPECT_EQ(t.transformer.fftSize, c.size) << c.rate;
        EXPECT_EQ(t.transformer.lowestFrequency, 20.0);
        EXPECT_EQ(t.transformer.highestFrequency, 20000.0);
        EXPECT_EQ(t.overlap, 0.875);
        EXPECT_EQ(t.GetHop(), c.size / 8) << c.rate;
    }
    NPolyTuner t;
    t.Initialize(0.0);
    EXPECT_EQ(t.fftSize, 0);
}

// The chord of the six strings, in tune and with one string 20 cents sharp, at every rate the
// size table names. From the second frame on every string's slot sounds and shows its offset
// within 0.05; the raised string from the third: the first frame has no earlier phases to
// refine its bin frequencies from, so its estimate disagrees with the second one. Slots 0 and
// 7 hold no note and are never touched. Every change of a shown deviation follows two
// estimates that agree within 0.1.
TEST(NPolyTuner, TheSixStringChordIsFoundInEverySlot)
{
    struct Case
    {
        double rate;
        int raised; // string 0..5 raised by 20 cents, -1 for none
    };
    Case const cases[] = {{48000.0, -1}, {48000.0, 3}, {48000.0, 0},  {44100.0, -1},
                          {44100.0, 2},  {88200.0, 5}, {96000.0, -1}, {96000.0, 1}};
    for (Case const& c : cases)
    {
        double cents[6] = {0, 0, 0, 0, 0, 0};
        if (c.raised >= 0)
            cents[c.raised] = 20.0;
        std::vector<float> const chord = tunertest::Chord(c.rate, 3.0, cents);
        ASSERT_GT(chord.size(), size_t(c.rate * 2.9));
        NPolyTuner t;
        t.Initialize(c.rate);
        int frames = 0, changes = 0;
        double before[8] = {}, shown[8] = {};
        FeedFrames(t, chord, [&](int frame, SlotState const& s) {
            ++frames;
            EXPECT_FALSE(s.present[0]) << c.rate << " frame " << frame;
            EXPECT_FALSE(s.present[7]) << c.rate << " frame " << frame;
            EXPECT_EQ(s.deviation[0], 0.0);
            EXPECT_EQ(s.deviation[7], 0.0);
            for (int k = 1; k <= 6; ++k)
            {
                if (s.deviation[k] != shown[k])
                {
                    ++changes;
                    EXPECT_EQ(s.deviation[k], t.previous[k]) << "slot " << k << " frame " << frame;
                    EXPECT_LT(std::fabs(t.previous[k] - before[k]), 0.1) << "slot " << k << " frame " << frame;
                }
                shown[k] = s.deviation[k];
                before[k] = t.previous[k];
                double const expected = cents[k - 1] / 100.0;
                if (frame < (expected != 0.0 ? 3 : 2))
                    continue;
                EXPECT_TRUE(s.present[k]) << c.rate << " raised " << c.raised << " frame " << frame << " slot " << k;
                // In a chord with a raised string the others may beat with it: A2's third
                // harmonic (330 Hz) lies 1.3 bins from E4 raised by 20 cents at 88.2 kHz.
                double const tolerance = expected == 0.0 && c.raised >= 0 ? 0.1 : 0.05;
                EXPECT_NEAR(s.deviation[k], expected, tolerance)
                    << c.rate << " raised " << c.raised << " frame " << frame << " slot " << k;
            }
        });
        EXPECT_GT(frames, 10) << c.rate;
        EXPECT_GT(changes, 0) << c.rate;
        if (HasFailure())
            return;
    }
}

// A string's first sounding frame shows nothing by itself, and silence clears every present
// flag but keeps the deviations.
TEST(NPolyTuner, TheFirstFrameOnlyPrimesAndSilenceKeepsTheDeviations)
{
    double cents[6] = {0, 0, 0, 20.0, 0, 0};
    std::vector<float> x = tunertest::Chord(48000.0, 1.0, cents);
    NPolyTuner t;
    t.Initialize(48000.0);
    SlotState last{};
    FeedFrames(t, x, [&](int frame, SlotState const& s) {
        if (frame == 1)
        {
            EXPECT_TRUE(s.present[4]);
            EXPECT_EQ(s.deviation[4], 0.0) << "the first frame showed a value";
            EXPECT_NE(t.previous[4], 0.0);
        }
        last = s;
    });
    EXPECT_NEAR(last.deviation[4], 0.2, 0.05);
    // The frames that still hold the end of the chord first, then whole silent frames.
    std::vector<float> const tail(size_t(t.fftSize), 0.0f);
    t.Feed(tail.data(), int(tail.size()));
    SlotState const held = Read(t);
    std::vector<float> const silence(size_t(t.fftSize), 0.0f);
    int silent = 0;
    FeedFrames(t, silence, [&](int, SlotState const& s) {
        ++silent;
        for (int k = 0; k < 8; ++k)
        {
            EXPECT_FALSE(s.present[k]) << "slot " << k;
            EXPECT_EQ(s.deviation[k], held.deviation[k]) << "slot " << k;
        }
    });
    EXPECT_GT(silent, 0);
    for (int k = 1; k <= 6; ++k)
        EXPECT_NE(held.deviation[k], 0.0) << "slot " << k << " never showed a value";
}

// The record's harmonic count at and past its limits; with one harmonic each slot shows the
// estimate of that harmonic alone (the median's position would lie past it). Counts written
// past the setter (12, 1000) must neither overrun the arrays nor fail to analyse.
TEST(NPolyTuner, HarmonicCountsAreClampedAndOneShowsTheSingleEstimate)
{
    struct Case
    {
        int32_t set;
        int32_t kept;
    };
    for (Case const c : {Case{0, 1}, Case{1, 1}, Case{11, 11}, Case{12, 11}, Case{-5, 1}, Case{2147483647, 11}})
    {
        NTunerSettings s;
        s.SetHarmonicCount(c.set);
        EXPECT_EQ(s.HarmonicCount.load(), c.kept) << c.set;
    }
    // A sine 20 cents above G3: with one harmonic slot 4 (G3) finds its fundamental only.
    double const hz = 195.99771799087463 * std::exp2(0.2 / 12.0);
    std::vector<float> const x = tunertest::Sox(48000.0, {"synth", "1", "sine", std::to_string(hz)});
    for (int32_t stored : {1, 12, 1000})
    {
        NPolyTuner t;
        // Even a count written to the field past the setter stays inside the arrays.
        t.settings->HarmonicCount.store(stored);
        t.Initialize(48000.0);
        int frames = 0;
        FeedFrames(t, x, [&](int frame, SlotState const& s) {
            ++frames;
            // From the third frame: the first one's bin frequencies have no earlier phases.
            if (stored != 1 || frame < 3)
                return;
            EXPECT_TRUE(s.present[4]) << frame;
            EXPECT_NEAR(s.deviation[4], 12.0 * std::log2(hz / 195.99771799087463), 0.01) << frame;
            for (int k : {1, 2, 3, 5, 6})
                EXPECT_FALSE(s.present[k]) << frame << " slot " << k;
        });
        EXPECT_GT(frames, 5);
    }
}

// The results do not depend on how the host cuts its blocks.
TEST(NPolyTuner, ResultsAreTheSameForEveryBlockSplit)
{
    std::vector<float> const x = tunertest::Chord(48000.0, 1.0, kInTune);
    auto run = [&](int block, bool varying) {
        NPolyTuner t;
        t.Initialize(48000.0);
        size_t at = 0;
        int step = 0;
        while (at < x.size())
        {
            int const n = varying ? 1 + (step * 37) % 701 : block;
            int const take = int(std::min(x.size() - at, size_t(n)));
            t.Feed(x.data() + at, take);
            at += size_t(take);
            ++step;
        }
        return Read(t);
    };
    SlotState const whole = run(int(x.size()), false);
    for (auto [block, varying] : {std::pair{1, false}, std::pair{441, false}, std::pair{0, true}})
    {
        SlotState const s = run(block, varying);
        for (int k = 0; k < 8; ++k)
        {
            EXPECT_EQ(s.present[k], whole.present[k]) << block << " slot " << k;
            EXPECT_EQ(s.deviation[k], whole.deviation[k]) << block << " slot " << k;
        }
    }
    EXPECT_TRUE(whole.present[1]);
}

TEST(NPolyTuner, FeedingAllocatesNothing)
{
    std::vector<float> const x = tunertest::Chord(48000.0, 1.0, kInTune);
    NPolyTuner t;
    t.Initialize(48000.0);
    int64_t count = 0;
    {
        zntest::AllocationScope scope;
        for (size_t at = 0; at + 480 <= x.size(); at += 480)
            t.Feed(x.data() + at, 480);
        count = scope.Count();
    }
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(t.present[1].load());
}
