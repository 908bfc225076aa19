/*
 * Runs a row of menu openers on two pieces of state, the highlighted index and menuMode. Event
 * turns input into calls of SetSelected, which hides the old drop-down and lets ShowSubMenu open
 * the new one while menuMode is set. A drop-down reports its end with a kWindowActivated event,
 * which MenuFinished turns into OnMenu and a new highlight. Rectangles, hit tests and painting add
 * up the widths ComputeItemSizes cached, so measuring must come before them. A bar item and its
 * menu are linked through a corrector in the menu's tag slots, so either may be destroyed first.
 */
#include "gui/menus/NMenuBar.h"

#include <algorithm>

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/keywords/NStyleKeywords.h"
#include "graphics/NDrawer.h"
#include "gui/basics/NMeasuringDrawer.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NKeyCodes.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "gui/menus/NMenu.h"

namespace
{
using E = NSystemEventParams;
constexpr NControlState::Set kEnabledState = 1;
constexpr auto kCenterCenter = char(NAlignment::kCenterCenter);

// Without a style every metric is 0, and the items stand edge to edge, each as wide as its
// content.
int Metric(NStyle* style, NStyleMetrics::Enum m)
{
    return style != nullptr ? style->GetMetrics(m) : 0;
}

// Rich text reflows and text that may break into lines does: both can trade width for
// height.
bool CanAdaptWidthToHeight(NContent const& content)
{
    NContentData const* const data = content.GetData();
    if (data == nullptr || !data->Has(NContentData::hasText))
        return data != nullptr && data->Has(NContentData::isSTML);
    // Bit 16 of textFlags rules the trade out for plain text only; rich text passes whatever that
    // bit says.
    return data->Has(NContentData::isSTML) || (data->textFlags.GetValue() & 16) == 0;
}
} // namespace

// ---- items ----

template <class M>
NMenuBarT<M>::ItemCorrector::~ItemCorrector()
{
    // A null item means the bar item went first and has already cut this link.
    if (item != nullptr)
        item->menu = nullptr;
}

// Hooks the item into the first slot whose tag is -1, the mark of a free one. The menu member is
// set only once the corrector is in place, so a set link implies a corrector that will clear it.
template <class M>
NMenuBarT<M>::Item::Item(NContent content_, M* menu_, char ownsMenu, char enabled)
    : content(std::move(content_)), flags(uint8_t((ownsMenu != 0 ? kOwnsMenu : 0) | (enabled != 0 ? kEnabled : 0)))
{
    if (menu_ == nullptr)
        return;
    for (auto& slot : menu_->tags.slots)
        if (slot.tag == -1)
        {
            // The allocation comes first: if it throws, the tag is still -1 and the slot still
            // counts as free.
            slot.object = new ItemCorrector(this);
            slot.kind = 2;
            slot.tag = kCorrectorTag;
            menu = menu_;
            return;
        }
    // A throwing constructor means ~Item never runs, so the menu is not deleted here even when
    // ownsMenu was given.
    throw NException(NStringT<60>("NMenuBar::Item"), NStringT<60>("The menu has no free tag for its bar item."), 0);
}

template <class M>
NMenuBarT<M>::Item::~Item()
{
    Clear();
    if (menu == nullptr)
        return;
    if (OwnsMenu())
    {
        // The menu's tag set deletes the corrector, which clears menu on the way.
        delete menu;
        menu = nullptr;
        return;
    }
    // A menu shared by several bar items holds one corrector for each under the same tag, so the
    // item pointer decides which slot is ours.
    for (auto& slot : menu->tags.slots)
    {
        if (slot.tag != kCorrectorTag || slot.kind != 2)
            continue;
        auto* const corrector = dynamic_cast<ItemCorrector*>(slot.object);
        if (corrector == nullptr || corrector->item != this)
            continue;
        // The slot is given up before the corrector is deleted, so the menu's tag set no longer
        // counts it as its own. With its item nulled, the corrector's destructor writes nothing
        // back.
        slot.tag = -1;
        slot.kind = 0;
        slot.value = 0;
        corrector->item = nullptr;
        delete corrector;
        break;
    }
    menu = nullptr;
}

// ---- the bar ----

