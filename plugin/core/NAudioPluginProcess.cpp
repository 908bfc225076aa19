#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/core/NException.h"
#include "dsp/dynamics/NAutoGainControl.h"
#include "dsp/kernels/NArrayStereo.h"
#include "dsp/kernels/NBlockPieces.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginGlobalSwitches.h"

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace
{
// Denormals are flushed for the block and the previous mode comes back.
// A nested plug-in finds them flushed by its owner and leaves the register
// alone (writing it is slow, and every level of the graph would); the top
// level gives the host back exactly what it had.
class NDenormalGuard
{
public:
    explicit NDenormalGuard(bool nested) noexcept
    {
#if defined(__SSE__) || defined(__x86_64__)
        saved = _mm_getcsr();
        write = !nested || (saved & 0x8040u) != 0x8040u;
        if (write)
            _mm_setcsr(saved | 0x8040u);
#else
        (void)nested;
#endif
    }
    ~NDenormalGuard()
    {
#if defined(__SSE__) || defined(__x86_64__)
        if (write)
            _mm_setcsr(saved);
#endif
    }

private:
    unsigned saved = 0;
    bool write = true;
};

// The block's one entry, only tried: every writer of the data lock holds
// the processing lock exclusively, so this also keeps them out. Released on
// scope exit.
class NTryBlockLock
{
public:
    explicit NTryBlockLock(NRWLock& processing_) : processing(processing_), held(processing_.TryRead()) {}
    ~NTryBlockLock()
    {
        if (held)
            processing.ExitTriedRead();
    }
    NTryBlockLock(NTryBlockLock const&) = delete;
    NTryBlockLock& operator=(NTryBlockLock const&) = delete;
    NRWLock& processing;
    bool const held;
};

// Every slot moved on by the same offset, in fixed-length groups the
// compiler turns into vector code.
void OffsetSlots(float** __restrict to, float* const* __restrict from, size_t slots, int offset) noexcept
{
    size_t i = 0;
    for (; i + 8 <= slots; i += 8)
        for (size_t k = 0; k < 8; ++k)
            to[i + k] = from[i + k] + offset;
    for (; i < slots; ++i)
        to[i] = from[i] + offset;
}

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
        NMIDIState::GlobalTempo.store(state.tempo, std::memory_order_relaxed);
}

void NAudioPlugin::UpdateModulatorSyncAnchor(int factor) noexcept
{
    NMIDIState const& state = midiState;
    bool const known = (state.transportFlags & NMIDIState::kPositionValid) != 0 && state.songPosition >= 0.0 &&
                       std::isfinite(state.songPosition) && state.tempo > 0.0 && std::isfinite(state.tempo) &&
                       sampleRate > 0.0 && factor > 0;
    // A stopped transport holds its position: nothing to count.
    if (!known || (state.transportFlags & NMIDIState::kPlaying) == 0)
    {
        lfoSyncAnchored = false;
        return;
    }
    double const beatsPerSample = state.tempo / (60.0 * sampleRate);
    if (lfoSyncAnchored)
    {
        double const counted = GetModulatorSongPosition(lfoClock, factor);
        // Hosts sum their position in floating point; half a sample apart
        // is still the same place.
        double const tolerance = 0.5 * (beatsPerSample > lfoSyncBeatsPerSample ? beatsPerSample : lfoSyncBeatsPerSample);
        if (!(std::fabs(state.songPosition - counted) <= tolerance))
            lfoSyncAnchored = false;
        else if (!(beatsPerSample == lfoSyncBeatsPerSample))
        {
            // A new tempo counts on from where the old one got to.
            lfoSyncBeat = counted;
            lfoSyncClock = lfoClock;
            lfoSyncBeatsPerSample = beatsPerSample;
        }
    }
    if (!lfoSyncAnchored)
    {
        lfoSyncAnchored = true;
        lfoSyncBeat = state.songPosition;
        lfoSyncClock = lfoClock;
        lfoSyncBeatsPerSample = beatsPerSample;
    }
}

