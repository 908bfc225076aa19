#pragma once

#include <cstdint>

#include "base/core/NListT.h"

// Splits a stereo pair into B bands by weighting left and right (or mid and side) so that the
// bands of one block add up to the input. Re-initialising with the same band count glides every
// band to its new weights over its next block. One object serves a pair of channels.
class NCrossoverPanorama
{
public:
    using Weights = NListT<double, NItemType::Value, 1, 8>;
    using Flags = NListT<char, NItemType::Value, 1, 8>;

    // Main thread (or under the owner's exclusive lock); allocates above eight bands.
    // positions: the B - 1 split positions from 0 (left) to 1 (right).
    void Initialize(int bands, double const* positions, char midSide);
    // Main thread: the next initialisation applies its weights at once.
    void Reset();

    // Audio thread; never allocates. Writes band (0 = leftmost) of the pair; outputs may be the
    // inputs. Clears the band's pending glide.
    template <typename T>
    void Process(int band, T const* inLeft, T const* inRight, T* outLeft, T* outRight, int n);

    int32_t bandCount = 0;
    char midSide = 0;
    Flags ramp;
    Weights first;  // left, or mid in mid/side mode
    Weights second; // right, or side
    Weights previousFirst;
    Weights previousSecond;
};

template <>
void NCrossoverPanorama::Process<float>(int band, float const* inLeft, float const* inRight, float* outLeft,
                                        float* outRight, int n);
