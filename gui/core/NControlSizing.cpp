// Measuring, placing and resizing: minimal sizes bottom-up through the layouts, the
// first initialisation of a window, layout execution top-down, size changes, border
// drags and the system window's rectangle. Main thread.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NControl.h"
#include "gui/core/NControlRects.h"
#include "gui/core/NLayout.h"
#include "gui/core/NLayoutMath.h"
#include "gui/core/NRenderer.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"

namespace
{
using V = NVector2DT<int>;

NWindowSystem* System() noexcept
{
    return NWindowManager::System();
}

V Max(V a, V b) noexcept
{
    return V(std::max(a.x, b.x), std::max(a.y, b.y));
}

// The style's answers, or a style's neutral ones for a control without a style.
struct StyleOf
{
    NControl& c;
    NStyle* s;
    explicit StyleOf(NControl& c_) : c(c_), s(c_.GetWindowStyle()) {}
    int X(int v) const { return s != nullptr ? s->ConvertStandardX(v) : v; }
    int Y(int v) const { return s != nullptr ? s->ConvertStandardY(v) : v; }
    int ClientFromSize(NControl& o, char vertical, int v) const
    {
        return s != nullptr ? s->GetClientSizeFromSize(o, vertical, v) : v;
    }
    int SizeFromClient(NControl& o, char vertical, int v) const
    {
        return s != nullptr ? s->GetSizeFromClientSize(o, vertical, v) : v;
    }
};

int Width(NRectT<int> const& r) noexcept
{
    return r.right - r.left + 1;
}

int Height(NRectT<int> const& r) noexcept
{
    return r.bottom - r.top + 1;
}

// Positions that layouts placed may lie near the ends of the 32-bit range.
V Sum(V a, V b) noexcept
{
    return V(NLayoutMath::Sum(a.x, b.x), NLayoutMath::Sum(a.y, b.y));
}

// The screen a window is on: its own when it has a system window, else the main one.
NRectT<int> ScreenOf(NControl* window)
{
    NWindowSystem* const system = System();
    if (system == nullptr)
        return NRectT<int>(0, 0, -1, -1);
    if (window != nullptr && window->HasA(NControl::kHasSystemWindow))
        return system->GetControlScreenRect(*window);
    return system->GetScreenRect(nullptr);
}
} // namespace

// ---- virtual defaults ----

void NControl::GetMinimalClientAreaSize(int& width, int& height)
{
    width = 0;
    height = 0;
}

int NControl::GetPlasticClientSize(char, int)
{
    throw NException(NStringT<60>(), NStringT<60>("Service \"compute plastic control size\" is not implemented."), 1);
}

int NControl::DetectResizability()
{
    InitializeState();
    NControl* const client = clientLayoutChild;
    int bits = 0;
    if (client != nullptr && client->HasA(kVisible))
    {
        bits = client->DetectResizability();
        if (bits == 3)
            return 3;
    }
    for (NLayout* layout : layouts)
        bits |= layout->DetectResizability();
    return bits;
}

// ---- measuring ----

void NControl::SetDefaultSize()
{
    if (HasA(kSizeFollowsDetected))
        size = V();
}

void NControl::SetupDefaultSize()
{
    // Every control a layout places carries the client-layout flag.
    if (HasA(kClientLayoutChild) && HasA(kSizeFollowsDetected) && parent != nullptr)
        size = V();
    for (NControl* child : subControls)
        child->SetupDefaultSize();
}

NVector2DT<int> NControl::GetScreenSizeDPI()
{
    NControl* const window = topLevel != nullptr ? topLevel : this;
    NRectT<int> const screen = ScreenOf(window);
    NWindowSystem* const system = System();
    double factor = system != nullptr ? system->GetDPIFactor(*this) : 1.0;
    if (!(factor > 0.0))
        factor = 1.0;
    return V(int(std::lround(Width(screen) / factor)), int(std::lround(Height(screen) / factor)));
}

