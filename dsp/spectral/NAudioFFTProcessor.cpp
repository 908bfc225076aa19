/*
 * Cuts incoming audio into overlapping windowed frames and transforms them in place. The
 * multichannel processor passes the spectra to ProcessFFT, transforms the result back and
 * overlap-adds it into accumulators that feed the output; the reader only analyses and hands its
 * frames to hooks. Both advance by H = N - K samples per frame, where K is the overlap in samples.
 * Actualise has to run after a change of size, overlap or layout and before Process, which returns
 * without touching its buffers while the window or transform size does not match.
 */
#include "dsp/spectral/NAudioFFTProcessor.h"

#include <algorithm>
#include <cstring>

#include "dsp/spectral/NAudioFFTReader.h"

namespace
{
// K = clamp(trunc(overlap·N), 0, N - 1).
int32_t OverlapCount(double overlap, int N) noexcept
{
    // The negated test also sends NaN to 0. The cap at N - 1 keeps the hop at least 1, so the
    // processing loops always advance. An overlap of 0.75 at N = 1024 gives 768.
    double k = overlap * N;
    if (!(k > 0.0))
        return 0;
    if (k > double(N - 1))
        return N - 1;
    return int32_t(k);
}
} // namespace

// ---- bus layout ----

template <class T, int N>
void NArrayOfBussesT<T, N>::SetBusCountIfLower(int buses_, int channels_, int stride_, int length_)
{
    // Any change of layout is applied, in either direction. Storage is reallocated when the
    // channel total changes or the length grows; a shorter length reuses it and only the pointers
    // are laid out again.
    const int newTotal = channels_ * buses_;
    if (newTotal == total && buses_ == buses && channels_ == channels && stride_ == stride && length_ == length)
        return;
    if (newTotal != total || length < length_)
    {
        storage.Clear();
        storage.AllocateSpecific(newTotal * length_);
        storage.count = newTotal * length_;
    }
    total = newTotal;
    length = length_;
    buses = buses_;
    channels = channels_;
    stride = stride_;
    pointers.Clear();
    pointers.AllocateSpecific(stride * buses);
    pointers.count = stride * buses;
    // Storage is packed by channels, the pointer table by stride, with null in the unused slots.
    // Two buses of one channel with stride 2 and length 512 give offset 0, null, offset 512, null.
    for (int b = 0; b < buses; ++b)
        for (int c = 0; c < stride; ++c)
            pointers[b * stride + c] = c < channels ? storage.data + size_t(b * channels + c) * size_t(length) : nullptr;
}

template class NArrayOfBussesT<float, 8>;

// ---- base ----

bool NAudioFFTProcessorBase::UpdateOverlap() noexcept
{
    const int32_t k = OverlapCount(overlap, fftSize);
    const bool changed = k != overlapCount;
    overlapCount = k;
    overlapRatio = double(k) / fftSize;
    oneMinusOverlap = 1.0 - overlap;
    return changed;
}

void NAudioFFTProcessorBase::Actualise()
{
    if (fftSize == 0)
        return;
    // Taken before any Reset, which calls UpdateOverlap itself and would hide the change.
    const bool kChanged = UpdateOverlap();
    fft.SetSize(fftSize);
    if (window.size != fftSize)
    {
        window.Initialize(fftSize, NSignalWindowType::kHann, 1);
        Reset();
    }
    else if (kChanged)
        Reset();
}

void NAudioFFTProcessorBase::Reset()
{
    if (fftSize == 0)
        return;
    UpdateOverlap();
    readPosition = 0;
    // Starting at K counts the overlap as already filled, so the first frame is complete after H
    // samples, not N. With N = 1024 and K = 768 that is 256 samples.
    fillPosition = overlapCount;
}

// ---- multichannel ----