double NAudioPlugin::GetModulatorSongPosition(int64_t clock, int factor) const noexcept
{
    if (!lfoSyncAnchored)
        return midiState.songPosition;
    return lfoSyncBeat + double(clock - lfoSyncClock) / double(factor) * lfoSyncBeatsPerSample;
}

bool NAudioPlugin::IsAsleep() const noexcept
{
    return NPluginGlobalSwitches::PluginSleepOnSilence.load(std::memory_order_relaxed) && sleepOnSilence &&
           fellAsleep && sleepOnSilenceAvailable && (parent == nullptr || sleepWithParent);
}

bool NAudioPlugin::IsFinished(float** in, float** out, int n)
{
    // Every input bus in use and every output bus count: a side bus that
    // sounds keeps the plug-in awake.
    int const channels = processChannels;
    int quietIn = n;
    bool allQuiet = true;
    if (in != nullptr)
        for (int b = 0, reads = InputBusesRead(); b < reads; ++b)
        {
            int quiet = n;
            allQuiet = IsQuiet(in + size_t(b) * size_t(busStride), channels, n, quiet) && allQuiet;
            quietIn = quiet < quietIn ? quiet : quietIn;
        }
    int quietOut = n;
    for (int o = 0; o < pipeOutBuses; ++o)
    {
        int quiet = n;
        allQuiet = IsQuiet(out + size_t(o) * size_t(busStride), channels, n, quiet) && allQuiet;
        quietOut = quiet < quietOut ? quiet : quietOut;
    }
    if (allQuiet)
        silentSamples += n;
    else
        silentSamples = quietIn < quietOut ? quietIn : quietOut;
    int64_t const needed = int64_t(std::llround(2.0 * sampleRate)) + GetSilenceDetectionSamples();
    fellAsleep = silentSamples >= needed && IsFinishedReady();
    return fellAsleep;
}

int NAudioPlugin::InputBusesRead() const noexcept
{
    // Bus 0 is always read (silence when absent); a side bus while in use.
    int const inUse = inputBusCountInUse < pipeInBuses ? int(inputBusCountInUse) : int(pipeInBuses);
    return inUse > 1 ? inUse : 1;
}

void NAudioPlugin::BindPart(float** in, float** out, int offset) noexcept
{
    // Everything read into locals first: a slot written is a float pointer,
    // which the compiler must otherwise assume may be one of ours.
    size_t const stride = size_t(channelStride);
    size_t const slots = size_t(busStride);
    size_t const channels = size_t(processChannels);
    size_t const inBuses = size_t(pipeInBuses);
    size_t const outBuses = size_t(pipeOutBuses);
    size_t const reads = in != nullptr ? size_t(InputBusesRead()) : 0;
    float* const silence = zeroInput;
    float* const sink = discard;
    float** const boundIn = partIn.data();
    float** const boundOut = partOut.data();
    for (size_t b = 0; b < inBuses; ++b)
        for (size_t c = 0; c < slots; ++c)
        {
            float* const x = b < reads && c < channels ? in[b * stride + c] : nullptr;
            boundIn[b * slots + c] = x != nullptr ? x + offset : silence;
        }
    for (size_t o = 0; o < outBuses; ++o)
        for (size_t c = 0; c < slots; ++c)
        {
            float* const y = c < channels ? out[o * stride + c] : nullptr;
            boundOut[o * slots + c] = y != nullptr ? y + offset : sink;
        }
}

void NAudioPlugin::ZeroOutputs(float* const* out, int n, int firstBus) noexcept
{
    for (int o = firstBus; o < pipeOutBuses; ++o)
        for (int c = 0; c < processChannels; ++c)
            std::memset(out[size_t(o) * size_t(busStride) + size_t(c)], 0, sizeof(float) * size_t(n));
}

