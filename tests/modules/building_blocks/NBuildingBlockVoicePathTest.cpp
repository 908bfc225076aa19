// The building blocks' voice paths against their block paths: each voice's
// levels, pans, widths and ratios, moved per voice, per block or per sample in
// chunks, and stepped inside a block (none holds state), give what the block
// path gives at its settings.
#include <gtest/gtest.h>

#include "tests/support/NVoiceChecks.h"

TEST(NBuildingBlockVoicePath, EachVoiceFollowsTheBlockLaw)
{
    struct Row
    {
        char const* kind;
        int buses;
        zntest::VoiceSettings settings;
        std::vector<char const*> moved;
    };
    std::vector<Row> const rows{
        {"VolPan", 1, {{"Volume", "-3 dB"}, {"Gain", "2 dB"}, {"Panorama", "20% left"}}, {"Volume", "Gain", "Panorama"}},
        {"Mixer", 2, {{"Volume1", "-3 dB"}, {"Gain1", "2 dB"}, {"Panorama1", "20% left"}, {"Volume2", "-6 dB"},
                      {"Gain2", "-1 dB"}, {"Panorama2", "40% right"}},
         {"Gain1", "Panorama1", "Gain2", "Panorama2"}},
        {"Ratio", 2, {{"Ratio", "30 %"}, {"Gain", "-2 dB"}, {"Volume", "-1 dB"}, {"panorama", "10% right"}},
         {"Ratio", "Gain", "Volume", "panorama"}},
        {"RatioMulti", 2, {{"Ratio", "30 %"}}, {"Ratio"}},
    };
    for (Row const& row : rows)
        for (char const* parameter : row.moved)
        {
            zntest::VoiceLaw law{row.kind, row.settings, parameter, {0.0, 0.2, -0.25}};
            law.inputBuses = row.buses;
            law.stepTo = {0.15, -0.2, 0.1};
            zntest::ExpectVoicePathFollowsBlockLaw(law);
        }
}
