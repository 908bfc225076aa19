#include <cmath>
#include <cstring>

#include "base/core/NException.h"
#include "dsp/kernels/NArrayStereo.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginGlobalSwitches.h"

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace
{
// Denormals are flushed for the block and the previous mode comes back.
class NDenormalGuard
{
public:
    NDenormalGuard() noexcept
    {
#if defined(__SSE__) || defined(__x86_64__)
        saved = _mm_getcsr();
        _mm_setcsr(saved | 0x8040u);
#endif
    }
    ~NDenormalGuard()
    {
#if defined(__SSE__) || defined(__x86_64__)
        _mm_setcsr(saved);
#endif
    }

private:
    unsigned saved = 0;
};

// Shared entry tried without waiting; released on scope exit.
class NTryShared
{
public:
    explicit NTryShared(NRWLock& lock_) noexcept : lock(lock_), held(lock_.Enter(false, 0, false)) {}
    ~NTryShared()
    {
        if (held)
            lock.Exit(0);
    }
    NTryShared(NTryShared const&) = delete;
    NTryShared& operator=(NTryShared const&) = delete;
    NRWLock& lock;
    bool const held;
};

bool IsQuiet(float* const* buffers, int channels, int n, int& trailingQuiet) noexcept
{
    // The quiet run at the end of the block, over all channels.
    int lastLoud = -1;
    for (int c = 0; c < channels; ++c)
    {
        float const* x = buffers[c];
        if (x == nullptr)
            continue;
        for (int i = n - 1; i > lastLoud; --i)
            if (!(std::fabs(x[i]) < NAudioPlugin::kSilenceThreshold))
            {
                lastLoud = i;
                break;
            }
    }
    trailingQuiet = n - 1 - lastLoud;
    return lastLoud < 0;
}
} // namespace

void NAudioPlugin::Full_Process_MIDIState(NMIDIState const& state)
{
    midiState = state;
    if (state.tempo > 0.0)
        NMIDIState::GlobalTempo = state.tempo;
}

bool NAudioPlugin::IsAsleep() const noexcept
{
    return NPluginGlobalSwitches::PluginSleepOnSilence.load(std::memory_order_relaxed) && sleepOnSilence &&
           fellAsleep && sleepOnSilenceAvailable && (parent == nullptr || sleepWithParent);
}

bool NAudioPlugin::IsFinished(float** in, float** out, int n)
{
    int const channels = processChannels;
    int quietIn = n;
    bool allQuiet = true;
    if (in != nullptr)
        allQuiet = IsQuiet(in, channels, n, quietIn);
    int quietOut = n;
    allQuiet = IsQuiet(out, channels, n, quietOut) && allQuiet;
    if (allQuiet)
        silentSamples += n;
    else
        silentSamples = quietIn < quietOut ? quietIn : quietOut;
    int64_t const needed = int64_t(std::llround(2.0 * sampleRate)) + GetSilenceDetectionSamples();
    fellAsleep = silentSamples >= needed && IsFinishedReady();
    return fellAsleep;
}

void NAudioPlugin::RunDryPath(float** in, int n) noexcept
{
    // Input into the ring first: the host may hand the same buffers as output.
    int const latency = GetFull_Latency();
    int const delay = latency < dryRingSize - scratchFrames ? latency : dryRingSize - scratchFrames;
    for (int c = 0; c < processChannels; ++c)
    {
        float* ring = dryRing.data() + size_t(c) * size_t(dryRingSize);
        float const* x = (in != nullptr && in[c] != nullptr) ? in[c] : zeroInput;
        int w = dryRingWrite;
        for (int i = 0; i < n; ++i)
        {
            ring[w] = x[i];
            w = (w + 1) & dryRingMask;
        }
        int r = (dryRingWrite - delay) & dryRingMask;
        float* d = dryBuffers[c];
        for (int i = 0; i < n; ++i)
        {
            d[i] = ring[r];
            r = (r + 1) & dryRingMask;
        }
    }
    dryRingWrite = (dryRingWrite + n) & dryRingMask;
}

