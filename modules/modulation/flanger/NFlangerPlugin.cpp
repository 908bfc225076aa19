/*
 * Defines the flanger module: its parameters, its setup and the block processing of one global
 * voice. ProcessBasicPlugin cuts a block into pieces of at most kMaxSubBlock samples, and
 * ProcessPiece takes each through a fixed sequence: glide and line lengths, shape and sweep,
 * parameter ramps, a specialised ProcessBlock instance, and last the LFO phase. SetupBasicPlugin
 * has to come before processing, because it sets maxRange and prepares globalVoice.
 * AnyChangeNotify rebuilds the filter coefficients from the rate and the two frequency limits.
 */
#include "modules/modulation/flanger/NFlangerPlugin.h"

#include <algorithm>
#include <cmath>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/kernels/NBlockPieces.h"
#include "modules/modulation/NModulationIDs.h"
#include "params/parameters/NParameterSetup.h"
#include "params/sets/NParameterExtOscillator.h"

// The order matters: the Mode index handed to UpdateLines counts along this list.
char const* const NFlangerPlugin::modenames[3] = {"Default", "Tape", "Tape 2"};

namespace
{
// Colours of the controls (0xAARRGGBB).
constexpr uint32_t kFeedbackColor = 0xFF7F0000u;
constexpr uint32_t kWidthColor = 0xFF007F7Du;
constexpr uint32_t kFilterColor = 0xFF007F1Bu;

// Start and step of a parameter's block ramp; the previous value is consumed.
template <class P>
void BlockRamp(P& p, int n, double& start, double& step)
{
    // A change from 1.0 to 0.5 over 50 samples starts at 1.0 with a step of -0.01. A second call
    // in the same piece would find previous equal to now and give no ramp, so each parameter is
    // passed once per piece.
    double const now = double(*p.processing);
    double const before = double(p.previous);
    if (std::fabs(now - before) >= 1e-10)
    {
        start = before;
        step = (now - before) / n;
        p.previous = now;
    }
    else
    {
        start = now;
        step = 0.0;
    }
}

// The legacy range attribute (a fraction of 25 ms) in seconds.
constexpr double kLegacyRangeScale = 0.04;
} // namespace

// The ranges here are the starting ones; InitializePluginFeatures sets them again and widens Depth
// from 0..1 to -2..2.
NFlangerPlugin::NFlangerPlugin(NPluginCreateParams& params)
    : NFlangerPluginBase(params),
      Mode(modenames, 3, NTypeStorage<int, int>()),
      Depth(NParameterStorage(1.0), 0.0, 1.0),
      Range(NParameterStorage(0.0008), 0.0, 0.01),
      MinRange(NParameterStorage(0.0), 0.0, 1.0),
      Feedback(NParameterStorage(0.0), -1.0, 1.0),
      PhaseDifference(NParameterStorage(0.0), -1.0, 1.0),
      Delay(NParameterStorage(0.0), 0.0, 0.02),
      Jet(NParameterStorage(0.0), -1.0, 1.0),
      JetPhase(NParameterStorage(0.0), 0.0, 1.0),
      Saturation(NParameterStorage(0.0), 0.0, 1.0)
{
    InitializePluginID(NStringT<60>(NModulationIDs::kFlanger), NStringT<60>("Modulation"));
}

NFlangerPlugin::~NFlangerPlugin()
{
    // Called here while this class's own members still exist; by the time the base destructor runs
    // they are gone.
    Clear();
}

bool NFlangerPlugin::SincReads() const noexcept
{
    // Either the module's own flag or the shared setting is enough. shared is read when the own
    // flag is off, so it must be set by then.
    return sincInterpolation || shared->sinc != 0;
}

double NFlangerPlugin::ProcessRate() const noexcept
{
    return GetProcessingRate();
}

double NFlangerPlugin::RangeTarget(double seconds) const noexcept
{
    // At 48000 Hz, 0.0008 s becomes 38.4 samples and 0.01 s becomes 480, which is maxRange.
    // Anything below one sample gives 1, and so does a NaN, because it fails the comparison.
    double const t = std::min(ProcessRate() * seconds, maxRange);
    return t > 1.0 ? t : 1.0;
}

