/*
 * Turns the host's tempo and the user's note settings into a phase and increment per sample, or
 * into a length in samples. Update of either form folds the settings into noteFactor, and Process
 * and ProcessNoPhase read only that result, so a changed setting has no effect on timing until
 * Update has run. The options, useCount and keySuffix must be set before InitParameters, which
 * registers the parameters according to them.
 */
#include "plugin/core/NAudioPluginHostSync.h"

#include <climits>
#include <cmath>

#include "base/xml/NXmlStore.h"
#include "plugin/core/NPlugin.h"

std::atomic<double> NMIDIState::GlobalTempo{120.0};

// The order is that of the NoteType values, which Update switches on.
char const* const NAudioPluginHostSyncBase::NoteTypeNames[4] = {"Straight", "Triplets", "Dotted", "Tuplets"};
// Indexed by the Length entry. Entry 0, named "128", makes one cycle last 128 whole notes; entry
// 9, the default, gives 4 cycles per whole note, a quarter note each.
double const NAudioPluginHostSyncBase::NoteLengthValues[15] = {1.0 / 128, 1.0 / 64, 1.0 / 32, 1.0 / 16, 1.0 / 8,
                                                               1.0 / 4,   1.0 / 2,  1.0,      2.0,      4.0,
                                                               8.0,       16.0,     32.0,     64.0,     128.0};
char const* const NAudioPluginHostSync::NoteLengthNames[15] = {
    "128", "64", "32", "16", "8", "4", "2", "1", "1 / 2", "1 / 4", "1 / 8", "1 / 16", "1 / 32", "1 / 64", "1 / 128"};
// Only the texts differ: each entry is named half as long as in NoteLengthNames, while Update
// takes the same value for it from NoteLengthValues.
char const* const NAudioPluginHostSync::NoteLengthNamesDoubleSpeed[15] = {
    "64", "32", "16", "8", "4", "2", "1", "1 / 2", "1 / 4", "1 / 8", "1 / 16", "1 / 32", "1 / 64", "1 / 128", "1 / 256"};

namespace
{
// Four entries for each note length, in the order of NoteLengthValues, so an entry is 4 * length +
// kind. The default 36 is length 9 with kind 0, "1 / 4". The kinds follow kSimpleFactors, not the
// order of NoteType; the three tables must be changed together.
char const* const kSimpleLengthNames[NAudioPluginHostSyncSimple::kEntries] = {
    "128", "128 Tuplets", "128 Dotted", "128 Triplets",
    "64", "64 Tuplets", "64 Dotted", "64 Triplets",
    "32", "32 Tuplets", "32 Dotted", "32 Triplets",
    "16", "16 Tuplets", "16 Dotted", "16 Triplets",
    "8", "8 Tuplets", "8 Dotted", "8 Triplets",
    "4", "4 Tuplets", "4 Dotted", "4 Triplets",
    "2", "2 Tuplets", "2 Dotted", "2 Triplets",
    "1", "1 Tuplets", "1 Dotted", "1 Triplets",
    "1 / 2", "1 / 2 Tuplets", "1 / 2 Dotted", "1 / 2 Triplets",
    "1 / 4", "1 / 4 Tuplets", "1 / 4 Dotted", "1 / 4 Triplets",
    "1 / 8", "1 / 8 Tuplets", "1 / 8 Dotted", "1 / 8 Triplets",
    "1 / 16", "1 / 16 Tuplets", "1 / 16 Dotted", "1 / 16 Triplets",
    "1 / 32", "1 / 32 Tuplets", "1 / 32 Dotted", "1 / 32 Triplets",
    "1 / 64", "1 / 64 Tuplets", "1 / 64 Dotted", "1 / 64 Triplets",
    "1 / 128", "1 / 128 Tuplets", "1 / 128 Dotted", "1 / 128 Triplets",
};
// Plain, tuplets, dotted, triplets.
double const kSimpleFactors[4] = {1.0, 1.25, 1.3333333333333333, 1.5};

// The suffix keeps the keys of several syncs in one plug-in apart.
NStringT<60> Keyed(char const* key, NStringT<60> const& suffix)
{
    NStringT<60> k(key);
    k << suffix;
    return k;
}
} // namespace

