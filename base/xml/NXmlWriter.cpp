/*
 * Writes an item tree as UTF-8 XML text, either indented for people or in a minimal form without
 * indentation. SaveXML picks the form and sets up the codec, writer and escape convertor; both
 * forms then run the same link-following walk and differ only in what they emit when an item opens
 * and closes. Numbers become text that reads back to the same value. Compressed output is the
 * minimal form sent through a zlib stream.
 */
#include "base/xml/NXmlWriter.h"

#include <charconv>
#include <cstdlib>
#include <locale.h>

#include "base/core/NException.h"
#include "base/core/NVariant.h"
#include "base/encodings/NEncoding.h"
#include "base/xml/NEscapeConvertor.h"
#include "base/xml/NXmlItem.h"
#include "base/streams/NStream.h"
#include "base/streams/NZLibStream.h"

namespace {

constexpr int kTabCount = 40;
char const kTabs[kTabCount + 1] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

// A literal tail of the tab row: no allocation for the usual depths.
NStringT<60> Indent(long long tabs)
{
    if (tabs <= 0)
        return NStringT<60>();
    // With 3 tabs the pointer starts at offset 37 of the row, leaving the last three tabs before
    // the terminator.
    if (tabs <= kTabCount)
        return NStringT<60>(kTabs + (kTabCount - tabs));
    NStringT<60> text;
    text.AppendCharacters(NChar('\t'), int(tabs));
    return text;
}

double ReadBack(char const* text)
{
    // A fixed "C" locale keeps the decimal point a dot whatever locale the process has set; it is
    // created once and kept for later calls.
    static locale_t const cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(text, nullptr, cLocale);
}

NStringT<60> FromAscii(char const* text, int length)
{
    NStringT<60> s;
    s.AppendString(text, length);
    return s;
}

// Depth of the item at level (levels below the item the call started with).
long long IndentedDepth(int depth, long long level)
{
    // The starting depth is taken as given; the limit applies only to levels below it.
    if (level == 0)
        return depth;
    long long const d = (long long)depth + level;
    return d < NXmlWriter::kMaxIndent ? d : NXmlWriter::kMaxIndent;
}

// Holds references only, so the writer and the convertor must outlive it. The codec is the
// writer's own, which keeps tags and text in one encoding.
class Output
{
public:
    Output(NStreamTextWriter& writer_, NEscapeConvertor& convertor_) noexcept
        : writer(writer_), convertor(convertor_), codec(*writer_.codec)
    {
    }
    void Text(NStringT<60> const& text) { codec.WriteText(writer, text); }
    void Line(NStringT<60> const& text) { codec.WriteLine(writer, text); }
    NStringT<60> Escaped(NVariant const& value) { return convertor.ConvertSpecialChars(NXmlWriter::GetValueText(value)); }

    // Names go out unescaped: they come from code, and the reader never unescapes them.
    void StartTag(NXmlItem const& item)
    {
        // The tag is left without its end, because the caller decides between ">" and "/>".
        NStringT<60> head("<");
        head << item.name;
        Text(head);
        for (NAttribute const* a = item.attributes.first; a != nullptr; a = a->next)
        {
            NStringT<60> chunk(" ");
            chunk << a->name.GetString() << NStringT<60>("=\"") << Escaped(a->value) << NStringT<60>("\"");
            Text(chunk);
        }
    }
    void EndTag(NXmlItem const& item)
    {
        NStringT<60> tail("</");
        tail << item.name << NStringT<60>(">");
        Text(tail);
    }

    NStreamTextWriter& writer;
    NEscapeConvertor& convertor;
    NEncoding::Codec& codec;
};

bool IsEmptyItem(NXmlItem const& item) noexcept
{
    // Attributes don't count: an item that has nothing else is still written as a single
    // self-closed tag.
    return item.children.first == nullptr && item.value.IsEmpty();
}

// Pre-order walk along the links with a call when an item opens and when it
// closes; an item that open() reports as self-closed gets no close call.
template <class Open, class Close>
void Walk(NXmlItem const& root, Open const& open, Close const& close)
{
    // No recursion, so a deep tree doesn't use up the call stack, but parent and next links must
    // be consistent. For a root with children b and c the calls are: open root, open b, close b,
    // open c, close c, close root.
    NXmlItem const* x = &root;
    long long level = 0;
    for (;;)
    {
        bool const isOpen = open(*x, level);
        if (isOpen && x->children.first != nullptr)
        {
            x = x->children.first;
            ++level;
            continue;
        }
        if (isOpen)
            close(*x, level);
        for (;;)
        {
            // This test must come before the one for next: the starting item may have siblings of
            // its own, which don't belong to the output.
            if (x == &root)
                return;
            if (x->next != nullptr)
            {
                x = x->next;
                break;
            }
            x = x->parent;
            --level;
            // Reached only when the last child is done, so the parent's end tag follows all its
            // children.
            close(*x, level);
        }
    }
}

} // namespace

