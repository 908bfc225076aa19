/*
 * Splits the input into one output bus per band, by frequency, by a level control, by stereo
 * position or by spectrum, and applies mute and gain to each band. SetupBasicPlugin sizes the
 * storage and takes the band count from the output buses, so it has to come before any block. A
 * changed setting goes through RebuildAllocates: an engine that needs memory is built in the
 * change event, another is only marked pending and built at the start of a block. Both paths end
 * in UpdateLocked and InitCrossover under processingLock, which set currentType and latency;
 * ProcessBasicPlugin then runs the engine that currentType names.
 */
#include "modules/building_blocks/crossover/NCrossoverPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/core/NLockerT.h"
#include "base/core/NVariant.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "modules/building_blocks/NBuildingBlocks.h"
#include "system/module/NGlobals.h"

// Indexed by the enum value, so the order here has to follow the enum. The reserved names keep
// their places in the list, but TargetType and UpdateLocked clamp the choice to TonalTransient, so
// no engine runs under them.
char const* const NCrossoverPlugin::NCrossoverType::Names[NCrossoverPlugin::NCrossoverType::Count] = {
    "Analog",   "Analog LP",   "Linear-phase", "Hybrid",      "Level",      "Panorama",  "Mid/Side",
    "Spectrum", "Tonal/Transient", "Reserved 1", "Reserved 2", "Reserved 3", "Reserved 4"};

namespace
{
constexpr double kLn10 = 2.302585092994046;
// 20 / ln 10: turns a natural logarithm of an amplitude into decibels. The next constant is its
// inverse, ln 10 / 20.
constexpr double kLnToDecibel = 8.685889638065037;
constexpr double kDecibelToLn = 0.11512925464970228;
// Equals -log10(20) / 3. A band limit is stored as log10 of Hz over three decades, so limit / 3
// plus this offset maps 20 Hz .. 20 kHz to 0 .. 1 for the engines that don't split by frequency.
constexpr double kPositionOffset = -0.4336766652213271;

// Makes names such as "BandLimit1". Limits and gains count from 1, while the mute keys in Store
// count from 0; the keys must stay as they are for stored settings to be found again.
NStringT<60> Numbered(char const* base, int k)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s%d", base, k);
    return NStringT<60>(static_cast<char*>(text));
}

NStringT<60> Documentation(char const* key)
{
    return NGetGlobals().LoadDocumentation(NStringT<60>(key));
}

// Relies on the enum order: the four filter types come first, with Analog at the start and the FIR
// types from AnalogLP to Hybrid after it. A new type put among them would be taken for a filter.
bool IsFilterType(int t)
{
    return t <= NCrossoverPlugin::NCrossoverType::Hybrid;
}

bool IsFIRType(int t)
{
    return t >= NCrossoverPlugin::NCrossoverType::AnalogLP && t <= NCrossoverPlugin::NCrossoverType::Hybrid;
}

// "Analog LP" band filters: longer for steeper slopes (12..48 dB/oct share the shortest).
double AnalogLPTaps(int slopeType, double rate)
{
    // At 48 kHz slope index 4 and below give 2048 taps, index 5 gives 4096 and index 6 gives 6144;
    // the count grows in proportion to the rate.
    return std::rint((std::max(slopeType, 4) * 2048.0 - 6144.0) * rate / 48000.0);
}
} // namespace

NCrossoverPlugin::NCrossoverPlugin(NPluginCreateParams& params) : NAudioPlugin(params)
{
    InitializePluginID(NStringT<60>("Cross"), NStringT<60>("Filter"));
}

NCrossoverPlugin::~NCrossoverPlugin()
{
    Clear();
}

// Doubles p until it reaches v, then picks the closer of p and p / 2; a tie goes to the lower one.
// 1882 gives 2048, while 6144 lies midway between 4096 and 8192 and gives 4096.
int NCrossoverPlugin::NearestPowerOfTwo(double v)
{
    double p = 1.0;
    while (p < v)
        p *= 2.0;
    return std::fabs(p - v) < std::fabs(p / 2.0 - v) ? int(p) : int(p / 2.0);
}

