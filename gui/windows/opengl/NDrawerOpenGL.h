#pragma once

// The on-screen drawer of the GPU path: every drawer operation in fixed-function OpenGL,
// into the current context's surface. Integer coordinates address pixel centres (the
// frame translates by half a pixel), rectangles are inclusive, and colour operations
// reach OpenGL only as blend functions. One drawer per window; main thread, inside a
// frame (StartPainting to FinishPainting) with the window's context current and locked.
// Every primitive drops an NException silently and reports any other exception, with its
// own name, to the fatal-report hook; the frame goes on.

#include <cstdint>

#include "base/core/NArrayBase.h"
#include "base/core/NColor.h"
#include "base/core/NListT.h"
#include "base/core/NRectT.h"
#include "base/core/NVector2DT.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NDrawer.h"
#include "gui/core/NOpenGLWindowDrawer.h"

class NControl;
class NOpenGLTextureRecord;

// Sets the blend function of a colour operation. False for the operations that draw
// nothing (None and values past the last operation): the caller then draws nothing.
bool NSetGLOp(NColorOp::Enum op);

class NDrawerOpenGL : public NDrawer, public NOpenGLWindowDrawer
{
public:
    NDrawerOpenGL();
    ~NDrawerOpenGL() override;
    NDrawerOpenGL(NDrawerOpenGL const&) = delete;
    NDrawerOpenGL& operator=(NDrawerOpenGL const&) = delete;

    // The surface in device pixels.
    int GetWidth() override;
    int GetHeight() override;

    NRectT<int> GetClipRect() const override;
    void SetClipRect(NRectT<int> const& r) override;

    // Textured drawing (NDrawerOpenGLBlits.cpp).
    void PatBltFromRect(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                        NColorOp::Enum op) override;
    void BitBlt(NRectT<int> r, NBitmap& source, NVector2DT<int> sourcePosition, uint8_t alpha,
                NColorOp::Enum op) override;
    void AlphaMask(NRectT<int> r, NAlphaMask& mask, NVector2DT<int> maskPosition, NColor color,
                   NColorOp::Enum op) override;
    void StretchBlt(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha, NColorOp::Enum op) override;
    void StretchBltF(NRectT<double> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                     NColorOp::Enum op) override;
    void StretchBltH(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha, NColorOp::Enum op) override;
    void StretchBltV(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha, NColorOp::Enum op) override;
    void RotatedBlt(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, float angle, uint8_t alpha,
                    NColorOp::Enum op) override;
    void StretchBltArc(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, double angle0, double angle1,
                       uint8_t alpha, NColorOp::Enum op) override;
    void AlignedTextOutCore(NFont& font, NRectT<int> r, NStringT<60> const& text, NSet<char> alignment, NColor color,
                            NColorOp::Enum op) override;

    // Lines and shapes (NDrawerOpenGLShapes.cpp).
    void LineTo(NVector2DT<int> const& p, NLineParams const& params) override;
    void Line(NVector2DT<int> const& a, NVector2DT<int> const& b, NLineParams const& params) override;
    void LineToF(NVector2DT<double> const& p, NLineParams const& params) override;
    void LineF(NVector2DT<double> const& a, NVector2DT<double> const& b, NLineParams const& params) override;
    void LineFinish() override;
    void Rectangle(NRectT<int> r, NColor color, NColorOp::Enum op) override;
    void FillRectangle(NRectT<int> r, NColor color, NColorOp::Enum op) override;
    void FillRectangleGradient(NRectT<int> r, NColor first, NColor second, NOrientation::Enum orientation,
                               NColorOp::Enum op) override;
    void RoundRectangle(NRectT<int> r, int radius, NColor color, NColorOp::Enum op) override;
    void FillRoundRectangle(NRectT<int> r, int radius, NColor color, NColorOp::Enum op) override;
    void Circle(NVector2DT<int> centre, int radius, NColor color, NColorOp::Enum op) override;
    void FillCircle(NVector2DT<int> centre, int radius, NColor color, NColorOp::Enum op) override;
    void FillTriangle(NVector2DT<int> a, NVector2DT<int> b, NVector2DT<int> c, NColor color,
                      NColorOp::Enum op) override;
    void PolyLine(NPolygonT<NVector2DT<int>>& polygon, NLineParams const& params,
                  NVector2DT<int> const& offset) override;
    void PolyLineF(NPolygonT<NVector2DT<double>>& polygon, NLineParams const& params,
                   NVector2DT<int> const& offset) override;
    void FillPolygon(NPolygonT<NVector2DT<int>>& polygon, NColor color, NColorOp::Enum op,
                     NVector2DT<int> const& offset) override;
    void FillPolygonF(NPolygonT<NVector2DT<double>>& polygon, NColor color, NColorOp::Enum op,
                      NVector2DT<int> const& offset) override;
    void PaintHorizontalPolyLine(NPolygonT<NVector2DT<double>>& curve, NLineParams const& params,
                                 NVector2DT<int> const& offset) override;
    void PaintHorizontalGraph(NPolygonT<NVector2DT<double>>& curve, int baseY, NGraphColors& colors, NColorOp::Enum op,
                              NVector2DT<int> const& offset) override;
    void PaintHorizontalIntervalGraph(NPolygonT<NVector2DT<double>>& upper, NPolygonT<NVector2DT<double>>& lower,
                                      NColor color, NColorOp::Enum op, NVector2DT<int> const& offset) override;

