#pragma once

#include <cstdint>
#include <vector>

template <typename T>
class NLogScaleFrequencyConvertor;

// m log-spaced frequencies between a lowest and a highest frequency.
template <>
class NLogScaleFrequencyConvertor<float>
{
public:
    // Main thread, allocates. Nothing happens when m is unchanged and both frequencies are
    // within 1e-10 of the stored ones.
    void Initialize(int m, double lowest, double highest);

    std::vector<float> frequencies;
    int32_t pointCount = 0;
    double lowestHz = 0.0;
    double highestHz = 0.0;
    double log10Lowest = 0.0;
    double log10Highest = 0.0;
    double pointsPerDecade = 0.0;
};

template <typename T>
class NLogScaleConvertor;

// Maps the bins of an n-point FFT onto m log-spaced points: interpolated where several
// points share a bin (cubically around peaks), mean or maximum where a point spans bins.
template <>
class NLogScaleConvertor<float> : public NLogScaleFrequencyConvertor<float>
{
public:
    // Main thread, allocates; rebuilds when n, m, rate or a frequency changed (1e-10).
    void Initialize(int n, int m, double rate, double lowest, double highest);
    // Fills m points from n/2 bin magnitudes (bins holds at least n/2 values; bin n/2, which
    // the interpolation may reach at the Nyquist frequency, repeats bin n/2 - 1).
    // maximum: maximum instead of mean where a point spans bins; linear: interpolate the
    // values rather than their logarithms. Never allocates.
    template <typename TIn, typename TOut>
    void ConvertMagnitudes(TIn* bins, TOut* points, char maximum, char linear);
    // The same with the caller's scratch of at least denseBinCount floats, so readers on
    // different threads can share one convertor. Never allocates.
    template <typename TIn, typename TOut>
    void ConvertMagnitudesWith(TIn* bins, TOut* points, char maximum, char linear, float* work) const;

    std::vector<float> binPositions;
    int32_t firstSparsePoint = 0;
    int32_t denseBinCount = 0;
    std::vector<float> interpolationWork;
    int32_t fftSize = 0;
    double sampleRate = 0.0;
};
