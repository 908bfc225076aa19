/*
 * Saves and loads an envelope's settings through one code path: NADSR::Store runs in both
 * directions, and the helpers ask the store whether it is loading. Values equal to their default
 * are left out of the XML, so a missing attribute means the default when read back. Values go into
 * Settings first and are then copied to Processing, from which a load rebuilds the curve. The
 * tremolo shape is handled apart, because it is held only when it differs from a fresh one.
 */
#include <cmath>

#include "base/core/NRandT.h"
#include "base/keywords/NModuleKeywords.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/generators/NADSR.h"
#include "dsp/generators/NOscillator.h"

namespace {

// Whether a shape saves exactly what a fresh one saves.
bool SavesAsFresh(NOscillator& shape)
{
    // The saved XML of both shapes is compared, not their fields, so a difference that
    // NOscillator::Store does not write does not count.
    NOscillator fresh;
    NXmlItem mine, theirs;
    {
        NXmlStore s(&mine, NXmlStore::kStoring);
        shape.Store(s);
    }
    {
        NXmlStore s(&theirs, NXmlStore::kStoring);
        fresh.Store(s);
    }
    return mine.CompareTheEntireXML(theirs) == 0;
}

// HasAttribute must come straight before GetAttribute, which takes no key and reads the attribute
// just found. The negated comparison also makes a NaN count as different from the default, so it
// is written.
void StoreDouble(NXmlStore& store, char const* key, double& value, double defaultValue)
{
    NXmlItem* item = store.GetItem();
    NStringAndHashT<24> const k{NStringT<60>(key)};
    if (store.IsLoading())
        value = item->HasAttribute(k) ? item->GetAttribute().GetDouble() : defaultValue;
    else if (!(std::fabs(value - defaultValue) < 1e-10))
        item->SetAttribute(k, NVariant(value));
}

// Written as 1 or 0, but any nonzero number loads as true.
void StoreFlag(NXmlStore& store, char const* key, bool& flag, bool defaultValue)
{
    NXmlItem* item = store.GetItem();
    NStringAndHashT<24> const k{NStringT<60>(key)};
    if (store.IsLoading())
        flag = item->HasAttribute(k) ? item->GetAttribute().GetInt8() != 0 : defaultValue;
    else if (flag != defaultValue)
        item->SetAttribute(k, NVariant(int8_t(flag ? 1 : 0)));
}

// A synchronisation setting stored by name; unknown names and "Off" load as 0.
template <class K>
void StoreSync(NXmlStore& store, char const* key, int32_t& index)
{
    NXmlItem* item = store.GetItem();
    NStringAndHashT<24> const k{NStringT<60>(key)};
    if (store.IsLoading())
    {
        // A missing attribute gives an empty text and so index 0. That is why saving can skip
        // index 0, along with any index outside the keyword table, which would read past Names.
        NStringT<60> const text = item->HasAttribute(k) ? item->GetAttribute().GetString() : NStringT<60>();
        int const v = text.IsEmpty() ? 0 : int(K::ParseString(text));
        index = v < 1 ? 0 : v;
    }
    else if (index > 0 && index < K::KeywordCount)
    {
        item->SetAttribute(k, NVariant(K::Names[index]));
    }
}

void StoreChildEnvelope(NXmlStore& store, char const* name, NEnvelope& envelope)
{
    // The child store takes the parent's flags, so the envelope is loaded or saved in the same
    // direction as its owner.
    NXmlItem* child = store.GetItem()->GetSubItem(NStringT<60>(name));
    NXmlStore childStore(child, store.flags);
    envelope.Store(childStore, 1);
}

} // namespace

