/*
 * Sets up a modulator: it gives the parameters their ranges, texts and defaults, prepares the
 * detectors, envelope and random state for a sample rate, and reacts to changes of its switches
 * and times. The constructor calls SetUndefined for the defaults and then attaches the change
 * handlers; InitializeSubSystem creates the parameters of the signal shape and the envelope, and
 * Initialize resets the running state for the owner's processing rate. Much of the work depends on
 * HasAudioInput, since without it the follower and detector parameters keep the bare ranges from
 * their constructors. Handlers for time changes do no work themselves but raise flags, which
 * Initialize clears.
 */
#include "plugin/modulators/NLFO.h"

#include <cmath>

#include "base/core/NLockerT.h"
#include "base/core/NRandT.h"
#include "system/module/NGlobals.h"

namespace
{
using Storage = NTypeStorage<double, double>;

// Range first (the steps follow from it), then the default, which the
// value also takes.
template <class P>
void SetRange(P& p, double lo, double hi, double def)
{
    using T = std::remove_pointer_t<decltype(p.value.value)>;
    // T is the type the parameter stores, so integer parameters pass through double here and are
    // converted back: 12.0 is stored as 12.
    p.value.minimum = T(lo);
    p.value.maximum = T(hi);
    p.value.defaultValue = T(def);
    *p.value.value = T(def);
    // Called last, when the limits, the default and the value all agree.
    p.value.OnRangeChanged();
}

// The three-bit display level of continuous parameters; list and integer
// parameters keep their own option bits (storing by name among them).
template <class P>
void SetDisplayLevel(P& p, int level)
{
    // A parameter type without optionBits is left untouched. Otherwise the low three bits are
    // replaced and the rest kept: bits 10 with level 1 give 8 + 1 = 9. The level must lie in 0..7,
    // or it would spill into the other bits.
    if constexpr (requires { p.optionBits; })
        p.optionBits = uint8_t((p.optionBits & ~0x7u) | unsigned(level));
}

// The range is set before SetD, so the parameter already has its limits and default when it
// receives its name and help. A null short name leaves the parameter's own in place.
template <class P>
void Make(P& p, char const* name, NStringT<60> const& help, double lo, double hi, double def, double origin = 0.0,
          int level = 0, char const* shortName = nullptr)
{
    SetRange(p, lo, hi, def);
    p.value.origin = origin;
    p.SetD(nullptr, name, "~", help);
    SetDisplayLevel(p, level);
    if (shortName != nullptr)
        p.shortName = shortName;
}

// The integer counterpart of the helper above. The default goes in twice, through SetRange as the
// current value and through SetI as an argument.
template <class P>
void MakeInt(P& p, char const* name, NStringT<60> const& help, int lo, int hi, int def, double origin, int level)
{
    SetRange(p, lo, hi, def);
    p.value.origin = origin;
    p.SetI(nullptr, name, "~", help, def);
    SetDisplayLevel(p, level);
}

NStringT<60> Doc(char const* key)
{
    return NGetGlobals().LoadDocumentation(NStringT<60>(key));
}

// Joined by the compiler: every instance's help text is the same literal.
#define ZN_LFO_MODULATION_HELP(what)                                                                                  \
    NStringT<60>("<name>LFO modulation</name> defines the amount of LFO modulation to be applied in addition to " what \
                 ". With 0% the modulator uses only the follower; with 100% the modulator does the same job as if "   \
                 "the modulator were in <value>Normal</value> mode. To set the LFO parameters switch to normal mode " \
                 "temporarily.")

char const* const kPhaseHelp =
    "<name>Phase</name> defines the offset from zero of the signal curve. By default it is 75%, because when you look "
    "at common oscillator shapes, such as a sine or triangle, at position 75% its value is minimal. Then when you look "
    "at the right side, the value is growing up to the 25%, where it becomes the maximum.";
char const* const kIntervalHelp =
    "<name>Interval</name> defines the size of the interval from the oscillator shape in addition to "
    "<control>Phase</control>. As a result, phase defines where you start on the shape and interval specifies size of "
    "the window on the shape. Default value is 50% as for example sine grows from minimum to maximum in 50% of the "
    "period.";
char const* const kMaximizeHelp =
    "<name>Maximize</name> enables threshold-based maximization. Normally the input signal is used to drive the level "
    "follower. In this mode however each input sample is treated as 0 or 1, depending on whether it is below or above "
    "the threshold. As a result you can get very fast and sharp transitions.";

// Decimal logarithms of 20 and 20000. The pitch limits are stored on this scale, so equal steps
// are equal frequency ratios, and 3.0 means 1000.
constexpr double kLog20 = 1.3010299956639813;
constexpr double kLog20000 = 4.301029995663981;
} // namespace

