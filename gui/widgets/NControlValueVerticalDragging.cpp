// The vertical-drag value control: mouse, wheel and key handling, the pointer held at
// the press point while dragging, the cursor and the usage lines of help. Main thread.

#include "gui/widgets/NControlValueVerticalDragging.h"

#include <cmath>
#include <cstdlib>

#include "base/xml/NXmlItem.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "gui/widgets/NTapTempoClock.h"
#include "gui/widgets/NValueButton.h"
#include "params/values/NValue.h"

namespace
{
using E = NSystemEventParams;

constexpr int kHome = 1;
constexpr int kEnd = 4;
constexpr int kBackspace = 8;
constexpr int kEscape = 27;
constexpr int kLeftArrow = 28;
constexpr int kRightArrow = 29;
constexpr int kUpArrow = 30;
constexpr int kDownArrow = 31;
constexpr int kKeyStep = 10;

constexpr int kModifiers = E::kCommand | E::kOption | E::kShift;

bool Held(NSystemEventParams const& e, int flag) noexcept
{
    return (e.flags & flag) != 0;
}

char const* const kHelpLines[] = {
    "<control>Click and drag using the left mouse button</control> to change the value.",
    "<control>Right mouse button</control> shows a menu with additional options. Hold "
    "<control>ctrl/cmd</control> to select the default value.",
    "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
    "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the value more "
    "precisely.",
    "<control>Home key</control> configures the minimal possible value, conversely <control>end key</control> "
    "setups the maximal one.",
    "<control>Esc or Backspace keys</control> restore the original value when either one is pressed during "
    "dragging.",
    "<control>Shift + left mouse button</control> or <control>double-click using left mouse button</control> lets "
    "you edit the value as text. You can use the virtual keyboard or type on your computer keyboard. In some cases "
    "this shows a menu with all possible values instead.",
    "<control>Alt + press then release</control> measures the time between the press and the release and applies "
    "it as time/frequency tap. Usable only for certain values of course.",
};
constexpr int kTextEditLine = 5;

bool HasSystemWindow(NControl const& c) noexcept
{
    NControl const* const top = c.GetTopLevel();
    return top != nullptr && top->HasA(NControl::kHasSystemWindow);
}
} // namespace

NControlValueVerticalDragging::NControlValueVerticalDragging(NControl& parent_, NStringT<60> const& id_, NValue* value_,
                                                             char own)
    : NControlValue(parent_, id_, value_, own, nullptr, 0), stepDivisor(NVerticalDragStep(value_))
{
    SetFlag(kHorizontalBar, true);
}

NControlValueVerticalDragging::~NControlValueVerticalDragging() = default;

char NControlValueVerticalDragging::IsTextArea(NVector2DT<int> const&)
{
    return 0;
}

void NControlValueVerticalDragging::FinishDragging()
{
    SetDragFlag(kDragging, false);
}

void NControlValueVerticalDragging::SetValue(NValue* newValue, char own)
{
    NControlValue::SetValue(newValue, own);
    stepDivisor = NVerticalDragStep(value);
}

void NControlValueVerticalDragging::LoadDefinition(NXmlItem& item)
{
    NValue* const before = value;
    NControlValue::LoadDefinition(item);
    if (value != before)
        stepDivisor = NVerticalDragStep(value);
}

void NControlValueVerticalDragging::BeginDrag(NVector2DT<int> const& point)
{
    SetDragFlag(kDragging, true);
    lastPosition = point;
    dragRemainder = 0;
    if (value != nullptr)
        savedRatio = value->GetRatio();
}

void NControlValueVerticalDragging::EditValue()
{
    if (stepDivisor >= 2 && value != nullptr && maxValue == nullptr && value->discrete != 0 &&
        HasFlag(kValueSetMenuAllowed))
        ShowValueSetMenu();
    else
        ShowEditText(0);
}

void NControlValueVerticalDragging::GetHelpInfo(NXmlItem& item)
{
    NControl::GetHelpInfo(item);
    for (int i = 0; i < int(sizeof kHelpLines / sizeof kHelpLines[0]); ++i)
    {
        if (i == kTextEditLine && !HasFlag(kTextClick))
            continue;
        AddHelpInfoLine(item, kHelpLines[i]);
    }
}

int NControlValueVerticalDragging::GetCursor(NVector2DT<int> point, NCursor**)
{
    if (HasDragFlag(kClickOpensValueSet) || HasDragFlag(kClickCycles))
        return NStdCursor::kLink;
    auto const dragCursor = [this] {
        if (IsDragging())
            return int(NStdCursor::kHollow);
        return int(HasDragFlag(kHorizontalDrag) ? NStdCursor::kArrowlr : NStdCursor::kArrowud);
    };
    if (!HasFlag(kTextClick))
        return dragCursor();
    if (HasSystemWindow(*this) && (GetTopLevel()->GetButtons() & E::kShift) != 0)
        return NStdCursor::kLink;
    if (IsTextArea(point) != 0)
        return NStdCursor::kLink;
    return dragCursor();
}

