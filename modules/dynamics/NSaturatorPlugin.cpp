/*
 * Runs a waveshaping distortion on blocks of audio: optional compander gain, input gain,
 * saturation curve, clip, harmonics, compander undo, then output gain. InitializePluginFeatures
 * first fixes which of these stages and parameters exist for the current variant, SetupBasicPlugin
 * then allocates states and scratch, and AnyChangeNotify turns parameter values into engine
 * settings. Both audio entry points share ProcessSaturator: ProcessBasicPlugin uses the single
 * built-in voice and lets it ramp gain and mix, while ProcessVoice applies gain, output gain and
 * mix around it for each modulated voice. The previous* members carry the last block's values, so
 * a changed parameter glides over one block instead of jumping.
 */
#include "modules/dynamics/NSaturatorPlugin.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/dynamics/NHarmonicGenerator.h"
#include "dsp/kernels/NBlockPieces.h"
#include "modules/building_blocks/NBuildingBlocks.h"
#include "modules/dynamics/NDynamicsModules.h"
#include "system/module/NGlobals.h"

namespace
{
// Sizes the per-channel stack buffers in ProcessVoice, so a larger value costs stack space for
// kMaxProcessChannels channels at once.
constexpr int kChunk = 256;
// The compander's gain is undone by division: a vanishing gain must not blow the block up.
constexpr float kCompanderGainFloor = 1e-8f;

NStringT<60> Documentation(char const* key)
{
    return NGetGlobals().LoadDocumentation(NStringT<60>(key));
}

// Clamps to -1..+1; a NaN or infinity becomes silence, never a full-scale sample.
inline void ClipUnity(float* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        // A NaN fails both comparisons and would come out as -1, and an infinity would come out as
        // +1 or -1. The magnitude test below catches both and writes 0 instead; 1.7 still becomes
        // 1 and -0.3 passes unchanged.
        float const v = x[i];
        float const clipped = v >= -1.0f ? (v <= 1.0f ? v : 1.0f) : -1.0f;
        x[i] = std::fabs(v) <= std::numeric_limits<float>::max() ? clipped : 0.0f;
    }
}

// Amplitude convention, 20 dB per factor of ten: 20 dB gives 10, 0 dB gives 1, -20 dB gives 0.1.
// The result is positive for finite input.
inline double DecibelToGain(double dB)
{
    return std::pow(10.0, dB / 20.0);
}
} // namespace

// The mode list starts one entry short of the full table; InitializePluginFeatures replaces it
// when the full controls are present. The voice's curve gets a plain initial setting here, and
// AnyChangeNotify later gives it the real one.
NSaturatorPlugin::NSaturatorPlugin(NPluginCreateParams& params)
    : NAudioPlugin(params), mode(NSaturationMode::Names, NSaturationMode::Count - 1, NTypeStorage<int, int>(0))
{
    InitializePluginID(NStringT<60>(NDynamicsIDs::kSaturator), NStringT<60>("Distortion"));
    derivedNames[0] = NStringT<60>(NDynamicsIDs::kLimiter);
    derivedNames[1] = NStringT<60>(NDynamicsIDs::kLimiter);
    // The drum host creates its modules with its own name; the identifier is the saturator's by now.
    NStringT<60> product(GetCreateParams().name);
    product.LowerCase();
    NStringT<60> drum(kKorbaltID);
    drum.LowerCase();
    drumHost = IsKorbalt() || product.SearchT(drum, 0) >= 0;
    ceilingFeature = true;
    gainReport = true;
    voice.saturation.Initialize(0, 0.0, 1, 0);
}

NSaturatorPlugin::~NSaturatorPlugin()
{
    // Called here, while this class's own members still exist; they are destroyed as soon as this
    // body ends.
    Clear();
}