void NControl::PlasticAdaptSize(int& width, int& height)
{
    // Marked plastic for the search only, also when measuring throws.
    struct PlasticMark
    {
        NControl& c;
        bool was;
        ~PlasticMark() { c.SetA(NControl::kPlastic, was); }
    } const mark{*this, HasA(kPlastic)};
    SetA(kPlastic, true);
    struct Point
    {
        int w = 0;
        int h = 0;
    };
    StyleOf const look(*this);
    Point a;
    {
        int w = width;
        int h = 0;
        GetMinimalClientAreaSize(w, h);
        a.w = w;
        a.h = GetPlasticClientSize(0, w);
    }
    V const screen = GetScreenSizeDPI();
    // A screen reported empty still gives a shape rather than a division by zero.
    int const sw = std::max(screen.x, 1);
    int const sh = std::max(screen.y, 1);
    int const s = std::min(sw, sh);
    double const r = double(s) * plasticFactor / sh;
    Point b;
    b.h = GetPlasticClientSize(0, look.ClientFromSize(*this, 0, s));
    b.w = GetPlasticClientSize(1, b.h);
    auto deviation = [r](Point const& p) {
        double d = r * p.h / std::max(p.w, 1);
        if (d < 1.0)
            d = d > 0.0 ? 1.0 / d : 1e300;
        return d;
    };
    for (int round = 0; round < 4; ++round)
    {
        Point t;
        int tryWidth = int(std::rint((a.h + b.h) * r)) / 2;
        t.h = GetPlasticClientSize(0, tryWidth);
        t.w = GetPlasticClientSize(1, t.h);
        if (t.w == a.w || t.w == b.w)
        {
            tryWidth = (a.w + b.w) / 2;
            t.h = GetPlasticClientSize(0, tryWidth);
            t.w = GetPlasticClientSize(1, t.h);
        }
        if (deviation(a) > deviation(b))
            a = t;
        else
            b = t;
    }
    width = std::max(b.w, width);
    height = std::max(b.h, height);
}

