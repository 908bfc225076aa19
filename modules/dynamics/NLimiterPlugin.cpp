/*
 * Runs a limiter on a look-ahead dynamics engine, followed by optional saturation and, outside
 * band mode, a hard clip and a ceiling gain. InitializePluginFeatures picks plain or band mode
 * from the creation variant and sets up the matching parameters. SetupBasicPlugin sizes the engine
 * and the delay lines, after which AnyChangeNotify turns parameter values into engine settings.
 * ProcessLimiter does the audio work for the built-in voice and for voices placed in storage
 * supplied by the caller. They share one engine but hold their own channel states, and only the
 * built-in voice feeds the meters.
 */
#include "modules/dynamics/NLimiterPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <new>

#include "base/core/NLockerT.h"
#include "base/keywords/NModuleKeywords.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "modules/building_blocks/NBuildingBlocks.h"
#include "modules/dynamics/NDynamicsModules.h"
#include "system/module/NGlobals.h"

namespace
{
char const* const kShapeModeNames[3] = {"Linear", "Squared", "Logarithmic"};
char const* const kCharacterNames[2] = {"Crisp", "Clean"};
// Position of Clean in kCharacterNames. AnyChangeNotify compares the stored choice with it, so
// reordering the names means changing this too.
constexpr int kCharacterClean = 1;
constexpr int kOfferedSaturationModes = 9;

NStringT<60> Documentation(char const* key)
{
    return NGetGlobals().LoadDocumentation(NStringT<60>(key));
}

// Clamps to -1..+1; a NaN or infinity becomes silence, never a full-scale sample.
inline void ClipUnity(float* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        float const v = x[i];
        float const clipped = v >= -1.0f ? (v <= 1.0f ? v : 1.0f) : -1.0f;
        // A NaN fails the comparison above and comes out as -1, and infinity comes out as 1; this
        // line turns both into 0. A finite 1.5 stays clipped at 1.
        x[i] = std::fabs(v) <= std::numeric_limits<float>::max() ? clipped : 0.0f;
    }
}
} // namespace

// The position is the mode number handed to the engine and the text is what Store writes, so both
// the order and the spelling matter. Numbers 6 and 7 are the custom modes, for which Store also
// handles a curve.
char const* const NLimiterPlugin::ModeNames[8] = {"Slowest", "Slow",    "Medium", "Fast",
                                                   "Fastest", "Extreme", "Custom", "Custom (logarithmic)"};

// Turns a stored mode name back into its position in ModeNames, so Fast gives 3. Empty or unknown
// text gives the fallback.
int NLimiterPlugin::ParseModeName(NStringT<60> const& text, int fallback)
{
    if (text.IsEmpty())
        return fallback;
    for (int i = 0; i < 8; ++i)
    {
        NStringT<60> const name(ModeNames[i]);
        // Without the length test, Custom could match the beginning of the longer logarithmic
        // name.
        if (name.GetLength() == text.GetLength() && NStringT<60>::CompareStrings(name, 0, text, 0, name.GetLength()) == 0)
            return i;
    }
    return fallback;
}

int NLimiterPlugin::LookAheadLength(double attackSeconds, double peakHoldSeconds, double ratio, double rate)
{
    double const samples = std::max(attackSeconds, peakHoldSeconds) * ratio * rate;
    // Written as a negated test so that a NaN also ends up as 0 and never reaches the conversion
    // to int.
    if (!(samples > 0.0))
        return 0;
    return int(std::nearbyint(samples)); // the default rounding mode: halves to even
}

NLimiterPlugin::NLimiterPlugin(NPluginCreateParams& params) : NAudioPlugin(params),
    shapeMode(kShapeModeNames, 3, NTypeStorage<int, int>(1)),
    character(kCharacterNames, 2, NTypeStorage<int, int>(0)),
    saturationMode(NSaturationMode::Names, kOfferedSaturationModes, NTypeStorage<int, int>(0))
{
    InitializePluginID(NStringT<60>(NDynamicsIDs::kLimiter), NStringT<60>("Dynamics"));
    ceilingFeature = true;
    gainReport = true;
    levelDetectorReport = true;
    multiParameterCount = 64;
    ceilingValue = 1.0;
    voice.saturation.Initialize(0, 0.0, 1, 1);
}

