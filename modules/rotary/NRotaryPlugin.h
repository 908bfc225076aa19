#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "base/keywords/NDspKeywords.h"
#include "base/streams/NMemoryStream.h"
#include "dsp/dynamics/NAudioAmp.h"
#include "dsp/filters/NCrossoverGeneralized.h"
#include "dsp/generators/NEnvelope.h"
#include "dsp/generators/NEnvelopeComputer.h"
#include "dsp/oversampling/NAudioSubSampling.h"
#include "modules/rotary/NDynamicEqPluginProcessorT.h"
#include "modules/rotary/NRotarySpeaker.h"
#include "params/parameters/NAudioPluginSyncSingleParam.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterContentList.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterEnum.h"
#include "params/parameters/NParameterGain.h"
#include "params/parameters/NParameterInt.h"
#include "params/parameters/NPresetManagerPluginGroup.h"
#include "params/values/NValueGain.h"
#include "params/values/NValueNumber.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueRatio.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueStereo.h"
#include "params/values/NValueTime.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NIntervalSource.h"
#include "plugin/core/NStorageGrowth.h"
#include "system/resource_libraries/NLargeResourceLibrary.h"

struct NPluginCreateParams;

// Cabinet materials by "Material" index; "Morph" (20) draws real ones.
extern char const* const NRotaryCabinetTypeNames[21];
extern char const* const NRotaryCabinetTypeIDs[21];
extern char const* const NRotaryCabinetTypeAmbienceIDs[21];

// The rotary-speaker module: amplifier, economy down-sampling, a crossover
// into up to six bands each driving one rotating speaker, ambience, widening,
// a five-band dynamic equaliser, output gain and dry/wet.
class NRotaryPlugin : public NAudioPlugin
{
public:
    using Percent = NParameterDoubleT<NValuePercents, double>;
    using SignedPercent = NParameterDoubleT<NValuePercentsWithSignCO, double>;
    using Power2 = NParameterDoubleT<NValuePower2x, double>;
    using Rate = NParameterDoubleT<NValueFrequencyLog2, double>;
    using Gain = NParameterGainT<NValueGainCO>;
    using Limit = NParameterFrequency_GetSetLogT<NValueFrequencyLog>;
    struct LimitParameter : Limit
    {
        LimitParameter() : Limit(NTypeStorage<double, double>(3.0), 1.3010299956639813, 4.301029995663981) {}
    };

    // The global "Algorithm": the math share 0..1, shown as both shares.
    class NRotaryAlgorithmValue : public NValueDouble_TextViaRatio
    {
    public:
        using NValueDouble_TextViaRatio::NValueDouble_TextViaRatio;
        ~NRotaryAlgorithmValue() override = default;
        NStringT<60> GetRatioText(double ratio) const override;
        double ParseRatioText(NStringT<60> const& text) const override;
    };

    // One speaker band's parameters.
    class NBandParameters
    {
    public:
        NBandParameters();
        NParameterTab tab;
        NParameterGroup group;
        std::unique_ptr<NPresetManagerPluginGroup> groupPresets;
        Power2 slowRate;
        Power2 fastRate;
        Power2 acceleration;
        SignedPercent algorithm;
        SignedPercent time;
        SignedPercent tremolo;
        SignedPercent filter;
        SignedPercent radius;
        Percent reflections;
        SignedPercent absorption;
        SignedPercent dynamics;
        SignedPercent dampening;
        NParameterBool reverse;
    };

    // The crossover as an interval source for a band display: one limit per crossover
    // frequency (the value of "Band limit" i), one interval per band with its gain (the
    // value of "Band gain" i) and colour. InitBandGraph fills it. Main thread.
    class NBandIntervals final : public NIntervalSource
    {
    public:
        explicit NBandIntervals(NRotaryPlugin& module) : plugin(module) {}

        int GetLimitCount() const override { return int(limits.size()); }
        NValue* GetLimit(int index) const override;
        int GetIntervalCount() const override { return int(intervals.size()); }
        NValue* GetIntervalValue(int index) const override;
        NColor GetIntervalColor(int index) const override;
        uint32_t GetRevision() const override { return revision; }
        // OnBandLimitChange, OnBandGainChange and OnIntervalMenuWithIndex.
        void OnLimitChange(int index) override;
        void OnIntervalValueChange(int index) override;
        void OnIntervalMenu(int index) override;

        struct Interval
        {
            NValue* value = nullptr;
            NColor color;
        };
        std::vector<NValue*> limits;
        std::vector<Interval> intervals;
        uint32_t revision = 0;
        NRotaryPlugin& plugin;
    };

    static constexpr int kBands = 6;
    static constexpr int kSubBlock = 256;

    explicit NRotaryPlugin(NPluginCreateParams& params);
    ~NRotaryPlugin() override;