void NAudioPlugin::RunDryPath(float** in, int n) noexcept
{
    WriteDryRing(in, n);
    ReadDryRing(n);
}

void NAudioPlugin::WriteDryRing(float** in, int n) noexcept
{
    // Input into the ring first: the host may hand the same buffers as output.
    // Every block writes it, read or not: a latency that rises later without
    // a set-up reads the history before it.
    int const channels = processChannels;
    size_t const size = size_t(dryRingSize);
    float* const rings = dryRing.data();
    float const* const silence = zeroInput;
    // At most two contiguous pieces around the ring.
    int const w = dryRingWrite;
    int const firstWrite = n < dryRingSize - w ? n : dryRingSize - w;
    for (int c = 0; c < channels; ++c)
    {
        float* const ring = rings + size_t(c) * size;
        float const* const x = (in != nullptr && in[c] != nullptr) ? in[c] : silence;
        std::memcpy(ring + w, x, sizeof(float) * size_t(firstWrite));
        if (firstWrite < n)
            std::memcpy(ring, x + firstWrite, sizeof(float) * size_t(n - firstWrite));
    }
    dryRingWrite = (w + n) & dryRingMask;
}

void NAudioPlugin::ReadDryRing(int n) noexcept
{
    // The n samples the last write ended with, delayed by the latency.
    int const latency = GetFull_Latency();
    int const delay = latency < dryRingSize - scratchFrames ? latency : dryRingSize - scratchFrames;
    int const start = (dryRingWrite - n) & dryRingMask;
    for (int c = 0; c < processChannels; ++c)
    {
        float* ring = dryRing.data() + size_t(c) * size_t(dryRingSize);
        int const r = (start - delay) & dryRingMask;
        int const firstRead = n < dryRingSize - r ? n : dryRingSize - r;
        // The dry signal is only read until the next part writes the ring:
        // a piece in one run is read where it lies.
        if (firstRead == n)
        {
            dryBuffers[c] = ring + r;
            continue;
        }
        float* d = dryStore + size_t(c) * size_t(scratchFrames);
        dryBuffers[c] = d;
        std::memcpy(d, ring + r, sizeof(float) * size_t(firstRead));
        std::memcpy(d + firstRead, ring, sizeof(float) * size_t(n - firstRead));
    }
}

void NAudioPlugin::FinishOutputs(float** out, int n) noexcept
{
    // Bus 0's peak is kept when every sample stayed as it was and the peak is
    // the number a meter's own scan finds: no magnitude below the smallest
    // normal one but zero (a meter under flushed denormals reads those as 0).
    bool keep = processChannels <= ScannedPeak::kChannels;
    uint32_t busTop = 0;
    scannedPeak.count = 0;
    for (int o = 0; o < pipeOutBuses; ++o)
        for (int c = 0; c < processChannels; ++c)
        {
            float* y = out[size_t(o) * size_t(busStride) + size_t(c)];
            // A NaN or infinity leaves as silence; finite samples are held within the limit.
            auto const limit = [](float v) noexcept {
                v = std::fabs(v) <= std::numeric_limits<float>::max() ? v : 0.0f;
                v = v > kOutputLimit ? kOutputLimit : v;
                return v < -kOutputLimit ? -kOutputLimit : v;
            };
            // Fixed-length groups the compiler turns into vector code. Within
            // the limit every sample stays as it is: the block is only read.
            // Magnitude bits order as the magnitudes do, NaN and infinity above
            // every finite one: their maximum tells whether any sample leaves.
            // Sixteen lanes make two independent vector chains.
            uint32_t lanes[16] = {};
            int i = 0;
            for (; i + 16 <= n; i += 16)
                for (int k = 0; k < 16; ++k)
                {
                    uint32_t const bits = std::bit_cast<uint32_t>(y[i + k]) & 0x7fffffffu;
                    lanes[k] = bits > lanes[k] ? bits : lanes[k];
                }
            for (; i < n; ++i)
            {
                uint32_t const bits = std::bit_cast<uint32_t>(y[i]) & 0x7fffffffu;
                lanes[0] = bits > lanes[0] ? bits : lanes[0];
            }
            uint32_t top = 0;
            for (uint32_t const lane : lanes)
                top = lane > top ? lane : top;
            if (o == 0)
            {
                keep = keep && top <= std::bit_cast<uint32_t>(kOutputLimit) && (top == 0 || top >= 0x00800000u);
                busTop = top > busTop ? top : busTop;
            }
            if (top <= std::bit_cast<uint32_t>(kOutputLimit))
                continue;
            i = 0;
            for (; i + 8 <= n; i += 8)
                for (int k = 0; k < 8; ++k)
                    y[i + k] = limit(y[i + k]);
            for (; i < n; ++i)
                y[i] = limit(y[i]);
        }
    if (!keep)
        return;
    for (int c = 0; c < processChannels; ++c)
        scannedPeak.channels[c] = out[c];
    scannedPeak.count = processChannels;
    scannedPeak.n = n;
    scannedPeak.peak = std::bit_cast<float>(busTop);
}

