/*
 * Turns curve values into pixel integers and draws finished point lists. NFunctionGraphT::Paint
 * checks its coefficients with NGraphMappingUsable before any points are made; FillAndLine then
 * draws the fill before the line, so the line stays on top.
 */
#include "gui/graphs/framework/NFunctionGraphT.h"

#include <cmath>

#include "graphics/NLineParams.h"

namespace
{
double Saturated(double v)
{
    constexpr double kLimit = 1e9;
    // Negated because NaN fails every comparison and so lands here, which keeps the later int
    // conversions defined.
    if (!(v > -kLimit))
        return -kLimit;
    return v < kLimit ? v : kLimit;
}
} // namespace

int NGraphRoundPixel(double v)
{
    // The default rounding mode: half to even.
    return int(std::nearbyint(Saturated(v)));
}

// Cuts toward zero: 2.7 gives 2 and -2.7 gives -2, where NGraphRoundPixel gives 3 and -3.
int NGraphTruncPixel(double v)
{
    return int(Saturated(v));
}

bool NGraphMappingUsable(double xScale, double xStep, double yScale)
{
    return std::isfinite(xScale) && std::isfinite(xStep) && std::isfinite(yScale);
}

void NFunctionGraphPainting::FillAndLine(NDrawer& drawer, NPolygonT<NVector2DT<double>>& points,
                                         NPolygonT<NVector2DT<double>>* lower, int baseRow, NGraphColors& fill,
                                         float fillAlpha, NColor color, float lineAlpha, int32_t lineWidth)
{
    NVector2DT<int> const offset(0, 0);
    if (fillAlpha > 1e-10f)
    {
        fill.SetAlpha(fillAlpha);
        // With a lower curve, baseRow is ignored and the fill is one flat colour.
        if (lower == nullptr)
            drawer.PaintHorizontalGraph(points, baseRow, fill, NColorOp::AlphaBlend, offset);
        else
            drawer.PaintHorizontalIntervalGraph(points, *lower, fill.GetColorBase(0.0f), NColorOp::AlphaBlend, offset);
    }
    if (lineAlpha > 1e-10f)
    {
        NLineParams line;
        line.color = WithAlpha(color, lineAlpha);
        line.width = LineWidthPixels(drawer, lineWidth);
        line.op = NColorOp::AlphaBlend;
        drawer.PaintHorizontalPolyLine(points, line, offset);
    }
}
