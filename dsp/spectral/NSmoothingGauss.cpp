/*
 * Smooths arrays with a Gaussian kernel, either of one fixed width or of a width that varies along
 * the array. The fixed smoother builds its normalised kernel once, then copies the input into a
 * padded work array and applies the kernel from there, by direct summation or through the FFT. The
 * variable smoother runs several fixed ones over the whole input and interpolates between their
 * outputs at positions taken from a profile. The work array and kernel spectrum are reused between
 * calls, so InitializeFFT or EnsureWork has to run before a pointer into the work array is taken.
 */
#include "dsp/spectral/NSmoothingGauss.h"

#include <algorithm>
#include <cmath>
#include <bit>
#include <cstring>
#include <optional>

#include "base/core/NLockerT.h"
#include "dsp/spectral/NTemp.h"

NSmoothingGauss<float>::NSmoothingGauss(int width_)
{
    Initialize(width_, 0.0);
}

void NSmoothingGauss<float>::Initialize(double width_, double mix_)
{
    // The initial width of -1 lets the first ordinary call through.
    if (std::fabs(width_ - width) < 1e-10 && std::fabs(mix_ - mix) < 1e-10)
        return;
    width = width_;
    mix = mix_;
    const double ceiling = std::ceil(width_);
    // A width of 1 or less keeps M <= 1, which processing passes through.
    halfWidth = ceiling < 1.0 ? 0 : int32_t(std::min(ceiling, 1e8));
    const int M = halfWidth;
    // The old kernel may stay here, because processing does not read it while M <= 1.
    if (M < 1)
        return;
    kernel.assign(size_t(2 * M + 1), 0.0f);
    // The same FFT length can come back with a different kernel, so the stored spectrum has to be
    // marked stale.
    preparedFFTLength = 0;
    float* k = kernel.data();
    k[M] = 1.0f;
    for (int j = 1; j <= M; ++j)
    {
        // Width 4 gives M = 4 and weights 0.779, 0.368, 0.105 and 0.018 outward from the centre,
        // with a total of 3.54 before scaling.
        const double e = 2.0 * j / width_;
        k[M - j] = std::exp(float(-(e * e)));
    }
    // The centre is left out because 1 * (1 - mix) + mix is 1 anyway. A mix of 1 makes all taps
    // equal.
    if (std::fabs(mix_) >= 1e-10)
        for (int j = 1; j <= M; ++j)
            k[M - j] = float(k[M - j] * (1.0 - mix_) + mix_);
    float s = 0.0f;
    for (int j = 0; j < M; ++j)
        s += k[j];
    for (int j = 1; j <= M; ++j)
        k[M + j] = k[M - j];
    // Kept after scaling so that ProcessMaximized can undo the normalisation.
    kernelTotal = 2.0 * s + 1.0;
    const float scale = float(1.0 / kernelTotal);
    for (float& tap : kernel)
        tap *= scale;
}

// Grows but does not shrink the array. Growth may move it, which invalidates earlier pointers, and
// old contents remain, so callers fill what they read.
float* NSmoothingGauss<float>::EnsureWork(int length)
{
    if (work.size() < size_t(length))
        work.resize(size_t(length));
    return work.data();
}

// Needs n >= 1, so that the 2M + 1 taps fit into the work length. For example n = 1000 and M = 31
// need 1062 values, which the FFT rounds up to 2048.
int NSmoothingGauss<float>::InitializeFFT(int n, char useFFT)
{
    const int M = halfWidth;
    const int L = n + 2 * M;
    if (!useFFT)
    {
        EnsureWork(L);
        return L;
    }
    const int N = int(std::bit_ceil(unsigned(std::max(L, 1))));
    EnsureWork(N);
    if (preparedFFTLength == N)
        return N;
    kernelSpectrum.assign(size_t(N), 0.0f);
    // The kernel starts at index 0 instead of being centred there, which delays the convolution by
    // M samples; readers of the result allow for it.
    std::copy(kernel.begin(), kernel.end(), kernelSpectrum.begin());
    fft.SetSize(N);
    fft.Forward(kernelSpectrum.data());
    preparedFFTLength = N;
    return N;
}

