#pragma once

// Popup menus: list boxes in a top-level window of their own, each row an STML item with
// an icon cell and its text. A menu runs modally under the pointer (DoModal, then the
// chosen ID), shows itself without blocking (ShowModal, then OnClose), or is shown at a
// point for an owner such as a menu bar, which hears the close as event type 21. Rows that
// do not fit the screen's height go into further columns; an item may open a sub-menu
// beside its row. Main thread only.

#include <cstdint>

#include "base/core/NListT.h"
#include "base/core/NTagSet.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/events/NEventTarget.h"
#include "base/keywords/NControlKeywords.h"
#include "base/strings/NString.h"
#include "gui/basics/NListBox.h"
#include "gui/basics/NListBoxContent.h"
#include "params/values/NContent.h"

class NButton;
class NMenuItem;
class NXmlItem;
template <class L>
class NMenuT;

using NMenuItemList = NList<NMenuItem, 0>;

class NMenuItem : public NEventTarget, public NListBoxItemWithFeatures
{
public:
    // A row of one text, bold when asked (the bold run ends with the cell); icon -1 for
    // none. Allocates.
    NMenuItem(NStringT<60> const& text, NStdIcon::Enum icon, long long id, char bold);
    // A row with a fainter second line under the bold title. Allocates.
    NMenuItem(NStringT<60> const& text, NStringT<60> const& second, NStdIcon::Enum icon, long long id);
    // A row showing the given content as it stands (separators, suggestions).
    explicit NMenuItem(NContent const& content, long long id = 0);
    NMenuItem(NMenuItem const&) = delete;
    NMenuItem& operator=(NMenuItem const&) = delete;
    // Deletes the sub-menu when it owns it.
    ~NMenuItem() override;

    NContent GetContent(NListBox& list, NListItemState::Set state) override;
    // The content's minimal height with the menu's measuring drawer.
    int GetItemHeight(NListBox& list, int width, NListItemState::Set state) override;

    int64_t id = 0;
    // A menu of this system (an NMenuT), opened beside the row; null for none.
    NControl* submenu = nullptr;
    bool ownsSubmenu = false;
    // A separator's rule (AddSeparator): laid out over the row's whole width.
    bool separator = false;
    NContent content;
    // Queued on the global event processor when the item is chosen; the sender is the item.
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnSelect;
    NTagSet<8> tags;
};

template <class L>
class NMenuT : public NListBoxWithListT<NListBoxItemProvider_FromList<L>>
{
    using Base = NListBoxWithListT<NListBoxItemProvider_FromList<L>>;

public:
    static constexpr int kSubmenuGap = 12;
    // PrepareForDisplay's argument for "keep the menu's own style".
    static NControl* NoStyleSource() noexcept { return reinterpret_cast<NControl*>(intptr_t(-1)); }

    // A hidden menu window under the desktop control, owned by the parent's window.
    // Allocates.
    NMenuT(NControl& parent, NStringT<60> const& id);
    ~NMenuT() override;

    // Opens under the pointer and runs until an item is chosen or the menu is dismissed:
    // "ok" when an item was chosen (its ID is then resultID), "cancel" otherwise.
    NModalValue::Enum DoModal() override;
    // DoModal, answered with the chosen item's ID, or -1 when the menu was dismissed.
    int64_t DoModalForID();
    // Opens under the pointer without blocking; OnClose tells the end.
    void ShowModal() override;
    // Sizes the menu, places it at (x, y) fitted into the screen and shows it without a
    // loop; the owner hears the end as event type 21.
    void ShowMenu(int x, int y, NControl* owner);
    // Sizes and places the menu under the pointer and resets the choice and the links.
    // The menu takes styleSource's style unless it is NoStyleSource().
    void PrepareForDisplay(NControl* styleSource);

    // Columns and row height for the screen; allocates nothing per item.
    void GetMinimalClientAreaSize(int& width, int& height) override;
    // The row's content, with the sub-menu arrow column at its right end.
    void PaintItemContent(NDrawer& drawer, NContent& content, NRectT<int> rect, NControlState::Set state,
                          int index) override;
    int Event(NSystemEventParams const& event) override;
    // A left-button release chooses the row the press (or the pointer since) selected.
    void OnItemClick(NSystemEventParams const& event, int index) override;
    void OnSelectMenuItem(NOnNotifyParams& params);
    // Opens the sub-menu beside the row, closing any other first; null only closes.
    void ShowSubMenu(NControl* menu, int index);
    void ShowSubMenuByIndex(int index);
    // Chooses the selected item, or opens its sub-menu.
    void ExecuteSelected();
    // Closes the cascade below this menu and ends this menu with the result.
    void CloseMenuWindows(NModalValue::Enum result);
    int GetCursor(NVector2DT<int> position, NCursor** cursor) override;

    // The menu at the top of the parent chain.
    NMenuT* GetRoot();
    // Hides and unlinks every open sub-menu below this menu.
    void HideSubMenuChain();
    // The item at index; null outside the rows.
    NMenuItem* MenuItemAt(int index);

    NMenuItem* selectedItem = nullptr;
    int64_t resultID = -1;
    bool hasSubmenus = false;
    NMenuT* openSubmenu = nullptr;
    NMenuT* parentMenu = nullptr;
    NControl* opener = nullptr;
    int submenuGap = kSubmenuGap;
    // Set: one column, each row as high as the highest content. Never set by the system.
    bool singleColumn = false;
    // On the root while a sub-menu is being shown.
    bool changingSubmenus = false;
    NButton* closeButton = nullptr;

private:
    // Placed with its size at the point fitted into the point's screen.
    void PlaceAt(NVector2DT<int> point);
    // Measured, made exactly as large as the measure.
    void Size();
    void ResetForOpening();
    bool IsInChain(NControl const* window);
    int ArrowColumnWidth(NDrawer& drawer);
};

// The ordinary popup menu, which a definition can fill.
class NMenu final : public NMenuT<NMenuItemList>
{
public:
    using NMenuT::NMenuT;

    // The list box's attributes, then one item per "item" child ("text", "icon", "id");
    // an item with "item" children of its own gets a sub-menu read from them. Allocates.
    void LoadDefinition(NXmlItem& item) override;
    // A disabled "<hline>" row, once the menu has an item. Allocates.
    void AddSeparator();
};

extern template class NMenuT<NMenuItemList>;

// Start-up: the control tree's right-click help menu runs through a real menu.
void NRegisterMenus();
