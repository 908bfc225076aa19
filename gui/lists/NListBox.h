#pragma once

// The list box that menus derive from: rows from an item provider, one row height, a
// selection moved by the arrow keys and the mouse, rows in one or more columns, and a
// vertical scroll offset. The lists area replaces this body with the full list box
// (scroll bar behaviour, variable heights, drag reordering, double clicks). Main thread.

#include <cstdint>
#include <memory>

#include "base/core/NRectT.h"
#include "base/core/NVector2DT.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/strings/NString.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/core/NControl.h"
#include "gui/core/NStyle.h"
#include "params/values/NContent.h"

class NDrawer;
class NListBox;

// The drawer rows are measured with: the window renderer's, or one over nothing with the
// main style when the window has no renderer.
class NListMeasuringDrawer
{
public:
    explicit NListMeasuringDrawer(NControl& control);
    NListMeasuringDrawer(NListMeasuringDrawer const&) = delete;
    NListMeasuringDrawer& operator=(NListMeasuringDrawer const&) = delete;
    ~NListMeasuringDrawer();
    NDrawer& Get() noexcept { return borrowed != nullptr ? *borrowed : *own; }

private:
    NControl& control;
    NDrawer* borrowed = nullptr;
    std::unique_ptr<NDrawerUsingStyle<NDrawer>> own;
};

// One row as the list box asks for it.
class NListBoxItem
{
public:
    NListBoxItem() = default;
    NListBoxItem(NListBoxItem const&) = default;
    NListBoxItem& operator=(NListBoxItem const&) = delete;
    virtual ~NListBoxItem() = default;

    virtual NContent GetContent(NListBox& list, NListItemState::Set state) = 0;
    // The list's item height unless the row measures itself.
    virtual int GetItemHeight(NListBox& list, int width, NListItemState::Set state);
    virtual NListItemState::Set GetState() { return NListItemState::Enabled; }
    virtual bool ProcessRClick(NListBox&) { return false; }
};

// A row with a check state, enabled and selected marks, one further flag and a check box.
class NListBoxItemWithFeatures : public NListBoxItem
{
public:
    NListItemState::Set GetState() override;

    bool HasCheckBox() const noexcept { return hasCheckBox != 0; }
    void SetHasCheckBox(char on) noexcept { hasCheckBox = on != 0 ? 1 : 0; }
    int GetCheck() const noexcept { return check; }
    // 0 off, 1 on, 2 mixed.
    void SetCheck(int value) noexcept { check = uint8_t(value); }
    bool IsEnabled() const noexcept { return enabled != 0; }
    void SetEnabled(char on) noexcept { enabled = on != 0 ? 1 : 0; }
    bool IsSelected() const noexcept { return selected != 0; }
    void SetSelected(char on) noexcept { selected = on != 0 ? 1 : 0; }

    uint8_t check = 0;
    uint8_t enabled = 1;
    uint8_t selected = 0;
    uint8_t flag = 0;
    uint8_t hasCheckBox = 1;
};

class NListBoxItemProvider
{
public:
    virtual ~NListBoxItemProvider() = default;
    virtual int GetCount() = 0;
    // Null outside 0..count-1.
    virtual NListBoxItem* GetItem(int index) = 0;
    virtual int GetIndexOf(NListBoxItem* item) = 0;
    virtual void Move(int from, int to) = 0;
    virtual void UpdateProvider() {}
};

// Rows over a list of owned item pointers; with ownsList the provider deletes the items
// and the list.
template <class L>
class NListBoxItemProvider_FromList : public NListBoxItemProvider
{
public:
    NListBoxItemProvider_FromList(L* list_, bool ownsList_) : list(list_), ownsList(ownsList_) {}
    NListBoxItemProvider_FromList(NListBoxItemProvider_FromList const&) = delete;
    NListBoxItemProvider_FromList& operator=(NListBoxItemProvider_FromList const&) = delete;
    ~NListBoxItemProvider_FromList() override
    {
        if (ownsList)
            delete list;
    }

