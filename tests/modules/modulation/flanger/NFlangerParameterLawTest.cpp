// The flanger's parameters against their laws, measured on what the test host's engine
// renders: the delay that "Min range", "Delay" and "Phase difference" set, and the comb that
// "Feedback" makes. The jet, rate and cut-off laws are shared with the chorus
// (tests/modules/modulation/base/NModulationParameterLawTest.cpp); "Range", "Depth" and
// "Mode" are measured by NFlangerTest.cpp (HeldSweepIsACombWhoseDelaySpansTwiceTheRange,
// DepthSetsWetAndDryTogether, TapeModesDelayTheDrySignalByPartsOfTheRange).

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "tests/modules/modulation/NModulationLawSupport.h"

using namespace znmodlaw;

namespace
{
// Wet only, no feedback, the slowest LFO.
std::string const kWet = "0 text Depth 200\n0 text Feedback 0\n0 text rate 0.01\n";
} // namespace

// Delay law: the wet copy of channel c comes 3 + max(Delay fs, 1) + R |g| samples late, with R
// the "Range" in samples and g the sweep: g = s - 1 at shape value s, narrowed by "Min range"
// mr to g (1 - mr) - 2 mr. s is the held "LFO override", or the sine shape at c x "Phase
// difference" cycles (with a negative difference every channel moves on by -8 x difference,
// whole cycles here).
TEST(NFlangerParameterLaw, MinRangeDelayAndPhaseDifferenceSetTheDelay)
{
    struct Case
    {
        char const* settings;
        int channel;
        double rangeSamples, delaySamples, s, minRange;
    };
    Case const cases[] = {
        {"0 text Range2 2.5 ms\n0 text LFOOverride 50\n0 text MinRange 20\n", 0, 120, 1, 0.5, 0.2},
        {"0 text Range2 2.5 ms\n0 text LFOOverride 50\n0 text MinRange 40\n", 1, 120, 1, 0.5, 0.4},
        {"0 text Range2 2.5 ms\n0 text LFOOverride 50\n0 text MinRange 60\n", 0, 120, 1, 0.5, 0.6},
        {"0 text Range2 2.5 ms\n0 text LFOOverride 50\n0 text Delay 3 ms\n", 0, 120, 144, 0.5, 0.0},
        {"0 text Range2 2.5 ms\n0 text LFOOverride 50\n0 text Delay 7.5 ms\n", 1, 120, 360, 0.5, 0.0},
        {"0 text Range2 2.5 ms\n0 text LFOOverride 50\n0 text Delay 20 ms\n", 0, 120, 960, 0.5, 0.0},
        {"0 text Range2 2 ms\n0 set phasediff 0.5416666666666666\n", 1, 96, 1, 0.5, 0.0},  // 1/12 cycle
        {"0 text Range2 2 ms\n0 set phasediff 0.9583333333333334\n", 1, 96, 1, -0.5, 0.0}, // 11/12
        {"0 text Range2 2 ms\n0 set phasediff 0.375\n", 1, 96, 1, -1.0, 0.0},              // -1/4
        {"0 text Range2 2 ms\n0 set phasediff 0.375\n", 0, 96, 1, 0.0, 0.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.settings) + " channel " + std::to_string(c.channel));
        NTestHostAudio const out = RenderAfterSettings("Flanger", kWet + c.settings, ImpulseAudio(2, 2048, 0.5), 512);
        double const g = (c.s - 1.0) * (1.0 - c.minRange) - 2.0 * c.minRange;
        double const expected = 3.0 + c.delaySamples + c.rangeSamples * std::fabs(g);
        // The LFO moves by a fraction of a sample over the settling: the peak is the nearest.
        EXPECT_EQ(zntest::PeakIndex(out.channels[size_t(c.channel)]), std::lround(expected));
    }
}

// Feedback law: the swept line fed back by f is the comb 1 / (1 - f z^-L), L the line's delay
// (3 + 96 samples with Range 1 ms at the sweep's bottom). Its gain against the same flanger
// without feedback, at a tooth, between two teeth and at a point in between: -20 log10
// |1 - f e^(-jwL)| dB.
TEST(NFlangerParameterLaw, FeedbackMakesTheCombOfItsAmount)
{
    std::string const held = kWet + "0 text Range2 1 ms\n0 text LFOOverride -100\n";
    NTestHostAudio const in = ImpulseAudio(1, 16384, 0.5);
    std::vector<float> const dry = RenderAfterSettings("Flanger", held, in).channels[0];
    int const loop = 99;
    for (double const f : {0.35, -0.6, 0.8})
    {
        std::vector<float> const wet =
            RenderAfterSettings("Flanger", held + "0 text Feedback " + std::to_string(100 * f) + "\n", in).channels[0];
        for (double const teeth : {5.0, 5.5, 5.2})
        {
            SCOPED_TRACE("Feedback " + std::to_string(f) + " at " + std::to_string(teeth) + " teeth");
            double const w = kTwoPi * teeth / loop;
            double const measured = std::abs(DftAt(wet, w) / DftAt(dry, w));
            double const law = 1.0 / std::abs(1.0 - f * std::polar(1.0, -w * loop));
            EXPECT_NEAR(zntest::Db(measured), zntest::Db(law), 0.01);
        }
    }
}
