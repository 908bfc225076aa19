#include "gui/widgets/NTracker.h"

#include <cmath>

#include "base/xml/NXmlItem.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "params/values/NValue.h"

namespace
{
constexpr int kCommand = 16;
constexpr int kOption = 32;
constexpr int kShift = 64;
constexpr int kModifiers = kCommand | kOption | kShift;

bool OptionAlone(NSystemEventParams const& e)
{
    return (e.flags & kModifiers) == kOption;
}

bool Inside(NRectT<int> const& r, NVector2DT<int> p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

} // namespace

NTracker::NTracker(NControl& parent_, NStringT<60> const& id_, NValue* value_, char ownValue, NValue* maxValue_,
                   char ownMaxValue)
    : NControlValue(parent_, id_, value_, ownValue, maxValue_, ownMaxValue)
{
    controlType = NControlType::kTracker;
    SetA(kShowsHover, true);
    layoutRatio.y = 0;
    unitAlphaMetric = NStyleMetrics::kUnitAlphaTracker;
    unitColorizeMetric = NStyleMetrics::kUnitColorizeTracker;
}

NRectT<int> NTracker::GetButtonArea()
{
    NStyle* const s = GetWindowStyle();
    return s != nullptr ? s->GetTrackerButtonArea(*this) : NRectT<int>(0, 0, -1, -1);
}

double NTracker::GetRatioAt(int x)
{
    NStyle* const s = GetWindowStyle();
    return s != nullptr ? s->GetTrackerRatio(*this, x) : 0.0;
}

void NTracker::PositionDrag(int x, bool max)
{
    dragState |= kPositionDrag;
    // SetRatio clamps: left of the travel is 0 even where the style's ratio is negative.
    SetRatio(GetRatioAt(x), char(max));
}

void NTracker::TapPress(bool max)
{
    if ((max ? GetMaxValue() : GetValue()) != nullptr)
        ProcessTempoTap(1, char(max));
}

int NTracker::LeftPress(NSystemEventParams const& e, NVector2DT<int> p, bool doubleClick)
{
    dragState &= uint8_t(~kFineDrag);
    if ((e.flags & kOption) != 0)
    {
        TapPress(false);
        return 1;
    }
    if (doubleClick && HasFlag(kTextClick))
    {
        ShowEditText(0);
        return 1;
    }
    if (NValue* const v = GetValue())
        ratioAtPress = v->GetRatio();
    if ((e.flags & kCommand) != 0)
    {
        dragState |= kFineDrag;
        pressPoint = p;
        return 1;
    }
    if (!doubleClick && HasFlag(kTextClick) && ((e.flags & kShift) != 0 || Inside(GetButtonArea(), p)))
        return 1;
    PositionDrag(p.x, false);
    return 1;
}

int NTracker::RightPress(NSystemEventParams const& e, NVector2DT<int> p, bool doubleClick)
{
    dragState &= uint8_t(~kFineDrag);
    if (OptionAlone(e))
    {
        TapPress(true);
        return 1;
    }
    if (doubleClick && HasFlag(kTextClick))
    {
        ShowEditText(1);
        return 1;
    }
    if (HasFlag(kTextClick) && ((e.flags & kShift) != 0 || Inside(GetButtonArea(), p)))
        return 1;
    if (GetMaxValue() == nullptr)
    {
        Default(&e);
        return 1;
    }
    PositionDrag(p.x, true);
    return 1;
}

void NTracker::FineDragStep(NSystemEventParams const& e, NVector2DT<int> p)
{
    NWindowManager* const manager = NWindowManager::Get();
    NWindowSystem* const system = manager != nullptr ? manager->GetWindowSystem() : nullptr;
    double const dpi = system != nullptr ? system->GetDPIFactor(*this) : 1.0;
    int const steps = int(std::lround(double(pressPoint.y - p.y) * 4.0 / (dpi > 0.0 ? dpi : 1.0)));
    if (steps != 0)
    {
        NValue* const target = (e.flags & kOption) != 0 && GetMaxValue() != nullptr ? GetMaxValue() : GetValue();
        if (target != nullptr)
        {
            if (target->Increase(steps))
                Actualise();
            ExecuteOnChangeImmediately();
        }
    }
    if (p == pressPoint)
        return;
    pressPoint = SetCursorPos(pressPoint, p, char(e.redispatchCount > 0));
}

int NTracker::KeyDown(NSystemEventParams const& e)
{
    bool const max = GetMaxValue() != nullptr && (e.flags & kOption) != 0;
    bool const fine = (e.flags & kCommand) != 0;
    switch (e.key)
    {
    case 1: SetRatio(0.0, char(max)); return 1;
    case 4: SetRatio(1.0, char(max)); return 1;
    case 8:
    case 27:
    {
        if ((dragState & (kFineDrag | kPositionDrag)) == 0)
            return NControl::Event(e);
        // Straight on the value object: the press ratio needs no clamping and the change
        // event runs once below.
        if (NValue* const target = max ? GetMaxValue() : GetValue())
            target->SetRatio(ratioAtPress);
        ExecuteOnChangeImmediately();
        Actualise();
        return 1;
    }
    case 28:
    case 31: Increase(fine ? -1 : -10, char(max)); return 1;
    case 29:
    case 30: Increase(fine ? 1 : 10, char(max)); return 1;
    default: return NControl::Event(e);
    }
}

int NTracker::Event(NSystemEventParams const& e)
{
    if (e.type > NSystemEventParams::kKeyUp)
        return NControl::Event(e);
    NVector2DT<int> const p(e.x - originInWindow.x, e.y - originInWindow.y);
    switch (e.type)
    {
    case NSystemEventParams::kLeftDown: return LeftPress(e, p, false);
    case NSystemEventParams::kLeftDoubleClick: return LeftPress(e, p, true);
    case NSystemEventParams::kRightDown: return RightPress(e, p, false);
    case NSystemEventParams::kRightDoubleClick: return RightPress(e, p, true);
    case NSystemEventParams::kMiddleDown:
        dragState |= kFineDrag;
        pressPoint = p;
        return 1;
    case NSystemEventParams::kMiddleUp: dragState &= uint8_t(~kFineDrag); return 1;
    case NSystemEventParams::kLeftUp:
    {
        if (!HasA(kLeftPressed))
            return 1;
        if ((dragState & kPositionDrag) != 0)
        {
            dragState &= uint8_t(~(kPositionDrag | kFineDrag));
            return 1;
        }
        if ((dragState & kFineDrag) == 0 && HasFlag(kTextClick) &&
            (Inside(GetButtonArea(), p) || (e.flags & kShift) != 0))
            ShowEditText(0);
        else if ((e.flags & kOption) != 0)
            ProcessTempoTap(0, 0);
        dragState &= uint8_t(~kFineDrag);
        return 1;
    }
    case NSystemEventParams::kRightUp:
    {
        if (!HasA(kRightPressed) || GetMaxValue() == nullptr)
            return 1;
        dragState &= uint8_t(~kFineDrag);
        if ((dragState & kPositionDrag) != 0)
        {
            dragState &= uint8_t(~kPositionDrag);
            return 1;
        }
        if (OptionAlone(e))
        {
            ProcessTempoTap(0, 1);
            return 1;
        }
        if (HasFlag(kTextClick) && ((e.flags & kShift) != 0 || Inside(GetButtonArea(), p)))
            ShowEditText(1);
        return 1;
    }
    case NSystemEventParams::kMouseMove:
        if ((dragState & kFineDrag) != 0)
        {
            FineDragStep(e, p);
            return 1;
        }
        if ((dragState & kPositionDrag) != 0)
        {
            if (HasA(kLeftPressed))
                PositionDrag(p.x, false);
            else if (HasA(kRightPressed) && GetMaxValue() != nullptr)
                PositionDrag(p.x, true);
            else
                return NControl::Event(e);
            return 1;
        }
        return NControl::Event(e);
    case NSystemEventParams::kWheel:
    {
        if ((e.flags & kModifiers) != 0)
            return NControl::Event(e);
        int const n = WheelNotches(e.wheel);
        NValue* const v = GetValue();
        if (n == 0 || v == nullptr)
            return 1;
        if (v->Increase(4 * n))
            Actualise();
        ExecuteOnChangeImmediately();
        return 1;
    }
    case NSystemEventParams::kKeyDown: return KeyDown(e);
    case NSystemEventParams::kKeyUp:
        switch (e.key)
        {
        case 1:
        case 4:
        case 28:
        case 29:
        case 30:
        case 31: return 1;
        case 8:
        case 27: return (dragState & kFineDrag) != 0 ? 1 : NControl::Event(e);
        default: return NControl::Event(e);
        }
    default: return NControl::Event(e);
    }
}

int NTracker::GetCursor(NVector2DT<int> point, NCursor** cursor)
{
    if (HasFlag(kTextClick))
    {
        NControl* const top = GetTopLevel();
        bool const shift = top != nullptr && top->HasA(kHasSystemWindow) && (top->GetButtons() & kShift) != 0;
        if (shift || Inside(GetButtonArea(), point))
            return NStdCursor::kLink;
    }
    if ((dragState & kFineDrag) != 0)
        return NStdCursor::kHollow;
    if ((dragState & kPositionDrag) != 0)
        return NStdCursor::kArrow;
    return NControl::GetCursor(point, cursor);
}

void NTracker::GetHelpInfo(NXmlItem& item)
{
    NControl::GetHelpInfo(item);
    item.SetAttribute(HelpInfoControlAttribute,
                      NStringT<60>("Slider is an alternative to knob control, which is used by dragging the handle "
                                   "horizontally. This way it is quicker to set the value roughly, but fine tuning is "
                                   "needed to get higher accuracy."));
    bool const text = HasFlag(kTextClick);
    char const* lines[8] = {};
    int count = 0;
    if (GetMaxValue() != nullptr)
    {
        item.SetAttribute(HelpInfoControlName, NStringT<60>("Interval tracker"));
        lines[count++] = "<control>Click and drag using the left mouse button</control> to change the bottom limit.";
        if (text)
            lines[count++] = "<control>Shift + left mouse button or double-click</control> lets you edit the bottom "
                             "value as text. You can use the virtual keyboard or type on your computer keyboard.";
        lines[count++] = "<control>Click and drag using the right mouse button</control> to change the top limit.";
        if (text)
            lines[count++] = "<control>Shift + right mouse button or double-click</control> lets you edit the top "
                             "value as text. You can use the virtual keyboard or type on your computer keyboard.";
        lines[count++] = "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
                         "<control>middle mouse button</control> or using <control>left mouse button while holding "
                         "Ctrl</control> modifies the bottom limit more precisely.";
        lines[count++] = "<control>Esc or Backspace keys</control> restore the original value when either one is "
                         "pressed during dragging.";
        lines[count++] = "<control>Home key</control> configures the minimal possible value, conversely "
                         "<control>End key</control> sets the maximal one to the bottom limit. Hold <control>Alt "
                         "key</control> to apply remarked tasks to the top limit.";
        lines[count++] = "<control>Alt + press then release</control> measures the time between the press and the "
                         "release and applies it as time/frequency tap. Usable only for certain values of course.";
    }
    else
    {
        item.SetAttribute(HelpInfoControlName, NStringT<60>("Tracker"));
        lines[count++] = "<control>Click and drag using the left mouse button</control> to change the value.";
        lines[count++] = "<control>Right mouse button</control> shows a menu with additional options. Hold "
                         "<control>ctrl/cmd</control> to select the default value.";
        lines[count++] = "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
                         "<control>middle mouse button</control> or using <control>left mouse button while holding "
                         "Ctrl</control> modifies the value more precisely.";
        lines[count++] = "<control>Home key</control> configures the minimal possible value, conversely "
                         "<control>end key</control> setups the maximal one.";
        lines[count++] = "<control>Esc or Backspace keys</control> restore the original value when either one is "
                         "pressed during dragging.";
        if (text)
            lines[count++] = "<control>Shift + left mouse button or double-click</control> lets you edit the value "
                             "as text. You can use the virtual keyboard or type on your computer keyboard.";
        lines[count++] = "<control>Alt + press then release</control> measures the time between the press and the "
                         "release and applies it as a time/frequency tap. Usable only for certain values of course.";
    }
    for (int i = 0; i < count; ++i)
        NControl::AddHelpInfoLine(item, lines[i]);
}