template <class M>
NMenuBarT<M>::NMenuBarT(NControl& parent_, NStringT<60> const& id_) : NControl(parent_, id_)
{
    controlType = NControlType::kMenubar;
    layoutRatio.y = 0;
}

template <class M>
NMenuBarT<M>::~NMenuBarT()
{
    // A drop-down the bar does not own would otherwise keep the dead bar as its owner.
    HideMenuOf(selected);
    // HideMenuOf reaches only the highlighted item, and only when it is enabled; this pass covers
    // the menus of all the others.
    for (auto const& item : items)
        if (item->menu != nullptr && item->menu->opener == this)
            item->menu->opener = nullptr;
    // Queued OnMenu events can carry pointers to bar items, so they are dropped while the items
    // still exist.
    OnMenu.RemovePendingEvents();
    items.clear();
}

template <class M>
typename NMenuBarT<M>::Item& NMenuBarT<M>::AddItem(NContent const& content, M* menu, char ownsMenu, char enabled)
{
    // Room first: once built, the item owns the menu, so nothing may throw after that.
    items.reserve(items.size() + 1);
    // The returned reference survives later growth of the vector, since the items live behind
    // pointers. The new item's width stays 0 until ComputeItemSizes runs again.
    items.push_back(std::make_unique<Item>(content, menu, ownsMenu, enabled));
    return *items.back();
}

template <class M>
typename NMenuBarT<M>::Item* NMenuBarT<M>::GetItem(int index) const noexcept
{
    return index >= 0 && index < GetCount() ? items[size_t(index)].get() : nullptr;
}

// A disabled item answers null even when it has a menu, so the callers neither open nor hide that
// menu.
template <class M>
M* NMenuBarT<M>::OpenableMenu(int index) const noexcept
{
    Item const* const item = GetItem(index);
    return item != nullptr && item->IsEnabled() ? item->menu : nullptr;
}

template <class M>
void NMenuBarT<M>::ComputeItemSizes(int minHeight)
{
    if (items.empty())
        return;
    NMeasuringDrawer measuring(*this);
    NDrawer& drawer = measuring.Get();
    for (auto const& item : items)
    {
        // Modify is called only when the alignment differs, because it may give the item its own
        // copy of a shared content.
        NContentData const* const data = item->content.GetData();
        if (data == nullptr || data->alignment.GetValue() != kCenterCenter)
            item->content.Modify().alignment = NSet<char>(kCenterCenter);
        int w = 0, h = 0;
        NContentPainter::GetSize(item->content, drawer, w, h);
        if (h < minHeight && CanAdaptWidthToHeight(item->content))
        {
            // The natural width is the lower bound. A content of 40 x 16 with minHeight 24 that
            // would need only 30 pixels at that height becomes 40 x 24.
            w = std::max(w, NContentPainter::GetWidth(item->content, drawer, minHeight));
            h = minHeight;
        }
        item->width = w;
        item->height = h;
    }
}

template <class M>
NRectT<int> NMenuBarT<M>::GetItemRect(int index)
{
    if (GetItem(index) == nullptr)
        return NRectT<int>(0, 0, -1, -1);
    NStyle* const s = GetWindowStyle();
    int const L = Metric(s, NStyleMetrics::kMenuBarLeftSize);
    int const R = Metric(s, NStyleMetrics::kMenuBarRightSize);
    int const O = Metric(s, NStyleMetrics::kMenuBarOverlapSize);
    int left = clientRect.left;
    // Neighbours share O pixels. With L = R = 4, O = 2, widths 30 and 50 and a client left of 0,
    // item 0 covers 0..37 and item 1 covers 36..93.
    for (int i = 0; i < index; ++i)
        left += L + R + items[size_t(i)]->width - O;
    return NRectT<int>(left, clientRect.top, left + L + R + items[size_t(index)]->width - 1, clientRect.bottom);
}

// Walks the same geometry as GetItemRect in one pass; a change to one formula must be made in the
// other.
template <class M>
int NMenuBarT<M>::GetItemAtPos(int x, int y)
{
    if (y < clientRect.top || y > clientRect.bottom)
        return -1;
    NStyle* const s = GetWindowStyle();
    int const L = Metric(s, NStyleMetrics::kMenuBarLeftSize);
    int const R = Metric(s, NStyleMetrics::kMenuBarRightSize);
    int const O = Metric(s, NStyleMetrics::kMenuBarOverlapSize);
    int left = clientRect.left;
    for (int i = 0; i < GetCount(); ++i)
    {
        int const right = left + L + R + items[size_t(i)]->width - 1;
        // Where two items overlap, the left one wins: with ranges 0..37 and 36..93, x = 36 gives
        // item 0.
        if (x >= left && x <= right)
            return i;
        left = right + 1 - O;
    }
    return -1;
}

