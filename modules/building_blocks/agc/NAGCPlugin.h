#pragma once

#include <vector>

#include "dsp/filters/NCrossoverGeneralized.h"
#include "dsp/filters/NFilter.h"
#include "dsp/spectral/NRMS.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterGain.h"
#include "params/values/NValueGain.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueTime.h"
#include "plugin/core/NAudioPlugin.h"

// Matches the loudness of the main signal to the side-chain's: the ratio of
// their RMS levels over a sliding window, limited to +-Range, multiplies the
// main signal; "Set output gain" freezes the compensation into Gain Out. No
// latency, no tail. Side-chain channel c is in[channelStride + c].
class NAGCPlugin : public NAudioPlugin
{
public:
    static constexpr double kMaxSpeedSeconds = 10.0;

    explicit NAGCPlugin(NPluginCreateParams& params);
    ~NAGCPlugin() override;

    void InitializePluginFeatures() override;
    // Speed: both windows rescaled, keeping their history. No allocation
    // (the rings are reserved at set-up for the longest window).
    void AnyChangeNotify() override;
    // Main thread: prefilter, states, windows. Allocates.
    void SetupBasicPlugin() override;
    int GetTailSamples() override { return 0; }
    // Audio thread; no allocation.
    void ProcessBasicPlugin(float** in, float** out, int n) override;
    // Nothing to wait for (no tail, output silent with silent inputs): one
    // block quiet in and out puts it to sleep; sound wakes it in its block.
    bool IsFinished(float** in, float** out, int n) override;

    NParameterGainT<NValueGainCO> gainIn;
    NParameterGainT<NValueGainCO> gainOut;
    NParameterGainT<NValueGainCO> range;
    NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 4>, double> speed{NTypeStorage<double, double>(0.3), 0.001,
                                                                         kMaxSpeedSeconds};
    NParameterBool prefiltering;
    NParameterBool setOutputGain;
    NParameterBool sideChainListen;
    NRMS mainLevel;
    NRMS sideLevel;
    NFilter prefilter[2];
    std::vector<NMultiFilter<2>::State> mainStates;
    std::vector<NMultiFilter<2>::State> sideStates;
    bool previousSet = false;

private:
    // Sum of squares over the channels (mean for two or more) into power.
    void Power(float* const* x, std::vector<NMultiFilter<2>::State>& states, int offset, int n, float* power,
               float* work);
};

class NAGCPluginBasic : public NAGCPlugin
{
public:
    explicit NAGCPluginBasic(NPluginCreateParams& params) : NAGCPlugin(params) { SetBasic(true); }
    ~NAGCPluginBasic() override = default;
};

NAudioPlugin& NAGCPluginBasicInterface_Create(NPluginCreateParams& params);
