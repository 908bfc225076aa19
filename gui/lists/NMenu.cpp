/*
 * Runs popup menus as list boxes in their own windows, with cascading submenus, keyboard control
 * and cancelling when activation is lost. An opening measures and places the window, clears the
 * previous state, then shows it; selecting a row opens or closes its submenu. Open menus form a
 * doubly linked chain through parentMenu and openSubmenu, and the root holds the result, the
 * opener and the flag that silences activation events. Choosing or cancelling anywhere in the
 * chain writes to the root and ends in Finish, which closes the submenus and either notifies the
 * opener or ends the modal run. The last function installs a one-item menu as the control tree's
 * popup hook.
 */
#include "gui/lists/NMenu.h"

#include <algorithm>
#include <memory>

#include "graphics/NAlphaMask.h"
#include "graphics/NDrawer.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NContentSTMLDocument.h"
#include "gui/core/NControlHooks.h"
#include "gui/core/NLayout.h"
#include "gui/core/NSTML.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "gui/widgets/NButton.h"

namespace
{
constexpr int kReturn = 13, kEscape = 27, kLeft = 28, kRight = 29, kSpace = 32;
// The lower bound of a row's height among the style's metrics.
constexpr auto kMenuRowMetric = NStyleMetrics::Enum(8);
// Where no screen is known, a menu is as large as its rows make it.
constexpr int kNoScreen = 1 << 20;

// The desktop control the window module made, else the root of the parent's tree.
NControl& DesktopOf(NControl& parent)
{
    if (parent.windowsModule != nullptr && parent.windowsModule->desktop != nullptr)
        return *parent.windowsModule->desktop;
    NControl* c = &parent;
    while (c->GetParent() != nullptr)
        c = c->GetParent();
    return *c;
}

// Tries the screen at the point, or the control's own screen when it has a system window, then the
// system's answer for no point, and last the kNoScreen square, so callers get a rectangle that is
// not empty.
NRectT<int> ScreenOf(NControl& c, NVector2DT<int> const* point)
{
    NWindowSystem* const system = NWindowManager::System();
    // Edges are inclusive, so right = -1 with left = 0 means empty; the tests below look for
    // exactly that.
    NRectT<int> r(0, 0, -1, -1);
    if (system != nullptr)
    {
        if (point != nullptr)
            r = system->GetScreenRect(point);
        else if (c.HasA(NControl::kHasSystemWindow))
            r = system->GetControlScreenRect(c);
        if (r.right < r.left || r.bottom < r.top)
            r = system->GetScreenRect(nullptr);
    }
    if (r.right < r.left || r.bottom < r.top)
        r = NRectT<int>(0, 0, kNoScreen - 1, kNoScreen - 1);
    return r;
}

// The window's rectangle from the point with its shown size, moved left and up by what
// passes the right and bottom edges of the point's screen, then not past its left and
// top edges.
void PlaceAt(NControl& c, NVector2DT<int> point)
{
    NRectT<int> const screen = ScreenOf(c, &point);
    NVector2DT<int> const s = c.GetEffectiveSize();
    int x = point.x, y = point.y;
    // With a right edge of 1919, x = 1900 and a width of 100, the window would end at 1999, so x
    // moves left by 80 to 1820. The max below runs last, so a window wider than the screen keeps
    // its left edge visible.
    if (x + s.x - 1 > screen.right)
        x -= x + s.x - 1 - screen.right;
    if (y + s.y - 1 > screen.bottom)
        y -= y + s.y - 1 - screen.bottom;
    x = std::max(x, screen.left);
    y = std::max(y, screen.top);
    c.position = NVector2DT<int>(x, y);
    if (c.HasA(NControl::kHasSystemWindow))
        if (NWindowSystem* const system = NWindowManager::System())
            system->SetPosition(c, c.position);
}

// Division rounded up: 10 rows at 4 per column give (10 + 3) / 4 = 3. The sum is 64-bit so that a
// large a cannot overflow, and a divisor of zero or less returns a unchanged.
int CeilDiv(int a, int b)
{
    return b > 0 ? int((int64_t(a) + b - 1) / b) : a;
}
} // namespace

// ---- items ----

