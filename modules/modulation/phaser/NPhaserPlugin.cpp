/*
 * Runs the phaser for the global voice and prepares the voices started by notes. Set-up sizes the
 * channel offsets, the scratch and the voice memory, and AnyChangeNotify then derives stage count
 * and offsets from the parameters. ProcessBasicPlugin cuts a block to what the scratch holds, and
 * ProcessBlock turns parameters into ramps, renders the LFO per channel, maps it to frequencies
 * and hands the channels to the kernel in pairs. Phase, feedback and stage states live in Voice
 * and carry over between blocks, so SetupBasicPlugin has to run before any audio.
 */
#include "modules/modulation/base/NPhaseGrid.h"
#include "modules/modulation/phaser/NPhaserPlugin.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "dsp/kernels/NBlockPieces.h"
#include "modules/modulation/NModulationIDs.h"
#include "modules/modulation/phaser/NPhaserMBPlugin.h"
#include "params/parameters/NParameterSetup.h"
#include "plugin/core/NPluginFlags.h"

// The position of a name is its NPhaserShape value: ProcessBlock passes ShapeMode's index straight
// to NPhaserMapSweep, so both lists must keep the same order.
char const* const NPhaserPlugin::shapemodenames[3] = {"Linear", "Squared", "Logarithmic"};

namespace
{
// Colours of the frequency controls, the feedback and saturation, and the width (0xAARRGGBB).
constexpr uint32_t kFrequencyColor = 0xFF007F1Bu;
constexpr uint32_t kFeedbackColor = 0xFF7F0000u;
constexpr uint32_t kWidthColor = 0xFF007F7Du;
} // namespace

NPhaserPlugin::NPhaserPlugin(NPluginCreateParams& params)
    : NModulationPluginBase(params),
      DryWet(NParameterStorage(0.4), 0.0, 1.0),
      Feedback(NParameterStorage(0.7), 0.0, 1.0),
      Mode(NTypeStorage<int, int>(4), 1, 100),
      PhaseDifference(NParameterStorage(0.5), -1.0, 1.0),
      Saturation(NParameterStorage(0.0), 0.0, 1.0),
      ShapeMode(shapemodenames, 3, NTypeStorage<int, int>())
{
    InitializePluginID(NStringT<60>(NModulationIDs::kPhaser), NStringT<60>("Modulation"));
}

NPhaserPlugin::~NPhaserPlugin()
{
    // Clear runs here because the parameters and vectors of this class still exist; they are gone
    // by the time the base destructor starts.
    Clear();
}

