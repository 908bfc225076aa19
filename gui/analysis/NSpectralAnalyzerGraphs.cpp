/*
 * Turns analyser spectra into painted curves or bars in two stages. ProcessSource fetches a linear
 * frame, applies the decay hold and returns the frame's maximum; Paint later normalises that
 * frame, converts a copy to decibels mapped to 0..1, and draws peak labels, colour strip and curve
 * from the copy. The normalized flag joins the stages: ProcessSource clears it and the first paint
 * sets it, so repainting the same frame does not scale it twice. PrepareDisplayValues must run
 * before the other painting steps, because they use the painted values and the bar count it sets.
 */
#include "gui/analysis/NSpectralAnalyzerGraphs.h"

#include <algorithm>
#include <cmath>

#include "base/strings/NUnitText.h"
#include "dsp/kernels/NArray.h"
#include "graphics/NFont.h"
#include "graphics/NGraphColors.h"
#include "graphics/NLineParams.h"

namespace
{
using Spectrum = NSpectralAnalyzerGraphs::Spectrum;
constexpr int kPoints = Spectrum::kPoints;
// log10 20 / 3: normalised X of a log10 frequency is x / 3 minus this.
constexpr double kLogStartOver3 = 0.4336766652213271;

float MaximumOf(Spectrum const& s)
{
    // Starting from the first element rather than 0 gives the true maximum even when all values
    // are negative.
    float m = s[0];
    for (int i = 1; i < kPoints; ++i)
        m = s[i] > m ? s[i] : m;
    return m;
}

uint8_t ClampAlpha(double a)
{
    return uint8_t(std::trunc(std::clamp(a, 0.0, 255.0)));
}

// The grid's frequency of point i: the analyser's table, or the formula when it has none.
double PointFrequency(NSpectralAnalyzerGraphs::Analyzer const* analyzer, int i)
{
    float const* table = analyzer != nullptr ? analyzer->GetPointFrequencies() : nullptr;
    if (table != nullptr)
        return double(table[i]);
    // Runs evenly in log frequency from 20 Hz at the first point to 20 * 1000 = 20000 Hz at the
    // last; halfway it gives 20 * 31.6, about 632 Hz.
    return 20.0 * std::pow(1000.0, double(i) / double(kPoints - 1));
}
} // namespace

// ---- frame preparation ----

NSpectralAnalyzerGraphs::GraphBase::GraphBase()
{
    // The hold must start at zero because ProcessSource reads it before the first write.
    values.Clear();
    painted.Clear();
    hold.Clear();
}

// With a decay, a rising value shows at once and a falling one sinks by a constant factor per
// call. A decay of 0.81 gives k = 0.9, so a held 1.0 meeting a new 0.5 becomes 0.9, then 0.81.
// Decay 0 keeps no history, and decay 1 never falls.
float NSpectralAnalyzerGraphs::GraphBase::ProcessSource()
{
    if (decay != nullptr)
    {
        // The new input needs its own buffer, since it is compared with the hold before values is
        // written.
        Spectrum frame;
        frame.Clear();
        ProcessInput(frame);
        if (analyzer != nullptr)
            analyzer->PostProcessResults(frame);
        // A decay outside 0..1 would make the hold grow or go NaN.
        double const d = std::isfinite(*decay) ? std::clamp(*decay, 0.0, 1.0) : 0.0;
        float const k = float(std::sqrt(d));
        for (int i = 0; i < kPoints; ++i)
        {
            float const h = hold[i] * k;
            hold[i] = frame[i] > h ? frame[i] : h;
            values[i] = hold[i];
        }
    }
    else
    {
        ProcessInput(values);
        if (analyzer != nullptr)
            analyzer->PostProcessResults(values);
    }
    // New values have not been scaled yet, so the next paint may normalise them. ProcessBeforeMax
    // runs before the maximum is taken, so the returned number includes its changes.
    normalized = false;
    ProcessBeforeMax();
    return MaximumOf(values);
}

void NSpectralAnalyzerGraphs::GraphBase::ProcessBeforeMax()
{
}

