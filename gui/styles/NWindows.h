#pragma once

#include <cstdint>

// Process-wide window and style settings, loaded and saved with the graphics settings.
// Plain statics: written on the main thread, read by the audio thread at configuration time.
struct NWindows
{
    // Enables the anti-aliased saturation curves everywhere; stored as "SaturationAntialiasing"
    // only when off, and on when the key is missing.
    static inline uint8_t SaturationAntialiasing = 1;
};
