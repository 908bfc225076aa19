#pragma once

// What a style takes for a metric its definition does not set, and how the value
// converts: 0 a plain number, 1 a horizontal and 2 a vertical length in standard units.
// Indexed by NStyleMetrics::Enum. Entries left 0 here are plain zeros until the parts
// that read them give their own.

#include <cstdint>

#include "base/keywords/NStyleKeywords.h"

struct NStyleMetricsDefaults
{
    static constexpr int Count = NStyleMetrics::KeywordCount;

    static constexpr int32_t Defaults[Count] = {
        0, 0, 0, 0, 0, 0,  // 0..5 content spaces and borders, layout spaces
        1,                 // 6 ScrollerLayoutSpace
        0,                 // 7 LabelSpace
        14, 8, 14, 8,      // 8..11 list and tree rows and check boxes, standard units
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 12..21
        6, 6,              // 22 HSplitterSize, 23 VSplitterSize
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 24..33
        40,                // 34 SelectorGradient
        200,               // 35 SelectorAlpha
        50,                // 36 ValueButtonAlpha
        0,                 // 37 ValueButtonColorize
        0, 0, 0, 0, 0,     // 38..42
        255, 255, 255, 255, // 43..46 unit alphas
        0, 0, 0,           // 47..49 unit colorize amounts
    };

    static constexpr uint8_t ConvertStandard[Count] = {
        0, 0, 0, 0, 0, 0,
        1, // ScrollerLayoutSpace
        1, // LabelSpace
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        2, // HSplitterSize
        1, // VSplitterSize
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0,
        0, 0, 0, 0, 0,
        0, 0, 0, 0,
        0, 0, 0,
    };
};
