#pragma once

#include <cstdint>

// Pulls a detected pitch (a fractional note number) towards the nearest note of a scale:
// picks a target note, smooths the deviation from it and fades the correction in after
// every change of target. Called once per block by its owner; no locks, never allocates.
class NAutoTunePitchComputer
{
public:
    NAutoTunePitchComputer();

    // Owner's thread, after changing rampSpeed, smoothing or timeBase.
    void Initialize();
    // Any thread: the target note for a pitch, or -1 (negative pitch or empty scale).
    int GetIdealPitch(double note) const;
    // Owner's thread: one block of samples; sets outputPitch.
    void ProcessPitch(double note, int samples);

    double rampSpeed = 0.5;  // a, 0..1
    double smoothing = 0.5;  // b, 0..1
    double timeBase = 0.0;   // c, samples per second
    int32_t targetNote = -1;
    double inputPitch = -1.0;
    double outputPitch = -1.0;
    double ramp = 0.0;
    double rampStep = 1.0;
    double smoothedDeviation = 0.0;
    double smoothingTime = 0.0; // samples
    bool scale[12];
};
