/*
 * Turns row numbers into pixels and points back into rows, and uses that for painting, hit testing
 * and scrolling. The rows come from the item provider, and without one the list behaves as empty.
 * GetItemRect and GetItemAtPos share RowArea, RowsPerColumn and the row height, which is rowHeight
 * when positive and itemHeight otherwise, so a change to the layout has to be made in both.
 * scrollOffset takes part only with a single column. SetSelectedIndex stores the new row, scrolls
 * to it and raises OnSelect last.
 */
#include "gui/lists/NListBox.h"

#include <algorithm>

#include "base/xml/NXmlItem.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NDrawer.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NRenderer.h"

namespace
{
using Key = NStringAndHashT<24>;
} // namespace

NListBox::NListBox(NControl& parent_, NStringT<60> const& id_) : NControl(parent_, id_)
{
    controlType = NControlType::kEditor;
    verticalScrollBar = new NControl(*this, NStringT<60>("VScrollBar"));
    verticalScrollBar->controlType = NControlType::kVscrollbar;
    verticalScrollBar->SetVisible(0);
}

NListBox::~NListBox()
{
    // A provider handed over with owns false stays with its caller and is left alone here.
    if (ownsProvider)
        delete itemProvider;
}

void NListBox::LoadDefinition(NXmlItem& item)
{
    NControl::LoadDefinition(item);
    static Key const kItemChecksKey("itemchecks"), kItemHeight("itemheight"), kMinVisibleRows("minvisiblerows");
    // GetAttribute takes no key: it reads what the HasAttribute just before it found, so the two
    // calls must stay paired. Only the lowest bit counts, so 1 and 3 switch the check boxes on, 0
    // and 2 off.
    if (item.HasAttribute(kItemChecksKey))
        SetListFlag(kItemChecks, (item.GetAttribute().GetInt8() & 1) != 0);
    // Zero, which negative values also become, means "not given" and lets ActualiseItemHeight
    // measure the height.
    if (item.HasAttribute(kItemHeight))
        itemHeight = std::max(0, item.GetAttribute().GetInt32());
    if (item.HasAttribute(kMinVisibleRows))
        minVisibleRows = std::max(0, item.GetAttribute().GetInt32());
    static Key const kMultiSelect("multiselect"), kSelectOnMove("selectonmove"), kItemMovable("itemmovable"),
        kColumnCount("columncount"), kComputeColumnCount("computecolumncount"), kSelected("selected");
    if (item.HasAttribute(kMultiSelect))
        SetFlag(NListBoxFlags::MultiSelect, item.GetAttribute().GetInt8() != 0);
    if (item.HasAttribute(kSelectOnMove))
    {
        bool const on = item.GetAttribute().GetInt8() != 0;
        SetFlag(NListBoxFlags::SelectOnMove, on);
        SetListFlag(kSelectOnHover, on); // what the pointer handling reads today
    }
    if (item.HasAttribute(kItemMovable))
        SetFlag(NListBoxFlags::ItemMovable, item.GetAttribute().GetInt8() != 0);
    if (item.HasAttribute(kColumnCount))
        columns = std::max(1, item.GetAttribute().GetInt32());
    if (item.HasAttribute(kComputeColumnCount))
        SetFlag(NListBoxFlags::ComputeColumnCount, item.GetAttribute().GetInt8() != 0);
    if (item.HasAttribute(kSelected))
    {
        int const index = item.GetAttribute().GetInt32();
        // The row is applied only if a provider is already set when the definition is loaded; an
        // index outside its rows is ignored. The selection is made without notification.
        if (itemProvider != nullptr && index >= 0 && index < GetCount())
            SetSelected(NTypeStorage<int, int>(index), 0);
    }
}

void NListBox::SetProvider(NListBoxItemProvider* provider, bool owns)
{
    // Setting the same provider again changes nothing but the ownership. Without this test an
    // owned provider would be deleted below and then kept as a dangling pointer.
    if (provider == itemProvider)
    {
        ownsProvider = owns;
        return;
    }
    if (ownsProvider)
        delete itemProvider;
    itemProvider = provider;
    ownsProvider = owns;
    selectedIndex = -1;
    scrollOffset = 0;
}

int NListBox::GetCount() const
{
    return itemProvider != nullptr ? itemProvider->GetCount() : 0;
}

