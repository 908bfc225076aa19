#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/core/NLockerT.h"
#include "dsp/dynamics/NAutoGainControl.h"
#include "plugin/core/NAudioPlugin.h"

namespace
{
// Exactly the room asked for: a set-up for shorter blocks (a document's load
// sets up for the default length before the host's) gives back what a longer one took.
template <class T, class V>
void AssignExactly(std::vector<T>& v, size_t n, V const& value)
{
    if (v.capacity() > n)
        std::vector<T>(n, value).swap(v);
    else
        v.assign(n, value);
}
} // namespace

int NAudioPlugin::GetFull_Latency()
{
    int const factor = oversamplingFactor > 0 ? oversamplingFactor : 1;
    return GetLatency() / factor + NOversampler::LatencyFor(factor);
}

int NAudioPlugin::GetLatencyToReportToDAW()
{
    return reportLatency ? GetFull_Latency() : 0;
}

int NAudioPlugin::GetFull_TailSamples()
{
    int const tail = GetTailSamples();
    if (tail < 0)
        return -1;
    int const factor = oversamplingFactor > 0 ? oversamplingFactor : 1;
    return tail / factor + NOversampler::LatencyFor(factor);
}

void NAudioPlugin::SetOversamplingFactor(int factor)
{
    int limit = maxOversamplingFactor;
    if (limit < 1)
        limit = 1;
    if (limit > NOversampler::kMaxFactor)
        limit = NOversampler::kMaxFactor;
    int f = 1;
    while (f * 2 <= factor && f * 2 <= limit)
        f *= 2;
    if (f == oversamplingFactor)
        return;
    oversamplingFactor = f;
    processingSampleRate = sampleRate * double(f);
    int exponent = 0;
    while ((1 << exponent) < f)
        ++exponent;
    if (oversamplingParameter.value.count > 1)
        *oversamplingParameter.value.value = exponent;
    SetParametersChanged();
}

void NAudioPlugin::SetupAndUpdateLatency()
{
    // A container brings its own compensation up to date first.
    UpdateLatencyCompensation();
    Setup();
    OnLatencyChange.ExecuteImmediately(NOnNotifyParams(nullptr, 0));
}

void NAudioPlugin::OnOversamplingChange(NOnNotifyParams&)
{
    int const factor = 1 << int(*oversamplingParameter.value.value);
    if (factor == oversamplingFactor)
        return;
    SetOversamplingFactor(factor);
    SetupAndUpdateLatency();
}

