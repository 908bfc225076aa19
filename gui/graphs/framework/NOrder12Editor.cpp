/*
 * Shows up to twelve tiles in an order the user changes by dragging, and stores that order as a
 * single number in a value. NOrder12 holds the order twice, as Sequence (position to item) and as
 * Index; UpdateIndices derives the first from the second and UpdateOrder the reverse. Each paint
 * reads the value, lays out the tiles and draws them. A drag changes the order, lays out again and
 * writes the value before the next paint, which would otherwise bring the old order back.
 * Positions and item numbers are different things throughout: Sequence translates between them.
 */
#include "gui/graphs/framework/NOrder12Editor.h"

#include <algorithm>
#include <cmath>

#include "base/core/NLockerT.h"
#include "graphics/NDrawer.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/core/NKeyCodes.h"
#include "gui/styles/NWindows.h"
#include "gui/basics/NMeasuringDrawer.h"
#include "params/access/NMultiParameter.h"
#include "params/parameters/NParameter.h"
#include "params/values/NValue.h"
#include "plugin/core/NAudioPlugin.h"

// ---- NOrder12 ----

void NOrder12::SetCount(int n)
{
    // UpdateIndices takes the same lock again while this one is held, so the lock has to let its
    // own thread in twice.
    NLockerT<1> const hold(Lock, true, 0);
    Count = std::clamp(n, 0, kMaxItems);
    // Index 0 is the plain order 0, 1, 2 and so on.
    Index = 0;
    UpdateIndices();
}

// Reads Index as digits with shrinking bases n, n - 1 down to 2; each digit picks one of the items
// not yet placed. With three items, index 5 gives the digits 2 and 1: item 2 first, then item 1
// out of 0 and 1, then item 0. What is left of an index of n! or more is dropped, so with three
// items 6 reads like 0.
void NOrder12::UpdateIndices()
{
    NLockerT<1> const hold(Lock, true, 0);
    int const n = std::clamp(Count, 0, kMaxItems);
    if (n == 0)
        return;
    int available[kMaxItems];
    for (int i = 0; i < n; ++i)
        available[i] = i;
    int left = n;
    uint32_t q = Index;
    for (int k = 0; k < n - 1; ++k)
    {
        uint32_t const r = uint32_t(n - k);
        int const d = int(q % r);
        q /= r;
        Sequence[k] = available[d];
        // Closes the gap in ascending order, since the digits count within the items that remain.
        for (int j = d; j < left - 1; ++j)
            available[j] = available[j + 1];
        --left;
    }
    // The last place has no digit: one item is left.
    Sequence[n - 1] = available[0];
}

// The inverse of UpdateIndices: each digit is the place of the item among those not yet used. The
// order 2, 1, 0 gives the digits 2, 1, 0.
void NOrder12::UpdateOrder()
{
    NLockerT<1> const hold(Lock, true, 0);
    int const n = std::clamp(Count, 0, kMaxItems);
    if (n == 0)
        return;
    int available[kMaxItems];
    for (int i = 0; i < n; ++i)
        available[i] = i;
    int left = n;
    uint32_t digits[kMaxItems] = {};
    for (int k = 0; k < n; ++k)
    {
        int d = 0;
        while (d < left && available[d] != Sequence[k])
            ++d;
        // A sequence that is no permutation counts its unknown entries as digit 0.
        if (d == left)
            d = 0;
        digits[k] = uint32_t(d);
        for (int j = d; j < left - 1; ++j)
            available[j] = available[j + 1];
        // At least one entry stays, so the search above has something to look at even after a
        // faulty sequence.
        if (left > 1)
            --left;
    }
    // Builds the number from the last digit back, so that the first ends up with the base n. For
    // the digits 2, 1, 0 that is 1 and then 2 + 3 * 1 = 5. Twelve items reach 479001599 at most,
    // which fits 32 bits.
    uint32_t index = 0;
    uint32_t m = 2;
    for (int k = n - 2; k >= 0; --k, ++m)
        index = digits[k] + m * index;
    Index = index;
}

