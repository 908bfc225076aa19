/*
 * Builds a tree of items from a layout document and hands it to the tree control. Each item reads
 * its own content and state bits, then creates and loads one child per nested element, passing the
 * node to select back up the recursion. The control loads the whole tree before it replaces its
 * root, then applies the selection and the attributes that concern the whole tree.
 */
#include "gui/lists/NTreeControl.h"

#include <memory>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"

// Pairs with the extern template declaration in the header, so the template's members are
// instantiated here and not in every file that includes it.
template class NTreeControlT<NTreeControlItem>;

namespace
{
using Key = NStringAndHashT<24>;
// Deeper documents are refused: every walk of the tree recurses once per level.
constexpr int kMostLevels = 256;
} // namespace

NTreeControlItem::NTreeControlItem()
{
    NContentData& data = content.Modify();
    data.SetDefaults();
    data.alignment = NSet<char>(char(NAlignment::kLeftCenter));
    // One line of text, beside the default vertical centring.
    data.textFlags = NSet<char>(char(data.textFlags.GetValue() | 16));
}

NTreeControlItem::~NTreeControlItem()
{
    // Passing null deletes an owned attachment and leaves a borrowed one alone.
    SetAttachment(nullptr, kBorrowedAttachment);
}

void NTreeControlItem::SetAttachment(NTreeControlAttachment* object, AttachmentKind kind)
{
    // Setting the same object again deletes nothing and only changes who owns it.
    if (attachment != object && attachmentKind == kOwnedAttachment)
        delete attachment;
    attachment = object;
    attachmentKind = kind;
}

NTreeControlItem* NTreeControlItem::LoadDefinition(NXmlItem& item)
{
    if (level > kMostLevels)
        throw NException(NStringT<60>("NTreeControlItem::LoadDefinition"),
                         NStringT<60>("The tree is nested too deeply."), 0);
    content.LoadDefinition(item);
    static Key const kCheck("check"), kHasCheckBox("hascheckbox"), kEnabled("enabled"), kOpen("open"),
        kSelected("selected");
    auto const setBit = [this](uint8_t bit, bool on) { state = uint8_t(on ? state | bit : state & ~bit); };
    // Only the low two bits of the number are kept, so 5 is stored as 1; the other state bits stay
    // as they were.
    if (item.HasAttribute(kCheck))
        state = uint8_t((state & ~NListItemState::CheckMask) | (item.GetAttribute().GetInt32() & 3));
    if (item.HasAttribute(kHasCheckBox))
        setBit(NListItemState::HasCheckBox, item.GetAttribute().GetInt8() != 0);
    if (item.HasAttribute(kEnabled))
        setBit(NListItemState::Enabled, item.GetAttribute().GetInt8() != 0);
    if (item.HasAttribute(kOpen))
        setBit(NListItemState::Open, item.GetAttribute().GetInt8() != 0);
    NTreeControlItem* chosen = nullptr;
    if (item.HasAttribute(kSelected) && item.GetAttribute().GetInt32() != 0)
        chosen = this;
    NXmlItem::IteratorName element(item, NStringT<60>("item"));
    while (++element)
    {
        NTreeControlItem& child = AddChild(new NTreeControlItem());
        // A later find replaces an earlier one: if this node and its second and third children are
        // all selected, the third child is returned.
        if (NTreeControlItem* const found = child.LoadDefinition(*element.GetCurrent()))
            chosen = found;
    }
    return chosen;
}

NTreeControl::~NTreeControl() = default;

void NTreeControl::LoadDefinition(NXmlItem& item)
{
    NTreeControlT<NTreeControlItem>::LoadDefinition(item);
    // Built aside first, so a refused document leaves the previous tree in place.
    auto fresh = std::make_unique<NTreeControlItem>();
    NTreeControlItem* const candidate = fresh->LoadDefinition(*item.GetSubItem(NStringT<60>("item")));
    // The ownership flag still describes the old root here, so it is set for the new one only
    // after the swap.
    SetRoot(fresh.release());
    SetTreeFlag(NTreeControlFlags::ownsRoot, true);
    Actualise();
    if (candidate != nullptr && candidate != selectedItem)
    {
        // Assigned directly, so no selection event is raised from here.
        selectedItem = candidate;
        EnsureVisible(candidate);
        Invalidate();
    }
    static Key const kCheckBoxes("checkboxes"), kShowRoot("showroot"), kOpen("open");
    if (item.HasAttribute(kCheckBoxes))
        SetBaseFlag(NListBoxBaseFlags::ItemChecks, item.GetAttribute().GetInt8() != 0);
    if (item.HasAttribute(kShowRoot))
        SetTreeFlag(NTreeControlFlags::showRoot, item.GetAttribute().GetInt8() != 0);
    if (item.HasAttribute(kOpen))
    {
        // Runs after the items have read their own open attributes, so this one overrides them
        // where they differ.
        _ExpandTree(root, item.GetAttribute().GetInt8() != 0);
        Actualise();
    }
}
