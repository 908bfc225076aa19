#pragma once

#include <algorithm>
#include <cstdint>

#include "base/core/NListT.h"

template <typename T>
class NDelay;

// Circular line of exactly count samples: delays a block by count samples, in place or
// between buffers. A requested count below 1 bypasses it (samples pass through and the ring
// is kept). Setters resize storage (main thread or set-up); processing never allocates.
template <>
class NDelay<float>
{
public:
    NDelay() = default;
    virtual ~NDelay() = default;

    // Set-up, may allocate: new length keeping the history stretched or squeezed in time.
    // Returns whether the ring length changed.
    bool SetCount(int count);
    // Silences the line when the length changed; returns whether it reset the line (a count
    // below 1 always counts as a change). Allocates only when the storage is too small, so
    // it is audio-safe up to what Reserve set aside.
    bool SetCountZeroIfChanged(int count);
    // Set-up, may allocate: storage for lines of up to maxCount samples.
    void Reserve(int maxCount);
    // Whether a line of count samples fits the storage (SetCountZeroIfChanged would not allocate).
    bool Fits(int count_) const { return std::max(count_, 1) <= buffer.GetCapacity(); }
    // Set-up, may allocate: new ring length, samples untouched; the caller clears the line.
    bool SetCountNoInterpolation(int count);
    // Audio-safe: delays n samples from source into destination (same buffer: in place).
    void ProcessSamples(float const* source, float* destination, int n) noexcept;
    // Audio-safe: delays n samples in place.
    void ProcessSamples(float* samples, int n) noexcept;
    // Rotates the ring so the oldest sample stands at index 0; may grow the storage.
    void EnsureBeginning();

    NListT<float, NItemType::Value, 1, 0> buffer;
    int32_t count = 0;
    int32_t requestedCount = 0;
    int32_t position = 0;

private:
    bool ResizeExactly(int count);
    void Exchange(float const* in, float* out, int n) noexcept;
};

template <typename T>
class NDelayInterpolated;

// Power-of-two line read at fractional delays: linear, Catmull-Rom cubic or windowed sinc.
// Its owner sets it up (guard, size, bases) and writes one sample at position per step.
template <>
class NDelayInterpolated<float> : public NDelay<float>
{
public:
    // Audio-safe readers: the ring at index + fraction by windowed sinc over 37 samples.
    float GetSincValue(int index, double fraction) const noexcept;
    // Cubic (or sinc) read at latencyBase + offset.
    float Get(double offset) const noexcept;
    float GetSinc(double offset) const noexcept;
    // Linear read near the newest sample (offset >= -2), cubic further back, at
    // noLatencyBase + offset.
    float GetNoLatency(double offset) const noexcept;
    float GetSincNoLatency(double offset) const noexcept;

    int32_t maxDelay = 0;
    int32_t guard = 5;
    bool sinc = false;
    double noLatencyBase = 0.0;
    double latencyBase = 0.0;

private:
    float Cubic(int i, float t) const noexcept;
};