void NPhaserPlugin::InitializePluginFeatures()
{
    NAudioPlugin::InitializePluginFeatures();
    // Stays null outside per-voice mode, which turns every modulate call below into a no-op.
    NModulationManager* modulation = IsPerVoiceMode() ? &GetModulationManager() : nullptr;
    auto modulate = [modulation](NParameterDoubleBase& p) {
        if (modulation != nullptr)
            p.EnableModulation(*modulation);
    };

    NParameterRange(DryWet, 0.0, 1.0, 0.4);
    DryWet.SetD(this, "Dry/Wet", "Depth",
                "<name>Dry/Wet</name> defines how powerful the effect is, thus this is the ratio between dry and wet "
                "signals.");
    // Of the parameters declared in this class, only Mode and PhaseDifference go without this
    // call, and they are the two AnyChangeNotify reads. ProcessBlock reads the others afresh in
    // each block.
    NParameterNotifyOwner(DryWet, false);
    modulate(DryWet);

    NParameterDefault(MinFrequency, 400.0);
    MinFrequency.SetD(this, "Min frequency", "MinFreq",
                      "<name>Min frequency</name> defines the minimal phaser oscillator frequency.");
    MinFrequency.shortName = "Min";
    MinFrequency.SetFlag(NParameterFlags::SubBlockAutomation, true);
    NParameterNotifyOwner(MinFrequency, false);
    MinFrequency.color = kFrequencyColor;
    modulate(MinFrequency);

    NParameterDefault(MaxFrequency, 2000.0);
    MaxFrequency.SetD(this, "Max frequency", "MaxFreq",
                      "<name>Max frequency</name> defines the maximal phaser oscillator frequency.");
    MaxFrequency.shortName = "Max";
    MaxFrequency.SetFlag(NParameterFlags::SubBlockAutomation, true);
    NParameterNotifyOwner(MaxFrequency, false);
    MaxFrequency.color = kFrequencyColor;
    modulate(MaxFrequency);

    CreateParameterRate(0.01, IsExtendedRate() ? 100.0 : 20.0, 2.0);
    CreateParameterVoicePhase();

    NParameterRange(Feedback, 0.0, 1.0, 0.7);
    Feedback.SetD(this, "Feedback", "feedback", "<name>Feedback</name> defines the phase signal feedback.");
    NParameterNotifyOwner(Feedback, false);
    Feedback.color = kFeedbackColor;
    modulate(Feedback);

    Mode.value.minimum = 1;
    // Must not exceed kPhaserMaxStages, the number of stage states kept per channel;
    // AnyChangeNotify would clamp anything above it.
    Mode.value.maximum = 100;
    Mode.SetI(this, "Mode", "delays",
              "<name>Mode</name> defines the number of phaser delays which changes the sound character.", 4);
    Mode.options = uint8_t(Mode.options & ~0x7u);

    double const lowest = (featureFlags & NPluginFeatureFlags::PhaseSyncPlain) != 0 ? 0.0 : -1.0;
    NParameterRange(PhaseDifference, lowest, 1.0, 0.5);
    // The place of zero within the range, as a fraction: -1..1 gives -1 / -2 = 0.5, the middle,
    // and 0..1 gives 0, the left end.
    PhaseDifference.value.origin = lowest / (lowest - 1.0);
    PhaseDifference.SetD(this, "Phase difference", "phasediff",
                         "<name>Width</name> defines the phase difference between particular channels. This is very "
                         "simple and often practical way to accomplish a kind of stereo expansion.");
    PhaseDifference.shortName = "Width";
    PhaseDifference.SetFlag(NParameterFlags::SubBlockAutomation, true);
    PhaseDifference.color = kWidthColor;

    NParameterRange(Saturation, 0.0, 1.0, 0.0);
    Saturation.SetD(this, "Saturation", "",
                    "<name>Saturation</name> controls the amount of saturation applied to the phasing signal.");
    Saturation.color = kFeedbackColor;
    Saturation.version = 57;
    NParameterNotifyOwner(Saturation, false);
    modulate(Saturation);

    CreateParameterShapeOverride();

    ShapeMode.SetE(this, "Shape mode", "ShapeMode",
                   "<name>Shape mode</name> controls the sweep shape, thus how the phasing frequency changes. It is "
                   "driven by the LFO shape.",
                   0);
    ShapeMode.version = 509;
    ShapeMode.options = uint8_t(ShapeMode.options | (1u << 1));
    NParameterNotifyOwner(ShapeMode, false);

    InvertFeedback.SetB(this, "Invert feedback polarity", "InvertFeedback",
                        "<name>Invert feedback polarity</name> inverts the phase of the feedback signal.", 0,
                        NParameterButtonType::Enum(0), 0);
    InvertFeedback.version = 57;
    NParameterNotifyOwner(InvertFeedback, false);

    if (IsPerVoiceMode())
        Sync.options &= ~NAudioPluginHostSync::kPhase;
    Sync.InitParameters(this);
    InitializeModulationPlugin();
    CreateShapeParameters(NStringT<60>("Shape"));
    // No stages until AnyChangeNotify has read Mode. The kernel accepts 0: its all-pass loop is
    // skipped and input plus feedback goes on unfiltered.
    StageCount = 0;
}

// Turns Mode and PhaseDifference into the values the audio loop uses. Before SetupBasicPlugin has
// sized PhaseOffsets there are no channels, and only the stage count is updated.
void NPhaserPlugin::AnyChangeNotify()
{
    NModulationPluginBase::AnyChangeNotify();
    StageCount = std::clamp(int32_t(Mode.GetInt()), int32_t(0), int32_t(kPhaserMaxStages));
    int const channels = int(PhaseOffsets.size());
    if (channels < 1)
        return;
    PhaseOffsets[0] = 0.0;
    // The offset grows by the same step from channel to channel and is not reduced to one cycle
    // here. At 0.5 the step is 1.5, so three channels get 0, 1.5 and 3.0; ChannelPhase drops whole
    // cycles for a wrapping LFO.
    double const d = PhaseDifference.GetProcessing() + 1.0;
    double a = 0.0;
    for (int k = 1; k < channels; ++k)
    {
        a += d;
        if (a < 0.0)
            a += 1.0;
        PhaseOffsets[size_t(k)] = a;
    }
}

void NPhaserPlugin::SetupBasicPlugin()
{
    NModulationPluginBase::SetupBasicPlugin();
    PhaseOffsets.assign(size_t(std::max(GetChannelCount(), 1)), 0.0);
    PrepareScratch();
    Voice.Setup(*this);
}

void NPhaserPlugin::PrepareScratch()
{
    // Block sizes are counted before oversampling, the scratch after it: with both block sizes at
    // 512 and a factor of 4 it holds 1024 * 4 = 4096 frames.
    int const frames =
        std::max({GetMaxBlockSize(), GetHostMaxBlockSize(), 1024}) * std::max(GetOversamplingFactor(), 1);
    scratchFrames = frames;
    lfoScratch.assign(size_t(frames), 0.0f);
    // Two runs of scratchFrames, one per lane, because the pair kernel reads both channels' sweeps
    // at once. The LFO buffer needs one run, as each channel's values are mapped before the next
    // channel overwrites them.
    sweepScratch.assign(size_t(frames) * 2u, 0.0f);
    doubleScratch.assign(size_t(frames) * 3u, 0.0);
    floatScratch.assign(size_t(frames) * 3u, 0.0f);
}

