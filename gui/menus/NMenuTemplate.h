/*
 * Runs popup menus as list boxes in windows of their own, chained through openSubmenu downwards
 * and parentMenu upwards. The root of the chain holds the opener and receives the outcome,
 * selectedItem and resultID, before CloseMenuWindows ends the menu. With an opener, ending means
 * sending it an event and leaving the hiding of the root to it; without one, the modal state ends.
 * Opening measures, places and resets the menu before it shows. Showing a sub-menu moves the
 * activation about, so changingSubmenus on the root keeps the deactivation handler from dismissing
 * the chain.
 */
#pragma once

// The bodies of NMenuT, included where a menu type is instantiated explicitly (the
// ordinary menu and the combo edit's drop-down). Main thread only.

#include <algorithm>
#include <cstdint>

#include "graphics/NAlphaMask.h"
#include "graphics/NDrawer.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlStateScope.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NLayout.h"
#include "gui/core/NStyle.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "gui/menus/NMenu.h"
#include "gui/menus/NMenuPlacement.h"

// The control always hangs below the desktop; the parent passed in serves only to find that
// desktop and as the owner of the window.
template <class L>
NMenuT<L>::NMenuT(NControl& parent_, NStringT<60> const& id_) : Base(nmenu::DesktopOf(parent_), id_)
{
    this->SetFlag(NListBoxFlags::OwnsProvider, true);
    this->SetFlag(NListBoxFlags::SkipDisabled, true);
    this->SetFlag(NListBoxFlags::SelectOnMove, true);
    // What today's pointer handling of the list box reads for SelectOnMove.
    this->SetListFlag(NListBox::kSelectOnHover, true);
    this->controlType = NControlType::kMenu;
    NControl* const owner = parent_.IsDesktop() ? nullptr : &parent_;
    // The 1 x 1 size is provisional: Size computes the real one at each opening.
    this->MakeWindow(owner, NStringT<60>(), 0, NVector2DT<int>(0, 0), NVector2DT<int>(1, 1), 0);
    this->captionType = NCaptionType::kNone;
    this->SetB(NControl::kCloseModalOnDeactivation, true);
    // Selecting a row is what opens its sub-menu, and with SelectOnMove set, moving the pointer
    // over the rows is meant to select them.
    this->OnSelect.Add(this, &NMenuT::OnSelectMenuItem);
    this->verticalScrollBar->SetVisible(0);
    this->minVisibleRows = 0;
    this->minimalClientSize.x = 100;
    this->resizingBorder = 0;
    this->standardCaptionButtons = 1;
    this->SetB(NControl::kResizableX, false);
    this->SetB(NControl::kResizableY, false);
    this->SetB(NControl::kDetectResizability, false);
    this->SetB(NControl::kMoveToScreenCenter, false);
    this->SetB(NControl::kAutoSaveState, false);
    this->SetA(NControl::kHelpKeys, false);
    // The button's strip and the margin above it are taken before the rows: the rows get
    // the client rectangle the two layouts leave, so the button never covers a row.
    closeButton = new NButton(*this, NStringT<60>("Close"), NButton::Preset::kClose);
    closeButton->SetShowBackground(0);
    (new NLayoutBottom(*this))->Add(*closeButton);
    new NLayoutOccupyBorder(*this, 0, 0, 0, 8);
    // The keys are the menu's: nothing inside it takes the focus.
    closeButton->SetA(NControl::kTabStop, false);
    this->verticalScrollBar->SetA(NControl::kTabStop, false);
}

template <class L>
NMenuT<L>::~NMenuT()
{
    // The chain is cut both ways: the menus below lose their parentMenu here, and the menu above
    // forgets this one only if it still points to it.
    HideSubMenuChain();
    if (parentMenu != nullptr && parentMenu->openSubmenu == this)
        parentMenu->openSubmenu = nullptr;
    parentMenu = nullptr;
}

