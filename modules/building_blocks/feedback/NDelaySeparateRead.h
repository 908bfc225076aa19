#pragma once

#include <cstdint>
#include <vector>

template <class T>
class NDelaySeparateRead;

// A delay ring whose write and read sides advance separately. A change of
// length keeps the history, resampled over the new length. Storage is
// reserved at set-up (Reserve) and grown off the audio thread (Grow); after
// that nothing allocates as long as lengths stay within the reservation.
// One thread at a time.
template <>
class NDelaySeparateRead<float>
{
public:
    // Set-up: room for rings of up to maxLength samples. Allocates.
    void Reserve(int maxLength);
    // Room for rings of up to maxLength samples, keeping the ring, its
    // length and positions. Allocates when it grows; main thread while no
    // block runs.
    void Grow(int maxLength);
    // Empties the ring: length 0, positions 0; the reservation stays.
    void Empty() noexcept;
    // Ring length max(n, 1), the history resampled to it; the read position
    // becomes 0. False when the length is unchanged. Lengths beyond the
    // reservation are limited to it.
    bool SetCount(int n) noexcept;
    // Rotates the ring so that the oldest sample stands first and the write
    // position is 0 (the read position follows its sample).
    void EnsureBeginning() noexcept;
    // n samples at the write position, wrapping; the write position advances.
    void Write(float const* in, int n) noexcept;
    // The read position set to the write position, n samples from there,
    // wrapping; the read position advances.
    void ReadOldest(float* out, int n) noexcept;

    std::vector<float> buffer;
    int32_t capacity = 0;
    int32_t length = 0;
    int32_t writePosition = 0;
    int32_t readPosition = 0;
};
