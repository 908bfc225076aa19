/*
 * Loads and saves one modulator, with the same code walking the same keys in both directions and
 * the store's loading flag choosing the way. Mode is read early because it selects which group of
 * settings the later sections touch. On loading, a group that the mode does not use is mostly put
 * back to defaults by its Reset method, so values from an earlier state do not linger.
 * NModulators::Store calls StoreSettings on the modulators first and StoreParameters, with the
 * enabled state and the target list, in a second pass.
 */
#include <cmath>

#include "base/keywords/NKeywordResolver.h"
#include "base/keywords/NModuleKeywords.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "plugin/modulators/NLFO.h"

namespace
{
NStringAndHashT<24> Key(char const* key)
{
    return NStringAndHashT<24>{NStringT<60>(key)};
}

// On loading a missing attribute gives defaultValue, and any non-zero number counts as true. On
// saving the attribute is left out when the value equals the default, so changing a default passed
// here changes the meaning of documents that lack the key. HasAttribute must come before
// GetAttribute: the latter takes no key and returns what the former has just found.
void StoreSwitch(NXmlItem& item, bool loading, char const* key, bool& value, bool defaultValue)
{
    NStringAndHashT<24> const name = Key(key);
    if (loading)
        value = item.HasAttribute(name) ? item.GetAttribute().GetInt32() != 0 : defaultValue;
    else if (value != defaultValue)
        item.SetAttribute(name, NVariant(int8_t(value ? 1 : 0)));
}

// Same rule as StoreSwitch, for whole numbers. The loaded number is taken as it stands, with no
// range check, so a caller that needs limits has to apply them itself.
void StoreInteger(NXmlItem& item, bool loading, char const* key, int32_t& value, int32_t defaultValue)
{
    NStringAndHashT<24> const name = Key(key);
    if (loading)
        value = item.HasAttribute(name) ? item.GetAttribute().GetInt32() : defaultValue;
    else if (value != defaultValue)
        item.SetAttribute(name, NVariant(int32_t(value)));
}

// Written as the name at the index, always; read by name ignoring case, an
// empty or unknown text giving the first name.
template <class E>
void StoreEnum(NXmlItem& item, bool loading, char const* key, int32_t& value, int32_t defaultValue)
{
    // One resolver exists for each enum type E, built from its names on the first call and kept
    // from then on.
    static NKeywordResolver<E::KeywordCount, 2, int> Resolver(E::Names);
    NStringAndHashT<24> const name = Key(key);
    if (!loading)
    {
        // An index outside the table is saved as the first name, so the lookup never runs past
        // Names. With five names, both -1 and 7 are written as name 0.
        int const index = value >= 0 && value < E::KeywordCount ? value : 0;
        item.SetAttribute(name, NVariant(NStringT<60>(E::Names[index])));
        return;
    }
    // The default covers only a missing attribute, not a bad one. For ActionOff, whose default is
    // 4, a document without the key loads 4, while one with an unknown name loads 0.
    if (!item.HasAttribute(name))
    {
        value = defaultValue;
        return;
    }
    NStringT<60> const text = item.GetAttribute().GetString();
    int const found = text.IsEmpty() ? -1 : Resolver.Get(text);
    value = found < 0 ? 0 : found;
}

// The direction is not passed along as it is for the switch and enum helpers: the parameter's own
// StoreValue gets the whole store and takes it from there.
template <class P>
void StoreParameter(NXmlStore& store, char const* key, P& p, double defaultValue)
{
    p.StoreValue(store, NStringT<60>(key), defaultValue);
}

// Separate from StoreParameter so that the default reaches StoreValue as an int and not as a
// double.
template <class P>
void StoreIntParameter(NXmlStore& store, char const* key, P& p, int defaultValue)
{
    p.StoreValue(store, NStringT<60>(key), defaultValue);
}

// A continuous parameter back at its own default, clamped, as edited and
// processing value.
template <class P>
void ResetParameter(P& p)
{
    using T = std::remove_pointer_t<decltype(p.value.value)>;
    // The default is clamped because nothing here ensures that it lies within the parameter's
    // range. A default of 5 in a range from -1 to 1 ends as 1.
    T v = p.value.defaultValue;
    v = v < p.value.minimum ? p.value.minimum : (v > p.value.maximum ? p.value.maximum : v);
    *p.value.value = v;
    p.value.changed = true;
    // Has to follow the write of the new value, since it takes the edited value as its source.
    p.InitializeByEdited();
}

NXmlItem* SubItem(NXmlStore& store, char const* name)
{
    return store.GetItem()->GetSubItem(NStringT<60>(name));
}

// True when the item has neither attributes nor children, which is how StoreSettings tells that a
// child item holds nothing worth keeping.
bool IsEmptyItem(NXmlItem const& item)
{
    return item.attributes.first == nullptr && item.children.first == nullptr;
}

constexpr double kFrequencyDefault = 0.1;
} // namespace