void NCrossoverPlugin::InitializePluginFeatures()
{
    NAudioPlugin::InitializePluginFeatures();
    crossover.SetE(this, "Crossover", "Crossover", Documentation("F_BandMenuCrossover"), 0);
    slope.SetE(this, "Slope", "Slope", Documentation("Cross_Slope"), NCrossoverGeneralizedType::k24dBOct);
    NParameterRange(levelValue, 0.0, 1.0, 0.5);
    levelValue.SetD(this, "Level value", "LevelValue", Documentation("Cross_Level"));
    // The level is read afresh in each block and is no part of the engine's build settings, so
    // moving it must not start a rebuild. The band gains below are treated the same way.
    NParameterNotifyOwner(levelValue, false);
    NParameterRange(levelSlope, 0.0, 1.0, 0.5);
    levelSlope.SetD(this, "Level slope", "LevelSlope", Documentation("Cross_LevelSlope"));
    NParameterRange(transientRelease, 0.0, 1.0, 0.05);
    transientRelease.SetD(this, "Transient release", "TransientRelease", Documentation("Cross_TransientRelease"));
    NParameterRange(transientResolution, 0.0, 0.2, 0.05);
    transientResolution.SetD(this, "Transient resolution", "TransientResolution",
                             Documentation("Cross_TransientResolution"));
    NParameterRange(smoothing, 0.0, 1.0, 0.0);
    smoothing.SetD(this, "Smoothing", "Smoothing", Documentation("Cross_Smoothing"));
    NParameterRange(spectralResolution, 0.0, 1.0, 0.5);
    spectralResolution.SetD(this, "Spectral resolution", "SpectralResolution",
                            Documentation("Cross_SpectralResolution"));
    NParameterRange(tone, -12.0, 12.0, 0.0);
    tone.SetD(this, "Tone", "Tone", Documentation("Cross_Tone"));
    int const M = maxBands;
    double const lo = std::log10(20.0);
    // The limits go before the locks, because each limit holds a raw pointer to its lock.
    bandLimits.clear();
    bandLimitLocks.clear();
    for (int k = 1; k <= M - 1; ++k)
    {
        auto p = std::make_unique<NParameterTextByValueT<NValueFrequencyLog>>();
        // The defaults are evenly spaced on the log scale. With 4 bands the first limit is
        // log10(20) + 0.75, about 112 Hz; in the 0 .. 1 mapping of the other engines the same
        // limit reads 1/4.
        NParameterRange(*p, lo, std::log10(20000.0), lo + 3.0 * k / M);
        p->SetD(this, Numbered("Band limit ", k), Numbered("BandLimit", k), NStringT<60>());
        // One lock per limit guards its display proxy, which SetLimitDisplay switches. The lock is
        // held through a unique_ptr, so its address stays valid while the vector grows.
        bandLimitLocks.push_back(std::make_unique<NRWLock>());
        p->proxyLock = bandLimitLocks.back().get();
        bandLimits.push_back(std::move(p));
    }
    bandGains.clear();
    for (int k = 1; k <= M; ++k)
    {
        auto g = std::make_unique<NParameterGainT<NValueGainCO>>();
        NParameterRange(*g, -12.0, 12.0, 0.0);
        g->SetD(this, Numbered("Band gain ", k), Numbered("BandGain", k), NStringT<60>());
        NParameterNotifyOwner(*g, false);
        bandGains.push_back(std::move(g));
    }
    mute.assign(size_t(M), 0);
    solo.assign(size_t(M), 0);
    // The engine follows its settings through the change events, not through
    // the block's any-change call, so allocating designs stay off the audio thread.
    std::vector<NParameter*> rebuilding = {&crossover,         &slope,     &levelSlope,        &transientRelease,
                                           &transientResolution, &smoothing, &spectralResolution, &tone};
    for (auto& p : bandLimits)
        rebuilding.push_back(p.get());
    for (NParameter* p : rebuilding)
    {
        p->SetFlag(NParameterFlags::NotifyOwner, false);
        p->OnChange.Add(this, &NCrossoverPlugin::OnCrossoverParameterChange);
    }
    // The graph is given the pointer to the live processing value, so it follows the level without
    // being told of changes.
    barGraph.low = &kZero;
    barGraph.high = levelValue.processing;
}