void NSpectralAnalyzerGraphs::GraphBase::ProcessBeforePainting()
{
    bool const norm = IsNormalize();
    bool const above0 = normalizeAbove0 == nullptr || *normalizeAbove0;
    // Leaves when no scaling is wanted or this frame already had it. Without the second test, a
    // repaint with no new frame would divide again: with a shared maximum of 4, a value of 2 would
    // become 0.5 and then 0.125.
    if ((!norm && !above0) || normalized)
        return;
    normalized = true;
    float m = 0.0f;
    // Falls back to this graph's own maximum when there is no shared one or its use is switched
    // off; a null switch means the shared one is used.
    if (sharedMaximum == nullptr || (useSharedMaximum != nullptr && !*useSharedMaximum))
        m = MaximumOf(values);
    else
        m = *sharedMaximum;
    // Full normalisation also lifts quiet frames: a maximum of 0.25 scales by 4. The other mode
    // only brings down frames above 1. The lower bound of 0.0001 prevents a division by zero in
    // silence and limits the gain to 10000.
    if (norm || (above0 && m > 1.0f))
    {
        float const k = 1.0f / std::max(m, 0.0001f);
        for (int i = 0; i < kPoints; ++i)
            values[i] *= k;
    }
}

NSpectralAnalyzerGraphs::GraphBaseC::GraphBaseC()
{
    // Keeps bit 7 as inherited, sets bits 0, 1, 4, 5 and 6, and clears the others.
    flags = (flags & 0x80u) | 0x73u;
}

void NSpectralAnalyzerGraphs::GraphBaseC::ProcessBeforeMax()
{
    ProcessResultPre(values);
}

void NSpectralAnalyzerGraphs::GraphBaseC::ProcessBeforePainting()
{
    GraphBase::ProcessBeforePainting();
}

// ---- painting ----

NSpectralAnalyzerGraphs::GraphFunctionBase::GraphFunctionBase()
{
    lineAlpha = 1.0f;
    lineWidth = 2;
    fillAlpha = 0.3f;
    // Painted values lie in 0..1 with 0 at the display floor, so areas and bars are filled down to
    // the floor.
    fillBase = 0.0;
}

// Gives the visible part of the 0..1 frequency span: the editor's view window when the graph
// follows the X zoom, else the whole span.
void NSpectralAnalyzerGraphs::GraphFunctionBase::ViewX(NGraphEditor& graphEditor, double& minX, double& maxX) const
{
    minX = 0.0;
    maxX = 1.0;
    if (HasFlag(NGraph::kFollowZoomX))
    {
        minX = graphEditor.ViewMinX.Get();
        maxX = graphEditor.ViewMaxX.Get();
    }
}

// A positive explicit count wins over the bar type. A result of 0 means that a curve is drawn.
int NSpectralAnalyzerGraphs::GraphFunctionBase::BarCount() const
{
    if (barCount != nullptr && *barCount > 0)
        return *barCount;
    if (barType != nullptr)
        return GetBarGraphCount(*barType);
    return 0;
}

void NSpectralAnalyzerGraphs::GraphFunctionBase::PrepareDisplayValues(NGraphEditor& graphEditor)
{
    ProcessBeforePainting();
    // The conversion works on a copy, so values stay linear and a repaint does not convert
    // decibels a second time.
    painted = values;
    painted.ConvertTodB();
    double floorDb = analyzer != nullptr ? analyzer->displayFloor : -80.0;
    // A floor at or above 0 dB leaves no range to map.
    if (!(floorDb < 0.0) || !std::isfinite(floorDb))
        floorDb = -80.0;
    // Adds the negated floor and divides by its size, then limits to 0..1. With a floor of -80, a
    // level of -20 dB becomes 60 / 80 = 0.75, and anything below -80 dB becomes 0.
    NArray_AddThenMultiplyAndLimit_Float(painted.Data(), painted.Data(), kPoints, float(-floorDb),
                                         float(-1.0 / floorDb), 0.0f, 1.0f);
    double minX = 0.0, maxX = 1.0;
    ViewX(graphEditor, minX, maxX);
    NRectT<int> const& f = graphEditor.FieldRect;
    double const columns = double(f.right - f.left + 1);
    // Passes the number of spectrum points per pixel column: 2 when the view holds twice as many
    // points as the field has columns, and 1 when the field has no width.
    Choose(columns > 0.0 ? (maxX - minX) * double(kPoints) / columns : 1.0);
    barCountOwn = BarCount();
}

