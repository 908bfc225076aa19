/*
 * Combines the grid's inputs into one output, lane after lane. Block processing cuts long blocks
 * into parts that fit the scratch, starts the output from the first input and folds each further
 * one into it, by plain addition or through that input's merger, so the lane order matters for the
 * merge modes. Per-voice processing keeps to plain addition, with modulation ramps prepared before
 * the voices run. Set-up has to come first: it sizes the scratch and creates the mergers, which
 * the audio thread then only switches between modes.
 */
#include "modules/building_blocks/mixer/NMixerPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dsp/kernels/NBlockPieces.h"
#include "modules/building_blocks/NBuildingBlocks.h"
#include "system/module/NGlobals.h"

namespace
{
// Builds the strings that tell lanes apart: Input with lane 3 gives "Input 3" with a space as
// separator and "Input3" with an empty one. snprintf cuts the text at 63 characters.
NStringT<60> Numbered(char const* base, int n, char const* separator)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s%s%d", base, separator, n);
    return NStringT<60>(static_cast<char*>(text));
}

// The ramp of a merge parameter over a block, its previous value consumed.
template <class P>
void BlockRamp(P& p, int n, double& start, double& step, bool& ramp)
{
    double const cur = *p.processing;
    double const prev = p.previous;
    // Changes below 1e-10 count as none and leave the previous value alone, so tiny moves add up
    // until they pass the threshold.
    if (std::fabs(cur - prev) >= 1e-10)
    {
        start = prev;
        // From 1.0 to 0.5 over 256 samples the step is -0.001953125: the last sample gets
        // 0.501953125 and the next block starts at 0.5. n must be at least 1.
        step = (cur - prev) / n;
        ramp = true;
        // A second call finds no change left. When a block runs in several parts, its whole ramp
        // therefore falls into the first one.
        p.previous = cur;
        return;
    }
    start = cur;
    step = 0.0;
    ramp = false;
}
} // namespace

NMixerPlugin::NInputParameters::NInputParameters()
    : dryWet(NTypeStorage<double, double>(1.0), -2.0, 2.0), depth(NTypeStorage<double, double>(0.5), 0.0, 1.0),
      mode(NTypeStorage<int, int>(0))
{
}

NMixerPlugin::NMixerPlugin(NPluginCreateParams& params) : NAudioPlugin(params)
{
    InitializePluginID(NStringT<60>("Mixer"), NStringT<60>("Tools"));
}

NMixerPlugin::~NMixerPlugin()
{
    Clear();
}

