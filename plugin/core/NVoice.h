#pragma once

#include <cstdint>

class NAudioPlugin;
class NModulationManagerVoice;

// Per-voice storage of a plug-in; modules extend it. Audio thread.
class NVoiceData
{
public:
    NVoiceData() = default;
    NVoiceData(NVoiceData const&) = delete;
    NVoiceData& operator=(NVoiceData const&) = delete;
    // Nothing to release.
    virtual ~NVoiceData() = default;
    // Does nothing: a derived voice frees what it holds.
    virtual void Release() {}

    NAudioPlugin* plugin = nullptr;
    uint8_t active = 0;
};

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