    // Main thread, once: parameters, speakers, the simulator bank library.
    void InitializePluginFeatures() override;
    // Main thread under the exclusive locks: rates, speakers, responses.
    void SetupBasicPlugin() override;
    // The equaliser's filters and states go.
    void ReleaseAudioStorage() override;
    // After set-up (main thread) and before a block when flagged (audio thread).
    void AnyChangeNotify() override;
    // Audio thread; no allocation.
    void ProcessBasicPlugin(float** in, float** out, int n) override;
    void ProcessUpdate() override;
    // Main thread, at the edit itself: a raised band count sizes its speakers' lines before the
    // next block.
    void ParameterEdited(int index) override;
    // Main thread: the lines of the speakers the band count reaches now (all where a macro
    // control or modulator drives it), under the module's exclusive locks when some must grow.
    void GrowSpeakerLines();
    // The bands whose speakers hold lines for what the settings reach now.
    int BandsReached();
    // Whether a block has asked for lines the heartbeat has not yet sized. Any thread.
    bool GrowthRequested() const noexcept { return growth.Requested(); }
    void ProcessMIDIController(int offset, double time, char channel, char controller, double value) override;
    int GetLatency() override { return 0; }
    int GetTailSamples() override;
    void Store(NXmlStore& store) override;
    void SetupGUI() override;

    // The slow/fast rule of controllers 1 and 64. Audio thread.
    void ProcessController(char controller, double value);
    // Main thread (under both locks exclusively, or in set-up).
    void UpdateCabinet(bool regenerate);
    // Main thread: the band intervals from "Bands", then a repaint of their display.
    void InitBandGraph();
    void InitCrossoverByParameters();
    // Saves or loads one group for a group preset; a band group in use also
    // carries its speed shape. Main thread.
    int StoreGroup(NParameterWithGUI& group, NXmlStore& store);
    // The store name of a group's presets: the module identifier followed by suffix.
    NStringT<60> PresetStoreName(char const* suffix) const;
    void StoreGroupMembers(NParameterWithGUI& group, NXmlStore& store) override { StoreGroup(group, store); }

    // Handlers.
    void OnParameterChange_BandCount(NOnNotifyParams& params);
    void OnParameterChange_Crossover(NOnNotifyParams& params);
    void OnParameterChange_BandGain(NOnNotifyParams& params);
    void OnParameterChange_Economy(NOnNotifyParams& params);
    void OnEconomySetup(NOnNotifyParams& params);
    void OnUpdateCabinetHandler(NOnNotifyParams& params);
    void OnBandLimitChange(int index);
    void OnBandGainChange(int index);
    void OnIntervalMenuWithIndex(int index);

