#pragma once

// The "Advanced settings" window of an oscillator editor: global switches, the custom
// sample, shape warping, added harmonics, post-processing and the two transformation
// curves, every control bound straight to the oscillator's edited settings. GUI thread.

#include <vector>

#include "base/events/NEventParams.h"
#include "base/strings/NString.h"
#include "dsp/generators/NOscillator.h"
#include "gui/core/NWindowMenu.h"
#include "system/presets/NPresetManager.h"

class NAudioBuffer;
class NControlValue;
class NEnvelopeEditorControl;
class NOscillatorEditor;
class NPanel;
class NXmlItem;
template <class T, class S, int I, int R>
class NValueNumber;

class NOscillatorEditorAdvanced : public NWindow
{
public:
    // Main thread; allocates. A window of its own, owned by the editor's window; the
    // oscillator must outlive it. Raises what the window system raises.
    NOscillatorEditorAdvanced(NOscillator& edited, NOscillatorEditor& owner);
    ~NOscillatorEditorAdvanced() override;
    NOscillatorEditorAdvanced(NOscillatorEditorAdvanced const&) = delete;
    NOscillatorEditorAdvanced& operator=(NOscillatorEditorAdvanced const&) = delete;

    // The oscillator re-rendered from its edited settings at once.
    void OnActualiseImmediate(NOnNotifyParams& p);
    void OnLoadCustomSample(NOnNotifyParams& p);
    void OnClearCustomSample(NOnNotifyParams& p);
    // The sending value button's tag names the harmonic (tag / 2) and level or phase (odd).
    void OnShapeHarmonicChangeHandler(NOnNotifyParams& p);

    // The oscillator's advanced settings into or out of the preset; a load that fails
    // puts every advanced setting back as it was and lets the failure propagate.
    bool SavePreset(NXmlItem& preset, int index, NControl& owner, char noDialog,
                    NStringT<60> const& presetName) override;
    bool LoadPreset(NXmlItem& preset, NControl* target) override;

    // The second half of "Load sample": the buffer (resampled in place) becomes the custom
    // sample; an NException is shown in an error window and leaves the previous sample.
    void LoadCustomSampleFrom(NAudioBuffer& buffer);

    NOscillator& oscillator;
    NEnvelopeEditorControl* shapeTransformEditor = nullptr;
    NEnvelopeEditorControl* amplitudeTransformEditor = nullptr;
    // "Depth" and "Clear sample": usable only with a custom sample.
    NControlList customSampleControls;
    NPresetManager presetManager;
    NPanel* transformationsPanel = nullptr;

    // A knob or value button of the window. Its value holds the field's number clamped
    // into the control's range; the field itself is written only when the control is
    // edited, so opening the window never changes a stored out-of-range setting.
    struct BoundNumber
    {
        NValueNumber<double, double, 0, 0>* value;
        double* field;
        NControlValue* control;
    };
    std::vector<BoundNumber> numbers;

private:
    using ChangeEvent = NEvent<NOnNotifyParams, NHandlerNoAdditionals>;

    void BuildSettings(NControl& column);
    void BuildCustomSample(NControl& column);
    void BuildShape(NControl& column);
    void BuildHarmonics(NControl& column);
    void BuildPostProcessing(NControl& column);
    void BuildTransformations();
    NPanel* AddGroup(NControl& column, char const* name, char const* caption, char const* help);
    void Bind(NControlValue& control, NValueNumber<double, double, 0, 0>& value, double& field);
    void ChainToOwner(NControlValue& control);
    void ChainToSetting(NControlValue& control, int setting);
    void AddRender(NControl& control);

    // Every bound value read again from its field (clamped), and repainted.
    void ReadFields();
    // After a load, a clear or a preset: render, the sample controls, re-layout, OnChange.
    void AfterWholeChange();
    void Render();
    void OnNumberEdited(NOnNotifyParams& p);
    void OnOscillatorChange(NOnNotifyParams& p);
    void OnSwitchToOwnerAndRender(NOnNotifyParams& p);
    void OnRenderHandler(NOnNotifyParams& p);
};
