#pragma once

#include <cstdint>

#include "base/core/NFileDescriptor.h"
#include "base/core/NListT.h"
#include "base/strings/NString.h"
#include "base/strings/NStringList.h"
#include "graphics/NBitmap.h"
#include "gui/core/NStyle.h"
#include "gui/lists/NTreeNodeTraits.h"
#include "params/values/NContent.h"
#include "system/files/NDirectoryTreeBase.h"

class NControl;
class NFilePlaces;

// What a folder tree's control shows in its root row. Main thread.
class NDirectoryRootCaption
{
public:
    virtual ~NDirectoryRootCaption() = default;
    virtual NContent GetRootContent() = 0;
};

// One folder (or, with the include-files option, one file) of a folder tree. Its
// children are read from disk on first need and kept until they are cleared; its
// path is its name under the names of its ancestors and the root's path. Main
// thread only; no lock. Reading children and probing emptiness do file I/O and
// allocate.
class NDirectoryTreeDynamic : public NDirectoryTreeBase
{
public:
    enum LoadFlag : uint8_t
    {
        kLoaded = 1,      // the children list has been read
        kProbed = 2,      // emptiness was tested without reading the children
        kProbedEmpty = 4, // the result of that test
    };
    enum Option : uint8_t
    {
        kIncludeFiles = 1,
        kDetails = 2, // icons and ".dirsettings"
    };
    static constexpr uint32_t kInitialState = NListItemState::Enabled | NListItemState::HasCheckBox;

    // The owning list of sub-nodes in display order. Delete keeps the remaining
    // siblings linked to each other.
    class Children : public NListT<NDirectoryTreeDynamic, NItemType::Owned, 0, 0>
    {
    public:
        using Base = NListT<NDirectoryTreeDynamic, NItemType::Owned, 0, 0>;
        using Base::MergeSort;

        // Index of the first child whose name equals the name by the alphanumeric
        // comparison (case, accents and leading zeros of numbers ignored); -1 when none.
        // No allocation.
        template <class Key>
        int Search(Key const& name) const;
        // Removes one child, deleting it unless told to forget it; its neighbours are
        // linked to each other. Throws NException "Index out of range." for a bad index.
        void Delete(int index, char forgetOnly = 0, char shrink = 0);
        // Stable; by priority, then files before folders, then by name. Sibling links
        // are left to the caller. Allocates scratch only for 25 600 children and more.
        void MergeSort();
    };

    // A node for one entry of the listing of folderPath. With details, reads the
    // icon and the folder's ".dirsettings".
    NDirectoryTreeDynamic(NStringT<60> const& folderPath, char details, char includeFiles, NFileDescriptor& entry);
    // A root node for rootPath; nothing is read from disk.
    NDirectoryTreeDynamic(NStringT<60> const& rootPath, char includeFiles, char details, char priority);
    ~NDirectoryTreeDynamic() override;

    // Reads the children from disk, sorted and linked. The caller sets kLoaded
    // first. A listing failure keeps the children read so far, unsorted.
    void LoadSubItems();
    NStringT<60> GetPath() const;
    // The path below the root; empty for the root.
    NStringT<60> GetSubPath() const;
    // Whether there are no children to show; before loading, reads the folder up to
    // its first visible sub-folder once and remembers the answer.
    char IsEmpty();
    // The row: the control's root caption for the root, else the display name with
    // the icon and the font. Allocates only when the row's look changed.
    NContent GetContent(NControl* control, NListItemState::Set state);

    // Compares two siblings for the display order: negative or zero keeps a first.
    static int CompareForSort(NDirectoryTreeDynamic const* a, NDirectoryTreeDynamic const* b);

    // The places every listing adds (null: the system's). Tests hand a layout over
    // a fake root; it must outlive the nodes that list with it. Main thread.
    static void SetPlaces(NFilePlaces const* places);
    static NFilePlaces const* GetPlaces();

    NDirectoryTreeDynamic* parent = nullptr;
    NDirectoryTreeDynamic* nextSibling = nullptr;
    NDirectoryTreeDynamic* previousSibling = nullptr;
    int32_t level = 0;
    uint8_t loadFlags = 0;
    Children children;
    uint8_t options = 0;
    int32_t font = -1; // an NStdFont index, -1 for the tree's own font
    NStringT<60> rootPath;
    NBitmap ownIcon;
    NBitmap* sharedIcon = nullptr; // borrowed from the icon service
    uint32_t state = kInitialState;

private:
    // A place the listing added by its whole path (not the users' folder's home name).
    bool IsWholePath() const noexcept;
    void ReadDetails(NStringT<60> const& folderPath);
    void ReadSettings(NStringT<60> const& path);
    void AppendChild(NDirectoryTreeDynamic* child);
    void LinkChildren();

    // The row last built, handed out while the name, icon and font stay the same.
    NContent rowContent;
};

template <class Key>
int NDirectoryTreeDynamic::Children::Search(Key const& name) const
{
    NStringT<60> const& key = name;
    for (int i = 0; i < GetCount(); ++i)
        if (NStringList::ComparatorAlphaNum()((*this)[i]->name, key) == 0)
            return i;
    return -1;
}

// The folder tree's node as the tree control template sees it.
template <>
struct NTreeNodeTraits<NDirectoryTreeDynamic>
{
    static constexpr bool kLazy = true;

    static bool HasChildren(NDirectoryTreeDynamic& node) { return !node.IsEmpty(); }
    static void EnsureChildren(NDirectoryTreeDynamic& node)
    {
        if ((node.loadFlags & NDirectoryTreeDynamic::kLoaded) == 0)
        {
            node.loadFlags |= NDirectoryTreeDynamic::kLoaded;
            node.LoadSubItems();
        }
    }
    static void ForgetChildren(NDirectoryTreeDynamic& node)
    {
        node.children.Clear(0, 1);
        node.loadFlags &= uint8_t(~NDirectoryTreeDynamic::kLoaded);
    }
    static NStringT<60> Identifier(NDirectoryTreeDynamic const& node) { return node.name; }
    static NContent Content(NControl& control, NDirectoryTreeDynamic& node, NListItemState::Set state)
    {
        return node.GetContent(&control, state);
    }
};
