#pragma once

#include <atomic>
#include <cstdint>

#include "base/events/NEventTarget.h"
#include "dsp/generators/NADSR.h"

class NXmlStore;

// What a tuner view and its tuners share: the pitch standard, the single-note tuner's
// detection, the polyphonic tuner's notes and thresholds and the two display switches. A
// preset record. The main thread writes it; the fields the audio thread reads are atomic
// (each is read whole, relaxed).
class NTunerSettings : public NPresetBaseWithStore, public NEventTarget
{
public:
    static constexpr int kNotes = 8;
    // The six strings of a guitar in standard tuning in slots 1 to 6.
    static constexpr int32_t NotesDefault[kNotes] = {-1, 40, 45, 50, 55, 59, 64, -1};
    static constexpr int kMinHarmonics = 1;
    static constexpr int kMaxHarmonics = 11;

    NTunerSettings();
    ~NTunerSettings() override;
    NTunerSettings(NTunerSettings const&) = delete;
    NTunerSettings& operator=(NTunerSettings const&) = delete;

    // Symmetric; loading sets every field (a missing key its default). May allocate.
    void Store(NXmlStore& store) override;
    // 1 ... 11: the polyphonic tuner's harmonic arrays hold 12 entries.
    static int32_t ClampHarmonicCount(int32_t count) noexcept;
    void SetHarmonicCount(int32_t count) noexcept;

    double BaseFrequency = 440.0;
    bool HighAccuracy = true;
    double MinFrequency = 20.0;
    double MaxFrequency = 1000.0;
    double Stabilization = 0.1;
    int32_t PitchDetectionMode = 0;
    int32_t Note[kNotes] = {-1, 40, 45, 50, 55, 59, 64, -1};
    std::atomic<double> LevelThreshold{0.0316227766016838};
    std::atomic<double> MinAverageLevel{0.01};
    std::atomic<int32_t> HarmonicCount{4};
    std::atomic<double> MaxHarmonicDeviation{0.05};
    std::atomic<bool> TunerEnabled{true};
    std::atomic<bool> PolyTunerEnabled{true};
};
