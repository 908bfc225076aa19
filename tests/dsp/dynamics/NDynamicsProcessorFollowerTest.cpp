/*
 * Checks the envelope follower against values worked out by hand or by a plain reference loop.
 * Signals pass through Rig, which squares them, hands the power to ProcessFollower in place and
 * gets back an envelope on the level scale. Follower holds what Initialize derives from the
 * settings, while State carries the running signal history, so the tests call Initialize first,
 * then InitializeState, then process. Successive runs on one State continue the same stream, and
 * several tests use this to settle the envelope before the step they measure. The later tests
 * cover XML storage, independence from block size, allocation and the custom curves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/dynamics/NDynamicsProcessorFollower.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

namespace
{

using Follower = NDynamicsProcessorFollower;
constexpr double kRate = 48000.0;

// Bundles one follower with its settings and a single channel's state. A test edits the settings
// first and then calls Init, because Initialize reads them at that moment.
struct Rig
{
    Follower follower;
    Follower::Settings settings;
    Follower::State state;

    Rig() { settings.SampleRate = kRate; }
    // The order matters: InitializeState is called on the follower, so it must find the follower
    // already set up from the current settings. Calling Init again after a settings change applies
    // it and prepares the state anew, as SmoothingWindowLengths does.
    void Init()
    {
        follower.Initialize(settings);
        follower.InitializeState(state);
    }
    // Feeds |x| squared, returns the envelope.
    std::vector<float> Run(std::vector<float> const& x)
    {
        std::vector<float> p(x.size());
        for (size_t i = 0; i < x.size(); ++i)
            p[i] = x[i] * x[i];
        // Works in place: p goes in as power and comes out as level. A constant input of 0.25
        // enters as 0.0625 and settles at 0.25, so expected values can be compared directly with
        // the unsquared input.
        follower.ProcessFollower(state, p.data(), int(p.size()));
        return p;
    }
};

TEST(NDynamicsProcessorFollower, ConstantLevelConvergesInEveryCurveAndReleaseMode)
{
    int checked = 0;
    for (int attack = 0; attack < NAttackReleaseProcessorMode::KeywordCount; ++attack)
        for (int release = 0; release < NAttackReleaseProcessorMode::KeywordCount; ++release)
            for (int rt = 0; rt < NReleaseTimeProcessorMode::KeywordCount; ++rt)
            {
                Rig r;
                r.settings.AttackMode = NAttackReleaseProcessorMode::Enum(attack);
                r.settings.ReleaseMode = NAttackReleaseProcessorMode::Enum(release);
                r.settings.ReleaseTimeMode = NReleaseTimeProcessorMode::Enum(rt);
                // Odd sums switch on a 96-sample RMS window and odd release-time modes a 48-sample
                // hold, so the mode grid also mixes in the smoothing and hold stages without
                // further loops.
                r.settings.RMSLength = (attack + release) % 2 ? 0.002 : 0.0;
                r.settings.PeakHold = rt % 2 ? 0.001 : 0.0;
                r.Init();
                // A loud start makes every release path run too.
                r.Run(std::vector<float>(2000, 0.9f));
                // The state carries over from the loud run, so this starts near 0.9 and has to
                // fall. One second is given to come within 1e-4 of 0.25.
                const auto y = r.Run(std::vector<float>(48000, 0.25f));
                EXPECT_NEAR(y.back(), 0.25, 1e-4) << attack << " " << release << " " << rt;
                ++checked;
            }
    // Pins the sizes of both enumerations: 8 attack modes, 8 release modes and 6 release-time
    // modes give 384 combinations. Adding a keyword makes this fail until the count is updated.
    EXPECT_EQ(checked, 8 * 8 * 6);
}

TEST(NDynamicsProcessorFollower, DefaultTimesAreOnePoleTimeConstants)
{
    Rig r;
    r.Init();
    // Attack 1 ms: 1 - 1/e of a step after 48 samples (plain one-pole on the level).
    const auto up = r.Run(std::vector<float>(48, 1.0f));
    EXPECT_NEAR(up.back(), 1.0 - std::exp(-1.0), 1e-6);
    // Lets the attack finish, so that the release below starts from a level of 1, whose logarithm
    // is 0. Without it the start would be about 0.632 and the expected value would not hold.
    r.Run(std::vector<float>(48000, 1.0f));
    // Release 10 ms in the log domain: 1 -> 0.01 covers 1 - 1/e of the way in dB after 480.
    const auto down = r.Run(std::vector<float>(480, 0.01f));
    // In numbers: ln 0.01 is -4.605, and 0.632 of that is -2.911, a level of about 0.054. A
    // release that was linear in level would instead stand near 0.374 after the same 480 samples.
    EXPECT_NEAR(std::log(down.back()), std::log(0.01) * (1.0 - std::exp(-1.0)), 1e-4);
}

TEST(NDynamicsProcessorFollower, SmoothingWindowLengths)
{
    Rig r;
    r.settings.RMSLength = 0.01;
    r.Init();
    EXPECT_EQ(r.state.rms.GetWindowSize(), 480);
    // With no attack time the envelope follows the RMS value upwards at once, so the result below
    // shows the window alone.
    r.settings.Attack = 0.0;
    r.Init();
    // A 100 Hz sine fills the 480-sample window with whole periods: RMS 1/sqrt(2).
    std::vector<float> sine(4800);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = float(std::sin(2.0 * M_PI * 100.0 * double(i) / kRate));
    const auto y = r.Run(sine);
    EXPECT_NEAR(y.back(), std::sqrt(0.5), 1e-5);

    Rig one;
    one.settings.RMSLength = 0.01;
    one.settings.TrueRMS = false;
    one.Init();
    // With TrueRMS off, a one-pole filter replaces the sliding window, with a time constant of 480
    // samples. The two coefficients add up to 1, so a constant power passes with unity gain.
    EXPECT_DOUBLE_EQ(one.follower.smoothingB, std::exp(-1.0 / 480.0));
    EXPECT_DOUBLE_EQ(one.follower.smoothingA, 1.0 - std::exp(-1.0 / 480.0));
}

TEST(NDynamicsProcessorFollower, TrueHoldKeepsAnImpulseForHoldPlusOneSamples)
{
    Rig r;
    r.settings.PeakHold = 0.001;
    // Zero attack and release times leave the hold as the one stage that can stretch the impulse.
    r.settings.Attack = 0.0;
    r.settings.Release = 0.0;
    r.Init();
    std::vector<float> x(200, 0.0f);
    x[10] = 1.0f;
    const auto y = r.Run(x);
    int held = 0;
    for (float v : y)
        held += v > 0.5f;
    // 0.001 s is 48 samples at this rate. The impulse at index 10 stays in the maximum for its own
    // sample plus 48 more, indices 10 to 58, which makes 49.
    EXPECT_EQ(held, 49);
    EXPECT_GT(y[58], 0.5f);
    EXPECT_LT(y[59], 1e-6f);
}

TEST(NDynamicsProcessorFollower, DecayingHoldFallsByTheHoldCoefficient)
{
    Rig r;
    r.settings.PeakHold = 0.001;
    // Selects the hold that decays instead of keeping a windowed maximum. After 48 samples the
    // power has fallen to 1/e, so the level is exp(-0.5), about 0.607.
    r.settings.TrueHold = false;
    r.settings.Attack = 0.0;
    r.settings.Release = 0.0;
    r.Init();
    std::vector<float> x(100, 0.0f);
    x[0] = 1.0f;
    const auto y = r.Run(x);
    // Power decays by exp(-1/48) per sample, the level by its square root.
    EXPECT_NEAR(y[48], std::exp(-0.5), 1e-5);
}

TEST(NDynamicsProcessorFollower, RunningMaximumMatchesNaiveWindow)
{
    // Covers a window of 1, where the output is the input itself, as well as powers of two and
    // sizes that are not.
    for (int N : {1, 2, 3, 5, 17, 64, 100})
    {
        NRunningMaximumT<float> m;
        m.SetWindowSize(N, 1);
        const auto x = zntest::Noise(3000, uint64_t(N));
        for (int i = 0; i < int(x.size()); ++i)
        {
            // Starts from the current sample, not from 0, so the reference assumes no zeros ahead
            // of the signal. During the first N - 1 samples the window is clipped at index 0 and
            // holds fewer than N values.
            float naive = x[size_t(i)];
            for (int k = std::max(0, i - N + 1); k <= i; ++k)
                naive = std::max(naive, x[size_t(k)]);
            // Exact equality is right here: a maximum is one of the input values, so there is no
            // rounding to allow for.
            ASSERT_EQ(m.Process(x[size_t(i)]), naive) << "N " << N << " sample " << i;
        }
    }
}

TEST(NDynamicsProcessorFollower, LimitAndFloor)
{
    Rig r;
    r.settings.LimitLevel = true;
    r.Init();
    auto y = r.Run(std::vector<float>(4800, 2.0f));
    // The maximum over the whole run is checked, not just the last value, so an overshoot during
    // the attack would show as well.
    EXPECT_EQ(*std::max_element(y.begin(), y.end()), 1.0f);
    EXPECT_EQ(y.back(), 1.0f);

    Rig f;
    f.settings.LimitLevel = true;
    f.settings.LevelFloor = 0.5;
    f.Init();
    // Silence must rest exactly on the floor. The minimum over the run shows that the envelope
    // never dips below 0.5 on the way, not even at the first sample.
    y = f.Run(std::vector<float>(4800, 0.0f));
    EXPECT_EQ(*std::min_element(y.begin(), y.end()), 0.5f);
    y = f.Run(std::vector<float>(4800, 2.0f));
    EXPECT_GT(y.back(), 1.9f); // the clamp is off while a floor is set
}

TEST(NDynamicsProcessorFollower, AdaptiveReleaseTimes)
{
    // One row of expected adaptation. 160 samples make ten steps of 16 samples, so expectSamples
    // is ten times the growth per step. At level 1.0 the growth is 16 * 0.1 * 0.7 = 1.12, hence
    // 11.2.
    struct Case
    {
        const char* name;
        NReleaseTimeProcessorMode::Enum mode;
        float level;
        double expectSamples; // adaptive time after 10 acting calls
    };
    // Proportional: 16 * 0.1 * (0.8 - 0.3) = 0.8 samples per call; fast: a fixed 1.6.
    const Case cases[] = {
        {"proportional", NReleaseTimeProcessorMode::kAutomatic, 0.8f, 8.0},
        {"fast", NReleaseTimeProcessorMode::kAutomaticFast, 0.8f, 16.0},
        {"proportional capped", NReleaseTimeProcessorMode::kAutomatic, 1.0f, 11.2},
    };
    for (auto const& c : cases)
    {
        Rig r;
        r.settings.ReleaseTimeMode = c.mode;
        // The lower limit of the adaptive time follows the attack time, so zero keeps it from
        // hiding the small values of the first steps, which begin at 0.8 samples.
        r.settings.Attack = 0.0;
        r.settings.Release = 100.0;
        r.Init();
        r.Run(std::vector<float>(160, c.level));
        EXPECT_NEAR(r.state.adaptiveRelease, c.expectSamples, 1e-5) << c.name; // levels are floats
        EXPECT_NEAR(r.state.releaseCoefficient, std::exp(-1.0 / c.expectSamples), 1e-6) << c.name;
    }
    // Below the threshold the time is clamped to the minimum (the attack time here).
    Rig low;
    // At level 0.1 the formula gives 16 * 0.1 * (0.1 - 0.3) = -0.32, which would shorten the time.
    // The limit of 0.001 s, or 48 samples, takes over after the single step of 16 samples.
    low.settings.ReleaseTimeMode = NReleaseTimeProcessorMode::kAutomatic;
    low.settings.Attack = 0.001;
    low.Init();
    low.Run(std::vector<float>(16, 0.1f));
    EXPECT_DOUBLE_EQ(low.state.adaptiveRelease, 48.0);
}

TEST(NDynamicsProcessorFollower, LinearReleaseTimeModes)
{
    // Linear 2 with threshold 0: levels at or above 1 use the maximum release (1 s).
    Rig r;
    r.settings.ReleaseTimeMode = NReleaseTimeProcessorMode::kLinear2;
    r.settings.Threshold = 0.0;
    r.settings.ReleaseMin = 0.01;
    r.settings.Attack = 0.0;
    r.settings.Release = 1.0;
    r.Init();
    r.Run(std::vector<float>(16, 1.5f));
    // The maximum release of 1 s is 48000 samples, so the coefficient is exp(-1/48000). Release
    // gives the long end of the range and ReleaseMin the short one.
    EXPECT_NEAR(r.state.releaseCoefficient, std::exp(-1.0 / kRate), 1e-15);
    // Opto runs the other way: the short release at level 1.
    Rig o;
    o.settings.ReleaseTimeMode = NReleaseTimeProcessorMode::kOpto;
    o.settings.Threshold = 0.5;
    o.settings.ReleaseMin = 0.01;
    o.settings.Attack = 0.0;
    o.settings.Release = 1.0;
    o.Init();
    o.Run(std::vector<float>(16, 1.0f));
    EXPECT_NEAR(o.state.releaseCoefficient, std::exp(-1.0 / (0.01 * kRate)), 1e-12);
    // Five seconds at 0.2 bring the envelope from 1 to below the threshold of 0.5, where the
    // coefficient has to reach the long end, 1 s. The release itself is gradual, so a short run
    // would not get there.
    o.Run(std::vector<float>(5 * 48000, 0.2f));
    EXPECT_NEAR(o.state.releaseCoefficient, std::exp(-1.0 / kRate), 1e-12);
}

// Fault pinned: a NaN or infinite detector sample used to stay in the running sums and the
// envelope for good; now it counts as silence and the next block is clean.
TEST(NDynamicsProcessorFollower, NonFiniteInputRecoversWithinOneBlock)
{
    // Runs with and without an RMS length of 240 samples, and with both smoothing kinds, since
    // each keeps its history in a different way. The 24-sample hold is on throughout.
    for (double rms : {0.0, 0.005})
        for (bool trueRms : {true, false})
        {
            Rig r;
            r.settings.RMSLength = rms;
            r.settings.TrueRMS = trueRms;
            r.settings.PeakHold = 0.0005;
            r.Init();
            std::vector<float> bad(64, 0.5f);
            // Run squares these, so the follower receives NaN and positive infinity; the sign of
            // the last one is lost before it gets there.
            bad[3] = NAN;
            bad[9] = INFINITY;
            bad[20] = -INFINITY;
            for (float v : r.Run(bad))
                ASSERT_TRUE(std::isfinite(v));
            const auto y = r.Run(std::vector<float>(48000, 0.25f));
            for (float v : y)
                ASSERT_TRUE(std::isfinite(v));
            EXPECT_NEAR(y.back(), 0.25, 1e-4);
            // Looks at the stored smoothing value too, because finite output alone would not prove
            // that the state carried into the next block is finite.
            EXPECT_TRUE(std::isfinite(r.state.smoothing));
        }
}

TEST(NDynamicsProcessorFollower, SettingsStore)
{
    Follower::Settings s;
    NXmlItem defaults;
    NXmlStore save0(&defaults, NXmlStore::kStoring);
    s.TrueHold = false; // missing TrueHold loads as false
    s.Store(save0);
    // Values equal to their defaults are left out of the item, so a default object writes no
    // attributes at all.
    EXPECT_EQ(defaults.attributes.count, 0);

    s.InitDefaults();
    s.Attack = 0.02;
    s.TrueRMS = false;
    s.LimitLevel = true;
    s.ReleaseTimeMode = NReleaseTimeProcessorMode::kOpto;
    s.AttackMode = NAttackReleaseProcessorMode::kCustomLogarithmic;
    NXmlItem item;
    NXmlStore save(&item, NXmlStore::kStoring);
    s.Store(save);
    // Stored by name: a number would parse as the fallback.
    EXPECT_EQ(NReleaseTimeProcessorMode::ParseString(item.GetAttribute(NStringAndHashT<24>("ReleaseTimeMode"), NStringT<60>())),
              NReleaseTimeProcessorMode::kOpto);

    Follower::Settings t;
    t.InitDefaults();
    // The same Store method reads or writes depending on the store's mode: kStoring writes the
    // attributes, 0 loads them.
    NXmlStore load(&item, 0);
    t.Store(load);
    EXPECT_DOUBLE_EQ(t.Attack, 0.02);
    EXPECT_FALSE(t.TrueRMS);
    // A missing TrueHold loads as false, so true here proves that the attribute was written and
    // read back, although InitDefaults had set it to true as well.
    EXPECT_TRUE(t.TrueHold);
    EXPECT_TRUE(t.LimitLevel);
    EXPECT_EQ(t.ReleaseTimeMode, NReleaseTimeProcessorMode::kOpto);
    EXPECT_EQ(t.AttackMode, NAttackReleaseProcessorMode::kCustomLogarithmic);
    EXPECT_EQ(t.ReleaseMode, NAttackReleaseProcessorMode::kFast);

    struct NameCase
    {
        const char* text;
        NAttackReleaseProcessorMode::Enum expect;
    };
    // Lower-case and upper-case spellings are both recognised. An unknown attack name gives kFast
    // and an unknown release-time name kManual, rather than keeping what t held from the previous
    // load.
    for (auto const& c : {NameCase{"slowest", NAttackReleaseProcessorMode::kSlowest},
                          NameCase{"CUSTOM (LOGARITHMIC)", NAttackReleaseProcessorMode::kCustomLogarithmic},
                          NameCase{"Turbo", NAttackReleaseProcessorMode::kFast}})
    {
        NXmlItem named;
        named.SetAttribute(NStringAndHashT<24>("AttackMode"), NVariant(c.text));
        named.SetAttribute(NStringAndHashT<24>("ReleaseTimeMode"), NVariant("nonsense"));
        NXmlStore l(&named, 0);
        t.Store(l);
        EXPECT_EQ(t.AttackMode, c.expect) << c.text;
        EXPECT_EQ(t.ReleaseTimeMode, NReleaseTimeProcessorMode::kManual);
    }
}

// Returns a maker, not a processor: each call builds a new follower and two states, so runs that
// are to be compared start from identical conditions. Shared pointers keep these objects alive for
// as long as a copy of the returned lambda exists.
zntest::ProcessorFactory FollowerFactory(int attack, int release, int rt, double rms, double hold, bool trueHold)
{
    return [=]() -> zntest::InPlaceProcessor {
        auto follower = std::make_shared<Follower>();
        auto states = std::make_shared<std::vector<Follower::State>>(2);
        Follower::Settings s;
        s.SampleRate = kRate;
        s.AttackMode = NAttackReleaseProcessorMode::Enum(attack);
        s.ReleaseMode = NAttackReleaseProcessorMode::Enum(release);
        s.ReleaseTimeMode = NReleaseTimeProcessorMode::Enum(rt);
        s.RMSLength = rms;
        s.PeakHold = hold;
        s.TrueHold = trueHold;
        follower->Initialize(s);
        for (auto& st : *states)
            follower->InitializeState(st);
        return [follower, states](float* const* io, int channels, int n) {
            // One state per channel and two states in total, so channels must not exceed 2.
            // Squaring happens in the caller's buffer, as ProcessFollower expects power.
            for (int c = 0; c < channels; ++c)
            {
                for (int i = 0; i < n; ++i)
                    io[c][i] *= io[c][i];
                follower->ProcessFollower((*states)[size_t(c)], io[c], n);
            }
        };
    };
}

TEST(NDynamicsProcessorFollower, SameOutputForAnyBlockSplitAndNoAllocation)
{
    const zntest::Channels input = {zntest::Noise(3000, 5), zntest::Noise(3000, 6)};
    struct Case
    {
        int attack, release, rt;
        double rms, hold;
        bool trueHold;
    };
    // The rows go through all six release-time modes and, between attack and release, through all
    // eight curve modes. Adaptive times move in 16-sample steps, so a block border inside a step
    // would change the result if the position were not kept in the state.
    const Case cases[] = {{3, 3, 0, 0.0, 0.0, true},   {0, 0, 1, 0.003, 0.001, true},
                          {2, 4, 2, 0.003, 0.001, false}, {5, 5, 3, 0.0, 0.001, false},
                          {7, 6, 4, 0.002, 0.0, true},  {1, 1, 5, 0.0, 0.002, true}};
    for (auto const& c : cases)
    {
        auto make = FollowerFactory(c.attack, c.release, c.rt, c.rms, c.hold, c.trueHold);
        zntest::ExpectSameForAnySplit(make, input);
        auto process = make();
        std::vector<float> a(input[0]), b(input[1]);
        float* io[2] = {a.data(), b.data()};
        // Opened after the processor and buffers exist, so the count covers the processing call
        // alone and not the set-up.
        zntest::AllocationScope scope;
        process(io, 2, 3000);
        EXPECT_EQ(scope.Count(), 0);
    }
}

} // namespace

namespace
{

// Fault pinned: the custom steps look their curve up at jumps that shrink as often as they
// grow; a lookup that only searched forward from the last segment read the wrong segment.
// Every lookup must agree with a freshly built evaluator.
TEST(NDynamicsProcessorFollower, CustomCurvesAtRisingAndFallingDistances)
{
    for (int mode : {NAttackReleaseProcessorMode::kCustom, NAttackReleaseProcessorMode::kCustomLogarithmic})
    {
        Rig r;
        for (NEnvelope* curve : {&r.follower.attackCurve, &r.follower.releaseCurve})
        {
            curve->DeleteAllPoints();
            // The values go up and down between neighbouring points, so reading the wrong segment
            // gives a clearly different number. The points sit at 0, 0.25, 0.5, 0.75 and 1.
            const double ys[] = {1.0, 3.0, 0.5, 2.5, 1.0};
            for (int i = 0; i < 5; ++i)
                curve->points.Add(new NEnvelopeItem(0.25 * i, ys[i], 0.0));
            // Points were added directly to the list, so the change has to be announced by hand
            // before Init and the evaluators use the curve.
            curve->BumpChangeStamp();
        }
        r.settings.AttackMode = NAttackReleaseProcessorMode::Enum(mode);
        r.settings.ReleaseMode = NAttackReleaseProcessorMode::Enum(mode);
        r.settings.Attack = 0.0005;
        r.settings.Release = 0.002;
        r.Init();
        auto x = zntest::Noise(2000, 17);
        for (float& v : x)
            v = std::fabs(v);
        const auto y = r.Run(x);

        // Attack and release last 24 and 96 samples, giving coefficients of about 0.959 and 0.990.
        const double ca = std::exp(-1.0 / (0.0005 * kRate)), cr = std::exp(-1.0 / (0.002 * kRate));
        const bool logDomain = mode == NAttackReleaseProcessorMode::kCustomLogarithmic;
        double p = 0.0, L = std::log(1e-15);
        for (size_t i = 0; i < x.size(); ++i)
        {
            const double xi = std::sqrt(x[i] * x[i]); // the follower takes float roots of float squares
            const bool attack = p < xi;
            // Built anew for each sample, so it has no remembered segment and can serve as the
            // reference for the follower's own lookup.
            NEnvelopeComputer fresh(attack ? r.follower.attackCurve : r.follower.releaseCurve);
            const double d = attack ? xi - p : p - xi;
            const double v = fresh.Get(d);
            // The curve value is squared to scale the step, and 1e-10 keeps the step above zero
            // where the curve is 0. From p = 0 to an input of 0.5: d = 0.5, v = 0.5, f = 0.25, k =
            // 0.25 * 0.0408 = 0.0102, and the next level is 0.0051.
            const double f = v * v + 1e-10;
            // A step of 1 lands on the input; the limit stops a high curve value from overshooting
            // it. The highest point here, 3, gives 9 * 0.0408 = 0.367 in attack, so this curve
            // stays below the limit.
            const double k = std::min(f - f * (attack ? ca : cr), 1.0);
            double next;
            if (logDomain)
            {
                // The float arithmetic mirrors the follower's precision, and 1e-15 keeps the
                // logarithm finite for a zero sample. L runs on from its own last value in this
                // mode.
                L = L + (double(std::log(float(xi) + 1e-15f)) - L) * k;
                next = std::exp(L);
            }
            else
                next = attack ? p + d * k : p - d * k;
            ASSERT_NEAR(y[i], next, 1e-5) << mode << " sample " << i;
            // Takes the follower's output as the next starting level, so float rounding does not
            // build up over the 2000 samples and a failure points at the sample that caused it.
            p = double(y[i]);
            if (!logDomain)
                L = std::log(p + 1e-15);
        }
    }
}

} // namespace