void NCrossoverPlugin::SetupBasicPlugin()
{
    NAudioPlugin::SetupBasicPlugin();
    int const channels = std::max(GetChannelCount(), 0);
    iirStates.resize(size_t(channels));
    firStates.resize(size_t(channels));
    // Blocks arrive at the oversampled rate, so a host block of 512 at factor 4 needs room for
    // 2048 samples.
    int const block = std::max(GetMaxBlockSize() * std::max(GetOversamplingFactor(), 1), 1);
    for (auto& s : iirStates)
    {
        s.Reserve(maxBands, block);
        s.Reset();
    }
    // With an FIR type every FIR design this rate allows fits the storage reserved
    // here; a design of a new tap count still needs FFT plans of a new size (main
    // thread). Other types hold no FIR storage: a change to an FIR type is built on
    // the main thread, which sizes it.
    if (IsFIRType(TargetType()))
    {
        int maxTaps = FIRTapCount(NCrossoverType::LinearPhase);
        // Takes the longest filter over all slopes, so that a later slope change finds its room
        // already reserved.
        for (int s = 0; s < NCrossoverGeneralizedType::KeywordCount; ++s)
            maxTaps = std::max(maxTaps, NearestPowerOfTwo(std::max(AnalogLPTaps(s, ProcessingRate()), 3.0)));
        fir.Reserve(maxBands, maxTaps);
        firTapReserve = maxTaps;
        for (auto& s : firStates)
            NCrossoverFIRFFT<float>::ReserveState(s, maxBands, maxTaps, block);
    }
    // Silences whatever FIR states exist, also those left from an earlier FIR type, so no old
    // samples are heard after the restart.
    for (auto& s : firStates)
        for (auto& b : s.bands)
            if (b)
            {
                b->input.count = 0;
                b->output.count = 0;
                std::fill(b->overlap.begin(), b->overlap.end(), 0.0f);
                b->fresh = true;
            }
    panorama.bandCount = 0;
    for (int i = 0; i < panorama.ramp.GetCount(); ++i)
        panorama.ramp[i] = 0;
    spectral.maximumBlockLength = block;
    spectral.ResetCrossover();
    // The bands follow the output buses, one bus per band, and never exceed maxBands, for which
    // the storage above was reserved.
    int const outputs = std::min(std::max(GetOutputBusCount(), 0), maxBands);
    if (outputs != bandCount)
        bandCount = outputs;
    scratchFrames = block;
    // Forces the next UpdateLocked to build even when the settings compare equal, since the sizes
    // and states behind them have just changed.
    builtValid = false;
    levelScratch.assign(size_t(block), 0.0f);
    sink.assign(size_t(block), 0.0f);
    // Starts the level ramp at the present value, so the first block doesn't glide from an old
    // one.
    previousLevel = *levelValue.processing;
}

void NCrossoverPlugin::AnyChangeNotify()
{
    // Inside a block (this thread reads the processing lock) an engine whose
    // rebuild allocates is not rebuilt here: the type's change event hands
    // the rebuild to the main thread, and the blocks run the old engine till then.
    if (RebuildAllocates(TargetType()) && processingLock.IsReadByCaller())
    {
        // Queues only when the settings differ from the built ones; otherwise each block would ask
        // the main thread for the same rebuild again.
        if (!builtValid || CurrentBuildSettings() != built)
            crossover.QueueChange();
        return;
    }
    InitCrossoverAndUpdateLatency();
}

// The type that will really run. Analog LP with a slope index below 2 falls back to Analog;
// InitCrossover applies the same rule, and the two must agree, because the choice of thread for a
// rebuild rests on this result.
int NCrossoverPlugin::TargetType() const noexcept
{
    int t = std::clamp(int(*crossover.value.value), 0, int(NCrossoverType::TonalTransient));
    if (t == NCrossoverType::AnalogLP && *slope.value.value < 2)
        t = NCrossoverType::Analog;
    return t;
}

// Linear-phase and Hybrid use a fixed time span, Analog LP a length set by the slope. At 48 kHz
// the span is 2048 taps; at 44.1 kHz it is 1882, rounded to 2048, and at 96 kHz 4096.
int NCrossoverPlugin::FIRTapCount(int type) const noexcept
{
    double const rate = ProcessingRate();
    if (type == NCrossoverType::AnalogLP)
        return NearestPowerOfTwo(std::max(AnalogLPTaps(*slope.value.value, rate), 3.0));
    return NearestPowerOfTwo(std::max(std::rint(rate * 0.042666666666666665), 3.0));
}

