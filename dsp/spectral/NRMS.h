#pragma once

#include <cstdint>

#include "base/core/NListT.h"

// Moving average over the last L values (fed with squared samples by the followers).
// A running sum makes each value cost one subtraction and one addition; windows of up to
// 8 values live inside the object. One processing state owns it; no locks.
class NRMS
{
public:
    // Set-up: L = max(trunc(length), 1); a new L clears ring, sum and position (allocates
    // when the storage is too small; it is kept when L shrinks).
    void SetWindowSize(double length);
    // Audio-safe: as SetWindowSize when the storage holds the new window; otherwise changes
    // nothing and returns false.
    bool SetWindowSizeInPlace(double length);
    // Set-up: storage for windows up to length without changing the window, its values or
    // its sum (allocates when the storage is too small).
    void Reserve(double length);
    // Set-up: a new L keeping the history, resampled linearly (first and last value kept);
    // negative values are raised to 0 unless allowNegative.
    void SetWindowSizeInterpolated(double length, char allowNegative);
    // Audio-safe: position and sum 0, ring cleared.
    void Reset();
    // Set-up: releases the ring (L becomes 0 until the next SetWindowSize).
    void Clear();
    // Audio-safe: pushes n values without output.
    void WriteSamplesLinear(float const* x, int n);
    // Audio-safe: pushes n values, writing the window mean (at least 0) after each.
    void ProcessSamplesLinear(float const* x, float* out, int n);

    int GetWindowSize() const { return ring.count; }

    int32_t position = 0;
    double sum = 0.0;
    double reciprocalWindow = 1.0;
    NListT<float, NItemType::Value, 1, 8> ring;

private:
    void Push(float v)
    {
        sum -= ring.data[position];
        ring.data[position] = v;
        sum += double(v);
        if (++position >= ring.count)
            position = 0;
    }
};
