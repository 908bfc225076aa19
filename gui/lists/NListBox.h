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
#include "base/core/NTypeStorage.h"
#include "gui/core/NStyle.h"
#include "gui/lists/NListBoxItem.h"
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

// Bits of NListBox::baseFlags.
struct NListBoxBaseFlags
{
    enum Enum : uint8_t
    {
        ItemChecks = 1,
        // The defined row height is already in pixels (menus).
        PixelItemHeight = 2,
    };
};

// Bits of NListBox::flags.
struct NListBoxFlags
{
    enum Enum : uint16_t
    {
        OwnsProvider = 1,
        MultiSelect = 2,
        KeepOneMarked = 4,
        SelectOnMove = 8,
        ItemMovable = 16,
        DragSource = 32,
        ComputeColumnCount = 64,
        SkipDisabled = 128,
    };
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
    // The control's state, then the current row's ID and the checked or marked rows;
    // nothing of the rows when row 0 cannot name rows.
    bool SaveState(NXmlItem& item) override;
    void LoadState(NXmlItem& item) override;
    bool HasHelpInfo() override { return true; }
    // "Listbox" (or "Multi-selection listbox") and its usage lines. Allocates.
    void GetHelpInfo(NXmlItem& item) override;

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

    // Single-row selection through a storage that may refer to a client's int; ignored
    // without a provider or for an index outside the rows.
    virtual void SetSelected(NTypeStorage<int, int> const& index, char notify);
    // Marks or unmarks one row (multiple selection only).
    virtual void SetSelected(int index, char mark, char notify);
    virtual void SetSelectedOnly(int index, char notify);
    virtual void SelectAll(char mark, char notify);
    bool IsSelectedAll();
    // Enabled alone for an invalid index.
    NListItemState::Set GetItemState(int index) const;
    void SetItemCheck(int index, int check, char notify);
    void SetSelectionCheck(char check, char notify);
    void ToggleCheck(int index, char notify);
    virtual void EnsureVisible(int index);
    // -1 unless row 0 names rows and some row's ID equals id exactly.
    int GetItemByID(NStringT<60> const& wanted);
    int GetSelected() const { return current.Get(); }
    void OnScrollBarMove(NOnNotifyParams& params);
    // Hooks of derived lists, asked after the row's own; true takes the click and skips
    // the selection rules.
    virtual bool ProcessLClick(int /*index*/) { return false; }
    virtual bool ProcessLDblClick(int /*index*/) { return false; }
    virtual bool ProcessRClick(int /*index*/) { return false; }
    // The Delete key: true consumes it.
    virtual bool OnDeleteKey() { return false; }
    // Clears the press; a refused drop ends a reorder with its events, an accepted one
    // abandons it silently.
    void AfterDragDrop(NControl& target, NStringT<60> const& format, NVector2DT<int> point, char dropped) override;
    // Over a row's check box: "link" when the row is enabled, "no" when not; else the
    // control's default.
    int GetCursor(NVector2DT<int> point, NCursor** cursor) override;

    bool HasFlag(NListBoxFlags::Enum f) const noexcept { return (flags & f) != 0; }
    void SetFlag(NListBoxFlags::Enum f, bool on) noexcept { flags = uint16_t(on ? flags | f : flags & ~f); }

    bool HasListFlag(int bit) const noexcept { return (listFlags >> bit & 1u) != 0; }
    void SetListFlag(int bit, bool on) noexcept
    {
        listFlags = uint32_t(on ? listFlags | 1u << bit : listFlags & ~(1u << bit));
    }

    NListBoxItemProvider* itemProvider = nullptr;
    bool ownsProvider = false;
    // The current row; may refer to an int of a client.
    NTypeStorage<int, int> current{0};
    // Where Shift-click ranges start.
    int32_t anchor = 0;
    uint8_t pressed = 0;
    uint8_t pressWasDoubleClick = 0;
    // A drag reorder: -1 when none is in progress.
    int32_t moveStart = -1;
    int32_t moveCurrent = -1;
    // EnsureVisible's row until the row height is known.
    int32_t pendingVisible = -1;
    uint8_t baseFlags = 0;
    uint16_t flags = NListBoxFlags::OwnsProvider | NListBoxFlags::KeepOneMarked;
    NStringT<60> dragFormat;
    int32_t columnPixels = 10;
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
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnEnter;
    NEvent<NOnItemParams<NListBoxItem*>, NHandlerNoAdditionals> OnItemCheck;
    // (start, current) at each step of a drag reorder; run at once.
    NEvent<NOnItemParams<NVector2DT<int>>, NHandlerNoAdditionals> OnItemMoving;
    // (start, final) at its end.
    NEvent<NOnItemParams<NVector2DT<int>>, NHandlerNoAdditionals> OnItemMove;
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
    // Pointer and key handling (main thread, allocates nothing but queued notifications).
    bool SelectsOnMove() const noexcept { return HasFlag(NListBoxFlags::SelectOnMove) || HasListFlag(kSelectOnHover); }
    // A menu that follows the pointer by kSelectOnHover alone keeps its highlight rules.
    bool IsHoverMenu() const noexcept { return HasListFlag(kSelectOnHover) && !HasFlag(NListBoxFlags::SelectOnMove); }
    int MenuEvent(NSystemEventParams const& event);
    void MenuItemClick(NSystemEventParams const& event, int index);
    int HandlePress(NSystemEventParams const& event, NVector2DT<int> point);
    int HandleKeyDown(NSystemEventParams const& event);
    int HandleKeyUp(NSystemEventParams const& event);
    void ReorderStep(int target);
    // Raises OnItemMove then OnSelect when a reorder is in progress.
    void FinishReorder();
};