NMenuItem::NMenuItem(NStringT<60> const& text, NStringT<60> const& second, NStdIcon::Enum icon, long long id_) : id(id_)
{
    auto document = std::make_unique<NSTML>();
    document->Load(NSTML::GetMenuSTML(text, second, icon, 0));
    content = NContent(document.release());
    content.Modify().SetBorderSize(0, 0);
}

NMenuItem::~NMenuItem()
{
    // A submenu is deleted with its item only when the item owns it; otherwise it must be freed
    // elsewhere.
    if (ownsSubmenu)
        delete submenu;
}

NContent NMenuItem::GetContent(NListBox&, NListItemState::Set)
{
    return content;
}

int NMenuItem::GetItemHeight(NListBox& list, int, NListItemState::Set)
{
    NListMeasuringDrawer drawer(list);
    return NContentPainter::GetMinimalHeight(content, drawer.Get());
}

// ---- the menu ----

template <class L>
NMenuT<L>::NMenuT(NControl& parent_, NStringT<60> const& id_) : NListBox(DesktopOf(parent_), id_)
{
    provider = new NListBoxItemProvider_FromList<L>(new L, true);
    SetProvider(provider, true);
    // The window is a child of the desktop, but its system window is owned by the control passed
    // in, or by none when that is the desktop itself.
    NControl* const owner = parent_.IsDesktop() ? nullptr : &parent_;
    MakeWindow(owner, NStringT<60>(), 0, NVector2DT<int>(0, 0), NVector2DT<int>(1, 1), 0);
    OnSelect.Add(this, &NMenuT::OnSelectMenuItem);
    verticalScrollBar->SetVisible(0);
    minVisibleRows = 0;
    minimalClientSize.x = 100;
    resizingBorder = 0;
    standardCaptionButtons = 1;
    SetB(kResizableX, false);
    SetB(kResizableY, false);
    SetB(kDetectResizability, false);
    SetB(kMoveToScreenCenter, false);
    SetB(kAutoSaveState, false);
    SetB(kCloseModalOnDeactivation, true);
    controlType = NControlType::kMenu;
    captionType = NCaptionType::kNone;
    SetA(kHelpKeys, false);
    // Hovering selects, and selecting notifies OnSelectMenuItem, so moving the mouse over rows is
    // enough to open and close submenus.
    SetListFlag(kSelectOnHover, true);
    // The button's strip and the margin above it are taken before the rows: the rows get
    // the client rectangle the two layouts leave, so the button never covers a row.
    closeButton = new NButton(*this, NStringT<60>("Close"), NButton::Preset::kClose);
    closeButton->SetShowBackground(0);
    (new NLayoutBottom(*this))->Add(*closeButton);
    new NLayoutOccupyBorder(*this, 0, 0, 0, 8);
    // The keys are the menu's: nothing inside it takes the focus.
    closeButton->SetA(kTabStop, false);
    verticalScrollBar->SetA(kTabStop, false);
}

template <class L>
NMenuT<L>::~NMenuT()
{
    HideSubMenuChain();
    // The parent's link is cleared only if it still points here, since the parent may have opened
    // another submenu by now.
    if (parentMenu != nullptr && parentMenu->openSubmenu == this)
        parentMenu->openSubmenu = nullptr;
    parentMenu = nullptr;
}

template <class L>
NMenuT<L>* NMenuT<L>::GetRoot()
{
    NMenuT* m = this;
    while (m->parentMenu != nullptr)
        m = m->parentMenu;
    return m;
}

// Closes every menu below this one, hiding them without deleting them. Links are cut before Hide
// so that events raised while hiding find no chain: a submenu that is not modal then looks like a
// lone root and its loss of activation does not cancel the whole menu.
template <class L>
void NMenuT<L>::HideSubMenuChain()
{
    NMenuT* m = openSubmenu;
    openSubmenu = nullptr;
    while (m != nullptr)
    {
        NMenuT* const next = m->openSubmenu;
        m->openSubmenu = nullptr;
        m->parentMenu = nullptr;
        m->Hide();
        m = next;
    }
}