void NADSR::Store(NXmlStore& store)
{
    bool const loading = store.IsLoading();
    ParameterSet const defaults;
    ParameterSet& s = Settings;
    StoreDouble(store, "Attack", s.Attack, defaults.Attack);
    StoreDouble(store, "Release", s.Release, defaults.Release);
    // Must be handled before the branch below: on load, the value just read decides which group of
    // attributes is looked for. The fields of the other group are not read and keep what they
    // held, except that the drawn envelopes are reset when CustomShape is off.
    StoreFlag(store, "CustomShape", CustomShape, false);
    StoreFlag(store, "ImmediateRelease", ImmediateRelease, true);
    if (CustomShape)
    {
        StoreChildEnvelope(store, "EnvelopeAttack", EnvelopeAttack);
        StoreChildEnvelope(store, "EnvelopeRelease", EnvelopeRelease);
    }
    else
    {
        StoreDouble(store, "Delay", s.Delay, defaults.Delay);
        StoreDouble(store, "Hold", s.Hold, defaults.Hold);
        StoreDouble(store, "HoldLevel", s.HoldLevel, defaults.HoldLevel);
        StoreDouble(store, "Decay", s.Decay, defaults.Decay);
        StoreDouble(store, "AttackShape", s.AttackShape, defaults.AttackShape);
        StoreDouble(store, "DecayShape", s.DecayShape, defaults.DecayShape);
        StoreDouble(store, "ReleaseShape", s.ReleaseShape, defaults.ReleaseShape);
        StoreDouble(store, "Sustain", s.Sustain, defaults.Sustain);
        StoreDouble(store, "Smoothing", s.Smoothing, defaults.Smoothing);
        if (loading)
            ResetDrawnEnvelopes();
    }
    StoreDouble(store, "Tremolo", s.Tremolo, defaults.Tremolo);
    StoreDouble(store, "TremoloRate", s.TremoloRate, DefTremoloRate);
    StoreDouble(store, "TremoloFadeIn", s.TremoloFadeIn, defaults.TremoloFadeIn);
    StoreFlag(store, "TremoloInDecayStage", TremoloInDecayStage, false);
    StoreFlag(store, "TremoloInReleaseStage", TremoloInReleaseStage, false);
    StoreFlag(store, "TremoloRandomPhase", TremoloRandomPhase, false);
    StoreFlag(store, "TremoloBySustain", TremoloBySustain, false);
    StoreSync<NTempoSync>(store, "TempoSync", TempoSync);
    StoreSync<NADSRTempoSync>(store, "ADSRTempoSync", ADSRTempoSync);

    // Only a shape that differs from a fresh one is kept: an envelope without one
    // saves what a fresh shape saves, and a load whose shape saves alike keeps none.
    NStringT<60> const shapeName("TremoloShape");
    // GetExistingSubItem is used for the test because GetSubItem, called further down, would make
    // the item. A load without a stored shape still goes in when TremoloShape exists, so that the
    // held shape is loaded too.
    NXmlItem* existing = store.GetItem()->GetExistingSubItem(shapeName);
    bool const shapeHeld = existing != nullptr && (existing->attributes.first != nullptr || existing->children.first != nullptr);
    if (TremoloShape || !loading || shapeHeld)
    {
        NXmlItem* shape = store.GetItem()->GetSubItem(shapeName);
        std::unique_ptr<NOscillator> made;
        NOscillator* target = TremoloShape.get();
        if (target == nullptr)
        {
            made = std::make_unique<NOscillator>();
            target = made.get();
        }
        {
            NXmlStore shapeStore(shape, store.flags);
            target->Store(shapeStore);
        }
        // An item with neither attributes nor children is removed again, so no empty element stays
        // in the XML.
        if (shape->attributes.first == nullptr && shape->children.first == nullptr)
            shape->Delete();
        if (made && loading && !SavesAsFresh(*made))
            AdoptTremoloShape(std::move(made));
    }
    // Has to precede Initialize, which builds the shared curve from Processing.
    Processing = Settings;
    PresetState().Store(store);
    if (loading)
    {
        NeedsInitialize = true;
        Initialize();
    }
}

// Draws no preset and no new values: in about two of three calls it turns the tremolo off,
// otherwise it changes nothing. A draw of 7 leaves remainder 1 and turns it off, while 9 leaves 0
// and keeps it. Shared is cleared as well, so this holds without a call to Initialize.
void NADSR::RandomizeUsingPresets()
{
    uint32_t const u = NRandT<NRandBase, unsigned int>::Global.Get();
    if (u % 3 != 0)
    {
        Settings.Tremolo = 0.0;
        Processing.Tremolo = 0.0;
        Shared.TremoloActive = false;
    }
}