void NAudioFFTProcessorMultiChannel::Actualise()
{
    NAudioFFTProcessorBase::Actualise();
    if (fftSize == 0)
        return;
    const int N = fftSize;
    // With a single bus on both sides the stride is simply the channel count; otherwise a wider
    // stride is kept, and its extra slots stay null.
    if (inputBuses < 2 && outputBuses < 2)
        stride = channels;
    else if (stride < channels)
        stride = channels;
    inputFramePointers.assign(size_t(stride * inputBuses), nullptr);
    inputSpectra.assign(size_t(stride * inputBuses), nullptr);
    accumulatorPointers.assign(size_t(stride * outputBuses), nullptr);
    outputSpectra.assign(size_t(stride * outputBuses), nullptr);
    inputFrames.resize(size_t(channels * inputBuses * N), 0.0f);
    // Two frames per channel: a new frame is added at offset H and ends at H + N, which is below
    // or equal to 2N.
    accumulators.resize(size_t(channels * outputBuses * 2 * N), 0.0f);
    inputSpectrumStorage.resize(size_t(channels * inputBuses * N));
    outputSpectrumStorage.resize(size_t(channels * outputBuses * N));
    // The pointers are set after the resizes, since those can move the storage.
    for (int b = 0; b < inputBuses; ++b)
        for (int c = 0; c < channels; ++c)
        {
            const size_t buffer = size_t(b * channels + c);
            inputFramePointers[size_t(b * stride + c)] = inputFrames.data() + buffer * size_t(N);
            inputSpectra[size_t(b * stride + c)] = inputSpectrumStorage.data() + buffer * size_t(N);
        }
    for (int b = 0; b < outputBuses; ++b)
        for (int c = 0; c < channels; ++c)
        {
            const size_t buffer = size_t(b * channels + c);
            accumulatorPointers[size_t(b * stride + c)] = accumulators.data() + buffer * size_t(2 * N);
            outputSpectra[size_t(b * stride + c)] = outputSpectrumStorage.data() + buffer * size_t(N);
        }
}

void NAudioFFTProcessorMultiChannel::Reset()
{
    NAudioFFTProcessorBase::Reset();
    std::fill(inputFrames.begin(), inputFrames.end(), 0.0f);
    std::fill(accumulators.begin(), accumulators.end(), 0.0f);
}

void NAudioFFTProcessorMultiChannel::ProcessFFT(float** /*inputSpectra*/, float** /*outputSpectra*/, int N)
{
    // No resynthesis without a subclass: silence, rather than re-transforming the previous
    // frame's leftovers.
    for (float* s : outputSpectra)
        if (s != nullptr)
            std::memset(s, 0, sizeof(float) * size_t(N));
}

// A call consumes and produces n samples. On return readPosition equals fillPosition - K, so with
// an unchanged spectrum a sample leaves N samples after it entered, whatever the block sizes.
// Output can run ahead of input within a call, so in and out must be separate buffers. Single
// entries of in may be null and count as silence; out or its entries may be null.
void NAudioFFTProcessorMultiChannel::Process(float** in, float** out, int n) noexcept
{
    const int N = fftSize;
    if (N == 0 || n < 1 || window.size != N || fft.size != N)
        return;
    const int K = overlapCount, H = N - K;
    const float* w = window.values.data();
    const double S = windowOutput ? window.sumOfSquares : window.sum;
    fft.normalise = false;
    // Windows laid H apart add up to S / H on average, and this gain brings that to 1 / N. For N =
    // 1024, overlap 0.75 and S = 512, the sum is 2 and the gain 1 / 2048.
    fft.gain = float((1.0 - overlap) / S);

    int inPos = 0, outPos = 0;
    int remainingIn = n, remainingOut = n;
    while (remainingIn > 0)
    {
        const int take = std::min(remainingIn, N - fillPosition);
        for (int b = 0; b < inputBuses; ++b)
            for (int c = 0; c < channels; ++c)
            {
                const int index = b * stride + c;
                float const* src = in[index];
                float* frame = inputFramePointers[size_t(index)];
                if (src != nullptr)
                    std::memcpy(frame + fillPosition, src + inPos, sizeof(float) * size_t(take));
                else
                    std::memset(frame + fillPosition, 0, sizeof(float) * size_t(take));
            }
        fillPosition += take;
        inPos += take;
        remainingIn -= take;
        if (fillPosition < N)
            break;

        for (int b = 0; b < inputBuses; ++b)
            for (int c = 0; c < channels; ++c)
            {
                const int index = b * stride + c;
                float const* frame = inputFramePointers[size_t(index)];
                float* spectrum = inputSpectra[size_t(index)];
                for (int i = 0; i < N; ++i)
                    spectrum[i] = frame[i] * w[i];
                fft.Forward(spectrum);
            }
        ProcessFFT(inputSpectra.data(), outputSpectra.data(), N);

        // With H = 256 and blocks of 100, the third call completes the frame after 56 samples but
        // writes 100, from accumulator index 200 to 299. readPosition then becomes 200 + 100 - 256
        // = 44, matching the 44 samples still to be read in.
        const int count = std::min(remainingOut, H);
        for (int b = 0; b < outputBuses; ++b)
            for (int c = 0; c < channels; ++c)
            {
                const int index = b * stride + c;
                float* spectrum = outputSpectra[size_t(index)];
                float* acc = accumulatorPointers[size_t(index)];
                fft.Inverse(spectrum);
                if (windowOutput)
                    for (int i = 0; i < N; ++i)
                        spectrum[i] *= w[i];
                // Adding one hop in keeps the values still to be read in front. Indices below 2H
                // are final after this, because the next frame starts there, and the copy below
                // stays under that limit.
                for (int i = 0; i < N; ++i)
                    acc[H + i] += spectrum[i];
                if (out != nullptr && out[index] != nullptr)
                    std::memcpy(out[index] + outPos, acc + readPosition, sizeof(float) * size_t(count));
                // The sums move down even when the channel has no output buffer, so channels stay
                // in step; the cleared tail is where the next frame adds its last H values.
                std::memmove(acc, acc + H, sizeof(float) * size_t(K + N));
                std::memset(acc + K + N, 0, sizeof(float) * size_t(H));
            }
        for (int b = 0; b < inputBuses; ++b)
            for (int c = 0; c < channels; ++c)
            {
                float* frame = inputFramePointers[size_t(b * stride + c)];
                // The newest K samples become the start of the next frame.
                std::memmove(frame, frame + H, sizeof(float) * size_t(K));
            }
        outPos += count;
        remainingOut -= count;
        readPosition += count - H;
        fillPosition = K;
    }
    // Samples after the last completed frame are already summed in the accumulator and only need
    // copying.
    if (remainingOut > 0)
    {
        for (int b = 0; b < outputBuses; ++b)
            for (int c = 0; c < channels; ++c)
            {
                const int index = b * stride + c;
                if (out != nullptr && out[index] != nullptr)
                    std::memcpy(out[index] + outPos, accumulatorPointers[size_t(index)] + readPosition,
                                sizeof(float) * size_t(remainingOut));
            }
        readPosition += remainingOut;
    }
}

