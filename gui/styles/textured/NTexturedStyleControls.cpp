/*
 * Decides by control type how a textured control is painted, laid out, sized and colour-inverted.
 * Per-type numbers come from the kinds table, which must be indexed with a known type, and the
 * drawing itself is handed to descriptors and painters held by the style. Layout and painting
 * share those descriptors, so a tracker's content area lies on the same value button that its
 * painting draws. Inversion is settled before painting, from the painter that the control's
 * current state selects or, without a painter, from the parent.
 */
#include "gui/styles/NTexturedStyle.h"

#include <algorithm>

#include "gui/core/NControl.h"
#include "graphics/NDrawer.h"
#include "gui/widgets/NControlValue.h"
#include "gui/widgets/NKnob.h"
#include "gui/widgets/NProgressBar.h"
#include "gui/widgets/NTracker.h"
#include "gui/widgets/NVTracker.h"
#include "params/values/NValue.h"

namespace
{
// Guards the indexing of kinds: a negative type or one at or past KeywordCount would read outside
// the table.
bool IsKnownType(int type)
{
    return type >= 0 && type < NControlType::KeywordCount;
}

// Edges are inclusive, so left equal to right is still one pixel wide. The rectangle (0, 0, -1,
// -1) is the usual empty one here.
bool IsEmpty(NRectT<int> const& r)
{
    return r.right < r.left || r.bottom < r.top;
}

// The track painter's width and height; a value-driven painter is square.
NVector2DT<int> TrackSize(NTexturedControlPainter const& painter)
{
    NTexturedPainter const& normal = painter.painters[NTexturedControlPainter::kNormal];
    return NVector2DT<int>(normal.width, normal.valueReference != nullptr ? normal.width : normal.height);
}

// kStyledTrackerArea is a bit number, not a mask. The shift binds tighter than the &, so the flag
// is brought down to bit 0 and then tested. A control that is not an NControlValue has no such
// flag and gives false.
bool HasValueButtonFlag(NControl& control)
{
    auto* const value = dynamic_cast<NControlValue*>(&control);
    return value != nullptr && (value->flags >> NControlValue::kStyledTrackerArea & 1u) != 0;
}

// The caption panel the caption instance keeps among the control's sub-controls.
NControl* FindCaptionPanel(NControl& control)
{
    // Children are matched by id with a comparison that gives 0 for a match. The first match wins,
    // and null means the control has no such panel, which callers must handle.
    NStringT<60> const name("CaptionPanel");
    for (int i = 0; i < control.GetSubControlCount(); ++i)
    {
        NControl* const child = control.GetSubControl(i);
        if (child != nullptr && NStringT<60>::CompareStringsCS(child->id, 0, name, 0, 0x7fffffff) == 0)
            return child;
    }
    return nullptr;
}
} // namespace

// The char argument is ignored. The sizes are returned as kinds holds them, without the conversion
// that ClientAreaSizeToSize applies to rotators and knobs.
NVector2DT<int> NTexturedStyle::GetBorderSize(NControlType::Enum type, char)
{
    if (!IsKnownType(type))
        return NVector2DT<int>(0, 0);
    return NVector2DT<int>(kinds[type].borderX, kinds[type].borderY);
}

