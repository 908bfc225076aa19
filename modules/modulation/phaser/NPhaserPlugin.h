#pragma once

#include <cstdint>
#include <vector>

#include "dsp/saturation/NSaturation.h"
#include "modules/modulation/base/NModulationPluginBase.h"
#include "modules/modulation/phaser/NPhaserKernel.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterEnum.h"
#include "params/parameters/NParameterGain.h"
#include "params/parameters/NParameterInt.h"
#include "params/values/NParameterFrequency_StoreLogT.h"
#include "params/values/NValueList.h"
#include "params/values/NValueNumber.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueStereo.h"

using NParameterStringList = NParameterEnumBaseT<NValueStaticStringList>;

// The phaser: every channel runs through a chain of 1..100 first-order all-pass stages whose
// common break frequency the LFO sweeps between two frequencies; the chain output is fed back,
// soft-clipped and mixed with the dry signal. Channels run apart by "Phase difference".
// Main thread unless a member says otherwise.
class NPhaserPlugin : public NModulationPluginBase
{
public:
    // Stored by name: never reorder.
    static char const* const shapemodenames[3];

    // All signal memory of one running phaser: phase, de-click records, feedback, stage and
    // saturation states per channel.
    class NVoice : public NModulationPluginBase::NVoiceBase
    {
    public:
        NVoice() = default;
        ~NVoice() override = default;

        // Sizes and clears the voice for the plug-in's channels and rate: phase 0, empty
        // states. Allocates only when the channel count grew beyond what it holds.
        void Setup(NPhaserPlugin& owner);
        // Room for the given channel count without clearing. Main thread; allocates.
        void Reserve(int channels);

        NPhaserChannelState Channel(int c) noexcept
        {
            return NPhaserChannelState{Stages.data() + size_t(c) * kPhaserMaxStages, Feedback.data() + c,
                                       SaturationStates.data() + c};
        }

        std::vector<double> Feedback;
        std::vector<double> Stages;
        NSaturation Saturation;
        std::vector<NSaturationState> SaturationStates;
        int Channels = 0;
    };

    explicit NPhaserPlugin(NPluginCreateParams& params);
    ~NPhaserPlugin() override;

    // Audio thread: stage count and channel offsets.
    void AnyChangeNotify() override;
    // Audio thread; no allocation. in may equal out.
    void ProcessBasicPlugin(float** inputs, float** outputs, int count) override;
    int GetTailSamples() override { return 1024; }
    // Audio thread: restarts the global voice at phase 0 with empty states.
    void ProcessSpace(int count) override;
    void InitializePluginFeatures() override;
    void SetupBasicPlugin() override;
    int AllocateVoice(NVoiceData* storage) override;
    int CreateVoice(NVoiceInfo const& info, NVoiceData* data) override;
    // Audio thread.
    void ProcessVoicesBefore(int count) override;
    int ProcessVoice(NVoiceInfo const& info, NVoiceData* data, float** inputs, float** outputs, int count,
                     char flag) override;
    NVoiceBase& GetGlobalVoice() override { return Voice; }

    NParameterDoubleT<NValuePercents, double> DryWet;
    NParameterFrequencyLog MinFrequency;
    NParameterFrequencyLog MaxFrequency;
    NParameterVolumeSqrT<NValueVolumeSqr> Feedback;
    NParameterIntT<NValueNumber<int, int, 1, 0>> Mode;
    NParameterDoubleT<NValueDegrees01, double> PhaseDifference;
    NParameterDoubleT<NValuePercents, double> Saturation;
    NParameterStringList ShapeMode;
    NParameterBool InvertFeedback;
    // Per channel, in cycles.
    std::vector<double> PhaseOffsets;
    // Written only by AnyChangeNotify.
    int32_t StageCount = 0;
    NVoice Voice;

    // A channel's start phase: the voice's phase plus the channel's offset. A wrapping LFO adds
    // them on the generator's 2^-32 grid, so a channel continues exactly where its last block
    // ended whatever the block split. Audio thread.
    double ChannelPhase(double phase, double offset) const noexcept;

    // The sample rate the block processing runs at.
    double ProcessingRate() const noexcept { return GetProcessingRate(); }

private:
    // One block of the global voice, count no larger than the scratch.
    void ProcessBlock(float** inputs, float** outputs, int count);
    // One voice's block, count no larger than the scratch.
    void ProcessVoiceBlock(NVoiceInfo const& info, NVoice& voice, float** inputs, float** outputs, int count);
    // Set-up: per-sample buffers for the largest block.
    void PrepareScratch();

    std::vector<float> lfoScratch;
    std::vector<float> sweepScratch;
    std::vector<double> doubleScratch; // rates, low and high frequencies
    std::vector<float> floatScratch;   // dry/wet, feedback, saturation
    int32_t scratchFrames = 0;
    // Values at the end of the last block, for the ramps.
    double previousDryWet = 0.4;
    double previousFeedback = 0.7;
    double previousSaturation = 0.0;
};

// Every phaser that runs inside another plug-in: the registry's "Phaser" and each band of
// "PhaserMB".
class NPhaserPluginBasic : public NPhaserPlugin
{
public:
    using NPhaserPlugin::NPhaserPlugin;
    ~NPhaserPluginBasic() override = default;
};

// The registry's factories.
NAudioPlugin& NPhaserPluginBasicInterface_Create(NPluginCreateParams& params);
NAudioPlugin& NPhaserMBPluginInterface_Create(NPluginCreateParams& params);