// Looks at the menus above and below this one; the menu itself does not count, and null is never
// in the chain.
template <class L>
bool NMenuT<L>::IsInChain(NControl const* window)
{
    if (window == nullptr)
        return false;
    for (NMenuT* m = parentMenu; m != nullptr; m = m->parentMenu)
        if (m == window)
            return true;
    for (NMenuT* m = openSubmenu; m != nullptr; m = m->openSubmenu)
        if (m == window)
            return true;
    return false;
}

template <class L>
void NMenuT<L>::MeasureAndPlace(NVector2DT<int> point)
{
    // The first placement moves the window to the point's screen, because the measuring code asks
    // for the screen this control is on. The second one repeats the edge correction with the final
    // size.
    PlaceAt(*this, point);
    DetectMinimalSize();
    // Not resizable: the menu is exactly as large as its measure.
    size = NVector2DT<int>(std::max(minimalSize.x, 1), std::max(minimalSize.y, 1));
    hitRect = clickRect = NRectT<int>(0, 0, size.x - 1, size.y - 1);
    PlaceAt(*this, point);
    UpdateSystemWindowPositionAndSize();
}

// Must run before opener is set and before the menu is shown, as it clears both the result and the
// opener. A resultID of -1 stands for nothing chosen.
template <class L>
void NMenuT<L>::ResetForOpening()
{
    selectedItem = nullptr;
    resultID = -1;
    selectedIndex = -1;
    scrollOffset = 0;
    HideSubMenuChain();
    parentMenu = nullptr;
    opener = nullptr;
}

template <class L>
NModalValue::Enum NMenuT<L>::DoModal()
{
    MeasureAndPlace(GetGlobalCursorPos());
    ResetForOpening();
    NControl::DoModal();
    // The outcome is read from resultID, not from the base call, so an item whose id is -1 is
    // reported as cancelled.
    return resultID != -1 ? NModalValue::kOk : NModalValue::kCancel;
}

template <class L>
void NMenuT<L>::ShowModal()
{
    MeasureAndPlace(GetGlobalCursorPos());
    ResetForOpening();
    NControl::ShowModal();
}

template <class L>
void NMenuT<L>::ShowMenu(int x, int y, NControl* opener_)
{
    MeasureAndPlace(NVector2DT<int>(x, y));
    ResetForOpening();
    opener = opener_;
    Show();
    Update();
}

// Used for both measuring and painting, so the space reserved in each row matches the space the
// arrow takes.
template <class L>
int NMenuT<L>::RightColumnWidth(NDrawer& drawer)
{
    return submenuGap + NContentPainter::DisplaySize(drawer.GetIcon(NStdIcon::kRight), drawer).x;
}