void NControl::DetectMinimalSize()
{
    InitializeState();
    StyleOf const look(*this);
    if (look.s != nullptr)
        look.s->InitControl(*this);
    for (int i = 0; i < subControls.GetCount(); ++i)
        subControls[i]->DetectMinimalSize();

    int borderW = 0, borderH = 0, clientW = 0, clientH = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool const layoutsDefine = HasA(kLayoutsDefineMinimalSize);
    if (layoutsDefine)
        for (NLayout* layout : layouts)
            layout->GetMinSize(*this, borderW, borderH, clientW, clientH, left, top, right, bottom);

    if (minimalClientSize.x != 0)
        clientW = std::max(std::max(clientW, look.X(minimalClientSize.x) - borderW), 0);
    if (minimalClientSize.y != 0)
        clientH = std::max(std::max(clientH, look.Y(minimalClientSize.y) - borderH), 0);

    bool contributed = false;
    NControl* const client = clientLayoutChild;
    if (layoutsDefine && client != nullptr && client->HasA(kVisible))
    {
        contributed = true;
        if (client->HasA(kPlastic))
        {
            // One shape from the height it has, one from the width; the smaller growth wins.
            V fromHeight;
            fromHeight.y = std::max(clientH, client->minimalSize.y);
            fromHeight.x = look.SizeFromClient(
                *client, 0, client->GetPlasticClientSize(1, look.ClientFromSize(*client, 1, fromHeight.y)));
            fromHeight.x = std::max(fromHeight.x, clientW);
            V fromWidth;
            fromWidth.x = std::max(client->minimalSize.x, clientW);
            fromWidth.y = std::max(clientH, look.SizeFromClient(*client, 1,
                                                                client->GetPlasticClientSize(
                                                                    0, look.ClientFromSize(*client, 0, fromWidth.x))));
            auto growth = [&](V v) { return std::max(v.x - clientW, 0) + std::max(v.y - clientH, 0); };
            V const chosen = growth(fromHeight) < growth(fromWidth) ? fromHeight : fromWidth;
            clientW = chosen.x;
            clientH = chosen.y;
        }
        else
        {
            V const need = client->IsCollapsed() ? client->collapsedSize : client->minimalSize;
            clientW = std::max(clientW, need.x);
            clientH = std::max(clientH, need.y);
        }
        clientW += 2 * client->effectiveLayoutBorder.x;
        clientH += 2 * client->effectiveLayoutBorder.y;
    }

    bool hasFrame = false;
    V frameMinimal;
    for (NControl* child : subControls)
        if (child->HasA(kVisible) && child->HasA(kFrameControl))
        {
            hasFrame = true;
            frameMinimal = child->minimalSize;
        }

    if (HasA(kPositionedWiden))
        for (NControl* child : subControls)
            if (child->HasA(kVisible) && !child->HasA(kClientLayoutChild) && !child->HasA(kOverlayControl))
            {
                contributed = true;
                V const shown = child->GetEffectiveSize();
                clientW = std::max(clientW, child->position.x + shown.x);
                clientH = std::max(clientH, child->position.y + shown.y);
            }

    bool ownAreaSet = false;
    if (HasA(kPlasticAdaptSize))
    {
        int w = clientW;
        int h = clientH;
        PlasticAdaptSize(w, h);
        clientW = std::max(clientW, w);
        clientH = std::max(clientH, h);
    }
    else
    {
        int w = 0;
        int h = 0;
        GetMinimalClientAreaSize(w, h);
        clientW = std::max(clientW, w);
        clientH = std::max(clientH, h);
        ownAreaSet = w != 0 && h != 0;
    }
    // Margins are the parts of gaps that only something in the client area would need.
    if (!ownAreaSet && !contributed)
    {
        borderW -= left + right;
        borderH -= top + bottom;
    }

    V total(borderW + clientW, borderH + clientH);
    V minimal = total;
    if (look.s != nullptr)
    {
        total = Max(total, look.s->GetMinimalClientSize(*this));
        minimal = look.s->ClientAreaSizeToSize(*this, total, 0);
    }
    if (IsCollapsed())
    {
        if (look.s != nullptr)
            collapsedSize = look.s->GetCollapsedControlSize(*this);
        minimal = Max(minimal, collapsedSize);
    }
    if (hasFrame)
        minimal = Max(minimal, frameMinimal);
    PostProcessMinimalSize(minimal);
    if (maximalSize.x != kNoLimit)
        minimal.x = std::min(minimal.x, look.X(maximalSize.x));
    if (maximalSize.y != kNoLimit)
        minimal.y = std::min(minimal.y, look.Y(maximalSize.y));

    bool const constant = HasA(kConstantSize);
    if (HasA(kAutoDetectMinimalSizeX) && !constant)
        minimalSize.x = minimal.x;
    else
        minimal.x = minimalSize.x;
    if (HasA(kAutoDetectMinimalSizeY) && !constant)
        minimalSize.y = minimal.y;
    else
        minimal.y = minimalSize.y;
    if (HasA(kLayoutRatioFromMinimalSize))
        layoutRatio = minimalSize;

    if (!HasA(kSizeFollowsDetected))
        return;
    V next(HasA(kShrinkWidth) ? minimal.x : std::max(minimal.x, size.x),
           HasA(kShrinkHeight) ? minimal.y : std::max(minimal.y, size.y));
    if (IsTopLevel() && HasB(kDetectResizability) && !HasA(kKeepResizability))
    {
        int const bits = DetectResizability();
        if ((bits & 1) == 0)
            next.x = minimal.x;
        if ((bits & 2) == 0)
            next.y = minimal.y;
    }
    SetSize(next);
}

void NControl::RedetectMinimalSizeAndSetSizeToMinimum(char setSize)
{
    V const before = GetEffectiveSize();
    if (HasA(kSizeFollowsDetected))
        size = V();
    SetA(kMinimalSizeDetected, false);
    NControl* const window = topLevel != nullptr ? topLevel : this;
    bool const initialized = window->HasA(kFirstInitialized);
    window->SetA(kFirstInitialized, false);
    try
    {
        DetectMinimalSize();
    }
    catch (...)
    {
        window->SetA(kFirstInitialized, initialized);
        throw;
    }
    window->SetA(kFirstInitialized, initialized);
    if (setSize != 0)
        SetSize(Max(before, GetEffectiveSize()));
}

// ---- first initialisation and layout execution ----

