/*
 * Tracks one pitch through successive frames. For a frame, ProcessBeforeWindowing leaves an
 * autocorrelation bin and a flag saying whether to trust it; ProcessFFT then turns the spectrum
 * into magnitudes and phase-derived frequencies, and ProcessPitchDetector picks a bin, checks its
 * frequency and hands it to UpdatePitch once it has held long enough. These stages talk through
 * shared members (magnitudes, work, binFrequencies, fundamentalBin), so they must run in that
 * order. InitializePitchDetector has to come first, since it sizes the arrays and derives the
 * hop-dependent constants.
 */
#include "dsp/spectral/NPitchDetector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/spectral/NTemp.h"

namespace
{
int PowerOfTwoAtLeast(int n) noexcept
{
    int m = 1;
    while (m < n)
        m <<= 1;
    return m;
}

// Index of the largest value in [from, to), or from - 1 when empty.
template <class T>
int ArgMax(T const* v, int from, int to) noexcept
{
    // Returning from - 1 lets callers detect an empty range by comparing with their lower bound.
    // On ties the lowest index stays, because the comparison below is strict.
    if (to <= from)
        return from - 1;
    int best = from;
    for (int i = from + 1; i < to; ++i)
        if (v[i] > v[best])
            best = i;
    return best;
}
} // namespace

template <class T>
int NSpectralUtils::GetFundamentalUsingAutoCorrelation(int n, T* x, int& bin, NFFT<float>& fft)
{
    NTemp temp(int(sizeof(float)) * PowerOfTwoAtLeast(2 * n));
    return GetFundamentalUsingAutoCorrelation(n, x, bin, fft, temp.Get<float>());
}

// Computes the autocorrelation as the inverse transform of the power spectrum, then searches it
// for the period.
template <class T>
int NSpectralUtils::GetFundamentalUsingAutoCorrelation(int n, T* x, int& bin, NFFT<float>& fft, float* r)
{
    const int M = PowerOfTwoAtLeast(2 * n);
    for (int i = 0; i < n; ++i)
        r[i] = float(x[i]);
    // Padding to at least 2n keeps the circular correlation from wrapping the frame's end onto its
    // start at the lags searched below.
    std::memset(r + n, 0, sizeof(float) * size_t(M - n));
    fft.SetSize(M);
    fft.Forward(r);
    // The packed spectrum keeps DC in r[0] and Nyquist in r[1]; both are real, so they are squared
    // separately instead of as a complex pair.
    r[0] *= r[0];
    r[1] *= r[1];
    for (int k = 2; k < M; k += 2)
    {
        r[k] = r[k] * r[k] + r[k + 1] * r[k + 1];
        r[k + 1] = 0.0f;
    }
    fft.Inverse(r);
    // r[0] is the zero-lag value, proportional to the frame's energy. The negated test also sends
    // NaN down the silent path.
    if (!(r[0] > 1e-5f))
    {
        bin = -1;
        return -1;
    }
    // Small lags correlate strongly with lag 0 itself, so the search starts after that first lobe
    // and the negative stretch behind it. If r is positive for lags 1 to 24 and negative for 25 to
    // 74, s becomes 75.
    int s = 1;
    while (s < n && r[s] >= 0.0f)
        ++s;
    while (s < n && r[s] <= 0.0f)
        ++s;
    s = std::max(s, 3);
    int lag;
    if (s < n)
    {
        lag = s;
        float best = std::fabs(r[s]);
        for (int i = s + 1; i < n; ++i)
            if (std::fabs(r[i]) > best)
            {
                best = std::fabs(r[i]);
                lag = i;
            }
    }
    else
        lag = n - 1;
    // A period of lag samples fits n / lag times into the frame, which is the matching FFT bin: n
    // = 2048 and lag = 100 give bin 20.
    bin = n / lag;
    return lag;
}

// The template bodies live in this source file, so float is instantiated here for other files to
// link against.
template int NSpectralUtils::GetFundamentalUsingAutoCorrelation<float>(int, float*, int&, NFFT<float>&);
template int NSpectralUtils::GetFundamentalUsingAutoCorrelation<float>(int, float*, int&, NFFT<float>&, float*);

// ---- set-up ----