// Takes an item out and puts it in at another position, shifting those between by one: moving 0 to
// 2 turns 0, 1, 2, 3 into 1, 2, 0, 3. Positions outside the count change nothing.
void NOrder12::Move(int from, int to)
{
    NLockerT<1> const hold(Lock, true, 0);
    int const n = std::clamp(Count, 0, kMaxItems);
    if (from < 0 || from >= n || to < 0 || to >= n)
        return;
    int const moved = Sequence[from];
    if (from < to)
        for (int k = from; k < to; ++k)
            Sequence[k] = Sequence[k + 1];
    else
        for (int k = from; k > to; --k)
            Sequence[k] = Sequence[k - 1];
    Sequence[to] = moved;
    // Brings Index in line with the new sequence, as SetDataToValue stores Index alone.
    UpdateOrder();
}

// ---- NOrder12Editor ----

NOrder12Editor::Item::Item() : Rect(0, 0, -1, -1), Color(0, 0, 0, 0)
{
}

NOrder12Editor::NOrder12Editor(NControl& parent_, NStringT<60> const& name, NValue* value_)
    : NControlValue(parent_, name), Order(&OwnOrder), Value(value_)
{
    controlType = NControlType::kDisplay;
    // Twelve at most: painting and filling never grow the lists.
    Items.reserve(kMaxItems);
    EnableParameters.reserve(kMaxItems);
    watched.reserve(kMaxItems);
}

// The parameters' events forget this editor with it.
NOrder12Editor::~NOrder12Editor() = default;

bool NOrder12Editor::AddItem(NContent const& itemContent, NColor color)
{
    if (Items.size() >= size_t(kMaxItems))
        return false;
    auto item = std::make_unique<Item>();
    item->Content = itemContent;
    NContentData& data = MakePrivate(item->Content);
    data.alignment = NSet<char>(char(0));
    item->Color = color;
    Items.push_back(std::move(item));
    return true;
}

// A bound storage makes the selection follow its pointer, a plain value is written to the present
// target, and a storage with neither goes back to the editor's own field.
void NOrder12Editor::SetSelected(NTypeStorage<int, int> const& s, char notify)
{
    int const before = Selection.Get();
    int* const pointerBefore = Selection.pointer;
    if (s.IsBound())
        Selection.pointer = s.pointer;
    else if (s.isSet)
        Selection.Get() = s.value;
    else
        Selection.pointer = &Selection.value;
    // Selecting the same tile again neither repaints nor raises OnChange.
    if (Selection.pointer == pointerBefore && Selection.Get() == before)
        return;
    int const n = GetItemCount();
    // An empty editor needs its own case, because std::clamp is undefined with an upper end of -1.
    Selection.Get() = n == 0 ? 0 : std::clamp(Selection.Get(), 0, n - 1);
    Invalidate();
    if (notify != 0)
        DeliverOnChange();
}

void NOrder12Editor::DeliverOnChange()
{
    OnChange.Execute(NEventProcessor::Global, NOnNotifyParams(static_cast<NControl*>(this), 0));
}

void NOrder12Editor::GetDataFromValue()
{
    if (Value == nullptr)
        return;
    double const ratio = Value->GetRatio();
    // Adding 0.5 before the cut rounds to the nearest index, which absorbs the small error of the
    // division in SetDataToValue: 4.9999999 reads as 5 again.
    double const scaled = std::trunc(ratio * double(NOrder12::kMaxIndex) + 0.5);
    // Ratios outside 0 .. 1 would not fit: they read as the nearest end.
    int32_t const index = scaled <= 0.0                           ? 0
                          : scaled >= double(NOrder12::kMaxIndex) ? int32_t(NOrder12::kMaxIndex)
                                                                  : int32_t(scaled);
    {
        // Index and Sequence change under one hold, so a reader that takes the lock finds them
        // matching.
        NLockerT<1> const hold(Order->Lock, true, 0);
        Order->Index = uint32_t(index);
        Order->UpdateIndices();
    }
}