int NSpectralAnalyzerGraphs::GraphFunctionBase::FindPeaks(TrackPeak (&kept)[kMaxLabels]) const
{
    float const m = MaximumOf(painted);
    if (!(m > 1e-10f))
        return 0;
    // Peaks below a tenth of the largest painted value are ignored; with a maximum of 0.8 the
    // limit is 0.08.
    float const threshold = 0.1f * m;
    int n = 0;
    // The bounds keep i - 2 and i + 2 inside the spectrum. A peak has to exceed both neighbours on
    // each side, so flat tops do not count.
    for (int i = 2; i <= kPoints - 3; ++i)
    {
        float const v = painted[i] - 1e-10f;
        if (!(v > threshold && v > painted[i - 2] && v > painted[i - 1] && v > painted[i + 1] && v > painted[i + 2]))
            continue;
        // Stable by value, largest first: a later peak passes an earlier one only when it is
        // larger by more than 1e-10, so equal peaks keep index order.
        int at = n;
        while (at > 0 && painted[i] > kept[at - 1].value + 1e-10f)
            --at;
        // The list is full and this peak is no larger than any kept one.
        if (at >= kMaxLabels)
            continue;
        // In a full list the smallest entry is overwritten by the shift. With room left, inserting
        // 0.7 into 0.9, 0.5 moves 0.5 one place down and puts 0.7 between them.
        int const last = std::min(n, kMaxLabels - 1);
        for (int j = last; j > at; --j)
            kept[j] = kept[j - 1];
        kept[at] = TrackPeak{i, painted[i]};
        n = std::min(n + 1, kMaxLabels);
    }
    return n;
}

