#pragma once

#include <vector>

#include "base/keywords/NModuleKeywords.h"
#include "dsp/filters/NCrossoverGeneralized.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterEnum.h"
#include "params/parameters/NParameterGain.h"
#include "params/values/NValueGain.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueTime.h"
#include "plugin/core/NAudioPlugin.h"

// An optional high-pass and low-pass in series (6 to 120 dB per octave,
// cascades with Butterworth resonances whose first section follows the
// user's Q), then output gain and dry/wet. Cut-off and Q glide per sample
// within a block. No latency; tail 16384 samples.
class NBandPass2Plugin : public NAudioPlugin
{
public:
    using Chain = NMultiFilter<10>;

    explicit NBandPass2Plugin(NPluginCreateParams& params);
    ~NBandPass2Plugin() override;

    void InitializePluginFeatures() override;
    // Designs both chains for the current values. Audio or main thread; no allocation.
    void AnyChangeNotify() override;
    // Main thread: one state per channel and filter, zeroed. Allocates.
    void SetupBasicPlugin() override;
    int GetTailSamples() override { return 16384; }
    // Audio thread; no allocation.
    void ProcessBasicPlugin(float** in, float** out, int n) override;

    // The chain of a slope index for cut-off 10^log10Hz (limited to 0.499 x rate)
    // and resonance q. exactButterworth: cascades take the table's Qs unscaled.
    static void Design(Chain& chain, bool highPass, int slope, double log10Hz, double q, double rate,
                       bool exactButterworth);

    NParameterDoubleT<NValuePercents, double> dryWet{NTypeStorage<double, double>(1.0), 0.0, 1.0};
    NParameterGainT<NValueGainCO> gain;
    NParameterGroup highPassGroup;
    NParameterDoubleT<NValueFrequencyLog, double> highPassFrequency;
    NParameterDoubleT<NValueScalePowerT<NValueDouble2, 4>, double> highPassQ{
        NTypeStorage<double, double>(0.7071067811865476), 0.05, 100.0};
    NParameterEnumT<NHighPassType> highPassSlope{NHighPassType::Names, NHighPassType::KeywordCount,
                                                 NTypeStorage<int, int>(NHighPassType::kHP12)};
    NParameterGroup lowPassGroup;
    NParameterDoubleT<NValueFrequencyLog, double> lowPassFrequency;
    NParameterDoubleT<NValueScalePowerT<NValueDouble2, 4>, double> lowPassQ{
        NTypeStorage<double, double>(0.7071067811865476), 0.05, 100.0};
    NParameterEnumT<NLowPassType> lowPassSlope{NLowPassType::Names, NLowPassType::KeywordCount,
                                               NTypeStorage<int, int>(NLowPassType::kLP12)};
    bool highPassOn = false;
    bool lowPassOn = false;
    Chain highPass;
    Chain lowPass;
    std::vector<Chain::State> highPassStates;
    std::vector<Chain::State> lowPassStates;

private:
    void RunFilter(Chain& chain, std::vector<Chain::State>& states, bool isHighPass, int slope,
                   NParameterDoubleT<NValueFrequencyLog, double>& frequency,
                   NParameterDoubleT<NValueScalePowerT<NValueDouble2, 4>, double>& q, float* const* from, float** to,
                   int n);
};

class NBandPass2PluginBasic : public NBandPass2Plugin
{
public:
    explicit NBandPass2PluginBasic(NPluginCreateParams& params) : NBandPass2Plugin(params) { SetBasic(true); }
    ~NBandPass2PluginBasic() override = default;
};

NAudioPlugin& NBandPass2PluginBasicInterface_Create(NPluginCreateParams& params);
