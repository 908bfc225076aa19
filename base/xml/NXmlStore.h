#pragma once

#include <cstdint>

#include "base/core/NStorable.h"
#include "base/strings/NString.h"
#include "base/xml/NXmlItem.h"

// The argument of every symmetric Store: the direction and the item being
// written or read. The same Store code saves when bit 0 is set and loads
// when it is clear. One thread at a time.
class NXmlStore
{
public:
    // Bit 0: saving (set) or loading (clear).
    static constexpr uint32_t kStoring = 1u << 0;
    // Bit 1: the document being loaded uses the current parameter identifiers.
    static constexpr uint32_t kNewParameterIDs = 1u << 1;

    NXmlStore(NXmlItem* currentItem, uint32_t storeFlags) noexcept : flags(storeFlags), item(currentItem) {}

    bool IsStoring() const noexcept { return (flags & kStoring) != 0; }
    bool IsLoading() const noexcept { return (flags & kStoring) == 0; }
    bool UsesNewParameterIDs() const noexcept { return (flags & kNewParameterIDs) != 0; }
    NXmlItem* GetItem() const noexcept { return item; }

    // Saves or loads array[0 .. count-1] as int32 attributes named prefix
    // followed by the decimal first + i. Saving skips values equal to the
    // default; loading also reads the older form, a child item of that name
    // with a "value" attribute, and gives the default to missing elements.
    // count is limited to the array's size. Raises "Could not find required
    // attribute ({0})." for an old-form child without "value". May allocate.
    template <class A>
    void StoreArrayOfTypesWithCount(A& array, int count, NStringT<60> const& prefix, int first, int defaultValue)
    {
        if (count > array.GetCount())
            count = array.GetCount();
        for (int i = 0; i < count; ++i)
            StoreNumbered(array[i], prefix, static_cast<long long>(first) + i, defaultValue);
    }

    // Saving: marks the current item with "#" = 1. Loading: bit 1 of the flags
    // tells whether the document carries that mark. May allocate.
    void StoreNewParameterIDs();

    // Optional sign and leading decimal digits, wrapping modulo 2^32; 0 when
    // no digit follows the sign. Nothing else is skipped.
    static int32_t ParseLeadingInt32(NStringT<60> const& text) noexcept;
    // The name of a numbered item: the prefix and the index in decimal ("LFO3").
    static NStringT<60> NumberedName(NStringT<60> const& prefix, long long index);

    uint32_t flags;
    NXmlItem* item;

private:
    void StoreNumbered(int& element, NStringT<60> const& prefix, long long index, int defaultValue);
};