void NControl::FirstInitialize()
{
    for (;;)
    {
        if (HasA(kFirstInitializing))
            return;
        SetA(kFirstInitializing, true);
        SetA(kFirstInitialized, false);
        NWindowSystem* const system = HasA(kHasSystemWindow) ? System() : nullptr;
        try
        {
            if (system != nullptr)
                system->InitializeWindowControl(*this);
            if (controlType != NControlType::kNobackground && controlType != NControlType::kWindow &&
                controlType != NControlType::kMenu)
                controlType = NControlType::kWindow;
            bool positionLoaded = false;
            if (HasB(kAutoSaveState) && !HasB(kStateLoaded))
            {
                SetB(kStatePlacedWindow, false);
                LoadState();
                SetB(kStateLoaded, true);
                positionLoaded = HasB(kStatePlacedWindow);
            }
            NStyle* const fetched = GetWindowStyle();
            if (IsCollapsed() && fetched != nullptr)
                collapsedSize = fetched->GetCollapsedControlSize(*this);
            ActualiseControlChain();
            if ((HasA(kAutoDetectMinimalSizeX) || HasA(kAutoDetectMinimalSizeY)) && !HasA(kMinimalSizeDetected))
            {
                SetupDefaultSize();
                DetectMinimalSize();
                SetA(kMinimalSizeDetected, true);
                if (HasB(kDetectResizability))
                {
                    int const bits = DetectResizability();
                    SetB(kResizableX, (bits & 1) != 0);
                    SetB(kResizableY, (bits & 2) != 0);
                }
            }
            SetA(kFirstInitialized, true);
            SetB(kFirstInitializedOnce, true);
            if (system != nullptr && system->IsMaximized(*this))
            {
                bool const x = HasB(kResizableX);
                bool const y = HasB(kResizableY);
                bool const maximiseButton = (standardCaptionButtons & 2) != 0;
                if (x != y || (x && y && (!maximiseButton || IsCollapsed())))
                {
                    ClearCapturePath();
                    system->UnMaximize(*this);
                    resizingSides = 0;
                    SetB(kResizeOrMoveRunning, false);
                    SetB(kMoveRunning, false);
                }
            }
            if (HasB(kMoveToScreenCenter))
            {
                if (!positionLoaded && System() != nullptr)
                {
                    NRectT<int> const screen = ScreenOf(ownerWindow);
                    V const shown = GetEffectiveSize();
                    position = V(std::max(0, (screen.left + screen.right) / 2 - shown.x / 2),
                                 std::max(0, (screen.top + screen.bottom) / 2 - shown.y / 2));
                    if (system != nullptr)
                        system->SetPosition(*this, position);
                }
                SetB(kMoveToScreenCenter, false);
            }
            if (GetWindowStyle() != fetched)
            {
                SetA(kFirstInitializing, false);
                continue;
            }
            InitializeAllControls();
        }
        catch (...)
        {
            SetA(kFirstInitializing, false);
            throw;
        }
        SetA(kFirstInitializing, false);
        Invalidate();
        if (HasA(kHasSystemWindow))
            UpdateSystemWindowPositionAndSize();
        UpdateCursor();
        return;
    }
}

void NControl::InitializeAllControls()
{
    if (topLevel == nullptr || !topLevel->HasA(kFirstInitialized))
        return;
    InitializeControl();
    for (int i = 0; i < subControls.GetCount(); ++i)
        if (subControls[i]->HasA(kVisible))
            subControls[i]->InitializeAllControls();
    SetA(kInitialized, true);
}

void NControl::InitializeControl()
{
    InitializeState();
    for (NCaptionButton* button : captionButtons)
        button->InitializeControl();
    if (NStyle* const s = GetWindowStyle())
        s->InitControl(*this);
    if (topLevel != nullptr && topLevel->renderer != nullptr)
        topLevel->renderer->InitControl(*this);
    SetA(kStyleInitialized, true);
    ExecuteLayout();
    V const shown = GetEffectiveSize();
    if (IsTopLevel() || parent == nullptr)
    {
        hitRect = NRectT<int>(0, 0, shown.x - 1, shown.y - 1);
        return;
    }
    NRectT<int> r = GetRect();
    if (!HasA(kOverlayControl))
        r = NControlRects::Intersection(r, HasA(kClientLayoutChild) ? parent->clientRectBeforeLayouts
                                                                    : parent->clientRect);
    r = NControlRects::Intersection(r, parent->hitRect);
    V const corner = GetCorner();
    using NLayoutMath::Diff;
    hitRect = NRectT<int>(Diff(r.left, corner.x), Diff(r.top, corner.y), Diff(r.right, corner.x),
                          Diff(r.bottom, corner.y));
}

