#pragma once

// The menu bar: a row of items, each a content and usually the opener of a drop-down
// menu shown below it. Clicks and Enter open the drop-downs, the mouse and the arrows move
// between them, and every choice is reported through the bar's OnMenu. The style paints
// the item backgrounds, the bar their contents. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/NTagSet.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/events/NEventTarget.h"
#include "gui/core/NControl.h"
#include "params/values/NContent.h"

class NMenu;

// What OnMenu hands its handlers: the bar as sender, the menu the choice was made in
// (null for a bar item without one) and the chosen menu item, or that bar item.
struct NOnMenuParams : NOnNotifyParams
{
    NOnMenuParams() noexcept = default;
    NOnMenuParams(void* bar, NMenu* menu_, NEventTarget* item_) noexcept
        : NOnNotifyParams(bar, 0), menu(menu_), item(item_)
    {
    }

    NMenu* menu = nullptr;
    NEventTarget* item = nullptr;
};

template <class M>
class NMenuBarT : public NControl
{
public:
    class Item;

    // Lives in the menu's tag set, owned by the menu: when the menu goes first, it clears
    // the item's link to it.
    class ItemCorrector : public NTagObject
    {
    public:
        explicit ItemCorrector(Item* item_) noexcept : item(item_) {}
        ~ItemCorrector() override;
        Item* item = nullptr;
    };

    class Item : public NEventTarget
    {
    public:
        enum : uint8_t
        {
            kOwnsMenu = 1,
            kEnabled = 2,
        };
        // The tag under which a menu keeps the corrector of its bar item.
        static constexpr int32_t kCorrectorTag = 0x4D424152;

        // Main thread; allocates the corrector when a menu is given. Raises NException
        // when the menu has no free tag for it (the menu stays the caller's).
        Item(NContent content, M* menu, char ownsMenu, char enabled);
        Item(Item const&) = delete;
        Item& operator=(Item const&) = delete;
        // Deletes an owned menu; a menu it does not own loses the item's corrector, so it
        // never writes into a dead item.
        ~Item() override;

        bool OwnsMenu() const noexcept { return (flags & kOwnsMenu) != 0; }
        bool IsEnabled() const noexcept { return (flags & kEnabled) != 0; }

        NContent content;
        M* menu = nullptr;
        uint8_t flags = 0;
        int32_t width = 0;
        int32_t height = 0;
        // Queued when the item, having no menu, is clicked; the sender is the item.
        NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnClick;
    };

    // No items, nothing highlighted, control type "menubar", layout ratio y 0.
    NMenuBarT(NControl& parent, NStringT<60> const& id);
    // Hides an open drop-down, then deletes OnMenu, then the items (each with the menu it
    // owns).
    ~NMenuBarT() override;

    // Main thread; allocates. Appends an item; the bar owns it.
    Item& AddItem(NContent const& content, M* menu, char ownsMenu, char enabled);
    int GetCount() const noexcept { return int(items.size()); }
    // Null outside 0 .. count-1.
    Item* GetItem(int index) const noexcept;
    // Main thread; may allocate (a shared content becomes the item's own once). Measures
    // every item, each at least minHeight high when its content can take that height.
    void ComputeItemSizes(int minHeight);
    // The item's rectangle in control coordinates over the full client height: it starts
    // where the previous one started plus L + R + its width - O. Empty outside the list.
    NRectT<int> GetItemRect(int index);
    // The item whose rectangle holds the point (control coordinates), -1 for none. Never
    // allocates.
    int GetItemAtPos(int x, int y);
    // Highlights an item (-1 or an index outside: none), hiding an open drop-down; in menu
    // mode opens the new item's drop-down. A change is invalidated and queues OnChange.
    void SetSelected(int index);
    int GetSelected() const noexcept { return selected; }
    // In menu mode, opens the drop-down of an enabled item with a menu below the item.
    void ShowSubMenu(int index);
    bool IsInMenuMode() const noexcept { return menuMode != 0; }

    // ---- virtual operations ----
    void GetMinimalClientAreaSize(int& width, int& height) override;
    void InitializeControl() override;
    void Paint(NDrawer& drawer) override;
    int Event(NSystemEventParams const& event) override;
    int GetCursor(NVector2DT<int> point, NCursor** cursor) override;
    // Paints one item's content in the rectangle with the given state.
    virtual void PaintItemContent(NDrawer& drawer, int index, NRectT<int> rect, NControlState::Set state);

    // ---- fields ----
    std::vector<std::unique_ptr<Item>> items;
    int32_t selected = -1;
    uint8_t menuMode = 0;
    NEvent<NOnMenuParams, NHandlerNoAdditionals> OnMenu;

private:
    // The menu of the item when it may open: a valid, enabled item with a menu.
    M* OpenableMenu(int index) const noexcept;
    void HideMenuOf(int index);
    // The focus left for the highlighted item's drop-down, opening or shown and active.
    bool FocusWentToOwnDropDown() const;
    // The end of a drop-down: its result decides the new highlight.
    void MenuFinished(M& menu, NSystemEventParams const& event);
    void ClickItemWithoutMenu(int index);

    // Set while a drop-down of the bar is being shown.
    uint8_t openingDropDown = 0;
};

// The control the layout element "menubar" builds.
class NMenuBar : public NMenuBarT<NMenu>
{
public:
    using NMenuBarT::NMenuBarT;
    // Main thread; allocates. The control's attributes, then one item per child "item":
    // its content from the element, and a menu of its own read from the element when it
    // has "item" children. Raises what the content and menu readers raise.
    void LoadDefinition(NXmlItem& item) override;
};

extern template class NMenuBarT<NMenu>;