// Picks the configuration, then registers the parameters that belong to it. Modulation wins over
// the variant number, and the variant wins over the plug-in identifier. If nothing matches, all
// three flags stay false: the full controls are still created, but without the compander, and the
// clipping switches depend on HasExtendedControls().
void NSaturatorPlugin::InitializePluginFeatures()
{
    NAudioPlugin::InitializePluginFeatures();
    bool band = false;
    bool ceilingStage = false;
    bool full = false;
    int const variant = GetCreateParams().variant;
    if (IsModulationEnabled())
        full = true;
    else if (variant == NDynamicsIDs::kSaturatorVariantMultibandBand)
        band = true;
    else if (variant == NDynamicsIDs::kSaturatorVariantCeiling)
        ceilingStage = true;
    else if (NDynamicsIDs::Is(pluginID, NDynamicsIDs::kSaturator))
        full = true;
    bool const productTest = NDynamicsIDs::Is(GetCreateParams().name, NDynamicsIDs::kSaturatorMB);
    graphEnabled = full ? true : productTest;
    // These flags also guard the audio code. In the ceiling variant gain, the harmonics and the
    // compander parameters are never registered, so their use there depends on fullControls or
    // companderAvailable.
    fullControls = !ceilingStage;
    clippingSwitches = (full || band) ? true : HasExtendedControls();
    companderAvailable = full || band;
    ceilingConfiguration = ceilingStage;

    double const R = GainRange();
    // Selects between two sets of storage identifiers. In the older set "Gain" belongs to the
    // harmonics gain and the input gain is "GainIn"; in the newer one "Gain" is the input gain and
    // the harmonics gain is "HGain". Both choices must follow this same flag, or the two
    // parameters would end up with one key.
    bool const newIDs = full || HasExtendedControls();
    // With per-voice modulation the gains and the mix are applied per voice; their
    // processors read the sources of the plug-in that holds the graph.
    auto modulate = [this](NParameterDoubleBase& p) {
        if (!IsModulationEnabled())
            return;
        p.EnableModulation(GetTopLevelPlugin()->GetModulationManager());
    };
    if (ceilingConfiguration)
    {
        // The ceiling can only lower the level, so its range ends at 0 dB. This variant also
        // starts with a mix of 0.2, where the others start fully wet.
        NParameterRange(outputGain, -R, 0.0, 0.0);
        outputGain.SetD(this, "Ceiling", "OutputGain",
                        "<name>Ceiling</name> defines the gain applied to the output after the saturation, hence this "
                        "is the maximal level that the output can reach.");
        NParameterRange(dryWet, 0.0, 1.0, 0.2);
    }
    else
    {
        NParameterRange(gain, -R, R, 0.0);
        gain.SetD(this, "Gain", newIDs ? "Gain" : "GainIn", "<name>Input gain</name> defines the input gain.");
        gain.InsertSectionName(NStringT<60>("Input"));
        modulate(gain);
        if (band)
            gain.presentation32 = 90000;
        NParameterRange(outputGain, -R, R, 0.0);
        outputGain.SetD(this, "Output gain", "OutputGain", "<name>Output gain</name> defines the gain applied to the output.");
        outputGain.InsertSectionName(NStringT<60>("Output"));
        modulate(outputGain);
        NParameterRange(dryWet, 0.0, 1.0, 1.0);
    }
    dryWet.SetD(this, "Dry/Wet", "depth",
                "<name>Dry/Wet</name> defines ratio between dry and wet signals. 100% means fully processed, 0% means "
                "no processing at all.");
    modulate(dryWet);
    NParameterRange(threshold, 1e-40, 1.0, 1e-40);
    threshold.SetD(this, "Threshold", "threshold",
                   "<name>Threshold</name> determines the minimal signal level above which the effect starts to apply. "
                   "By lowering the threshold you increase loudness and also distortion.");
    NParameterRange(evenHarmonics, 0.0, 5.0, 0.5);
    evenHarmonics.SetD(this, "Even harmonics", "evenharmonics",
                       "<name>Analog</name> determines the amount of even harmonics added to the signal in addition to "
                       "the main saturation, which is typical for analogue saturation. The amount of the harmonics is "
                       "dependent on the saturation signal, unlike the full harmonic control in the "
                       "<reference>Harmonics</reference> panel, which is completely independent of the actual "
                       "saturation processing.");
    evenHarmonics.InsertSectionName(NStringT<60>("Analog"));
    // The entry count is fixed by the value object: rebuild it for the full list.
    if (fullControls)
    {
        // Destroys the value and builds a new one of the same type in the same storage, so the
        // address of mode.value stays valid. It happens before SetE, which therefore registers the
        // full list; the ceiling variant keeps the shorter one.
        mode.value.~NValueStaticStringList();
        new (&mode.value) NValueStaticStringList(NSaturationMode::Names, NSaturationMode::Count,
                                                 NTypeStorage<int, int>(0));
    }
    mode.SetE(this, "Mode", "mode",
              fullControls ? "<name>Mode</name> defines the limiting shape. When disabled the whole saturation unit "
                             "is disabled leaving only the harmonics processor."
                           : "<name>Mode</name> defines the limiting shape.",
              0);
    // Without the switches ProcessSaturator treats clipping as permanently on and placed straight
    // after the curve. The defaults chosen here, clipping on and not at the end, give the same
    // behaviour.
    if (clippingSwitches)
    {
        enableClipping.SetB(this, "Enable clipping", "Clip",
                            "<name>Enable clipping</name> activates the clipper performed after the saturation and "
                            "before the harmonics generator.",
                            1, NParameterButtonType::Plain, 0);
        if (!drumHost)
            enableClipping.presentation32 = full ? 110000 : 712;
        // Its own key: sharing "Clip" with Enable clipping lost one switch's state.
        clipAtEnd.SetB(this, "Clipping at the end", kClipAtEndKey,
                       "<name>Clipping at the end</name> makes the optional clipping performed at the end of the "
                       "signal chain as opposed to after saturation.",
                       0, NParameterButtonType::Plain, 0);
        clipAtEnd.presentation32 = 140400;
    }
    if (fullControls)
    {
        antialiasing.SetB(this, "Antialiasing", "Antialiasing",
                          "<name>Antialiasing</name> activates the integrated antialiasing system which lowers the "
                          "level of aliasing without the need for oversampling.",
                          1, NParameterButtonType::Plain, 0);
        harmonics.SetG(this, "Harmonics", "Harmonics",
                       "<name>Harmonics panel</name> provides a generator of additional harmonics. This processing is "
                       "applied after the saturation. It is well-known phenomenon, that transistors and digital "
                       "shaping devices generate only odd harmonics (3rd, 5th), while tubes, tapes and other nonlinear "
                       "analog devices create even harmonics (2nd, 4th) too.",
                       1, 0);
        harmonics.presentation32 = 6;
        NParameterRange(harmonicsGain, -R, R, 0.0);
        harmonicsGain.SetD(this, "Gain", newIDs ? "HGain" : "Gain",
                           "<name>Gain</name> defines the input gain when the harmonics control is enabled. It may "
                           "come in handy as the character of each harmonic depends on the input level and also the "
                           "clipper being the last module in the plugin could cause hard digital distortion if "
                           "overdriven by generated harmonics.");
        harmonicsGain.presentation32 = 6;
        struct H
        {
            NParameterDoubleT<NValuePercentsCO, double>* p;
            char const* name;
            char const* id;
            char const* help;
        };
        for (H const& h : {H{&h2, "2nd", "H2", "<name>2nd</name> controls the amount of 2nd harmonic typical for tubes."},
                           H{&h3, "3rd", "H3", "<name>3rd</name> controls the amount of 3rd harmonic typical for transistors."},
                           H{&h4, "4th", "H4", "<name>4th</name> controls the amount of 4th harmonic typical for tubes."},
                           H{&h5, "5th", "H5", "<name>5th</name> controls the amount of 5th harmonic typical for transistors."}})
        {
            // Each harmonic accepts negative amounts, which add it with opposite sign.
            NParameterRange(*h.p, -1.0, 1.0, 0.0);
            h.p->SetD(this, h.name, h.id, h.help);
            h.p->presentation32 = 6;
        }
    }
    if (companderAvailable)
    {
        compander.SetG(this, "Compander", "EnableCompander",
                       "<name>Compander panel</name> controls the integrated compander dynamics section, which works "
                       "like this: a compressor processes the input so that the levels are more stable for the "
                       "saturation section and afterwards the compressor effect is undone. This feature greatly "
                       "improves the saturation stability and produces sort of analogue behaviour, which is generally "
                       "dynamic.",
                       1, 0);
        compander.color = NDynamicsIDs::kCompanderColor;
        NParameterRange(companderDryWet, 0.0, 1.0, 1.0);
        companderDryWet.SetD(this, "Dry/Wet", "CompanderDryWet", Documentation("Comp_DryWet"));
        NParameterRange(companderOutput, -20.0, 20.0, 0.0);
        companderOutput.SetD(this, "Output", "CompanderOutput",
                             "<name>Output gain</name> defines the power modification applied to the output signal. "
                             "The compressor generally lowers the level, it is reasonable to amplify the output, so "
                             "that the saturator can produce the desired effect. Since the gain is undone by the "
                             "compander output, it mostly controls the amount of saturation actually.");
        // Kept as a square root of the value the engine receives: AnyChangeNotify squares it, so
        // the default of 0.1 becomes 0.01.
        NParameterRange(companderThreshold, double(0.01f), 1.0, 0.1);
        companderThreshold.SetD(this, "Threshold", "CompanderThreshold", Documentation("D_Threshold"));
        NParameterRange(companderRatio, 1.0, 20.0, 20.0);
        companderRatio.SetD(this, "Ratio", "CompanderRatio", Documentation("D_Ratio"));
        NParameterRange(companderAttack, 0.0, 1.0, 0.01);
        companderAttack.SetD(this, "Attack", "CompanderAttack", Documentation("D_Attack"));
        NParameterRange(companderRelease, 0.001, 10.0, 0.1);
        companderRelease.SetD(this, "Release", "CompanderRelease", Documentation("D_Release"));
        for (NParameterWithGUI* p :
             {static_cast<NParameterWithGUI*>(&compander), static_cast<NParameterWithGUI*>(&companderDryWet),
              static_cast<NParameterWithGUI*>(&companderOutput), static_cast<NParameterWithGUI*>(&companderThreshold),
              static_cast<NParameterWithGUI*>(&companderRatio), static_cast<NParameterWithGUI*>(&companderAttack),
              static_cast<NParameterWithGUI*>(&companderRelease)})
            p->presentation32 = 140500;
        companderAttack.OnChange.Add(static_cast<NAudioPlugin*>(this), &NAudioPlugin::OnNotifyLatencyChangeContinuous);
    }
    // Ramped every block from their previous values; no engine rebuild needed.
    NParameterNotifyOwner(dryWet, false);
    NParameterNotifyOwner(gain, false);
    NParameterNotifyOwner(outputGain, false);
    NParameterNotifyOwner(evenHarmonics, false);
    // A gain from DecibelToGain is positive, so -1.0 cannot be mistaken for a real ceiling.
    // ProcessBasicPlugin refreshes the value only in the ceiling configuration.
    ceilingValue = ceilingConfiguration ? 1.0 : -1.0;
    saturationActive = true;
    // Start the ramps from the current values, so that the first block does not glide from
    // unrelated ones.
    previousMix = *dryWet.processing;
    previousGainDB = *gain.processing;
    previousEven = *evenHarmonics.processing;
}