void NSpectralAnalyzerGraphs::GraphFunctionBase::PaintPeaks(NGraphEditor& graphEditor, NDrawer& drawer, NColor color)
{
    TrackPeak kept[kMaxLabels];
    int const n = FindPeaks(kept);
    if (n == 0)
        return;
    // The weights add up to 65535, so the shift leaves 1 for bright colours and 0 for dark ones:
    // grey 129 gives 1, grey 128 gives 0. Bright curves get black marks with white text, dark ones
    // the reverse.
    int const luma = int((uint32_t(color.r) * 19595u + uint32_t(color.g) * 38469u + uint32_t(color.b) * 7471u) >> 23);
    uint8_t const c = luma == 1 ? 0 : 255;
    NFont& font = drawer.GetFont(NStdFont::Enum(0));
    NRectT<int> const& f = graphEditor.FieldRect;
    double minX = 0.0, maxX = 1.0;
    ViewX(graphEditor, minX, maxX);
    // Goes from the smallest peak to the largest, so that the largest is drawn last and lies on
    // top.
    for (int k = n - 1; k >= 0; --k)
    {
        int const i = kept[k].index;
        // For k = 0 the mask turns -1 into 255; k = 1 gives 224 and k = 2 gives 193, so smaller
        // peaks are drawn fainter.
        int const factor = (k * 225 - 1) & 255;
        uint8_t const a = uint8_t(((int(color.a) + 1) * factor) >> 8);
        NColor const mark(c, c, c, a);
        NColor textColor(uint8_t(255 - c), uint8_t(255 - c), uint8_t(255 - c), a);

        // The top of the parabola through the three points.
        double const em = std::exp(double(painted[i - 1])), e0 = std::exp(double(painted[i])),
                     ep = std::exp(double(painted[i + 1]));
        double const lm = std::log10(PointFrequency(analyzer, i - 1)), l0 = std::log10(PointFrequency(analyzer, i)),
                     lp = std::log10(PointFrequency(analyzer, i + 1));
        double const d = ep + em - 2.0 * e0;
        // Offset of the vertex from point i, in points. For 1.5, 2.0 and 1.7, d is -0.8 and t is
        // 0.125, slightly towards the higher neighbour. A nearly straight triple has no usable
        // vertex and gets 0, which also avoids dividing by a tiny d.
        double const t = std::fabs(d / 2.0) < 1e-10 ? 0.0 : (em - e0 - d / 2.0) / d;
        double const x = t >= 0.0 ? l0 + t * (lp - l0) : l0 + t * (l0 - lm);
        double const frequency = std::pow(10.0, x);
        if (!(frequency >= 20.0 && frequency <= 20000.0))
            continue;
        // The logarithm is brought to the 0..1 span first: 200 Hz gives 2.301 / 3 - 0.4337 =
        // 0.333, one of three decades. Only X is interpolated; the height is that of the spectrum
        // point itself.
        NVector2DT<int> const peak(
            NGraphTruncPixel((x / 3.0 - kLogStartOver3 - minX) * double(f.right - f.left) / (maxX - minX) +
                             double(f.left)),
            NGraphTruncPixel(ValueToPixelY(double(kept[k].value))));
        // In a zoomed view a peak may lie outside the field; it then gets neither mark nor label.
        if (!f.Contains(peak.x, peak.y))
            continue;
        NStringT<60> text = NFREQUENCYTOSTRING(frequency);
        text << "\n" << NFREQUENCYTOSTRINGASNOTE(frequency);
        NVector2DT<int> const textSize = font.GetTextSize(text);
        NVector2DT<int> const boxSize(textSize.x + 4, textSize.y + 4);
        NRectT<int> const box = graphEditor.GetRectInField(NVector2DT<int>(peak.x, peak.y - 20), boxSize, 1, 1);
        // The connecting line starts at the label's left edge when the peak lies left of the
        // label, otherwise at its right edge. It runs level to halfway and then slants to the
        // peak.
        NVector2DT<int> const anchor(peak.x < box.left ? box.left : box.right, (box.top + box.bottom) / 2);

        drawer.FillCircle(peak, 2, mark, NColorOp::AlphaBlend);
        NLineParams line;
        line.color = mark;
        line.width = 1;
        line.op = NColorOp::AlphaBlend;
        drawer.LineTo(anchor, line);
        drawer.LineTo(NVector2DT<int>((anchor.x + peak.x) / 2, anchor.y), line);
        drawer.LineTo(peak, line);
        drawer.LineFinish();
        graphEditor.PaintText(drawer, text, textColor, mark, font, box);
    }
}

void NSpectralAnalyzerGraphs::GraphFunctionBase::PaintColorStrip(NGraphEditor& graphEditor, NDrawer& drawer,
                                                                 NColor color)
{
    NValueToColor<5> const* map = colors != nullptr ? colors : (analyzer != nullptr ? &analyzer->colors : nullptr);
    if (map == nullptr)
        return;
    NRectT<int> const& f = graphEditor.FieldRect;
    // A field one column wide or less would make the division in the loop below a division by
    // zero.
    if (f.right <= f.left)
        return;
    int const h = drawer.ConvertStandardY(10);
    // Strip index 1 with a height of 10 covers the rows from 20 to 10 above the field's bottom.
    int const offset = colorStripIndex * h;
    int top = f.bottom - offset - h;
    int const bottom = f.bottom - offset;
    int stripAlpha = color.a;
    // In fill mode the colours reach up to the top of the field at half alpha.
    if (showColorValuesFill)
    {
        top = f.top - 1;
        stripAlpha >>= 1;
    }
    double minX = 0.0, maxX = 1.0;
    ViewX(graphEditor, minX, maxX);
    for (int x = f.left; x <= f.right; ++x)
    {
        double const v = GetValue(minX + (maxX - minX) * double(x - f.left) / double(f.right - f.left));
        NColor c = map->GetColor(v);
        c.a = uint8_t((stripAlpha * (int(c.a) + 1)) >> 8);
        drawer.FillRectangle(NRectT<int>(x, top, x, bottom), c, NColorOp::AlphaBlend);
    }
}

