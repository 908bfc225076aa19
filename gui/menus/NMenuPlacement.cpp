/*
 * Finds the desktop and screen a menu is placed against and fits it there; both screen lookups
 * fall back to MainScreen, which ends in a very large rectangle, so callers always get a non-empty
 * one.
 */
#include "gui/menus/NMenuPlacement.h"

#include <algorithm>

#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"

namespace
{
// Where no screen is known, a menu is as large as its rows make it.
constexpr int kNoScreen = 1 << 20;

NRectT<int> MainScreen(NWindowSystem* system)
{
    NRectT<int> r(0, 0, -1, -1);
    if (system != nullptr)
        r = system->GetScreenRect(nullptr);
    return r.IsEmpty() ? NRectT<int>(0, 0, kNoScreen - 1, kNoScreen - 1) : r;
}
} // namespace

namespace nmenu
{
NControl& DesktopOf(NControl& parent)
{
    if (parent.windowsModule != nullptr && parent.windowsModule->desktop != nullptr)
        return *parent.windowsModule->desktop;
    NControl* c = &parent;
    while (c->GetParent() != nullptr)
        c = c->GetParent();
    return *c;
}

NRectT<int> ScreenOf(NControl& control)
{
    NWindowSystem* const system = NWindowManager::System();
    if (system != nullptr && control.HasA(NControl::kHasSystemWindow))
    {
        NRectT<int> const r = system->GetControlScreenRect(control);
        if (!r.IsEmpty())
            return r;
    }
    return MainScreen(system);
}

NRectT<int> ScreenAt(NVector2DT<int> point)
{
    NWindowSystem* const system = NWindowManager::System();
    if (system != nullptr)
    {
        NRectT<int> const r = system->GetScreenRect(&point);
        if (!r.IsEmpty())
            return r;
    }
    return MainScreen(system);
}

NVector2DT<int> Clamp(NVector2DT<int> p, NVector2DT<int> size, NRectT<int> const& screen)
{
    // A box 200 wide at x 1800 on a screen ending at 1919 reaches 1999, 80 too far, and moves to
    // 1720. The left and top edges are applied last, so an oversized box starts there.
    int x = p.x - std::max(0, p.x + size.x - 1 - screen.right);
    int y = p.y - std::max(0, p.y + size.y - 1 - screen.bottom);
    return NVector2DT<int>(std::max(x, screen.left), std::max(y, screen.top));
}

int CeilDiv(int a, int b)
{
    // The sum is formed in 64 bits so it cannot overflow; CeilDiv(7, 3) is 9 / 3 = 3.
    return b > 0 ? int((int64_t(a) + b - 1) / b) : 0;
}

int Saturate(int64_t value)
{
    return int(std::min<int64_t>(value, NControl::kNoLimit));
}
} // namespace nmenu
