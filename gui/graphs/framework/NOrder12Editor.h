#pragma once

// The order of up to twelve items kept as one number, and the control that shows the items
// as tiles in a row or column and reorders them by dragging. The number is the order's
// permutation index, so an order lives in one automatable value. Main thread, except
// where NOrder12's synchronizer shares an order with other threads.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/NColor.h"
#include "base/events/NEvent.h"
#include "base/core/NRectT.h"
#include "base/core/NTypeStorage.h"
#include "base/strings/NString.h"
#include "gui/widgets/NControlValue.h"
#include "params/access/NOrderEditorSink.h"
#include "params/values/NContent.h"

class NAudioPlugin;
class NDrawer;
class NParameter;
class NSynchronizer;
class NValue;

struct NOrder12
{
    static constexpr int kMaxItems = 12;
    // 12! - 1: the index of the reversed twelve, the value 1.0.
    static constexpr uint32_t kMaxIndex = 479001599u;

    // Each holds Lock when there is one; counts outside 0 .. 12 are clamped.
    void SetCount(int n);
    // Index into Sequence; an index of Count! or more wraps.
    void UpdateIndices();
    // Sequence into Index.
    void UpdateOrder();
    // The entry at from goes to to, the ones between make room; positions outside the
    // count change nothing.
    void Move(int from, int to);

    int Count = 0;
    uint32_t Index = 0;
    int Sequence[kMaxItems] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    NSynchronizer* Lock = nullptr;
};

class NOrder12Editor : public NControlValue, public NOrderEditorSink
{
public:
    static constexpr int kMaxItems = NOrder12::kMaxItems;

    struct Item
    {
        Item();
        // Inclusive edges; written by every layout pass.
        NRectT<int> Rect;
        NContent Content;
        NColor Color;
    };

    enum Setting : uint8_t
    {
        kVertical = 1,
        kHighlightSelected = 2,
    };

    NOrder12Editor(NControl& parent, NStringT<60> const& name, NValue* value_);
    ~NOrder12Editor() override;

    // A private, centred copy of the content; the order's count is the caller's. Beyond
    // twelve items nothing is added (false).
    bool AddItem(NContent const& itemContent, NColor color);
    void SetSelected(NTypeStorage<int, int> const& s, char notify);
    void SetDataToValue();

    bool IsVertical() const noexcept { return (Settings & kVertical) != 0; }
    void SetVertical(bool on) noexcept { Settings = uint8_t(on ? Settings | kVertical : Settings & ~kVertical); }
    int GetSelected() const noexcept { return Selection.Get(); }
    bool IsDragging() const noexcept { return DragPosition >= 0; }
    // Lays the tiles out in the client rectangle; Paint does it every time.
    void Layout(NDrawer& drawer);

    // ---- the macro control's filling ----
    void SetItemCount(int count) override;
    void AddOrderItem(NStringT<60> const& name, NStringT<60> const& colour, bool hasLink, NParameter* link) override;
    void SetHelpText(NStringT<60> const& text) override { help = text; }
    void GetDataFromValue() override;

    int GetItemCount() const noexcept { return int(Items.size()); }
    Item const& GetItem(int index) const noexcept { return *Items[size_t(index)]; }
    NStringT<60> const& GetHelpText() const noexcept { return help; }
    // The distinct linked parameters whose changes repaint the editor.
    int GetWatchedCount() const noexcept { return int(watched.size()); }
    // Appends an enable parameter and repaints on its changes (watched once).
    void AddEnableParameter(NParameter* parameter);

    // ---- overridden operations ----
    void GetMinimalClientAreaSize(int& width, int& height) override;
    int DetectResizability() override;
    void InitializeControl() override;
    void Paint(NDrawer& drawer) override;
    int Event(NSystemEventParams const& event) override;
    int GetCursor(NVector2DT<int> position, NCursor** cursor) override;

    // ---- operations added here ----
    virtual char IsItemEnabled(int at);
    virtual char SetItemEnabled(int at, char enable);
    virtual void PaintItem(NDrawer& drawer, int at, int item, NRectT<int> const& r, char selected);

    // ---- fields ----
    std::vector<std::unique_ptr<Item>> Items;
    NTypeStorage<int, int> Selection;
    NOrder12* Order = nullptr;
    NValue* Value = nullptr;
    NOrder12 OwnOrder;
    int DragOffset = 0;
    int DragPosition = -1;
    // By item number; a missing or null entry is always enabled.
    std::vector<NParameter*> EnableParameters;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnOrderChanged;
    uint8_t Settings = kHighlightSelected;
    int Spacing = 2;
    uint8_t BackgroundAlpha = 160;
    uint8_t SelectedBackgroundAlpha = 160;
    NAudioPlugin* Plugin = nullptr;

private:
    // The first display position whose tile spans the coordinate along the main axis; -1.
    int HitAlongAxis(int coordinate) const;
    // The position hit by a point inside the client rectangle; -1.
    int Hit(NVector2DT<int> p) const;
    void ClearDrag() noexcept
    {
        DragOffset = 0;
        DragPosition = -1;
    }
    void DeliverOnChange();
    // Layout with the gap of the last Layout.
    void LayOut();

    std::vector<NParameter*> watched;
    int laidGap = 0;
    NStringT<60> help;
};
