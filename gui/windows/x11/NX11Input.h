#pragma once

// X input turned into the native records both backends share (zn::appkit::ZnNativeEvent),
// so one translation (the editor view's) serves X11 and the headless backend alike.
// Main thread.

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "platform/layers/appkit/ZnNativeEvent.h"

// The server's keyboard mapping (core protocol, first group). Key events are looked up
// here rather than through the event's display, so the translation makes no X call and
// trusts no pointer of the event. Read again after a MappingNotify.
class NX11Keymap
{
public:
    // Reads the display's mapping; false (and an empty map) when the server gives none.
    // Allocates.
    bool Load(Display* display);
    // A given table: perKeycode keysyms for each keycode from minKeycode on. Allocates.
    void Assign(int minKeycode, int perKeycode, std::vector<KeySym> keysyms);
    // The keysym at a level of a keycode; NoSymbol outside the map. Never allocates.
    KeySym Get(unsigned keycode, int level) const noexcept;

private:
    std::vector<KeySym> syms;
    int firstKeycode = 0;
    int perKeycode = 0;
};

// What the translation needs to know of the view an event is for.
struct NX11ViewGeometry
{
    // The view object the records name (the backend's view).
    void* view = nullptr;
    // The view's height in device pixels and its device pixels per point.
    int heightPixels = 0;
    double scale = 1.0;
    // Without a map key events make no record.
    NX11Keymap const* keymap = nullptr;
};

// What carries over from one X event to the next: held buttons, modifiers as native
// flags, and the last press for click counting.
struct NX11InputState
{
    // Presses of one button within this time and distance of the last count up.
    static constexpr Time kDoubleClickMs = 500;
    static constexpr int kDoubleClickPixels = 4;

    uint32_t modifierFlags = 0;
    // The buttons held once the event has happened (bit 0 left, 1 right, 2 middle, as the
    // system's button query answers); the backend hands them to that query.
    int pressedButtons = 0;
    Time lastPressTime = 0;
    unsigned lastPressButton = 0;
    int lastPressX = 0;
    int lastPressY = 0;
    int clickCount = 0;
};

// Turns one X event of a view into its native record. False when the event makes none
// (a key without a character, a button beyond 7, a wheel button's release, a crossing
// caused by a grab, an event of another kind). Any field values are safe. Never
// allocates.
bool NX11TranslateEvent(XEvent const& event, NX11ViewGeometry const& view, NX11InputState& state,
                        zn::appkit::ZnNativeEvent& out);