NLimiterPlugin::~NLimiterPlugin()
{
    // Called here because this class's members are still alive; they are already destroyed when
    // the base destructor runs.
    Clear();
}

void NLimiterPlugin::InitializePluginFeatures()
{
    NAudioPlugin::InitializePluginFeatures();
    modeFlags = 0;
    // The variant alone selects band mode: a multiband band gets both flags, a mastering band only
    // kBandMode, and any other value leaves the plain limiter. The flags must be complete before
    // IsBandMode is read below.
    if (GetCreateParams().variant == NDynamicsIDs::kLimiterVariantMultibandBand)
        modeFlags |= kParentIsMultiband | kBandMode;
    else if (GetCreateParams().variant == NDynamicsIDs::kLimiterVariantMasteringBand)
        modeFlags |= kBandMode;
    if (NDynamicsIDs::Is(pluginID, NDynamicsIDs::kLimiterMB) || NDynamicsIDs::Is(pluginID, NDynamicsIDs::kMasteringHost))
        modeFlags |= kOwnIsSibling;
    bool const band = IsBandMode();
    metersEnabled = NAudioPlugin_Meters;
    trueHold = true;
    // Mode 3 is Fast in ModeNames.
    attackMode = 3;
    releaseMode = 3;
    if (GetCreateParams().module != nullptr)
        engine.Create(*GetCreateParams().module);

    // Each mode sets up its own parameters here, and AnyChangeNotify and ProcessLimiter branch on
    // the same mode. A parameter set up in one branch must be read only in that mode.
    if (band)
    {
        NParameterRange(bandThreshold, -12.0, 12.0, 0.0);
        bandThreshold.SetD(this, "Threshold", "threshold",
                           "<name>Threshold</name> determines the relative threshold of the band. Increase the value "
                           "to limit the band less and vice versa. Please note that the processor performs additional "
                           "processing and the real threshold value may be different.");
        NParameterRange(outputGain, -24.0, 24.0, 0.0);
        outputGain.SetD(this, "Output gain", "outputgain",
                        "<name>Output gain</name> defines the gain applied to the output signal. If you set the ratio "
                        "to 1:1 and custom shape is disabled, then the plugin works simply as a fast gain processor.");
        outputGain.shortName = "Output";
    }
    else
    {
        NParameterRange(inputGain, -24.0, 24.0, 0.0);
        inputGain.SetD(this, "Input gain", "gain",
                       "<name>Input gain</name> defines gain applied to the incoming signal. If you set the ratio to "
                       "1:1 and custom shape is disabled, then the plugin works simply as a fast gain processor.");
        inputGain.shortName = "Input";
        NParameterRange(ceiling, -24.0, 0.0, 0.0);
        ceiling.SetD(this, "Ceiling", "ceiling",
                     "<name>Ceiling</name> defines gain applied to the output signal after the saturation. Therefore "
                     "this defines the maximum level that the output can reach.");
        // This value is squared in AnyChangeNotify, so the range 0.01 to 1 becomes a threshold
        // level of 0.0001 to 1.
        NParameterRange(threshold, 0.01, 1.0, 1.0);
        threshold.SetD(this, "Threshold", "threshold1", Documentation("D_Threshold"));
    }
    NParameterRange(kneeSize, 0.0, 1.0, 1.0);
    kneeSize.SetD(this, "Knee size", "kneesize1", "<name>Knee size</name> defines size of the knee.");
    advanced.SetG(this, "Advanced", "Advanced",
                  "<name>Advanced panel</name> contains more advanced parameters defining how the plugin determines "
                  "the level of the source signal, dynamic shape transformation etc.",
                  0);
    NParameterRange(attack, 0.0, 0.1, 0.0);
    attack.SetD(this, "Attack", "attack", Documentation("D_Attack"));
    NParameterRange(release, 0.001, 0.5, 0.001);
    release.SetD(this, "Release", "release", Documentation("D_Release"));
    NParameterRange(peakHold, 0.0, 0.05, 0.0);
    peakHold.SetD(this, "Peak hold", "peakhold", Documentation("D_PeakHold"));
    peakHold.presentation32 = 800;
    // A ratio of 1 looks ahead by the longer of attack and peak hold; 0 gives no look-ahead and so
    // no latency from it.
    NParameterRange(lookAheadRatio, 0.0, 4.0, 1.0);
    lookAheadRatio.SetD(this, "Look-ahead", "LookAheadRatio", Documentation("D_LookAhead"));
    lookAheadRatio.presentation32 = 6;
    lookAheadRatio.SetFlag(NParameterFlags::SubBlockAutomation, false);
    shapeMode.SetE(this, "Mode", "shapemode", Documentation("D_ShapeMode"), 1);
    character.SetE(this, "Character", "character",
                   "<name>Character</name> defines the sound character. <value>Crisp</value> provides sharper results "
                   "with some amount of saturation. <value>Clean</value> usually provides more transparent results.",
                   0);
    character.presentation32 = 6;
    if (!band)
    {
        // The group shows the panel only: it stores nothing, and its ID differs from Dry/Wet's
        // by more than letter case, so "saturation" finds Dry/Wet whatever the lookup's case rule.
        saturationGroup.SetG(this, "Saturation", "SaturationPanel",
                             "<name>Saturation panel</name> contains parameters of the saturation processor performed "
                             "after the limiting.Saturation can smoothen the result adding some higher harmonics and "
                             "generally increase the overall loudness even more, however it distorts the signal too.",
                             0);
        saturationGroup.color = NDynamicsIDs::kSaturationColor;
    }
    NParameterRange(saturation, 0.0, 1.0, 0.0);
    // Both modes use the ID "saturation" for the amount; only the label and the help text differ.
    if (band)
        saturation.SetD(this, "Saturation", "saturation",
                        "<name>Saturation</name> controls the amount of saturation performed after the "
                        "limiting.Saturation can smooth out the result adding some higher harmonics and can generally "
                        "increase the overall loudness even more, however it distorts the signal too.");
    else
        saturation.SetD(this, "Dry/Wet", "saturation",
                        "<name>Dry/Wet</name> defines the ratio between dry and saturated signal.");
    saturation.color = NDynamicsIDs::kSaturationColor;
    if (!band)
    {
        // The lower bound is tiny but not zero. ProcessLimiter squares it in double precision,
        // where 1e-80 is still distinct from zero.
        NParameterRange(saturationThreshold, 1e-40, 1.0, 1e-40);
        saturationThreshold.SetD(this, "Threshold", "saturationthreshold",
                                 "<name>Threshold</name> determines the minimal signal level above which the "
                                 "saturation starts to apply.");
        saturationMode.SetE(this, "Mode", "saturationmode",
                            "<name>Mode</name> defines the saturation shape. Generally the later modes are more "
                            "\"crunchy\".",
                            0);
    }
    // The amount ramps every block; the others recompute the engine through AnyChangeNotify.
    NParameterNotifyOwner(saturation, false);
    // These three values are the inputs of LookAheadLength besides the sample rate, so a change to
    // one of them can change the latency.
    for (NParameter* p : {static_cast<NParameter*>(&attack), static_cast<NParameter*>(&peakHold),
                          static_cast<NParameter*>(&lookAheadRatio)})
        p->OnChange.Add(static_cast<NAudioPlugin*>(this), &NAudioPlugin::OnNotifyLatencyChangeContinuous);
    // Starts the ramp memory at the current amount, so the first block does not fade in from an
    // unrelated value.
    previousAmount = *saturation.processing;
}

