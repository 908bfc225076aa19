/*
 * Registers a modulator's parameters with its owning plug-in, in one numbered order from 1 to 63.
 * Most of them come from a constant table whose entries find their parameter through a function
 * taking the modulator, so one table serves every instance. AddAutomation registers the switch and
 * the target slots first, then walks the table in three runs with a single iterator. Between the
 * runs it hands over to the shape's and the envelope's own parameter sets, which register
 * themselves.
 */
#include <algorithm>

#include "base/strings/NStringFormatter.h"
#include "plugin/modulators/NLFO.h"

namespace
{
using NLFO = NAudioPlugin::NLFO;

// The values index the local sections array in AddAutomation, so a new one needs a larger array
// and a name assigned there.
enum Section
{
    kModulator,
    kFollower,
    kEnvelope,
    kRandom,
    kPitch,
};

// One registration: the parameter, its section, the least version it takes
// (max with the modulator's own) or a fixed one, the keep-larger switch,
// the host-automatable request (-1 leaves the flag) and whether it needs
// audio input.
struct Row
{
    // Compared with 10 and 41 to split the walk and not passed to the host. The table has to stay
    // in ascending order, because each run stops at the first larger number.
    int number;
    // Returns a reference into the modulator it is given, so what gets registered is the member
    // itself and not a copy.
    NParameter& (*get)(NLFO&);
    Section section;
    // With a modulator version of 50, Attack (5) is registered at 50 and Delay (100300) stays at
    // 100300.
    int version;
    // When true, the modulator's version is ignored: MIDIResetParameter stays at 120000 even if
    // the modulator is at 150000.
    bool fixed;
    char keepLarger;
    int hostAutomatable;
    bool audio;
};

// The initialiser is positional, so its order must match Row's fields. The lambda captures
// nothing, which lets it convert to the plain function pointer, and expr has to name the modulator
// as m.
#define ZN_ROW(n, expr, section, version, fixed, keep, host, audio)                                                 \
    Row{n, [](NLFO& m) -> NParameter& { return expr; }, section, version, fixed, keep, host, audio}

// Rows 4 to 63 of the registration order; 1 to 3 (switch and target slots),
// 11 (the shape's set) and 42 (the envelope's set) are registered around them.
Row const kRows[] = {
    ZN_ROW(4, m.Frequency, kModulator, 0, false, 1, -1, false),
    ZN_ROW(5, m.Sync.enabled, kModulator, 110000, false, 1, -1, false),
    ZN_ROW(6, m.Sync.length, kModulator, 75, false, 1, -1, false),
    ZN_ROW(7, m.Sync.type, kModulator, 75, false, 1, -1, false),
    ZN_ROW(8, m.Sync.phase, kModulator, 75, false, 1, -1, false),
    ZN_ROW(9, m.Sync.count, kModulator, 100200, false, 0, 1, false),
    ZN_ROW(10, m.MIDIResetParameter, kModulator, 120000, true, 1, -1, false),
    ZN_ROW(12, m.SideChain, kModulator, 120000, false, 1, -1, true),
    ZN_ROW(13, m.FollowerSettings.LFOModulation, kFollower, 10, false, 1, -1, true),
    ZN_ROW(14, m.FollowerSettings.Attack, kFollower, 5, false, 1, -1, true),
    ZN_ROW(15, m.FollowerSettings.Release, kFollower, 5, false, 1, -1, true),
    ZN_ROW(16, m.FollowerSettings.Hold, kFollower, 62, false, 1, -1, true),
    ZN_ROW(17, m.FollowerSettings.RMSLength, kFollower, 62, false, 1, -1, true),
    ZN_ROW(18, m.FollowerSettings.Delay, kFollower, 100300, false, 1, -1, true),
    ZN_ROW(19, m.FollowerSettings.PhaseShift, kFollower, 5, false, 1, -1, true),
    ZN_ROW(20, m.FollowerSettings.IntervalSize, kFollower, 5, false, 1, -1, true),
    ZN_ROW(21, m.FollowerSettings.Threshold, kFollower, 5, false, 1, -1, true),
    ZN_ROW(22, m.FollowerSettings.LevelMin, kFollower, 9, false, 1, -1, true),
    ZN_ROW(23, m.FollowerSettings.LevelMax, kFollower, 9, false, 1, -1, true),
    ZN_ROW(24, m.FollowerSettings.BandPassMin, kFollower, 6, false, 1, -1, true),
    ZN_ROW(25, m.FollowerSettings.BandPassMax, kFollower, 6, false, 1, -1, true),
    ZN_ROW(26, m.FollowerSettings.BandPassQ, kFollower, 6, false, 1, -1, true),
    ZN_ROW(27, m.PitchModulation, kModulator, 90000, false, 1, -1, true),
    ZN_ROW(28, m.TransientModulation, kModulator, 90000, false, 1, -1, true),
    ZN_ROW(29, m.EnvelopeSettings.LFOModulation, kEnvelope, 10, false, 1, -1, false),
    ZN_ROW(30, m.EnvelopeSettings.Trigger, kEnvelope, 140000, false, 1, -1, false),
    ZN_ROW(31, m.EnvelopeSettings.ThresholdOn, kEnvelope, 5, false, 1, -1, true),
    ZN_ROW(32, m.EnvelopeSettings.ThresholdOff, kEnvelope, 5, false, 1, -1, true),
    ZN_ROW(33, m.EnvelopeSettings.Attack, kEnvelope, 90000, false, 1, -1, true),
    ZN_ROW(34, m.EnvelopeSettings.Release, kEnvelope, 90000, false, 1, -1, true),
    ZN_ROW(35, m.EnvelopeSettings.Hold, kEnvelope, 90000, false, 1, -1, true),
    ZN_ROW(36, m.EnvelopeSettings.RMSLength, kEnvelope, 5, false, 1, -1, true),
    ZN_ROW(37, m.EnvelopeSettings.BandPassMin, kEnvelope, 90000, false, 1, -1, true),
    ZN_ROW(38, m.EnvelopeSettings.BandPassMax, kEnvelope, 90000, false, 1, -1, true),
    ZN_ROW(39, m.EnvelopeSettings.BandPassQ, kEnvelope, 90000, false, 1, -1, true),
    ZN_ROW(40, m.EnvelopeSettings.PhaseShift, kEnvelope, 5, false, 1, -1, false),
    ZN_ROW(41, m.EnvelopeSettings.IntervalSize, kEnvelope, 5, false, 1, -1, false),
    ZN_ROW(43, m.RandomSettings.LFOModulation, kRandom, 10, false, 1, -1, false),
    ZN_ROW(44, m.RandomSettings.Speed, kRandom, 10, false, 1, -1, false),
    ZN_ROW(45, m.RandomSettings.Smoothness, kRandom, 10, false, 1, -1, false),
    ZN_ROW(46, m.RandomSettings.PhaseShift, kRandom, 10, false, 1, -1, false),
    ZN_ROW(47, m.RandomSettings.IntervalSize, kRandom, 10, false, 1, -1, false),
    ZN_ROW(48, m.PitchSettings.LFOModulation, kPitch, 50, false, 1, -1, true),
    ZN_ROW(49, m.PitchSettings.Shift.ShiftOctaves, kPitch, 50, false, 1, -1, true),
    ZN_ROW(50, m.PitchSettings.Shift.ShiftSemitones, kPitch, 50, false, 1, -1, true),
    ZN_ROW(51, m.PitchSettings.Shift.ShiftCents, kPitch, 50, false, 1, -1, true),
    ZN_ROW(52, m.PitchSettings.MinFrequency, kPitch, 50, false, 1, -1, true),
    ZN_ROW(53, m.PitchSettings.MaxFrequency, kPitch, 50, false, 1, -1, true),
    ZN_ROW(54, m.PitchSettings.MinFrequencyRec, kPitch, 54, false, 1, -1, true),
    ZN_ROW(55, m.PitchSettings.MaxFrequencyRec, kPitch, 54, false, 1, -1, true),
    ZN_ROW(56, m.PitchSettings.PitchDetectionMode, kPitch, 160500, true, 1, -1, true),
    ZN_ROW(57, m.PitchSettings.Stabilization, kPitch, 55, false, 1, -1, true),
    ZN_ROW(58, m.PitchSettings.Speed, kPitch, 74, false, 1, -1, true),
    ZN_ROW(59, m.PitchSettings.Threshold, kPitch, 51, false, 1, -1, true),
    ZN_ROW(60, m.PitchSettings.Accuracy, kPitch, 51, false, 1, -1, true),
    ZN_ROW(61, m.PitchSettings.FFTSize, kPitch, 150000, false, 1, -1, true),
    ZN_ROW(62, m.PitchSettings.AutoTuneSpeed, kPitch, 50, false, 1, -1, true),
    ZN_ROW(63, m.PitchSettings.AutoTuneDepth, kPitch, 50, false, 1, -1, true),
};

#undef ZN_ROW
} // namespace