void NOrder12Editor::SetDataToValue()
{
    if (Value == nullptr)
        return;
    double const ratio = double(Order->Index) * (1.0 / double(NOrder12::kMaxIndex));
    Value->SetRatio(std::clamp(ratio, 0.0, 1.0));
}

// Starts a new set: the order gets its count here, and the items follow through AddOrderItem.
void NOrder12Editor::SetItemCount(int count)
{
    Items.clear();
    EnableParameters.clear();
    // Has to run before watched is emptied, as that list is the record of where this editor is
    // registered. The parameters must still exist at this point.
    for (NParameter* p : watched)
        p->OnChange.Delete(this);
    watched.clear();
    Order->SetCount(count);
}

void NOrder12Editor::AddOrderItem(NStringT<60> const& name, NStringT<60> const& colour, bool hasLink, NParameter* link)
{
    // The number the new item will get; it also picks the default colour.
    int const k = GetItemCount();
    NColor c = NWindows::GetColorList(k, 128, 128);
    if (!colour.IsEmpty())
    {
        // A category name first, so an item takes the colour of the module it stands for.
        c = NColor::GetColorByPluginCategory(colour);
        if (c == NColor::NoPluginCategoryColor())
            c = NColor::ParseString(colour);
    }
    // A full editor stops here, so no link is stored for an item that does not exist.
    if (!AddItem(NContent(name, NSet<char>(char(0))), c))
        return;
    if (hasLink)
    {
        // Entries follow item numbers: fill up to this item first.
        while (int(EnableParameters.size()) < k)
            EnableParameters.push_back(nullptr);
        AddEnableParameter(link);
    }
}

// An entry is appended even for null or a repeated parameter, because its place in the list is the
// item's number. watched holds each parameter once, so one change does not invalidate twice.
void NOrder12Editor::AddEnableParameter(NParameter* parameter)
{
    EnableParameters.push_back(parameter);
    if (parameter == nullptr || std::find(watched.begin(), watched.end(), parameter) != watched.end())
        return;
    watched.push_back(parameter);
    parameter->OnChange.AddAvoidDuplicates(static_cast<NControl*>(this), &NControl::OnPerformInvalidate);
}

// Takes a position, not an item number: with the sequence 2, 0, 1, position 0 asks about item 2.
// Items without a parameter count as enabled.
char NOrder12Editor::IsItemEnabled(int at)
{
    if (at < 0 || at >= NOrder12::kMaxItems)
        return 1;
    int const i = Order->Sequence[at];
    if (i < 0 || i >= int(EnableParameters.size()) || EnableParameters[size_t(i)] == nullptr)
        return 1;
    return EnableParameters[size_t(i)]->GetParameterEdited() >= 0.5 ? 1 : 0;
}

// Returns 1 when the switch is handled and 0 when there was nothing to switch, which the double
// click treats as a plain press. A null entry counts as handled; an item past the end of the list
// does not.
char NOrder12Editor::SetItemEnabled(int at, char enable)
{
    if (at < 0 || at >= NOrder12::kMaxItems)
        return 0;
    int const i = Order->Sequence[at];
    if (i < 0 || i >= int(EnableParameters.size()))
        return 0;
    NParameter* const p = EnableParameters[size_t(i)];
    if (p == nullptr)
        return 1;
    bool const on = p->GetParameterEdited() >= 0.5;
    if (on == (enable != 0))
        return 0;
    p->SetParameterEdited(enable != 0 ? 1.0 : 0.0);
    // The new setting is in place before the notification and the refreshes below, so they see it.
    p->NotifyChanged(1, 0, 1);
    if (Plugin != nullptr)
    {
        for (int m = 0; m < Plugin->multiParameters.GetCount(); ++m)
            Plugin->multiParameters[m]->UpdateGUI(0);
        Plugin->InitializeEditor();
    }
    return 1;
}

