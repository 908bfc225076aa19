#pragma once

#include <cstdint>

#include "base/core/NHashMapBaseT.h"
#include "base/strings/NChar.h"

// Keys of the character-to-byte map hash to themselves, so a unit lands in
// bucket (unit AND mask) and each bucket stays sorted by unit.
inline uint32_t NHashMapHash(NChar key) noexcept
{
    return key.value;
}
inline int NHashMapCompare(NChar a, NChar b) noexcept
{
    return int(a.value) - int(b.value);
}

// Unit to byte; the reverse of a single-byte code table's upper half. A unit
// added twice keeps both entries side by side. Not synchronised.
using NCharByteMap = NHashMapBaseT<NHashMapItemT<NStaticListItem<NChar>, NStaticListItem<char>, 0>>;
