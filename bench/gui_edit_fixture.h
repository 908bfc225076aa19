#pragma once

// What the text-field benchmarks share: the flat style with Roboto 13 for every font, and
// a long text of benchmark paragraphs with a line break after every 400 characters.

#include "bench/gui_windows_fixture.h"
#include "bench/support/NBenchFonts.h"
#include "graphics/NFont.h"

namespace editbench
{
struct FontStyle : benchwindows::FlatStyle
{
    FontStyle()
    {
        NFont::Init();
        fontbench::LoadPrivate(font, 13, fontbench::kRobotoPath);
    }
    ~FontStyle() override
    {
        font.Clear();
        NFont::Close();
    }
};

inline NStringT<60> LongText(int length)
{
    NStringT<60> const paragraph = fontbench::Paragraph();
    NStringT<60> text;
    while (text.GetLength() < length)
    {
        text << paragraph.GetSubString(0, 400);
        text.AppendCharacters(NChar(uint16_t(10)), 1);
    }
    text.Delete(length, text.GetLength());
    return text;
}
} // namespace editbench
