#include "gui/basics/NListBoxContent.h"

#include "base/core/NListSort.h"
#include "base/xml/NXmlItem.h"

void NListBoxContent::LoadDefinition(NXmlItem& item)
{
    NListBox::LoadDefinition(item);
    SetFlag(NListBoxFlags::OwnsProvider, true);
    NStringT<60> const itemName("item");
    for (NXmlItem* child = item.children.first; child != nullptr; child = child->next)
        if (child->name.GetLength() == itemName.GetLength() &&
            NStringT<60>::CompareStrings(child->name, 0, itemName, 0, itemName.GetLength()) == 0)
        {
            auto* const row = new NListBoxContentItem;
            try
            {
                row->LoadDefinition(*child);
            }
            catch (...)
            {
                delete row;
                throw;
            }
            GetList().Add(row);
        }
    // Again now that the rows exist; an index past them is ignored.
    static NStringAndHashT<24> const kSelected("selected"), kCheckBoxes("checkboxes");
    if (item.HasAttribute(kSelected))
    {
        int const index = item.GetAttribute().GetInt32();
        if (index >= 0 && index < GetCount())
            SetSelected(NTypeStorage<int, int>(index), 0);
    }
    if (item.HasAttribute(kCheckBoxes))
        SetListFlag(kItemChecks, (item.GetAttribute().GetInt32() & 1) != 0);
}

void NSortListBoxRows(NListBoxContentList& list)
{
    // Stable: a right row goes first only when the left one orders after it.
    list.MergeSort([](NListBoxContentItem* const& a, NListBoxContentItem* const& b) { return a->Compare(*b); });
}

NContent NListBoxPluginItem::GetContent(NListBox& list, NListItemState::Set state)
{
    NPluginRowContent const c = row.GetContent(list, state);
    NSet<char> const flags(char(c.styleFlags));
    NStdColor::Enum const color = c.textColor.GetLength() > 0 ? NStdColor::ParseString(c.textColor) : NStdColor::kText;
    // The row object is asked every time; the content is rebuilt only when its answer
    // changed, so that repainting an unchanged list allocates nothing.
    if (NContentData const* const d = shown.GetData(); d != nullptr && d->textFlags.GetValue() == flags.GetValue() &&
                                                       d->textColor == color && d->text.IsSameUnits(c.text))
        return shown;
    // Modify copies a block a caller still holds; one this row holds alone is reused.
    NContentData& data = shown.Modify();
    data.ResetToText(c.text, flags);
    data.textColor = color;
    return shown;
}