// Tells whether a switch to this type needs memory. The spectral types do in every case, Analog,
// Level, Panorama and Mid/Side never. An FIR type can be redesigned in place only if an FIR engine
// is running with the same band count and tap count and the reserve covers it; moving a band limit
// is such a case.
bool NCrossoverPlugin::RebuildAllocates(int type) const noexcept
{
    if (type >= NCrossoverType::Spectrum)
        return true;
    if (!IsFIRType(type))
        return false;
    int const taps = fir.GetBuiltTapCount();
    return !IsFIRType(currentType) || fir.bandCount != bandCount || taps < 4 || FIRTapCount(type) != taps ||
           firTapReserve < taps;
}

void NCrossoverPlugin::OnCrossoverParameterChange(NOnNotifyParams&)
{
    if (RebuildAllocates(TargetType()))
    {
        // The build below covers every change made so far, so a pending mark is dropped before it
        // starts; a change that comes later sets the mark anew.
        rebuildPending.store(false, std::memory_order_relaxed);
        InitCrossoverAndUpdateLatency();
    }
    else
        rebuildPending.store(true, std::memory_order_release);
}

// Takes processingLock for callers that don't hold it. ProcessBasicPlugin enters the lock itself
// and calls UpdateLocked directly.
void NCrossoverPlugin::InitCrossoverAndUpdateLatency()
{
    NLockerT<1> locked(processingLock, true, 1);
    UpdateLocked();
}

// A snapshot of what the engine's design depends on, compared to skip needless rebuilds. A new
// setting that affects a design has to be added here, or changing it would leave the old engine
// running.
NCrossoverPlugin::BuildSettings NCrossoverPlugin::CurrentBuildSettings() const noexcept
{
    BuildSettings b;
    double* v = b.values;
    *v++ = double(*crossover.value.value);
    *v++ = double(*slope.value.value);
    *v++ = double(bandCount);
    *v++ = GetProcessingSampleRate();
    *v++ = *levelSlope.processing;
    *v++ = *transientRelease.processing;
    *v++ = *transientResolution.processing;
    *v++ = *smoothing.processing;
    *v++ = *spectralResolution.processing;
    *v++ = *tone.processing;
    // Ten values are written above, which leaves room for six band limits in the 16 slots; the
    // check keeps the write inside the array.
    for (auto const& p : bandLimits)
        if (v < b.values + 16)
            *v++ = *p->processing;
    return b;
}

// The caller must hold processingLock exclusively, since the engines, currentType and latency
// change here while blocks read them.
void NCrossoverPlugin::UpdateLocked()
{
    BuildSettings const wanted = CurrentBuildSettings();
    if (builtValid && wanted == built)
        return;
    built = wanted;
    builtValid = true;
    int const t = std::clamp(int(*crossover.value.value), 0, int(NCrossoverType::TonalTransient));
    InitCrossover(NCrossoverType::Enum(t));
    if (latency != previousLatency)
    {
        previousLatency = latency;
        // Listeners are called at once, with the lock still held. The FIR queues are then emptied,
        // because samples buffered for the old delay would come out at the wrong time.
        OnLatencyChange.ExecuteImmediately(NOnNotifyParams(nullptr, 0));
        for (auto& s : firStates)
            for (auto& b : s.bands)
                if (b)
                {
                    b->input.count = 0;
                    b->input.start = 0;
                    b->input.wrapped = false;
                    b->output.count = 0;
                    b->output.start = 0;
                    b->output.wrapped = false;
                    std::fill(b->overlap.begin(), b->overlap.end(), 0.0f);
                    b->fresh = true;
                }
    }
}

// Fills bands - 1 frequencies in Hz, sorted upwards, so the limits may be set in any order; two
// equal limits stay equal.
void NCrossoverPlugin::SplitFrequencies(int bands, double* frequencies) const
{
    double const rate = GetProcessingRate();
    // The engines need ascending splits below Nyquist; the limits are
    // independent parameters (and 20 kHz is above Nyquist at 32 kHz).
    double const highest = std::min(20000.0, 0.499 * rate);
    // At 32 kHz the highest split is 0.499 x 32000 = 15968 Hz.
    for (int k = 0; k < bands - 1; ++k)
    {
        double const f = std::exp(*bandLimits[size_t(k)]->processing * kLn10);
        // The limit is log10 of Hz, so exp(x ln 10) is 10^x. The lower bound is itself capped at
        // highest, because std::clamp is undefined when its lower bound exceeds the upper one.
        frequencies[k] = std::clamp(std::clamp(f, 20.0, 20000.0), std::min(20.0, highest), highest);
    }
    std::sort(frequencies, frequencies + std::max(bands - 1, 0));
}

