/*
 * Runs each channel through a chain of filter stages that each double the rate, and later back
 * through the same chain in reverse. Prepare sizes the buffers for the largest factor; a smaller
 * factor uses only the first stages. Upsample leaves its result in the channel's rate buffers,
 * where Downsample picks it up, so the two calls go in pairs. The filter inputs start with the
 * tail of the previous block, so the output does not depend on how the signal is cut into blocks.
 */
#include "dsp/oversampling/NOversampler.h"

#include <algorithm>
#include <cstring>

#include "base/core/NException.h"
#include "dsp/kernels/NArray.h"
#include "dsp/oversampling/NOversamplerCoefficients.h"

namespace
{
// Rounds up when the factor is no power of two, so callers check that first: 8 gives 3 and 1 gives
// 0, but 6 also gives 3.
int Log2(int factor) noexcept
{
    int stages = 0;
    while ((1 << stages) < factor)
        ++stages;
    return stages;
}

// v & (v - 1) clears the lowest set bit, so a single-bit value leaves 0: 8 & 7 is 0, while 6 & 5
// is 4.
bool IsPowerOfTwo(int v) noexcept { return v > 0 && (v & (v - 1)) == 0; }

int TapCount(int stage) noexcept { return 2 * NOversamplerStages[stage].evenTapCount - 1; }

// Round trip of the stages of a factor, in samples at the top rate.
int StageDelay(int factor) noexcept
{
    int total = 0;
    int const count = Log2(factor);
    // A symmetric filter of N taps delays by (N - 1) / 2 samples at its high rate, and the signal
    // passes it once up and once down, hence N - 1. The shift converts to top-rate samples: at
    // factor 8, one sample of stage 0 counts as 4.
    for (int s = 0; s < count; ++s)
        total += (TapCount(s) - 1) * (factor >> (s + 1));
    return total;
}
} // namespace

int NOversampler::PadFor(int f) noexcept
{
    // With f = 4 and a delay of 30, 30 % 4 is 2 and the pad is 2. The outer % turns a pad of f
    // into 0 when the delay is already whole. The result stays below f, so it fits the kMaxFactor
    // entries of the pad line.
    return f <= 1 ? 0 : (f - StageDelay(f) % f) % f;
}

int NOversampler::LatencyFor(int f) noexcept
{
    if (!IsPowerOfTwo(f) || f <= 1 || f > kMaxFactor)
        return 0;
    // The division is exact, because the pad has made the sum a multiple of f.
    return (StageDelay(f) + PadFor(f)) / f;
}

int NOversampler::StageCount() const noexcept { return Log2(factor); }

