/*
 * Keeps one rendered mask and the text it was rendered from; a call with equal text only wraps the
 * existing mask as content.
 */
#include "gui/core/NVerticalTextCache.h"

#include "graphics/NFont.h"

NVerticalTextCache::NVerticalTextCache()
{
    mask.SetFlag(NBaseBitmap::ScaleToDisplay, true);
    mask.resolutionFactor = 1;
    mask.Init();
}

NContent NVerticalTextCache::Get(NFont& font, NStringT<60> const& value, char left)
{
    if (!value.IsSameUnits(text))
    {
        font.GetVerticalTextAlphaMask(value, mask, left);
        // Stored after the rendering, so if that raises, the next call with this text renders
        // again.
        text = value;
    }
    return NContent(mask, NStdColor::kShape, NSet<unsigned char>());
}
