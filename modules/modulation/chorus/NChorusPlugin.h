#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "dsp/delay/NDelay.h"
#include "dsp/filters/NFilter.h"
#include "dsp/saturation/NSaturation.h"
#include "modules/modulation/base/NModulationPluginBase.h"
#include "params/parameters/NAudioCrossFade.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterEnum.h"
#include "params/parameters/NParameterGain.h"
#include "params/parameters/NParameterInt.h"
#include "params/values/NParameterFrequency_StoreLogT.h"
#include "params/values/NValueList.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueStereo.h"
#include "params/values/NValueTime.h"
#include "plugin/core/NAudioPluginHostSync.h"
#include "plugin/core/NStorageGrowth.h"

using NChorusBase = NModulationPluginBaseT<NModulationPluginBase_NoSignalGeneratorT<NAudioPluginHostSync>>;

// The chorus: up to ten modulated delay voices per channel reading one shared line each, with
// per-voice spread of rate, range, predelay and level, stereo spreading (panorama, phase or
// Haas), a limited feedback path, saturation, two tremolo stages and low/high cuts on what
// enters the line. Main thread unless a member says otherwise.
class NChorusPlugin : public NChorusBase
{
public:
    static constexpr int kMaxVoices = 10;
    // Longest run of samples the kernels render their LFO buffers for at once.
    static constexpr int kChunk = 1024;
    // Dry latency of the windowed-sinc reads.
    static constexpr int kSincLatency = 18;
    // Stored by index: never reorder.
    static char const* const spreadmodenames[7];
    // Rate spread of the voices: 0 and then ratios of primes.
    static double const primecoefs[kMaxVoices];

    // The per-block values of a kernel call: each a value at the first sample and its change
    // per sample (applied only by instances whose flag covers the value).
    struct ProcessBlockState
    {
        double DryWet = 1.0;
        double DryWetStep = 0.0;
        double Tremolo = 0.0;
        double TremoloStep = 0.0;
        double VoiceTremolo = 0.0;
        double VoiceTremoloStep = 0.0;
        double Feedback = 0.0;
        double FeedbackStep = 0.0;
        double Saturation = 0.0;
        double SaturationStep = 0.0;
    };

    // The line of a channel: a power-of-two ring read at fractional positions.
    struct NChorusLine : NDelayInterpolated<float>
    {
        int32_t margin = 5;
        int32_t usable = 0;
        double lengthD = 0.0;
        double readBase = 0.0;
    };

    // The feedback limiter's envelope of one channel.
    struct LimiterState
    {
        double power = 0.0;
        double amplitude = 0.0;
    };

    // All chorus state of one running voice. Setup sizes it (allocates); UpdateVoices
    // re-derives the per-voice settings without allocating.
    class NVoice : public NVoiceBase
    {
    public:
        NVoice();
        ~NVoice() override;

        // Set-up (exclusive locks): sizes every line and list for the module's channels and
        // rate, reserves the feedback and Haas lines for their longest settings and clears it.
        void Setup(NChorusPlugin& owner);
        // The same with the feedback and Haas lines reserved for delays of feedbackRoom and
        // haasRoom samples. Only the module's own voice, set up with the module, takes the shared
        // block scratch: voice-by-voice instances are made apart from the module's set-up.
        void Setup(NChorusPlugin& owner, int feedbackRoom, int haasRoom, bool sharedScratch = false);
        // Under the owner's exclusive locks: the feedback and Haas lines hold delays of
        // feedbackRoom and haasRoom samples, their samples kept. Allocates.
        void Grow(int feedbackRoom, int haasRoom);
        // Under the owner's exclusive locks: the lines, lists and states freed; no channels.
        void Release() override;
        // Audio thread or set-up; no allocation. rate in Hz, range, delay and feedbackDelay in
        // seconds, spread 0..1.
        void UpdateVoices(NChorusPlugin& owner, double rate, double range, double delay, double spread,
                          double feedbackDelay);