template <class M>
bool NMenuBarT<M>::FocusWentToOwnDropDown() const
{
    M* const menu = OpenableMenu(selected);
    if (menuMode == 0 || menu == nullptr || menu->opener != this || !menu->IsWindowVisible())
        return false;
    // While ShowMenu runs, the system may not name the menu as the active window yet, so the flag
    // answers instead.
    if (openingDropDown != 0)
        return true;
    NWindowSystem* const system = NWindowManager::System();
    return system != nullptr && system->GetActiveWindow() == menu;
}

// Accepts -1 and does nothing then, so callers can pass the selected index as it stands.
template <class M>
void NMenuBarT<M>::HideMenuOf(int index)
{
    if (M* const menu = OpenableMenu(index))
    {
        menu->HideSubMenuChain();
        menu->Hide();
    }
}

template <class M>
void NMenuBarT<M>::SetSelected(int index)
{
    if (GetItem(index) == nullptr)
        index = -1;
    // Outside menu mode the drop-down is hidden even for an unchanged index. That is how a second
    // press on an item closes its menu: Event sets menuMode to 0 and calls this with the same
    // index.
    if (index != selected || menuMode == 0)
    {
        HideMenuOf(selected);
        if (index != selected)
        {
            selected = index;
            Invalidate();
            OnChange.Execute(NEventProcessor::Global, NOnNotifyParams(static_cast<NControl*>(this), 0));
        }
    }
    // Called for an unchanged index too, so entering menu mode on an item already highlighted
    // opens its menu.
    ShowSubMenu(index);
}

template <class M>
void NMenuBarT<M>::ShowSubMenu(int index)
{
    if (menuMode == 0)
        return;
    M* const menu = OpenableMenu(index);
    if (menu == nullptr)
        return;
    // Already open below this item: opening it again would only reset its row.
    if (menu->opener == this && menu->IsWindowVisible())
        return;
    // ShowMenu takes screen coordinates. With the window at (100, 50), the bar at (0, 20) inside
    // it and 24 high, an item starting at 36 opens its menu at (136, 94).
    NControl const* const window = GetTopLevel();
    NVector2DT<int> const at = window != nullptr ? window->position : NVector2DT<int>();
    // Spans the whole of ShowMenu, because the focus loss it causes is judged by
    // FocusWentToOwnDropDown. It is cleared on a throw as well, or later losses would be taken for
    // an opening menu.
    openingDropDown = 1;
    try
    {
        menu->ShowMenu(at.x + originInWindow.x + GetItemRect(index).left,
                       at.y + originInWindow.y + GetEffectiveSize().y, this);
    }
    catch (...)
    {
        openingDropDown = 0;
        throw;
    }
    openingDropDown = 0;
}

// The incoming height is an input: contents that can reflow are measured for at least that height
// before both values are overwritten.
template <class M>
void NMenuBarT<M>::GetMinimalClientAreaSize(int& width, int& height)
{
    int const n = GetCount();
    if (n == 0)
    {
        width = 0;
        height = 0;
        return;
    }
    ComputeItemSizes(height);
    NStyle* const s = GetWindowStyle();
    int const L = Metric(s, NStyleMetrics::kMenuBarLeftSize);
    int const R = Metric(s, NStyleMetrics::kMenuBarRightSize);
    int const O = Metric(s, NStyleMetrics::kMenuBarOverlapSize);
    // n items overlap n - 1 times. Widths 30 and 50 with L = R = 4 and O = 2 give 38 + 58 - 2 =
    // 94.
    int w = -(n - 1) * O, h = 0;
    for (auto const& item : items)
    {
        w += L + R + item->width;
        h = std::max(h, int(item->height));
    }
    width = w;
    height = h;
}

template <class M>
void NMenuBarT<M>::InitializeControl()
{
    NControl::InitializeControl();
    // The edges are inclusive, hence the + 1. These sizes replace the ones cached by an earlier
    // GetMinimalClientAreaSize.
    ComputeItemSizes(clientRect.bottom - clientRect.top + 1);
}

