// The zoomer's children, view arithmetic and zoom operations.

#include "gui/widgets/NZoomer.h"

#include <algorithm>
#include <cmath>

#include "gui/basics/NButton.h"
#include "gui/basics/NScrollBar.h"
#include "gui/core/NLayout.h"
#include "params/values/NContent.h"

namespace
{
// The bar's page is limited to 1..kBarSpan; a page of kBarSpan shows everything.
constexpr double kBarSpan = 1073741824.0;
// The least positive double: "more than the minimal page" must not hold for equal sizes.
constexpr double kTiny = 2.3e-308;

// Assembles a click handler from its three parts. The method pointer is converted to the handler's
// common type, so the caller stub has to be the one instantiated for the same T.
template <class T>
NZoomer::ClickHandler Handler(T* target, void (T::*method)(NOnClickParams&))
{
    NZoomer::ClickHandler h;
    h.target = target;
    h.method = static_cast<NZoomer::ClickHandler::Method>(method);
    h.caller = &NZoomer::ClickHandler::StubOwner<T>::Caller;
    return h;
}

// Bind, write or unbind as the setters of shared values do; true when the binding or
// the value in use changed.
template <class T, class A>
bool Rebind(NTypeStorage<T, A>& own, NTypeStorage<T, A> const& given)
{
    // Binding compares addresses, not values: giving the pointer already in use counts as no
    // change, even if the variable behind it has been written since.
    if (given.IsBound())
    {
        if (own.pointer == given.pointer)
            return false;
        own.pointer = given.pointer;
        return true;
    }
    if (given.isSet)
    {
        // The value is written through the pointer in use, so a bound outside variable receives it
        // and the binding stays.
        if (own.Get() == given.value)
            return false;
        own.Get() = given.value;
        own.isSet = true;
        return true;
    }
    if (!own.IsBound())
        return false;
    // An empty storage ends the binding. The own value comes back as it was last stored, not as a
    // copy of the outside variable.
    own.pointer = &own.value;
    return true;
}
} // namespace

NZoomer::NZoomer(NControl& parent_, NStringT<60> const& id_) : NControl(parent_, id_)
{
    Init(0.0, 1.0, 0.1);
}

NZoomer::NZoomer(NControl& parent_, NStringT<60> const& id_, NOrientation::Enum orientation, double minimum,
                 double maximum, NSet<char> buttons, double minimalPage)
    : NControl(parent_, id_)
{
    // The order matters: Init sets the range, view and lock that the children rely on, and
    // Actualise then needs the children to exist.
    Init(minimum, maximum, minimalPage);
    CreateChildren(orientation, buttons);
    Actualise(0);
}

NZoomer::~NZoomer() = default;

void NZoomer::Init(double minimum, double maximum, double minimalPage)
{
    rangeMinimum = minimum;
    rangeMaximum = maximum;
    viewStart.Get() = minimum;
    viewSize.Get() = maximum - minimum;
    minimalPageSize = minimalPage;
    zoomFactor = 0.8;
    lock.Get() = 0;
    zoomDelegated = false;
    SetA(kTabStop, false);
    controlType = NControlType::kEmpty;
}

