#pragma once

#include "base/strings/NString.h"

class NEscapeConvertor;
class NStream;
class NStreamTextWriter;
class NVariant;
class NXmlItem;

// Writes an item tree as text XML: UTF-8 without byte-order mark, LF line ends,
// the declaration line first; an indented form for people and a minimal form
// with line feeds only after the root and its direct children. The tree is
// walked along its links, never recursively, so any depth is safe.
//
// Any thread; the caller keeps the tree unchanged while it is written. Every
// call allocates. Stream, zlib and codec errors propagate, and what was
// written before them stays in the stream.
class NXmlWriter
{
public:
    // Indentation stops growing at this many tabs (value lines one more).
    static constexpr int kMaxIndent = 32;
    // Value lines break at the first space this far or farther from their start.
    static constexpr int kValueLineWidth = 60;

    // The whole document. compress nonzero: zlib (level 9) of the minimal form,
    // whatever minimal says. Raises "XML entity cannot have empty name." (0)
    // for a nameless item in the minimal form.
    static void SaveXML(NXmlItem const& item, NStream& out, char compress, char minimal);
    // Indented form of item and its subtree; the root of a document has depth 0.
    static void SaveXML_(NXmlItem const& item, NStreamTextWriter& writer, NEscapeConvertor& convertor, int depth);
    // Minimal form of item and its subtree; the root of a document has depth 0.
    static void SaveXMLMinimalistic_(NXmlItem const& item, NStreamTextWriter& writer, NEscapeConvertor& convertor,
                                     int depth);

    // The text a value is written as, before escaping: numbers of type float
    // and double in their shortest form that reads back to the same value
    // (at most 9 and 17 significant digits), everything else as GetString.
    static NStringT<60> GetValueText(NVariant const& value);
};
