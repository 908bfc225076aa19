#pragma once

#include <cstdint>

#include "base/core/NListT.h"

// Least body of the level crossover that the multiband base owns: band count, steepness and
// the soft edges around each split level that the spectral crossover reads.
class NCrossoverLevel
{
public:
    // Set-up; allocates. bands B, B - 1 split levels in dB, steepness in dB per dB (its
    // magnitude is kept): lower edge split + 6/s and upper edge split - 6/s per split.
    void Initialize(int bands, double const* splits, double steepness);

    int32_t bandCount = 0;
    double steepness = 1.0;
    NListT<double, NItemType::Value, 1, 8> lowerEdges;
    NListT<double, NItemType::Value, 1, 8> upperEdges;
};
