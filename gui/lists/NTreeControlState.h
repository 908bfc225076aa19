#pragma once

// The tree control's saved open, check and selection state. Nodes are recorded by their
// identifiers, so the state survives nodes being added, removed or reordered. Main thread;
// everything here allocates the state's elements, and the lazy node types read the disk.

#include <algorithm>
#include <utility>
#include <vector>

#include "base/core/NVariant.h"
#include "base/xml/NXmlItem.h"
#include "gui/lists/NTreeControl.h"

namespace NTreeStateDetail
{
inline NStringAndHashT<24> const& CheckKey()
{
    static NStringAndHashT<24> const key("check");
    return key;
}
inline NStringAndHashT<24> const& OpenKey()
{
    static NStringAndHashT<24> const key("open");
    return key;
}
inline NStringAndHashT<24> const& IdKey()
{
    static NStringAndHashT<24> const key("id");
    return key;
}
inline NStringT<60> const& ItemName()
{
    static NStringT<60> const name("item");
    return name;
}
inline NStringT<60> const& SelectedName()
{
    static NStringT<60> const name("selected");
    return name;
}

// A new last child of parent called name.
inline NXmlItem& AppendElement(NXmlItem& parent, NStringT<60> const& name)
{
    auto* const child = new NXmlItem;
    child->name = name;
    child->parent = &parent;
    parent.children.Append(child);
    return *child;
}

// The element's "id", empty when it has none.
inline NStringT<60> IdOf(NXmlItem& element)
{
    return element.HasAttribute(IdKey()) ? element.GetAttribute().GetString() : NStringT<60>();
}

template <class S>
void SetOpenBit(S& state, bool open)
{
    state = S(open ? state | NListItemState::Open : state & ~NListItemState::Open);
}

// Letter case and diacritics ignored, then the shorter first: 0 exactly for the
// identifiers that match.
inline int CompareIds(NStringT<60> const& a, NStringT<60> const& b)
{
    int const la = a.GetLength(), lb = b.GetLength();
    int const c = NStringT<60>::CompareStrings(a, 0, b, 0, std::min(la, lb));
    return c != 0 ? c : la - lb;
}

// Children with more than this many siblings are found through an index while loading.
constexpr int kIndexFrom = 16;

// A node's children sorted by identifier, equal ones in their order, so that a lookup
// finds the first match as the linear search does. Allocates when built.
template <class T>
class ChildIndex
{
public:
    void Build(T& node)
    {
        entries.reserve(size_t(node.children.GetCount()));
        for (int i = 0, n = node.children.GetCount(); i < n; ++i)
            entries.push_back(Entry{NTreeNodeTraits<T>::Identifier(*node.children[i]), i});
        std::stable_sort(entries.begin(), entries.end(),
                         [](Entry const& a, Entry const& b) { return CompareIds(a.id, b.id) < 0; });
        built = true;
    }
    bool IsBuilt() const noexcept { return built; }
    // The index of the first child that matches, -1 for none.
    int Find(NStringT<60> const& wanted) const
    {
        auto const at = std::lower_bound(entries.begin(), entries.end(), wanted,
                                         [](Entry const& e, NStringT<60> const& w) { return CompareIds(e.id, w) < 0; });
        return at != entries.end() && CompareIds(at->id, wanted) == 0 ? at->index : -1;
    }

private:
    struct Entry
    {
        NStringT<60> id;
        int index;
    };
    std::vector<Entry> entries;
    bool built = false;
};

// Closes every node below node; for node types whose children stay in memory.
template <class T>
void CloseBelow(T& node)
{
    for (T* child : node.children)
    {
        SetOpenBit(child->state, false);
        CloseBelow(*child);
    }
}
} // namespace NTreeStateDetail

template <class T>
bool NTreeControlT<T>::SaveState(NXmlItem& item)
{
    item.Clear();
    bool const base = NListBoxBase::SaveState(item);
    bool const path = SaveTreePath(selectedItem, item, NTreeStateDetail::SelectedName());
    bool tree = false;
    if (root != nullptr)
    {
        // A hidden root is always open: its children are the top-level rows.
        if (!HasTreeFlag(NTreeControlFlags::showRoot))
            NTreeStateDetail::SetOpenBit(root->state, true);
        tree = SaveTreeState(*root, item);
    }
    // The tree's own states count too: the parent discards an element reported empty,
    // which would lose every open and checked node whenever the root is selected.
    return base || path || tree;
}

template <class T>
void NTreeControlT<T>::LoadState(NXmlItem& item)
{
    NListBoxBase::LoadState(item);
    if (root == nullptr)
        return;
    selectedItem = nullptr;
    pendingVisible = nullptr;
    // The rows are rebuilt from the loaded states below; until then none may show a node
    // that the load closes or deletes.
    rows.Clear(0, 0);
    SetDefaultItemStates(*root);
    LoadTreeState(*root, item);
    if (T* const node = LoadTreePath(item, NTreeStateDetail::SelectedName()))
    {
        selectedItem = node;
        EnsureVisible(node);
        Invalidate();
        RaiseSelect();
    }
}

template <class T>
bool NTreeControlT<T>::SaveTreeCheckState(T& node, NXmlItem& item)
{
    if (!HasBaseFlag(NListBoxBaseFlags::ItemChecks) || (node.state & NListItemState::CheckMask) == 0)
        return false;
    // Grayed and the fourth state come back as checked.
    item.SetAttribute(NTreeStateDetail::CheckKey(), NVariant(int8_t(1)));
    return true;
}