// ---- groups: built bare ----

NAudioPlugin::NLFOFollowerSettings::NLFOFollowerSettings()
    : LFOModulation(Storage(0.0), 0.0, 1.0), Attack(Storage(0.0), 0.0, 1.0), Release(Storage(0.0), 0.0, 1.0),
      Hold(Storage(0.0), 0.0, 1.0), RMSLength(Storage(0.0), 0.0, 1.0), Delay(Storage(0.0), 0.0, 1.0),
      PhaseShift(Storage(0.0), 0.0, 1.0), IntervalSize(Storage(0.0), 0.0, 1.0), LevelMinLine(NStringT<60>("Level Min"), LevelMin.value.value),
      LevelMaxLine(NStringT<60>("Level Max"), LevelMax.value.value), Threshold(Storage(1.0), 0.0, 1.0),
      BandPassQ(Storage(0.0), 0.0, 1.0), LogView(Meters2), LinearView(Meters2), WaveformView(Meters2)
{
}

// The 0..1 ranges are placeholders that SetUndefined replaces. It does so for the phase, interval
// and LFO modulation in any case, but for the detector's times and Q only when there is an audio
// input.
NAudioPlugin::NLFOEnvelopeSettings::NLFOEnvelopeSettings()
    : LFOModulation(Storage(0.0), 0.0, 1.0), PhaseShift(Storage(0.0), 0.0, 1.0), IntervalSize(Storage(0.0), 0.0, 1.0),
      ThresholdOnLine(NStringT<60>("On"), ThresholdOn.value.value),
      ThresholdOffLine(NStringT<60>("Off"), ThresholdOff.value.value), Attack(Storage(0.0), 0.0, 1.0),
      Release(Storage(0.0), 0.0, 1.0), Hold(Storage(0.0), 0.0, 1.0), RMSLength(Storage(0.0), 0.0, 1.0),
      BandPassQ(Storage(0.0), 0.0, 1.0), LogView(Meters2), LinearView(Meters2), WaveformView(Meters2)
{
}

// All five ranges are placeholders; SetUndefined replaces them whether or not there is an audio
// input.
NAudioPlugin::NLFORandomSettings::NLFORandomSettings()
    : LFOModulation(Storage(0.0), 0.0, 1.0), Speed(Storage(0.0), 0.0, 1.0), Smoothness(Storage(0.0), 0.0, 1.0),
      PhaseShift(Storage(0.0), 0.0, 1.0), IntervalSize(Storage(0.0), 0.0, 1.0)
{
}

// The four frequencies start at one value inside the logarithmic range, and SetUndefined then
// spreads them to their separate defaults. The FFT size has a bare 0..1 range until it becomes an
// exponent of 8..14 there.
NAudioPlugin::NLFOPitchSettings::NLFOPitchSettings()
    : LFOModulation(Storage(0.0), 0.0, 1.0), MinFrequency(Storage(2.6434526764861874), kLog20, kLog20000),
      MaxFrequency(Storage(2.6434526764861874), kLog20, kLog20000),
      MinFrequencyRec(Storage(2.6434526764861874), kLog20, kLog20000),
      MaxFrequencyRec(Storage(2.6434526764861874), kLog20, kLog20000), PitchDetectionMode(NPitchDetectionMode::Names, int(NPitchDetectionMode::KeywordCount), NTypeStorage<int, int>()),
      Stabilization(Storage(0.0), 0.0, 1.0), Speed(Storage(0.0), 0.0, 1.0), Threshold(Storage(0.0), 0.0, 1.0),
      Accuracy(Storage(0.0), 0.0, 1.0), FFTSize(NTypeStorage<int, int>(0), 0, 1), AutoTuneSpeed(Storage(0.0), 0.0, 1.0),
      AutoTuneDepth(Storage(0.0), 0.0, 1.0)
{
}

NAudioPlugin::NLFOPitchSettings::~NLFOPitchSettings() = default;

// ---- the modulator ----