// Rebuilds everything derived from the parameters: the curve of the built-in voice, the published
// copies of mode and threshold, and the compander engine. Curves of modulated voices are not
// touched here; ProcessSaturator initializes the curve of whichever voice it is given in each
// block where saturation runs.
void NSaturatorPlugin::AnyChangeNotify()
{
    if (fullControls)
        saturationActive = *mode.value.value < NSaturationMode::Disabled;
    // Antialiasing needs the even harmonics to be practically zero. Without the full controls
    // there is no switch for it, and it is then on whenever that condition holds.
    antialias = *evenHarmonics.processing < 1e-5 && (!fullControls || antialiasing.GetState());
    // The threshold parameter holds the square root of the level, so the curve gets its square:
    // 0.5 means a level of 0.25.
    double const t = *threshold.processing;
    int32_t const curve = *mode.value.value;
    curveMode.store(curve, std::memory_order_relaxed);
    curveThreshold.store(t * t, std::memory_order_relaxed);
    voice.saturation.Initialize(curve, t * t, 1, antialias ? 1 : 0);
    companderActive = companderAvailable && compander.GetState();
    if (companderActive)
    {
        NDynamicsProcessor::Settings& s = companderSettings;
        // Defaults come first because the assignments below overwrite only some of the fields.
        s.NDynamicsProcessorFollower::Settings::InitDefaults();
        s.SampleRate = GetProcessingRate();
        s.Attack = *companderAttack.processing;
        s.Release = *companderRelease.processing;
        double const ct = *companderThreshold.processing;
        s.Threshold = ct * ct;
        s.Mix = *companderDryWet.processing;
        // Input and make-up gain stay neutral here. The compander's level control is OutputGain,
        // which becomes part of the gain that ProcessSaturator applies before the curve and
        // divides out again later.
        s.InputGain = 1.0;
        s.MakeupGain = 1.0;
        s.OutputGain = DecibelToGain(*companderOutput.processing);
        s.AutoMakeup = 0.5;
        s.Invert = false;
        s.ShapeMode = NDynamicsProcessor::NShapeProcessor::Squared;
        s.UseDisplayShape = false;
        double const ratio = *companderRatio.processing;
        NDynamicsProcessor::ItemSettings item;
        item.threshold = ct * ct;
        // Snaps a ratio within 1e-10 of the top of the range to exactly 20.0, the same number
        // handed to CreateShape below, so a rounding residue cannot make the two differ.
        item.ratio = std::fabs(ratio - 20.0) < 1e-10 ? 20.0 : ratio;
        item.knee = 0.0;
        item.range = 96.0;
        item.compressor = true;
        // companderSettings is reused between calls, so the points of the previous shape have to
        // go before the new one is built.
        s.Shape.DeleteAllPoints();
        NDynamicsProcessor::CreateShape(&item, 1, nullptr, s.Shape, 20.0, 0);
        // The channel states are initialized after the engine because they depend on its new
        // settings. With modulation on, the states that matter live in the voices and are
        // initialized in CreateVoice.
        companderEngine.Initialize(s);
        if (!IsModulationEnabled())
            for (auto& st : voice.dynamicsStates)
                companderEngine.InitializeState(st);
    }
    RequestEditorUpdate(kUpdateInvalidate);
}

