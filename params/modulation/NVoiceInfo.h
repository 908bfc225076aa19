#pragma once

#include <cstdint>

class NModulationManagerVoice;

// The description of one voice, passed through voice processing unchanged.
struct NVoiceInfo
{
    int32_t note = 0;
    // 0 to 15.
    int32_t channel = 0;
    double velocity = 0.0;
    // Not owned; null without per-voice modulation.
    NModulationManagerVoice* modulationVoice = nullptr;
    // The voice's own 48-bit generator state.
    uint64_t randomState = 0;
};

// The next draw of the voice's own generator (x <- x * 0x5DEECE66D + 11 mod
// 2^48; bits 16 to 47, all ones read as 0) scaled to 0..1. Audio thread of
// the voice; no allocation.
inline double NVoiceRandom01(NVoiceInfo& voice) noexcept
{
    uint64_t const x = (voice.randomState * 0x5DEECE66DULL + 11) & ((uint64_t(1) << 48) - 1);
    voice.randomState = x;
    uint32_t u = uint32_t(x >> 16);
    if (u == 0xFFFFFFFFu)
        u = 0;
    return double(u) / 4294967295.0;
}