void NControl::ExecuteLayout()
{
    if (!HasA(kVisible))
        return;
    V const shown = GetEffectiveSize();
    // A style that draws no border or caption leaves the whole control as client area.
    clickRect = NRectT<int>(0, 0, shown.x - 1, shown.y - 1);
    clientRect = clickRect;
    NStyle* const s = GetWindowStyle();
    if (s != nullptr)
        s->SetupControlClientArea(*this, clickRect, clientRect);
    clientRectBeforeLayouts = clientRect;
    originInWindow = IsTopLevel() || parent == nullptr ? V() : Sum(parent->originInWindow, GetCorner());
    if (s != nullptr)
        for (NControl* child : subControls)
            if (child->IsCollapsed())
                child->collapsedSize = s->GetCollapsedControlSize(*child);
    NRectT<int> r = clientRect;
    for (int i = 0; i < layouts.GetCount(); ++i)
        r = layouts[i]->ExecuteLayout(*this, r);
    clientRect = r;
    clickRect = NControlRects::Intersection(clickRect, clientRect);
    if (clientLayoutChild != nullptr)
        clientLayoutChild->LayoutItself(clientRect);
}

void NControl::LayoutItself(NRectT<int> const& rect)
{
    // Layouts limit their sums to the 32-bit range, so the rectangle may reach its ends:
    // positions and sizes are formed in 64 bits and limited back.
    using NLayoutMath::Clamp;
    int64_t const left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    int64_t const bx = effectiveLayoutBorder.x, by = effectiveLayoutBorder.y;
    int64_t const innerW = right - left + 1 - 2 * bx;
    int64_t const innerH = bottom - top + 1 - 2 * by;
    bool const ratioX = HasA(kLayoutSaveRatioX);
    bool const ratioY = HasA(kLayoutSaveRatioY);
    if (ratioX && ratioY && minimalSize.x >= 1 && minimalSize.y >= 1)
    {
        // Kept in the aspect of the minimal size, as large as fits, centred.
        int64_t const availW = std::max<int64_t>(innerW, 0);
        int64_t const availH = std::max<int64_t>(innerH, 0);
        size = V(Clamp(std::min(availW, NLayoutMath::MulDiv(minimalSize.x, availH, minimalSize.y))),
                 Clamp(std::min(availH, NLayoutMath::MulDiv(minimalSize.y, availW, minimalSize.x))));
        position = V(Clamp(std::max(left + bx, (left + right) / 2 - (int64_t(size.x) + 1) / 2)),
                     Clamp(std::max(top + by, (top + bottom) / 2 - (int64_t(size.y) + 1) / 2)));
    }
    else if (layoutPlacement == 16 || ratioX || ratioY)
    {
        position = V(Clamp(left + bx), Clamp(top + by));
        size = V(Clamp(innerW), Clamp(innerH));
    }
    else
    {
        V const shown = GetEffectiveSize();
        if (layoutRatio.x != 0 || HasA(kPlastic))
        {
            position.x = Clamp(left + bx);
            size.x = Clamp(innerW);
        }
        else if ((layoutPlacement & 1) != 0)
            position.x = Clamp(left + bx);
        else if ((layoutPlacement & 2) != 0)
            position.x = Clamp(right + 1 - bx - shown.x);
        else
            position.x = Clamp(left + (right + 1 - left - shown.x) / 2);
        if (layoutRatio.y != 0 || HasA(kPlastic))
        {
            position.y = Clamp(top + by);
            if (!IsCollapsed())
                size.y = Clamp(innerH);
        }
        else if ((layoutPlacement & 4) != 0)
            position.y = Clamp(top + by);
        else if ((layoutPlacement & 8) != 0)
            position.y = Clamp(bottom + 1 - by - shown.y);
        else
            position.y = Clamp(top + (bottom + 1 - top - shown.y) / 2);
    }
    originInWindow = parent != nullptr ? Sum(parent->originInWindow, GetCorner()) : V();
}

void NControl::ClearLayouts()
{
    while (layouts.GetCount() > 0)
        layouts.Delete(layouts.GetCount() - 1);
}

// ---- size changes ----

void NControl::ReInitializeAfterResize()
{
    if (topLevel == nullptr || !topLevel->HasA(kFirstInitialized))
        return;
    if (IsTopLevel())
        FirstInitialize();
    else if (IsVisible())
    {
        Invalidate();
        InitializeAllControls();
    }
}

