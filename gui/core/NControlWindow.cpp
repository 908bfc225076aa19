#include <algorithm>

#include "gui/core/NControl.h"
#include "gui/core/NRenderer.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"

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
    SetB(kViewOnly, viewOnly != 0);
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