// Creates just what is missing, so a repeated call adds buttons without doubling the existing
// ones.
void NZoomer::CreateChildren(NOrientation::Enum orientation, NSet<char> buttons)
{
    if (scrollBar == nullptr)
    {
        scrollBar = new NScrollBar(*this, NStringT<60>("ScrollBar"), orientation, 0, 100, 0, 10);
        SetClientLayout(scrollBar);
        scrollBar->SetA(kUseParentHelp, true);
        scrollBar->OnChange.Add(this, &NZoomer::OnScroll);
    }
    // Asked of the bar rather than taken from the argument: if the bar existed already, the
    // buttons follow its orientation.
    char const horizontal = char(scrollBar->IsHorizontal() ? 1 : 0);
    if (buttons.Contains(kZoomDefaultButton) && zoomDefaultButton == nullptr)
        zoomDefaultButton = CreateButton(*this, horizontal, NStringT<60>("ZoomDefault"), NStdIcon::kZoomdefault,
                                         Handler(this, &NZoomer::OnZoomDefaultHandler), nullptr);
    if (buttons.Contains(kZoomOutButton) && zoomOutButton == nullptr)
        zoomOutButton = CreateButton(*this, horizontal, NStringT<60>("ZoomOut"), NStdIcon::kZoomout,
                                     Handler(this, &NZoomer::OnZoomOutHandler), nullptr);
    if (buttons.Contains(kZoomInButton) && zoomInButton == nullptr)
        zoomInButton = CreateButton(*this, horizontal, NStringT<60>("ZoomIn"), NStdIcon::kZoomin,
                                    Handler(this, &NZoomer::OnZoomInHandler), nullptr);
    if (buttons.Contains(kLockButton) && zoomLockButton == nullptr)
        zoomLockButton = CreateButton(*this, horizontal, NStringT<60>("ZoomLock"), NStdIcon::kLock,
                                      Handler(this, &NZoomer::OnZoomLockHandler), &lock.Get());
}

// The border is widened along the direction of the bar, and the button goes to the right end of a
// horizontal bar or the bottom of a vertical one. A given toggle is used by address, so it must
// stay alive for as long as the button refers to it.
NButton* NZoomer::CreateButton(NControl& parent_, char horizontal, NStringT<60> const& id_, NStdIcon::Enum icon,
                               ClickHandler handler, char* toggle)
{
    NContent content(icon, NSet<unsigned char>());
    NContentData& data = content.Modify();
    if (horizontal != 0)
    {
        data.borderX = 4;
        data.SetFlag(NContentData::borderXSet);
    }
    else
    {
        data.borderY = 4;
        data.SetFlag(NContentData::borderYSet);
    }
    auto* const button = new NButton(parent_, id_, content, handler);
    button->controlType = NControlType::kNobackground;
    button->SetA(kTabStop, false);
    button->SetA(kUseParentHelp, true);
    button->layoutPlacement = 0;
    if (toggle != nullptr)
    {
        button->SetFlag(NButton::kSwitchable, true);
        button->switchedState = NTypeStorage<char, char>(toggle);
        button->SetSecondaryContentColor(NStdColor::kRed);
        // The red look is the secondary content, shown while the same toggle is on.
        button->secondary = NTypeStorage<char, char>(toggle);
    }
    auto* const side = new NLayoutSide(parent_, horizontal != 0 ? NSide::kRight : NSide::kBottom);
    side->Add(*button);
    return button;
}

void NZoomer::NotifyChange()
{
    ExecuteOnChangeImmediately();
}