NAudioPlugin::NLFO::NLFO(NAudioPlugin& plugin_)
    : NParameterAccessSetT<NLFOParameter>(&plugin_), owner(&plugin_), Frequency(Storage(0.0), 0.0, 1.0),
      PitchModulation(Storage(0.0), 0.0, 1.0), TransientModulation(Storage(0.0), 0.0, 1.0)
{
    // Every parameter of a modulator reaches the host only through AddAutomation.
    SetUndefined();
    // Both option bits are settled before InitParameters and Update run, so those calls already
    // see them.
    Sync.options |= NAudioPluginHostSync::kCountLater;
    Sync.options &= ~NAudioPluginHostSync::kModify;
    Sync.InitParameters(nullptr);
    Sync.Update();
    // Attached after SetUndefined, so the defaults written during construction cannot reach these
    // handlers. Plain Add is enough because the constructor runs once per object.
    NLFOFollowerSettings& f = FollowerSettings;
    for (NParameter* p : {static_cast<NParameter*>(&f.Attack), static_cast<NParameter*>(&f.Release),
                          static_cast<NParameter*>(&f.Hold), static_cast<NParameter*>(&f.RMSLength),
                          static_cast<NParameter*>(&f.Delay)})
        p->OnChangeProcessing().Add(this, &NLFO::OnNeedFollowerInitialization);
    // The envelope's detector has its own flag, so a change to its times does not ask the follower
    // to start over. It has no delay, hence four parameters instead of five.
    NLFOEnvelopeSettings& e = EnvelopeSettings;
    for (NParameter* p : {static_cast<NParameter*>(&e.Attack), static_cast<NParameter*>(&e.Release),
                          static_cast<NParameter*>(&e.Hold), static_cast<NParameter*>(&e.RMSLength)})
        p->OnChangeProcessing().Add(this, &NLFO::OnNeedEnvelopeInitialization);
}

NAudioPlugin::NLFO::~NLFO()
{
    // No handler of ours runs while the members go.
    Clear();
}

// Returns 0 without an owner or an input bus, 1 for a single bus and 2 for two or more, so three
// buses still give 2.
int NAudioPlugin::NLFO::GetAudioInputMode() const noexcept
{
    if (owner == nullptr || owner->inputBusCount <= 0)
        return 0;
    return owner->inputBusCount >= 2 ? 2 : 1;
}

// Tests the pointers from the outside in, so a modulator whose owner has no shared data yet
// answers false instead of dereferencing null.
bool NAudioPlugin::NLFO::HasFeedbackChannels() const noexcept
{
    return owner != nullptr && owner->shared != nullptr && owner->shared->feedback != nullptr;
}

