/*
 * Tests a dynamics processor that adds look-ahead, a detector pre-filter, a side chain, monitoring
 * and reports to a plain gain computer. A small rig owns the processor with two channel states and
 * brings them up in a fixed order; the tests then vary single settings and compare the results
 * with a second engine, a plain processor or a separately run pre-filter. Signal history lives in
 * the states, which the caller passes by pointer with each call, so the tests can also move states
 * and check that processing carries on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/dynamics/NDynamicsProcessorAdvanced.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

namespace
{

using Adv = NDynamicsProcessorAdvanced;
constexpr double kRate = 48000.0;
constexpr int kN = 4000;

struct Engine
{
    Adv proc;
    std::vector<Adv::State> states = std::vector<Adv::State>(2);
    // These pointers refer into the vector above, so states must be declared first and must not be
    // resized later. A copied Engine would still point at the states of the original.
    Adv::State* sp[2] = {&states[0], &states[1]};

    // A limiter-like set-up: ratio 8 above 0.2, squared shape.
    void Init(std::function<void(Adv&, Adv::Settings&)> const& tweak = {})
    {
        // The tweak runs after the defaults and before Reset, Initialize and InitializeState, so
        // it can override any setting made here and the states are prepared for the final
        // configuration.
        Adv::Settings s;
        s.SampleRate = kRate;
        s.Attack = 0.0005;
        s.Release = 0.05;
        Adv::ItemSettings item{0.2, 8.0, 0.0, 96.0, true};
        Adv::CreateShape(&item, 1, nullptr, s.Shape, 0.0, 1);
        proc.link = 1.0;
        if (tweak)
            tweak(proc, s);
        proc.Reset(kRate);
        proc.Initialize(s);
        for (auto& st : states)
            proc.InitializeState(st);
    }
    // Without a side chain the processor gets a null pointer and detects on the input itself. With
    // gainOnly set, the output buffers receive the gain for each sample in place of audio.
    void Run(std::vector<float>* in, std::vector<float>* out, std::vector<float>* side, int n, char gainOnly)
    {
        float* i[2] = {in[0].data(), in[1].data()};
        float* o[2] = {out[0].data(), out[1].data()};
        float* s[2] = {side ? side[0].data() : nullptr, side ? side[1].data() : nullptr};
        proc.ProcessChannels(i, o, side ? s : nullptr, n, 2, sp, gainOnly);
    }
};

// Noise in alternating stretches of 500 samples at 0.2 and full scale, so the gain has to move
// both ways. Samples 0 to 499 are quiet and 500 to 999 loud, which is why the tests probe index
// 900.
std::vector<float> Loud(int n, uint64_t seed)
{
    auto x = zntest::Noise(n, seed);
    for (int i = 0; i < n; ++i)
        x[size_t(i)] *= float(0.2 + 0.8 * (i / 500 % 2));
    return x;
}

TEST(NDynamicsProcessorAdvanced, LookAheadDelaysTheAudioNotTheDetector)
{
    std::vector<float> in[2] = {Loud(kN, 1), Loud(kN, 2)};
    Engine withAudio, gainsOnly;
    auto lookAhead = [](Adv& p, Adv::Settings&) { p.lookAhead = 64; };
    withAudio.Init(lookAhead);
    gainsOnly.Init(lookAhead);
    std::vector<float> out[2] = {std::vector<float>(kN), std::vector<float>(kN)};
    std::vector<float> gains[2] = {std::vector<float>(kN), std::vector<float>(kN)};
    withAudio.Run(in, out, nullptr, kN, 0);
    gainsOnly.Run(in, gains, nullptr, kN, 1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kN; ++i)
        {
            // The audio comes out 64 samples late, starting with silence, but is multiplied by the
            // gain of the current sample: output 100 is input 36 times gain 100. The exact
            // comparison also requires the gain-only run to compute the same gains.
            const float delayed = i >= 64 ? in[c][size_t(i - 64)] : 0.0f;
            ASSERT_EQ(out[c][size_t(i)], delayed * gains[c][size_t(i)]) << c << " " << i;
        }
    // The gains really compress: the loud parts are turned down.
    EXPECT_LT(gains[0][900], 0.8f);

    // In place: the detector still sees the undelayed input.
    Engine inPlace;
    inPlace.Init(lookAhead);
    std::vector<float> io[2] = {in[0], in[1]};
    inPlace.Run(io, io, nullptr, kN, 0);
    EXPECT_EQ(io[0], out[0]);
    EXPECT_EQ(io[1], out[1]);
}

// Fault pinned: with every pre-filter stage off and a gain of 1 the detector used to be
// copied through the pre-filter for nothing (the gain test read |gain| >= 1e-10); the copy is
// skipped and the output is the same as the plain gain computer's.
TEST(NDynamicsProcessorAdvanced, DefaultPrefilterMakesNoCopyAndChangesNothing)
{
    std::vector<float> in[2] = {Loud(kN, 3), Loud(kN, 4)};
    Engine adv;
    adv.Init();
    std::vector<float> out[2] = {std::vector<float>(kN), std::vector<float>(kN)};
    adv.Run(in, out, nullptr, kN, 0);
    // An empty detector buffer shows that no filtered copy was made during the run.
    EXPECT_EQ(adv.states[0].detector.count, 0);

    NDynamicsProcessor plain;
    // Repeats the settings and the shape from Engine::Init. The two must be kept in step, because
    // the outputs are compared for exact equality.
    NDynamicsProcessor::Settings s;
    s.SampleRate = kRate;
    s.Attack = 0.0005;
    s.Release = 0.05;
    Adv::ItemSettings item{0.2, 8.0, 0.0, 96.0, true};
    Adv::CreateShape(&item, 1, nullptr, s.Shape, 0.0, 1);
    plain.Initialize(s);
    NDynamicsProcessor::State a, b;
    plain.InitializeState(a);
    plain.InitializeState(b);
    NDynamicsProcessor::State* sp[2] = {&a, &b};
    std::vector<float> ref[2] = {in[0], in[1]};
    float* d[2] = {in[0].data(), in[1].data()};
    float* r[2] = {ref[0].data(), ref[1].data()};
    plain.ProcessChannels(d, r, kN, 2, sp, 1.0, 0);
    EXPECT_EQ(out[0], ref[0]);
    EXPECT_EQ(out[1], ref[1]);
}

TEST(NDynamicsProcessorAdvanced, SideChainAndMonitor)
{
    std::vector<float> in[2] = {Loud(kN, 5), Loud(kN, 6)};
    std::vector<float> quiet[2] = {std::vector<float>(kN, 0.0f), std::vector<float>(kN, 0.0f)};
    std::vector<float> out[2] = {std::vector<float>(kN), std::vector<float>(kN)};

    // Detecting a silent side chain leaves the loud input untouched.
    Engine side;
    side.Init([](Adv& p, Adv::Settings&) { p.secondaryChannel = true; });
    side.Run(in, out, quiet, kN, 0);
    for (int i = 0; i < kN; ++i)
        ASSERT_NEAR(out[0][size_t(i)], in[0][size_t(i)], 1e-6f * std::fabs(in[0][size_t(i)]) + 1e-9f);

    // Monitoring with the side-chain filter off: the processed audio.
    Engine play;
    play.Init([](Adv& p, Adv::Settings&) { p.sideChainPlay = true; });
    play.Run(in, out, nullptr, kN, 0);
    EXPECT_LT(std::fabs(out[0][900]), std::fabs(in[0][900]));

    // With it on: the band-limited detector, without three-phase rectification.
    Engine hear;
    hear.Init([](Adv& p, Adv::Settings&) {
        p.sideChainPlay = true;
        p.preprocessor.sideChainFilter = true;
        p.preprocessor.lowPassFrequency = 1000.0;
        p.preprocessor.threePhase = true;
    });
    hear.Run(in, out, nullptr, kN, 0);
    // Runs the same filter alone with three-phase left unset. An exact match shows that monitoring
    // plays the filtered detector signal and leaves out the rectification that the engine had
    // switched on.
    NDynamicsProcessorPreprocessor ref;
    ref.sideChainFilter = true;
    ref.lowPassFrequency = 1000.0;
    ref.Reset(kRate);
    NDynamicsProcessorPreprocessor::State st;
    std::vector<float> expect(static_cast<size_t>(kN));
    ref.ProcessSamples(st, in[0].data(), expect.data(), kN, 0);
    EXPECT_EQ(out[0], expect);
}

TEST(NDynamicsProcessorAdvanced, BypassAndReports)
{
    std::vector<float> in[2] = {Loud(256, 7), Loud(256, 8)};
    std::vector<float> out[2] = {std::vector<float>(256), std::vector<float>(256)};
    Engine e;
    e.proc.ReportGains = true;
    // Bypass turns off the gain reduction but not the output gain: the audio is doubled, while the
    // reported gain stays 1 because it leaves the output gain out.
    e.Init([](Adv& p, Adv::Settings& s) {
        p.Bypass = true;
        s.OutputGain = 2.0;
    });
    e.Run(in, out, nullptr, 256, 0);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(out[0][size_t(i)], in[0][size_t(i)] * 2.0f);
    // One report channel is enough while a single gain serves both channels, as with a link of 1.
    // A link of 0.3 lets the gains differ and so needs two.
    EXPECT_EQ(e.proc.reportChannelCount, 1);
    EXPECT_EQ(e.states[0].gainReport[0], 1.0f);

    Engine linked;
    linked.Init();
    linked.Run(in, out, nullptr, 256, 0);
    EXPECT_EQ(linked.proc.reportChannelCount, 1);
    Engine apart;
    apart.Init([](Adv& p, Adv::Settings&) { p.link = 0.3; });
    apart.Run(in, out, nullptr, 256, 0);
    EXPECT_EQ(apart.proc.reportChannelCount, 2);
}

TEST(NDynamicsProcessorAdvanced, Store)
{
    Adv a;
    a.link = 0.5;
    a.lookAhead = 32;
    a.trueRMS = false;
    NXmlItem item;
    NXmlStore save(&item, NXmlStore::kStoring);
    a.Store(save, 1);
    Adv b;
    // The target starts with other values than the source, so that a match after loading proves
    // that the value was really read.
    b.link = 0.9;
    b.sideChainPlay = true;
    NXmlStore load(&item, 0);
    b.Store(load, 1);
    EXPECT_EQ(b.link, 0.5);
    EXPECT_EQ(b.lookAhead, 32);
    EXPECT_FALSE(b.sideChainPlay); // always written
    EXPECT_FALSE(b.trueRMS);
    EXPECT_FALSE(b.superFastAttack);

    // An empty item shows that fields treat a missing value differently: link keeps what the
    // object held, whereas trueRMS is set to true even though it was false before.
    NXmlItem empty;
    Adv c;
    c.link = 0.25;
    c.trueRMS = false;
    NXmlStore load2(&empty, 0);
    c.Store(load2, 1);
    EXPECT_EQ(c.link, 0.25); // missing: unchanged
    EXPECT_TRUE(c.trueRMS);  // missing: true
}

// Builds a new engine for each processor, so no history leaks from one run into the next. The
// shared pointer keeps the engine alive as long as the returned callable and at a fixed address,
// which its internal state pointers need; copies of one callable share the same engine.
zntest::ProcessorFactory AdvancedFactory(double link, bool prefilter)
{
    return [=]() -> zntest::InPlaceProcessor {
        auto e = std::make_shared<Engine>();
        e->proc.ReportLevels = e->proc.ReportGains = true;
        e->Init([&](Adv& p, Adv::Settings& s) {
            p.link = link;
            p.lookAhead = 37;
            // At 48000 Hz this makes an averaging window of 48 samples, so many of the block cuts
            // fall inside it.
            s.RMSLength = 0.001;
            if (prefilter)
            {
                p.preprocessor.psychoAcoustic = true;
                p.preprocessor.bs1770 = true;
                p.preprocessor.threePhase = true;
                p.preprocessor.sideChainFilter = true;
                p.preprocessor.lowPassFrequency = 6000.0;
                p.preprocessor.highPassFrequency = 80.0;
                p.preprocessor.gain = 1.5;
            }
        });
        return [e](float* const* io, int channels, int n) {
            e->proc.ProcessChannels(const_cast<float**>(io), const_cast<float**>(io), nullptr, n, channels, e->sp, 0);
        };
    };
}

TEST(NDynamicsProcessorAdvanced, SameOutputForAnySplitNoAllocationFiniteOnNaN)
{
    zntest::Channels input = {Loud(kN, 9), Loud(kN, 10)};
    for (double link : {0.0, 0.5, 1.0})
        for (bool prefilter : {false, true})
        {
            auto make = AdvancedFactory(link, prefilter);
            zntest::ExpectSameForAnySplit(make, input);
            auto process = make();
            auto a = input[0], b = input[1];
            // Each channel gets a different kind of bad value. Both lie far enough from the end of
            // the 4000 samples to leave the 37-sample look-ahead within this call, so the next one
            // gets clean audio from the delay.
            a[100] = NAN;
            b[200] = INFINITY;
            float* io[2] = {a.data(), b.data()};
            {
                zntest::AllocationScope scope;
                process(io, 2, kN);
                EXPECT_EQ(scope.Count(), 0) << link << " " << prefilter;
            }
            // The bad samples pass through the audio path, but the gains stay finite: the
            // next block is clean.
            auto c = input[0], d = input[1];
            float* io2[2] = {c.data(), d.data()};
            process(io2, 2, kN);
            for (float v : c)
                ASSERT_TRUE(std::isfinite(v)) << link << " " << prefilter;
        }
}

} // namespace

namespace
{

// States kept in a list with two inline places move bitwise when it grows; their short
// moving-average rings live inside the state and must follow.
TEST(NDynamicsProcessorAdvanced, StatesSurviveListGrowth)
{
    auto tweak = [](Adv& p, Adv::Settings& s) {
        p.link = 0.0;
        s.RMSLength = 5.0 / kRate; // a 5-value ring, held inline
    };
    Engine ref;
    ref.Init(tweak);
    NListT<Adv::State, NItemType::Object, 0, 2> list;
    // These two states fill the inline places. Each is initialized only after it was added, by the
    // same processor that will run it.
    for (int i = 0; i < 2; ++i)
        ref.proc.InitializeState(list.AddEmpty());
    std::vector<float> in[2] = {Loud(512, 11), Loud(512, 12)};
    std::vector<float> out[2] = {std::vector<float>(512), std::vector<float>(512)};
    Adv::State* sp[2] = {&list[0], &list[1]};
    float* i2[2] = {in[0].data(), in[1].data()};
    float* o2[2] = {out[0].data(), out[1].data()};
    ref.proc.ProcessChannels(i2, o2, nullptr, 512, 2, sp, 0);
    for (int i = 0; i < 5; ++i)
        ref.proc.InitializeState(list.AddEmpty()); // moves the first two to the heap
    std::vector<float> expect[2] = {std::vector<float>(512), std::vector<float>(512)};
    // The engine's own states run the same 512 samples twice, and the second pass overwrites the
    // first, so expect holds what a second block should give. The list states had their first
    // block before the growth and get their second after it. One processor serves both sets in
    // turn, so a match also requires that it keep no channel history itself.
    ref.Run(in, expect, nullptr, 512, 0);
    ref.Run(in, expect, nullptr, 512, 0);
    // The addresses have to be taken again, since the earlier pointers refer to the inline places
    // that the states have left.
    Adv::State* moved[2] = {&list[0], &list[1]};
    ref.proc.ProcessChannels(i2, o2, nullptr, 512, 2, moved, 0);
    EXPECT_EQ(out[0], expect[0]);
    EXPECT_EQ(out[1], expect[1]);
}

} // namespace

namespace
{

TEST(NDynamicsProcessorAdvanced, SilentBlocksLetTheEnvelopeFallAndReportUnityGain)
{
    for (double link : {1.0, 0.0})
    {
        Engine e;
        e.proc.ReportLevels = e.proc.ReportGains = true;
        e.Init([link](Adv& p, Adv::Settings&) {
            p.link = link;
            p.preprocessor.bs1770 = true;
        });
        std::vector<float> in[2] = {Loud(1000, 13), Loud(1000, 14)};
        std::vector<float> out[2] = {std::vector<float>(1000), std::vector<float>(1000)};
        e.Run(in, out, nullptr, 1000, 0);
        const double before = e.states[0].envelope;
        // Plants a nonzero value, so that finding 0 after the silence means it was cleared and did
        // not just happen to be empty.
        e.states[0].preprocessor.bs1770[0].y1 = 0.5; // silence also clears the weighting memory
        // 4800 samples are 0.1 seconds, twice the release setting of 0.05, and the envelope must
        // drop below a hundredth of its value in that time. The reports are still filled for the
        // whole length, with the level following the envelope down.
        e.proc.ProcessChannelsSilence(4800, 2, e.sp);
        EXPECT_LT(e.states[0].envelope, 0.01 * before) << link;
        EXPECT_EQ(e.states[0].preprocessor.bs1770[0].y1, 0.0) << link;
        EXPECT_EQ(e.proc.reportChannelCount, link == 1.0 ? 1 : 2);
        EXPECT_EQ(e.states[0].gainReport.count, 4800);
        EXPECT_EQ(e.states[0].gainReport[4799], 1.0f);
        EXPECT_FLOAT_EQ(e.states[0].levelReport[4799], float(e.states[0].envelope));
        // Null reports differ from those for silence: the level is a flat 0 whatever the envelope
        // holds, and the report count falls to one channel even when the link is 0.
        e.proc.GenerateNullReports(e.states[0], 64);
        EXPECT_EQ(e.states[0].levelReport[63], 0.0f);
        EXPECT_EQ(e.states[0].gainReport[63], 1.0f);
        EXPECT_EQ(e.proc.reportChannelCount, 1);
    }
}

} // namespace
