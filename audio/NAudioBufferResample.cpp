/*
 * Changes the length of audio by reading a source at fractional positions. ResampleToLength builds
 * the new audio in a temporary buffer, either with a windowed sinc walk per channel or with the
 * cubic TransferStretch, and then takes over its blocks. TransferStretch can also be used alone to
 * write or mix a stretch of another buffer with gain, pan, width and envelope. It returns the
 * source position it reached, which the next call needs to go on without a jump. Output frames for
 * which the source has no samples become silence unless the call is mixing.
 */
#include <climits>
#include <cmath>
#include <cstring>

#include "dsp/delay/NSincCoefficients.h"
#include "dsp/generators/NEnvelopeComputer.h"
#include "dsp/kernels/NArrayStereo.h"
#include "dsp/kernels/NArrayStretch.h"
#include "audio/NAudioBuffer.h"

namespace
{
// Size of the stack arrays in TransferStretch, which splits longer requests so that no block
// exceeds it.
constexpr int kTransferBlock = 1024;
constexpr int kMaxDirect = 2; // destinations written as a pair
constexpr int kSincBlock = 1024;
// Source samples used on each side of the centre one.
constexpr int kSincTaps = 18;
// Table steps per source sample; the table index is the distance from the centre times 128.
constexpr int kSincPerSample = 128;

// Interpolates linearly between table entries k and k + 1, with t from 0 to 1. ResampleSinc
// reaches entry 127 + 128 * 18 + 1 = 2432 at most, so the table must extend that far.
inline double Tap(int k, double t)
{
    double const* table = NInterpolation::SincCoefficients;
    return table[k] + (table[k + 1] - table[k]) * t;
}

// One channel of n source samples to l output samples at ratio r = n / l; outputs the walk does
// not reach are zero.
void ResampleSinc(float* dst, int l, float const* src, int n, double r)
{
    // Holds 18 samples of history, the current block of 1024 and the samples ahead that the right
    // side needs. It starts as zeros, so the source counts as silent before its first sample.
    float window[kSincTaps + kSincBlock + 2 * kSincTaps - 1] = {};
    float* const history = window;
    int j = 0;
    double x = 0.0;
    for (int s = 0; s < n && j < l; s += kSincBlock)
    {
        const int b = n - s < kSincBlock ? n - s : kSincBlock;
        const int ahead = kSincBlock + kSincTaps + 1;
        // Near the end fewer samples are left than the window wants; the rest is zeroed so that
        // the filter runs out into silence.
        const int available = n - s < ahead ? n - s : ahead;
        std::memcpy(window + kSincTaps, src + s, static_cast<size_t>(available) * sizeof(float));
        std::memset(window + kSincTaps + available, 0, static_cast<size_t>(ahead - available) * sizeof(float));
        // x is a position in the whole source and carries over from block to block, so block
        // borders do not affect the result.
        while (x < s + b && j < l)
        {
            const int whole = static_cast<int>(x);
            const double f = x - whole;
            const double p = kSincPerSample * f;
            const int i = static_cast<int>(p);
            const double a = p - i;
            // The right side measures its distance from the next sample. At a fraction of 0.25, p
            // is 32 and q is 96: the left neighbour is 1.25 samples away at index 160, the right
            // one 0.75 away at index 96.
            const double q = kSincPerSample - p;
            const int iq = static_cast<int>(q);
            const double aq = q - iq;
            float const* centre = window + kSincTaps + (whole - s);
            double sum = Tap(i, a) * centre[0];
            for (int k = 1; k <= kSincTaps; ++k)
                sum += Tap(i + kSincPerSample * k, a) * centre[-k] + Tap(iq + kSincPerSample * (k - 1), aq) * centre[k];
            dst[j] = static_cast<float>(sum);
            ++j;
            x += r;
        }
        // Keeps the last 18 samples of a full block as left neighbours for the next one. A partial
        // block is the last, so its history is never used.
        std::memcpy(history, window + kSincTaps + kSincBlock - kSincTaps, kSincTaps * sizeof(float));
    }
    for (; j < l; ++j)
        dst[j] = 0.0f;
}

void ZeroFrames(NAudioBuffer& buffer, int first, int count)
{
    if (count < 1)
        return;
    for (int c = 0; c < buffer.channelData.GetCount(); ++c)
        std::memset(buffer.channelData[c] + first, 0, static_cast<size_t>(count) * sizeof(float));
}
} // namespace

// A length below 1 empties the buffer, and the current length changes nothing.
void NAudioBuffer::ResampleToLength(int newLength, char highQuality, char compensateGain)
{
    if (newLength == length)
        return;
    if (newLength < 1)
    {
        Clear();
        return;
    }
    const int oldLength = length;
    const double ratio = static_cast<double>(oldLength) / newLength;
    // Going from 48000 frames to 24000 gives a ratio of 2, which is both the reading step and, if
    // compensation is wanted, the gain.
    const float gain = compensateGain ? static_cast<float>(ratio) : 1.0f;

    NAudioBuffer result;
    result.Create(channelCount, sampleRate, newLength, 0);
    if (!highQuality)
    {
        result.TransferStretch(0, newLength, *this, 0.0, ratio, gain, 0.0f, 1.0f, nullptr, 0);
    }
    else
    {
        const int channels = channelData.GetCount() < result.channelData.GetCount() ? channelData.GetCount()
                                                                                       : result.channelData.GetCount();
        for (int c = 0; c < result.channelData.GetCount(); ++c)
        {
            if (c < channels)
                ResampleSinc(result.channelData[c], newLength, channelData[c], oldLength, ratio);
            else
                std::memset(result.channelData[c], 0, static_cast<size_t>(newLength) * sizeof(float));
            // The sinc path has no gain of its own, while TransferStretch above was given it as an
            // argument.
            if (compensateGain && std::fabs(gain - 1.0f) >= 1e-10)
                for (int i = 0; i < newLength; ++i)
                    result.channelData[c][i] *= gain;
        }
    }

    // Take over the result's blocks: this buffer owns them, the result frees nothing.
    Attach(result, INT_MAX, 0);
    attached = false;
    result.channelData.Clear();
    result.channelBlocks.Clear();
    result.attached = false;
}