// Puts the settings back to their defaults. It may run again after construction, so it must not
// add handlers or state twice. The random and pitch groups are built in any case; the follower
// group and the envelope's detector need an audio input.
void NAudioPlugin::NLFO::SetUndefined()
{
    NParameterAccessSetT<NLFOParameter>::SetUndefined();
    Enabled.SetB(nullptr, "Enabled", "~", NStringT<60>(), 0, NParameterButtonType::Plain, 0);
    // Mirrors the switch that was just set to off, so OnLFOEnableChanged can tell a real change
    // from a repeated notification.
    EnabledState = 0;
    // Duplicates are avoided because each further call of this method passes here again; a second
    // entry would run the handler twice for one change.
    Enabled.OnChangeProcessing().AddAvoidDuplicates(owner, &NAudioPlugin::OnUpdateAnyLFOProcessing);
    Enabled.OnChangeProcessing().AddAvoidDuplicates(this, &NLFO::OnLFOEnableChanged);
    RestoreWhenDisabled = false;
    PhaseSyncGroup = 0;
    Make(Frequency, "Frequency", NStringT<60>("<name>Frequency</name> defines the modulation speed."), 0.001, 100.0,
         1.0);
    LFOPhase = 1.0;
    FollowerLevel = EnvelopeLevel = 0.0;
    SideChain.SetB(nullptr, "Side-chain", "~",
                   NStringT<60>("<name>Side-chain input</name> makes the modulator analyze the side-chain input "
                                "instead of the regular input."),
                   0, NParameterButtonType::Enum(1), 0);
    FeedbackChannel = 0;
    MIDIResetParameter.SetB(nullptr, "MIDI reset parameter", "~", NStringT<60>(), 0, NParameterButtonType::Plain, 0);
    MIDIResetParameterWasOn = false;
    ArpReset = false;
    Mode = 0;
    TransientMode = 0;
    // Fetched once and used for both the follower and the envelope's detector, which share these
    // texts.
    NStringT<60> const attackHelp = Doc("D_Attack");
    NStringT<60> const releaseHelp = Doc("D_Release");
    NStringT<60> const holdHelp = Doc("D_PeakHold");
    // The follower's table names it for "RMS length" too.
    NStringT<60> const rmsHelp = Doc("D_RMSLength");

    NLFOFollowerSettings& f = FollowerSettings;
    if (HasAudioInput())
    {
        // Dynamics exists only once Initialize or SetMode has created it, so there may be nothing
        // to reset.
        if (Dynamics)
        {
            Dynamics->followerSettings.InitDefaults();
            Dynamics->follower.InitDefaults();
            Dynamics->InitDefaults();
        }
        Make(f.LFOModulation, "LFO modulation", ZN_LFO_MODULATION_HELP("the follower"), 0.0, 1.0, 0.0);
        Make(f.LevelMin, "Level min", NStringT<60>("<name>Level min</name> is the input level mapped to the bottom."),
             -120.0, 0.0, -50.0);
        // Upper limits get the origin 1.0 where lower limits keep 0.0. The band-pass and pitch
        // pairs below follow the same pattern.
        Make(f.LevelMax, "Level max", NStringT<60>("<name>Level max</name> is the input level mapped to the top."),
             -120.0, 0.0, 0.0, 1.0);
        Make(f.Attack, "Attack", attackHelp, 0.0, 1.0, 0.01);
        Make(f.Release, "Release", releaseHelp, 0.0, 10.0, 0.1);
        Make(f.Hold, "Hold", holdHelp, 0.0, 10.0, 0.0);
        Make(f.RMSLength, "RMS length", rmsHelp, 0.0, 1.0, 0.01, 0.0, 1);
        Make(f.Delay, "Delay", NStringT<60>("<name>Delay</name> delays the follower's output."), 0.0, 10.0, 0.0, 0.0, 1);
        // Applied at once rather than at the point's sample.
        f.Delay.SetFlag(NParameterFlags::Discrete, true);
        Make(f.PhaseShift, "Phase", NStringT<60>(kPhaseHelp), 0.0, 1.0, 0.75, 0.0, 1);
        Make(f.IntervalSize, "Interval size", NStringT<60>(kIntervalHelp), 0.0, 2.0, 0.5, 0.0, 1);
        Make(f.Threshold, "Threshold", NStringT<60>(kMaximizeHelp), 0.0, 1.0, 0.025);
        Make(f.BandPassMin, "Bandpass min", NStringT<60>("<name>Minimum</name> is the detector's high-pass cut-off."),
             20.0, 20000.0, 20.0, 0.0, 1, "Min");
        Make(f.BandPassMax, "Bandpass max", NStringT<60>("<name>Maximum</name> is the detector's low-pass cut-off."),
             20.0, 20000.0, 20000.0, 1.0, 1, "Max");
        Make(f.BandPassQ, "Bandpass Q", NStringT<60>("<name>Q</name> is the resonance of both band-pass filters."),
             0.05, 10.0, 0.7071067811865476, 0.0, 1, "Q");
        Make(PitchModulation, "Pitch modulation",
             NStringT<60>("<name>Pitch modulation</name> blends the detected pitch into the level."), 0.0, 1.0, 0.0,
             0.0, 1);
        Make(TransientModulation, "Transient modulation",
             NStringT<60>("<name>Transient modulation</name> blends the transients into the level."), 0.0, 1.0, 0.0,
             0.0, 1);
        f.Maximize = false;
        f.FollowerMode = 2;
        f.ReleaseTimeMode = 0;
        f.Project = false;
    }

    NLFOEnvelopeSettings& e = EnvelopeSettings;
    Make(e.LFOModulation, "LFO modulation", ZN_LFO_MODULATION_HELP("the envelope"), 0.0, 1.0, 0.0, 0.0, 1);
    e.ActionOn = 0;
    e.ActionOff = 4;
    e.EnvelopeMode = 0;
    e.Trigger.SetB(nullptr, "Trigger", "~",
                   NStringT<60>("<name>Trigger</name> button servers for manual triggering. It can be associated to "
                                "other modulators as well for example, so it enables you to trigger the envelope "
                                "pretty much any way."),
                   0, NParameterButtonType::Plain, 0);
    e.ADSR.ImmediateRelease = false;
    e.ADSR.Settings.Attack = 0.02;
    e.ADSR.Settings.Release = 0.2;
    e.ADSR.Settings.Sustain = 1.0;
    // The processing copy takes over the edited settings at once, so both start with attack 0.02,
    // release 0.2 and sustain 1.0. It has to come after the three assignments.
    e.ADSR.Processing = e.ADSR.Settings;
    if (HasAudioInput())
    {
        // Replaces the mode 0 set above, since a threshold can start the envelope only when there
        // is a signal to measure.
        e.EnvelopeMode = 1;
        // The two defaults leave a gap of 20: a level rising past -40 starts the envelope, and it
        // must fall to -60 before the release. A level wavering around -40 therefore does not
        // retrigger it.
        Make(e.ThresholdOn, "Threshold on", NStringT<60>("<name>Threshold on</name> starts the envelope."), -80.0, 0.0,
             -40.0);
        Make(e.ThresholdOff, "Threshold off", NStringT<60>("<name>Threshold off</name> releases the envelope."), -80.0,
             0.0, -60.0);
        // The long names carry "Detector" to keep them apart from the envelope's own attack and
        // release; the short name drops it.
        Make(e.Attack, "Detector Attack", attackHelp, 0.0, 1.0, 0.01, 0.0, 0, "Attack");
        Make(e.Release, "Detector Release", releaseHelp, 0.0, 10.0, 0.01, 0.0, 0, "Release");
        Make(e.Hold, "Detector Hold", holdHelp, 0.0, 10.0, 0.02);
        Make(e.RMSLength, "RMS length", rmsHelp, 0.0, 1.0, 0.02);
        Make(e.BandPassMin, "Bandpass min", NStringT<60>("<name>Minimum</name> is the detector's high-pass cut-off."),
             20.0, 20000.0, 20.0, 0.0, 1, "Min");
        Make(e.BandPassMax, "Bandpass max", NStringT<60>("<name>Maximum</name> is the detector's low-pass cut-off."),
             20.0, 20000.0, 20000.0, 1.0, 1, "Max");
        Make(e.BandPassQ, "Bandpass Q", NStringT<60>("<name>Q</name> is the resonance of both band-pass filters."),
             0.05, 10.0, 0.7071067811865476, 0.0, 1, "Q");
        e.ReleaseTimeMode = 0;
    }
    e.Project = false;
    Make(e.PhaseShift, "Phase", NStringT<60>(kPhaseHelp), 0.0, 1.0, 0.75, 0.0, 1);
    Make(e.IntervalSize, "Interval size", NStringT<60>(kIntervalHelp), 0.0, 2.0, 0.5, 0.0, 1);

    NLFORandomSettings& r = RandomSettings;
    Make(r.LFOModulation, "LFO modulation", ZN_LFO_MODULATION_HELP("the random generator"), 0.0, 1.0, 0.0);
    Make(r.Speed, "Speed", NStringT<60>("<name>Speed</name> of the random changes relative to the tempo."), -10.0, 10.0,
         0.0, 0.5);
    Make(r.Smoothness, "Smoothness", NStringT<60>("<name>Smoothness</name> of the random curve."), 0.0, 1.0, 1.0);
    Make(r.PhaseShift, "Phase", NStringT<60>(kPhaseHelp), 0.0, 1.0, 0.75, 0.0, 1);
    Make(r.IntervalSize, "Interval size", NStringT<60>(kIntervalHelp), 0.0, 2.0, 0.5, 0.0, 1);
    r.Mode = 0;
    r.EachTargetDifferent = r.SyncToLFO = r.Project = r.TrueRandom = false;
    r.RandomTime = 0.0;

    NLFOPitchSettings& p = PitchSettings;
    Make(p.LFOModulation, "LFO modulation", ZN_LFO_MODULATION_HELP("the pitch detector"), 0.0, 1.0, 0.0);
    MakeInt(p.Shift.ShiftOctaves, "Shift octaves", NStringT<60>("<name>Octaves</name> shift the detected pitch."), -10, 10,
            0, 0.5, 0);
    MakeInt(p.Shift.ShiftSemitones, "Shift semitones", NStringT<60>("<name>Semitones</name> shift the detected pitch."),
            -24, 24, 0, 0.5, 0);
    Make(p.Shift.ShiftCents, "Shift cents", NStringT<60>("<name>Cents</name> shift the detected pitch."), -100.0, 100.0,
         0.0);
    p.Shift.ShiftCents.value.format = "{+0.1}";
    Make(p.MinFrequency, "Min frequency", NStringT<60>("<name>Min frequency</name> is the pitch mapped to the bottom."),
         kLog20, kLog20000, kLog20);
    Make(p.MaxFrequency, "Max frequency", NStringT<60>("<name>Max frequency</name> is the pitch mapped to the top."),
         kLog20, kLog20000, kLog20000, 1.0);
    // The accepted pitches default to 50..1000, given as logarithms, which is narrower than the
    // 20..20000 mapped to the output. The two pairs are independent settings.
    Make(p.MinFrequencyRec, "Min recognized frequency",
         NStringT<60>("<name>Min frequency</name> is the lowest pitch the detector accepts."), kLog20, kLog20000,
         1.6989700043360187, 0.0, 1, "Min recognized");
    Make(p.MaxFrequencyRec, "Max recognized frequency",
         NStringT<60>("<name>Max frequency</name> is the highest pitch the detector accepts."), kLog20, kLog20000, 3.0,
         1.0, 1, "Max recognized");
    p.PitchDetectionMode.SetE(nullptr, "Pitch detection mode", "PitchDetectionMode",
                            NStringT<60>("<name>Pitch detection mode</name>: <value>Robust</value> checks the "
                                         "fundamental against the signal's periodicity, <value>Spectrum</value> reads "
                                         "it from the spectrum, <value>Loudest frequency</value> takes the strongest "
                                         "partial."),
                            0);
    p.PitchDetectionMode.version = 160500;
    SetDisplayLevel(p.PitchDetectionMode, 2);
    Make(p.Stabilization, "Stabilization", NStringT<60>("<name>Stabilization</name> holds a new pitch this long."), 0.0,
         1.0, 0.01, 0.0, 1);
    Make(p.Speed, "Speed", NStringT<60>("<name>Speed</name>: how fast the detected pitch may change."), 0.0, 1.0, 0.75,
         0.0, 1);
    Make(p.Threshold, "Threshold", NStringT<60>("<name>Threshold</name> is the lowest level that changes the pitch."),
         0.0, 1.0, 0.1, 0.0, 1);
    Make(p.Accuracy, "Detection accuracy", NStringT<60>("<name>Accuracy</name> of the detection."), 0.0, 1.0, 0.8, 0.0,
         1);
    // The value is an exponent, so the default 12 means 4096 points at 48 kHz. PitchDetectorSize
    // clamps to the same 8..14.
    MakeInt(p.FFTSize, "FFT size", NStringT<60>("<name>FFT size</name> of the detector."), 8, 14, 12, 0.0, 2);
    p.FFTSize.SetFlag(NParameterFlags::Discrete, true);
    Make(p.AutoTuneSpeed, "Auto-tune speed", NStringT<60>("<name>Speed</name> of the note correction."), 0.0, 1.0, 0.5);
    Make(p.AutoTuneDepth, "Auto-tune depth", NStringT<60>("<name>Depth</name> of the note correction."), 0.0, 1.0, 0.5);
    p.AutoTuneEnable = false;
}

