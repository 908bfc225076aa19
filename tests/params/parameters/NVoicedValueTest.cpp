/*
 * Checks how NVoicedValueOf turns a parameter into either one constant for the block or a buffer
 * of per-sample values. A fake parameter returns fixed, distinct numbers and records the voice it
 * was asked about and how many constant reads it served. The first test passes the constant-block
 * answer explicitly and walks the combinations of processor, live modulation and float reading.
 * The second leaves that argument out, so the fake's own blockConstant decides.
 */
#include "params/parameters/NVoicedValue.h"

#include <gtest/gtest.h>

#include <vector>

#include "params/modulation/NVoiceInfo.h"

namespace
{
// Stands in for a parameter: values of 0.1 steps that float rounding shows, and a record of
// which reads were asked for.
struct FakeParameter
{
    // Only the address is used: modulationProcessor points here when a case wants a processor and
    // stays null otherwise.
    int processor = 0;
    int* modulationProcessor = nullptr;
    int modulationActive = 0;
    int blockConstant = 0;
    NVoiceInfo const* seenVoice = nullptr;
    int constantReads = 0;

    double GetProcessing() const { return 0.1; }
    double GetDVoicedConstant(NVoiceInfo* voice, int offset)
    {
        seenVoice = voice;
        ++constantReads;
        // Adding the offset makes a read at another sample visible: the tests expect exactly 0.3,
        // so the constant has to be taken at offset 0.
        return 0.3 + offset;
    }
    template <class T>
    void GetDVoicedModulated(NVoiceInfo* voice, int count, T* out)
    {
        seenVoice = voice;
        for (int i = 0; i < count; ++i)
            out[i] = T(0.7 + 0.1 * i);
    }
};
} // namespace

TEST(NVoicedValue, ReadsOneConstantOrEverySampleAsTheParameterAsks)
{
    struct Case
    {
        char const* name;
        bool processor;
        int active;
        bool constantBlock;
        bool asFloat;
        bool perSample;
        double constant;
    };
    // Without a processor, or in a constant block with modulation off, the plain 0.1 is expected.
    // The float rows expect double(0.1f) or double(0.3f), which differ from the double literals,
    // so a read that skipped the float step would fail.
    Case const cases[] = {
        {"no processor", false, 1, false, false, false, 0.1},
        {"no processor, float", false, 1, false, true, false, double(0.1f)},
        {"constant block, modulation off", true, 0, true, false, false, 0.1},
        {"constant block, modulation live", true, 1, true, false, false, 0.3},
        {"constant block, modulation live, float", true, 1, true, true, false, double(0.3f)},
        {"moving block", true, 0, false, false, true, 0.0},
        {"moving block, float", true, 1, false, true, true, 0.0},
    };
    constexpr int count = 9;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeParameter p;
        p.modulationProcessor = c.processor ? &p.processor : nullptr;
        p.modulationActive = c.active;
        NVoiceInfo const info;
        // The extra last element keeps -1.0 as a guard against writes past count.
        std::vector<double> room(count + 1, -1.0);
        NVoicedValue const v = NVoicedValueOf(p, info, count, room.data(), c.asFloat, c.constantBlock);
        EXPECT_EQ(v.perSample, c.perSample);
        EXPECT_EQ(room[count], -1.0) << "nothing beyond count is written";
        if (!c.perSample)
        {
            EXPECT_EQ(v.constant, c.constant);
            // The voiced constant is read once when a processor exists and modulation is active;
            // otherwise the value comes without that call.
            EXPECT_EQ(p.constantReads, c.processor && c.active ? 1 : 0);
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(v.At(i), c.constant) << i;
            continue;
        }
        EXPECT_EQ(v.samples, room.data());
        EXPECT_EQ(p.seenVoice, &info);
        EXPECT_EQ(p.constantReads, 0);
        // Float values come back widened, each in its own place.
        for (int i = 0; i < count; ++i)
        {
            double const expected = c.asFloat ? double(float(0.7 + 0.1 * i)) : 0.7 + 0.1 * i;
            EXPECT_EQ(v.At(i), expected) << i;
        }
    }
}

// Without an explicit answer the parameter's last block ramp decides.
TEST(NVoicedValue, TheParameterTellsWhetherItsBlockIsConstant)
{
    for (int blockConstant : {0, 1})
    {
        FakeParameter p;
        p.modulationProcessor = &p.processor;
        p.modulationActive = 1;
        p.blockConstant = blockConstant;
        NVoiceInfo const info;
        double room[4] = {};
        NVoicedValue const v = NVoicedValueOf(p, info, 4, room, false);
        EXPECT_EQ(v.perSample, blockConstant == 0) << blockConstant;
        // At sample 3 the moving block gives 0.7 + 0.3, the constant one 0.3.
        EXPECT_EQ(v.At(3), blockConstant == 0 ? 0.7 + 0.1 * 3 : 0.3) << blockConstant;
    }
}