void NMixerPlugin::InitializePluginFeatures()
{
    NAudioPlugin::InitializePluginFeatures();
    int lanes = 6;
    if (NPluginContainer const* container = GetContainer())
        lanes = std::max(container->GetLineCount(), 1);
    inputs.clear();
    NStringT<60> const modeHelp =
        NStringT<60>("<name>Mode</name> defines the way the input is combined with the previous one. ")
        << NGetGlobals().LoadDocumentation(NStringT<60>("P_SignalMergerMode"));
    for (int k = 0; k < lanes; ++k)
    {
        int const N = k + 1;
        // The parameters are registered while the set is still outside the list. Living on the
        // heap, they keep their addresses when the pointer moves into inputs and when that vector
        // reallocates.
        auto set = std::make_unique<NInputParameters>();
        NInputParameters& s = *set;
        s.group.SetG(this, Numbered("Input", N, " "), Numbered("Input", N, ""),
                     "<name>Input panel</name> contains settings of a particular input.", 0);
        s.mute.SetB(this, "Mute", Numbered("Mute", N, ""), "<name>Mute</name> button mutes this input.", 0,
                    NParameterButtonType::Enum(1), 0);
        s.solo.SetB(this, "Solo", Numbered("Solo", N, ""), "<name>Solo</name> button solos this input.", 0,
                    NParameterButtonType::Enum(1), 0);
        // Both forms use the same identifier, Volume1 for the first lane, so an instance may
        // register just one of them.
        if (IsPerVoiceMode())
        {
            NParameterRange(s.voiceVolume, 0.0, 2.0, 1.0);
            s.voiceVolume.SetD(this, "Volume", Numbered("Volume", N, ""),
                               "<name>Volume</name> defines the volume of the input.");
            NBuildingBlockModulatable(*this, s.voiceVolume);
        }
        else
        {
            NParameterRange(s.volume, 0.0, 2.0, 1.0);
            s.volume.SetD(this, "Volume", Numbered("Volume", N, ""),
                          "<name>Volume</name> defines the volume of the input.");
        }
        NParameterRange(s.gain, -48.0, 48.0, 0.0);
        s.gain.SetD(this, "Gain", Numbered("Gain", N, ""),
                    "<name>Gain</name> defines the power amplification performed on the input.");
        NBuildingBlockModulatable(*this, s.gain);
        NParameterRange(s.panorama, -1.0, 1.0, 0.0);
        s.panorama.SetD(this, "Panorama", Numbered("Panorama", N, ""),
                        "<name>Panorama</name> defines the panorama applied to the input.");
        NBuildingBlockModulatable(*this, s.panorama);
        // The first input has nothing before it to merge with, and voices are simply added up, so
        // neither gets merge settings.
        if (N >= 2 && !IsPerVoiceMode())
        {
            NParameterRange(s.dryWet, -2.0, 2.0, 1.0);
            s.dryWet.SetD(this, "Dry/Wet", Numbered("DryWet", N, ""),
                          "<name>Dry/Wet</name> defines the mix ratio for this input.");
            NParameterRange(s.depth, 0.0, 1.0, 0.5);
            s.depth.SetD(this, "Depth", Numbered("Depth", N, ""),
                         "<name>Depth</name> controls the amount of modulation. It is used in some modes only.");
            s.mode.SetE(this, "Mode", Numbered("Mode", N, ""), modeHelp, 0);
        }
        for (NParameter* p : {static_cast<NParameter*>(&s.group), static_cast<NParameter*>(&s.mute),
                              static_cast<NParameter*>(&s.solo), static_cast<NParameter*>(&s.volume),
                              static_cast<NParameter*>(&s.voiceVolume), static_cast<NParameter*>(&s.gain),
                              static_cast<NParameter*>(&s.panorama), static_cast<NParameter*>(&s.mode)})
            p->SetFlag(NParameterFlags::ForwardTouch, false);
        s.depth.SetFlag(NParameterFlags::ForwardTouch, true);
        inputs.push_back(std::move(set));
    }
    // Comes last so that the parameters of all lanes exist by now.
    SetAnyChangeNotifyToAll(false);
}

void NMixerPlugin::SetupBasicPlugin()
{
    NAudioPlugin::SetupBasicPlugin();
    int const connected = std::max(GetInputBusCount(), 0);
    mergers.resize(size_t(connected));
    double const rate = GetProcessingRate();
    for (auto& m : mergers)
    {
        // Mergers survive a repeated set-up, and Initialize reallocates them only when a size
        // changes. It also puts them back to Mix, so ProcessPart starts the chosen mode afresh at
        // the next part that needs it.
        if (!m)
            m = std::make_unique<NSignalMerger>();
        // Room for every mode is made here, whichever is selected, which lets ProcessPart change
        // modes without allocating.
        m->Initialize(GetChannelCount(), rate, NSignalMergerMode::Mix, NSignalMerger::GetDefaultMaxVibratoSize(rate),
                      sincInterpolation || shared->sinc != 0);
    }
    // A block of 512 at twofold oversampling needs 1024 frames per channel. The floor of 1 keeps
    // the part size usable.
    scratchFrames = std::max(GetMaxBlockSize() * std::max(GetOversamplingFactor(), 1), 1);
    scratch.assign(size_t(scratchFrames) * size_t(std::max(GetChannelCount(), 1)), 0.0f);
}

