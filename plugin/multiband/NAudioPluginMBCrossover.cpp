/*
 * Turns the crossover settings into a running splitter and derives from it the latency, scratch
 * memory and delay lines that block processing relies on. Setup_Locked prepares bands, scratch,
 * crossover and delay lines in that order, since each step reads sizes or latencies left by the
 * earlier ones. Later rebuilds enter through a waiting path or a try-only path for blocks, and
 * both end in InitCrossover, which sets activeCrossoverType and crossoverLatency for the queries.
 * At each block start the band latencies become line lengths; a length beyond preparedDelayLength
 * is left in delayGrowthNeeded for the main thread.
 */
#include <algorithm>
#include <cmath>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "plugin/modulators/NLFO.h"
#include "plugin/core/NPluginModulators.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "plugin/multiband/NAudioPluginMB.h"

namespace
{
// Decibels of a position u: 20 log10(max(u^2, 1e-4)), floored at -80 dB.
double PositionToDecibels(double u)
{
    // Squaring drops the sign, so u = 0.5 and u = -0.5 both give 20 log10(0.25), about -12 dB. The
    // floor also keeps the logarithm away from zero.
    return 8.685889638065037 * std::log(std::max(u * u, double(1e-4f)));
}

// The power of two nearest to L (rounded half to even first); a tie takes the lower one.
int NearestPowerOfTwo(double length)
{
    double const L = std::nearbyint(length);
    // Lengths below 3 skip the search: anything under 1, negative values included, gives 1, while
    // 1 and 2 stay as they are.
    if (L < 3.0)
        return int(L < 1.0 ? 1.0 : L);
    double P = 1.0;
    while (P < L)
        P *= 2.0;
    // P is now the first power of two not below L and H the one before it. For 3000 the distances
    // are 1096 to 4096 and 952 to 2048, so 2048 wins; at 3072 both are 1024 and the strict
    // comparison picks 2048.
    double const H = P / 2.0;
    return int(std::fabs(P - L) < std::fabs(H - L) ? P : H);
}

// The upper MIDI channels every band listens to, fixed by the first module that asks.
uint32_t UpperMIDIChannels(int bandPlugins)
{
    // Shifting a 32-bit value by 32 or more is undefined, hence the separate case. Six band
    // plug-ins give 0xFFFFFFC0, and later calls return that first value whatever count they pass.
    static uint32_t const upper = bandPlugins >= 32 ? 0u : (0xFFFFFFFFu << bandPlugins);
    return upper;
}
} // namespace

double NAudioPluginMB::SplitValue(int k) const
{
    return bandLimits[size_t(k)]->GetProcessing();
}

int NAudioPluginMB::FIRSize(double length) const
{
    return NearestPowerOfTwo(length);
}

// Null means no proxy. It covers the types from Analog to Hybrid, whose limits InitCrossover reads
// as base-10 logarithms of a frequency.
NValue const* NAudioPluginMB::DisplayFor(int type) noexcept
{
    switch (type)
    {
    case NCrossoverType::Level:
    case NCrossoverType::Spectrum:
        return &levelDisplay;
    case NCrossoverType::Panorama:
        return &panoramaDisplay;
    case NCrossoverType::MidSide:
    case NCrossoverType::Parallel:
    case NCrossoverType::TonalTransient:
    case NCrossoverType::Serial:
        return &percentDisplay;
    default:
        return nullptr;
    }
}

void NAudioPluginMB::SwitchBandLimitDisplays(int type, bool wait)
{
    NValue const* const display = DisplayFor(type);
    bool missed = false;
    for (size_t k = 0; k < bandLimits.size(); ++k)
    {
        BandLimitParameter& l = *bandLimits[k];
        // Limits that already show the right display are skipped without touching their lock, so a
        // retry costs only the ones missed before.
        if (l.proxy == display)
            continue;
        NSynchronizer* lock = l.proxyLock;
        // The display only changes how the limit reads; a block never waits for it.
        if (lock != nullptr && !lock->Enter(wait, 1, false))
        {
            missed = true;
            continue;
        }
        l.proxy = display;
        if (lock != nullptr)
            lock->Exit(1);
    }
    // The requested type is recorded even when some limits were missed; only the pending flag
    // tells that the switch is incomplete.
    displayedType = type;
    displaySwitchPending.store(missed, std::memory_order_relaxed);
}

