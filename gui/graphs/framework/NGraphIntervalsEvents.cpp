// The interval graph's answers to the mouse: drags, the wheel, clicks, text entry and cursors.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/events/NEventProcessor.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/framework/NGraphIntervals.h"
#include "params/values/NValue.h"

namespace
{
// Indices rest at -1 when nothing is dragged, and 0 is a valid first limit or interval, so the
// test is >= 0 rather than a test for non-zero.
bool IsDragged(int32_t index)
{
    return index >= 0;
}
} // namespace

// ---- events ----

int NGraphIntervals::Event(NGraphEditor& graphEditor, NSystemEventParams const& event)
{
    // The lists are brought up to date first and vanished drags are ended next, because the move
    // branches below index limits and intervals with the drag members without a range check of
    // their own.
    Synchronise();
    EndVanishedDrags();
    contact = event.contact;
    // The hit tests and the column arithmetic expect positions relative to the editor control,
    // while the event's position still includes the control's origin in the window.
    NVector2DT<int> const at(event.x - graphEditor.originInWindow.x, event.y - graphEditor.originInWindow.y);
    bool const shift = (event.flags & NSystemEvent::kShift) != 0;
    bool const command = (event.flags & NSystemEvent::kCommand) != 0;
    // Only a left press and a double click ask for this. Moves and releases are handled outside
    // the client rectangle too, so a drag goes on when the pointer leaves the control.
    bool const inside = graphEditor.clientRect.Contains(at.x, at.y);
    switch (event.type)
    {
    case NSystemEventParams::kLeftDown:
    {
        if (!inside || intervals.empty())
            return 0;
        // Forgets the value an earlier Shift press picked. The release opens the text dialog only
        // if this member is set, and OnEditText writes to it later, so it has to outlive the click
        // itself.
        editTarget = nullptr;
        lastMouse = at;
        int const i = GetIntervalAtPos(graphEditor, at);
        int const limit = GetLimitAtPos(graphEditor, at);
        // With Shift the press picks the value to type on release; else it starts a drag.
        auto const press = [&](NValue* target, int kind, int index, int32_t& dragged) {
            if (shift)
            {
                editTarget = target;
                editKind = kind;
                editIndex = index;
            }
            else
                dragged = index;
        };
        // The order decides which element wins where several overlap: X value, limit, button,
        // centre handle, then the value bar. GetCursor tests in the same order so that the cursor
        // matches what a press would grab; a change here belongs there as well.
        if (IsIntervalValueXAtPos(graphEditor, i, at))
            press(intervals[size_t(i)]->valueX, 2, i, draggedValueX);
        else if (limit >= 0)
            press(limits[size_t(limit)]->value, 0, limit, draggedLimit);
        else if (GetButtonAtPos(graphEditor, i, at) >= 0)
        {
            // Buttons act on release.
        }
        else if (IsIntervalCenterPointAtPos(graphEditor, i, at))
        {
            // Interval i lies between limits i - 1 and i. With the pointer at column 300 and the
            // limits at 250 and 380, centreLeft becomes 50 and centreRight 80; the move code
            // rebuilds both limits from these distances.
            draggedCentre = i - 1;
            centreLeft = double(at.x) - LimitColumn(i - 1);
            centreRight = LimitColumn(i) - double(at.x);
        }
        else if (IsIntervalValueAtPos(graphEditor, i, at))
            press(intervals[size_t(i)]->value, 1, i, draggedValue);
        else if ((intervalFlags & kSelectable) == 0)
            return 0;
        return 1;
    }
    case NSystemEventParams::kRightDown:
        // Taken, so that the release comes here.
        return 1;
    case NSystemEventParams::kLeftUp:
    {
        // Shift has to be down at the press, which sets the target, and still down at the release.
        if (editTarget != nullptr && shift)
            OpenTextDialog(graphEditor);
        // A release that ends a drag returns before the click code, so dragging neither presses a
        // button nor changes the selection.
        if (IsDragged(draggedLimit) || IsDragged(draggedValue) || IsDragged(draggedValueX) || IsDragged(draggedCentre))
        {
            EndDrags();
            graphEditor.Invalidate();
            return 1;
        }
        int const i = GetIntervalAtPos(graphEditor, at);
        if (i < 0)
            return 0;
        int const button = GetButtonAtPos(graphEditor, i, at);
        if (button >= 0)
        {
            // The button's state is not touched here; changing it is left to the handlers of this
            // event.
            OnButton.Execute(NEventProcessor::Global, NOnItemParams<NVector2DT<int>>(this, NVector2DT<int>(i, button)));
            return 1;
        }
        if ((intervalFlags & kSelectable) == 0)
            return 0;
        *selected = (intervalFlags & kClickDeselects) != 0 && *selected == i ? -1 : i;
        // The new selection is stored before the event goes out, so handlers already read it
        // through selected. With interval 2 selected, a click on it gives -1 if kClickDeselects is
        // set; otherwise it stays 2 and the event is still raised.
        selectionChanged = true;
        OnSelectionChanged.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
        graphEditor.Invalidate();
        return 1;
    }
    case NSystemEventParams::kRightUp:
        // The item is the click position, and the event is raised whether or not an interval lies
        // there.
        OnRightClick.Execute(NEventProcessor::Global, NOnItemParams<NVector2DT<int>>(this, at));
        return 1;
    case NSystemEventParams::kLeftDoubleClick:
    {
        if (!inside)
            return 0;
        int const i = GetIntervalAtPos(graphEditor, at);
        if (i < 0)
            return 0;
        if (IsIntervalValueXAtPos(graphEditor, i, at))
        {
            OnValueXDoubleClick.Execute(NEventProcessor::Global, NOnItemParams<int>(this, i));
            return 1;
        }
        // A limit or a button lying over the bar takes precedence, so a double click on one of
        // them is not reported as one on the value.
        if (GetLimitAtPos(graphEditor, at) < 0 && GetButtonAtPos(graphEditor, i, at) < 0 &&
            IsIntervalValueAtPos(graphEditor, i, at))
        {
            OnValueDoubleClick.Execute(NEventProcessor::Global, NOnItemParams<int>(this, i));
            return 1;
        }
        return 0;
    }
    case NSystemEventParams::kMouseMove:
    {
        if (IsDragged(draggedValue))
        {
            // With Command the value moves relative to the last position, 0.001 per pixel: 20
            // pixels up add 0.02, since y grows downwards. Without it the value takes the height
            // of the pointer directly.
            NValue* v = intervals[size_t(draggedValue)]->value;
            if (v != nullptr)
                v->SetRatio(command ? std::clamp(v->GetRatio() + (lastMouse.y - at.y) * 0.001, 0.0, 1.0)
                                    : PixelToValueY(double(at.y)));
            lastMouse = at;
            RaiseImmediately(OnValueChanged, draggedValue);
        }
        else if (IsDragged(draggedValueX))
        {
            NValue* v = intervals[size_t(draggedValueX)]->valueX;
            if (v != nullptr)
            {
                if (command)
                    v->SetRatio(std::clamp(v->GetRatio() + (at.x - lastMouse.x) * 0.001, 0.0, 1.0));
                else
                {
                    double left = 0.0, right = 0.0;
                    ValueXSpan(graphEditor, draggedValueX, left, right);
                    // A span without width leaves the ratio as it is and avoids a division by
                    // zero. For a span from 100 to 300, column 150 gives 0.25 and column 350 is
                    // clamped to 1.
                    if (right - left > 0.0)
                        v->SetRatio(std::clamp((at.x - left) / (right - left), 0.0, 1.0));
                }
            }
            lastMouse = at;
            RaiseImmediately(OnValueXChanged, draggedValueX);
        }
        else if (IsDragged(draggedLimit))
        {
            // The fine drag adds 0.0002 per pixel, so 50 pixels to the right add 0.01.
            NValue* v = limits[size_t(draggedLimit)]->value;
            if (v != nullptr)
                v->SetRatio(command ? std::clamp(v->GetRatio() + (at.x - lastMouse.x) * 0.0002, 0.0, 1.0)
                                    : PixelToValueX(double(at.x)));
            lastMouse = at;
            // First greater than last means an empty range, so that RaiseLimitChanged reports only
            // the limits pushed by this move.
            pushedFirst = 0;
            pushedLast = -1;
            // The order is restored before the events are raised, so handlers see ascending
            // limits.
            FixIntervalLimit(draggedLimit);
            RaiseLimitChanged(draggedLimit);
        }
        else if (IsDragged(draggedCentre))
        {
            int const a = draggedCentre, b = draggedCentre + 1;
            NValue* va = limits[size_t(a)]->value;
            NValue* vb = limits[size_t(b)]->value;
            if (!command)
            {
                double const dy = double(at.y - lastMouse.y);
                // Moving down narrows the interval from both sides: distances of 50 and 80 become
                // 40 and 70 after 10 pixels. The floor of 0 keeps each limit on its own side of
                // the pointer.
                centreLeft = std::max(centreLeft - dy, 0.0);
                centreRight = std::max(centreRight - dy, 0.0);
                if (va != nullptr)
                    va->SetRatio(PixelToValueX(at.x - centreLeft));
                if (vb != nullptr)
                    vb->SetRatio(PixelToValueX(at.x + centreRight));
                lastMouse = at;
            }
            else
            {
                // In a fine drag both limits share the sideways step of 0.0002 per pixel, which
                // shifts the interval without changing its width until a limit is clamped at 0 or
                // 1.
                double const dx = (at.x - lastMouse.x) * 0.0002;
                double const dy = (at.y - lastMouse.y) * 0.0002;
                if (va != nullptr)
                    va->SetRatio(std::clamp(va->GetRatio() + dx - dy, 0.0, 1.0));
                if (vb != nullptr)
                    vb->SetRatio(std::clamp(vb->GetRatio() + dx + dy, 0.0, 1.0));
                // A fine drag keeps the pointer where it was; a touch contact is never moved.
                if (at.x != lastMouse.x || at.y != lastMouse.y)
                    lastMouse = graphEditor.SetCursorPos(lastMouse, at, char(contact > 0 ? 1 : 0));
            }
            pushedFirst = 0;
            pushedLast = -1;
            // Both limits were set, so the neighbours of each have to be put in order; the events
            // follow only when both passes are done.
            FixIntervalLimit(a);
            FixIntervalLimit(b);
            RaiseLimitChanged(a, b);
        }
        else
        {
            // The texts near the mouse follow it.
            graphEditor.Invalidate();
            return 0;
        }
        graphEditor.Invalidate();
        return 1;
    }
    case NSystemEventParams::kWheel:
    {
        // With a modifier held the wheel is reported as not handled, and no value changes.
        if (intervals.empty() ||
            (event.flags & (NSystemEvent::kCommand | NSystemEvent::kOption | NSystemEvent::kShift)) != 0)
            return 0;
        int const i = GetIntervalAtPos(graphEditor, at);
        NValue* v = i >= 0 ? intervals[size_t(i)]->value : nullptr;
        if (v == nullptr)
            return 0;
        int const delta = event.wheel;
        // Deltas from 120 up are scaled, smaller ones count as one whole step by their sign: 240
        // gives 2 steps and adds 0.02, -60 gives -1 and takes off 0.01, and 0 changes nothing.
        double const steps = std::abs(delta) >= 120 ? double(delta) / 120.0 : double((delta > 0) - (delta < 0));
        v->SetRatio(v->GetRatio() + steps * 0.01);
        RaiseImmediately(OnValueChanged, i);
        graphEditor.Invalidate();
        return 1;
    }
    case NSystemEventParams::kMouseLeave: graphEditor.Invalidate(); return 0;
    default: return 0;
    }
}

