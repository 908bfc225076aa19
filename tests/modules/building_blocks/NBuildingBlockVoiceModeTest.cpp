// Per-voice mode: the parameters the modules make modulatable get a modulation
// processor of the manager of the plug-in that holds them; nothing else does.
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "modules/building_blocks/volume_panorama/NVolumePanoramaPlugin.h"
#include "modules/registry/NModules.h"
#include "params/modulation/NModulationProcessor.h"
#include "params/parameters/NParameterDouble.h"
#include "plugin/modular/NRackPlugin.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
// The module of kind made inside a rack whose voice mode is voiceMode.
struct VoiceModule
{
    // The rack gets its voice mode before the module is created and prepared. Only the rack's flag
    // is written here, so the module's own perVoiceMode, checked by the first test, has to come
    // from this setup.
    VoiceModule(char const* kind, bool voiceMode)
    {
        NRegisterModules();
        NPluginCreateParams params;
        rack.reset(&NRackPluginBasicInterface(params));
        rack->perVoiceMode = voiceMode;
        auto* registry = dynamic_cast<NAudioPluginModularBase*>(rack.get());
        EXPECT_NE(registry, nullptr);
        NPluginDescriptor* d = registry->GetPluginDescriptorByID(NStringT<60>(kind));
        EXPECT_NE(d, nullptr) << kind;
        module.reset(&d->Factory(params));
        rack->PrepareSubPlugin(*module, 0);
    }
    ~VoiceModule()
    {
        // The module goes before the rack, since its modulation processors point to the rack's
        // manager. The explicit resets keep that order even if the members are rearranged.
        module.reset();
        rack.reset();
    }
    std::unique_ptr<NAudioPlugin> rack;
    std::unique_ptr<NAudioPlugin> module;
};
} // namespace

// Builds a fresh rack and module for each kind in both modes, collects the identifiers of the
// double parameters that hold a modulation processor, and compares that set with the row.
TEST(NBuildingBlockVoiceModeTest, OnlyTheListedParametersGetTheRootsModulation)
{
    struct
    {
        char const* kind;
        // Identifiers must match exactly, including case: Ratio has "panorama" where VolPan has
        // "Panorama". Their order does not matter.
        std::set<std::string> modulatable;
    } const rows[] = {
        {"Mixer", {"Volume1", "Gain1", "Panorama1", "Volume2", "Gain2", "Panorama2", "Volume3", "Gain3", "Panorama3",
                   "Volume4", "Gain4", "Panorama4", "Volume5", "Gain5", "Panorama5", "Volume6", "Gain6", "Panorama6"}},
        {"Ratio", {"Ratio", "Gain", "Volume", "panorama"}},
        {"RatioMulti", {"Ratio"}},
        {"VolPan", {"Volume", "Gain", "Panorama", "PanoramaLaw", "Widening"}},
        {"Feedback", {}},
        {"Cross", {}},
        {"Comb", {}},
        {"AGC", {}},
        {"BandPass", {}},
    };
    for (auto const& row : rows)
        for (bool const voiceMode : {false, true})
        {
            SCOPED_TRACE(std::string(row.kind) + (voiceMode ? " voice mode" : " block mode"));
            VoiceModule m(row.kind, voiceMode);
            EXPECT_EQ(m.module->perVoiceMode, voiceMode);
            std::set<std::string> found;
            int doubles = 0;
            for (int i = 0; i < m.module->GetRegisteredCount(); ++i)
            {
                // The cast gives null for parameters of other types, which are skipped and not
                // counted.
                auto* p = dynamic_cast<NParameterDoubleBase*>(m.module->GetParameter(i));
                if (p == nullptr)
                    continue;
                ++doubles;
                if (p->modulationProcessor == nullptr)
                    continue;
                found.insert(Utf8(m.module->GetParameterID(i)));
                EXPECT_EQ(p->modulationProcessor->manager, &m.rack->GetModulationManager());
                EXPECT_TRUE(p->HasFlag(NParameterFlags::Modulated));
            }
            // Without this, a kind with an empty list would pass even if the loop had met no
            // double parameter.
            EXPECT_GT(doubles, 0);
            // Set equality catches both a missing and an unexpected parameter; in block mode no
            // parameter may have a processor.
            EXPECT_EQ(found, voiceMode ? row.modulatable : std::set<std::string>());
        }
}

// The voice path of a modulatable module with no source assigned gives what
// its block path gives.
TEST(NBuildingBlockVoiceModeTest, VolPanVoiceWithoutSourcesActsAsTheBlockPath)
{
    VoiceModule m("VolPan", true);
    auto* volPan = dynamic_cast<NVolumePanoramaPlugin*>(m.module.get());
    ASSERT_NE(volPan, nullptr);
    // As the engine hands the edited value to processing before a block.
    *volPan->gain.processing = 20.0 * std::log10(2.0);
    int const n = 64;
    std::vector<float> l(n, 0.25f), r(n, -0.5f), ol(n), orr(n);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    NVoiceInfo voice;
    // Each block overwrites the output, so the checks see only the last sample of the third block,
    // 192 samples in; a short transition at the start would not affect them.
    for (int block = 0; block < 3; ++block)
    {
        m.module->ProcessVoicesBefore(n);
        m.module->ProcessVoice(voice, nullptr, in, out, n, 0);
    }
    EXPECT_NEAR(ol[n - 1], 0.5f, 1e-4f);
    EXPECT_NEAR(orr[n - 1], -1.0f, 1e-4f);
}
