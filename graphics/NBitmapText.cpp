// Text drawn into bitmaps: one instance per colour operation.
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NColorOp.h"
#include "graphics/NFont.h"
#include "graphics/NRenderingDrawer.h"

// Draws a string into the bitmap glyph by glyph: the layout walks the text and fills one item per
// step, and each item's mask is blended through the colour operation by AlphaMask, which also
// clips it to the bitmap. The explicit instantiations below emit the code for every functor.
template <class Op>
void NBitmap::AlignedTextOut(NRectT<int> r, NStringT<60> const& text, NFont& font, NSet<char> textFlags, Op op)
{
    // A font without a loaded face draws nothing and reports no error.
    if (font.processor == nullptr || font.processor->face == nullptr)
        return;
    NRenderingStringSource source(text, &font);
    NRenderingDrawer layout(r, source, textFlags);
    NRenderingNextParams item;
    while (layout.GetNext(item))
    {
        // Items without a mask are skipped while layout continues. Coverage 255 with colour alpha
        // 128 weighs (255 x 129) >> 8 = 128.
        if (item.mask != nullptr)
            AlphaMask(item.GlyphRect(), *item.mask, NVector2DT<int>(0, 0), op, 0);
    }
}

// A new functor needs its own line here, or callers seeing only the declaration fail to link.
#define ZN_BITMAP_TEXT(OpType)                                                                                         \
    template void NBitmap::AlignedTextOut<NColorOp::OpType>(NRectT<int>, NStringT<60> const&, NFont&, NSet<char>,      \
                                                            NColorOp::OpType);
ZN_BITMAP_TEXT(AlphaBlendOp)
ZN_BITMAP_TEXT(CombineOp)
ZN_BITMAP_TEXT(ModulateOp)
ZN_BITMAP_TEXT(ScreenOp)
ZN_BITMAP_TEXT(ModulateScreenOp)
ZN_BITMAP_TEXT(ScreenModulateOp)
ZN_BITMAP_TEXT(ColorOp)
ZN_BITMAP_TEXT(ColorWithSaturationOp)
ZN_BITMAP_TEXT(ColorMulSaturationOp)
ZN_BITMAP_TEXT(CopySOp)
ZN_BITMAP_TEXT(CopyVOp)
ZN_BITMAP_TEXT(CopyOp)
ZN_BITMAP_TEXT(OverlayOp)
ZN_BITMAP_TEXT(InvertOp)
ZN_BITMAP_TEXT(AddOp)
ZN_BITMAP_TEXT(SubtractOp)
ZN_BITMAP_TEXT(AverageOp)
ZN_BITMAP_TEXT(MinOp)
ZN_BITMAP_TEXT(MaxOp)
ZN_BITMAP_TEXT(LightenOp)
ZN_BITMAP_TEXT(DarkenOp)
ZN_BITMAP_TEXT(DifferenceOp)
ZN_BITMAP_TEXT(IncContrastOp)
ZN_BITMAP_TEXT(DecContrastOp)
ZN_BITMAP_TEXT(LightenByContrastOp)
ZN_BITMAP_TEXT(DarkenByContrastOp)
#undef ZN_BITMAP_TEXT
