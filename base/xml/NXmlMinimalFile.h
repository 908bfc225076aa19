#pragma once

#include <functional>

#include "base/strings/NString.h"

class NStream;
class NXmlItem;

// Writes the item as a text XML file in the minimal form (UTF-8, the declaration first,
// no indentation), so every element's text stands exactly as it is for any reader. The
// file is replaced only when complete, as NXmlItem::SaveXML does. Raises the stream's
// error; the old file is then untouched. Any thread, one item per thread; allocates.
void NSaveMinimalXML(NXmlItem const& item, NStringT<60> const& path);

// Writes a file through write, which gets the stream of a temporary file in the same folder;
// the file is replaced only when write has returned, so a failure (write's own exception
// included, raised again) leaves the old file untouched and no temporary file behind. Any
// thread, one file per call; allocates.
void NSaveFileReplacing(NStringT<60> const& path, std::function<void(NStream&)> const& write);