// Picks how the limits are shown for a type: level, panorama or percent, and for the frequency
// types no proxy, which leaves the limit's own display. Called after each build and again from the
// next block while a switch is pending.
void NCrossoverPlugin::SetLimitDisplay(int type)
{
    NValue const* proxy = nullptr;
    if (type == NCrossoverType::Level || type == NCrossoverType::Spectrum)
        proxy = &volumeDisplay;
    else if (type == NCrossoverType::Panorama)
        proxy = &panoramaDisplay;
    else if (type == NCrossoverType::MidSide || type >= NCrossoverType::TonalTransient)
        proxy = &percentDisplay;
    // The display only changes how a limit reads: its lock is only tried, so
    // the audio thread never waits for the editor; a busy limit keeps the
    // switch pending for the next block.
    bool missed = false;
    for (size_t k = 0; k < bandLimits.size(); ++k)
    {
        auto& p = *bandLimits[k];
        // Limits already switched are passed over, so a retry touches only those that were busy.
        if (p.proxy == proxy)
            continue;
        NSynchronizer* lock = p.proxyLock;
        if (lock != nullptr && !lock->Enter(false, 1, false))
        {
            missed = true;
            continue;
        }
        p.proxy = proxy;
        if (lock != nullptr)
            lock->Exit(1);
    }
    // Written before the flag's release store, so a block that sees the flag also sees the type to
    // retry with.
    displayedType = type;
    displaySwitchPending.store(missed, std::memory_order_release);
}

