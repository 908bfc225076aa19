#pragma once

// The list of one folder's files (and optionally its sub-folders) in the framework's own
// file browser: icons, show names under a filter, sorting, rename and delete. Main thread.

#include <cstdint>

#include "base/core/NListT.h"
#include "base/events/NEventParams.h"
#include "base/strings/NString.h"
#include "graphics/NBitmap.h"
#include "gui/basics/NListBoxContent.h"
#include "gui/basics/NListBoxItem.h"
#include "gui/core/NControl.h"
#include "params/values/NContent.h"

class NFileFilter;
class NLayout;
class NListBox;

// One entry of the listed folder.
class NFileListBoxItem : public NListBoxItemWithFeatures
{
public:
    // Bits of flags.
    enum Flags : uint8_t
    {
        kFolder = 1,
    };

    NFileListBoxItem() = default;
    NFileListBoxItem(NStringT<60> const& name_, NStringT<60> const& showName_, uint8_t flags_)
        : name(name_), showName(showName_), flags(flags_)
    {
    }
    // The shared icon is the icon cache's and is never deleted here.
    ~NFileListBoxItem() override = default;

    // The show name (text flags 24) with the icon to its left when there is one; a folder
    // without an icon gets the standard "directory" icon. Allocates only when the show name
    // or the icon changed since the last call.
    NContent GetContent(NListBox& list, NListItemState::Set state) override;
    // The content measured in the width (its minimal height below 1) with the list's
    // drawer.
    int GetItemHeight(NListBox& list, int width, NListItemState::Set state) override;
    bool CanGenerateID() const override { return true; }
    // The name, so saved selections survive a new listing.
    NStringT<60> GetItemID() const override { return name; }
    // The name against the text in the list's order (NFileListBox::CompareNames), names
    // equal there decided unit by unit: 0 only for the same file name. No allocation.
    int Compare(NStringT<60> const& text) const override;
    int Compare(NListBoxItem const& other) const override;

    bool IsFolder() const noexcept { return (flags & kFolder) != 0; }

    // As listed, without the folder.
    NStringT<60> name;
    // What the row shows: the name, or the name without extension under a one-extension
    // filter.
    NStringT<60> showName;
    uint8_t flags = 0;
    // An icon of the row's own; unused while the icon service answers with shared icons.
    NBitmap iconBitmap;
    // The icon service's shared icon, or null.
    NBitmap* icon = nullptr;

private:
    // The content last handed out, so that repainting unchanged rows allocates nothing.
    NContent shown;
};

using NFileListBoxList = NList<NFileListBoxItem, 0>;

class NFileListBox : public NListBoxWithListT<NListBoxItemProvider_FromList<NFileListBoxList>>
{
public:
    // folders: list the sub-folders as rows too; icons: give file rows their icons (and a
    // row height of at least 18). The list is empty until SetPath.
    NFileListBox(NControl& parent, NStringT<60> const& id, char folders, char icons);
    ~NFileListBox() override;

    // Replaces every row by the folder's entries through the filter (not owned; null lists
    // every file) and sorts them: files first, then folders, each by show name. The current
    // row is kept by index. Reads the disk; allocates.
    void SetPath(NStringT<60> const& folder, NFileFilter const* filter);
    // The folder joined with the current row's name; empty for no row, a folder row or an
    // empty name. Allocates.
    NStringT<60> GetSelectedFilePath() const;
    // The show name of a row under the current filter.
    NStringT<60> GenerateShowName(NFileListBoxItem& item);
    // "rename" and "delete" buttons added to the layout, or to a new bottom layout of the
    // list box when it is null; flat hides their backgrounds.
    void CreateButtons(NLayout* layout, char flat);

    // The Delete key runs OnFileDelete and is consumed.
    bool OnDeleteKey() override;
    // Asks (with "No" as default) and deletes the current row's file and row; nothing
    // without a current row. A folder row, or a name that is not one plain name, is refused
    // with an error before anything is asked. After the answer the file is looked up again
    // by name. Blocks in the modal loop.
    void OnFileDelete();
    void OnFileDelete(NOnNotifyParams& params);
    void OnFileDelete(NOnClickParams& params);
    // Asks for a new name and renames the current row's file; the typed name must be one
    // plain name (no "/", ".", "..", NUL or empty). Blocks in the modal loop.
    void OnFileRename(NOnNotifyParams& params);
    void OnFileRename(NOnClickParams& params);
    // The row height rule with icons: a defined height of 17 or less becomes 18 first.
    void ActualiseItemHeight() override;

    // Sorts the rows: files before folders, then by show name; stable. Allocates scratch
    // from 25600 rows on.
    void SortItems();

    // File names in the list's order: letters without case or diacritics, every run of
    // digits by its value wherever it stands (file9 before file10). No allocation.
    static int CompareNames(NStringT<60> const& a, NStringT<60> const& b);
    // The number of extensions over all types of the filter; 0 for null.
    static int GetExtensionCount(NFileFilter const* filter);
    // The first extension of the first type that has one; empty when none.
    static NStringT<60> GetFirstExtension(NFileFilter const* filter);
    // A typed name with the filter's single extension appended when the filter has exactly
    // one extension and the name does not already end with "." and it (ASCII letters
    // compared without case). Any other filter leaves the name as it is. Allocates.
    static NStringT<60> AppendFilterExtension(NStringT<60> const& name, NFileFilter const* filter);
    // Empty when the text may name an entry inside a folder, else the reason ("/", ".",
    // "..", NUL, empty). No allocation but the message.
    static NStringT<60> CheckEntryName(NStringT<60> const& text);

    // The folder listed.
    NStringT<60> path;
    uint8_t listFolders = 0;
    uint8_t showIcons = 0;
    // The last SetPath's filter, not owned; null for none.
    NFileFilter const* filter = nullptr;

private:
    // Both click forms of the rename.
    void RenameCurrent();
    // The row of exactly that name; -1 when none. No allocation.
    int FindRow(NStringT<60> const& name);
};