void NPitchFFTBase::InitializePitchDetector(double overlap_, double fs, int N)
{
    fftSize = N;
    sampleRate = fs;
    overlap = overlap_;
    double k = overlap * N;
    // Capping at N - 1 keeps the hop at one sample or more, so phaseAdvance, a divisor in the bin
    // analysis, stays above zero. NaN falls to 0 through the negated test.
    overlapCount = !(k > 0.0) ? 0 : (k > double(N - 1) ? N - 1 : int32_t(k));
    overlapRatio = N > 0 ? double(overlapCount) / N : 0.0;
    oneMinusOverlap = 1.0 - overlap;
    fundamentalBin = -1;
    // Phase gained per hop by one bin step. It uses the ratio of the truncated count, not the
    // requested overlap, so it matches the whole-sample hop: N = 2048 with 1792 overlapping
    // samples gives 2 pi * 0.125 = pi / 4.
    phaseAdvance = 2.0 * M_PI * (1.0 - overlapRatio);
    binWidth = fs / N;
    sizeOverRate = N / fs;
    const size_t half = size_t(N / 2);
    magnitudes.assign(half, 0.0f);
    phases.assign(half, 0.0f);
    work.assign(half, 0.0f);
    binFrequencies.assign(half, 0.0);
    previousPhases.assign(half, 0.0);
    harmonicValues.assign(half + 1, 0.0);
    reportedBin = -1;
    detectedPitch = -1.0;
    candidate = 0.0;
    countdown = 0;
    // The autocorrelation runs on frames of N: prepare its transform and scratch now.
    if (N >= 4)
    {
        const int M = PowerOfTwoAtLeast(2 * N);
        fft.SetSize(M);
        autoCorrelationScratch.assign(size_t(M), 0.0f);
    }
    // The order matters: UpdateSpeed scales its step by the stabilizationFrames that
    // UpdateStabilization has just set.
    UpdateStabilization();
    UpdateSpeed();
    UpdateFrequencyRange();
}

void NPitchFFTBase::UpdateStabilization() noexcept
{
    if (sampleRate < 1.0)
        return;
    const int H = fftSize - overlapCount;
    // Converts seconds to hops: 0.05 s at 48000 Hz with a hop of 256 is 9.375, rounded to 9
    // frames.
    stabilizationFrames = H > 0 ? int32_t(std::rint(stabilizationTime * sampleRate / H)) : 0;
}

void NPitchFFTBase::UpdateSpeed() noexcept
{
    if (sampleRate < 1.0)
        return;
    speedLimiting = speed + 1e-10 < 1.0;
    const int H = fftSize - overlapCount;
    // The step is in log10 units of frequency per update. Speed 0.5 gives 1.26 decades per second,
    // about 0.0067 per hop of 256 at 48000 Hz.
    speedStep = (20.0 * speed * speed * speed * speed + 0.01) * H / sampleRate;
    // With stabilisation on, a steady pitch is updated once per stabilizationFrames frames, so the
    // step grows to keep the same rate over time. A change of stabilisation time therefore needs
    // UpdateSpeed too.
    if (stabilizationFrames >= 1)
        speedStep *= stabilizationFrames;
}

void NPitchFFTBase::UpdateFrequencyRange() noexcept
{
    if (sampleRate < 1.0)
        return;
    const int top = fftSize / 2 - 1;
    auto clamp = [top](double v) { return int32_t(std::max(0.0, std::min(double(top), v))); };
    // Rounding outward keeps the limits inside the range. At 48000 Hz and N = 2048, 20 to 1000 Hz
    // maps to 0.85 and 42.7, giving bins 0 and 43; the ArgMax searches treat kMax as exclusive.
    kMin = clamp(std::floor(lowestFrequency * sizeOverRate));
    kMax = std::max(kMin, clamp(std::ceil(highestFrequency * sizeOverRate)));
}

// ---- per frame ----