        int32_t VoiceCount = 0;
        int32_t Channels = 0;
        double ChannelPhaseStep = 0.0;
        bool StereoSpread = false;
        double Phase[kMaxVoices] = {};
        double PhaseOffset[kMaxVoices] = {};
        double Increment[kMaxVoices] = {};
        double Range[kMaxVoices] = {};
        double NegativeDelay[kMaxVoices] = {};
        double GainLL[kMaxVoices] = {};
        double GainRL[kMaxVoices] = {};
        double GainLR[kMaxVoices] = {};
        double GainRR[kMaxVoices] = {};
        double Depth[kMaxVoices] = {};
        NAudioEffectCrossFade CrossFades[kMaxVoices];
        // Written and read within one chunk only, so they live in the block scratch the
        // modules of this depth share (Scratch holds it).
        std::shared_ptr<std::vector<std::byte>> Scratch;
        // Per chorus voice: kChunk values per channel, channel c at c * kChunk.
        std::span<float> LFO[kMaxVoices];
        // Per channel kChunk samples: the filtered and saturated input of a chunk (instances
        // without feedback prepare a chunk's line input before its voices).
        std::span<float> Entry;
        // Scratch of the voice-by-voice instances: per-sample wet and dry gains, two sums and two
        // voice reads (doubles), two panned voice signals (floats), kChunk each.
        std::span<double> Work;
        std::span<float> Pan;
        // The longest run written ahead of the voices' reads: kChunk, or less where the line
        // leaves less room behind its longest read.
        int32_t ChunkLength = kChunk;
        std::unique_ptr<NChorusLine[]> Lines;
        std::unique_ptr<NDelay<float>[]> DryLines;
        NDelay<float> Haas[kMaxVoices][2];
        std::vector<NFilterState> LowPassStates;
        std::vector<NFilterState> HighPassStates;
        std::unique_ptr<NDelay<float>[]> FeedbackLines;
        std::vector<LimiterState> LimiterStates;
        NSaturation Saturation;
        std::vector<NSaturationState> SaturationStates;
        // The longest delays the feedback and Haas lines hold without allocating.
        int32_t FeedbackHeld = 0;
        int32_t HaasHeld = 0;
    };

    using KernelFn = void (NChorusPlugin::*)(ProcessBlockState, NVoice&, int, float**, float**, int);
    // Index = 32 b1 + 16 b2 + 8 b3 + 4 b4 + 2 b5 + b6.
    static KernelFn GetKernel(int index) noexcept;
    static int KernelIndex(bool sinc, bool saturation, bool dryWetRamp, bool voiceTremolo, bool tremolo,
                           bool feedback) noexcept
    {
        return 32 * int(sinc) + 16 * int(saturation) + 8 * int(dryWetRamp) + 4 * int(voiceTremolo) +
               2 * int(tremolo) + int(feedback);
    }

    explicit NChorusPlugin(NPluginCreateParams& params);
    ~NChorusPlugin() override;

    void AnyChangeNotify() override;
    // Audio thread; no allocation.
    void ProcessBasicPlugin(float** inputs, float** outputs, int count) override;
    int GetLatency() override;
    int GetTailSamples() override;
    void InitializePluginFeatures() override;
    void SetupBasicPlugin() override;
    // The voice's lines and the scratch go.
    void ReleaseAudioStorage() override;
    int AllocateVoice(NVoiceData* storage) override;
    int CreateVoice(NVoiceInfo const& info, NVoiceData* data) override;
    // Audio thread.
    void ProcessVoicesBefore(int count) override;
    int ProcessVoice(NVoiceInfo const& info, NVoiceData* data, float** inputs, float** outputs, int count,
                     char flag) override;
    NVoiceBase& GetGlobalVoice() override { return Voice; }

    // Samples offset .. offset + count - 1 of every channel of a voice. Audio thread; no
    // allocation.
    template <int B1, int B2, int B3, int B4, int B5, int B6>
    void ProcessBlock(ProcessBlockState state, NVoice& voice, int offset, float** inputs, float** outputs,
                      int count);

