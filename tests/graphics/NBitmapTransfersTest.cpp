#include <gtest/gtest.h>

#include "graphics/NColorOp.h"

TEST(NBitmapTransfers, Compiles)
{
    NBitmap t(NVector2DT<int>(4, 4)), s(NVector2DT<int>(3, 3));
    NAlphaMask m;
    NColorOp::AlphaBlendOp op{NColor(255, 255, 255, 255)};
    t.PatBltFromRect(NRectT<int>(0, 0, 3, 3), s, NRectT<int>(0, 0, 1, 1), op, 0, 0);
    t.BitBlt(NRectT<int>(0, 0, 3, 3), s, NVector2DT<int>(0, 0), op);
    t.AlphaMask(NRectT<int>(0, 0, 3, 3), m, NVector2DT<int>(0, 0), op, 0);
    t.StretchBlt(NRectT<int>(0, 0, 3, 3), s, 0, 0, 2, 2, op, 1);
    t.StretchBltH(NRectT<int>(0, 0, 3, 3), s, 0, 0, 2, 2, op);
    t.StretchBltV(NRectT<int>(0, 0, 3, 3), s, 0, 0, 2, 2, op);
    t.RotatedBlt(NRectT<int>(0, 0, 3, 3), s, 0, 0, 2, 2, 1.0f, op);
    t.StretchBltArc(NRectT<int>(0, 0, 3, 3), s, 0, 0, 2, 2, 0.0, 1.0, op);
    t.HLine(0, 0, 3, op);
    t.VLine(0, 0, 3, op);
}