// ---- reader ----

void NAudioFFTReader::Actualise()
{
    // A smaller size could leave the fill beyond the frame and make the free space in Process
    // negative. A fill equal to the size is fine: the next call then takes 0 samples and
    // transforms at once.
    if (fillPosition > fftSize)
        fillPosition = fftSize;
    if (fftSize == 0)
        return;
    if (window.size != fftSize || window.type != NSignalWindowType::kHann)
        window.Initialize(fftSize, NSignalWindowType::kHann, 0);
    overlapCount = OverlapCount(overlap, fftSize);
    overlapRatio = double(overlapCount) / fftSize;
    oneMinusOverlap = 1.0 - overlap;
    // The buffers only grow; Process uses their first N values.
    if (frame.size() < size_t(fftSize))
        frame.resize(size_t(fftSize), 0.0f);
    if (windowed.size() < size_t(fftSize))
        windowed.resize(size_t(fftSize), 0.0f);
    fft.SetSize(fftSize);
}

void NAudioFFTReader::Reset()
{
    if (fftSize == 0)
        return;
    // Unlike the processor, the reader starts empty: its first transform waits for N samples,
    // later ones for H.
    fillPosition = 0;
    std::fill(frame.begin(), frame.end(), 0.0f);
    std::fill(windowed.begin(), windowed.end(), 0.0f);
}

void NAudioFFTReader::Process(float const* samples, int n) noexcept
{
    const int N = fftSize;
    if (N == 0 || n < 1 || fft.size != N || window.size != N || frame.size() < size_t(N))
        return;
    const int K = overlapCount;
    float const* w = window.values.data();
    float* f = frame.data();
    float* x = windowed.data();
    while (n > 0)
    {
        const int take = std::min(n, N - fillPosition);
        std::memcpy(f + fillPosition, samples, sizeof(float) * size_t(take));
        fillPosition += take;
        samples += take;
        n -= take;
        if (fillPosition < N)
            break;
        ProcessBeforeWindowing(N, f);
        // Windowing goes to a second buffer because the last K unwindowed samples are needed again
        // in the next frame.
        for (int i = 0; i < N; ++i)
            x[i] = f[i] * w[i];
        ProcessBeforeFFT(N, x);
        fft.Forward(x);
        ProcessFFT(N, x);
        std::memmove(f, f + (N - K), sizeof(float) * size_t(K));
        fillPosition = K;
    }
}
