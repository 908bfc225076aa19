#include "dsp/spectral/NTuner.h"

#include <cmath>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/spectral/NPolyTuner.h"
#include "dsp/spectral/NTunerSettings.h"

void NTuner::Initialize(double rate)
{
    lock.Enter(true, 1, false);
    sampleRate = rate;
    samplesFed = 0;
    lock.Exit(1);
}

void NTuner::Feed(float const*, int n) noexcept
{
    if (n > 0)
        samplesFed += n;
}

void NTuner::GetState(double& frequency, double& cents, NStringT<60>& note)
{
    lock.Enter(true, 1, false);
    frequency = 0.0;
    cents = 0.0;
    note = NStringT<60>();
    lock.Exit(1);
}

void NPolyTuner::Initialize(double rate)
{
    sampleRate = rate;
    samplesFed = 0;
}

void NPolyTuner::UpdateFrequencies()
{
    for (int k = 0; k < NTunerSettings::kNotes; ++k)
    {
        int32_t const note = settings->Note[k];
        frequencies[k] = note == -1 ? -1.0 : settings->BaseFrequency * std::exp2((double(note) - 69.0) / 12.0);
    }
}

void NPolyTuner::Feed(float const*, int n) noexcept
{
    if (n > 0)
        samplesFed += n;
}

namespace
{
NStringAndHashT<24> Key(char const* text)
{
    return NStringAndHashT<24>(NStringT<60>(text));
}

void StoreBool(NXmlItem& item, char const* name, bool& value, bool storing)
{
    NStringAndHashT<24> const key = Key(name);
    if (storing)
        item.SetAttribute(key, NVariant(int32_t(value ? 1 : 0)));
    else if (item.HasAttribute(key))
        value = item.GetAttribute().GetInt32() != 0;
}
} // namespace

void NTunerSettings::Store(NXmlStore& store)
{
    NXmlItem* item = store.GetItem();
    if (item == nullptr)
        return;
    bool const storing = store.IsStoring();
    StoreBool(*item, "TunerEnabled", TunerEnabled, storing);
    StoreBool(*item, "PolyTunerEnabled", PolyTunerEnabled, storing);
    NStringAndHashT<24> const base = Key("BaseFrequency");
    if (storing)
        item->SetAttribute(base, NVariant(BaseFrequency));
    else if (item->HasAttribute(base))
    {
        double const f = item->GetAttribute().GetDouble();
        // A stored pitch comes from a file: only a finite positive one is taken.
        if (std::isfinite(f) && f > 0.0)
            BaseFrequency = f;
    }
    for (int k = 0; k < kNotes; ++k)
    {
        NStringAndHashT<24> const key(NXmlStore::NumberedName(NStringT<60>("Note"), k));
        if (storing)
            item->SetAttribute(key, NVariant(Note[k]));
        else if (item->HasAttribute(key))
            Note[k] = item->GetAttribute().GetInt32();
    }
}