// The caller holds the processing lock exclusively, because engines and states are replaced in
// place. N bands use the first N - 1 band limits as split points.
void NAudioPluginMB::InitCrossover(NCrossoverType::Enum type, bool reset)
{
    int const N = bandCount;
    int const B = GetBandPluginCount();
    double const R = sampleRate;
    // The generalized and FIR engines keep one state per bus and channel slot: a stride of 2 with
    // two input buses makes 4.
    int const slots = std::max(channelStride, 1) * std::max(inputBusCount, 1);
    int const maxBlock = std::max(scratchFrames, std::max(maxBlockSize, 1));

    // 1. MIDI channels of the bands.
    uint32_t const upper = UpperMIDIChannels(B);
    // Each band hears its own low channel plus the shared upper ones: with six band plug-ins, band
    // 1 gets 0xFFFFFFC0 | 2 = 0xFFFFFFC2. A lone band hears every channel.
    for (int i = 0; i < N && i < B; ++i)
        bandPlugins[size_t(i)]->channelMask = N < 2 ? 0xFFFFFFFFu : (upper | (1u << i));

    if (N < 2)
    {
        // One band needs no split, so the states of all engines go and the crossover adds no
        // latency.
        generalizedStates.clear();
        firStates.clear();
        spectral.clear();
        crossoverLatency = 0;
        activeCrossoverType = type;
    }
    else if (type <= NCrossoverType::Hybrid)
    {
        spectral.clear();
        double hertz[kMaxBands] = {};
        // The limit is an exponent of ten: 3.0 gives 1000 Hz. The clamp keeps the engines within
        // 20 to 20000 Hz.
        for (int k = 0; k + 1 < N; ++k)
            hertz[k] = NParameterClamp(std::pow(10.0, SplitValue(k)), 20.0, 20000.0);
        auto const m = NCrossoverGeneralizedType::Enum(analogMode.GetIndex());
        // AnalogLP with mode index 0 or 1 runs as plain Analog, without latency.
        if (type == NCrossoverType::Analog || (type == NCrossoverType::AnalogLP && int(m) <= 1))
        {
            crossoverLatency = 0;
            generalized.Initialize(N, hertz, R, m);
            // Existing states are kept, so their memories survive a rebuild without reset. The
            // loop fills up to the slot count first, so the resize can only drop surplus states
            // and never adds null pointers.
            while (int(generalizedStates.size()) < slots)
                generalizedStates.push_back(std::make_unique<NCrossoverGeneralized::StateOptimized<float>>());
            generalizedStates.resize(size_t(slots));
            for (auto& s : generalizedStates)
            {
                if (reset)
                    s->Reset();
                s->Reserve(N, maxBlock);
            }
            firStates.clear();
            // This can differ from the requested type. Latency, tail and clearing follow the
            // engine that really runs, not the parameter.
            activeCrossoverType = NCrossoverType::Analog;
        }
        else
        {
            if (fir == nullptr)
                fir = std::make_unique<NCrossoverFIRFFT<float>>();
            if (type == NCrossoverType::AnalogLP)
            {
                generalized.Initialize(N, hertz, R, m);
                // Modes below 4 count as 4, which keeps the length positive: mode 3 would give 0.
                // At 48 kHz mode 4 gives 2048 and mode 5 gives 4096; at 96 kHz mode 4 gives 4096.
                int const size = FIRSize((std::max(int(m), 4) * 2048.0 - 6144.0) * R / 48000.0);
                fir->InitializeByCrossover(N, generalized, size);
            }
            else
            {
                // The filter covers about the same time at any rate: 2048 at 48 kHz, 4096 at 96
                // kHz, and at 44.1 kHz 1881.6, which rounds to 2048 again.
                int const size = FIRSize(R * 2048.0 / 48000.0);
                fir->Initialize(N, hertz, R, size, type == NCrossoverType::Hybrid ? 1 : 0);
            }
            NFIRFFT<float> const& first = *fir->filters[0];
            // Only the first band's filter is read, which relies on all bands sharing one tap
            // count and FFT size. 2048 taps with an FFT of 4096 would give 3072 samples.
            crossoverLatency = (first.GetTapCount() + first.GetFFTSize()) / 2;
            generalizedStates.clear();
            while (int(firStates.size()) < slots)
                firStates.push_back(std::make_unique<NCrossoverFIRFFT<float>::State>());
            firStates.resize(size_t(slots));
            for (auto& s : firStates)
            {
                // Dropping the bands discards their history; SetCount and PrepareState then have
                // to rebuild them for the filter just designed.
                if (reset)
                    s->bands.clear();
                s->SetCount(fir->bandCount);
                fir->PrepareState(*s, maxBlock);
            }
            activeCrossoverType = type;
        }
    }
    else
    {
        generalizedStates.clear();
        firStates.clear();
        if (type <= NCrossoverType::Parallel)
            spectral.clear();
        // Parallel and Serial have no engine to initialize here: only the type and a zero latency
        // are recorded.
        if (type == NCrossoverType::Parallel || type >= NCrossoverType::Serial)
        {
            crossoverLatency = 0;
            activeCrossoverType = type;
        }
        else
        {
            // The limits are stored on the logarithmic frequency scale, and this maps that scale
            // to 0..1: log10(20) / 3 is the subtracted constant, so 20 Hz gives 0, 20000 Hz gives
            // 1 and 1000 Hz about 0.566.
            double u[kMaxBands] = {};
            for (int k = 0; k + 1 < N; ++k)
                u[k] = SplitValue(k) * (1.0 / 3.0) - 0.4336766652213271;
            double const p = levelSlope.GetProcessing();
            // The cube gives fine control at the low end: 0 gives 0.1, 0.5 gives 1.35 and 1 gives
            // 10.1.
            double const slope = 0.1 + 10.0 * p * p * p;
            if (type == NCrossoverType::Level)
            {
                double t[kMaxBands] = {};
                for (int k = 0; k + 1 < N; ++k)
                    t[k] = PositionToDecibels(u[k]);
                level.Initialize(N, t, slope);
                crossoverLatency = 0;
            }
            else if (type == NCrossoverType::Panorama || type == NCrossoverType::MidSide)
            {
                crossoverLatency = 0;
                // Reset has to come before Initialize because it also forgets the band count that
                // Initialize sets.
                if (reset)
                    panorama.Reset();
                panorama.Initialize(N, u, type == NCrossoverType::MidSide ? 1 : 0);
            }
            else
            {
                NCrossoverSpectral::Settings settings;
                double const a = spectralResolution.GetProcessing();
                // The resolution picks one of five sizes from 2^9 to 2^13 at 48 kHz: 0.5 gives e =
                // 2 and an FFT of 2048. Other rates scale the size before it is rounded to a power
                // of two.
                double const e = std::nearbyint(4.0 * a);
                // Spectrum becomes mode 0 and TonalTransient mode 1, which depends on the two enum
                // values staying adjacent.
                settings.mode = int32_t(type) - NCrossoverType::Spectrum;
                settings.channels = std::max(GetProcessedChannels(), 1);
                settings.stride = std::max(channelStride, 1);
                settings.fftSize = NearestPowerOfTwo(R / 48000.0 * std::pow(2.0, 9.0 + e));
                settings.bandCount = N;
                settings.sampleRate = R;
                settings.overlap = 0.6 + 0.3 * a;
                settings.splitLevels.DeleteAllFrom(0);
                for (int k = 0; k + 1 < N; ++k)
                    settings.splitLevels.Add(PositionToDecibels(u[k]));
                settings.steepness = slope;
                settings.tilt = crossoverTone.GetProcessing();
                double const s = crossoverSmoothing.GetProcessing();
                // The square makes small settings finer, and the width peaks at a quarter of the
                // FFT: 0.5 with 2048 gives 0.25 * 2048 / 4 = 128.
                settings.smoothingWidth = int32_t(std::lrint(s * s * settings.fftSize / 4.0));
                settings.transientTime = transientResolution.GetProcessing();
                settings.releaseTime = transientRelease.GetProcessing();
                int const buses = std::max(inputBusCount, 1);
                // One engine serves all processed channels of a bus, unlike the other engines'
                // states, which are kept per channel.
                while (int(spectral.size()) < buses)
                    spectral.push_back(std::make_unique<NCrossoverSpectral>());
                spectral.resize(size_t(buses));
                for (auto& engine : spectral)
                {
                    engine->maximumBlockLength = maxBlock;
                    engine->Initialize(settings);
                }
                // Read back from the engine after Initialize, so the reported latency is the size
                // it really uses. At least one engine exists because the bus count is raised to 1.
                crossoverLatency = spectral[0]->fftSize;
            }
            activeCrossoverType = type;
        }
    }
    // 6. Band-limit displays: the main thread waits for each parameter's lock.
    SwitchBandLimitDisplays(N < 2 ? int(type) : activeCrossoverType, displaysMayWait);
}

