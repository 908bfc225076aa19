#include <algorithm>

#include "gui/core/NCaptionButton.h"
#include "gui/core/NControl.h"
#include "gui/core/NRenderer.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "params/values/NContent.h"

namespace
{
int Find(NControlPointerList const& list, NControl const* c) noexcept
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list[i] == c)
            return i;
    return -1;
}

void Forget(NControlPointerList& list, NControl const* c) noexcept
{
    int const i = Find(list, c);
    if (i >= 0)
        list.Delete(i);
}

int RoundUpTo(int value, int step)
{
    // A size at the top of the range stays as it is rather than overflow.
    if (step < 2 || value > NControl::kNoLimit - step)
        return value;
    return (value + step - 1) / step * step;
}
} // namespace

NVector2DT<int> NControl::WindowSizeFor(NVector2DT<int> wanted)
{
    NVector2DT<int> s(std::max(wanted.x, 16), std::max(wanted.y, 16));
    NWindowManager const* const m = NWindowManager::Get();
    int const step = m != nullptr ? m->windowSizeStep : 0;
    return NVector2DT<int>(RoundUpTo(s.x, step), RoundUpTo(s.y, step));
}

void NControl::MakeWindow(NControl* owner, NStringT<60> const& caption, char hint, NVector2DT<int> const& at,
                          NVector2DT<int> const& wanted, char viewOnly)
{
    NControl* ownerWindow_ = nullptr;
    if (owner != nullptr)
    {
        NControl* const w = owner->GetTopLevel();
        if (w != nullptr && w->HasA(kHasSystemWindow) && !w->IsDesktop())
        {
            NStyle* const ownerStyle = w->GetMainStyle();
            SetStyle(ownerStyle != nullptr ? ownerStyle->GetStyleForWindow(*w) : nullptr);
            ownerWindow_ = w;
        }
    }
    BecomeWindow();
    if (captionType == NCaptionType::kNone)
        captionType = NCaptionType::kLarge;
    // A position with no coordinate above 0 keeps where the control is and how big.
    if (at.x >= 1 || at.y >= 1)
    {
        position = at;
        if (wanted.x > 1)
        {
            NStyle* const s = GetWindowStyle();
            int const w = s != nullptr ? s->ConvertStandardX(wanted.x) : wanted.x;
            int const h = s != nullptr ? s->ConvertStandardY(wanted.y) : wanted.y;
            size = NVector2DT<int>(std::max(w, 1), std::max(h, 1));
        }
    }
    CreateSystemWindow(caption, hint, position, size, ownerWindow_, viewOnly);
}

void NControl::CreateSystemWindow(NStringT<60> const& caption, char hint, NVector2DT<int> at, NVector2DT<int> wanted,
                                  NControl* owner, char viewOnly)
{
    captionText = caption;
    size = WindowSizeFor(wanted);
    // A renderer installed here starts on a surface that keeps no earlier frame.
    bool const hadRenderer = renderer != nullptr;
    if (NWindowSystem* const system = NWindowManager::System())
        system->CreateWindowControl(*this, caption, hint, at, size, viewOnly);
    SetB(kWindowOption, viewOnly != 0);
    if (renderer == nullptr)
        renderer = new NRenderer_ToWindow;
    if (!hadRenderer)
        SetA(kFullRepaint, true);
    if (ownerWindow != nullptr)
        Forget(ownerWindow->ownedWindows, this);
    ownerWindow = nullptr;
    SetA(kHasSystemWindow, true);
    SetParentWindow(owner);
    SetA(kVisible, false);
    if (NWindowManager* const m = NWindowManager::Get(); m != nullptr && Find(m->windows, this) < 0)
        m->windows.Add(this);
}