void NAudioPluginHostSyncBase::InitParameterEnabled(NPlugin* plugin)
{
    NStringT<60> name("Synchronization");
    if (!keySuffix.IsEmpty())
        name << " " << keySuffix;
    enabled.SetG(plugin, name, Keyed("sync", keySuffix),
                 "<name>Synchronization panel</name> contains parameters for the to-host synchronization.", 0, 0);
    enabled.shortName = "Sync";
}

void NAudioPluginHostSyncBase::Process(NMIDIState const& state, double& phase, double& increment, double rate)
{
    // Phase and increment are left alone here, so the caller's own values go on running.
    if (!IsEnabled() || state.tempo < 0.0)
        return;
    // A whole note of four beats lasts 240 / tempo seconds. With N = 4, 120 beats per minute and a
    // rate of 48000 the increment is 480 / 11520000, or 1 / 24000: one cycle in half a second. The
    // position below is in beats, hence the quarter: at beat 6 the phase is 6 plus the offset, and
    // it is not wrapped to 0..1 here.
    increment = noteFactor * state.tempo / (rate * 240.0);
    // A stopped transport still reports where it stands; the phase keeps
    // running from where it was instead of freezing at that position.
    if ((state.transportFlags & NMIDIState::kPositionValid) != 0 && (state.transportFlags & NMIDIState::kPlaying) != 0
        && state.songPosition >= 0.0)
        phase = GetPhase() + noteFactor * state.songPosition * 0.25;
}

int NAudioPluginHostSyncBase::ProcessNoPhase(NMIDIState const& state, double rate) const noexcept
{
    if (!IsEnabled())
        return 0;
    double const tempo = state.tempo;
    // A zero, negative or missing tempo has no synced length.
    if (!(tempo > 0.0) || !std::isfinite(tempo) || !(noteFactor > 0.0) || !std::isfinite(noteFactor))
        return 0;
    // The inverse of the increment in Process: N = 4 at 120 beats per minute and a rate of 48000
    // gives 24000 samples.
    double const samples = rate * 240.0 / (noteFactor * tempo);
    // Written as a negated comparison so that NaN lands here too and becomes 0. Values too large
    // for an int are caught before the cast, which would be undefined for them.
    if (!(samples < double(INT_MAX)))
        return std::isnan(samples) ? 0 : INT_MAX;
    return samples > 0.0 ? int(samples) : 0;
}

NAudioPluginHostSync::NAudioPluginHostSync()
    : length(&lengthNames, 15, NTypeStorage<int, int>(9)),
      type(NoteTypeNames, 4, NTypeStorage<int, int>(0)),
      phase(NTypeStorage<double, double>(0.0), 0.0, 1.0),
      modify(NTypeStorage<double, double>(1.0), 0.5, 1.5),
      count(NTypeStorage<int, int>(1), 1, 64)
{
}

void NAudioPluginHostSync::InitParameters(NPlugin* plugin)
{
    InitParameterEnabled(plugin);
    // length was constructed with the address of lengthNames instead of a table, so the choice can
    // wait until the options are known.
    lengthNames = (options & kHalfLengthNames) != 0 ? NoteLengthNamesDoubleSpeed : NoteLengthNames;
    length.SetE(plugin, "Length", Keyed("synclength__", keySuffix), "Length of the synchronized note", 9);
    type.SetE(plugin, "Type", Keyed("synctype", keySuffix), "Kind of the synchronized note", 0);
    // A parameter whose option is off is not registered, and Update, GetPhase and Store test the
    // same bits to leave it out.
    if ((options & kPhase) != 0)
        phase.SetD(plugin, "Phase", Keyed("syncphase", keySuffix), "Phase offset of the synchronization");
    if ((options & kModify) != 0)
    {
        modify.SetD(plugin, "Modify", Keyed("syncmodify", keySuffix), "Fine change of the synchronized length");
        modify.version = 110300;
    }
    if ((options & (kCount | kCountLater)) != 0)
    {
        count.SetI(plugin, "Count", Keyed("synccount", keySuffix), "Number of notes in one cycle", 1);
        // kCount decides when both count bits are set.
        count.version = (options & kCount) != 0 ? 110300 : 160900;
    }
}