// Rebuilds the whole engine setup from the parameters' processing values. It depends on the band
// offset and shared factor set by a parent, and on the look-ahead room reserved in
// SetupBasicPlugin.
void NLimiterPlugin::AnyChangeNotify()
{
    double const k = kDecibelToLn;
    double const fs = GetProcessingRate();
    bool const band = IsBandMode();

    // Reused storage: the shape keeps its point room, so a block-start rebuild allocates nothing.
    NDynamicsProcessorAdvanced::Settings& s = settings;
    // The qualified call resets the follower's settings only, which leaves the shape points in
    // place for reuse. Fields beyond the follower's therefore have to be set explicitly below.
    s.NDynamicsProcessorFollower::Settings::InitDefaults();
    s.Mix = 1.0;
    s.MakeupGain = 1.0;
    s.Invert = false;
    s.UseDisplayShape = true;
    s.SampleRate = fs;
    s.Attack = *attack.processing;
    s.Release = *release.processing;
    s.PeakHold = *peakHold.processing;
    if (band)
    {
        // The parent's offset and the band's own Threshold add up in dB before conversion to a
        // linear level. An offset of -6 with Threshold 0 gives about 0.5, and a shared factor of
        // 0.5 brings that to about 0.25. Without a shared factor the level stands as it is.
        double t = std::exp((bandThresholdOffset + *bandThreshold.processing) * k);
        if (sharedThresholdFactor != nullptr)
            t *= *sharedThresholdFactor;
        thresholdLevel = t;
    }
    else
    {
        // Squaring gives finer control at low levels: a parameter value of 0.5 sets the level to
        // 0.25.
        double const v = *threshold.processing;
        thresholdLevel = v * v;
    }
    double const T = thresholdLevel;
    s.Threshold = T;
    s.RMSLength = 0.0;
    // The clamp keeps the number within the eight entries of ModeNames before it is cast to the
    // enum.
    s.AttackMode = NAttackReleaseProcessorMode::Enum(std::clamp(int(attackMode), 0, 7));
    s.ReleaseMode = NAttackReleaseProcessorMode::Enum(std::clamp(int(releaseMode), 0, 7));
    s.TrueHold = trueHold;
    s.ReleaseTimeMode = NReleaseTimeProcessorMode::Enum(0);
    // The plain limiter takes its gain at the input and uses automatic makeup; a band takes its
    // gain at the output and leaves makeup off.
    s.InputGain = band ? 1.0 : std::exp(*inputGain.processing * k);
    s.OutputGain = band ? std::exp(*outputGain.processing * k) : 1.0;
    s.AutoMakeup = band ? 0.0 : 1.0;
    s.ShapeMode = std::clamp(int(*shapeMode.value.value), 0, 2);

    // The shape needs exactly three points. After the first rebuild the count already fits, so
    // neither loop runs and the existing items are only overwritten.
    auto& points = s.Shape.points;
    while (points.GetCount() < 3)
        points.Add(new NEnvelopeItem());
    while (points.GetCount() > 3)
        points.Delete(points.GetCount() - 1);
    NEnvelopeItem a(0.0, 0.0, 0.0);
    a.flags = uint8_t(a.flags & ~(NEnvelopeItem::kFixedX | NEnvelopeItem::kFixedY));
    // The three points form the limiting curve: 1:1 from 0 up to T, then flat up to input 1. With
    // T = 0.25, inputs of 0.25 and 1 both map to 0.25 apart from the knee. At T = 1 the last two
    // points coincide and the line stays 1:1.
    NEnvelopeItem b(T, T, 0.0);
    b.SmoothX1 = *kneeSize.processing;
    b.SmoothX2 = *kneeSize.processing;
    // Clean differs from Crisp only in this flag of the knee point.
    if (*character.value.value == kCharacterClean)
        b.flags = uint8_t(b.flags & ~NEnvelopeItem::kProportional);
    NEnvelopeItem c(1.0, T, 0.0);
    c.flags = uint8_t(c.flags | NEnvelopeItem::kFixedX);
    s.Shape.Point(0) = a;
    s.Shape.Point(1) = b;
    s.Shape.Point(2) = c;
    auto& shown = s.DisplayShape.points;
    while (shown.GetCount() < 3)
        shown.Add(new NEnvelopeItem());
    while (shown.GetCount() > 3)
        shown.Delete(shown.GetCount() - 1);
    // UseDisplayShape is set, so the display shape has to receive the same three points as the
    // processing shape.
    for (int i = 0; i < 3; ++i)
        s.DisplayShape.Point(i) = s.Shape.Point(i);

    latency = LookAheadLength(*attack.processing, *peakHold.processing, *lookAheadRatio.processing, fs);
    // The cap keeps the delay lines within the room SetupBasicPlugin reserved, so a longer setting
    // cannot make them grow on the audio thread.
    engine.lookAhead = std::min(latency, std::max(reservedLookAhead, 0));
    engine.link = 0.0;
    engine.Bypass = false;
    engine.Initialize(s);
    // Must follow Initialize, so that the channel states are prepared against the new settings and
    // look-ahead.
    for (auto& st : voice.states)
        engine.InitializeState(*st);
}