template <class M>
void NMenuBarT<M>::Paint(NDrawer& drawer)
{
    int const n = GetCount();
    if (n == 0)
        return;
    NStyle* const s = GetWindowStyle();
    int const L = Metric(s, NStyleMetrics::kMenuBarLeftSize);
    int const R = Metric(s, NStyleMetrics::kMenuBarRightSize);
    NControlState::Set const state = GetControlState();
    auto const paintItem = [&](int i) {
        NRectT<int> r = GetItemRect(i);
        // The background takes the control's full height, while the content below stays within the
        // client rectangle.
        r.top = 0;
        r.bottom = GetEffectiveSize().y - 1;
        NRectT<int> const clip = drawer.GetClipRect();
        NRectT<int> const visible(std::max({r.left, clientRect.left, clip.left}), std::max(r.top, clip.top),
                                  std::min({r.right, clientRect.right, clip.right}), std::min(r.bottom, clip.bottom));
        if (visible.right < visible.left || visible.bottom < visible.top)
            return;
        NClipRect const hold(drawer, visible, 1);
        if (hold.IsEmpty())
            return;
        Item const& item = *items[size_t(i)];
        if (s != nullptr)
            s->PaintMenuBarItem(*this, drawer, r, char(i == selected ? 1 : 0), char(item.IsEnabled() ? 1 : 0));
        // Only enabled items are painted enabled.
        NControlState::Set const shown = item.IsEnabled() ? state : NControlState::Set(state & ~kEnabledState);
        // L and R are the style's edges around the content: for an item at 36..93 with L = R = 4
        // the content gets 40..89, exactly its 50 pixels.
        PaintItemContent(drawer, i, NRectT<int>(r.left + L, clientRect.top, r.right - R, clientRect.bottom), shown);
    };
    // The highlighted item last, on top of the neighbours it overlaps.
    for (int i = 0; i < n; ++i)
        if (i != selected)
            paintItem(i);
    if (GetItem(selected) != nullptr)
        paintItem(selected);
}

template <class M>
void NMenuBarT<M>::PaintItemContent(NDrawer& drawer, int index, NRectT<int> rect, NControlState::Set state)
{
    Item const* const item = GetItem(index);
    if (item == nullptr)
        return;
    // The drawer is shared with the other items and the caller, so its state is put back after the
    // content.
    NControlState::Set const before = drawer.GetControlState();
    drawer.SetControlState(state);
    NContentPainter::Paint(item->content, drawer, rect, nullptr, 255);
    drawer.SetControlState(before);
}

// The index must be valid; Event checks it with GetItem first. The item fires whichever way the
// press has just toggled menuMode.
template <class M>
void NMenuBarT<M>::ClickItemWithoutMenu(int index)
{
    Item& item = *items[size_t(index)];
    item.OnClick.Execute(NEventProcessor::Global, NOnNotifyParams(static_cast<NEventTarget*>(&item), 0));
    OnMenu.Execute(NEventProcessor::Global,
                   NOnMenuParams(static_cast<NControl*>(this), nullptr, static_cast<NEventTarget*>(&item)));
    SetSelected(-1);
    menuMode = 0;
}

template <class M>
void NMenuBarT<M>::MenuFinished(M& menu, NSystemEventParams const& event)
{
    // Cleared before SetSelected below, which then hides the drop-down even when the highlight
    // stays, and does not open it again.
    menuMode = 0;
    // The result travels in the event; a menu that says nothing of it and has no chosen
    // item was dismissed.
    bool const chosen = event.extraValue != uint64_t(NModalValue::kCancel) && menu.selectedItem != nullptr;
    // A plain dismissal, such as Escape, keeps the highlight on the bar item.
    int next = selected;
    if (chosen)
    {
        OnMenu.Execute(NEventProcessor::Global, NOnMenuParams(static_cast<NControl*>(this), static_cast<NMenu*>(&menu),
                                                              static_cast<NEventTarget*>(menu.selectedItem)));
        next = -1;
    }
    // Dismissed because another window took the activation: the highlight goes and the
    // activation stays where the user put it.
    NWindowSystem* const system = NWindowManager::System();
    NControl* const active = system != nullptr ? system->GetActiveWindow() : nullptr;
    NControl* const window = GetTopLevel();
    // An active menu does not count as elsewhere, since the drop-down that is ending may still
    // hold the activation.
    bool const elsewhere = !chosen && active != nullptr && active != window && dynamic_cast<M*>(active) == nullptr;
    if (elsewhere)
        next = -1;
    SetSelected(next);
    if (window != nullptr && !elsewhere)
        window->Activate();
}