void NFlangerPlugin::InitializePluginFeatures()
{
    NAudioPlugin::InitializePluginFeatures();
    bool const voiceModulation = IsPerVoiceMode();
    // Null outside per-voice mode, which turns the modulate calls below into no-ops.
    NModulationManager* modulation = voiceModulation ? &GetModulationManager() : nullptr;
    auto modulate = [modulation](NParameterDoubleBase& p) {
        if (modulation != nullptr)
            p.EnableModulation(*modulation);
    };

    Mode.SetE(this, "Mode", "Mode",
              "<name>Mode</name> selects the flanging: <value>Default</value> sweeps a delayed copy against the "
              "input, <value>Tape</value> and <value>Tape 2</value> delay the input too, so the sweep passes through "
              "it as tape (through-null) flanging does.",
              0);
    NParameterNotifyOwner(Mode, false);

    NParameterRange(Depth, -2.0, 2.0, 1.0);
    Depth.value.origin = 0.5;
    Depth.SetD(this, "Depth", "Depth",
               "<name>Depth</name> defines how powerful the effect is; beyond 100% it also lowers the dry amount.");
    modulate(Depth);
    NParameterNotifyOwner(Depth, false);

    NParameterRange(Range, 0.0, 0.01, 0.0008);
    Range.SetD(this, "Range", "Range2", "<name>Range</name> defines the size of the flanging frequency delay line.");
    modulate(Range);
    // Range and MinRange take sub-block automation only when they are not modulated per voice;
    // Saturation further down takes both.
    if (!voiceModulation)
        Range.SetFlag(NParameterFlags::SubBlockAutomation, true);
    NParameterNotifyOwner(Range, false);

    NParameterRange(MinRange, 0.0, 1.0, 0.0);
    MinRange.SetD(this, "Min range", "MinRange",
                  "<name>Min range</name> limits the lower end of the moving delay, which avoids high whistling with "
                  "much feedback.");
    MinRange.groupNumber = 130000;
    modulate(MinRange);
    if (!voiceModulation)
        MinRange.SetFlag(NParameterFlags::SubBlockAutomation, true);
    NParameterNotifyOwner(MinRange, false);

    // IsExtendedRate is read once here, so the upper limit of 100 or 20 is settled when the
    // features are initialised.
    CreateParameterRate(0.01, IsExtendedRate() ? 100.0 : 20.0, 0.2);

    // At either end the swept signal returns at full level, so the loop relies on the limit in
    // NFlangerChannel::Write to stay bounded.
    NParameterRange(Feedback, -1.0, 1.0, 0.0);
    Feedback.value.origin = 0.5;
    Feedback.color = kFeedbackColor;
    Feedback.SetD(this, "Feedback", "Feedback",
                  "<name>Feedback</name> defines how much of the swept signal returns into the delay line.");
    modulate(Feedback);
    NParameterNotifyOwner(Feedback, false);

    NParameterRange(PhaseDifference, -1.0, 1.0, 0.0);
    PhaseDifference.value.origin = 0.5;
    PhaseDifference.color = kWidthColor;
    PhaseDifference.SetD(this, "Phase difference", "phasediff",
                         "<name>Width</name> defines the phase difference between channels for stereo expansion.");
    PhaseDifference.shortName = "Width";
    PhaseDifference.SetFlag(NParameterFlags::SubBlockAutomation, true);
    NParameterNotifyOwner(PhaseDifference, false);

    CreateParameterShapeOverride();

    NParameterRange(Delay, 0.0, 0.02, 0.0);
    Delay.SetD(this, "Delay", "Delay", "<name>Delay</name> delays the swept signal as a whole.");
    Delay.SetFlag(NParameterFlags::SubBlockAutomation, true);
    NParameterNotifyOwner(Delay, false);

    // The two frequency limits act through AnyChangeNotify, which turns them into coefficients;
    // ProcessPiece does not read them.
    NParameterDefault(MinFrequency, 40.0);
    MinFrequency.color = kFilterColor;
    MinFrequency.SetD(this, "Min frequency", "MinFreq",
                      "<name>Min frequency</name> defines the high-pass filter of the swept signal.");
    MinFrequency.shortName = "Min";
    MinFrequency.SetFlag(NParameterFlags::ForwardTouch, false);

    NParameterDefault(MaxFrequency, 20000.0);
    MaxFrequency.value.origin = 1.0;
    MaxFrequency.color = kFilterColor;
    MaxFrequency.SetD(this, "Max frequency", "MaxFreq",
                      "<name>Max frequency</name> defines the low-pass filter of the swept signal.");
    MaxFrequency.shortName = "Max";
    MaxFrequency.SetFlag(NParameterFlags::ForwardTouch, false);

    // With Jet at 0.5 the wet gain runs from 0.5 at shape -1 to 1 at shape +1; at -0.5 it runs
    // from 1 down to 0.5. The gain stays between 0 and 1 for a shape within -1..1.
    NParameterRange(Jet, -1.0, 1.0, 0.0);
    Jet.SetD(this, "Jet", "TremoloDepth", "<name>Jet</name> defines how powerful additional tremolo effect is.");
    modulate(Jet);
    NParameterNotifyOwner(Jet, false);

    // Counted in cycles and added to the tremolo's phase, so 0.25 shifts it by a quarter of a
    // cycle.
    NParameterRange(JetPhase, 0.0, 1.0, 0.0);
    JetPhase.SetD(this, "Jet phase", "TremoloPhase",
                  "<name>Jet phase</name> defines the phase offset of the tremolo generator from the flange shape "
                  "generator.");
    modulate(JetPhase);
    NParameterNotifyOwner(JetPhase, false);

    NParameterRange(Saturation, 0.0, 1.0, 0.0);
    Saturation.color = kFeedbackColor;
    Saturation.SetD(this, "Saturation", "Saturation",
                    "<name>Saturation</name> defines the amount of saturation applied to the swept signal.");
    Saturation.SetFlag(NParameterFlags::SubBlockAutomation, true);
    modulate(Saturation);
    NParameterNotifyOwner(Saturation, false);

    CreateParameterVoicePhase();
    Sync.InitParameters(this);
    InitializeModulationPlugin();
    CreateShapeParameters(NStringT<60>("Shape"));
}