NListBoxItem* NListBox::GetItem(int index) const
{
    return itemProvider != nullptr ? itemProvider->GetItem(index) : nullptr;
}

void NListBox::SetSelectedIndex(int index)
{
    // -1 is accepted and clears the selection; without a provider it is the one index that passes.
    if (index < -1 || index >= GetCount())
        return;
    if (index == selectedIndex)
        return;
    selectedIndex = index;
    // Clearing with -1 leaves current at the last row chosen, so the two indices may differ.
    if (index >= 0)
        current.Get() = index;
    if (index >= 0)
        ShowRow(index);
    Invalidate();
    // Runs the handlers before returning, so it comes last: they already see the new row and
    // scroll offset.
    OnSelect.ExecuteImmediately(NOnNotifyParams(this, index));
}

void NListBox::ActualiseItemHeight()
{
    // A height from the definition or from an earlier measurement is kept.
    if (itemHeight > 0)
        return;
    NListMeasuringDrawer drawer(*this);
    // One text row of the control's font.
    itemHeight =
        std::max(NContentPainter::GetMinimalHeight(NContent(NStringT<60>("Ag"), NSet<char>()), drawer.Get()), 1);
}

NListMeasuringDrawer::NListMeasuringDrawer(NControl& control_) : control(control_)
{
    NControl* const top = control.GetTopLevel();
    if (top != nullptr && top->renderer != nullptr)
        borrowed = top->renderer->GetControlDrawer(control);
    // Also reached when the renderer hands out no drawer. Afterwards exactly one of borrowed and
    // own is set, which Get relies on.
    if (borrowed == nullptr)
        own = std::make_unique<NDrawerUsingStyle<NDrawer>>(&control, control.GetMainStyle(), nullptr,
                                                           NVector2DT<int>(0, 0));
}

NListMeasuringDrawer::~NListMeasuringDrawer()
{
    // The renderer is looked up again here, so the control must still be in the same window when
    // this object goes.
    if (borrowed != nullptr)
        control.GetTopLevel()->renderer->ReleaseControlDrawer(control, *borrowed);
}

NRectT<int> NListBox::RowArea() const
{
    if (clientRect.right >= clientRect.left && clientRect.bottom >= clientRect.top)
        return clientRect;
    NVector2DT<int> const s = GetEffectiveSize();
    // Rectangles include their right and bottom edges: a size of 100 by 50 gives (0, 0, 99, 49).
    return NRectT<int>(0, 0, s.x - 1, s.y - 1);
}

int NListBox::RowsPerColumn() const
{
    int const n = GetCount();
    int const c = std::max(columns, 1);
    // Rounds up, so 10 rows in 3 columns give (10 + 2) / 3 = 4 per column, filled 4, 4 and 2. The
    // minimum of 1 keeps the result usable as a divisor.
    return std::max((n + c - 1) / c, 1);
}

NRectT<int> NListBox::GetItemRect(int index) const
{
    if (index < 0 || index >= GetCount())
        return NRectT<int>(0, 0, -1, -1);
    NRectT<int> const area = RowArea();
    int const h = std::max(rowHeight > 0 ? rowHeight : itemHeight, 1);
    int const c = std::max(columns, 1);
    int const rows = RowsPerColumn();
    int const column = index / rows, row = index % rows;
    int const width = area.right - area.left + 1;
    // Multiplying before dividing spreads the leftover pixels: a width of 100 in 3 columns starts
    // them at 0, 33 and 66, the last ending at 99. The 64-bit product cannot overflow.
    int const left = area.left + int(int64_t(width) * column / c);
    int const right = area.left + int(int64_t(width) * (column + 1) / c) - 1;
    int const top = area.top + row * h - (c == 1 ? scrollOffset : 0);
    return NRectT<int>(left, top, right, top + h - 1);
}

