// The phaser's voice path against its block path: each voice's mix, sweep and
// feedback, moved per voice, per block or per sample in chunks, give what the
// block path gives at its settings.
#include <gtest/gtest.h>

#include "tests/support/NVoiceChecks.h"

TEST(NPhaserVoicePath, EachVoiceFollowsTheBlockLaw)
{
    std::vector<std::pair<std::string, std::string>> const settings{{"rate", "3 Hz"}, {"feedback", "-3 dB"}};
    for (char const* parameter : {"Depth", "MinFreq", "feedback", "rate"})
        zntest::ExpectVoicePathFollowsBlockLaw({"Phaser", settings, parameter, {0.0, 0.2, -0.3}});
    // The mix holds no state: stepped inside a block, each voice follows its new setting within a chunk.
    zntest::VoiceLaw step{"Phaser", settings, "Depth", {0.0, 0.2, -0.3}};
    step.stepTo = {0.3, -0.1, 0.5};
    zntest::ExpectVoicePathFollowsBlockLaw(step);
}