void NFlangerPlugin::SetupBasicPlugin()
{
    NFlangerPluginBase::SetupBasicPlugin();
    // The same 0.01 s as the top of Range, in samples. It is stored before the voice is set up
    // because Setup is handed this module.
    maxRange = 0.01 * ProcessRate();
    globalVoice.Setup(*this);
}

void NFlangerPlugin::ReleaseAudioStorage()
{
    // Releases in the reverse order of SetupBasicPlugin: the voice first, then the base.
    globalVoice.Release();
    NFlangerPluginBase::ReleaseAudioStorage();
}

void NFlangerPlugin::AnyChangeNotify()
{
    NFlangerPluginBase::AnyChangeNotify();
    double const rate = ProcessRate();
    // Keeps both cutoffs just under half the sample rate: at 32000 Hz the limit is 15968, so a Max
    // frequency of 20000 is lowered to that.
    double const limit = 0.499 * rate;
    // The voices share these coefficients and keep only the filter states of their own.
    // NFlangerChannel copies the coefficients when it is built, so a change is heard from the next
    // block on.
    HighPass.Initialize(NFilterType::HighPass, 0.0, std::min(*MinFrequency.processing, limit), rate, 0.7);
    LowPass.Initialize(NFilterType::LowPass, 0.0, std::min(*MaxFrequency.processing, limit), rate, 0.7);
}

void NFlangerPlugin::Store(NXmlStore& store)
{
    // The base goes first, so that the older range attribute, if present, overrides what it
    // loaded. Saving needs nothing beyond the base.
    NFlangerPluginBase::Store(store);
    if (!store.IsLoading())
        return;
    NXmlItem* item = store.GetItem();
    if (item == nullptr || !item->HasAttribute(NStringAndHashT<24>("parameterRange")))
        return;
    // GetAttribute takes no name and relies on the HasAttribute lookup just before it, so keep the
    // two together.
    double const legacy = item->GetAttribute().GetDouble();
    if (!std::isfinite(legacy))
        return;
    // The finite check comes first because a NaN would not be caught reliably by a clamp. Both the
    // stored and the processing value are written, as ProcessPiece reads the latter.
    double const seconds = NParameterClamp(legacy * kLegacyRangeScale, Range.Minimum(), Range.Maximum());
    *Range.value.value = seconds;
    *Range.processing = seconds;
    Range.processingChanged = true;
    Range.value.changed = true;
}

void NFlangerPlugin::ProcessBasicPlugin(float** in, float** out, int n)
{
    if (n < 1)
        return;
    int const channels = std::min(GetChannelCount(), kMaxProcessChannels);
    // The parameter ramps are taken per piece, so a change made before the block is finished
    // within its first piece and the later pieces hold the new value.
    for (auto const [done, m] : NBlockPieces::Of(n, kMaxSubBlock))
    {
        if (done == 0)
        {
            // The first piece keeps the caller's arrays, and whatever follows their channels.
            ProcessPiece(in, out, m);
            continue;
        }
        float* pieceIn[kMaxProcessChannels];
        float* pieceOut[kMaxProcessChannels];
        NBlockPieces::OffsetChannels(in, out, channels, done, pieceIn, pieceOut);
        ProcessPiece(pieceIn, pieceOut, m);
    }
}

