/*
 * Runs the shared line code of NLineGraphBase with the axis flag 0, so the value moves along Y;
 * positions equal values, and the text shown during a drag comes from the editor's Y unit.
 */
#include "gui/graphs/framework/NLineGraphHorizontal.h"

#include "gui/graphs/framework/NGraphEditor.h"

void NLineGraphHorizontal::Paint(NGraphEditor& graphEditor, NDrawer& drawer)
{
    PaintLine(graphEditor, drawer, 0);
}

int NLineGraphHorizontal::Event(NGraphEditor& graphEditor, NSystemEventParams const& event)
{
    return LineEvent(graphEditor, event, 0);
}

int NLineGraphHorizontal::GetCursor(NGraphEditor& graphEditor, NVector2DT<int> position, NCursor**)
{
    return LineCursor(graphEditor, position, 0);
}

double NLineGraphHorizontal::PutValueInto01(double lineValue)
{
    return lineValue;
}

double NLineGraphHorizontal::GetValueFrom01(double position)
{
    return position;
}

NStringT<60> NLineGraphHorizontal::GetValueText(NGraphEditor& graphEditor, double lineValue)
{
    return graphEditor.GetYUnitText(lineValue);
}