// Expects the processing lock to be held exclusively by the caller; both lock-taking entry points
// and Setup_Locked come through here.
void NAudioPluginMB::ReInitializeCrossoverLocked(bool reset)
{
    // Cleared before the settings are read, so a request that arrives during the rebuild stays set
    // and leads to another one.
    crossoverReinitPending.store(false, std::memory_order_release);
    int type = crossoverType.GetIndex();
    // The reserved entries 11 to 13 can be selected by index but have no engine, so they run as
    // Serial.
    if (type > NCrossoverType::Serial)
        type = NCrossoverType::Serial;
    if (type < 0)
        type = 0;
    InitCrossover(NCrossoverType::Enum(type), reset);
}

void NAudioPluginMB::ReInitializeCrossover(bool, bool reset)
{
    try
    {
        // The lock object lives inside the try block, so it is released before a handler runs.
        NLockerT<0> lock(processingLock, true, 1);
        ReInitializeCrossoverLocked(reset);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginMB::ReInitializeCrossover");
    }
}

bool NAudioPluginMB::TryReInitializeCrossoverFromBlock(bool reset)
{
    // Granted only while this thread is the lock's one reader; otherwise another thread is
    // inside and the block must not wait for it.
    if (!processingLock.Enter(false, 1, false))
        return false;
    // Makes the display switch only try the parameter locks, since this thread may not wait. The
    // flag needs no lock of its own because it changes only under the exclusive processing lock.
    displaysMayWait = false;
    try
    {
        ReInitializeCrossoverLocked(reset);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginMB::ReInitializeCrossover");
    }
    // Reached after a failed rebuild too, since the handlers swallow the exception; the flag and
    // the lock are therefore restored on either path.
    displaysMayWait = true;
    processingLock.Exit(1);
    // True means the lock was granted, not that the rebuild succeeded. After a failure the pending
    // flag is already clear, so no retry follows by itself.
    return true;
}