// The owner's shared data must exist by now, because the oscillator options are read from it
// without a test. Version, features and options are set before each Create so that the parameters
// are built with them.
void NAudioPlugin::NLFO::InitializeSubSystem()
{
    // Uses at least version 5: a ParameterVersion of 3 becomes 5, while 7 stays 7.
    SignalParameters.version = ParameterVersion > 5 ? ParameterVersion : 5;
    SignalParameters.features = NParameterExtOscillator::kEnvelopeGroups;
    SignalParameters.Create(Signal, NStringT<60>(), owner->shared->oscillatorOptions);
    NParameterExtADSR& a = EnvelopeSettings.ADSRParameters;
    a.firstInList = 1;
    a.options = NParameterExtADSR::kFullSet;
    a.Create(EnvelopeSettings.ADSR, NStringT<60>(), nullptr);
}

bool NAudioPlugin::NLFO::UpdateParameterSet()
{
    // Both results are taken before they are combined. Calling the second method inside the ||
    // would skip the shape's update whenever the ranges had changed.
    bool const ranges = NParameterAccessSetT<NLFOParameter>::UpdateParameterSet();
    bool const shape = SignalParameters.UpdateParameterSet();
    return ranges || shape;
}

// With exponent 12, a rate of 44100 gives n = 3763.2, which lies between 2048 and 4096 and nearer
// to 4096. At 72000 n is 6144, equally far from 4096 and 8192, so 4096 is taken.
int NAudioPlugin::NLFO::PitchDetectorSize(double rate) const
{
    // 2^FFTSize at 48 kHz, scaled to the rate and rounded to a power of two
    // (a tie takes the smaller). The exponent is clamped on use and the size
    // capped at the largest transform, so a stored value outside 8..14 or a
    // high rate never sizes a transform outside the FFT's limits.
    int exponent = *PitchSettings.FFTSize.value.value;
    exponent = exponent < 8 ? 8 : (exponent > 14 ? 14 : exponent);
    double const n = double(1 << exponent) * rate / 48000.0;
    int p = 1;
    while (double(p) < n && p < kMaxPitchDetectorSize)
        p *= 2;
    // After the loop, p is the first power of two that reaches n, or the cap, and h is the one
    // below. When p is still 1, h is 0 and is not a candidate. Either result is raised to at least
    // 16, which matters at very low rates.
    int const h = p / 2;
    if (h >= 1 && std::fabs(n - double(h)) <= std::fabs(double(p) - n))
        return h < 16 ? 16 : h;
    return p < 16 ? 16 : p;
}