void NAudioPlugin::SetupProcessing()
{
    int channels = channelCount;
    if (channels < 1)
        channels = 1;
    if (channels > kMaxProcessChannels)
        channels = kMaxProcessChannels;
    processChannels = channels;
    int maxFactor = 1;
    while (maxFactor * 2 <= maxOversamplingFactor && maxFactor * 2 <= NOversampler::kMaxFactor)
        maxFactor *= 2;
    if (oversamplingFactor > maxFactor)
        oversamplingFactor = maxFactor;
    // Room for the factor in use and any prepared before, not for the largest
    // allowed: a factor change always comes with a set-up, and most plug-ins
    // never leave factor 1. Never shrinks, so going back down stays cheap.
    maxFactor = std::min(maxFactor, std::max(int(oversamplingFactor), oversampler.GetMaxFactor()));
    int const frames = maxBlockSize > 0 ? maxBlockSize : 1;
    // Without oversampling the blocks never pass the stages: none are kept.
    if (maxFactor > 1)
        oversampler.Prepare(maxFactor, channels, frames);
    else
        oversampler.Release();
    oversampler.SetFactor(oversamplingFactor);
    processingSampleRate = sampleRate * double(oversamplingFactor);
    scratchFrames = frames;

    // Zero input, discarded output, dry buffers, the high-rate input copy and
    // the voices' scratch. At factor 1 the input is copied only for the
    // mid/side conversion (two channels), and only voices use their scratch.
    size_t const high = size_t(frames) * size_t(maxFactor);
    int const copies = maxFactor > 1 ? channels : (channels == 2 ? 2 : 0);
    size_t const voices = perVoiceMode ? high : 0;
    AssignExactly(scratch, high + high + voices, 0.0f);
    float* at = scratch.data();
    zeroInput = at;
    at += high;
    discard = at;
    at += high;
    voiceScratch = voices > 0 ? at : nullptr;
    BindPartScratch(size_t(channels) * size_t(frames) + size_t(copies) * high);
    at = partScratch->data();
    dryStore = at;
    for (int c = 0; c < channels; ++c, at += frames)
        dryBuffers[c] = at;
    std::fill(std::begin(workInput), std::end(workInput), nullptr);
    for (int c = 0; c < copies; ++c, at += high)
        workInput[c] = at;

    // Buses: side buses need a stride that holds the processed channels.
    bool const buses = channelStride >= channels;
    busStride = buses ? channelStride : channels;
    pipeInBuses = buses ? std::clamp(std::max(int(inputBusCount), int(inputBusCountInUse)), 1, kMaxProcessBuses) : 1;
    pipeOutBuses = buses ? std::clamp(int(outputBusCount), 1, kMaxProcessBuses) : 1;
    // Plug-ins may read up to kMaxProcessChannels slots of what they are
    // handed; the slots beyond the buses read silence and write nowhere.
    size_t const inSlots = std::max(size_t(pipeInBuses) * size_t(busStride), size_t(kMaxProcessChannels));
    size_t const outSlots = std::max(size_t(pipeOutBuses) * size_t(busStride), size_t(kMaxProcessChannels));
    AssignExactly(partIn, inSlots, zeroInput);
    AssignExactly(highIn, inSlots, zeroInput);
    AssignExactly(subIn, inSlots, zeroInput);
    AssignExactly(partOut, outSlots, discard);
    AssignExactly(highOut, outSlots, discard);
    AssignExactly(subOut, outSlots, discard);
    // Side buses are oversampled at the factor of this set-up only, so a
    // plug-in without oversampling keeps no high-rate state for them.
    int const sideChannels = (pipeInBuses - 1 + pipeOutBuses - 1) * channels;
    if (oversamplingFactor > 1)
        busOversampler.Prepare(oversamplingFactor, sideChannels, frames);
    else
        busOversampler.Release();
    busOversampler.SetFactor(oversamplingFactor);
    AssignExactly(busUpSources, size_t(sideChannels), zeroInput);
    AssignExactly(busDownTargets, size_t(pipeOutBuses - 1) * size_t(channels), discard);

    // The dry ring holds the largest latency of any factor plus a block.
    int own = GetLatency();
    if (own < 0)
        own = 0;
    int need = own + NOversampler::LatencyFor(maxFactor) + frames + 1;
    int size = 1;
    while (size < need)
        size *= 2;
    dryRingSize = size;
    dryRingMask = size - 1;
    AssignExactly(dryRing, size_t(size) * size_t(channels), 0.0f);
    dryRingWrite = 0;

    if (midiQueueInUse)
        midiQueue.Prepare();
    else
        midiQueue.Release();
    if (automaticGainControl)
    {
        if (agc == nullptr)
            agc = std::make_unique<NAutoGainControl>();
        agc->delay = GetFull_Latency();
        agc->Initialize(channels, sampleRate);
    }
    PerformDetectSleepOnSilenceAvailable();
    ResetProcessing();
    pipelineReady = true;
}

NAudioPlugin& NAudioPlugin::RootAndDepth(size_t& depth) noexcept
{
    depth = 0;
    NAudioPlugin* root = this;
    while (root->parent != nullptr)
    {
        root = root->parent;
        ++depth;
    }
    return *root;
}

