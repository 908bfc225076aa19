#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/keywords/NDspKeywords.h"
#include "base/locks/NRWLock.h"
#include "dsp/delay/NDelay.h"
#include "dsp/filters/NCrossoverGeneralized.h"
#include "dsp/filters/NCrossoverLevel.h"
#include "dsp/filters/NCrossoverPanorama.h"
#include "dsp/filters/NFIRFFT.h"
#include "dsp/spectral/NCrossoverSpectral.h"
#include "params/parameters/NParameterBool.h"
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
#include "plugin/multiband/NSpectralAnalyzerAdvancedT.h"

// The base of every multiband module: splits the input with one of eleven crossovers into up to
// six bands, runs one band plug-in per band through its whole pipeline, aligns the bands'
// latencies, mixes dry and wet, sums the bands with gain, pan, mute and bypass and runs an
// optional master plug-in. Main thread unless a member says otherwise.
class NAudioPluginMB : public NAudioPlugin
{
public:
    // Stored by name; never reorder.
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
            Parallel = 7,
            Spectrum = 8,
            TonalTransient = 9,
            Serial = 10,
            Reserved2 = 11,
            Reserved3 = 12,
            Reserved4 = 13,
        };
        static constexpr int Count = 14;
        static char const* const Names[Count];
        // Any thread: the type a name gives in any letter case; -1 for an unknown or empty name.
        static int Find(NStringT<60> const& text);
    };

    // Feature mask bits.
    enum : uint16_t
    {
        FixedBands = 0x0001,
        HasDryWet = 0x0008,
        HasSeparateDry = 0x0010,
        HasInputGain = 0x0020,
        HasOutputGain = 0x0040,
        HasTempGain = 0x0080,
        DefaultMBDryWetAffectsInputGain = 0x0200,
        DefaultMBDryWetAffectsOutputGain = 0x0400,
        BandLatencyCompensation = 0x0800,
        NotInsideBand = 0x1000,
        SwitchableMaster = 0x4000,
        DefaultFeatures = 0x4168,
    };

    static constexpr int kMaxBands = 6;
    static constexpr double kDecibelToLn = 0.11512925464970228;

    // The block's gains and mix, built by ProcessBasicPlugin and read by the per-band steps.
    struct MultiBandProcessingState
    {
        bool bandMetering = false;
        double inputGainStart = 1.0;
        double inputGainEnd = 1.0;
        float wetStart = 1.0f;
        float wetStep = 0.0f;
        float wetEnd = 1.0f;
        float dryStart = 0.0f;
        float dryStep = 0.0f;
        bool wetRamps = false;
        bool dryRamps = false;
    };

    explicit NAudioPluginMB(NPluginCreateParams& params);
    // Parameters leave the registry first, then the master and the bands are destroyed.
    ~NAudioPluginMB() override;

    // Subclass constructors: count band plug-ins of class T with the module's own creation
    // parameters and the given variant (the form a band of this module takes), owned by the
    // module. Main thread; allocates.
    template <class T>
    void CreateBandPlugins(int count, int variant = 0)
    {
        NPluginCreateParams bandParams(createParams);
        bandParams.variant = variant;
        for (int i = 0; i < count; ++i)
        {
            std::unique_ptr<NAudioPlugin> band(new T(bandParams));
            band->SetBasic(true);
            AdoptSubPlugin(*band);
            bandPlugins.push_back(std::move(band));
        }
        if (!bandPlugins.empty())
            CopyChangeFlag(*bandPlugins[0], NPluginChangeFlags::BandCopy800);
    }

    // ---- lifecycle (main thread) ----

    void InitializePluginFeatures() override;
    void AddParameters() override;
    void DestroyPlugin() override;
    void LoadUpdate() override;
    void LoadUpdateGUI() override;
    void GetAudioPluginList(NPointerList<NAudioPlugin, 0>& list) override;
    // Layout for count bands (1..6): default crossover frequencies, neutral band controls.
    void CreateDefaultBands(int count);

    // ---- linked editing and used parameters (main thread) ----

    void SendAutomation(int index, double ratio) override;
    bool IsParameterUsed(int index) override;
    // The editor's held buttons (bit 0x20: the Option key); the window system registers it.
    static inline uint32_t (*EditorButtonsHook)(NAudioPlugin& plugin) = nullptr;

    // ---- change handlers ----

    void OnCrossoverTypeChange(NOnNotifyParams& params);
    void OnCrossoverLevelSlopeChange(NOnNotifyParams& params);
    void OnCrossoverChange(NOnNotifyParams& params);
    void OnCrossoverAccuracyChange(NOnNotifyParams& params);
    // Marks the rebuild for the next block start, or rebuilds at once (waiting for the lock)
    // when the active engine's design allocates. Main thread.
    void RequestCrossoverRebuild();
    // A band's (or the master's) latency changed: the alignment lines grow here, on the main
    // thread, so that blocks never allocate for them.
    void OnBandLatencyChange(NOnNotifyParams& params);

    // ---- meters ----

    NStringT<60> GetAdditionalMetersHelpMessage() override { return NStringT<60>(); }
    void CreateAdditionalMeterItems() override {}
    void FinishCreateMeters() override {}
    void ProcessMeterGainReduction(int channels, int n) override;
    void ProcessGainReport(NAudioPlugin&, float**, int, int) override {}
    void ProcessLevelDetectorReport(NAudioPlugin&, float**, int, int) override {}
    float GetMeterInputGain() override;
    float GetMeterOutputGain() override;
    // The gain-reduction curves the meters show, one buffer per channel (each
    // may be absent), and the channels they cover. Audio thread.
    float* gainReductionBuffers[kMaxMeterChannels] = {};
    int32_t gainReductionChannels = 0;

    // ---- crossover, set-up and latency (NAudioPluginMBCrossover.cpp) ----

    // Builds the engine for a type with the current band count and limits; reset clears the
    // memories of the states that stay. Main thread, or the audio thread under the exclusive
    // processing lock.
    void InitCrossover(NCrossoverType::Enum type, bool reset);
    // Main thread: under the exclusive processing lock (waiting), clears the pending flag and
    // rebuilds for the current type. Failures are dropped; the crossover stays as it was.
    void ReInitializeCrossover(bool unused, bool reset);
    // Audio thread, which holds the processing lock shared: the rebuild only when this thread
    // is the lock's sole reader (tried, never waited for). False when refused: the pending flag
    // stays set and the next block tries again.
    bool TryReInitializeCrossoverFromBlock(bool reset);
    void Setup_Locked() override;
    // Unreachable: the bands take the rates and stay unset too.
    void SetupWithoutStorage() override;
    // The crossover states, lines and scratch go, and the bands' storage.
    void ReleaseAudioStorage() override;
    void SetupGUI() override;
    void UpdateMaxBlockSize() override;
    int GetLatency() override;
    int GetSilenceDetectionSamples() override;
    int GetTailSamples() override;
    void PerformDetectSleepOnSilenceAvailable() override;
    void PreProcessAudioInitial(int nOversampled) override;
    // Audio thread: band alignment and dry delay lengths from the band latencies. Lines only take
    // lengths they were prepared for; a longer need waits for OnBandLatencyChange.
    void InitMultiBandLatencyCompensation();

    // ---- processing (NAudioPluginMBProcess.cpp; audio thread, no allocation) ----

    void ProcessBasicPlugin(float** in, float** out, int n) override;
    void ProcessMultiBand_Crossover(MultiBandProcessingState const& state, int band, float** source,
                                    float** bandInput, int n, float* levels);
    void ProcessMultiBand_Band(MultiBandProcessingState const& state, int band, float** bandInput,
                               float** bandOutput, float** sum, int n);
    void ProcessBypassed(float* buffer, int n, int channel) override;
    // Main thread: the editor-side update while the editor is shown.
    void ProcessUpdate() override;

    // ---- state (NAudioPluginMBStore.cpp) ----

    void Store(NXmlStore& store) override;
    void StoreBandSettings(NXmlStore& store);

    // ---- queries ----

    int GetBandPluginCount() const noexcept { return int(bandPlugins.size()); }
    NAudioPlugin& GetBand(int i) { return *bandPlugins[size_t(i)]; }
    // Channels the module processes: the processed count, or all channels.
    int GetProcessedChannels() const noexcept;
    bool IsMasterOn() const noexcept
    {
        return masterPlugin != nullptr && ((featureMask & SwitchableMaster) == 0 || masterEnabled);
    }
    // Whether the band-limit displays still wait for a switch the audio thread could not make.
    bool IsDisplaySwitchPending() const noexcept { return displaySwitchPending.load(std::memory_order_relaxed); }

    // ---- fields, in the order of construction ----

    int32_t defaultBandCount = 3;
    uint16_t featureMask = DefaultFeatures;
    bool dryWetAffectsInputGain = true;
    bool dryWetAffectsInputPan = true;
    bool mbDryWetAffectsInputGain = false;
    bool mbDryWetAffectsOutputGain = true;
    // The multiband limiter sets it before each block; 1 for every other module.
    float outputCompensationFactor = 1.0f;
    bool filterSideChain = true;
    bool masterEnabled = true;
    NStringT<60> masterDisplayName;
    NStringT<60> masterParameterPrefix;
    // The post-processing stage's colour as 0xAARRGGBB; 0 keeps the editor's default.
    uint32_t masterColor = 0;
    int32_t outputGainGroup = 0;

    using BandLimitParameter = NParameterTextByValueT<NValueFrequencyLog>;
    std::vector<std::unique_ptr<BandLimitParameter>> bandLimits;
    NValueVolumeSqr levelDisplay{NTypeStorage<double, double>(1.0), 0.0, 1.0};
    NValuePercents percentDisplay{NTypeStorage<double, double>(1.0), 0.0, 1.0};
    NValuePanorama panoramaDisplay{NTypeStorage<double, double>(0.0)};
    std::vector<std::unique_ptr<NParameterGainT<NValueGainCO>>> bandGains;
    std::vector<std::unique_ptr<NParameterDoubleT<NValuePanorama, double>>> bandPans;
    std::vector<std::unique_ptr<NParameterBool>> bandMutes;
    std::vector<std::unique_ptr<NParameterBool>> bandBypasses;

    NParameterDoubleT<NValuePercents, double> dryWet{NTypeStorage<double, double>(1.0), 0.0, 1.0};
    NParameterDoubleT<NValuePercents, double> dry{NTypeStorage<double, double>(1.0), 0.0, 1.0};
    bool wetPinned0 = false;
    bool wetPinned1 = false;
    bool dryPinned0 = false;
    bool dryPinned1 = false;
    NParameterGainT<NValueGainCO> inputGain;
    NParameterGainT<NValueGainCO> outputGain;
    NParameterGainT<NValueGainCO> tempGain;
    double tempGainReverseFactor = 1.0;

    NParameterDoubleT<NValuePercents, double> levelSlope{NTypeStorage<double, double>(0.5), 0.0, 1.0};
    NParameterVolumeSqrT<NValueVolumeSqr> levelValue{NTypeStorage<double, double>(0.0), 0.0, 1.0};
    NParameterGainT<NValueGainCO> crossoverTone;
    NParameterDoubleT<NValuePercents, double> crossoverSmoothing{NTypeStorage<double, double>(0.0), 0.0, 1.0};
    NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 4>, double> transientRelease{
        NTypeStorage<double, double>(0.05), 0.0, 1.0};
    NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 2>, double> transientResolution{
        NTypeStorage<double, double>(0.05), 0.0, 0.2};
    NParameterDoubleT<NValuePercents, double> spectralResolution{NTypeStorage<double, double>(0.5), 0.0, 1.0};
    NParameterEnumT<NCrossoverType> crossoverType;
    NParameterEnumT<NCrossoverGeneralizedType> analogMode{NCrossoverGeneralizedType::Names,
                                                           int(NCrossoverGeneralizedType::KeywordCount),
                                                           NTypeStorage<int, int>()};

    int32_t bandCount = 1;
    int32_t activeCrossoverType = 0;
    int32_t crossoverLatency = 0;
    bool sideChainSplitNeeded = false;
    bool linkBands = false;
    std::atomic<int32_t> bandEditGuard{0};
    std::atomic<bool> crossoverReinitPending{false};

    NCrossoverGeneralized generalized;
    std::vector<std::unique_ptr<NCrossoverGeneralized::StateOptimized<float>>> generalizedStates;
    std::unique_ptr<NCrossoverFIRFFT<float>> fir;
    std::vector<std::unique_ptr<NCrossoverFIRFFT<float>::State>> firStates;
    NCrossoverLevel level;
    NCrossoverPanorama panorama;
    std::vector<std::unique_ptr<NCrossoverSpectral>> spectral;

    std::vector<std::unique_ptr<NAudioPlugin>> bandPlugins;
    std::unique_ptr<NAudioPlugin> masterPlugin;
    NSpectralAnalyzerAdvancedT<float, 1024> analyzer;

    // Alignment and dry lines: kMaxBands groups of lineStride lines (bus x processed channel),
    // made at set-up; the first alignGroups / dryGroups groups are in use.
    std::vector<NDelay<float>> alignDelays;
    std::vector<NDelay<float>> dryDelays;
    int32_t alignGroups = 0;
    int32_t dryGroups = 0;
    int32_t lineStride = 0;
    // Longest line length the lines hold without allocating.
    int32_t preparedDelayLength = 0;
    // A length the audio thread needed but could not take; the main thread prepares it.
    std::atomic<int32_t> delayGrowthNeeded{0};

    bool collapsedBandEditor = false;
    bool collapsedBandMeters = true;

