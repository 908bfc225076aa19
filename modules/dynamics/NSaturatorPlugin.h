#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "dsp/dynamics/NDynamicsProcessor.h"
#include "dsp/saturation/NSaturation.h"
#include "dsp/saturation/NSaturationCurveSource.h"
#include "dsp/spectral/NRMS.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterEnum.h"
#include "params/parameters/NParameterGain.h"
#include "params/values/NValueGain.h"
#include "params/values/NValueList.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueRatio.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueStereo.h"
#include "params/values/NValueTime.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NVoice.h"

// Drives the signal into a selectable saturation curve with gain, dry/wet,
// threshold, even harmonics and an optional clipper; in its fuller
// configurations also a compander around the curve and a harmonic generator.
// Under the multiband limiter it is the ceiling stage.
class NSaturatorPlugin : public NAudioPlugin, public NSaturationCurveSource
{
public:
    // What the transfer-curve graph reads: the built-in voice's curve and the indicator level.
    // Any thread: relaxed loads of single values the audio thread writes.
    int GetCurveMode() const override { return curveMode.load(std::memory_order_relaxed); }
    double GetCurveThreshold() const override { return curveThreshold.load(std::memory_order_relaxed); }
    double GetCurveInputLevel() const override { return indicatorLevel.load(std::memory_order_relaxed); }
    // GUI thread; repainted from ProcessUpdate while the graph is enabled.
    void SetCurveDisplay(Display* display) override { curveDisplay = display; }

    // Attribute that marks a drum-host state written with the present input-gain scale.
    static constexpr char const* kHalfGainKey = "halfgain";
    // Own key of "Clipping at the end"; "Clip" keeps "Enable clipping".
    static constexpr char const* kClipAtEndKey = "ClipAtEnd";

    class NVoice : public NVoiceData
    {
    public:
        // Main thread: both lists for the channel count, states zeroed and reset. Allocates.
        void Setup(NSaturatorPlugin& plugin);

        NSaturation saturation;
        std::vector<NSaturationState> saturationStates;
        std::vector<NDynamicsProcessor::State> dynamicsStates;
    };

    explicit NSaturatorPlugin(NPluginCreateParams& params);
    ~NSaturatorPlugin() override;

    void AnyChangeNotify() override;
    void Store(NXmlStore& store) override;
    void ProcessBasicPlugin(float** in, float** out, int n) override;
    void ProcessUpdate() override;
    int GetTailSamples() override { return 0; }
    void InitializePluginFeatures() override;
    void SetupBasicPlugin() override;
    void ReleaseAudioStorage() override;
    int AllocateVoice(NVoiceData* data) override;
    int CreateVoice(NVoiceInfo const& info, NVoiceData* data) override;
    void ProcessVoicesBefore(int n) override;
    int ProcessVoice(NVoiceInfo const& info, NVoiceData* data, float** in, float** out, int n, char flag) override;

    // Audio thread; no allocation.
    void ProcessSaturator(NVoice& voice, float** in, float** out, int n);

    // Gain range R in dB: 48 with the wide-range feature, else 24.
    double GainRange() const noexcept { return IsWideRange() ? 48.0 : 24.0; }

    // ---- parameters, in table order ----
    NParameterGainT<NValueGainCO> gain;
    NParameterGainT<NValueGainCO> outputGain;
    NParameterDoubleT<NValuePercents, double> dryWet{NTypeStorage<double, double>(1.0), 0.0, 1.0};
    NParameterVolumeSqrT<NValueVolumeSqr> threshold{NTypeStorage<double, double>(1e-40), 1e-40, 1.0};
    NParameterDoubleT<NValuePercents, double> evenHarmonics{NTypeStorage<double, double>(0.5), 0.0, 5.0};
    NParameterEnumBaseT<NValueStaticStringList> mode;
    NParameterBool enableClipping;
    NParameterBool clipAtEnd;
    NParameterBool antialiasing;
    NParameterGroup harmonics;
    NParameterGainT<NValueGainCO> harmonicsGain;
    NParameterDoubleT<NValuePercentsCO, double> h2{NTypeStorage<double, double>(0.0), -1.0, 1.0};
    NParameterDoubleT<NValuePercentsCO, double> h3{NTypeStorage<double, double>(0.0), -1.0, 1.0};
    NParameterDoubleT<NValuePercentsCO, double> h4{NTypeStorage<double, double>(0.0), -1.0, 1.0};
    NParameterDoubleT<NValuePercentsCO, double> h5{NTypeStorage<double, double>(0.0), -1.0, 1.0};
    NParameterGroup compander;
    NParameterDoubleT<NValuePercents, double> companderDryWet{NTypeStorage<double, double>(1.0), 0.0, 1.0};
    NParameterGainT<NValueGainCO> companderOutput;
    NParameterVolumeSqrT<NValueVolumeSqr> companderThreshold{NTypeStorage<double, double>(0.1), 0.01, 1.0};
    NParameterDoubleT<NValueScalePowerT<NValueRatioT<20>, 4>, double> companderRatio{
        NTypeStorage<double, double>(20.0), 1.0, 20.0};
    NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 4>, double> companderAttack{
        NTypeStorage<double, double>(0.01), 0.0, 1.0};
    NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 4>, double> companderRelease{
        NTypeStorage<double, double>(0.1), 0.001, 10.0};

    // Smoothed input level of the transfer-curve graph's line indicator. Written by the
    // audio thread, read by the graph's paint: relaxed, as each value stands alone.
    std::atomic<double> indicatorLevel{0.0};
    std::vector<NRMS> inputRMS;
    std::vector<NRMS> outputRMS;
    NDynamicsProcessor companderEngine;
    NVoice voice;

    bool saturationActive = true;
    bool companderActive = false;
    bool drumHost = false;
    bool graphEnabled = false;
    bool fullControls = false;
    bool clippingSwitches = false;
    bool companderAvailable = false;
    bool ceilingConfiguration = false;

    // The built-in voice's curve as the graph copies it (written where the parameters
    // change, read by the graph's paint).
    std::atomic<int32_t> curveMode{0};
    std::atomic<double> curveThreshold{0.0};
    // The graph's display while one is shown; GUI thread only.
    Display* curveDisplay = nullptr;
    // The antialiasing choice of the last AnyChangeNotify.
    bool antialias = true;

private:
    // Compander gains and gain-report buffers, one block per channel, sized at set-up.
    std::vector<float> scratch;
    std::vector<float> reportScratch;
    int32_t scratchFrames = 0;
    double previousMix = 1.0;
    double previousGainDB = 0.0;
    double previousEven = 0.5;
    NDynamicsProcessor::Settings companderSettings;
};

class NSaturatorPluginBasic : public NSaturatorPlugin
{
public:
    explicit NSaturatorPluginBasic(NPluginCreateParams& params) : NSaturatorPlugin(params) { SetBasic(true); }
    ~NSaturatorPluginBasic() override = default;
};