// The common last step of the view changes: it limits the view to the range, then derives the bar
// and the buttons from it and notifies at the end, when they agree. The limited values are written
// back through the storages, so bound variables of the owner change too.
void NZoomer::Actualise(char notify)
{
    double const range = rangeMaximum - rangeMinimum;
    double& width = viewSize.Get();
    double& start = viewStart.Get();
    // The minimal page is applied last and wins when the range itself is smaller. A NaN width
    // becomes the full range, because the comparison in min fails.
    width = std::max(minimalPageSize, std::min(range, width));
    // Depends on the width just limited. For range 0..1 and width 0.5, a start of 0.8 is moved
    // back to 0.5.
    start = std::max(rangeMinimum, std::min(rangeMaximum - width, start));
    viewSize.isSet = true;
    viewStart.isSet = true;
    if (scrollBar != nullptr)
    {
        // A range of practically no extent would give a huge or infinite scale, so the plain unit
        // count is used instead.
        double const scale = std::fabs(range) >= 1e-10 ? kBarUnits / range : double(kBarUnits);
        // Away from zero on ties; NaN and overflow end at the limits.
        double const page = std::clamp(std::round(std::max(scale * width, 1.0)), 1.0, kBarSpan);
        // For range 0..1, width 0.5 and start 0.25, the page is 536870911.5 rounded to 536870912,
        // and the position 268435455.75 cut to 268435455.
        double const at = std::clamp(std::trunc(scale * (start - rangeMinimum)), 0.0, kBarSpan - page);
        // The bar's fields are set directly instead of through its SetPosition, so its change
        // handler OnScroll is not entered from here.
        scrollBar->minimum = 0;
        scrollBar->maximum = kBarUnits;
        scrollBar->pageSize = std::isnan(page) ? 1 : int32_t(page);
        scrollBar->position = std::isnan(at) ? 0 : int32_t(at);
        bool const needed = page < kBarSpan;
        if (scrollBar->HasBarFlag(NScrollBar::kHideWhenUnneeded))
            scrollBar->SetVisible(char(needed));
        else
            scrollBar->SetEnabled(char(needed));
        scrollBar->Invalidate();
    }
    bool const locked = IsLocked();
    // Zooming in needs a view above the minimal page, zooming out or to default one below the full
    // range. A lock turns these three buttons off; the lock button is left alone so that it can be
    // released.
    if (zoomInButton != nullptr)
        zoomInButton->SetEnabled(char(width > minimalPageSize + kTiny && !locked));
    bool const canGrow = width < (rangeMaximum - kTiny) - rangeMinimum && !locked;
    if (zoomOutButton != nullptr)
        zoomOutButton->SetEnabled(char(canGrow));
    if (zoomDefaultButton != nullptr)
        zoomDefaultButton->SetEnabled(char(canGrow));
    if (notify != 0)
        NotifyChange();
}

// Stores the four numbers first and limits them together, so a new range is not checked against
// the old view.
void NZoomer::SetAll(double minimum, double maximum, double start, double width, char notify)
{
    rangeMinimum = minimum;
    rangeMaximum = maximum;
    viewStart.Get() = start;
    viewSize.Get() = width;
    viewStart.isSet = true;
    viewSize.isSet = true;
    Actualise(notify);
}

void NZoomer::SetLocked(NTypeStorage<char, char> given, char notify)
{
    // Both are remembered before rebinding, so that the button is repainted when either the
    // address or the value in use has changed.
    char* const before = lock.pointer;
    char const beforeValue = lock.Get();
    if (Rebind(lock, given))
        Actualise(notify);
    if (zoomLockButton != nullptr)
    {
        zoomLockButton->SetFlag(NButton::kSwitchable, true);
        // The button must follow the lock's present address, or it would go on showing and
        // switching the former variable.
        zoomLockButton->switchedState = NTypeStorage<char, char>(lock.pointer);
        zoomLockButton->secondary = NTypeStorage<char, char>(lock.pointer);
        if (before != lock.pointer || beforeValue != lock.Get())
            zoomLockButton->Invalidate();
    }
}

void NZoomer::SetPosition(NTypeStorage<double, double> start, char notify)
{
    if (Rebind(viewStart, start))
        Actualise(notify);
}

void NZoomer::SetPageSize(NTypeStorage<double, double> width, char notify)
{
    if (Rebind(viewSize, width))
        Actualise(notify);
}

// The owner's handlers are expected to change the view size; the start is then worked out from the
// old view. If 0..10 shrinks to size 8, the start becomes 0 + (10 - 8) / 2 = 1, whatever start the
// handlers left. The caller limits the result.
void NZoomer::RequestCentred(NEvent<NOnNotifyParams, NHandlerNoAdditionals>& request)
{
    double const start = viewStart.Get();
    double const width = viewSize.Get();
    request.ExecuteImmediately(NOnNotifyParams(this, 0));
    viewStart.Get() = start + (width - viewSize.Get()) / 2.0;
}

void NZoomer::ZoomIn(char notify, char force)
{
    if (IsLocked() && force == 0)
        return;
    double& start = viewStart.Get();
    double& width = viewSize.Get();
    if (zoomDelegated)
        RequestCentred(OnZoomInRequest);
    else
    {
        // Start moves first, as it needs the old width. With a factor of 0.8, a view from 0 of
        // width 10 becomes one from 1 of width 8, with the centre still at 5.
        start = start + width * (0.5 - 0.5 * zoomFactor);
        width = width * zoomFactor;
    }
    Actualise(notify);
}

