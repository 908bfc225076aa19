#pragma once

// X input turned into the native records both backends share (zn::appkit::ZnNativeEvent),
// so one translation (the editor view's) serves X11 and the headless backend alike.
// Main thread.

#include <X11/Xlib.h>

#include <cstdint>

#include "platform/layers/appkit/ZnNativeEvent.h"

// What the translation needs to know of the view an event is for.
struct NX11ViewGeometry
{
    // The view object the records name (the backend's view).
    void* view = nullptr;
    // The view's height in device pixels and its device pixels per point.
    int heightPixels = 0;
    double scale = 1.0;
};

// What carries over from one X event to the next: held buttons, modifiers as native
// flags, and the last press for click counting.
struct NX11InputState
{
    uint32_t modifierFlags = 0;
    int pressedButtons = 0;
    Time lastPressTime = 0;
    unsigned lastPressButton = 0;
    int lastPressX = 0;
    int lastPressY = 0;
    int clickCount = 0;
};

// Turns one X event of a view into its native record. False when the event makes none
// (an unmapped key, a horizontal wheel button, an event of another kind).
bool NX11TranslateEvent(XEvent const& event, NX11ViewGeometry const& view, NX11InputState& state,
                        zn::appkit::ZnNativeEvent& out);