    int GetCount() override { return list != nullptr ? list->GetCount() : 0; }
    NListBoxItem* GetItem(int index) override
    {
        return index >= 0 && index < GetCount() ? static_cast<NListBoxItem*>((*list)[index]) : nullptr;
    }
    int GetIndexOf(NListBoxItem* item) override
    {
        for (int i = 0; i < GetCount(); ++i)
            if (static_cast<NListBoxItem*>((*list)[i]) == item)
                return i;
        return -1;
    }
    void Move(int from, int to) override
    {
        int const n = GetCount();
        if (n == 0)
            return;
        from = from < 0 ? 0 : (from >= n ? n - 1 : from);
        to = to < 0 ? 0 : (to >= n ? n - 1 : to);
        if (from == to)
            return;
        auto* const item = (*list)[from];
        list->Delete(from, 1);
        list->Insert(to, item);
    }

    L* list;
    bool ownsList;
};

class NListBox : public NControl
{
public:
    // Bits of listFlags.
    enum : int
    {
        kItemChecks = 0,
        // The selection follows the mouse over the rows (menus).
        kSelectOnHover = 1,
    };

    NListBox(NControl& parent, NStringT<60> const& id);
    ~NListBox() override;

    // "itemchecks", "itemheight" and "minvisiblerows" after the common attributes.
    void LoadDefinition(NXmlItem& item) override;
    // Widest row (with the check box) by minimal visible rows of the item height.
    void GetMinimalClientAreaSize(int& width, int& height) override;
    void Paint(NDrawer& drawer) override;
    int Event(NSystemEventParams const& event) override;

    // Takes the provider; the list box deletes it when it owns it.
    void SetProvider(NListBoxItemProvider* provider, bool owns);
    int GetCount() const;
    NListBoxItem* GetItem(int index) const;
    // Moves the selection to a valid index (or -1) and raises OnSelect when it changed.
    void SetSelectedIndex(int index);
    // The item height at least the style's content height of the normal font.
    virtual void ActualiseItemHeight();
    // A row in control coordinates (inclusive); empty for an invalid index.
    NRectT<int> GetItemRect(int index) const;
    // The row under a point in control coordinates; -1 for none.
    int GetItemAtPos(NVector2DT<int> const& point) const;
    // Paints one row: the selection fill, the check box, then the content.
    virtual void PaintItemContent(NDrawer& drawer, NContent& content, NRectT<int> rect, NControlState::Set state,
                                  int index);
    // A press selects the row; the release raises the row's item event.
    virtual void OnItemClick(NSystemEventParams const& event, int index);

    bool HasListFlag(int bit) const noexcept { return (listFlags >> bit & 1u) != 0; }
    void SetListFlag(int bit, bool on) noexcept
    {
        listFlags = uint32_t(on ? listFlags | 1u << bit : listFlags & ~(1u << bit));
    }

    NListBoxItemProvider* itemProvider = nullptr;
    bool ownsProvider = false;
    int32_t selectedIndex = -1;
    int32_t itemHeight = 0;
    int32_t checkBoxSize = 12;
    int32_t checkBoxMargin = 2;
    uint32_t listFlags = 0;
    int32_t minVisibleRows = 1;
    // Rows are laid out in this many columns of equal width, top to bottom first.
    int32_t columns = 1;
    // The height of every row as last measured; the item height until then.
    int32_t rowHeight = 0;
    // Pixels scrolled down in a single column.
    int32_t scrollOffset = 0;
    // "VScrollBar": shown when the rows do not fit.
    NControl* verticalScrollBar = nullptr;

    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnSelect;
    // From and to row of a reordering drag.
    NEvent<NOnItemParams<NVector2DT<int>>, NHandlerNoAdditionals> OnDragReorder;
    NEvent<NOnItemParams<NListBoxItem*>, NHandlerNoAdditionals> OnItemClicked;
    NEvent<NOnItemParams<NListBoxItem*>, NHandlerNoAdditionals> OnItemDoubleClick;

protected:
    // The rows' area: the client rectangle when laid out, else the whole control.
    NRectT<int> RowArea() const;
    int RowsPerColumn() const;
    // Scrolls a single column so the row is shown.
    void ShowRow(int index);
};
