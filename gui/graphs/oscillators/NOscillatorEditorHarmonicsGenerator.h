#pragma once

// The "Harmonics generator" window of an oscillator editor: the generator's rules, the
// post-processor, and the analyser that extracts the harmonics of one period of a loaded
// sound. Every change regenerates the oscillator's harmonics. GUI thread.

#include <cstdint>

#include "audio/NAudioBuffer.h"
#include "base/events/NEventParams.h"
#include "base/strings/NString.h"
#include "dsp/generators/NOscillator.h"
#include "gui/core/NWindowMenu.h"
#include "gui/graphs/framework/NAudioImageGraph.h"
#include "gui/graphs/framework/NAxisRenderers.h"
#include "gui/graphs/framework/NLineGraphVertical.h"
#include "params/values/NValueEnumT.h"
#include "system/presets/NPresetManager.h"

class NControl;
class NEditMultiLine;
class NGraphEditor;
class NKnob;
class NOscillatorEditor;
class NSwitcher;
class NXmlItem;

// The detection mode bound to the oscillator's 32-bit field, default "Accurate by pitch".
// A stored number outside 0..2 shows (text and ratio) as the nearest mode, but is written
// only by an edit: opening the window must not change the sound behind the user's back.
class NValueHarmonicDetectionMode : public NValueEnumT<NOscillator::NHarmonicDetectionMode>
{
public:
    using Base = NValueEnumT<NOscillator::NHarmonicDetectionMode>;
    explicit NValueHarmonicDetectionMode(int32_t* storage)
        : Base(storage, NOscillator::NHarmonicDetectionMode::kAccurateByPitch)
    {
    }
    NStringT<60> GetText_() const override { return MemberText(Clamp(*value)); }
    bool UpDown(int count, int shift) override
    {
        *value = Clamp(*value);
        return Base::UpDown(count, shift);
    }
};

class NOscillatorEditorHarmonicsGenerator : public NWindow
{
public:
    // Builds the window over the editor's window; loads a stored sample file when the
    // oscillator holds no sample (a failure is ignored). Writes no stored setting.
    NOscillatorEditorHarmonicsGenerator(NOscillator& edited, NOscillatorEditor& owner);
    ~NOscillatorEditorHarmonicsGenerator() override;
    NOscillatorEditorHarmonicsGenerator(NOscillatorEditorHarmonicsGenerator const&) = delete;
    NOscillatorEditorHarmonicsGenerator& operator=(NOscillatorEditorHarmonicsGenerator const&) = delete;

    // Regenerates the harmonics, tells the oscillator's listeners and the editor; with
    // reinitialize set the oscillator is also re-rendered at once.
    void Generate(char reinitialize);
    void OnChangeSettings(NOnNotifyParams& p);
    void OnChangeSampleSettings(NOnNotifyParams& p);
    void OnGenerate(NOnNotifyParams& p);
    // Browses for an audio file, takes its first channel as the oscillator's sample and
    // analyses it at once, so the window never shows a new sample with the old harmonics.
    void OnLoadSample(NOnNotifyParams& p);
    // A parameter bound to a generator setting changed: repaint with the current values.
    void OnOscillatorGeneratorChange(NOnNotifyParams& p);
    void ActualiseSample();

    bool SavePreset(NXmlItem& preset, int index, NControl& owner, char noDialog,
                    NStringT<60> const& presetName) override;
    bool LoadPreset(NXmlItem& preset, NControl* target) override;
    void RandomizeUsingPresets() override;

    // Loads a file's first channel into the oscillator's sample (its rate too); raises the
    // reader's NException and changes nothing then.
    void LoadSampleFile(NStringT<60> const& path);

    NOscillator& oscillator;
    NOscillatorEditor* editor;
    // The oscillator keeps its sample and period as plain vectors; the images need audio
    // buffers, so the window keeps one-channel copies of them, brought up to date by
    // ActualiseSample and Generate (a copy cannot dangle when the oscillator's vectors grow).
    // Declared before the images, which must go first.
    NAudioBuffer sampleBuffer;
    NAudioBuffer periodBuffer;
    NAudioImageGraph sampleImage;
    NAudioImageGraph periodImage;
    NGraphEditor* sampleGraphEditor = nullptr;
    NGraphEditor* periodGraphEditor = nullptr;
    NEditMultiLine* logEdit = nullptr;
    NKnob* sampleRatioKnob = nullptr;
    NKnob* averagingKnob = nullptr;
    NSwitcher* detectionModeSwitcher = nullptr;
    NLineGraphVertical positionMark;
    NAxisRendererPercents levelAxis;
    NPresetManager presetManager;

private:
    // Passes a knob's change on to the oscillator's notification of its setting, so that a
    // parameter bound to the same field follows.
    struct SettingRelay : NEventTarget
    {
        void OnChange(NOnNotifyParams& p) { target->OnSettingChange[setting].ExecuteImmediately(p); }
        NOscillator* target = nullptr;
        int setting = 0;
    };
    SettingRelay relays[10];
    int relayCount = 0;

    void SyncSampleBuffer();
    void SyncPeriodBuffer();
    void ClearSample();
    NKnob* AddKnob(NControl& panel, char const* name, char const* caption, double* field, double lo, double hi,
                   double byDefault, int setting, char sample, char const* help);
};