// Measures the rows and, as a side effect, sets hasSubmenus, rowHeight and columns. The base
// minimum is only ever raised. Items are cast to NMenuItem without a check, so the list must hold
// nothing else.
template <class L>
void NMenuT<L>::GetMinimalClientAreaSize(int& minWidth, int& minHeight)
{
    NListBox::GetMinimalClientAreaSize(minWidth, minHeight);
    if (itemProvider == nullptr)
        return;
    NRectT<int> const screen = ScreenOf(*this, nullptr);
    int const screenWidth = std::max(screen.right - screen.left + 1, 1);
    int const screenHeight = std::max(screen.bottom - screen.top + 1, 1);
    NListMeasuringDrawer measuring(*this);
    NDrawer& drawer = measuring.Get();
    int const n = GetCount();

    hasSubmenus = false;
    for (int i = 0; i < n; ++i)
        if (static_cast<NMenuItem*>(GetItem(i))->submenu != nullptr)
            hasSubmenus = true;
    int extra = HasListFlag(kItemChecks) ? checkBoxSize + 2 * checkBoxMargin : 0;
    if (hasSubmenus)
        extra += RightColumnWidth(drawer);

    NVector2DT<int> computed;
    if (variableItemHeights)
    {
        // Rows of varying content share the tallest height and stay in one column, whatever the
        // screen's height.
        int columnWidth = extra + 1, height = itemHeight;
        for (int i = 0; i < n; ++i)
        {
            NListBoxItem* const item = GetItem(i);
            NContent const content = item->GetContent(*this, item->GetState());
            int w = 0, h = 0;
            NContentPainter::GetSize(content, drawer, w, h);
            columnWidth = std::max(columnWidth, extra + w);
            height = std::max(height, h);
        }
        rowHeight = height;
        columns = 1;
        computed = NVector2DT<int>(columnWidth, int(std::min<int64_t>(int64_t(n) * height, kNoLimit)));
    }
    else
    {
        int columnWidth = extra + 1;
        int h = itemHeight - 2;
        for (int i = 0; i < n; ++i)
        {
            NListBoxItem* const item = GetItem(i);
            int const w = extra + NContentPainter::GetWidth(item->GetContent(*this, item->GetState()), drawer, h);
            // One row too wide for the screen discards the unwrapped widths; the next loop then
            // builds width and height up again from the wrapped sizes.
            if (w > screenWidth)
            {
                columnWidth = 1;
                h = 1;
                break;
            }
            columnWidth = std::max(columnWidth, w);
        }
        int const wrapWidth = std::max(screenWidth - extra, 1);
        for (int i = 0; i < n; ++i)
        {
            NListBoxItem* const item = GetItem(i);
            int wrapped = 0;
            int const height =
                NContentPainter::GetHeight(item->GetContent(*this, item->GetState()), drawer, wrapWidth, &wrapped);
            columnWidth = std::max(columnWidth, extra + wrapped);
            h = std::max(h, height);
        }
        // h starts from itemHeight - 2, and the 2 is added back here, so a row is never lower than
        // itemHeight.
        rowHeight = std::max({itemHeight, h + 2, drawer.ConvertStandardY(drawer.GetMetrics(kMenuRowMetric))});
        rowHeight = std::max(rowHeight, 1);
        // A screen lower than one row still shows one row per column.
        int const rowsThatFit = std::max(screenHeight / rowHeight, 1);
        // Rows that do not fit go into further columns. With 50 rows, 30 fitting, a column width
        // of 196 and a screen 1920 wide, wanted is 2 and room is 1920 / 200 = 9, giving 2 columns,
        // a width of 400 and a height of 25 rows. The columns value already set acts as a lower
        // limit, and room caps both.
        int const wanted = std::max(CeilDiv(n, rowsThatFit), columns);
        int const room = screenWidth / (columnWidth + 4);
        columns = std::max(std::min(wanted, room), 1);
        // The product is taken in 64 bits and capped before narrowing, so a huge list cannot
        // overflow int.
        computed.x = int(std::min<int64_t>(int64_t(columns) * (columnWidth + 4), kNoLimit));
        computed.y = int(std::min<int64_t>(int64_t(CeilDiv(n, columns)) * rowHeight, kNoLimit));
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
        int const column = RightColumnWidth(drawer);
        auto* const item = static_cast<NMenuItem*>(GetItem(index));
        if (index == selectedIndex)
            drawer.FillRectangle(rect, drawer.GetColor(NStdColor::kShape), NColorOp::AlphaBlend);
        if (item != nullptr && item->submenu != nullptr)
        {
            NAlphaMask& icon = drawer.GetIcon(NStdIcon::kRight);
            NVector2DT<int> const s = NContentPainter::DisplaySize(icon, drawer);
            // Puts the icon's last pixel on the row's right edge: with right = 199, a gap of 4 and
            // an icon 16 wide, column is 20 and left is 184.
            int const left = rect.right - column + submenuGap + 1;
            int const top = rect.top + (rect.bottom - rect.top + 1 - s.y) / 2;
            drawer.AlphaMask(NRectT<int>(left, top, left + s.x - 1, top + s.y - 1), icon, NVector2DT<int>(0, 0),
                             drawer.GetColor(NStdColor::Enum(1)), NColorOp::AlphaBlend);
        }
        rect.right -= column;
        // The row's fill is painted once, over the whole row.
        int const selected = selectedIndex;
        // The base painter must see no selected row, or it would fill the narrowed rectangle on
        // top of the fill above.
        selectedIndex = -1;
        NListBox::PaintItemContent(drawer, content, rect, state, index);
        selectedIndex = selected;
        return;
    }
    NListBox::PaintItemContent(drawer, content, rect, state, index);
}

template <class L>
void NMenuT<L>::OnItemClick(NSystemEventParams const& event, int index)
{
    NListBox::OnItemClick(event, index);
    // Only releasing the left button executes, and it acts on selectedIndex rather than on index,
    // after the base class has handled the click.
    if (event.type == NSystemEventParams::kLeftUp)
        ExecuteSelected();
}

