#include "gui/core/NVerticalTextCache.h"

#include "graphics/NFont.h"

namespace
{
// Unit for unit: a change of case or accent is a new picture.
bool SameText(NStringT<60> const& a, NStringT<60> const& b) noexcept
{
    if (a.GetLength() != b.GetLength())
        return false;
    for (int i = 0; i < a.GetLength(); ++i)
        if (a.GetCharacter(i).value != b.GetCharacter(i).value)
            return false;
    return true;
}
} // namespace

NVerticalTextCache::NVerticalTextCache()
{
    mask.SetFlag(NBaseBitmap::ScaleToDisplay, true);
    mask.resolutionFactor = 1;
    mask.Init();
}

NContent NVerticalTextCache::Get(NFont& font, NStringT<60> const& value, char left)
{
    if (!SameText(value, text))
    {
        font.GetVerticalTextAlphaMask(value, mask, left);
        text = value;
    }
    return NContent(mask, NStdColor::kShape, NSet<unsigned char>());
}
