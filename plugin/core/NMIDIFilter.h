#pragma once

#include <cstdint>

#include "plugin/core/NMIDINoteParams.h"

// Decides event by event whether a MIDI event that reaches a module passes;
// every event passes unless an override says otherwise. Audio thread.
class NMIDIFilter
{
public:
    NMIDIFilter() = default;
    NMIDIFilter(NMIDIFilter const&) = delete;
    NMIDIFilter& operator=(NMIDIFilter const&) = delete;
    virtual ~NMIDIFilter() = default;

    virtual bool ProcessNote(NMIDINoteParams&) { return true; }
    virtual bool ProcessMIDIController(int, double, char, char, double) { return true; }
    virtual bool ProcessSustain(int, double, char, char, double) { return true; }
    virtual bool ProcessSostenuto(int, double, char, char, double) { return true; }
    virtual bool ProcessStop(int, double, char) { return true; }
    virtual bool ProcessAftertouch(int, double, char, double) { return true; }
    virtual bool ProcessProgramChange(int, double, char, int) { return true; }
    virtual bool ProcessVolume(int, double, char, double) { return true; }
    virtual bool ProcessPanorama(int, double, char, double) { return true; }
    virtual bool ProcessPitchBend(int, double, char, double) { return true; }

    // The module's input switch, its second switch, channel mask (bit c is
    // MIDI channel c + 1) and key range; the grid sets them at each rebuild.
    bool enabled = false;
    bool secondEnabled = true;
    uint32_t channelMask = 0xFFFFFFFFu;
    uint8_t noteMin = 0;
    uint8_t noteMax = 127;
};