// Answers null without a list, for -1 and for an index past the end, so callers can pass
// selectedIndex unchecked.
template <class L>
NMenuItem* NMenuT<L>::MenuItemAt(int index)
{
    if (this->provider == nullptr || this->provider->list == nullptr || index < 0 ||
        index >= this->provider->list->GetCount())
        return nullptr;
    return (*this->provider->list)[index];
}

template <class L>
NMenuT<L>* NMenuT<L>::GetRoot()
{
    NMenuT* m = this;
    while (m->parentMenu != nullptr)
        m = m->parentMenu;
    return m;
}

template <class L>
void NMenuT<L>::HideSubMenuChain()
{
    NMenuT* m = openSubmenu;
    openSubmenu = nullptr;
    while (m != nullptr)
    {
        // The next menu is read and the links are cut before Hide, so that whatever Hide triggers
        // finds this menu already outside the chain.
        NMenuT* const next = m->openSubmenu;
        m->openSubmenu = nullptr;
        m->parentMenu = nullptr;
        m->Hide();
        m = next;
    }
}

template <class L>
bool NMenuT<L>::IsInChain(NControl const* window)
{
    if (window == nullptr)
        return false;
    // Starts at the root, so each menu of the chain gives the same answer.
    for (NMenuT* m = GetRoot(); m != nullptr; m = m->openSubmenu)
        if (m == window)
            return true;
    return false;
}

template <class L>
void NMenuT<L>::PlaceAt(NVector2DT<int> point)
{
    // Clamp needs the current size, so a size changed after this call calls for placing again.
    this->position = nmenu::Clamp(point, this->GetEffectiveSize(), nmenu::ScreenAt(point));
    if (this->HasA(NControl::kHasSystemWindow))
        if (NWindowSystem* const system = NWindowManager::System())
            system->SetPosition(*this, this->position);
}

template <class L>
void NMenuT<L>::Size()
{
    this->DetectMinimalSize();
    // Not resizable: the menu is exactly as large as its measure.
    this->size = NVector2DT<int>(std::max(this->minimalSize.x, 1), std::max(this->minimalSize.y, 1));
    this->hitRect = this->clickRect = NRectT<int>(0, 0, this->size.x - 1, this->size.y - 1);
    this->UpdateSystemWindowPositionAndSize();
}

// Also clears opener, so a caller that has one must set it afterwards.
template <class L>
void NMenuT<L>::ResetForOpening()
{
    selectedItem = nullptr;
    resultID = -1;
    this->selectedIndex = -1;
    this->scrollOffset = 0;
    HideSubMenuChain();
    parentMenu = nullptr;
    opener = nullptr;
}

template <class L>
void NMenuT<L>::PrepareForDisplay(NControl* styleSource)
{
    if (styleSource != NoStyleSource())
        this->SetStyle(styleSource);
    NVector2DT<int> const pointer =
        this->HasA(NControl::kHasSystemWindow) ? this->GetGlobalCursorPos() : NVector2DT<int>(0, 0);
    // Placed twice on purpose. The first call moves the window to the pointer's screen, which the
    // measure reads through ScreenOf; the second fits the menu there with its final size.
    PlaceAt(pointer);
    Size();
    PlaceAt(pointer);
    ResetForOpening();
}

template <class L>
NModalValue::Enum NMenuT<L>::DoModal()
{
    PrepareForDisplay(NoStyleSource());
    NControl::DoModal();
    // The outcome is read from resultID, where -1 stands for nothing chosen, so an item needs
    // another id to be reported as kOk.
    return resultID != -1 ? NModalValue::kOk : NModalValue::kCancel;
}

template <class L>
int64_t NMenuT<L>::DoModalForID()
{
    return DoModal() == NModalValue::kOk ? resultID : -1;
}

template <class L>
void NMenuT<L>::ShowModal()
{
    PrepareForDisplay(NoStyleSource());
    NControl::ShowModal();
}

template <class L>
void NMenuT<L>::ShowMenu(int x, int y, NControl* owner)
{
    Size();
    PlaceAt(NVector2DT<int>(x, y));
    ResetForOpening();
    // Set after ResetForOpening, which clears it, and before Show, because the menu bar checks
    // opener when it loses the focus to this window.
    opener = owner;
    this->Show();
    if (this->IsWindowVisible())
    {
        this->PerformInvalidate();
        this->Update();
    }
}

