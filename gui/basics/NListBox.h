#pragma once

// The list box: rows from an item provider in one or more columns (row by row), one row
// height for all rows, a vertical scroll bar in pixels, single or multiple selection and
// check boxes. Menus, the file list and the preset list derive from it. Main thread.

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
#include "gui/basics/NListBoxItem.h"
#include "gui/basics/NScrollBar.h"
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
    NDrawer& Get() noexcept { return shared != nullptr ? *shared : borrowed != nullptr ? *borrowed : *own; }

private:
    NControl& control;
    NDrawer* shared = nullptr;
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

// The common base of the row-based controls: the vertical scroll bar, the row-height
// rule, the check-box geometry and the two row notifications. Main thread.
class NListBoxBase : public NControl
{
public:
    NListBoxBase(NControl& parent, NStringT<60> const& id);
    ~NListBoxBase() override;
    NListBoxBase(NListBoxBase const&) = delete;
    NListBoxBase& operator=(NListBoxBase const&) = delete;

    // "itemchecks", "itemheight" and "minvisiblerows" after the common attributes.
    void LoadDefinition(NXmlItem& item) override;
    int DetectResizability() override { return 3; }
    bool HasHelpInfo() override { return true; }

    // The defined row height (converted unless PixelItemHeight) raised to the font's line.
    // No allocation.
    int CalculateItemHeight();
    // The style's "DefaultListBoxItemHeight" and "ListBoxItemCheckBoxSize" in pixels; the
    // unscaled defaults 14 and 8 without a style. No allocation.
    int GetStyleMinimalItemHeight();
    int GetStyleCheckBoxSize();

    bool HasBaseFlag(NListBoxBaseFlags::Enum f) const noexcept { return (baseFlags & f) != 0; }
    void SetBaseFlag(NListBoxBaseFlags::Enum f, bool on) noexcept
    {
        baseFlags = uint8_t(on ? baseFlags | f : baseFlags & ~f);
    }

    // Pixels, 0 until first computed by the row-height rule.
    int32_t rowHeight = 0;
    // "VScrollBar" on the right edge; its range is in pixels of the rows' height.
    NScrollBar* verticalScrollBar = nullptr;
    // The scroll position: the bar's own.
    int32_t& scrollOffset;
    // Where Actualise takes the position from when the bar's is negative.
    int32_t rememberedPosition = -1;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnSelect;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnEnter;
    uint8_t baseFlags = 0;
    // From the style on every row-height computation.
    int32_t checkBoxSize = 0;
    // On both sides of the check box.
    int32_t checkBoxMargin = 4;
    int32_t minVisibleRows = 2;
    // "itemheight": standard units (pixels with PixelItemHeight); 0 lets the rows decide.
    int32_t itemHeight = 0;
};

class NListBox : public NListBoxBase
{
public:
    // Old names of the ItemChecks and SelectOnMove flags, kept for the menus.
    enum : int
    {
        kItemChecks = 0,
        // The selection follows the mouse over the rows (menus).
        kSelectOnHover = 1,
    };

    NListBox(NControl& parent, NStringT<60> const& id);
    ~NListBox() override;

    // The base's attributes, then the flags, "columncount", "columnwidth" and "selected".
    void LoadDefinition(NXmlItem& item) override;
    // (check box + margins) x columns by minimal visible rows of the row height.
    void GetMinimalClientAreaSize(int& width, int& height) override;
    // Lays out, resets a reorder and actualises.
    void InitializeControl() override;
    // Makes the current row valid, computes the row height, columns and scroll bar and
    // shows a pending row. Allocates only when rows measure their content.
    void Actualise() override;
    // Paints the visible rows only. No allocation after the first paint.
    void Paint(NDrawer& drawer) override;
    int Event(NSystemEventParams const& event) override;
    // "link" (enabled) or "no" (disabled) over a row's check box; else the default.
    int GetCursor(NVector2DT<int> position, NCursor** cursor) override;
    // The control's state, then the current row's ID and the checked or marked rows;
    // nothing of the rows when row 0 cannot name rows.
    bool SaveState(NXmlItem& item) override;
    void LoadState(NXmlItem& item) override;
    // "Listbox" (or "Multi-selection listbox") and its usage lines. Allocates.
    void GetHelpInfo(NXmlItem& item) override;

