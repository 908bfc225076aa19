#pragma once

#include <vector>

#include "dsp/spectral/NPitchDetector.h"

// A pitch detector with seven per-bin tables of N/2 entries in which the polyphonic tuner keeps
// its per-bin results; their contents belong to the owner.
class NFrequencyTransformer : public NPitchFFTBase
{
public:
    // Main thread; allocates. The detector's set-up, then every table sized to N/2 (values
    // kept where they fit, not cleared).
    void Initialize(double overlapFactor, double fs, int N)
    {
        InitializePitchDetector(overlapFactor, fs, N);
        const size_t bins = size_t(N > 0 ? N / 2 : 0);
        table0.resize(bins);
        table1.resize(bins);
        table2.resize(bins);
        table3.resize(bins);
        table4.resize(bins);
        table5.resize(bins);
        table6.resize(bins);
    }

    std::vector<float> table0;
    std::vector<double> table1, table2, table3, table4;
    std::vector<float> table5, table6;
};
