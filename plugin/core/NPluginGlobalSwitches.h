#pragma once

#include <atomic>

// Process-wide switches of block processing. The editor's style settings
// write them; the audio thread only reads them. Any thread; no lock.
struct NPluginGlobalSwitches
{
    // Plug-ins stop processing after a stretch of silence in and out.
    static inline std::atomic<bool> PluginSleepOnSilence{true};
    // A block that finds the processing lock busy is silent instead of the
    // latency-matched input.
    static inline std::atomic<bool> SilenceWhenBusy{false};
};