void NAudioPluginHostSync::Update()
{
    int entry = int(*length.value.value);
    // Keeps the index inside the fifteen values, whatever the parameter holds.
    entry = entry < 0 ? 0 : (entry > 14 ? 14 : entry);
    double n = NoteLengthValues[entry];
    switch (int(*type.value.value))
    {
    case Triplets:
        // The factor raises the number of cycles, which shortens each one: a quarter note goes
        // from 4 to 6 cycles per whole note, two thirds of its length.
        n *= 1.5;
        break;
    case Dotted:
        // Saved settings rely on this factor.
        n *= 1.3333333333333333;
        break;
    case Tuplets:
        n *= 1.25;
        break;
    default:
        break;
    }
    // Several notes make up one cycle: a count of 3 turns 4 cycles per whole note into 4 / 3. The
    // test for a positive value rules out a division by zero.
    if ((options & (kCount | kCountLater)) != 0 && *count.value.value > 0)
        n /= double(*count.value.value);
    // Also a divisor, so a value above 1 lengthens the cycle: 1.5 makes it half as long again.
    if ((options & kModify) != 0 && *modify.value.value > 0.0)
        n /= double(*modify.value.value);
    // Worked out in a local and stored once, so noteFactor never takes on the intermediate values.
    noteFactor = n;
}

double NAudioPluginHostSync::GetPhase()
{
    return (options & kPhase) != 0 ? double(*phase.value.value) : 0.0;
}

void NAudioPluginHostSync::Store(NXmlStore& store)
{
    enabled.StoreValue(store, "Enabled", 0);
    length.StoreValue(store, "Length");
    type.StoreValue(store, "Type");
    if ((options & kPhase) != 0)
        phase.StoreValue(store, "Phase", 0.0);
    if ((options & (kCount | kCountLater)) != 0)
        count.StoreValue(store, "Count", 1);
    if ((options & kModify) != 0)
        modify.StoreValue(store, "Modify", 1.0);
}

NAudioPluginHostSyncSimple::NAudioPluginHostSyncSimple()
    : length(kSimpleLengthNames, kEntries, NTypeStorage<int, int>(kDefaultEntry)),
      phase(NTypeStorage<double, double>(0.0), 0.0, 1.0),
      count(NTypeStorage<int, int>(1), 1, 64)
{
}

void NAudioPluginHostSyncSimple::InitParameters(NPlugin* plugin)
{
    InitParameterEnabled(plugin);
    length.SetE(plugin, "Length", Keyed("synclength", keySuffix), "Length of the synchronized note", kDefaultEntry);
    phase.SetD(plugin, "Phase", Keyed("syncphase", keySuffix), "Phase offset of the synchronization");
    // Update tests the same flag, so an unregistered count does not affect the rate.
    if (useCount)
        count.SetI(plugin, "Count", Keyed("synccount", keySuffix), "Number of notes in one cycle", 1);
}

void NAudioPluginHostSyncSimple::Update()
{
    int entry = int(*length.value.value);
    entry = entry < 0 ? 0 : (entry >= kEntries ? kEntries - 1 : entry);
    // Splits the entry into length and kind: 37 is length 9 and kind 1, so 4 * 1.25 = 5 cycles per
    // whole note.
    double n = NoteLengthValues[entry / 4] * kSimpleFactors[entry % 4];
    if (useCount && *count.value.value > 0)
        n /= double(*count.value.value);
    noteFactor = n;
}

double NAudioPluginHostSyncSimple::GetPhase()
{
    // Needs no option test, since this form registers its phase in every case.
    return double(*phase.value.value);
}
