#pragma once

// Graphs drawn as a curve over the editor's field. NFunctionGraphBaseT holds the drawing
// settings and the scratch point lists that array graphs and function graphs share;
// NFunctionGraphT is the one painter of function graphs over a graph type T. T lives below
// gui/ and knows nothing of graphs: it takes the snapshot of its live data (Snapshot()),
// answers values from it (GetValue(x)) and may give the ranges (GetRanges(minX, maxX,
// minY, maxY) const); NFunctionGraphHostT makes it a graph. GUI thread; painting allocates
// only while the field grows.

#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NException.h"
#include "base/core/NListT.h"
#include "base/core/NPolygonT.h"
#include "base/core/NVector2DT.h"
#include "graphics/NDrawer.h"
#include "graphics/NGraphColors.h"
#include "gui/graphs/framework/NGraph.h"
#include "gui/graphs/framework/NGraphWithRanges.h"

// The nine stops of the value-to-colour map every function graph builds, with alpha 255.
inline const NColor NFunctionGraphStops[9] = {
    NColor(80, 0, 0, 255),    NColor(255, 0, 0, 255),    NColor(255, 118, 0, 255),
    NColor(255, 230, 0, 255), NColor(23, 184, 47, 255),  NColor(2, 220, 248, 255),
    NColor(29, 2, 152, 255),  NColor(143, 47, 230, 255), NColor(180, 10, 238, 255),
};

// Pixel coordinates as int: rounded half to even, or truncated. Saturated at ±1e9 (NaN
// goes to -1e9), so a deep zoom or a far baseline never converts out of int's range.
int NGraphRoundPixel(double v);
int NGraphTruncPixel(double v);
// Whether the coefficients map to finite pixels: an empty range, an empty view window or a
// field without width leaves them infinite, and such a graph paints nothing.
bool NGraphMappingUsable(double xScale, double xStep, double yScale);

// What both painters draw once their points are made; not for other use.
struct NFunctionGraphPainting
{
    // The fill (between points and the base row, or with lower set between points and
    // lower in the fill source's base colour) when fillAlpha > 1e-10, then the line through
    // points in the colour at lineAlpha when lineAlpha > 1e-10.
    static void FillAndLine(NDrawer& drawer, NPolygonT<NVector2DT<double>>& points,
                            NPolygonT<NVector2DT<double>>* lower, int baseRow, NGraphColors& fill, float fillAlpha,
                            NColor color, float lineAlpha, int32_t lineWidth);
    // A line width in standard pixels as drawn: below 2 as it stands, else scaled.
    static int LineWidthPixels(NDrawer& drawer, int32_t lineWidth)
    {
        return lineWidth < 2 ? lineWidth : drawer.ConvertStandardX(lineWidth);
    }
    // The colour with its alpha times the factor, truncated and clamped.
    static NColor WithAlpha(NColor color, float factor)
    {
        color.a = NGraphColors::ScaleAlpha(color.a, factor);
        return color;
    }
};

template <class B>
class NFunctionGraphBaseT : public NGraphWithRanges<B>
{
public:
    using Points = NPolygonT<NVector2DT<double>>;
    // Bit of graphFlags: the fill runs between two curves instead of down to the base.
    static constexpr uint8_t kTwoCurves = 1;

    using NGraphWithRanges<B>::NGraphWithRanges;

    // Pixel points of the curves and of the dots; rebuilt by every paint, capacity kept.
    Points points;
    Points points2;
    NListT<NVector2DT<int>, NItemType::Value, 0, 0> dots;
    // Alpha factors of the elements; 0 or less draws none of that element.
    float lineAlpha = 1.0f;
    // Standard pixels.
    int32_t lineWidth = 2;
    float fillAlpha = 0.3f;
    float dotAlpha = 0.0f;
    // Radius in standard pixels.
    int32_t dotSize = 4;
    uint8_t graphFlags = 0;
    // The value whose row the fill starts from.
    double fillBase = 0.0;
};

// A dsp-side graph type as a graph. Its ranges are the type's GetRanges when it has one,
// else NGraph::GetRange, which a graph class may override.
template <class T>
class NFunctionGraphHostT : public NGraph, public T
{
public:
    void GetRange(double& minX, double& maxX, double& minY, double& maxY) override
    {
        if constexpr (requires(T const& t, double& v) { t.GetRanges(v, v, v, v); })
            T::GetRanges(minX, maxX, minY, maxY);
        else
            NGraph::GetRange(minX, maxX, minY, maxY);
    }
    // What the mapping reads: through the virtual, so an override counts.
    void GetRanges(double& minX, double& maxX, double& minY, double& maxY) { GetRange(minX, maxX, minY, maxY); }
};

template <class T>
class NFunctionGraphT : public NFunctionGraphBaseT<NFunctionGraphHostT<T>>
{
public:
    NFunctionGraphT() { this->fillAlpha = 0.4f; }
    ~NFunctionGraphT() override = default;

    // Takes the snapshot (a failing one is reported and the curve keeps the previous one),
    // then samples one value per column of the field inside the drawer's clip, or one per
    // bar, and paints there. A value that raises NException is reported and nothing is
    // drawn this time.
    void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;