void NControl::SetParentWindow(NControl* owner)
{
    // Only a listed window tells its owned windows when it goes, so an owner outside the
    // manager's list would be left dangling: it counts as none.
    NControl* window = owner != nullptr ? owner->GetTopLevel() : nullptr;
    NWindowManager const* const m = NWindowManager::Get();
    if (window != nullptr && (m == nullptr || !m->IsValidWindow(*window)))
        window = nullptr;
    // Nor may a window own its own owner: closing would go round for ever.
    for (NControl const* o = window; o != nullptr; o = o->ownerWindow)
        if (o == this)
        {
            window = nullptr;
            break;
        }
    if (window == ownerWindow)
        return;
    if (ownerWindow != nullptr)
        Forget(ownerWindow->ownedWindows, this);
    ownerWindow = window;
    if (window != nullptr)
    {
        window->ownedWindows.Add(this);
        SetStyle(window);
    }
    if (HasA(kHasSystemWindow))
        if (NWindowSystem* const system = NWindowManager::System())
            system->SetParent(*this, window, 0);
}

// ---- windows, captions and their tools ----

namespace
{
NWindowSystem* System() noexcept
{
    return NWindowManager::System();
}

// Moves the rectangle left and up by what passes the screen's right and bottom edges,
// then right and down onto its left and top edges.
NVector2DT<int> OntoScreen(NVector2DT<int> at, NVector2DT<int> size, NRectT<int> const& screen)
{
    if (screen.right < screen.left || screen.bottom < screen.top)
        return at;
    if (at.x + size.x - 1 > screen.right)
        at.x -= at.x + size.x - 1 - screen.right;
    if (at.y + size.y - 1 > screen.bottom)
        at.y -= at.y + size.y - 1 - screen.bottom;
    return NVector2DT<int>(std::max(at.x, screen.left), std::max(at.y, screen.top));
}

void EndMouseResizeOrMove(NControl& c)
{
    c.resizingSides = 0;
    c.SetB(NControl::kResizeOrMoveRunning, false);
    c.SetB(NControl::kMoveRunning, false);
}
} // namespace

void NControl::BecomeWindow()
{
    if (!IsTopLevel())
        SetParent(nullptr);
    SetA(kTabStop, false);
    SetA(kModal, false);
    bool const resizable = HasB(kDetectResizability);
    SetB(kResizableX, resizable);
    SetB(kResizableY, resizable);
    if (controlType != NControlType::kEmpty && controlType != NControlType::kNobackground &&
        controlType != NControlType::kMenu)
        controlType = NControlType::kWindow;
}

bool NControl::RestoreSystemWindow(char hint, char viewOnly)
{
    if (HasA(kHasSystemWindow))
        return false;
    BecomeWindow();
    size = WindowSizeFor(size);
    bool const hadRenderer = renderer != nullptr;
    if (NWindowSystem* const system = System())
        system->CreateWindowControl(*this, captionText, hint, position, size, viewOnly);
    SetB(kWindowOption, viewOnly != 0);
    if (renderer == nullptr)
        renderer = new NRenderer_ToWindow;
    if (!hadRenderer)
        SetA(kFullRepaint, true);
    SetA(kHasSystemWindow, true);
    SetA(kVisible, false);
    if (NWindowManager* const m = NWindowManager::Get(); m != nullptr && Find(m->windows, this) < 0)
        m->windows.Add(this);
    return true;
}

void NControl::SetSystemParent(void* parentHandle, void* viewHandle)
{
    if (HasA(kHasSystemWindow))
        if (NWindowSystem* const system = System())
            system->SetSystemParent(*this, parentHandle, viewHandle);
    SetB(kHostedInSystemParent, parentHandle != nullptr);
}

NControl* NControl::GetTopLevelModalChild()
{
    NControl* top = topLevel != nullptr ? topLevel : this;
    for (NControl* c = top; c != nullptr; c = c->parent)
        if (c->windowsModule != nullptr && c->windowsModule->currentPopup != nullptr)
            return c->windowsModule->currentPopup;
    NControl* w = top;
    while (!w->HasA(kModal) && w->ownerWindow != nullptr)
        w = w->ownerWindow;
    for (NControl* child = w->GetModalChild(); child != nullptr && child != w; child = w->GetModalChild())
        w = child;
    return w->HasA(kModal) ? w : nullptr;
}

