#pragma once

// The "Harmonics generator" window of an oscillator editor: the generator's rules, the
// post-processor, and the analyser that extracts the harmonics of one period of a loaded
// sound. Every change regenerates the oscillator's harmonics. GUI thread.

#include "base/events/NEventParams.h"
#include "base/strings/NString.h"
#include "dsp/generators/NOscillator.h"
#include "gui/core/NWindowMenu.h"
#include "system/presets/NPresetManager.h"

class NOscillatorEditor;
class NXmlItem;

class NOscillatorEditorHarmonicsGenerator : public NWindow
{
public:
    NOscillatorEditorHarmonicsGenerator(NOscillator& edited, NOscillatorEditor& owner);
    ~NOscillatorEditorHarmonicsGenerator() override;
    NOscillatorEditorHarmonicsGenerator(NOscillatorEditorHarmonicsGenerator const&) = delete;
    NOscillatorEditorHarmonicsGenerator& operator=(NOscillatorEditorHarmonicsGenerator const&) = delete;

    void Generate(char reinitialize);
    void OnChangeSettings(NOnNotifyParams& p);
    void OnChangeSampleSettings(NOnNotifyParams& p);
    void OnGenerate(NOnNotifyParams& p);
    void OnLoadSample(NOnNotifyParams& p);
    void ActualiseSample();

    bool SavePreset(NXmlItem& preset, int index, NControl& owner, char noDialog, NStringT<60> const& presetName) override;
    bool LoadPreset(NXmlItem& preset, NControl* target) override;
    void RandomizeUsingPresets() override;

    NOscillator& oscillator;
    NOscillatorEditor* editor;
    NPresetManager presetManager;
};
