/*
 * Checks the envelope's timing, levels and tremolo by running it at 1000 Hz and comparing clock
 * positions and values with numbers worked out by hand. Settings are copied to Processing,
 * Initialize turns them into stage ends in Shared, and Start, GetT and Stop then move a separate
 * State through those stages. SetTempo may change the tremolo step at once, but tempo-snapped
 * stage times wait for the next Initialize. The last tests compare the tremolo with an
 * oscillator's own table and follow its shape through XML.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/generators/NADSR.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/generators/NOscillator.h"
#include "tests/support/NCountingAllocator.h"

namespace
{

// An envelope at 1000 Hz, so stage times in milliseconds are samples.
struct Adsr
{
    NADSR adsr;
    NADSR::State state;
    Adsr()
    {
        adsr.SampleRate = 1000.0;
        state.Reset();
    }
    // The copy comes first so that Initialize works on what the test has put in Settings; call
    // this after changing them and before Start.
    void Init()
    {
        adsr.Processing = adsr.Settings;
        adsr.Initialize();
    }
    // Steps one sample per call and returns the last value. GetT gives the level at the clock
    // before moving it, so 50 calls from clock 0 end with the level at 49, not 50.
    double Run(int samples)
    {
        double v = 0.0;
        for (int i = 0; i < samples; ++i)
            v = adsr.GetT(state, 1.0);
        return v;
    }
};

TEST(NADSR, StageBoundaries)
{
    struct Case
    {
        char const* name;
        double delay, attack, hold, decay, release;
        double delayEnd, attackEnd, holdEnd, decayEnd, releaseStart, releaseEnd;
    };
    // In samples, the first row runs 100, +200 = 300, +50 = 350, +300 = 650; the release starts 50
    // after the decay ends, at 700, and lasts 400. The second row's hold of 1 ms is raised to 10 s
    // / 1000 = 10 ms, hence 10010.
    Case const cases[] = {
        {"all stages", 0.1, 0.2, 0.05, 0.3, 0.4, 100, 300, 350, 650, 700, 1100},
        {"a short hold lasts a thousandth of the attack", 0.0, 10.0, 0.001, 0.0, 0.0, 0, 10000, 10010, 10010, 10060,
         10060},
        {"no hold at or below 1e-10", 0.0, 0.2, 1e-11, 0.1, 0.0, 0, 200, 200, 300, 350, 350},
        {"all zero: the decay ends at sample 1", 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, 1, 51, 51},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Adsr a;
        a.adsr.Settings.Delay = c.delay;
        a.adsr.Settings.Attack = c.attack;
        a.adsr.Settings.Hold = c.hold;
        a.adsr.Settings.Decay = c.decay;
        a.adsr.Settings.Release = c.release;
        a.Init();
        NADSR::NSharedState const& s = a.adsr.Shared;
        EXPECT_NEAR(s.DelayEnd, c.delayEnd, 1e-9);
        EXPECT_NEAR(s.AttackEnd, c.attackEnd, 1e-9);
        EXPECT_NEAR(s.HoldEnd, c.holdEnd, 1e-9);
        EXPECT_NEAR(s.DecayEnd, c.decayEnd, 1e-9);
        EXPECT_NEAR(s.ReleaseStart, c.releaseStart, 1e-9);
        EXPECT_NEAR(s.ReleaseEnd, c.releaseEnd, 1e-9);
    }
}

TEST(NADSR, TempoSnapAt120Bpm)
{
    struct Case
    {
        int mode;
        double t;
        double expected;
    };
    // A beat at 120 bpm lasts 0.5 s. In the mode 1 rows the time goes up to the next halving of a
    // beat: 0.1 lies between 0.0625 and 0.125 and gives 0.125, while 0.5 is already on the grid
    // and stays. Mode 5 reaches 0.375, which is 1.5 times 0.25, and mode 0 leaves the time alone.
    Case const cases[] = {
        {1, 0.3, 0.5},          {1, 0.1, 0.125},        {1, 0.5, 0.5},  {5, 0.3, 0.375}, {6, 0.3, 0.5},
        {7, 0.3, 0.5},          {3, 0.3, 1.0 / 3.0},    {3, 0.1, 1.0 / 6.0}, {3, 0.4, 0.5}, {2, 0.5, 2.0 / 3.0},
        {4, 0.1, 1.0 / 6.0},    {0, 0.3, 0.3},
    };
    for (Case const& c : cases)
    {
        // No tempo is set, so the expected values rest on the 120 bpm a new envelope starts with.
        NADSR adsr;
        adsr.ADSRTempoSync = c.mode;
        EXPECT_NEAR(adsr.SnapToTempo(c.t), c.expected, 1e-12) << c.mode << " " << c.t;
    }
}

TEST(NADSR, LevelsFollowTheStages)
{
    Adsr a;
    a.adsr.Settings.Attack = 0.1;
    a.adsr.Settings.Decay = 0.1;
    a.adsr.Settings.Sustain = 0.5;
    a.adsr.Settings.Release = 0.1;
    a.Init();
    // The offset puts the clock at -10, so the attack begins after ten silent samples.
    a.adsr.Start(a.state, 10.0, nullptr);
    EXPECT_EQ(a.Run(10), 0.0) << "the start offset";
    EXPECT_NEAR(a.Run(50), 0.49, 1e-9) << "half-way up the attack";
    EXPECT_NEAR(a.Run(50), 0.99, 1e-9);
    a.Run(200);
    EXPECT_NEAR(a.adsr.GetT(a.state, 0.0), 0.5, 1e-9) << "sustain";
    double const clock = a.state.Clock;
    EXPECT_NEAR(a.adsr.GetT(a.state, 0.0), 0.5, 1e-9);
    EXPECT_EQ(a.state.Clock, clock) << "n = 0 moves nothing";
    // Stop only leaves a request; the next GetT that advances the clock carries it out, which is
    // why one sample is run before Released is checked.
    a.adsr.Stop(a.state, 0.0, 1, nullptr);
    a.Run(1);
    EXPECT_TRUE(a.state.Released);
    EXPECT_NEAR(a.Run(50), 0.25, 0.02);
    a.Run(60);
    EXPECT_NEAR(a.adsr.GetT(a.state, 1.0), 0.0, 1e-12) << "ended";
}

TEST(NADSR, ReleaseDuringTheAttackStartsFromItsLevel)
{
    Adsr a;
    a.adsr.Settings.Attack = 0.1;
    // With a sustain of 0, a release that started from the sustain level would drop to silence at
    // once, so a value near 0.4 can only come from the attack.
    a.adsr.Settings.Sustain = 0.0;
    a.adsr.Settings.Release = 0.1;
    a.Init();
    a.adsr.Start(a.state, 0.0, nullptr);
    a.Run(40);
    a.adsr.Stop(a.state, 0.0, 1, nullptr);
    double const at = a.Run(1);
    double const next = a.Run(1);
    // The first 40 calls read clocks 0 to 39, so this one reads 40 of the 100 attack samples.
    EXPECT_NEAR(at, 0.4, 1e-9);
    EXPECT_NEAR(next, 0.4, 0.01) << "the release continues from the attack's level";
    EXPECT_LT(a.Run(50), 0.3);
}

TEST(NADSR, SoftRetriggerContinuesWithoutAJump)
{
    // The clock formula below is checked for the straight attack alone; for the curved one only
    // the level is compared.
    for (double shape : {0.0, 0.6})
    {
        SCOPED_TRACE(shape);
        Adsr a;
        a.adsr.Settings.Attack = 0.1;
        a.adsr.Settings.Decay = 0.05;
        a.adsr.Settings.Sustain = 0.3;
        a.adsr.Settings.AttackShape = shape;
        a.Init();
        a.adsr.Start(a.state, 0.0, nullptr);
        a.Run(300);
        double const level = a.adsr.GetT(a.state, 0.0);
        EXPECT_NEAR(level, 0.3, 1e-9);
        // The offset of 25 does not show in the clock: this restart moves it to the point in the
        // attack that has the present level, 0.3 of 100 samples.
        a.adsr.Start(a.state, 25.0, nullptr);
        if (shape == 0.0)
        {
            EXPECT_NEAR(a.state.Clock, 0.3 * 100.0, 1e-9) << "DelayEnd + L (AttackEnd - DelayEnd)";
        }
        // The first call reads the level at the new clock and then advances, so it must match; the
        // second is the first to show the rise.
        EXPECT_NEAR(a.adsr.GetT(a.state, 1.0), level, 1e-5) << "no jump";
        EXPECT_GT(a.adsr.GetT(a.state, 1.0), level) << "the attack resumes";
    }
    Adsr d;
    d.adsr.Settings.Delay = 0.01;
    d.Init();
    d.adsr.Start(d.state, 0.0, nullptr);
    d.Run(100);
    d.adsr.Start(d.state, 7.0, nullptr);
    EXPECT_EQ(d.state.Clock, -7.0) << "with a delay the restart is hard";
}

TEST(NADSR, NoteOffOnIdleOnlyMarksFinished)
{
    Adsr a;
    a.Init();
    // Nothing has been started yet, so there is no level to release and no request is left
    // pending.
    a.adsr.Stop(a.state, 0.0, 1, nullptr);
    EXPECT_TRUE(a.state.Finished);
    EXPECT_FALSE(a.state.ReleasePending);
    a.adsr.Start(a.state, 3.0, nullptr);
    EXPECT_EQ(a.state.Clock, -3.0);
    a.adsr.Stop(a.state, 0.0, 1, nullptr);
    EXPECT_TRUE(a.state.ReleasePending);
    // The clock goes from -3 to -1, still before the note's start, so the release stays pending.
    a.adsr.GetT(a.state, 2.0);
    EXPECT_FALSE(a.state.Released) << "the countdown waits for the clock to reach 0";
}

TEST(NADSR, TremoloStepsFromRateOrTempo)
{
    Adsr a;
    a.adsr.Settings.Tremolo = 0.5;
    a.adsr.Settings.TremoloRate = 1.0; // 10 Hz
    a.adsr.TremoloRandomPhase = true;
    a.Init();
    EXPECT_NEAR(a.adsr.Shared.TremoloPhaseStep, 10.0 / 1000.0, 1e-12);
    EXPECT_NEAR(a.adsr.Shared.FadeInStep, 1.0 / 20.0, 1e-12) << "a random phase fades in over 20 ms";
    a.adsr.TempoSync = 16; // "1/4 T": 4 cycles per whole note, times 1.5
    // Unlike the stage times, the tremolo step follows the tempo right away, without another
    // Initialize.
    a.adsr.SetTempo(a.adsr.Shared, 120.0);
    // A whole note at 120 bpm is 2 s or 2000 samples, and 6 cycles across it give 0.003 cycles per
    // sample.
    EXPECT_NEAR(a.adsr.Shared.TremoloPhaseStep, 6.0 * 120.0 / (1000.0 * 240.0), 1e-12);
    a.adsr.SetTempo(a.adsr.Shared, -1.0);
    EXPECT_NEAR(a.adsr.Shared.TremoloPhaseStep, 10.0 / 1000.0, 1e-12) << "no tempo: the free rate";
}

// Regression: Start created the tremolo oscillator and SetTempo rebuilt the
// curve under a waiting lock on the audio thread. Both now happen in set-up;
// a tempo change of a synchronised envelope only asks the owner to rebuild.
TEST(NADSR, AudioPathAllocatesNothingAndDefersTheTempoRebuild)
{
    Adsr a;
    a.adsr.Settings.Tremolo = 0.4;
    a.adsr.Settings.Hold = 0.02;
    // Makes the stage times depend on the tempo, so the change half-way through the loop calls for
    // a rebuild.
    a.adsr.ADSRTempoSync = 1;
    a.adsr.TremoloInDecayStage = true;
    a.adsr.TremoloInReleaseStage = true;
    a.Init();
    ASSERT_NE(a.adsr.FreshTremolo, nullptr) << "found by Initialize";
    ASSERT_NE(a.adsr.TremoloAt(0.25), 0.0f) << "the tremolo reads a shape";
    a.adsr.Start(a.state, 0.0, nullptr);
    // Kept from before the tempo changes, to show later that the loop left the stage times alone.
    double const attackEnd = a.adsr.Shared.AttackEnd;
    double sum = 0.0;
    {
        zntest::AllocationScope scope;
        // Starts fall on blocks 0, 10, 20 and 30 and stops five blocks after each, so the count
        // covers first starts, restarts and releases at both tempos.
        for (int block = 0; block < 40; ++block)
        {
            a.adsr.SetTempo(a.adsr.Shared, block < 20 ? 120.0 : 90.0);
            if (block % 10 == 0)
                a.adsr.Start(a.state, 3.0, nullptr);
            if (block % 10 == 5)
                a.adsr.Stop(a.state, 2.0, 1, nullptr);
            sum += a.adsr.GetT(a.state, 32.0);
        }
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_TRUE(std::isfinite(sum));
    EXPECT_TRUE(a.adsr.NeedsInitialize);
    EXPECT_EQ(a.adsr.Shared.AttackEnd, attackEnd) << "not rebuilt on the audio thread";
    // Plays the owner's part: clear the request, then rebuild with the tempo last given to
    // SetTempo.
    a.adsr.NeedsInitialize = false;
    a.adsr.Initialize();
    // The default attack of 0.01 s lies between 0.5 / 64 and 0.5 / 32 s, so it goes up to 15.625
    // samples. At 90 bpm a beat is 0.667 s, and its 64th part, about 10.42 samples, is already
    // long enough.
    EXPECT_NEAR(attackEnd, 1000.0 * 0.5 / 32.0, 1e-9) << "0.01 s snapped at 120 bpm";
    EXPECT_NEAR(a.adsr.Shared.AttackEnd, 1000.0 * (60.0 / 90.0) / 64.0, 1e-9) << "and at 90 bpm";
}

// The tremolo's value at a phase read from a table as the envelope reads it.
float ReadTable(float const* t, double phase)
{
    double const y = phase * 8192.0;
    int const k = int(y);
    float const q = float(y - std::trunc(y));
    // The remainder of a negative number is negative in C++, so 8192 is added before the second
    // one: k = -3276 becomes 4916.
    int const i = ((k % 8192) + 8192) % 8192;
    // i can be 8191, so the table needs one entry beyond its 8192 steps.
    return t[i] + q * (t[i + 1] - t[i]);
}

// An unedited tremolo makes no shape of its own: every envelope reads the render a fresh
// shape shares, and reads it exactly as a fresh shape of its own would give it.
TEST(NADSR, UneditedTremolosShareTheFreshRender)
{
    Adsr a, b;
    a.Init();
    b.Init();
    EXPECT_EQ(a.adsr.TremoloShape, nullptr);
    EXPECT_EQ(b.adsr.TremoloShape, nullptr);
    ASSERT_NE(a.adsr.FreshTremolo, nullptr);
    EXPECT_EQ(a.adsr.FreshTremolo.get(), b.adsr.FreshTremolo.get()) << "one table for both";
    NOscillator fresh;
    EXPECT_EQ(fresh.table, a.adsr.FreshTremolo.get());
    // 1.25 and -0.4 lie outside one cycle and test the wrapping; 1.25 reads the same place as
    // 0.25.
    for (double phase : {0.0, 0.1, 0.25, 0.3337, 0.5, 0.75, 0.999, 1.25, -0.4})
        EXPECT_EQ(a.adsr.TremoloAt(phase), ReadTable(fresh.table, phase)) << phase;
}

// A stored tremolo shape is loaded into a shape of the envelope's own, read, and saved back;
// an item that holds what a fresh shape saves loads none.
TEST(NADSR, AStoredTremoloShapeIsMadeReadAndSavedBack)
{
    NXmlItem item;
    item.GetSubItem(NStringT<60>("TremoloShape"))
        ->SetAttribute(NStringAndHashT<24>(NStringT<60>("value")), NVariant(double(NOscillator::Saw)));
    Adsr a;
    {
        NXmlStore load(&item, 0);
        a.adsr.Store(load);
    }
    ASSERT_NE(a.adsr.TremoloShape, nullptr) << "made for the stored shape";
    a.Init();
    NOscillator saw;
    // Builds the expected table separately: the shape goes into the edited settings first, and the
    // two calls after it carry it over to the table.
    saw.edited.Shape = NOscillator::Saw;
    saw.InitializeByEdited();
    saw.Initialize();
    for (double phase : {0.0, 0.1, 0.25, 0.5, 0.75, 0.999})
        EXPECT_EQ(a.adsr.TremoloAt(phase), ReadTable(saw.table, phase)) << phase;

    NXmlItem saved;
    {
        NXmlStore save(&saved, NXmlStore::kStoring);
        a.adsr.Store(save);
    }
    NXmlItem* shape = saved.GetExistingSubItem(NStringT<60>("TremoloShape"));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetExistingAttribute(NStringAndHashT<24>(NStringT<60>("value"))).GetDouble(),
              double(NOscillator::Saw));

    // What a fresh shape saves loads into no shape, and saves the same again.
    Adsr b;
    // Saved from an envelope that never had a shape of its own, so it holds just what an unedited
    // tremolo writes.
    NXmlItem fresh;
    {
        NXmlStore save(&fresh, NXmlStore::kStoring);
        b.adsr.Store(save);
    }
    EXPECT_EQ(b.adsr.TremoloShape, nullptr) << "saving makes none";
    Adsr c;
    {
        NXmlStore load(&fresh, 0);
        c.adsr.Store(load);
    }
    EXPECT_EQ(c.adsr.TremoloShape, nullptr) << "a fresh shape's item loads none";
    NXmlItem resaved;
    {
        NXmlStore save(&resaved, NXmlStore::kStoring);
        c.adsr.Store(save);
    }
    // A result of 0 means the two items are equal, so loading and saving again neither adds nor
    // loses anything.
    EXPECT_EQ(resaved.CompareTheEntireXML(fresh), 0);
}

} // namespace
