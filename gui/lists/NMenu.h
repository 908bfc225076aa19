#pragma once

// Popup menus: list boxes in a top-level window of their own, each row an STML item with
// an icon cell, a bold title and a dimmed second line. A menu runs modally at the mouse
// (DoModal, then the result ID) or is shown without a loop for an opener such as a menu
// bar, which hears the close as event type 21. Rows that do not fit the screen's height
// go into further columns; an item may open a submenu beside its row. Main thread.

#include <cstdint>

#include "base/core/NListT.h"
#include "base/core/NTagSet.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/events/NEventTarget.h"
#include "base/keywords/NControlKeywords.h"
#include "base/strings/NString.h"
#include "gui/lists/NListBox.h"
#include "params/values/NContent.h"

class NButton;
class NMenuItem;
template <class L>
class NMenuT;

using NMenuItemList = NList<NMenuItem, 0>;

class NMenuItem : public NEventTarget, public NListBoxItemWithFeatures
{
public:
    NMenuItem(NStringT<60> const& text, NStringT<60> const& second, NStdIcon::Enum icon, long long id);
    NMenuItem(NMenuItem const&) = delete;
    NMenuItem& operator=(NMenuItem const&) = delete;
    // Deletes the submenu when it owns it.
    ~NMenuItem() override;

    NContent GetContent(NListBox& list, NListItemState::Set state) override;
    // The content's minimal height with the menu's measuring drawer.
    int GetItemHeight(NListBox& list, int width, NListItemState::Set state) override;

    int64_t id = 0;
    NMenuT<NMenuItemList>* submenu = nullptr;
    bool ownsSubmenu = false;
    NContent content;
    // Queued when the item is chosen; the sender is the item.
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnSelect;
    NTagSet<8> tags;
};

template <class L>
class NMenuT : public NListBox
{
public:
    static constexpr int kSubmenuGap = 12;

    // A hidden menu window under the desktop control, owned by the parent's window.
    NMenuT(NControl& parent, NStringT<60> const& id);
    ~NMenuT() override;

    // The items, owned by the menu's provider.
    L& GetList() { return *provider->list; }
    // Opens at the mouse and runs until an item is chosen or the menu is cancelled: "ok"
    // when an item was chosen (its ID is then resultID), "cancel" otherwise.
    NModalValue::Enum DoModal() override;
    void ShowModal() override;
    // Measures the menu, places it at (x, y) fitted into the screen and shows it without
    // a loop; the opener hears its end as event type 21.
    void ShowMenu(int x, int y, NControl* opener);

    // Columns and row height for the screen; "rows that fit" is at least one row.
    void GetMinimalClientAreaSize(int& width, int& height) override;
    void PaintItemContent(NDrawer& drawer, NContent& content, NRectT<int> rect, NControlState::Set state,
                          int index) override;
    int Event(NSystemEventParams const& event) override;
    void OnItemClick(NSystemEventParams const& event, int index) override;
    void OnSelectMenuItem(NOnNotifyParams& params);
    // Opens the submenu beside the row (none closes the open chain).
    void ShowSubMenu(NControl* menu, int index);
    void ShowSubMenuByIndex(int index);
    void ExecuteSelected();
    int GetCursor(NVector2DT<int> position, NCursor** cursor) override;

    // The menu at the top of the parent chain.
    NMenuT* GetRoot();
    // Hides and unlinks every open submenu below this menu.
    void HideSubMenuChain();

    NMenuItem* selectedItem = nullptr;
    int64_t resultID = -1;
    bool hasSubmenus = false;
    int submenuGap = kSubmenuGap;
    NMenuT* openSubmenu = nullptr;
    NMenuT* parentMenu = nullptr;
    NControl* opener = nullptr;
    bool variableItemHeights = false;
    // On the root while a submenu is being shown.
    bool changingSubmenus = false;
    NButton* closeButton = nullptr;

private:
    // Measured, sized to the measure and placed at the point fitted into its screen.
    void MeasureAndPlace(NVector2DT<int> point);
    void ResetForOpening();
    // Escape, or a loss of activation: nothing chosen.
    void Cancel();
    // Tells the root's opener that the menu ended, else ends the root's loop.
    void Finish(NModalValue::Enum result);
    bool IsInChain(NControl const* window);
    int RightColumnWidth(NDrawer& drawer);

    NListBoxItemProvider_FromList<L>* provider = nullptr;
};

// The menu the plug-in core hands its parameter entries to.
class NMenu final : public NMenuT<NMenuItemList>
{
public:
    using NMenuT::NMenuT;
};

extern template class NMenuT<NMenuItemList>;

// Start-up: the control tree's right-click help menu runs through a real menu.
void NRegisterMenus();