// Empties signal memories but keeps the layout and coefficients, so no filter is designed again.
void NAudioPluginMB::ClearEngineState()
{
    switch (activeCrossoverType)
    {
    case NCrossoverType::Analog:
        for (auto& s : generalizedStates)
            s->Reset();
        break;
    case NCrossoverType::AnalogLP:
    case NCrossoverType::LinearPhase:
    case NCrossoverType::Hybrid:
        if (fir != nullptr)
            for (auto& s : firStates)
            {
                // The FIR state is emptied by building it anew for the current filter and the
                // largest scratch block.
                s->bands.clear();
                s->SetCount(fir->bandCount);
                fir->PrepareState(*s, std::max(scratchFrames, 1));
            }
        break;
    case NCrossoverType::Panorama:
        // The engine's own Reset also forgets its band count; only the glides are state.
        for (int k = 0; k < panorama.ramp.GetCount(); ++k)
            panorama.ramp[k] = 0;
        break;
    case NCrossoverType::Spectrum:
    case NCrossoverType::TonalTransient:
        for (auto& engine : spectral)
            engine->ResetCrossover();
        break;
    default:
        break;
    }
}

void NAudioPluginMB::Setup_Locked()
{
    try
    {
        NAudioPlugin::Setup_Locked();
        // The core sized its latency-matching path before the bands and the crossover were set
        // up; it is sized again below when their latency differs.
        int const sizedFor = GetLatency();
        sideChainSplitNeeded = false;
        for (auto& band : bandPlugins)
            SetupSubPlugin(*band, 1);
        if (masterPlugin != nullptr)
            SetupSubPlugin(*masterPlugin, 1);
        // Must precede the rebuild: InitCrossover sizes its states from scratchFrames, which is
        // set here.
        PrepareScratch();
        // Already under the exclusive lock: rebuild directly.
        ReInitializeCrossoverLocked(true);
        int longest = 0;
        for (auto& band : bandPlugins)
            longest = std::max(longest, band->GetFull_Latency());
        // Comes after the bands' set-up, which may change their latencies. A length a block asked
        // for earlier is included, so it is met here as well.
        PrepareDelayLines(std::max(longest, int(delayGrowthNeeded.load(std::memory_order_relaxed))));
        // The whole storage is zeroed, not just the ring in use, so old samples cannot surface
        // when a line later changes length.
        for (auto& line : alignDelays)
            if (line.count > 0)
                std::fill_n(line.buffer.data, line.buffer.count, 0.0f);
        for (auto& line : dryDelays)
            if (line.count > 0)
                std::fill_n(line.buffer.data, line.buffer.count, 0.0f);
        analyzer.lock = &processingLock;
        analyzer.Initialize(sampleRate, 1);
        ClearEngineState();
        if (GetLatency() != sizedFor)
            SetupProcessing();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginMB::Setup_Locked");
    }
}