// Creates the detector on first use and sets it up again on later calls. The sizes and times go in
// before Actualise and the two updates, which work from them, and the prepared fields record the
// values that were used.
void NAudioPlugin::NLFO::PreparePitchDetector(double rate)
{
    NLFOPitchSettings& p = PitchSettings;
    if (!p.Detector)
        p.Detector = std::make_unique<NPitchDetectorFFT>();
    NPitchDetectorFFT& d = *p.Detector;
    // This is the distance from full accuracy, not the accuracy itself. Squaring it keeps the
    // overlap high over most of the range: accuracy 1 gives 0.995, the default 0.8 gives 0.9832
    // and 0 gives 0.7.
    double const accuracy = 1.0 - *p.Accuracy.value.value;
    double const overlap = 0.995 - 0.295 * accuracy * accuracy;
    d.NAudioFFTReader::fftSize = PitchDetectorSize(rate);
    d.NAudioFFTReader::overlap = overlap;
    d.NPitchFFTBase::sampleRate = rate;
    d.stabilizationTime = *p.Stabilization.value.value;
    d.speed = *p.Speed.value.value;
    d.Actualise();
    d.UpdateStabilization();
    d.UpdateSpeed();
    p.preparedOverlap = overlap;
    p.preparedStabilization = d.stabilizationTime;
    p.preparedSpeed = d.speed;
    p.SampleRate = rate;
    // The rate and both settings must be in place before AutoTune.Initialize runs.
    p.AutoTune.timeBase = rate;
    p.AutoTune.rampSpeed = *p.AutoTuneSpeed.value.value;
    p.AutoTune.smoothing = *p.AutoTuneDepth.value.value;
    p.preparedAutoTuneSpeed = p.AutoTune.rampSpeed;
    p.preparedAutoTuneDepth = p.AutoTune.smoothing;
    p.AutoTune.Initialize();
    p.LastPitch = 0.0;
}

