/*
 * Precomputes where each log-spaced point falls among the FFT bins, then converts magnitudes in
 * two stretches. Points before firstSparsePoint are interpolated from a scratch copy of the low
 * bins, in the log domain unless linear is set; later points take the mean or maximum of the bins
 * since their predecessor. Initialize must run before a conversion, because it sets the positions
 * and the scratch size.
 */
#include "dsp/spectral/NLogScaleConvertor.h"

#include <algorithm>
#include <cmath>

void NLogScaleFrequencyConvertor<float>::Initialize(int m, double lowest, double highest)
{
    if (m == pointCount && std::fabs(lowest - lowestHz) < 1e-10 && std::fabs(highest - highestHz) < 1e-10)
        return;
    pointCount = m > 0 ? m : 0;
    lowestHz = lowest;
    highestHz = highest;
    log10Lowest = std::log10(lowest);
    log10Highest = std::log10(highest);
    pointsPerDecade = pointCount / (log10Highest - log10Lowest);
    frequencies.assign(size_t(pointCount), 0.0f);
    const double ln10 = std::log(10.0);
    // One point has no spacing: it sits at the lowest frequency.
    const double step = pointCount > 1 ? (log10Highest - log10Lowest) / (pointCount - 1) : 0.0;
    // Equal steps in log10: four points from 20 to 20000 Hz land on 20, 200, 2000 and 20000.
    for (int i = 0; i < pointCount; ++i)
        frequencies[size_t(i)] = float(std::exp(ln10 * (log10Lowest + i * step)));
}

void NLogScaleConvertor<float>::Initialize(int n, int m, double rate, double lowest, double highest)
{
    if (n == fftSize && m == pointCount && std::fabs(rate - sampleRate) < 1e-10 &&
        std::fabs(lowest - lowestHz) < 1e-10 && std::fabs(highest - highestHz) < 1e-10)
        return;
    // Comes first because the positions below are computed from the frequencies and point count it
    // sets.
    NLogScaleFrequencyConvertor<float>::Initialize(m, lowest, highest);
    fftSize = n;
    sampleRate = rate;
    const int count = pointCount;
    binPositions.assign(size_t(count), 0.0f);
    // Fractional bin index: 1000 Hz with n = 1024 at 44100 Hz gives about 23.22. Frequencies are
    // capped 1 Hz below Nyquist, so several top points can share one position.
    for (int i = 0; i < count; ++i)
        binPositions[size_t(i)] = float(n * std::min(double(frequencies[size_t(i)]), rate / 2 - 1) / rate);
    firstSparsePoint = count;
    // The sparse stretch begins at the first point more than one bin above its predecessor;
    // without one, every point is interpolated.
    for (int i = 1; i < count; ++i)
        if (binPositions[size_t(i - 1)] < binPositions[size_t(i)] - 1.0f)
        {
            firstSparsePoint = i;
            break;
        }
    if (count > 0)
    {
        const float p = binPositions[size_t(firstSparsePoint < count ? firstSparsePoint : count - 1)];
        // Interpolation reads bin j and j + 1, hence the 2: position 23.2 needs bins 0 to 24,
        // which is 25 entries.
        denseBinCount = int32_t(p) + 2;
    }
    else
        denseBinCount = 0;
    interpolationWork.assign(size_t(std::max(denseBinCount, 0)), 0.0f);
}

template <typename TIn, typename TOut>
void NLogScaleConvertor<float>::ConvertMagnitudes(TIn* bins, TOut* points, char maximum, char linear)
{
    ConvertMagnitudesWith(bins, points, maximum, linear, interpolationWork.data());
}

template <typename TIn, typename TOut>
void NLogScaleConvertor<float>::ConvertMagnitudesWith(TIn* bins, TOut* points, char maximum, char linear,
                                                      float* work) const
{
    const int count = pointCount;
    const int K = firstSparsePoint;
    const int B = denseBinCount;
    const int half = fftSize / 2;
    if (count < 1 || half < 1)
        return;
    // Bin n/2 lies one past the owner's magnitudes: it repeats the last bin.
    for (int j = 0; j < B; ++j)
        work[j] = float(bins[j < half ? j : half - 1]);
    // The small offset keeps the logarithm of an empty bin finite.
    if (!linear)
        for (int j = 0; j < B; ++j)
            work[j] = std::log(work[j] + 1e-15f);
    const float* pos = binPositions.data();
    for (int i = 0; i < K; ++i)
    {
        const int j = int(pos[i]);
        const float t = pos[i] - float(j);
        const float y0 = work[j], y1 = work[j + 1];
        float v;
        // The cubic is used only where one of the two enclosing bins is a local peak; the index
        // limits keep j - 1 and j + 2 inside the scratch.
        if (j > 0 && j < B - 2 && ((work[j - 1] < y0 && y0 > y1) || (y0 < y1 && y1 > work[j + 2])))
        {
            const float ym = work[j - 1], y2 = work[j + 2];
            // Catmull-Rom cubic, meeting y0 at t = 0 and y1 at t = 1. For values 0, 1, 0, 0 at t =
            // 0.5 it gives 0.5625, where a straight line gives 0.5.
            v = y0 + t * (0.5f * (y1 - ym) + t * (ym + 2 * y1 - 2.5f * y0 - 0.5f * y2 +
                                                   t * (1.5f * (y0 - y1) + 0.5f * (y2 - ym))));
        }
        else
            v = y0 + t * (y1 - y0);
        points[i] = TOut(linear ? v : std::exp(v));
    }
    int i = K;
    for (; i < count; ++i)
    {
        // The span excludes its end, so neighbouring points share no bin: positions 10.4 and 13.9
        // cover bins 10, 11 and 12.
        const int a = int(pos[i - 1]);
        const int b = int(pos[i]);
        // An empty span, as between points held at the frequency cap, would divide by zero in the
        // mean; this point and the rest become 0.
        if (a >= b)
            break;
        float v;
        if (maximum)
        {
            v = float(bins[a]);
            for (int k = a + 1; k < b; ++k)
                v = std::max(v, float(bins[k]));
        }
        else
        {
            float s = 0.0f;
            for (int k = a; k < b; ++k)
                s += float(bins[k]);
            v = s / float(b - a);
        }
        points[i] = TOut(v);
    }
    for (; i < count; ++i)
        points[i] = TOut(0);
}

// The template bodies are in this source file, so callers elsewhere can link only against the type
// pairs instantiated here.
template void NLogScaleConvertor<float>::ConvertMagnitudes<float, float>(float*, float*, char, char);
template void NLogScaleConvertor<float>::ConvertMagnitudesWith<float, float>(float*, float*, char, char, float*) const;