void NOrder12Editor::InitializeControl()
{
    NControl::InitializeControl();
    Actualise();
}

void NOrder12Editor::GetMinimalClientAreaSize(int& width, int& height)
{
    NMeasuringDrawer measuring(*this);
    NDrawer& drawer = measuring.Get();
    int maxW = 0;
    int maxH = 0;
    for (auto const& item : Items)
    {
        int w = 0;
        int h = 0;
        NContentPainter::GetSize(item->Content, drawer, w, h);
        maxW = std::max(maxW, w);
        maxH = std::max(maxH, h);
    }
    // All tiles get the size of the largest content. At unscaled sizes three items in a row with a
    // widest content of 50 need 3 * (12 + 50) + 2 * 8 = 202 pixels.
    int const e = 3 * drawer.ConvertStandardX(4);
    int const gx = drawer.ConvertStandardX(8);
    int const gy = drawer.ConvertStandardY(8);
    // An empty editor still measures one tile, never minus a gap.
    int const n = std::max(GetItemCount(), 1);
    if (IsVertical())
    {
        width = e + maxW + gx;
        height = n * (e + maxH) + gy * (n - 1);
    }
    else
    {
        width = n * (e + maxW) + gx * (n - 1);
        height = e + maxH + gy;
    }
}

int NOrder12Editor::DetectResizability()
{
    return IsVertical() ? 2 : 1;
}

int NOrder12Editor::GetCursor(NVector2DT<int>, NCursor**)
{
    return NStdCursor::kArrow;
}

void NOrder12Editor::Layout(NDrawer& drawer)
{
    // The converted gap is kept because LayOut also runs from mouse moves, where no drawer is at
    // hand.
    laidGap = IsVertical() ? drawer.ConvertStandardY(Spacing) : drawer.ConvertStandardX(Spacing);
    LayOut();
}

void NOrder12Editor::LayOut()
{
    NRectT<int> const c = clientRect;
    int const n = GetItemCount();
    if (n == 0)
        return;
    bool const vertical = IsVertical();
    int const g = laidGap;
    int const length = vertical ? c.bottom - c.top + 1 : c.right - c.left + 1;
    // Each tile takes its share of what is still free, so rounding leaves no rest at the end. A
    // length of 102 with three tiles and a gap of 5 leaves 92, shared out as 30, 31 and 31.
    int free = length - g * (n - 1);
    int start = vertical ? c.top : c.left;
    int const count = std::min(n, Order->Count);
    // Items that get no position below keep this empty rectangle and are neither painted nor hit.
    for (auto const& item : Items)
        item->Rect = NRectT<int>(0, 0, -1, -1);
    for (int k = 0; k < count; ++k)
    {
        int const tile = free / (n - k);
        free -= tile;
        int const i = Order->Sequence[k];
        if (i >= 0 && i < n)
            Items[size_t(i)]->Rect = vertical ? NRectT<int>(c.left, start, c.right, start + tile - 1)
                                              : NRectT<int>(start, c.top, start + tile - 1, c.bottom);
        start += tile + g;
    }
}