void NPhaserPlugin::NVoice::Reserve(int channels)
{
    // Counting at least two channels lets a mono voice become stereo later without these vectors
    // growing.
    size_t const n = size_t(std::max(channels, 2));
    Feedback.reserve(n);
    Stages.reserve(n * size_t(kPhaserMaxStages));
    SaturationStates.reserve(n);
}

void NPhaserPlugin::NVoice::Setup(NPhaserPlugin& owner)
{
    LFOPhase = 0.0;
    PhaseStep = 0.0;
    int const channels = std::max(int(owner.GetChannelCount()), 1);
    CrossFade.Initialize(channels, owner.ProcessingRate());
    // Reserving first keeps the assign calls below within capacity, so repeating Setup with no
    // more channels than before does not reallocate these vectors.
    Reserve(channels);
    Channels = channels;
    Feedback.assign(size_t(channels), 0.0);
    // Each channel owns kPhaserMaxStages values whatever the current stage count, so channel 1
    // starts at index 100 and a change of Mode never moves any state.
    Stages.assign(size_t(channels) * size_t(kPhaserMaxStages), 0.0);
    Saturation.even = 1.0f;
    Saturation.Initialize(NSaturationMode::Clip2, 0.0, 1, 0);
    SaturationStates.assign(size_t(channels), NSaturationState());
}

double NPhaserPlugin::ChannelPhase(double phase, double offset) const noexcept
{
    // A single-shot run does not wrap: the offset only moves the channel towards the end.
    if (IsSingleShot())
        return phase + offset;
    // The unsigned sum wraps at a full cycle by itself: 0.75 + 0.5 comes out as 0.25, with no
    // rounding in the addition.
    uint32_t const p = NPhaseGridFixed(phase) + NPhaseGridFixed(offset);
    return double(p) * (1.0 / kPhaseGridCycle);
}

void NPhaserPlugin::ProcessSpace(int)
{
    // The override shape keeps its play position outside Voice, so Setup alone would not restart
    // it.
    if (LFOOverrideActive)
        ShapeInUse->PlayPosition = -1.0;
    Voice.Setup(*this);
}

void NPhaserPlugin::ProcessBasicPlugin(float** inputs, float** outputs, int count)
{
    // An empty block must stop here, since the ramps divide by the sample count.
    if (count < 1)
        return;
    int const room = std::max(int(scratchFrames), 1);
    if (count <= room)
    {
        ProcessBlock(inputs, outputs, count);
        return;
    }
    // A block beyond what set-up promised runs in pieces the scratch holds.
    int const channels = std::min(GetChannelCount(), kMaxProcessChannels);
    for (auto const [done, n] : NBlockPieces::Of(count, room))
    {
        float* in[kMaxProcessChannels];
        float* out[kMaxProcessChannels];
        NBlockPieces::OffsetChannels(inputs, outputs, channels, done, in, out);
        ProcessBlock(in, out, n);
    }
}

namespace
{
// A parameter's ramp over a block from the value the last block ended at; the end is kept.
template <class P>
NPhaserRamp BlockRamp(P& p, int count)
{
    // The ramp starts on the old value and stops one step short of the new one, which the next
    // block starts with. From 0.4 to 0.6 over 4 samples the step is 0.05, giving 0.4, 0.45, 0.5
    // and 0.55.
    double const v = p.GetProcessing();
    double const prev = double(p.previous);
    if (std::fabs(v - prev) >= 1e-10)
    {
        p.previous = v;
        return NPhaserRamp{prev, (v - prev) / count};
    }
    // Here previous is left alone, so a drift too small for one block adds up against it until it
    // passes the threshold.
    return NPhaserRamp{v, 0.0};
}
} // namespace

