#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "base/locks/NLock.h"
#include "base/strings/NStringList.h"
#include "base/xml/NXmlItem.h"
#include "params/values/NValueNumber.h"
#include "params/values/NValueRatio.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NCustomAnalyzer.h"

// A module whose state goes into the product's state under its own item.
class NAudioPlugin::NModuleToStore
{
public:
    NModuleToStore(NStringT<60> const& id_, NAudioPlugin* plugin_, bool presets_)
        : id(id_), plugin(plugin_), presets(presets_)
    {
    }

    // The item's name in the state document.
    NStringT<60> id;
    // Not owned.
    NAudioPlugin* plugin;
    // Also written into preset documents.
    bool presets;
};

// The product's definition data. The plug-in core holds one (only the
// product's object has it), owns it and deletes it with the plug-in. The
// product fills in the definition, slots and presets. Main thread unless a
// member says otherwise.
class NAudioPlugin::NCustomPluginData
{
public:
    using ModuleList = std::vector<std::unique_ptr<NModuleToStore>>;

    NCustomPluginData();
    NCustomPluginData(NCustomPluginData const&) = delete;
    NCustomPluginData& operator=(NCustomPluginData const&) = delete;
    virtual ~NCustomPluginData() = default;

    // "publicmulti", 0 when absent; read at every call.
    int GetPublicMulti() const;
    // "presetfolders", true when absent; read at every call.
    bool IsEnablePresetFolders() const;
    // Appends a preset ID with an empty folder and "INIT" names in both slots.
    void AddPresetID(NStringT<60> const& id);
    // The index of a preset ID; raises NException "Unknown preset ID." for one not listed.
    int GetPresetIDIndex(NStringT<60> const& id) const;
    // "presetfoldersshow" of the definition.
    int IsShowPresetFolders() const;

    // The inflated definition, root item "plugin".
    NXmlItem definition;
    // 0: slot A, 1: slot B.
    int8_t selectedSlot = 0;
    bool otherSlotInitialized = false;
    // One value per public macro control, A then B.
    std::vector<double> slotValues[2];
    // 1 while its slot is selected; the editor's "a" and "b" buttons show them.
    char indicatorState[2] = {0, 0};
    NValueNumber<char, char, 1, 0> indicators[2];
    // "resetonpreset" of the definition.
    bool resetOnPreset = false;
    // "resizable" of the definition: the editor's size goes with the state.
    bool resizableEditor = true;
    // Which GUI item of the definition the editor shows; the editor wraps it by "GUICount".
    int32_t guiIndex = 0;
    // Exponent e of the oversampling factor 2^e the editor chose.
    int oversamplingExponent = 0;
    NValueIntPow2 oversampling;
    ModuleList modulesToStore;
    NStringList presetIDs;
    // Entry k belongs to preset ID k + 1 (the first ID has none).
    std::vector<std::vector<int32_t>> presetMultiParameters;
    std::vector<ModuleList> presetModules;
    NStringList presetFolders[2];
    NStringList presetNames[2];

    // Guards the editor's analysers between the audio thread and the editor.
    NLock analyzerLock;
    // Read by the audio thread before it tries the lock, so it is atomic.
    std::atomic<bool> analyzersReady{false};
    // The analysers and tuner views fed from the analysis taps, one slot per
    // tap. The editor fills them; the GUI switch and DestroyEditorContents
    // delete them under the lock.
    NCustomAnalyzer* analyzers[16] = {};
    NTunerView* tuners[16] = {};
};