void NControl::SetSize(NVector2DT<int> newSize)
{
    if (newSize == size)
        return;
    size = newSize;
    if (IsTopLevel())
    {
        if (HasA(kHasSystemWindow) && !NWindowSwitches::AllowWindowsBiggerThanScreen)
        {
            NRectT<int> const screen = ScreenOf(this);
            if (NControlRects::IsValid(screen))
                size = V(std::min(size.x, Width(screen)), std::min(size.y, Height(screen)));
        }
        if (HasA(kFirstInitialized))
        {
            FirstInitialize();
            if (HasA(kHasSystemWindow))
                UpdateSystemWindowPositionAndSize();
        }
        return;
    }
    if (topLevel == nullptr || !topLevel->HasA(kFirstInitialized))
        return;
    if (parent != nullptr && HasA(kClientLayoutChild))
    {
        parent->InitializeAllControls();
        parent->Invalidate();
    }
    else
        Invalidate();
}

void NControl::SetConstantSize(NVector2DT<int> newSize)
{
    SetB(kResizableX, false);
    SetB(kResizableY, false);
    SetB(kDetectResizability, false);
    SetA(kAutoDetectMinimalSizeX, false);
    SetA(kAutoDetectMinimalSizeY, false);
    SetA(kConstantSize, true);
    SetSize(newSize);
    minimalSize = newSize;
}

void NControl::AcceptResize(NVector2DT<int> newSize)
{
    V const before = GetEffectiveSize();
    if (newSize.x < 1 || newSize.y < 1)
        newSize = minimalSize;
    else if (newSize == size)
        return;
    else if (!IsCollapsed())
        newSize = Max(newSize, minimalSize);
    if (newSize == size)
        return;
    size = newSize;
    ReInitializeAfterResize();
    // A system window hears of its size when its rectangle is updated, once.
    if (!HasA(kHasSystemWindow))
        AfterChangeSize(before, GetEffectiveSize());
}

// ---- the system window's rectangle ----

void NControl::UpdateWindowPositionAndSize(char resize)
{
    NWindowSystem* const system = System();
    if (!HasA(kHasSystemWindow) || system == nullptr)
        return;
    NRectT<int> const r = system->GetPositionAndSize(*this);
    position = V(r.left, r.top);
    if (resize == 0)
        return;
    V const given(Width(r), Height(r));
    if (IsCollapsed())
    {
        if (given == collapsedSize)
            return;
        collapsedSize = given;
    }
    else
        SetSize(Max(given, minimalSize));
    ReInitializeAfterResize();
}

void NControl::UpdateSystemWindowPositionAndSize()
{
    if (!HasA(kHasSystemWindow))
        return;
    NWindowSystem* const system = System();
    if (system == nullptr)
        return;
    bool expected = false;
    if (!updatingSystemWindow.compare_exchange_strong(expected, true))
        return;
    try
    {
        V const shown = GetEffectiveSize();
        NRectT<int> r(position.x, position.y, position.x + shown.x - 1, position.y + shown.y - 1);
        NRectT<int> const screen = system->GetControlScreenRect(*this);
        if (!NWindowSwitches::AllowWindowsBiggerThanScreen && NControlRects::IsValid(screen) &&
            !NControlRects::Contains(screen, r))
        {
            // Per axis: pulled back from the far edge first, so a window larger than the
            // screen keeps its near edge on it.
            auto const pullIn = [](int& low, int& high, int screenLow, int screenHigh) {
                int const back = std::max(0, high - screenHigh);
                low -= back;
                high -= back;
                int const on = std::max(0, screenLow - low);
                low += on;
                high += on;
            };
            pullIn(r.left, r.right, screen.left, screen.right);
            pullIn(r.top, r.bottom, screen.top, screen.bottom);
            r = NControlRects::Intersection(r, screen);
        }
        // Like a new system window, at least 16 x 16: a window measured to nothing stays one
        // that can be seen and clicked.
        V const stepped = WindowSizeFor(V(Width(r), Height(r)));
        r.right = r.left + stepped.x - 1;
        r.bottom = r.top + stepped.y - 1;
        position = V(r.left, r.top);
        bool const changed = !(stepped == shown);
        if (changed)
        {
            if (IsCollapsed())
                collapsedSize = stepped;
            else
                size = stepped;
        }
        // A rectangle the window system already has is not handed over again.
        NRectT<int> const held = system->GetPositionAndSize(*this);
        if (!(held.left == r.left && held.top == r.top && held.right == r.right && held.bottom == r.bottom))
            system->SetPositionAndSize(*this, r);
        AfterChangeSize(stepped, stepped);
        if (changed && HasA(kFirstInitialized))
            ReInitializeAfterResize();
    }
    catch (...)
    {
        updatingSystemWindow = false;
        throw;
    }
    updatingSystemWindow = false;
}

