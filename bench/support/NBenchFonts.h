#pragma once

// What the font and text benchmarks share: the face they render, read once, and the
// paragraph they measure and draw.
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "graphics/NFont.h"

namespace fontbench
{
inline char const* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The face of the GUI benchmarks, as the GUI tests use it.
inline char const* const kRobotoPath = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";

// Read once per path; empty when the file is missing.
inline std::vector<unsigned char> const& FontBytes(std::string const& path = kFontPath)
{
    static std::map<std::string, std::vector<unsigned char> > files;
    auto found = files.find(path);
    if (found == files.end())
    {
        std::ifstream in(path, std::ios::binary);
        found = files
                    .emplace(path, std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                                              std::istreambuf_iterator<char>()))
                    .first;
    }
    return found->second;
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
inline void LoadPrivate(NFont& font, double size, std::string const& path = kFontPath)
{
    std::vector<unsigned char> const& bytes = FontBytes(path);
    NMemoryStream stream;
    stream.Write(bytes.data(), (long long)bytes.size());
    stream.Seek(0, NStream::FromBeginning);
    font.LoadFile(stream, 0, 0, size, 0);
}
} // namespace fontbench