bool NAudioPlugin::TakeFinishedOutputs(float* const* out, int n) noexcept
{
    // Only what this level's own scan would look at: bus 0, the same frames.
    ScannedPeak const& scan = finishedOutputs;
    if (pipeOutBuses != 1 || scan.count != processChannels || scan.n != n)
        return false;
    for (int c = 0; c < processChannels; ++c)
        if (scan.channels[c] != out[c])
            return false;
    scannedPeak = scan;
    return true;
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
    // Only this block's scan may tell a meter its peak.
    scannedPeak.count = 0;
    if (n < 1 || out == nullptr)
        return;
    NDenormalGuard denormals(parent != nullptr);
    Full_Process_MIDIState(state);
    if (!pipelineReady)
    {
        // Never set up: nothing to run, nothing to pass.
        int const stride = channelStride > 0 ? int(channelStride) : 1;
        for (int o = 0; o < (outputBusCount > 1 ? int(outputBusCount) : 1); ++o)
            for (int c = 0; c < channelCount && c < kMaxProcessChannels && (o == 0 || c < stride); ++c)
                if (float* y = out[size_t(o) * size_t(stride) + size_t(c)]; y != nullptr)
                    std::memset(y, 0, sizeof(float) * size_t(n));
        return;
    }
    if (parent == nullptr)
    {
        if (phaseSync != nullptr)
            phaseSync->BeginBlock();
        CountDownLatencyReport(n);
    }
    // Blocks above the set-up size run in parts; the schedule's origin moves
    // with them.
    double const origin = parent != nullptr ? parent->scheduleOrigin : 0.0;
    double const scale = parent != nullptr ? parent->scheduleScale : 1.0;
    if (parent != nullptr && n <= maxBlockSize && RunNeutralBlock(in, out, n, origin, scale))
        return;
    ++pipelineRuns;
    float** const partInputs = partIn.data();
    float** const partOutputs = partOut.data();
    for (auto const [done, m] : NBlockPieces::Of(n, maxBlockSize))
    {
        BindPart(in, out, done);
        if (processingResetRequested)
        {
            processingResetRequested = false;
            ResetProcessing();
        }
        scheduleOrigin = origin + double(done) / scale;
        scheduleScale = scale;
        RunDryPath(partInputs, m);

        bool asleep = IsAsleep();
        if (asleep)
        {
            // Sound on any input bus in use, or MIDI, wakes it within this block.
            bool loud = midiQueue.GetCount() > 0;
            for (int b = 0, reads = InputBusesRead(); b < reads && !loud; ++b)
            {
                int quiet = 0;
                loud = !IsQuiet(partInputs + size_t(b) * size_t(busStride), processChannels, m, quiet);
            }
            if (loud)
            {
                fellAsleep = false;
                silentSamples = 0;
                asleep = false;
            }
        }
        if (asleep)
        {
            ProcessAsleep(partOutputs, m);
        }
        else
        {
            NTryBlockLock locks(processingLock);
            if (!locks.held)
            {
                bool const silent = NPluginGlobalSwitches::SilenceWhenBusy.load(std::memory_order_relaxed);
                for (int c = 0; c < processChannels; ++c)
                {
                    if (silent)
                        std::memset(partOutputs[c], 0, sizeof(float) * size_t(m));
                    else
                        std::memcpy(partOutputs[c], dryBuffers[c], sizeof(float) * size_t(m));
                }
                ZeroOutputs(partOutputs, m, 1);
                // Points and events wait for the next block, at its start.
                midiQueue.Consume(0, m);
            }
            else
            {
                try
                {
                    Full_Process_NoLock(partInputs, partOutputs, m);
                }
                catch (...)
                {
                    ZeroOutputs(partOutputs, m, 0);
                }
                if (NPluginGlobalSwitches::PluginSleepOnSilence.load(std::memory_order_relaxed) && sleepOnSilence &&
                    sleepOnSilenceAvailable && (parent == nullptr || sleepWithParent))
                    IsFinished(partInputs, partOutputs, m);
            }
        }
        FinishOutputs(partOutputs, m);
    }
    if (n > maxBlockSize)
        scannedPeak.count = 0;
    scheduleOrigin = origin;
    scheduleScale = scale;
    if (parent == nullptr)
    {
        // Points past the block's end apply now rather than never.
        ApplyScheduledPoints(1 << 30, 1);
    }
}