    // Takes the provider; the list box deletes it when it owns it.
    void SetProvider(NListBoxItemProvider* provider, bool owns);
    int GetCount() const;
    NListBoxItem* GetItem(int index) const;
    // Moves the selection to a valid index (or -1) and raises OnSelect when it changed.
    void SetSelectedIndex(int index);
    // Recomputes the row height and the check-box size.
    virtual void ActualiseItemHeight();
    // The row under a point in client coordinates; -1 for none.
    virtual int GetItemAtPos(NVector2DT<int> const& point) const;
    // A row in client coordinates (inclusive); (0, 0, -1, -1) for an invalid index.
    virtual NRectT<int> GetItemRect(int index) const;
    // The content inset by 2 on both sides, left aligned and vertically centred.
    virtual void PaintItemContent(NDrawer& drawer, NContent& content, NRectT<int> rect, NControlState::Set state,
                                  int index);
    // The row's colours or the style's row, its check box, then its content.
    virtual void PaintItem(NDrawer& drawer, NRectT<int> rect, int index);
    // A press selects the row; the release raises the row's item event.
    virtual void OnItemClick(NSystemEventParams const& event, int index);
    // The check box inside a row rectangle.
    NRectT<int> GetCheckBoxRect(NRectT<int> const& row) const;
    // 0 keeps the width Actualise computes; else every column is this many pixels wide.
    void SetColumnWidth(int pixels);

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
    // Scrolls the least so the row is shown; deferred until the row height is known.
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

    bool HasFlag(NListBoxFlags::Enum f) const noexcept { return (flags & f) != 0; }
    void SetFlag(NListBoxFlags::Enum f, bool on) noexcept { flags = uint16_t(on ? flags | f : flags & ~f); }

    // kItemChecks is ItemChecks, kSelectOnHover SelectOnMove.
    bool HasListFlag(int bit) const noexcept
    {
        return bit == kItemChecks ? HasBaseFlag(NListBoxBaseFlags::ItemChecks)
                                  : bit == kSelectOnHover && HasFlag(NListBoxFlags::SelectOnMove);
    }
    void SetListFlag(int bit, bool on) noexcept
    {
        if (bit == kItemChecks)
            SetBaseFlag(NListBoxBaseFlags::ItemChecks, on);
        else if (bit == kSelectOnHover)
            SetFlag(NListBoxFlags::SelectOnMove, on);
    }

    NListBoxItemProvider* itemProvider = nullptr;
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
    uint16_t flags = NListBoxFlags::OwnsProvider | NListBoxFlags::KeepOneMarked;
    NStringT<60> dragFormat;
    // The column width Actualise computed (or the fixed one).
    int32_t columnPixels = 10;
    // "columnwidth": 0 or a fixed column width in pixels.
    int32_t fixedColumnWidth = 0;
    // Set while the row heights are measured: the drawer every row's measuring uses.
    NDrawer* passDrawer = nullptr;
    // The current row as shown: current's value, or -1 while no row is highlighted (a
    // menu before the pointer reaches a row).
    int32_t selectedIndex = 0;
    // The column count.
    int32_t columns = 1;

    NEvent<NOnItemParams<NListBoxItem*>, NHandlerNoAdditionals> OnItemCheck;
    // (start, current) at each step of a drag reorder; run at once.
    NEvent<NOnItemParams<NVector2DT<int>>, NHandlerNoAdditionals> OnItemMoving;
    // (start, final) at its end.
    NEvent<NOnItemParams<NVector2DT<int>>, NHandlerNoAdditionals> OnItemMove;

protected:
    // The rows' area: the client rectangle when laid out, else the whole control.
    NRectT<int> RowArea() const;
    // The column count from the widest row.
    void ComputeColumnCount(int count, int clientWidth);
    // Range, page and position of the scroll bar from the rows' height.
    void ActualiseScrollBar(int count);
    // Pointer and key handling (main thread, allocates nothing but queued notifications).
    int HandlePress(NSystemEventParams const& event, NVector2DT<int> point);
    int HandleKeyDown(NSystemEventParams const& event);
    int HandleKeyUp(NSystemEventParams const& event);
    void ReorderStep(int target);
    // Raises OnItemMove then OnSelect when a reorder is in progress.
    void FinishReorder();
};
