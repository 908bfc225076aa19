/*
 * Draws value ranges as a solid or divided bar along the control. A paint pass first lays down a
 * dim bar over the full scale, then has the enabled ranges take a snapshot of their sources, and
 * then lets them paint in list order, later ones on top. Each range cuts its span at its
 * thresholds and hands the pieces back to the meter, which alone turns values into pixels. An
 * optional label button passes its clicks on as an event of the meter.
 */
#include "gui/widgets/NBarMeter.h"

#include <algorithm>
#include <cmath>

#include "graphics/NDrawer.h"
#include "gui/basics/NButton.h"
#include "gui/core/NLayout.h"
#include "gui/core/NStyle.h"

namespace
{
// Alpha a scaled by k out of 256, as (k x (a + 1)) >> 8; k above 256 saturates.
uint8_t ScaleAlpha(int k, uint8_t a)
{
    // With k 200, alpha 255 becomes (200 * 256) >> 8 = 200. With k 300 it would be 300, and the
    // limit keeps the cast from wrapping.
    return uint8_t(std::min(255, (k * (int(a) + 1)) >> 8));
}

int RoundIndex(double v)
{
    // Halves to even; v is a fraction of at most 2^31 steps.
    return int(std::nearbyint(v));
}

// A painter's colour: index 1 is the style's bar-meter colour for the meter.
NColor Resolve(NBarMeter& meter, NDrawer& drawer, int index, NColor overrideColor)
{
    NColor c;
    if (index == 1)
    {
        // The standard shape colour stands in when the meter has no window style.
        NStyle* const style = meter.GetWindowStyle();
        c = style != nullptr ? style->GetBarMeterColor(meter) : drawer.GetColor(NStdColor::kShape);
    }
    else
        c = drawer.GetColor(NStdColor::Enum(index));
    // An alpha of 0 means no override. Otherwise red, green and blue are replaced while the two
    // alphas multiply: 255 with an override of 127 gives (255 * 128) >> 8 = 127.
    if (overrideColor.a != 0)
    {
        c.r = overrideColor.r;
        c.g = overrideColor.g;
        c.b = overrideColor.b;
        c.a = uint8_t((int(c.a) * (int(overrideColor.a) + 1)) >> 8);
    }
    return c;
}
} // namespace

// PaintMeter reads only these copies, so it has to come after this call.
void NBarMeter::RangeBase::PreparePaint()
{
    from = fromSource.Get();
    to = toSource.Get();
}

void NBarMeter::Range2Colors::PaintMeter(NBarMeter& meter, NDrawer& drawer)
{
    // With a threshold of 0.7, a span of 0..0.9 is painted as 0..0.7 and 0.7..0.9. A span that
    // starts at 0.8 makes this first piece run backwards, and PaintLines drops it.
    meter.PaintLines(drawer, from, std::min(threshold, to), Resolve(meter, drawer, colorIndex1, overrideColor1));
    if (to > threshold)
        meter.PaintLines(drawer, std::max(from, threshold), to, Resolve(meter, drawer, colorIndex2, overrideColor2));
}

void NBarMeter::Range3Colors::PaintMeter(NBarMeter& meter, NDrawer& drawer)
{
    // The same cut with two thresholds. A span wholly above threshold2 reverses the first two
    // pieces, so only the third colour appears.
    meter.PaintLines(drawer, from, std::min(to, threshold1), Resolve(meter, drawer, colorIndex1, overrideColor1));
    if (to > threshold1)
        meter.PaintLines(drawer, std::max(from, threshold1), std::min(to, threshold2),
                         Resolve(meter, drawer, colorIndex2, overrideColor2));
    if (to > threshold2)
        meter.PaintLines(drawer, std::max(from, threshold2), to, Resolve(meter, drawer, colorIndex3, overrideColor3));
}

