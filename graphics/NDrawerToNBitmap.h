#pragma once

// The software drawer: draws into a bitmap by choosing, once per call, the raster
// primitive instance of the call's colour operation. No operation raises: an NException
// ends the call quietly, anything else is reported by the operation's name.

#include "base/core/NException.h"
#include "graphics/NDrawer.h"

class NDrawerToNBitmap : public NDrawer
{
public:
    NDrawerToNBitmap() noexcept = default;
    explicit NDrawerToNBitmap(NBitmap* target_) noexcept : target(target_) {}
    ~NDrawerToNBitmap() override {}

    int GetWidth() override;
    int GetHeight() override;
    NRectT<int> GetClipRect() const override;
    // Clamped to the image by the bitmap.
    void SetClipRect(NRectT<int> const& r) override;

    void PatBltFromRect(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                        NColorOp::Enum op) override;
    void BitBlt(NRectT<int> r, NBitmap& source, NVector2DT<int> sourcePosition, uint8_t alpha,
                NColorOp::Enum op) override;
    void AlphaMask(NRectT<int> r, NAlphaMask& mask, NVector2DT<int> maskPosition, NColor color,
                   NColorOp::Enum op) override;
    void StretchBlt(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                    NColorOp::Enum op) override;
    // Rounds the target to the nearest integers (ties to even) and stretches into that.
    void StretchBltF(NRectT<double> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                     NColorOp::Enum op) override;
    void BitBltImage(NRectT<int> r, NBitmap& source, NVector2DT<int> sourcePosition, uint8_t alpha,
                     NColorOp::Enum op) override;
    void BitBltImage(NRectT<int> r, NAlphaMask& mask, NVector2DT<int> maskPosition, NColor color,
                     NColorOp::Enum op) override;
    void StretchBltH(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                     NColorOp::Enum op) override;
    void StretchBltV(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                     NColorOp::Enum op) override;
    void RotatedBlt(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, float angle, uint8_t alpha,
                    NColorOp::Enum op) override;
    void StretchBltArc(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, double angle0, double angle1,
                       uint8_t alpha, NColorOp::Enum op) override;

    void AlignedTextOutCore(NFont& font, NRectT<int> r, NStringT<60> const& text, NSet<char> alignment,
                            NColor color, NColorOp::Enum op) override;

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

    void PolyLine(NPolygonT<NVector2DT<int> >& polygon, NLineParams const& params,
                  NVector2DT<int> const& offset) override;
    void PolyLineF(NPolygonT<NVector2DT<double> >& polygon, NLineParams const& params,
                   NVector2DT<int> const& offset) override;
    void FillPolygon(NPolygonT<NVector2DT<int> >& polygon, NColor color, NColorOp::Enum op,
                     NVector2DT<int> const& offset) override;
    void FillPolygonF(NPolygonT<NVector2DT<double> >& polygon, NColor color, NColorOp::Enum op,
                      NVector2DT<int> const& offset) override;
    void PaintHorizontalPolyLine(NPolygonT<NVector2DT<double> >& curve, NLineParams const& params,
                                 NVector2DT<int> const& offset) override;
    void PaintHorizontalGraph(NPolygonT<NVector2DT<double> >& curve, int baseY, NGraphColors& colors,
                              NColorOp::Enum op, NVector2DT<int> const& offset) override;
    void PaintHorizontalIntervalGraph(NPolygonT<NVector2DT<double> >& upper, NPolygonT<NVector2DT<double> >& lower,
                                      NColor color, NColorOp::Enum op, NVector2DT<int> const& offset) override;

    void SetPixel(NVector2DT<int> const& p, NColor color) override;

    // Not owned; must outlive the drawer. Null draws nothing.
    NBitmap* target = nullptr;
    // LineTo and LineToF calls since the last LineFinish.
    int32_t lineCounter = 0;

protected:
    // Runs one drawing call's body under the guard no exception leaves.
    template <class Body>
    void Guarded(char const* operation, Body&& body) noexcept
    {
        try
        {
            body();
        }
        catch (NException&)
        {
        }
        catch (...)
        {
            ReportException(operation);
        }
    }
    // The common body of the drawing calls in a colour: the guard, the checks, and the
    // primitive instance of op called as body(target, functor).
    template <class Body>
    void Draw(char const* operation, NColor color, NColorOp::Enum op, Body&& body) noexcept
    {
        Guarded(operation, [&] {
            if (target == nullptr || !IsDrawingOp(op))
                return;
            NBitmap& into = *target;
            NColorOp::Dispatch(op, color, [&](auto functor) { body(into, functor); });
        });
    }
    // Hands "SYSTEM EXCEPTION! <operation>" to the fatal-exception hook; never raises.
    virtual void ReportException(char const* operation) noexcept;

    static bool IsDrawingOp(int op) noexcept { return op >= NColorOp::AlphaBlend && op <= NColorOp::DarkenByContrast; }
};
