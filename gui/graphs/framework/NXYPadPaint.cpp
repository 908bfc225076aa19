// The pad's painting (axes, grid, names, circle, weighted corner lines, labels, point and
// value text) and its help lines. Main thread, inside the paint pass.

#include <algorithm>
#include <cmath>
#include <string>

#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NDrawer.h"
#include "graphics/NFont.h"
#include "graphics/NLineParams.h"
#include "graphics/NRenderingDrawer.h"
#include "gui/core/NContentPainter.h"
#include "gui/graphs/framework/NXYPad.h"
#include "params/values/NValue.h"

namespace
{
constexpr NColorOp::Enum kOp = NColorOp::AlphaBlend;
// AlignedBlt placement: left and top.
constexpr unsigned char kBltLeftTop = 1 | 8;

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Nearest(double v) noexcept
{
    return int(std::nearbyint(v));
}

// Clamped before narrowing, since 300 would otherwise wrap to 44 in a byte.
NColor WithAlpha(NColor c, int alpha) noexcept
{
    c.a = uint8_t(std::clamp(alpha, 0, 255));
    return c;
}

NLineParams LineIn(NColor c) noexcept
{
    NLineParams p;
    p.color = c;
    p.width = 1;
    p.op = kOp;
    return p;
}

void Stroke(NDrawer& d, NColor c, int x0, int y0, int x1, int y1)
{
    d.Line(NVector2DT<int>(x0, y0), NVector2DT<int>(x1, y1), LineIn(c));
}

char const kHalfSentence[] =
    "If the mouse cursor is in the lower/right half of the XY pad, only X value will be edited. "
    "If it is in the upper/left half, only Y value will be edited.";

// One usage line of the help, its text copied (the shared helper keeps a pointer).
void AddOwnedLine(NXmlItem& item, std::string const& text)
{
    // The new line is handed over to item.children and not deleted here; its parent link has to be
    // set by hand.
    auto* const line = new NXmlItem;
    line->name = NControl::HelpInfoControlItemElement;
    line->value = NVariant(NStringT<60>(const_cast<char*>(text.c_str())));
    line->parent = &item;
    item.children.Append(line);
}
} // namespace

void NXYPad::Paint(NDrawer& drawer)
{
    PaintXYPad(drawer, drawer.GetColor(NStdColor::kShape), 1, 1);
}

void NXYPad::PaintSubAxes(NDrawer& d, NColor c, NRectT<int> const& r)
{
    // Scales the alpha to about 40 of 255: a full 255 gives 10240 >> 8 = 40, and a fainter colour
    // gets a proportionally fainter grid.
    NColor const g = WithAlpha(c, (c.a * 40 + 40) >> 8);
    int const w = r.right - r.left + 1;
    int const h = r.bottom - r.top + 1;
    // Multiplying before dividing keeps the rounding error from adding up across the quarters. A
    // field of 0..99 gives x lines at 0, 25, 50, 75 and 100, and y lines at 99, 74, 49, 24 and -1.
    int const xs[5] = {r.left, r.left + w / 4, r.left + (2 * w) / 4, r.left + (3 * w) / 4, r.right + 1};
    int const ys[5] = {r.bottom, r.bottom - h / 4, r.bottom - (2 * h) / 4, r.bottom - (3 * h) / 4, r.top - 1};
    for (int x : xs)
        d.FillRectangle(NRectT<int>(x, r.top, x, r.bottom), g, kOp);
    for (int y : ys)
        d.FillRectangle(NRectT<int>(r.left, y, r.right, y), g, kOp);
}

