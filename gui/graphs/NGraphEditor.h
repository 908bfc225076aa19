#pragma once

#include <vector>

#include "base/core/NColor.h"
#include "base/core/NRectT.h"
#include "base/core/NVector2DT.h"
#include "base/strings/NString.h"

class NDrawer;
class NGraph;
struct NSystemEventParams;

// Graph editors. The unit-name callbacks turn a number into the text the editor shows for
// it (any thread; they allocate only for long texts). The rest is the least form of the
// editor its graphs need until the graphs code defines it: the graph list, the event and
// paint passes over it, and the geometry the graphs read. GUI thread.
class NGraphEditor
{
public:
    NGraphEditor() = default;
    NGraphEditor(NGraphEditor const&) = delete;
    NGraphEditor& operator=(NGraphEditor const&) = delete;
    // Unlinks every graph still in the list; the graphs are not owned.
    ~NGraphEditor();

    // The number with two decimals.
    static NStringT<60> NumberUnitNameCallback(double number);
    // The decibel text of the number squared (a square-root gain).
    static NStringT<60> VolumeUnitNameCallback(double number);
    // The percent text of a fraction.
    static NStringT<60> PercentsUnitNameCallback(double number);
    // The frequency text of 10^value (a logarithmic frequency axis).
    static NStringT<60> LogFrequencyUnitNameCallback(NGraphEditor* editor, double value);
    // The value as a gain: "+3.00 dB".
    static NStringT<60> GainUnitNameCallback(NGraphEditor* editor, double value);

    // Allocates. Appends the graph, or puts it first when front is set, and links it here; a
    // graph linked to another editor leaves that one first.
    void AddGraph(NGraph& graph, char front);
    // Takes the graph out of the list and unlinks it; nothing when it is not here.
    void RemoveGraph(NGraph& graph);
    // Offers the event to the graphs in list order (those with option bits 0 and 1 set) and
    // stops at the first that consumes it; 1 when one did.
    int Event(NSystemEventParams const& event);
    // Paints every graph in list order.
    void Paint(NDrawer& drawer);
    // Stores the text and colour of the label shown next to the pointer.
    void PaintCursorText(NDrawer& drawer, NStringT<60>& labelText, NColor labelColor);

    std::vector<NGraph*> graphs;
    // Subtracted from event positions.
    NVector2DT<int> origin;
    NRectT<int> rect;
    // Painting is clipped to it; presses outside it are not consumed.
    NRectT<int> graphArea;
    // Visible start and end of each axis as fractions 0..1 of a graph's range.
    double visibleStartX = 0.0, visibleEndX = 1.0, visibleStartY = 0.0, visibleEndY = 1.0;
    NVector2DT<int> cursorAnchor;
    NStringT<60> cursorText;
    NColor cursorColor;
};