// Allocates what the audio path needs, sized for the largest block and the channel count.
// InitializePluginFeatures must have run before, since companderAvailable is read here.
void NSaturatorPlugin::SetupBasicPlugin()
{
    NAudioPlugin::SetupBasicPlugin();
    companderEngine.maximumBlockLength = std::max(GetMaxBlockSize(), 1);
    if (companderAvailable)
        companderEngine.synchronizer = &processingLock;
    if (NAudioPlugin_Meters && gainReport && !IsModulationEnabled())
    {
        // The RMS window is a tenth of a second expressed in samples: 4800 at 48000 Hz.
        double const window = 0.1 * GetSampleRate();
        inputRMS.assign(size_t(std::max(GetChannelCount(), 0)), NRMS());
        outputRMS.assign(size_t(std::max(GetChannelCount(), 0)), NRMS());
        for (auto* list : {&inputRMS, &outputRMS})
            for (NRMS& r : *list)
                r.SetWindowSize(window);
    }
    // scratchFrames is also the distance between channels inside the scratch buffers.
    // ProcessSaturator compares it with the block length and leaves out the compander and the gain
    // report for a longer block.
    scratchFrames = std::max(GetMaxBlockSize(), 1);
    size_t const channels = size_t(std::clamp(GetChannelCount(), 0, int(kMaxProcessChannels)));
    scratch.assign(channels * size_t(scratchFrames), 0.0f);
    // Twice the size of scratch, because the gain report needs an input and an output run per
    // channel. Two channels of 512 frames take 1024 floats in scratch and 2048 here.
    reportScratch.assign(2 * channels * size_t(scratchFrames), 0.0f);
    if (!IsModulationEnabled())
    {
        // Setup creates the channel states and AnyChangeNotify then initializes them with the
        // current settings; in the reverse order it would find no states to initialize.
        voice.Setup(*this);
        AnyChangeNotify();
    }
}

