#pragma once

#include "base/strings/NString.h"

class NXmlItem;

// Writes the item as a text XML file in the minimal form (UTF-8, the declaration first,
// no indentation), so every element's text stands exactly as it is for any reader. The
// file is replaced only when complete, as NXmlItem::SaveXML does. Raises the stream's
// error; the old file is then untouched. Any thread, one item per thread; allocates.
void NSaveMinimalXML(NXmlItem const& item, NStringT<60> const& path);
