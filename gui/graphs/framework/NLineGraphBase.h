#pragma once

// The common state of the marker lines: a line at an owner's value that the user drags,
// with an optional name on a small coloured label along it. The value maps to a position
// through PutValueInto01 and back through GetValueFrom01 (the identity here; owners derive
// a dB or logarithmic scale). Every change by the mouse raises OnChange at once. The graph
// does not own the value. GUI thread.

#include <cstdint>

#include "base/core/NRectT.h"
#include "base/core/NVector2DT.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/strings/NString.h"
#include "gui/graphs/framework/NGraphWithRanges.h"

class NLineGraphBase : public NGraphWithRanges<NGraphWithRangesBase>
{
public:
    NLineGraphBase();
    ~NLineGraphBase() override = default;

    virtual double PutValueInto01(double lineValue);
    virtual double GetValueFrom01(double position);
    // The text shown while dragging; the axis's unit text in the two lines.
    virtual NStringT<60> GetValueText(NGraphEditor& graphEditor, double lineValue);

    // The label of a line given by its end points (left = right for a vertical line, top =
    // bottom for a horizontal one); records nameRect.
    void PaintName(NGraphEditor& graphEditor, NDrawer& drawer, NRectT<int> line, char vertical);

    // In editor pixels; (0, 0, -1, -1) while no label is shown.
    NRectT<int> nameRect{0, 0, -1, -1};
    // The pointer that started the drag (0 for the mouse); -1 while idle.
    int32_t dragPointer = -1;
    // The owner's value; null paints nothing and passes every event on.
    double* value = nullptr;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnChange;
    bool showValueWhileDragging = true;
    // 0 = top (left) end, 1 = bottom (right) end.
    double namePosition = 0.0;
    // -1, 0 or 1: the label's side of the line.
    int8_t nameSide = 0;
    bool thickLine = false;
    NVector2DT<int> lastMouse;
    int32_t grabOffset = 0;

protected:
    // The shared bodies of the two lines; vertical picks the axis.
    void PaintLine(NGraphEditor& graphEditor, NDrawer& drawer, char vertical);
    int LineEvent(NGraphEditor& graphEditor, NSystemEventParams const& event, char vertical);
    int LineCursor(NGraphEditor& graphEditor, NVector2DT<int> position, char vertical);

private:
    // The line's pixel on its axis, before rounding.
    double LinePixel(char vertical);
    // Touch contacts (contact above 0) get twice the mouse's tolerance.
    bool Hit(NGraphEditor& graphEditor, NVector2DT<int> mouse, char vertical, int32_t contact);

    // Modifiers of the last event of a drag, for the cursor: nothing else reports them.
    uint8_t dragFlags = 0;
};
