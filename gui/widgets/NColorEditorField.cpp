/*
 * Draws a square of colours and a strip beside it, and turns mouse positions on them into hue,
 * saturation and value bytes. The strip edits the channel named by selectorChannel, and the square
 * spans the other two. Each bitmap depends on bytes the other one edits, so a change in one part
 * refills the other before repainting. Event stores the bytes first and raises OnChange last. Code
 * that sets the bytes or selectorChannel from outside must refill the bitmaps and invalidate the
 * control itself.
 */
#include <algorithm>

#include "base/events/NEventProcessor.h"
#include "graphics/NDrawer.h"
#include "graphics/NLineParams.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/widgets/NColorEditor.h"

namespace
{
using E = NSystemEventParams;

int Clamped(int v)
{
    return std::clamp(v, 0, 255);
}

NColor Hsv(int h, int s, int v)
{
    NColor c(0, 0, 0, 255);
    c.SetHSV(uint8_t(h), uint8_t(s), uint8_t(v));
    return c;
}
} // namespace

NColorEditorField::NColorEditorField(NControl& parent_, NStringT<60> const& id_)
    : NControl(parent_, id_),
      fieldBitmap(NVector2DT<int>(kSide, kSide)),
      selectorBitmap(NVector2DT<int>(kStripWidth, kSide))
{
    controlType = NControlType::kNobackground;
    SetA(kTabStop, false);
    FillSelectorBitmap();
    FillFieldBitmap();
}

NColorEditorField::~NColorEditorField() = default;

void NColorEditorField::FillSelectorBitmap()
{
    NRectT<int> const clip = selectorBitmap.GetClipRect();
    // The clip rectangle's right and bottom edges are inclusive, hence the - 1 and the <= in the
    // loop.
    int const left = std::max(clip.left, 0), right = std::min(clip.right, kStripWidth - 1);
    for (int i = 0; i < kSide; ++i)
    {
        // Values grow upwards: 0 is on bottom row 255 and 255 on row 0. Paint and Event use the
        // same flip, so all three must change together.
        int const row = kSide - 1 - i;
        if (row < clip.top || row > clip.bottom)
            continue;
        // The hue strip uses full saturation and value, so it stays readable when the edited
        // colour is dark or grey.
        NColor const c = selectorChannel == 0   ? Hsv(i, 255, 255)
                         : selectorChannel == 1 ? Hsv(hue, i, value)
                                                : Hsv(hue, saturation, i);
        for (int x = left; x <= right; ++x)
            selectorBitmap.Pixel(x, row) = c;
    }
    selectorBitmap.SetChanged();
}

void NColorEditorField::FillFieldBitmap()
{
    // One loop per channel: the choice is not made again for every pixel.
    auto fill = [this](auto pixel) {
        for (int y = 0; y < kSide; ++y)
        {
            // Writes 256 pixels on from this address, so the bitmap must keep its kSide width.
            NColor* const row = &fieldBitmap.Pixel(0, kSide - 1 - y);
            for (int x = 0; x < kSide; ++x)
                row[x] = pixel(x, y);
        }
    };
    uint8_t const h = hue, s = saturation, v = value;
    if (selectorChannel == 0)
        fill([h](int x, int y) { return Hsv(h, x, y); });
    else if (selectorChannel == 1)
        fill([s](int x, int y) { return Hsv(x, s, y); });
    else
        fill([v](int x, int y) { return Hsv(x, y, v); });
    fieldBitmap.SetChanged();
}

void NColorEditorField::GetMinimalClientAreaSize(int& width, int& height)
{
    // The strip ends at column 296 (272 + 24); the rest leaves room for the pointer line on its
    // right.
    width = 312;
    height = kSide;
}

void NColorEditorField::Paint(NDrawer& drawer)
{
    int const left = clientRect.left, top = clientRect.top;
    drawer.BitBlt(NRectT<int>(left, top, left + kSide - 1, top + kSide - 1), fieldBitmap, NVector2DT<int>(0, 0), 255,
                  NColorOp::Copy);

    // The marker stands on the point inside the field, wherever the client area starts.
    int const column = selectorChannel == 0 ? saturation : hue;
    int const row = kSide - 1 - (selectorChannel == 2 ? saturation : value);
    NColor const under = fieldBitmap.Pixel(column, row);
    // Weighted brightness against 128 * 65536. The weights add up to 65535, so grey 128 still gets
    // a white marker and grey 129 a black one.
    bool const bright = 19595u * under.r + 38469u * under.g + 7471u * under.b >= 8388608u;
    NColor const marker = bright ? NColor(0, 0, 0, under.a) : NColor(255, 255, 255, under.a);
    drawer.Circle(NVector2DT<int>(left + column, top + row), 4, marker, NColorOp::AlphaBlend);

    drawer.BitBlt(NRectT<int>(left + kStripLeft, top, left + kStripLeft + kStripWidth - 1, top + kSide - 1),
                  selectorBitmap, NVector2DT<int>(0, 0), 255, NColorOp::Copy);

    NLineParams line;
    line.color = drawer.GetColor(NStdColor::kShape);
    line.width = 1;
    line.op = NColorOp::AlphaBlend;
    int const y = top + kSide - 1 - SelectorByte();
    drawer.Line(NVector2DT<int>(left + 264, y), NVector2DT<int>(left + 271, y), line);
    drawer.Line(NVector2DT<int>(left + 296, y), NVector2DT<int>(left + 304, y), line);
}

int NColorEditorField::Event(NSystemEventParams const& event)
{
    if (event.type != E::kLeftDown && event.type != E::kMouseMove)
        return NControl::Event(event);
    // Moves without the left button held are consumed here and change nothing.
    if (!HasA(kLeftPressed))
        return 1;
    int const x = event.x - originInWindow.x;
    // Clamping lets a drag leave the control: a pointer 10 pixels above the top gives 265, stored
    // as 255.
    int const v = Clamped(kSide - 1 - (event.y - originInWindow.y));
    if (x >= kSelectorFrom)
    {
        SelectorByte() = uint8_t(v);
        // The strip's own picture does not depend on the byte it edits, so only the square is
        // refilled.
        FillFieldBitmap();
    }
    else
    {
        // Columns 256 to 263 lie in the gap but still count as the square, so they give 255.
        auto const xc = uint8_t(Clamped(x));
        if (selectorChannel == 0)
            saturation = xc, value = uint8_t(v);
        else if (selectorChannel == 1)
            hue = xc, value = uint8_t(v);
        else
            hue = xc, saturation = uint8_t(v);
        FillSelectorBitmap();
    }
    Invalidate();
    OnChange.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
    return 1;
}
