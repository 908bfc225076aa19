#pragma once

#include <cstdint>
#include <vector>

#include "dsp/delay/NDelay.h"
#include "dsp/filters/NFilter.h"
#include "dsp/saturation/NSaturation.h"
#include "modules/modulation/base/NModulationPluginBase.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterEnum.h"
#include "params/values/NParameterFrequency_StoreLogT.h"
#include "params/values/NValueList.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueStereo.h"
#include "params/values/NValueTime.h"
#include "plugin/core/NAudioPluginHostSync.h"

using NParameterStringList = NParameterEnumBaseT<NValueStaticStringList>;
using NFlangerPluginBase = NModulationPluginBaseT<NModulationPluginBase_NoSignalGeneratorT<NAudioPluginHostSync>>;

// The flanger: the input mixed with a copy read from a short line whose delay
// sweeps with the base's generator over up to twice "Range" (narrowed from
// below by "Min range", following "Range" changes at a limited speed). The
// swept copy is fed back through a low-pass and a high-pass, optionally
// saturated and delayed as a whole, and amplitude-modulated by a tremolo
// locked to the sweep. The tape modes delay the dry signal too, so the sweep
// passes through it. Each channel runs the sweep shifted by "Phase
// difference"; "Depth" sets wet and dry together. No latency.
// Main thread unless a member says otherwise.
class NFlangerPlugin : public NFlangerPluginBase
{
public:
    // Stored by index through the list's names: never reorder.
    static char const* const modenames[3];
    // Longest block run in one piece; longer blocks are cut into pieces of this size.
    static constexpr int kMaxSubBlock = 1024;
    // Limits of the loop: filter outputs and what is written into the swept line.
    static constexpr double kFilterLimit = 100000.0;
    static constexpr float kLineLimit = 10.0f;

    // Starts and per-sample steps of the block's ramps.
    struct ProcessBlockState
    {
        double depth = 0.0;
        double depthStep = 0.0;
        double jet = 0.0;
        double jetStep = 0.0;
        double jetPhase = 0.0;
        double jetPhaseStep = 0.0;
        double feedback = 0.0;
        double feedbackStep = 0.0;
    };

    // All signal memory of one sweep: the global voice, or one voice of the
    // core's voice machinery. Setup sizes it (allocates); processing never does.
    class NVoice : public NFlangerPluginBase::NVoiceBase
    {
    public:
        NVoice();
        ~NVoice() override;

        // Set-up: lines sized for their maxima and cleared, states zeroed,
        // phase and glide state 0. Allocates.
        void Setup(NFlangerPlugin& module);
        // Main thread (exclusive locks): lines and states freed until the next Setup.
        void Release() override;
        // Audio thread: the glide toward the target T (samples), as each block starts.
        void StartGlide(double target) noexcept;
        // Audio thread: tape offset, dry line switch and the lengths of the feed and
        // dry lines for this block. No allocation (storage reserved by Setup).
        void UpdateLines(NFlangerPlugin& module, int mode, bool sinc, double delaySeconds) noexcept;

        // The sweep width in samples: now, target, step per sample, last target.
        double rangeNow = 0.0;
        double rangeTarget = 0.0;
        double rangeStep = 0.0;
        double rangeLastTarget = 0.0;
        std::vector<NDelayInterpolated<float>> lines;
        std::vector<NDelay<float>> feedLines;
        std::vector<NDelay<float>> dryLines;
        std::vector<NFilterState> lowPassStates;
        std::vector<NFilterState> highPassStates;
        NSaturation saturation;
        std::vector<NSaturationState> saturationStates;
        bool dryLineActive = false;
    };

    explicit NFlangerPlugin(NPluginCreateParams& params);
    ~NFlangerPlugin() override;