void NLimiterPlugin::SetupBasicPlugin()
{
    NAudioPlugin::SetupBasicPlugin();
    double const fs = GetProcessingRate();
    // Block length and report switches are set before Reset, so the engine has them when it resets
    // for this rate.
    engine.maximumBlockLength = std::max(GetMaxBlockSize(), 1);
    engine.ReportGains = NAudioPlugin_Meters;
    engine.ReportLevels = NAudioPlugin_Meters;
    engine.Reset(fs);
    // Rounding up gives at least the length that LookAheadLength's rounding to nearest yields for
    // the same time. AnyChangeNotify caps the look-ahead with this value, so it must be known
    // first.
    reservedLookAhead = int(std::ceil(kMaxLookAheadSeconds * fs)) + 1;
    voice.Setup(*this);
    // Make room in every line for the longest look-ahead once, so that changes on the audio
    // thread only move within it (twice over: a length change first rotates the ring).
    for (auto& st : voice.states)
    {
        st->delay.Reserve(2 * reservedLookAhead + 2);
        st->delay.SetCountZeroIfChanged(0);
    }
    // Comes after voice.Setup and the reservation because it initializes the states created there
    // and reads reservedLookAhead.
    AnyChangeNotify();
    if (metersEnabled)
    {
        Meters2.lock = &metersLock;
        Meters2.maxBlockSize = std::max(GetMaxBlockSize(), 1);
        Meters2.Initialize(GetChannelCount(), fs);
        Meters2.Reset();
    }
}

