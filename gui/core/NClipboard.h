#pragma once

#include "base/core/NBuffer.h"
#include "base/strings/NString.h"

class NXmlItem;

// The system clipboard: text, bytes under a named data type, and XML items
// carried as text. No state: each call opens the general pasteboard and
// releases it again, on every path. Failures raise NException with the
// clipboard's message and leave the clipboard as the platform left it.
// Main thread; every call allocates.
class NClipboard
{
public:
    // Replaces the contents with the bytes under the type (UTF-8 for the platform).
    static void Set(NStringT<60> const& type, NBuffer const& data);
    // The first item's data of its first type conforming to the wanted one.
    static void Get(NStringT<60> const& type, NBuffer& data);
    // The text as UTF-16 plain text in machine order with one zero unit.
    static void Set(NStringT<60> const& text);
    // The UTF-16 plain text up to its first zero unit (none needed); a
    // trailing odd byte is no unit and is left out.
    static NStringT<60> Get();
    // The item as text: "$" and Base64 of its compressed binary form when
    // binary is not 0, else indented text XML.
    static void Set(NXmlItem& item, char binary);
    // Loads the item from the text in any document form; an empty text
    // clears it. The loader's exceptions reach the caller unchanged.
    static void Get(NXmlItem& item);
};
