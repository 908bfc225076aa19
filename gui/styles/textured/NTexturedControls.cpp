/*
 * Paints check boxes, radio buttons and scroll bars from textures, and loads the descriptors for
 * these and for buttons and tab sets from XML. Loading turns the named children of an element into
 * painter sets and its attributes into sizes and offsets. Painting then picks a descriptor by the
 * kind of control and draws in layers, the body or track first and the mark or thumb over it.
 * Mouse and cursor handling for scroll bars goes to the bar's own default code, with the arrow
 * length taken from the same descriptors that painting uses.
 */
#include "gui/styles/NTexturedStyle.h"

#include <algorithm>

#include "base/xml/NXmlItem.h"
#include "graphics/NDrawer.h"
#include "gui/basics/NScrollBar.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/widgets/NCheckBox.h"

namespace
{
int ReadInt(NXmlItem& item, char const* key, int fallback)
{
    // HasAttribute has to run first: GetAttribute takes no key and reads the attribute that the
    // lookup found.
    return item.HasAttribute(NStringT<60>(key)) ? item.GetAttribute().GetInt32() : fallback;
}

// A missing child is created empty, so the painter set stays empty but valid as normal.
void LoadChild(NTexturedControlPainter& painter, NXmlItem& item, char const* name, NTexturedStyle& style, int mode)
{
    painter.Load(*item.GetSubItem(NStringT<60>(name)), style, mode);
}

// Width and height of a painter set's normal state; a value-driven painter draws square
// frames of a strip, so its height is its width.
NVector2DT<int> NormalSize(NTexturedControlPainter& painter)
{
    NTexturedPainter const& normal = painter.painters[NTexturedControlPainter::kNormal];
    return NVector2DT<int>(normal.width, normal.valueReference != nullptr ? normal.width : normal.height);
}

// Any control type other than kHscrollbar gets the vertical descriptor.
NTexturedScrollBarDescriptor& BarDescriptor(NTexturedStyle& style, NControl const& control)
{
    return control.controlType == NControlType::kHscrollbar ? style.hscrollBarDescriptor : style.vscrollBarDescriptor;
}

// Arrow length along the bar's own axis. PaintScrollBar hands the same value to
// CalculateLocatorPosition, so a change here must be made there too, or mouse hits drift from the
// painted thumb.
int ArrowLength(NTexturedStyle& style, NScrollBar const& bar)
{
    return bar.IsHorizontal() ? style.hscrollBarDescriptor.arrowSize.x : style.vscrollBarDescriptor.arrowSize.y;
}

// The on, off or grayed state a check box value shows: anything but off and grayed is on.
int CheckShown(int value)
{
    return value == NCheckBoxState::kOff || value == NCheckBoxState::kGrayed ? value : int(NCheckBoxState::kOn);
}
} // namespace

int NTexturedStyle::ProcessScrollBarMouseEvent(NScrollBar& bar, NSystemEventParams const& event)
{
    bar.DefaultProcessScrollBarMouseEvent(ArrowLength(*this, bar), event);
    return 1;
}

NStdCursor::Enum NTexturedStyle::GetScrollBarCursor(NScrollBar& bar, NVector2DT<int> const& point, NCursor** custom)
{
    return bar.DefaultGetScrollBarCursor(ArrowLength(*this, bar), point, custom);
}

bool NTexturedStyle::PaintCheckBox(NControl& control, NDrawer& drawer, NControlState::Set state)
{
    NCheckBox* const box = dynamic_cast<NCheckBox*>(&control);
    // Membership of a group or the behaviour flag is enough for the radio look; a control that is
    // not an NCheckBox gets the check box look.
    bool const radio = box != nullptr && (box->group != nullptr || box->HasBehaviour(NCheckBox::kRadioButton));
    CheckBoxDescriptor& descriptor = radio ? radioButtonDescriptor : checkBoxDescriptor;

    NVector2DT<int> const size = control.GetEffectiveSize();
    // Rectangles here include their right and bottom edges, hence the -1.
    descriptor.image.Paint(control, drawer, NRectT<int>(0, 0, size.x - 1, size.y - 1), state, 1);

    int const bx = descriptor.image.borderX;
    // Radio marks are centred on the check box's mark width, so both kinds line up.
    int const onWidth = checkBoxDescriptor.on.painters[ControlPainter::kNormal].width;
    int const shown = CheckShown(box != nullptr ? box->state.Get() : 0);

    // An image the box supplies for the shown state replaces the textured mark. Its area starts at
    // the border, is at least as wide as the check box's on mark and spans the full height.
    // Without image data the textured mark below is drawn.
    if (box != nullptr)
    {
        NContent const own = box->GetImage(shown);
        if (own.GetData() != nullptr)
        {
            int cw = 0;
            int ch = 0;
            NContentPainter::GetSize(own, drawer, cw, ch);
            NContentPainter::Paint(own, drawer, NRectT<int>(bx, 0, bx + std::max(onWidth, cw), size.y - 1), nullptr,
                                   255);
            return true;
        }
    }

    ControlPainter& mark = shown == NCheckBoxState::kOff      ? descriptor.off
                           : shown == NCheckBoxState::kGrayed ? descriptor.grayed
                                                              : descriptor.on;
    NVector2DT<int> const m = NormalSize(mark);
    // This is bx + (onWidth - m.x) / 2 with halves rounded up. With onWidth 13, bx 3 and a mark 8
    // wide, (13 - 8 + 6 + 1) / 2 gives 6; a mark 13 wide starts at 3, right at the border.
    int const x = (onWidth - m.x + 2 * bx + 1) / 2;
    int const y = (size.y - m.y) / 2;
    mark.Paint(control, drawer, NRectT<int>(x, y, x + m.x - 1, y + m.y - 1), state, 0);
    return true;
}

