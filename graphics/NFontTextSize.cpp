// The least measurement of a text's box until the text layout measures it
// with its line engine: lines end at line feeds, each one line height tall.
#include "graphics/NFont.h"

NVector2DT<int> NFont::GetTextSize(NStringT<60> const& text)
{
    if (processor == nullptr)
        return NVector2DT<int>(0, 0);
    long long widest = 0;
    long long line = 0;
    long long lines = 1;
    int const n = text.GetLength();
    for (int i = 0; i < n; ++i)
    {
        if (text[i] == '\n')
        {
            widest = line > widest ? line : widest;
            line = 0;
            ++lines;
            continue;
        }
        line += GetCharacterAdvance(text[i]);
    }
    widest = line > widest ? line : widest;
    long long const height = lines * (static_cast<long long>(processor->lineHeight) + extraLineSpacing);
    auto clamp = [](long long v) { return static_cast<int>(v > 0x7fffffff ? 0x7fffffff : (v < 0 ? 0 : v)); };
    return NVector2DT<int>(clamp(widest), clamp(height));
}
