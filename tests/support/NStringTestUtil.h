#pragma once

// Building texts from plain units, UTF-8 or UTF-16 and reading them back:
// one meaning per name for every test. Needs no test framework.

#include <cstdint>
#include <string>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/strings/NString.h"

// A string stored as units (inline or block by length, never a literal)
// holding exactly these n units.
template <int N = 60, class Unit>
NStringT<N> StringOfUnits(Unit const* units, int n)
{
    NStringT<N> s;
    s.PrepareToModifyAndResize(n);
    NChar* out = s.GetUnits();
    for (int i = 0; i < n; ++i)
        out[i] = NChar(uint16_t(units[i]));
    out[n] = 0;
    s.SetLength(n);
    return s;
}

// The same from UTF-16 text.
template <int N = 60>
NStringT<N> Wide(std::u16string const& text)
{
    return StringOfUnits<N>(text.data(), int(text.size()));
}

// A string grown by appending one unit at a time, so its storage is what
// appends give rather than one sized allocation.
inline NStringT<60> AppendedUnits(std::vector<uint16_t> const& units)
{
    NStringT<60> s;
    for (uint16_t u : units)
        s.AppendCharacters(NChar(u), 1);
    return s;
}

// The units of a string as UTF-16 text.
template <int N>
std::u16string Utf16(NStringT<N> const& s)
{
    std::u16string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += char16_t(s.GetCharacter(i).value);
    return out;
}

// Each unit's low byte as a char, no decoding; for texts known to be 8-bit.
template <int N>
std::string Narrow(NStringT<N> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += char(uint16_t(s.GetCharacter(i)));
    return out;
}

// ASCII units as they are, every other unit as '?', so a wrong wide
// character cannot pass for a right byte.
template <int N>
std::string ToStdAscii(NStringT<N> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
    {
        uint16_t const u = s[i];
        out += u < 0x80 ? char(u) : '?';
    }
    return out;
}

// A text decoded from UTF-8 bytes (a private copy, never a literal).
inline NStringT<60> Text(std::string const& utf8)
{
    NStringT<60> text;
    if (utf8.empty())
        return text;
    NBuffer bytes;
    bytes.Attach(const_cast<char*>(utf8.data()), static_cast<long long>(utf8.size()));
    text.SetUTF8(bytes);
    return text;
}

// The UTF-8 bytes of a text.
template <int N>
std::string Utf8(NStringT<N> const& text)
{
    NBuffer const bytes = text.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}
