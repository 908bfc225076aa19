/*
 * Keeps a tree of folder nodes under one root and moves the selection through it by path. A full
 * path is first made relative to the root, then walked one component at a time, reading child
 * folders on the way, and the node reached is selected with its ancestors opened. Replacing,
 * clearing or deleting nodes drops the pointers held in the selection, the pending scroll target
 * and the rows before the nodes are freed. Such changes also clear buttonsActual, so the next
 * ActualiseButtons, at the latest when painting, checks the folder buttons again.
 */
#include "gui/lists/NDirectoryTreeControl.h"

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/paths/NPathFormat.h"
#include "gui/menus/NMenu.h"

namespace
{
using Node = NDirectoryTreeDynamic;
using Traits = NTreeNodeTraits<NDirectoryTreeDynamic>;

bool IsDiskRoot(NStringT<60> const& path)
{
    return path.IsEmpty() || (path.GetLength() == 1 && path.GetCharacter(0) == '/');
}

bool StartsWithDots(NStringT<60> const& path)
{
    // The third character decides: ".." and "../x" lead out of the root, while "..x" is an
    // ordinary folder name.
    return path.GetLength() >= 2 && path.GetCharacter(0) == '.' && path.GetCharacter(1) == '.' &&
           (path.GetLength() == 2 || path.GetCharacter(2) == '/');
}
} // namespace

char const* const NDirectoryTreeControl::FavouritesFileName = "FavouritePaths.xml";

NDirectoryTreeControl::NDirectoryTreeControl(NControl& parent_, NStringT<60> const& id_, NStringT<60> const& rootPath,
                                             char includeFiles, char details)
    : Base(parent_, id_), includeFilesOption(includeFiles != 0 ? 1 : 0), detailsOption(details != 0 ? 1 : 0)
{
    SetRootCaption(NStringT<60>("Root"));
    SetTreeFlag(NTreeControlFlags::autoOpenCollapsesOthers, false);
    if (details != 0 && itemHeight < kDetailsItemHeight)
    {
        itemHeight = kDetailsItemHeight;
        if (HasA(kInitialized))
        {
            selectedItem = nullptr;
            ActualiseState();
            Invalidate();
        }
    }
    auto* const node = new Node(rootPath, includeFilesOption, detailsOption, 0);
    node->state |= NListItemState::Open;
    SetRoot(node);
}

NDirectoryTreeControl::~NDirectoryTreeControl()
{
    // The field is emptied before the delete, so a destroy handler that runs during it finds no
    // menu to act on.
    NMenu* const menu = popupMenu;
    popupMenu = nullptr;
    delete menu;
}

NContent NDirectoryTreeControl::GetRootContent()
{
    return rootCaption;
}

void NDirectoryTreeControl::SetRootCaption(NStringT<60> const& text)
{
    rootCaption = NContent(text, NSet<char>(char(24 | 16)));
    rootCaption.Modify().font = NStdFont::kItalic;
}

NStringT<60> NDirectoryTreeControl::GetRootPath() const
{
    return root != nullptr ? root->GetPath() : NStringT<60>();
}

NStringT<60> NDirectoryTreeControl::GetPath(NDirectoryTreeDynamic* node) const
{
    return node != nullptr ? node->GetPath() : GetRootPath();
}

// For "a/b" the first pass takes "a" and sets start to 2, the second takes "b" and sets start to
// 4, past the length of 3, which ends the walk. An empty component after the first, as in "a//b"
// or "a/", names no child.
NDirectoryTreeDynamic* NDirectoryTreeControl::GetSubPathItem(NStringT<60> const& subPath, char nearest) const
{
    if (root == nullptr)
        return nullptr;
    Node* current = root;
    Traits::EnsureChildren(*current);
    int const length = subPath.GetLength();
    int start = 0;
    for (bool first = true; start <= length; first = false)
    {
        int end = start;
        while (end < length && subPath.GetCharacter(end) != '/')
            ++end;
        // A leading "/" (or the empty path) names the root itself.
        if (first && end == start)
        {
            // For the empty path start becomes 1, past the length of 0, so the root is returned.
            // For "/home" the walk goes on at 1, just behind the slash that FindPlace requires.
            start = end + 1;
            continue;
        }
        // The places of a listing are named by their whole paths: the rest of the path
        // may lie inside one.
        int placeEnd = 0;
        if (Node* const place = FindPlace(*current, subPath, start, placeEnd))
        {
            current = place;
            Traits::EnsureChildren(*current);
            start = placeEnd + 1;
            continue;
        }
        NStringT<60> const name = subPath.GetSubString(start, end - start);
        start = end + 1;
        // The exact name first: the loose match would take "Foo" for "foo".
        Node* next = nullptr;
        for (Node* child : current->children)
            if (next == nullptr && !name.IsEmpty() && child->name.IsSameUnits(name))
                next = child;
        // The looser search runs only when no child has exactly this name; -1 stands for nothing
        // found.
        int const index = next != nullptr || name.IsEmpty() ? -1 : current->children.Search(name);
        if (next == nullptr && index >= 0)
            next = current->children[index];
        if (next == nullptr)
            return nearest != 0 ? current : nullptr;
        current = next;
        Traits::EnsureChildren(*current);
    }
    return current;
}

