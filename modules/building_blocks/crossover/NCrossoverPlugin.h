#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/keywords/NDspKeywords.h"
#include "base/locks/NRWLock.h"
#include "dsp/filters/NCrossoverGeneralized.h"
#include "dsp/filters/NCrossoverLevel.h"
#include "dsp/filters/NCrossoverPanorama.h"
#include "dsp/filters/NFIRFFT.h"
#include "dsp/spectral/NCrossoverSpectral.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterEnum.h"
#include "params/parameters/NParameterGain.h"
#include "params/values/NValueGain.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueStereo.h"
#include "params/values/NValueTextByValueT.h"
#include "params/values/NValueTime.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NBandLimitGraphBinding.h"

// Splits its input into N bands (N = its outputs in the graph, up to 6), by
// filters (IIR, linear-phase, hybrid, FIR copy of the IIR), by a level
// signal, by stereo position or mid/side, or in the FFT domain by spectral
// level or tonal/transient content. Band b's channel c goes to output
// channel b x channelStride + c. Each band has a gain and a mute flag.
class NCrossoverPlugin : public NAudioPlugin, public NBandLimitGraphSource
{
public:
    // Stored by index in the "Crossover" parameter: append only.
    struct NCrossoverType
    {
        enum Enum : int32_t
        {
            Analog = 0,
            AnalogLP = 1,
            LinearPhase = 2,
            Hybrid = 3,
            Level = 4,
            Panorama = 5,
            MidSide = 6,
            Spectrum = 7,
            TonalTransient = 8,
            Reserved1 = 9,
            Reserved2 = 10,
            Reserved3 = 11,
            Reserved4 = 12,
        };
        static constexpr int Count = 13;
        static char const* const Names[Count];
    };
    static constexpr int kMaxBands = 6;

    // What the band-limit graph shows as its bar: two values the editor reads.
    using NBandLimitGraphBinding = ::NBandLimitGraphBinding;

    explicit NCrossoverPlugin(NPluginCreateParams& params);
    ~NCrossoverPlugin() override;

    void InitializePluginFeatures() override;
    // The bar graph's ends, bound by InitializePluginFeatures. Main thread.
    NBandLimitGraphBinding const& GetBandLimitGraphBinding() const override { return barGraph; }
    // Main thread: per-channel states, splitter resets, the band count. Allocates.
    void SetupBasicPlugin() override;
    // Rebuilds the engine of the current type.
    void AnyChangeNotify() override;
    // Parameters, then the mute flags under "Mute"; the solo flags follow the mutes.
    void Store(NXmlStore& store) override;
    int GetLatency() override { return latency; }
    int GetTailSamples() override;
    // Audio thread. out holds N x channelStride channels.
    void ProcessBasicPlugin(float** in, float** out, int n) override;

    // Under the processing lock (exclusive, waiting): InitCrossover, then on a
    // latency change the latency event once and fresh FIR band states.
    void InitCrossoverAndUpdateLatency();
    // Main thread, from the parameters' change events: engines whose design
    // allocates (FIR and spectral) are rebuilt here, under the lock; the others
    // at the next block start, without allocation.
    void OnCrossoverParameterChange(NOnNotifyParams& params);
    // The type a rebuild would build now ("Analog LP" below 12 dB/oct is "Analog").
    int TargetType() const noexcept;
    // Whether building type now would allocate: the spectral engines always, a
    // FIR engine unless it only redesigns the one built, at the same tap count
    // (same FFT plans, same latency) in the storage reserved at set-up.
    bool RebuildAllocates(int type) const noexcept;
    // The tap count of a FIR type's band filters at the processing rate.
    int FIRTapCount(int type) const noexcept;
    void InitCrossover(NCrossoverType::Enum type);
    // The first N - 1 split frequencies for the filter engines: each limit
    // within 20 Hz .. min(20 kHz, 0.499 x rate), in ascending order.
    void SplitFrequencies(int bands, double* frequencies) const;
    // The smallest power of two P not below v, or P / 2 when that is closer (ties too).
    static int NearestPowerOfTwo(double v);

