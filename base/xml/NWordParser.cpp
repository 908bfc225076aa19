/*
 * Cuts mark-up text into words, special characters and delimited runs, working on one loaded line
 * at a time. The reading methods share a cursor made of the current line, a position in it and an
 * end flag, and they load further lines through EnsureCharacter. Read, ReadSpecChar and
 * SkipSeparators decide by the class table, so SetClass has to run before them. The delimiter and
 * sequence readers ignore that table and treat codes up to 32 as whitespace, except for the raw
 * mode of ReadToCharacter, which keeps whitespace as it is.
 */
#include "base/xml/NWordParser.h"

#include <cstring>

#include "base/core/NException.h"

NStreamTextReader::NStreamTextReader(NStream* stream_, NEncoding::Codec* codec_, long long capacity_)
    : NStreamReader(stream_, capacity_), codec(codec_)
{
}

NWordParser::NWordParser() noexcept
{
    // The byte fill works because a table entry is a single byte; until SetClass is called, every
    // code counts as part of a word.
    std::memset(classTable, kWord, sizeof(classTable));
}

NWordParser::NWordParser(NStreamTextReader* reader_) noexcept : NWordParser()
{
    reader = reader_;
}

// Both bounds are inclusive and are clipped to the table, so SetClass(-5, 300, kSeparator) fills
// entries 0 to 255. A first above last changes nothing.
void NWordParser::SetClass(int first, int last, CharClass cls) noexcept
{
    for (int c = first < 0 ? 0 : first; c <= last && c < 256; ++c)
        classTable[c] = cls;
}

void NWordParser::ThrowNoEndingDelimiter()
{
    throw NException(NStringT<60>(), NStringT<60>("Invalid file contents. No ending delimiter found."), 256);
}

// Loading replaces the line and restarts the position at 0, so an offset taken earlier is
// worthless after this call. Callers that cut text out of the line do so before asking for more.
bool NWordParser::EnsureCharacter()
{
    // A loop rather than a single test, because a loaded line may be empty: its length 0 does not
    // exceed position 0, and the next line is fetched.
    while (position >= line.GetLength())
    {
        if (reader == nullptr || !reader->ReadLine(line))
        {
            // Stay at the end so that later calls see nothing left either.
            position = line.GetLength();
            isEnd = true;
            return false;
        }
        position = 0;
    }
    return true;
}

// On false the caller's c keeps its former value. The character stays unread until Advance is
// called.
bool NWordParser::PeekCharacter(NChar& c)
{
    if (!EnsureCharacter())
        return false;
    c = line.GetCharacter(position);
    return true;
}

// Stops on the first unit above 32 without consuming it. The test is on the code alone, so a
// character classed as separator, such as a comma, ends the skip.
bool NWordParser::SkipWhitespace()
{
    for (;;)
    {
        if (!EnsureCharacter())
            return false;
        if (line.GetCharacter(position) > 32)
            return true;
        ++position;
    }
}

bool NWordParser::SkipSeparators()
{
    for (;;)
    {
        if (!EnsureCharacter())
            return false;
        if (GetClass(line.GetCharacter(position)) != kSeparator)
            return true;
        ++position;
    }
}

// With space as separator and "=" as special, the line "a =b" gives "a", then "=" on each further
// call until ReadSpecChar or Advance consumes it, then "b". A word never continues on the next
// line.
NStringT<60> NWordParser::Read()
{
    for (;;)
    {
        if (!EnsureCharacter())
            return NStringT<60>();
        NChar const c = line.GetCharacter(position);
        CharClass const cls = GetClass(c);
        if (cls == kSeparator)
        {
            ++position;
            continue;
        }
        if (cls == kSpecial)
            return line.GetSubString(position, 1);
        break;
    }
    int const start = position;
    int const length = line.GetLength();
    while (position < length && GetClass(line.GetCharacter(position)) == kWord)
        ++position;
    NStringT<60> word = line.GetSubString(start, position - start);
    // One separator directly after the word is taken along; further ones are skipped by the next
    // read.
    if (position < length && GetClass(line.GetCharacter(position)) == kSeparator)
        ++position;
    return word;
}

