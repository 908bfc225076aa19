#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/NLineGraphHorizontaldBLR1.h"
#include "audio/NMeters.h"
#include "base/locks/NLock.h"
#include "dsp/delay/NDelay.h"
#include "dsp/dynamics/NDynamicsProcessorFollower.h"
#include "dsp/dynamics/NDynamicsProcessorPreprocessor.h"
#include "dsp/eq/NTransientDetector.h"
#include "dsp/generators/NADSR.h"
#include "dsp/generators/NOscillator.h"
#include "dsp/spectral/NAutoTunePitchComputer.h"
#include "dsp/spectral/NPitchDetector.h"
#include "params/access/NParameterAccess.h"
#include "params/access/NParameterAccessSetT.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterEnum.h"
#include "params/parameters/NParameterGain.h"
#include "params/parameters/NParameterInt.h"
#include "params/sets/NParameterExtADSR.h"
#include "params/sets/NParameterExtOscillator.h"
#include "params/values/NParameterFrequency_StoreLogT.h"
#include "params/values/NValueGain.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueRatio.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueStereo.h"
#include "params/values/NValueTime.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NAudioPluginHostSync.h"
#include "plugin/core/NMIDIProcessorBase.h"
#include "plugin/core/NPluginModulators.h"

// The parameter kinds of the modulators' settings groups.
namespace NLFOTypes
{
using Percent = NParameterDoubleT<NValuePercents, double>;
using Time4 = NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 4>, double>;
using Time = NParameterDoubleT<NValueTimeMS, double>;
using Gain = NParameterGainT<NValueGain>;
using Phase = NParameterDoubleT<NValueDegrees01, double>;
using Volume = NParameterVolumeT<NValueVolume>;
using BandMin = NParameterFrequencyLogMinOff;
using BandMax = NParameterFrequencyLogMaxOff;
using Q = NParameterDoubleT<NValueScalePowerT<NValueDouble4, 4>, double>;
using LogFrequency = NParameterFrequency_GetSetLogT<NValueFrequencyLog>;
using Frequency = NParameterFrequency_GetSetT<NParameterDoubleT<NValueScalePowerT<NValueFrequencyLinear, 4>, double> >;
using LogView = NMeters::NViewMT<NMeters::NSourceTransformLog1<NMeters::NSourceSingleValueMultiChannelMaximize>,
                                 NMeters::NMeterClassic, NMeters::NTimeGraphSingle>;
using LinearView =
    NMeters::NViewMT<NMeters::NSourceSingleValueMultiChannelMaximize, NMeters::NMeterClassic, NMeters::NTimeGraphSingle>;
} // namespace NLFOTypes

// Settings of mode Envelope (the level follower). Built bare; the
// modulator's SetUndefined names them and gives them ranges and defaults.
class NAudioPlugin::NLFOFollowerSettings
{
public:
    NLFOFollowerSettings();
    NLFOFollowerSettings(NLFOFollowerSettings const&) = delete;
    NLFOFollowerSettings& operator=(NLFOFollowerSettings const&) = delete;

    NLFOTypes::Percent LFOModulation;
    NLFOTypes::Time4 Attack, Release, Hold, RMSLength, Delay;
    int32_t ReleaseTimeMode = 0;
    bool Project = false;
    NLFOTypes::Phase PhaseShift, IntervalSize;
    bool Maximize = false;
    int32_t FollowerMode = 0;
    NLFOTypes::Gain LevelMin, LevelMax;
    NLineGraphHorizontaldBLR1 LevelMinLine, LevelMaxLine;
    NLFOTypes::Volume Threshold;
    NLFOTypes::BandMin BandPassMin;
    NLFOTypes::BandMax BandPassMax;
    NLFOTypes::Q BandPassQ;
    NMeters Meters2;
    NLFOTypes::LogView LogView;
    NLFOTypes::LinearView LinearView;
    NMeters::NViewWaveformAbs WaveformView;
};

// Settings of mode MIDI Envelope: the envelope, what starts it, and the
// audio trigger's detector.
class NAudioPlugin::NLFOEnvelopeSettings
{
public:
    NLFOEnvelopeSettings();
    NLFOEnvelopeSettings(NLFOEnvelopeSettings const&) = delete;
    NLFOEnvelopeSettings& operator=(NLFOEnvelopeSettings const&) = delete;

