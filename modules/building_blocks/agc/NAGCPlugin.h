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
#include "plugin/core/NStorageGrowth.h"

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
    // Speed: both windows rescaled, keeping their history. No allocation: a
    // window longer than its ring plays at what the ring holds and asks the
    // main thread to grow it.
    void AnyChangeNotify() override;
    // Main thread: prefilter, states, windows for the Speed set now. Allocates.
    void SetupBasicPlugin() override;
    void ReleaseAudioStorage() override;
    // Main thread (heartbeat): grows the rings a block asked for.
    void ProcessUpdate() override;
    // Main thread: rings for the Speed edited and played now, grown under the
    // exclusive locks when they are too short; then the windows take it.
    void GrowWindows(bool requested);
    bool GrowthRequested() const noexcept { return growth.Requested(); }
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
    void OnSpeedChange(NOnNotifyParams&) { GrowWindows(growth.Take()); }
    // Ring length for a window of length samples: its storage never grows on the audio thread.
    static int RingRoom(double length);
    NStorageGrowth growth;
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
