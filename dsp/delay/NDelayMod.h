#pragma once

#include <cstdint>

#include "base/core/NListT.h"

template <typename T>
class NDelayMod;

// Modulated line of the delay module: a power-of-two ring with separate write and read
// positions that glides (SetCount) or cross-fades (SetCountB) to a new delay. Setters may
// allocate when the ring grows; the per-sample read and write never allocate.
template <>
class NDelayMod<float>
{
public:
    NDelayMod() = default;
    virtual ~NDelayMod() = default;

    // Returns false when nothing changed. Count below 1 empties the line.
    bool SetCount(int count);
    bool SetCountB(int count);
    // Makes the span from read index r to writePosition contiguous before the ring grows.
    void EnsureWriteAfterRead(int r);

    // Audio-safe: stores one sample at writePosition and advances it.
    void WriteSample(float value) noexcept;
    // Audio-safe: reads one sample: plain, gliding (linear) or cross-fading.
    float ReadSample() noexcept;

    NListT<float, NItemType::Value, 1, 0> buffer;
    int32_t count = 0;
    int32_t requestedCount = 0;
    int32_t size = 0;
    int32_t writePosition = 0;
    int32_t readPosition = 0;
    int32_t fadeReadPosition = 0;
    double fractionalReadPosition = 0.0;
    double glideStep = 0.0;
    int32_t transitionSamples = 0;
    int32_t transitionMode = 0;
    int32_t fadeLength = 1024;

private:
    void Empty();
    void ResetAll();
    bool FirstSetUp(int count, int p);
    void EnsureStorage(int samples);
};
