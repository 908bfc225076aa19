#pragma once

// A spectrum on the analyser's result grid: one value per point, linear magnitude with 1.0 at
// 0 dB until converted for display. The floor of the decibel conversion is FloorDb.

#include <cstdint>

class NXmlStore;

template <int N, typename T, int FloorDb>
class NFFTState;

template <>
class NFFTState<1024, float, -200>
{
public:
    static constexpr int kPoints = 1024;

    float& operator[](int i) noexcept { return values[i]; }
    float const& operator[](int i) const noexcept { return values[i]; }
    float* Data() noexcept { return values; }
    float const* Data() const noexcept { return values; }
    void Clear() noexcept;

    // Any thread, in place: 20 log10 with a floor of 1e-10 (-200 dB).
    void ConvertTodB() noexcept;
    // Main thread. The values as the current item's own value: 4096 bytes of little-endian
    // float32. Another size of at least 4 bytes is resampled to 1024 values; fewer leave the
    // values as they are.
    void Store(NXmlStore& store);

    float values[kPoints] = {};
};
