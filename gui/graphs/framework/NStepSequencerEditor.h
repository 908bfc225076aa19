#pragma once

// The step sequencer window: 2 to 32 steps of values -1..1 on a graph, their count, and with
// an oscillator their shapes, quantisation and randomisers. It edits the owner's step data
// in place; Cancel puts back what was there when it opened. GUI thread.

#include <cstdint>
#include <memory>

#include "base/core/NArrayBase.h"
#include "base/events/NEventParams.h"
#include "base/strings/NString.h"
#include "dsp/generators/NOscillator.h"
#include "graphics/NBitmap.h"
#include "gui/core/NWindowMenu.h"
#include "gui/graphs/framework/NAxisRenderer.h"
#include "gui/graphs/framework/NAxisRenderers.h"
#include "gui/graphs/framework/NStepSequencerGraph.h"
#include "params/values/NValueNumber.h"
#include "system/presets/NPresetManager.h"

class NControl;
class NGraphEditor;
class NKnob;
class NOscillatorEditor;
class NXmlItem;

class NStepSequencerEditor : public NWindow
{
public:
    static constexpr int kMinSteps = 2;
    static constexpr int kMaxSteps = NOscillator::kMaxSteps;
    static constexpr int kMaxQuantization = 100;

    // Builds the whole window. A step count outside 2..32 is written back into range; the
    // oscillator and its editor may be null (the envelope's fill: graph, count, presets).
    NStepSequencerEditor(NControl& parent_, NStringT<60> const& id_, NStringT<60> const& title, int& stepCount,
                         NArray<double, 32, 0>* stepValues, NOscillator* edited, NOscillatorEditor* editor);
    ~NStepSequencerEditor() override;
    NStepSequencerEditor(NStepSequencerEditor const&) = delete;
    NStepSequencerEditor& operator=(NStepSequencerEditor const&) = delete;

    // "Count", "Item0".."Item31", with an oscillator "Types", and "Quantization" when not 1.
    bool SavePreset(NXmlItem& preset, int index, NControl& owner, char noDialog,
                    NStringT<60> const& presetName) override;
    // Reads what SavePreset writes and the older sub-item form of the values; counts, types
    // and values from the preset are brought into their ranges. Always true.
    bool LoadPreset(NXmlItem& preset, NControl* target) override;

    // Re-renders the oscillator, tells its step listeners and raises the window's change.
    void FullUpdate();
    // Step numbers along X, percents or the quantisation levels along Y.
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
    // The graph changed a step: the oscillator's step listeners and the window's change.
    void OnGraphChange(NOnItemParams<int>& p);

    // The quantisation levels in use: the stored value kept to 1..100 for display, never
    // written back.
    int GetQuantization() const;

    NPresetManager presetManager;
    double originalValues[32] = {};
    int32_t originalTypes[32] = {};
    int32_t originalCount = 0;
    NGraphEditor* graphEditor = nullptr;
    NKnob* countKnob = nullptr;
    NValueNumber<int, int, 1, 0> countValue;
    NAxisRendererIntegersLastOneEmpty xAxis;
    NAxisRendererPercents yAxis;
    NAxisRendererList yLevels;
    std::unique_ptr<NBitmap> typeIcons[NOscillator::kStepShapeCount];
    NValueIntWithSpecialValue0 quantization;
    NKnob* quantizationKnob = nullptr;
    NStepSequencerGraph graph;

    int* count = nullptr;
    NArray<double, 32, 0>* values = nullptr;
    NOscillator* oscillator = nullptr;
    // What a reset and the bars' base line use (0 unless SetValueRange gives another).
    double resetValue = 0.0;

private:
    void BuildTypePanel();
    void BuildKnobs();
    void DrawTypeIcon(int type);
};