    // Parameters, in registration order of the panels.
    std::array<NBandParameters, kBands> bands;
    Gain gain;
    NParameterDoubleT<NValueWidening, double> widening{NTypeStorage<double, double>(0.0), -1.0, 4.0};
    Percent dryWet{NTypeStorage<double, double>(1.0), 0.0, 1.0};
    NParameterDoubleT<NRotaryAlgorithmValue, double> algorithm{NTypeStorage<double, double>(1.0), 0.0, 1.0};
    NParameterTab speedTab;
    NParameterGroup speedGroup;
    Rate slowRate{NTypeStorage<double, double>(-0.5145731728297583), -5.643856189774724, 4.321928094887363};
    NAudioPluginSyncSingleParam syncSlow;
    Rate fastRate{NTypeStorage<double, double>(2.584962500721156), -5.643856189774724, 4.321928094887363};
    NAudioPluginSyncSingleParam syncFast;
    NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 2>, double> acceleration{NTypeStorage<double, double>(2.5), 0.1, 30.0};
    NAudioPluginSyncSingleParam syncAcceleration;
    NParameterGroup fastContainer;
    NParameterBool fast;
    NParameterGroup simulatorGroup;
    Percent dynamics{NTypeStorage<double, double>(1.0), 0.0, 2.0};
    Percent dampening{NTypeStorage<double, double>(0.0), 0.0, 1.0};
    NParameterGroup midiGroup;
    NParameterBool midiWheel;
    NParameterBool midiSustain;
    NParameterBool midiSustainToggle;
    NParameterGroup cabinetGroup;
    NParameterContentList material{NRotaryCabinetTypeNames, 21, NTypeStorage<int, int>(0)};
    Percent air{NTypeStorage<double, double>(0.5), 0.0, 1.0};
    Percent absorption{NTypeStorage<double, double>(0.0), 0.0, 1.0};
    Percent ambience{NTypeStorage<double, double>(1.0), 0.0, 1.0};
    NParameterIntT<NValueNumber<int, int, 1, 0>> morphSeed{NTypeStorage<int, int>(0), 0, 32767};
    NParameterTab crossoverTab;
    NParameterGroup crossoverGroup;
    NParameterIntT<NValueNumber<int, int, 1, 0>> bandCount{NTypeStorage<int, int>(2), 1, 6};
    NParameterEnumBaseT<NValueStaticStringList> crossoverType{NCrossoverGeneralizedType::Names, 8, NTypeStorage<int, int>(3)};
    Percent focus{NTypeStorage<double, double>(0.5), 0.0, 1.0};
    Percent bandWidth{NTypeStorage<double, double>(0.5), 0.0, 1.0};
    std::array<LimitParameter, kBands - 1> bandLimits;
    std::array<Gain, kBands> bandGains;
    NParameterGroup ampGroup;
    NParameterEnumT<NAudioAmp::Type> ampType;
    Percent drive{NTypeStorage<double, double>(0.2), 0.0, 1.0};
    Percent character{NTypeStorage<double, double>(0.5), 0.0, 1.0};
    NParameterBool oversampling;
    NParameterGroup eqGroup;
    NParameterTab advancedTab;
    NParameterGroup advancedGroup;
    Percent time{NTypeStorage<double, double>(0.5), 0.0, 1.0};
    Percent tremolo{NTypeStorage<double, double>(0.6), 0.0, 1.0};
    Percent filter{NTypeStorage<double, double>(1.0), 0.0, 1.0};
    Percent zipperDepth{NTypeStorage<double, double>(0.0), 0.0, 1.0};
    NParameterEnumT<NRotarySpeaker::NVibratoMode> timeMode;
    NParameterEnumT<NRotarySpeaker::NZipperProtectionMode> zipperMode;
    NParameterBool filterReflections;
    NParameterBool logAcceleration;
    NParameterBool economy;
    NParameterGroup geometryGroup;
    // Group preset stores of the Speed, Cabinet, Amp and Geometry groups.
    std::unique_ptr<NPresetManagerPluginGroup> speedPresets, cabinetPresets, ampPresets, geometryPresets;
    Percent radius{NTypeStorage<double, double>(0.6), 0.0, 1.0};
    SignedPercent radiusIncrease{NTypeStorage<double, double>(0.0), -0.25, 0.25};
    Percent cabinetDepth{NTypeStorage<double, double>(1.0), 0.0, 2.0};
    Percent distance{NTypeStorage<double, double>(0.0), 0.0, 4.0};
    Percent width{NTypeStorage<double, double>(0.8), 0.0, 1.0};

    NCrossoverGeneralized crossover;
    NCrossoverGeneralized::State crossoverStates[2];
    int activeBandCount = 0;
    NStorageGrowth growth;
    // Its display, when one shows it, is the crossover graph editor's band graph.
    NBandIntervals bandGraph{*this};
    // The speaker graph control of an editor (null: no editor).
    void* speakerGraphControl = nullptr;
    std::vector<std::unique_ptr<NRotarySpeaker>> speakers;
    NAudioSubSampling subSampling;
    NAudioSubSampling::State subStates[2];
    std::array<NEnvelope, kBands> speedShapes;
    std::vector<std::unique_ptr<NEnvelopeComputer>> speedComputers;
    double speedPositions[kBands] = {};
    NDynamicEqPluginProcessorT<NRotaryPlugin> equalizer;
    NAudioAmp amp;
    NAudioAmp::State ampStates[2] = {};
    NRotarySpeaker::ConvolutionProcessorType ambienceProcessor;
    NMemoryStream dataStream;
    NLargeResourceLibrary dataLibrary;
    NLargeResourceLibrary::NResourceMapper dataMapper;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnUpdateCabinet;
    // Economy changes met on the audio thread are set up on the main thread.
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnEconomyChanged;
    bool editorCollapsed = false;
    bool pedalArmed = false;
    int loadedRate = 0;
    double processingRate = 44100.0;
    bool displayUpdate = false;
    bool suppressCabinetUpdate = false;
    // Ramps of Drive, Character, Algorithm and Dynamics (previous values).
    double previousDrive = 0.2;
    double previousCharacter = 0.5;
    double previousAlgorithm = 1.0;
    double previousDynamics = 1.0;

private:
    void CreateParameters();
    void CreateBandPanels();
    // Audio thread: the band's rate and the speaker settings of this sub-block.
    void PrepareSpeaker(int band, int m, double slowHz, double fastHz, double accelerationSeconds, double algorithmNow,
                        double dynamicsNow, double dampeningNow, bool cabinetOn);
};

class NRotaryPluginBasic final : public NRotaryPlugin
{
public:
    explicit NRotaryPluginBasic(NPluginCreateParams& params) : NRotaryPlugin(params) {}
    ~NRotaryPluginBasic() override = default;
};

// The registry factory of kind "Rotary".
NAudioPlugin& NRotaryPluginBasicInterfaceImpl(NPluginCreateParams& params);
// Registers the rotary module's factory (from NRegisterModules).
void NRegisterRotaryModules();