// Swapping with an empty vector gives the memory back, which clear() would not do. With no
// saturation states left, ProcessSaturator sees zero channels and returns without writing output.
void NSaturatorPlugin::ReleaseAudioStorage()
{
    std::vector<NRMS>().swap(inputRMS);
    std::vector<NRMS>().swap(outputRMS);
    std::vector<float>().swap(scratch);
    std::vector<float>().swap(reportScratch);
    scratchFrames = 0;
    decltype(voice.saturationStates)().swap(voice.saturationStates);
    decltype(voice.dynamicsStates)().swap(voice.dynamicsStates);
    NAudioPlugin::ReleaseAudioStorage();
}

// Gives the voice one saturation state and one compander state per channel and puts them at their
// starting point. A negative channel count is treated as zero.
void NSaturatorPlugin::NVoice::Setup(NSaturatorPlugin& owner)
{
    size_t const channels = size_t(std::max(int(owner.GetChannelCount()), 0));
    saturationStates.assign(channels, NSaturationState());
    dynamicsStates.resize(channels);
    for (auto& st : dynamicsStates)
    {
        owner.companderEngine.ResetState(st);
        owner.companderEngine.InitializeState(st);
    }
}

// Serves both as a size query and as a constructor: with null it only returns the bytes needed,
// otherwise it builds the voice in place in the caller's memory, which must be at least that large
// and suitably aligned.
int NSaturatorPlugin::AllocateVoice(NVoiceData* data)
{
    if (data != nullptr)
    {
        auto* v = new (data) NVoice();
        v->saturation.Initialize(0, 0.0, 1, 0);
    }
    return int(sizeof(NVoice));
}

// Expects memory already constructed by AllocateVoice. Setup resets the states, so a voice does
// not inherit the envelope of an earlier note.
int NSaturatorPlugin::CreateVoice(NVoiceInfo const&, NVoiceData* data)
{
    auto& v = *static_cast<NVoice*>(data);
    v.Setup(*this);
    for (auto& st : v.dynamicsStates)
        companderEngine.InitializeState(st);
    return 1;
}

// Prepares the block ramps once, before the voices run, for those parameters that have a
// modulation processor. The set matches what ProcessVoice applies; the input gain is included only
// with the full controls, as it is there.
void NSaturatorPlugin::ProcessVoicesBefore(int n)
{
    NAudioPlugin::ProcessVoicesBefore(n);
    auto prepare = [](auto& p) {
        if (p.modulationProcessor != nullptr)
            p.PrepareBlockRamp();
    };
    if (fullControls)
        prepare(gain);
    prepare(dryWet);
    prepare(outputGain);
}