void NAudioPluginMB::SetupGUI()
{
    try
    {
        NAudioPlugin::SetupGUI();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginMB::SetupGUI");
    }
}

void NAudioPluginMB::SetupWithoutStorage()
{
    for (auto& band : bandPlugins)
        SetupSubPlugin(*band, 1);
    if (masterPlugin != nullptr)
        SetupSubPlugin(*masterPlugin, 1);
}

void NAudioPluginMB::ReleaseAudioStorage()
{
    NAudioPlugin::ReleaseAudioStorage();
    for (auto& band : bandPlugins)
        band->ReleaseAudioSetup();
    if (masterPlugin != nullptr)
        masterPlugin->ReleaseAudioSetup();
    // Swapping with an empty temporary frees the vector's memory at once, whereas clear() would
    // keep its capacity.
    decltype(generalizedStates)().swap(generalizedStates);
    decltype(firStates)().swap(firStates);
    decltype(spectral)().swap(spectral);
    fir.reset();
    decltype(alignDelays)().swap(alignDelays);
    decltype(dryDelays)().swap(dryDelays);
    alignGroups = 0;
    dryGroups = 0;
    // A zero stride marks the lines as absent: latency compensation returns early, and the next
    // PrepareDelayLines builds them again.
    lineStride = 0;
    preparedDelayLength = 0;
    std::vector<float>().swap(scratch);
    scratchFrames = 0;
}

