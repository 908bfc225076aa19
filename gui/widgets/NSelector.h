#pragma once

// A row, or a grid of fixed columns, of items of which exactly one is selected;
// a click or the left and right arrow keys select. Bound to a value its items
// are the value's available values and a selection sets the value; the
// selection itself may be bound to an outside integer. A selection by the user
// queues OnChange for the next heartbeat; setters stay silent. The window state
// keeps the selection as "selected". Main thread only.

#include <cstdint>

#include "base/core/NListT.h"
#include "base/core/NRectT.h"
#include "base/core/NTypeStorage.h"
#include "base/core/NVector2DT.h"
#include "base/strings/NString.h"
#include "gui/core/NControl.h"
#include "gui/widgets/NControlValue.h"
#include "params/values/NContent.h"

class NValue;

class NSelector : public NControlValue
{
public:
    struct Item
    {
        // In the control's coordinates; empty until laid out.
        NRectT<int> rect{0, 0, -1, -1};
        NContent content;
    };
    // Bits of selectorFlags.
    enum : int
    {
        kFixedColumns = 0,
    };
    static constexpr int kDefaultItemMargin = 2;
    // The side of an empty selector, in standard units.
    static constexpr int kEmptySize = 16;

    // With a value and addItems set, the value's available values become the
    // items. Allocates.
    NSelector(NControl& parent, NStringT<60> const& id, NValue* value = nullptr, char ownValue = 0, char addItems = 1);

    // One item per available value, then the selection takes the value's index.
    // Allocates.
    void AddItemsFromValue(NValue& fromValue);
    // Appends a private copy of the content, centred. Allocates; no re-layout.
    void AddItem(NContent const& itemContent);
    // A grid of the given number of columns (at least 1); no re-layout.
    void SetFixedColumns(int columnCount);
    int GetItemCount() const { return items.GetCount(); }
    Item& GetItem(int index) { return *items[index]; }
    int GetSelected() const { return selection.Get(); }

    // A set inline index selects it (nothing when already selected), an empty
    // inline storage returns to the own integer, an outside one binds the
    // selection to it. Clamps, moves the value, re-initialises and, with notify,
    // queues OnChange.
    void SetSelected(NTypeStorage<int, int> const& newSelection, char notify);
    // Reload deletes the items first and, with a value, takes the value's items.
    void SetValue(NValue* newValue, char own, char reloadItems);
    void SetValue(NValue* newValue, char own) override;
    // The cell size of items first to last; 16 standard units square for last
    // below 0.
    NVector2DT<int> GetMinimalItemsSize(int first, int last);

    void LoadDefinition(NXmlItem& item) override;
    void GetMinimalClientAreaSize(int& width, int& height) override;
    int DetectResizability() override;
    void InitializeControl() override;
    void Paint(NDrawer& drawer) override;
    void Actualise() override;
    int Event(NSystemEventParams const& event) override;
    int GetCursor(NVector2DT<int> position, NCursor** cursor) override;
    bool SaveState(NXmlItem& item) override;
    void LoadState(NXmlItem& item) override;

    bool HasSelectorFlag(int bit) const noexcept { return (selectorFlags >> bit & 1u) != 0; }

    NListT<Item, NItemType::Owned, 0, 0> items;
    NTypeStorage<int, int> selection{0};
    int32_t hoverIndex = -1;
    int32_t columns = 1;
    int32_t itemMargin = kDefaultItemMargin;
    uint8_t selectorFlags = 0;
    // Negative: the style's metric ("ValueButtonColorize", "ValueButtonAlpha")
    // applies.
    int16_t colorizeStrength = -1;
    int16_t colorizeAlpha = -1;

private:
    // The selection clamped to the items present (0 without items).
    int Clamp(int index) const;
    // The first item whose rectangle holds the local point; -1 for none.
    int ItemAt(NVector2DT<int> local) const;
    void UpdateHover(NVector2DT<int> local);
    // Lays the items out over the client rectangle.
    void TileItems();
};