template <class L>
void NMenuT<L>::OnSelectMenuItem(NOnNotifyParams&)
{
    auto* const item = static_cast<NMenuItem*>(GetItem(selectedIndex));
    if (item == nullptr)
        return;
    // A disabled item, or one with no submenu, passes null, which closes whatever submenu was
    // open.
    ShowSubMenu(item->IsEnabled() ? item->submenu : nullptr, selectedIndex);
}

// Replaces the open submenu with the given one. Null, or a control that is not this kind of menu,
// just closes the current one; asking for the submenu already open changes nothing, so repeated
// selection does not make it flicker.
template <class L>
void NMenuT<L>::ShowSubMenu(NControl* menu, int index)
{
    auto* const sub = dynamic_cast<NMenuT*>(menu);
    if (sub == openSubmenu)
        return;
    HideSubMenuChain();
    // A menu cannot open itself or a menu above it.
    if (sub == nullptr || sub == this || IsInChain(sub) || index < 0 || index >= GetCount())
        return;
    openSubmenu = sub;
    // Showing the submenu takes the key from this menu for a moment.
    NMenuT* const root = GetRoot();
    // The earlier value is restored rather than false, so nested calls keep the flag raised until
    // the outermost one is done.
    bool const changing = root->changingSubmenus;
    root->changingSubmenus = true;
    sub->SetStyle(static_cast<NControl*>(this));
    NRectT<int> const row = GetItemRect(index);
    sub->HideSubMenuChain();
    sub->selectedIndex = -1;
    sub->scrollOffset = 0;
    sub->parentMenu = this;
    sub->opener = nullptr;
    // Opens at this menu's right edge, level with the row: at position (100, 50), 200 wide and
    // with row.top 40, the point is (300, 90). PlaceAt shifts it back if the screen ends sooner.
    sub->MeasureAndPlace(NVector2DT<int>(position.x + GetEffectiveSize().x, position.y + row.top));
    try
    {
        sub->Show();
        // Takes the key back, so the arrow keys keep working in this menu until kRight moves into
        // the submenu.
        Activate();
    }
    catch (...)
    {
        // A flag left raised would make the whole chain ignore later losses of activation.
        root->changingSubmenus = changing;
        throw;
    }
    root->changingSubmenus = changing;
}

template <class L>
void NMenuT<L>::ShowSubMenuByIndex(int index)
{
    auto* const item = static_cast<NMenuItem*>(GetItem(index));
    if (item != nullptr)
        ShowSubMenu(item->IsEnabled() ? item->submenu : nullptr, index);
}

template <class L>
void NMenuT<L>::Finish(NModalValue::Enum result)
{
    // The root is fetched first because hiding the chain clears this menu's parentMenu, after
    // which GetRoot would return the submenu itself.
    NMenuT* const root = GetRoot();
    root->HideSubMenuChain();
    if (root->opener != nullptr)
    {
        // With an opener, closing the root is left to it. The event carries the root's address but
        // not the outcome, which stays in the root's resultID and selectedItem.
        NSystemEventParams e;
        e.type = NSystemEventParams::kWindowActivated;
        e.control = root;
        e.extraPointer = uint64_t(reinterpret_cast<uintptr_t>(static_cast<NControl*>(root)));
        e.extraValue = 1;
        root->opener->SendEvent(e);
    }
    else
        root->EndModal(result);
}

// An item with a submenu only opens it and never ends the menu; a disabled item does nothing.
template <class L>
void NMenuT<L>::ExecuteSelected()
{
    auto* const item = static_cast<NMenuItem*>(GetItem(selectedIndex));
    if (item == nullptr)
        return;
    if (item->submenu != nullptr)
    {
        ShowSubMenu(item->IsEnabled() ? item->submenu : nullptr, selectedIndex);
        return;
    }
    if (!item->IsEnabled())
        return;
    NMenuT* const root = GetRoot();
    root->selectedItem = item;
    // Handlers run while the menu is still open and before resultID is set. The item is read again
    // afterwards, so a handler must not delete it.
    item->OnSelect.Execute(NEventProcessor::Global, NOnNotifyParams(item, 0));
    root->resultID = item->id;
    Finish(NModalValue::kOk);
}

