#pragma once

// The preset window of one manager: the store's folders as a tree beside the presets of the
// selected folder, the information field, the search row and the buttons that edit, move,
// export, import, back up and restore them. Main thread.

#include <utility>
#include <vector>

#include "base/events/NEventParams.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NWindowMenu.h"
#include "system/presets/NPresetManager.h"

class NButton;
class NCaptionButton;
class NEdit;
class NEditMultiLine;
class NKeywordFilter;

class NPresetManager::NPresetWindow : public NWindow
{
public:
    // Named "Presets_" and the manager's FileBaseName (which also names its state file): a
    // top-level window owned by the window holding control, captioned with DefaultCaption,
    // placed and sized by the framework; the store is looked at again first. Hidden until
    // shown. Allocates.
    NPresetWindow(NPresetManager& manager, NControl& control);
    ~NPresetWindow() override;
    NPresetWindow(NPresetWindow const&) = delete;
    NPresetWindow& operator=(NPresetWindow const&) = delete;

    // ---- the window and its tree (NPresetWindow.cpp) ----
    void OnTreeSelect(NOnNotifyParams& params);
    void OnAutoOpen(NOnNotifyParams& params);
    void OnOpenAll(NOnNotifyParams& params);
    void OnCloseAll(NOnNotifyParams& params);
    // Moves the list's selected preset to the end of folder's item; none does nothing.
    void ProcessTreeDrop(NPresetTree* folder);
    // The tree's state first, then the list's once the list is filled for it.
    void LoadState(NXmlItem& item) override;
    // The store generation PresetToSelect was found in: after a reload it points at freed
    // items and is dropped.
    uint64_t PresetToSelectGeneration = 0;

    // ---- filling and search (NPresetWindowList.cpp) ----
    void InitializeControl() override;
    void Actualise() override;
    // One row per listed preset the iterator yields; the number of presets renamed to be
    // unique.
    template <class Iterator>
    int FillPresetList(Iterator& iterator, NKeywordFilter* filter);
    void SetFolderContent(NPresetTree& node, NKeywordFilter* filter);
    void GetFolderCountSearch(NXmlItem& folder, NKeywordFilter* filter, int& total, int& matching);
    void ActualiseInfo();
    void ReloadTree();
    void MarkSelectedPreset(NXmlItem& preset);
    // Rebuilds the node tree when the store was reloaded since it was built (another
    // instance's save read by LoadXML replaces every item the nodes and rows point to),
    // keeping the open folders and the selected one by their names. Returns keep's
    // counterpart in the tree now shown, null when that folder is gone. Anything that may
    // have reloaded calls it before touching a node.
    NPresetTree* RebuildTreeIfReloaded(NPresetTree* keep = nullptr);
    // A folder's place by names from the top (each with how many same-named siblings come
    // before it): what a handler keeps across a dialog, whose modal loop may rebuild the tree
    // and free every node.
    using FolderPath = std::vector<std::pair<NStringT<60>, int>>;
    static FolderPath PathOfFolder(NPresetTree const* node);
    // The folder's node in the tree as it is now (rebuilt first when the store was read
    // again); null when the folder is gone.
    NPresetTree* FindFolder(FolderPath const& path);
    // The online-exchange folder, kept flat by every save: no folder is added into it.
    bool IsExchangeFolder(NPresetTree const* node) const;
    // The path ID the row's preset had when the row was made, empty for none (or a preset
    // without a name, whose ID is only a position): what finds it again after a reload.
    NStringT<60> GetListPresetID(int row) const;
    // The preset a list row refers to; null for no such row or for rows built from a tree
    // that has since been reloaded.
    NXmlItem* GetListPreset(int row) const;
    // The store generations (NPresetManager::RootGeneration) the nodes and the rows were
    // built from.
    uint64_t TreeGeneration = 0;
    uint64_t RowsGeneration = 0;
    // Whether the last fill listed every preset its iterator yielded (no search, favourites
    // filter or preset the owner left out), so that row i is the i-th preset.
    bool ListShowsAll = true;