// Used on loading when the modulator has audio input but its mode is not 1. Continuous parameters
// return to their own defaultValue, not to the literals that StoreSettings passes for missing
// keys.
void NAudioPlugin::NLFO::ResetFollowerGroup()
{
    NLFOFollowerSettings& f = FollowerSettings;
    ResetParameter(f.LFOModulation);
    ResetParameter(f.Attack);
    ResetParameter(f.Release);
    ResetParameter(f.Hold);
    ResetParameter(f.RMSLength);
    ResetParameter(f.Delay);
    ResetParameter(f.PhaseShift);
    ResetParameter(f.IntervalSize);
    ResetParameter(f.LevelMin);
    ResetParameter(f.LevelMax);
    ResetParameter(f.Threshold);
    ResetParameter(f.BandPassMin);
    ResetParameter(f.BandPassMax);
    ResetParameter(f.BandPassQ);
    // These plain fields have no default of their own, so the values are spelled out. They match
    // the fallbacks given for the same keys in StoreSettings; change both together, or a reset
    // group and a group loaded without keys will differ.
    f.ReleaseTimeMode = 0;
    f.Project = true;
    f.Maximize = false;
    f.FollowerMode = 0;
}

void NAudioPlugin::NLFO::ResetEnvelopeGroup()
{
    NLFOEnvelopeSettings& e = EnvelopeSettings;
    ResetParameter(e.LFOModulation);
    ResetParameter(e.PhaseShift);
    ResetParameter(e.IntervalSize);
    e.ActionOn = 0;
    // The same index that StoreSettings uses when the ActionOff key is missing.
    e.ActionOff = 4;
    *e.Trigger.state = e.Trigger.defaultState;
    // The detector settings count only with audio input, and StoreSettings stores them under the
    // matching condition. Mode 1 here equals the fallback for the "Threshold" key.
    if (HasAudioInput())
    {
        e.EnvelopeMode = 1;
        e.ReleaseTimeMode = 0;
        ResetParameter(e.ThresholdOn);
        ResetParameter(e.ThresholdOff);
        ResetParameter(e.Attack);
        ResetParameter(e.Release);
        ResetParameter(e.Hold);
        ResetParameter(e.RMSLength);
        ResetParameter(e.BandPassMin);
        ResetParameter(e.BandPassMax);
        ResetParameter(e.BandPassQ);
    }
    e.Project = true;
}

// Used on loading for each mode other than 3. The five plain fields repeat the fallbacks that
// StoreSettings passes for the Random item.
void NAudioPlugin::NLFO::ResetRandomGroup()
{
    NLFORandomSettings& r = RandomSettings;
    ResetParameter(r.LFOModulation);
    ResetParameter(r.Speed);
    ResetParameter(r.Smoothness);
    ResetParameter(r.PhaseShift);
    ResetParameter(r.IntervalSize);
    r.Mode = 0;
    r.SyncToLFO = false;
    r.EachTargetDifferent = false;
    r.Project = true;
    r.TrueRandom = false;
}

// Used on loading when there is audio input and the mode is not 4. The detection mode and the two
// whole-number shifts are written straight to their edited values, without the clamping of
// ResetParameter.
void NAudioPlugin::NLFO::ResetPitchGroup()
{
    NLFOPitchSettings& p = PitchSettings;
    ResetParameter(p.LFOModulation);
    ResetParameter(p.Shift.ShiftCents);
    ResetParameter(p.MinFrequency);
    ResetParameter(p.MaxFrequency);
    ResetParameter(p.MinFrequencyRec);
    ResetParameter(p.MaxFrequencyRec);
    ResetParameter(p.Stabilization);
    ResetParameter(p.Speed);
    ResetParameter(p.Threshold);
    ResetParameter(p.Accuracy);
    ResetParameter(p.AutoTuneSpeed);
    ResetParameter(p.AutoTuneDepth);
    *p.PitchDetectionMode.value.value = p.PitchDetectionMode.value.defaultIndex;
    *p.Shift.ShiftOctaves.value.value = p.Shift.ShiftOctaves.value.defaultValue;
    *p.Shift.ShiftSemitones.value.value = p.Shift.ShiftSemitones.value.defaultValue;
    p.AutoTuneEnable = false;
}

