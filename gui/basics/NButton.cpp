/*
 * Builds the button in its three forms and keeps its settings: what it shows, whether it is on,
 * and which value it stands for. Each constructor runs Init first and sets its content after that,
 * so the defaults cannot wipe what the arguments ask for. The on state lives either in
 * switchedState or, once a shared integer is bound, in the match of that integer with
 * switchedValue. GetContent picks one of four contents when the control is measured or painted;
 * the setters replace them under contentLock and repaint after releasing it.
 */
#include "gui/basics/NButton.h"

#include <algorithm>

#include "gui/core/NContentPainter.h"
#include "gui/core/NSystemEventParams.h"

NButton::NButton(NControl& parent_, NStringT<60> const& id_, Preset::Enum preset) : NControlWithForwardGenerateDocCallback<NControlContent>(parent_, id_)
{
    Init();
    struct Row
    {
        char const* text;
        NModalValue::Enum value;
    };
    static constexpr Row rows[] = {
        {"Ok", NModalValue::kOk},   {"Cancel", NModalValue::kCancel}, {"Close", NModalValue::kCancel},
        {"Yes", NModalValue::kYes}, {"No", NModalValue::kNo},
    };
    // The preset is the index into rows, so the rows must stay in the order of Preset::Enum. Close
    // (2) has its own text but ends the window with the same kCancel as Cancel.
    if (preset >= Preset::kOk && preset <= Preset::kNo)
    {
        SetContentUnsafe(NContent(rows[preset].text, NSet<char>()));
        modalValue = rows[preset].value;
    }
    else if (preset == Preset::kProcess)
        SetContentUnsafe(NContent("Process", NStdIcon::kProcess, NSide::kRight));
    minimalClientSize.y = std::max(minimalClientSize.y, kPresetMinimalClientHeight);
}

NButton::NButton(NControl& parent_, NStringT<60> const& id_, NContent const& content_, ClickHandler onClick)
    : NControlWithForwardGenerateDocCallback<NControlContent>(parent_, id_)
{
    Init();
    SetContentUnsafe(content_);
    // A handler lacking a target or a method is left out, so a default ClickHandler means no
    // handler.
    if (onClick.target != nullptr && onClick.method != nullptr)
        OnClick.AddHandler(onClick);
}

NButton::NButton(NControl& parent_, NStringT<60> const& id_, NContent const& content_, char* switchedVariable)
    : NControlWithForwardGenerateDocCallback<NControlContent>(parent_, id_)
{
    Init();
    SetContentUnsafe(content_);
    SetFlag(kSwitchable, true);
    if (switchedVariable != nullptr)
    {
        // From here the state is read and written through the caller's char, which must outlive
        // the button.
        switchedState = NTypeStorage<char, char>(switchedVariable);
        Invalidate();
    }
}

void NButton::Init()
{
    // Clears bits 0 to 10, which covers all the named flags.
    buttonFlags = uint16_t(buttonFlags & ~0x07FFu);
    // Has no effect until kSwitchable is set too; Click tests both.
    SetFlag(kClicksSwitch, true);
    SetA(kShowsHover, true);
    SetA(kContentPaint, false);
    switchedState = NTypeStorage<char, char>(char(0));
    secondary = NTypeStorage<char, char>(char(0));
    valueStorage = nullptr;
    switchedValue = 0;
    unswitchedValue = -1;
    highlightStdColor = -1;
    highlightColor = NColor(0, 0, 0, 0);
    pressedOpacity = 255;
    highlightOpacity = 255;
    forcedInversion = -1;
    modalValue = NModalValue::kNone;
    controlType = NControlType::kButton;
}

bool NButton::IsSwitched() const
{
    return valueStorage != nullptr ? *valueStorage == switchedValue : switchedState.Get() != 0;
}

// ---- set-up ----