// Brings the modulator to a fresh start at the owner's current processing rate. Running phases,
// gates, voices and random values are reset, while the edited settings are kept.
void NAudioPlugin::NLFO::Initialize()
{
    NSynchronizer* lock = &owner->processingLock;
    Signal.lock = lock;
    NADSR& adsr = EnvelopeSettings.ADSR;
    adsr.Synchronizer = nullptr;
    LFOPhase = 1.0;
    // Origin and written phase match LFOPhase with no samples counted, so the phase bookkeeping
    // starts consistent. The step of -1.0 is a value outside the range of forward steps.
    phaseOrigin = phaseWritten = 1.0;
    phaseSamples = 0;
    phaseStepUsed = -1.0;
    randomSamples = 0;
    gateOpen = gatePending = false;
    FollowerLevel = EnvelopeLevel = 0.0;
    double const rate = owner->processingSampleRate;
    if (HasAudioInput())
    {
        // Modes 0 and 3 do not create the dynamics. An object left from another mode is kept and
        // initialized again for the new rate.
        if (!Dynamics && Mode != 0 && Mode != 3)
            Dynamics = std::make_unique<NLFODynamics>(*owner);
        if (Dynamics)
        {
            Dynamics->Initialize(*owner);
            InitializeDetector();
        }
        for (NMeters* m : {&FollowerSettings.Meters2, &EnvelopeSettings.Meters2})
        {
            m->lock = &metersLock;
            // At least 1, so the meters get a usable block size even when the owner reports none.
            // Lock and size are set before the meters' Initialize.
            m->maxBlockSize = std::max(owner->GetMaxBlockSize(), 1);
            m->Initialize(1, rate);
            m->Reset();
        }
    }
    adsr.SampleRate = rate;
    EnvelopeSettings.Voice = NADSR::State();
    NoteCount = 0;
    // Takes the button's present state rather than false, so a button already held at the start
    // does not look newly pressed.
    EnvelopeSettings.TriggerWasOn = EnvelopeSettings.Trigger.GetState();
    adsr.Initialize();
    adsr.NeedsInitialize = false;
    InitializeDetector();
    // Both flags are cleared after the detector has been initialized with the current times, which
    // covers requests raised earlier.
    FollowerNeedsInitialization = false;
    EnvelopeNeedsInitialization = false;
    RandomSettings.RandomKey = 0;
    // One draw fills the whole history, so all entries start equal.
    uint32_t const first = NRandT<NRandBase, unsigned int>::Global.Get();
    for (uint64_t& h : RandomSettings.RandomHistory)
        h = first;
    // Dividing by the largest 32-bit value maps the draw to 0..1 with both ends included: 0 gives
    // 0.0 and 4294967295 gives 1.0.
    RandomSettings.NoteRandomValue = double(NRandT<NRandBase, unsigned int>::Global.Get()) / 4294967295.0;
    // The detector is sized by the block rule here, so the first pitch block
    // finds it ready instead of rebuilding it on the audio thread.
    bool const pitchUsed = Mode == 4 || *PitchModulation.value.value != 0.0;
    // A detector that already exists is prepared again even when pitch is not in use now, so it
    // matches the new rate. A rate below 1 counts as not set yet.
    if (HasAudioInput() && rate >= 1.0 && (PitchSettings.Detector || pitchUsed))
        PreparePitchDetector(rate);
    // The shape as the edited settings say.
    Signal.InitializeByEdited();
    // Follows InitializeByEdited so that it works on the edited shape. The render request is
    // dropped last, as the shape is then up to date.
    Signal.Initialize();
    Signal.RenderNeeded = false;
}