void NPhaserPlugin::ProcessBlock(float** inputs, float** outputs, int count)
{
    int const n = count;
    PrepareShapeOverride(n);
    ModulationBeforeProcessingNSG(Voice, n);

    NPhaserRamp const wet = BlockRamp(DryWet, n);
    NPhaserRamp const mix = BlockRamp(Saturation, n);
    NPhaserRamp feedback;
    {
        double const v = Feedback.GetProcessing();
        double const prev = double(Feedback.previous);
        if (std::fabs(v - prev) >= 1e-10)
        {
            Feedback.previous = v;
            // The gain is the square of the parameter, and the ramp is linear between the squared
            // ends: from 0.5 to 0.7 it runs from 0.25 to 0.49.
            feedback = NPhaserRamp{prev * prev, (v * v - prev * prev) / n};
        }
        else
        {
            feedback = NPhaserRamp{v * v, 0.0};
        }
        if (InvertFeedback.GetState())
        {
            feedback.value = -feedback.value;
            // The step changes sign with the value; otherwise the inverted gain would ramp away
            // from its target.
            feedback.step = -feedback.step;
        }
    }

    int const shape = std::clamp(ShapeMode.GetIndex(), 0, 2);
    double const twoOverRate = 2.0 / ProcessingRate();
    double lo = MinFrequency.GetProcessing();
    double hi = MaxFrequency.GetProcessing();
    if (shape == NPhaserShape::Logarithmic)
    {
        // Sweeping logarithms puts the centre at the geometric mean: for 400 and 2000 Hz, x = 0
        // gives about 894 Hz, against 1200 for Linear and 800 for Squared. The kernel applies
        // twoOverRate after the exponential, so it must not be applied here.
        lo = std::log(lo);
        hi = std::log(hi);
    }
    else
    {
        lo *= twoOverRate;
        hi *= twoOverRate;
    }

    int const stages = std::clamp(int(StageCount), 0, kPhaserMaxStages);
    // Voice's vectors were sized for Voice.Channels, so a larger channel count must not index past
    // them.
    int const channels = std::min(GetChannelCount(), Voice.Channels);
    // The step has to be tested too: a ramp leaving 0 has value 0 but still needs the shaper.
    bool const saturate = mix.value != 0.0 || mix.step != 0.0;
    float* lfo = lfoScratch.data();
    for (int c = 0; c < channels; c += 2)
    {
        // The last channel of an odd count runs alone: five channels go as 0-1, 2-3 and 4. The
        // ramps are passed by value, so each group starts them from the beginning.
        int const lanes = std::min(2, channels - c);
        float const* in[2];
        float* out[2];
        float const* sweep[2];
        NPhaserChannelState state[2];
        for (int l = 0; l < lanes; ++l)
        {
            int const ch = c + l;
            double const offset = ch < int(PhaseOffsets.size()) ? PhaseOffsets[size_t(ch)] : 0.0;
            // Every channel starts from the same LFOPhase, which is why the phase advances only
            // once, after the loop.
            ModulationGeneratorProcess<float>(Voice, ch, ChannelPhase(Voice.LFOPhase, offset), Voice.PhaseStep, lfo, n);
            float* to = sweepScratch.data() + size_t(l) * size_t(scratchFrames);
            NPhaserMapSweep(shape, lfo, to, n, lo, hi, twoOverRate);
            in[l] = inputs[ch];
            out[l] = outputs[ch];
            sweep[l] = to;
            state[l] = Voice.Channel(ch);
        }
        if (saturate)
            NPhaserProcessLanes<true>(lanes, in, out, sweep, n, stages, state, Voice.Saturation, feedback, mix, wet);
        else
            NPhaserProcessLanes<false>(lanes, in, out, sweep, n, stages, state, Voice.Saturation, feedback, mix, wet);
    }

    // The read-out's own arithmetic, so any block split gives the same phases.
    Voice.LFOPhase = AdvanceLFOPhase(Voice.LFOPhase, Voice.PhaseStep, n);
}

// Returns the bytes a voice needs, and with null storage does nothing else. A failed Setup leaves
// a constructed but possibly unsized voice, which CreateVoice sets up again.
int NPhaserPlugin::AllocateVoice(NVoiceData* storage)
{
    if (storage != nullptr)
    {
        NVoice* voice = new (storage) NVoice();
        // Off the audio thread: the voice's storage, so CreateVoice at a note only resets it.
        try
        {
            voice->Setup(*this);
        }
        catch (std::bad_alloc const&)
        {
            // CreateVoice sizes it then.
        }
    }
    return int(sizeof(NVoice));
}

int NPhaserPlugin::CreateVoice(NVoiceInfo const& info, NVoiceData* data)
{
    // The cast is unchecked: data must be storage in which AllocateVoice has constructed an
    // NVoice.
    NVoice& voice = *static_cast<NVoice*>(data);
    // Setup zeroes the phase and its step, so it has to come before StartVoice.
    voice.Setup(*this);
    voice.StartVoice(info, *this);
    return 1;
}

NAudioPlugin& NPhaserPluginBasicInterface_Create(NPluginCreateParams& params)
{
    NPhaserPluginBasic* plugin = new NPhaserPluginBasic(params);
    // Marked as basic before the caller receives it. The object comes from new and is returned by
    // reference; nothing here deletes it.
    plugin->SetBasic(true);
    return *plugin;
}

NAudioPlugin& NPhaserMBPluginInterface_Create(NPluginCreateParams& params)
{
    return *new NPhaserMBPlugin(params);
}
