#pragma once

#include "base/locks/NLock.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NCustomAnalyzer.h"

// The product's definition data. The plug-in core holds one (only the
// product's object has it), owns it and deletes it with the plug-in. The
// product fills in the definition, slots and presets.
class NAudioPlugin::NCustomPluginData
{
public:
    NCustomPluginData() = default;
    NCustomPluginData(NCustomPluginData const&) = delete;
    NCustomPluginData& operator=(NCustomPluginData const&) = delete;
    virtual ~NCustomPluginData() = default;

    // Guards the editor's analysers between the audio thread and the editor.
    NLock analyzerLock;
    bool analyzersReady = false;
    // The analysers and tuner views fed from the analysis taps, one slot per
    // tap; not owned.
    NCustomAnalyzer* analyzers[16] = {};
    NTunerView* tuners[16] = {};
};
