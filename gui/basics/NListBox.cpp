/*
 * Sets up the list box, reads its layout attributes, attaches the row provider and moves the
 * selection. Definitions are read base class first, and sizes are clamped before they are stored.
 * The scroll position lives in the scroll bar alone: scrollOffset is a reference to it, so writing
 * one changes the other. The current row is held twice, as the stored row in current and as the
 * highlighted one in selectedIndex, which can be -1 while current keeps its row.
 * NListMeasuringDrawer and RowArea give the measuring code a drawer and an area even before the
 * control has a renderer or a layout.
 */
#include "gui/basics/NListBox.h"

#include <algorithm>

#include "base/xml/NXmlItem.h"
#include "gui/core/NLayout.h"
#include "gui/core/NRenderer.h"

namespace
{
using Key = NStringAndHashT<24>;
} // namespace

// scrollOffset binds to a field of the new bar, so verticalScrollBar must stay declared before it
// in the class: members are initialised in declaration order.
NListBoxBase::NListBoxBase(NControl& parent_, NStringT<60> const& id_)
    : NControl(parent_, id_),
      verticalScrollBar(new NScrollBar(*this, NStringT<60>("VScrollBar"), NOrientation::Vertical, 0, 100, 0, 10)),
      scrollOffset(verticalScrollBar->position)
{
    verticalScrollBar->SetA(kTabStop, false);
    verticalScrollBar->SetA(kUseParentHelp, true);
    // The view follows the restored current row, so the bar keeps no state of its own.
    verticalScrollBar->SetB(kEnableSaveState, false);
    // The full height of the list box.
    verticalScrollBar->layoutRatio = NVector2DT<int>(0, 100);
    (new NLayoutRight(*this))->Add(*verticalScrollBar);
}

NListBoxBase::~NListBoxBase() = default;

namespace
{
// Bounds for sizes a definition gives: far beyond any screen, small enough that rows times
// heights and columns times widths stay inside an int.
constexpr int kMostRowHeight = 4096;
constexpr int kMostRows = 4096;
constexpr int kMostColumns = 1024;
// 1024 columns of 16384 pixels make 16777216, the same as 4096 rows of 4096.
constexpr int kMostColumnWidth = 16384;
} // namespace

void NListBoxBase::LoadDefinition(NXmlItem& item)
{
    NControl::LoadDefinition(item);
    static Key const kItemChecksKey("itemchecks"), kItemHeight("itemheight"), kMinVisibleRows("minvisiblerows");
    // Only the lowest bit counts: 3 turns the check boxes on, 2 turns them off.
    if (item.HasAttribute(kItemChecksKey))
        SetBaseFlag(NListBoxBaseFlags::ItemChecks, (item.GetAttribute().GetInt8() & 1) != 0);
    // A negative height becomes 0, which lets the rows decide.
    if (item.HasAttribute(kItemHeight))
        itemHeight = std::clamp(item.GetAttribute().GetInt32(), 0, kMostRowHeight);
    if (item.HasAttribute(kMinVisibleRows))
        minVisibleRows = std::clamp(item.GetAttribute().GetInt32(), 0, kMostRows);
}

NListBox::NListBox(NControl& parent_, NStringT<60> const& id_) : NListBoxBase(parent_, id_)
{
    controlType = NControlType::kControl;
    // Row texts keep their case whatever the style's upper-case setting.
    SetA(kUpperCaseText, false);
    verticalScrollBar->OnChange.Add(this, &NListBox::OnScrollBarMove);
}

NListBox::~NListBox()
{
    // The flag is set by default, so a provider is deleted here unless SetProvider was told
    // otherwise.
    if (HasFlag(NListBoxFlags::OwnsProvider))
        delete itemProvider;
}

