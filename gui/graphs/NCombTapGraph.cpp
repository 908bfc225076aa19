/*
 * Shows the tap source's points as the single graph of an editor. The constructor sets axes, units
 * and zoom state before adding the graph, and the source can then reach the editor through the
 * view it registered. The destructor withdraws that view and detaches the graph.
 */
#include "gui/graphs/NCombTapGraph.h"

NCombTapGraphEditor::NCombTapGraphEditor(NControl& parentControl, NStringT<60> const& controlId,
                                         NCombTapSource& tapSource)
    : NGraphEditor(parentControl, controlId), source(tapSource), graph(tapSource.GetTapPoints())
{
    axisY.Initialize(0, 100, 50);
    AxisRendererX = &axisX;
    AxisRendererY = &axisY;
    SetXUnitCallback(&NGraphEditor::LogFrequencyUnitNameCallback);
    SetYUnitCallback(&NGraphEditor::PercentsUnitNameCallback);
    SetZoomState(source.GetTapGraphZoom());
    graph.pointOptions = uint16_t(graph.pointOptions | source.GetTapGraphOptions());
    // The only graph: its ranges become the editor's.
    AddGraph(graph, 1);
    // Registered last, so the source gets the editor only once its axes and graph are in place.
    source.SetTapGraphView(this);
}

NCombTapGraphEditor::~NCombTapGraphEditor()
{
    // Another editor may have registered since; its entry must stay.
    if (source.GetTapGraphView() == this)
        source.SetTapGraphView(nullptr);
    // The graph is a member and dies before the base editor's destructor walks its list, so it has
    // to leave that list here.
    RemoveGraph(graph);
    AxisRendererX = nullptr;
    AxisRendererY = nullptr;
}

void NCombTapGraphEditor::InvalidateTapGraph()
{
    InvalidateGraph(graph);
}

NCombTapGraphEditor& MakeCombTapGraphEditor(NControl& parentControl, NCombTapSource& tapSource)
{
    return *new NCombTapGraphEditor(parentControl, NStringT<60>("CombTapGraph"), tapSource);
}