    // Whether the windowed-sinc reads are on (the tree's shared setting or the module's own).
    bool SincReads() const noexcept;

    // Main thread: the longest feedback and Haas delays in samples the settings reach now
    // (and what a macro control or modulator that drives them can write).
    int FeedbackReach();
    int HaasReach();
    // Main thread: grows the module's lines for the settings now and for what blocks asked,
    // under the exclusive locks when something must grow.
    void GrowStorage();
    // Main-thread heartbeat: also grows the lines a block asked for.
    void ProcessUpdate() override;
    // Main thread: the growth part of the heartbeat, for owners that run this one's.
    void ServiceGrowth();
    // Whether a block asked for a longer line than there is. Any thread.
    bool GrowthRequested() const noexcept { return growth.Requested(); }
    // Audio thread: a line of the module's voice wanted a delay of feedback or haas samples
    // beyond what it holds (0: not that line).
    void AskForGrowth(int feedback, int haas) noexcept;

    NParameterGroup MainGroup;
    NParameterDoubleT<NValueDryWet, double> DryWet;
    NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 4>, double> Range;
    NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 4>, double> Delay;
    NParameterIntT<NValueNumber<int, int, 1, 0>> Voices;
    NParameterDoubleT<NValuePercents, double> Saturation;
    NParameterDoubleT<NValuePercents, double> Spread;
    NParameterEnumBaseT<NValueStaticStringList> SpreadMode;
    NParameterDoubleT<NValuePercents, double> Feedback;
    NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 4>, double> FeedbackDelay;
    NParameterGainT<NValueGainCO> Gain;
    NParameterGroup AdvancedGroup;
    NParameterDoubleT<NValuePercents, double> DepthVariability;
    NParameterDoubleT<NValuePercents, double> RateVariability;
    NParameterDoubleT<NValuePercents, double> RangeVariability;
    NParameterDoubleT<NValuePercents, double> DelayVariability;
    NParameterFrequencyLogMinOff MinFrequency;
    NParameterFrequencyLogMaxOff MaxFrequency;
    NParameterDoubleT<NValuePercents, double> Tremolo;
    NParameterDoubleT<NValuePercents, double> VoiceTremolo;
    NParameterDoubleT<NValueDegrees01, double> TremoloPhase;

    bool HasOutputGain = true;
    int32_t MaximumRange = 0;
    int32_t MaximumDelay = 0;
    int32_t BufferLength = 0;
    NFilter LowPass;
    NFilter HighPass;
    bool LowPassOn = false;
    bool HighPassOn = false;
    // Feedback limiter: x^2 weight, previous-power weight, attack, release, power decay.
    double LimiterX2Weight = 1.0;
    double LimiterPreviousWeight = 0.0;
    double LimiterAttack = 0.9977349953069204;
    double LimiterRelease = 0.9997732683378947;
    double LimiterDecay = 0.0;
    double TremoloPhaseLatch = 0.0;
    NVoice Voice;

private:
    // The override ramp or the pending shape render before a block. Audio thread.
    void PrepareShape(int count);
    // Set-up: the voice path's per-sample values of ten parameters for the largest block.
    std::vector<double> voiceScratch;
    int32_t voiceFrames = 0;
    // Main thread: the lines follow the settings that set their delays.
    void OnReachChange(NOnNotifyParams& params);
    NStorageGrowth growth;
    std::atomic<int32_t> askedFeedback{0};
    std::atomic<int32_t> askedHaas{0};
};

// Every chorus the program creates: the registry's "Chorus" and each band of "ChorusMB".
class NChorusPluginBasic : public NChorusPlugin
{
public:
    using NChorusPlugin::NChorusPlugin;
    ~NChorusPluginBasic() override = default;
};

NAudioPlugin& NChorusPluginBasicInterface_Create(NPluginCreateParams& params);
