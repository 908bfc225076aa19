/*
 * These tests check the driver that runs a generalized filter while its frequency, resonance, gain
 * and character move: when it redesigns the filter, which control values it passes on, and whether
 * its many specialised processors agree. A Rig bundles the driver, States, buffers and parameters
 * for one setup, and a Spy can take the place of the filter to log the calls it receives.
 * ProcessSamples settles the type and which controls are constant, then works through the prepared
 * family, which reads ready values from arrays, or the interpolated family, which computes them
 * from ranges and steps. It writes its decisions back into the parameters, which is why many
 * checks read rig.p after the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/dsp/filters/generalized/NVariableGeneralizedFilterTestUtil.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"

using namespace vgftest;

// When coefficients are recomputed, across block boundaries, for the interval classes.
TEST(NVariableGeneralizedFilterSchedule, RecomputeSamplesAndCounter)
{
    // A sample recomputes when the running count is a multiple of the interval. With interval 4
    // and a count of 2, samples 2 and 6 bring it to 4 and 8, and after 8 samples it stands at 10.
    // With interval 5 across the wrap, sample 1 has the count 4294967295, a multiple of 5, and
    // sample 2 has 0, so two recomputes follow each other directly.
    struct Case
    {
        char const* name;
        int interval, channels, samples;
        uint32_t counter;
        std::vector<int> recompute;
        uint32_t counterAfter;
    };
    const Case cases[] = {
        {"interval 4 from counter 2", 4, 1, 8, 2, {2, 6}, 10},
        {"run-time interval 3", 3, 1, 8, 0, {0, 3, 6}, 8},
        {"interval 1 leaves the counter", 1, 1, 4, 5, {0, 1, 2, 3}, 5},
        {"no channels, interval 8", 8, 0, 16, 0, {0, 8}, 16},
        {"three channels, interval 128", 128, 3, 10, 120, {8}, 130},
        // Run-time intervals restart their phase where the count wraps: defined, if not seamless.
        {"run-time 5 over the unsigned wrap", 5, 1, 6, 4294967294u, {1, 2}, 4},
        {"interval 2 over the wrap", 2, 2, 4, 4294967295u, {1, 3}, 3},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig(c.channels, c.samples);
        Spy spy;
        rig.Install(spy, 2);
        rig.p.updateInterval = c.interval;
        // The count is kept in the first State and serves all channels. It is used even when there
        // are no channels, so that State must exist then too.
        rig.states[0].counter = c.counter;
        rig.driver.ProcessSamples(rig.p);
        if (c.channels > 0)
        {
            EXPECT_EQ(spy.InitializeSamples(), c.recompute);
        }
        else
        {
            EXPECT_EQ(spy.InitializeSamples().size(), c.recompute.size()); // no samples to tell them apart
        }
        EXPECT_EQ(rig.states[0].counter, c.counterAfter);
        // The spy counts one processed sample per channel, so three channels with 10 samples make
        // 30.
        EXPECT_EQ(spy.processed, c.samples * c.channels);
        if (c.channels == 0)
        {
            for (float v : rig.out[0])
                EXPECT_EQ(v, 0.0f) << "no channel written";
        }
    }
}

TEST(NVariableGeneralizedFilterSchedule, TwoChannelsShareOneInitialize)
{
    Rig rig(2, 2);
    Spy spy;
    rig.Install(spy, 2);
    rig.driver.ProcessSamples(rig.p);
    std::string order;
    // Initialize belongs to no channel and is logged with a negative one, which is written as 9 to
    // keep the string one digit per call.
    for (auto const& c : spy.calls)
        order += c.what + std::to_string(c.channel < 0 ? 9 : c.channel);
    // For each sample the shared design comes first, then both States are initialised from it, and
    // only then is either channel processed. Initialising a State before the design would base it
    // on old coefficients.
    EXPECT_EQ(order, "I9S0S1P0P1I9S0S1P0P1");
    // The spy returns twice its input, so this shows that channel 1 was read from and written to
    // its own buffers.
    EXPECT_EQ(rig.out[1][1], 2.0f * rig.in[1][1]);
}

TEST(NVariableGeneralizedFilterSchedule, TypeChangeRestartsTheCount)
{
    Rig rig(1, 8);
    rig.p.filterType = NGeneralizedFilterType::Enum(2);
    rig.p.updateInterval = 4;
    rig.driver.ProcessSamples(rig.p);
    EXPECT_EQ(rig.states[0].counter, 8u);
    // The count is set by hand so that the next block shows whether it runs on: 3 + 8 = 11, where
    // a reset would give 8.
    rig.states[0].counter = 3;
    rig.driver.ProcessSamples(rig.p);
    EXPECT_EQ(rig.states[0].counter, 11u) << "same type: the count runs on";
    rig.p.filterType = NGeneralizedFilterType::Enum(13);
    rig.driver.ProcessSamples(rig.p);
    EXPECT_EQ(rig.states[0].counter, 8u) << "new type: zeroed, then 8 samples";
    // With no samples to add, the count shows the reset itself.
    rig.p.sampleCount = 0;
    rig.p.filterType = NGeneralizedFilterType::Enum(14);
    rig.driver.ProcessSamples(rig.p);
    EXPECT_EQ(rig.states[0].counter, 0u) << "an empty block still switches and resets";
}

// Values the processors hand to Initialize.
TEST(NVariableGeneralizedFilterControls, InterpolatedGlides)
{
    Rig rig(1, 50);
    Spy spy;
    rig.Install(spy, 2);
    rig.p.interpolateFrequency = true;
    rig.p.frequencyMin = 2.0;
    rig.p.frequencyMax = 3.0;
    // Both ends of the range rise by 0.01 a sample, so its middle moves from 2.5 to 2.99 over the
    // block. The range is in powers of ten, so the frequency goes from about 316 Hz to about 977
    // Hz.
    rig.p.frequencyMinStep = rig.p.frequencyMaxStep = 0.01;
    rig.p.resonanceMin = 0.0;
    rig.p.resonanceMax = 0.5;
    rig.p.resonanceModulation = nullptr;
    rig.driver.ProcessSamples(rig.p);
    ASSERT_EQ(spy.InitializeSamples().size(), 50u);
    int i = 0;
    for (auto const& c : spy.calls)
        if (c.what == 'I')
        {
            const double want = std::pow(10.0, 2.5 + 0.01 * i);
            EXPECT_NEAR(c.parameters.frequency, want, 1e-9 * want) << i;
            ++i;
        }
    EXPECT_EQ(rig.p.resonanceModulation, rig.p.frequencyModulation) << "a missing signal follows frequency";

    Rig res(1, 4);
    Spy s2;
    res.Install(s2, 2);
    res.p.interpolateResonance = true;
    res.p.resonanceMin = 0.0;
    res.p.resonanceMax = 0.5;
    // A signal of 1 selects the top of the resonance range, 0.5. The Q is then 0.05 + 0.5^4 *
    // 99.95 = 6.296875.
    res.fm.assign(4, 1.0f);
    res.driver.ProcessSamples(res.p);
    EXPECT_NEAR(s2.calls[0].parameters.q, 6.296875, 1e-12);
    // The driver works in the caller's parameters, so the last Q is still there after the block.
    EXPECT_NEAR(res.p.parameters.q, 6.296875, 1e-12);
    EXPECT_EQ(res.fm, std::vector<float>(4, 1.0f)) << "the interpolated family leaves the signals alone";
}

TEST(NVariableGeneralizedFilterControls, PerBlockDecisions)
{
    {
        SCOPED_TRACE("LP 6 ignores a moving resonance");
        Rig rig(1, 8);
        rig.p.filterType = NGeneralizedFilterType::Enum(0);
        rig.p.interpolateResonance = true;
        rig.p.resonanceMin = 0.5;
        rig.p.resonanceMax = 0.9;
        rig.p.resonanceMinStep = 0.01;
        rig.driver.ProcessSamples(rig.p);
        EXPECT_TRUE(rig.p.constantResonance);
        EXPECT_FALSE(rig.p.interpolateResonance);
        // An unused resonance is held at the lower end of its range: 0.5 to the fourth power is
        // 0.0625. The middle of the range, 0.7, would give a larger Q.
        EXPECT_DOUBLE_EQ(rig.p.parameters.q, 0.05 + 0.0625 * 99.95);
    }
    // The two types differ in whether they use gain. Type 90 does not, so its gain is held at the
    // lower end, 0, while type 89 keeps following the range.
    for (int type : {90, 89})
    {
        SCOPED_TRACE(type);
        Rig rig(1, 8);
        rig.p.filterType = NGeneralizedFilterType::Enum(type);
        rig.p.gainMin = 0.0;
        rig.p.gainMax = 12.0;
        rig.driver.ProcessSamples(rig.p);
        EXPECT_EQ(rig.p.constantGain, type == 90);
        if (type == 90)
        {
            EXPECT_EQ(rig.p.parameters.gain, 0.0);
        }
    }
    {
        SCOPED_TRACE("polymorph character collapses to its mean");
        Rig rig(1, 8);
        rig.p.filterType = NGeneralizedFilterType::Enum(116);
        rig.p.interpolateCharacter = true;
        rig.p.characterMin = 0.2;
        rig.p.characterMax = 0.6;
        // Both steps are non-zero to show that they are cleared too. If they were kept, the
        // character would drift away from the mean of 0.4 during the block.
        rig.p.characterMinStep = rig.p.characterMaxStep = 0.001;
        rig.driver.ProcessSamples(rig.p);
        EXPECT_DOUBLE_EQ(rig.p.characterMin, 0.4);
        EXPECT_DOUBLE_EQ(rig.p.characterMax, 0.4);
        EXPECT_EQ(rig.p.characterMinStep, 0.0);
        EXPECT_FALSE(rig.p.interpolateCharacter);
        EXPECT_TRUE(rig.p.constantCharacter);
        EXPECT_DOUBLE_EQ(rig.p.parameters.character, 0.4);
    }
    {
        SCOPED_TRACE("clamped frequency range and glide");
        Rig rig(1, 100);
        rig.p.clampFrequency = true;
        rig.p.frequencyMin = 1.0;
        rig.p.frequencyMax = 5.0;
        rig.driver.ProcessSamples(rig.p);
        // The limits are the base-10 logarithms of 20 Hz and 20000 Hz. The range asked for, 1 to
        // 5, stands for 10 Hz to 100 kHz, so both ends are pulled in.
        EXPECT_EQ(rig.p.frequencyMin, 1.3010299956639813);
        EXPECT_EQ(rig.p.frequencyMax, 4.301029995663981);
        rig.p.interpolateFrequency = true;
        rig.p.frequencyMax = 4.0;
        // Over 100 samples this step would carry the top from 4.0 to 5.0, past the limit of about
        // 4.301. The glide has to end on the limit, not just start inside it.
        rig.p.frequencyMaxStep = 0.01;
        rig.driver.ProcessSamples(rig.p);
        EXPECT_NEAR(rig.p.frequencyMax + rig.p.frequencyMaxStep * 100.0, 4.301029995663981, 1e-12);
    }
    struct Width
    {
        double width;
        bool constant;
    };
    // A range counts as constant only when its width is below 1e-10, so 1e-10 itself already
    // varies. NaN fails that comparison and is treated as varying.
    for (Width w : {Width{0.5e-10, true}, Width{1e-10, false}, Width{NAN, false}})
    {
        Rig rig(1, 8);
        rig.p.filterType = NGeneralizedFilterType::Enum(57);
        rig.p.gainMin = 3.0;
        rig.p.gainMax = 3.0 + w.width;
        rig.driver.ProcessSamples(rig.p);
        EXPECT_EQ(rig.p.constantGain, w.constant) << w.width;
    }
}

TEST(NVariableGeneralizedFilterControls, PreparedArrays)
{
    Rig rig(1, 16);
    rig.p.filterType = NGeneralizedFilterType::Enum(2);
    rig.p.frequencyMin = 2.0;
    rig.p.frequencyMax = 4.0;
    rig.p.resonanceMin = 0.0;
    rig.p.resonanceMax = 1.0;
    for (int i = 0; i < 16; ++i)
        rig.fm[size_t(i)] = float(i) / 15.0f;
    rig.driver.ProcessSamples(rig.p);
    // The prepared resonance lives in the driver's own array, because the frequency signal is
    // overwritten in place with values in Hz.
    ASSERT_EQ(rig.p.resonanceModulation, rig.driver.resonanceValues.data);
    for (int i = 0; i < 16; ++i)
    {
        // At the first sample m = 0 gives 100 Hz and a Q of 0.05; at the last, m = 1 gives 10000
        // Hz and a Q of 100. The tolerances leave room for storing the results as float.
        const double m = double(i) / 15.0;
        EXPECT_NEAR(rig.fm[size_t(i)], std::pow(10.0, 2.0 + 2.0 * m), 2e-6 * std::pow(10.0, 2.0 + 2.0 * m));
        EXPECT_NEAR(rig.p.resonanceModulation[i], 0.05 + std::pow(m, 4) * 99.95, 1e-4);
    }
}

// Fault pinned: with no filter object the owner ran through a null pointer.
TEST(NVariableGeneralizedFilterControls, NoFilterObjectPassesTheBlock)
{
    Rig rig(2, 32);
    // Type 119 is one past the last valid type, so the owner refuses it and the object stays null.
    rig.p.filterType = NGeneralizedFilterType::Enum(119);
    rig.driver.ProcessSamples(rig.p);
    EXPECT_EQ(rig.filter.object, nullptr);
    // Both channels must come out as a copy of the input, not as whatever the output buffers held.
    EXPECT_EQ(rig.out, rig.in);
}

namespace
{

using Row = Driver::ProcessorRow const& (*)();
// Pairs an interval with the function that returns its row of processors. The value -1 marks the
// row that takes its interval at run time.
struct IntervalClass
{
    int interval;
    Row row;
};
const IntervalClass kIntervals[10] = {
    {1, NGeneralizedProcessorRow1},     {2, NGeneralizedProcessorRow2},     {4, NGeneralizedProcessorRow4},
    {8, NGeneralizedProcessorRow8},     {16, NGeneralizedProcessorRow16},   {32, NGeneralizedProcessorRow32},
    {64, NGeneralizedProcessorRow64},   {128, NGeneralizedProcessorRow128}, {256, NGeneralizedProcessorRow256},
    {-1, NGeneralizedProcessorRowAny},
};

// One processor of the table (interval class, channel class 0/1/2 for 1, 2, any, varying set
// with frequency 8, resonance 4, gain 2, character 1) against the generic all-varying one
// on the same held controls.
void Compare(int type, bool interpolated, IntervalClass const& ic, int channelClass, int set)
{
    const int n = 48;
    // The class for any channel count is run with 3, which the rows for one and two channels
    // cannot serve.
    const int channels = channelClass == 0 ? 1 : (channelClass == 1 ? 2 : 3);
    const bool F = (set & 8) != 0, R = (set & 4) != 0, G = (set & 2) != 0, X = (set & 1) != 0;
    auto make = [&](Rig& rig) {
        rig.filter.SetFilterType(NGeneralizedFilterType::Enum(type));
        rig.p.filterType = NGeneralizedFilterType::Enum(type);
        // The run-time row is given 3, a value without a row of its own.
        rig.p.updateInterval = ic.interval > 0 ? ic.interval : 3;
        // Starting at 5 puts the block inside an interval for every interval above 1 except 5
        // itself, which is not used. With interval 4 the first recompute comes at sample 3, when
        // the count reaches 8.
        rig.states[0].counter = 5;
        // Seeded control signals; prepared values are float so both paths read the same.
        const auto a = zntest::Noise(n, 7), b = zntest::Noise(n, 8), c = zntest::Noise(n, 9), d = zntest::Noise(n, 10);
        rig.rm.resize(size_t(n));
        rig.gm.resize(size_t(n));
        rig.cm.resize(size_t(n));
        for (size_t i = 0; i < size_t(n); ++i)
        {
            rig.fm[i] = 0.5f + 0.4f * a[i];
            rig.rm[i] = 0.5f + 0.4f * b[i];
            rig.gm[i] = 0.5f + 0.4f * c[i];
            rig.cm[i] = 0.5f + 0.4f * d[i];
            // The prepared processors read finished values, so the signals are converted here. A
            // frequency signal of 0.5 becomes 10^3 = 1000 Hz, a resonance signal of 0.5 a Q of
            // 2.3, and a gain signal of 0.5 a gain of 0 dB. The character needs no conversion.
            if (!interpolated)
            {
                rig.fm[i] = float(std::pow(10.0, 2.5 + rig.fm[i]));
                rig.rm[i] = 0.3f + 4.0f * rig.rm[i];
                rig.gm[i] = 12.0f * rig.gm[i] - 6.0f;
            }
        }
        Driver::ProcessingParams& p = rig.p;
        p.resonanceModulation = rig.rm.data();
        p.gainModulation = rig.gm.data();
        p.characterModulation = rig.cm.data();
        p.frequencyMin = 2.5;
        p.frequencyMax = 3.5;
        p.frequencyMinStep = 0.001;
        p.frequencyMaxStep = -0.002;
        p.resonanceMin = 0.2;
        p.resonanceMax = 0.7;
        p.resonanceMinStep = 0.002;
        p.gainMin = -6.0;
        p.gainMax = 6.0;
        p.gainMaxStep = 0.05;
        p.characterMin = 0.1;
        p.characterMax = 0.9;
        p.characterMinStep = 0.003;
        p.qMin = 0.3;
        p.qMax = 4.0;
        // The held controls (values exact in float, so both families can hold them alike).
        p.parameters.frequency = double(float(Driver::FrequencyHz(3.0)));
        // Rounded through float because the generic prepared path can take these values only from
        // float arrays; a full double here would differ in its last bits.
        p.parameters.q = double(float(Driver::QOfResonance(0.4, p.qMin, p.qMax)));
        p.parameters.gain = 2.5;
        p.parameters.character = 0.375;
        // As after an earlier block: the block may start inside an interval.
        p.parameters.sampleRate = p.sampleRate;
        // The samples before the first recompute run on this design, so both rigs need it, and
        // each State is initialised from it afterwards.
        rig.filter.object->Initialize(p.parameters);
        for (auto& s : rig.states)
            rig.filter.object->InitializeState(s);
    };
    Rig special(channels, n), generic(channels, n);
    make(special);
    make(generic);
    Driver::ProcessingParams& g = generic.p;
    if (interpolated)
    {
        // Held in the generic path: a range of zero width at the held value.
        if (!F)
            g.frequencyMin = g.frequencyMax = 3.0, g.frequencyMinStep = g.frequencyMaxStep = 0.0;
        if (!R)
            g.resonanceMin = g.resonanceMax = 0.4, g.resonanceMinStep = g.resonanceMaxStep = 0.0;
        if (!G)
            g.gainMin = g.gainMax = 2.5, g.gainMinStep = g.gainMaxStep = 0.0;
        if (!X)
            g.characterMin = g.characterMax = 0.375, g.characterMinStep = g.characterMaxStep = 0.0;
        // The generic interpolated path computes these from 3.0 and 0.4 in double, so the float
        // rounding done in make is undone here. Without this the outputs would not have to match
        // bit for bit.
        special.p.parameters.frequency = Driver::FrequencyHz(3.0);
        special.p.parameters.q = Driver::QOfResonance(0.4, g.qMin, g.qMax);
    }
    else
    {
        // Held prepared values: the block value in every sample.
        for (size_t i = 0; i < size_t(n); ++i)
        {
            if (!F)
                generic.fm[i] = float(g.parameters.frequency);
            if (!R)
                generic.rm[i] = float(g.parameters.q);
            if (!G)
                generic.gm[i] = 2.5f;
            if (!X)
                generic.cm[i] = 0.375f;
        }
    }
    const int family = interpolated ? 0 : 1;
    // The table is indexed by family (0 interpolated, 1 prepared), then by channel class and set
    // of varying controls. The entry is a pointer to a member function of the driver.
    const auto run = ic.row().processors[family][channelClass][set];
    // Set 15 is 8 + 4 + 2 + 1, so all four controls vary. Channel class 2 and the run-time
    // interval make this the least specialised processor of the family.
    const auto all = NGeneralizedProcessorRowAny().processors[family][2][15];
    (special.driver.*run)(special.p);
    (generic.driver.*all)(generic.p);
    EXPECT_EQ(special.out, generic.out) << "type " << type << " interval " << ic.interval << " channels "
                                        << channels << " set " << set << (interpolated ? " interpolated" : "");
    // The processor for interval 1 leaves the counter as it is, as the schedule cases above show,
    // so comparing counters makes sense only for the other intervals.
    if (ic.interval != 1)
    {
        EXPECT_EQ(special.states[0].counter, generic.states[0].counter);
    }
}

} // namespace

// Every specialised processor equals the generic all-varying one fed the same held controls;
// the single sections (0, 1, 12) redesign themselves every sample when only the frequency moves.
TEST(NVariableGeneralizedFilterProcessors, SpecialisedEqualGeneric)
{
    // Nine types, ten interval classes, three channel classes, 16 sets and two families make 8640
    // comparisons.
    for (int type : {0, 1, 12, 2, 52, 57, 90, 98, 118})
        for (IntervalClass const& ic : kIntervals)
            for (int channelClass = 0; channelClass < 3; ++channelClass)
                for (int set = 0; set < 16; ++set)
                    for (bool interpolated : {false, true})
                        Compare(type, interpolated, ic, channelClass, set);
}

namespace
{

// A glide through ProcessSamples; the prepared or the interpolated family by the flags.
std::vector<std::vector<float>> Render(int type, bool interpolated, bool inPlace, int interval)
{
    Rig rig(2, 512);
    rig.p.filterType = NGeneralizedFilterType::Enum(type);
    rig.p.updateInterval = interval;
    for (int i = 0; i < 512; ++i)
        rig.fm[size_t(i)] = float(0.5 + 0.45 * std::sin(double(i) * 0.02));
    rig.p.frequencyMin = 2.3;
    rig.p.frequencyMax = 3.9;
    rig.p.resonanceMin = 0.1;
    rig.p.resonanceMax = 0.6;
    rig.p.gainMin = -3.0;
    rig.p.gainMax = 3.0; // stays clear of the ±10 clamp, where tiny differences would grow
    rig.p.characterMin = 0.0;
    rig.p.characterMax = 1.0;
    rig.p.qMin = 0.5;
    rig.p.qMax = 3.0;
    // One such flag is enough to send the whole block through the interpolated family.
    rig.p.interpolateGain = interpolated; // zero steps: the same controls either way
    // With outputs pointing at the inputs the result replaces the input, which is why rig.in is
    // returned in that case.
    if (inPlace)
        rig.p.outputs = rig.p.inputs;
    rig.driver.ProcessSamples(rig.p);
    return inPlace ? rig.in : rig.out;
}

} // namespace

TEST(NVariableGeneralizedFilterProcessors, FamiliesAgreeAndInPlaceEqualsSeparate)
{
    for (int type : {2, 13, 42, 49, 57, 62, 85, 90, 93, 109, 115, 117})
        for (int interval : {1, 8})
        {
            const auto prepared = Render(type, false, false, interval);
            const auto interpolated = Render(type, true, false, interval);
            double err = 0.0, peak = 0.0;
            for (size_t c = 0; c < 2; ++c)
                for (size_t i = 0; i < prepared[c].size(); ++i)
                {
                    // The families are compared with a tolerance because the prepared one passes
                    // its controls through float arrays while the other computes them in double.
                    // The allowance grows with the peak, so loud, resonant types are judged
                    // relative to their level.
                    err = std::max(err, double(std::fabs(prepared[c][i] - interpolated[c][i])));
                    peak = std::max(peak, double(std::fabs(interpolated[c][i])));
                }
            EXPECT_LT(err, 2e-3 * std::max(1.0, peak)) << NGeneralizedFilterType::Names[type] << " interval " << interval;
            // Separate and in-place runs do the same arithmetic, so they must match exactly. A
            // processor that wrote a sample before reading it would fail here.
            EXPECT_EQ(Render(type, false, true, interval), prepared) << NGeneralizedFilterType::Names[type];
            EXPECT_EQ(Render(type, true, true, interval), interpolated) << NGeneralizedFilterType::Names[type];
        }
}

// The same output whatever the host's block sizes, for both families.
TEST(NVariableGeneralizedFilterProcessors, BlockSplitInvariance)
{
    for (int type : {4, 50, 58, 90, 98, 106, 114, 118})
        for (bool interpolated : {false, true})
        {
            SCOPED_TRACE(std::string(NGeneralizedFilterType::Names[type]) + (interpolated ? " interpolated" : ""));
            auto make = [type, interpolated]() -> zntest::InPlaceProcessor {
                // The rig and the position are shared by pointer, so copies of the returned
                // function go on with the same State. Each call of make starts anew, so one split
                // does not affect the next.
                auto rig = std::make_shared<Rig>(2, 4096);
                auto position = std::make_shared<int>(0);
                return [rig, position, type, interpolated](float* const* io, int channels, int n) {
                    Driver::ProcessingParams& p = rig->p;
                    p.inputs = io;
                    p.outputs = io;
                    p.channelCount = channels;
                    p.sampleCount = n;
                    p.filterType = NGeneralizedFilterType::Enum(type);
                    // The count in the first State carries the phase of the 16-sample interval
                    // over block boundaries. If each block restarted it, the recompute points
                    // would depend on the split.
                    p.updateInterval = 16;
                    p.frequencyMin = 2.5;
                    p.frequencyMax = 3.8;
                    p.gainMin = 0.0;
                    p.gainMax = 8.0;
                    p.characterMin = 0.2;
                    p.characterMax = 0.7;
                    p.interpolateFrequency = interpolated;
                    // The driver replaces null signals with pointers to its own arrays or to the
                    // frequency signal. Clearing them for each block keeps values of the previous
                    // block from being taken for new input.
                    p.resonanceModulation = p.gainModulation = p.characterModulation = nullptr;
                    // At least one element, so that data() gives a usable pointer even for an
                    // empty block.
                    rig->fm.resize(size_t(std::max(n, 1)));
                    // The signal depends on the total number of samples so far, not on the place
                    // in the block. It must be written again for each block because the prepared
                    // family turns it into Hz in place.
                    for (int i = 0; i < n; ++i)
                        rig->fm[size_t(i)] = float(0.5 + 0.5 * std::sin(double(*position + i) * 0.003));
                    p.frequencyModulation = rig->fm.data();
                    rig->driver.ProcessSamples(p);
                    *position += n;
                };
            };
            zntest::ExpectSameForAnySplit(make, {zntest::Noise(3000, 1), zntest::Noise(3000, 2)});
        }
}

// After set-up nothing allocates: type changes over every type (comb rings included),
// prepared and interpolated blocks, one and two channels.
TEST(NVariableGeneralizedFilterProcessors, AudioPathAllocatesNothing)
{
    Rig rig(2, 1024);
    // The ring storage is malloc'ed, which the scope does not see: its address and capacity
    // must not change either.
    float* const ring = rig.states[1].delay.buffer.data;
    const int ringCapacity = rig.states[1].delay.buffer.GetCapacity();
    zntest::AllocationScope scope;
    // The second round starts by switching from type 118 back to 0 and meets each type again after
    // all the others have used the same storage.
    for (int round = 0; round < 2; ++round)
        for (int type = 0; type < 119; ++type)
        {
            rig.p.filterType = NGeneralizedFilterType::Enum(type);
            // The block shrinks from 1024 samples at type 0 to 198 at type 118, so it never
            // exceeds the size reserved for the rig.
            rig.p.sampleCount = 1024 - 7 * type;
            rig.p.channelCount = 1 + (type & 1);
            // Every third type takes the interpolated family, while the interval runs from 1 to 9
            // and the channel count alternates between one and two.
            rig.p.interpolateFrequency = (type % 3) == 0;
            rig.p.updateInterval = 1 + type % 9;
            rig.p.frequencyMax = 3.0 + 0.01 * type;
            rig.p.resonanceModulation = rig.p.gainModulation = rig.p.characterModulation = nullptr;
            // The refill stays within the storage fm already has, so the test does not add to the
            // count itself.
            rig.fm.assign(1024, 0.25f);
            rig.p.frequencyModulation = rig.fm.data();
            rig.driver.ProcessSamples(rig.p);
        }
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_EQ(rig.states[1].delay.buffer.data, ring);
    EXPECT_EQ(rig.states[1].delay.buffer.GetCapacity(), ringCapacity);
    EXPECT_EQ(ringCapacity, 65536) << "twice the longest ring at 48 kHz";
}

// A block longer than the reserved size grows the scratch arrays; when that fails the block
// still runs, through the interpolated family.
TEST(NVariableGeneralizedFilterProcessors, ScratchGrowthFailureFallsBackToInterpolated)
{
    Rig rig(1, 64);
    Rig reference(1, 64);
    for (Rig* r : {&rig, &reference})
    {
        r->p.filterType = NGeneralizedFilterType::Enum(2);
        r->p.resonanceMin = 0.1;
        r->p.resonanceMax = 0.9;
        r->in[0] = zntest::Noise(2000, 4);
        r->out[0].assign(2000, 0.0f);
        // Assigning 2000 samples can move the vectors' storage, so the pointers set up for 64
        // samples have to be renewed.
        r->inPointers[0] = r->in[0].data();
        r->outPointers[0] = r->out[0].data();
        r->p.sampleCount = 2000;
        r->fm.assign(2000, 0.3f);
        r->p.frequencyModulation = r->fm.data();
    }
    {
        zntest::AllocationScope scope;
        // The failure is set up after all the test's own buffers have grown, so it meets the
        // driver's attempt to enlarge its arrays.
        zntest::InjectAllocationFailures(1);
        rig.driver.ProcessSamples(rig.p);
    }
    EXPECT_EQ(rig.p.resonanceModulation, rig.p.frequencyModulation) << "ran interpolated";
    // A failed growth keeps the old array of 64 and its capacity, so the driver can still be used
    // for shorter blocks.
    EXPECT_EQ(rig.driver.resonanceValues.capacity, 64);
    // Asking for interpolation with zero steps sends the reference through the interpolated family
    // with the same controls, so the two outputs can be compared exactly.
    reference.p.interpolateResonance = true;
    reference.driver.ProcessSamples(reference.p);
    EXPECT_EQ(rig.out, reference.out);

    Rig grows(1, 64);
    grows.p.filterType = NGeneralizedFilterType::Enum(2);
    grows.p.resonanceMax = 0.9;
    grows.fm.assign(100, 0.5f);
    grows.in[0].assign(100, 0.0f);
    grows.out[0].assign(100, 0.0f);
    grows.inPointers[0] = grows.in[0].data();
    grows.outPointers[0] = grows.out[0].data();
    grows.p.frequencyModulation = grows.fm.data();
    grows.p.sampleCount = 100;
    grows.driver.ProcessSamples(grows.p);
    // Growth from 64 for 100 samples goes to 128, while count keeps the number actually needed.
    EXPECT_EQ(grows.driver.resonanceValues.capacity, 128);
    EXPECT_EQ(grows.driver.resonanceValues.count, 100);
}

// The driver against a plain sample-by-sample rendering of its schedule, built only from the
// filter object's own Initialize, InitializeState and ProcessClipped, for every type.
TEST(NVariableGeneralizedFilterProcessors, EqualsSampleBySampleSchedule)
{
    const int n = 300;
    for (int type = 0; type < 119; ++type)
        for (int interval : {1, 8, 3})
        {
            SCOPED_TRACE(std::string(NGeneralizedFilterType::Names[type]) + " interval " + std::to_string(interval));
            Rig rig(2, n);
            auto& p = rig.p;
            p.filterType = NGeneralizedFilterType::Enum(type);
            p.updateInterval = interval;
            p.interpolateFrequency = p.interpolateResonance = p.interpolateGain = p.interpolateCharacter = true;
            p.frequencyMin = 2.6;
            p.frequencyMax = 3.6;
            p.frequencyMaxStep = 0.001;
            p.resonanceMin = 0.1;
            p.resonanceMax = 0.6;
            p.resonanceMinStep = 0.0005;
            p.gainMin = -4.0;
            p.gainMax = 5.0;
            p.gainMinStep = 0.01;
            p.characterMin = 0.1;
            p.characterMax = 0.8;
            p.characterMaxStep = 0.0007;
            p.qMin = 0.4;
            p.qMax = 4.0;
            for (int i = 0; i < n; ++i)
                rig.fm[size_t(i)] = float(0.5 + 0.45 * std::sin(0.05 * i));
            // Copied before the run, because the driver changes the ranges in p while it works.
            const Driver::ProcessingParams start = p;
            rig.driver.ProcessSamples(p);

            // The reference: its own owner and States, the glide summed sample by sample.
            GF filter;
            filter.SetFilterType(NGeneralizedFilterType::Enum(type));
            std::vector<Driver::State> states(2);
            for (auto& s : states)
                s.ReserveDelay(48000.0);
            const bool useR = NGeneralizedFilterType::UsesResonance(type), useG = NGeneralizedFilterType::UsesGain(type);
            const bool useC = NGeneralizedFilterType::UsesCharacter(type), fixedC = type >= 115;
            double fMin = start.frequencyMin, fMax = start.frequencyMax, rMin = start.resonanceMin,
                   rMax = start.resonanceMax, gMin = start.gainMin, gMax = start.gainMax;
            double cMin = start.characterMin, cMax = start.characterMax;
            // Types from 115 on hold one character for the whole block, the mean of the range:
            // (0.1 + 0.8) / 2 = 0.45.
            if (fixedC)
                cMin = cMax = (cMin + cMax) * 0.5;
            GF::Parameters prm;
            prm.sampleRate = 48000.0;
            // Controls a type does not use stay at the lower end of their range, which is the
            // value the driver holds them at.
            prm.q = Driver::QOfResonance(start.resonanceMin, start.qMin, start.qMax);
            prm.gain = start.gainMin;
            prm.character = cMin;
            std::vector<std::vector<float>> want(2, std::vector<float>(size_t(n)));
            for (int i = 0; i < n; ++i)
            {
                const double m = double(rig.fm[size_t(i)]);
                // A fresh rig counts from zero, so here the sample index alone decides when to
                // recompute.
                if (i % interval == 0)
                {
                    // fma rounds once where a separate multiply and add would round twice. The
                    // comparison below is exact, so even a difference in the last bit could make
                    // it fail.
                    prm.frequency = Driver::FrequencyHz(std::fma(fMax - fMin, m, fMin));
                    if (useR)
                        prm.q = Driver::QOfResonance(std::fma(rMax - rMin, m, rMin), start.qMin, start.qMax);
                    if (useG)
                        prm.gain = std::fma(gMax - gMin, m, gMin);
                    if (useC && !fixedC)
                        prm.character = std::fma(cMax - cMin, m, cMin);
                    filter.object->Initialize(prm);
                    filter.object->InitializeState(states[0]);
                    filter.object->InitializeState(states[1]);
                }
                for (size_t c = 0; c < 2; ++c)
                    want[c][size_t(i)] = filter.object->ProcessClipped(states[c], rig.in[c][size_t(i)]);
                // The steps are added after every sample, whether it recomputed or not, and by
                // repeated addition so that rounding builds up as in the driver; i * step could
                // differ in the last bits. The ends left out here have a step of zero.
                fMax += start.frequencyMaxStep;
                rMin += start.resonanceMinStep;
                gMin += start.gainMinStep;
                if (!fixedC)
                    cMax += start.characterMaxStep;
            }
            ASSERT_EQ(rig.out, want);
        }
}