protected:
    void CopyChangeFlag(NAudioPlugin& from, uint32_t flag) noexcept;

private:
    // Display object of the band-limit parameters for a type.
    NValue const* DisplayFor(int type) noexcept;
    // Every band-limit parameter shows through the display object of the type: waiting on the
    // main thread, tried on the audio thread (a missed switch is retried next block).
    void SwitchBandLimitDisplays(int type, bool wait);
    void ReInitializeCrossoverLocked(bool reset);
    void ClearEngineState();
    void PrepareDelayLines(int maxLength);
    void PrepareScratch();
    double SplitValue(int k) const;
    int FIRSize(double length) const;
    void ProcessBlock(float** in, float** out, int n);
    void CopyWithGain(float const* src, float* dst, int n, float g, float step) noexcept;

    std::vector<std::unique_ptr<NRWLock>> bandLimitLocks;
    std::atomic<bool> displaySwitchPending{false};
    int32_t displayedType = -1;
    // Cleared while the audio thread rebuilds: display switches are then only tried.
    bool displaysMayWait = true;

    // Block scratch, sized at set-up for the largest processing block.
    std::vector<float> scratch;
    int32_t scratchFrames = 0;
    float* bandInputPointers[2 * kMaxProcessChannels] = {};
    float* sumPointers[2 * kMaxProcessChannels] = {};
    float* bandOutputPointers[2 * kMaxProcessChannels] = {};
    float* scratchBandOutput[2 * kMaxProcessChannels] = {};
    float* levelBuffer = nullptr;
    float* dryScratch = nullptr;
    float* levelRamp = nullptr;
};