bool NAudioPlugin::IsNeutralStage() noexcept
{
    // Nothing of the stage around the plug-in's own block touches the signal:
    // no oversampling, mid/side, automatic gain, ceiling, bypass or fade,
    // every channel processed.
    return oversamplingFactor <= 1 && !midSideProcessing && !(automaticGainControl && agc != nullptr) &&
           bypassMix == 0.0 && !IsBypassed() && (processedChannelCount < 0 || processedChannelCount >= processChannels) &&
           GetCeiling() < 0.0;
}

bool NAudioPlugin::RunNeutralBlock(float** in, float** out, int n, double origin, double scale)
{
    // A nested block in one part whose stage is neutral and that nothing can
    // put to sleep: the same steps as the whole pipeline, less those that
    // would leave the block as it is. The dry signal is read only where a
    // busy lock needs it; the ring still takes every input.
    bool const sleepWatched = NPluginGlobalSwitches::PluginSleepOnSilence.load(std::memory_order_relaxed) &&
                              sleepOnSilence && sleepOnSilenceAvailable && sleepWithParent;
    if (processingResetRequested || sleepWatched || !IsNeutralStage())
        return false;
    ++neutralRuns;
    float** const partInputs = partIn.data();
    float** const partOutputs = partOut.data();
    BindPart(in, out, 0);
    scheduleOrigin = origin;
    scheduleScale = scale;
    WriteDryRing(partInputs, n);
    {
        NTryBlockLock locks(processingLock);
        if (!locks.held)
        {
            ReadDryRing(n);
            bool const silent = NPluginGlobalSwitches::SilenceWhenBusy.load(std::memory_order_relaxed);
            for (int c = 0; c < processChannels; ++c)
            {
                if (silent)
                    std::memset(partOutputs[c], 0, sizeof(float) * size_t(n));
                else
                    std::memcpy(partOutputs[c], dryBuffers[c], sizeof(float) * size_t(n));
            }
            ZeroOutputs(partOutputs, n, 1);
            midiQueue.Consume(0, n);
        }
        else
        {
            try
            {
                ProcessAudio_Prepare(n);
                finishedOutputs.count = 0;
                if (!RunQuietPart(partInputs, partOutputs, n))
                    ProcessSplit(partInputs, partOutputs, n, 1);
                // A point of the block may have switched the bypass or left
                // channels out: from here the stage is the whole pipeline's.
                int const processed = processedChannelCount < 0 ? processChannels : processedChannelCount;
                bool const fading = IsBypassed() || bypassMix != 0.0;
                if (processed < processChannels || fading)
                {
                    finishedOutputs.count = 0;
                    ReadDryRing(n);
                }
                for (int c = processed; c < processChannels; ++c)
                    ProcessBypassed(partOutputs[c], n, c);
                if (fading)
                    ApplyBypassFade(partOutputs, n);
                if (customData != nullptr && analysisTaps != nullptr)
                    finishedOutputs.count = 0;
                ProcessCustomAnalyzers();
                if (TakeFinishedOutputs(partOutputs, n))
                {
                    scheduleOrigin = origin;
                    scheduleScale = scale;
                    return true;
                }
            }
            catch (...)
            {
                ZeroOutputs(partOutputs, n, 0);
            }
        }
    }
    FinishOutputs(partOutputs, n);
    scheduleOrigin = origin;
    scheduleScale = scale;
    return true;
}

