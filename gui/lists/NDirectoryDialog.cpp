// The folder window. Main thread.

#include "gui/lists/NDirectoryDialog.h"

#include "base/xml/NXmlItem.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NLayout.h"
#include "gui/lists/NDirectoryTreeControl.h"
#include "system/files/NFile.h"

namespace
{
NStringAndHashT<24> const kRoot("Root");
NStringAndHashT<24> const kPath("Path");
} // namespace

NDirectoryDialog::NDirectoryDialog(NControl& parent_, NStringT<60> const& name, NStringT<60> const& caption,
                                   NStringT<60> const& rootPath, char okCancel)
    : NWindow(NWindowParentOf(parent_), NStringT<60>("Directory_") << name)
{
    MakeWindow(parent_.IsDesktop() ? nullptr : &parent_, caption, 1, NVector2DT<int>(0, 0), NVector2DT<int>(1, 1), 0);
    tree = new NDirectoryTreeControl(*this, NStringT<60>("tree"), rootPath, 0, 1);
    tree->minimalClientSize = NVector2DT<int>(300, 300);
    tree->CreateButtons(nullptr, 0);
    SetClientLayout(tree);
    customPanel = new NContainer(*this, NStringT<60>("custom"));
    if (okCancel != 0)
        CreateOkCancelButtons(0, nullptr, NContent(), NContent());
    (new NLayoutBottom(*this))->Add(*customPanel);
}

NDirectoryDialog::~NDirectoryDialog() = default;

NStringT<60> NDirectoryDialog::GetChosenPath() const
{
    // With nothing selected the root stands in, so a caller that accepts the window without a
    // click still gets a folder.
    NDirectoryTreeDynamic* const node = tree->selectedItem != nullptr ? tree->selectedItem : tree->root;
    return node != nullptr ? node->GetPath() : NStringT<60>();
}

bool NDirectoryDialog::SaveState(NXmlItem& item)
{
    NControl::SaveState(item);
    // Without a root this stores an empty string, which the length check in LoadState passes over,
    // so the constructor's root stays.
    item.SetAttribute(kRoot, NVariant(tree->root != nullptr ? tree->root->GetPath() : NStringT<60>()));
    item.SetAttribute(kPath, NVariant(GetChosenPath()));
    return true;
}

void NDirectoryDialog::LoadState(NXmlItem& item)
{
    NControl::LoadState(item);
    if (!tree->HasB(kEnableSaveState))
        return;
    // The root must come before the path: SetRootPath drops the selection, and SetSelectedPath
    // measures its path against the root in place at that moment.
    if (item.HasAttribute(kRoot))
    {
        NStringT<60> const root = item.GetAttribute(kRoot, NStringT<60>());
        // The state file is not trusted: a relative root would be read against the process's
        // folder, and a root that is gone is not shown.
        if (root.GetLength() > 0 && root[0] == NChar('/') && NFile::IsPathAccessible(root, 1))
            tree->SetRootPath(root, 0, 0);
    }
    // This runs even when the saved root was refused. With the root "/home/u", a saved
    // "/home/u/docs" selects "docs", or "/home/u" itself if "docs" is gone; a path outside the
    // root also selects the root.
    if (item.HasAttribute(kPath))
    {
        tree->SetSelectedPath(item.GetAttribute(kPath, NStringT<60>()), 0);
        // With the flag off, a later LoadState returns before it reaches the tree's root and
        // selection. A state without the path attribute leaves the flag on.
        tree->SetB(kEnableSaveState, false);
    }
}