void NButton::SetDefault()
{
    SetFlag(kDefaultButton, true);
    font = NStdFont::kBold;
    // The window keeps its receivers; a destroyed button leaves the list.
    NControl* const window = GetTopLevel();
    if (window == nullptr || window == this)
        return;
    // A second call must not enter the button twice.
    for (NControl* c : window->modalButtons)
        if (c == this)
            return;
    window->modalButtons.Add(this);
}

// Raises no event; only Click does. With a bound integer, switching off writes only when the
// integer holds this button's value and kUnswitchable is set. With switchedValue 2 and
// unswitchedValue -1, a 2 becomes -1, while a 3 belongs to another button and stays.
void NButton::SetSwitched(char on)
{
    if (valueStorage == nullptr)
    {
        char const want = char(on != 0 ? 1 : 0);
        if ((switchedState.Get() != 0) != (want != 0))
        {
            switchedState.Get() = want;
            Invalidate();
        }
        return;
    }
    if (on != 0 && *valueStorage != switchedValue)
    {
        *valueStorage = switchedValue;
        Invalidate();
    }
    else if (on == 0 && *valueStorage == switchedValue && HasFlag(kUnswitchable))
    {
        *valueStorage = unswitchedValue;
        Invalidate();
    }
}

void NButton::SetSwitchedValue(int value)
{
    switchedValue = value;
    Invalidate();
}

void NButton::SetUnswitchedValue(int value)
{
    unswitchedValue = value;
    Invalidate();
}

void NButton::SetValueStorage(int32_t* storage)
{
    valueStorage = storage;
    Invalidate();
}

void NButton::SetShowBackground(char on)
{
    controlType = on != 0 ? NControlType::kButton : NControlType::kNobackground;
}

void NButton::SetSwitchedContent(NContent const& newContent)
{
    {
        NContentLockGuard const hold(contentLock);
        switchedContent = newContent;
        InitContent(switchedContent);
    }
    SetFlag(kSwitchedContentEnabled, true);
    Invalidate();
}

void NButton::DisableSwitchedContent()
{
    SetFlag(kSwitchedContentEnabled, false);
    Invalidate();
}

void NButton::SetSecondaryContent(NContent const& newContent)
{
    {
        NContentLockGuard const hold(contentLock);
        secondaryContent = newContent;
        InitContent(secondaryContent);
    }
    Invalidate();
}

void NButton::SetAdaptiveContent(NContent const& newContent)
{
    {
        NContentLockGuard const hold(contentLock);
        adaptiveContent = newContent;
        InitContent(adaptiveContent);
    }
    Invalidate();
}

void NButton::SetSecondaryContentColor(NStdColor::Enum color)
{
    NContent copy;
    {
        NContentLockGuard const hold(contentLock);
        copy = content;
    }
    // The copy still shares its data with the main content; without this step the colour would
    // change there as well.
    NContentData& d = MakePrivate(copy);
    d.textColor = color;
    d.imageColor = color;
    SetSecondaryContent(copy);
}

// ---- contents ----

void NButton::InitContent(NContent& newContent)
{
    MakePrivate(newContent).alignment = NSet<char>(char(NAlignment::kCenterCenter));
}

// The order is adaptive, secondary, switched, main. The size methods pass no drawer, so the
// adaptive content never decides the button's size: one of 80 x 16 shows in 100 x 20 but gives way
// in 60 x 20.
NContent NButton::GetContent(NDrawer* drawer, NVector2DT<int> const& available)
{
    NContentLockGuard const hold(contentLock);
    if (HasFlag(kAdaptiveContentEnabled) && drawer != nullptr && available.x >= 1)
    {
        int w = 0;
        int h = 0;
        NContentPainter::GetSize(adaptiveContent, *drawer, w, h);
        if (w <= available.x && h <= available.y)
            return adaptiveContent;
    }
    if (secondary.Get() != 0)
        return secondaryContent;
    if (HasFlag(kSwitchedContentEnabled) && switchedState.Get() != 0)
        return switchedContent;
    return content;
}