bool NMixerPlugin::SoloActive(int count) const noexcept
{
    // Only connected inputs count, so a solo on an empty lane does not silence the others. A solo
    // counts even while its own input is muted; if it is the only one, the output is silent.
    for (int k = 0; k < count && k < int(inputs.size()); ++k)
        if (inputs[size_t(k)]->solo.GetState())
            return true;
    return false;
}

bool NMixerPlugin::TakesPart(int k, bool soloActive) const noexcept
{
    NInputParameters const& s = *inputs[size_t(k)];
    if (s.mute.GetState())
        return false;
    return !soloActive || s.solo.GetState();
}

void NMixerPlugin::ProcessBasicPlugin(float** in, float** out, int n)
{
    if (n < 1)
        return;
    // Longer blocks than set up for run in parts of the scratch's size.
    for (auto const [done, m] : NBlockPieces::Of(n, scratchFrames))
    {
        float* pieceIn[NAudioPlugin::kMaxProcessChannels * 8];
        float* pieceOut[NAudioPlugin::kMaxProcessChannels];
        int const stride = GetChannelStride();
        int const connected = std::min(GetInputBusCount(), int(inputs.size()));
        // Null entries stay null instead of being shifted, because ProcessPart recognises a
        // missing input by its null pointer.
        for (int i = 0; i < connected * stride && i < int(std::size(pieceIn)); ++i)
            pieceIn[i] = in != nullptr && in[i] != nullptr ? in[i] + done : nullptr;
        NBlockPieces::OffsetChannels(out, GetChannelCount(), done, pieceOut);
        ProcessPart(in != nullptr ? pieceIn : nullptr, pieceOut, m);
    }
}

void NMixerPlugin::ProcessPart(float** in, float** out, int n)
{
    int const connected = std::min({GetInputBusCount(), int(inputs.size()), int(mergers.size())});
    int const stride = GetChannelStride();
    if (connected < 1 || in == nullptr)
    {
        ZeroDestination(out, n);
        return;
    }
    bool const solo = SoloActive(connected);
    NInputParameters& first = *inputs[0];
    // Whichever branch runs, out is completely overwritten here. The loop below adds to it or
    // merges with it and would otherwise pick up old buffer contents.
    if (TakesPart(0, solo) && in[0] != nullptr)
    {
        ProcessGainPan(first.volume, first.panorama, in, out, n, 1.0, 0.0, 0);
        ProcessGain(first.gain, out, n, 1.0);
    }
    else
        ZeroDestination(out, n);
    float* part[NAudioPlugin::kMaxProcessChannels];
    for (int c = 0; c < GetChannelCount() && c < NAudioPlugin::kMaxProcessChannels; ++c)
        part[c] = scratch.data() + size_t(c) * size_t(scratchFrames);
    for (int k = 1; k < connected; ++k)
    {
        if (!TakesPart(k, solo))
            continue;
        // With a stride of 2, the third input (k = 2) starts at in[4]. Its first channel stands
        // for the whole input in the null check.
        float** source = in + k * stride;
        if (source[0] == nullptr)
            continue;
        NInputParameters& s = *inputs[size_t(k)];
        auto const wanted = NSignalMergerMode::Enum(*s.mode.value.value);
        // Mix bypasses the merger: the gain goes into the scratch, then volume and panorama add
        // the result to out. Dry/wet and depth have no effect in this mode.
        if (wanted == NSignalMergerMode::Mix)
        {
            ProcessGain(s.gain, source, part, n, 1.0, 0);
            ProcessGainPan(s.volume, s.panorama, part, out, n, 1.0, 0.0, 1);
            continue;
        }
        double wetStart = 0.0, wetStep = 0.0, depthStart = 0.0, depthStep = 0.0;
        bool wetRamp = false, depthRamp = false;
        BlockRamp(s.dryWet, n, wetStart, wetStep, wetRamp);
        BlockRamp(s.depth, n, depthStart, depthStep, depthRamp);
        // The finished input must sit in the scratch and not in the grid's buffer, because the
        // merger may change its source: frequency modulation clamps it in place.
        ProcessGainPan(s.volume, s.panorama, source, part, n, 1.0, 0.0, 0);
        ProcessGain(s.gain, part, n, 1.0);
        NSignalMerger& merger = *mergers[size_t(k)];
        // Handing the merger its own sizes keeps Initialize from allocating, so it only clears the
        // state of the new mode. Without the comparison, delay lines and counters would be wiped
        // in every part.
        if (merger.mode != wanted)
            merger.Initialize(merger.channelCount, merger.sampleRate, wanted, merger.maxVibratoSize,
                              merger.initializedSinc);
        // out is both the signal merged with and the target, so the third input works on the
        // result of the first two.
        merger.Process(part, out, n, wetStart, wetStep, wetRamp, depthStart, depthStep, depthRamp);
    }
}