template <class T>
bool NTreeControlT<T>::SaveTreeState(T& node, NXmlItem& item)
{
    bool wrote = SaveTreeCheckState(node, item);
    bool const checks = HasBaseFlag(NListBoxBaseFlags::ItemChecks);
    bool const open = (node.state & NListItemState::Open) != 0;
    if (open)
    {
        item.SetAttribute(NTreeStateDetail::OpenKey(), NVariant(int8_t(1)));
        wrote = true;
    }
    else if (!checks)
        return wrote;
    // Below the root only nodes already read are visited: a lazy node that was never read
    // has no children in memory, and reading it now would read folders nobody opened.
    if (&node == root && (open || checks))
        Traits::EnsureChildren(node);
    for (T* child : node.children)
    {
        NStringT<60> const name = Traits::Identifier(*child);
        if (name.GetLength() == 0)
            continue;
        NXmlItem& element = NTreeStateDetail::AppendElement(item, NTreeStateDetail::ItemName());
        if (SaveTreeState(*child, element))
        {
            // After the attributes the call wrote.
            element.SetAttribute(NTreeStateDetail::IdKey(), NVariant(name));
            wrote = true;
        }
        else
            element.Delete();
    }
    return wrote;
}

template <class T>
void NTreeControlT<T>::LoadTreeState(T& node, NXmlItem& item)
{
    if (HasBaseFlag(NListBoxBaseFlags::ItemChecks))
    {
        int const check = item.HasAttribute(NTreeStateDetail::CheckKey()) ? item.GetAttribute().GetInt32() & 3 : 0;
        node.state = decltype(node.state)((node.state & ~NListItemState::CheckMask) | check);
    }
    bool const open = item.HasAttribute(NTreeStateDetail::OpenKey()) && (item.GetAttribute().GetInt32() & 0xff) != 0;
    NTreeStateDetail::SetOpenBit(node.state, open);
    if constexpr (Traits::kLazy)
        if (!open)
            ForgetChildren(node);
    NTreeStateDetail::ChildIndex<T> index;
    bool read = false;
    NXmlItem::IteratorName element(item, NTreeStateDetail::ItemName());
    while (++element)
    {
        NStringT<60> const wanted = NTreeStateDetail::IdOf(*element.GetCurrent());
        if (wanted.GetLength() == 0)
            continue;
        if (!read)
        {
            read = true;
            Traits::EnsureChildren(node);
            // Matching every saved child by a linear search is quadratic in wide folders.
            if (node.children.GetCount() > NTreeStateDetail::kIndexFrom)
                index.Build(node);
        }
        int const i = index.IsBuilt() ? index.Find(wanted) : GetItemByID(node, wanted);
        if (i >= 0)
            LoadTreeState(*node.children[i], *element.GetCurrent());
    }
    // Once for the whole load, when the root's call ends: closing nodes in the middle of
    // the walk would delete the lazy nodes it is still walking.
    if (&node != root || !HasTreeFlag(NTreeControlFlags::autoOpen))
        return;
    for (T* child : node.children)
    {
        NTreeStateDetail::SetOpenBit(child->state, false);
        if constexpr (Traits::kLazy)
            ForgetChildren(*child);
        else
            NTreeStateDetail::CloseBelow(*child);
    }
    for (T* p = node.parent; p != nullptr; p = p->parent)
        NTreeStateDetail::SetOpenBit(p->state, false);
    Actualise();
}

template <class T>
bool NTreeControlT<T>::SaveTreePath(T* node, NXmlItem& item, NStringT<60> const& name)
{
    if (node == nullptr)
        return false;
    std::vector<NStringT<60>> ids;
    for (T* n = node; n != nullptr && n != root; n = n->parent)
    {
        NStringT<60> step = Traits::Identifier(*n);
        if (step.GetLength() > 0)
            ids.push_back(std::move(step));
    }
    NXmlItem& path = NTreeStateDetail::AppendElement(item, name);
    for (auto step = ids.rbegin(); step != ids.rend(); ++step)
        NTreeStateDetail::AppendElement(path, NTreeStateDetail::ItemName())
            .SetAttribute(NTreeStateDetail::IdKey(), NVariant(*step));
    return !ids.empty();
}

template <class T>
T* NTreeControlT<T>::LoadTreePath(NXmlItem& item, NStringT<60> const& name)
{
    if (root == nullptr)
        return nullptr;
    T* current = root;
    NXmlItem::IteratorName step(*item.GetSubItem(name), NTreeStateDetail::ItemName());
    while (++step)
    {
        int const i = GetItemByID(*current, NTreeStateDetail::IdOf(*step.GetCurrent()));
        if (i < 0)
            break;
        current = current->children[i];
    }
    return current;
}

template <class T>
void NTreeControlT<T>::SetDefaultItemStates(T& node)
{
    node.state = decltype(node.state)(node.state & ~(NListItemState::CheckMask | NListItemState::Open));
    if constexpr (Traits::kLazy)
    {
        // A fresh read of the folder replaces the children; none of them is read yet, so
        // the walk ends here.
        ForgetChildren(node);
        Traits::EnsureChildren(node);
    }
    else
        for (T* child : node.children)
            SetDefaultItemStates(*child);
}

template <class T>
int NTreeControlT<T>::GetItemByID(T& node, NStringT<60> const& wanted)
{
    int const length = wanted.GetLength();
    if (length == 0)
        return -1;
    Traits::EnsureChildren(node);
    for (int i = 0, n = node.children.GetCount(); i < n; ++i)
    {
        NStringT<60> const candidate = Traits::Identifier(*node.children[i]);
        if (candidate.GetLength() == length && NTreeStateDetail::CompareIds(candidate, wanted) == 0)
            return i;
    }
    return -1;
}
