/*
 * Runs the shared line code of NLineGraphBase with the axis flag 1, and adds a variant on a
 * logarithmic frequency axis that copies its settings from a marker at each paint.
 */
#include "gui/graphs/framework/NLineGraphVertical.h"

#include <algorithm>
#include <cmath>

#include "base/strings/NUnitText.h"
#include "dsp/eq/NEqualizerBase.h"
#include "gui/graphs/framework/NGraphEditor.h"

void NLineGraphVertical::Paint(NGraphEditor& graphEditor, NDrawer& drawer)
{
    PaintLine(graphEditor, drawer, 1);
}

int NLineGraphVertical::Event(NGraphEditor& graphEditor, NSystemEventParams const& event)
{
    return LineEvent(graphEditor, event, 1);
}

int NLineGraphVertical::GetCursor(NGraphEditor& graphEditor, NVector2DT<int> position, NCursor**)
{
    return LineCursor(graphEditor, position, 1);
}

NStringT<60> NLineGraphVertical::GetValueText(NGraphEditor& graphEditor, double lineValue)
{
    return graphEditor.GetXUnitText(lineValue);
}

void NLineGraphVerticalLogFrequency::Paint(NGraphEditor& graphEditor, NDrawer& drawer)
{
    if (marker != nullptr)
    {
        // The pointer itself is taken over, so a drag writes straight into the marker's value.
        // Settings made on the graph are overwritten here.
        value = marker->value;
        OwnColor = marker->color;
        Name = marker->tag;
        namePosition = marker->tagPosition;
        nameSide = int8_t(std::clamp(marker->tagDirection, -1, 1));
        thickLine = marker->wide;
    }
    NLineGraphVertical::Paint(graphEditor, drawer);
}

// 200 Hz has the logarithm 2.301, which gives (2.301 - 1.301) / 3, about 0.333.
double NLineGraphVerticalLogFrequency::PutValueInto01(double lineValue)
{
    // Three decades from 20 Hz.
    return std::clamp(lineValue * (1.0 / 3.0) - MINEQFREQUENCYLOG / 3.0, 0.0, 1.0);
}

// The middle, 0.5, gives 1.301 + 1.5 = 2.801, about 632 Hz.
double NLineGraphVerticalLogFrequency::GetValueFrom01(double position)
{
    return std::clamp(position * 3.0 + MINEQFREQUENCYLOG, MINEQFREQUENCYLOG, MAXEQFREQUENCYLOG);
}

NStringT<60> NLineGraphVerticalLogFrequency::GetValueText(NGraphEditor&, double lineValue)
{
    return NFREQUENCYTOSTRING(std::pow(10.0, lineValue));
}
