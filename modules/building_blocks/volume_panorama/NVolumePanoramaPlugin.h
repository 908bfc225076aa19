#pragma once

#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterGain.h"
#include "params/values/NValueGain.h"
#include "params/values/NValueStereo.h"
#include "plugin/core/NAudioPlugin.h"

// The output-stage utility: gain, volume, per-side gains, panorama with a
// pan law and stereo widening, all through the core's helpers. No latency,
// no tail.
class NVolumePanoramaPlugin : public NAudioPlugin
{
public:
    explicit NVolumePanoramaPlugin(NPluginCreateParams& params);
    ~NVolumePanoramaPlugin() override;

    void InitializePluginFeatures() override;
    int GetTailSamples() override { return 0; }
    // Audio thread; no allocation. Works in place on out after the first step.
    void ProcessBasicPlugin(float** in, float** out, int n) override;
    void ProcessVoicesBefore(int n) override;
    int ProcessVoice(NVoiceInfo const& info, NVoiceData* data, float** in, float** out, int n, char flag) override;

    NParameterVolumeSqrT<NValueVolumeSqr> volume;
    NParameterGainT<NValueGainCO> gain;
    NParameterDoubleT<NValuePanorama, double> panorama;
    NParameterGainT<NValueGainCO> panoramaLaw;
    NParameterGainT<NValueGainCO> gainLeft;
    NParameterGainT<NValueGainCO> gainRight;
    NParameterDoubleT<NValueWidening, double> widening;
};

class NVolumePanoramaPluginBasic : public NVolumePanoramaPlugin
{
public:
    explicit NVolumePanoramaPluginBasic(NPluginCreateParams& params) : NVolumePanoramaPlugin(params) { SetBasic(true); }
    ~NVolumePanoramaPluginBasic() override = default;
};

NAudioPlugin& NVolumePanoramaPluginBasicInterface_Create(NPluginCreateParams& params);
