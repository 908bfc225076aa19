#pragma once

#include <cstdint>

#include "base/strings/NString.h"
#include "base/xml/NXmlItem.h"

// Orders items by the text of one attribute (case- and diacritics-
// insensitive); an item without it sorts as the empty text. Numbers are
// compared as texts too.
class NXmlItemComparatorByAttribute
{
public:
    explicit NXmlItemComparatorByAttribute(NStringT<60> const& attribute) : attributeName(attribute) {}

    // One thread per tree; may allocate number texts.
    int32_t Compare(NXmlItem const& a, NXmlItem const& b) const;

    NStringT<60> attributeName;
};

// Orders items by element name (case- and diacritics-insensitive), for sorting
// an item's children after they were reordered. One thread per tree; no allocation.
class NXmlItemComparatorByName
{
public:
    int32_t Compare(NXmlItem const& a, NXmlItem const& b) const;
};
