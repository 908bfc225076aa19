#pragma once

// The value control changed by dragging up and down (or left and right), by the wheel,
// the arrow, Home and End keys, and by clicks that edit, cycle, reset or tap tempo. The
// pointer is held at the press point while dragging, so a drag has no screen-edge limit,
// and travel is turned into steps independent of the screen's pixel density. Main
// thread.

#include <cstdint>

#include "base/core/NVector2DT.h"
#include "gui/widgets/NControlValue.h"

class NControlValueVerticalDragging : public NControlValue
{
public:
    // Bits of dragFlags.
    enum DragFlag : int
    {
        kDragging = 0,
        // A click opens the value-set menu instead of dragging.
        kClickOpensValueSet = 1,
        // A click cycles the value instead of dragging.
        kClickCycles = 2,
        // Coarse drags of continuous values multiply by 2 instead of 4.
        kHalfCoarse = 3,
        // Dragging runs left to right instead of bottom to top.
        kHorizontalDrag = 4,
    };
    // Drag units per pixel at DPI factor 1.
    static constexpr int kUnitsPerPixel = 4;
    // Wheel amount of one notch.
    static constexpr int kWheelNotch = 120;

    // Main thread; allocates. A value control without a maximum value.
    NControlValueVerticalDragging(NControl& parent, NStringT<60> const& id, NValue* value, char own);
    ~NControlValueVerticalDragging() override;

    void GetHelpInfo(NXmlItem& item) override;
    bool HasHelpInfo() override { return true; }
    int Event(NSystemEventParams const& event) override;
    int GetCursor(NVector2DT<int> position, NCursor** cursor) override;
    // A value bound later (the layout loader's controls get theirs from the definition)
    // sets the drag step as the constructor does for its value.
    void SetValue(NValue* value, char own) override;
    void LoadDefinition(NXmlItem& item) override;
    // Whether a press at the local point edits instead of dragging; never here.
    virtual char IsTextArea(NVector2DT<int> const& point);
    // Ends a drag.
    virtual void FinishDragging();

    bool HasDragFlag(int bit) const noexcept { return (dragFlags >> bit & 1u) != 0; }
    void SetDragFlag(int bit, bool on) noexcept
    {
        dragFlags = uint8_t(on ? dragFlags | (1u << bit) : dragFlags & ~(1u << bit));
    }
    bool IsDragging() const noexcept { return HasDragFlag(kDragging); }

    // Mouse position of the last drag step, local to the control.
    NVector2DT<int> lastPosition;
    // Drag units per value step.
    int32_t stepDivisor = 1;
    // Drag units not yet turned into steps.
    int32_t dragRemainder = 0;
    // The value's ratio when the drag began; Escape and Backspace restore it.
    double savedRatio = 0.0;
    uint8_t dragFlags = 0;

private:
    void BeginDrag(NVector2DT<int> const& point);
    // Text entry, or the value-set menu for a discrete value with one.
    void EditValue();
    void DragTo(NSystemEventParams const& event, NVector2DT<int> const& point);
    int KeyDown(NSystemEventParams const& event);
    int KeyUp(NSystemEventParams const& event);
    void EndMaxTap();
};
