#include "gui/basics/NListBoxItem.h"

#include "base/xml/NXmlItem.h"
#include "gui/basics/NListBox.h"
#include "gui/core/NContentPainter.h"

namespace
{
using Key = NStringAndHashT<24>;

int CompareTexts(NStringT<60> const& a, NStringT<60> const& b)
{
    return NStringT<60>::CompareStrings(a, 0, b, 0, 0x7fffffff);
}

// The content's minimal height for a width below 1, else its height laid out in it.
int MeasureHeight(NListBox& list, NContent const& content, int width)
{
    NListMeasuringDrawer drawer(list);
    if (width < 1)
        return NContentPainter::GetMinimalHeight(content, drawer.Get());
    return NContentPainter::GetHeight(content, drawer.Get(), width, nullptr);
}
} // namespace

int NListBoxItem::GetItemHeight(NListBox& list, int, NListItemState::Set)
{
    return list.itemHeight;
}

NListItemState::Set NListBoxItemWithFeatures::GetState() const
{
    NListItemState::Set s = NListItemState::Set(check & 3);
    if (enabled != 0)
        s |= NListItemState::Enabled;
    if (selected != 0)
        s |= NListItemState::Selected;
    if (flag != 0)
        s |= NListItemState::Open;
    if (hasCheckBox != 0)
        s |= NListItemState::HasCheckBox;
    return s;
}

void NListBoxItemWithFeaturesAndCheckStorage::SetCheck(int value)
{
    NListBoxItemWithFeatures::SetCheck(value);
    checkStorage.isSet = true;
    char const on = value != 0 ? 1 : 0;
    if (checkStorage.Get() != on)
        checkStorage.Get() = on;
}

NListBoxContentItem::NListBoxContentItem() : content(NStringT<60>(), NSet<char>(char(8 | 16)))
{
    content.Modify().alignment = NSet<char>(char(NAlignment::kLeftCenter));
}

NContent NListBoxContentItem::GetContent(NListBox&, NListItemState::Set)
{
    return content;
}

int NListBoxContentItem::GetItemHeight(NListBox& list, int width, NListItemState::Set state)
{
    return MeasureHeight(list, GetContent(list, state), width);
}

NStringT<60> NListBoxContentItem::GetItemID() const
{
    return content.GetText();
}

int NListBoxContentItem::Compare(NStringT<60> const& other) const
{
    return CompareTexts(content.GetText(), other);
}

int NListBoxContentItem::Compare(NListBoxItem const& other) const
{
    return CompareTexts(content.GetText(), other.GetItemID());
}

void NListBoxContentItem::LoadDefinition(NXmlItem& item)
{
    content.LoadDefinition(item);
    static Key const kCheck("check"), kHasCheckBox("hascheckbox"), kEnabled("enabled"), kSelected("selected");
    if (item.HasAttribute(kCheck))
        SetCheck(item.GetAttribute().GetInt32());
    if (item.HasAttribute(kHasCheckBox))
        SetHasCheckBox(char(item.GetAttribute().GetInt8() != 0));
    if (item.HasAttribute(kEnabled))
        SetEnabled(char(item.GetAttribute().GetInt8() != 0));
    if (item.HasAttribute(kSelected))
        SetSelected(char(item.GetAttribute().GetInt8() != 0));
}

NContent NListBoxStringItem::GetContent(NListBox&, NListItemState::Set)
{
    NSet<char> const flags(char(8 | 16));
    NContentData const* const data = shown.GetData();
    if (data != nullptr && data->text.IsSameUnits(text))
        return shown;
    // Modify copies a block a caller still holds, so that content keeps its old text;
    // a block this row holds alone is reused in place.
    shown.Modify().ResetToText(text, flags);
    return shown;
}

int NListBoxStringItem::GetItemHeight(NListBox& list, int width, NListItemState::Set state)
{
    return MeasureHeight(list, GetContent(list, state), width);
}

int NListBoxStringItem::Compare(NStringT<60> const& other) const
{
    return CompareTexts(text, other);
}

int NListBoxStringItem::Compare(NListBoxItem const& other) const
{
    return CompareTexts(text, other.GetItemID());
}
