// The building blocks' voice paths against their block paths: each voice's
// levels, pans, widths and ratios, moved per voice, per block or per sample in
// chunks, and stepped inside a block (none holds state), give what the block
// path gives at its settings.
#include <gtest/gtest.h>

#include <cmath>

#include "modules/building_blocks/mixer/NMixerPlugin.h"
#include "modules/building_blocks/volume_panorama/NVolumePanoramaPlugin.h"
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

// The voice path's own laws, computed here: the widening's mid/side width d = w + 1 without
// normalisation, then the level compensation 10^(c/20) with c = 0.55 w^2 - 4.85 w dB (w >= 0)
// or -2.3 w dB (w < 0); a mixer input's voice volume v as the gain v^2, centred inputs summed.
TEST(NBuildingBlockVoicePath, VoiceOnlyLawsHoldPerVoice)
{
    zntest::VoiceLaw widening{"VolPan", {{"Widening", "30 %"}}, "Widening", {0.0, 0.15, -0.5}};
    widening.stepTo = {-0.2, 0.3, 0.45};
    widening.voiceLaw = [](zntest::Planar const& x, zntest::VoiceModule& v) {
        double const w = *dynamic_cast<NVolumePanoramaPlugin&>(*v.module).widening.processing;
        double const d = w + 1.0;
        double const c = w >= 0.0 ? 0.55 * w * w - 4.85 * w : -2.3 * w;
        double const k = std::pow(10.0, c / 20.0);
        zntest::Planar y = x;
        for (size_t i = 0; i < x[0].size(); ++i)
        {
            y[0][i] = float(k * ((1.0 + d) * x[0][i] + (1.0 - d) * x[1][i]) / 2.0);
            y[1][i] = float(k * ((1.0 - d) * x[0][i] + (1.0 + d) * x[1][i]) / 2.0);
        }
        return y;
    };
    zntest::ExpectVoicePathFollowsBlockLaw(widening);

    for (char const* parameter : {"Volume1", "Volume2"})
    {
        zntest::VoiceLaw mixer{"Mixer", {{"Volume1", "-3 dB"}, {"Volume2", "-8 dB"}}, parameter, {0.0, 0.2, -0.3}};
        mixer.inputBuses = 2;
        mixer.stepTo = {0.25, -0.1, 0.1};
        mixer.voiceLaw = [](zntest::Planar const& x, zntest::VoiceModule& v) {
            auto& m = dynamic_cast<NMixerPlugin&>(*v.module);
            double const v1 = *m.inputs[0]->voiceVolume.processing;
            double const v2 = *m.inputs[1]->voiceVolume.processing;
            zntest::Planar y(2, std::vector<float>(x[0].size()));
            for (size_t c = 0; c < 2; ++c)
                for (size_t i = 0; i < x[0].size(); ++i)
                    y[c][i] = float(v1 * v1 * x[c][i] + v2 * v2 * x[2 + c][i]);
            return y;
        };
        zntest::ExpectVoicePathFollowsBlockLaw(mixer);
    }
}
