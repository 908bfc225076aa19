#pragma once

// The "Advanced settings" window of an oscillator editor: global switches, the custom
// sample, shape warping, added harmonics, post-processing and the two transformation
// curves, every control bound straight to the oscillator's edited settings. GUI thread.

#include "base/events/NEventParams.h"
#include "base/strings/NString.h"
#include "dsp/generators/NOscillator.h"
#include "gui/core/NWindowMenu.h"
#include "system/presets/NPresetManager.h"

class NEnvelopeEditorControl;
class NOscillatorEditor;
class NXmlItem;

class NOscillatorEditorAdvanced : public NWindow
{
public:
    NOscillatorEditorAdvanced(NOscillator& edited, NOscillatorEditor& owner);
    ~NOscillatorEditorAdvanced() override;
    NOscillatorEditorAdvanced(NOscillatorEditorAdvanced const&) = delete;
    NOscillatorEditorAdvanced& operator=(NOscillatorEditorAdvanced const&) = delete;

    void OnActualiseImmediate(NOnNotifyParams& p);
    void OnLoadCustomSample(NOnNotifyParams& p);
    void OnClearCustomSample(NOnNotifyParams& p);
    void OnShapeHarmonicChangeHandler(NOnNotifyParams& p);

    bool SavePreset(NXmlItem& preset, int index, NControl& owner, char noDialog, NStringT<60> const& presetName) override;
    bool LoadPreset(NXmlItem& preset, NControl* target) override;

    NOscillator& oscillator;
    NEnvelopeEditorControl* shapeTransformEditor = nullptr;
    NEnvelopeEditorControl* amplitudeTransformEditor = nullptr;
    NPresetManager presetManager;
};