void NPitchFFTBase::ProcessFFTBinAnalysis(float const* spectrum, int from, int to) noexcept
{
    const int half = fftSize / 2;
    if (half < 1 || int(magnitudes.size()) < half)
        return;
    const int end = std::min(to, half);
    const int begin = std::max(from, 0);
    // Only the analysed bins' phases are ever read; bin 0 pairs DC with Nyquist.
    for (int k = begin; k < end; ++k)
        phases[size_t(k)] = k == 0 ? std::atan2(spectrum[1], spectrum[0])
                                   : std::atan2(spectrum[2 * k + 1], spectrum[2 * k]);
    for (int k = begin; k < end; ++k)
    {
        // Deviation of the measured phase step from what a tone exactly at bin k would show over
        // one hop.
        double delta = phases[size_t(k)] - (previousPhases[size_t(k)] + k * phaseAdvance);
        previousPhases[size_t(k)] = phases[size_t(k)];
        // Wrap into [-pi, pi] by whole turns.
        long long m;
        // Half-turns are counted and rounded to whole turns: delta = -7 holds 2 half-turns, so m =
        // (2 + 1) / 2 = 1 and delta becomes -0.717.
        if (delta <= 0.0)
            m = (static_cast<long long>(std::trunc(-delta / M_PI)) + 1) / 2;
        else
            m = -((static_cast<long long>(std::trunc(delta / M_PI)) + 1) / 2);
        delta += 2.0 * M_PI * double(m);
        // Dividing by the per-bin advance turns leftover phase into a fraction of a bin. With
        // phaseAdvance = pi / 4, a delta of pi / 8 at k = 10 means bin 10.5.
        binFrequencies[size_t(k)] = (k + delta / phaseAdvance) * binWidth;
    }
    magnitudes[0] = std::sqrt(spectrum[0] * spectrum[0] + spectrum[1] * spectrum[1]);
    // Magnitudes cover the whole half spectrum, whatever range was asked for, because the harmonic
    // products and octave tests read bins above it.
    for (int k = 1; k < half; ++k)
        magnitudes[size_t(k)] = std::sqrt(spectrum[2 * k] * spectrum[2 * k] + spectrum[2 * k + 1] * spectrum[2 * k + 1]);
    // Taken before the harmonic products, so the level gate in ProcessPitchDetector sees the
    // frame's own peak.
    peakMagnitude = *std::max_element(magnitudes.begin(), magnitudes.begin() + half);
    // Each pass multiplies a bin by the pair an octave above, so bin 10 gains from bins 20 and 21.
    // Results go to work first because later bins still need the old magnitudes, and rescaling
    // restores the original peak so repeated products don't run away.
    for (int r = 1; r <= harmonicProductSteps; ++r)
    {
        const int m = half >> r;
        if (m < 1)
            break;
        float top = 0.0f;
        for (int i = 0; i < m; ++i)
        {
            work[size_t(i)] = (magnitudes[size_t(2 * i)] + magnitudes[size_t(2 * i + 1)]) * magnitudes[size_t(i)];
            top = std::max(top, work[size_t(i)]);
        }
        const float scale = peakMagnitude / std::max(top, 1e-10f);
        for (int i = 0; i < m; ++i)
            magnitudes[size_t(i)] = work[size_t(i)] * scale;
    }
    if (harmonicProductSteps >= 1)
    {
        // Bins from here up missed at least one pass and would not compare fairly with the lower
        // ones: half = 1024 with 2 steps keeps bins 0 to 255. The cap at 30 keeps the shift count
        // valid for an int.
        const int from_ = std::min(half, half >> std::min(harmonicProductSteps, 30));
        std::fill(magnitudes.begin() + from_, magnitudes.begin() + half, 0.0f);
    }
}

// Looks for a lower fundamental near b / 2, b / 3 and b / 4 holding at least a tenth of b's
// weight. Each divisor applies to the original b and a later hit replaces an earlier one, so the
// deepest hit wins: b = 9 tries 4, 5, 3, then 3, 4, 2, then 2, 3, 1. It reads work, so
// GetFundamentalFromMagnitudes must have filled it for this frame.
int NPitchFFTBase::OctaveCheck(int b) const noexcept
{
    const float t = 0.1f * work[size_t(b)];
    const int half = fftSize / 2;
    auto reaches = [&](int i) { return i >= 0 && i < half && work[size_t(i)] >= t; };
    int result = b;
    for (int divisor = 2; divisor <= 4; ++divisor)
    {
        if (b <= 2 * divisor - 1)
            break; // b > 3, b > 5, b > 7
        const int c = b / divisor;
        if (reaches(c))
            result = c;
        else if (reaches(c + 1))
            result = c + 1;
        else if (reaches(c - 1))
            result = c - 1;
    }
    return result;
}

