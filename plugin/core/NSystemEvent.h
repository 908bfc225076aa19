#pragma once

#include <cstdint>

// A mouse or key event of the window system as host faces read it. The
// window system's own event carries more; these fields keep their meaning.
class NSystemEvent
{
public:
    // 0..2 button down (0 left, 1 and 2 other buttons), 3..5 up, 6..8
    // double click, 9 move, 10 wheel, 13 and 14 keys; -1 once handled.
    int32_t type = 9;
    int32_t x = 0;
    int32_t y = 0;
    static constexpr uint8_t kLeft = 1;
    static constexpr uint8_t kMiddle = 2;
    static constexpr uint8_t kRight = 4;
    static constexpr uint8_t kCommand = 16;
    static constexpr uint8_t kOption = 32;
    static constexpr uint8_t kShift = 64;
    uint8_t flags = 0;
};
