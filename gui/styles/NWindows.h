#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/saturation/NSaturationSettings.h"

// Process-wide window and style settings, loaded and saved with the graphics settings.
// Written on the main thread.
struct NWindows
{
    // Enables the anti-aliased saturation curves everywhere; stored as "SaturationAntialiasing"
    // only when off, and on when the key is missing. The DSP layer owns the switch.
    static inline std::atomic<uint8_t>& SaturationAntialiasing = NSaturationSettings::Antialiasing;
};