NBarMeter::NBarMeter(NControl& parentControl, NStringT<60> const& controlId, char withLabel, char labelAtRight,
                     NStdFont::Enum labelFont, int labelWidth, int labelHeight)
    : NControl(parentControl, controlId)
{
    controlType = NControlType::kNobackground;
    SetA(kTabStop, false);
    if (withLabel == 0)
        return;
    label = new NButton(*this, NStringT<60>("text"), NContent(" ", NSet<char>()), NButton::ClickHandler());
    label->SetShowBackground(0);
    label->font = labelFont;
    NLayout* side;
    if (labelAtRight != 0)
    {
        // Only the size across the chosen side is set: the width for a label at the right, the
        // height for one at the bottom. The other argument is unused.
        label->minimalClientSize.x = labelWidth;
        side = new NLayoutSide(*this, NSide::kRight);
    }
    else
    {
        label->minimalClientSize.y = labelHeight;
        side = new NLayoutSide(*this, NSide::kBottom);
    }
    side->Add(*label);
    label->OnClick.Add(this, &NBarMeter::OnLabelClicked);
}

void NBarMeter::OnLabelClicked(NOnClickParams&)
{
    // Listeners receive the meter as the sender, not the inner button.
    OnLabelClick.ExecuteImmediately(NOnNotifyParams(this, 0));
}

void NBarMeter::GetMinimalClientAreaSize(int& width, int& height)
{
    width = 10;
    height = 10;
}

void NBarMeter::Paint(NDrawer& drawer)
{
    NColor background = drawer.GetColor(NStdColor::kShape);
    int const m = drawer.GetMetrics(NStyleMetrics::kBarMeterBackgroundAlpha);
    // Without a positive metric the background gets about an eighth of its alpha: 255 becomes 32.
    // PaintLines may scale it once more.
    background.a = m >= 1 ? ScaleAlpha(m, background.a) : uint8_t((int(background.a) + 1) >> 3);
    PaintLines(drawer, rangeMin, rangeMax, background);
    // Every snapshot before any painting, so the painters agree on one moment.
    for (int i = 0; i < ranges.GetCount(); ++i)
        if (ranges[i]->enabled)
            ranges[i]->PreparePaint();
    for (int i = 0; i < ranges.GetCount(); ++i)
        if (ranges[i]->enabled)
            ranges[i]->PaintMeter(*this, drawer);
}

NColor NBarMeter::ContrastColor(NColor color)
{
    // Shifts the brightest channel by 32, darker from 128 up and lighter below, and scales the
    // others to keep the hue. (200, 100, 50) becomes (168, 84, 42). Alpha is untouched.
    int const m = std::max({int(color.r), int(color.g), int(color.b)});
    int const moved = m >= 128 ? m - 32 : m + 32;
    if (m == 0)
    {
        // Black has no proportions to keep and would divide by zero below, so it becomes the grey
        // (32, 32, 32).
        color.r = color.g = color.b = uint8_t(moved);
        return color;
    }
    color.r = uint8_t(moved * color.r / m);
    color.g = uint8_t(moved * color.g / m);
    color.b = uint8_t(moved * color.b / m);
    return color;
}