void NControlValueVerticalDragging::DragTo(NSystemEventParams const& event, NVector2DT<int> const& p)
{
    int const d = HasDragFlag(kHorizontalDrag) ? p.x - lastPosition.x : lastPosition.y - p.y;
    NWindowSystem* const system = NWindowManager::System();
    double dpi = system != nullptr ? system->GetDPIFactor(*this) : 1.0;
    if (!(dpi > 0.0))
        dpi = 1.0;
    int const u = dragRemainder + int(std::nearbyint(double(d * kUnitsPerPixel) / dpi));
    int steps = 0;
    if (stepDivisor != 0)
    {
        steps = u / stepDivisor;
        dragRemainder = u - steps * stepDivisor;
    }
    bool const fine = Held(event, E::kCommand) || HasA(kMiddlePressed);
    if (!fine && stepDivisor == 1)
        steps *= HasDragFlag(kHalfCoarse) ? 2 : 4;
    if (steps != 0 && value != nullptr)
    {
        if (value->Increase(steps))
            Actualise();
        ExecuteOnChangeImmediately();
    }
    if (p == lastPosition)
        return;
    bool warped = false;
    // A tablet's pen (a positive tablet field) is never moved back, like tablet mode.
    if (NWindowSwitches::EnableTabletMode == 0 && NWindowSwitches::ForceEnableTabletMode == 0 &&
        event.redispatchCount <= 0 && HasSystemWindow(*this) && system != nullptr)
        warped = system->SetWindowMouseCursorPos(*GetTopLevel(), lastPosition + originInWindow);
    if (!warped)
        lastPosition = p;
}

void NControlValueVerticalDragging::EndMaxTap()
{
    if (maxValue == nullptr || TempoTapLast < 1)
        return;
    double const interval = double(NTapTempoClock::Now() - TempoTapLast) * 0.001;
    TempoTapLast = 0;
    if (maxValue->SetTime(interval))
        Actualise();
    ExecuteOnChangeImmediately();
}

int NControlValueVerticalDragging::KeyDown(NSystemEventParams const& e)
{
    bool const command = Held(e, E::kCommand);
    switch (e.key)
    {
    case kHome: SetRatio(0.0, 0); return 1;
    case kEnd: SetRatio(1.0, 0); return 1;
    case kLeftArrow:
    case kDownArrow: Increase(command ? -1 : -kKeyStep, 0); return 1;
    case kRightArrow:
    case kUpArrow: Increase(command ? 1 : kKeyStep, 0); return 1;
    case kBackspace:
    case kEscape:
        if (!IsDragging())
            break;
        if (value != nullptr)
            value->SetRatio(savedRatio);
        ExecuteOnChangeImmediately();
        Actualise();
        return 1;
    default: break;
    }
    return NControl::Event(e);
}

int NControlValueVerticalDragging::KeyUp(NSystemEventParams const& e)
{
    switch (e.key)
    {
    case kHome:
    case kEnd:
    case kLeftArrow:
    case kRightArrow:
    case kUpArrow:
    case kDownArrow: return 1;
    case kBackspace:
    case kEscape:
        if (IsDragging())
            return 1;
        break;
    default: break;
    }
    return NControl::Event(e);
}

int NControlValueVerticalDragging::Event(NSystemEventParams const& e)
{
    NVector2DT<int> const p(e.x - originInWindow.x, e.y - originInWindow.y);
    bool const option = Held(e, E::kOption);
    bool const shift = Held(e, E::kShift);
    bool const command = Held(e, E::kCommand);
    switch (e.type)
    {
    case E::kLeftDown:
        SetDragFlag(kDragging, false);
        if (option)
        {
            ProcessTempoTap(1, 0);
            return 1;
        }
        if (HasDragFlag(kClickOpensValueSet) || HasDragFlag(kClickCycles))
            return 1;
        if (HasFlag(kTextClick) && (shift || IsTextArea(p) != 0))
            return 1;
        BeginDrag(p);
        return 1;
    case E::kRightDown:
    case E::kRightDoubleClick:
        FinishDragging();
        if (command)
        {
            if (!option && !shift && HasDragFlag(kClickCycles))
            {
                CycleValue(-1);
                return 1;
            }
            return NControl::Event(e);
        }
        if (option && !shift)
        {
            ProcessTempoTap(1, 1);
            return 1;
        }
        return NControl::Event(e);
    case E::kMiddleDown:
        SetDragFlag(kDragging, true);
        lastPosition = p;
        return 1;
    case E::kLeftUp:
        if (!HasA(kLeftPressed))
            return 1;
        if (IsDragging())
        {
            FinishDragging();
            return 1;
        }
        if (option)
            ProcessTempoTap(0, 0);
        else if (HasDragFlag(kClickCycles) && !command)
            CycleValue(1);
        else if (HasDragFlag(kClickOpensValueSet))
        {
            if (value != nullptr && maxValue == nullptr && value->discrete != 0)
                ShowValueSetMenu();
        }
        else if (HasFlag(kTextClick) && (shift || IsTextArea(p) != 0))
            EditValue();
        return 1;
    case E::kMiddleUp: FinishDragging(); return 1;
    case E::kRightUp:
        if (option)
            EndMaxTap();
        else
            Default(&e);
        return 1;
    case E::kLeftDoubleClick:
        FinishDragging();
        if (option)
            ProcessTempoTap(1, 0);
        else if (!HasDragFlag(kClickOpensValueSet))
        {
            if (HasFlag(kTextClick))
                EditValue();
            else
                BeginDrag(p);
        }
        return 1;
    case E::kMouseMove:
        if (!IsDragging())
            return NControl::Event(e);
        DragTo(e, p);
        return 1;
    case E::kWheel:
    {
        if ((e.flags & kModifiers) != 0)
            return NControl::Event(e);
        int const w = e.wheel;
        int const count = std::abs(w) < kWheelNotch ? (w > 0) - (w < 0) : w / kWheelNotch;
        if (count != 0 && value != nullptr)
        {
            if (value->Increase(kUnitsPerPixel * count))
                Actualise();
            ExecuteOnChangeImmediately();
        }
        return 1;
    }
    case E::kMouseLeave:
    case E::kFocusLost: FinishDragging(); return NControl::Event(e);
    case E::kKeyDown: return KeyDown(e);
    case E::kKeyUp: return KeyUp(e);
    default: return NControl::Event(e);
    }
}