void NFlangerPlugin::ProcessPiece(float** in, float** out, int n)
{
    // The glide and the lines are updated first because the choice of instance below depends on
    // rangeStep and dryLineActive.
    NVoice& v = globalVoice;
    // 1-5: range glide, tape offset and line lengths.
    v.StartGlide(RangeTarget(*Range.processing));
    bool const sinc = SincReads();
    v.UpdateLines(*this, Mode.GetIndex(), sinc, *Delay.processing);
    // 6-7: shape and override, the generator's step.
    PrepareShapeOverride(n);
    ModulationBeforeProcessingNSG(v, n);
    // 8-9: ramps and the saturation amount.
    ProcessBlockState state;
    // JetPhase is ramped even while Jet is zero and no tremolo runs; otherwise its previous value
    // would go stale and the tremolo would start with a slide from an old phase.
    BlockRamp(Depth, n, state.depth, state.depthStep);
    BlockRamp(Jet, n, state.jet, state.jetStep);
    BlockRamp(JetPhase, n, state.jetPhase, state.jetPhaseStep);
    BlockRamp(Feedback, n, state.feedback, state.feedbackStep);
    // The saturation amount has no ramp: it changes in one step at the start of a piece.
    v.saturation.mix = float(*Saturation.processing);
    // 10: one of the 32 instances.
    bool const dryLine = v.dryLineActive;
    // These tests drop work that would have no effect. Jet is tested by value and by step, since a
    // ramp up from 0 has a zero start; Feedback has no flag and is stepped in each instance.
    bool const saturate = std::fabs(double(v.saturation.mix)) >= 1e-10;
    bool const glide = std::fabs(v.rangeStep) >= 1e-10;
    bool const depthRamp = std::fabs(state.depthStep) >= 1e-10;
    bool const tremolo = std::fabs(state.jet) >= 1e-10 || std::fabs(state.jetStep) >= 1e-10;
// Each macro turns one runtime flag into a template argument and hands on to the next, in the
// order dry line, saturation, glide, depth ramp, tremolo. A dry line with saturation and nothing
// else ends at ProcessBlock<true, true, false, false, false>.
#define ZN_FLANGER_T(a, b, c, d)                                                                                       \
    (tremolo ? ProcessBlock<a, b, c, d, true>(state, in, out, n) : ProcessBlock<a, b, c, d, false>(state, in, out, n))
// A bare if/else without its last semicolon, so ZN_FLANGER_G adds the semicolon and wraps it in
// braces.
#define ZN_FLANGER_R(a, b, c)                                                                                          \
    if (depthRamp)                                                                                                     \
        ZN_FLANGER_T(a, b, c, true);                                                                                   \
    else                                                                                                               \
        ZN_FLANGER_T(a, b, c, false)
#define ZN_FLANGER_G(a, b)                                                                                             \
    if (glide)                                                                                                         \
    {                                                                                                                  \
        ZN_FLANGER_R(a, b, true);                                                                                      \
    }                                                                                                                  \
    else                                                                                                               \
    {                                                                                                                  \
        ZN_FLANGER_R(a, b, false);                                                                                     \
    }
#define ZN_FLANGER_S(a)                                                                                                \
    if (saturate)                                                                                                      \
    {                                                                                                                  \
        ZN_FLANGER_G(a, true)                                                                                          \
    }                                                                                                                  \
    else                                                                                                               \
    {                                                                                                                  \
        ZN_FLANGER_G(a, false)                                                                                         \
    }
    if (dryLine)
    {
        ZN_FLANGER_S(true)
    }
    else
    {
        ZN_FLANGER_S(false)
    }
#undef ZN_FLANGER_S
#undef ZN_FLANGER_G
#undef ZN_FLANGER_R
#undef ZN_FLANGER_T
    // 11: the global voice's phase.
    v.LFOPhase = AdvanceLFOPhase(v.LFOPhase, v.PhaseStep, n);
}

// Turns shape values of -1..1 into read offsets in units of the range, in place: +1 gives 0, 0
// gives -1 and -1 gives -2. The block loop multiplies them by the range in samples, so more
// negative means a longer delay.
void NFlangerPlugin::ShapeToSweep(double* g, int n, double minRange) noexcept
{
    // Selects the compiler turns into vector min and max; a NaN becomes -2.
    for (int i = 0; i < n; ++i)
    {
        double const x = g[i] - 1.0;
        double const low = x > -2.0 ? x : -2.0;
        g[i] = low < 0.0 ? low : 0.0;
    }
    if (minRange > 1e-8)
    {
        // Squeezes the sweep towards -2, so the longest delay stays and the shortest grows. With
        // minRange 0.25, k is 0.75 and b is -0.5: -2 stays -2, while 0 becomes -0.5. At 1 the
        // sweep stands still at -2.
        double const k = 1.0 - minRange;
        double const b = -2.0 * minRange;
        for (int i = 0; i < n; ++i)
            g[i] = g[i] * k + b;
    }
}

NAudioPlugin& NFlangerPluginBasicInterface_Create(NPluginCreateParams& params)
{
    // Builds the Basic class, the same one the multiband flanger uses for its bands; deleting it
    // is left to the code that receives the reference.
    return *new NFlangerPluginBasic(params);
}