int NListBox::GetItemAtPos(NVector2DT<int> const& point) const
{
    int const n = GetCount();
    if (n == 0)
        return -1;
    NRectT<int> const area = RowArea();
    if (point.x < area.left || point.x > area.right || point.y < area.top || point.y > area.bottom)
        return -1;
    int const h = std::max(rowHeight > 0 ? rowHeight : itemHeight, 1);
    int const c = std::max(columns, 1);
    int const width = area.right - area.left + 1;
    int const column = std::min(int(int64_t(point.x - area.left) * c / width), c - 1);
    int const y = point.y - area.top + (c == 1 ? scrollOffset : 0);
    int const row = y / h;
    int const rows = RowsPerColumn();
    // Must come before the index is formed: with 4 rows per column, row 4 of column 0 would
    // otherwise name the top row of column 1.
    if (row >= rows)
        return -1;
    int const index = column * rows + row;
    // The last column may be short: with 10 rows in 3 columns, column 2, row 3 gives 11 and so no
    // row.
    return index < n ? index : -1;
}

void NListBox::ShowRow(int index)
{
    if (std::max(columns, 1) != 1)
        return;
    NRectT<int> const area = RowArea();
    int const h = std::max(rowHeight > 0 ? rowHeight : itemHeight, 1);
    int const visible = area.bottom - area.top + 1;
    int const top = index * h;
    // Scrolls no further than needed. With 20-pixel rows, 100 visible pixels and offset 0, row 6
    // ends at 140 and the offset becomes 40.
    if (top < scrollOffset)
        scrollOffset = top;
    else if (top + h > scrollOffset + visible)
        scrollOffset = std::max(top + h - visible, 0);
}

void NListBox::GetMinimalClientAreaSize(int& width, int& height)
{
    ActualiseItemHeight();
    NControl::GetMinimalClientAreaSize(width, height);
    int const h = std::max(itemHeight, 1);
    // With the default sizes this is 12 + 2 * 2 = 16 pixels, the same amount PaintItemContent
    // moves the content to the right.
    int const extra = HasListFlag(kItemChecks) ? checkBoxSize + 2 * checkBoxMargin : 0;
    width = std::max(width, extra + 1);
    height = std::max(height, minVisibleRows * h);
}

void NListBox::PaintItemContent(NDrawer& drawer, NContent& content, NRectT<int> rect, NControlState::Set state,
                                int index)
{
    NListBoxItem* const item = GetItem(index);
    NListItemState::Set const itemState = item != nullptr ? item->GetState() : 0;
    // The highlight is filled first so that the box and the content are drawn over it.
    if (index == selectedIndex)
        drawer.FillRectangle(rect, drawer.GetColor(NStdColor::kShape), NColorOp::AlphaBlend);
    if (HasListFlag(kItemChecks) && (itemState & NListItemState::HasCheckBox) != 0)
    {
        int const top = rect.top + (rect.bottom - rect.top + 1 - checkBoxSize) / 2;
        NRectT<int> const box(rect.left + checkBoxMargin, top, rect.left + checkBoxMargin + checkBoxSize - 1,
                              top + checkBoxSize - 1);
        drawer.Rectangle(box, drawer.GetColor(NStdColor::kText), NColorOp::AlphaBlend);
        // Any non-zero check state is drawn the same way. The inset of 3 leaves a 6 by 6 mark in
        // the default box of 12.
        if ((itemState & NListItemState::CheckMask) != 0)
            drawer.FillRectangle(NRectT<int>(box.left + 3, box.top + 3, box.right - 3, box.bottom - 3),
                                 drawer.GetColor(NStdColor::kText), NColorOp::AlphaBlend);
        rect.left += checkBoxSize + 2 * checkBoxMargin;
    }
    (void)state;
    // A disabled row is shown at half strength.
    unsigned char const alpha = (itemState & NListItemState::Enabled) != 0 ? 255 : 128;
    NContentPainter::Paint(content, drawer, rect, nullptr, alpha);
}

void NListBox::Paint(NDrawer& drawer)
{
    NRectT<int> const area = RowArea();
    NControlState::Set const state = GetControlState();
    for (int i = 0; i < GetCount(); ++i)
    {
        // Each paint walks all rows and skips those wholly above or below the area; a partly
        // visible row is still painted.
        NRectT<int> const r = GetItemRect(i);
        if (r.bottom < area.top || r.top > area.bottom)
            continue;
        NListBoxItem* const item = GetItem(i);
        NListItemState::Set s = item->GetState();
        // The bit is added to a local copy, so the item's content reflects the highlight while its
        // own mark stays as it was.
        if (i == selectedIndex)
            s |= NListItemState::Selected;
        NContent content = item->GetContent(*this, s);
        PaintItemContent(drawer, content, r, state, i);
    }
}