NStringT<60> NXmlWriter::GetValueText(NVariant const& value)
{
    char text[64];
    if (value.GetType() == NVariant::kFloat)
    {
        float const f = value.GetFloat();
        // One byte is held back for the terminating zero that ReadBack needs; the double branch
        // passes a length and needs none.
        auto r = std::to_chars(text, text + sizeof(text) - 1, f);
        *r.ptr = 0;
        // Readers go through double first; keep the text only if that path
        // gives the same float back, else fall back to 9 digits, which always do.
        if (!(float(ReadBack(text)) == f) && f == f)
        {
            r = std::to_chars(text, text + sizeof(text) - 1, f, std::chars_format::general, 9);
            *r.ptr = 0;
        }
        return FromAscii(text, int(r.ptr - text));
    }
    if (value.GetType() == NVariant::kDouble)
    {
        auto const r = std::to_chars(text, text + sizeof(text), value.GetDouble());
        return FromAscii(text, int(r.ptr - text));
    }
    return value.GetString();
}

void NXmlItem::SaveXML(NStream& out, char compress, char minimal) const
{
    if (compress != 0)
    {
        NZLibStream zlib;
        zlib.Reset(&out, 1, 100);
        zlib.ownsTarget = 0;
        zlib.scramble = 0;
        // The inner call gets compress 0, which ends the recursion, and minimal 1 whatever the
        // caller passed.
        SaveXML(zlib, 0, 1);
        zlib.Finalize();
        zlib.Close();
        return;
    }

    NEncoding::Codec* codec = NEncoding::GetCodec(NStringT<60>("utf-8"));
    NStreamTextWriter writer(&out, codec);
    // The header goes directly to the stream, so it has to be written before any text passes
    // through the writer.
    codec->WriteHeader(out);
    codec->WriteLine(writer, NStringT<60>("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    NEscapeConvertor convertor;
    convertor.InitializeEncoder();
    if (minimal != 0)
        SaveXMLMinimalistic_(writer, convertor, 0);
    else
        SaveXML_(writer, convertor, 0);
    // Pushes out what the writer still holds while the stream is in use here.
    writer.Flush();
}

void NXmlItem::SaveXML_(NStreamTextWriter& writer, NEscapeConvertor& convertor, int depth) const
{
    Output out(writer, convertor);
    auto open = [&](NXmlItem const& x, long long level) {
        long long const d = IndentedDepth(depth, level);
        out.Text(Indent(d));
        out.StartTag(x);
        if (IsEmptyItem(x))
        {
            out.Line(NStringT<60>("/>"));
            return false;
        }
        out.Line(NStringT<60>(">"));
        NStringT<60> const text = out.Escaped(x.value);
        int const length = text.GetLength();
        int start = 0;
        // Long text is broken at the first space at or after the width, so words stay whole and a
        // line can exceed it. With a width of 10 and spaces at 4 and 13, the first line takes
        // characters 0 to 12 and the next starts at 14. Lengths are those of the escaped text.
        while (start < length)
        {
            out.Text(Indent(d + 1));
            int space = -1;
            if (length - start > NXmlWriter::kValueLineWidth)
            {
                for (int i = start + NXmlWriter::kValueLineWidth; i < length && space < 0; ++i)
                    if (text.GetCharacter(i) == ' ')
                        space = i;
            }
            // Either the rest fits or it has no space left to break at; it goes out as one line.
            if (space < 0)
            {
                out.Line(text.GetSubString(start, length - start));
                break;
            }
            // The space itself is dropped and a line end with tabs stands in its place, so wrapped
            // text differs from the stored value.
            out.Line(text.GetSubString(start, space - start));
            start = space + 1;
        }
        return true;
    };
    auto close = [&](NXmlItem const& x, long long level) {
        out.Text(Indent(IndentedDepth(depth, level)));
        out.EndTag(x);
        out.Line(NStringT<60>(""));
    };
    Walk(*this, open, close);
}

void NXmlItem::SaveXMLMinimalistic_(NStreamTextWriter& writer, NEscapeConvertor& convertor, int depth) const
{
    Output out(writer, convertor);
    auto isTopLevel = [depth](long long level) {
        long long const d = (long long)depth + level;
        // Line ends follow only the outermost item and its direct children: a root r with child b
        // holding an empty c gives "<r><b><c/></b>", a line end, then "</r>" and another.
        return d == 0 || d == 1;
    };
    auto open = [&](NXmlItem const& x, long long level) {
        // Checked before the item's own tag is written, though items before it have already gone
        // to the writer.
        if (x.name.IsEmpty())
            throw NException(NStringT<60>(), NStringT<60>("XML entity cannot have empty name."), 0);
        out.StartTag(x);
        if (IsEmptyItem(x))
        {
            out.Text(NStringT<60>("/>"));
            if (isTopLevel(level))
                out.Line(NStringT<60>(""));
            return false;
        }
        // Text follows the bracket directly, since any added whitespace would become part of the
        // element's content.
        out.Text(NStringT<60>(">"));
        NStringT<60> const text = out.Escaped(x.value);
        if (!text.IsEmpty())
            out.Text(text);
        return true;
    };
    auto close = [&](NXmlItem const& x, long long level) {
        out.EndTag(x);
        if (isTopLevel(level))
            out.Line(NStringT<60>(""));
    };
    Walk(*this, open, close);
}