void NControl::SetWindowPosition(NVector2DT<int> const& point)
{
    if (!HasA(kHasSystemWindow))
        return;
    if (NWindowSystem* const system = System())
        system->SetPosition(*this, point);
}

void NControl::SetWindowPositionAndSize(NRectT<int> const& rect)
{
    position = V(rect.left, rect.top);
    AcceptResize(V(Width(rect), Height(rect)));
    UpdateSystemWindowPositionAndSize();
}

// ---- border drags ----

int NControl::StartResize(NVector2DT<int> point, NSet<char> sides)
{
    NWindowSystem* const system = System();
    if (system != nullptr && HasA(kHasSystemWindow) && system->IsMaximized(*this))
        return 0;
    ClearCapturePath();
    if (mouseOverChild != nullptr)
        mouseOverChild->LetMouseLeave();
    int const edges = sides.GetValue();
    V const shown = GetEffectiveSize();
    resizeDistance = V((edges & 3) != 0 ? shown.x - point.x : 0, (edges & 12) != 0 ? shown.y - point.y : 0);
    resizeAnchor = V((edges & 1) != 0 ? point.x : 0, (edges & 4) != 0 ? point.y : 0);
    if (system != nullptr && HasA(kHasSystemWindow))
    {
        NRectT<int> const r = system->GetPositionAndSize(*this);
        if (NControlRects::IsValid(r))
            position = V(r.left, r.top);
    }
    resizingSides = uint8_t(edges);
    ActualiseResizingPos(point);
    bool const live = system == nullptr || (system->GetCapabilities() & NWindowSystem::kResizesLive) != 0;
    if (!live)
    {
        V const s = ModifyResize(V(resizeRect[2], resizeRect[3]));
        resizeRect[2] = s.x;
        resizeRect[3] = s.y;
        system->DrawResizeRect(*this, resizeRect[0], resizeRect[1], resizeRect[2], resizeRect[3], 1);
    }
    SetB(kResizeOrMoveRunning, true);
    SetCapture();
    return 1;
}

void NControl::ActualiseResizingPos(NVector2DT<int> point)
{
    StyleOf const look(*this);
    // One axis: a dragged low edge keeps its offset to the pointer and stops at the minimal
    // length, a dragged high edge follows the pointer; then the axis' limits.
    struct Axis
    {
        int at;
        int length;
    };
    auto const axis = [this](int lowSide, int highSide, int at, int length, int minimal, int maximal, int anchor,
                             int distance, int pointer, bool resizable) {
        Axis a{at, length};
        if ((resizingSides & lowSide) != 0)
        {
            a.at = at + pointer - anchor;
            a.length = length - (pointer - anchor);
            if (a.length < minimal)
            {
                a.length = minimal;
                a.at = at + length - minimal;
            }
        }
        else if ((resizingSides & highSide) != 0)
            a.length = distance + pointer;
        if (!resizable)
            a.length = std::min(a.length, minimal);
        else if (maximal != kNoLimit)
            a.length = std::min(a.length, maximal);
        a.length = std::max(a.length, minimal);
        return a;
    };
    Axis const x =
        axis(1, 2, position.x, size.x, minimalSize.x, maximalSize.x != kNoLimit ? look.X(maximalSize.x) : kNoLimit,
             resizeAnchor.x, resizeDistance.x, point.x, HasB(kResizableX));
    Axis const y =
        axis(4, 8, position.y, size.y, minimalSize.y, maximalSize.y != kNoLimit ? look.Y(maximalSize.y) : kNoLimit,
             resizeAnchor.y, resizeDistance.y, point.y, HasB(kResizableY));
    resizeRect[0] = x.at;
    resizeRect[1] = y.at;
    resizeRect[2] = x.length;
    resizeRect[3] = y.length;
}

void NControl::ApplyResizeRect()
{
    V const s = ModifyResize(V(resizeRect[2], resizeRect[3]));
    if (HasB(kHostedInSystemParent))
    {
        SetSize(s);
        return;
    }
    position = V(resizeRect[0], resizeRect[1]);
    AcceptResize(s);
    UpdateSystemWindowPositionAndSize();
}
