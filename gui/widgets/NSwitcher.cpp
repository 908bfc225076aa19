#include "gui/widgets/NSwitcher.h"

#include "base/xml/NXmlItem.h"
#include "gui/core/NLayout.h"
#include "gui/core/NWindowManager.h"
#include "gui/widgets/NRepeaterButton.h"
#include "params/values/NContent.h"
#include "params/values/NValue.h"

namespace
{
constexpr int kCommand = 16;
constexpr int kOption = 32;
constexpr int kShift = 64;
constexpr int kModifiers = kCommand | kOption | kShift;

} // namespace

NSwitcher::NSwitcher(NControl& parent_, NStringT<60> const& id_, NValue* value_, char ownValue, char arrows)
    : NControlValue(parent_, id_, value_, ownValue, nullptr, 0)
{
    SetA(kTabStop, true);
    controlType = NControlType::kSwitcher;
    unitAlphaMetric = NStyleMetrics::kUnitAlphaSwitcher;
    unitColorizeMetric = NStyleMetrics::kUnitColorizeSwitcher;
    if (arrows != 0)
    {
        // The first right-side layout takes the right end: the up button lies outermost.
        for (int i = 0; i < 2; ++i)
        {
            bool const up = i == 0;
            auto* const button = new NRepeaterButton(
                *this, NStringT<60>(up ? "Right" : "Left"),
                NContent(up ? NStdIcon::kRighttriangle : NStdIcon::kLefttriangle, NSet<unsigned char>()),
                NButton::ClickHandler());
            button->minimumInterval = 40;
            button->initialDelay = 500;
            button->controlType = NControlType::kNobackground;
            button->OnClick.Add(this, up ? &NSwitcher::OnUpButtonClick : &NSwitcher::OnDownButtonClick);
            button->SetA(kUseParentHelp, true);
            (new NLayoutRight(*this))->Add(*button);
            (up ? upButton : downButton) = button;
        }
    }
    layoutRatio.y = 0;
}

void NSwitcher::Step(int direction)
{
    NValue* const v = GetValue();
    if (v == nullptr)
        return;
    if (v->UpDown(direction, 0))
    {
        Actualise();
        ExecuteOnChangeImmediately();
    }
}

void NSwitcher::OnUpButtonClick(NOnClickParams&)
{
    Step(1);
}

void NSwitcher::OnDownButtonClick(NOnClickParams&)
{
    Step(-1);
}

bool NSwitcher::UpButtonShownWithoutValue()
{
    return upButton != nullptr && upButton->IsVisible() && GetValue() == nullptr;
}

int NSwitcher::Event(NSystemEventParams const& e)
{
    NVector2DT<int> const p(e.x - originInWindow.x, e.y - originInWindow.y);
    bool const inside = p.x >= 0 && p.y >= 0 && p.x < size.x && p.y < size.y;
    NValue* const v = GetValue();
    switch (e.type)
    {
    case NSystemEventParams::kLeftDown:
    case NSystemEventParams::kLeftDoubleClick:
        if (!inside || UpButtonShownWithoutValue())
            return NControl::Event(e);
        return 1;
    case NSystemEventParams::kLeftUp:
        if (!inside || UpButtonShownWithoutValue())
            return NControl::Event(e);
        ShowValueSetMenu();
        return 1;
    case NSystemEventParams::kRightUp:
    {
        if (!inside)
            return NControl::Event(e);
        if (v != nullptr)
        {
            bool const commandAlone = (e.flags & kModifiers) == kCommand;
            bool const menu = NWindowSwitches::RightClickDefault != 0 ? commandAlone : !commandAlone;
            if (menu)
            {
                DefaultMenu();
                return 1;
            }
        }
        // Without an event the base resets both values and fires OnChange.
        Default(nullptr);
        return 1;
    }
    case NSystemEventParams::kWheel:
    {
        if ((e.flags & kModifiers) != 0)
            return NControl::Event(e);
        int const n = WheelNotches(e.wheel);
        if (v == nullptr || n == 0)
            return 1;
        // One state per notch: a discrete value's Increase takes four units for a state
        // and treats any smaller amount as one, so two notches in one Increase would
        // step once. One unit per notch is the same travel for continuous values.
        // At a limit the rest of the notches cannot move it either.
        bool changed = false;
        for (int i = 0; i < (n < 0 ? -n : n) && v->Increase(n < 0 ? -1 : 1); ++i)
            changed = true;
        if (changed)
        {
            Actualise();
            ExecuteOnChangeImmediately();
        }
        return 1;
    }
    case NSystemEventParams::kKeyDown:
        switch (e.key)
        {
        case 13:
            if (v == nullptr)
                return NControl::Event(e);
            ShowValueSetMenu();
            return 1;
        case 30: Step(1); return 1;
        case 31: Step(-1); return 1;
        default: return NControl::Event(e);
        }
    case NSystemEventParams::kKeyUp:
        if (e.key == 30 || e.key == 31)
            return 1;
        if (e.key == 13 && v != nullptr)
            return 1;
        return NControl::Event(e);
    default: return NControl::Event(e);
    }
}

int NSwitcher::GetCursor(NVector2DT<int> point, NCursor** cursor)
{
    if (GetValue() != nullptr)
        return NStdCursor::kLink;
    return NControl::GetCursor(point, cursor);
}

void NSwitcher::GetHelpInfo(NXmlItem& item)
{
    NControl::GetHelpInfo(item);
    item.SetAttribute(HelpInfoControlName, NStringT<60>("Switcher"));
    item.SetAttribute(HelpInfoControlAttribute,
                      NStringT<60>("Switcher is an alternative to a tracker or knob control, but it has a limited set "
                                   "of values."));
    NControl::AddHelpInfoLine(
        item, "<control>Left mouse button</control> shows a menu with list of all possible values. This "
              "function might be unavailable in certain cases when the number of possible values is too high.");
    NControl::AddHelpInfoLine(item, "<control>Right mouse button</control> shows a menu with additional options. Hold "
                                    "<control>ctrl/cmd</control> to select the default value.");
    NControl::AddHelpInfoLine(
        item, "<control>Up</control> and <control>Down</control> arrow keys, <control>buttons</control> in the "
              "control and <control>mouse-wheel</control> increase or decrease the value.");
}
