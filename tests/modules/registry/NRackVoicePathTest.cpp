// The rack's voice path over the registry's modules against its block path: a voice runs each module of a
// line on the module's own sub-voice, in the line's order, so each voice,
// moved per voice, per block or per sample in chunks, gives what the rack's
// block path gives at that voice's settings.
#include <gtest/gtest.h>

#include "tests/support/NVoiceChecks.h"

TEST(NRackVoicePath, EachVoiceFollowsTheBlockLaw)
{
    zntest::VoiceSettings const settings{{"0.Volume", "-3 dB"},  {"0.Panorama", "20% left"}, {"1.delay", "25.01 ms"},
                                         {"1.feedback", "-6 dB"}, {"1.gain", "-3 dB"},        {"2.Depth", "60 %"}};
    for (char const* parameter : {"0.Volume", "0.Panorama", "1.feedback", "2.Depth"})
    {
        zntest::VoiceLaw law{"Rack:VolPan,Delay,Phaser", settings, parameter, {0.0, 0.2, -0.3}};
        zntest::ExpectVoicePathFollowsBlockLaw(law);
    }
    // The last module's mix holds no state: stepped inside a block, each voice follows its new setting.
    zntest::VoiceLaw step{"Rack:VolPan,Delay,Phaser", settings, "2.Depth", {0.0, 0.2, -0.3}};
    step.stepTo = {0.3, -0.2, 0.1};
    zntest::ExpectVoicePathFollowsBlockLaw(step);
}

// Fault: sub-voices were packed on 8-byte steps, so a delay's voice (vector members, 32-byte
// alignment) after a smaller sub-voice was built misaligned and crashed. Every sub-voice now
// starts on a 64-byte boundary, wherever on 8 bytes the owner's memory starts.
TEST(NRackVoicePath, SubVoicesSitOnTheirAlignment)
{
    zntest::VoiceModule m("Rack:VolPan,Delay", true, 2, 48000.0, 1, {{"1.delay", "10.01 ms"}});
    ASSERT_NE(m.module, nullptr);
    auto* grid = dynamic_cast<NAudioPluginModular*>(m.module.get());
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetProcessorCount(), 2);
    size_t const size = size_t(grid->AllocateVoice(nullptr));
    zntest::Planar x = zntest::PlanarNoise(2, 256, 5, 0.5f), y(2, std::vector<float>(256));
    for (size_t shift : {8u, 16u, 24u, 40u, 56u})
    {
        SCOPED_TRACE(shift);
        std::vector<uint64_t> bytes((size + shift + 64) / 8 + 1);
        auto const base = reinterpret_cast<uintptr_t>(bytes.data());
        auto* memory = reinterpret_cast<uint8_t*>(bytes.data()) + (64 - base % 64) % 64 + shift;
        auto* record = reinterpret_cast<NAudioPluginModular::NModularVoice*>(memory);
        grid->AllocateVoice(record);
        for (int i = 0; i < 2; ++i)
        {
            auto const at = reinterpret_cast<uintptr_t>(record->GetSubVoice(i));
            EXPECT_EQ(at % 64, 0u) << i;
            EXPECT_LE(at + sizeof(NVoiceData), reinterpret_cast<uintptr_t>(memory) + size) << i;
        }
        NVoiceInfo info;
        EXPECT_EQ(grid->CreateVoice(info, record), 1);
        float* in[2] = {x[0].data(), x[1].data()};
        float* out[2] = {y[0].data(), y[1].data()};
        grid->ProcessVoicesBefore(256);
        EXPECT_EQ(grid->ProcessVoice(info, record, in, out, 256, 0), 0);
        record->~NModularVoice();
    }
}