// Designs the engine for a type and sets latency and currentType. With fewer than two bands there
// is nothing to split: the latency is zero and the last engine stays as it is.
void NCrossoverPlugin::InitCrossover(NCrossoverType::Enum type)
{
    int const N = bandCount;
    if (N < 2)
    {
        latency = 0;
        SetLimitDisplay(currentType);
        return;
    }
    double const rate = GetProcessingRate();
    int t = type;
    int const slopeType = *slope.value.value;
    if (t == NCrossoverType::AnalogLP && slopeType < 2)
        t = NCrossoverType::Analog;
    double values[kMaxBands] = {};
    if (IsFilterType(t))
    {
        // Analog LP needs the analog design too, as its FIR filters are derived from it.
        SplitFrequencies(N, values);
        if (t == NCrossoverType::Analog || t == NCrossoverType::AnalogLP)
            generalized.Initialize(N, values, rate, NCrossoverGeneralizedType::Enum(slopeType));
        if (t == NCrossoverType::Analog)
            latency = 0;
        else
        {
            int const block = std::max(scratchFrames, 1);
            // Must be asked before fir is touched and before currentType is set at the end, since
            // RebuildAllocates compares against the engine built last.
            bool const inPlace = !RebuildAllocates(t);
            // A build off the audio thread sizes the filters for its tap count, so that
            // redesigns of that count fit.
            if (!inPlace)
                fir.Reserve(N, FIRTapCount(t));
            if (t == NCrossoverType::AnalogLP)
                fir.InitializeByCrossover(N, generalized, FIRTapCount(t));
            else
                fir.Initialize(N, values, rate, FIRTapCount(t), t == NCrossoverType::Hybrid ? 1 : 0);
            // A redesign at the built tap count keeps the FFT sizes, so the states
            // sized for them stay as they are (nothing to prepare, nothing allocated).
            if (!inPlace)
            {
                for (auto& s : firStates)
                    fir.PrepareState(s, block);
                // What this build sized serves redesigns of its tap count.
                firTapReserve = std::max(firTapReserve, fir.GetBuiltTapCount());
            }
            // Half the filter length plus half the FFT size: 2048 taps with an FFT of 4096 would
            // give 3072 samples. The first filter's sizes stand for all bands.
            latency = fir.filters.empty() ? 0 : (fir.filters[0]->GetTapCount() + fir.filters[0]->GetFFTSize()) / 2;
        }
    }
    else
    {
        // Maps each limit to 0 .. 1: 20 Hz to 0, 200 Hz to 1/3 and 20 kHz to 1. Sorting then gives
        // ascending splits whatever order the limits are in.
        for (int k = 0; k < N - 1; ++k)
            values[k] = *bandLimits[size_t(k)]->processing * (1.0 / 3.0) + kPositionOffset;
        std::sort(values, values + N - 1);
        double const p = *levelSlope.processing;
        // The cube gives fine control at the gentle end: 0 gives 0.1, the default 0.5 gives 1.35
        // and 1 gives 10.1.
        double const steepness = 10.0 * p * p * p + 0.1;
        if (t == NCrossoverType::Panorama || t == NCrossoverType::MidSide)
        {
            panorama.Initialize(N, values, t == NCrossoverType::MidSide ? 1 : 0);
            latency = 0;
        }
        else
        {
            double levels[kMaxBands] = {};
            // The position is squared and turned into decibels with a floor at -80 dB: 0.5 becomes
            // 0.25, about -12 dB. ProcessBasicPlugin converts the level value by the same formula,
            // so the two can be compared.
            for (int k = 0; k < N - 1; ++k)
                levels[k] = kLnToDecibel * std::log(std::max(values[k] * values[k], 1e-4));
            if (t == NCrossoverType::Level)
            {
                level.Initialize(N, levels, steepness);
                latency = 0;
            }
            else
            {
                NCrossoverSpectral::Settings s;
                double const r = *spectralResolution.processing;
                s.mode = t - NCrossoverType::Spectrum;
                s.channels = GetChannelCount();
                s.stride = GetChannelStride();
                // The resolution picks one of five sizes, 512 to 8192 at 48 kHz. The default 0.5
                // gives 2^11 = 2048, and at 96 kHz 4096, which keeps the window's length in time.
                s.fftSize = NearestPowerOfTwo(std::rint(rate / 48000.0 * std::pow(2.0, 9.0 + std::rint(4.0 * r))));
                s.bandCount = N;
                s.sampleRate = rate;
                s.overlap = 0.6 + 0.3 * r;
                s.splitLevels.AddMultiple(N - 1, 0.0);
                for (int k = 0; k < N - 1; ++k)
                    s.splitLevels[k] = levels[k];
                s.steepness = steepness;
                s.tilt = *tone.processing;
                double const sm = *smoothing.processing;
                // Squared for finer control at low settings: 0.5 with an FFT of 2048 gives 128,
                // and 1 gives 512.
                s.smoothingWidth = int(std::rint(sm * sm * s.fftSize / 4.0));
                s.transientTime = *transientResolution.processing;
                s.releaseTime = *transientRelease.processing;
                spectral.maximumBlockLength = std::max(scratchFrames, 1);
                spectral.Initialize(s);
                latency = spectral.settings.fftSize;
            }
        }
    }
    // Set last, and to t rather than to the requested type, so the fallback to Analog is what the
    // blocks and the tail length see.
    currentType = t;
    SetLimitDisplay(t);
}

// Goes by the engine that runs, not by the one selected. Level, Panorama and Mid/Side report no
// tail.
int NCrossoverPlugin::GetTailSamples()
{
    switch (currentType)
    {
    case NCrossoverType::Analog:
        return 4096;
    case NCrossoverType::AnalogLP:
    case NCrossoverType::LinearPhase:
    case NCrossoverType::Hybrid:
    case NCrossoverType::Spectrum:
    case NCrossoverType::TonalTransient:
        return 2 * latency;
    default:
        return 0;
    }
}

// Channels lie band after band in out, with the stride as the step: at stride 2 the second channel
// of band 1 is out[3]. All the band loops use this layout.
void NCrossoverPlugin::ClearBand(int band, float** out, int n) noexcept
{
    int const S = GetChannelStride();
    for (int c = 0; c < GetChannelCount(); ++c)
        std::memset(out[band * S + c], 0, sizeof(float) * size_t(n));
}