template <class L>
int NMenuT<L>::ArrowColumnWidth(NDrawer& drawer)
{
    return submenuGap + NContentPainter::DisplaySize(drawer.GetIcon(NStdIcon::kRight), drawer).x;
}

template <class L>
void NMenuT<L>::GetMinimalClientAreaSize(int& minWidth, int& minHeight)
{
    NListBox::GetMinimalClientAreaSize(minWidth, minHeight);
    // Without a list the list box's own measure stands.
    if (this->itemProvider == nullptr || this->provider == nullptr || this->provider->list == nullptr)
        return;
    NRectT<int> const screen = nmenu::ScreenOf(*this);
    int const screenWidth = screen.right - screen.left + 1;
    int const screenHeight = screen.bottom - screen.top + 1;
    NListMeasuringDrawer measuring(*this);
    NDrawer& drawer = measuring.Get();
    L& list = *this->provider->list;
    int const n = list.GetCount();

    // Kept in a member because PaintItemContent reserves the arrow column by the same answer;
    // measure and painting must agree.
    hasSubmenus = false;
    for (int i = 0; i < n && !hasSubmenus; ++i)
        hasSubmenus = list[i]->submenu != nullptr;
    int extra = hasSubmenus ? ArrowColumnWidth(drawer) : 0;
    if (this->HasListFlag(NListBox::kItemChecks))
        extra += this->checkBoxSize + 2 * this->checkBoxMargin;

    int height = this->itemHeight;
    int const standard = drawer.ConvertStandardY(drawer.GetMetrics(nmenu::kRowHeightMetric));
    int width = extra + 1;
    NVector2DT<int> computed;
    if (singleColumn)
    {
        for (int i = 0; i < n; ++i)
        {
            int w = 0, h = 0;
            NContentPainter::GetSize(list[i]->content, drawer, w, h);
            width = std::max(width, extra + w);
            height = std::max(height, h);
        }
        // itemHeight is the lower bound the next measure starts from, so it goes back to 0 and
        // rowHeight alone carries the result.
        this->itemHeight = 0;
        this->rowHeight = height;
        this->columns = 1;
        computed = NVector2DT<int>(width, nmenu::Saturate(int64_t(n) * height));
    }
    else
    {
        // Contents are measured two pixels lower than the row; the hint + 2 below adds them back.
        int hint = height - 2;
        for (int i = 0; i < n; ++i)
        {
            int const w = extra + NContentPainter::GetWidth(list[i]->content, drawer, hint);
            // One content wider than the screen gives up the single-line widths for all rows:
            // width and hint restart at 1, and the wrapping pass below determines both.
            if (w > screenWidth)
            {
                width = 1;
                hint = 1;
                break;
            }
            width = std::max(width, w);
        }
        // The arrow and check box columns come off the screen width first, so wrapped text still
        // fits beside them.
        int const wrapWidth = std::max(screenWidth - extra, 1);
        for (int i = 0; i < n; ++i)
        {
            int used = 0;
            int const h = NContentPainter::GetHeight(list[i]->content, drawer, wrapWidth, &used);
            width = std::max(width, used + extra);
            hint = std::max(hint, h);
        }
        // The 1 in the list keeps the row height positive for the division below.
        int const row = std::max({height, hint + 2, standard, 1});
        this->itemHeight = row;
        this->rowHeight = row;
        this->baseFlags = uint8_t(this->baseFlags | NListBoxBaseFlags::PixelItemHeight);
        width += 4;
        int const rowsPerScreen = screenHeight / row;
        // Enough columns for the screen height, but no fewer than already set. With 50 items, rows
        // of 20 and a screen 600 high, 30 rows fit, so there are 2 columns of 25 rows, 500 high. A
        // row taller than the screen gives 0 rows, and CeilDiv then answers 0.
        int count = std::max(nmenu::CeilDiv(n, rowsPerScreen), int(this->columns));
        // The screen width limits the columns, but one always remains, even when it is wider than
        // the screen.
        count = std::max(std::min(count, screenWidth / width), 1);
        this->columns = count;
        // The products are formed in 64 bits and cut to the largest control size, so a very long
        // list cannot overflow them.
        computed.x = nmenu::Saturate(int64_t(count) * width);
        computed.y = nmenu::Saturate(int64_t(nmenu::CeilDiv(n, count)) * row);
    }
    minWidth = std::max(minWidth, computed.x);
    minHeight = std::max(minHeight, computed.y);
}