void NAudioPlugin::BindPartScratch(size_t samples)
{
    size_t depth = 0;
    auto& pool = RootAndDepth(depth).partScratchPool;
    if (pool.size() <= depth)
        pool.resize(depth + 1);
    auto& lengths = pool[depth];
    std::erase_if(lengths, [](std::weak_ptr<std::vector<float>> const& w) { return w.expired(); });
    for (auto const& w : lengths)
        if (auto live = w.lock(); live != nullptr && live->size() == samples)
        {
            partScratch = std::move(live);
            return;
        }
    // Plug-ins still bound to another length keep theirs until their next set-up.
    auto made = std::make_shared<std::vector<float>>(samples, 0.0f);
    lengths.push_back(made);
    partScratch = std::move(made);
}

std::shared_ptr<std::vector<std::byte>> NAudioPlugin::BindBlockScratch(size_t bytes)
{
    size_t depth = 0;
    auto& pool = RootAndDepth(depth).blockScratchPool;
    if (pool.size() <= depth)
        pool.resize(depth + 1);
    auto& held = pool[depth];
    std::erase_if(held, [](std::weak_ptr<std::vector<std::byte>> const& w) { return w.expired(); });
    // The largest, so that a smaller one goes once its holders are set up again.
    std::shared_ptr<std::vector<std::byte>> best;
    for (auto const& w : held)
        if (auto live = w.lock(); live != nullptr && live->size() >= bytes && (best == nullptr || live->size() > best->size()))
            best = std::move(live);
    if (best != nullptr)
        return best;
    auto made = std::make_shared<std::vector<std::byte>>(std::max(bytes, size_t(1)));
    held.push_back(made);
    return made;
}

void NAudioPlugin::ReleaseProcessing() noexcept
{
    pipelineReady = false;
    oversampler.Release();
    busOversampler.Release();
    std::vector<float>().swap(scratch);
    partScratch.reset();
    zeroInput = nullptr;
    discard = nullptr;
    voiceScratch = nullptr;
    std::fill(std::begin(dryBuffers), std::end(dryBuffers), nullptr);
    std::fill(std::begin(workInput), std::end(workInput), nullptr);
    scratchFrames = 0;
    std::vector<float>().swap(dryRing);
    dryRingSize = 0;
    dryRingMask = 0;
    dryRingWrite = 0;
    for (auto* v : {&partIn, &partOut, &highIn, &highOut, &subIn, &subOut})
        std::vector<float*>().swap(*v);
    std::vector<float const*>().swap(busUpSources);
    std::vector<float*>().swap(busDownTargets);
    midiQueue.Release();
    agc.reset();
}

void NAudioPlugin::SetMIDIQueueInUse(bool inUse)
{
    midiQueueInUse = inUse;
    // Grows only: events already queued stay until the next set-up.
    if (inUse && pipelineReady && !midiQueue.HasRoom())
        midiQueue.Prepare();
}

bool NAudioPlugin::PipelineFitsBuses() const noexcept
{
    if (!pipelineReady)
        return false;
    // A stride below the channel count carries the main bus only; a set-up
    // would not change that.
    if (channelStride < processChannels)
        return busStride == processChannels;
    if (busStride != channelStride)
        return false;
    int const inBuses = inputBusCount > inputBusCountInUse ? int(inputBusCount) : int(inputBusCountInUse);
    int const wantIn = std::clamp(inBuses, 1, int(kMaxProcessBuses));
    int const wantOut = std::clamp(int(outputBusCount), 1, int(kMaxProcessBuses));
    return wantIn == pipeInBuses && wantOut == pipeOutBuses;
}

void NAudioPlugin::ResetProcessing() noexcept
{
    oversampler.Reset();
    busOversampler.Reset();
    std::fill(dryRing.begin(), dryRing.end(), 0.0f);
    dryRingWrite = 0;
    silentSamples = 0;
    fellAsleep = false;
    bypassMix = IsBypassed() ? 1.0 : 0.0;
    ClearScheduledPoints();
    if (phaseSync != nullptr)
        phaseSync->Reset();
}
