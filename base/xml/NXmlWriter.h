#pragma once

#include "base/strings/NString.h"

class NVariant;

// Layout and value texts of the text XML form that NXmlItem::SaveXML writes:
// UTF-8 without byte-order mark, LF line ends, the declaration line first; an
// indented form for people and a minimal form with line feeds only after the
// root and its direct children. Trees are walked along their links, never
// recursively, so any depth is safe.
class NXmlWriter
{
public:
    // Indentation stops growing at this many tabs (value lines one more).
    static constexpr int kMaxIndent = 32;
    // Value lines break at the first space this far or farther from their start.
    static constexpr int kValueLineWidth = 60;

    // The text a value is written as, before escaping: numbers of type float
    // and double in their shortest form that reads back to the same value
    // (at most 9 and 17 significant digits), everything else as GetString.
    // Any thread; allocates.
    static NStringT<60> GetValueText(NVariant const& value);
};