    NParameterEnumT<NCrossoverType> crossover{NTypeStorage<int, int>(0)};
    NParameterEnumBaseT<NValueStaticStringList> slope{NCrossoverGeneralizedType::Names,
                                                      NCrossoverGeneralizedType::KeywordCount,
                                                      NTypeStorage<int, int>(NCrossoverGeneralizedType::k24dBOct)};
    NParameterVolumeSqrT<NValueVolumeSqr> levelValue;
    NParameterDoubleT<NValuePercents, double> levelSlope{NTypeStorage<double, double>(0.5), 0.0, 1.0};
    NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 2>, double> transientRelease{
        NTypeStorage<double, double>(0.05), 0.0, 1.0};
    NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 2>, double> transientResolution{
        NTypeStorage<double, double>(0.05), 0.0, 0.2};
    NParameterDoubleT<NValuePercents, double> smoothing{NTypeStorage<double, double>(0.0), 0.0, 1.0};
    NParameterDoubleT<NValuePercents, double> spectralResolution{NTypeStorage<double, double>(0.5), 0.0, 1.0};
    NParameterGainT<NValueGainCO> tone;
    std::vector<std::unique_ptr<NParameterTextByValueT<NValueFrequencyLog>>> bandLimits;
    // One per band limit: the editor reads a limit's text under it while the
    // display value object may be switched.
    std::vector<std::unique_ptr<NRWLock>> bandLimitLocks;
    NValueVolumeSqr volumeDisplay;
    NValuePanorama panoramaDisplay;
    NValuePercents percentDisplay{NTypeStorage<double, double>(0.0), 0.0, 1.0};
    std::vector<std::unique_ptr<NParameterGainT<NValueGainCO>>> bandGains;
    int32_t latency = 0;
    int32_t previousLatency = -1;
    int32_t currentType = 0;
    NCrossoverGeneralized generalized;
    std::vector<NCrossoverGeneralized::StateOptimized<float>> iirStates;
    NCrossoverFIRFFT<float> fir;
    std::vector<NCrossoverFIRFFT<float>::State> firStates;
    int32_t bandCount = -1;
    int32_t maxBands = kMaxBands;
    std::vector<char> mute;
    std::vector<char> solo;
    NCrossoverLevel level;
    NBandLimitGraphBinding barGraph;
    NCrossoverPanorama panorama;
    NCrossoverSpectral spectral;

    std::atomic<bool> rebuildPending{false};
    // The type the band limits' display follows, and whether a limit's lock
    // was busy when it changed (retried at the start of the next block).
    int32_t displayedType = 0;
    std::atomic<bool> displaySwitchPending{false};
    // The settings the engine was last built from; a rebuild from the same
    // settings is skipped (a block's change call after a state load finds the
    // engine already built on the main thread, so nothing allocates there).
    struct BuildSettings
    {
        double values[16] = {};
        bool operator==(BuildSettings const&) const = default;
    };
    BuildSettings CurrentBuildSettings() const noexcept;
    BuildSettings built;
    bool builtValid = false;

private:
    double ProcessingRate() const noexcept { return GetProcessingRate(); }
    // The largest FIR tap count the storage reserved at set-up holds.
    int32_t firTapReserve = 0;
    void UpdateLocked();
    void ApplyBandGain(int band, float** out, int n) noexcept;
    void ClearBand(int band, float** out, int n) noexcept;
    void SetLimitDisplay(int type);
    double previousLevel = 0.5;
    static constexpr double kZero = 0.0;
    std::vector<float> levelScratch;
    std::vector<float> sink;
    int32_t scratchFrames = 0;
};

class NCrossoverPluginBasic : public NCrossoverPlugin
{
public:
    explicit NCrossoverPluginBasic(NPluginCreateParams& params) : NCrossoverPlugin(params) { SetBasic(true); }
    ~NCrossoverPluginBasic() override = default;
};

NAudioPlugin& NCrossoverPluginBasicInterface_Create(NPluginCreateParams& params);