void NOrder12Editor::Paint(NDrawer& drawer)
{
    int const n = GetItemCount();
    if (n == 0)
        return;
    // Reading the value at each paint lets changes from outside show up; the layout has to follow
    // it, as it depends on the order.
    GetDataFromValue();
    Layout(drawer);
    int const count = std::min(n, Order->Count);
    int const selected = Selection.Get();
    auto const valid = [&](int k) {
        int const i = Order->Sequence[k];
        return i >= 0 && i < n && !Items[size_t(i)]->Rect.IsEmpty();
    };
    // The selected tile is left for last, so that it covers the others while it is dragged over
    // them.
    for (int k = 0; k < count; ++k)
        if (k != selected && valid(k))
            PaintItem(drawer, k, Order->Sequence[k], Items[size_t(Order->Sequence[k])]->Rect, 0);
    if (selected < 0 || selected >= count || !valid(selected))
        return;
    int const i = Order->Sequence[selected];
    NRectT<int> r = Items[size_t(i)]->Rect;
    if (DragPosition >= 0)
    {
        NRectT<int> const c = clientRect;
        if (IsVertical())
        {
            r = NRectT<int>(r.left, DragPosition, r.right, r.bottom + DragPosition + 1 - r.top);
            // Shifts the tile back inside and keeps its size: 30 to 60 in an area that ends at 55
            // becomes 25 to 55. The start is corrected last, so it wins for a tile larger than the
            // area.
            if (r.bottom > c.bottom)
                r = NRectT<int>(r.left, r.top - (r.bottom - c.bottom), r.right, c.bottom);
            if (r.top < c.top)
                r = NRectT<int>(r.left, c.top, r.right, r.bottom + (c.top - r.top));
        }
        else
        {
            r = NRectT<int>(DragPosition, r.top, r.right + DragPosition + 1 - r.left, r.bottom);
            if (r.right > c.right)
                r = NRectT<int>(r.left - (r.right - c.right), r.top, c.right, r.bottom);
            if (r.left < c.left)
                r = NRectT<int>(c.left, r.top, r.right + (c.left - r.left), r.bottom);
        }
    }
    PaintItem(drawer, selected, i, r, 1);
}

void NOrder12Editor::PaintItem(NDrawer& drawer, int at, int item, NRectT<int> const& r, char selected)
{
    if (item < 0 || item >= GetItemCount())
        return;
    Item& it = *Items[size_t(item)];
    bool const enabled = IsItemEnabled(at) != 0;
    NColor color = it.Color;
    // A pure grey gives way to the style's shape colour.
    if (color.r == color.g && color.g == color.b)
        color = drawer.GetColor(NStdColor::kShape);
    // The sum n + n * alpha, divided by 256, scales n by the alpha and is exact at the top: 80
    // stays 80 for alpha 255 and becomes 40 for 127.
    if (!enabled)
        color.a = uint8_t((80 + 80 * int(color.a)) >> 8);
    int const b = selected != 0 ? SelectedBackgroundAlpha : BackgroundAlpha;
    NColor fill = color;
    fill.a = uint8_t((b + b * int(color.a)) >> 8);
    drawer.FillRectangle(r, fill, NColorOp::AlphaBlend);
    if (selected != 0 && (Settings & kHighlightSelected) != 0)
    {
        unsigned char h = 0, s = 0, v = 0;
        color.GetHSV(h, s, v);
        // Moves the brightness by 60 away from the tile's own, so the frame stands out on dark and
        // bright colours alike: 100 becomes 160 and 200 becomes 140.
        v = v < 128 ? uint8_t(std::min<int>(v, 195) + 60) : uint8_t(std::max<int>(v, 60) - 60);
        NColor frame = color;
        frame.SetHSV(h, s, v);
        NRectangleDrawParams params;
        params.rect = r;
        params.lineWidth = drawer.ConvertStandardX(4);
        params.borderColor = frame;
        params.fillColor = NColor(0, 0, 0, 0);
        params.fillColor2 = params.fillColor;
        drawer.PaintRectangle(params);
    }
    NContentData& data = MakePrivate(it.Content);
    // Set at each paint in both directions, so a tile that is enabled again gets its full opacity
    // back.
    uint8_t const alpha = enabled ? 255 : 80;
    data.opacity = alpha;
    data.imageOpacity = alpha;
    NContentPainter::Paint(it.Content, drawer, r, nullptr, 255);
}

// Returns a position, or -1 in a gap between tiles. Empty rectangles never match, as their end
// lies before their start.
int NOrder12Editor::HitAlongAxis(int coordinate) const
{
    int const n = GetItemCount();
    int const count = std::min(n, Order->Count);
    bool const vertical = IsVertical();
    for (int k = 0; k < count; ++k)
    {
        int const i = Order->Sequence[k];
        if (i < 0 || i >= n)
            continue;
        NRectT<int> const& r = Items[size_t(i)]->Rect;
        int const lo = vertical ? r.top : r.left;
        int const hi = vertical ? r.bottom : r.right;
        if (coordinate >= lo && coordinate <= hi)
            return k;
    }
    return -1;
}