    // The frame (NDrawerOpenGL.cpp).
    void SetPixel(NVector2DT<int> const& p, NColor color) override;

    // What a window's first OpenGL frame asks of its drawer.
    void SetControl(NControl& window) override;
    // Deletes the texture names queued by destroyed records, in one call.
    void ReleaseTextures() override;
    void ReadTextureLimits() override;
    bool DrawsThroughFrameBuffer() const override { return frameBuffer != 0; }
    void BindDefaultFrameBuffer() override;

    // A frame of the window's size in control pixels at the scale (device pixels per
    // control pixel); clears the surface unless it keeps the last frame, and sets the
    // whole-window flag of the window.
    void StartPainting(NVector2DT<int> size, NVector2DT<double> scale);
    void FinishPainting();
    // The retained frame buffer: 0 none (or failed), 1 kept, 2 re-created. The surface
    // itself is the retained buffer while its owner says it keeps the last frame.
    int UpdateFrameBuffer();
    // Forgets the OpenGL state without calling OpenGL (the context may be gone).
    void Clear();
    // Applies a changed clip as the scissor box.
    void UpdateBeforeDrawing();

    // The source rectangle (pixels of the record's image) stretched onto the destination
    // (NDrawerOpenGLBlits.cpp).
    void PaintGLTexture(NRectT<int> const& dest, NRectT<int> const& source, NOpenGLTextureRecord* texture,
                        NColorOp::Enum op);
    void PaintGLTexture(NRectT<double> const& dest, NRectT<int> const& source, NOpenGLTextureRecord* texture,
                        NColorOp::Enum op);

    // The interior points of a quarter circle into the arc tables (NDrawerOpenGLShapes.cpp).
    void ComputeTempSinCos(double radius, int count, char cornerForm);

    // Process-wide, main thread: the queued names deleted with the current context.
    static void ReleaseQueuedTextures();
    // At shutdown: every texture record detached from its image and destroyed, the
    // queued names deleted, the shared context released.
    static void ReleaseGlobals();

    // The largest texture side (read from the context by ReadTextureLimits).
    static inline int32_t MaxTextureSize = 2147483647;
    // While true textures may have any size; false after an exact-size upload failed.
    static inline bool NPOTTexturesSupported = true;

    // Set by the surface's owner before a frame: the surface still holds the last whole
    // frame, so only the marked parts are painted (and dimmed) again.
    bool surfaceKeepsFrame = false;
    // The part of the frame painted now, in control pixels.
    NRectT<int> paintedRect{0, 0, -1, -1};
    // Surface in device pixels, frame in control pixels.
    int32_t surfaceWidth = 0;
    int32_t surfaceHeight = 0;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    bool scaled = false;
    NControl* control = nullptr;
    NRectT<int> clipRect{0, 0, -1, -1};
    bool clipChanged = false;
    // Points of the open line strip; 0 when none is open.
    uint32_t openLinePoints = 0;
    uint32_t frameBuffer = 0;
    uint32_t frameTexture = 0;
    int32_t frameTextureWidth = 0;
    int32_t frameTextureHeight = 0;

    // Scratch lists of the line and shape primitives: they keep their capacity, so
    // nothing is allocated per call once they have grown.
    NStaticList<double, 0> arcTableA;
    NStaticList<double, 0> arcTableB;
    NStaticList<NVector2DT<double>, 0> shifts;
    NStaticList<float, 0> vertices;
    NStaticList<float, 0> vertices2;
    NStaticList<NColor, 0> colors;

    // Corner masks of FillRoundRectangle (radius r at r - 1, 2r x 2r) and discs of
    // FillCircle (radius r at r - 1, (2r + 1) x (2r + 1)), made on first use.
    NPrivate::NArrayBase<NAlphaMask, 64> cornerMasks;
    NPrivate::NArrayBase<NAlphaMask, 64> discMasks;
};