void NAudioPlugin::FinishOutputs(float** out, int n) noexcept
{
    for (int c = 0; c < processChannels; ++c)
    {
        float* y = out[c];
        if (y == nullptr)
            continue;
        for (int i = 0; i < n; ++i)
        {
            float v = y[i];
            v = v == v ? v : 0.0f;
            v = v > kOutputLimit ? kOutputLimit : v;
            v = v < -kOutputLimit ? -kOutputLimit : v;
            y[i] = v;
        }
    }
}

void NAudioPlugin::CountDownLatencyReport(int n) noexcept
{
    std::atomic_ref<int32_t> pending(pendingLatencyReport);
    int32_t const p = pending.load(std::memory_order_relaxed);
    if (p < 0)
        return;
    if (p <= n)
    {
        pending.store(-1, std::memory_order_relaxed);
        latencyReportDue.store(true, std::memory_order_release);
    }
    else
    {
        pending.store(p - n, std::memory_order_relaxed);
    }
}

bool NAudioPlugin::TakeLatencyReportDue() noexcept
{
    std::atomic_ref<int32_t> pending(pendingLatencyReport);
    int32_t zero = 0;
    if (pending.compare_exchange_strong(zero, -1))
        return true;
    return latencyReportDue.exchange(false, std::memory_order_acq_rel);
}

void NAudioPlugin::Full_Process(float** in, float** out, int n, NMIDIState const& state)
{
    if (n < 1 || out == nullptr)
        return;
    NDenormalGuard denormals;
    Full_Process_MIDIState(state);
    if (!pipelineReady)
    {
        // Never set up: nothing to run, nothing to pass.
        for (int c = 0; c < channelCount && c < kMaxProcessChannels; ++c)
            if (out[c] != nullptr)
                std::memset(out[c], 0, sizeof(float) * size_t(n));
        return;
    }
    if (parent == nullptr)
    {
        phaseSync.BeginBlock();
        CountDownLatencyReport(n);
    }
    // Blocks above the set-up size run in parts; the schedule's origin moves
    // with them.
    int done = 0;
    double const origin = parent != nullptr ? parent->scheduleOrigin : 0.0;
    double const scale = parent != nullptr ? parent->scheduleScale : 1.0;
    while (done < n)
    {
        int const m = (n - done) < maxBlockSize ? (n - done) : maxBlockSize;
        float* partOutCopy[kMaxProcessChannels];
        for (int c = 0; c < processChannels; ++c)
        {
            inPointers[c] = in != nullptr && in[c] != nullptr ? in[c] + done : zeroInput;
            partOutCopy[c] = out[c] + done;
        }
        if (processingResetRequested)
        {
            processingResetRequested = false;
            ResetProcessing();
        }
        scheduleOrigin = origin + double(done) / scale;
        scheduleScale = scale;
        RunDryPath(inPointers, m);

        bool asleep = IsAsleep();
        if (asleep)
        {
            // Sound or MIDI wakes it within this block.
            int quiet = 0;
            if (!IsQuiet(inPointers, processChannels, m, quiet) || midiQueue.GetCount() > 0)
            {
                fellAsleep = false;
                silentSamples = 0;
                asleep = false;
            }
        }
        if (asleep)
        {
            ProcessAsleep(partOutCopy, m);
        }
        else
        {
            NTryShared processing(processingLock);
            if (!processing.held)
            {
                bool const silent = NPluginGlobalSwitches::SilenceWhenBusy.load(std::memory_order_relaxed);
                for (int c = 0; c < processChannels; ++c)
                {
                    if (silent)
                        std::memset(partOutCopy[c], 0, sizeof(float) * size_t(m));
                    else
                        std::memcpy(partOutCopy[c], dryBuffers[c], sizeof(float) * size_t(m));
                }
                // Points and events wait for the next block, at its start.
                midiQueue.Consume(0, m);
            }
            else
            {
                dataLock.Enter(true, 0, false);
                try
                {
                    Full_Process_NoLock(inPointers, partOutCopy, m);
                }
                catch (...)
                {
                    for (int c = 0; c < processChannels; ++c)
                        std::memset(partOutCopy[c], 0, sizeof(float) * size_t(m));
                }
                dataLock.Exit(0);
                if (NPluginGlobalSwitches::PluginSleepOnSilence.load(std::memory_order_relaxed) && sleepOnSilence &&
                    sleepOnSilenceAvailable && (parent == nullptr || sleepWithParent))
                    IsFinished(inPointers, partOutCopy, m);
            }
        }
        FinishOutputs(partOutCopy, m);
        done += m;
    }
    scheduleOrigin = origin;
    scheduleScale = scale;
    if (parent == nullptr)
    {
        // Points past the block's end apply now rather than never.
        ApplyScheduledPoints(1 << 30, 1);
    }
}

