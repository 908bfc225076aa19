#pragma once

#include <cstdint>
#include <vector>

#include "base/keywords/NDspKeywords.h"

template <typename T>
class NSignalWindow;

// A window of n values with its sum and sum of squares, for normalising spectra and
// overlap-add output. Held by value inside its owner; main thread.
template <>
class NSignalWindow<float>
{
public:
    // Main thread, allocates. n <= 0 leaves an empty table with sum 0. A type outside 0..8
    // with n >= 1 throws NException "Unknown signal window type." after resizing the values.
    // complement: w[i] = 1 - w[i + n/2] over the first half, so two copies half a length
    // apart add up to 1.
    void Initialize(int n, NSignalWindowType::Enum type, char complement);
    // Main thread: Initialize only when n or type changed (complement is not compared).
    void Actualise(int n, NSignalWindowType::Enum type, char complement);

    std::vector<float> values;
    NSignalWindowType::Enum type = NSignalWindowType::kHann;
    int32_t size = 0;
    float sum = 0.0f;
    float sumOfSquares = 0.0f;
    double parameter = 170.0; // Kaiser side-lobe attenuation in dB
};
