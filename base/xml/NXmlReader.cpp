#include "base/xml/NXmlReader.h"

#include <memory>

#include "base/core/NException.h"
#include "base/core/NVariant.h"
#include "base/encodings/NEncoding.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NEscapeConvertor.h"
#include "base/xml/NWordParser.h"
#include "base/streams/NStream.h"
#include "base/streams/NZLibStream.h"

namespace {

using Whitespace = NStringT<60>::CutOffClassificators::Whitespace;

[[noreturn]] void ThrowInvalid(char const* pattern, NStringT<60> const& argument)
{
    NStringT<60> full("Invalid file contents. ");
    full << NStringT<60>(pattern);
    throw NException(NStringT<60>(), NStringT<60>::Format(full).arg(argument), 256);
}

[[noreturn]] void ThrowInvalid(char const* pattern, NChar c)
{
    NStringT<60> argument;
    argument.AppendCharacters(c == 0 ? NChar(' ') : c, 1);
    ThrowInvalid(pattern, argument);
}

NStringT<60> Trimmed(NStringT<60> text)
{
    text.CutOffFromBeginningT(Whitespace());
    text.CutOffFromEndT(Whitespace());
    return text;
}

// Code 0-32 separates words; the mark-up characters stand alone; the rest are words.
void SetMarkupClasses(NWordParser& parser)
{
    parser.SetClass(0, 255, NWordParser::kWord);
    parser.SetClass(0, 32, NWordParser::kSeparator);
    for (char const c : {'!', '"', '/', '<', '=', '>'})
        parser.classTable[static_cast<unsigned char>(c)] = NWordParser::kSpecial;
}

// After "<!": a comment and any other declaration are skipped; a CDATA
// section's trimmed content goes to the handler as text.
template <class A, class L>
void ReadDeclaration(NWordParser& parser, NMLParser<A, L>& handler)
{
    if (!parser.SkipWhitespace())
    {
        parser.ReadToCharacter(NChar('>'), 1); // nothing left: returns quietly
        return;
    }
    NChar k;
    parser.PeekCharacter(k);
    parser.Advance();
    if (k == '-')
        parser.ReadToSequence(NStringT<60>("-->"));
    else if (k == '[')
    {
        NStringT<60> const word = parser.ReadToCharacterNoException(NChar('['));
        NStringT<60> const body = parser.ReadToSequence(NStringT<60>("]]>"));
        if (!NXmlItem::NamesMatch(word, NStringT<60>("CDATA")))
            return;
        NStringT<60> const content = Trimmed(body);
        if (!content.IsEmpty())
            handler.ProcessText(content);
    }
    else
        parser.ReadToCharacter(NChar('>'), 1); // an internal subset is not recognised
}

// The value after an attribute's "=": quoted (raw up to the closing quote) or
// a single word; a special character in front of a bare word is dropped.
NStringT<60> ReadAttributeValue(NWordParser& parser)
{
    NChar first = 0;
    if (!parser.SkipSeparators() || !parser.PeekCharacter(first))
        return NStringT<60>();
    if (first == '"')
    {
        parser.Advance();
        return parser.ReadToCharacter(NChar('"'), 0);
    }
    if (parser.GetClass(first) == NWordParser::kSpecial)
        parser.Advance();
    return parser.Read();
}

// One attribute of a start tag, its name already read: "=" and the value,
// unescaped, appended to pending.
template <class A, class L>
void ReadAttribute(NWordParser& parser, NEscapeConvertor& convertor, NStringT<60> const& name, L& pending)
{
    if (name.IsEmpty())
        ThrowInvalid("Invalid character found where attribute was expected. '{0}'", NChar(' '));
    NChar equals = 0;
    if (!parser.SkipSeparators() || !parser.PeekCharacter(equals) || parser.GetClass(equals) != NWordParser::kSpecial)
        ThrowInvalid("Invalid character found where attribute was expected. '{0}'", NChar(' '));
    parser.Advance();
    if (equals != '=')
        ThrowInvalid("Invalid character found where attribute was expected. '{0}'", equals);

    NVariant const value(convertor.ConvertEscapeSequencies(ReadAttributeValue(parser)));
    std::unique_ptr<A> attribute(new A());
    attribute->name.SetString(name);
    attribute->value = value;
    pending.Append(attribute.release());
}

// How a start tag ended.
enum class TagEnd
{
    kOpen,   // ">": the element stays open
    kClosed, // "/>" (already handed over as a start tag) or "?>"
    kStop    // the handler asked to stop
};

// The attributes and the end of a start tag whose name is read: gathers the
// attributes into pending; an empty element's start goes to the handler here.
template <class A, class L>
TagEnd ReadStartTagRest(NWordParser& parser, NEscapeConvertor& convertor, NStringT<60> const& name, L& pending,
                        NMLParser<A, L>& handler)
{
    for (;;)
    {
        NChar next = 0;
        bool const hasNext = parser.SkipSeparators() && parser.PeekCharacter(next);
        if (!hasNext || parser.GetClass(next) == NWordParser::kWord)
        {
            NStringT<60> const attributeName = parser.Read();
            if (attributeName.GetLength() == 1 && attributeName.GetCharacter(0) == '?')
            {
                NChar const e = parser.ReadSpecChar();
                if (e != '>')
                    ThrowInvalid("Invalid special element sequence. '{0}'", e);
                return TagEnd::kClosed;
            }
            ReadAttribute<A, L>(parser, convertor, attributeName, pending);
            continue;
        }
        parser.Advance();
        if (next == '>')
            return TagEnd::kOpen;
        if (next != '/')
            ThrowInvalid("Special character found where attribute was expected. '{0}'", next);
        NChar const e = parser.ReadSpecChar();
        if (e != '>')
            ThrowInvalid("Invalid element finishing sequence. '{0}'", e);
        return handler.ProcessTag(name, pending, 0) != 0 ? TagEnd::kStop : TagEnd::kClosed;
    }
}

// A processing instruction's "encoding" attribute switches the reader's codec
// for the rest of the input.
template <class A, class L>
void ApplyEncoding(NWordParser& parser, L const& attributes)
{
    static NStringT<60> const encodingName("encoding");
    for (A* a = attributes.first; a != nullptr; a = a->next)
    {
        if (NXmlItem::NamesMatch(NStringT<60>(a->name.GetString()), encodingName))
        {
            if (parser.reader != nullptr)
                parser.reader->codec = NEncoding::GetCodec(a->value.GetString());
            return;
        }
    }
}

// After "<" and a word character: a start tag or a processing instruction.
// False when the handler asked to stop.
template <class A, class L>
bool ReadElementTag(NWordParser& parser, NEscapeConvertor& convertor, L& pending, NMLParser<A, L>& handler)
{
    NStringT<60> const name = parser.Read();
    if (name.IsEmpty())
        ThrowInvalid("No element name found. '{0}'", NChar(' '));
    TagEnd const end = ReadStartTagRest<A, L>(parser, convertor, name, pending, handler);
    if (end == TagEnd::kStop)
        return false;
    if (name.GetCharacter(0) == '?')
        ApplyEncoding<A, L>(parser, pending);
    else if (handler.ProcessTag(name, pending, end == TagEnd::kClosed ? 1 : 0) != 0)
        return false;
    pending.Clear(0);
    return true;
}

} // namespace

