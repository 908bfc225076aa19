// Text coverage added into masks.
#include "graphics/NAlphaMask.h"
#include "graphics/NFont.h"
#include "graphics/NRenderingDrawer.h"

template <class Op, class Drawer>
void NAlphaMask::TextOut(Drawer drawer, Op& op)
{
    // The drawer is a copy used up by this loop. Items without a mask are skipped, and the others
    // are added from their mask's top-left corner, so overlapping glyphs accumulate.
    NRenderingNextParams item;
    while (drawer.GetNext(item))
    {
        if (item.mask != nullptr)
            AlphaMask(item.GlyphRect(), *item.mask, NVector2DT<int>(0, 0), op, 0);
    }
}

template <class Op>
void NAlphaMask::AlignedTextOut(NRectT<int> r, NStringT<60> const& text, NFont& font, NSet<char> textFlags, Op op)
{
    if (font.processor == nullptr)
        return;
    // A named local outlives the drawer built from it, which is consumed within the next
    // statement.
    NRenderingStringSource source(text, &font);
    TextOut<Op, NRenderingDrawer>(NRenderingDrawer(r, source, textFlags), op);
}

template void NAlphaMask::TextOut<NAlphaOp::Add, NRenderingDrawer>(NRenderingDrawer, NAlphaOp::Add&);
template void NAlphaMask::AlignedTextOut<NAlphaOp::Add>(NRectT<int>, NStringT<60> const&, NFont&, NSet<char>,
                                                        NAlphaOp::Add);
