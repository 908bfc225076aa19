#include "gui/styles/NTexturedStyle.h"

#include <algorithm>

#include "graphics/NAlphaMask.h"
#include "graphics/NDrawer.h"
#include "graphics/NLineParams.h"
#include "gui/core/NControl.h"

namespace
{
// Perceived brightness in 16-bit fixed point.
int Brightness(NColor c)
{
    return (c.r * 19595 + c.g * 38469 + c.b * 7471) >> 16;
}

// White on dark colours, black on bright ones; the alpha stays.
NColor Contrast(NColor c)
{
    uint8_t const v = Brightness(c) < 128 ? 255 : 0;
    return NColor(v, v, v, c.a);
}

// Back to what the control itself chose before its parts began to paint.
void RestoreInversion(NControl& control)
{
    control.SetA(NControl::kColorInversion, control.HasA(NControl::kSavedColorInversion));
}

// The inversion of the painter the state selects; "by the parent" means the control's own.
void TakeInversion(NControl& control, NTexturedControlPainter& painters, NControlState::Set state)
{
    uint8_t alpha = 0;
    if (painters.Select(state, alpha).SetupInversion(control))
        RestoreInversion(control);
}
} // namespace

void NTexturedStyle::PaintControlCheck(NControl&, NDrawer& drawer, NListItemState::Set state, NRectT<int> const& r)
{
    NControlState::Set const s = drawer.GetControlState();
    double f = 1.0;
    if ((s & NControlState::Enabled) == 0)
        f *= stateAlpha[0];
    if ((s & NControlState::Focused) != 0)
        f *= stateAlpha[1];
    if ((s & NControlState::Hover) != 0)
        f *= stateAlpha[2];
    if ((s & NControlState::Pressed) != 0)
        f *= stateAlpha[3];
    // A factor read from a package may be anything, even not a number; the opacity stays
    // a byte.
    double const scaled = f * controlCheckBox.alpha;
    int const a = scaled >= 255.0 ? 255 : scaled > 0.0 ? int(scaled) : 0;

    NColor c = drawer.GetColor(NStdColor::kShape);
    c.a = uint8_t((a * (c.a + 1)) >> 8);

    int const check = state & NListItemState::CheckMask;
    NAlphaMask& mask = check == 0 ? controlCheckBox.off : check == 2 ? controlCheckBox.grayed : controlCheckBox.on;
    if (mask.IsEmpty())
        return;
    drawer.AlignedBlt(r, mask, NRectT<int>(0, 0, mask.width - 1, mask.height - 1), NSet<unsigned char>(), c,
                      NColorOp::AlphaBlend, NVector2DT<int>(-1, -1));
}

void NTexturedStyle::PaintControlItem(NControl& control, NDrawer& drawer, NRectT<int> const& r,
                                      NListItemState::Set state, char current)
{
    NControlState::Set s = drawer.GetControlState();
    if ((state & NListItemState::Enabled) == 0)
        s = NControlState::Set(s & ~NControlState::Enabled);

    bool const menu = control.controlType == NControlType::kMenu;
    ControlPainter& selector = menu ? menuSelector : listSelector;
    ControlPainter& selected = menu ? menuSelectedItem : listSelectedItem;

    bool const isSelected = (state & NListItemState::Selected) != 0;
    if (isSelected)
        selected.Paint(control, drawer, r, s, 1);
    if (current != 0)
        selector.Paint(control, drawer, r, s, 1);

    if (!isSelected && current == 0)
        RestoreInversion(control);
    else
        TakeInversion(control, selected, control.GetControlState());
}

void NTexturedStyle::PaintTreeControlParentCross(NControl& control, NDrawer& drawer, NRectT<int> const& r, int x, int y,
                                                 char open)
{
    NColor c = control.GetColor(NStdColor::kShape);
    if (invertLineColor != 0)
        c = Contrast(c);
    NColor const k = Contrast(c);

    NVector2DT<int> const centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    int const radius = (r.right - r.left + 1) / 2 - 2;
    // A mark too narrow for a disc draws none rather than a circle of negative radius.
    if (radius >= 0)
    {
        drawer.FillCircle(centre, radius, open != 0 ? k : c, NColorOp::AlphaBlend);
        drawer.Circle(centre, radius, c, NColorOp::AlphaBlend);
    }
    if (open != 0)
        return;

    NLineParams line;
    line.color = k;
    line.width = 1;
    line.op = NColorOp::AlphaBlend;
    int const o = parentCrossOffset;
    drawer.Line(NVector2DT<int>(r.left + o, y), NVector2DT<int>(r.right - o, y), line);
    drawer.Line(NVector2DT<int>(x, r.top + o), NVector2DT<int>(x, r.bottom - o), line);
}

void NTexturedStyle::PaintTreeControlLine(NControl& control, NDrawer& drawer, int x0, int y0, int x1, int y1)
{
    NColor c = control.GetColor(NStdColor::kShape);
    if (invertLineColor != 0)
        c = Contrast(c);
    NLineParams line;
    line.color = c;
    line.width = 1;
    line.op = NColorOp::AlphaBlend;
    drawer.Line(NVector2DT<int>(x0, y0), NVector2DT<int>(x1, y1), line);
}

void NTexturedStyle::PaintTabSetButton(NControl& control, NDrawer& drawer, NRectT<int> r, char selected)
{
    NControlState::Set const s = drawer.GetControlState();
    ControlPainter& painters = selected != 0 ? tabSetDescriptor.selectedItem : tabSetDescriptor.item;
    painters.Paint(control, drawer, r, s, 1);
    TakeInversion(control, painters, s);
}

void NTexturedStyle::PaintMenuBarItem(NControl& control, NDrawer& drawer, NRectT<int> r, char selected, char enabled)
{
    NControlState::Set s = drawer.GetControlState();
    if (enabled == 0)
        s = NControlState::Set(s & ~NControlState::Enabled);
    ControlPainter& painters = selected != 0 ? menuBarDescriptor.selectedItem : menuBarDescriptor.item;
    painters.Paint(control, drawer, r, s, 1);
    TakeInversion(control, painters, s);
}

void NTexturedStyle::PaintSplitter(NControl& control, NDrawer& drawer, NRectT<int> r, NOrientation::Enum orientation,
                                   char highlighted)
{
    // The splitter knows it is being dragged even when the drawer's state does not say so.
    NControlState::Set s = NControlState::Set(drawer.GetControlState() & ~NControlState::Pressed);
    if (highlighted != 0)
        s = NControlState::Set(s | NControlState::Pressed);
    ControlPainter& painters = orientation == NOrientation::Vertical ? splitterVImage : splitterHImage;
    painters.Paint(control, drawer, r, s, 1);
}
