#pragma once

// The base style's fifty metrics: the default each takes when the style document does
// not set it, and how it scales with the size factor.

#include <cstdint>

#include "base/keywords/NStyleKeywords.h"

struct NBaseStyleMetrics
{
    enum Conversion : uint8_t
    {
        AsRead = 0,
        ScaleX = 1, // through ConvertStandardX
        ScaleY = 2, // through ConvertStandardY
    };

    static constexpr int Count = NStyleMetrics::KeywordCount;

    // Indexed by NStyleMetrics::Enum; the names are NStyleMetrics::Names.
    static constexpr int32_t Defaults[Count] = {
        4,   2,   2,   0,   1,  8, 1, 0, // 0..7 content spaces and borders, layout spaces
        14,  8,   14,  8,                // 8..11 list and tree items
        12,  12,  0,   4,   4,  0,       // 12..17 tab set and menu bar ends
        16,  16,  48,  48,               // 18..21 icon and bitmap limits
        6,   6,   3,   3,                // 22..25 splitters, window border
        255, 128, 255,                   // 26..28 text colours, automatic inversion
        0,   0,   0,   0,   32,          // 29..33 bar meters
        40,  200, 50,  0,                // 34..37 selectors and value buttons
        70,  35,  140, 230, 25,          // 38..42 graphs
        255, 255, 255, 255, 0,  0, 0,    // 43..49 units
    };

    // "WindowBorderSizeY" and "VSplitterSize" scale horizontally, "HSplitterSize" vertically.
    static constexpr uint8_t Conversions[Count] = {
        ScaleX, AsRead, ScaleX, AsRead, AsRead, ScaleX, ScaleX, ScaleX, // 0..7
        AsRead, AsRead, AsRead, AsRead,                                 // 8..11
        AsRead, AsRead, AsRead, AsRead, AsRead, AsRead,                 // 12..17
        ScaleX, ScaleY, ScaleX, ScaleY,                                 // 18..21
        ScaleY, ScaleX, ScaleX, ScaleX,                                 // 22..25
        AsRead, AsRead, AsRead,                                         // 26..28
        AsRead, AsRead, AsRead, AsRead, AsRead,                         // 29..33
        AsRead, AsRead, AsRead, AsRead,                                 // 34..37
        AsRead, AsRead, AsRead, AsRead, AsRead,                         // 38..42
        AsRead, AsRead, AsRead, AsRead, AsRead, AsRead, AsRead,         // 43..49
    };
};
