#pragma once

// A vertical line at an owner's X value (a frequency, a position in a sample). GUI thread.

#include "base/strings/NString.h"
#include "gui/graphs/framework/NLineGraphBase.h"

struct NEqualizerMarkerLine;

class NLineGraphVertical : public NLineGraphBase
{
public:
    ~NLineGraphVertical() override = default;

    void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;
    int Event(NGraphEditor& graphEditor, NSystemEventParams const& event) override;
    int GetCursor(NGraphEditor& graphEditor, NVector2DT<int> position, NCursor** cursor) override;
    // The editor's X-unit text.
    NStringT<60> GetValueText(NGraphEditor& graphEditor, double lineValue) override;
};

// The line at a log10 frequency in Hz, spanning log10 20 .. log10 20000. It shows an
// equaliser's section line: the value and looks come from the engine's marker settings.
class NLineGraphVerticalLogFrequency : public NLineGraphVertical
{
public:
    explicit NLineGraphVerticalLogFrequency(NEqualizerMarkerLine const* markerLine = nullptr) : marker(markerLine) {}
    ~NLineGraphVerticalLogFrequency() override = default;

    // Takes the marker's value, colour, tag and width, then paints.
    void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;
    // Clamped to the three decades.
    double PutValueInto01(double lineValue) override;
    double GetValueFrom01(double position) override;
    // The frequency text of 10^value Hz.
    NStringT<60> GetValueText(NGraphEditor& graphEditor, double lineValue) override;

    NEqualizerMarkerLine const* marker;
};