template <class A, class L>
bool NMLParser<A, L>::Process(NWordParser& parser)
{
    SetMarkupClasses(parser);
    NEscapeConvertor convertor;
    L pending;
    int count = 0;
    for (;;)
    {
        NStringT<60> const text = convertor.ConvertEscapeSequencies(parser.ReadToCharacterNoException(NChar('<')));
        if (!text.IsEmpty() && ProcessText(text) != 0)
            return count > 0;
        if (parser.isEnd)
            return count > 0;

        NChar const c = parser.ReadSpecChar();
        if (c == '/')
        {
            NStringT<60> const name = parser.Read();
            if (parser.ReadSpecChar() != '>')
                ThrowInvalid("Invalid closing element syntax. '{0}'", name);
            if (ProcessTag(name, pending, 1) != 0)
                return true;
        }
        else if (c == '!')
            ReadDeclaration(parser, *this);
        else if (c == 0 && !ReadElementTag(parser, convertor, pending, *this))
            return true;
        // Any other special character after "<" is dropped; what follows is text.
        ++count;
    }
}

template class NMLParser<NAttribute, NAttributeList>;

char NXMLParser::ProcessTag(NStringT<60> name, NAttributeList& attributes, char closing)
{
    if (closing == 0)
    {
        if (current == nullptr)
        {
            // A second document element is never reached: the parse ends when the first closes.
            current = root;
            root->name = name;
            hasElement = true;
        }
        else
        {
            if (depth >= kMaxDepth)
            {
                NStringT<60> message("Invalid file contents. Elements are nested deeper than {0} levels.");
                throw NException(NStringT<60>(), NStringT<60>::Format(message).arg((long long)kMaxDepth), 256);
            }
            NXmlItem* child = new NXmlItem();
            child->parent = current;
            current->children.Append(child); // owned by the tree before anything can throw
            child->name = name;
            current = child;
            ++depth;
        }
        current->attributes.TakeOver(attributes);
        return 0;
    }

    if (current == nullptr || !NXmlItem::NamesMatch(current->name, name))
        throw NException(NStringT<60>(), NStringT<60>("Invalid file contents. Invalid closing element name."), 256);
    if (current == root)
    {
        // The document ends at its element's end tag, even for an item that has a parent.
        current = nullptr;
        return 1;
    }
    current = current->parent;
    --depth;
    return 0;
}

