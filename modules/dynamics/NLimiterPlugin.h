#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/NMeters.h"
#include "base/locks/NLock.h"
#include "dsp/dynamics/NDynamicsProcessorAdvanced.h"
#include "dsp/saturation/NSaturation.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterEnum.h"
#include "params/parameters/NParameterGain.h"
#include "params/values/NValueGain.h"
#include "params/values/NValueList.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueStereo.h"
#include "params/values/NValueTime.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NVoice.h"

// The look-ahead peak limiter: input gain, detector, threshold curve, gain on
// the delayed signal with make-up to full scale, saturation, clip and
// ceiling. Under a multiband limiter (or the other listed sibling host) it
// runs in band mode: threshold relative to the band's offset, output gain,
// saturation amount, no make-up, clip or ceiling.
class NLimiterPlugin : public NAudioPlugin
{
public:
    static constexpr double kDecibelToLn = 0.11512925464970228;
    // Longest look-ahead the parameter ranges allow, in seconds: max(Attack,
    // Peak hold) x Look-ahead.
    static constexpr double kMaxLookAheadSeconds = 0.1 * 4.0;

    enum ModeFlags : uint8_t
    {
        kBandMode = 0x01,
        kParentIsMultiband = 0x02,
        kOwnIsSibling = 0x04,
    };

    class NVoice : public NVoiceData
    {
    public:
        // Main thread: one engine state per channel, reset, saturation states zeroed. Allocates.
        void Setup(NLimiterPlugin& plugin);

        std::vector<NDynamicsProcessorAdvanced::State*> pointers;
        std::vector<std::unique_ptr<NDynamicsProcessorAdvanced::State>> states;
        NSaturation saturation;
        std::vector<NSaturationState> saturationStates;
    };

    explicit NLimiterPlugin(NPluginCreateParams& params);
    ~NLimiterPlugin() override;

    void AnyChangeNotify() override;
    void Store(NXmlStore& store) override;
    void SetupGUI() override;
    void ProcessBasicPlugin(float** in, float** out, int n) override;
    void ProcessUpdate() override;
    int GetLatency() override { return latency; }
    int GetTailSamples() override { return 0; }
    void ProcessSpace(int n) override;
    void InitializePluginFeatures() override;
    void SetupBasicPlugin() override;
    void ReleaseAudioStorage() override;
    int AllocateVoice(NVoiceData* data) override;
    int CreateVoice(NVoiceInfo const& info, NVoiceData* data) override;
    int ProcessVoice(NVoiceInfo const& info, NVoiceData* data, float** in, float** out, int n, char flag) override;

    // Audio thread; no allocation.
    void ProcessLimiter(NVoice& voice, float** in, float** out, int n, bool report);

    bool IsBandMode() const noexcept { return (modeFlags & kBandMode) != 0; }
    // L = round-half-even(max(Attack, Peak hold) x Look-ahead x rate).
    static int LookAheadLength(double attack, double peakHold, double ratio, double rate);
    // Attack and release mode names, index 0..7.
    static char const* const ModeNames[8];
    // Index of a mode name, letter case ignored; fallback for empty or unknown words.
    static int ParseModeName(NStringT<60> const& text, int fallback);

    // ---- parameters, in creation order ----
    NParameterGainT<NValueGainCO> bandThreshold;
    NParameterGainT<NValueGainCO> outputGain;
    NParameterGainT<NValueGainCO> inputGain;
    NParameterGainT<NValueGainCO> ceiling;
    NParameterVolumeSqrT<NValueVolumeSqr> threshold{NTypeStorage<double, double>(1.0), 0.01, 1.0};
    NParameterDoubleT<NValuePercents, double> kneeSize{NTypeStorage<double, double>(1.0), 0.0, 1.0};
    NParameterGroup advanced;
    NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 4>, double> attack{NTypeStorage<double, double>(0.0), 0.0, 0.1};
    NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 4>, double> release{NTypeStorage<double, double>(0.001), 0.001,
                                                                          0.5};
    NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 4>, double> peakHold{NTypeStorage<double, double>(0.0), 0.0,
                                                                           0.05};
    NParameterDoubleT<NValuePercents, double> lookAheadRatio{NTypeStorage<double, double>(1.0), 0.0, 4.0};
    NParameterEnumBaseT<NValueStaticStringList> shapeMode;
    NParameterEnumBaseT<NValueStaticStringList> character;
    NParameterGroup saturationGroup;
    // Dry/Wet in normal mode, Saturation in band mode.
    NParameterDoubleT<NValuePercents, double> saturation{NTypeStorage<double, double>(0.0), 0.0, 1.0};
    NParameterVolumeSqrT<NValueVolumeSqr> saturationThreshold{NTypeStorage<double, double>(1e-40), 1e-40, 1.0};
    NParameterEnumBaseT<NValueStaticStringList> saturationMode;

    NDynamicsProcessorAdvanced engine;
    uint8_t modeFlags = 0;
    bool metersEnabled = false;
    NVoice voice;
    bool trueHold = true;
    int32_t attackMode = 3;
    int32_t releaseMode = 3;
    // Owned by a multiband limiter; null otherwise.
    double const* sharedThresholdFactor = nullptr;
    double bandThresholdOffset = 0.0;
    double thresholdLevel = 1.0;
    int32_t latency = 0;
    // The gain-reduction meter the editor shows, fed only when meters are
    // enabled. The audio thread only tries its lock.
    NLock metersLock;
    NMeters Meters2;
    NMeters::NViewGainReduction GainReductionView{Meters2};

private:
    // Storage AnyChangeNotify reuses, so that it allocates nothing after set-up.
    NDynamicsProcessorAdvanced::Settings settings;
    double previousAmount = 0.0;
    int32_t reservedLookAhead = 0;
};

class NLimiterPluginBasic : public NLimiterPlugin
{
public:
    explicit NLimiterPluginBasic(NPluginCreateParams& params) : NLimiterPlugin(params) { SetBasic(true); }
    ~NLimiterPluginBasic() override = default;
};

NAudioPlugin& NLimiterPluginBasicInterface_Create(NPluginCreateParams& params);
NAudioPlugin& NLimiterPluginInterface_Create(NPluginCreateParams& params);
