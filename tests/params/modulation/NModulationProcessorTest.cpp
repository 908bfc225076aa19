/*
 * Checks how a modulation processor turns source values, slot operations, depth and drift into a
 * single value or a value per sample. Each test builds a fresh NModulationFixture, or one per
 * case, sets rows through Row and drift through Drift, and compares the results with expected
 * numbers or bounds. Several tests run the single and the per-sample form on the same setup, so
 * that the two cannot come apart. Where a test steps through blocks in a loop, it calls BeginBlock
 * with the block length before it asks for values, since drift continues in the voice from block
 * to block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/strings/NStringFormatter.h"
#include "tests/params/modulation/NModulationTestSupport.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"

namespace
{

// Places a frequency on a logarithmic scale with 20 Hz at 0 and 20 kHz at 1. The middle is 20 *
// sqrt(1000) = 632.456 Hz, which gives 0.5 and is the start value of the first case below.
double Log1000(double f) { return std::log(f / 20.0) / std::log(1000.0); }

TEST(NModulationProcessor, ModulatedValueInEachDomain)
{
    struct Case
    {
        char const* name;
        double value;
        double amount;
        int domain;
        bool circular;
        double expected;
    };
    Case const cases[] = {
        {"632.456 Hz + 0.1 is 1632.456 Hz", 0.5, 0.1, 1, false, Log1000(20.0 * std::sqrt(1000.0) + 1000.0)},
        {"20 kHz stays at the top", 1.0, 0.5, 1, false, 1.0},
        {"20 Hz stays at the bottom", 0.0, -0.5, 1, false, 0.0},
        {"circular 0.8 + 0.45", 0.8, 0.45, 0, true, 0.25},
        {"circular 0.1 - 0.35", 0.1, -0.35, 0, true, 0.75},
        {"limited 0.8 + 0.45", 0.8, 0.45, 0, false, 1.0},
        {"limited 0.1 - 0.35", 0.1, -0.35, 0, false, 0.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NModulationFixture f;
        // With the source at 1 and Row setting the depth to 1, the modulation equals the amount of
        // the case.
        f.sources[0]->value = 1.0;
        f.Row(0, {{0, c.amount}});
        f.P().domain = c.domain;
        f.P().circular = c.circular;
        EXPECT_NEAR(f.P().GetModulationValue(c.value, &f.voice, 0), c.expected, 1e-12);
    }
    // Pins the expected value of the first case to a plain number, because that case computes its
    // expectation with the same helper and would not notice a mistake in it.
    EXPECT_NEAR(Log1000(20.0 * std::sqrt(1000.0) + 1000.0), 0.63727, 5e-6);
}

// Row arithmetic: each case is one row of (source value, amount, op) slots;
// the single form and the per-sample form (constant and streamed sources)
// must agree with the expected amount.
TEST(NModulationProcessor, RowsCombineSlotsByTheirOperations)
{
    // One slot: source value t, amount a and the operation that joins it to the slots before it.
    // The operation of the first slot is not applied to the processor, so its 0 is only a filler.
    struct SlotCase
    {
        double t;
        double a;
        int op;
    };
    struct Case
    {
        char const* name;
        bool upAndDown;
        std::vector<SlotCase> slots;
        double expected;
    };
    using Op = NModulationProcessorOp;
    // Slots are worked through from left to right. Mul and min blend from the row so far towards
    // the full result by the amount: 0.6 * 0.5 = 0.3 at amount 0.5 gives 0.45, and min(0.6, 0.2) =
    // 0.2 at 0.5 gives 0.4. Add and sub scale the source first: 0.6 + 0.3 * 0.5 = 0.75. Up and
    // down turns a source of 0.25 into 2 * 0.25 - 1 = -0.5 before the amount applies. The
    // three-slot case gives (0.5 + 0.5) * 0.5 = 0.5, which also fixes the order.
    Case const cases[] = {
        {"plain slot", false, {{0.25, 0.5, 0}}, 0.125},
        {"up and down, amount 1", true, {{0.25, 1.0, 0}}, -0.5},
        {"up and down, amount -1", true, {{0.25, -1.0, 0}}, 0.5},
        {"mul by amount 0 keeps the row", false, {{0.6, 1.0, 0}, {0.3, 0.0, Op::kMul}}, 0.6},
        {"mul by amount 1 of 0 zeroes it", false, {{0.6, 1.0, 0}, {0.0, 1.0, Op::kMul}}, 0.0},
        {"mul by half", false, {{0.6, 1.0, 0}, {0.5, 0.5, Op::kMul}}, 0.6 + (0.3 - 0.6) * 0.5},
        {"add", false, {{0.6, 1.0, 0}, {0.3, 0.5, Op::kAdd}}, 0.75},
        {"sub", false, {{0.6, 1.0, 0}, {0.3, 0.5, Op::kSub}}, 0.45},
        {"max amount 1", false, {{0.6, 1.0, 0}, {0.9, 1.0, Op::kMax}}, 0.9},
        {"max keeps the larger row", false, {{0.6, 1.0, 0}, {0.2, 1.0, Op::kMax}}, 0.6},
        {"min half", false, {{0.6, 1.0, 0}, {0.2, 0.5, Op::kMin}}, 0.4},
        {"three slots", false, {{0.5, 1.0, 0}, {0.5, 1.0, Op::kAdd}, {0.5, 1.0, Op::kMul}}, 0.5},
    };
    for (Case const& c : cases)
        for (int form = 0; form < 3; ++form)
        {
            // Form 0 reads a single value, form 1 fills a block from constant sources and form 2
            // fills it from streamed ones.
            SCOPED_TRACE(::testing::Message() << c.name << " form " << form);
            std::vector<char const*> names;
            for (size_t i = 0; i < c.slots.size(); ++i)
                names.push_back(i == 0 ? "S0" : (i == 1 ? "S1" : "S2"));
            NModulationFixture f(names);
            std::vector<std::pair<int, double>> row;
            for (size_t i = 0; i < c.slots.size(); ++i)
            {
                f.sources[i]->value = c.slots[i].t;
                // Without the constant flag NTestSource reports that it moves within the block,
                // which selects its stream although the streamed value is the same.
                if (form == 2)
                    f.sources[i]->flags = 0;
                row.push_back({int(i), c.slots[i].a});
            }
            f.Row(0, row);
            // Starts at 1 because the first slot has nothing before it to combine with. It has to
            // follow Row, which sets the slot counts but leaves the operations alone.
            for (size_t i = 1; i < c.slots.size(); ++i)
                f.Slot(0, int(i)).op = c.slots[i].op;
            f.P().data->UpAndDown[0] = c.upAndDown;
            if (form == 0)
            {
                EXPECT_NEAR(f.P().GetModulationValue(&f.voice, 0), c.expected, 1e-12);
                continue;
            }
            // The fill value 9 lies outside every expected result, so a sample that was not
            // written fails the check. The tolerance is wider here than above because the samples
            // are floats.
            std::vector<float> out(16, 9.0f);
            f.P().GenerateModulationValues(&f.voice, out.data(), 16);
            for (float v : out)
                EXPECT_NEAR(v, c.expected, 1e-6);
        }
}

// Follows one setup through its switches: a source turned off by its owner, depth 0, and a
// disabled processor without and with drift. With everything on, row 0 gives 1 + 1 = 2 and row 1
// adds 0.25, hence 2.25.
TEST(NModulationProcessor, SwitchedOffSourcesDepthAndEnabled)
{
    NModulationFixture f;
    std::atomic<bool> on{false};
    // The source keeps a pointer to the switch, so changing the variable later takes effect
    // without setting up the rows again.
    f.sources[0]->ownerSwitch = &on;
    f.sources[0]->value = 1.0;
    f.sources[1]->value = 1.0;
    f.Row(0, {{0, 1.0}, {1, 1.0}});
    f.Slot(0, 1).op = NModulationProcessorOp::kAdd;
    f.Row(1, {{2, 0.25}});
    f.sources[2]->value = 1.0;
    // Row 0's first source is off: the whole row is out, later slots too.
    EXPECT_DOUBLE_EQ(f.P().GetModulationValue(&f.voice, 0), 0.25);
    std::vector<float> out(8);
    f.P().GenerateModulationValues(&f.voice, out.data(), 8);
    EXPECT_FLOAT_EQ(out[3], 0.25f);
    on = true;
    EXPECT_DOUBLE_EQ(f.P().GetModulationValue(&f.voice, 0), 2.25);

    *f.P().data->Depth.processing = 0.0;
    EXPECT_EQ(f.P().GetModulationValue(&f.voice, 0), 0.0) << "the default depth moves nothing";
    *f.P().data->Depth.processing = 1.0;
    f.P().enabled = false;
    EXPECT_EQ(f.P().GetModulationValue(&f.voice, 0), 0.0);
    // The buffer is filled with 5 so that the disabled processor has to write zeros; leaving the
    // buffer untouched would fail.
    out.assign(8, 5.0f);
    f.P().GenerateModulationValues(&f.voice, out.data(), 8);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
    // The processor is still disabled here, so a non-zero sample can only come from drift and not
    // from the rows.
    f.Drift(0.5);
    f.P().GenerateModulationValues(&f.voice, out.data(), 8);
    EXPECT_NE(out[0], 0.0f) << "with drift only the drift is produced";
}

// Drift needs an amount above 1e-8, the manager's switch on and noLockProcessing off. The amount
// 1e-8 itself still counts as off.
TEST(NModulationProcessor, DriftSwitchesOnAbove1e8)
{
    struct Case
    {
        double amount;
        bool pluginSwitch;
        bool noLock;
        bool on;
    };
    Case const cases[] = {{1e-8, true, false, false}, {2e-8, true, false, true}, {0.5, false, false, false},
                          {0.5, true, true, false}};
    for (Case const& c : cases)
    {
        NModulationFixture f;
        f.Drift(c.amount);
        // Has to come after Drift, which turns the manager's switch on and would overwrite the
        // value of the case.
        f.manager.analogDriftOn = c.pluginSwitch;
        f.manager.noLockProcessing = c.noLock;
        EXPECT_EQ(f.P().IsAnalogDriftEnabled(), c.on) << c.amount;
        // No rows are set up, so drift is the only thing that could make the result vary.
        EXPECT_EQ(f.P().IsConstantAlways(), !c.on);
    }
}

// The control points move on 2^(4R) times per second: each move draws once
// from the voice's generator, after the four draws that create the state.
TEST(NModulationProcessor, DriftControlPointsAdvanceByTheRate)
{
    struct Case
    {
        double rate;
        int samples;
        int moves;
    };
    // At 1000 samples per second, rate 0 moves once every 1000 samples, rate 0.5 four times a
    // second or every 250, and rate 1 sixteen times or every 62.5. The 10 extra samples carry each
    // run safely past its last move: 1010 / 62.5 = 16.16, so 16 moves.
    Case const cases[] = {{0.0, 2010, 2}, {0.5, 1010, 4}, {1.0, 1010, 16}};
    for (Case const& c : cases)
    {
        NModulationFixture f;
        f.manager.sampleRate = 1000.0;
        f.Drift(0.5, 1.0, c.rate);
        // The longest run asks for 2010 samples in one call, more than the 1024 that the fixture
        // passes to Prepare.
        f.voice.modulationVoice->Prepare(3, 4096);
        std::vector<float> out(size_t(c.samples));
        f.P().GenerateModulationValues(&f.voice, out.data(), c.samples);
        // 42 is the seed the fixture gives its voice. Drawing the same number of times from an
        // equal generator must end in the same state, so one draw too many or too few is caught.
        NRandBase reference(42);
        for (int i = 0; i < 4 + c.moves; ++i)
            reference.NextBits32();
        EXPECT_EQ(f.voice.randomState, reference.GetState()) << c.rate;
        // The curve may not leave the range of amount times global amount, here 0.5 * 1.0; the
        // small margin allows for float rounding.
        for (float v : out)
            EXPECT_LE(std::fabs(v), 0.5f + 1e-6f);
    }
}

// Regression: the single-value form drew a fresh random value per call, so a
// module reading it once per block got white noise. It now follows the same
// smooth per-voice curve as the per-sample form.
TEST(NModulationProcessor, SingleValueDriftIsSmoothAcrossBlocks)
{
    NModulationFixture f;
    // Full amount at the highest rate used in these tests, so the steps between blocks are large
    // and the bound below is a strict one.
    f.Drift(1.0, 1.0, 1.0);
    double previous = 0.0;
    double largestStep = 0.0;
    for (int block = 0; block < 2000; ++block)
    {
        f.voice.modulationVoice->BeginBlock(64);
        double const v = f.P().GetModulationValue(&f.voice, 0);
        // The first block has no earlier value to compare with, and a step from the initial 0
        // would be meaningless.
        if (block > 0)
            largestStep = std::fmax(largestStep, std::fabs(v - previous));
        previous = v;
    }
    // 16 control points per second at 48 kHz: a 64-sample block moves the
    // curve by a small fraction of its full swing of 1.
    EXPECT_LT(largestStep, 0.1);
    // A curve that stands still would pass the upper bound as well, so some movement is required.
    EXPECT_GT(largestStep, 0.0);
}

// A slot curve and the output curve reshape the amounts in both forms.
TEST(NModulationProcessor, CurvesShapeSlotsAndTheSum)
{
    NModulationFixture f;
    f.sources[0]->value = 0.25;
    f.Row(0, {{0, 1.0}});
    NModulationProcessorData::Item& slot = f.Slot(0, 0);
    // The slot starts without a curve that can be used; it has to be created before points are
    // added through the pointer, and it takes effect through its own enabled flag.
    slot.CreateTransformation();
    slot.transformation->AddEnvelopePoints(1.0, 0.0); // t -> 1 - t
    slot.transformationEnabled = true;
    EXPECT_NEAR(f.P().GetModulationValue(&f.voice, 0), 0.75, 1e-12);
    // From here the source is streamed, so the block passes through the slot curve sample by
    // sample instead of as one constant.
    f.sources[0]->flags = 0;
    std::vector<float> out(8);
    f.P().GenerateModulationValues(&f.voice, out.data(), 8);
    EXPECT_NEAR(out[7], 0.75f, 1e-6);
    // The output curve works on the sum after the slot curve: 0.25 becomes 0.75 in the slot and
    // then 0.375 here.
    f.P().transformation.AddEnvelopePoints(0.0, 0.5); // sum -> sum / 2
    f.P().transformationEnabled = true;
    EXPECT_NEAR(f.P().GetModulationValue(&f.voice, 0), 0.375, 1e-12);
    f.P().GenerateModulationValues(&f.voice, out.data(), 8);
    EXPECT_NEAR(out[0], 0.375f, 1e-6);
}

// The answer is worked out from the current state on each call: the flags and switches change
// between the checks while the rows stay as they are.
TEST(NModulationProcessor, ConstantAlwaysFollowsTheSources)
{
    NModulationFixture f;
    EXPECT_TRUE(f.P().IsConstantAlways()) << "no rows";
    f.Row(0, {{0, 1.0}, {1, 1.0}});
    EXPECT_TRUE(f.P().IsConstantAlways());
    f.sources[1]->flags = 0;
    EXPECT_FALSE(f.P().IsConstantAlways());
    std::atomic<bool> off{false};
    f.sources[1]->ownerSwitch = &off;
    EXPECT_TRUE(f.P().IsConstantAlways()) << "a switched-off source cannot move";
    // Source 1 is still switched off, yet a slot with source index -1 makes the answer false.
    f.Slot(0, 0).source = -1;
    EXPECT_FALSE(f.P().IsConstantAlways());
}

// Depth runs from -1 to 1 over the ratio, so 0.75 is 2 * 0.75 - 1 = 0.5, shown as 50 percent. Text
// typed as 50 goes the same way back to 0.75.
TEST(NModulationProcessor, DepthTextShowsTheTargetAtFullModulation)
{
    NModulationFixture f;
    NValueModulationProcessorDepth& depth = f.P().data->Depth.value;
    NStringT<60> const expected = NStringT<60>::Format("{0.2}% , max {1}").arg(50.0).arg(
        f.target.GetParameterValueTextFrom01(1.0)).GetString();
    EXPECT_EQ(Utf8(depth.GetRatioText(0.75)), Utf8(expected));
    EXPECT_DOUBLE_EQ(depth.ParseRatioText(NStringT<60>("50")), 0.75);
    EXPECT_EQ(Utf8(NStringT<60>(f.P().data->Depth.name)), "Cutoff mod  - Depth");
    // Row 2 and slot 3, both counted from 0, appear in the name as the letter C and the number 4.
    EXPECT_EQ(Utf8(NStringT<60>(f.Slot(2, 3).amount.name)), "Cutoff mod  - C4");
    EXPECT_FALSE(f.P().data->Depth.HasFlag(NParameterFlags::Stored));
    EXPECT_FALSE(f.Slot(0, 0).amount.HasFlag(NParameterFlags::Stored));
    // Only the first slot of a row accepts negative amounts; the next one starts at 0 because its
    // direction comes from its operation.
    EXPECT_EQ(f.Slot(0, 0).amount.Minimum(), -1.0);
    EXPECT_EQ(f.Slot(0, 1).amount.Minimum(), 0.0);
}

// The per-sample form keeps its drift and streams continuous across blocks:
// any split of a run gives the same samples.
TEST(NModulationProcessor, PerSampleModulationIsTheSameForAnySplit)
{
    // Everything one run depends on. The ramping stream, the second slot and the drift add up to
    // more than 1 on top of the input 0.3, so circular wrapping is covered too.
    struct Rig
    {
        NModulationFixture f;
        Rig()
        {
            f.voice.modulationVoice->Prepare(3, 4096);
            f.sources[0]->flags = 0;
            f.sources[0]->ramp = true;
            f.Row(0, {{0, 0.8}, {1, 0.5}});
            f.Slot(0, 1).op = NModulationProcessorOp::kMax;
            f.P().circular = true;
            f.Drift(0.4, 1.0, 0.7);
        }
    };
    // Builds a new rig for each run, so that every split starts from the same stream position and
    // random state. The shared pointer keeps the rig alive inside the returned function and lets
    // copies of that function use the same one.
    auto make = []() -> zntest::InPlaceProcessor {
        auto rig = std::make_shared<Rig>();
        return [rig](float* const* io, int, int n) {
            // The voice is told the length of each piece before it is rendered; the pieces differ
            // in length from split to split.
            rig->f.voice.modulationVoice->BeginBlock(n);
            rig->f.P().GenerateModulation(&rig->f.voice, io[0], n);
        };
    };
    zntest::Channels input{std::vector<float>(3000, 0.3f)};
    zntest::ExpectSameForAnySplit(make, input);
}

// The setup turns on an inverted mul slot, a slot curve, the output curve, a second row and drift
// together, so that their code runs while allocations are counted.
TEST(NModulationProcessor, AudioPathAllocatesNothing)
{
    NModulationFixture f;
    f.sources[0]->flags = 0;
    f.Row(0, {{0, 0.8}, {1, 0.5}, {2, 0.5}});
    f.Slot(0, 1).op = NModulationProcessorOp::kMul;
    f.Slot(0, 1).invert = true;
    f.Slot(0, 0).CreateTransformation();
    f.Slot(0, 0).transformationEnabled = true;
    f.Row(1, {{1, 0.5}});
    f.P().transformationEnabled = true;
    f.Drift(0.3);
    std::vector<float> values(1024, 0.5f);
    std::vector<double> valuesD(1024, 0.5);
    // First block builds the curve evaluators; the audio path stays clean after.
    f.P().GenerateModulation(&f.voice, values.data(), 1024);
    // Counting begins here, after the buffers exist and the first block has run.
    zntest::AllocationScope scope;
    for (int block = 0; block < 16; ++block)
    {
        f.voice.modulationVoice->BeginBlock(1024);
        f.P().GenerateModulation(&f.voice, values.data(), 1024);
        f.P().GenerateModulation(&f.voice, valuesD.data(), 1024);
        f.P().GetModulationValue(0.5, &f.voice, 3);
    }
    EXPECT_EQ(scope.Count(), 0);
    // The same buffer was modulated in place block after block, so this also shows that repeated
    // modulation stays within 0 to 1.
    for (float v : values)
        ASSERT_TRUE(v >= 0.0f && v <= 1.0f);
}

} // namespace