void NControl::PlaceWindowOverControl(NControl& target, char below)
{
    SetB(kMoveToScreenCenter, false);
    SetB(kSaveWindowPos, false);
    DetectMinimalSize();
    SetA(kMinimalSizeDetected, true);
    NControl& window = *target.GetTopLevel();
    NWindowSystem* const system = System();
    NVector2DT<int> origin;
    if (system != nullptr && window.HasA(kHasSystemWindow))
    {
        NVector2DT<int> const screenMouse = system->GetMouseCursorPos();
        NVector2DT<int> const windowMouse = system->GetWindowMouseCursorPos(window);
        origin = NVector2DT<int>(screenMouse.x - windowMouse.x, screenMouse.y - windowMouse.y);
    }
    NVector2DT<int> const shown = GetEffectiveSize();
    int const targetWidth = target.IsCollapsed() ? std::max(target.size.x, target.collapsedSize.x) : target.size.x;
    int const targetHeight = target.IsCollapsed() ? target.collapsedSize.y : target.size.y;
    NVector2DT<int> at(origin.x + target.originInWindow.x + targetWidth / 2 - shown.x / 2,
                       origin.y + target.originInWindow.y + (below != 0 ? targetHeight : 0));
    NRectT<int> screen(0, 0, -1, -1);
    if (system != nullptr)
        screen = window.HasA(kHasSystemWindow) ? system->GetControlScreenRect(window) : system->GetScreenRect(nullptr);
    at = OntoScreen(at, shown, screen);
    position = at;
    NVector2DT<int> cut = size;
    if (screen.right >= screen.left && screen.bottom >= screen.top)
        cut = NVector2DT<int>(std::min(cut.x, screen.right - screen.left + 1),
                              std::min(cut.y, screen.bottom - screen.top + 1));
    AcceptResize(cut);
    UpdateSystemWindowPositionAndSize();
}

void NControl::SetMenuPosition(NVector2DT<int> const& point)
{
    NWindowSystem* const system = System();
    if (system == nullptr)
        return;
    position = OntoScreen(point, GetEffectiveSize(), system->GetScreenRect(&point));
    if (HasA(kHasSystemWindow))
        system->SetPosition(*this, position);
}

bool NControl::IsMaximized()
{
    NWindowSystem* const system = System();
    return HasA(kHasSystemWindow) && system != nullptr && system->IsMaximized(*this);
}

void NControl::Maximize()
{
    NWindowSystem* const system = System();
    if (!HasA(kHasSystemWindow) || system == nullptr || !(HasB(kResizableX) || HasB(kResizableY)))
        return;
    ClearCapturePath();
    system->Maximize(*this);
    EndMouseResizeOrMove(*this);
}

void NControl::UnMaximize()
{
    NWindowSystem* const system = System();
    if (!HasA(kHasSystemWindow) || system == nullptr || !(HasB(kResizableX) || HasB(kResizableY)))
        return;
    ClearCapturePath();
    system->UnMaximize(*this);
    EndMouseResizeOrMove(*this);
}

void NControl::OnMaximizeHandler(NOnNotifyParams&)
{
    NWindowSystem* const system = System();
    if (HasA(kHasSystemWindow) && system != nullptr && (HasB(kResizableX) || HasB(kResizableY)))
    {
        ClearCapturePath();
        if (system->IsMaximized(*this))
            system->UnMaximize(*this);
        else
            system->Maximize(*this);
    }
    EndMouseResizeOrMove(*this);
}

bool NControl::IsMinimizable()
{
    if (!HasA(kHasSystemWindow))
        return true;
    for (NControl const* w = this; w != nullptr; w = w->ownerWindow)
    {
        if (w->HasB(kHostedInSystemParent))
            return false;
        if (!w->HasA(kModal))
            return true;
    }
    return true;
}