    // Fill between the positive part (first curve) and the negative part (second curve).
    bool intervalFill = false;
    // The graph colour passed through the drawer's AdjustColor.
    bool adjustColor = false;
    // Y value of the fill's baseline.
    double baseline = 0.0;
    // 0: curve mode; above 0: that many bars over X 0..1.
    int32_t barCount = 0;
    // Fill from the nine-stop ramp instead of the graph colour.
    bool gradient = false;
    float gradientAlpha = 1.0f;

private:
    void TakeSnapshot();
    // The value clamped to the Y range; NaN lies on the minimum.
    double ClampY(double v) const
    {
        v = v > this->usedRanges[3] ? this->usedRanges[3] : v;
        return v >= this->usedRanges[2] ? v : this->usedRanges[2];
    }
    void PaintCurve(NRectT<int> const& area, NDrawer& drawer, NColor color, NGraphColors& fill);
    void PaintBars(NDrawer& drawer, NColor color, NGraphColorsValueToColorT<9> const& ramp);
};

template <class T>
void NFunctionGraphT<T>::TakeSnapshot()
{
    try
    {
        T::Snapshot();
    }
    catch (NException const& e)
    {
        NFATALEXCEPTION(e.message);
    }
    catch (...)
    {
        NFATALEXCEPTION(NStringT<60>("SYSTEM EXCEPTION! NFunctionGraphT::Paint"));
    }
}

template <class T>
void NFunctionGraphT<T>::Paint(NGraphEditor& graphEditor, NDrawer& drawer)
{
    // The snapshot comes first, so a curve outside the clip still refreshes its data (and
    // runs a design its engine owes) at every paint.
    TakeSnapshot();
    NRectT<int> const area = graphEditor.FieldRect.Intersect(drawer.GetClipRect());
    NClipRect clip(drawer, area, 0);
    if (clip.IsEmpty())
        return;
    if (!NGraphMappingUsable(this->xScale, this->xStep, this->yScale))
        return;

    NColor color = this->GetColorValue(graphEditor, drawer);
    if (adjustColor)
        color = drawer.AdjustColor(color);
    NGraphColorsConstant constant(color, color);
    NGraphColorsValueToColorT<9> ramp(NFunctionGraphStops, color);
    ramp.SetAlpha(gradientAlpha * this->AlphaFactor);
    try
    {
        if (barCount > 0)
            PaintBars(drawer, color, ramp);
        else if (gradient)
            PaintCurve(area, drawer, color, ramp);
        else
            PaintCurve(area, drawer, color, constant);
    }
    catch (NException const& e)
    {
        NFATALEXCEPTION(e.message);
    }
}

template <class T>
void NFunctionGraphT<T>::PaintCurve(NRectT<int> const& area, NDrawer& drawer, NColor color, NGraphColors& fill)
{
    int const n = area.right - area.left + 1;
    this->points.SetCount(n);
    if (intervalFill)
        this->points2.SetCount(n);
    for (int i = 0; i < n; ++i)
    {
        double const x = double(area.left + i);
        double const v = ClampY(double(this->GetValue(this->PixelToValueX(x))));
        if (intervalFill)
        {
            this->points[i] = NVector2DT<double>(x, this->ValueToPixelY(ClampY(v > 0.0 ? v : 0.0)));
            this->points2[i] = NVector2DT<double>(x, this->ValueToPixelY(ClampY(v < 0.0 ? v : 0.0)));
        }
        else
            this->points[i] = NVector2DT<double>(x, this->ValueToPixelY(v));
    }
    NFunctionGraphPainting::FillAndLine(drawer, this->points, intervalFill ? &this->points2 : nullptr,
                                        NGraphRoundPixel(this->ValueToPixelY(baseline)), fill, this->fillAlpha, color,
                                        this->lineAlpha, this->lineWidth);
}

template <class T>
void NFunctionGraphT<T>::PaintBars(NDrawer& drawer, NColor color, NGraphColorsValueToColorT<9> const& ramp)
{
    int const n = barCount;
    int const baseRow = NGraphRoundPixel(this->ValueToPixelY(baseline));
    int right = 0;
    for (int i = 0; i < n; ++i)
    {
        double const v = ClampY(double(this->GetValue((double(i) + 0.5) / double(n))));
        int const left = i == 0 ? NGraphTruncPixel(this->ValueToPixelX(0.0)) : right + 2;
        right = NGraphTruncPixel(this->ValueToPixelX(double(i + 1) / double(n)));
        // A bar narrower than the gap has nothing to show; drawn, its corners would swap.
        if (left > right)
            continue;
        NColor first = color;
        if (gradient)
            first = NFunctionGraphPainting::WithAlpha(ramp.GetColor(float(i) / float(n)), gradientAlpha);
        NColor second = first;
        second.a = uint8_t(((unsigned(first.a) + 1u) * 100u) >> 8);
        drawer.FillRectangleGradient(NRectT<int>(left, NGraphTruncPixel(this->ValueToPixelY(v)), right, baseRow), first,
                                     second, NOrientation::Vertical, NColorOp::AlphaBlend);
    }
}
