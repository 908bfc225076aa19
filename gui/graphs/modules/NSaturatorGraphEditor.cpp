/*
 * Wires a curve graph and a level line to one curve source, inside an editor that this object
 * allocates and deletes, and registers as the source's display.
 */
#include "gui/graphs/modules/NSaturatorGraphEditor.h"

#include "gui/graphs/framework/NGraphEditor.h"

void NSaturatorLevelIndicator::Paint(NGraphEditor& graphEditor, NDrawer& drawer)
{
    indicatorPosition = owner != nullptr ? owner->GetCurveInputLevel() : 0.0;
    NLineGraphIndicatorVertical::Paint(graphEditor, drawer);
}

NSaturatorGraphEditor::NSaturatorGraphEditor(NControl& parentControl, NStringT<60> const& controlId,
                                             NSaturationCurveSource& source)
    : curveSource(source)
{
    graph.owner = &source;
    indicator.owner = &source;
    editor = new NGraphEditor(parentControl, controlId);
    editor->AxisRendererX = &inputAxis;
    editor->AxisRendererY = &outputAxis;
    // The curve gives the editor its ranges (input and output 0..1); the line goes on top.
    editor->AddGraph(graph, 1);
    editor->AddGraph(indicator, 0);
    // Registered last, because RepaintIndicator needs the editor and the line in place.
    source.SetCurveDisplay(this);
}

NSaturatorGraphEditor::~NSaturatorGraphEditor()
{
    // Unregistered before the editor is deleted, so the source no longer holds a display whose
    // editor is gone.
    curveSource.SetCurveDisplay(nullptr);
    delete editor;
}

void NSaturatorGraphEditor::RepaintIndicator()
{
    editor->InvalidateGraphImmediately(indicator);
}
