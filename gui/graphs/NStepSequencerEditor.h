#pragma once

// The step sequencer window: 2 to 32 steps of values -1..1 on a graph, their count, and with
// an oscillator their shapes, quantisation and randomisers. It edits the owner's step data
// in place; Cancel puts back what was there when it opened. GUI thread.

#include <cstdint>

#include "base/core/NArrayBase.h"
#include "base/events/NEventParams.h"
#include "base/strings/NString.h"
#include "dsp/generators/NOscillator.h"
#include "gui/core/NWindowMenu.h"
#include "gui/graphs/NAxisRenderer.h"
#include "gui/graphs/NAxisRenderers.h"
#include "gui/graphs/NStepSequencerGraph.h"
#include "params/values/NValueNumber.h"
#include "system/presets/NPresetManager.h"

class NBitmap;
class NControl;
class NGraphEditor;
class NOscillatorEditor;
class NXmlItem;

class NStepSequencerEditor : public NWindow
{
public:
    NStepSequencerEditor(NControl& parent_, NStringT<60> const& id_, NStringT<60> const& title, int& stepCount,
                         NArray<double, 32, 0>* stepValues, NOscillator* edited, NOscillatorEditor* editor);
    ~NStepSequencerEditor() override;
    NStepSequencerEditor(NStepSequencerEditor const&) = delete;
    NStepSequencerEditor& operator=(NStepSequencerEditor const&) = delete;

    bool SavePreset(NXmlItem& preset, int index, NControl& owner, char noDialog,
                    NStringT<60> const& presetName) override;
    bool LoadPreset(NXmlItem& preset, NControl* target) override;

    void FullUpdate();
    void ActualiseAxisRenderer();
    // The value range of the steps and the value a reset writes.
    void SetValueRange(double minimum, double maximum, double resetValue);

    void OnStepBaseLowest(NOnNotifyParams& p);
    void OnCancel(NOnNotifyParams& p);
    void OnTypeClick(NOnNotifyParams& p);
    void OnCountChange(NOnNotifyParams& p);
    void OnQuantizationChange(NOnNotifyParams& p);
    void OnRandomValues(NOnNotifyParams& p);
    void OnRandomTypes(NOnNotifyParams& p);

    NPresetManager presetManager;
    NGraphEditor* graphEditor = nullptr;
    NStepSequencerGraph graph;
};

class NOscillatorStepSequencerEditor : public NStepSequencerEditor
{
public:
    explicit NOscillatorStepSequencerEditor(NOscillatorEditor& editor);
    ~NOscillatorStepSequencerEditor() override;
};