void NControl::OnMinimizeHandler(NOnNotifyParams&)
{
    NWindowSystem* const system = System();
    if (!HasA(kHasSystemWindow) || system == nullptr || !IsMinimizable())
        return;
    // A modal window takes its owners down with it, up to the first one that is not modal.
    for (NControl* w = this; w != nullptr; w = w->ownerWindow)
    {
        w->ClearCapturePath();
        system->Minimize(*w);
        EndMouseResizeOrMove(*w);
        if (!w->HasA(kModal))
            break;
    }
}

int NControl::GetButtons()
{
    NWindowSystem* const system = System();
    return HasA(kHasSystemWindow) && system != nullptr ? system->GetButtons() : 0;
}

void NControl::SetCaption(NStringT<60> const& text, NCaptionType::Enum type)
{
    delete captionContent;
    captionContent = nullptr;
    if (NStringT<60>::CompareStringsCS(captionText, 0, text, 0, 2147483647) == 0 && captionType == type)
        return;
    captionText = text;
    captionType = type;
    if (HasA(kHasSystemWindow))
        if (NWindowSystem* const system = System())
            system->SetCaption(*this);
    Initialize();
}

void NControl::SetCaptionType(NCaptionType::Enum type)
{
    captionType = type;
    Initialize();
}

NContent NControl::GetCaptionContent()
{
    if (captionContent != nullptr)
        return *captionContent;
    return NContent(captionText, NSet<char>(char(24)));
}

void NControl::AddUserCaptionButton(NCaptionButton* button)
{
    if (button == nullptr)
        return;
    // Ascending order keys; a new button goes after those of its own key.
    int at = captionButtons.GetCount();
    for (int i = 0; i < captionButtons.GetCount(); ++i)
        if (captionButtons[i]->order > button->order)
        {
            at = i;
            break;
        }
    captionButtons.Insert(at, button);
    button->owner = this;
    if (!button->hasOwnColorize)
        button->colorize = colorize;
}

bool NControl::IsShowCollapseButton() const
{
    return HasA(kCollapsable) && (standardCaptionButtons & 16) != 0;
}

void NControl::OnCollapseHandler(NOnNotifyParams&)
{
    SetCollapsed(NTypeStorage<char, char>(char(IsCollapsed() ? 0 : 1)));
}

void NControl::OnCloseHandler(NOnNotifyParams&)
{
    if (CanClose() != 0)
        Close();
}

void NControl::OnControlCaptionRHandler(NOnNotifyParams&)
{
    NWindowSystem* const system = System();
    if (!HasA(kHasSystemWindow) || system == nullptr)
        return;
    // Modifier bits of the system's button state: Command 16, Option 32, Shift 64.
    int const held = system->GetButtons();
    if ((held & 16) == 0 || (held & 64) == 0)
        return;
    if ((held & 32) != 0)
        GenerateControlStructure();
    else
        GenerateScreenshot();
}

NCaptionButton::NCaptionButton(NStringT<60> buttonName, NContent const& buttonContent, char switchable,
                               NTypeStorage<char, char> switchedState)
    : colorize(0x80, 0x80, 0x80, 0),
      name(buttonName),
      flags(kDefaultFlags | (switchable != 0 ? kKeepsState : 0u)),
      state(switchedState.Get()),
      stateStorage(switchedState.IsBound() ? switchedState.pointer : nullptr),
      content(buttonContent)
{
}

void NCaptionButton::ShowOn(NControl& control)
{
    decltype(&control.tags.slots[0]) free = nullptr;
    for (auto& slot : control.tags.slots)
    {
        if (slot.tag == kControlTag)
        {
            free = &slot;
            break;
        }
        if (slot.tag == -1 && free == nullptr)
            free = &slot;
    }
    if (free == nullptr)
        return;
    free->tag = kControlTag;
    free->kind = 1;
    free->value = static_cast<int64_t>(reinterpret_cast<intptr_t>(this));
}

NCaptionButton* NCaptionButton::OfControl(NControl const& control)
{
    for (auto const& slot : control.tags.slots)
        if (slot.tag == kControlTag)
            return reinterpret_cast<NCaptionButton*>(static_cast<intptr_t>(slot.value));
    return nullptr;
}