NDirectoryTreeDynamic* NDirectoryTreeControl::FindPlace(NDirectoryTreeDynamic& node, NStringT<60> const& path,
                                                        int start, int& end)
{
    // Only an absolute rest ("/" before start) can name a place.
    if (start < 1 || path.GetCharacter(start - 1) != '/')
        return nullptr;
    // The slash before start belongs to a place's name, so the comparison begins there. In
    // "/media/disk/a" with start 1, the place "/media/disk" matches from 0 and end becomes 11, the
    // index of the next slash.
    int const from = start - 1;
    Node* best = nullptr;
    int bestLength = 0;
    for (Node* child : node.children)
    {
        NStringT<60> const& name = child->name;
        int const n = name.GetLength();
        if (child->isPlace == 0 || n < 2 || n <= bestLength || from + n > path.GetLength())
            continue;
        // The name must stop at a component's end, or the place "/media/disk" would also claim
        // "/media/disk2".
        bool const boundary = from + n == path.GetLength() || path.GetCharacter(from + n) == '/';
        if (boundary && NStringT<60>::CompareStrings(path, from, name, 0, n) == 0)
        {
            best = child;
            bestLength = n;
        }
    }
    if (best != nullptr)
        end = from + bestLength;
    return best;
}

void NDirectoryTreeControl::SetSelectedSubPath(NStringT<60> const& subPath, char notify)
{
    // Asking for the nearest node means null comes back only without a root; a missing folder
    // selects the deepest ancestor that was found.
    Node* const node = GetSubPathItem(subPath, 1);
    if (node == nullptr)
        return;
    // Only the ancestors are opened; the node itself keeps its state.
    for (Node* p = node->parent; p != nullptr; p = p->parent)
        p->state |= NListItemState::Open;
    Actualise();
    EnsureVisible(node);
    // Selecting the same node again raises nothing, even with notify set.
    if (node == selectedItem)
        return;
    selectedItem = node;
    EnsureVisible(node);
    Invalidate();
    ActualiseButtons();
    if (notify != 0)
        RaiseSelect();
}

void NDirectoryTreeControl::SetSelectedPath(NStringT<60> const& path, char notify)
{
    NStringT<60> const rootPath = GetRootPath();
    // An empty relative path selects the root. Under the disk root a leading "/" is kept, since
    // GetSubPathItem reads it as the root itself.
    NStringT<60> relative = NPathFormat<0>::GetRelativePath(path, rootPath);
    // Outside the root: an unrelated absolute path would otherwise be matched below it.
    if (StartsWithDots(relative) ||
        (!IsDiskRoot(rootPath) && relative.GetLength() > 0 && relative.GetCharacter(0) == '/'))
        relative = NStringT<60>();
    SetSelectedSubPath(relative, notify);
}

void NDirectoryTreeControl::SetRootPath(NStringT<60> const& path, char notify, char captionFromPath)
{
    if (root != nullptr)
    {
        // The options are copied while the old root still exists, since Clear deletes it; without
        // a root the values kept earlier apply.
        includeFilesOption = (root->options & Node::kIncludeFiles) != 0 ? 1 : 0;
        detailsOption = (root->options & Node::kDetails) != 0 ? 1 : 0;
    }
    // Built before Clear, so if the construction raises, the old tree is still whole.
    auto* const node = new Node(path, includeFilesOption, detailsOption, 0);
    Clear();
    node->state |= NListItemState::Open;
    SetRoot(node);
    SetRootCaption(captionFromPath != 0 && !IsDiskRoot(path) ? path : NStringT<60>("Root"));
    Actualise();
    ActualiseButtons();
    if (notify != 0)
    {
        // Handlers run last, when the new root, its caption and the buttons are already in place.
        OnChange.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
        RaiseSelect();
    }
}