void NMixerPlugin::ProcessVoicesBefore(int n)
{
    NAudioPlugin::ProcessVoicesBefore(n);
    int const connected = std::min(GetInputBusCount(), int(inputs.size()));
    // Runs ahead of the ProcessVoice calls and covers just the connected inputs, the same ones
    // those calls read. Parameters without a modulation processor are left out.
    for (int k = 0; k < connected; ++k)
    {
        NInputParameters& s = *inputs[size_t(k)];
        if (s.voiceVolume.modulationProcessor != nullptr)
            s.voiceVolume.PrepareBlockRamp();
        if (s.gain.modulationProcessor != nullptr)
            s.gain.PrepareBlockRamp();
        if (s.panorama.modulationProcessor != nullptr)
            s.panorama.PrepareBlockRamp();
    }
}

int NMixerPlugin::ProcessVoice(NVoiceInfo const& info, NVoiceData*, float** in, float** out, int n, char)
{
    int const connected = std::min(GetInputBusCount(), int(inputs.size()));
    int const stride = GetChannelStride();
    if (n < 1)
        return 0;
    // Voice blocks are not split as ProcessBasicPlugin does it: one longer than the scratch gives
    // silence.
    if (connected < 1 || in == nullptr || n > scratchFrames)
    {
        ZeroDestination(out, n);
        return 0;
    }
    bool const solo = SoloActive(connected);
    if (TakesPart(0, solo))
    {
        ProcessVoiceVolumePanorama(info, inputs[0]->voiceVolume, inputs[0]->panorama, in, out, n, 0);
        ProcessVoiceGain(info, inputs[0]->gain, out, out, n, 1.0f, GetChannelCount());
    }
    else
        ZeroDestination(out, n);
    float* part[NAudioPlugin::kMaxProcessChannels];
    // The scratch belongs to the plugin, not to the voice, and its contents are used up before the
    // call returns, so the voices of one instance have to run one after another.
    for (int c = 0; c < GetChannelCount() && c < NAudioPlugin::kMaxProcessChannels; ++c)
        part[c] = scratch.data() + size_t(c) * size_t(scratchFrames);
    for (int k = 1; k < connected; ++k)
    {
        if (!TakesPart(k, solo))
            continue;
        NInputParameters& s = *inputs[size_t(k)];
        // Gain goes first, into the scratch, so that the volume and panorama step can add straight
        // to out. For the first input it comes second, in place, as out holds nothing else yet.
        ProcessVoiceGain(info, s.gain, in + k * stride, part, n, 1.0f, GetChannelCount());
        ProcessVoiceVolumePanorama(info, s.voiceVolume, s.panorama, part, out, n, 1);
    }
    return 0;
}

NAudioPlugin& NMixerPluginBasicInterface_Create(NPluginCreateParams& params)
{
    // The caller receives a heap object by reference and becomes responsible for it.
    return *new NMixerPluginBasic(params);
}
