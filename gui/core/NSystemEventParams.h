#pragma once

#include <cstdint>

// Least form of a mouse, wheel, key or focus event as the window system hands it to a
// control, until the GUI framework core defines it. Positions are window pixels.
struct NSystemEventParams
{
    // type: 0 left press, 1 right press, 3 left release, 4 right release, 6 left double-click,
    // 9 move, 10 wheel, 17 focus lost (the values graphs test).
    int32_t type = 0;
    int32_t x = 0;
    int32_t y = 0;
    // 16 Command, 32 Option, 64 Shift.
    uint8_t flags = 0;
    // 120 per notch.
    int32_t wheelDelta = 0;
    // 0 is the mouse.
    int32_t contact = 0;
};