void NLimiterPlugin::ReleaseAudioStorage()
{
    // Swapping with an empty temporary frees the memory, which clear() would not promise. With no
    // pointers left, ProcessLimiter and ProcessSpace count zero channels and return without
    // touching a state.
    decltype(voice.pointers)().swap(voice.pointers);
    decltype(voice.states)().swap(voice.states);
    decltype(voice.saturationStates)().swap(voice.saturationStates);
    NAudioPlugin::ReleaseAudioStorage();
}

void NLimiterPlugin::NVoice::Setup(NLimiterPlugin& owner)
{
    int const channels = std::max(int(owner.GetChannelCount()), 0);
    // Existing states are kept and reset, missing ones are created and surplus ones destroyed, so
    // Setup can be repeated with another channel count.
    while (int(states.size()) < channels)
        states.push_back(std::make_unique<NDynamicsProcessorAdvanced::State>());
    states.resize(size_t(channels));
    pointers.resize(size_t(channels));
    for (int c = 0; c < channels; ++c)
    {
        owner.engine.ResetState(*states[size_t(c)]);
        // The raw pointers only mirror the owning list because the engine takes a plain pointer
        // array. They must be refreshed whenever the states change.
        pointers[size_t(c)] = states[size_t(c)].get();
    }
    saturationStates.assign(size_t(channels), NSaturationState());
}

int NLimiterPlugin::AllocateVoice(NVoiceData* data)
{
    // With null this only reports the size needed. Otherwise it constructs the voice in the
    // caller's memory, which must be large enough and suitably aligned for NVoice.
    if (data != nullptr)
    {
        auto* v = new (data) NVoice();
        v->saturation.Initialize(0, 0.0, 1, 1);
    }
    return int(sizeof(NVoice));
}

int NLimiterPlugin::CreateVoice(NVoiceInfo const&, NVoiceData* data)
{
    auto& v = *static_cast<NVoice*>(data);
    // Expects a voice already constructed by AllocateVoice. It then gets the same delay room as
    // the built-in voice and is initialized with the engine's current settings.
    v.Setup(*this);
    for (auto& st : v.states)
    {
        st->delay.Reserve(2 * reservedLookAhead + 2);
        engine.InitializeState(*st);
    }
    return 1;
}

int NLimiterPlugin::ProcessVoice(NVoiceInfo const&, NVoiceData* data, float** in, float** out, int n, char)
{
    // Reporting is off here, so these voices do not write to the meters.
    ProcessLimiter(*static_cast<NVoice*>(data), in, out, n, false);
    return 0;
}

void NLimiterPlugin::ProcessBasicPlugin(float** in, float** out, int n)
{
    ProcessLimiter(voice, in, out, n, true);
}