// A mode outside 0..4 falls back to 0, so 7 and -1 both give 0. The dynamics are created on demand
// under the same condition as in Initialize, and are kept when the mode goes back to 0 or 3.
void NAudioPlugin::NLFO::SetMode(int mode)
{
    Mode = mode < 0 || mode > 4 ? 0 : mode;
    if (HasAudioInput() && !Dynamics && Mode != 0 && Mode != 3)
    {
        Dynamics = std::make_unique<NLFODynamics>(*owner);
        InitializeDetector();
    }
}

// With RestoreWhenDisabled set, switching on saves each target's edited value and switching off
// puts it back: a target at 0.3 when the modulator starts returns to 0.3 however far it was moved
// meanwhile.
void NAudioPlugin::NLFO::OnLFOEnableChanged(NOnNotifyParams&)
{
    int const e = Enabled.GetState() ? 1 : 0;
    // A repeated notification must stop here, or a second "on" would overwrite the backups with
    // values already modulated.
    if (e == EnabledState)
        return;
    EnabledState = e;
    if (!RestoreWhenDisabled)
        return;
    // Held for the whole loop so that the list of targets does not change while it is walked.
    NLockerT<0> locked(&synchronizer, true, 1);
    for (int i = 0; i < items.GetCount(); ++i)
    {
        NLFOParameter& t = *items[i];
        NParameter* target = t.HasValidTarget() ? owner->GetParameter(t.parameterIndex) : nullptr;
        if (e != 0)
        {
            t.ValueBackup = target != nullptr ? target->GetParameterEdited() : 0.0;
            continue;
        }
        // A negative backup means that none was taken. Disabled entries and targets that no longer
        // exist are skipped as well.
        if (!t.ParameterEnabled || t.ValueBackup < 0.0 || target == nullptr)
            continue;
        // The edited value goes first; the processing value follows only if the edited one was
        // accepted.
        if (target->SetParameterEdited(t.ValueBackup))
            target->SetParameterProcessing(t.ValueBackup);
    }
}

void NAudioPlugin::NLFO::OnNeedFollowerInitialization(NOnNotifyParams&)
{
    // Only marks the work, so several changes in a row lead to one initialization rather than one
    // for each.
    FollowerNeedsInitialization = true;
}

void NAudioPlugin::NLFO::OnNeedEnvelopeInitialization(NOnNotifyParams&)
{
    EnvelopeNeedsInitialization = true;
}

void NAudioPlugin::NLFO::MIDIReset()
{
    // Returns to the value held in phase, not to the 1.0 used by Initialize. A disabled modulator
    // keeps its position.
    if (Enabled.GetState())
        LFOPhase = phase;
}