template <class L>
void NMenuT<L>::PaintItemContent(NDrawer& drawer, NContent& content, NRectT<int> rect, NControlState::Set state,
                                 int index)
{
    if (hasSubmenus)
    {
        // Once one row has a sub-menu, each row gives up this column, so all contents end at the
        // same edge.
        int const column = ArrowColumnWidth(drawer);
        NMenuItem* const item = MenuItemAt(index);
        if (item != nullptr && item->submenu != nullptr)
        {
            NAlphaMask& icon = drawer.GetIcon(NStdIcon::kRight);
            NVector2DT<int> const s = NContentPainter::DisplaySize(icon, drawer);
            // Centres the icon in the column: for a row at 0..99, a column of 20 and an icon 12
            // wide, the column starts at 80 and the icon covers 84..95.
            int const columnLeft = rect.right - column + 1;
            int const left = columnLeft + (column - s.x) / 2;
            int const top = rect.top + (rect.bottom - rect.top + 1 - s.y) / 2;
            drawer.AlphaMask(NRectT<int>(left, top, left + s.x - 1, top + s.y - 1), icon, NVector2DT<int>(0, 0),
                             drawer.GetColor(NStdColor::kShape), NColorOp::AlphaBlend);
        }
        rect.right -= column;
    }
    if (NMenuItem const* const item = MenuItemAt(index); item != nullptr && item->separator)
    {
        // The rule spans the row's width (the list box's inset kept), centred in height: the
        // list box would lay the content out at its own least width, where a rule of the
        // whole width is a dot.
        NControlStateScope scope(drawer, state);
        NRectT<int> r(rect.left + 2, rect.top, rect.right - 2, rect.bottom);
        if (r.right < r.left || r.bottom < r.top)
            return;
        // The check above leaves at least one pixel of height, so the upper bound of clamp is
        // never below 1.
        int const h = std::clamp(NContentPainter::GetHeight(content, drawer, r.right - r.left + 1, nullptr), 1,
                                 r.bottom - r.top + 1);
        r.top += (r.bottom - r.top + 1 - h) / 2;
        r.bottom = r.top + h - 1;
        NSet<char> const topLeft{char(NAlignment::kLeftTop)};
        NContentPainter::Paint(content, drawer, r, &topLeft, 255);
        return;
    }
    NListBox::PaintItemContent(drawer, content, rect, state, index);
}

template <class L>
void NMenuT<L>::OnItemClick(NSystemEventParams const& event, int index)
{
    // The list box handles the click first; ExecuteSelected then works from selectedIndex, not
    // from the index passed in. Only the release of the left button executes.
    NListBox::OnItemClick(event, index);
    if (event.type == NSystemEventParams::kLeftUp)
        ExecuteSelected();
}

template <class L>
void NMenuT<L>::OnSelectMenuItem(NOnNotifyParams&)
{
    ShowSubMenuByIndex(this->selectedIndex);
}