void NAudioPlugin::NLFO::StoreSettings(NXmlStore& store)
{
    NXmlItem& item = *store.GetItem();
    bool const loading = store.IsLoading();
    int const inputMode = GetAudioInputMode();
    bool const audio = inputMode != 0;

    // 1. The rate, in Hz, not clamped by the parameter: a document can hold
    // any number. A stored 0, negative or huge rate would freeze or corrupt
    // the shape, so it is clamped to the range; NaN counts as missing.
    {
        // A stored 0 or -3 loads as 0.001 and a stored 250 as 100. The NaN test has to come before
        // the clamp, because NaN fails both comparisons and would pass through unchanged. On
        // saving, a rate within 1e-10 of 0.1 is left out.
        NStringAndHashT<24> const key = Key("Frequency");
        double& hz = *Frequency.value.value;
        if (loading)
        {
            double v = item.HasAttribute(key) ? item.GetAttribute().GetDouble() : kFrequencyDefault;
            if (std::isnan(v))
                v = kFrequencyDefault;
            hz = v < 0.001 ? 0.001 : (v > 100.0 ? 100.0 : v);
        }
        else if (!(std::fabs(hz - kFrequencyDefault) < 1e-10))
            item.SetAttribute(key, NVariant(hz));
        Frequency.value.changed = true;
        Frequency.InitializeByEdited();
    }
    // 2.
    StoreSwitch(item, loading, "RestoreWhenDisabled", RestoreWhenDisabled, false);
    StoreInteger(item, loading, "PhaseSyncGroup", PhaseSyncGroup, 0);
    // Must be settled before the sections below, which all branch on Mode. An index with no name
    // is saved as mode 0.
    StoreEnum<NLFOMode>(item, loading, "Mode", Mode, 0);
    // 3.
    if (inputMode == 2)
    {
        // The state sits behind a pointer, so it goes through a local bool that StoreSwitch can
        // take by reference. On saving, the write back stores the same value again.
        bool on = SideChain.GetState();
        StoreSwitch(item, loading, "SideChain", on, false);
        *SideChain.state = on;
    }
    // 4. The reset rules; the child goes when it ends empty.
    {
        NXmlItem* reset = SubItem(store, "MIDIReset");
        NXmlStore sub(reset, store.flags);
        NMIDIResetProcessor::Store(sub);
        // The key is handled only for an owner with an arpeggiator or its feature flag. Without
        // either, ArpReset keeps its current value on loading.
        if (owner->arp != nullptr || owner->arpFeature)
            StoreSwitch(*reset, loading, "ArpReset", ArpReset, false);
        // Tested last, once both the reset processor and the switch have had their chance to
        // write. It runs on loading too, so asking for a child that holds nothing leaves no empty
        // item in the document.
        if (IsEmptyItem(*reset))
            reset->Delete();
    }
    // 5. Follower and detector.
    if (audio)
    {
        NXmlItem* envelope = SubItem(store, "Envelope");
        NXmlStore envelopeStore(envelope, store.flags);
        // An "Enabled" attribute on this child overrides the Mode loaded above: non-zero gives 1
        // and zero gives 0, even if the name said something else. It has to stand before the first
        // test of Mode in this section.
        if (loading && envelope->HasAttribute(Key("Enabled")))
            Mode = envelope->GetAttribute().GetInt32() != 0 ? 1 : 0;
        NLFOFollowerSettings& f = FollowerSettings;
        if (Mode == 1)
        {
            StoreParameter(envelopeStore, "LFOModulation", f.LFOModulation, 0.0);
            StoreParameter(envelopeStore, "Attack", f.Attack, 0.01);
            StoreParameter(envelopeStore, "Release", f.Release, 0.1);
            StoreEnum<NReleaseTimeProcessorMode>(*envelope, loading, "ReleaseTimeMode", f.ReleaseTimeMode, 0);
            StoreParameter(envelopeStore, "Hold", f.Hold, 0.0);
            StoreParameter(envelopeStore, "RMSLength", f.RMSLength, 0.01);
            StoreParameter(envelopeStore, "Delay", f.Delay, 0.0);
            StoreSwitch(*envelope, loading, "Project", f.Project, true);
            StoreParameter(envelopeStore, "PhaseShift", f.PhaseShift, 0.75);
            StoreParameter(envelopeStore, "IntervalSize", f.IntervalSize, 0.5);
            StoreSwitch(*envelope, loading, "Maximize", f.Maximize, false);
            StoreEnum<NLFOFollowerMode>(*envelope, loading, "FollowerMode", f.FollowerMode, 0);
            StoreParameter(envelopeStore, "LevelMin", f.LevelMin, -50.0);
            StoreParameter(envelopeStore, "LevelMax", f.LevelMax, 0.0);
            StoreParameter(envelopeStore, "Threshold", f.Threshold, 0.025);
            NXmlStore metersStore(envelope->GetSubItem(NStringT<60>("Meters2")), store.flags);
            f.Meters2.Store(metersStore);
            // The fallback comes from the parameter itself, so it follows any change of its
            // defaultValue; the literals above do not.
            StoreParameter(envelopeStore, "BandPassMin", f.BandPassMin, double(f.BandPassMin.value.defaultValue));
            StoreParameter(envelopeStore, "BandPassMax", f.BandPassMax, double(f.BandPassMax.value.defaultValue));
            StoreParameter(envelopeStore, "BandPassQ", f.BandPassQ, 0.7071067811865476);
        }
        else if (loading)
            ResetFollowerGroup();
        if (Mode == 1 || Mode == 2)
        {
            // The dynamics object is made on first need, on saving as well as loading, and modes 1
            // and 2 share it. The reference taken below depends on it.
            if (!Dynamics)
                Dynamics = std::make_unique<NLFODynamics>(*owner);
            // These three go into the modulator's own item and not into the Envelope child, as
            // both modes use them.
            StoreParameter(store, "PitchModulation", PitchModulation, 0.0);
            StoreParameter(store, "TransientModulation", TransientModulation, 0.0);
            StoreEnum<NLFOTransientMode>(item, loading, "TransientMode", TransientMode, 0);
            NLFODynamics& d = *Dynamics;
            // The presence test comes first because the other branch asks for the child by name. A
            // document without "Advanced" gives the defaults; saving always takes the other
            // branch.
            if (loading && !envelope->HasSubItem(NStringT<60>("Advanced")))
            {
                d.followerSettings.InitDefaults();
                d.follower.InitDefaults();
                d.InitDefaults();
            }
            else
            {
                NXmlItem* advanced = envelope->GetSubItem(NStringT<60>("Advanced"));
                NXmlStore advancedStore(advanced, store.flags);
                d.followerSettings.Store(advancedStore);
                // The mode was loaded or saved a line earlier, and that order matters: its value
                // decides whether a custom curve is stored at all. With mode 5 no curve item is
                // touched, with mode 6 it is.
                if (int(d.followerSettings.AttackMode) >= 6)
                {
                    NXmlStore s(advanced->GetSubItem(NStringT<60>("CustomAttackShape")), store.flags);
                    d.follower.attackCurve.Store(s, 1);
                }
                if (int(d.followerSettings.ReleaseMode) >= 6)
                {
                    NXmlStore s(advanced->GetSubItem(NStringT<60>("CustomReleaseShape")), store.flags);
                    d.follower.releaseCurve.Store(s, 1);
                }
                d.Store(advancedStore, 1);
            }
            // Comes after both branches, so that the equaliser is set up from the final settings,
            // whether they are defaults or loaded ones.
            if (loading)
                d.InitializeSideChainEq();
        }
        else if (loading)
        {
            ResetParameter(PitchModulation);
            ResetParameter(TransientModulation);
            TransientMode = 0;
            if (Mode == 4)
                FeedbackChannel = 0;
            // An existing dynamics object is kept and reset instead of deleted, and none is
            // created just to be reset.
            if (Dynamics)
            {
                Dynamics->followerSettings.InitDefaults();
                Dynamics->follower.InitDefaults();
                Dynamics->InitDefaults();
            }
        }
        // Independent of the mode, so the Envelope child can carry this key when no follower is
        // stored. On loading it replaces the zero set above for mode 4.
        if (HasFeedbackChannels())
            StoreInteger(*envelope, loading, "FeedbackChannel", FeedbackChannel, 0);
    }
    // 6. The envelope.
    NLFOEnvelopeSettings& e = EnvelopeSettings;
    // Mode 2 uses two children. AudioEnvelope is written without audio input too, since it also
    // holds the trigger, the LFO modulation and the display settings; only the detector keys
    // inside depend on audio.
    if (Mode == 2)
    {
        NXmlItem* midi = SubItem(store, "MIDIEnvelope");
        NXmlStore midiStore(midi, store.flags);
        e.ADSR.Store(midiStore);
        StoreEnum<NLFOEnvelopeAction>(*midi, loading, "ActionOn", e.ActionOn, 0);
        StoreEnum<NLFOEnvelopeAction>(*midi, loading, "ActionOff", e.ActionOff, 4);
        StoreInteger(*midi, loading, "MIDIChannel", e.MIDIChannel, 0);
        StoreInteger(*midi, loading, "MIDINoteMin", e.MIDINoteMin, 0);
        // The fallbacks 0 and 127 span all MIDI notes, so a document without these keys limits
        // nothing.
        StoreInteger(*midi, loading, "MIDINoteMax", e.MIDINoteMax, 127);
        NXmlItem* audioItem = SubItem(store, "AudioEnvelope");
        NXmlStore audioStore(audioItem, store.flags);
        StoreParameter(audioStore, "LFOModulation", e.LFOModulation, 0.0);
        e.Trigger.StoreValue(audioStore, NStringT<60>("Trigger"), 0);
        if (audio)
        {
            // The key says "Threshold" but the value is EnvelopeMode. The two threshold levels
            // have keys of their own below.
            StoreEnum<NLFOEnvelopeMode>(*audioItem, loading, "Threshold", e.EnvelopeMode, 1);
            StoreParameter(audioStore, "ThresholdOn", e.ThresholdOn, double(e.ThresholdOn.value.defaultValue));
            StoreParameter(audioStore, "ThresholdOff", e.ThresholdOff, double(e.ThresholdOff.value.defaultValue));
            StoreParameter(audioStore, "Attack", e.Attack, double(e.Attack.value.defaultValue));
            StoreParameter(audioStore, "Release", e.Release, double(e.Release.value.defaultValue));
            StoreEnum<NReleaseTimeProcessorMode>(*audioItem, loading, "ReleaseTimeMode", e.ReleaseTimeMode, 0);
            StoreParameter(audioStore, "Hold", e.Hold, double(e.Hold.value.defaultValue));
            StoreParameter(audioStore, "RMSLength", e.RMSLength, double(e.RMSLength.value.defaultValue));
            StoreParameter(audioStore, "BandPassMin", e.BandPassMin, double(e.BandPassMin.value.defaultValue));
            StoreParameter(audioStore, "BandPassMax", e.BandPassMax, double(e.BandPassMax.value.defaultValue));
            StoreParameter(audioStore, "BandPassQ", e.BandPassQ, 0.7071067811865476);
        }
        StoreSwitch(*audioItem, loading, "Project", e.Project, true);
        StoreParameter(audioStore, "PhaseShift", e.PhaseShift, 0.75);
        StoreParameter(audioStore, "IntervalSize", e.IntervalSize, 0.5);
        NXmlStore metersStore(audioItem->GetSubItem(NStringT<60>("Meters2")), store.flags);
        e.Meters2.Store(metersStore);
    }
    else if (loading)
        ResetEnvelopeGroup();
    // 7. Random.
    NLFORandomSettings& r = RandomSettings;
    if (Mode == 3)
    {
        NXmlItem* random = SubItem(store, "Random");
        NXmlStore s(random, store.flags);
        StoreParameter(s, "LFOModulation", r.LFOModulation, 0.0);
        StoreParameter(s, "Speed", r.Speed, 0.0);
        StoreParameter(s, "Smoothness", r.Smoothness, 1.0);
        // No clash with the modulator's own "Mode" key, since this one belongs to the Random
        // child.
        StoreEnum<NLFORandomMode>(*random, loading, "Mode", r.Mode, 0);
        StoreSwitch(*random, loading, "SyncToLFO", r.SyncToLFO, false);
        StoreSwitch(*random, loading, "EachTargetDifferent", r.EachTargetDifferent, false);
        StoreSwitch(*random, loading, "Project", r.Project, true);
        StoreParameter(s, "PhaseShift", r.PhaseShift, 0.75);
        StoreParameter(s, "IntervalSize", r.IntervalSize, 0.5);
        StoreSwitch(*random, loading, "TrueRandom", r.TrueRandom, false);
    }
    else if (loading)
        ResetRandomGroup();
    // 8. Pitch.
    if (audio)
    {
        NLFOPitchSettings& p = PitchSettings;
        if (Mode == 4)
        {
            NXmlStore s(SubItem(store, "Pitch"), store.flags);
            // The store and this reference lead to the same item: parameters are stored through
            // the store, plain switches through the item.
            NXmlItem& pitch = *s.GetItem();
            StoreParameter(s, "LFOModulation", p.LFOModulation, 0.0);
            StoreIntParameter(s, "ShiftOctaves", p.Shift.ShiftOctaves, 0);
            StoreIntParameter(s, "ShiftSemitones", p.Shift.ShiftSemitones, 0);
            StoreParameter(s, "ShiftCents", p.Shift.ShiftCents, 0.0);
            // The frequency fallbacks are base-10 logarithms: 1.30103 is log10(20), 1.69897 is
            // log10(50) and 4.30103 is log10(20000).
            StoreParameter(s, "MinFrequency", p.MinFrequency, 1.3010299956639813);
            StoreParameter(s, "MaxFrequency", p.MaxFrequency, 4.301029995663981);
            StoreParameter(s, "MinFrequencyRec", p.MinFrequencyRec, 1.6989700043360187);
            StoreParameter(s, "MaxFrequencyRec", p.MaxFrequencyRec, 4.301029995663981);
            p.PitchDetectionMode.StoreValue(s, NStringT<60>("PitchDetectionMode"));
            StoreParameter(s, "Stabilization", p.Stabilization, 0.0);
            StoreParameter(s, "Speed", p.Speed, 1.0);
            StoreParameter(s, "Threshold", p.Threshold, 0.0);
            StoreParameter(s, "Accuracy", p.Accuracy, 0.8);
            StoreIntParameter(s, "FFTSize", p.FFTSize, 12);
            StoreSwitch(pitch, loading, "AutoTuneEnable", p.AutoTuneEnable, false);
            StoreParameter(s, "AutoTuneSpeed", p.AutoTuneSpeed, 0.5);
            StoreParameter(s, "AutoTuneDepth", p.AutoTuneDepth, 0.5);
        }
        else if (loading)
            ResetPitchGroup();
    }
    // 9., 10. The shape and the tempo sync.
    {
        NXmlStore s(SubItem(store, "Signal"), store.flags);
        Signal.Store(s);
        if (loading)
        {
            // The loaded shape is taken over first and marked for rendering second, so that the
            // render works from the new values.
            Signal.InitializeByEdited();
            Signal.MarkForRender(false);
        }
    }
    {
        NXmlStore s(SubItem(store, "Sync"), store.flags);
        Sync.Store(s);
        if (loading)
            owner->processingResetRequested = true;
    }
    // 11., 12.
    StoreSwitch(item, loading, "ParameterRangesEnabled", ParameterRangesEnabled, true);
    // The fallback of true holds only if the document has a "Parameter" child. Without one the
    // ranges end up off, whatever the attribute said. On saving, true is the value left out and
    // false is written.
    if (loading && ParameterRangesEnabled && !item.HasSubItem(NStringT<60>("Parameter")))
        ParameterRangesEnabled = false;
}

void NAudioPlugin::NLFO::StoreParameters(NXmlStore& store)
{
    NXmlItem& item = *store.GetItem();
    // Enabled is handled here and not in StoreSettings, so a modulator is switched on only after
    // the settings pass. EnabledState is the number kept beside the switch and must change with
    // it.
    bool on = Enabled.GetState();
    StoreSwitch(item, store.IsLoading(), "Enabled", on, false);
    if (store.IsLoading())
    {
        *Enabled.state = on;
        EnabledState = on ? 1 : 0;
    }
    StoreParameterList(store);
    // Last, because whether a modulator counts as processing depends on both its enabled state and
    // its target list, as in NModulators::AnyProcessing.
    if (store.IsLoading())
        owner->UpdateAnyLFOProcessing();
}
