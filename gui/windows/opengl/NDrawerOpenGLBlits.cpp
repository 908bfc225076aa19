// Textured drawing: blits, stretched and tiled images, masks, text, rotated and arc blits.

#include "gui/windows/opengl/NDrawerOpenGL.h"
#include "gui/windows/opengl/NOpenGLTextureCache.h"

void NDrawerOpenGL::PatBltFromRect(NRectT<int>, NBitmap&, NRectT<int>, uint8_t, NColorOp::Enum)
{
}
void NDrawerOpenGL::BitBlt(NRectT<int>, NBitmap&, NVector2DT<int>, uint8_t, NColorOp::Enum)
{
}
void NDrawerOpenGL::AlphaMask(NRectT<int>, NAlphaMask&, NVector2DT<int>, NColor, NColorOp::Enum)
{
}
void NDrawerOpenGL::StretchBlt(NRectT<int>, NBitmap&, NRectT<int>, uint8_t, NColorOp::Enum)
{
}
void NDrawerOpenGL::StretchBltF(NRectT<double>, NBitmap&, NRectT<int>, uint8_t, NColorOp::Enum)
{
}
void NDrawerOpenGL::StretchBltH(NRectT<int>, NBitmap&, NRectT<int>, uint8_t, NColorOp::Enum)
{
}
void NDrawerOpenGL::StretchBltV(NRectT<int>, NBitmap&, NRectT<int>, uint8_t, NColorOp::Enum)
{
}
void NDrawerOpenGL::RotatedBlt(NRectT<int>, NBitmap&, NRectT<int>, float, uint8_t, NColorOp::Enum)
{
}
void NDrawerOpenGL::StretchBltArc(NRectT<int>, NBitmap&, NRectT<int>, double, double, uint8_t, NColorOp::Enum)
{
}
void NDrawerOpenGL::AlignedTextOutCore(NFont&, NRectT<int>, NStringT<60> const&, NSet<char>, NColor, NColorOp::Enum)
{
}

void NDrawerOpenGL::PaintGLTexture(NRectT<int> const&, NRectT<int> const&, NOpenGLTextureRecord*, NColorOp::Enum)
{
}
void NDrawerOpenGL::PaintGLTexture(NRectT<double> const&, NRectT<int> const&, NOpenGLTextureRecord*, NColorOp::Enum)
{
}
