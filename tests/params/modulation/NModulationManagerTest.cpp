/*
 * Covers how modulation sources are found by name and how their output is shared among the
 * parameters of a voice. The shared state lives in the voice's NModulationManagerVoice: Prepare
 * sizes its streams, GetStream fills one on the first request of a block, and later requests reuse
 * it. BeginBlock has to run before each new block, as it makes streams fill again and restarts the
 * numbering of drift states. The drift states themselves live on across blocks, so their
 * assignment depends on parameters asking in the same order.
 */
#include <gtest/gtest.h>

#include "tests/params/modulation/NModulationTestSupport.h"

namespace
{

TEST(NModulationManager, NamesResolveIgnoringCaseWithTheNoteFallback)
{
    NModulationFixture f({"Env 1", "Velocity", "Note "});
    struct Case
    {
        char const* name;
        int index;
    };
    // A name not found as it stands is tried again without a leading "Note ", so "Note velocity"
    // finds Velocity. An exact match comes first, which is why "Note " finds source 2, and "Note
    // x" fails because no source is called x.
    Case const cases[] = {
        {"Env 1", 0},         {"ENV 1", 0},         {"env 1", 0},   {"Velocity", 1}, {"Note velocity", 1},
        {"note velocity", 1}, {"Note Velocity", 1}, {"Note ", 2},   {"Note x", -1},  {"LFO 9", -1},
        {"", -1},
    };
    for (Case const& c : cases)
        EXPECT_EQ(f.manager.GetSourceByName(NStringT<60>(c.name)), c.index) << c.name;
    // No source is called "Note " here, and taking the prefix off would leave an empty name, so
    // the fallback must not apply.
    NModulationFixture bare({"Velocity"});
    EXPECT_EQ(bare.manager.GetSourceByName(NStringT<60>("Note ")), -1) << "five characters only match exactly";
}

TEST(NModulationManager, StreamsAreSharedWithinABlock)
{
    NModulationFixture f;
    NTestSource& s = *f.sources[1];
    s.flags = 0;
    s.value = 0.25;
    float* first = f.manager.GetStream(f.voice, &f.target, 1, 32);
    ASSERT_NE(first, nullptr);
    // Index 31 is the last of the 32 samples, so the whole block was filled.
    EXPECT_EQ(first[31], 0.25f);
    EXPECT_EQ(f.manager.GetStream(f.voice, nullptr, 1, 32), first);
    EXPECT_EQ(s.fills, 1) << "the second request shares the stream";
    // With this set, the stream of the current block is not reused and the source fills once more,
    // although nothing else changed.
    s.ownStream = true;
    f.manager.GetStream(f.voice, nullptr, 1, 32);
    EXPECT_EQ(s.fills, 2) << "a source may ask for a stream per parameter";
    s.ownStream = false;
    f.voice.modulationVoice->BeginBlock(32);
    f.manager.GetStream(f.voice, nullptr, 1, 32);
    EXPECT_EQ(s.fills, 3) << "a new block fills again";

    f.voice.modulationVoice->SetSourceActive(1, false);
    // Starts a new block, as the stream filled with 0.25 in the last one would otherwise still
    // count. An inactive source then gives zeros without being called, so fills stays at 3.
    f.voice.modulationVoice->BeginBlock(32);
    float* zeros = f.manager.GetStream(f.voice, nullptr, 1, 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(zeros[i], 0.0f);
    EXPECT_EQ(s.fills, 3);
    EXPECT_EQ(f.manager.GetStream(f.voice, nullptr, 7, 20), nullptr) << "no such source";
    // A request beyond the prepared capacity gets null and no larger buffer, so callers have to
    // handle null.
    EXPECT_EQ(f.manager.GetStream(f.voice, nullptr, 0, 2048), nullptr) << "past the prepared room";
}

// Regression: streams grew by reallocation on the audio thread as blocks grew.
// They are sized when the voice is prepared, to the same capacities.
TEST(NModulationManager, StreamCapacitiesAreSizedInSetUp)
{
    struct Case
    {
        int block;
        int capacity;
    };
    // Capacity is the block size rounded up to a power of two: 3 becomes 4, 100 becomes 128, and
    // exact powers stay as they are.
    for (Case c : {Case{1, 1}, Case{2, 2}, Case{3, 4}, Case{100, 128}, Case{1024, 1024}})
    {
        NModulationManagerVoice v;
        v.Prepare(2, c.block);
        EXPECT_EQ(v.records[1]->capacity, c.capacity) << c.block;
    }
    NModulationManagerVoice v;
    v.Prepare(1, 100);
    // A block of 10 alone would need only 16, but the 128 from the first call remain.
    v.Prepare(1, 10);
    EXPECT_EQ(v.records[0]->capacity, 128) << "never shrinks";
    // Regression: the filled mark was 16 bits, so a block of 65536 samples
    // read as "not filled" and every parameter generated the stream again.
    NModulationFixture f;
    f.voice.modulationVoice->Prepare(3, 65536);
    f.sources[0]->flags = 0;
    float* first = f.manager.GetStream(f.voice, nullptr, 0, 65536);
    EXPECT_EQ(f.manager.GetStream(f.voice, nullptr, 0, 65536), first);
    EXPECT_EQ(f.sources[0]->fills, 1);
}

TEST(NModulationManager, DriftStatesAreNumberedPerVoiceAndBlock)
{
    NModulationManagerVoice voiceRecords;
    // The last value, 5, seeds the voice's random draws, as the reference generator below
    // confirms.
    NVoiceInfo voice{0, 0, 0.0, &voiceRecords, 5};
    NAnalogDriftState* a = NModulationManagerVoice::GetNextAnalogDriftState(voice);
    NAnalogDriftState* b = NModulationManagerVoice::GetNextAnalogDriftState(voice);
    NAnalogDriftState* c = NModulationManagerVoice::GetNextAnalogDriftState(voice);
    EXPECT_EQ(voice.modulationVoice->driftStates.GetCount(), 3);
    NRandBase reference(5);
    // Divides in double and narrows to float afterwards. The steps have to match those of the
    // voice, since the comparison is exact.
    float const p0 = float(double(reference.NextBits32()) / 4294967295.0);
    EXPECT_EQ(a->p0, p0) << "the points are the voice's own draws";
    EXPECT_EQ(a->phase, 0.0);
    NAnalogDriftState* d = NModulationManagerVoice::GetNextAnalogDriftState(voice);
    EXPECT_EQ(voice.modulationVoice->driftStates.GetCount(), 4) << "a fourth request creates state 3";
    // The numbering restarts at 0 but the states remain, so the first request of the new block
    // gets a again, with whatever phase it has reached.
    voice.modulationVoice->BeginBlock(16);
    EXPECT_EQ(NModulationManagerVoice::GetNextAnalogDriftState(voice), a);
    EXPECT_EQ(NModulationManagerVoice::GetNextAnalogDriftState(voice), b);
    EXPECT_EQ(NModulationManagerVoice::GetNextAnalogDriftState(voice), c);
    EXPECT_EQ(NModulationManagerVoice::GetNextAnalogDriftState(voice), d);

    // Three drifting parameters of one voice take states 0, 1 and 2.
    NModulationFixture f;
    NParameterDoubleT<NTestLinearValue> p2{0.0, 1.0, 0.5}, p3{0.0, 1.0, 0.5};
    p2.SetD(nullptr, "B", "B", "");
    p3.SetD(nullptr, "C", "C", "");
    // Modulation is enabled before the drift amounts are set, because the processors written to
    // below belong to it.
    p2.EnableModulation(f.manager);
    p3.EnableModulation(f.manager);
    f.Drift(0.5);
    *p2.modulationProcessor->data->AnalogDrift.processing = 0.5;
    *p3.modulationProcessor->data->AnalogDrift.processing = 0.5;
    float out[8];
    f.P().GenerateModulationValues(&f.voice, out, 8);
    // Asks for no samples on purpose. If this call took no state, p3 would get state 1 instead of
    // 2 and its drift would jump whenever p2 had an empty block.
    p2.modulationProcessor->GenerateModulationValues(&f.voice, out, 0);
    p3.modulationProcessor->GenerateModulationValues(&f.voice, out, 8);
    EXPECT_EQ(f.voice.modulationVoice->nextDriftState, 3);
    EXPECT_EQ(f.voice.modulationVoice->driftStates.GetCount(), 3) << "n = 0 still takes its state";
}

} // namespace