void NBarMeter::PaintLines(NDrawer& drawer, double fromValue, double toValue, NColor color)
{
    // Drops empty and reversed spans, which the range painters rely on.
    if (toValue - 1e-6 < fromValue)
        return;
    // The negated test below also rejects a span that is not a number, which a plain less-than
    // would let through.
    double const span = rangeMax - rangeMin;
    // An empty (or reversed) range has no fractions.
    if (!(span >= 1e-10))
        return;
    // On a scale of -60..0, the values -80 and -15 give -0.33 and 0.75, and the clamp turns the
    // first into 0. Spans wholly off the scale leave before the clamp, which would otherwise pin
    // them to an end as a stray line.
    double f = (fromValue - rangeMin) / span;
    double t = (toValue - rangeMin) / span;
    if (std::isnan(f) || std::isnan(t) || f - 1e-10 > 1.0 || t <= 1e-10)
        return;
    f = std::clamp(f, 0.0, 1.0);
    t = std::clamp(t, 0.0, 1.0);

    NRectT<int> const r = clientRect;
    // Orientation 1 forces horizontal and 0 follows the longer side, with a square counting as
    // vertical. Other values mean vertical.
    bool const horizontal = orientation == 1 || (orientation == 0 && (r.bottom - r.top) < (r.right - r.left));
    int const requested = lineSize > 0 ? lineSize : drawer.GetMetrics(NStyleMetrics::kBarMeterLineSize);
    // A size below 2 means a solid bar and is not scaled; larger sizes follow the style's scaling.
    int const s = requested < 2 ? 1 : std::max(1, drawer.ConvertStandardY(requested));
    int const m = drawer.GetMetrics(NStyleMetrics::kBarMeterAlpha);
    if (m >= 1)
        color.a = ScaleAlpha(m, color.a);
    else if (s == 1)
        color.a = ScaleAlpha(200, color.a);
    // Width and height as in the orientation test: n steps put a full bar's far end on the
    // last pixel, both ends inclusive.
    int const extent = horizontal ? r.right - r.left : r.bottom - r.top;
    if (extent <= 0)
        return;
    // With an extent of 100 and s 4 there are 25 steps; a fraction of 0.75 gives 18.75, rounded to
    // 19, which is pixel offset 76. If s exceeds the extent, n is 0 and one line is drawn at the
    // start.
    int const n = extent / s;
    int const i0 = RoundIndex(f * n), i1 = RoundIndex(t * n);
    // Divided lines may reach past the edge; they must not reach a neighbour (the label).
    NClipRect const clip(drawer, r, 1);
    if (clip.IsEmpty())
        return;
    NColor const contrast = s > 1 ? ContrastColor(color) : color;
    NColorOp::Enum const op = NColorOp::AlphaBlend;
    if (horizontal)
    {
        int const x0 = r.left + s * i0, x1 = r.left + s * i1;
        // A longer bar is not drawn at all, which also bounds the loops below.
        if (x1 - x0 > 9999)
            return;
        int const top = std::min(r.top, r.bottom), bottom = std::max(r.top, r.bottom);
        // Size 1 fills the bar in one piece, and size 2 draws every other column. Larger sizes
        // draw s - 1 columns and leave one free: for s 4, 0..2 are filled and 3 is the gap.
        if (s == 1)
            drawer.FillRectangle(NRectT<int>(x0, r.top, x1, r.bottom), color, op);
        else if (s == 2)
            for (int x = x0; x <= x1; x += 2)
                drawer.FillRectangle(NRectT<int>(x, top, x, bottom), color, op);
        else
            for (int x = x0; x <= x1; x += s)
                drawer.FillRectangleGradient(NRectT<int>(x, r.top, x + s - 2, r.bottom), color, contrast,
                                             NOrientation::Horizontal, op);
        return;
    }
    // Values grow upwards from the bottom, so y1 is the upper end. Both are whole steps from
    // r.bottom, so a loop from y1 lands exactly on y0.
    int const y0 = r.bottom - s * i0, y1 = r.bottom - s * i1;
    if (y0 - y1 > 9999)
        return;
    int const left = std::min(r.left, r.right), right = std::max(r.left, r.right);
    if (s == 1)
        drawer.FillRectangle(NRectT<int>(r.left, y1, r.right, y0), color, op);
    else if (s == 4)
        for (int y = y1; y <= y0; y += 4)
        {
            // Three rows, with the plain colour between two contrast rows, and the fourth row left
            // as the gap.
            drawer.FillRectangle(NRectT<int>(left, y - 2, right, y - 2), contrast, op);
            drawer.FillRectangle(NRectT<int>(left, y - 1, right, y - 1), color, op);
            drawer.FillRectangle(NRectT<int>(left, y, right, y), contrast, op);
        }
    else if (s == 2)
        for (int y = y1; y <= y0; y += 2)
            drawer.FillRectangle(NRectT<int>(left, y, right, y), color, op);
    else
        for (int y = y1; y <= y0; y += s)
            drawer.FillRectangleGradient(NRectT<int>(r.left, y - s + 2, r.right, y), color, contrast,
                                         NOrientation::Vertical, op);
}