// ---- text editing ----

void NGraphIntervals::OpenTextDialog(NGraphEditor& graphEditor)
{
    // Must not be null; the release handler checks this before it calls.
    NValue* const target = editTarget;
    if (textDialog != nullptr)
    {
        // The handler is removed before the delete, so destroying the old dialog does not call
        // back into OnTextDialogDestroyed.
        textDialog->OnDestroy.Delete(this);
        delete textDialog;
        textDialog = nullptr;
    }
    // Filters are stateless shared objects: the window reads through them, never changes them.
    NCharFilter::Interface& filter = const_cast<NCharFilter::Interface&>(target->GetCharFilter());
    textDialog = new NEditTextDialog(graphEditor, NStringT<60>("ValueByText"), NStringT<60>("Enter new value"),
                                     target->GetText(), 1, filter, 0, 0, 0);
    textDialog->OnDestroy.Add(this, &NGraphIntervals::OnTextDialogDestroyed);
    // The value adapts the dialog and the text handler is attached before the dialog is shown, so
    // both are in place when the user starts typing.
    target->CustomizeTextEditor(*textDialog);
    textDialog->OnTextEntered.Add(this, &NGraphIntervals::OnEditText);
    textDialog->ShowModal();
}

// Only clears the pointer and deletes nothing, because the dialog is already being destroyed. The
// sender is compared with the dialog's NControl address, and a notification from another control
// leaves the pointer alone.
void NGraphIntervals::OnTextDialogDestroyed(NOnNotifyParams& params)
{
    if (params.sender == static_cast<NControl*>(textDialog))
        textDialog = nullptr;
}