// Works from back to front: axes, grid and names, then the circle, the weighted corner lines, the
// labels, the point and the value text. Later parts cover earlier ones, so the order matters.
NVector2DT<int> NXYPad::PaintXYPad(NDrawer& d, NColor c, char useCornerColors, char drawPoint)
{
    if (value == nullptr || maxValue == nullptr)
        return NVector2DT<int>(0, 0);
    int const n = GetCornerCount();
    if (n < 3)
        return NVector2DT<int>(0, 0);
    NRectT<int> const f = GetFieldRect();
    NRectT<int> const cr = clientRect;
    int const w = f.right - f.left + 1;
    int const h = f.bottom - f.top + 1;
    NVector2DT<double> const s = GetScreenRatios();
    NVector2DT<int> const p(int(std::trunc(s.x * w)) + f.left, int(std::trunc(s.y * h)) + f.top);

    double weights[kMaxCorners];
    NVector2DT<double> positions[kMaxCorners];
    // The two arrays hold kMaxCorners entries, so corners beyond that get neither a weight nor a
    // line.
    int const m = std::min(n, int(kMaxCorners));
    // The weights are taken at the screen ratios, after inversion and clamping, so the lines agree
    // with the point as drawn. The exponent is read through PowerSource at each paint and follows
    // its owner's changes.
    GetCornerWeights(m, s, weights, positions, *PowerSource);
    double top = 0.0;
    for (int i = 0; i < m; ++i)
        top = std::max(top, std::fabs(weights[i]));
    // Scales the strongest corner to 1 so that its line has full alpha: 0.5 and 0.25 become 1 and
    // 0.5. When all weights are practically zero the division is skipped.
    if (top > double(1e-10f))
        for (int i = 0; i < m; ++i)
            weights[i] /= top;

    bool const circular = HasPadFlag(kCircular);
    if (!circular)
    {
        int const a = ScaleX(2);
        NRectT<int> names;
        // A reference away from the origin puts the axes' crossing inside the field, with arrow
        // heads at all four ends; otherwise the axes run along the left and bottom edges and only
        // the top and right ends get heads.
        if (std::fabs(Reference.x) >= 1e-10 || std::fabs(Reference.y) >= 1e-10)
        {
            int const rx = f.left + Nearest(Reference.x * w);
            // The reference is given in value direction, so with kInvertY it is measured up from
            // the bottom. In a field of 0..99 a Reference.y of 0.25 lies at 99 - 25 = 74.
            int const ry =
                HasPadFlag(kInvertY) ? f.bottom - Nearest(Reference.y * h) : f.top + Nearest(Reference.y * h);
            if (HasPadFlag(kShowAxes))
            {
                d.FillRectangle(NRectT<int>(rx, f.top, rx, f.bottom), c, kOp);
                d.FillRectangle(NRectT<int>(f.left, ry, f.right, ry), c, kOp);
                Stroke(d, c, rx - a, f.top + a, rx, f.top);
                Stroke(d, c, rx + a, f.top + a, rx, f.top);
                Stroke(d, c, rx - a, f.bottom - a, rx, f.bottom);
                Stroke(d, c, rx + a, f.bottom - a, rx, f.bottom);
                Stroke(d, c, f.right - a, ry - a, f.right, ry);
                Stroke(d, c, f.right - a, ry + a, f.right, ry);
                Stroke(d, c, f.left + a, ry - a, f.left, ry);
                Stroke(d, c, f.left + a, ry + a, f.left, ry);
            }
            // The names go into the quadrant above and to the right of the crossing, two pixels
            // clear of the axes.
            names = NRectT<int>(rx + 2, f.top + 2, f.right - 2, ry - 2);
        }
        else
        {
            if (HasPadFlag(kShowAxes))
            {
                Stroke(d, c, f.left, f.top, f.left, f.bottom);
                Stroke(d, c, f.left, f.bottom, f.right, f.bottom);
                Stroke(d, c, f.left - a, f.top + a, f.left, f.top);
                Stroke(d, c, f.left + a, f.top + a, f.left, f.top);
                Stroke(d, c, f.right - a, f.bottom - a, f.right, f.bottom);
                Stroke(d, c, f.right - a, f.bottom + a, f.right, f.bottom);
            }
            names = NRectT<int>(f.left + 2, f.top + 2, f.right - 2, f.bottom - 2);
        }
        PaintSubAxes(d, c, f);
        if (HasPadFlag(kShowAxisNames))
        {
            NFont& textFont = GetFontObject();
            // The vertical text is rendered once and reused until DeInitializeStyle clears the
            // mask, so code that changes YName must clear it too for the new name to show.
            if (!YName.IsEmpty() && (YNameMask.GetWidth() == 0 || YNameMask.GetHeight() == 0))
                textFont.GetVerticalTextAlphaMask(YName, YNameMask, 1);
            bool const outside = HasPadFlag(kAxisNamesOutside);
            // Outside names use the strips that GetFieldRect left free below and to the left of
            // the field; inside names share one box and end up at its opposite corners.
            NRectT<int> const xBox = outside ? NRectT<int>(f.left, f.bottom, cr.right, cr.bottom) : names;
            NRectT<int> const yBox = outside ? NRectT<int>(cr.left, cr.top, f.left, f.bottom) : names;
            if (!XName.IsEmpty())
                d.AlignedTextOut(textFont, xBox, XName,
                                 NSet<char>(char(NTextFlags::Right | NTextFlags::Bottom | NTextFlags::SingleLine)), c,
                                 kOp);
            // The size is tested again because rendering may leave the mask empty, and the source
            // rectangle below would then end at -1.
            if (!YName.IsEmpty() && YNameMask.GetWidth() > 0 && YNameMask.GetHeight() > 0)
                d.AlignedBlt(yBox, YNameMask, NRectT<int>(0, 0, YNameMask.GetWidth() - 1, YNameMask.GetHeight() - 1),
                             NSet<unsigned char>(kBltLeftTop), c, kOp,
                             NVector2DT<int>(YNameMask.GetWidth(), YNameMask.GetHeight()));
        }
    }

    int const radius = std::min(w, h) / 2;
    if (n != 4)
        d.Circle(NVector2DT<int>((f.left + f.right) / 2, (f.top + f.bottom) / 2), radius,
                 WithAlpha(c, (c.a * 50 + 50) >> 8), kOp);

    int const dot = ScaleX(6);
    for (int i = 0; i < m; ++i)
    {
        NColor const own = CornerColors[i];
        // A corner colour with zero alpha means no colour of its own, and the corner falls back to
        // c. Colours made by SetCornerCount have alpha 255.
        NColor const cc = useCornerColors != 0 && own.a != 0 ? own : c;
        NVector2DT<int> const k(Nearest(f.left + positions[i].x * w), Nearest(f.top + positions[i].y * h));
        if (n != 4)
            d.FillCircle(k, dot, cc, kOp);
        if (weights[i] >= 1e-5)
        {
            float const la = std::min(255.0f, std::max(0.0f, float(cc.a) * float(weights[i])));
            int const alpha = int(la);
            // Skips lines whose alpha truncates to zero: at full colour a weight of 0.5 gives 127,
            // while 0.003 gives 0.765 and so nothing.
            if (alpha != 0)
                d.Line(k, p, LineIn(WithAlpha(cc, alpha)));
        }
    }

    // The rectangles below exist only for the square's corners, in the order top left, top right,
    // bottom left, bottom right. The test for four also keeps the index within CornerLabels.
    if (n == 4 && HasPadFlag(kShowCornerLabels))
        for (int i = 0; i < 4; ++i)
        {
            int lw = 0, lh = 0;
            NContent const& corner = *CornerLabels[i];
            NContentPainter::GetSize(corner, d, lw, lh);
            NRectT<int> r;
            switch (i)
            {
            case 0: r = NRectT<int>(f.left, f.top, f.left + lw, f.top + lh); break;
            case 1: r = NRectT<int>(f.right - lw, f.top, f.right, f.top + lh); break;
            case 2: r = NRectT<int>(f.left, f.bottom - lh, f.left + lw, f.bottom); break;
            default: r = NRectT<int>(f.right - lw, f.bottom - lh, f.right, f.bottom); break;
            }
            NContentPainter::Paint(corner, d, r, nullptr, 255);
        }

    int const s4 = ScaleX(4);
    if (drawPoint != 0)
        d.FillCircle(p, s4, c, kOp);

    if (HasPadFlag(kShowValues))
    {
        NStringT<60> text;
        if (HasPadFlag(kShowValueNames))
            text = NStringFormatter(NStringT<60>("{0} = {1}\n{2} = {3}"))
                       .arg(XName)
                       .arg(value->GetText())
                       .arg(YName)
                       .arg(maxValue->GetText())
                       .GetString();
        else
            text =
                NStringFormatter(NStringT<60>("{0}\n{1}")).arg(value->GetText()).arg(maxValue->GetText()).GetString();
        NFont& textFont = GetFontObject();
        int const t = textFont.GetTextSize(text).y;
        int const mid = (f.top + f.bottom) / 2;
        NColor const tc = WithAlpha(c, (c.a * 150 + 150) >> 8);
        // The text goes into the half the point is not in, to keep the two apart. It starts 4 * s4
        // from the middle, but moves closer in a low field to keep 5/4 of its height: with
        // f.bottom at 59, mid at 29, s4 at 4 and t at 30, min(45, 22) gives 22.
        if (p.y < mid)
            d.AlignedTextOut(textFont,
                             NRectT<int>(f.left, std::min(mid + 4 * s4, f.bottom - 5 * t / 4), f.right, f.bottom), text,
                             NSet<char>(char(NTextFlags::Centre)), tc, kOp);
        else
            d.AlignedTextOut(textFont, NRectT<int>(f.left, f.top, f.right, std::max(mid - 4 * s4, f.top + 5 * t / 4)),
                             text, NSet<char>(char(NTextFlags::Centre | NTextFlags::Bottom)), tc, kOp);
    }
    // Returned even when drawPoint is zero, so a caller can put its own mark there.
    return p;
}

