// The delay's voice path against its block path: each voice, alone or among
// others, its feedback, gain or delay moved per voice, per block or per
// sample in chunks, gives what the block path gives at its settings.
#include <gtest/gtest.h>

#include "tests/support/NVoiceChecks.h"

TEST(NDelayVoicePath, EachVoiceFollowsTheBlockLaw)
{
    std::vector<std::pair<std::string, std::string>> const settings{
        {"delay", "25.01 ms"}, {"feedback", "-6 dB"}, {"gain", "-3 dB"}, {"Dry", "-2 dB"}, {"panorama", "30% left"}};
    for (char const* parameter : {"feedback", "gain", "panorama", "Dry"})
        zntest::ExpectVoicePathFollowsBlockLaw({"Delay", settings, parameter, {0.0, 0.2, -0.3}});
    // The dry level and a tap's gain hold no state: stepped inside a block, each voice follows its
    // new setting within a chunk.
    for (char const* parameter : {"Dry", "gain"})
    {
        zntest::VoiceLaw step{"Delay", settings, parameter, {0.0, 0.1, -0.3}};
        step.stepTo = {-0.2, -0.25, 0.1};
        zntest::ExpectVoicePathFollowsBlockLaw(step);
    }
}