    // ---- editing presets (NPresetWindowEdit.cpp) ----
    void OnAdd(NOnNotifyParams& params);
    void OnAddRandomName(NOnNotifyParams& params);
    void OnRandomRename(NOnNotifyParams& params);
    void OnRename(NOnNotifyParams& params);
    void OnReplace(NOnNotifyParams& params);
    void OnDelete(NOnNotifyParams& params);
    void OnFavourite(NOnNotifyParams& params);
    void OnSortPresets(NOnNotifyParams& params);
    void OnEditInfo(NOnNotifyParams& params);
    void OnListBoxMove(NOnItemParams<NVector2DT<int>>& params);

private:
    // When the store was read again since the rows or nodes were made: refreshes the window
    // and returns true, so that a handler does nothing with what the user no longer sees.
    bool RefreshedIfReloaded();
    // The store item of the list's selected row; none without a valid row.
    NXmlItem* SelectedPreset();
    // The store item of the tree's selected folder; none when no node is selected.
    NXmlItem* SelectedFolder();
    // The save step, when the manager is bound to a file.
    void SaveStep();
    // The save step, then preset made the current one unless the save's packing deleted or
    // moved items.
    void SaveStepThenMark(NXmlItem& preset);
    // After a failed edit: the message shown, the store read again and the tree rebuilt
    // from it before any node is touched.
    void Recover(NStringT<60> const& message);
    // The tree rebuilt from the store. A store it cannot show (a folder without a name) is
    // reported, and the bare root the rebuild left is selected.
    void ReloadTreeShowingFailure();
    // A question in rich text under the default caption; true for "Yes".
    bool Ask(NStringT<60> const& markup, char yesIsDefault);
    // Add and Add with a random name: a new last preset of the selected folder.
    void NewPreset(bool randomName);

public:
    // ---- folders (NPresetWindowFolders.cpp) ----
    void OnAddDirectory(NOnNotifyParams& params);
    void OnRenameDirectory(NOnNotifyParams& params);
    void OnDeleteDirectory(NOnNotifyParams& params);

private:
    // The tree's selected folder, with its place in path, when it is one below the root; null
    // for none or the root, which is the store itself: it has no name to change and cannot go.
    NPresetTree const* SelectedSubFolder(FolderPath& path);

public:
    // ---- author report (NPresetWindowAuthors.cpp) ----
    void OnAuthorReport(NOnNotifyParams& params);

    // ---- export and import (NPresetWindowExchange.cpp) ----
    void OnExportDirectory(NOnNotifyParams& params);
    void OnImportDirectory(NOnNotifyParams& params);
    void OnImportDirectoryAll(NOnNotifyParams& params);

    // ---- backup and restore (NPresetWindowBackup.cpp) ----
    void OnBackup(NOnNotifyParams& params);
    void OnBackupRestore(NOnNotifyParams& params);

    // ---- selection and navigation (NPresetWindowSelect.cpp) ----
    void OnListBoxSelect(NOnNotifyParams& params);
    void OnListBoxDoubleClick(NOnNotifyParams& params);
    void OnSelectRandomPresetFromList(NOnNotifyParams& params);
    void OnSelectPrevPreset(NOnNotifyParams& params);
    void OnSelectNextPreset(NOnNotifyParams& params);
    void OnClearSearch(NOnNotifyParams& params);
    void OnOnlinePresetExchange(NOnNotifyParams& params);
    void OnOnlinePresetExchangeDownload(NOnNotifyParams& params);
    // Shows the preset's folder and selects its row.
    void SelectPreset(NXmlItem& preset);

    // The store holds named presets: its first preset (depth first) has a "name".
    bool NamedPresets = false;
    // Storage of the caption switches; every opening starts from these.
    char AutoOpen = 0;
    char ShowFavourite = 0;
    char ShowSorted = 0;
    // Owned by Tree once handed over.
    NPresetTree* TreeRoot = nullptr;
    NPresetTreeControl* Tree = nullptr;
    // The folder the last refresh listed.
    NPresetTree* ShownFolder = nullptr;
    NButton* AddFolderButton = nullptr;
    NButton* RenameFolderButton = nullptr;
    NButton* DeleteFolderButton = nullptr;
    NButton* ExportButton = nullptr;
    NButton* ImportButton = nullptr;
    NButton* LoadButton = nullptr;
    NButton* RenameButton = nullptr;
    NButton* ReplaceButton = nullptr;
    NButton* DeleteButton = nullptr;
    NButton* SubmitButton = nullptr;
    NButton* SortButton = nullptr;
    NCaptionButton* RandomButton = nullptr;
    NCaptionButton* PreviousButton = nullptr;
    NCaptionButton* NextButton = nullptr;
    NPresetManager& Manager;
    // The current preset, selected again once the window state is restored.
    NXmlItem* PresetToSelect = nullptr;
    PresetListBox* List = nullptr;
    NEditMultiLine* InfoEdit = nullptr;
    NEdit* SearchEdit = nullptr;
};