bool NAudioPlugin::RunQuietPart(float** in, float** out, int n)
{
    // ProcessSplit's steps for a block that ends its only part: what finds
    // nothing to do is left out, the rest in its order.
    if (anyLFOProcessing || pendingEntryCount > 0 || midiQueue.GetCount() > 0 || arp != nullptr || perVoiceMode ||
        anyMultiParameterProcessing.load(std::memory_order_relaxed) ||
        fullWalkForTesting.load(std::memory_order_relaxed))
        return false;
    // The modulators stay off: every override runs the base's first.
    PreProcessAudioInitial(n);
    RetryMultiParameterWrites(n);
    multiParameterPartMoved = false;
    double const ownOrigin = scheduleOrigin;
    double const ownScale = scheduleScale;
    scheduleOrigin = ownOrigin + 0.0 / ownScale;
    multiParameterClock += n;
    if (TakeAnyChangePending())
        AnyChangeNotify();
    ++basicCalls;
    // An idle level reads the part's own slots; a module gets copies it may move.
    if (!PassIdleBlock(in, out, n))
    {
        OffsetSlots(subIn.data(), in, subIn.size(), 0);
        OffsetSlots(subOut.data(), out, subOut.size(), 0);
        ProcessBasicPlugin(subIn.data(), subOut.data(), n);
    }
    scheduleOrigin = ownOrigin;
    scheduleScale = ownScale;
    lfoClock += n;
    // Events the block queued are for the next one, moved to its start.
    midiQueue.Consume(0, n);
    return true;
}

