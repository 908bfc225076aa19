// The button's input, click, painting and state. Main thread.

#include <algorithm>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NDrawer.h"
#include "gui/basics/NButton.h"
#include "gui/core/NSystemEventParams.h"

namespace
{
using E = NSystemEventParams;
using Key = NStringAndHashT<24>;
constexpr int kEnter = 13;

// Moves the window position into the control's coordinates; both edges count as inside. With
// origin 100 and a client rectangle from 4 to 83, x = 183 is inside and 184 is not.
bool InsideClient(NControl const& c, NVector2DT<int> const& at)
{
    int const x = at.x - c.originInWindow.x;
    int const y = at.y - c.originInWindow.y;
    return x >= c.clientRect.left && x <= c.clientRect.right && y >= c.clientRect.top && y <= c.clientRect.bottom;
}

// GetAttribute takes no key, so it must directly follow the HasAttribute that found it. A missing
// key leaves out as it was.
bool ReadInt(NXmlItem& item, Key const& key, int& out)
{
    if (!item.HasAttribute(key))
        return false;
    out = item.GetAttribute().GetInt32();
    return true;
}
} // namespace

// ---- press and release ----

bool NButton::Push(NVector2DT<int> const&)
{
    return true;
}

// Dragging off the button before letting go cancels the click.
void NButton::Unpush(NVector2DT<int> const& at)
{
    if (InsideClient(*this, at))
        Click(at);
}

void NButton::PushKey(NVector2DT<int> const&)
{
}

void NButton::UnpushKey(NVector2DT<int> const& at)
{
    Click(at);
}

// Returns 1 for input the button consumes and hands the rest to the base. A double click counts as
// a press, so the second of two quick clicks works like the first.
int NButton::Event(NSystemEventParams const& event)
{
    NVector2DT<int> const at = event.GetPosition();
    switch (event.type)
    {
    case E::kLeftDown:
    case E::kLeftDoubleClick:
    {
        int const held = event.flags & (NSystemEvent::kCommand | NSystemEvent::kOption | NSystemEvent::kShift);
        // Exactly Command and Option without Shift: the press is consumed but not begun, so its
        // release finds no pushed flag and does not click.
        if (held == (NSystemEvent::kCommand | NSystemEvent::kOption))
            return 1;
        SetFlag(kPushedByMouse, true);
        if (!Push(at))
            SetFlag(kPushedByMouse, false);
        Invalidate();
        return 1;
    }
    case E::kLeftUp:
        if (!HasFlag(kPushedByMouse))
            return 1;
        // Cleared before Unpush, because a modal click runs its handlers at once and they should
        // find the button released.
        SetFlag(kPushedByMouse, false);
        Initialize();
        Unpush(at);
        return 1;
    case E::kKeyDown:
        if (event.key != kEnter)
            return NControlContent::Event(event);
        SetFlag(kPushedByKey, true);
        Initialize();
        PushKey(at);
        return 1;
    case E::kKeyUp:
        if (event.key != kEnter)
            return NControlContent::Event(event);
        if (HasFlag(kPushedByKey))
        {
            SetFlag(kPushedByKey, false);
            Initialize();
        }
        UnpushKey(at);
        return 1;
    default: return NControlContent::Event(event);
    }
}

// Serves the default button, which reacts to Enter here with the same PushKey and UnpushKey hooks
// as in Event. Other keys, and buttons without kDefaultButton, go to the base.
int NButton::PostEvent(NSystemEventParams const& event)
{
    if (!HasFlag(kDefaultButton) || event.key != kEnter || (event.type != E::kKeyDown && event.type != E::kKeyUp))
        return NControlContent::PostEvent(event);
    if (event.type == E::kKeyDown)
    {
        PushKey(event.GetPosition());
        SetFlag(kPushedByKey, true);
        Initialize();
        return 1;
    }
    SetFlag(kPushedByKey, false);
    Initialize();
    UnpushKey(event.GetPosition());
    return 1;
}