template <class L>
void NMenuT<L>::Cancel()
{
    NMenuT* const root = GetRoot();
    root->resultID = -1;
    Finish(NModalValue::kCancel);
}

// Returns 1 for keys the menu consumes; keys it does not know go on to the list box.
template <class L>
int NMenuT<L>::Event(NSystemEventParams const& event)
{
    using E = NSystemEventParams;
    switch (event.type)
    {
    case E::kKeyDown:
        switch (event.key)
        {
        case kReturn:
        case kSpace: ExecuteSelected(); return 1;
        case kEscape: Cancel(); return 1;
        case kLeft:
            if (parentMenu != nullptr)
            {
                // The parent is kept in a local because hiding its chain clears parentMenu here.
                // It is activated before this menu is hidden, so the key passes straight to it.
                NMenuT* const up = parentMenu;
                up->Activate();
                up->HideSubMenuChain();
            }
            else if (opener != nullptr)
                ResendEvent(*opener, event);
            return 1;
        case kRight:
        {
            auto* const item = static_cast<NMenuItem*>(GetItem(selectedIndex));
            if (item != nullptr && item->submenu != nullptr && item->IsEnabled())
            {
                ShowSubMenu(item->submenu, selectedIndex);
                // ShowSubMenu may have refused to open it, for instance when the item points back
                // to a menu above.
                if (openSubmenu != nullptr)
                    openSubmenu->Activate();
            }
            else if (opener != nullptr)
                ResendEvent(*opener, event);
            return 1;
        }
        default: break;
        }
        break;
    case E::kKeyUp:
        // The releases of the handled keys are swallowed too, so the list box does not see a
        // release without its press.
        if (event.key == kReturn || event.key == kEscape || event.key == kLeft || event.key == kRight ||
            event.key == kSpace)
            return 1;
        break;
    case E::kActivationChanged:
    {
        if ((event.extraPointer & 0xFF) != 0)
            return 0;
        // Once a modal result is set the menu is already ending, and Cancel would overwrite the
        // chosen resultID with -1.
        if (modalResult != NModalValue::kNone || !HasB(kCloseModalOnDeactivation))
            return 0;
        NControl const* active = reinterpret_cast<NControl const*>(uintptr_t(event.extraValue));
        if (active == nullptr)
            if (NWindowSystem* const system = NWindowManager::System())
                active = system->GetActiveWindow();
        NMenuT* const root = GetRoot();
        // No cancelling when an opener manages the menu, when a submenu is just being shown, or
        // when the key went to another menu of the chain.
        if (root->opener != nullptr || root->changingSubmenus || IsInChain(active))
            return 0;
        // The window system does not always say which window takes over: while submenus
        // are open, the key moving among them is no loss.
        if (active == nullptr && (openSubmenu != nullptr || parentMenu != nullptr))
            return 0;
        // A root that is not modal stays open; a submenu goes on and cancels the whole chain
        // through its root.
        if (!HasA(kModal) && parentMenu == nullptr)
            return 0;
        Cancel();
        return 0;
    }
    default: break;
    }
    return NListBox::Event(event);
}

template <class L>
int NMenuT<L>::GetCursor(NVector2DT<int> p, NCursor**)
{
    return GetItemAtPos(p) >= 0 ? NStdCursor::kLink : NStdCursor::kNo;
}

// The member functions are defined in this source file, so each list type used elsewhere needs its
// own instantiation here.
template class NMenuT<NMenuItemList>;

// ---- the control tree's one-item menus ----

namespace
{
// The position argument is ignored, as DoModal opens at the cursor. An entry with identifier -1
// can never return true, since DoModal takes that value as cancelled.
bool RunOneItemMenu(NControl& control, NVector2DT<int>, NControlMenuItem const& entry)
{
    NMenu menu(control, NStringT<60>("PopupMenu"));
    menu.GetList().Add(new NMenuItem(entry.text, entry.secondText, entry.icon, entry.identifier));
    return menu.DoModal() == NModalValue::kOk && menu.resultID == entry.identifier;
}
} // namespace

void NRegisterMenus()
{
    NControlHooks::runPopupMenu = &RunOneItemMenu;
}
