#pragma once

#include <cstdint>

#include "dsp/spectral/NTunerSettings.h"

// The polyphonic tuner: a level per watched note. Fed and read without a lock. Only the
// note frequencies and the feed are here so far; the levels come with the tuner engine.
class NPolyTuner
{
public:
    // The settings are not owned and must outlive the tuner.
    explicit NPolyTuner(NTunerSettings& tunerSettings) : settings(&tunerSettings) {}

    // Main thread, before processing.
    void Initialize(double rate);
    // Main thread: note k -> BaseFrequency * 2^((k - 69) / 12), -1 for a note of -1.
    void UpdateFrequencies();
    // Audio thread. Never allocates.
    void Feed(float const* samples, int n) noexcept;

    NTunerSettings* settings;
    double frequencies[NTunerSettings::kNotes] = {-1, -1, -1, -1, -1, -1, -1, -1};
    double sampleRate = 44100.0;
    int64_t samplesFed = 0;
};