void NAudioPlugin::ProcessAsleep(float** out, int n)
{
    ZeroOutputs(out, n, 0);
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
    // A factor set without its set-up would outgrow the buffers.
    int const factor = std::min(int(oversamplingFactor), oversampler.GetMaxFactor());
    int const channels = processChannels;
    bool const bypassed = IsBypassed();
    double const target = bypassed ? 1.0 : 0.0;
    if (bypassMix == 1.0 && target == 1.0)
    {
        // Fully bypassed: the latency-matched input, points still taken.
        ApplyScheduledPoints(n * factor, factor);
        for (int c = 0; c < channels; ++c)
            std::memcpy(out[c], dryBuffers[c], sizeof(float) * size_t(n));
        ZeroOutputs(out, n, 1);
        midiQueue.Consume(midiQueue.GetCount(), n);
        return;
    }
    if (automaticGainControl && agc != nullptr)
        agc->ProcessIn(in, n, channels);
    ProcessAudio_Prepare(n);
    if (factor > 1)
    {
        int const high = n * factor;
        float* const* up = oversampler.Upsample(in, channels, n);
        for (int c = 0; c < channels; ++c)
        {
            std::memcpy(workInput[c], up[c], sizeof(float) * size_t(high));
            highIn[size_t(c)] = workInput[c];
            highOut[size_t(c)] = up[c];
        }
        // Side buses through their own stages: extra outputs first (their
        // high-rate buffers), then the extra inputs.
        bool const sides = pipeInBuses > 1 || pipeOutBuses > 1;
        bool const sidesReady = sides && busOversampler.GetFactor() == factor;
        int const outSides = (pipeOutBuses - 1) * channels;
        if (sidesReady)
        {
            for (int o = 1; o < pipeOutBuses; ++o)
                for (int c = 0; c < channels; ++c)
                    busUpSources[size_t(o - 1) * size_t(channels) + size_t(c)] = zeroInput;
            for (int b = 1; b < pipeInBuses; ++b)
                for (int c = 0; c < channels; ++c)
                    busUpSources[size_t(outSides) + size_t(b - 1) * size_t(channels) + size_t(c)] =
                        in[size_t(b) * size_t(busStride) + size_t(c)];
            float* const* sideUp = busOversampler.Upsample(busUpSources.data(), int(busUpSources.size()), n);
            for (int o = 1; o < pipeOutBuses; ++o)
                for (int c = 0; c < channels; ++c)
                    highOut[size_t(o) * size_t(busStride) + size_t(c)] =
                        sideUp[size_t(o - 1) * size_t(channels) + size_t(c)];
            for (int b = 1; b < pipeInBuses; ++b)
                for (int c = 0; c < channels; ++c)
                    highIn[size_t(b) * size_t(busStride) + size_t(c)] =
                        sideUp[size_t(outSides) + size_t(b - 1) * size_t(channels) + size_t(c)];
        }
        else if (sides)
        {
            // Not prepared for this factor (no set-up since it changed): the
            // side buses read and write nothing until the next set-up.
            for (size_t i = size_t(busStride); i < highIn.size(); ++i)
                highIn[i] = zeroInput;
            for (size_t i = size_t(busStride); i < highOut.size(); ++i)
                highOut[i] = discard;
        }
        ProcessSplit(highIn.data(), highOut.data(), high, factor);
        oversampler.Downsample(out, channels, n);
        if (sidesReady && outSides > 0)
        {
            for (int o = 1; o < pipeOutBuses; ++o)
                for (int c = 0; c < channels; ++c)
                    busDownTargets[size_t(o - 1) * size_t(channels) + size_t(c)] =
                        out[size_t(o) * size_t(busStride) + size_t(c)];
            busOversampler.Downsample(busDownTargets.data(), outSides, n);
        }
        else
            ZeroOutputs(out, n, 1);
    }
    else
    {
        ProcessSplit(in, out, n, 1);
    }
    if (ceiling >= 0.0)
    {
        float const c = float(ceiling);
        for (int o = 0; o < pipeOutBuses; ++o)
            for (int ch = 0; ch < channels; ++ch)
            {
                float* const y = out[size_t(o) * size_t(busStride) + size_t(ch)];
                // An infinity is no loud sample to hold at the ceiling: it becomes silence.
                auto const hold = [c](float x) noexcept {
                    float v = std::fabs(x) <= std::numeric_limits<float>::max() ? x : 0.0f;
                    v = v > c ? c : v;
                    return v < -c ? -c : v;
                };
                // Fixed-length groups the compiler turns into vector code.
                int i = 0;
                for (; i + 8 <= n; i += 8)
                    for (int k = 0; k < 8; ++k)
                        y[i + k] = hold(y[i + k]);
                for (; i < n; ++i)
                    y[i] = hold(y[i]);
            }
    }
    if (automaticGainControl && agc != nullptr)
        agc->ProcessOut(out, n, channels);
    int const processed = processedChannelCount < 0 ? channels : processedChannelCount;
    for (int c = processed; c < channels; ++c)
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
        // Raised-cosine gains that sum to one; side output buses fade to
        // silence, having no dry signal.
        double const dryGain = 0.5 - 0.5 * std::cos(M_PI * mix);
        float const d = float(dryGain);
        float const w = float(1.0 - dryGain);
        for (int c = 0; c < processChannels; ++c)
            out[c][i] = mix == 1.0 ? dryBuffers[c][i] : w * out[c][i] + d * dryBuffers[c][i];
        for (int o = 1; o < pipeOutBuses; ++o)
            for (int c = 0; c < processChannels; ++c)
            {
                float& y = out[size_t(o) * size_t(busStride) + size_t(c)][i];
                y = mix == 1.0 ? 0.0f : w * y;
            }
    }
    bypassMix = mix;
}

