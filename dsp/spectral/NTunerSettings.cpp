#include "dsp/spectral/NTunerSettings.h"

#include <algorithm>
#include <cmath>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"

NTunerSettings::NTunerSettings() = default;

NTunerSettings::~NTunerSettings() = default;

int32_t NTunerSettings::ClampHarmonicCount(int32_t count) noexcept
{
    return std::clamp(count, int32_t(kMinHarmonics), int32_t(kMaxHarmonics));
}

void NTunerSettings::SetHarmonicCount(int32_t count) noexcept
{
    HarmonicCount.store(ClampHarmonicCount(count), std::memory_order_relaxed);
}

namespace
{
NStringAndHashT<24> Key(char const* text)
{
    return NStringAndHashT<24>(NStringT<60>(text));
}

void StoreBool(NXmlItem& item, char const* name, std::atomic<bool>& value, bool storing)
{
    NStringAndHashT<24> const key = Key(name);
    if (storing)
        item.SetAttribute(key, NVariant(int32_t(value.load() ? 1 : 0)));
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