template <class L>
void NMenuT<L>::ShowSubMenu(NControl* menu, int index)
{
    auto* const sub = dynamic_cast<NMenuT*>(menu);
    // An open sub-menu is left alone, so selecting its row again does not reset its selection or
    // position.
    if (sub != nullptr && sub == openSubmenu)
        return;
    // Runs for a null menu too: that is how a row without a sub-menu, or a disabled one, closes
    // the one open beside it. It also shortens the chain to this menu and those above, which is
    // what IsInChain then tests.
    HideSubMenuChain();
    // A menu cannot open itself or a menu above it.
    if (sub == nullptr || sub == this || IsInChain(sub))
        return;
    // Linked before it is shown, so activation events during Show already find the sub-menu in the
    // chain.
    openSubmenu = sub;
    // Showing the sub-menu takes the key from this menu for a moment.
    NMenuT* const root = GetRoot();
    // The old value is kept and restored instead of false, so a nested call does not end the outer
    // one's protection.
    bool const changing = root->changingSubmenus;
    root->changingSubmenus = true;
    try
    {
        sub->SetStyle(static_cast<NControl*>(this));
        // The sub-menu may still have menus open below it from another use; they go before it gets
        // its new parent.
        sub->HideSubMenuChain();
        sub->selectedItem = nullptr;
        sub->selectedIndex = -1;
        sub->scrollOffset = 0;
        sub->parentMenu = this;
        // Only the root talks to an opener; a sub-menu reaches it through GetRoot.
        sub->opener = nullptr;
        sub->Size();
        // Level with the row as the list box lays it out; 0 for an index outside the rows.
        int const rowTop = index >= 0 && index < this->GetCount() ? this->GetItemRect(index).top : 0;
        // Starts just right of this menu. Near the screen's right edge PlaceAt moves it back left,
        // over this menu.
        sub->PlaceAt(NVector2DT<int>(this->position.x + this->GetEffectiveSize().x, this->position.y + rowTop));
        sub->Show();
        // The keys stay with this menu; only the Right key hands the activation to the sub-menu.
        this->Activate();
    }
    catch (...)
    {
        root->changingSubmenus = changing;
        throw;
    }
    root->changingSubmenus = changing;
}

// A disabled item passes null and so closes an open sub-menu, while an index without an item
// leaves everything as it is.
template <class L>
void NMenuT<L>::ShowSubMenuByIndex(int index)
{
    if (NMenuItem* const item = MenuItemAt(index))
        ShowSubMenu(item->IsEnabled() ? item->submenu : nullptr, index);
}

template <class L>
void NMenuT<L>::CloseMenuWindows(NModalValue::Enum result)
{
    HideSubMenuChain();
    // The menu does not hide itself here. The menu bar, for one, hides it from MenuFinished
    // through SetSelected, after reading selectedItem from the menu named in the event.
    if (opener != nullptr)
    {
        NSystemEventParams e;
        e.type = NSystemEventParams::kWindowActivated;
        e.control = this;
        e.extraPointer = uint64_t(reinterpret_cast<uintptr_t>(static_cast<NControl*>(this)));
        e.extraValue = uint64_t(result);
        opener->EventDispatcher(e);
        return;
    }
    if (this->IsWindowVisible())
        this->EndModal(result);
}

template <class L>
void NMenuT<L>::ExecuteSelected()
{
    NMenuItem* const item = MenuItemAt(this->selectedIndex);
    if (item == nullptr)
        return;
    // An item with a sub-menu is never a result itself: executing it opens the sub-menu, or closes
    // the open one when the item is disabled.
    if (item->submenu != nullptr)
    {
        ShowSubMenu(item->IsEnabled() ? item->submenu : nullptr, this->selectedIndex);
        return;
    }
    if (!item->IsEnabled())
        return;
    // Fetched once and kept, because closing cuts the parentMenu links that lead to it. The result
    // goes to the root, as that is the menu DoModal or the opener looks at.
    NMenuT* const root = GetRoot();
    root->selectedItem = item;
    item->OnSelect.Execute(NEventProcessor::Global, NOnNotifyParams(item, 0));
    root->resultID = item->id;
    root->CloseMenuWindows(NModalValue::kOk);
}