void NAudioPlugin::ProcessSplit(float** in, float** out, int n, int factor)
{
    int const channels = processChannels;
    size_t const inSlots = subIn.size();
    size_t const outSlots = subOut.size();
    bool const midSide = midSideProcessing && channels == 2;
    if (midSide)
    {
        // The conversion works on a copy unless the input already is one.
        if (in != highIn.data())
        {
            for (size_t i = 0; i < inSlots; ++i)
                highIn[i] = in[i];
            for (int c = 0; c < 2; ++c)
            {
                std::memcpy(workInput[c], in[c], sizeof(float) * size_t(n));
                highIn[size_t(c)] = workInput[c];
            }
            in = highIn.data();
        }
        NArray_LRtoMS_Float(in[0], in[1], in[0], in[1], n);
    }
    PreProcessAudioInitial(n);
    // Modulators write once per part: parts end on a fixed grid of the
    // stream, so their output does not depend on how the host cuts blocks.
    int64_t const lfoGrid = modulatorsRunThisBlock ? int64_t(shared->GetMaxLFOBlockSize(offline)) * factor : 0;
    if (modulatorsRunThisBlock)
        UpdateModulatorSyncAnchor(factor);
    int position = 0;
    while (position < n)
    {
        int const eventEnd = InterpolationPrepare(position, n, factor);
        int partEnd = eventEnd;
        if (lfoGrid > 0)
        {
            int64_t const boundary = position + (lfoGrid - (lfoClock + position) % lfoGrid);
            if (boundary < partEnd)
                partEnd = int(boundary);
        }
        // MIDI events of this sub-block, at their host offsets within it.
        int delivered = 0;
        for (int i = 0; i < midiQueue.GetCount(); ++i)
        {
            NMIDIQueue::Event const& e = midiQueue[i];
            if (int64_t(e.offset) * factor >= partEnd)
                break;
            ProcessMIDIEvent(int(e.offset), e.bytes);
            ++delivered;
        }
        midiQueue.Consume(delivered, 0);
        ApplyScheduledPoints(eventEnd, factor);
        // The macro controls' part work, seeing this sample's points; while
        // one moves, the sub-block ends at the next part boundary.
        int const end = PrepareMultiParameterPart(position, partEnd);
        int const length = end - position;
        OffsetSlots(subIn.data(), in, inSlots, position);
        OffsetSlots(subOut.data(), out, outSlots, position);
        // Nested plug-ins find their block's place in the top-level block.
        double const ownOrigin = scheduleOrigin;
        double const ownScale = scheduleScale;
        scheduleOrigin = ownOrigin + double(position) / (ownScale * factor);
        scheduleScale = ownScale * factor;
        if (modulatorsRunThisBlock)
        {
            lfoPartOffset = double(position) / double(factor);
            lfoCellStart = lfoGrid <= 0 || (lfoClock + position) % lfoGrid == 0;
            lfoSongPosition = GetModulatorSongPosition(lfoClock + position, factor);
            lfoSongPositionSet = true;
            ProcessModulators(subIn.data(), length);
            lfoSongPositionSet = false;
            lfoCellStart = true;
        }
        multiParameterClock += length;
        ProcessArp(length);
        ProcessAudio(subIn.data(), subOut.data(), length);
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