    NLFOTypes::Percent LFOModulation;
    NADSR ADSR;
    NParameterExtADSR ADSRParameters;
    NADSR::State Voice;
    bool Project = false;
    NLFOTypes::Phase PhaseShift, IntervalSize;
    int32_t EnvelopeMode = 0;
    int32_t ActionOn = 0;
    int32_t ActionOff = 4;
    NParameterBool Trigger;
    bool TriggerWasOn = false;
    int32_t MIDIChannel = 0;
    int32_t MIDINoteMin = 0;
    int32_t MIDINoteMax = 127;
    NLFOTypes::Gain ThresholdOn, ThresholdOff;
    NLineGraphHorizontaldBLR1 ThresholdOnLine, ThresholdOffLine;
    NLFOTypes::Time4 Attack, Release, Hold, RMSLength;
    int32_t ReleaseTimeMode = 0;
    NLFOTypes::BandMin BandPassMin;
    NLFOTypes::BandMax BandPassMax;
    NLFOTypes::Q BandPassQ;
    NMeters Meters2;
    NLFOTypes::LogView LogView;
    NLFOTypes::LinearView LinearView;
    NMeters::NViewWaveformAbs WaveformView;
};

// Settings of mode Random.
class NAudioPlugin::NLFORandomSettings
{
public:
    NLFORandomSettings();
    NLFORandomSettings(NLFORandomSettings const&) = delete;
    NLFORandomSettings& operator=(NLFORandomSettings const&) = delete;

    NLFOTypes::Percent LFOModulation, Speed, Smoothness;
    int32_t Mode = 0;
    bool EachTargetDifferent = false;
    bool SyncToLFO = false;
    bool Project = false;
    NLFOTypes::Phase PhaseShift, IntervalSize;
    uint64_t RandomKey = 0;
    bool TrueRandom = false;
    double RandomTime = 0.0;
    uint64_t RandomHistory[4] = {0, 0, 0, 0};
    double NoteRandomValue = 0.0;
};

// Settings of mode Pitch, with the detector and the note corrector.
class NAudioPlugin::NLFOPitchSettings
{
public:
    NLFOPitchSettings();
    ~NLFOPitchSettings();
    NLFOPitchSettings(NLFOPitchSettings const&) = delete;
    NLFOPitchSettings& operator=(NLFOPitchSettings const&) = delete;

    NLFOTypes::Percent LFOModulation;
    NLFOTypes::LogFrequency MinFrequency, MaxFrequency, MinFrequencyRec, MaxFrequencyRec;
    NParameterEnumT<NPitchDetectionMode> PitchDetectionMode;
    NLFOTypes::Time Stabilization;
    NParameterDoubleT<NValuePercentsCO, double> Speed;
    NLFOTypes::Volume Threshold;
    NLFOTypes::Percent Accuracy;
    NParameterIntT<NValueIntPow2> FFTSize;
    bool AutoTuneEnable = false;
    NLFOTypes::Percent AutoTuneSpeed, AutoTuneDepth;
    struct
    {
        NParameterIntT<NValueIntSigned> ShiftOctaves{NTypeStorage<int, int>(0), 0, 1};
        NParameterIntT<NValueIntSigned> ShiftSemitones{NTypeStorage<int, int>(0), 0, 1};
        NParameterDoubleT<NValuePitch, double> ShiftCents{NTypeStorage<double, double>(0.0), 0.0, 1.0};
    } Shift;
    // Created by set-up (never on the audio thread); null until then.
    std::unique_ptr<NPitchDetectorFFT> Detector;
    NAutoTunePitchComputer AutoTune;
    double SampleRate = 0.0;
    double LastPitch = 0.0;
    // What the detector and the corrector were last prepared with.
    double preparedOverlap = -1.0;
    double preparedStabilization = -1.0;
    double preparedSpeed = -1.0;
    double preparedAutoTuneSpeed = -1.0;
    double preparedAutoTuneDepth = -1.0;
};

