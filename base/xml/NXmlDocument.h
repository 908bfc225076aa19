#pragma once

// Transitional: the resource libraries still load through this name while
// they move to NXmlItem::Load. Remove once nothing includes it.
#include "base/xml/NXmlItem.h"

class NXmlDocument
{
public:
    static void Load(NXmlItem& item, NStream& in) { item.Load(in); }
};