// Separators passed on the way stay consumed even when the result is 0, while the word character
// that caused the 0 is left for Read.
NChar NWordParser::ReadSpecChar()
{
    for (;;)
    {
        if (!EnsureCharacter())
            return NChar(0);
        NChar const c = line.GetCharacter(position);
        CharClass const cls = GetClass(c);
        if (cls == kSeparator)
        {
            ++position;
            continue;
        }
        if (cls == kSpecial)
        {
            ++position;
            return c;
        }
        return NChar(0);
    }
}

// With the delimiter ">", the text " a   b >" gives " a b ": each run of whitespace becomes one
// space, also at the beginning and before the delimiter. A line break between two words counts as
// a space too, but one directly before the delimiter adds nothing.
NStringT<60> NWordParser::ReadCollapsed(NChar delimiter, bool raiseAtEnd)
{
    NStringT<60> result;
    auto atEnd = [&]() -> NStringT<60> {
        if (raiseAtEnd)
            ThrowNoEndingDelimiter();
        return result;
    };
    for (;;)
    {
        if (!EnsureCharacter())
            return atEnd();
        NChar c = line.GetCharacter(position);
        bool hadWhitespace = false;
        if (c <= 32)
        {
            if (!SkipWhitespace())
                return atEnd();
            c = line.GetCharacter(position);
            if (c == delimiter)
            {
                ++position;
                result << NStringT<60>(" ");
                return result;
            }
            hadWhitespace = true;
        }
        else if (c == delimiter)
        {
            ++position;
            return result;
        }
        int const start = position;
        int const length = line.GetLength();
        while (position < length)
        {
            NChar const w = line.GetCharacter(position);
            if (w <= 32 || w == delimiter)
                break;
            ++position;
        }
        // Text that is already collected, with no whitespace seen, means the previous word stopped
        // at a line end, so the space stands in for the break.
        if (hadWhitespace || !result.IsEmpty())
            result << NStringT<60>(" ");
        result << line.GetSubString(start, position - start);
        if (position < length && line.GetCharacter(position) == delimiter)
        {
            ++position;
            return result;
        }
    }
}

NStringT<60> NWordParser::ReadToCharacterNoException(NChar delimiter)
{
    return ReadCollapsed(delimiter, false);
}

NStringT<60> NWordParser::ReadToCharacter(NChar delimiter, char collapse)
{
    // Must precede the loops: input that is already used up gives an empty text here, whereas
    // input that runs out later raises.
    if (!EnsureCharacter())
        return NStringT<60>();
    if (collapse != 0)
        return ReadCollapsed(delimiter, true);

    NStringT<60> result;
    for (;;)
    {
        int const start = position;
        int const length = line.GetLength();
        while (position < length && line.GetCharacter(position) != delimiter)
            ++position;
        result << line.GetSubString(start, position - start);
        if (position < length)
        {
            ++position;
            return result;
        }
        // Line ends add nothing: a value over two lines is joined directly.
        if (!EnsureCharacter())
            ThrowNoEndingDelimiter();
    }
}

NStringT<60> NWordParser::ReadToSequence(NStringT<60> const& sequence)
{
    if (!EnsureCharacter())
        return NStringT<60>();
    NStringT<60> result;
    for (;;)
    {
        if (!SkipWhitespace())
            ThrowNoEndingDelimiter();
        int const start = position;
        int const length = line.GetLength();
        while (position < length && line.GetCharacter(position) > 32)
            ++position;
        NStringT<60> const word = line.GetSubString(start, position - start);
        // The sequence has to lie inside one whitespace-free word. An empty sequence is never
        // found, so the read goes on to the end of input and raises.
        int const found = sequence.IsEmpty() ? -1 : word.SearchT<60>(sequence, 0);
        if (found < 0)
        {
            if (!result.IsEmpty())
                result << NStringT<60>(" ");
            result << word;
            continue;
        }
        // For "a  b-->c" and the sequence "-->", the second word starts at 3 and the match is at 1
        // within it, so the position becomes 3 + 1 + 3 = 7, on "c", and the result is "a b".
        position = start + found + sequence.GetLength();
        if (found > 0)
        {
            if (!result.IsEmpty())
                result << NStringT<60>(" ");
            result << word.GetSubString(0, found);
        }
        return result;
    }
}