void NAudioPluginMB::PrepareScratch()
{
    // Finds the largest power of two within both limits; a maximum of 6 allows at most 4.
    int maxFactor = 1;
    while (maxFactor * 2 <= maxOversamplingFactor && maxFactor * 2 <= NOversampler::kMaxFactor)
        maxFactor *= 2;
    // The blocks reach us at the factor the core prepared (SetupProcessing ran before): a factor
    // change comes with a set-up, so room for the largest allowed factor is never needed.
    int const room = std::clamp(std::max(int(oversamplingFactor), oversampler.GetMaxFactor()), 1, maxFactor);
    // Blocks arrive oversampled, so 512 frames at factor 4 need buffers of 2048.
    int const frames = std::max(maxBlockSize, 1) * room;
    // Every channel the bands run gets a buffer, processed by the module or not.
    int const C = std::max(std::min(channelCount, channelStride), 1);
    int const I = std::max(inputBusCount, 1);
    int const O = std::max(outputBusCount, 1);
    // Band inputs, sums, band outputs per bus and channel; then level, its ramp and the dry line.
    size_t const total = size_t(frames) * (size_t(C) * size_t(I + 2 * O) + 3);
    // The storage only grows; when it is large enough, old contents stay. Stereo with one input
    // and one output bus takes 2 * (1 + 2) + 3 = 9 buffers, or 18432 floats at 2048 frames.
    if (scratch.size() < total)
        scratch.assign(total, 0.0f);
    scratchFrames = frames;
    int const S = channelStride;
    float* at = scratch.data();
    for (auto& p : bandInputPointers)
        p = nullptr;
    for (auto& p : sumPointers)
        p = nullptr;
    for (auto& p : scratchBandOutput)
        p = nullptr;
    // Storage is packed by C channels, but the tables are indexed by the channel stride S. The
    // cursor advances even for a slot beyond the table, so the layout keeps matching the computed
    // total.
    for (int b = 0; b < I; ++b)
        for (int c = 0; c < C; ++c, at += frames)
            if (b * S + c < 2 * kMaxProcessChannels)
                bandInputPointers[b * S + c] = at;
    for (int b = 0; b < O; ++b)
        for (int c = 0; c < C; ++c, at += frames)
            if (b * S + c < 2 * kMaxProcessChannels)
                sumPointers[b * S + c] = at;
    for (int b = 0; b < O; ++b)
        for (int c = 0; c < C; ++c, at += frames)
            if (b * S + c < 2 * kMaxProcessChannels)
                scratchBandOutput[b * S + c] = at;
    levelBuffer = at;
    at += frames;
    levelRamp = at;
    at += frames;
    dryScratch = at;
}

void NAudioPluginMB::PrepareDelayLines(int maxLength)
{
    int const C = std::max(GetProcessedChannels(), 1);
    int const K = std::max(inputBusCount, 1) * C;
    size_t const lines = size_t(kMaxBands) * size_t(K);
    // A different bus or channel layout changes the meaning of index g * K + k, so all lines are
    // remade and both groups go out of use.
    if (lineStride != K || alignDelays.size() != lines)
    {
        alignDelays.clear();
        dryDelays.clear();
        alignDelays.resize(lines);
        dryDelays.resize(lines);
        alignGroups = 0;
        dryGroups = 0;
        lineStride = K;
    }
    // The prepared length never shrinks here, so lengths already accepted by a block remain valid.
    int const length = std::max(maxLength, preparedDelayLength);
    // A length change first moves the ring to the start of the storage, which then holds up
    // to twice the old length.
    int const capacity = 2 * std::max(length, 1) + 2;
    // Both sets get the same room, 202 samples for a length of 100: an alignment length is lmax
    // minus a band's latency and a dry length is that latency, so neither exceeds lmax.
    for (auto& line : alignDelays)
        line.buffer.AllocateUp(capacity);
    for (auto& line : dryDelays)
        line.buffer.AllocateUp(capacity);
    // Written last, so an allocation that throws leaves the old, still valid limit in place.
    preparedDelayLength = length;
}

void NAudioPluginMB::OnBandLatencyChange(NOnNotifyParams&)
{
    int longest = 0;
    for (auto& band : bandPlugins)
        longest = std::max(longest, band->GetFull_Latency());
    longest = std::max(longest, int(delayGrowthNeeded.load(std::memory_order_relaxed)));
    // Returns without taking the lock when the lines exist and are long enough, so most latency
    // changes do not hold up a block.
    if (longest <= preparedDelayLength && lineStride > 0)
        return;
    try
    {
        NLockerT<0> lock(processingLock, true, 1);
        PrepareDelayLines(longest);
        // Cleared only after the lines have grown; if the allocation fails, the request stays for
        // the next call.
        delayGrowthNeeded.store(0, std::memory_order_relaxed);
    }
    catch (NException const&)
    {
    }
}