// One target of a modulator.
class NAudioPlugin::NLFOParameter : public NParameterAccess
{
public:
    explicit NLFOParameter(NParameterAccessHost* plugin_) : NParameterAccess(plugin_) {}
    ~NLFOParameter() override = default;

    // The target's edited ratio when the modulator was switched on; -1 none.
    double ValueBackup = -1.0;
};

// A plug-in-wide control source: once per block it forms one value from its
// mode (LFO shape, level follower, envelope, random, pitch) and writes it to
// every target of its list.
//
// Threads: construction, SetUndefined, InitializeSubSystem, Initialize, the
// stores, AddAutomation and ProcessUpdate run on the main thread and may
// allocate. Process and the MIDI handlers run on the audio thread: they
// never allocate and never wait. What needs allocation or a rebuild there
// (a detector in a new mode, a changed FFT size, a changed envelope) is
// marked and done by the next ProcessUpdate under the plug-in's lock.
class NAudioPlugin::NLFO : public NAudioPlugin::NParameterAccessSetT<NAudioPlugin::NLFOParameter>,
                           public NMIDIResetProcessor,
                           public NEventTarget
{
public:
    // The detector engines of the audio modes.
    class NLFODynamics : public NDynamicsProcessorPreprocessor
    {
    public:
        explicit NLFODynamics(NAudioPlugin& plugin);
        // Main thread: all detector state for the plug-in's rate and channels;
        // sizes every buffer for the largest block.
        void Initialize(NAudioPlugin& plugin);
        // Main thread: one preprocessor state per channel.
        void ResizeStates(int channels);

        std::vector<std::unique_ptr<State>> states;
        NDynamicsProcessorFollower::Settings followerSettings;
        NDynamicsProcessorFollower follower;
        NDynamicsProcessorFollower::State followerState;
        NDelay<float> delay;
        NTransientDetector transient;
        // One level per sample; scratch for the filtered channels and the
        // transient strengths. Sized by Initialize.
        std::vector<float> levels;
        std::vector<float> filtered;
        std::vector<float> transients;
        float* filteredPointers[NAudioPlugin::kMaxProcessChannels] = {};
        int32_t capacity = 0;
        double bandMin = -1.0, bandMax = -1.0, bandQ = -1.0;
    };

    static constexpr int kMaxRandomTargets = 64;
    static constexpr int kMaxPitchDetectorSize = 16384;

    explicit NLFO(NAudioPlugin& plugin_);
    ~NLFO() override;

    // ---- model (main thread) ----

    // The parameter sets of the shape and of the envelope, on the owner.
    void InitializeSubSystem();
    // Every setting back to its default; the target list emptied.
    void SetUndefined() override;
    // Run-time state for the owner's rate and inputs.
    void Initialize();
    // Processing-change handler of Enabled.
    void OnLFOEnableChanged(NOnNotifyParams& params);
    void OnNeedFollowerInitialization(NOnNotifyParams& params);
    void OnNeedEnvelopeInitialization(NOnNotifyParams& params);
    // The mode; creates the detector objects it needs (main thread).
    void SetMode(int mode);
    // Prepares the detectors for the current mode (main thread).
    void InitializeDetector();
    bool UpdateParameterSet() override;

    // ---- processing (audio thread; no allocation, no waiting) ----

    void Process(float** inputs, int count, int channels);
    void ProcessNotePerformCore(NMIDINoteParams& note, char origin) override;
    void ProcessNote(NMIDINoteParams const& note);
    void TriggerEnvelope(bool on);
    void MIDIReset() override;
    float* ProcessDetector(float** inputs, int count, int channels, bool direct, double bandPassMin,
                           double bandPassMax, double bandPassQ, bool maximize);
    bool PerformLevelModulation(float** inputs, int count, float* levels);
    double ProcessPitchDetector(float** inputs, int count, bool linear);
    // Fills TargetValues for the block (one, or one per target) and returns
    // the first.
    double RandomValues(double lfo, bool perTarget, NMIDIState const& transport, double rate);
    // The random value of target index i (0 when one value serves all).
    double RandomValue(int i, uint64_t k, double t);
    // The audio trigger's gate over a block of levels, from its state open.
    static bool UpdateGate(float const* levels, int count, double on, double off, bool open) noexcept;
    // H(k): the position hash, 0..1.
    static double Hash(uint64_t k) noexcept;
    // The shape read at a position (wraps).
    double Shape(double position) const noexcept;

    // Main thread heartbeat: meters, the shape's render and the rebuilds the
    // audio thread asked for.
    void ProcessUpdate();

    // ---- stores and automation (main thread) ----

    virtual void StoreSettings(NXmlStore& store);
    virtual void StoreParameters(NXmlStore& store);
    void AddAutomation();

    // 0 no audio input, 1 main input, 2 main input and side chain.
    int GetAudioInputMode() const noexcept;
    bool HasAudioInput() const noexcept { return GetAudioInputMode() != 0; }
    bool HasFeedbackChannels() const noexcept;
    // What a multiband owner asks before splitting its side-chain (audio thread).
    bool IsEnabled() const noexcept { return Enabled.GetState(); }
    bool UsesSideChain() const noexcept { return SideChain.GetState(); }

    NAudioPlugin* owner;
    NParameterBool Enabled;
    int32_t EnabledState = 0;
    NOscillator Signal;
    NParameterExtOscillator SignalParameters;
    NLFOTypes::Frequency Frequency;
    NParameterBool SideChain;
    int32_t FeedbackChannel = 0;
    int32_t Mode = 0;
    NLFOFollowerSettings FollowerSettings;
    NLFOEnvelopeSettings EnvelopeSettings;
    // The follower's and the envelope's meter sets: the audio thread only tries it.
    NLock metersLock;
    NLFORandomSettings RandomSettings;
    NLFOPitchSettings PitchSettings;
    NLFOTypes::Percent PitchModulation;
    NLFOTypes::Percent TransientModulation;
    int32_t TransientMode = 0;
    std::unique_ptr<NLFODynamics> Dynamics;
    bool RestoreWhenDisabled = false;
    double LFOPhase = 1.0;
    int32_t PhaseSyncGroup = 0;
    NAudioPluginHostSync Sync;
    NParameterBool MIDIResetParameter;
    bool MIDIResetParameterWasOn = false;
    bool ArpReset = false;
    int32_t Index = 0;
    int32_t ParameterVersion = 0;
    std::atomic<bool> FollowerNeedsInitialization{false};
    std::atomic<bool> EnvelopeNeedsInitialization{false};

    // Run-time state of processing.
    double PhaseStep = 0.0;
    double FollowerLevel = 0.0;
    double EnvelopeLevel = 0.0;
    int32_t NoteCount = 0;
    // The last block's value (before the targets' ranges) and, with
    // EachTargetDifferent, one per target slot.
    double LastValue = 0.0;
    double TargetValues[kMaxRandomTargets] = {};
    // Set by the audio thread, taken by ProcessUpdate.
    std::atomic<bool> DynamicsRequested{false};
    std::atomic<bool> PitchRequested{false};
    std::atomic<bool> EnvelopeRequested{false};
    // Blocks whose target writes were left for later because the list was busy.
    int64_t SkippedWrites = 0;
    // The phase as origin plus whole samples at the step last used, and the
    // phase last written (an outside write starts a new origin).
    double phaseOrigin = 1.0;
    int64_t phaseSamples = 0;
    double phaseStepUsed = -1.0;
    double phaseWritten = 1.0;
    // Samples since set-up: the free-running random position.
    int64_t randomSamples = 0;
    // The audio trigger's gate as the last part left it, for the next cell.
    bool gateOpen = false;
    bool gatePending = false;

private:
    // Writes the block's value(s) to every enabled target; false when the
    // list was busy.
    bool WriteTargets(double v, bool perTarget);
    double Project(double x, bool project, double phaseShift, double intervalSize) const noexcept;
    // Audio thread: a group's meters, only while they are shown; a busy meter lock skips
    // the block.
    template <class Group>
    void FeedMeters(Group& group, double level, float** inputs, int count);
    void ActOnEnvelope(int action, int offset);
    // Main thread under the owner's lock: prepares the pitch detector.
    void PreparePitchDetector(double rate);
    int PitchDetectorSize(double rate) const;
    void ResetFollowerGroup();
    void ResetEnvelopeGroup();
    void ResetRandomGroup();
    void ResetPitchGroup();
};