void NTexturedStyle::PaintScrollBar(NControl& control, NDrawer& drawer, NControlState::Set state)
{
    ScrollBarDescriptor& descriptor = BarDescriptor(*this, control);
    bool dark = false;
    if (NControl* const parent = control.GetParent())
    {
        NColor const shape = parent->GetColor(NStdColor::kShape);
        // The brightest channel decides: a parent shape colour of (127, 40, 0) counts as dark,
        // (128, 0, 0) does not. Without a parent the light set is used.
        dark = std::max({shape.r, shape.g, shape.b}) < 128;
    }
    ControlPainter& track = dark ? descriptor.imageDark : descriptor.image;
    ControlPainter& locator = dark ? descriptor.locatorDark : descriptor.locator;

    NVector2DT<int> const size = control.GetEffectiveSize();
    track.Paint(control, drawer, NRectT<int>(0, 0, size.x - 1, size.y - 1), state, 1);

    NScrollBar* const bar = dynamic_cast<NScrollBar*>(&control);
    // A control of another class gets the track alone, since there is no thumb position to ask
    // for.
    if (bar == nullptr)
        return;
    bool const horizontal = bar->IsHorizontal();
    // Must come before thumbStart and thumbEnd are read, so that they reflect this descriptor's
    // arrow length and minimum thumb length.
    bar->CalculateLocatorPosition(horizontal ? descriptor.arrowSize.x : descriptor.arrowSize.y,
                                  horizontal ? descriptor.locatorMinimum.x : descriptor.locatorMinimum.y);
    int const f = bar->thumbStart;
    int const l = bar->thumbEnd;
    locator.Paint(control, drawer, horizontal ? NRectT<int>(f, 0, l, size.y - 1) : NRectT<int>(0, f, size.x - 1, l),
                  state, 1);
}

// Drops the images only; the content moves keep their values until the next Load overwrites both.
void NTexturedButtonDescriptor::Clear()
{
    image.Clear();
}

void NTexturedButtonDescriptor::Load(NXmlItem& item, NTexturedStyle& style)
{
    LoadChild(image, item, "image", style, 0);
    // Content moves are in pixels as given.
    contentMoveX = ReadInt(item, "contentmovex", 0);
    contentMoveY = ReadInt(item, "contentmovey", 0);
}

void NTexturedCheckBoxDescriptor::Clear()
{
    image.Clear();
    on.Clear();
    off.Clear();
    grayed.Clear();
}

// The control type is ignored: check boxes and radio buttons read the same children and
// attributes.
void NTexturedCheckBoxDescriptor::Load(NXmlItem& item, NTexturedStyle& style, NControlType::Enum)
{
    LoadChild(image, item, "image", style, 0);
    LoadChild(on, item, "on", style, 1);
    LoadChild(off, item, "off", style, 1);
    LoadChild(grayed, item, "grayed", style, 1);
    contentSpace = ReadInt(item, "contentspace", 2);
}

void NTexturedScrollBarDescriptor::Clear()
{
    image.Clear();
    locator.Clear();
    imageDark.Clear();
    locatorDark.Clear();
}

void NTexturedScrollBarDescriptor::Load(NXmlItem& item, NTexturedStyle& style)
{
    // The light painters must be loaded before the dark ones, which may be copied from them. Each
    // dark variant falls back separately, so a style can supply just one.
    LoadChild(image, item, "image", style, 1);
    LoadChild(locator, item, "locator", style, 1);
    // Without dark variants the bar looks the same on dark panels.
    if (NXmlItem* const dark = item.GetExistingSubItem(NStringT<60>("imagedark")))
        imageDark.Load(*dark, style, 1);
    else
        imageDark = image;
    if (NXmlItem* const dark = item.GetExistingSubItem(NStringT<60>("locatordark")))
        locatorDark.Load(*dark, style, 1);
    else
        locatorDark = locator;

    int const arrow = ReadInt(item, "arrowsize", 16);
    // One attribute gives both lengths, each converted with the scale of its own axis.
    arrowSize = NVector2DT<int>(style.ConvertStandardX(arrow), style.ConvertStandardY(arrow));

    // The smallest thumb is the locator's first image, but at least 16 each way before conversion:
    // an image of 10 by 24 gives 16 by 24. A value-driven locator counts as square, so 20 by 200
    // gives 20 by 20, and one without images gives 16 by 16.
    NTexturedPainter const& normal = locator.painters[NTexturedControlPainter::kNormal];
    NVector2DT<int> first(0, 0);
    if (normal.images.GetCount() > 0)
    {
        first = normal.firstImageSize;
        if (normal.valueReference != nullptr)
            first.y = first.x;
    }
    locatorMinimum =
        NVector2DT<int>(style.ConvertStandardX(std::max(16, first.x)), style.ConvertStandardY(std::max(16, first.y)));
    scrollBarSize = style.ConvertStandardX(ReadInt(item, "scrollbarsize", 12));
}

void NTexturedTabSetDescriptor::Clear()
{
    image.Clear();
    item.Clear();
    selectedItem.Clear();
}

// The XML parameter is called element because item is a painter member here. A missing
// selecteditem leaves that painter empty; it does not fall back to item.
void NTexturedTabSetDescriptor::Load(NXmlItem& element, NTexturedStyle& style)
{
    LoadChild(image, element, "image", style, 0);
    LoadChild(item, element, "item", style, 0);
    LoadChild(selectedItem, element, "selecteditem", style, 0);
}
