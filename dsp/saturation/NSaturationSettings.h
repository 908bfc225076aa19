#pragma once

#include <atomic>
#include <cstdint>

// Process-wide saturation settings. The styles layer writes them on the main
// thread (it loads and saves them with the graphics settings); the audio
// thread reads them when a saturator is configured.
struct NSaturationSettings
{
    // Enables the anti-aliased saturation curves everywhere.
    static inline std::atomic<uint8_t> Antialiasing{1};
};