void NAudioPlugin::ProcessAsleep(float** out, int n)
{
    for (int c = 0; c < processChannels; ++c)
        std::memset(out[c], 0, sizeof(float) * size_t(n));
    ApplyScheduledPoints(n * oversamplingFactor, oversamplingFactor);
    ProcessAudio_Prepare(n);
    ProcessMultiParameters(n);
    ProcessArp(n);
    ProcessSpace(n);
}

void NAudioPlugin::PreProcessAudioInitial(int)
{
    modulatorsRunThisBlock = anyLFOProcessing;
}

void NAudioPlugin::ProcessAudio_Prepare(int n)
{
    ProcessMetersBeforeAudioProcessing(n);
    ProcessBeforeAudioProcessing(n);
}

void NAudioPlugin::ProcessAudio(float** in, float** out, int n)
{
    if (TakeAnyChangePending())
        AnyChangeNotify();
    ++basicCalls;
    if (!perVoiceMode)
    {
        ProcessBasicPlugin(in, out, n);
        return;
    }
    ProcessVoicesBefore(n);
}

void NAudioPlugin::ProcessBypassed(float* buffer, int n, int channel)
{
    if (channel >= 0 && channel < processChannels && buffer != nullptr)
        std::memcpy(buffer, dryBuffers[channel], sizeof(float) * size_t(n));
}

void NAudioPlugin::Full_Process_NoLock(float** in, float** out, int n)
{
    double const ceiling = GetCeiling();
    int const factor = oversamplingFactor;
    bool const bypassed = IsBypassed();
    double const target = bypassed ? 1.0 : 0.0;
    if (bypassMix == 1.0 && target == 1.0)
    {
        // Fully bypassed: the latency-matched input, points still taken.
        ApplyScheduledPoints(n * factor, factor);
        for (int c = 0; c < processChannels; ++c)
            std::memcpy(out[c], dryBuffers[c], sizeof(float) * size_t(n));
        midiQueue.Consume(midiQueue.GetCount(), n);
        return;
    }
    if (automaticGainControl)
        agc.ProcessIn(in, n, processChannels);
    ProcessAudio_Prepare(n);
    if (factor > 1)
    {
        float* const* up = oversampler.Upsample(in, processChannels, n);
        int const high = n * factor;
        float* highOut[kMaxProcessChannels];
        for (int c = 0; c < processChannels; ++c)
        {
            std::memcpy(workInput[c], up[c], sizeof(float) * size_t(high));
            highOut[c] = up[c];
        }
        ProcessSplit(workInput, highOut, high, factor);
        oversampler.Downsample(out, processChannels, n);
    }
    else
    {
        ProcessSplit(in, out, n, 1);
    }
    if (ceiling >= 0.0)
    {
        float const c = float(ceiling);
        for (int ch = 0; ch < processChannels; ++ch)
            for (int i = 0; i < n; ++i)
            {
                float v = out[ch][i];
                v = v > c ? c : v;
                v = v < -c ? -c : v;
                out[ch][i] = v;
            }
    }
    if (automaticGainControl)
        agc.ProcessOut(out, n, processChannels);
    int const processed = processedChannelCount < 0 ? processChannels : processedChannelCount;
    for (int c = processed; c < processChannels; ++c)
        ProcessBypassed(out[c], n, c);
    ApplyBypassFade(out, n);
    ProcessCustomAnalyzers();
}

