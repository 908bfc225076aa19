// Included first and alone: the header brings everything NParameterGainT<NValueGain> needs.
#include "params/parameters/NParameterGain.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/params/parameters/NParameterTestSupport.h"

namespace
{

// ProcessGainParameter works from two levels in dB: previous, where the last block ended, and
// processing, the target now. A moving block starts at the old gain and steps by (new - old) /
// samples; a still one gives the target gain and step 0. Both ends are multiplied by scale.
TEST(NParameterGainRamp, KnownStartsAndSteps)
{
    struct Case
    {
        char const* name;
        double from;
        double to;
        int samples;
        double scale;
        double start;
        double step;
        bool moving;
    };
    // 10^(-6/20) and 10^(6/20).
    double const minus6 = 0.50118723362727224;
    double const plus6 = 1.9952623149688795;
    // The -6 to 0 dB row gives (1 - 0.501187) / 100 = 0.004988 per sample. In the last row the
    // expected start is the gain of the target 5e-11, about 5.8e-12 above 1, so the 1e-15
    // tolerance can tell it from the gain of the old level.
    Case const cases[] = {
        {"0 dB still", 0.0, 0.0, 64, 1.0, 1.0, 0.0, false},
        {"-6 to 0 dB over 100", -6.0, 0.0, 100, 1.0, minus6, (1.0 - minus6) / 100.0, true},
        {"0 to +6 dB over 64", 0.0, 6.0, 64, 1.0, 1.0, (plus6 - 1.0) / 64.0, true},
        {"scaled still", 6.0, 6.0, 32, 0.5, plus6 * 0.5, 0.0, false},
        {"change below 1e-10 is still", 0.0, 5e-11, 16, 1.0, std::exp(5e-11 * 0.11512925464970228), 0.0, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NParameterGainT<NValueGain> g;
        g.SetD(nullptr, "Gain", "Gain", "");
        g.previous = c.from;
        *g.processing = c.to;
        double start = -1.0;
        double step = -1.0;
        EXPECT_EQ(g.ProcessGainParameter(c.samples, start, step, c.scale), c.moving);
        EXPECT_NEAR(start, c.start, 1e-15);
        EXPECT_NEAR(step, c.step, 1e-15);
        // Since a still block leaves previous alone, tiny changes add up over several blocks and
        // cause a ramp once their sum reaches 1e-10.
        EXPECT_EQ(g.previous, c.moving ? c.to : c.from) << "only a move consumes the previous value";
    }
}

TEST(NParameterGainRamp, SecondCallAfterAMoveIsConstant)
{
    NParameterGainT<NValueGain> g;
    g.SetD(nullptr, "Gain", "Gain", "");
    g.previous = -6.0;
    *g.processing = 0.0;
    double start = 0.0;
    double step = 0.0;
    EXPECT_TRUE(g.ProcessGainParameter(100, start, step, 1.0));
    EXPECT_NEAR(start, 0.5011872, 1e-7);
    EXPECT_NEAR(step, 0.004988128, 1e-9);
    EXPECT_FALSE(g.ProcessGainParameter(100, start, step, 1.0));
    EXPECT_EQ(start, 1.0);
    EXPECT_EQ(step, 0.0);

    // No samples to ramp over: the gain jumps instead of dividing by zero.
    *g.processing = 6.0;
    EXPECT_TRUE(g.ProcessGainParameter(0, start, step, 1.0));
    EXPECT_NEAR(start, 1.9952623149688795, 1e-15);
    EXPECT_EQ(step, 0.0);
}

TEST(NParameterGainSetGain, ScalesEachKindOfLevel)
{
    NParameterGainT<NValueGain> gain;
    gain.SetD(nullptr, "Gain", "Gain", "");
    EXPECT_EQ(gain.value.minimum, -24.0);
    EXPECT_EQ(gain.value.maximum, 24.0);
    EXPECT_EQ(gain.value.defaultValue, 0.0);
    // A factor of 2 adds 20 * log10(2) = 6.0206 dB to the level of 0 dB.
    EXPECT_TRUE(gain.SetGain(2.0));
    EXPECT_NEAR(gain.GetEdited(), 6.020599913279624, 1e-12);
    EXPECT_EQ(gain.GetProcessing(), gain.GetEdited());
    EXPECT_TRUE(gain.processingChanged);
    *gain.value.value = 22.0;
    gain.SetGain(2.0);
    EXPECT_EQ(gain.GetEdited(), 24.0) << "clamped at the maximum";

    NParameterGainT<NValueGainCO> centred;
    EXPECT_EQ(centred.value.origin, 0.5);

    NParameterVolumeT<NTestLinearValue> volume(0.0, 4.0, 1.0);
    volume.SetGain(1.5);
    EXPECT_DOUBLE_EQ(volume.GetEdited(), 1.5);
    volume.SetGain(4.0);
    EXPECT_EQ(volume.GetEdited(), 4.0);

    // This parameter's linear gain is its value squared: 0.5 means 0.25, so doubling the gain
    // scales the value by sqrt(2), to about 0.7071.
    NParameterVolumeSqrT<NTestLinearValue> sqrVolume(0.0, 2.0, 0.5);
    sqrVolume.SetGain(2.0);
    EXPECT_NEAR(sqrVolume.GetEdited() * sqrVolume.GetEdited(), 2.0 * 0.25, 1e-15) << "the linear gain doubles";
}

TEST(NParameterGainSetGain, RunsNoEvent)
{
    NParameterGainT<NValueGain> gain;
    NTestListener listener;
    gain.OnChange.Add(&listener, &NTestListener::On);
    gain.OnChangeProcessing().Add(&listener, &NTestListener::On);
    gain.SetGain(0.5);
    // Flushing the queue makes a count of 0 rule out a delayed event as well as an immediate one.
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(listener.count, 0);
}

TEST(NParameterGainBase, ContinuousBaseIsNoGain)
{
    NParameterDoubleT<NTestLinearValue> p(0.0, 1.0, 0.5);
    // Starting values of 9 show that the base class writes zeros to both outputs and doesn't leave
    // them as they were.
    double start = 9.0;
    double step = 9.0;
    EXPECT_FALSE(p.ProcessGainParameter(64, start, step, 1.0));
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(step, 0.0);
    EXPECT_FALSE(p.SetGain(2.0));
}

// Block after block, the ramp equals the plain formula bit for bit, whatever
// came before: held levels, moves, a return to an earlier level, signed zeros
// and changes too small to move it.
TEST(NParameterGainRamp, EveryBlockMatchesTheFormulaExactly)
{
    struct Block
    {
        double level;
        int samples;
        double scale;
    };
    // The pair 5e-11, -5e-11 depends on previous staying at zero: each is 5e-11 away from it and
    // counts as still, while measured from one another they are 1e-10 apart, which is a move.
    Block const blocks[] = {
        {0.0, 32, 1.0},   {0.0, 32, 1.0},    {-6.0, 32, 1.0},  {-6.0, 32, 1.0},  {-6.0, 32, 0.5},
        {3.5, 64, 1.0},   {-6.0, 0, 1.0},    {-6.0, 32, 1.0},  {-0.0, 32, 1.0},  {0.0, 32, 1.0},
        {5e-11, 32, 1.0}, {-5e-11, 32, 1.0}, {24.0, 1, 2.0},   {24.0, 32, 2.0},  {-24.0, 128, 1.0},
        {0.1, 32, 1.0},   {0.1, 32, 1.0},    {0.2, 32, 0.25},  {0.1, 32, 1.0},   {-24.0, 32, 1.0},
    };
    // 0.11512925464970228 is ln(10) / 20, so this equals 10^(v / 20).
    auto gain = [](double v) { return std::exp(v * 0.11512925464970228); };
    NParameterGainT<NValueGain> g;
    g.SetD(nullptr, "Gain", "Gain", "");
    double prev = g.previous;
    int index = 0;
    for (Block const& b : blocks)
    {
        SCOPED_TRACE(index++);
        *g.processing = b.level;
        double wantStart = gain(b.level) * b.scale;
        double wantStep = 0.0;
        bool const moving = !(std::fabs(b.level - prev) < 1e-10);
        if (moving)
        {
            // A move with no samples, as from 3.5 to -6 dB, keeps the target gain and step 0 but
            // still updates prev, so the next -6 dB block is still.
            if (b.samples >= 1)
            {
                wantStart = gain(prev) * b.scale;
                // Both ends are scaled before the subtraction; another order of these operations
                // could round differently and fail the exact comparison.
                wantStep = (gain(b.level) * b.scale - wantStart) / b.samples;
            }
            prev = b.level;
        }
        double start = -1.0;
        double step = -1.0;
        EXPECT_EQ(g.ProcessGainParameter(b.samples, start, step, b.scale), moving);
        EXPECT_EQ(start, wantStart);
        EXPECT_EQ(step, wantStep);
        EXPECT_EQ(g.previous, prev);
    }
}

} // namespace