int NPitchFFTBase::GetFundamentalFromMagnitudes() noexcept
{
    const int N = fftSize, half = N / 2;
    if (N < 2 || int(magnitudes.size()) < half)
        return -1;
    float const* mag = magnitudes.data();
    if (*std::max_element(mag, mag + half) < 1.0f)
        return -1;
    const int p = ArgMax(mag, kMin, kMax);
    // The weighting below changes the copy in work, while its factors come from the untouched
    // magnitudes.
    std::copy(mag, mag + half, work.begin());
    int start = kMin;
    bool weak = false;
    if (p > kMin)
    {
        const float limit = 0.01f * mag[p];
        // A bin below the peak with at least 1% of its magnitude hints that the peak is a
        // harmonic. The search stops at p - 2 so that the peak's own slope does not count.
        for (int i = kMin; i <= p - 2; ++i)
            if (mag[i] >= limit)
            {
                weak = true;
                break;
            }
        if (weak)
        {
            // L ends as the lowest bin reaching the limit; weaker bins between it and the peak are
            // zeroed so they cannot win.
            int L = p;
            for (int i = p - 1; i >= kMin; --i)
            {
                if (work[size_t(i)] < limit)
                    work[size_t(i)] = 0.0f;
                else
                    L = i;
            }
            // Favours bins with energy at twice and three times their index, as a fundamental
            // would have.
            for (int i = L; 2 * i < half - 2; ++i)
                work[size_t(i)] *= mag[2 * i] + mag[2 * i + 1];
            int E = L;
            for (int i = L;; ++i)
            {
                E = i;
                if (!(3 * i < half - 3))
                    break;
                work[size_t(i)] *= mag[3 * i] + mag[3 * i + 1] + mag[3 * i + 2];
            }
            // From E upward the third-harmonic factor is missing, so those bins are dropped. With
            // half = 1024 the last weighted bin is 340 and E is 341.
            std::fill(work.begin() + std::min(std::max(E, 0), half), work.begin() + half, 0.0f);
            start = L;
        }
    }
    const int b = ArgMax(work.data(), start, kMax);
    // This covers an empty range, where ArgMax gives kMin - 1, and also turns down a maximum
    // sitting on the lower edge.
    if (b <= kMin)
        return -1;
    const int result = b > 3 ? OctaveCheck(b) : b;
    fundamentalBin = result;
    return result;
}

// Walks to a nearby local maximum. Each move needs a strictly larger neighbour, so it ends, and
// the loop bounds keep both neighbours within kMin to kTop.
int NPitchFFTBase::Climb(int b, int kTop) const noexcept
{
    float const* mag = magnitudes.data();
    while (b > kMin && b < kTop)
    {
        const float left = mag[b - 1], right = mag[b + 1];
        if (left >= right && left > mag[b])
            --b;
        else if (right > left && right > mag[b])
            ++b;
        else
            break;
    }
    return b;
}

int NPitchFFTBase::PostProcessFundamentalUsingAutoCorrelation(int kMinimum, int kMaximum) noexcept
{
    const int half = fftSize / 2;
    const int kTop = std::min(half - 1, kMaximum);
    auto clamp = [&](int v) { return std::max(kMinimum, std::min(kTop, v)); };
    // Starts from the bin ProcessBeforeWindowing stored. That bin is a truncated quotient, so the
    // climb moves it onto the actual spectral peak.
    int b = fundamentalBin;
    if (kMinimum < b && b <= kTop && b != kTop)
        b = Climb(b, kTop);
    b = clamp(b);
    // A bin at 500 Hz or more that is about 30 dB weaker than its octave is taken for a
    // subharmonic, and the octave is used. The fftSize / 4 bound keeps 2 * b inside the arrays.
    if (b >= 0 && b < fftSize / 4 && binFrequencies[size_t(b)] >= 500.0 &&
        magnitudes[size_t(b)] < 0.0316f * magnitudes[size_t(2 * b)])
    {
        const int twice = 2 * b;
        b = clamp(kMinimum < twice && twice < kTop ? Climb(twice, kTop) : twice);
    }
    fundamentalBin = b;
    return clamp(b);
}

void NPitchFFTBase::ProcessPitchDetector(float const* /*spectrum*/) noexcept
{
    const int half = fftSize / 2;
    if (half < 1 || int(magnitudes.size()) < half)
        return;
    // A threshold at or below zero, as by default, turns this gate off. Returning here, like the
    // other early exits, leaves detectedPitch at its last value.
    if (levelThreshold > 1e-20 && peakMagnitude < levelThreshold * half)
        return;
    int bin;
    switch (mode)
    {
    case NPitchDetectionMode::kRobust:
        bin = autoCorrelationUsable ? PostProcessFundamentalUsingAutoCorrelation(kMin, kMax)
                                    : GetFundamentalFromMagnitudes();
        break;
    case NPitchDetectionMode::kSpectrum: bin = GetFundamentalFromMagnitudes(); break;
    case NPitchDetectionMode::kLoudestFrequency: bin = ArgMax(magnitudes.data(), kMin, kMax); break;
    default: return;
    }
    if (bin < 1 || bin >= half)
        return;
    const double f = binFrequencies[size_t(bin)];
    if (!(f >= lowestFrequency && f <= highestFrequency))
        return;
    if (stabilizationFrames < 1)
    {
        UpdatePitch(bin);
        return;
    }
    // Compares with the previous accepted frame's frequency, not a fixed start, so a slow glide
    // still counts as steady: after 200 Hz, 160 to 250 Hz passes. With 3 stabilisation frames, a
    // new note restarts the countdown and is reported on the third matching frame after it.
    if (0.8 * candidate <= f && f <= 1.25 * candidate)
    {
        if (--countdown <= 0)
        {
            UpdatePitch(bin);
            countdown = stabilizationFrames;
        }
    }
    else
        countdown = stabilizationFrames;
    candidate = f;
}

