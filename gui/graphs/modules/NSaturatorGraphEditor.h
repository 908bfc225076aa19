#pragma once

// The saturator's graph editor: the transfer curve, then the vertical line at the module's
// input level, over level axes (dB texts on linear amplitude, "silence" at 0) on both sides.
// It reads the module through its curve source (dsp/) and asks to be repainted from the
// module's editor timer. GUI thread.

#include "base/strings/NString.h"
#include "dsp/saturation/NSaturationCurveSource.h"
#include "gui/graphs/framework/NAxisRenderers.h"
#include "gui/graphs/framework/NLineGraphIndicatorVertical.h"
#include "gui/graphs/modules/NSaturatorGraph.h"

class NControl;
class NGraphEditor;

// The line indicator at the owner's input level, taken at every paint. It shows a level the
// audio thread measures, so it is not dragged.
class NSaturatorLevelIndicator : public NLineGraphIndicatorVertical<1>
{
public:
    NSaturatorLevelIndicator()
    {
        AlphaFactor = 0.5f;
        indicators[0].outsideValue = &indicatorPosition;
    }
    ~NSaturatorLevelIndicator() override = default;

    void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;
    int Event(NGraphEditor&, NSystemEventParams const&) override { return 0; }

    NSaturationCurveSource const* owner = nullptr;
    // The level shown, taken from the owner at every paint.
    double indicatorPosition = 0.0;
};

class NSaturatorGraphEditor : public NSaturationCurveSource::Display
{
public:
    // Allocates. Makes the graph editor as a child of the parent, binds both graphs to the
    // source and registers itself as the source's display. The source outlives this object.
    NSaturatorGraphEditor(NControl& parentControl, NStringT<60> const& controlId, NSaturationCurveSource& source);
    // Detaches from the source and deletes the editor before its graphs go.
    virtual ~NSaturatorGraphEditor();
    NSaturatorGraphEditor(NSaturatorGraphEditor const&) = delete;
    NSaturatorGraphEditor& operator=(NSaturatorGraphEditor const&) = delete;

    void RepaintIndicator() override;

    NSaturationCurveSource& curveSource;
    NSaturatorGraph graph;
    NSaturatorLevelIndicator indicator;
    NAxisRendererVolumedBLinear inputAxis{0};
    NAxisRendererVolumedBLinear outputAxis{0};
    // Owned here (deleted first); a child control of the parent.
    NGraphEditor* editor = nullptr;
};
