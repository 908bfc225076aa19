#include "gui/lists/NListBox.h"

#include <algorithm>

// The list box's pointer and key handling. Main thread.

namespace
{
constexpr int kUp = 30, kDown = 31;
} // namespace

void NListBox::OnItemClick(NSystemEventParams const& event, int index)
{
    NListBoxItem* const item = GetItem(index);
    if (item == nullptr)
        return;
    if (event.type == NSystemEventParams::kLeftDown)
        SetSelectedIndex(index);
    else if (event.type == NSystemEventParams::kLeftUp)
        OnItemClicked.Execute(NEventProcessor::Global, NOnItemParams<NListBoxItem*>(this, item));
    else if (event.type == NSystemEventParams::kLeftDoubleClick)
        OnItemDoubleClick.Execute(NEventProcessor::Global, NOnItemParams<NListBoxItem*>(this, item));
    else if (event.type == NSystemEventParams::kRightUp)
        item->ProcessRClick(*this);
}

int NListBox::Event(NSystemEventParams const& event)
{
    using E = NSystemEventParams;
    NVector2DT<int> const p(event.x - originInWindow.x, event.y - originInWindow.y);
    switch (event.type)
    {
    case E::kKeyDown:
    {
        int const n = GetCount();
        if (event.key != kUp && event.key != kDown)
            break;
        if (n == 0)
            return 1;
        int next = selectedIndex;
        if (event.key == kDown)
            next = selectedIndex < 0 ? 0 : std::min(selectedIndex + 1, n - 1);
        else
            next = selectedIndex < 0 ? n - 1 : std::max(selectedIndex - 1, 0);
        SetSelectedIndex(next);
        return 1;
    }
    case E::kKeyUp:
        if (event.key == kUp || event.key == kDown)
            return 1;
        break;
    case E::kMouseMove:
        if (HasListFlag(kSelectOnHover))
        {
            int const i = GetItemAtPos(p);
            if (i >= 0)
                SetSelectedIndex(i);
            return 1;
        }
        break;
    case E::kLeftDown:
    case E::kLeftUp:
    case E::kLeftDoubleClick:
    case E::kRightUp:
    {
        int const i = GetItemAtPos(p);
        if (i < 0)
            break;
        OnItemClick(event, i);
        return 1;
    }
    case E::kWheel:
        if (std::max(columns, 1) == 1)
        {
            int const h = std::max(rowHeight > 0 ? rowHeight : itemHeight, 1);
            NRectT<int> const area = RowArea();
            int const total = GetCount() * h - (area.bottom - area.top + 1);
            scrollOffset = std::clamp(scrollOffset - event.wheel * h / 120, 0, std::max(total, 0));
            Invalidate();
            return 1;
        }
        break;
    default: break;
    }
    return NControl::Event(event);
}
