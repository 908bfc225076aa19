#pragma once

#include "modules/building_blocks/ratio/NRatioPlugin.h"
#include "params/parameters/NParameterBool.h"
#include "plugin/multiband/NAudioPluginMB.h"

// Blends any number of inputs along one ratio: 0 is input 1, 1 the last
// input (or input 1 again in cyclic mode), each pair of neighbouring inputs
// blended by the selected curve. No Gain, Volume or Panorama.
class NRatioMultiPlugin : public NRatioPlugin
{
public:
    explicit NRatioMultiPlugin(NPluginCreateParams& params);
    ~NRatioMultiPlugin() override;

    void InitializePluginFeatures() override;
    // Audio thread; no allocation. Input j's channels start at in[j * channelStride].
    void ProcessBasicPlugin(float** in, float** out, int n) override;
    int ProcessVoice(NVoiceInfo const& info, NVoiceData* data, float** in, float** out, int n, char flag) override;

    // Per-sample ratios r (scratch: replaced by the fractions); n <= 1024.
    void ProcessRatioMulti(float** in, float** out, int n, float* r);
    void ProcessRatioMultiConstant(float** in, float** out, int n, float r);
    // The connected inputs whose buffers are there (a top-level plug-in gets
    // the first only).
    int ConnectedInputs(float** in) const noexcept;

    NParameterBool cyclic;

private:
    int inputsThisBlock = 0;
};

class NRatioMultiPluginBasic : public NRatioMultiPlugin
{
public:
    explicit NRatioMultiPluginBasic(NPluginCreateParams& params) : NRatioMultiPlugin(params) { SetBasic(true); }
    ~NRatioMultiPluginBasic() override = default;
};

// The multiband form: six Ratio bands, each blending its band of the main
// input with the side-chain the multiband base gives it.
class NRatioMBPlugin : public NAudioPluginMB
{
public:
    explicit NRatioMBPlugin(NPluginCreateParams& params);
    ~NRatioMBPlugin() override;
};

NAudioPlugin& NRatioMultiPluginBasicInterface_Create(NPluginCreateParams& params);
NAudioPlugin& NRatioMBPluginInterface_Create(NPluginCreateParams& params);