// The result tells whether the control's own Paint still has to run. Trackers and progress bars
// pass on their descriptor's answer, because it may already have run that Paint to get the
// pointers on top; the other cases answer true, even when they draw nothing.
bool NTexturedStyle::PaintBackground(NControl& control, NDrawer& drawer)
{
    NControlState::Set const s = control.GetControlState();
    NVector2DT<int> const size = control.GetEffectiveSize();
    // Inclusive edges in the control's own coordinates: a 100 by 20 control gives 0..99 and 0..19.
    NRectT<int> const r(0, 0, size.x - 1, size.y - 1);
    switch (control.controlType)
    {
    case NControlType::kWindow:
        // The body goes first, since the grip is a triangle laid over it.
        windowPainter.Paint(control, drawer, *this, r, s);
        PaintResizeGrip(control, drawer);
        return true;
    case NControlType::kPanel: panelPainter.Paint(control, drawer, *this, r, s); return true;
    case NControlType::kControl: controlPainter.Paint(control, drawer, *this, r, s); return true;
    case NControlType::kDisplay: displayReference->Paint(control, drawer, *this, r, s); return true;
    case NControlType::kEditor: editorReference->Paint(control, drawer, *this, r, s); return true;
    case NControlType::kEdit: editPainter.Paint(control, drawer, *this, r, s); return true;
    case NControlType::kMenu: menuPainter.Paint(control, drawer, *this, r, s); return true;
    case NControlType::kButton: buttonDescriptor.image.Paint(control, drawer, r, s, 1); return true;
    case NControlType::kCaptionbutton: captionButtonDescriptor.image.Paint(control, drawer, r, s, 1); return true;
    case NControlType::kSwitcher:
    case NControlType::kValue: valueReference->Paint(control, drawer, r, s, 1); return true;
    case NControlType::kSelector: selectorReference->Paint(control, drawer, r, s, 1); return true;
    case NControlType::kTabset: tabSetDescriptor.image.Paint(control, drawer, r, s, 1); return true;
    case NControlType::kMenubar: menuBarDescriptor.image.Paint(control, drawer, r, s, 1); return true;
    case NControlType::kCheckbox: PaintCheckBox(control, drawer, s); return true;
    case NControlType::kTracker:
    case NControlType::kVtracker:
    {
        // NoValue marks an end without a value. With two values, a is the first ratio and b the
        // second. With one value at 0.3, a stays NoValue and b is 0.3, so the selection runs from
        // the edge of the track to the value.
        double a = TrackerDescriptor::NoValue;
        double b = TrackerDescriptor::NoValue;
        if (auto* const value = dynamic_cast<NControlValue*>(&control))
        {
            NValue* const first = value->GetValue();
            NValue* const second = value->GetMaxValue();
            if (first != nullptr && second != nullptr)
            {
                a = first->GetRatioVisual();
                b = second->GetRatioVisual();
            }
            else if (first != nullptr || second != nullptr)
                b = (first != nullptr ? first : second)->GetRatioVisual();
        }
        TrackerDescriptor& d = control.controlType == NControlType::kTracker ? trackerDescriptor : vtrackerDescriptor;
        return d.Paint(control, drawer, a, b, r, s, HasValueButtonFlag(control) ? 1 : 0);
    }
    case NControlType::kProgressbar:
    {
        auto* const bar = dynamic_cast<NProgressBar*>(&control);
        // The lower ratio is fixed at 0.0, so the filled part grows from the start of the travel.
        // The trailing 0 in the call below asks for no value button.
        double const b = bar != nullptr ? bar->GetRatio(bar->value) : TrackerDescriptor::NoValue;
        return progressBarDescriptor.Paint(control, drawer, 0.0, b, r, s, 0);
    }
    case NControlType::kRotator:
    case NControlType::kKnob:
        // The rotator depends on the control's context here, while layout uses the plain
        // descriptor. If the cast fails, nothing is drawn and the result is still true.
        if (auto* const knob = dynamic_cast<NKnob*>(&control))
            GetContextRotator(control).Paint(*this, drawer, *knob, 0, s);
        return true;
    case NControlType::kHscrollbar:
    case NControlType::kVscrollbar: PaintScrollBar(control, drawer, s); return true;
    default: return true;
    }
}

void NTexturedStyle::PaintResizeGrip(NControl& control, NDrawer& drawer)
{
    // The grip needs a top-level control that is not collapsed and has the grip flag; the next
    // test also wants at least one resizable axis.
    if (!control.IsTopLevel() || !control.HasB(NControl::kResizeGrip) || control.IsCollapsed())
        return;
    if (!control.HasB(NControl::kResizableX) && !control.HasB(NControl::kResizableY))
        return;
    NVector2DT<int> const size = control.GetEffectiveSize();
    // The grip stays clear of the frame line, which counts as at least 1 pixel. With line width 1
    // and a smaller border of 8, a is 2 and s is max(6, 12) = 12. In a 200 by 100 window the
    // corners are then (187, 97), (197, 97) and (197, 87).
    int const m = std::max(1, windowPainter.body.painters[ControlPainter::kNormal].lineWidth);
    int const a = m + 1;
    int const b = std::min(kinds[NControlType::kWindow].borderX, kinds[NControlType::kWindow].borderY);
    int const s = std::max(m + 5, 15 * b / 10);
    int const w = size.x - 1;
    int const h = size.y - 1;
    drawer.FillTriangle(NVector2DT<int>(w - s, h - a), NVector2DT<int>(w - a, h - a), NVector2DT<int>(w - a, h - s),
                        NColor(0, 0, 0, 255), NColorOp::AlphaBlend);
}