// The gain is in decibels and read once per block, so one factor serves all samples: 6 dB gives
// about 1.995. At 0 dB the samples are left untouched.
void NCrossoverPlugin::ApplyBandGain(int band, float** out, int n) noexcept
{
    double const g = *bandGains[size_t(band)]->processing;
    if (std::fabs(g) < 1e-10)
        return;
    float const k = float(std::exp(g * kDecibelToLn));
    int const S = GetChannelStride();
    for (int c = 0; c < GetChannelCount(); ++c)
    {
        float* y = out[band * S + c];
        for (int i = 0; i < n; ++i)
            y[i] *= k;
    }
}

void NCrossoverPlugin::ProcessBasicPlugin(float** in, float** given, int n)
{
    if (displaySwitchPending.load(std::memory_order_acquire))
        SetLimitDisplay(displayedType);
    if (n < 1)
        return;
    int const N = std::min(bandCount, int(bandGains.size()));
    int const C = std::min(GetChannelCount(), GetChannelStride());
    int const S = GetChannelStride();
    // A host that offers fewer outputs than bands (a top-level plug-in) leaves
    // the others null: those bands run into a sink, so every state stays current.
    float* routed[kMaxBands * NAudioPlugin::kMaxProcessChannels];
    float** out = given;
    // The sink holds scratchFrames samples, so a longer block can't be routed into it and keeps
    // the given pointers.
    if (N >= 2 && n <= scratchFrames && N * S <= int(std::size(routed)))
    {
        for (int i = 0; i < N * S; ++i)
            routed[i] = given[i] != nullptr ? given[i] : sink.data();
        out = routed;
    }
    auto passThrough = [&] {
        // Fills the first bus only. The pointer check covers in-place buffers, as memcpy must not
        // be given overlapping ones.
        for (int c = 0; c < C; ++c)
            if (in[c] != out[c])
                std::memcpy(out[c], in[c], sizeof(float) * size_t(n));
    };
    if (N < 2)
    {
        passThrough();
        return;
    }
    // A rebuild that needs no allocation happens here, when this thread may
    // take the lock exclusively (it is the lock's sole reader); else next block.
    if (rebuildPending.load(std::memory_order_acquire) && !RebuildAllocates(TargetType())
        && processingLock.Enter(false, 1, false))
    {
        rebuildPending.store(false, std::memory_order_relaxed);
        UpdateLocked();
        processingLock.Exit(1);
    }
    // Read after the rebuild above, which may have changed it.
    int const t = currentType;
    if (t == NCrossoverType::Panorama || t == NCrossoverType::MidSide)
    {
        if (C < 2)
        {
            passThrough();
            return;
        }
        // Channels past the first two have no stereo position, so each band gets an equal share:
        // with 4 bands 0.25 each, which adds up to the input again before gains and mutes.
        float const share = 1.0f / float(N);
        for (int b = 0; b < N; ++b)
        {
            if (mute[size_t(b)] != 0)
            {
                ClearBand(b, out, n);
                continue;
            }
            panorama.Process(b, in[0], in[1], out[b * S], out[b * S + 1], n);
            for (int c = 2; c < C; ++c)
                for (int i = 0; i < n; ++i)
                    out[b * S + c][i] = in[c][i] * share;
            ApplyBandGain(b, out, n);
        }
        return;
    }
    if (t == NCrossoverType::Level)
    {
        // The bands are chosen by the level parameter, not by the loudness of the input.
        double const v = *levelValue.processing;
        bool const moving = std::fabs(v - previousLevel) >= 1e-10 && n <= scratchFrames;
        float* levels = levelScratch.data();
        if (moving)
        {
            // Ramps from the last block's value and stops one step short of the new one, where the
            // next block goes on. From 0 to 0.4 over 4 samples it runs 0, 0.1, 0.2, 0.3.
            double const step = (v - previousLevel) / n;
            for (int i = 0; i < n; ++i)
            {
                double const x = previousLevel + i * step;
                levels[i] = float(kLnToDecibel * std::log(std::max(x * x, 1e-4)));
            }
        }
        previousLevel = v;
        double const constant = 20.0 * std::log10(std::max(v * v, 1e-4));
        for (int b = 0; b < N; ++b)
        {
            if (mute[size_t(b)] != 0)
            {
                ClearBand(b, out, n);
                continue;
            }
            if (moving)
                for (int c = 0; c < C; ++c)
                    level.Process(b, in[c], out[b * S + c], n, levels);
            else
            {
                // With a steady level one gain per band serves the whole block, so the logarithm
                // per sample is saved.
                float const g = level.Gain(b, constant);
                for (int c = 0; c < C; ++c)
                    for (int i = 0; i < n; ++i)
                        out[b * S + c][i] = in[c][i] * g;
            }
            ApplyBandGain(b, out, n);
        }
        return;
    }
    if (IsFilterType(t))
    {
        bool const firType = IsFIRType(t);
        // Muted bands are filtered too and cleared only afterwards, so their states stay current
        // and unmuting goes on from the present signal.
        for (int c = 0; c < C && c < int(iirStates.size()); ++c)
            for (int b = 0; b < N; ++b)
            {
                float* y = out[b * S + c];
                if (!firType)
                    generalized.ProcessOptimized(iirStates[size_t(c)], b, in[c], y, n);
                else if (b < int(firStates[size_t(c)].bands.size()) && b < int(fir.filters.size()))
                    fir.filters[size_t(b)]->ProcessSamplesFFT(*firStates[size_t(c)].bands[size_t(b)], in[c], y, n);
                else
                    std::memset(y, 0, sizeof(float) * size_t(n));
            }
        for (int b = 0; b < N; ++b)
        {
            if (mute[size_t(b)] != 0)
                ClearBand(b, out, n);
            else
                ApplyBandGain(b, out, n);
        }
        return;
    }
    for (int b = 0; b < N; ++b)
    {
        // Band 0 runs even when muted, so the spectral engine is handed the input of every block;
        // the other bands are skipped while muted.
        if (b == 0 || mute[size_t(b)] == 0)
            spectral.Process(b, in, out + b * S, n);
        if (mute[size_t(b)] != 0)
            ClearBand(b, out, n);
        else
            ApplyBandGain(b, out, n);
    }
}

