#pragma once

#include <cstdint>

#include "base/keywords/NModuleKeywords.h"

#include "modules/dynamics/NLimiterPlugin.h"
#include "modules/dynamics/NSaturatorPlugin.h"
#include "params/parameters/NParameterGain.h"
#include "params/values/NValueEnumT.h"
#include "params/values/NValueGain.h"
#include "plugin/multiband/NAudioPluginMB.h"


// Six band limiters over the multiband base's crossover, a saturator as the
// summed bands' ceiling stage "Saturation", per-band threshold offsets from
// the band count and "Slope", and two automatic gain modes.
class NLimiterMBPlugin : public NAudioPluginMB
{
public:
    static constexpr double kLog20 = 1.3010299956639813;
    static constexpr double kLog20000 = 4.301029995663981;
    // Base threshold offset in dB by band count 1..6.
    static double BaseOffset(int bands);

    explicit NLimiterMBPlugin(NPluginCreateParams& params);
    ~NLimiterMBPlugin() override;

    void Store(NXmlStore& store) override;
    bool GetBCParameterID(NStringT<60>& id) override;
    void InitializePluginFeatures() override;
    double GetCeiling() override;
    void PreProcessAudioInitial(int n) override;

    // Audio thread: offsets and gain modes before the block. No allocation.
    void UpdateBands();
    NLimiterPlugin& Band(int i) { return static_cast<NLimiterPlugin&>(GetBand(i)); }
    NSaturatorPlugin* Stage() { return static_cast<NSaturatorPlugin*>(masterPlugin.get()); }

    double thresholdFactor = 1.0;
    int32_t mode = NLimiterMBMode::kManual;
    // The mode's value object (not a host parameter).
    NValueEnumT<NLimiterMBMode> modeValue{&mode, NLimiterMBMode::kManual};
    NParameterGainT<NValueGainCO> slope;
    int32_t limiterBandCount = 6;
};

NAudioPlugin& NLimiterMBPluginInterface_Create(NPluginCreateParams& params);
