/*
 * Builds push buttons from a preset or from given content, and turns clicks and the Enter key into
 * events or the end of a modal window. Both constructors run Init, which resets flags, modalValue
 * and the switched state, so the preset's modal value is set after it. SetDefault enters the
 * button in its window's modalButtons and sets the flag without which PostEvent leaves Enter to
 * NControl. Enter ends in Click, where modalValue decides between a queued OnClick and one run
 * before the window closes.
 */
#include "gui/widgets/NButton.h"

#include <algorithm>

#include "base/events/NEventProcessor.h"
#include "gui/core/NSystemEventParams.h"

NButton::NButton(NControl& parent_, NStringT<60> const& id_, Preset::Enum preset) : NControlContent(parent_, id_)
{
    Init();
    struct Row
    {
        char const* text;
        NModalValue::Enum value;
    };
    // Indexed by the preset's number, so the rows must keep the order of Preset: kClose is 2 and
    // gives "Close" with kCancel.
    static constexpr Row rows[] = {
        {"Ok", NModalValue::kOk},   {"Cancel", NModalValue::kCancel}, {"Close", NModalValue::kCancel},
        {"Yes", NModalValue::kYes}, {"No", NModalValue::kNo},
    };
    if (preset >= Preset::kOk && preset <= Preset::kNo)
    {
        content = NContent(rows[preset].text, NSet<char>());
        modalValue = rows[preset].value;
    }
    else if (preset == Preset::kProcess)
        content = NContent("Process", NStdIcon::kProcess, NSide::kRight);
    minimalClientSize.y = std::max(minimalClientSize.y, kPresetMinimalClientHeight);
}

NButton::NButton(NControl& parent_, NStringT<60> const& id_, NContent const& content_, ClickHandler onClick)
    : NControlContent(parent_, id_)
{
    content = content_;
    Init();
    InitContent(content);
    if (onClick.target != nullptr && onClick.method != nullptr)
        OnClick.AddHandler(onClick);
}

bool NButton::IsSwitched() const
{
    // A shared value outranks the button's own byte: of two buttons with switched values 0 and 1
    // on one integer holding 1, only the second is on.
    return valueStorage != nullptr ? *valueStorage == switchedValue : switchedState.Get() != 0;
}

void NButton::Init()
{
    // Clears bits 0 to 10, the default-button flag among them; bits 11 to 15 keep their values.
    buttonFlags = uint16_t(buttonFlags & ~0x07FFu);
    SetFlag(kClicksSwitch, true);
    SetA(kShowsHover, true);
    modalValue = NModalValue::kNone;
    switchedState = NTypeStorage<char, char>(char(0));
    valueStorage = nullptr;
    switchedValue = 0;
    controlType = NControlType::kButton;
}

void NButton::SetShowBackground(char on)
{
    controlType = on != 0 ? NControlType::kButton : NControlType::kNobackground;
}

void NButton::SetDefault()
{
    SetFlag(kDefaultButton, true);
    font = NStdFont::kBold;
    // The window keeps its receivers; a destroyed button leaves the list.
    NControl* const window = GetTopLevel();
    if (window == nullptr || window == this)
        return;
    for (NControl* c : window->modalButtons)
        if (c == this)
            return;
    window->modalButtons.Add(this);
}

void NButton::Click(NVector2DT<int> const& at)
{
    NOnNotifyParams const change(this, 0);
    OnChange.Execute(NEventProcessor::Global, change);
    NOnClickParams const click(this, at);
    if (modalValue == NModalValue::kNone)
    {
        OnClick.Execute(NEventProcessor::Global, click);
        return;
    }
    // Run at once, not queued, so the handlers have finished before the window's modal state ends.
    OnClick.ExecuteImmediately(click);
    if (NControl* const window = GetTopLevel())
        window->EndModal(modalValue);
}

int NButton::PostEvent(NSystemEventParams const& event)
{
    using E = NSystemEventParams;
    if (!HasFlag(kDefaultButton) || event.key != 13 || (event.type != E::kKeyDown && event.type != E::kKeyUp))
        return NControl::PostEvent(event);
    // The press only marks the button as pushed; the release clears the mark and then clicks. Both
    // return 1 as handled.
    SetFlag(kPushedByKey, event.type == E::kKeyDown);
    Initialize();
    if (event.type == E::kKeyUp)
        Click(event.GetPosition());
    return 1;
}