// Path for the single built-in voice. Input gain and mix are handled inside ProcessSaturator, so
// only the output gain remains, and it follows every clipping stage: a positive output gain can
// lift the signal above full scale again.
void NSaturatorPlugin::ProcessBasicPlugin(float** in, float** out, int n)
{
    if (n < 1)
        return;
    ProcessSaturator(voice, in, out, n);
    ProcessGain(outputGain, out, n, 1.0);
    if (ceilingConfiguration)
        ceilingValue = DecibelToGain(*outputGain.processing);
}

// Path for one modulated voice. ProcessSaturator leaves gain and mix at 1 when modulation is
// enabled, so they are applied here, around it, from the voice's own modulation.
int NSaturatorPlugin::ProcessVoice(NVoiceInfo const& info, NVoiceData* data, float** in, float** out, int n, char)
{
    if (n < 1)
        return 0;
    int const channels = std::min(GetChannelCount(), kMaxProcessChannels);
    for (auto const [done, m] : NBlockPieces::Of(n, kChunk))
    {
        alignas(32) float buffers[kMaxProcessChannels][kChunk];
        float* s[kMaxProcessChannels];
        float* i[kMaxProcessChannels];
        float* o[kMaxProcessChannels];
        for (int c = 0; c < channels; ++c)
            s[c] = buffers[c];
        // The input gain is written to the stack buffers rather than in place, because
        // ProcessVoiceDryWet still needs the signal at i as its dry part. A piece must not exceed
        // kChunk frames, the length of those buffers.
        NBlockPieces::OffsetChannels(in, out, channels, done, i, o);
        if (fullControls)
            ProcessVoiceGain(info, gain, i, s, m, 1.0f, channels);
        else
            for (int c = 0; c < channels; ++c)
                std::copy_n(i[c], m, s[c]);
        ProcessSaturator(*static_cast<NVoice*>(data), s, o, m);
        ProcessVoiceGain(info, outputGain, o, o, m, 1.0f, channels);
        ProcessVoiceDryWet(info, dryWet, i, o, m, 0);
    }
    return 0;
}

