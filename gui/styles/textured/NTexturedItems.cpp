/*
 * Draws check marks, list and tree items, tab buttons, menu bar items and splitters from plain
 * rectangles instead of images. The methods keep no state between calls: they ask the style for a
 * colour that fits the control's state, weaken it where a softer mark is wanted, and blend it over
 * what is already there. The fill of a tab button is the exception, as it replaces the pixels
 * below.
 */
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NPlainStyle.h"

#include <algorithm>

#include "gui/core/NControl.h"
#include "graphics/NDrawer.h"

namespace
{
NColor WithAlpha(NColor c, uint8_t alpha)
{
    // The 127 rounds to the nearest step: alpha 200 at 128 gives 100, and 255 leaves the colour as
    // it was.
    c.a = uint8_t((unsigned(c.a) * alpha + 127) / 255);
    return c;
}
} // namespace

// The row's own enabled flag replaces that of the control, so a disabled row in an enabled control
// gets the disabled colour. The other state bits stay the control's.
NColor NTexturedStyle::GetRowTextColor(NControl& control, bool enabled)
{
    NControlState::Set const state = control.GetControlState();
    return GetColor(NStdColor::kText, &control,
                    enabled ? NControlState::Set(state | NControlState::Enabled)
                            : NControlState::Set(state & ~NControlState::Enabled));
}

void NTexturedStyle::PaintControlCheck(NControl& control, NDrawer& drawer, NListItemState::Set state,
                                       NRectT<int> const& r)
{
    NColor const ink = GetRowTextColor(control, (state & NListItemState::Enabled) != 0);
    // The frame is drawn for unchecked items too; the return below skips just the mark.
    drawer.Rectangle(r, ink, NColorOp::AlphaBlend);
    int const check = state & NListItemState::CheckMask;
    if (check == 0)
        return;
    // Edges are inclusive. A box from 0 to 12 gets a mark from 2 to 10, while one from 0 to 3
    // would give 2 to 1, so there the frame stands alone.
    NRectT<int> const inside(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
    if (inside.left > inside.right || inside.top > inside.bottom)
        return;
    // Grayed (2) shows a half-strength mark.
    drawer.FillRectangle(inside, check == 2 ? WithAlpha(ink, 128) : ink, NColorOp::AlphaBlend);
}

void NTexturedStyle::PaintControlItem(NControl& control, NDrawer& drawer, NRectT<int> const& r,
                                      NListItemState::Set state, char current)
{
    bool const enabled = (state & NListItemState::Enabled) != 0;
    NColor const ink = GetRowTextColor(control, enabled);
    if ((state & NListItemState::Selected) != 0)
        drawer.FillRectangle(r, WithAlpha(ink, 64), NColorOp::AlphaBlend);
    // Drawn after the selection fill so that the frame stays visible on a selected row.
    if (current != 0)
        drawer.Rectangle(r, WithAlpha(ink, 160), NColorOp::AlphaBlend);
}

void NTexturedStyle::PaintTreeControlParentCross(NControl& control, NDrawer& drawer, NRectT<int> const& r, int x, int y,
                                                 char open)
{
    NColor const ink = GetColor(NStdColor::kShape, &control, control.GetControlState());
    // A quarter of the shorter side, but at least 2, where the bars shrink to a single pixel
    // instead of turning inside out. Sides of 15 and 20 give 3.
    int const half = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
    drawer.Rectangle(NRectT<int>(x - half, y - half, x + half, y + half), ink, NColorOp::AlphaBlend);
    drawer.FillRectangle(NRectT<int>(x - half + 2, y, x + half - 2, y), ink, NColorOp::AlphaBlend);
    // The upright bar turns the minus of an open parent into the plus of a closed one.
    if (open == 0)
        drawer.FillRectangle(NRectT<int>(x, y - half + 2, x, y + half - 2), ink, NColorOp::AlphaBlend);
}

void NTexturedStyle::PaintTreeControlLine(NControl& control, NDrawer& drawer, int x0, int y0, int x1, int y1)
{
    NColor const ink = WithAlpha(GetColor(NStdColor::kShape, &control, control.GetControlState()), 128);
    // The points are corners of a filled rectangle: equal y values give a horizontal line one
    // pixel high, equal x values a vertical one.
    drawer.FillRectangle(NRectT<int>(x0, y0, x1, y1), ink, NColorOp::AlphaBlend);
}

void NTexturedStyle::PaintTabSetButton(NControl& control, NDrawer& drawer, NRectT<int> r, char selected)
{
    NColor const fill = NPlainStyle::Fills[NControlType::kTabset];
    NColor const ink = GetColor(NStdColor::kShape, &control, control.GetControlState());
    // Copy makes the ground independent of earlier drawing, so it must come before the outline,
    // which is blended onto it.
    drawer.FillRectangle(r, selected != 0 ? NPlainStyle::Fills[NControlType::kWindow] : fill, NColorOp::Copy);
    drawer.Rectangle(r, WithAlpha(ink, selected != 0 ? 255 : 96), NColorOp::AlphaBlend);
}

void NTexturedStyle::PaintMenuBarItem(NControl& control, NDrawer& drawer, NRectT<int> r, char selected, char enabled)
{
    if (selected != 0)
        drawer.FillRectangle(r, WithAlpha(GetRowTextColor(control, enabled != 0), 64), NColorOp::AlphaBlend);
}

void NTexturedStyle::PaintSplitter(NControl& control, NDrawer& drawer, NRectT<int> r, NOrientation::Enum orientation,
                                   char highlighted)
{
    NColor const ink =
        WithAlpha(GetColor(NStdColor::kShape, &control, control.GetControlState()), highlighted != 0 ? 160 : 64);
    if (orientation == NOrientation::Horizontal)
    {
        // Equal top and bottom give a line one pixel high in the middle: 0 to 5 puts it at 2.
        int const y = (r.top + r.bottom) / 2;
        drawer.FillRectangle(NRectT<int>(r.left, y, r.right, y), ink, NColorOp::AlphaBlend);
    }
    else
    {
        int const x = (r.left + r.right) / 2;
        drawer.FillRectangle(NRectT<int>(x, r.top, x, r.bottom), ink, NColorOp::AlphaBlend);
    }
}
