#pragma once

// List boxes that own a list-backed provider, the list box a layout file fills, and the
// row that shows a plug-in-level row object. Main thread.

#include "base/core/NListT.h"
#include "gui/basics/NListBox.h"
#include "plugin/core/NPluginListRow.h"

// Creates its provider P over an empty list the provider owns, and owns the provider.
template <class P>
class NListBoxWithListT : public NListBox
{
public:
    NListBoxWithListT(NControl& parent_, NStringT<60> const& id_) : NListBox(parent_, id_)
    {
        provider = new P(new typename P::ListType, true);
        SetProvider(provider, true);
        SetFlag(NListBoxFlags::OwnsProvider, true);
    }

    // The rows; fill it and call Actualise.
    typename P::ListType& GetList() { return *provider->list; }

    P* provider = nullptr;
};

template <class L>
using NListBoxT = NListBoxWithListT<NListBoxItemProvider_FromList<L>>;

using NListBoxStringList = NList<NListBoxStringItem, 0>;
using NListBoxContentList = NList<NListBoxContentItem, 0>;

// The list box of the layout element "listbox": rows from its "item" children.
class NListBoxContent : public NListBoxWithListT<NListBoxItemProvider_FromList<NListBoxContentList>>
{
public:
    using NListBoxWithListT::NListBoxWithListT;

    // The list box's keys, the "item" rows, "selected" once more and "checkboxes".
    void LoadDefinition(NXmlItem& item) override;
};

// Rows ordered by their Compare; stable. Allocates scratch for long lists.
void NSortListBoxRows(NListBoxContentList& list);

// Shows a row object of the plug-in level, which cannot derive from a GUI class: its
// content and its right click; every other answer is the interface's default. The row
// object outlives this row.
class NListBoxPluginItem : public NListBoxItem
{
public:
    explicit NListBoxPluginItem(NPluginListRow& row_) : row(row_) {}

    NContent GetContent(NListBox& list, NListItemState::Set state) override;
    bool ProcessRClick(NListBox& list) override { return row.ProcessRClick(list); }

    NPluginListRow& row;

private:
    // The content last handed out, matching the row object's last answer.
    NContent shown;
};