// Processes one block through the numbered stages, working in place on out after stage 2. The
// voice supplies the filter and envelope states, while the ramp history and the scratch memory
// belong to the plug-in.
void NSaturatorPlugin::ProcessSaturator(NVoice& v, float** in, float** out, int n)
{
    // The state count is part of the limit, so a voice without states is skipped instead of being
    // indexed out of range.
    int const c = std::min({GetChannelCount(), int(v.saturationStates.size()), kMaxProcessChannels});
    if (n < 1 || c < 1)
        return;
    // 1. Ramps.
    bool ramp = false;
    double m = 1.0, mStep = 0.0, g = 1.0, gStep = 0.0;
    if (!IsModulationEnabled())
    {
        double const mix = *dryWet.processing;
        if (std::fabs(mix - previousMix) >= 1e-10)
        {
            // Starts at the old value and moves by an equal step per sample. Going from 1.0 to 0.5
            // over 100 samples gives m = 1.0 and mStep = -0.005. The target is remembered at once,
            // so the next block is flat unless the parameter moves again.
            m = previousMix;
            mStep = (mix - previousMix) / n;
            previousMix = mix;
            ramp = true;
        }
        else
            m = mix;
        if (fullControls)
        {
            double const dB = *gain.processing;
            if (std::fabs(dB - previousGainDB) >= 1e-10)
            {
                // The ramp is linear in amplitude, not in decibels: from 0 dB to -20 dB over 90
                // samples g starts at 1 and falls by 0.01 per sample.
                g = DecibelToGain(previousGainDB);
                gStep = (DecibelToGain(dB) - g) / n;
                previousGainDB = dB;
                ramp = true;
            }
            else
                g = DecibelToGain(dB);
        }
    }

    // 2. Compander: the compressor's gain applied here, undone after the curve.
    bool const compand = companderActive && int(v.dynamicsStates.size()) >= c && scratchFrames >= n;
    if (compand)
        for (int ch = 0; ch < c; ++ch)
        {
            // On entry x carries the squared input, with non-finite samples replaced by 0 so that
            // they do not enter the envelope. ProcessSamples replaces it with the gain for each
            // sample. That gain must stay in scratch until stage 6 divides by it: a sample scaled
            // by 0.5 here is divided by 0.5 there.
            float* x = scratch.data() + size_t(ch) * size_t(scratchFrames);
            for (int i = 0; i < n; ++i)
                x[i] = std::isfinite(in[ch][i]) ? in[ch][i] * in[ch][i] : 0.0f;
            companderEngine.ProcessSamples(v.dynamicsStates[size_t(ch)], x, n);
            for (int i = 0; i < n; ++i)
                out[ch][i] = in[ch][i] * x[i];
        }
    else
        for (int ch = 0; ch < c; ++ch)
            if (in[ch] != out[ch])
                std::copy_n(in[ch], n, out[ch]);

    // 3. Level for the line indicator and the gain report.
    bool const reportGain =
        NAudioPlugin_Meters && gainReport && !IsModulationEnabled() && int(inputRMS.size()) >= c && scratchFrames >= n;
    bool const indicator = graphEnabled && editor != nullptr;
    double p = 0.0;
    if (indicator || reportGain)
    {
        // The peak is taken before the input gain, which is applied later inside ProcessChannels,
        // so it is multiplied by g afterwards. During a ramp g is the gain at the start of the
        // block.
        for (int ch = 0; ch < c; ++ch)
            for (int i = 0; i < n; ++i)
                p = std::max(p, double(std::fabs(out[ch][i])));
        p *= g;
        // Smoothed once per block: with a steady level of 1 the indicator goes from 0 to 0.8, then
        // 0.96.
        if (indicator)
            indicatorLevel.store(0.8 * p + 0.2 * indicatorLevel.load(std::memory_order_relaxed),
                                 std::memory_order_relaxed);
    }

    // 4. Saturation.
    double e = *evenHarmonics.processing;
    double eStep = 0.0;
    // The ceiling variant saturates whatever the mode. When the stage is skipped, previousEven
    // still follows the parameter, so switching saturation back on does not begin with a ramp from
    // an old value.
    if (ceilingConfiguration || saturationActive)
    {
        bool aa;
        // A block in which the even harmonics move is processed without antialiasing, even when it
        // ends at zero. The following steady block decides afresh from the current amount, because
        // changes of evenHarmonics do not go through AnyChangeNotify.
        if (std::fabs(e - previousEven) >= 1e-10)
        {
            double const next = e;
            e = previousEven;
            eStep = (next - previousEven) / n;
            previousEven = next;
            ramp = true;
            aa = false;
        }
        else
            aa = e < 1e-5 && (!fullControls || antialiasing.GetState());
        double const t = *threshold.processing;
        v.saturation.Initialize(*mode.value.value, t * t, 1, aa ? 1 : 0);
        // With ramp set to 0 the steps are all zero and the constant m, g and e apply to the whole
        // block.
        v.saturation.ProcessChannels(v.saturationStates.data(), out, out, n, c, ramp ? 1 : 0, m, mStep, g, gStep, e,
                                     eStep);
        bool const clipOn = !clippingSwitches || enableClipping.GetState();
        bool const atEnd = clippingSwitches && clipAtEnd.GetState();
        // The early clip is left out when the output is purely the curve: no even harmonics and a
        // mix of 1. An amount of 0.5, or a mix of 0.8, brings it back. Both are judged by their
        // values at the start of the block. Clipping at the end is tested separately in stage 8,
        // so it also covers the harmonics and works with the saturation disabled.
        if (!atEnd && clipOn && !(e <= 1e-5 && std::fabs(m - 1.0) < 1e-10))
            for (int ch = 0; ch < c; ++ch)
                ClipUnity(out[ch], n);
    }
    else
        previousEven = e;

    // 5. Harmonics.
    if (fullControls && harmonics.GetState())
    {
        NHarmonicGenerator<5>::Settings hs;
        hs.inputGain = DecibelToGain(*harmonicsGain.processing);
        // The first weight belongs to the fundamental and stays at 1; the others scale with the
        // mix. A 2nd harmonic of 0.4 at a mix of 0.5 gets the weight 0.2, and at a mix of 0 no
        // harmonic is added.
        hs.weights[0] = 1.0;
        hs.weights[1] = *h2.processing * m;
        hs.weights[2] = *h3.processing * m;
        hs.weights[3] = *h4.processing * m;
        hs.weights[4] = *h5.processing * m;
        for (int ch = 0; ch < c; ++ch)
            NHarmonicGenerator<5>::Process<float>(hs, out[ch], n);
    }

    // 6. Compander undo.
    if (compand)
        for (int ch = 0; ch < c; ++ch)
            for (int i = 0; i < n; ++i)
                out[ch][i] /= std::max(scratch[size_t(ch) * size_t(scratchFrames) + size_t(i)], kCompanderGainFloor);

    // 7. Gain report.
    if (reportGain)
    {
        float* buffers[kMaxProcessChannels];
        for (int ch = 0; ch < c; ++ch)
        {
            // Each channel owns two neighbouring runs of scratchFrames floats: a for the input
            // level, b for the output level. For channel 1 they start at 2 and 3 times
            // scratchFrames.
            float* a = reportScratch.data() + size_t(2 * ch) * size_t(scratchFrames);
            float* b = a + scratchFrames;
            for (int i = 0; i < n; ++i)
            {
                a[i] = float(std::fabs(in[ch][i]) * g);
                b[i] = std::fabs(out[ch][i]);
            }
            // The smoothing works in place, so from here on a and b hold RMS levels instead of
            // sample magnitudes.
            inputRMS[size_t(ch)].ProcessSamplesLinear(a, a, n);
            outputRMS[size_t(ch)].ProcessSamplesLinear(b, b, n);
            for (int i = 0; i < n; ++i)
            {
                // The floors prevent a division by zero and make silence report 1, no reduction. A
                // louder output is also limited to 1, since only reduction is shown.
                float r = std::max(b[i], 1e-8f) / std::max(a[i], 1e-8f);
                r = std::clamp(r, 0.0f, 1.0f);
                // A peak above full scale caps the reported gain at what would bring it down to 1:
                // a peak of 2 reports at most 0.5, even if the slower RMS ratio says less
                // reduction.
                if (p >= 1.0)
                    r = std::min(r, float(1.0 / p));
                a[i] = r;
            }
            buffers[ch] = a;
        }
        // The report covers stages 1 to 6; clipping at the end and the output gain come after it
        // and do not show in it.
        ProcessGainReport(*this, buffers, n, c);
    }

    // 8. Clipping at the end.
    if (clippingSwitches && clipAtEnd.GetState() && enableClipping.GetState())
        for (int ch = 0; ch < c; ++ch)
            ClipUnity(out[ch], n);
}

