/*
 * Builds the editor for the comb's tap points from what the tap source supplies: the points, the
 * zoom state and extra point options. The editor registers as the source's view, and its
 * destructor takes these links apart again.
 */
#include "gui/graphs/modules/NCombTapGraph.h"

void NCombTapGraph::PaintPointAxisLines(NGraphEditor& graphEditor, NDrawer& drawer, Point& point, NRectT<int> extent,
                                        NVector2DT<int> at, NColor axisColor, NColor pointColor)
{
    // The common body takes its first colour while markers are painted.
    NPullPointGraph<NCombTapPointList>::PaintPointAxisLines(graphEditor, drawer, point, extent, at, pointColor,
                                                            axisColor);
}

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
    // The source's options are added to the graph's own defaults; a bit the source leaves clear
    // does not switch a default off.
    graph.pointOptions = uint16_t(graph.pointOptions | source.GetTapGraphOptions());
    // The tap markers and their guide lines may reach 2 pixels past the field.
    graph.clipMargin = 2;
    // The only graph: its ranges become the editor's.
    AddGraph(graph, 1);
    source.SetTapGraphView(this);
}

NCombTapGraphEditor::~NCombTapGraphEditor()
{
    // Another editor may have registered since, and its registration must stay.
    if (source.GetTapGraphView() == this)
        source.SetTapGraphView(nullptr);
    RemoveGraph(graph);
    // The axes are members and are destroyed before the base editor, which must not keep pointers
    // to them.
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
