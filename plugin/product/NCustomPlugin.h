#pragma once

#include "plugin/core/NCustomPluginData.h"
#include "plugin/modular/NRackPlugin.h"

class NParameter;

// The product: the generic grid product turned into Zentrave by its embedded
// definition and default module graph. Decides what the host sees (the public
// macro controls only), applies the output ceiling and keeps its own small
// state. Main thread unless a member says otherwise.
class NCustomPlugin : public NRack1Plugin
{
public:
    // Replacement documents for tests; null members take the embedded ones.
    struct Documents
    {
        NXmlItem const* definition = nullptr;
        NXmlItem const* graph = nullptr;
    };

    // Loads the definition; raises the loader's error when it cannot.
    explicit NCustomPlugin(NPluginCreateParams& params, Documents const* documents = nullptr);
    ~NCustomPlugin() override;

    // The core's initialisation, then the default graph, bypass off, latency
    // reporting, the modules to store, the ceiling parameter and the preset
    // IDs, all under one parameter re-initialisation.
    void InitializePlugin() override;
    void InitializePluginFeatures() override;
    void FinalizePluginFeatures() override;
    // Only the first public macro controls reach the host.
    void PostProcessParameters() override;
    // Audio thread; no allocation. The ceiling parameter's gain, or the core's.
    double GetCeiling() override;

    // The product's own state: bypass, oversampling, A/B slot, editor size,
    // preset folders and names, the stored modules and both slots' values.
    // An NException of a module's load passes to the caller (the core's load
    // puts the previous state back); other failures are reported as fatal.
    void Store(NXmlStore& store) override;
    // The whole module graph document (the editor's "Save plugin settings").
    virtual void StoreCustomPluginBaseSettings(NXmlStore& store);
    // One slot's values as the compressed value of the named child item.
    void LoadArray(NXmlStore& store, NStringT<60> const& name, int slot);

    // The definition data's operations (main thread).
    // Slot lists sized to the public macro controls, the oversampling range
    // from "maxoversampling" and the resizable switch.
    void InitializeCustomPlugin();
    // The preset IDs with their macro-control and module lists.
    void FinalizeCustomPlugin();
    // Each listed module's state in a child item named by its id; records
    // without the presets flag are skipped in preset documents.
    void CustomStoreModules(NXmlStore& store, std::vector<std::unique_ptr<NModuleToStore>>& modules);
    // Indicator A on exactly when slot A is selected, B likewise.
    void CustomUpdateSelectedBValues();
    // The core's oversampling factor from the exponent; with updateLatency
    // also set up again and the latency reported.
    void CustomUpdateOversampling(char updateLatency);
    // The public macro controls' values into the selected slot (and the
    // other slot too while it was never filled).
    void CustomCopyMultiToAB();
    // The selected slot's values back into the storable public controls.
    void CustomCopyABToMulti(char notify);
    // The editor's A/B switch, its copy of A into B, and random settings for a preset ID
    // (slight: small moves around the current values). Raise NException for an unknown ID.
    void CustomPerformAB();
    void CustomPerformCopyAB();
    void CustomPerformRandom(NStringT<60> const& id, char slight);

    // ---- custom presets: files of the public macro values under the user's documents ----

    // The folder of id's presets (the shared one when shared); created when missing.
    NStringT<60> GetCustomPresetsPath(NStringT<60> const& id, char shared);
    // The selected slot's current preset name of id.
    NStringT<60>& GetCustomPresetName(NStringT<60> const& id);
    // The user folder of id, then folder, then name + ".preset".
    NStringT<60> GetCustomPresetFileName(NStringT<60> const& folder, NStringT<60> const& name,
                                         NStringT<60> const& id);
    // The preset content of id into item; a preset file from folder and name, made current.
    void CustomSavePreset(NXmlItem& item, NStringT<60> const& id);
    void CustomSavePreset(NStringT<60> const& folder, NStringT<60> const& name, NStringT<60> const& id);
    // Applies a preset content; loads the current preset file of id.
    void CustomLoadPreset(NXmlItem& item, NStringT<60> const& id);
    void CustomLoadPreset(NStringT<60> const& id);
    // Steps through id's presets: -1 previous, +1 next.
    void CustomLoadPresetPrevNext(int step, NStringT<60> const& id);

    // The window system with the definition's colours; false when it failed.
    bool InitializeMWindows() override;
    // Registers the images and makes the product's editor; owned by the caller.
    NControl* CreatePluginWindowObject(NControl& root, NStringT<60> const& name) override;

    // The custom data; never null after construction.
    NCustomPluginData& GetData() const noexcept { return *customData; }
    // The parameter whose gain is the output ceiling; not owned, may be null.
    NParameter* ceilingParameter = nullptr;
    // The ceiling parameter as a gain, for the parameter it was cast from.
    NParameter* ceilingSource = nullptr;
    NParameterDoubleBase* ceilingGain = nullptr;
    // The parameter replacement log right after the default graph's targets
    // were resolved: empty when every target was found as written.
    NStringT<60> initialReplacementLog;

private:
    // "ignoremultiparameters": the listed macro controls are not stored;
    // raises on a faulty list.
    void ApplyIgnoredMultiParameters();

    NXmlItem graphOverride;
    bool hasGraphOverride = false;
};

// Registers the 55 embedded images once per process (set only after all of
// them are registered). Main thread.
void LoadCustomPluginBitmaps();
// For tests: forgets that the images were registered.
void ResetCustomPluginBitmapsForTesting() noexcept;