void NListBox::LoadDefinition(NXmlItem& item)
{
    NListBoxBase::LoadDefinition(item);
    static Key const kMultiSelect("multiselect"), kSelectOnMove("selectonmove"), kItemMovable("itemmovable"),
        kColumnCount("columncount"), kColumnWidth("columnwidth"), kComputeColumnCount("computecolumncount"),
        kSelected("selected");
    if (item.HasAttribute(kMultiSelect))
        SetFlag(NListBoxFlags::MultiSelect, item.GetAttribute().GetInt8() != 0);
    if (item.HasAttribute(kSelectOnMove))
        SetFlag(NListBoxFlags::SelectOnMove, item.GetAttribute().GetInt8() != 0);
    if (item.HasAttribute(kItemMovable))
        SetFlag(NListBoxFlags::ItemMovable, item.GetAttribute().GetInt8() != 0);
    // At least 1, since the column count serves as a divisor.
    if (item.HasAttribute(kColumnCount))
        columns = std::clamp(item.GetAttribute().GetInt32(), 1, kMostColumns);
    if (item.HasAttribute(kColumnWidth))
        SetColumnWidth(item.GetAttribute().GetInt32());
    if (item.HasAttribute(kComputeColumnCount))
        SetFlag(NListBoxFlags::ComputeColumnCount, item.GetAttribute().GetInt8() != 0);
    if (item.HasAttribute(kSelected))
    {
        int const index = item.GetAttribute().GetInt32();
        if (itemProvider != nullptr && index >= 0 && index < GetCount())
            SetSelected(NTypeStorage<int, int>(index), 0);
    }
}

void NListBox::SetColumnWidth(int pixels)
{
    fixedColumnWidth = std::clamp(pixels, 0, kMostColumnWidth);
}

void NListBox::SetProvider(NListBoxItemProvider* provider, bool owns)
{
    // Passing the same provider again changes only who owns it; deleting it here would leave the
    // list with a dangling pointer.
    if (provider != itemProvider)
    {
        // The flag still describes the old provider at this point, so it is updated only after the
        // delete.
        if (HasFlag(NListBoxFlags::OwnsProvider))
            delete itemProvider;
        itemProvider = provider;
        // The current row shows at once; a menu hides it itself until the pointer moves.
        selectedIndex = current.Get();
        scrollOffset = 0;
    }
    SetFlag(NListBoxFlags::OwnsProvider, owns);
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
    // Without a provider the count is 0, so only -1 gets past this test.
    if (index < -1 || index >= GetCount())
        return;
    if (index == selectedIndex)
        return;
    selectedIndex = index;
    if (index >= 0)
    {
        current.Get() = index;
        EnsureVisible(index);
    }
    Invalidate();
    // Runs last, so handlers already see the new row and scroll position.
    OnSelect.ExecuteImmediately(NOnNotifyParams(this, index));
}

NListMeasuringDrawer::NListMeasuringDrawer(NControl& control_) : control(control_)
{
    // Inside a list box's measuring pass its drawer serves every row.
    if (auto const* const list = dynamic_cast<NListBox const*>(&control); list != nullptr && list->passDrawer != nullptr)
    {
        shared = list->passDrawer;
        return;
    }
    NControl* const top = control.GetTopLevel();
    if (top != nullptr && top->renderer != nullptr)
        borrowed = top->renderer->GetControlDrawer(control);
    if (borrowed == nullptr)
        own = std::make_unique<NDrawerUsingStyle<NDrawer>>(&control, control.GetMainStyle(), nullptr,
                                                           NVector2DT<int>(0, 0));
}

NListMeasuringDrawer::~NListMeasuringDrawer()
{
    // Only a borrowed drawer is handed back: a shared one belongs to the outer pass, and own frees
    // itself. The control must still have the same top level and renderer as at construction.
    if (borrowed != nullptr)
        control.GetTopLevel()->renderer->ReleaseControlDrawer(control, *borrowed);
}

NRectT<int> NListBox::RowArea() const
{
    // Edges are inclusive, so right == left - 1 means no width. The fallback for a size of 200 by
    // 100 is (0, 0, 199, 99).
    if (clientRect.right >= clientRect.left && clientRect.bottom >= clientRect.top)
        return clientRect;
    NVector2DT<int> const s = GetEffectiveSize();
    return NRectT<int>(0, 0, s.x - 1, s.y - 1);
}
