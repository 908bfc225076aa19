// The chorus's voice path against its block path: each voice's LFOs, mix and
// feedback, moved per voice, per block or per sample in chunks, give what the
// block path gives at its settings (output gain 0 dB, which only the block path
// applies).
#include <gtest/gtest.h>

#include "tests/support/NVoiceChecks.h"

TEST(NChorusVoicePath, EachVoiceFollowsTheBlockLaw)
{
    std::vector<std::pair<std::string, std::string>> const settings{
        {"rate", "3 Hz"}, {"Voices", "3"}, {"Feedback", "40 %"}, {"Saturation", "0 %"}};
    for (char const* parameter : {"Depth", "Feedback", "Range", "Delay", "rate"})
    {
        zntest::VoiceLaw law{"Chorus", settings, parameter, {0.0, 0.2, -0.3}};
        law.modulationMode = true;
        law.blockSettings = {{"gain", "0 dB"}};
        law.tolerance = 5e-4; // the voice path reads its values in single precision
        zntest::ExpectVoicePathFollowsBlockLaw(law);
    }
    // Without feedback the mix holds no state: stepped inside a block, each voice follows its new
    // setting within a chunk.
    zntest::VoiceLaw step{"Chorus", {{"rate", "3 Hz"}, {"Voices", "3"}, {"Feedback", "0 %"}}, "Depth",
                          {0.0, 0.2, -0.3}};
    step.modulationMode = true;
    step.blockSettings = {{"gain", "0 dB"}};
    step.tolerance = 5e-4;
    step.stepTo = {-0.2, 0.25, 0.1};
    zntest::ExpectVoicePathFollowsBlockLaw(step);
}
