#pragma once

#include "modules/building_blocks/ratio/NRatioBlender.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterEnum.h"
#include "params/parameters/NParameterGain.h"
#include "params/values/NValueGain.h"
#include "params/values/NValueList.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueStereo.h"
#include "plugin/core/NAudioPlugin.h"

// Blends the main input (with its own volume, panorama and gain) with the
// side-chain input by "Ratio" through one of the blender's curves. No
// latency, no tail, no audio state beyond the parameters' previous values.
class NRatioPlugin : public NAudioPlugin
{
public:
    explicit NRatioPlugin(NPluginCreateParams& params);
    ~NRatioPlugin() override;

    // Main thread, once: the parameters (Gain, Volume and Panorama only with
    // input controls).
    void InitializePluginFeatures() override;
    // A Mode change asks the editor to redraw the curve. Any thread.
    void AnyChangeNotify() override;
    int GetTailSamples() override { return 0; }
    // Audio thread; no allocation. Side-chain channel c is in[channelStride + c].
    void ProcessBasicPlugin(float** in, float** out, int n) override;
    void ProcessVoicesBefore(int n) override;
    int ProcessVoice(NVoiceInfo const& info, NVoiceData* data, float** in, float** out, int n, char flag) override;

    // The side-chain buffers of a block; null when the block has none of its
    // own (absent, or the main input itself).
    float* const* SideChain(float** in) const noexcept;
    // out = out*B + side*A over the block, the Ratio ramping from its
    // previous-block value when it moved. Audio thread; no allocation.
    void Blend(float* const* side, float** out, int n) noexcept;

    NParameterDoubleT<NValuePercents, double> ratio{NTypeStorage<double, double>(0.5), 0.0, 1.0};
    NParameterGainT<NValueGainCO> gain;
    NParameterVolumeSqrT<NValueVolumeSqr> volume;
    NParameterDoubleT<NValuePanorama, double> panorama;
    NParameterEnumBaseT<NValueStaticStringList> mode{NRatioBlender::Names, NRatioBlender::kCount,
                                                     NTypeStorage<int, int>(2)};
    // Off in the multi-input form: no Gain, Volume or Panorama.
    bool inputControls = true;
    NRatioBlender blender;
};

class NRatioPluginBasic : public NRatioPlugin
{
public:
    explicit NRatioPluginBasic(NPluginCreateParams& params) : NRatioPlugin(params) { SetBasic(true); }
    ~NRatioPluginBasic() override = default;
};

NAudioPlugin& NRatioPluginBasicInterface_Create(NPluginCreateParams& params);
