// The flanger's voice path against its block path: each voice's depth, range
// and feedback, moved per voice, per block or per sample in chunks, give what
// the block path gives at its settings.
#include <gtest/gtest.h>

#include "tests/support/NVoiceChecks.h"

TEST(NFlangerVoicePath, EachVoiceFollowsTheBlockLaw)
{
    std::vector<std::pair<std::string, std::string>> const settings{
        {"rate", "2.5 Hz"}, {"Feedback", "50 %"}, {"phasediff", "90"}, {"Range2", "2 ms"}};
    for (char const* parameter : {"Depth", "Range2", "Feedback", "MinRange"})
        zntest::ExpectVoicePathFollowsBlockLaw({"Flanger", settings, parameter, {0.0, 0.2, -0.3}});
    // A rate read per sample sums the phase itself and reads the shape at single-precision
    // positions: within 2e-3 of the block path's, whose phase steps on its own grid.
    zntest::VoiceLaw rate{"Flanger", settings, "rate", {0.0, 0.2, -0.3}};
    rate.tolerance = 2e-3;
    zntest::ExpectVoicePathFollowsBlockLaw(rate);
    // The mix holds no state: stepped inside a block, each voice follows its new setting at once.
    zntest::VoiceLaw step{"Flanger", settings, "Depth", {0.0, 0.2, -0.3}};
    step.stepTo = {-0.25, -0.1, 0.3};
    zntest::ExpectVoicePathFollowsBlockLaw(step);
}