void NAudioPlugin::ApplyBypassFade(float** out, int n) noexcept
{
    double const target = IsBypassed() ? 1.0 : 0.0;
    if (bypassMix == target && target == 0.0)
        return;
    double length = std::round(bypassFadeTime * sampleRate);
    if (length < 1.0)
        length = 1.0;
    double const step = (target > bypassMix ? 1.0 : -1.0) / length;
    double mix = bypassMix;
    for (int i = 0; i < n; ++i)
    {
        if (mix != target)
        {
            mix += step;
            if ((step > 0.0 && mix > target) || (step < 0.0 && mix < target) || std::fabs(mix - target) < 1e-12)
                mix = target;
        }
        // Raised-cosine gains that sum to one.
        double const dryGain = 0.5 - 0.5 * std::cos(M_PI * mix);
        float const d = float(dryGain);
        float const w = float(1.0 - dryGain);
        for (int c = 0; c < processChannels; ++c)
            out[c][i] = mix == 1.0 ? dryBuffers[c][i] : w * out[c][i] + d * dryBuffers[c][i];
    }
    bypassMix = mix;
}

void NAudioPlugin::ProcessSplit(float** in, float** out, int n, int factor)
{
    int const channels = processChannels;
    bool const midSide = midSideProcessing && channels == 2;
    if (midSide)
    {
        if (in != workInput)
        {
            for (int c = 0; c < 2; ++c)
                std::memcpy(workInput[c], in[c], sizeof(float) * size_t(n));
            in = workInput;
        }
        NArray_LRtoMS_Float(in[0], in[1], in[0], in[1], n);
    }
    PreProcessAudioInitial(n);
    // Modulators write once per part: parts end on a fixed grid of the
    // stream, so their output does not depend on how the host cuts blocks.
    int64_t const lfoGrid = modulatorsRunThisBlock ? int64_t(shared->GetMaxLFOBlockSize(offline)) * factor : 0;
    int position = 0;
    while (position < n)
    {
        int end = InterpolationPrepare(position, n, factor);
        if (lfoGrid > 0)
        {
            int64_t const boundary = position + (lfoGrid - (lfoClock + position) % lfoGrid);
            if (boundary < end)
                end = int(boundary);
        }
        int const length = end - position;
        // MIDI events of this sub-block, at their host offsets within it.
        int delivered = 0;
        for (int i = 0; i < midiQueue.GetCount(); ++i)
        {
            NMIDIQueue::Event const& e = midiQueue[i];
            if (int64_t(e.offset) * factor >= end)
                break;
            ProcessMIDIEvent(int(e.offset), e.bytes);
            ++delivered;
        }
        midiQueue.Consume(delivered, 0);
        ApplyScheduledPoints(end, factor);
        for (int c = 0; c < channels; ++c)
        {
            subIn[c] = in[c] + position;
            subOut[c] = out[c] + position;
        }
        // Nested plug-ins find their block's place in the top-level block.
        double const ownOrigin = scheduleOrigin;
        double const ownScale = scheduleScale;
        scheduleOrigin = ownOrigin + double(position) / (ownScale * factor);
        scheduleScale = ownScale * factor;
        if (modulatorsRunThisBlock)
        {
            lfoPartOffset = double(position) / double(factor);
            lfoCellStart = lfoGrid <= 0 || (lfoClock + position) % lfoGrid == 0;
            ProcessModulators(subIn, length);
            lfoCellStart = true;
        }
        ProcessMultiParameters(length);
        ProcessArp(length);
        ProcessAudio(subIn, subOut, length);
        scheduleOrigin = ownOrigin;
        scheduleScale = ownScale;
        position = end;
    }
    lfoClock += n;
    // What is left is for the next block, moved to its start.
    midiQueue.Consume(0, n / factor);
    if (midSide)
        NArray_MStoLR_Float(out[0], out[1], out[0], out[1], n);
}
