/*
 * Builds one detection curve per channel from each FFT frame, turns it into a gain per band and
 * bin, and applies those gains to the untouched input spectrum. Initialize hands its settings to
 * the base class, then prepares thresholds, band outputs and, for the transient mode, per-bin
 * detectors. Process runs the base class for band 0, whose frames arrive in ProcessFFT; the other
 * bands only copy what that call left in bandOutputs. The working curves are shared by all
 * channels, which are handled one after another.
 */
#include "dsp/spectral/NCrossoverSpectral.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/kernels/NArray.h"
#include "dsp/kernels/NArraySlopeFFT.h"
#include "dsp/kernels/NVecMath.h"
#include "dsp/kernels/NVectorize.h"

namespace
{

// Level in dB of each bin, at least 1e-15 (NaN counts as that floor).
struct LevelDb
{
    template <class V>
    V Lanes(V const& x) const
    {
        // The factor is 20 / ln 10, so this is 20·log10(x): 0.1 gives -20 dB and the floor gives
        // -300 dB.
        return V(8.685889f) * log(NMaxNum(V(1e-15f), x));
    }
    NVec8F operator()(NVec8F const& x) const { return Lanes(x); }
    NVec4F operator()(NVec4F const& x) const { return Lanes(x); }
    float operator()(float x) const
    {
        // The scalar overload goes through the vector expression too, so single elements follow
        // the same formula.
        float lanes[4];
        Lanes(NVec4F(x)).Store(lanes);
        return lanes[0];
    }
};

// Gain factor of one band at each level: soft windows of slope s around every split.
struct BandGain
{
    int band, bands;
    float s;
    float const* lower;
    float const* upper;

    template <class V>
    V Lanes(V const& lambda) const
    {
        // G sums attenuation in dB. It never rises above 0, and a level beyond several splits
        // collects a term from each.
        V G(0.0f);
        // Splits below this band cut levels under their threshold: with s = 1, a threshold of -40
        // dB and a level of -50 dB, the term is -10 dB.
        for (int j = 0; j < band && j < bands - 1; ++j)
            G = G + NMinNum(V(s) * (lambda - V(lower[j])), V(0.0f));
        // Splits from this band upwards cut levels above their threshold in the same way.
        for (int j = band; j < bands - 1; ++j)
            G = G + NMinNum(V(s) * (V(upper[j]) - lambda), V(0.0f));
        // The factor is ln 10 / 20, turning dB into a linear gain: -10 dB becomes about 0.316.
        return exp(V(0.115129255f) * G);
    }
    NVec8F operator()(NVec8F const& x) const { return Lanes(x); }
    NVec4F operator()(NVec4F const& x) const { return Lanes(x); }
    float operator()(float x) const
    {
        float lanes[4];
        Lanes(NVec4F(x)).Store(lanes);
        return lanes[0];
    }
};

} // namespace

double NCrossoverSpectral::RiseLimit(double T)
{
    // Horner form of a sixth-degree polynomial. T = 0.01 gives about 0.00765, the scaled rise at
    // which a transient counts as full.
    return ((((((6571.60321045 * T - 4340.17949486) * T + 1110.73858786) * T - 139.423931897) * T +
              9.19609538838) * T - 0.354776623542) * T) + 0.01040297688;
}

void NCrossoverSpectral::Initialize(Settings& s)
{
    settings = s;
    const int B = std::clamp(s.bandCount, 1, kMaxSplits + 1);
    inputBuses = 1;
    outputBuses = B;
    channels = std::max(s.channels, 1);
    // A stride below the channel count would make neighbouring buses overlap in the pointer
    // tables.
    stride = std::max(s.stride, channels);
    settings.stride = stride;
    fftSize = s.fftSize;
    overlap = s.overlap;
    // Needs the counts, size and overlap set above, and must precede GetHop below, which depends
    // on the overlap count it computes.
    Actualise();
    level.Initialize(B, s.splitLevels.data, s.steepness);
    const int bins = fftSize / 2;
    magnitude.assign(size_t(std::max(bins, 1)), 0.0f);
    detection.assign(size_t(std::max(bins, 1)), 0.0f);
    scratch.assign(size_t(std::max(bins, 1)), 0.0f);
    laidOutLength = std::max(maximumBlockLength, 1);
    bandOutputs.SetBusCountIfLower(B, channels, stride, laidOutLength);
    if (s.mode != kTonalTransient)
        return;
    // Frames per second: a hop of 128 at 44100 Hz gives about 344.5.
    const double F = s.sampleRate / std::max(GetHop(), 1);
    detectors.resize(size_t(channels));
    for (auto& list : detectors)
    {
        list.resize(size_t(bins));
        for (auto& d : list)
        {
            d.transientTime = s.transientTime;
            d.releaseTime = s.releaseTime;
            d.frameRate = F;
            d.frameRateRatio = F / 44100.0;
            // Window lengths are whole frames, at least one: 0.01 s at 344.5 frames per second
            // truncates to 3.
            d.first.SetWindowSize(std::max(std::trunc(std::max(s.transientTime, 0.01) * F), 1.0));
            d.first.Reset();
            d.second.SetWindowSize(std::max(std::trunc(s.transientTime * F), 1.0));
            d.second.Reset();
            d.riseLimit = RiseLimit(s.transientTime);
            const double fr = F * s.releaseTime;
            // Per-frame decay that brings the envelope to 1/e after the release time. With 0.1 s
            // and 344.5 frames per second it is about 0.971; a zero release time drops the
            // envelope at once.
            d.releaseCoefficient = std::fabs(fr) < 1e-10 ? 0.0 : std::exp(-1.0 / fr);
        }
    }
}