// ---- click ----

void NButton::Click(NVector2DT<int> const& at)
{
    if (HasFlag(kSwitchable) && HasFlag(kClicksSwitch))
    {
        bool changed = true;
        if (valueStorage == nullptr)
            switchedState.Get() = char(switchedState.Get() != 0 ? 0 : 1);
        else if (*valueStorage != switchedValue)
            *valueStorage = switchedValue;
        else if (HasFlag(kUnswitchable))
            *valueStorage = unswitchedValue;
        else
            changed = false;
        if (changed)
            Invalidate();
    }
    // Raised on every click, even when nothing switched.
    OnChange.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
    NOnClickParams const click(this, at);
    if (modalValue == NModalValue::kNone)
    {
        OnClick.Execute(NEventProcessor::Global, click);
        return;
    }
    // Run directly so that the handlers have finished with the window before its modal state ends.
    OnClick.ExecuteImmediately(click);
    if (NControl* const window = GetTopLevel())
        window->EndModal(modalValue);
}

// ---- state and looks ----

void NButton::InitializeControl()
{
    NControlContent::InitializeControl();
    // Forgets a press in progress; a mouse release that arrives afterwards is ignored by Event.
    SetFlag(kPushedByMouse, false);
    SetFlag(kPushedByKey, false);
}

NControlState::Set NButton::GetControlState()
{
    NControlState::Set s = NControlContent::GetControlState();
    // The button decides the pressed bit alone, replacing whatever the base gave. A switched
    // button looks held down: hover (4) becomes 12.
    if (IsSwitched() || HasFlag(kPushedByMouse) || HasFlag(kPushedByKey))
        s = NControlState::Set(s | kPressedState);
    else
        s = NControlState::Set(s & ~kPressedState);
    return s;
}

int NButton::GetCursor(NVector2DT<int>, NCursor**)
{
    return NStdCursor::kLink;
}

char NButton::PaintBackground(NDrawer& drawer)
{
    if (controlType != NControlType::kNobackground)
    {
        // Green for on, red for off, set again at each paint because another button may have
        // changed the shared integer.
        if (HasFlag(kSwitchable) && HasFlag(kColored))
            colorize = IsSwitched() ? NColor(0, 255, 0, 255) : NColor(255, 0, 0, 255);
        return NControlContent::PaintBackground(drawer);
    }
    PaintHighlight(drawer);
    return 1;
}

void NButton::PaintHighlight(NDrawer& drawer)
{
    int const h = highlightOpacity;
    if (h == 0)
        return;
    NControlState::Set const state = GetControlState();
    bool const pressed = (state & kPressedState) != 0;
    bool const hover = (state & kHoverState) != 0;
    if (pressedOpacity == 255)
        SetA(kPaintColorInversion, pressed);
    // Comes after the pressed rule to override it. The comparison allows for the control's own
    // inversion: forcing 1 on a control that is already inverted turns the paint inversion off.
    if (forcedInversion == 0 || forcedInversion == 1)
        SetA(kPaintColorInversion, (forcedInversion != 0) != HasA(kColorInversion));
    bool defaultColor = false;
    NColor c;
    // An own colour with non-zero alpha wins over a standard colour, and that over kShape.
    if (highlightColor.a != 0)
        c = highlightColor;
    else if (highlightStdColor != -1)
        c = drawer.GetColor(NStdColor::Enum(highlightStdColor));
    else
    {
        c = drawer.GetColor(NStdColor::kShape);
        defaultColor = true;
    }
    int const a = c.a;
    int base = 0;
    // Opacities are scaled as (x + x * a) >> 8, which keeps x whole at a = 255. Hover gives 30 for
    // an opaque colour; with neither hover nor press the base is 0.
    if (!pressed)
        base = hover ? (30 + 30 * a) >> 8 : 0;
    else
    {
        int const p = pressedOpacity;
        if (p == 0)
            return;
        base = (p + p * a) >> 8;
        // Only the fallback colour is swapped for its contrast; a colour chosen by the owner is
        // kept.
        if (defaultColor)
            c = ContrastColor(c);
        base = (230 + 230 * base) >> 8;
    }
    // Fully opaque and pressed, base is 230 and v = 255 * 231 = 58905, so the fill alpha is 230.
    // With base 0, v is at most 255 and the test below skips the fill.
    int const v = h + h * base;
    if (v >= 256)
        drawer.FillRectangle(NRectT<int>(0, 0, size.x - 1, size.y - 1), NColor(c.r, c.g, c.b, uint8_t(v >> 8)),
                             NColorOp::AlphaBlend);
}

