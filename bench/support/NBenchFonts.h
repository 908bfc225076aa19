#pragma once

// What the font and text benchmarks share: the face they render, read once, and the
// paragraph they measure and draw.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "graphics/NFont.h"

namespace fontbench
{
inline char const* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline std::vector<unsigned char> const& FontBytes()
{
    static std::vector<unsigned char> const bytes = [] {
        std::ifstream in(kFontPath, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// A 2000-character paragraph of Latin text with a few accented letters (one byte each).
inline std::string ParagraphBytes()
{
    std::string text;
    char const* const words[] = {"Lorem", "ipsum",   "dolor",  "sit",       "amet,",        "consectetur", "adipiscing",
                                 "elit;", "sed",     "do",     "eiusmod",   "tempor",       "W\xf6rld",    "\xc9"
                                                                                                           "clair"};
    for (int i = 0; text.size() < 2000; ++i)
        text += std::string(words[i % 14]) + " ";
    text.resize(2000);
    return text;
}

inline NStringT<60> Paragraph()
{
    NStringT<60> s;
    for (unsigned char c : ParagraphBytes())
        s.AppendCharacters(NChar(c), 1);
    return s;
}

// The face from memory, so no benchmark depends on the system font list.
inline void LoadPrivate(NFont& font, double size)
{
    NMemoryStream stream;
    stream.Write(FontBytes().data(), (long long)FontBytes().size());
    stream.Seek(0, NStream::FromBeginning);
    font.LoadFile(stream, 0, 0, size, 0);
}
} // namespace fontbench
