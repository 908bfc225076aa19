#pragma once

#include <cstdint>

#include "base/encodings/NEncoding.h"
#include "base/strings/NString.h"
#include "base/streams/NStream.h"

// Line source of a word parser: a buffered reader over the input stream and the
// codec that turns its bytes into lines. The codec may be swapped between two
// lines (a document that declares its encoding); a line already read stays as
// it was decoded. One thread at a time.
class NStreamTextReader : public NStreamReader
{
public:
    // Allocates the read buffer (capacity bytes).
    NStreamTextReader(NStream* stream, NEncoding::Codec* codec, long long capacity = 1024);

    // Thread of the parse; allocates. False when no text is left; codec errors pass through.
    bool ReadLine(NStringT<60>& line) { return codec->ReadLine(*this, line); }

    NEncoding::Codec* codec = nullptr;
};

// Cuts mark-up text into words, special characters and runs of text, line by
// line from a reader, or from one line handed over whole (reader null). The
// caller fills the class table before the first read. A parser belongs to one
// parse on one thread; every operation may allocate.
class NWordParser
{
public:
    enum CharClass : uint8_t { kWord = 0, kSeparator = 1, kSpecial = 2 };

    NWordParser() noexcept;
    explicit NWordParser(NStreamTextReader* reader) noexcept;

    // Sets every code 0-255 to cls.
    void SetClass(int first, int last, CharClass cls) noexcept;
    CharClass GetClass(NChar c) const noexcept { return c < 256 ? CharClass(classTable[c]) : kWord; }

    // The next word, or a special character as a one-character text (left
    // unread); empty with the end flag set at the end of input.
    NStringT<60> Read();
    // The next special character, consumed; 0 when a word character or the end comes first.
    NChar ReadSpecChar();
    // Whitespace-collapsed text up to the delimiter (consumed); never raises on its own.
    NStringT<60> ReadToCharacterNoException(NChar delimiter);
    // Text up to the delimiter, collapsed when collapse is nonzero, raw when zero.
    // Raises "Invalid file contents. No ending delimiter found." (256) when the
    // input ends first; returns an empty text when nothing was left at the start.
    NStringT<60> ReadToCharacter(NChar delimiter, char collapse);
    // The words before the sequence (found inside one word, ASCII case ignored),
    // joined by single spaces. Raises as ReadToCharacter when the input ends first.
    NStringT<60> ReadToSequence(NStringT<60> const& sequence);

    // Skips units of code 32 or less across lines; false (end flag set) at the end.
    bool SkipWhitespace();
    // Skips separators of the class table across lines; false (end flag set) at the end.
    bool SkipSeparators();
    // The unit at the position, loading lines as needed; false (end flag set) at the end.
    bool PeekCharacter(NChar& c);
    void Advance() noexcept { ++position; }

    [[noreturn]] static void ThrowNoEndingDelimiter();

    NStreamTextReader* reader = nullptr;
    uint8_t classTable[256];
    NStringT<60> line;
    int32_t position = 0;
    bool isEnd = false;

private:
    // True when a unit is available at the position; loads lines as needed.
    bool EnsureCharacter();
    NStringT<60> ReadCollapsed(NChar delimiter, bool raiseAtEnd);
};