template <class L>
int NMenuT<L>::Event(NSystemEventParams const& event)
{
    using E = NSystemEventParams;
    switch (event.type)
    {
    case E::kKeyDown:
        switch (event.key)
        {
        case nmenu::kReturn:
        case nmenu::kSpace: ExecuteSelected(); return 1;
        case nmenu::kEscape:
        {
            resultID = -1;
            NMenuT* const root = GetRoot();
            root->resultID = -1;
            root->CloseMenuWindows(NModalValue::kCancel);
            return 1;
        }
        case nmenu::kLeft:
            if (parentMenu != nullptr)
            {
                // Kept in a local because HideSubMenuChain clears parentMenu. The parent is
                // activated while this menu is still linked, so the deactivation finds it in the
                // chain and dismisses nothing.
                NMenuT* const up = parentMenu;
                up->Activate();
                up->HideSubMenuChain();
            }
            else if (opener != nullptr)
                this->ResendEvent(*opener, event);
            return 1;
        case nmenu::kRight:
        {
            NMenuItem* const item = MenuItemAt(this->selectedIndex);
            // A row without a sub-menu passes Right on to the opener, where the bar moves to its
            // next item. Inside a sub-menu opener is null and the key is merely consumed.
            if (item != nullptr && item->submenu != nullptr)
            {
                ShowSubMenuByIndex(this->selectedIndex);
                if (openSubmenu != nullptr)
                    openSubmenu->Activate();
            }
            else if (opener != nullptr)
                this->ResendEvent(*opener, event);
            return 1;
        }
        default: break;
        }
        break;
    case E::kKeyUp:
        // The releases of the keys handled above are consumed too, so the list box sees neither
        // half of the stroke.
        if (event.key == nmenu::kReturn || event.key == nmenu::kEscape || event.key == nmenu::kLeft ||
            event.key == nmenu::kRight || event.key == nmenu::kSpace)
            return 1;
        break;
    case E::kActivationChanged:
    {
        if ((event.extraPointer & 0xFF) != 0)
            return 0;
        // A result already set means the menu is ending, and a second dismissal would overwrite
        // it.
        if (this->modalResult != NModalValue::kNone || !this->HasB(NControl::kCloseModalOnDeactivation))
            return 0;
        NMenuT* const root = GetRoot();
        // A press outside every window of ours: whatever is open of the chain is dismissed.
        bool const leftTheProgram = (event.extraPointer & NSystemEventParams::kActivationLeftTheProgram) != 0;
        // Tested before changingSubmenus and the chain, so leaving the program dismisses the menu
        // even in the middle of a sub-menu change.
        if (leftTheProgram)
        {
            resultID = -1;
            root->resultID = -1;
            root->CloseMenuWindows(NModalValue::kCancel);
            return 0;
        }
        // The event carries the window taking over as a pointer, which may be null; the window
        // system is asked then.
        NControl const* active = reinterpret_cast<NControl const*>(uintptr_t(event.extraValue));
        if (active == nullptr)
            if (NWindowSystem* const system = NWindowManager::System())
                active = system->GetActiveWindow();
        if (root->changingSubmenus || IsInChain(active))
            return 0;
        if (root->opener != nullptr)
        {
            // The opener hears nothing of a click on another window, so the drop-down
            // would stay open: it ends as dismissed and the opener decides what follows.
            if (active != nullptr && active != root->opener->GetTopLevel())
            {
                root->resultID = -1;
                root->CloseMenuWindows(NModalValue::kCancel);
            }
            return 0;
        }
        // The window system does not always say which window takes over: while sub-menus
        // are open, the key moving among them is no loss.
        if (active == nullptr && (openSubmenu != nullptr || parentMenu != nullptr))
            return 0;
        // A root that is neither modal nor has an opener stays open when it loses the activation.
        if (!this->HasA(NControl::kModal) && parentMenu == nullptr)
            return 0;
        resultID = -1;
        root->resultID = -1;
        root->CloseMenuWindows(NModalValue::kCancel);
        return 0;
    }
    default: break;
    }
    return NListBox::Event(event);
}

// The cursor parameter is left untouched, as the answer is a standard cursor either way.
template <class L>
int NMenuT<L>::GetCursor(NVector2DT<int> p, NCursor**)
{
    // The list box's own geometry names the row under the point.
    return this->GetItemAtPos(p) >= 0 ? NStdCursor::kLink : NStdCursor::kNo;
}
