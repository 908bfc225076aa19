#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/filters/NFilterKernels.h"
#include "dsp/spectral/analyzer/NSpectralAnalyzerT.h"

// The feed: samples into stage buffers, frames into magnitudes, magnitudes into the block
// processors. Audio thread: nothing here allocates or waits. Every list used is sized by
// Initialize or InitializeState; a state's lock is only tried, and a frame that finds it busy
// is not analysed (its samples still move on, so the time base never slips).
// The owner keeps InitializeState and ClearStage of a state apart from its feed (its own
// lock); the state's lock keeps the frames apart from readers. One thread feeds all states of
// an engine: the decimation, stage-feed and frame scratch are the engine's.

namespace
{
// The state's buffers match the engine's FFT size (InitializeState ran since Initialize).
bool IsReady(NSpectralAnalyzerT<float, 1024>::State const& state, int N) noexcept
{
    return N >= 1 && state.buffers[0].samples.GetCount() == N && state.magnitudes.GetCount() == N / 2;
}

struct TryLock
{
    explicit TryLock(NLock& lock_) noexcept : lock(lock_), held(lock_.Enter(false, 1, false)) {}
    ~TryLock()
    {
        if (held)
            lock.Exit(1);
    }
    TryLock(TryLock const&) = delete;
    TryLock& operator=(TryLock const&) = delete;
    NLock& lock;
    bool const held;
};
} // namespace

void NSpectralAnalyzerT<float, 1024>::ProcessSamples(State& state, float const* x, int n)
{
    int const N = fft.size;
    if (x == nullptr || n < 1 || N < 1)
        return;
    // The frame lists come with the first state built (SizeFrameLists).
    if (!IsReady(state, N) || work.GetCount() != N)
    {
        // Setting up a state allocates: the feed leaves that to the main thread.
        state.skippedFrames.fetch_add(1, std::memory_order_relaxed);
        return;
    }

    // Appends m samples to stage 0, running a frame whenever it fills. The frame's cascade
    // writes only stageFeed and the deeper stages, never the samples being copied here.
    auto append = [&](float const* src, int m) {
        StageBuffer& buffer = state.buffers[0];
        while (m > 0)
        {
            int const c = std::min(m, N - buffer.fill);
            std::memcpy(buffer.samples.data + buffer.fill, src, sizeof(float) * size_t(c));
            buffer.fill += c;
            src += c;
            m -= c;
            if (buffer.fill >= N)
                ProcessBuffer(state, 0);
        }
    };

    if (decimation <= 1)
    {
        append(x, n);
        return;
    }
    // Decimation keeps its grid across blocks: decimationPhase says how many filtered
    // samples still lie ahead of the next kept one.
    int const piece = decimated.GetCount();
    float* filtered = decimated.data;
    while (n > 0)
    {
        int const c = std::min(n, piece);
        NFilterMultiProcessSamples(antiAlias, state.antiAlias, antiAliasCount, x, filtered, c, 0);
        int m = 0;
        int i = state.decimationPhase;
        for (; i < c; i += decimation)
            filtered[m++] = filtered[i];
        state.decimationPhase = i - c;
        append(filtered, m);
        x += c;
        n -= c;
    }
}

void NSpectralAnalyzerT<float, 1024>::ProcessBuffer(State& state, int stage)
{
    int const N = fft.size;
    if (stage < 0 || stage >= kStages || N < 1)
        return;
    StageBuffer& buffer = state.buffers[stage];
    if (buffer.samples.GetCount() != N)
    {
        buffer.fill = 0;
        return;
    }
    TryLock guard(state.lock);
    if (!guard.held)
        state.skippedFrames.fetch_add(1, std::memory_order_relaxed);
    int const kept = state.kept;
    float* samples = buffer.samples.data;

    // The newest N - kept samples go on, half-band filtered and halved, to the next stage.
    if (stage + 1 < kStages && state.multiStage && N - kept >= 2 && state.buffers[stage + 1].samples.GetCount() == N)
    {
        StageBuffer& next = state.buffers[stage + 1];
        float const* in = samples + kept;
        int remaining = (N - kept) / 2;
        int const piece = stageFeed.GetCount() / 2;
        float* feed = stageFeed.data;
        while (remaining > 0)
        {
            int const c = std::min({remaining, N - next.fill, piece});
            NFilterMultiProcessSamples(halfBand, buffer.halfBand, halfBandCount, in, feed, 2 * c, 0);
            float* out = next.samples.data + next.fill;
            for (int j = 0; j < c; ++j)
                out[j] = feed[2 * j];
            next.fill += c;
            // The deeper frame reuses stageFeed: what it held is delivered already.
            if (next.fill >= N)
                ProcessBuffer(state, stage + 1);
            in += 2 * c;
            remaining -= c;
        }
    }

    if (guard.held)
    {
        // The window covers the oldest W samples; the rest of the frame is zero.
        float* w = work.data;
        int const W = std::min({window.size, int(window.values.size()), N});
        float const* table = window.values.data();
        for (int i = 0; i < W; ++i)
            w[i] = samples[i] * table[i];
        std::fill(w + W, w + N, 0.0f);
        fft.Forward(w);
        ProcessBuffer(state, w, stage);
    }

    if (kept >= 1)
        std::memmove(samples, samples + (N - kept), sizeof(float) * size_t(kept));
    buffer.fill = kept;

    if (guard.held && stage == 0)
    {
        for (Listener* listener : state.listeners)
            listener->BlockProcessed(state);
    }
}

void NSpectralAnalyzerT<float, 1024>::ProcessBuffer(State& state, float* frame, int stage)
{
    int const N = fft.size;
    int const half = N / 2;
    if (frame == nullptr || stage < 0 || stage >= kStages || N < 2 || state.magnitudes.GetCount() < half)
        return;
    TryLock guard(state.lock);
    if (!guard.held)
    {
        state.skippedFrames.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    float* mag = state.magnitudes.data;
    // The Nyquist term shares slot 1 with bin 0; it is not shown.
    frame[1] = 0.0f;
    float const k = normalization;
    mag[0] = std::fabs(frame[0]) * k;
    for (int i = 1; i < half; ++i)
    {
        float const re = frame[2 * i];
        float const im = frame[2 * i + 1];
        mag[i] = std::sqrt(re * re + im * im) * k;
    }

    if (peakDetection > 1e-10)
    {
        // Only two-sided maxima above the threshold keep their level.
        float maximum = mag[0];
        for (int i = 1; i < half; ++i)
            maximum = std::max(maximum, mag[i]);
        float const threshold = float(maximum * std::pow(10.0, peakDetectionThreshold / 20.0));
        float const a = float(std::exp2(-19.931568569324174 * peakDetection));
        int last = 0;
        if (N >= 10)
        {
            int const end = std::max(half, 5) - 3;
            for (int i = 2; i <= end; ++i)
            {
                if (mag[i] > threshold && mag[i - 1] < mag[i] && mag[i + 1] < mag[i] && mag[i - 2] < mag[i - 1] &&
                    mag[i + 2] < mag[i + 1])
                {
                    for (int j = last; j < i; ++j)
                        mag[j] *= a;
                    last = i + 1;
                }
            }
        }
        for (int j = last; j < half; ++j)
            mag[j] *= a;
    }

    if (state.logAveraging)
    {
        for (int i = 0; i < half; ++i)
            mag[i] = std::log(std::max(mag[i], 1e-10f));
    }

    for (auto& processor : state.stages[stage].processors)
    {
        if (processor)
            processor->Process(state.magnitudes);
    }
}