int NOrder12Editor::Hit(NVector2DT<int> p) const
{
    NRectT<int> const& c = clientRect;
    if (p.x < c.left || p.x > c.right || p.y < c.top || p.y > c.bottom)
        return -1;
    return HitAlongAxis(IsVertical() ? p.y : p.x);
}

int NOrder12Editor::Event(NSystemEventParams const& e)
{
    using E = NSystemEventParams;
    if (e.type >= E::kCharacter || e.type < 0)
        return NControl::Event(e);
    NVector2DT<int> const p(e.x - originInWindow.x, e.y - originInWindow.y);
    bool const vertical = IsVertical();
    auto const press = [&](int k) {
        // Selecting first matters, because a drag moves the selected tile.
        SetSelected(NTypeStorage<int, int>(k), 1);
        if (DragPosition < 0)
        {
            NRectT<int> const& r = Items[size_t(Order->Sequence[k])]->Rect;
            DragPosition = vertical ? r.top : r.left;
            // Distance from the pointer to the tile's start: a tile at 20 pressed at 27 gives -7,
            // and a pointer at 40 then puts the tile at 33.
            DragOffset = vertical ? r.top - p.y : r.left - p.x;
        }
        return 1;
    };
    switch (e.type)
    {
    case E::kLeftDown:
    {
        int const k = Hit(p);
        return k >= 0 ? press(k) : NControl::Event(e);
    }
    case E::kLeftDoubleClick:
    {
        int const k = Hit(p);
        if (k < 0)
            return NControl::Event(e);
        // A tile that cannot be switched takes the second click as a normal press and can be
        // dragged from it.
        if (SetItemEnabled(k, IsItemEnabled(k) != 0 ? 0 : 1) == 0)
            return press(k);
        ClearDrag();
        DeliverOnChange();
        Invalidate();
        return 1;
    }
    case E::kMouseMove:
        if (HasA(kLeftPressed) && DragPosition >= 0)
        {
            int const along = vertical ? p.y : p.x;
            DragPosition = DragOffset + along;
            // Looks along the axis alone, so the drag goes on when the pointer strays sideways out
            // of the editor.
            int const k = HitAlongAxis(along);
            int const selected = Selection.Get();
            if (k >= 0 && k != selected)
            {
                Order->Move(selected, k);
                // The next move is hit-tested before any repaint: the tiles follow now.
                LayOut();
                // The selection follows the tile to its new position; OnChange stays silent, since
                // the same item is still selected.
                SetSelected(NTypeStorage<int, int>(k), 0);
                SetDataToValue();
                // Raised after the value is written, so a handler finds the new order there.
                OnOrderChanged.ExecuteImmediately(NOnNotifyParams(static_cast<NControl*>(this), 0));
            }
            Invalidate();
        }
        return 1;
    case E::kLeftUp:
        ClearDrag();
        Invalidate();
        return NControl::Event(e);
    case E::kKeyDown:
        // The arrow keys are used up even at either end, where the selection stays as it is; other
        // keys go to the base class.
        if (e.key == NKeyCode::kRight && Selection.Get() < GetItemCount() - 1)
            SetSelected(NTypeStorage<int, int>(Selection.Get() + 1), 1);
        else if (e.key == NKeyCode::kLeft && Selection.Get() >= 1)
            SetSelected(NTypeStorage<int, int>(Selection.Get() - 1), 1);
        else if (e.key != NKeyCode::kRight && e.key != NKeyCode::kLeft)
            return NControl::Event(e);
        return 1;
    case E::kKeyUp:
        // The release of an arrow key is taken as well, to match its press.
        if (e.key == NKeyCode::kRight || e.key == NKeyCode::kLeft)
            return 1;
        return NControl::Event(e);
    default: return NControl::Event(e);
    }
}
