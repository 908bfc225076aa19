/*
 * Builds an output stage that runs a signal through gain, volume, per-side gains, panorama and
 * widening, leaving the DSP to helpers of the base class. InitializePluginFeatures sets each
 * parameter's range before registering it. Audio then takes one of two paths: ProcessBasicPlugin
 * for a whole block, or ProcessVoicesBefore followed by ProcessVoice for single voices. In both,
 * the first step copies from in to out and the later ones rework out.
 */
#include "modules/building_blocks/volume_panorama/NVolumePanoramaPlugin.h"

#include "modules/building_blocks/NBuildingBlocks.h"
#include "system/module/NGlobals.h"

NVolumePanoramaPlugin::NVolumePanoramaPlugin(NPluginCreateParams& params) : NAudioPlugin(params)
{
    InitializePluginID(NStringT<60>("VolPan"), NStringT<60>("Filter"));
}

NVolumePanoramaPlugin::~NVolumePanoramaPlugin()
{
    Clear();
}

void NVolumePanoramaPlugin::InitializePluginFeatures()
{
    NAudioPlugin::InitializePluginFeatures();
    NParameterRange(volume, 0.0, 1.0, 1.0);
    volume.SetD(this, "Volume", "Volume", "<name>Volume</name> controls the output level.");
    NParameterRange(gain, -24.0, 24.0, 0.0);
    gain.SetD(this, "Gain", "Gain", "<name>Output gain</name> defines the output gain.");
    gain.shortName = "Output";
    NParameterRange(panorama, -1.0, 1.0, 0.0);
    panorama.SetD(this, "Panorama", "Panorama", "<name>Panorama</name> defines the output panorama.");
    NParameterRange(panoramaLaw, -12.0, 12.0, 6.0);
    panoramaLaw.SetD(this, "Panorama law", "PanoramaLaw", NGetGlobals().LoadDocumentation(NStringT<60>("P_PanLaw")));
    NParameterRange(gainLeft, -24.0, 24.0, 0.0);
    gainLeft.SetD(this, "Gain left", "GainLeft",
                  "<name>Gain left</name> defines the output volume adjustment for the left channel.");
    NParameterRange(gainRight, -24.0, 24.0, 0.0);
    gainRight.SetD(this, "Gain right", "GainRight",
                   "<name>Gain right</name> defines the output volume adjustment for the right channel.");
    NParameterRange(widening, -1.0, 2.0, 0.0);
    widening.SetD(this, "Widening", "Widening", NGetGlobals().LoadDocumentation(NStringT<60>("P_Widening")));
    // Gain left and Gain right stay out of this list. ProcessVoicesBefore prepares the same five
    // parameters, so a parameter added here needs a ramp there and a per-voice helper in
    // ProcessVoice.
    for (NParameterDoubleBase* p : {static_cast<NParameterDoubleBase*>(&volume),
                                    static_cast<NParameterDoubleBase*>(&gain),
                                    static_cast<NParameterDoubleBase*>(&panorama),
                                    static_cast<NParameterDoubleBase*>(&panoramaLaw),
                                    static_cast<NParameterDoubleBase*>(&widening)})
        NBuildingBlockModulatable(*this, *p);
    SetAnyChangeNotifyToAll(false);
    for (NParameter* p : {static_cast<NParameter*>(&volume), static_cast<NParameter*>(&gain),
                          static_cast<NParameter*>(&panorama), static_cast<NParameter*>(&panoramaLaw),
                          static_cast<NParameter*>(&gainLeft), static_cast<NParameter*>(&gainRight)})
        p->SetFlag(NParameterFlags::ForwardTouch, false);
}

void NVolumePanoramaPlugin::ProcessBasicPlugin(float** in, float** out, int n)
{
    if (n < 1)
        return;
    // Gain must stay first: it is the step that reads in, and the volume step below already
    // expects the signal in out.
    ProcessGain(gain, in, out, n, 1.0, 0);
    ProcessGain(volume, out, n, 1.0);
    ProcessGainSingleChannel(gainLeft, out[0], out[0], n, 1.0, 0);
    // A mono block has no out[1], so the right gain and the panorama, which work on a pair, are
    // skipped. Gain left then acts on the single channel.
    if (GetChannelCount() >= 2)
    {
        ProcessGainSingleChannel(gainRight, out[1], out[1], n, 1.0, 0);
        ProcessPan(panorama, panoramaLaw, out[0], out[1], out[0], out[1], n, 0);
    }
    ProcessWidening(widening, out, n, 1);
}

void NVolumePanoramaPlugin::ProcessVoicesBefore(int n)
{
    NAudioPlugin::ProcessVoicesBefore(n);
    // A parameter without a modulation processor is skipped, so its block ramp is prepared just
    // when something modulates it.
    auto prepare = [](auto& p) {
        if (p.modulationProcessor != nullptr)
            p.PrepareBlockRamp();
    };
    prepare(volume);
    prepare(gain);
    prepare(panorama);
    prepare(panoramaLaw);
    prepare(widening);
}

int NVolumePanoramaPlugin::ProcessVoice(NVoiceInfo const& info, NVoiceData*, float** in, float** out, int n, char)
{
    if (n < 1)
        return 0;
    ProcessVoiceGain(info, gain, in, out, n, 1.0f, GetChannelCount());
    ProcessVoiceVolume(info, volume, out, out, n, 0);
    ProcessVoicePanorama(info, panorama, panoramaLaw, out, out, n, 0);
    // The side gains are not modulated per voice, so they use the same block helper as
    // ProcessBasicPlugin and take no voice info.
    ProcessGainSingleChannel(gainLeft, out[0], out[0], n, 1.0, 0);
    if (GetChannelCount() >= 2)
        ProcessGainSingleChannel(gainRight, out[1], out[1], n, 1.0, 0);
    ProcessVoiceWidening(info, widening, out, n);
    return 0;
}

NAudioPlugin& NVolumePanoramaPluginBasicInterface_Create(NPluginCreateParams& params)
{
    return *new NVolumePanoramaPluginBasic(params);
}
