/*
 * Maps a vertical line's value to a 0..1 position across the graph and back, with text for its
 * label. The base class uses the value itself as the position; the logarithmic class overrides
 * both mappings, which must stay inverses of each other within the range.
 */
#include "gui/graphs/NLineGraphVertical.h"

#include <algorithm>
#include <cmath>

#include "base/strings/NUnitText.h"
#include "dsp/eq/NEqualizerBase.h"

double NLineGraphVertical::PutValueInto01(double lineValue)
{
    return std::clamp(lineValue, 0.0, 1.0);
}

double NLineGraphVertical::GetValueFrom01(double position)
{
    return std::clamp(position, 0.0, 1.0);
}

NStringT<60> NLineGraphVertical::GetValueText(NGraphEditor&, double lineValue)
{
    NStringT<60> text;
    text.InitializeFloat(lineValue, 2);
    return text;
}

void NLineGraphVerticalLogFrequency::Paint(NGraphEditor& graphEditor, NDrawer& drawer)
{
    // Re-read at each paint, so a changed marker pointer takes effect then; with a null marker the
    // earlier attachedValue stays.
    if (marker)
        attachedValue = marker->value;
    NLineGraphVertical::Paint(graphEditor, drawer);
}

double NLineGraphVerticalLogFrequency::PutValueInto01(double lineValue)
{
    // Three decades from 20 Hz.
    return std::clamp(lineValue * (1.0 / 3.0) - MINEQFREQUENCYLOG / 3.0, 0.0, 1.0);
}

// Position 0.5 gives 1.5 + log10 20, about 2.80, which is roughly 632 Hz.
double NLineGraphVerticalLogFrequency::GetValueFrom01(double position)
{
    return std::clamp(position * 3.0 + MINEQFREQUENCYLOG, MINEQFREQUENCYLOG, MAXEQFREQUENCYLOG);
}

NStringT<60> NLineGraphVerticalLogFrequency::GetValueText(NGraphEditor&, double lineValue)
{
    return NFREQUENCYTOSTRING(std::pow(10.0, lineValue));
}
