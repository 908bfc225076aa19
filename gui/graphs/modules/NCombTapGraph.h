#pragma once

// The comb's tap graph and the graph editor that shows it: the pull-point graph over the
// comb's four tap points, a log-frequency X axis over 1 Hz .. 20 kHz, a percent Y axis for
// the feedback, and the comb's stored view as the editor's zoom. Built from the comb's tap
// source, never from the module itself. GUI thread.

#include "gui/graphs/framework/NAxisRenderers.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/framework/NPullPointGraph.h"
#include "plugin/core/NCombTapDisplay.h"

// The pull-point graph over the taps, whose guide lines take the marker colour while markers
// are painted (the equaliser's take the axis colour then).
class NCombTapGraph : public NPullPointGraph<NCombTapPointList>
{
public:
    using NPullPointGraph<NCombTapPointList>::NPullPointGraph;
    void PaintPointAxisLines(NGraphEditor& graphEditor, NDrawer& drawer, Point& point, NRectT<int> extent,
                             NVector2DT<int> at, NColor axisColor, NColor pointColor) override;
    // Writes nothing and succeeds: the taps are the comb's parameters and the comb stores the
    // zoom itself.
    char SaveState(NXmlItem&) override { return 1; }
};

class NCombTapGraphEditor : public NGraphEditor, public NCombTapGraphView
{
public:
    // Allocates. Becomes the source's view; the source must outlive the editor.
    NCombTapGraphEditor(NControl& parentControl, NStringT<60> const& controlId, NCombTapSource& tapSource);
    NCombTapGraphEditor(NCombTapGraphEditor const&) = delete;
    NCombTapGraphEditor& operator=(NCombTapGraphEditor const&) = delete;
    // Stops being the source's view when still it.
    ~NCombTapGraphEditor() override;

    // Any thread, as InvalidateGraph.
    void InvalidateTapGraph() override;

    NCombTapSource& source;
    NAxisRendererFrequencyLn axisX{1, 20000};
    NAxisRendererPercents axisY;
    // Declared last: leaves the editor's list before the axes go.
    NCombTapGraph graph;
};

// The comb's graph editor as a child of parentControl, which deletes it with its children
// (under the desktop it is a top-level control of its own, which the caller deletes).
// Allocates.
NCombTapGraphEditor& MakeCombTapGraphEditor(NControl& parentControl, NCombTapSource& tapSource);
