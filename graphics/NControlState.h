#pragma once

#include <cstdint>

// The visual state of a control as styles and drawers see it: a byte of the bits below.
struct NControlState
{
    enum Enum : uint8_t
    {
        Enabled = 1,
        Focused = 2,
        Hover = 4,
        Pressed = 8,
    };
    using Set = uint8_t;
};
