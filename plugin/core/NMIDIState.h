#pragma once

#include <atomic>
#include <cstdint>

// Tempo and transport of the current block, handed to every module.
// Written by the audio thread at the start of a block; read by the modules
// on the same thread.
struct NMIDIState
{
    // Bits of transportFlags.
    static constexpr uint32_t kPositionValid = 1u << 0;
    // The host's transport runs: its position moves with the samples.
    static constexpr uint32_t kPlaying = 1u << 1;

    // Beats (quarter notes) per minute; negative when the host gives none.
    double tempo = -1.0;
    // In quarter notes; negative when unknown.
    double songPosition = -1.0;
    uint32_t transportFlags = 0;

    // The current tempo of the process in beats per minute: 120 at start.
    // Block processing stores the block's tempo into it and any thread reads
    // it, both relaxed: a reader may see the previous block's value, never a
    // torn one.
    static std::atomic<double> GlobalTempo;
    static_assert(std::atomic<double>::is_always_lock_free, "the audio thread stores it");
};
