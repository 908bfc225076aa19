/*
 * Paints named frequency bands as translucent, labelled rectangles over a graph.
 * NPaintFrequencyAreas first gives the items their display rows, optionally mirrored or stretched
 * to the field, then maps frequency limits through the horizontal view to x and rows to y, and
 * draws fill, outline and label for the checked items. The display row is stored in the items
 * themselves, so painting writes to them while Row stays as set.
 */
#include "gui/graphs/modules/NAreasGraphT.h"

#include <algorithm>
#include <cmath>

#include "graphics/NDrawer.h"
#include "graphics/NFont.h"
#include "gui/graphs/framework/NFunctionGraphT.h"
#include "gui/graphs/framework/NGraphEditor.h"

namespace
{
// The edges' range, log10 Hz.
double const kMinLog = std::log10(20.0);
double const kMaxLog = std::log10(20000.0);

// The value is log10 Hz: 1000 Hz is 3, a ratio of about 0.566 between 20 Hz and 20 kHz. The view
// limits are ratios on the same scale and must differ, which the caller checks.
int FrequencyX(double value, NRectT<int> const& area, double zxs, double zxe)
{
    double const ratio = std::clamp((value - kMinLog) / (kMaxLog - kMinLog), 0.0, 1.0);
    return NGraphTruncPixel(double(area.left) + (ratio - zxs) * double(area.right - area.left) / (zxe - zxs));
}

// The + 1 lets full alpha survive: 255 with 255 gives 65280 >> 8 = 255, and 255 with 127 gives
// 127.
uint8_t ScaleAlpha(unsigned alpha, int factor255)
{
    return uint8_t(((alpha + 1u) * unsigned(factor255)) >> 8);
}

int Factor255(double factor)
{
    // The factors come from stored settings: keep the products within one byte.
    return int(std::clamp(factor, 0.0, 1.0) * 255.0);
}

// Outline and label: black or white by luminance once the fill is half opaque, else the
// style colour.
NColor OutlineBase(NColor c, int a255, NColor style)
{
    if ((unsigned(c.a) + 1u) * unsigned(a255) < 32768u)
        return style;
    // The weights add up to 65535 and the threshold is half of 2^24, so a grey of 129 gets black
    // and one of 128 still gets white.
    uint32_t const luminance = uint32_t(c.r) * 19595u + uint32_t(c.g) * 38469u + uint32_t(c.b) * 7471u;
    uint8_t const g = luminance >= (1u << 23) ? 0 : 255;
    return NColor(g, g, g, uint8_t(a255));
}

void PaintLabel(NDrawer& drawer, NFont& font, NRectT<int> const& r, NStringT<60> const& name, NColor color)
{
    int const space = name.SearchT(NStringT<60>(" "), 0);
    if (space >= 0 && font.GetTextWidth(name.GetSubString(0, space)) <= r.right - 1 - r.left)
    {
        drawer.AlignedTextOut(font, NRectT<int>(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1), name,
                              NSet<char>(char(9)), color, NColorOp::AlphaBlend);
        return;
    }
    // One word per line, centred on the band and free to overflow it sideways.
    NStringT<60> lines(name);
    lines.ReplaceAllT<60, 60>(NStringT<60>(" "), NStringT<60>("\n"), 1);
    drawer.AlignedTextOut(font, NRectT<int>(r.left - 999, r.top + 1, r.right + 999, r.bottom - 1), lines,
                          NSet<char>(char(9)), color, NColorOp::AlphaBlend);
}
} // namespace

void NPaintFrequencyAreas(NFrequencyAreas& areas, NGraphEditor& graphEditor, NDrawer& drawer)
{
    if (areas.items.empty())
        return;
    NRectT<int> const area = graphEditor.FieldRect;
    NClipRect clip(drawer, area.Intersect(drawer.GetClipRect()), 0);
    if (clip.IsEmpty())
        return;

    NFont& font = drawer.GetFont(NStdFont::Enum(3));
    NColor const style = drawer.GetColor(NStdColor::Enum(1));
    double rowH = double(drawer.ConvertStandardY(areas.RowHeight));
    double const gap = double(drawer.ConvertStandardY(0));

    for (auto& item : areas.items)
        item->displayRow = item->Row;
    // Only checked items set the range of rows, so hidden ones neither shift the mirror nor take
    // space.
    if (areas.InvertRows || areas.MaximizeRows)
    {
        bool anyActive = false;
        int maxEnd = 0;
        int minRow = 0;
        for (auto const& item : areas.items)
            if (item->check != 0)
            {
                maxEnd = std::max(maxEnd, item->Row + item->Height);
                minRow = anyActive ? std::min(minRow, item->Row) : item->Row;
                anyActive = true;
            }
        if (!anyActive)
            return;
        if (areas.InvertRows)
            for (auto& item : areas.items)
                item->displayRow = (minRow + maxEnd) - (item->Row + item->Height);
        if (areas.MaximizeRows)
        {
            int const span = maxEnd - minRow;
            // Active items of no height leave no rows to stretch over.
            if (span <= 0)
                return;
            for (auto& item : areas.items)
                item->displayRow -= minRow;
            // Solves span rows plus span - 1 gaps for the field's height: four rows in 400 pixels
            // without gaps are 100 each.
            rowH = (double(area.bottom - area.top) + gap * double(1 - span)) / double(span);
        }
    }

    double const base = areas.FromTop ? double(area.top) : double(area.bottom);
    // Offsets are subtracted from the base, so a negative pitch makes rows run down from the top.
    double const pitch = areas.FromTop ? -rowH + gap : rowH + gap;
    int const a255 = Factor255(areas.Alpha);
    int const b255 = Factor255(areas.BorderAlpha);
    double const zxs = graphEditor.ViewMinX.Get();
    double const zxe = graphEditor.ViewMaxX.Get();
    // Written as a negation so that a NaN limit is refused along with an empty view.
    if (!(zxe > zxs))
        return;

    for (auto const& item : areas.items)
    {
        if (item->check == 0)
            continue;
        int const x1 = FrequencyX(item->Min, area, zxs, zxe);
        int const x2 = FrequencyX(item->Max, area, zxs, zxe);
        // The row offset is rounded on its own, so one item's end and the start of the next row
        // land on the same pixel.
        int const y1 = NGraphRoundPixel(base - double(NGraphRoundPixel(pitch * double(item->displayRow))));
        int const y2 =
            NGraphRoundPixel(base - double(NGraphRoundPixel(pitch * double(item->displayRow + item->Height))));
        NRectT<int> const r(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));

        NColor fill = item->color;
        fill.a = ScaleAlpha(item->color.a, a255);
        drawer.FillRectangle(r, fill, NColorOp::AlphaBlend);
        NColor const outlineBase = OutlineBase(item->color, a255, style);
        NColor outline = outlineBase;
        // BorderAlpha fades the outline only; the label keeps outlineBase.
        outline.a = ScaleAlpha(outlineBase.a, b255);
        drawer.Rectangle(r, outline, NColorOp::AlphaBlend);
        PaintLabel(drawer, font, r, item->name, outlineBase);
    }
}
