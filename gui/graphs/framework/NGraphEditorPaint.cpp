// The graph editor's frame: axes, grid, diagonals, the graphs, pointer lines, the cursor or
// position text and the zoom rectangle, in this order; and the painting services graphs
// call. After the first paint nothing here allocates on the default path: the grid lists
// are emptied, not freed.

#include <algorithm>
#include <cmath>

#include "base/core/NException.h"
#include "base/core/NSynchronizer.h"
#include "graphics/NDrawer.h"
#include "graphics/NFont.h"
#include "graphics/NLineParams.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NStyle.h"
#include "gui/graphs/framework/NAxisRenderer.h"
#include "gui/graphs/framework/NGraph.h"
#include "gui/graphs/framework/NGraphEditor.h"

namespace
{
constexpr int kAtPointer = 2147483647;

NColor WithAlpha(NColor c, int a)
{
    // The clamp comes before the narrowing: an alpha of 260 becomes 255 here, where a bare cast to
    // uint8_t would wrap it to 4.
    c.a = uint8_t(std::clamp(a, 0, 255));
    return c;
}

int ScaleAlpha(int k, int a)
{
    // Multiplies two alphas on the 0..255 scale without a division. The + 1 makes an opaque a
    // neutral: k = 100 with a = 255 gives 100 * 256 >> 8 = 100, and a = 127 gives 50.
    return (k * (a + 1)) >> 8;
}

bool Inside(NRectT<int> const& r, NVector2DT<int> p)
{
    // Both ends count as inside, matching FieldRect, whose right and bottom are the last pixels of
    // the field. The empty rectangle 0, 0, -1, -1 contains no point.
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

void VLine(NDrawer& d, int x, int top, int bottom, NColor c)
{
    // Left and right are the same column because rectangles are inclusive here, so this fills a
    // line one pixel wide.
    d.FillRectangle(NRectT<int>(x, top, x, bottom), c, NColorOp::AlphaBlend);
}

void HLine(NDrawer& d, int y, int left, int right, NColor c)
{
    d.FillRectangle(NRectT<int>(left, y, right, y), c, NColorOp::AlphaBlend);
}

void Text(NDrawer& d, NFont& font, NRectT<int> r, NStringT<60> const& text, int flags, NColor c)
{
    d.AlignedTextOut(font, r, text, NSet<char>(char(flags)), c, NColorOp::AlphaBlend);
}

// The locks held for the axis part, released also when it fails.
class AxisLockScope
{
public:
    // A null synchronizer is allowed and makes the scope do nothing, so an editor without AxisLock
    // needs no separate path in Paint.
    explicit AxisLockScope(NSynchronizer* s) : sync(s)
    {
        if (sync != nullptr)
            sync->Enter(true, 1, false);
    }
    ~AxisLockScope()
    {
        if (sync != nullptr)
            sync->Exit(1);
    }
    // A copy would call Exit a second time for a single Enter.
    AxisLockScope(AxisLockScope const&) = delete;
    AxisLockScope& operator=(AxisLockScope const&) = delete;

private:
    NSynchronizer* sync;
};

// The colours and cell sizes that Paint resolves once per frame, after style and alpha defaults,
// so that the three axes agree. Both cell sizes are at least 1, which DefaultAxis relies on when
// it divides by them.
struct PaintColors
{
    NColor units, major, minor;
    int cellX = 60, cellY = 30;
};

enum Axis
{
    kAxisX,
    kAxisY,
    kAxisY2
};
} // namespace

NColor NGraphEditor::Contrast(NColor color)
{
    // The strongest channel decides between dark and bright and is also the divisor below, so the
    // proportions of the channels, and with them the hue, survive the scaling.
    int const m = std::max({int(color.r), int(color.g), int(color.b)});
    NColor out = color;
    // Black has no hue to scale and would divide by zero, so it is answered with white.
    if (m == 0)
    {
        out.r = out.g = out.b = 255;
        return out;
    }
    // With t = 255 the strongest channel reaches 255 and the others follow: (60, 30, 0) becomes
    // (255, 127, 0). From 128 upwards t is 0, which turns all three channels black.
    int const t = m < 128 ? 255 : 0;
    out.r = uint8_t(color.r * t / m);
    out.g = uint8_t(color.g * t / m);
    out.b = uint8_t(color.b * t / m);
    return out;
}

namespace
{
// One axis through its renderer; false when the default labelling is to run instead.
bool RenderAxis(NGraphEditor& ed, NDrawer& drawer, NAxisRenderer& renderer, Axis axis, PaintColors const& colors)
{
    NRectT<int> const f = ed.FieldRect;
    NRectT<int> const c = ed.clientRect;
    NRectT<int> strip, clip;
    NOrientation::Enum orientation = NOrientation::Vertical;
    // The window handed to the renderer is in fractions of the range. The Y axes keep the full
    // 0..1 unless their zoom option is set, whereas X follows the view window in every case.
    double lo = 0.0, hi = 1.0;
    NStdFont::Enum font = NStdFont::kSmall;
    bool drawLabels = true;
    switch (axis)
    {
    case kAxisX:
        strip = NRectT<int>(f.left, f.bottom + 1, f.right, c.bottom);
        // The clip covers the label strip and the field together, since labels and grid lines are
        // both painted under the one guard below.
        clip = NRectT<int>(f.left, f.top, f.right, c.bottom);
        orientation = NOrientation::Horizontal;
        lo = ed.ViewMinX.Get();
        hi = ed.ViewMaxX.Get();
        drawLabels = ed.HasOption(NGraphEditor::kShowUnitsX);
        break;
    case kAxisY:
        strip = NRectT<int>(c.left, f.top, f.left - 4, f.bottom);
        clip = NRectT<int>(c.left, f.top, f.right, f.bottom);
        if (ed.HasOption(NGraphEditor::kZoomUnitsY))
        {
            lo = ed.ViewMinY.Get();
            hi = ed.ViewMaxY.Get();
        }
        drawLabels = ed.HasOption(NGraphEditor::kShowUnitsY);
        break;
    case kAxisY2:
        strip = NRectT<int>(f.right + 4, f.top, c.right, f.bottom);
        clip = NRectT<int>(f.right, f.top, c.right, f.bottom);
        if (ed.HasOption(NGraphEditor::kZoomUnitsY2))
        {
            lo = ed.ViewMinY.Get();
            hi = ed.ViewMaxY.Get();
        }
        font = NStdFont::Enum(-1);
        break;
    }
    NAxisRenderer::Result result;
    NAxisRenderer::Params params;
    params.spacing = 4;
    params.drawLabels = drawLabels;
    // The renderer fills result with labels, positions and values. When it declines, nothing has
    // been added to the grid lists yet, so PaintAxis can run DefaultAxis instead.
    if (!renderer.Process(drawer, strip, orientation, result, params, lo, hi, font))
        return false;

    NClipRect guard(drawer, clip, 1);
    // Nothing of this axis is visible, but it counts as handled. Returning false would start the
    // default labelling for no gain. The grid lists then get no entries from this axis.
    if (guard.IsEmpty())
        return true;
    int const count = result.items.GetCount();
    if (drawLabels)
        for (int i = 0; i < count; ++i)
        {
            NAxisRenderer::Item& item = *result.items[i];
            // A label the strip's ends would cut reads as another number ("0" for "80"
            // once zoomed): only whole labels are painted; their grid lines stay.
            NRectT<int> const& r = item.rect;
            if (orientation == NOrientation::Horizontal ? (r.left < strip.left || r.right > strip.right)
                                                        : (r.top < strip.top || r.bottom > strip.bottom))
                continue;
            NContentData& data = item.Modify();
            data.color = colors.units;
            if (axis == kAxisY)
                data.alignment = NSet<char>(char(NAlignment::kRightCenter));
            else if (axis == kAxisY2)
            {
                data.alignment = NSet<char>(char(NAlignment::kLeftCenter));
                data.font = NStdFont::kSmall;
            }
            NContentPainter::Paint(item, drawer, item.rect, nullptr, 255);
        }
    // The second Y axis has labels only. The grid belongs to X and the first Y axis, so nothing
    // may be recorded in GridPositionsY from here.
    if (axis == kAxisY2)
        return true;

    bool const horizontal = axis == kAxisX;
    bool const grid = ed.HasOption(horizontal ? NGraphEditor::kShowGridX : NGraphEditor::kShowGridY);
    if (!grid)
        return true;
    // Each line that is painted also records its value, so the lists describe the grid of this
    // very frame. Major values go in first and minor ones after them, hence the lists are not in
    // ascending order.
    std::vector<double>& positions = horizontal ? ed.GridPositionsX : ed.GridPositionsY;
    auto line = [&](int p, NColor col) {
        if (horizontal)
            VLine(drawer, p, f.top, f.bottom, col);
        else
            HLine(drawer, p, f.left, f.right, col);
    };
    // The axes already stand at the two ends.
    int const skip = ed.HasOption(NGraphEditor::kShowAxes) ? 1 : 0;
    // With five items and the axes shown, only items 1 to 3 get a line and an entry; without the
    // axes all five do. With fewer than three items and the axes shown the loop does not run.
    for (int i = skip; i < count - skip; ++i)
    {
        line(int(result.items[i]->position), colors.major);
        positions.push_back(result.items[i]->value);
    }
    // Minor lines supplied by the renderer take precedence, because an axis such as a logarithmic
    // one need not divide evenly. Only without them are the gaps between neighbouring items split
    // into equal parts.
    if (result.lines.GetCount() > 0)
        for (NAxisRenderer::Line const& l : result.lines)
        {
            line(int(l.position), colors.minor);
            positions.push_back(l.value);
        }
    else
    {
        int const n = horizontal ? ed.GridSubdivisionsX : ed.GridSubdivisionsY;
        if (n > 1)
            for (int i = 0; i + 1 < count; ++i)
            {
                // The gaps next to the two skipped end items are divided too. With n = 4, items at
                // pixels 100 and 140 with values 0.2 and 0.4 give lines at 110, 120 and 130 and
                // entries 0.25, 0.3 and 0.35.
                int const p = int(result.items[i]->position), q = int(result.items[i + 1]->position);
                double const a = result.items[i]->value, b = result.items[i + 1]->value;
                for (int j = 1; j < n; ++j)
                {
                    line(p + (j * (q - p)) / n, colors.minor);
                    positions.push_back(a + (b - a) * j / n);
                }
            }
    }
    return true;
}

void DefaultAxis(NGraphEditor& ed, NDrawer& drawer, Axis axis, PaintColors const& colors)
{
    NRectT<int> const f = ed.FieldRect;
    NRectT<int> const c = ed.clientRect;
    NFont& font = drawer.GetFont(NStdFont::kSmall);
    // FieldRect is inclusive, so the width and height need the + 1.
    int const w = f.right - f.left + 1, h = f.bottom - f.top + 1;
    if (axis == kAxisX)
    {
        if (ed.HasOption(NGraphEditor::kShowUnitsX))
        {
            double const span = ed.RangeMaxX - ed.RangeMinX;
            // The visible part of the range in the owner's units: a range of 0..200 seen through
            // the window 0.25..0.75 is labelled from 50 to 150.
            double const a = ed.RangeMinX + ed.ViewMinX.Get() * span, b = ed.RangeMinX + ed.ViewMaxX.Get() * span;
            NRectT<int> const band(f.left, f.bottom + 1, f.right, c.bottom);
            Text(drawer, font, band, ed.XUnitCallback(&ed, a), 24, colors.units);
            Text(drawer, font, band, ed.XUnitCallback(&ed, b), 26, colors.units);
            // The number of whole cells that fit. A field 300 pixels wide with 60-pixel cells
            // gives n = 5 and four inner labels, at 60, 120, 180 and 240 from the left. With n of
            // 1 or 0 only the two end labels remain.
            int const n = w / colors.cellX;
            for (int i = 1; n > 1 && i < n; ++i)
            {
                int const x = f.left + (i * w) / n;
                Text(drawer, font, NRectT<int>(x - ed.GridCellX, band.top, x + ed.GridCellX, band.bottom),
                     ed.XUnitCallback(&ed, a + (b - a) * i / n), 25, colors.units);
            }
        }
        if (ed.HasOption(NGraphEditor::kShowGridX))
        {
            // Cells much wider than high are divided further so that the mesh stays roughly
            // square. With the default cells of 60 and 30, 4 subdivisions and 300 pixels, this is
            // 4 * 5 * 2 = 40 steps, and each fourth line is a major one.
            int const total = ed.GridSubdivisionsX * (w / colors.cellX) * std::max(1, colors.cellX / colors.cellY);
            for (int i = 1; total > 1 && i < total; ++i)
                VLine(drawer, f.left + (i * w) / total, f.top, f.bottom,
                      i % ed.GridSubdivisionsX == 0 ? colors.major : colors.minor);
        }
        return;
    }
    bool const second = axis == kAxisY2;
    if (ed.HasOption(second ? NGraphEditor::kShowUnitsY2 : NGraphEditor::kShowUnitsY))
    {
        double const rmin = second ? ed.RangeMinY2 : ed.RangeMinY, rmax = second ? ed.RangeMaxY2 : ed.RangeMaxY;
        // Without the zoom option the labels describe the whole range even while the view window
        // shows only a part of it.
        double a = rmin, b = rmax;
        if (ed.HasOption(second ? NGraphEditor::kZoomUnitsY2 : NGraphEditor::kZoomUnitsY))
        {
            a = rmin + ed.ViewMinY.Get() * (rmax - rmin);
            b = rmin + ed.ViewMaxY.Get() * (rmax - rmin);
        }
        NGraphEditor::UnitCallback const text = second ? ed.Y2UnitCallback : ed.YUnitCallback;
        int const left = second ? f.right + 4 : c.left, right = second ? c.right : f.left - 4;
        NRectT<int> const strip(left, f.top, right, f.bottom);
        Text(drawer, font, strip, text(&ed, a), second ? 20 : 22, colors.units);
        Text(drawer, font, strip, text(&ed, b), second ? 16 : 18, colors.units);
        int const n = h / colors.cellY;
        for (int i = 1; n > 1 && i < n; ++i)
        {
            // Pixel rows grow downwards and values upwards, so steps are counted from the bottom.
            // With h = 120 and n = 4, the first inner label stands 30 pixels above the bottom and
            // shows a quarter of the way from a to b.
            int const y = f.bottom - (i * h) / n;
            Text(drawer, font, NRectT<int>(left, y - 10, right, y + 10), text(&ed, a + (b - a) * i / n),
                 second ? 24 : 26, colors.units);
        }
    }
    if (!second && ed.HasOption(NGraphEditor::kShowGridY))
    {
        // The vertical counterpart of the X grid. With the default cells 30 / 60 is 0 in integers,
        // so the maximum keeps the factor at 1 instead of removing the grid.
        int const total = ed.GridSubdivisionsY * (h / colors.cellY) * std::max(1, colors.cellY / colors.cellX);
        for (int i = 1; total > 1 && i < total; ++i)
            HLine(drawer, f.bottom - (i * h) / total, f.left, f.right,
                  i % ed.GridSubdivisionsY == 0 ? colors.major : colors.minor);
    }
}

void PaintAxis(NGraphEditor& ed, NDrawer& drawer, NAxisRenderer* renderer, Axis axis, PaintColors const& colors)
{
    // DefaultAxis is the fallback both for an axis without a renderer and for a renderer that
    // declined this frame.
    if (renderer != nullptr && RenderAxis(ed, drawer, *renderer, axis, colors))
        return;
    DefaultAxis(ed, drawer, axis, colors);
}

void Diagonal(NGraphEditor& ed, NDrawer& drawer, double x0, double y0, double x1, double y1, NColor color)
{
    // Once the view is zoomed in, the end points can lie well outside the field, and the clip
    // keeps the line off the labels and margins.
    NClipRect guard(drawer, ed.FieldRect, 1);
    if (guard.IsEmpty())
        return;
    NLineParams params;
    params.color = color;
    params.width = 1;
    drawer.Line(NVector2DT<int>(int(ed.FractionToPixelX(x0)), int(ed.FractionToPixelY(y0))),
                NVector2DT<int>(int(ed.FractionToPixelX(x1)), int(ed.FractionToPixelY(y1))), params);
}
} // namespace

void NGraphEditor::Paint(NDrawer& drawer)
{
    // The field starts as 0, 0, -1, -1, so a paint before the first layout ends here, before the
    // owners' handlers are called and before any division by the field's size.
    if (FieldRect.right < FieldRect.left || FieldRect.bottom < FieldRect.top)
        return;
    {
        NOnNotifyParams params;
        params.sender = this;
        // The handlers run before options, colours, ranges, renderers and the graph list are read,
        // so whatever an owner changes in them takes effect in this same frame.
        OnPaint.ExecuteImmediately(params);
    }
    NColor const s = GetColor(NStdColor::kShape);
    NStyle* const windowStyle = GetWindowStyle();
    auto metric = [&](NStyleMetrics::Enum m) {
        return windowStyle != nullptr ? windowStyle->GetMetrics(m) : drawer.GetMetrics(m);
    };
    PaintColors colors;
    // An alpha of 0 in UnitsColor or GridColor means not set. The colour then derives from the
    // shape colour, and the style's alpha is scaled by the shape's own alpha, so a translucent
    // style also fades its labels and grid.
    colors.units =
        UnitsColor.a == 0 ? WithAlpha(s, ScaleAlpha(metric(NStyleMetrics::kGraphUnitsAlpha), s.a)) : UnitsColor;
    colors.major =
        GridColor.a == 0 ? WithAlpha(Contrast(s), ScaleAlpha(metric(NStyleMetrics::kGraphGridAlpha), s.a)) : GridColor;
    // For an own grid colour the minor lines get half its alpha: 255 becomes 128.
    colors.minor = GridColor.a == 0
                       ? WithAlpha(Contrast(s), ScaleAlpha(metric(NStyleMetrics::kGraphGridSmallAlpha), s.a))
                       : WithAlpha(GridColor, (GridColor.a + 1) >> 1);
    // A cell size of 0, set by an owner or produced by a small scale, would divide by zero in
    // DefaultAxis.
    colors.cellX = std::max(1, windowStyle != nullptr ? windowStyle->ConvertStandardX(GridCellX) : GridCellX);
    colors.cellY = std::max(1, windowStyle != nullptr ? windowStyle->ConvertStandardX(GridCellY) : GridCellY);

    NRectT<int> const f = FieldRect;
    if (HasOption(kShowAxes))
    {
        NLineParams params;
        params.color = colors.units;
        params.width = 1;
        drawer.Line(NVector2DT<int>(f.left, f.bottom), NVector2DT<int>(f.right, f.bottom), params);
        drawer.Line(NVector2DT<int>(f.left, f.top), NVector2DT<int>(f.left, f.bottom), params);
    }
    GridPositionsX.clear();
    GridPositionsY.clear();
    // The lists are about to be refilled in painting order, so a sorted mark from the previous
    // frame would be false for the new contents.
    GridPositionsXSorted = 0;
    GridPositionsYSorted = 0;

    // A failure while painting the axes costs only the rest of the axes and diagonals; the graphs
    // and the cursor text below are still painted. An NException is dropped silently, anything
    // else is reported.
    try
    {
        {
            // The inner block ends the lock before the diagonals and the graphs, so graph code
            // never runs under AxisLock because of this paint. On an exception the lock is
            // released before the handlers below run.
            AxisLockScope const lock(AxisLock);
            // The axes come before the graphs both to lie beneath them and so that a graph painted
            // later in this frame finds the grid lists filled.
            PaintAxis(*this, drawer, GraphAxisRendererX != nullptr ? GraphAxisRendererX : AxisRendererX, kAxisX,
                      colors);
            PaintAxis(*this, drawer, GraphAxisRendererY != nullptr ? GraphAxisRendererY : AxisRendererY, kAxisY,
                      colors);
            PaintAxis(*this, drawer, GraphAxisRendererY2 != nullptr ? GraphAxisRendererY2 : AxisRendererY2, kAxisY2,
                      colors);
        }
        if (HasOption(kShowDiagonal))
            Diagonal(*this, drawer, RangeMinX, RangeMinY, RangeMaxX, RangeMaxY, colors.major);
        if (HasOption(kShowAntiDiagonal))
            Diagonal(*this, drawer, RangeMinX, RangeMaxY, RangeMaxX, RangeMinY, colors.major);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NFATALEXCEPTION(NStringT<60>("SYSTEM EXCEPTION! NGraphEditor::Paint axes"));
    }

    // Emptied before the graphs run: a text still present afterwards was requested in this frame.
    // Without this, a text would stay on screen after its graph stopped asking for it.
    CursorText = NStringT<60>();
    // Read once, so that the pointer lines, the position text and the cursor box agree even if the
    // pointer moves during the paint.
    MousePos = GetLocalCursorPos();

    // Last added first, so the first graph ends on top of its pass.
    bool anyOnTop = false;
    for (auto it = Graphs.rbegin(); it != Graphs.rend(); ++it)
    {
        NGraph& g = **it;
        anyOnTop = anyOnTop || g.HasFlag(NGraph::kOnTop);
        // A graph with its own Painter is left out of both passes; painting it here as well would
        // blend it twice.
        if (g.HasFlag(NGraph::kVisible) && !g.HasFlag(NGraph::kOnTop) && g.Painter == nullptr)
            g.Paint(*this, drawer);
    }
    // The list is walked again only when a graph asked to be on top, which keeps the order within
    // both groups without sorting or copying the list.
    if (anyOnTop)
        for (auto it = Graphs.rbegin(); it != Graphs.rend(); ++it)
        {
            NGraph& g = **it;
            if (g.HasFlag(NGraph::kVisible) && g.HasFlag(NGraph::kOnTop) && g.Painter == nullptr)
                g.Paint(*this, drawer);
        }

    bool const pointerInField = Inside(f, MousePos);
    if ((HasOption(kShowCursorLineX) || HasOption(kShowCursorLineY)) && pointerInField)
    {
        NColor const shape = drawer.GetColor(NStdColor::kShape);
        // Uses 80/256 of the shape's alpha: an opaque shape gives 256 * 80 >> 8 = 80, so the
        // graphs stay visible through the lines.
        NColor const c = WithAlpha(shape, ((shape.a + 1) * 80) >> 8);
        if (HasOption(kShowCursorLineY))
            HLine(drawer, MousePos.y, f.left, f.right, c);
        if (HasOption(kShowCursorLineX))
            VLine(drawer, MousePos.x, f.top, f.bottom, c);
    }

    // Only one of the three is shown. A text requested by a graph wins over the position text, and
    // the zoom rectangle appears when neither is painted.
    if (CursorText.GetLength() > 0)
        PaintCursorTextImmediately(drawer, CursorText, CursorTextColor, CursorTextPos);
    else if (HasOption(kShowPositionText) && pointerInField)
    {
        // From pixel to range fraction through the view window, then into the owner's units: in a
        // range of 20..120 the fraction 0.25 becomes 45.
        NVector2DT<double> const value(RangeMinX + PixelToFractionX(MousePos.x) * (RangeMaxX - RangeMinX),
                                       RangeMinY + PixelToFractionY(MousePos.y) * (RangeMaxY - RangeMinY));
        NStringT<60> text = PositionCallback(this, value);
        PaintCursorTextImmediately(drawer, text, NColor{0, 0, 0, 0}, NVector2DT<int>(kAtPointer, kAtPointer));
    }
    else if (HasOption(kZoomRectActive))
    {
        // The zoom rectangle is kept in range fractions, so it is mapped again at each paint and
        // stays on the same data when the view window or the field changes.
        int const x0 = int(FractionToPixelX(ZoomRect[0])), x1 = int(FractionToPixelX(ZoomRect[2]));
        int const y0 = int(FractionToPixelY(ZoomRect[1])), y1 = int(FractionToPixelY(ZoomRect[3]));
        drawer.DrawSelection(NRectT<int>(x0, y0, x1, y1), NStdColor::kBlue);
    }
}

void NGraphEditor::PaintCursorText(NDrawer&, NStringT<60>& text, NColor color)
{
    // Only stores the request; Paint draws it after the last graph so that no graph covers it. A
    // call from outside a paint is lost, since the next paint empties CursorText first.
    CursorText = text;
    CursorTextColor = color;
    // Resets a position that a graph may have written into CursorTextPos directly, so that text
    // and position come from the same request.
    CursorTextPos = NVector2DT<int>(kAtPointer, kAtPointer);
}

void NGraphEditor::PaintCursorTextImmediately(NDrawer& drawer, NStringT<60>& text, NColor color,
                                              NVector2DT<int> const& at)
{
    NFont& textFont = GetFontObject();
    NVector2DT<int> const textSize = textFont.GetTextSize(text);
    // Two pixels on each side, matching the inset of 2 that PaintText uses for the text.
    int const w = textSize.x + 4, h = textSize.y + 4;
    NStyle* const windowStyle = GetWindowStyle();
    int const off = windowStyle != nullptr ? windowStyle->ConvertStandardX(20) : 20;
    NRectT<int> const f = FieldRect;
    bool const atPointer = at.x == kAtPointer;
    NVector2DT<int> const p = atPointer ? MousePos : at;
    // At a given position the box starts at it horizontally.
    int const offX = atPointer ? off : 0;
    int left = std::max(f.left, p.x) + offX;
    // No room on the right moves the box to the other side of the pointer. With the field 0..150,
    // the pointer at 100, a text 50 wide and an offset of 20, 120 + 54 passes 150, so left becomes
    // 100 - 50 - 20 - 5 = 25. A box wider than the field starts at its left edge and runs over the
    // right one.
    if (left + w > f.right)
        left = std::max(f.left, std::min(p.x, f.right) - textSize.x - offX - 5);
    // Unlike the horizontal offset, the vertical one also applies at a given position, so the box
    // does not cover the point it describes.
    int top = std::max(f.top, p.y) + off;
    if (top + h > f.bottom)
        top = std::max(f.top, std::min(p.y, f.bottom) - textSize.y - off - 5);
    // Resolved before the background is derived, because the background depends on the final text
    // colour and takes over its alpha. The parameter is a copy, so the caller's colour stays 0.
    if (color.a == 0)
    {
        NColor const shape = drawer.GetColor(NStdColor::kShape);
        color = Contrast(shape);
    }
    NColor const c = Contrast(color);
    // Turns the contrast colour into a grey by weighted brightness. The weights sum to 65535, so
    // the result is at most 254 and fits the byte. White text has black as its contrast and so
    // gets a black box.
    auto const grey = uint8_t((c.r * 19595 + c.g * 38469 + c.b * 7471) >> 16);
    NColor const background{grey, grey, grey, color.a};
    PaintText(drawer, text, color, background, textFont, NRectT<int>(left, top, left + w - 1, top + h - 1));
}

void NGraphEditor::PaintText(NDrawer& drawer, NStringT<60>& text, NColor& color, NColor background, NFont& textFont,
                             NRectT<int> rect)
{
    // The colour is a reference, so the resolved value is also left in the caller's variable; a
    // caller that reuses the variable no longer passes alpha 0.
    if (color.a == 0)
        color = Contrast(drawer.GetColor(NStdColor::kShape));
    drawer.Rectangle(rect, background, NColorOp::AlphaBlend);
    // The fill starts one pixel inside the outline, otherwise the two would blend on top of each
    // other at the border. It takes 100/256 of the background's alpha, so an opaque background is
    // filled with alpha 100 and the graph shows through.
    drawer.FillRectangle(NRectT<int>(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1),
                         WithAlpha(background, ((background.a + 1) * 100) >> 8), NColorOp::AlphaBlend);
    Text(drawer, textFont, NRectT<int>(rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2), text, 0, color);
}

// The switches add the scaled 20-pixel offset in their direction (as the cursor text box
// does), not a fixed one.
NRectT<int> NGraphEditor::GetRectInField(NVector2DT<int> const& at, NVector2DT<int> const& boxSize, char offsetX,
                                         char offsetY)
{
    NStyle* const windowStyle = GetWindowStyle();
    int const off = windowStyle != nullptr ? windowStyle->ConvertStandardX(20) : 20;
    NRectT<int> const f = FieldRect;
    // Without a switch the box starts exactly at the point on that axis; with it, the same offset
    // is used on either side of the point.
    int const ox = offsetX != 0 ? off : 0, oy = offsetY != 0 ? off : 0;
    int x = std::max(f.left, at.x) + ox;
    // With the field 0..300, a point at 290, a box 40 wide and an offset of 20, 310 + 40 passes
    // 300, so x becomes 290 - 40 - 1 - 20 = 229 and the box covers 229..268. The outer maximum
    // makes the left edge win when the box does not fit at all.
    if (x + boxSize.x > f.right)
        x = std::max(f.left, std::min(at.x, f.right) - boxSize.x - 1 - ox);
    int y = std::max(f.top, at.y) + oy;
    if (y + boxSize.y > f.bottom)
        y = std::max(f.top, std::min(at.y, f.bottom) - boxSize.y - 1 - oy);
    // The result is inclusive like the other rectangles here, so its right edge is x + width - 1.
    return NRectT<int>(x, y, x + boxSize.x - 1, y + boxSize.y - 1);
}