void NOversampler::Prepare(int maxFactor_, int channels, int maxHostFrames)
{
    // Checked before any member changes, so a throw leaves the earlier set-up intact.
    if (!IsPowerOfTwo(maxFactor_) || maxFactor_ > kMaxFactor || channels < 0 || maxHostFrames < 1)
        throw NException(NStringT<60>("NOversampler::Prepare"), NStringT<60>("Invalid oversampling set-up."), 0);
    maxFactor = maxFactor_;
    maxFrames = maxHostFrames;
    int const stageCount = Log2(maxFactor);
    stages.assign(size_t(stageCount), Stage());
    for (int s = 0; s < stageCount; ++s)
    {
        NOversamplerStage const& source = NOversamplerStages[s];
        stages[size_t(s)].taps.assign(source.evenTaps, source.evenTaps + source.evenTapCount);
        // Solves evenTapCount = 2m + 2 for m: 4 even taps give m = 1, a filter of 7 taps.
        stages[size_t(s)].m = source.evenTapCount / 2 - 1;
    }
    channelStates.assign(size_t(channels), Channel());
    for (Channel& c : channelStates)
    {
        c.upInput.resize(size_t(stageCount));
        c.downEven.resize(size_t(stageCount));
        c.downOdd.resize(size_t(stageCount));
        c.rate.resize(size_t(stageCount) + 1);
        // Used at factor 1 only, as the buffer the caller works in. With stages active, rate[s +
        // 1] holds the output of stage s.
        c.rate[0].assign(size_t(maxFrames), 0.0f);
        for (int s = 0; s < stageCount; ++s)
        {
            int const even = int(stages[size_t(s)].taps.size());
            size_t const lowFrames = size_t(maxFrames) << s;
            // The extra even - 1 entries are history, since the last tap of the first output reads
            // that far back. The odd branch below has a single tap and needs only m + 1.
            c.upInput[size_t(s)].assign(size_t(even - 1) + lowFrames, 0.0f);
            c.downEven[size_t(s)].assign(size_t(even - 1) + lowFrames, 0.0f);
            c.downOdd[size_t(s)].assign(size_t(stages[size_t(s)].m + 1) + lowFrames, 0.0f);
            c.rate[size_t(s) + 1].assign(2 * lowFrames, 0.0f);
        }
        c.pad.assign(size_t(kMaxFactor), 0.0f);
    }
    top.assign(size_t(channels), nullptr);
    // The widest stage sums half the top rate's frames.
    accumulator.assign(stageCount > 0 ? size_t(maxFrames) << (stageCount - 1) : 0, 0.0f);
    factor = 1;
    Reset();
}

void NOversampler::Release() noexcept
{
    // Swapping with an empty temporary gives the memory back, which clear() would not.
    std::vector<Stage>().swap(stages);
    std::vector<Channel>().swap(channelStates);
    std::vector<float*>().swap(top);
    std::vector<float>().swap(accumulator);
    maxFactor = 1;
    factor = 1;
    maxFrames = 0;
    upCopyChannels = 0;
}

bool NOversampler::SetFactor(int f) noexcept
{
    if (!IsPowerOfTwo(f) || f > maxFactor)
        return false;
    factor = f;
    // Besides the stale histories, padPosition must return to 0: the pad line wraps on equality,
    // so a leftover position of 5 with a new pad of 2 would run past the buffer.
    Reset();
    return true;
}

void NOversampler::Reset() noexcept
{
    for (Channel& c : channelStates)
    {
        for (auto& b : c.upInput)
            std::fill(b.begin(), b.end(), 0.0f);
        for (auto& b : c.downEven)
            std::fill(b.begin(), b.end(), 0.0f);
        for (auto& b : c.downOdd)
            std::fill(b.begin(), b.end(), 0.0f);
        std::fill(c.pad.begin(), c.pad.end(), 0.0f);
        c.padPosition = 0;
    }
}

float* const* NOversampler::Upsample(float const* const* in, int channels, int n) noexcept
{
    // Channels and frames beyond the prepared sizes are dropped silently, so the returned array
    // holds pointers for prepared channels only.
    channels = std::min(channels, int(channelStates.size()));
    n = std::clamp(n, 0, maxFrames);
    int const stageCount = StageCount();
    for (int ch = 0; ch < channels; ++ch)
    {
        Channel& c = channelStates[size_t(ch)];
        if (stageCount == 0)
        {
            std::memcpy(c.rate[0].data(), in[ch], size_t(n) * sizeof(float));
            top[size_t(ch)] = c.rate[0].data();
            continue;
        }
        float const* source = in[ch];
        for (int s = 0; s < stageCount; ++s)
        {
            Stage const& stage = stages[size_t(s)];
            int const even = int(stage.taps.size());
            int const frames = n << s;
            float* const buffer = c.upInput[size_t(s)].data();
            float* const history = buffer + (even - 1);
            std::memcpy(history, source, size_t(frames) * sizeof(float));
            float* const out = c.rate[size_t(s) + 1].data();
            float const* const g = stage.taps.data();
            // Tap by tap over all outputs: unit strides vectorise, and each
            // output still sums its taps in order.
            float* const acc = accumulator.data();
            std::fill(acc, acc + frames, 0.0f);
            for (int k = 0; k < even; ++k)
                NArray_MultiplyAdd_Float(acc, history - k, frames, g[k]);
            float const* const middle = history - stage.m;
            for (int i = 0; i < frames; ++i)
            {
                // Inserting zeros between samples halves the level, so both branches are doubled.
                // That makes the centre tap 1, and the odd outputs become plain copies delayed by
                // m.
                out[2 * i] = 2.0f * acc[i];
                out[2 * i + 1] = middle[i];
            }
            // Keeps the last even - 1 inputs for the next block. The ranges overlap when a block
            // is shorter than the history, for example 2 frames with 4 taps, hence memmove.
            std::memmove(buffer, buffer + frames, size_t(even - 1) * sizeof(float));
            source = out;
        }
        top[size_t(ch)] = c.rate[size_t(stageCount)].data();
    }
    return top.data();
}