void NCrossoverSpectral::ResetCrossover()
{
    Reset();
    for (auto& list : detectors)
        for (auto& d : list)
        {
            d.first.Reset();
            d.second.Reset();
            d.envelope = 0.0;
        }
}

void NCrossoverSpectral::Process(int band, float** in, float** out, int n)
{
    // An invalid band or length leaves out untouched.
    if (n < 1 || band < 0 || band >= outputBuses)
        return;
    if (band == 0)
    {
        if (n > laidOutLength)
        {
            // Only when the owner's largest block was understated.
            laidOutLength = n;
            bandOutputs.SetBusCountIfLower(outputBuses, channels, stride, n);
        }
        // The base class indexes its outputs as bus·stride + channel, which is the layout of this
        // pointer table.
        NAudioFFTProcessorMultiChannel::Process(in, bandOutputs.pointers.data, n);
    }
    for (int c = 0; c < channels; ++c)
        std::memcpy(out[c], bandOutputs.Get(band, c), size_t(n) * sizeof(float));
}

void NCrossoverSpectral::ProcessFFT(float** inputs, float** outputs, int N)
{
    const int bins = N / 2;
    const int B = outputBuses;
    const double s = level.slope;
    const double scale = std::sqrt(1.0 / N);
    const bool transient = settings.mode == kTonalTransient && N >= 2;
    for (int c = 0; c < channels; ++c)
    {
        float const* X = inputs[c];
        if (!X)
            continue;
        float* L = detection.data();
        for (int k = 0; k < bins; ++k)
        {
            // Bin 0 packs the DC and Nyquist values as its pair, so both share one level and later
            // one gain.
            const float re = X[2 * k], im = X[2 * k + 1];
            magnitude[size_t(k)] = std::sqrt(re * re + im * im);
            const float l = float(magnitude[size_t(k)] * scale);
            L[k] = std::isfinite(l) ? l : 0.0f; // keeps the detectors' running sums finite
        }
        if (std::fabs(settings.tilt) >= 1e-10)
            NArray_SlopeFFT(L, L, bins, settings.tilt, settings.sampleRate);
        if (settings.smoothingWidth >= 1)
        {
            // The average goes to a separate buffer and is copied back. The same scratch later
            // holds the band gains, so it must be free again by then.
            NArray_MovingAverage_Float(scratch.data(), L, bins, settings.smoothingWidth, 1);
            std::copy_n(scratch.data(), bins, L);
        }
        if (transient && size_t(c) < detectors.size())
        {
            auto& list = detectors[size_t(c)];
            for (int k = 0; k < bins; ++k)
            {
                NTransientDetectorC& d = list[size_t(k)];
                NRMS& A = d.second;
                // The mean has to be read before this frame's level enters the window. The 1e-8
                // floor avoids dividing by zero and makes the ratio 1 in silence, so no rise is
                // reported.
                const double prev = std::max(A.sum * A.reciprocalWindow, 1e-8);
                A.WriteSamplesLinear(L + k, 1);
                const double cur = std::max(A.sum * A.reciprocalWindow, 1e-8);
                const double ratio = cur / prev;
                // Only rises count, scaled to 0..1. At a hop of 128 and 44100 Hz the frame rate
                // ratio is 1/128, so a ratio of 1.5 gives 0.0039, and with a limit of 0.00765 v is
                // about 0.51.
                const double v = ratio > 1.0 ? std::min((ratio - 1.0) * d.frameRateRatio, d.riseLimit) / d.riseLimit
                                             : 0.0;
                // A rise is taken at once, while a fall follows the release coefficient.
                d.envelope = std::max(d.envelope * d.releaseCoefficient, v);
                // From here the curve holds suddenness instead of level: a full transient becomes
                // 0 dB below, and a steady bin sinks towards the -300 dB floor.
                L[k] = float(std::min(d.envelope, 1.0));
            }
        }
        // Level in dB per bin; a NaN level counts as silence.
        LevelDb toDb;
        NVectorize1to1<float, 8, LevelDb, float, float>(toDb, L, L, bins);
        float lower[kMaxSplits], upper[kMaxSplits];
        const int splits = std::min(B - 1, kMaxSplits);
        for (int j = 0; j < splits; ++j)
        {
            // The crossing is intended by the gain formula: a split's upper threshold is the lower
            // edge for the bands above it, and its lower threshold the upper edge for the bands
            // below it.
            lower[j] = float(level.upperThresholds[j]);
            upper[j] = float(level.lowerThresholds[j]);
        }
        for (int b = 0; b < B; ++b)
        {
            // A null output skips this band only; the others are still written.
            float* Y = outputs[b * stride + c];
            if (!Y)
                continue;
            // gain × magnitude × (cos, sin) of the input phase is gain × the input bin.
            BandGain gainOp{b, splits + 1, float(s), lower, upper};
            float* g = scratch.data();
            NVectorize1to1<float, 8, BandGain, float, float>(gainOp, g, L, bins);
            for (int k = 0; k < bins; ++k)
            {
                Y[2 * k] = g[k] * X[2 * k];
                Y[2 * k + 1] = g[k] * X[2 * k + 1];
            }
        }
    }
}
