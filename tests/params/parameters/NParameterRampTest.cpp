/*
 * Checks how a continuous parameter turns a change of value into output for one audio block,
 * either as a single number or sample by sample. PrepareBlockRamp opens the block: it takes
 * previous as the start and processing as the end, consumes previous and sets the flags that the
 * read methods rely on. The ramp runs in ratio units, modulation is added there, and the value's
 * curve is applied last. A small helper struct supplies a real modulation processor whose
 * contribution is a known number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "params/modulation/NModulationProcessorData.h"
#include "params/parameters/NParameterDouble.h"
#include "params/values/NParameterFrequency_StoreLogT.h"
#include "tests/params/parameters/NParameterTestSupport.h"

namespace
{

// A source of one value, constant in the block or not.
class ValueSource : public NModulationSource
{
public:
    ValueSource() : NModulationSource(NStringT<60>("Value")) {}
    bool IsConstantInBlock(NVoiceInfo&, void*, int) override { return (flags & kConstant) != 0; }
    double GetSourceValue(NVoiceInfo&, void*, NParameter*, int, bool) override { return value; }
    void FillStream(NVoiceInfo&, void*, NParameter*, float* out, int n) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = float(value);
    }
    double value = 1.0;
};

// A real processor on the parameter whose one slot (source value 1, amount
// m, Depth 1) adds m in ratio units.
struct Modulation
{
    NModulationManager manager;
    ValueSource source;
    NModulationManagerVoice voiceRecords;
    // The voice keeps a pointer to voiceRecords in the same object, so a copy of a Modulation
    // would still use the records of the original.
    NVoiceInfo voice{0, 0, 0.0, &voiceRecords, 1234};

    Modulation()
    {
        manager.AddSource(source);
        voice.modulationVoice->Prepare(1, 64);
        voice.modulationVoice->SetSourceActive(0, true);
        voice.modulationVoice->BeginBlock(64);
    }
    // Only row 0 carries m; further rows have amount 0 and add nothing to the sum. With rows at 0
    // the processor exists but m goes unused. The tests declare the Modulation before the
    // parameter, so the manager outlives the parameter it was given to.
    template <class P>
    NModulationProcessor& Attach(P& p, double m = 0.0, int rows = 1, bool constant = true)
    {
        // This call creates the processor, so it has to come before modulationProcessor is
        // dereferenced.
        p.EnableModulation(manager);
        NModulationProcessor& processor = *p.modulationProcessor;
        int const counts[4] = {1, 1, 1, 1};
        processor.SetCounts(rows, counts);
        for (int r = 0; r < rows; ++r)
        {
            processor.data->rows[r][0].source = 0;
            *processor.data->rows[r][0].amount.processing = r == 0 ? m : 0.0;
        }
        *processor.data->Depth.processing = 1.0;
        source.flags = constant ? NModulationSource::kConstant : 0u;
        return processor;
    }
    void Drift(NModulationProcessor& processor, bool on)
    {
        manager.analogDriftOn = on;
        *processor.data->AnalogDrift.processing = on ? 0.5 : 0.0;
    }
};

using Linear = NParameterDoubleT<NTestLinearValue>;
using Power4 = NParameterDoubleT<NTestPower4Value>;
using LogFrequency = NParameterDoubleT<NTestLogFrequencyValue>;

TEST(NParameterRampPrepare, FlagsFollowMovementAndTheProcessor)
{
    struct Case
    {
        char const* name;
        double from;
        double to;
        bool enabled;
        int rows;
        bool drift;
        bool constantAlways;
        int ramp, active, modConstant, blockConstant;
    };
    // In these rows blockConstant is 1 exactly when rampFlag is 0 and modulationConstant is 1.
    // Varying slots or drift clear modulationConstant; a disabled processor counts as no
    // modulation, even with two slots and drift on.
    Case const cases[] = {
        {"still, no slots", 0.3, 0.3, true, 0, false, false, 0, 0, 1, 1},
        {"change below 1e-10 is still", 0.3, 0.3 + 5e-11, true, 0, false, false, 0, 0, 1, 1},
        {"moving, no slots", 0.3, 0.6, true, 0, false, true, 1, 0, 1, 0},
        {"disabled processor", 0.3, 0.3, false, 2, true, false, 0, 0, 1, 1},
        {"slots, varying", 0.3, 0.3, true, 1, false, false, 0, 1, 0, 0},
        {"slots, constant", 0.3, 0.3, true, 1, false, true, 0, 1, 1, 1},
        {"drift only", 0.3, 0.3, true, 0, true, false, 0, 1, 0, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Modulation mod;
        Linear p(0.0, 1.0, c.from);
        p.SetD(nullptr, "P", "P", "");
        NModulationProcessor& m = mod.Attach(p, 0.5, c.rows, c.constantAlways);
        m.enabled = c.enabled;
        mod.Drift(m, c.drift);
        *p.processing = c.to;
        p.PrepareBlockRamp();
        EXPECT_EQ(p.blockStart, c.from);
        EXPECT_EQ(p.blockEnd, c.to);
        // Here previous is consumed even by a change of 5e-11 that counts as still, unlike in
        // ProcessGainParameter, which leaves it.
        EXPECT_EQ(p.previous, c.to) << "the previous value is consumed";
        EXPECT_EQ(p.rampFlag, c.ramp);
        EXPECT_EQ(p.modulationActive, c.active);
        EXPECT_EQ(p.modulationConstant, c.modConstant);
        EXPECT_EQ(p.blockConstant, c.blockConstant);
    }
}

TEST(NParameterRampConstant, ProcessingValueWithoutModulation)
{
    Modulation mod;
    Linear p(0.0, 10.0, 3.3);
    p.SetD(nullptr, "P", "P", "");
    EXPECT_EQ(p.GetDVoicedConstant(&mod.voice, 0), 3.3) << "no processor";
    mod.Attach(p, 0.5, 0);
    p.PrepareBlockRamp();
    EXPECT_EQ(p.blockConstant, 1);
    // An exact comparison fits because the value is passed on as it is; a detour through ratio
    // units might round it.
    EXPECT_EQ(p.GetDVoicedConstant(&mod.voice, 0), 3.3);
}

TEST(NParameterRampConstant, ModulationWrapsLimitsOrMovesInHertz)
{
    struct Case
    {
        char const* name;
        double start;
        double modulation;
        bool circular;
        int domain;
        double expected;
    };
    double const f = 20.0 * std::sqrt(1000.0) + 100.0; // ratio 0.5 is 632 Hz; +0.01 is +100 Hz
    // One ratio unit in the hertz domain is 10000 Hz on a 20 Hz to 20 kHz log scale, though the
    // parameter itself is linear from 0 to 1. Ratio 0.5 is 632.46 Hz, plus 100 Hz is 732.46 Hz,
    // which is ratio 0.5213. Ratio 0.9 is about 10024 Hz, and adding 10000 Hz passes 20 kHz, so
    // the result is 1.
    Case const cases[] = {
        {"circular 1.2 wraps to 0.2", 0.7, 0.5, true, 0, 0.2},
        {"limited 1.2 stays at 1", 0.7, 0.5, false, 0, 1.0},
        {"limited below 0", 0.2, -0.5, false, 0, 0.0},
        {"circular below 0", 0.2, -0.5, true, 0, 0.7},
        {"hertz domain", 0.5, 0.01, false, 1, std::log(f / 20.0) / std::log(1000.0)},
        {"hertz domain clamps at 20 kHz", 0.9, 1.0, false, 1, 1.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Modulation mod;
        Linear p(0.0, 1.0, c.start);
        p.SetD(nullptr, "P", "P", "");
        NModulationProcessor& m = mod.Attach(p, c.modulation);
        m.circular = c.circular;
        m.domain = c.domain;
        p.PrepareBlockRamp();
        EXPECT_NEAR(p.GetDVoicedConstant(&mod.voice, 0), c.expected, 1e-12);
    }
}

TEST(NParameterRampModulated, LinearRampThroughTheCurve)
{
    Power4 p(0.0, 16.0, 0.0);
    p.SetD(nullptr, "P", "P", "");
    p.SetParameterProcessing(1.0); // 0 -> 16: ratios 0 -> 1
    p.PrepareBlockRamp();
    std::vector<double> out(8);
    // Without a processor no voice is needed, so null is passed. Sample i sits at i / 8 of the
    // way: the last one has ratio 0.875 and value 9.38, and 16 is reached at the start of the next
    // block.
    p.GetDVoicedModulated(nullptr, 8, out.data());
    for (int i = 0; i < 8; ++i)
    {
        double const r = i / 8.0;
        EXPECT_NEAR(out[i], 16.0 * r * r * r * r, 1e-12) << i;
    }
    std::vector<float> outF(8);
    p.PrepareBlockRamp(); // now still at 16
    p.GetDVoicedModulated(nullptr, 8, outF.data());
    for (float v : outF)
        EXPECT_EQ(v, 16.0f);
}

TEST(NParameterRampModulated, ModulationAddsToTheRampBeforeTheCurve)
{
    Modulation mod;
    Linear p(0.0, 10.0, 2.0);
    p.SetD(nullptr, "P", "P", "");
    mod.Attach(p, 0.1, 1, false);
    *p.processing = 6.0;
    p.PrepareBlockRamp();
    ASSERT_EQ(p.rampFlag, 1);
    std::vector<double> out(4);
    // The per-sample amounts are single precision.
    p.GetDVoicedModulated(&mod.voice, 4, out.data());
    // The move from 2 to 6 is ratio 0.2 to 0.6, 0.1 per sample over 4 samples, and the slot adds
    // another 0.1: the output is 3, 4, 5, 6.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(out[i], 10.0 * (0.2 + i * 0.1 + 0.1), 1e-6) << i;

    // Still value: the modulation alone moves it.
    mod.voice.modulationVoice->BeginBlock(4);
    // The first block consumed the move, so the ramp is now flat at ratio 0.6, and 0.6 + 0.1 gives
    // 7.
    p.PrepareBlockRamp();
    p.GetDVoicedModulated(&mod.voice, 4, out.data());
    for (double v : out)
        EXPECT_NEAR(v, 7.0, 1e-6);
}

TEST(NParameterRampModulated, LogScaleRampsExponentially)
{
    LogFrequency p(10.0, 10000.0, 100.0);
    p.SetD(nullptr, "F", "F", "");
    *p.processing = 1000.0;
    p.PrepareBlockRamp();
    std::vector<double> out(4);
    // Equal steps in log ratio multiply the value by 10^(1/4) per sample: 100, 177.8, 316.2,
    // 562.3.
    p.GetDVoicedModulated(nullptr, 4, out.data());
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(out[i], 100.0 * std::pow(10.0, i / 4.0), 1e-9) << i;

    // A start at or below the minimum reads as the minimum.
    p.previous = 1.0;
    *p.processing = 1.0;
    p.PrepareBlockRamp();
    p.GetDVoicedModulated(nullptr, 4, out.data());
    for (double v : out)
        EXPECT_NEAR(v, 10.0, 1e-9);
}

// Regression: the block-constant value of a log frequency added the
// modulation to a linear ratio, so it disagreed with the per-sample path.
TEST(NParameterRampConstant, LogFrequencyModulatesOnItsLogCurveLikeThePerSamplePath)
{
    Modulation mod;
    NParameterFrequencyLog p;
    p.SetD(nullptr, "F", "F", "");
    *p.processing = 1000.0;
    p.previous = 1000.0;
    mod.Attach(p, 0.1);
    p.PrepareBlockRamp();
    double const expected = 1000.0 * std::pow(1000.0, 0.1); // one tenth of the travel: x 1000^0.1
    EXPECT_NEAR(p.GetDVoicedConstant(&mod.voice, 0), expected, 1e-9);
    std::vector<double> out(4);
    // The per-sample amounts are single precision.
    p.GetDVoicedModulated(&mod.voice, 4, out.data());
    for (double v : out)
        EXPECT_NEAR(v, expected, 1e-4);
}

TEST(NParameterRangeFraction, LimitsEveryNumberToTheRange)
{
    double const inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        char const* name;
        double x;
        double minimum;
        double maximum;
        double expected;
    };
    // The inverted rows follow from (x - minimum) / (maximum - minimum): 20 gives 4 / -16 = -0.25,
    // limited to 0, and -4 gives -20 / -16 = 1.25, limited to 1. The empty range would be 0 / 0
    // and NaN has no order, so both are defined as 0.
    Case const cases[] = {
        {"inside", 4.0, 0.0, 16.0, 0.25},
        {"at the minimum", 0.0, 0.0, 16.0, 0.0},
        {"at the maximum", 16.0, 0.0, 16.0, 1.0},
        {"below", -8.0, 0.0, 16.0, 0.0},
        {"above", 32.0, 0.0, 16.0, 1.0},
        {"far above", 1e300, -1.0, 1.0, 1.0},
        {"minus infinity", -inf, 0.0, 16.0, 0.0},
        {"infinity", inf, 0.0, 16.0, 1.0},
        {"NaN", std::nan(""), 0.0, 16.0, 0.0},
        {"empty range", 3.0, 3.0, 3.0, 0.0},
        {"inverted range, above both", 20.0, 16.0, 0.0, 0.0},
        {"inverted range, below both", -4.0, 16.0, 0.0, 1.0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(NParameterRangeFraction(c.x, c.minimum, c.maximum), c.expected) << c.name;
}

// The ramp of a block whose ends lie outside the range (an owner's bound
// variable may hold anything) runs between the range ends, never past them.
TEST(NParameterRampModulated, EndsOutsideTheRangeRampBetweenTheRangeEnds)
{
    Linear p(0.0, 16.0, 0.0);
    p.SetD(nullptr, "P", "P", "");
    p.previous = -8.0;
    *p.processing = 32.0;
    // The ends are limited first and the ramp runs between them, 2 per sample from 0 towards 16.
    // Ramping from -8 to 32 and limiting each sample would give 0 at sample 1, where 2 is
    // expected.
    p.PrepareBlockRamp();
    std::vector<double> out(8);
    p.GetDVoicedModulated(nullptr, 8, out.data());
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(out[size_t(i)], 16.0 * i / 8.0, 1e-12) << i;

    p.previous = 40.0;
    *p.processing = -3.0;
    p.PrepareBlockRamp();
    std::vector<float> outF(8);
    p.GetDVoicedModulated(nullptr, 8, outF.data());
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(outF[size_t(i)], 16.0f * float(8 - i) / 8.0f, 1e-5f) << i;
}

TEST(NParameterRampModulated, DegenerateRangesStayFinite)
{
    Linear empty(5.0, 5.0, 5.0);
    empty.SetD(nullptr, "E", "E", "");
    empty.PrepareBlockRamp();
    std::vector<double> out(4, -1.0);
    empty.GetDVoicedModulated(nullptr, 4, out.data());
    for (double v : out)
        EXPECT_EQ(v, 5.0);

    // A non-positive minimum has no log scale: the value is held.
    LogFrequency bad(0.0, 100.0, 50.0);
    bad.SetD(nullptr, "B", "B", "");
    *bad.processing = 60.0;
    bad.PrepareBlockRamp();
    // The held value is the block's end, 60, from the first sample on; the start of 50 does not
    // appear.
    bad.GetDVoicedModulated(nullptr, 4, out.data());
    for (double v : out)
        EXPECT_EQ(v, 60.0);
    empty.GetDVoicedModulated(nullptr, 0, out.data()); // nothing to write
}

} // namespace
