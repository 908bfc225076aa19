/*
 * Copies sample lists into the graph's own arrays and paints them as a filled curve or band.
 * PreparePainting has to run first, because Paint reads values and values2 and not the sources.
 * Paint turns the samples into pixel points kept in member lists, then draws the fill, the lines
 * and last the dots.
 */
#include "gui/graphs/framework/NArrayGraphT.h"

#include <cmath>

#include "graphics/NLineParams.h"

namespace
{
// The count of the list made equal to n; the capacity only grows or shrinks to fit.
template <class List>
void Resize(List& list, int n)
{
    if (n > list.GetCount())
        list.AddMultiple(n - list.GetCount(), 0);
    else if (n < list.GetCount())
        list.DeleteAllFrom(n);
}

template <class List>
void CopyUnrolled(List& into, List const* from, int32_t start)
{
    int const n = from != nullptr ? from->GetCount() : 0;
    // One zero sample instead of none lets Paint draw a flat line, since it returns early on an
    // empty array.
    if (n == 0)
    {
        Resize(into, 1);
        into[0] = 0;
        return;
    }
    Resize(into, n);
    // The remainder of a negative number is negative in C++, hence the second step: with n = 8, a
    // start of -3 gives -3, then 5, and a start of 10 gives 2.
    int const first = int(((int64_t(start) % n) + n) % n);
    int k = 0;
    // The tail from first comes before the head: the ring c d a b with start 2 becomes a b c d.
    for (int i = first; i < n; ++i)
        into[k++] = (*from)[i];
    for (int i = 0; i < first; ++i)
        into[k++] = (*from)[i];
}
} // namespace

template <class Base, class V>
void NArrayGraphFromListWithCopyBaseT<Base, V>::PreparePainting()
{
    // Without a second source values2 keeps its former contents. Paint goes by kTwoCurves and not
    // by source2, so the flag and the source must be set together.
    CopyUnrolled(values, source, sourceStart);
    if (source2 != nullptr)
        CopyUnrolled(values2, source2, source2Start);
}

template <class B>
void NArrayGraphT<B>::Paint(NGraphEditor& graphEditor, NDrawer& drawer)
{
    NRectT<int> const field = graphEditor.FieldRect;
    NClipRect clip(drawer, field.Intersect(drawer.GetClipRect()), 0);
    // Just the Y scale is tested, as x positions below come from the field's width and not from
    // the X mapping.
    if (clip.IsEmpty() || !NGraphMappingUsable(1.0, 1.0, this->yScale))
        return;
    int const w = field.right - field.left;
    int const count = this->values.GetCount();
    int const n = count < w + 1 ? count : w + 1;
    if (n < 1)
        return;
    // With w = 199, 50 samples stand 4 pixels apart, the last at 196 from the left; 400 samples
    // are cut to the first 200, one per pixel.
    double const step = double(w + 1) / double(n);
    double const minY = this->usedRanges[2], maxY = this->usedRanges[3];
    // NaN lies on the minimum.
    auto clamped = [minY, maxY](double v) {
        // The form of both comparisons matters: NaN fails each of them and so falls through to
        // minY.
        v = v > maxY ? maxY : v;
        return v >= minY ? v : minY;
    };
    bool const twoCurves = (this->graphFlags & NFunctionGraphBaseT<B>::kTwoCurves) != 0;
    double const baseY = this->ValueToPixelY(this->fillBase);
    int const baseRow = NGraphRoundPixel(baseY);
    bool const withDots = this->dotAlpha > 0.0f;

    // One sample alone would be a single point, which draws nothing: it spans the width.
    int const pointCount = n == 1 ? 2 : n;
    this->points.SetCount(pointCount);
    if (twoCurves)
        this->points2.SetCount(pointCount);
    this->dots.Clear(0, 0);
    int const count2 = this->values2.GetCount();
    for (int i = 0; i < n; ++i)
    {
        double const x = double(field.left) + double(i) * step;
        double const y = this->ValueToPixelY(clamped(double(this->values[i])));
        this->points[i] = NVector2DT<double>(x, y);
        // A sample lying on the base row gets no dot.
        if (withDots && std::fabs(double(baseRow) - y) >= 1e-10)
            this->dots.Add(NVector2DT<int>(NGraphRoundPixel(x), NGraphRoundPixel(y)));
        if (twoCurves)
        {
            double const v2 = i < count2 ? double(this->values2[i]) : 0.0;
            // Raised by two pixels, so the band keeps some height where both curves have the same
            // value.
            this->points2[i] = NVector2DT<double>(x, this->ValueToPixelY(clamped(v2)) - 2.0);
        }
    }
    if (n == 1)
    {
        this->points[1] = NVector2DT<double>(double(field.right), this->points[0].y);
        if (twoCurves)
            this->points2[1] = NVector2DT<double>(double(field.right), this->points2[0].y);
    }

    NColor const color = this->GetColorValue(graphEditor, drawer);
    NGraphColorsConstant fill(color, color);
    NFunctionGraphPainting::FillAndLine(drawer, this->points, twoCurves ? &this->points2 : nullptr, baseRow, fill,
                                        this->fillAlpha, color, this->lineAlpha, this->lineWidth);
    // FillAndLine takes the second curve for the band, and its stroke is added here.
    if (twoCurves && this->lineAlpha > 1e-10f)
    {
        NLineParams line;
        line.color = NFunctionGraphPainting::WithAlpha(color, this->lineAlpha);
        line.width = NFunctionGraphPainting::LineWidthPixels(drawer, this->lineWidth);
        line.op = NColorOp::AlphaBlend;
        drawer.PaintHorizontalPolyLine(this->points2, line, NVector2DT<int>(0, 0));
    }
    if (this->dotAlpha > 1e-10f)
    {
        int const radius = drawer.ConvertStandardX(this->dotSize);
        NColor const dotColor = NFunctionGraphPainting::WithAlpha(color, this->dotAlpha);
        for (NVector2DT<int> const& d : this->dots)
            drawer.FillCircle(d, radius, dotColor, NColorOp::AlphaBlend);
    }
}

// The template bodies live in this source file, so another element type needs its own
// instantiation here and a matching extern declaration in the header.
template class NArrayGraphFromListWithCopyBaseT<NArrayGraphBase, float>;
template class NArrayGraphT<NArrayGraphFromListWithCopyBaseT<NArrayGraphBase, float>>;