void NTexturedStyle::SetupControlClientArea(NControl& control, NRectT<int>& area, NRectT<int>& client)
{
    int const type = control.controlType;
    if (!IsKnownType(type))
    {
        // An unknown type has no entry in kinds, so the base rectangles stand without an offset.
        NBaseStyle::SetupControlClientArea(control, area, client);
        return;
    }
    // Collected first and applied to both rectangles at the end, so each branch below has to set
    // both area and client before it finishes.
    NVector2DT<int> offset(kinds[type].contentOffsetX, kinds[type].contentOffsetY);
    if (type == NControlType::kTracker || type == NControlType::kVtracker)
    {
        TrackerDescriptor const& d = type == NControlType::kTracker ? trackerDescriptor : vtrackerDescriptor;
        // Stays false when there is no button, when the track is too short for one or when the
        // cast fails; the base layout then fills both rectangles.
        bool placed = false;
        if (d.enableValueButton != 0 && HasValueButtonFlag(control))
        {
            // Starts empty, so a control of an unexpected class falls through to the base layout.
            NRectT<int> button(0, 0, -1, -1);
            if (type == NControlType::kTracker)
            {
                if (auto* const tracker = dynamic_cast<NTracker*>(&control))
                    button = GetTrackerButtonArea(*tracker);
            }
            else if (auto* const tracker = dynamic_cast<NVTracker*>(&control))
                button = GetVTrackerButtonArea(*tracker);
            if (!IsEmpty(button))
            {
                // The content sits inside the value button, not over the track.
                area = client = button;
                placed = true;
            }
        }
        if (!placed)
            NBaseStyle::SetupControlClientArea(control, area, client);
    }
    else if (type == NControlType::kRotator || type == NControlType::kKnob)
    {
        // The plain descriptor: a context one changes the look, never the layout.
        RotatorDescriptor& d = type == NControlType::kRotator ? rotatorDescriptor : knobDescriptor;
        area = client = d.GetClientRect(*this, control);
    }
    else
    {
        NBaseStyle::SetupControlClientArea(control, area, client);
        // Pressing adds a further shift to the normal offset, so the content moves with the
        // button. A content offset of 1 and a move of 1 give 2 while pressed.
        if ((type == NControlType::kButton || type == NControlType::kCaptionbutton) &&
            (control.GetControlState() & NControlState::Pressed) != 0)
        {
            ButtonDescriptor const& d = type == NControlType::kButton ? buttonDescriptor : captionButtonDescriptor;
            offset.x += d.contentMoveX;
            offset.y += d.contentMoveY;
        }
    }
    // Opposite edges get the same shift, which moves the rectangles without resizing them.
    for (NRectT<int>* rect : {&area, &client})
    {
        rect->left += offset.x;
        rect->right += offset.x;
        rect->top += offset.y;
        rect->bottom += offset.y;
    }
}

NVector2DT<int> NTexturedStyle::GetCollapsedControlSize(NControl& control)
{
    int const by = GetBorderSize(control.controlType, 1).y;
    CaptionDescriptor* const caption = GetCaptionDescriptor(control.controlType, control.captionType);
    // Without a caption, only the two horizontal borders remain and the width is 0.
    if (caption == nullptr)
        return NVector2DT<int>(0, 2 * by);
    // The border is added once, above or below the caption, unless the background runs under the
    // caption. With a caption of 20 and a border of 4 that is 24, or 20 with the background under
    // it.
    int const height = caption->captionHeight + (caption->backgroundUnderCaption != 0 ? 0 : by);
    int width = 0;
    if (NControl* const panel = FindCaptionPanel(control))
    {
        // minimalSize must be brought up to date before it is read. Without a panel the width
        // stays 0.
        panel->DetectMinimalSize();
        width = panel->minimalSize.x;
    }
    return NVector2DT<int>(width, height);
}

