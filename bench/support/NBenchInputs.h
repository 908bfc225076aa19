#pragma once

#include <random>
#include <vector>

// n samples drawn uniformly from [-amplitude, amplitude) with a fixed seed,
// so every run and every program sees the same input.
inline std::vector<float> NBenchNoise(int n, unsigned seed, float amplitude = 1.0f)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-amplitude, amplitude);
    std::vector<float> v(static_cast<size_t>(n));
    for (float& x : v)
        x = dist(rng);
    return v;
}