// Multiplies the two spectra in place. The first two slots are separate real numbers, since a real
// FFT of even length has two purely real bins; the rest are pairs of real and imaginary parts.
void NSmoothingGauss<float>::ConvolveSpectrum(float* data, int length) const
{
    fft.Forward(data);
    const float* h = kernelSpectrum.data();
    data[0] *= h[0];
    data[1] *= h[1];
    for (int k = 2; k < length; k += 2)
    {
        // Both parts need the old data[k] and data[k + 1], so they are computed before either is
        // stored.
        const float re = data[k] * h[k] - data[k + 1] * h[k + 1];
        const float im = data[k] * h[k + 1] + data[k + 1] * h[k];
        data[k] = re;
        data[k + 1] = im;
    }
    fft.Inverse(data);
}

void NSmoothingGauss<float>::ProcessSamples(float const* src, float* dst, int n, char allowFFT)
{
    if (n < 1)
        return;
    const int M = halfWidth;
    if (M <= 1)
    {
        if (src != dst)
            std::memmove(dst, src, size_t(n) * sizeof(float));
        return;
    }
    const bool useFFT = allowFFT && M >= 31;
    const int L = InitializeFFT(n, useFFT);
    float* w = work.data();
    // The input is copied into the work array before dst is first written, which is what lets src
    // and dst be the same array.
    std::fill(w, w + M, src[0]);
    std::memmove(w + M, src, size_t(n) * sizeof(float));
    std::fill(w + M + n, w + L, src[n - 1]);
    if (useFFT)
    {
        ConvolveSpectrum(w, L);
        // M samples of left padding plus the kernel's delay of M put the result for src[0] at 2M.
        // Outputs 2M to 2M + n - 1 reach back to index 0 at the lowest, so the wrap-around of the
        // circular convolution does not enter them.
        std::memcpy(dst, w + 2 * M, size_t(n) * sizeof(float));
        return;
    }
    const float* k = kernel.data();
    // The first tap assigns and the others add, so dst needs no clearing. Input sample t sits at
    // w[t + M], under the centre tap.
    for (int t = 0; t < n; ++t)
        dst[t] = w[t] * k[0];
    for (int j = 1; j <= 2 * M; ++j)
    {
        const float tap = k[j];
        const float* shifted = w + j;
        for (int t = 0; t < n; ++t)
            dst[t] += shifted[t] * tap;
    }
}

// Takes the largest weighted neighbour instead of their sum. With width 2, the input 0, 0, 1, 0, 0
// becomes 0.018, 0.368, 1, 0.368, 0.018.
void NSmoothingGauss<float>::ProcessMaximized(float const* src, float* dst, int n)
{
    if (n < 1)
        return;
    const int M = halfWidth;
    if (M <= 1)
    {
        if (src != dst)
            std::memmove(dst, src, size_t(n) * sizeof(float));
        return;
    }
    // The first n positions are scratch for one weighted copy, the extended input follows.
    float* w = EnsureWork(n + 2 * M + n);
    float* scratch = w;
    float* extended = w + n;
    std::fill(extended, extended + M, src[0]);
    std::memmove(extended + M, src, size_t(n) * sizeof(float));
    std::fill(extended + M + n, extended + 2 * M + n, src[n - 1]);
    const float* k = kernel.data();
    for (int t = 0; t < n; ++t)
        dst[t] = extended[t] * k[0];
    for (int j = 1; j <= 2 * M; ++j)
    {
        for (int t = 0; t < n; ++t)
            scratch[t] = extended[t + j] * k[j];
        for (int t = 0; t < n; ++t)
            dst[t] = std::max(dst[t], scratch[t]);
    }
    // The stored taps are divided by kernelTotal; multiplying once at the end restores a centre
    // weight of 1 without changing which neighbour wins.
    const float total = float(kernelTotal);
    for (int t = 0; t < n; ++t)
        dst[t] *= total;
}

// profile is declared before computer, so it is already constructed when passed here.
NSmoothingGaussVariable<float>::NSmoothingGaussVariable() : computer(profile) {}

NSmoothingGaussVariable<float>::~NSmoothingGaussVariable() = default;

