#pragma once

#include <cstdint>

#include "params/modulation/NVoiceInfo.h"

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