void NXYPad::GetHelpInfo(NXmlItem& item)
{
    NControl::GetHelpInfo(item);
    item.SetAttribute(
        HelpInfoControlAttribute,
        NVariant(NStringT<60>("XY pad lets you edit 2 values at once using the 2 dimensions of the screen.")));
    // Lines joined with this text are temporary strings that die at the end of their statement, so
    // they go through AddOwnedLine; plain literals can use the shared helper.
    std::string const half(kHalfSentence);
    AddHelpInfoLine(item, "<control>Click and drag using the left mouse button</control> to change the values.");
    AddOwnedLine(item, "<control>Hold Alt and click and drag using the left mouse button</control> to change only one "
                       "of the values. " +
                           half);
    AddHelpInfoLine(item, "<control>Hold Ctrl and click and drag using the left mouse button</control>, or use "
                          "<control>arrow keys</control> or <control>mouse wheel</control> to modify the values more "
                          "precisely.");
    AddHelpInfoLine(item, "<control>Click using the right mouse button</control> the select the default values.");
    AddOwnedLine(item, "<control>Hold Alt and click using the right mouse button</control> the select the default "
                       "value for one of the coordinates. " +
                           half);
    AddOwnedLine(item, "<control>Home key</control> sets the minimal possible value, conversely <control>end "
                       "key</control> sets the maximal one. " +
                           half);
    AddHelpInfoLine(item, "<control>Esc or Backspace keys</control> restore the original value when either one is "
                          "pressed during dragging.");
    // The same condition guards both ways into the text editor in Event, so the help mentions them
    // only where they work.
    if (IsTypedValueEntry())
        AddOwnedLine(item, "<control>Shift + left mouse button</control> or <control>double-click using left mouse "
                           "button</control> lets you edit the values as text. You can use the virtual keyboard or "
                           "type on your computer keyboard. " +
                               half);
}