void NAudioPluginMB::UpdateMaxBlockSize()
{
    NAudioPlugin::UpdateMaxBlockSize();
    int size = maxBlockSize;
    if (masterPlugin != nullptr)
        size = std::min(size, masterPlugin->maxBlockSize);
    // The smallest limit wins because every part receives the same blocks. The master counts even
    // while switched off, and the result is at least 1.
    for (int i = 0; i < bandCount && i < GetBandPluginCount(); ++i)
        size = std::min(size, bandPlugins[size_t(i)]->maxBlockSize);
    maxBlockSize = std::max(size, 1);
}

int NAudioPluginMB::GetLatency()
{
    int bands = 0;
    for (int i = 0; i < bandCount && i < GetBandPluginCount(); ++i)
    {
        int const l = bandPlugins[size_t(i)]->GetLatency();
        // Serial bands run one after another, so latencies add up; otherwise the slowest band
        // decides. Latencies of 64 and 128 give 192 in series and 128 side by side.
        bands = activeCrossoverType == NCrossoverType::Serial ? bands + l : std::max(bands, l);
    }
    int result = crossoverLatency + bands;
    if (IsMasterOn())
        result += masterPlugin->GetFull_Latency();
    return result;
}

int NAudioPluginMB::GetSilenceDetectionSamples()
{
    int bands = 0;
    for (int i = 0; i < bandCount && i < GetBandPluginCount(); ++i)
    {
        int const l = bandPlugins[size_t(i)]->GetSilenceDetectionSamples();
        bands = activeCrossoverType == NCrossoverType::Serial ? bands + l : std::max(bands, l);
    }
    int result = crossoverLatency + bands;
    if (IsMasterOn())
        result += masterPlugin->GetSilenceDetectionSamples();
    return result;
}

int NAudioPluginMB::GetTailSamples()
{
    int T = 0;
    for (int i = 0; i < bandCount && i < GetBandPluginCount(); ++i)
    {
        int const t = bandPlugins[size_t(i)]->GetTailSamples();
        // A negative tail in any band in use, or in the master, makes the whole result -1, since
        // adding it up would turn it into a wrong finite length.
        if (t < 0)
            return -1;
        T = activeCrossoverType == NCrossoverType::Serial ? T + t : std::max(T, t);
    }
    if (masterPlugin != nullptr)
    {
        int const t = masterPlugin->GetTailSamples();
        if (t < 0)
            return -1;
        T += t;
    }
    // A single band has no crossover running, so only the plug-ins' own tails count.
    if (bandCount < 2)
        return T;
    switch (activeCrossoverType)
    {
    case NCrossoverType::AnalogLP:
    case NCrossoverType::LinearPhase:
    case NCrossoverType::Hybrid:
    case NCrossoverType::Spectrum:
    case NCrossoverType::TonalTransient:
        // The latency counts twice: a plug-in tail of 1000 with a crossover latency of 3072 gives
        // 7144 samples.
        return T + 2 * crossoverLatency;
    case NCrossoverType::Analog:
        return T + 4096;
    default:
        return T;
    }
}

void NAudioPluginMB::PerformDetectSleepOnSilenceAvailable()
{
    NAudioPlugin::PerformDetectSleepOnSilenceAvailable();
    if (!sleepOnSilenceAvailable)
        return;
    for (int i = 0; i < bandCount && i < GetBandPluginCount(); ++i)
    {
        NAudioPlugin& band = *bandPlugins[size_t(i)];
        // Each band refreshes its flag before it is read. One refusal among the bands in use, or
        // from an active master, keeps the whole module awake.
        band.PerformDetectSleepOnSilenceAvailable();
        if (!band.sleepOnSilenceAvailable)
        {
            sleepOnSilenceAvailable = false;
            return;
        }
    }
    if (IsMasterOn())
    {
        masterPlugin->PerformDetectSleepOnSilenceAvailable();
        if (!masterPlugin->sleepOnSilenceAvailable)
            sleepOnSilenceAvailable = false;
    }
}