// The inverse of the client layout: it gives the outer size needed for a wanted client size.
// borderKind matters only where the base class does the work.
NVector2DT<int> NTexturedStyle::ClientAreaSizeToSize(NControl& control, NVector2DT<int> clientSize, int borderKind)
{
    int const type = control.controlType;
    int const w = clientSize.x;
    int const h = clientSize.y;
    if (type == NControlType::kRotator || type == NControlType::kKnob)
    {
        RotatorDescriptor const& d = type == NControlType::kRotator ? rotatorDescriptor : knobDescriptor;
        int const bx = ConvertStandardX(kinds[type].borderX);
        int const by = ConvertStandardY(kinds[type].borderY);
        int const f = ConvertStandardY(d.GetFrameSize());
        // With a value button the frame and the client stand side by side, otherwise they overlap
        // and the larger one counts. For a 40 by 16 client, borders of 2 and a frame of 30, the
        // height is max(20, 30) = 30 and the width is 74 with the button or 44 without.
        int const height = std::max(h + 2 * by, f);
        int const width = d.enableValueButton != 0 ? f + w + 2 * bx : std::max(w + 2 * bx, f);
        return NVector2DT<int>(width, height);
    }
    if (type == NControlType::kHscrollbar || type == NControlType::kVscrollbar)
    {
        ScrollBarDescriptor const& d = type == NControlType::kHscrollbar ? hscrollBarDescriptor : vscrollBarDescriptor;
        // Both directions are held to at least the bar size and the track image. An empty client
        // with a bar size of 16 and a 12 by 40 image gives 16 by 40.
        NVector2DT<int> const p = TrackSize(d.image);
        int const z = d.scrollBarSize;
        return NVector2DT<int>(std::max({w, z, p.x}), std::max({h, p.y, z}));
    }
    NVector2DT<int> size = NBaseStyle::ClientAreaSizeToSize(control, clientSize, borderKind);
    if (type == NControlType::kProgressbar)
    {
        // The track image is a lower bound on top of the base result, so the bar is not made
        // smaller than its texture.
        NVector2DT<int> const p = TrackSize(progressBarDescriptor.image);
        size = NVector2DT<int>(std::max(size.x, p.x), std::max(size.y, p.y));
    }
    return size;
}

bool NTexturedStyle::Event(NControl&, NSystemEventParams const&)
{
    return false;
}

void NTexturedStyle::PreparePainting(NControl& control)
{
    SetupControlInversion(control);
}

bool NTexturedStyle::IsInverted(NControl& control, NControlState::Set state)
{
    // The two flags cancel out: exactly one of them set means inverted. A pressed control of a
    // type with invertClicked then flips the result, so one that was inverted becomes normal while
    // held.
    bool inverted = control.HasA(NControl::kColorInversion) != control.HasA(NControl::kPaintColorInversion);
    if ((state & NControlState::Pressed) != 0 && IsKnownType(control.controlType) &&
        kinds[control.controlType].invertClicked != 0)
        inverted = !inverted;
    return inverted;
}

void NTexturedStyle::SetupControlInversion(NControl& control)
{
    // A control that opts out keeps whatever inversion flag it has.
    if (control.HasA(NControl::kNoInversionSetup))
        return;
    int const type = control.controlType;
    ControlPainter* painter = nullptr;
    if (type == NControlType::kRotator || type == NControlType::kKnob)
        painter = &GetContextRotator(control).valueButton;
    else if (IsKnownType(type))
        painter = kinds[type].painter;
    if (painter == nullptr)
    {
        NControl* const parent = control.GetParent();
        // With no painter of its own the control takes the parent's flag as it stands now, so the
        // parent has to be set up first. Without a parent the flag is cleared.
        control.SetA(NControl::kColorInversion, parent != nullptr && parent->HasA(NControl::kColorInversion));
        return;
    }
    // Select needs somewhere to put an alpha; only the painter it returns is used here.
    uint8_t alpha = 0;
    painter->Select(control.GetControlState(), alpha).SetupInversion(control);
}