void NPitchFFTBase::UpdatePitch(int bin) noexcept
{
    const int half = fftSize / 2;
    double f0 = binFrequencies[size_t(bin)];
    if (f0 >= 1.0 && harmonicCount >= 1 && 2 * bin + 4 < half)
    {
        int count = 0;
        harmonicValues[size_t(count++)] = f0;
        for (int j = 1; j <= harmonicCount && (j + 1) * bin + 4 < half; ++j)
        {
            const int c = (j + 1) * bin;
            // A harmonic's frequency divided by its number is another estimate of the fundamental.
            // It counts if the harmonic is strong enough and the estimate lies within 10% of f0.
            const double fc = binFrequencies[size_t(c)] / (j + 1);
            if (magnitudes[size_t(c)] >= 0.1f * magnitudes[size_t(bin)] && std::fabs(fc / f0 - 1.0) < 0.1)
                harmonicValues[size_t(count++)] = fc;
        }
        // Below three values a median could not outvote an outlier, so f0 stays. An even count
        // takes the upper middle one.
        if (count >= 3)
        {
            std::sort(harmonicValues.begin(), harmonicValues.begin() + count);
            f0 = harmonicValues[size_t(count / 2)];
        }
    }
    reportedBin = bin;
    // Limiting in log10 makes a step the same musical interval at any pitch: from 100 Hz towards
    // 200 Hz with a step of 0.01, the result is about 102.3 Hz. The first pitch is taken directly,
    // as there is nothing to glide from.
    if (speedLimiting && detectedPitch >= 1.0)
    {
        if (f0 >= 1.0)
        {
            const double p = std::log10(detectedPitch);
            const double v = std::max(p - speedStep, std::min(p + speedStep, std::log10(f0)));
            detectedPitch = std::pow(10.0, v);
        }
    }
    else
        detectedPitch = f0;
}

// ---- streaming detector ----

void NPitchDetectorFFT::Actualise()
{
    NAudioFFTReader::Actualise();
    if (sampleRate >= 1.0)
    {
        // Both base classes have members of these names, hence the qualifiers. sampleRate must be
        // set before this call, or the detector stays unprepared.
        InitializePitchDetector(NAudioFFTReader::overlap, sampleRate, NAudioFFTReader::fftSize);
        NAudioFFTReader::Reset();
    }
}

void NPitchDetectorFFT::ProcessBeforeWindowing(int N, float* samples)
{
    if (highestFrequency >= 5001.0 || N < 4)
    {
        autoCorrelationUsable = false;
        return;
    }
    int b = -1;
    // The scratch was sized for this N by the detector's set-up; a frame it does not fit is
    // not cross-checked rather than allocated for.
    if (size_t(PowerOfTwoAtLeast(2 * N)) > autoCorrelationScratch.size())
    {
        autoCorrelationUsable = false;
        return;
    }
    const int lag = NSpectralUtils::GetFundamentalUsingAutoCorrelation<float>(N, samples, b, NPitchFFTBase::fft,
                                                                             autoCorrelationScratch.data());
    // This frame's spectrum is not analysed yet, so the frequency comes from the last analysis. At
    // 500 Hz or more the result is dropped and robust mode falls back to the magnitude search.
    if (b >= 1 && b < int(binFrequencies.size()) && binFrequencies[size_t(b)] >= 500.0)
    {
        autoCorrelationUsable = false;
        b = -1;
    }
    else
        autoCorrelationUsable = lag > 0;
    fundamentalBin = b;
}

void NPitchDetectorFFT::ProcessFFT(int N, float* spectrum)
{
    // Harmonics can lie above kMax, so their frequencies need the full range. One harmonic yields
    // at most two values, short of the three UpdatePitch's median needs, so the wider analysis
    // starts at two.
    ProcessFFTBinAnalysis(spectrum, kMin, harmonicCount >= 2 ? N / 2 : kMax);
    ProcessPitchDetector(spectrum);
}
