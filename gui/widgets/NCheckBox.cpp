/*
 * Keeps a check box's state, changes it by mouse, Enter, menu or code, and ties boxes into radio
 * groups. Click, SetCheck and ResetToDefault write the state, ask for a repaint and then call
 * ApplyGroup, which may overrule the value just written. Click and ResetToDefault run OnChange
 * after that, so handlers see the group already settled. A box and its group point at each other,
 * and Add, Remove and the two destructors keep both sides in step.
 */
#include "gui/widgets/NCheckBox.h"

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/core/NWindowManager.h"
#include "gui/menus/NMenu.h"

namespace
{
using E = NSystemEventParams;
using Key = NStringAndHashT<24>;

constexpr int kEnter = 13;

Key const kCheck("check");

// Below 0 (a char of 128 and more) is on, above 2 grayed.
char Clamped(char raw)
{
    // The cast makes the result the same whether plain char is signed or not: 200 becomes -56 and
    // so on, while 3 becomes grayed.
    int const v = static_cast<signed char>(raw);
    if (v < 0)
        return char(NCheckBoxState::kOn);
    return char(v > 2 ? NCheckBoxState::kGrayed : v);
}

// The same rule for a whole number read from a definition or a state file.
int ClampedState(int32_t v)
{
    // Clamps before the value is narrowed to char: 256 gives grayed here, where a cast made first
    // would turn it into 0, off.
    return v < 0 ? int(NCheckBoxState::kOn) : v > 2 ? int(NCheckBoxState::kGrayed) : int(v);
}

bool Contains(NRectT<int> const& r, NVector2DT<int> p)
{
    // All four edges count as inside, right and bottom included.
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// The outermost control up the top-level links, whose window module answers help.
NControl& Root(NControl& control)
{
    NControl* c = &control;
    // A control that is its own top level ends the climb, as does one without a top level.
    while (c->GetTopLevel() != nullptr && c->GetTopLevel() != c)
        c = c->GetTopLevel();
    return *c;
}
} // namespace

NCheckBox::NCheckBox(NControl& parent_, NStringT<60> const& id_, NContent label_, NTypeStorage<char, char> state_)
    : NControlContent(parent_, id_, label_), state(state_)
{
    // Get() reaches the outside char of a bound storage, so the clamped value is written there
    // too.
    state.Get() = Clamped(state.Get());
    defaultState = state.Get();
    controlType = NControlType::kCheckbox;
    layoutRatio.y = 0;
    SetA(kShowsHover, true);
    SetA(kContentPaint, false);
    contentAlpha = 180;
}

NCheckBox::~NCheckBox()
{
    if (group != nullptr)
        group->Remove(*this);
}

void NCheckBox::LoadDefinition(NXmlItem& item)
{
    static Key const kThreeStateKey("threestate"), kDefaultKey("default"), kRadioButtonKey("radiobutton");
    NControlContent::LoadDefinition(item);
    // GetAttribute() names no key and relies on the HasAttribute test before it, so each pair must
    // stay together.
    if (item.HasAttribute(kThreeStateKey))
        SetBehaviour(kThreeState, item.GetAttribute().GetInt32() != 0);
    // Changes only what a later reset returns to; the present state stays as it is unless "check"
    // is given too.
    if (item.HasAttribute(kDefaultKey))
        defaultState = ClampedState(item.GetAttribute().GetInt32());
    if (item.HasAttribute(kCheck))
        SetCheck(NTypeStorage<char, char>(char(ClampedState(item.GetAttribute().GetInt32()))));
    if (item.HasAttribute(kRadioButtonKey))
        SetBehaviour(kRadioButton, item.GetAttribute().GetInt32() != 0);
}

int NCheckBox::Event(NSystemEventParams const& event)
{
    switch (event.type)
    {
    case E::kLeftDown:
    {
        // Acts on the press, not on the release.
        NVector2DT<int> const local(event.x - originInWindow.x, event.y - originInWindow.y);
        // Event positions are relative to the window: x 130 with the origin at 100 is 30 here. A
        // press outside the client rectangle toggles nothing but still counts as handled.
        if (Contains(clientRect, local))
            Click(local);
        return 1;
    }
    case E::kRightUp: Default(&event); return 1;
    case E::kKeyDown:
        if (event.key != kEnter)
            break;
        Click(NVector2DT<int>());
        return 1;
    case E::kKeyUp:
        if (event.key != kEnter)
            break;
        // The press has toggled already; the release is taken without a second toggle.
        return 1;
    default: break;
    }
    return NControl::Event(event);
}

int NCheckBox::GetCursor(NVector2DT<int>, NCursor**)
{
    return NStdCursor::kLink;
}

bool NCheckBox::SaveState(NXmlItem& item)
{
    NControl::SaveState(item);
    item.SetAttribute(kCheck, NVariant(int32_t(state.Get())));
    return true;
}

void NCheckBox::LoadState(NXmlItem& item)
{
    NControl::LoadState(item);
    // A state file is untrusted: a stored state outside 0 to 2 is clamped as at
    // construction, so the painter never asks for an image of an unknown state.
    state.Get() = item.HasAttribute(kCheck) ? char(ClampedState(item.GetAttribute().GetInt32())) : char(defaultState);
}

void NCheckBox::SetDefaultState()
{
    NControl::SetDefaultState();
    // A plain write, unlike ResetToDefault: it updates no group and runs no OnChange.
    state.Get() = char(defaultState);
}

void NCheckBox::SetCheck(NTypeStorage<char, char> storage)
{
    if (storage.IsBound())
    {
        if (state.pointer == storage.pointer)
            return;
        state.pointer = storage.pointer;
    }
    else if (storage.isSet)
    {
        if (state.Get() == storage.value)
            return;
        // For a bound box this writes the outside char and keeps the binding.
        state.Get() = storage.value;
    }
    else
    {
        if (!state.IsBound())
            return;
        // The box shows its inline value again, which writes made while it was bound did not
        // touch.
        state.pointer = &state.value;
    }
    Invalidate();
    ApplyGroup();
}

NContent NCheckBox::GetImage(int forState) const
{
    switch (forState)
    {
    case NCheckBoxState::kOff: return offImageSet ? offImage : NContent();
    case NCheckBoxState::kOn: return onImageSet ? onImage : NContent();
    case NCheckBoxState::kGrayed: return grayedImageSet ? grayedImage : NContent();
    default:
        throw NException(NStringT<60>("NCheckBox::GetImage"), NStringT<60>("Invalid checkbox state to get image to."),
                         0);
    }
}

void NCheckBox::Click(NVector2DT<int> const&)
{
    int const now = state.Get();
    // Three-state runs 0, 1, 2, 0. Otherwise 0 becomes 1 and any other state, grayed included,
    // becomes 0. In a group, a click on the checked box gives 0 here, and ApplyGroup sets it back
    // to 1.
    state.Get() = HasBehaviour(kThreeState) ? char((now + 1) % 3) : char(now == 0 ? 1 : 0);
    Invalidate();
    ApplyGroup();
    ExecuteOnChangeImmediately();
}

bool NCheckBox::Default(NSystemEventParams const* event)
{
    if (event == nullptr)
        return ResetToDefault();
    unsigned const modifiers = event->flags & (E::kCommand | E::kOption | E::kShift);
    bool const commandOnly = modifiers == E::kCommand;
    // With the setting on, a plain right click resets, Command alone opens the menu, and other
    // modifiers do nothing. With it off, Command alone resets and everything else, such as Shift
    // or no modifier, opens the menu.
    bool const resets = NWindowSwitches::RightClickDefault != 0 ? modifiers == 0 : commandOnly;
    if (resets)
        return ResetToDefault();
    bool const menu = NWindowSwitches::RightClickDefault != 0 ? commandOnly : true;
    return menu && DefaultMenu();
}

bool NCheckBox::DefaultMenu()
{
    NMenu menu(*this, NStringT<60>());
    menu.GetList().Add(new NMenuItem(NStringT<60>("Default value"),
                                     NStringT<60>("Resets the parameter to its default value."), NStdIcon::kReset,
                                     kMenuDefault));
    if (helpMessage.GetLength() > 0)
        menu.GetList().Add(new NMenuItem(NStringT<60>("Help"),
                                         NStringT<60>("Displays information about the parameter."), NStdIcon::kHelp,
                                         kMenuHelp));
    int64_t const chosen = menu.DoModalForID();
    if (chosen == kMenuDefault)
    {
        // The result is ignored: choosing the item counts as a choice even when the box was
        // already in its default state.
        ResetToDefault();
        return true;
    }
    if (chosen == kMenuHelp)
    {
        if (NWindowsModuleCore* const module = Root(*this).windowsModule)
            module->DoHelp(*this, 0);
        return true;
    }
    return false;
}

bool NCheckBox::ResetToDefault()
{
    // Nothing is repainted and no handler runs when the state is already the default.
    if (state.Get() == char(defaultState))
        return false;
    state.Get() = char(defaultState);
    Invalidate();
    ApplyGroup();
    ExecuteOnChangeImmediately();
    Actualise();
    return true;
}

void NCheckBox::ApplyGroup()
{
    if (group == nullptr)
        return;
    // This box is a member too, so the same loop switches it on, turning a grayed state into 1.
    // The others change without an OnChange of their own.
    for (NCheckBox* box : group->members)
    {
        char const wanted = char(box == this ? 1 : 0);
        if (box->state.Get() == wanted)
            continue;
        box->state.Get() = wanted;
        box->Invalidate();
    }
    group->current = this;
}

NCheckBoxGroup::~NCheckBoxGroup()
{
    // The members keep a pointer to their group: a group that goes first detaches them.
    for (NCheckBox* box : members)
        box->group = nullptr;
}

void NCheckBoxGroup::Add(NCheckBox& box)
{
    if (box.group == this)
        return;
    // A box belongs to one group at a time, so it leaves the old one before joining.
    if (box.group != nullptr)
        box.group->Remove(box);
    members.Add(&box);
    box.group = this;
    // The first box that is on wins: adding boxes with states 0, 1 and 1 makes the second current
    // and sets the third to 0.
    if (current != nullptr)
        box.state.Get() = 0;
    else if (box.state.Get() != 0)
        current = &box;
}

void NCheckBoxGroup::Remove(NCheckBox& box)
{
    for (int i = 0; i < members.GetCount(); ++i)
    {
        if (members[i] != &box)
            continue;
        members.Delete(i);
        box.group = nullptr;
        // No other member takes over; the group has no current box until one is changed or a box
        // that is not off is added.
        if (current == &box)
            current = nullptr;
        return;
    }
}
