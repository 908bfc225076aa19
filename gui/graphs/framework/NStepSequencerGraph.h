#pragma once

// The step sequencer's graph: the bar-graph template over a row of steps, which with an
// oscillator writes the selected step type into every step touched and draws the
// oscillator's rendered step shape instead of bars. And the integer value type whose one
// special value shows as a word ("Off"). GUI thread.

#include <cstdint>

#include "base/core/NArrayBase.h"
#include "base/core/NTypeStorage.h"
#include "base/core/NPolygonT.h"
#include "base/core/NVector2DT.h"
#include "base/strings/NString.h"
#include "dsp/generators/NOscillator.h"
#include "gui/graphs/framework/NBarGraph.h"
#include "params/values/NContent.h"
#include "params/values/NValueNumber.h"

class NOscillatorEditor;

class NStepSequencerGraphBase : public NGraphWithRanges<NGraphWithRangesBase>
{
public:
    // With an oscillator and a selected type, the step also takes that type (announced at
    // once); then the value, rounded to single precision.
    void SetItem(int index, double value);

    // ---- what the bar-graph template asks of its base ----
    // A stored count beyond the 32 steps shows (and edits) the 32 there are.
    int GetItemCount() const
    {
        int const n = count != nullptr ? int(*count) : 0;
        return n < NOscillator::kMaxSteps ? n : NOscillator::kMaxSteps;
    }
    double GetItem(int index) const { return (*values)[index]; }
    // The plot's index extent is the field's width less one; bars do not share columns.
    static constexpr int kIndexExtentShrink = 1;
    static constexpr int kBarEndFromPlot = 0;
    static constexpr int kIdleCursor = NStdCursor::kArrow;
    static constexpr bool kHollowNeedsSystemWindow = false;
    static constexpr bool kMissedBarTriesRightButton = true;
    bool IsAccentBar(int) const { return false; }
    int BarAlphaFactor(int index) const { return index % 2 == 0 ? 100 : 80; }
    bool GetBarLabel(int, NStringT<60>&) const { return false; }

    NArray<double, 32, 0>* values = nullptr;
    int32_t* count = nullptr;
    NOscillator* oscillator = nullptr;
    NOscillatorEditor* oscillatorEditor = nullptr;
    int32_t selectedType = -1;
};

extern template class NBarGraph<NStepSequencerGraphBase>;

class NStepSequencerGraph : public NBarGraph<NStepSequencerGraphBase>
{
public:
    NStepSequencerGraph();
    ~NStepSequencerGraph() override;
    // Bars without an oscillator, the oscillator's rendered step shape with one.
    void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;

    float shape[NOscillator::kPoints] = {};
    NPolygonT<NVector2DT<double>> curve;
};

class NValueIntWithSpecialValue0 : public NValueNumber<int, int, 1, 0>
{
public:
    NValueIntWithSpecialValue0(NTypeStorage<int, int> const& storage, int special, NStringT<60> const& text,
                               int minimumValue, int maximumValue);
    ~NValueIntWithSpecialValue0() override;

    // The special text at the special value, else the number.
    NStringT<60> GetText_() const override;
    // The special text for the entry of the special value, else the entry's ratio content.
    NContent GetAvailableValueContent(int index) const override;

    int32_t specialValue;
    NStringT<60> specialText;
};
