#pragma once

// A vertical line at an attached value that the user may drag. The value maps to a
// position 0..1 of the graph's width through PutValueInto01 and back through
// GetValueFrom01; GetValueText labels it. Least form until the graphs code fills the
// painting and dragging: nothing is drawn and no event handled. GUI thread.

#include "base/strings/NString.h"
#include "gui/graphs/NGraph.h"

struct NEqualizerMarkerLine;

class NLineGraphVertical : public NGraph
{
public:
    ~NLineGraphVertical() override = default;

    void Paint(NGraphEditor&, NDrawer&) override {}
    // The linear mapping, clamped to 0..1.
    virtual double PutValueInto01(double lineValue);
    virtual double GetValueFrom01(double position);
    virtual NStringT<60> GetValueText(NGraphEditor& graphEditor, double lineValue);

    // The value shown; not owned. Nothing is painted without one.
    double* attachedValue = nullptr;
};

// The line at a log10 frequency in Hz, spanning log10 20 .. log10 20000. It shows an
// equaliser's section line: the value and looks come from the engine's marker settings.
class NLineGraphVerticalLogFrequency : public NLineGraphVertical
{
public:
    explicit NLineGraphVerticalLogFrequency(NEqualizerMarkerLine const* markerLine = nullptr) : marker(markerLine) {}
    ~NLineGraphVerticalLogFrequency() override = default;

    // Attaches the marker's value, then paints.
    void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;
    double PutValueInto01(double lineValue) override;
    double GetValueFrom01(double position) override;
    // The frequency text of 10^value Hz.
    NStringT<60> GetValueText(NGraphEditor& graphEditor, double lineValue) override;

    NEqualizerMarkerLine const* marker;
};