void NAudioPluginMB::PreProcessAudioInitial(int nOversampled)
{
    NAudioPlugin::PreProcessAudioInitial(nOversampled);
    InitMultiBandLatencyCompensation();
    bool split = false;
    // The second bus is split only when the master, a side-chain modulator or a band in use reads
    // it. With a single input bus the flag stays false.
    if (inputBusCount >= 2)
    {
        if (IsMasterOn() && masterPlugin->inputBusCountInUse > 1)
            split = true;
        if (!split && modulatorsRunThisBlock && modulators != nullptr)
        {
            NPluginModulators::List& lfos = modulators->GetList();
            for (int i = 0; i < lfos.GetCount(); ++i)
                if (lfos[i]->IsEnabled() && lfos[i]->UsesSideChain())
                    split = true;
        }
        for (int i = 0; !split && i < bandCount && i < GetBandPluginCount(); ++i)
            if (bandPlugins[size_t(i)]->inputBusCountInUse >= 2)
                split = true;
    }
    sideChainSplitNeeded = split;
}

void NAudioPluginMB::InitMultiBandLatencyCompensation()
{
    // The default mask 0x4168 lacks bit 0x0800, so a module has to set it before any line is used.
    if ((featureMask & BandLatencyCompensation) == 0)
        return;
    try
    {
        int const N = std::min(bandCount, GetBandPluginCount());
        int const K = lineStride;
        if (N < 1 || K < 1)
        {
            alignGroups = 0;
            dryGroups = 0;
            return;
        }
        int L[kMaxBands] = {};
        int lmax = 0;
        int lmin = 0;
        for (int i = 0; i < N && i < kMaxBands; ++i)
        {
            // A bypassed band counts as latency 0, so switching bypass changes the other bands'
            // alignment at the next block.
            L[i] = bandBypasses[size_t(i)]->GetState() ? 0 : bandPlugins[size_t(i)]->GetFull_Latency();
            lmax = i == 0 ? L[i] : std::max(lmax, L[i]);
            lmin = i == 0 ? L[i] : std::min(lmin, L[i]);
        }
        // Lines take only lengths they hold without allocating; a longer need keeps the old
        // alignment until the main thread has made room (OnBandLatencyChange).
        if (lmax > preparedDelayLength)
        {
            delayGrowthNeeded.store(lmax, std::memory_order_relaxed);
            return;
        }
        // Equal latencies need no alignment, and neither does a single band. Dry lines are needed
        // as soon as one band has latency and the module offers a dry/wet mix.
        int const wantAlign = (N >= 2 && lmax != lmin) ? N : 0;
        int const wantDry = ((featureMask & HasDryWet) != 0 && (lmax != 0 || lmin != 0)) ? N : 0;
        auto apply = [&](std::vector<NDelay<float>>& lines, int& groups, int want, bool alignment) {
            for (int g = 0; g < want; ++g)
                for (int k = 0; k < K; ++k)
                {
                    NDelay<float>& line = lines[size_t(g * K + k)];
                    // A group that was out of use comes back as a fresh line.
                    if (g >= groups)
                    {
                        if (line.count > 0)
                            std::fill_n(line.buffer.data, line.count, 0.0f);
                        line.requestedCount = 0;
                    }
                    // For band latencies 0, 64 and 128 the alignment lines get 128, 64 and 0, so
                    // every band ends up 128 late. The dry lines get 0, 64 and 128, matching each
                    // band's own delay.
                    line.SetCount(alignment ? lmax - L[g] : L[g]);
                }
            // Updated after the loop, since the test for returning groups compares with the
            // previous count: going from 2 to 3 clears only group 2.
            groups = want;
        };
        apply(alignDelays, alignGroups, wantAlign, true);
        apply(dryDelays, dryGroups, wantDry, false);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginMB::InitMultiBandLatencyCompensation");
    }
}
