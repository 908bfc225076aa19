// The dynamics modules' voice paths against their block paths: several
// limiter voices at once, each on its own input, keep their own envelopes and
// give what the block path gives on that input; the saturator's voices, their
// input gain, output gain and mix moved per voice, per block or per sample in
// chunks, give what the block path gives at their settings.
#include <gtest/gtest.h>

#include "modules/dynamics/NSaturatorPlugin.h"
#include "tests/support/NVoiceChecks.h"

TEST(NDynamicsVoicePath, EachVoiceFollowsTheBlockLaw)
{
    zntest::VoiceLaw limiter{"Limiter", {{"threshold1", "-12 dB"}, {"release", "20 ms"}, {"attack", "1 ms"}}, "",
                             {0.0, 0.0, 0.0}};
    zntest::ExpectVoicePathFollowsBlockLaw(limiter);

    // The voice path mixes after its output gain and against the ungained input, the block path
    // otherwise: the two laws meet with no dry part, or with both gains at 0 dB. The block path
    // ramps its input gain and mix from values it keeps itself, so it starts on silence until
    // they arrive.
    struct Row
    {
        char const* parameter;
        zntest::VoiceSettings settings;
    };
    std::vector<Row> const rows{
        {"Gain", {{"threshold", "-9 dB"}, {"depth", "100 %"}, {"OutputGain", "-2 dB"}, {"Gain", "3 dB"}}},
        {"OutputGain", {{"threshold", "-9 dB"}, {"depth", "100 %"}, {"OutputGain", "-2 dB"}, {"Gain", "3 dB"}}},
        {"depth", {{"threshold", "-9 dB"}, {"depth", "70 %"}, {"OutputGain", "0 dB"}, {"Gain", "0 dB"}}},
    };
    for (Row const& row : rows)
    {
        zntest::VoiceLaw saturator{"Saturator", row.settings, row.parameter, {0.0, 0.1, -0.15}};
        saturator.modulationMode = true;
        saturator.basicReference = true;
        saturator.blockWarmUp = 1024;
        saturator.factory = [](NPluginCreateParams& p) -> NAudioPlugin& { return *new NSaturatorPlugin(p); };
        zntest::ExpectVoicePathFollowsBlockLaw(saturator);
    }
}