void NDirectoryTreeControl::Clear()
{
    Node* const old = root;
    root = nullptr;
    selectedItem = nullptr;
    pendingVisible = nullptr;
    rows.Clear(0, 0);
    // ActualiseButtons compares node addresses only, and a new node may get the address of a freed
    // one, so the remembered selection must not count after this.
    buttonsActual = false;
    delete old;
    Invalidate();
}

void NDirectoryTreeControl::Refresh(NDirectoryTreeDynamic& node)
{
    ForgetChildren(node);
    // With kLoaded left set, the emptied child list would pass for one already read, and a folder
    // just created would not show up.
    node.loadFlags &= uint8_t(~(Node::kLoaded | Node::kProbed | Node::kProbedEmpty));
    buttonsActual = false;
}

void NDirectoryTreeControl::DeleteItem(NDirectoryTreeDynamic& node, char notify)
{
    buttonsActual = false;
    if (&node == root)
    {
        if (selectedItem != nullptr)
        {
            // The selection goes and handlers are told while the root still exists; it is freed
            // below only if the tree owns it, whereas Clear deletes it regardless.
            selectedItem = nullptr;
            Invalidate();
            if (notify != 0)
                RaiseSelect();
        }
        pendingVisible = nullptr;
        rows.Clear(0, 0);
        root = nullptr;
        if (HasTreeFlag(NTreeControlFlags::ownsRoot))
            delete &node;
        ActualiseState();
        return;
    }
    Node* const parentNode = node.parent;
    int index = -1;
    for (int i = 0, n = parentNode != nullptr ? parentNode->children.GetCount() : 0; i < n && index < 0; ++i)
        if (parentNode->children[i] == &node)
            index = i;
    // A node without a parent also ends here, because the search above then makes no pass.
    if (index < 0)
        throw NException(NStringT<60>(), NStringT<60>("Index out of range."), 0);
    // The selection must leave the sub-tree before it is freed. Deleting B after its sibling A
    // selects A if B has no sub-folders, otherwise the last descendant of A; a first child hands
    // over to its parent. With notify, handlers run while the node is still listed.
    if (selectedItem == &node || IsBelow(selectedItem, node))
    {
        Traits::EnsureChildren(node);
        Node* candidate = node.previousSibling;
        if (candidate != nullptr)
        {
            // A folder whose sub-folders were read hands the selection to the last
            // descendant of the folder before it.
            if (node.children.GetCount() > 0)
            {
                Traits::EnsureChildren(*candidate);
                while (candidate->children.GetCount() > 0)
                {
                    candidate = candidate->children[candidate->children.GetCount() - 1];
                    Traits::EnsureChildren(*candidate);
                }
            }
        }
        else
            candidate = parentNode;
        if (candidate != selectedItem)
        {
            selectedItem = candidate;
            EnsureVisible(candidate);
            Invalidate();
            if (notify != 0)
                RaiseSelect();
        }
    }
    if (pendingVisible == &node || IsBelow(pendingVisible, node))
        pendingVisible = nullptr;
    // The rows go before the node is deleted, so none is left pointing into the freed sub-tree;
    // ActualiseState follows once the child list is final.
    rows.Clear(0, 0);
    parentNode->children.Delete(index, 0, 1);
    ActualiseState();
    ActualiseButtons();
}

bool NDirectoryTreeControl::SaveState(NXmlItem& item)
{
    Base::SaveState(item);
    return true;
}

void NDirectoryTreeControl::LoadState(NXmlItem& item)
{
    Base::LoadState(item);
    // Restoring state may change the selection or the nodes, so the buttons are checked again at
    // the next painting.
    buttonsActual = false;
}

void NDirectoryTreeControl::Paint(NDrawer& drawer)
{
    // Catches selection changes made without a call to ActualiseButtons; for an unchanged
    // selection it returns at once, without resolving paths on disk.
    ActualiseButtons();
    Base::Paint(drawer);
}
