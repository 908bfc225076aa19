#pragma once

// Reading an attribute as one of the keyword enumerations (any type with Enum, Fallback
// and ParseString, as the generated keyword tables have).

#include "base/xml/NXmlItem.h"

// The default when the attribute is absent; the enumeration's fallback for an empty or
// unknown text; else the value the text names (any case). Writes the item's attribute cache.
template <class Keyword>
typename Keyword::Enum GetAttributeEnum(NXmlItem& item, NStringT<60> const& attributeName,
                                        typename Keyword::Enum defaultValue)
{
    if (!item.HasAttribute(attributeName))
        return defaultValue;
    return Keyword::ParseString(item.GetAttribute().GetString());
}