// Feeds silence through the engine for the built-in voice, so its envelopes and delay lines keep
// moving while there is no input. The saturation states are not touched.
void NLimiterPlugin::ProcessSpace(int n)
{
    int const channels = std::min(GetChannelCount(), int(voice.pointers.size()));
    if (channels > 0 && n > 0)
        engine.ProcessChannelsSilence(n, channels, voice.pointers.data());
}

void NLimiterPlugin::ProcessLimiter(NVoice& v, float** in, float** out, int n, bool report)
{
    // Limited to the channels that have a state, so a channel count that differs from the last
    // setup cannot index past the lists.
    int const channels = std::min(GetChannelCount(), int(v.pointers.size()));
    if (n < 1 || channels < 1)
        return;
    engine.ProcessChannels(in, out, in, n, channels, v.pointers.data(), 0);

    double const m1 = *saturation.processing;
    double const m0 = previousAmount;
    bool const ramp = std::fabs(m1 - m0) >= 1e-10;
    double const start = ramp ? m0 : m1;
    // The amount moves linearly over the block: from 0 to 0.5 in 100 samples the step is 0.005,
    // the last sample uses 0.495 and the next block starts at 0.5. The early return above
    // guarantees that n is not zero.
    double const step = ramp ? (m1 - m0) / n : 0.0;
    previousAmount = m1;
    // A ramp down to 0 still counts as active, otherwise the saturation would stop abruptly
    // instead of fading out.
    bool const active = ramp || std::fabs(m1) >= 1e-10;

    if (IsBandMode())
    {
        if (active)
        {
            v.saturation.Initialize(0, 0.0, 1, 1);
            double const g = thresholdLevel;
            // Scaling by the inverse threshold lets the saturator see the band's limit as 1, and g
            // scales the result back. With g = 0.25, a sample of 0.2 enters as 0.8. The lower
            // bound of 1e-30 avoids a division by zero and keeps the inverse within float range.
            float const inv = float(1.0 / std::max(g, 1e-30));
            for (int c = 0; c < channels; ++c)
            {
                NSaturationState& st = v.saturationStates[size_t(c)];
                float* x = out[c];
                // The ramp restarts for each channel, so all channels get the same amount at the
                // same sample.
                double m = start;
                for (int i = 0; i < n; ++i, m += step)
                {
                    float const y = v.saturation.ProcessSample(st, x[i] * inv);
                    x[i] = float(x[i] - m * x[i] + m * g * y);
                }
            }
        }
        // A band has no clip after it: keep a non-finite input from escaping.
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                if (!std::isfinite(out[c][i]))
                    out[c][i] = 0.0f;
    }
    else
    {
        if (active)
        {
            double const t = *saturationThreshold.processing;
            v.saturation.Initialize(*saturationMode.value.value, t * t, 1, 1);
            for (int c = 0; c < channels; ++c)
                v.saturation.ProcessSamples(v.saturationStates[size_t(c)], out[c], out[c], n, start, step);
        }
        float const gc = float(std::min(std::exp(*ceiling.processing * kDecibelToLn), 1.0));
        ceilingValue = gc;
        for (int c = 0; c < channels; ++c)
        {
            // The clip must come before the gain. With a gain of 0.5, a sample of 1.7 becomes 1
            // and then 0.5; in the other order it would leave at 0.85, above the ceiling.
            ClipUnity(out[c], n);
            if (std::fabs(gc - 1.0f) >= 1e-10f)
                for (int i = 0; i < n; ++i)
                    out[c][i] *= gc;
        }
    }

    if (!report || !NAudioPlugin_Meters)
        return;
    // Several channels may share one detector state. With one reporting state, the modulo sends
    // all channels to state 0. The minimum of 1 avoids a modulo by zero.
    int const detectorStates = std::max(engine.reportChannelCount, 1);
    constexpr int kMaxReport = 64;
    float* buffers[kMaxReport] = {};
    int const reported = std::min(channels, kMaxReport);
    bool levels = true;
    for (int c = 0; c < reported; ++c)
    {
        auto& st = *v.pointers[size_t(c % detectorStates)];
        // A report shorter than the block counts as missing, and one missing channel skips the
        // whole level report. The gain report below is checked separately.
        buffers[c] = st.levelReport.GetCount() >= n ? st.levelReport.data : nullptr;
        levels = levels && buffers[c] != nullptr;
    }
    if (levelDetectorReport && levels)
        ProcessLevelDetectorReport(*this, buffers, n, reported);
    bool gains = true;
    for (int c = 0; c < reported; ++c)
    {
        auto& st = *v.pointers[size_t(c % detectorStates)];
        buffers[c] = st.gainReport.GetCount() >= n ? st.gainReport.data : nullptr;
        gains = gains && buffers[c] != nullptr;
    }
    if (!gains)
        return;
    // A busy meter lock drops this block's meter values only.
    if (metersEnabled)
        GainReductionView.TryFeed(buffers, n, std::min(int(Meters2.channelCount), reported));
    if (gainReport)
        ProcessGainReport(*this, buffers, n, reported);
}

