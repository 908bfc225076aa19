/*
 * Keeps a list of items, of which one index is selected, in step with an optional value, and lays
 * out, paints and hit-tests the items. Clicks and arrow keys go through SetSelected, which clamps
 * the index, pushes it to the value and re-initialises the control. InitializeControl works the
 * other way: Actualise takes the index back from the value, then TileItems computes the rectangles
 * that painting and hit testing read. Adding an item does not lay it out, so it stays unpainted
 * and cannot be hit until the next InitializeControl.
 */
#include "gui/widgets/NSelector.h"

#include <algorithm>
#include <cmath>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NDrawer.h"
#include "gui/basics/NListBox.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NStyle.h"
#include "gui/core/NSystemEventParams.h"
#include "params/values/NValue.h"

namespace
{
using E = NSystemEventParams;

constexpr int kLeftKey = 28, kRightKey = 29;

NStringAndHashT<24> const kSelected("selected");

bool Contains(NRectT<int> const& r, NVector2DT<int> p)
{
    // Right and bottom belong to the rectangle: 0 to 9 is ten pixels wide, and the default item
    // rectangle {0, 0, -1, -1} holds no point.
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// The value's index: its ratio over the available values, rounded.
int CurrentIndex(NValue const& value)
{
    int const n = value.GetAvailableValueCount();
    // Five values at ratio 0.6 give 0.6 * 4 = 2.4, so index 2. Counts of 0 and 1 leave nothing to
    // choose and give 0.
    return n < 2 ? 0 : int(std::lround(value.GetRatio() * (n - 1)));
}

// The second colour of the selected item's gradient: s at the brightness m away from its
// own, towards the middle; a black s becomes grey.
NColor GradientPartner(NColor s, int m)
{
    // The brightest channel stands for the brightness, and scaling all three by b / v keeps their
    // proportions: (200, 100, 50) with m = 40 has v = 200 and b = 160 and becomes (160, 80, 40).
    int const v = std::max({int(s.r), int(s.g), int(s.b)});
    int const b = v >= 128 ? std::max(0, v - m) : std::min(255, v + m);
    // Black has no proportions to keep, and the scaling below would divide by zero.
    if (v == 0)
        return NColor(uint8_t(b), uint8_t(b), uint8_t(b), s.a);
    return NColor(uint8_t(s.r * b / v), uint8_t(s.g * b / v), uint8_t(s.b * b / v), s.a);
}
} // namespace

NSelector::NSelector(NControl& parent_, NStringT<60> const& id_, NValue* value_, char ownValue, char addItems)
    : NControlValue(parent_, id_, value_, ownValue, nullptr, 0)
{
    controlType = NControlType::kSelector;
    SetA(kContentPaint, false);
    SetA(kShowsHover, true);
    if (value_ != nullptr && addItems != 0)
        AddItemsFromValue(*value_);
}

// Appends to whatever the list holds, while the index counts the value's entries alone, so the two
// match only when the list was empty; SetValue clears it first.
void NSelector::AddItemsFromValue(NValue& fromValue)
{
    int const n = fromValue.GetAvailableValueCount();
    for (int i = 0; i < n; ++i)
        AddItem(fromValue.GetAvailableValueContent(i));
    // Written directly and not through SetSelected: the index comes from the value, so nothing is
    // written back to it and OnChange stays silent.
    selection.Get() = CurrentIndex(fromValue);
}

void NSelector::AddItem(NContent const& itemContent)
{
    auto* item = new Item;
    item->content = itemContent;
    // Replaces the alignment the caller gave, including the one LoadDefinition passes.
    item->content.Modify().alignment = NSet<char>(char(0));
    items.Add(item);
}

void NSelector::SetFixedColumns(int columnCount)
{
    // TileItems and GetMinimalItemsSize divide by the column count, so it must not fall below 1.
    columns = std::max(1, columnCount);
    selectorFlags = uint8_t(selectorFlags | 1u << kFixedColumns);
}

int NSelector::Clamp(int index) const
{
    // The inner max keeps the upper bound at 0 for an empty list; std::clamp needs a lower bound
    // that is not above the upper one.
    return std::clamp(index, 0, std::max(0, items.GetCount() - 1));
}

void NSelector::SetSelected(NTypeStorage<int, int> const& newSelection, char notify)
{
    if (newSelection.IsBound())
    {
        if (selection.pointer == newSelection.pointer)
            return;
        selection.pointer = newSelection.pointer;
    }
    else if (newSelection.isSet)
    {
        // The requested index is compared before clamping: with three items and 2 selected, a
        // request for 7 passes, ends at 2 again and still re-initialises.
        if (selection.Get() == newSelection.value)
            return;
        selection.Get() = newSelection.value;
    }
    else
    {
        if (!selection.IsBound())
            return;
        // The own integer comes back with the number it held itself, not with that of the outside
        // integer.
        selection.pointer = &selection.value;
    }
    // With a bound selection this also corrects the outside integer.
    selection.Get() = Clamp(selection.Get());
    // The value has to move before the control is initialised, because Actualise would otherwise
    // read the old index from it and undo the selection.
    if (value != nullptr)
        value->SetAvailableValue(selection.Get());
    Initialize();
    if (notify != 0)
        OnChange.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
}

// Passing the current pointer again deletes nothing; it only updates the ownership flag and, with
// reloadItems, rebuilds the items.
void NSelector::SetValue(NValue* newValue, char own, char reloadItems)
{
    if (reloadItems != 0)
        items.Clear();
    // Bound here rather than through the base, whose Actualise would clamp the new value
    // to the items of before and so move it.
    if (newValue != value && HasFlag(kOwnsValue))
        delete value;
    value = newValue;
    SetFlag(kOwnsValue, own != 0);
    if (newValue != nullptr && reloadItems != 0)
        AddItemsFromValue(*newValue);
    Initialize();
}

void NSelector::SetValue(NValue* newValue, char own)
{
    // The inherited form always reloads, so items added by hand or from the definition are
    // dropped.
    SetValue(newValue, own, 1);
}

void NSelector::LoadDefinition(NXmlItem& item)
{
    NControlContent::LoadDefinition(item);
    NStringT<60> const itemName("item");
    for (NXmlItem* child = item.children.first; child != nullptr; child = child->next)
        if (child->name.GetLength() == itemName.GetLength() &&
            NStringT<60>::CompareStrings(child->name, 0, itemName, 0, itemName.GetLength()) == 0)
            AddItem(NContent(child->value.GetString(), NSet<char>(char(24))));
}

void NSelector::Actualise()
{
    NControlValue::Actualise();
    if (value == nullptr)
        return;
    int const index = CurrentIndex(*value);
    // Ends the round trip: Initialize can lead back here through InitializeControl, and by then
    // both sides agree.
    if (index == selection.Get())
        return;
    selection.Get() = Clamp(index);
    // Writes the clamped index back. With three items and a value at index 4, the selection
    // becomes 2 and so does the value; otherwise each later call would find a difference again.
    value->SetAvailableValue(selection.Get());
    Initialize();
}

void NSelector::InitializeControl()
{
    Actualise();
    NControlValue::InitializeControl();
    TileItems();
}

void NSelector::TileItems()
{
    int const n = items.GetCount();
    if (n == 0)
        return;
    NRectT<int> const& c = clientRect;
    int const w = c.right - c.left + 1, h = c.bottom - c.top + 1;
    int const cols = HasSelectorFlag(kFixedColumns) ? std::max(1, columns) : n;
    // Rounds up, so seven items in three columns need three rows, the last one partly empty.
    int const rows = (n + cols - 1) / cols;
    for (int i = 0; i < n; ++i)
    {
        int const column = i % cols, row = i / cols;
        // Each edge is computed from the full width, which spreads the remainder and leaves
        // neither gaps nor overlaps: a width of 10 in three columns gives 0-2, 3-5 and 6-9.
        items[i]->rect = NRectT<int>(c.left + column * w / cols, c.top + row * h / rows,
                                     c.left - 1 + (column + 1) * w / cols, c.top - 1 + (row + 1) * h / rows);
    }
}

NVector2DT<int> NSelector::GetMinimalItemsSize(int first, int last)
{
    // An empty list arrives here as last = -1 from GetMinimalClientAreaSize.
    if (last < 0)
    {
        NStyle* const s = GetWindowStyle();
        int const side = s != nullptr ? s->ConvertStandardX(kEmptySize) : kEmptySize;
        return NVector2DT<int>(side, side);
    }
    NListMeasuringDrawer drawer(*this);
    int widest = 0, tallest = 0;
    for (int i = std::max(0, first); i <= last && i < items.GetCount(); ++i)
    {
        int w = 0, h = 0;
        NContentPainter::GetSize(items[i]->content, drawer.Get(), w, h);
        widest = std::max(widest, w);
        tallest = std::max(tallest, h);
    }
    // Every cell gets the size of the widest and tallest item measured. Five items in two columns,
    // at most 30 by 12 with a margin of 2, need 2 * 32 = 64 by 3 * 14 = 42.
    int const cellW = itemMargin + widest, cellH = itemMargin + tallest;
    int const n = last - first + 1;
    if (!HasSelectorFlag(kFixedColumns))
        return NVector2DT<int>(n * cellW, cellH);
    int const cols = std::max(1, columns);
    return NVector2DT<int>(cols * cellW, (n + cols - 1) / cols * cellH);
}

void NSelector::GetMinimalClientAreaSize(int& width, int& height)
{
    NVector2DT<int> const s = GetMinimalItemsSize(0, items.GetCount() - 1);
    width = s.x;
    height = s.y;
}

int NSelector::DetectResizability()
{
    // The same bits as in NSplitter::DetectResizability: 1 for the width, 2 for the height.
    return HasSelectorFlag(kFixedColumns) ? 3 : NControl::DetectResizability();
}

void NSelector::Paint(NDrawer& drawer)
{
    NStyle* const style_ = GetWindowStyle();
    NColor const s = style_ != nullptr ? style_->GetSelectorColor(*this) : NColor(0, 0, 0, 0);
    int const gradient = style_ != nullptr ? style_->GetMetrics(NStyleMetrics::kSelectorGradient) : 0;
    int const selected = selection.Get();
    for (int i = 0; i < items.GetCount(); ++i)
    {
        Item& item = *items[i];
        if (item.rect.IsEmpty())
            continue;
        // Selection takes precedence over hover, so the selected item looks the same under the
        // pointer.
        if (i == selected)
        {
            if (gradient == 0)
                drawer.FillRectangle(item.rect, s, NColorOp::AlphaBlend);
            else
                drawer.FillRectangleGradientDouble(item.rect, s, GradientPartner(s, gradient), NOrientation::Vertical,
                                                   NColorOp::AlphaBlend);
        }
        else if (i == hoverIndex)
        {
            NColor hover = s;
            // Scales the selection's alpha down to a faint tint: 255 gives 7680 / 256 = 30, and
            // 128 gives 15.
            hover.a = uint8_t((s.a * 30 + 30) / 256);
            drawer.FillRectangle(item.rect, hover, NColorOp::AlphaBlend);
        }
        NContentPainter::Paint(item.content, drawer, item.rect, nullptr, 255);
    }
}

int NSelector::ItemAt(NVector2DT<int> local) const
{
    for (int i = 0; i < items.GetCount(); ++i)
        if (Contains(items[i]->rect, local))
            return i;
    return -1;
}

void NSelector::UpdateHover(NVector2DT<int> local)
{
    int const now = ItemAt(local);
    if (now == hoverIndex)
        return;
    hoverIndex = now;
    Invalidate();
}

int NSelector::Event(NSystemEventParams const& event)
{
    NVector2DT<int> const local(event.x - originInWindow.x, event.y - originInWindow.y);
    switch (event.type)
    {
    case E::kLeftDown:
        if (!Contains(clientRect, local))
            break;
        // The free cells of an incomplete last row hold no item; a click there is consumed without
        // changing the selection.
        if (int const hit = ItemAt(local); hit >= 0)
            SetSelected(NTypeStorage<int, int>(hit), 1);
        UpdateHover(local);
        return 1;
    case E::kMouseMove: UpdateHover(local); return 1;
    case E::kRightUp:
        // Default works on the value, so the index is read from the value afterwards and selected
        // like a user's choice.
        if (Default(&event) != 0 && value != nullptr)
            SetSelected(NTypeStorage<int, int>(CurrentIndex(*value)), 1);
        return 1;
    case E::kMouseLeave:
        if (hoverIndex != -1)
        {
            hoverIndex = -1;
            Invalidate();
        }
        return 1;
    case E::kKeyDown:
        if (event.key == kRightKey)
        {
            // Stops at the last item without wrapping round; the key is consumed even there.
            if (selection.Get() + 1 < items.GetCount())
                SetSelected(NTypeStorage<int, int>(selection.Get() + 1), 1);
            return 1;
        }
        if (event.key == kLeftKey)
        {
            if (selection.Get() > 0)
                SetSelected(NTypeStorage<int, int>(selection.Get() - 1), 1);
            return 1;
        }
        break;
    case E::kKeyUp:
        if (event.key == kRightKey || event.key == kLeftKey)
            return 1;
        break;
    default: break;
    }
    return NControl::Event(event);
}

int NSelector::GetCursor(NVector2DT<int>, NCursor**)
{
    return NStdCursor::kLink;
}

bool NSelector::SaveState(NXmlItem& item)
{
    NControl::SaveState(item);
    item.SetAttribute(kSelected, NVariant(int32_t(selection.Get())));
    return true;
}

void NSelector::LoadState(NXmlItem& item)
{
    if (!item.HasAttribute(kSelected))
    {
        NControlValue::LoadState(item);
        return;
    }
    // GetAttribute takes no name and belongs to the HasAttribute call above, so the index is read
    // before NControl::LoadState gets the item. Clamping needs the items to be present already; an
    // index saved from a longer list ends at the last item.
    int const wanted = Clamp(item.GetAttribute().GetInt32());
    NControl::LoadState(item);
    if (wanted == selection.Get())
        return;
    selection.Get() = wanted;
    if (value != nullptr)
        value->SetAvailableValue(wanted);
    Initialize();
}