template <class M>
int NMenuBarT<M>::Event(NSystemEventParams const& event)
{
    int const x = event.x - originInWindow.x;
    // Hit tests use the bar's vertical middle instead of the pointer's y, so only x decides which
    // item is meant.
    int const middle = (clientRect.top + clientRect.bottom) / 2;
    switch (event.type)
    {
    case E::kLeftDown:
    {
        // A press toggles menu mode: the first one opens a drop-down, the next one closes it.
        menuMode = uint8_t(menuMode != 0 ? 0 : 1);
        int const index = GetItemAtPos(x, middle);
        Item const* const item = GetItem(index);
        if (item == nullptr)
            SetSelected(-1);
        else if (item->menu != nullptr)
            SetSelected(index);
        else if (item->IsEnabled())
            ClickItemWithoutMenu(index);
        else
        {
            // A disabled button does nothing.
            SetSelected(-1);
            menuMode = 0;
        }
        return 1;
    }
    // In menu mode, moving onto another item is enough to open its drop-down. Moving within the
    // same item changes nothing, as ShowSubMenu finds the menu already open.
    case E::kMouseMove: SetSelected(GetItemAtPos(x, middle)); return NControl::Event(event);
    case E::kMouseLeave:
    {
        NControl const* const window = GetTopLevel();
        bool const focused = window != nullptr && window->focusedControl == this;
        // The highlight outlives the pointer while the bar has the focus, where it marks the
        // keyboard position, or while it is in menu mode.
        if (!focused && menuMode == 0)
            SetSelected(-1);
        return NControl::Event(event);
    }
    case E::kKeyDown:
    case E::kKeyUp:
        // Left and Right also arrive from an open drop-down, which resends to its opener the
        // arrows it has no use for.
        if (event.key == NKeyCode::kReturn || event.key == NKeyCode::kLeft || event.key == NKeyCode::kRight)
        {
            if (event.type == E::kKeyUp)
                return 1;
            // The arrows stop at the ends instead of wrapping: with three items, Right on index 2
            // stays at 2. In an empty bar last is -1, the clamp yields 0, and SetSelected turns
            // that into -1.
            int const last = GetCount() - 1;
            if (event.key == NKeyCode::kReturn)
            {
                // Return only enters menu mode; unlike a press, it does not toggle it.
                menuMode = 1;
                ShowSubMenu(selected);
            }
            else
                SetSelected(std::max(0, std::min(last, event.key == NKeyCode::kRight ? selected + 1 : selected - 1)));
            return 1;
        }
        if (event.type == E::kKeyDown && selected < 0)
            SetSelected(0);
        return NControl::Event(event);
    case E::kFocusReceived:
        if (selected < 0)
            SetSelected(0);
        return NControl::Event(event);
    case E::kFocusLost:
        // The window loses the focus to the bar's own drop-down when that opens: no
        // loss, or the drop-down would close as soon as it shows.
        if (!FocusWentToOwnDropDown())
            SetSelected(-1);
        return NControl::Event(event);
    case E::kWindowActivated:
        // CloseMenuWindows of a drop-down sends this event with the menu itself as control;
        // activations of other windows go to the base class.
        if (auto* const menu = dynamic_cast<M*>(event.control))
        {
            MenuFinished(*menu, event);
            return 1;
        }
        return NControl::Event(event);
    default: return NControl::Event(event);
    }
}

template <class M>
int NMenuBarT<M>::GetCursor(NVector2DT<int> point, NCursor** cursor)
{
    Item const* const item = GetItem(GetItemAtPos(point.x, point.y));
    if (item != nullptr && item->IsEnabled())
        return NStdCursor::kLink;
    return NControl::GetCursor(point, cursor);
}

// The bodies live in this source file, so a bar over another menu type needs its own instantiation
// line here.
template class NMenuBarT<NMenu>;