    void InitializePluginFeatures() override;
    // Main thread (exclusive locks): the base's set-up, the maximum range and the
    // global voice. Allocates.
    void SetupBasicPlugin() override;
    void ReleaseAudioStorage() override;
    // Tempo-sync note and both loop filters. No allocation.
    void AnyChangeNotify() override;
    void Store(NXmlStore& store) override;
    // Audio thread; no allocation.
    void ProcessBasicPlugin(float** in, float** out, int n) override;
    int GetLatency() override { return 0; }
    int AllocateVoice(NVoiceData* storage) override;
    int CreateVoice(NVoiceInfo const& info, NVoiceData* data) override;
    // Audio thread; no allocation.
    void ProcessVoicesBefore(int n) override;
    int ProcessVoice(NVoiceInfo const& info, NVoiceData* data, float** in, float** out, int n, char flag) override;
    NVoiceBase& GetGlobalVoice() override { return globalVoice; }

    // The per-sample chain of a block without voices on the global voice, one
    // instance per feature combination. Audio thread; n <= kMaxSubBlock.
    template <bool DryLine, bool Saturate, bool RangeGlide, bool DepthRamp, bool Tremolo>
    void ProcessBlock(ProcessBlockState& state, float** in, float** out, int n);

    // Whether the modulated lines read by windowed sinc.
    bool SincReads() const noexcept;
    double ProcessRate() const noexcept;
    // The range target of a "Range" value in seconds: within 1..maximum range samples.
    double RangeTarget(double seconds) const noexcept;

    NParameterStringList Mode;
    NParameterDoubleT<NValueDryWetAbs, double> Depth;
    NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 2>, double> Range;
    NParameterDoubleT<NValuePercents, double> MinRange;
    NParameterDoubleT<NValuePercents, double> Feedback;
    NParameterDoubleT<NValueDegrees01, double> PhaseDifference;
    NParameterDoubleT<NValueTimeMS, double> Delay;
    NParameterFrequencyLogMinOff MinFrequency;
    NParameterFrequencyLogMaxOff MaxFrequency;
    NParameterDoubleT<NValuePercentsCO, double> Jet;
    NParameterDoubleT<NValueDegrees01, double> JetPhase;
    NParameterDoubleT<NValuePercents, double> Saturation;
    NFilter LowPass;
    NFilter HighPass;
    // 0.01 x sample rate: the longest sweep width in samples.
    double maxRange = 0.0;
    NVoice globalVoice;

private:
    // The block without voices, n <= kMaxSubBlock.
    void ProcessPiece(float** in, float** out, int n);
    // The per-sample chain of one voice; n <= kMaxSubBlock.
    void ProcessVoicePiece(NVoiceInfo const& info, NVoice& voice, float** in, float** out, int n);
    template <bool DryLine>
    void ProcessVoiceChain(NVoice& voice, float** in, float** out, int n);
    // The sweep from the generator's shape values: shifted to -2..0 and narrowed by Min range.
    static void ShapeToSweep(double* g, int n, double minRange) noexcept;

    // Scratch of the block and voice paths (one block at a time on the audio thread).
    double sweep[kMaxSubBlock];
    double rates[kMaxSubBlock];
    double ranges[kMaxSubBlock];
    double minRanges[kMaxSubBlock];
    float depths[kMaxSubBlock];
    float feedbacks[kMaxSubBlock];
    float jets[kMaxSubBlock];
    float jetPhases[kMaxSubBlock];
    float saturations[kMaxSubBlock];
    // Per-voice values of this block: one value each, or the buffers above.
    struct VoiceValues
    {
        bool perSampleRate = false;
        bool perSampleRange = false;
        bool perSampleMinRange = false;
        bool perSampleFloats = false;
        double range = 0.0;
        double minRange = 0.0;
        double depth = 0.0;
        double feedback = 0.0;
        double jet = 0.0;
        double jetPhase = 0.0;
        double saturation = 0.0;
    } voiceValues;
};

class NFlangerPluginBasic : public NFlangerPlugin
{
public:
    explicit NFlangerPluginBasic(NPluginCreateParams& params) : NFlangerPlugin(params) { SetBasic(true); }
    ~NFlangerPluginBasic() override = default;
};

NAudioPlugin& NFlangerPluginBasicInterface_Create(NPluginCreateParams& params);