void NOversampler::Downsample(float* const* out, int channels, int n) noexcept
{
    channels = std::min(channels, int(channelStates.size()));
    n = std::clamp(n, 0, maxFrames);
    int const stageCount = StageCount();
    int const pad = PadFor(factor);
    for (int ch = 0; ch < channels; ++ch)
    {
        Channel& c = channelStates[size_t(ch)];
        if (stageCount == 0)
        {
            std::memmove(out[ch], c.rate[0].data(), size_t(n) * sizeof(float));
            continue;
        }
        float* topRate = c.rate[size_t(stageCount)].data();
        if (pad > 0)
        {
            // A short delay at the top rate makes the round trip whole host samples.
            int const frames = n * factor;
            for (int i = 0; i < frames; ++i)
            {
                // Reading before writing returns the sample stored pad steps ago. topRate changes
                // in place, so a second Downsample without a new Upsample would delay it again.
                float const delayed = c.pad[size_t(c.padPosition)];
                c.pad[size_t(c.padPosition)] = topRate[i];
                topRate[i] = delayed;
                c.padPosition = c.padPosition + 1 == pad ? 0 : c.padPosition + 1;
            }
        }
        // Top stage first: each pass writes the buffer that the next one reads as its high-rate
        // input, and stage 0 writes to out.
        for (int s = stageCount - 1; s >= 0; --s)
        {
            Stage const& stage = stages[size_t(s)];
            int const even = int(stage.taps.size());
            int const lowFrames = n << s;
            int const oddHistory = stage.m + 1;
            float* const evenBuffer = c.downEven[size_t(s)].data();
            float* const oddBuffer = c.downOdd[size_t(s)].data();
            float* const evens = evenBuffer + (even - 1);
            float* const odds = oddBuffer + oddHistory;
            float const* const high = c.rate[size_t(s) + 1].data();
            for (int i = 0; i < lowFrames; ++i)
            {
                evens[i] = high[2 * i];
                odds[i] = high[2 * i + 1];
            }
            float* const target = s == 0 ? out[ch] : c.rate[size_t(s)].data();
            float const* const g = stage.taps.data();
            // The centre tap reads the odd sample 2i - (2m + 1), that is odds[i - m - 1].
            float* const acc = accumulator.data();
            // oddBuffer[i] is odds[i - m - 1]. This assignment starts the sums, so acc needs no
            // clearing.
            for (int i = 0; i < lowFrames; ++i)
                acc[i] = 0.5f * oddBuffer[i];
            for (int k = 0; k < even; ++k)
                NArray_MultiplyAdd_Float(acc, evens - k, lowFrames, g[k]);
            std::memcpy(target, acc, size_t(lowFrames) * sizeof(float));
            // The histories move only after the sums, because the move overwrites samples the taps
            // still read.
            std::memmove(evenBuffer, evenBuffer + lowFrames, size_t(even - 1) * sizeof(float));
            std::memmove(oddBuffer, oddBuffer + lowFrames, size_t(oddHistory) * sizeof(float));
        }
    }
}