// Refreshes only the level indicator on the curve, and does nothing while no curve display exists.
void NSaturatorPlugin::ProcessUpdate()
{
    NAudioPlugin::ProcessUpdate();
    if (graphEnabled && curveDisplay != nullptr)
        curveDisplay->RepaintIndicator();
}

// Lets the base class load or save the parameters first, then adjusts what older or drum-host
// states need. The order matters on loading, because the corrections below work on the values just
// read.
void NSaturatorPlugin::Store(NXmlStore& store)
{
    NAudioPlugin::Store(store);
    NXmlItem* item = store.GetItem();
    if (item == nullptr)
        return;
    if (store.IsLoading() && clippingSwitches)
    {
        // Older states wrote both switches under the one key "Clip": a lone "Clip" sets both.
        char const shortForm = store.UsesNewParameterIDs() ? 1 : 0;
        NStringAndHashT<24> const clipKey(enableClipping.GetStorageIdentifier(shortForm, 0));
        NStringAndHashT<24> const endKey(clipAtEnd.GetStorageIdentifier(shortForm, 0));
        // GetAttribute() takes no key and reads the attribute found by the last HasAttribute call,
        // so the test for clipKey has to come last.
        if (!item->HasAttribute(endKey) && item->HasAttribute(clipKey))
        {
            bool const on = item->GetAttribute().GetInt32() != 0;
            // Both the processing value and the edited value are set, so that the sound and the
            // control agree.
            clipAtEnd.SetParameterProcessing(on ? 1.0 : 0.0);
            clipAtEnd.SetParameterEdited(on ? 1.0 : 0.0);
        }
    }
    if (!drumHost)
        return;
    NStringAndHashT<24> const key(kHalfGainKey);
    if (store.IsStoring())
    {
        // The marker 0 says that the gain in this state is already in full decibels. Loading such
        // a state skips the doubling, so saving and loading again does not double the gain a
        // second time.
        item->SetAttribute(key, NVariant(int32_t(0)));
        return;
    }
    bool const converted = item->HasAttribute(key) && item->GetAttribute().GetInt32() == 0;
    double const dB = *gain.processing;
    // A missing or non-zero marker means the stored gain is half the intended one: -6 dB becomes
    // -12 dB, limited to the parameter's range. The ceiling variant is excluded because it has no
    // input gain parameter.
    if (!converted && std::fabs(dB) >= 1e-10 && !ceilingConfiguration)
    {
        double const doubled = std::clamp(2.0 * dB, gain.value.minimum, gain.value.maximum);
        *gain.processing = doubled;
        *gain.value.value = doubled;
        // Moves the ramp history along as well, so the next block starts at the corrected gain
        // instead of gliding to it.
        previousGainDB = doubled;
    }
}