void NSmoothingGaussVariable<float>::Initialize(double minWidth_, double maxWidth_)
{
    const double a = std::max(minWidth_, 1.0);
    const double b = std::max(a, maxWidth_);
    if (std::fabs(a - minWidth) < 1e-10 && std::fabs(b - maxWidth) < 1e-10)
        return;
    NLockerT<1> guard(lock, true, 1);
    minWidth = a;
    maxWidth = b;
    stages.clear();
    // Widths 2 to 32 give S = 4 and five stages of 2, 3.875, 9.5, 18.875 and 32. Equal limits give
    // S = 0: one stage, or none at width 1, where the input passes through.
    const int S = int(std::ceil(std::log2(b / a)));
    if (S > 0)
    {
        for (int i = 0; i <= S; ++i)
        {
            auto stage = std::make_unique<NSmoothingGauss<float>>(1);
            stage->Initialize(a + (b - a) * double(i) * i / (double(S) * S), 0.0);
            stages.push_back(std::move(stage));
        }
    }
    else if (a > 1.0)
    {
        auto stage = std::make_unique<NSmoothingGauss<float>>(1);
        stage->Initialize(a, 0.0);
        stages.push_back(std::move(stage));
    }
    // Forget the built profile so the next pass recomputes the positions.
    computer.builtStamp = -1;
    computer.builtEnvelope = nullptr;
    positionsCount = -1;
}

template <typename Operation>
void NSmoothingGaussVariable<float>::ProcessSamplesHelper(float const* src, float* dst, int n,
                                                          Operation operation)
{
    if (n < 1)
        return;
    if (stages.empty())
    {
        if (src != dst)
            std::memmove(dst, src, size_t(n) * sizeof(float));
        return;
    }
    if (stages.size() == 1)
    {
        operation(*stages[0], src, dst, n);
        return;
    }
    NLockerT<1> guard(lock, true, 1);
    const int count = int(stages.size());
    if (positions.size() < size_t(n))
        positions.resize(size_t(n));
    // Short passes keep the stage outputs on the stack and take nothing from the pools.
    constexpr int kStackPositions = 1024, kStackStages = 11;
    float stackOutputs[kStackStages * kStackPositions];
    std::optional<NTemp> temp;
    // Eleven stages cover a width ratio of up to 1024, and the array takes 45056 bytes of stack.
    const bool onStack = n <= kStackPositions && count <= kStackStages;
    if (!onStack)
        temp.emplace(int(sizeof(float)) * count * n);
    float* outputs = onStack ? stackOutputs : temp->Get<float>();

    const bool rebuilt = computer.Initialize(profile, 0, 0);
    if (rebuilt || n != positionsCount)
    {
        // A single value would otherwise divide by zero.
        const double dx = n < 3 ? 1.0 : 1.0 / double(n - 1);
        computer.GetIncreasing<float>(positions.data(), 0.0, dx, n);
        const float last = float(count - 1);
        // Turns the profile into a fractional stage index. With five stages a profile value of
        // 0.75 gives 0.5625 * 4 = 2.25, a quarter of the way from stage 2 to stage 3.
        for (int t = 0; t < n; ++t)
            positions[size_t(t)] = positions[size_t(t)] * positions[size_t(t)] * last;
        positionsCount = n;
    }
    // Each stage fills its own row of n values before dst is touched, so dst may be src here too.
    for (int s = 0; s < count; ++s)
        operation(*stages[size_t(s)], src, outputs + size_t(s) * size_t(n), n);
    for (int t = 0; t < n; ++t)
    {
        const float p = positions[size_t(t)];
        const int i = int(p);
        if (p < 0.0f || i < 0)
            dst[t] = outputs[t];
        else if (i >= count - 1)
            dst[t] = outputs[size_t(count - 1) * size_t(n) + size_t(t)];
        else
        {
            const float a = outputs[size_t(i) * size_t(n) + size_t(t)];
            const float b = outputs[size_t(i + 1) * size_t(n) + size_t(t)];
            dst[t] = a + (p - float(i)) * (b - a);
        }
    }
}

// Each stage still decides by its own halfWidth, so narrow stages can run directly and wide ones
// through the FFT within one pass.
void NSmoothingGaussVariable<float>::ProcessSamples(float const* src, float* dst, int n, char allowFFT)
{
    ProcessSamplesHelper(src, dst, n, [allowFFT](NSmoothingGauss<float>& stage, float const* in, float* out, int count) {
        stage.ProcessSamples(in, out, count, allowFFT);
    });
}

// Interpolates between the maxima found by neighbouring stages.
void NSmoothingGaussVariable<float>::ProcessMaximized(float const* src, float* dst, int n)
{
    ProcessSamplesHelper(src, dst, n, [](NSmoothingGauss<float>& stage, float const* in, float* out, int count) {
        stage.ProcessMaximized(in, out, count);
    });
}