// A limit typed as text is put in order as a dragged one is, so the limits never stand
// out of order (a crossover would get bands of negative width).
void NGraphIntervals::OnEditText(NOnStringParams& params)
{
    if (textDialog == nullptr || editTarget == nullptr)
        return;
    editTarget->SetText_(params.GetText());
    // Runs before the limits are ordered and the events are raised, so both work with the value it
    // leaves behind.
    editTarget->EnsureRange();
    if (Editor != nullptr)
        Editor->Invalidate();
    switch (editKind)
    {
    case 0:
        // The index was stored at the Shift press and the list may have changed since, so it is
        // checked before FixIntervalLimit uses it.
        if (editIndex >= 0 && editIndex < int(limits.size()))
        {
            pushedFirst = 0;
            pushedLast = -1;
            FixIntervalLimit(editIndex);
            RaiseLimitChanged(editIndex);
        }
        break;
    case 1: RaiseImmediately(OnValueChanged, editIndex); break;
    case 2: RaiseImmediately(OnValueXChanged, editIndex); break;
    default: break;
    }
}

int NGraphIntervals::GetCursor(NGraphEditor& graphEditor, NVector2DT<int> position, NCursor**)
{
    Synchronise();
    EndVanishedDrags();
    // A running drag decides the cursor before the position is looked at, so the cursor stays the
    // same while the pointer passes over other elements.
    if (IsDragged(draggedValue))
        return 11;
    if (IsDragged(draggedValueX) || IsDragged(draggedLimit))
        return 12;
    if (IsDragged(draggedCentre))
        return 13;
    int const i = GetIntervalAtPos(graphEditor, position);
    if (i < 0)
        return -1;
    if (IsIntervalValueXAtPos(graphEditor, i, position) || GetLimitAtPos(graphEditor, position) >= 0)
        return 12;
    if (GetButtonAtPos(graphEditor, i, position) >= 0 || IsIntervalCenterPointAtPos(graphEditor, i, position))
        return 4;
    if (IsIntervalValueAtPos(graphEditor, i, position))
        return 11;
    // Over the bare area of an interval the result depends on whether a click there could select
    // it.
    return (intervalFlags & kSelectable) != 0 ? 0 : -1;
}