// Saves or loads the mutes next to the base settings, then works out solo from them. Only muted
// bands are written, so a missing key means unmuted and loading resets such a band.
void NCrossoverPlugin::Store(NXmlStore& store)
{
    NAudioPlugin::Store(store);
    NXmlItem* item = store.GetItem();
    if (item != nullptr)
    {
        int const M = int(mute.size());
        for (int i = 0; i < M; ++i)
        {
            NStringT<60> const key = Numbered("Mute", i);
            NStringAndHashT<24> const attribute(key);
            if (store.IsStoring())
            {
                if (mute[size_t(i)] != 0)
                    item->SetAttribute(attribute, NVariant(int32_t(1)));
                continue;
            }
            NStringT<60> text;
            bool found = false;
            // A mute may be a sub-item with a "value" attribute or a plain attribute. The getters
            // take no key and return what the preceding Has call found, so each must directly
            // follow its own check.
            if (item->HasSubItem(key))
            {
                NXmlItem* sub = item->GetSubItem();
                if (sub->HasAttribute(NStringAndHashT<24>("value")))
                {
                    text = sub->GetAttribute().GetString();
                    found = true;
                }
            }
            else if (item->HasAttribute(attribute))
            {
                text = item->GetAttribute().GetString();
                found = true;
            }
            // Only the first character counts: "1" mutes, while "0", "0.5" and an empty text
            // don't.
            bool const off = !found || text.IsEmpty() || text[0] == NChar('0');
            mute[size_t(i)] = off ? 0 : 1;
        }
    }
    int const N = std::min(bandCount, int(mute.size()));
    // Solo is derived and not stored: a band is solo when it is the single unmuted one. Mutes of
    // 1, 0, 1 give solo 0, 1, 0; with all bands muted, or fewer than two bands, none is solo.
    std::fill(solo.begin(), solo.end(), 0);
    if (N >= 2)
        for (int b = 0; b < N; ++b)
        {
            bool others = true;
            for (int o = 0; o < N; ++o)
                if (o != b && mute[size_t(o)] == 0)
                    others = false;
            solo[size_t(b)] = mute[size_t(b)] == 0 && others ? 1 : 0;
        }
}

// Returns a heap object by reference and keeps no pointer to it, so releasing it falls to the
// caller.
NAudioPlugin& NCrossoverPluginBasicInterface_Create(NPluginCreateParams& params)
{
    return *new NCrossoverPluginBasic(params);
}