void NLimiterPlugin::ProcessUpdate()
{
    try
    {
        NAudioPlugin::ProcessUpdate();
        // The meters are refreshed only while an editor exists. An NException ends this update
        // quietly, and the next call starts afresh.
        if (metersEnabled && editor != nullptr)
            Meters2.Update();
    }
    catch (NException const&)
    {
    }
    catch (std::exception const&)
    {
        NFATALEXCEPTION(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>("NDynamicsPlugin::ProcessUpdate")));
    }
}

void NLimiterPlugin::SetupGUI()
{
    NAudioPlugin::SetupGUI();
    if (metersEnabled)
        Meters2.LoadUpdateGUI();
}

void NLimiterPlugin::Store(NXmlStore& store)
{
    NAudioPlugin::Store(store);
    engine.Store(store, 1);
    NXmlItem* item = store.GetItem();
    if (item == nullptr)
        return;
    bool const loading = store.IsLoading();
    NStringAndHashT<24> const trueHoldKey("TrueHold");
    NStringAndHashT<24> const attackKey("AttackMode");
    NStringAndHashT<24> const releaseKey("ReleaseMode");
    if (loading)
    {
        trueHold = item->HasAttribute(trueHoldKey) ? item->GetAttribute().GetInt8() != 0 : true;
        attackMode = item->HasAttribute(attackKey) ? ParseModeName(item->GetAttribute().GetString(), 3) : 3;
        releaseMode = item->HasAttribute(releaseKey) ? ParseModeName(item->GetAttribute().GetString(), 3) : 1;
    }
    else
    {
        // Only false is written, because loading treats a missing TrueHold as true.
        if (!trueHold)
            item->SetAttribute(trueHoldKey, NVariant(int8_t(0)));
        item->SetAttribute(attackKey, NVariant(NStringT<60>(ModeNames[std::clamp(int(attackMode), 0, 7)])));
        item->SetAttribute(releaseKey, NVariant(NStringT<60>(ModeNames[std::clamp(int(releaseMode), 0, 7)])));
    }
    NXmlItem* shapes = item->GetSubItem(NStringT<60>("CustomShapes"));
    // Tested after the modes have been loaded, so the mode just read decides whether a custom
    // curve is read with it.
    if (attackMode >= 6)
    {
        NXmlStore sub(shapes->GetSubItem(NStringT<60>("CustomAttackShape")), store.flags);
        engine.attackCurve.Store(sub, 1);
    }
    if (releaseMode >= 6)
    {
        NXmlStore sub(shapes->GetSubItem(NStringT<60>("CustomReleaseShape")), store.flags);
        engine.releaseCurve.Store(sub, 1);
    }
    // The element is fetched even when neither mode is custom, so an empty one is removed again.
    if (shapes->attributes.count == 0 && shapes->children.count == 0)
        shapes->Delete();
    if (metersEnabled)
    {
        NXmlItem* metersItem = item->GetSubItem(NStringT<60>("NDynamicsMeters2"));
        {
            NXmlStore sub(metersItem, store.flags);
            Meters2.Store(sub);
        }
        if (metersItem->attributes.count == 0 && metersItem->children.count == 0)
            metersItem->Delete();
    }
}

// The object is created on the heap and handed out by reference, so its receiver has to end its
// lifetime.
NAudioPlugin& NLimiterPluginBasicInterface_Create(NPluginCreateParams& params)
{
    return *new NLimiterPluginBasic(params);
}

NAudioPlugin& NLimiterPluginInterface_Create(NPluginCreateParams& params)
{
    return *new NLimiterPlugin(params);
}