// ---- layout definition and window state ----

void NButton::LoadDefinition(NXmlItem& item)
{
    // The content control reads the common keys and the content (centred since the
    // constructor unless the element names an alignment).
    NControlContent::LoadDefinition(item);
    static Key const kDefault(""), kSwitchableKey("switchable"), kUnswitchableKey("unswitchable"),
        kColoredKey("buttoncolored"), kSwitched("switched"), kSwitchedValue("switchedvalue"),
        kUnswitchedValue("unswitchedvalue"), kModalValue("modalvalue"), kShowBackground("showbackground");
    // Reused for all the keys; each setter runs only when its key is present, so missing keys keep
    // the earlier settings.
    int v = 0;
    if (ReadInt(item, kDefault, v) && v != 0)
        SetDefault();
    if (ReadInt(item, kSwitchableKey, v))
        SetFlag(kSwitchable, v != 0);
    if (ReadInt(item, kUnswitchableKey, v))
        SetFlag(kUnswitchable, v != 0);
    if (ReadInt(item, kColoredKey, v))
        SetFlag(kColored, v != 0);
    if (ReadInt(item, kSwitched, v))
        SetSwitched(char(v != 0 ? 1 : 0));
    if (ReadInt(item, kSwitchedValue, v))
        SetSwitchedValue(v);
    if (ReadInt(item, kUnswitchedValue, v))
        SetUnswitchedValue(v);
    if (item.HasAttribute(kModalValue))
        modalValue = NModalValue::ParseString(item.GetAttribute().GetString());
    if (ReadInt(item, kShowBackground, v))
        SetShowBackground(char(v != 0 ? 1 : 0));
}

bool NButton::SaveState(NXmlItem& item)
{
    bool stored = NControlContent::SaveState(item);
    static Key const kSwitched("switched");
    if (valueStorage != nullptr)
    {
        // Stores whether this button is the chosen one, not the shared integer itself.
        item.SetAttribute(kSwitched, NVariant(int8_t(*valueStorage == switchedValue ? 1 : 0)));
        stored = true;
    }
    else if (HasFlag(kSwitchable))
    {
        item.SetAttribute(kSwitched, NVariant(int8_t(switchedState.Get() != 0 ? 1 : 0)));
        stored = true;
    }
    return stored;
}

void NButton::LoadState(NXmlItem& item)
{
    NControlContent::LoadState(item);
    static Key const kSwitched("switched");
    if (valueStorage != nullptr)
    {
        // Only an "on" is restored. If three buttons with values 0, 1 and 2 saved 0, 1, 0, the
        // second alone writes its 1 and the others leave it standing.
        if (item.HasAttribute(kSwitched) && item.GetAttribute().GetInt32() != 0)
            SetSwitched(1);
    }
    else if (HasFlag(kSwitchable))
    {
        // Without a stored attribute the present state is set again, which changes nothing.
        char on = switchedState.Get();
        if (item.HasAttribute(kSwitched))
            on = char(item.GetAttribute().GetInt32() != 0 ? 1 : 0);
        SetSwitched(on);
    }
}