void NZoomer::ZoomOut(char notify, char force)
{
    if (IsLocked() && force == 0)
        return;
    double& start = viewStart.Get();
    double& width = viewSize.Get();
    if (zoomDelegated)
        RequestCentred(OnZoomOutRequest);
    else
    {
        // The reverse order of ZoomIn: start is computed from the new width. From 1 with width 8,
        // the width becomes 10 and the start 1 - 10 * 0.2 / 2 = 0.
        width = width / zoomFactor;
        start = start - width * (1.0 - zoomFactor) / 2.0;
    }
    Actualise(notify);
}

void NZoomer::ZoomInAtPos(double at, char notify, char force)
{
    if (IsLocked() && force == 0)
        return;
    if (zoomDelegated)
    {
        // The request carries no position, and the view, bar and buttons are not brought up to
        // date here, unlike in ZoomIn.
        OnZoomInRequest.ExecuteImmediately(NOnNotifyParams(this, 0));
        return;
    }
    // The distance from at to the start shrinks with the view. For a view from 0 of width 10 and
    // at = 4, the new start is 0.8 and the width 8, so 4 still lies at 40 percent. Limiting in
    // Actualise may shift this near the ends of the range.
    viewStart.Get() = at + (viewStart.Get() - at) * zoomFactor;
    viewSize.Get() = viewSize.Get() * zoomFactor;
    Actualise(notify);
}

void NZoomer::ZoomOutAtPos(double at, char notify, char force)
{
    if (IsLocked() && force == 0)
        return;
    if (zoomDelegated)
    {
        OnZoomOutRequest.ExecuteImmediately(NOnNotifyParams(this, 0));
        return;
    }
    viewSize.Get() = viewSize.Get() / zoomFactor;
    viewStart.Get() = at + (viewStart.Get() - at) / zoomFactor;
    Actualise(notify);
}

void NZoomer::Scroll(int steps, char notify)
{
    if (scrollBar == nullptr)
        return;
    int const direction = steps > 0 ? -1 : 1;
    // Widened to 64 bits before taking the absolute value, so the lowest int does not overflow. A
    // zero result from SetPosition ends the loop, so a large count is not run through to no
    // effect.
    for (int64_t i = 0, n = std::llabs(int64_t(steps)); i < n; ++i)
    {
        int64_t const next = int64_t(scrollBar->position) + int64_t(direction) * scrollBar->GetStep();
        if (scrollBar->SetPosition(NScrollBar::ToPosition(next), notify) == 0)
            break;
    }
}

void NZoomer::OnScroll(NOnNotifyParams&)
{
    if (scrollBar == nullptr)
        return;
    // The inverse of the scaling in Actualise: position 0 gives the range minimum and kBarUnits
    // the maximum. The lock is not asked, so a locked view can still be moved.
    viewStart.Get() = std::fma(double(scrollBar->position), (rangeMaximum - rangeMinimum) / kBarUnits, rangeMinimum);
    viewStart.isSet = true;
    Actualise(1);
}

void NZoomer::OnZoomDefaultHandler(NOnClickParams&)
{
    // Tested again although the button is disabled while locked: a bound lock may have been set
    // since the last Actualise.
    if (!IsLocked())
    {
        viewSize.Get() = rangeMaximum - rangeMinimum;
        viewStart.Get() = rangeMinimum;
        viewSize.isSet = true;
        viewStart.isSet = true;
    }
    Actualise(1);
}

void NZoomer::OnZoomInHandler(NOnClickParams&)
{
    if (!IsLocked())
        ZoomIn(1, 0);
}

void NZoomer::OnZoomOutHandler(NOnClickParams&)
{
    if (!IsLocked())
        ZoomOut(1, 0);
}

void NZoomer::OnZoomLockHandler(NOnClickParams&)
{
    // The lock is not written here, as the button is bound to its variable. The other buttons need
    // refreshing, and the view is the same, so there is no notification.
    Actualise(0);
}
