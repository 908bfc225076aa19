#pragma once

#include <memory>
#include <vector>

#include "modules/building_blocks/mixer/NSignalMerger.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterEnum.h"
#include "params/parameters/NParameterGain.h"
#include "params/values/NValueGain.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueStereo.h"
#include "plugin/core/NAudioPlugin.h"

// Combines every input the grid routes into it: each input with mute, solo,
// volume, gain and panorama; every input after the first merges into the sum
// before it by its mode, dry/wet and depth. No latency (the merge modes'
// delays are not reported), no tail.
class NMixerPlugin : public NAudioPlugin
{
public:
    // The parameters of one input (N = position + 1).
    class NInputParameters
    {
    public:
        NInputParameters();
        NParameterGroup group;
        NParameterBool mute;
        NParameterBool solo;
        // Block form (0..2, squared travel) and voice form; one is registered.
        NParameterVolumeSqrT<NValueScalePowerT<NValueVolumeSqr, 2>> volume;
        NParameterVolumeSqrT<NValueVolumeSqr> voiceVolume;
        NParameterGainT<NValueGainCO> gain;
        NParameterDoubleT<NValuePanorama, double> panorama;
        NParameterDoubleT<NValueDryWet, double> dryWet;
        NParameterDoubleT<NValuePercents, double> depth;
        NParameterEnumT<NSignalMergerMode> mode;
    };

    explicit NMixerPlugin(NPluginCreateParams& params);
    ~NMixerPlugin() override;

    // Main thread, once: one parameter set per lane of the holding grid.
    void InitializePluginFeatures() override;
    // Main thread: one merger per connected input, all in "Mix"; the block
    // scratch. Allocates.
    void SetupBasicPlugin() override;
    int GetTailSamples() override { return 0; }
    // Audio thread; no allocation. Input k's channels start at in[k * channelStride].
    void ProcessBasicPlugin(float** in, float** out, int n) override;
    void ProcessVoicesBefore(int n) override;
    int ProcessVoice(NVoiceInfo const& info, NVoiceData* data, float** in, float** out, int n, char flag) override;

    // Whether input k takes part under the solo rule (mute wins).
    bool TakesPart(int k, bool soloActive) const noexcept;
    bool SoloActive(int inputs) const noexcept;

    std::vector<std::unique_ptr<NInputParameters>> inputs;
    std::vector<std::unique_ptr<NSignalMerger>> mergers;

private:
    void ProcessPart(float** in, float** out, int n);
    std::vector<float> scratch;
    int32_t scratchFrames = 0;
};

class NMixerPluginBasic : public NMixerPlugin
{
public:
    explicit NMixerPluginBasic(NPluginCreateParams& params) : NMixerPlugin(params) { SetBasic(true); }
    ~NMixerPluginBasic() override = default;
};

NAudioPlugin& NMixerPluginBasicInterface_Create(NPluginCreateParams& params);