// Index, ParameterVersion and the audio input mode must be settled before the call, since names,
// versions and the choice of rows derive from them.
void NAudioPlugin::NLFO::AddAutomation()
{
    NAudioPlugin& host = *owner;
    int const v = ParameterVersion;
    // Without audio input the follower and pitch sections get no parameters at all, while the
    // envelope keeps its modulation depth, trigger, phase shift, interval size and generator set.
    bool const audio = HasAudioInput();
    // Index counts from 0 and the name from 1, so Index 0 becomes "Mod 1" inside "Modulators".
    NStringT<60> const modulator = NParameter::AppendSectionName(
        NStringT<60>("Modulators"), NStringFormatter{NStringT<60>("Mod {0}")}.arg((long long)(Index + 1)).GetString());
    NStringT<60> sections[5];
    sections[kModulator] = modulator;
    sections[kFollower] = NParameter::AppendSectionName(modulator, NStringT<60>("Follower"));
    sections[kEnvelope] = NParameter::AppendSectionName(modulator, NStringT<60>("Envelope"));
    sections[kRandom] = NParameter::AppendSectionName(modulator, NStringT<60>("Randomizer"));
    sections[kPitch] = NParameter::AppendSectionName(modulator, NStringT<60>("Pitch"));

    // 1. The switch: version written directly.
    Enabled.flags &= ~NParameterFlags::ForwardTouch;
    // The call below passes no version, so the field has to be set before it.
    Enabled.version = v;
    host.AddParameter(Enabled, modulator);
    // 2., 3. The target slots' value, maximum and range.
    for (int row = 0; row < kProxyRows && proxies; ++row)
        for (int field = 0; field < kProxyFields; ++field)
        {
            // Taken by reference, so that the flag and version land on the proxy being registered.
            // With null proxies the outer loop ends before reaching this.
            NParameterAccessSetProxy& p = proxies[row][field];
            p.flags &= ~NParameterFlags::ForwardTouch;
            // With v = 2, the first slot's fields get 2, 3 and 2, and every later slot gets 71;
            // with v = 80 all get 80.
            p.version = row == 0 ? (field == 1 ? std::max(v, 3) : v) : std::max(v, 71);
            host.AddParameter(p, modulator);
        }
    auto add = [&](Row const& r) {
        // A skipped row only leaves a gap: the walk moves on and later rows keep their numbers.
        if (r.audio && !audio)
            return;
        int const version = r.fixed ? r.version : std::max(v, r.version);
        host.AddParameter(r.get(*this), sections[r.section], version, r.hostAutomatable, r.keepLarger);
    };
    // This iterator is carried through all three loops without being reset, which is what
    // registers each row at most once.
    Row const* row = std::begin(kRows);
    Row const* const end = std::end(kRows);
    for (; row != end && row->number <= 10; ++row)
        add(*row);
    // 11. The shape's set, under its section and with the shape-editing option.
    SignalParameters.section = NParameter::AppendSectionName(modulator, NStringT<60>("Shape"));
    // Section and option must both be in place before the set registers itself just below.
    SignalParameters.automate[NParameterExtOscillator::kCustomShape] =
        owner->shared->moduleFeatures.modulatorAutomateShape ? 1 : 0;
    SignalParameters.AddParametersToPlugin(host);
    // Resumes at 12, as 11 is not in the table, and stops on reaching 43.
    for (; row != end && row->number <= 41; ++row)
        add(*row);
    // 42. The envelope generator's set.
    EnvelopeSettings.ADSRParameters.section = sections[kEnvelope];
    // Not tied to the audio check, so the envelope's set is registered for modulators without
    // audio input too.
    EnvelopeSettings.ADSRParameters.AddParametersToPlugin(host);
    // No upper number here: a row appended to the end of the table is picked up without changing
    // this loop.
    for (; row != end; ++row)
        add(*row);
}
