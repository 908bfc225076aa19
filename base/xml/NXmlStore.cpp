/*
 * Moves values between objects and the attributes of one XML item, in the direction the store's
 * flag gives. Saving leaves out values equal to their default, and loading gives the default back
 * when nothing is found. Loading looks an attribute up first and then reads the one just found, so
 * no other lookup on that item may come between the two calls.
 */
#include "base/xml/NXmlStore.h"

#include "base/core/NVariant.h"

namespace
{
NStringAndHashT<24> const kNewParameterIDsKey("#");
NStringAndHashT<24> const kValueKey("value");
} // namespace

void NStorable::Store(NXmlStore& store)
{
    NStringAndHashT<24> const key(name);
    NXmlItem& item = *store.item;
    if (store.IsStoring())
    {
        if (IsDefault())
            return;
        item.SetAttribute(key, NVariant(GetString()));
        return;
    }
    if (!item.HasAttribute(key))
    {
        SetDefault();
        return;
    }
    ParseString(item.GetAttribute().GetString());
}

int32_t NXmlStore::ParseLeadingInt32(NStringT<60> const& text) noexcept
{
    int const n = text.GetLength();
    int i = 0;
    bool negative = false;
    if (i < n && text.GetCharacter(i) == '-')
    {
        negative = true;
        ++i;
    }
    uint32_t value = 0;
    for (; i < n; ++i)
    {
        uint16_t const c = text.GetCharacter(i);
        if (c < '0' || c > '9')
            break;
        // Unsigned arithmetic makes overflow wrap instead of being undefined: "4294967295" gives
        // -1, "12ab" stops at 12.
        value = value * 10u + uint32_t(c - '0');
    }
    if (negative)
        value = 0u - value;
    return static_cast<int32_t>(value);
}

NStringT<60> NXmlStore::NumberedName(NStringT<60> const& prefix, long long index)
{
    NStringT<60> digits;
    digits.InitializeInt(index, 10, 0, NChar(uint16_t(' ')));
    NStringT<60> name(prefix);
    name << digits;
    return name;
}

void NXmlStore::StoreNumbered(int& element, NStringT<60> const& prefix, long long index, int defaultValue)
{
    NStringT<60> const name = NumberedName(prefix, index);
    if (IsStoring())
    {
        if (element != defaultValue)
            item->SetAttribute(NStringAndHashT<24>(name), NVariant(int32_t(element)));
        return;
    }
    NStringT<60> text;
    // The older child form wins when both forms are present.
    if (NXmlItem* old = item->GetExistingSubItem(name))
        text = old->GetExistingAttribute(kValueKey).GetString();
    else if (item->HasAttribute(NStringAndHashT<24>(name)))
        text = item->GetAttribute().GetString();
    else
    {
        element = defaultValue;
        return;
    }
    element = ParseLeadingInt32(text);
}

void NXmlStore::StoreNewParameterIDs()
{
    if (IsStoring())
    {
        item->SetAttribute(kNewParameterIDsKey, NVariant(int8_t(1)));
        return;
    }
    // Only the low bit of the mark counts, so a value of 2 reads as unmarked.
    bool const isNew = item->HasAttribute(kNewParameterIDsKey) && (item->GetAttribute().GetInt32() & 1) != 0;
    // Both outcomes touch bit 1 alone; the direction bit must survive, since later Store calls
    // depend on it.
    flags = isNew ? (flags | kNewParameterIDs) : (flags & ~kNewParameterIDs);
}
