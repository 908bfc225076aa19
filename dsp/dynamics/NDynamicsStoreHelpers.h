#pragma once

#include <cmath>

#include "base/xml/NXmlStore.h"

// Attribute helpers for the symmetric stores of the dynamics settings: a value equal to its
// default is not written, and a missing attribute loads as the default. Main thread; may
// allocate.
namespace NDynamicsStore
{

inline void StoreDouble(NXmlStore& store, char const* key, double& value, double defaultValue)
{
    NXmlItem* item = store.GetItem();
    const NStringAndHashT<24> name(key);
    if (store.IsStoring())
    {
        if (std::fabs(value - defaultValue) >= 1e-10)
            item->SetAttribute(name, NVariant(value));
    }
    else
        value = item->HasAttribute(name) ? item->GetAttribute().GetDouble() : defaultValue;
}

// Written only when it differs from the value a missing key loads as.
inline void StoreFlag(NXmlStore& store, char const* key, bool& value, bool missingValue)
{
    NXmlItem* item = store.GetItem();
    const NStringAndHashT<24> name(key);
    if (store.IsStoring())
    {
        if (value != missingValue)
            item->SetAttribute(name, NVariant(int8_t(value ? 1 : 0)));
    }
    else
        value = item->HasAttribute(name) ? item->GetAttribute().GetInt8() != 0 : missingValue;
}

// Always written; loading changes the value only when the key is present.
inline void StoreDoubleAlways(NXmlStore& store, char const* key, double& value)
{
    NXmlItem* item = store.GetItem();
    const NStringAndHashT<24> name(key);
    if (store.IsStoring())
        item->SetAttribute(name, NVariant(value));
    else if (item->HasAttribute(name))
        value = item->GetAttribute().GetDouble();
}

inline void StoreIntAlways(NXmlStore& store, char const* key, int32_t& value)
{
    NXmlItem* item = store.GetItem();
    const NStringAndHashT<24> name(key);
    if (store.IsStoring())
        item->SetAttribute(name, NVariant(value));
    else if (item->HasAttribute(name))
        value = item->GetAttribute().GetInt32();
}

inline void StoreFlagAlways(NXmlStore& store, char const* key, bool& value)
{
    NXmlItem* item = store.GetItem();
    const NStringAndHashT<24> name(key);
    if (store.IsStoring())
        item->SetAttribute(name, NVariant(int8_t(value ? 1 : 0)));
    else if (item->HasAttribute(name))
        value = item->GetAttribute().GetInt8() != 0;
}

// A keyword table's value as its name, only when not the table's fallback; an unknown or
// missing name loads as the fallback.
template <class Keywords>
void StoreKeyword(NXmlStore& store, char const* key, typename Keywords::Enum& value)
{
    NXmlItem* item = store.GetItem();
    const NStringAndHashT<24> name(key);
    if (store.IsStoring())
    {
        if (value != Keywords::Fallback && unsigned(value) < unsigned(Keywords::KeywordCount))
            item->SetAttribute(name, NVariant(Keywords::Names[value]));
    }
    else
        value = item->HasAttribute(name) ? Keywords::ParseString(item->GetAttribute().GetString())
                                         : Keywords::Fallback;
}

} // namespace NDynamicsStore