// Labels and strip are drawn before the curve, so the curve lies over them. Both are left out in
// bar mode.
void NSpectralAnalyzerGraphs::GraphFunctionBase::Paint(NGraphEditor& graphEditor, NDrawer& drawer)
{
    PrepareDisplayValues(graphEditor);
    if (barCountOwn == 0 && analyzer != nullptr)
    {
        NColor const color = GetColorValue(graphEditor, drawer);
        if (peaks != nullptr && *peaks)
            PaintPeaks(graphEditor, drawer, color);
        if (showColorValues || showColorValuesFill)
            PaintColorStrip(graphEditor, drawer, color);
    }
    PaintCurveOrBars(graphEditor, drawer);
}

void NSpectralAnalyzerGraphs::GraphFunctionBase::PaintCurveOrBars(NGraphEditor& graphEditor, NDrawer& drawer)
{
    NRectT<int> const area = graphEditor.FieldRect.Intersect(drawer.GetClipRect());
    NClipRect clip(drawer, area, 0);
    if (clip.IsEmpty())
        return;
    // Must precede the pixel conversions below, which rely on this mapping.
    if (!NGraphMappingUsable(xScale, xStep, yScale))
        return;
    NColor const color = GetColorValue(graphEditor, drawer);
    NGraphColorsConstant constant(color, color);
    NGraphColorsValueToColorT<9> ramp(NFunctionGraphStops, color);
    ramp.SetAlpha(rainbowAlpha * AlphaFactor);
    int const baseRow = NGraphRoundPixel(ValueToPixelY(fillBase));
    if (barCountOwn > 0)
    {
        int const n = barCountOwn;
        int left = NGraphTruncPixel(ValueToPixelX(0.0));
        for (int j = 0; j < n; ++j)
        {
            // Each bar shows the value at its centre; with four bars these are 0.125, 0.375, 0.625
            // and 0.875.
            double const v = std::clamp(GetValue((double(j) + 0.5) / double(n)), 0.0, 1.0);
            int const right = NGraphTruncPixel(ValueToPixelX(double(j + 1) / double(n)));
            int const top = NGraphTruncPixel(ValueToPixelY(v));
            NColor first = color, second = color;
            if (rainbow)
            {
                first = ramp.GetColor(float(j) / float(n));
                first.a = ClampAlpha(double(first.a) * double(rainbowAlpha));
                second = first;
                // The gradient's second colour has about 39 percent of the first one's alpha: 255
                // becomes 100.
                second.a = uint8_t(((int(first.a) + 1) * 100) >> 8);
            }
            else
                second.a = uint8_t((int(color.a) * 100 + 100) >> 8);
            // A bar narrower than the gap has nothing to show; drawn, its corners would swap.
            if (left <= right)
                drawer.FillRectangleGradient(NRectT<int>(left, top, right, baseRow), first, second,
                                             NOrientation::Vertical, NColorOp::AlphaBlend);
            // Rectangles include their right column, so a bar ending at 10 is followed by one
            // starting at 12, and column 11 stays empty.
            left = right + 2;
        }
        return;
    }
    // One point per visible pixel column, so the work depends on the clipped width and not on the
    // spectrum's size.
    int const n = area.right - area.left + 1;
    points.SetCount(n);
    for (int i = 0; i < n; ++i)
    {
        double const x = double(area.left + i);
        double const v = std::clamp(GetValue(PixelToValueX(x)), 0.0, 1.0);
        points[i] = NVector2DT<double>(x, ValueToPixelY(v));
    }
    // The rainbow colours only the area below the curve; the line keeps the graph's own colour.
    NGraphColors& fill = rainbow ? static_cast<NGraphColors&>(ramp) : static_cast<NGraphColors&>(constant);
    NFunctionGraphPainting::FillAndLine(drawer, points, nullptr, baseRow, fill, fillAlpha, color, lineAlpha, lineWidth);
}