// Writes count frames from destStart on, or mixes them in when add is set. The returned position
// moves on only for frames before the source's start and frames really read, not for the silent
// rest after its end.
double NAudioBuffer::TransferStretch(int destStart, int count, NAudioBuffer& source, double sourcePos, double step,
                                     float gain, float pan, float width, NEnvelopeComputer* envelope, char add)
{
    // Full blocks go through a recursive call, each starting at the position the last one
    // returned; the remainder is handled below.
    while (count > kTransferBlock)
    {
        sourcePos = TransferStretch(destStart, kTransferBlock, source, sourcePos, step, gain, pan, width, envelope, add);
        destStart += kTransferBlock;
        count -= kTransferBlock;
    }
    if (count < 1)
        return sourcePos;

    if (sourcePos < 0.0)
    {
        // Frames before the source's start; a step that never reaches it covers them all.
        const double before = step > 0.0 ? std::ceil(-sourcePos / step) : static_cast<double>(count);
        // From position -5 with step 2, ceil(2.5) gives 3 silent frames, and reading starts at
        // position 1.
        const int m = before < count ? static_cast<int>(before) : count;
        if (!add)
            ZeroFrames(*this, destStart, m);
        count -= m;
        sourcePos += m * step;
        if (count < 1)
            return sourcePos;
        destStart += m;
        // Rounding can leave the position a hair below zero after the skip.
        if (sourcePos < 0.0)
            sourcePos = 0.0;
    }

    // From position 90 in 100 samples with step 2 this is 4.5, so 4 frames are read. A result
    // below 1 or NaN fails both tests and leaves n at 0.
    const double reachable = (static_cast<double>(source.length) - 1.0 - sourcePos) / step;
    int n = 0;
    if (reachable >= count)
        n = count;
    else if (reachable >= 1.0)
        n = static_cast<int>(reachable);
    const int sourceChannels = source.channelData.GetCount();
    const int destChannels = channelData.GetCount();
    if (sourceChannels < 1)
        n = 0;

    if (n >= 1 && destChannels >= 1)
    {
        float first[kTransferBlock];
        float second[kTransferBlock];
        float gains[kTransferBlock];
        float const* perSample = nullptr;
        float g = gain;
        if (envelope)
        {
            envelope->GetIncreasing<float>(gains, sourcePos, step, n);
            for (int i = 0; i < n; ++i)
                gains[i] *= gain;
            perSample = gains;
            // The gain is already multiplied into the envelope values and must not be applied
            // twice.
            g = 1.0f;
        }
        // The kernel treats samples past its count as zero, the same as the guard samples, so
        // the whole source length is handed over and the last samples are read as they are.
        auto read = [&](float* dst, int channel)
        {
            NArrayStretch_CubicFast(dst, n, source.channelData[channel], source.length, sourcePos, step);
        };
        float* dst[kMaxDirect];
        const int direct = destChannels < kMaxDirect ? destChannels : kMaxDirect;
        for (int c = 0; c < direct; ++c)
            dst[c] = channelData[c] + destStart;
        if (destChannels == 2)
        {
            const bool isStereoSource = sourceChannels >= 2;
            read(first, 0);
            if (isStereoSource)
                read(second, 1);
            if (std::fabs(pan) >= 1e-10f || std::fabs(width - 1.0f) >= 1e-10f)
            {
                // A mono source feeds both inputs with the same samples and uses width 0, as it
                // has no stereo difference to widen.
                NArray_PanoramaWidening_Float(dst[0], dst[1], first, isStereoSource ? second : first, n, g, pan,
                                              isStereoSource ? width : 0.0f, add, perSample);
            }
            else if (!isStereoSource)
            {
                if (perSample)
                    NArrayOp::MultiplyArrays2DstOrAdd<float>(dst[0], dst[1], first, perSample, n, add);
                else
                    NArrayOp::Multiply2DstOrAdd<float>(dst[0], dst[1], first, n, g, add);
            }
            else
            {
                for (int c = 0; c < 2; ++c)
                {
                    float const* src = c == 0 ? first : second;
                    if (perSample)
                        NArrayOp::MultiplyArraysOrAdd<float>(dst[c], src, perSample, n, add);
                    else
                        NArrayOp::MultiplyOrAdd<float>(dst[c], src, n, g, add);
                }
            }
        }
        else
        {
            for (int c = 0; c < destChannels; ++c)
            {
                float* const out = channelData[c] + destStart;
                // Source channels repeat when there are too few: four destinations from two
                // sources read 0, 1, 0, 1. A mono destination takes channel 0 only. Pan and width
                // have no effect on this path.
                read(first, destChannels == 1 ? 0 : c % sourceChannels);
                if (perSample)
                    NArrayOp::MultiplyArraysOrAdd<float>(out, first, perSample, n, add);
                else
                    NArrayOp::MultiplyOrAdd<float>(out, first, n, g, add);
            }
        }
    }
    // When mixing, the frames past the source's end keep what they held.
    if (!add)
        ZeroFrames(*this, destStart + n, count - n);
    return sourcePos + n * step;
}