char NXMLParser::ProcessText(NStringT<60> text)
{
    NStringT<60> const trimmed = Trimmed(text);
    if (trimmed.IsEmpty())
        return 0;
    if (current == nullptr)
    {
        throw NException(NStringT<60>(),
                         NStringT<60>::Format(NStringT<60>("Text outside of any element. '{0}'"))
                             .arg(trimmed.GetSubString(0, 32)),
                         0);
    }
    if (!current->value.IsEmpty())
        current->value.AppendString(NStringT<60>(" "));
    current->value.AppendString(trimmed);
    return 0;
}

void NXmlItem::LoadXML(NStream& in)
{
    Clear();
    NXMLParser builder(this);
    NEncoding::Codec* codec = NEncoding::GetCodec(NStringT<60>("utf-8"));
    NStreamTextReader reader(&in, codec, 1024);
    codec->ReadHeader(in);
    NWordParser parser(&reader);
    if (!builder.Process(parser))
        throw NException(NStringT<60>(), NStringT<60>("Error parsing a XML file."), 0);
    if (!builder.hasElement)
        throw NException(NStringT<60>(), NStringT<60>("The XML does not contain any elements."), 0);
    if (builder.current != nullptr)
    {
        // Cut-off input must not pass for a complete document.
        NStringT<60> message("Invalid file contents. Element '{0}' is not closed.");
        throw NException(NStringT<60>(), NStringT<60>::Format(message).arg(builder.current->name), 256);
    }
}

void NXmlItem::LoadXMLCompressed(NStream& in)
{
    long long position = 0;
    try
    {
        position = in.GetPosition();
    }
    catch (NException&)
    {
        position = 0;
    }
    try
    {
        NZLibStream zlib;
        zlib.Reset(&in, 0, 100);
        zlib.ownsTarget = 0;
        zlib.scramble = 0;
        LoadXML(zlib);
        zlib.Close();
        return;
    }
    catch (NException&)
    {
    }
    in.Seek(position, NStream::FromBeginning);
    LoadXML(in);
}
