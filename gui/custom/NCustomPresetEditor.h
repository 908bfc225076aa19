#pragma once

// The custom preset window of the product editor: the folders and preset files of one
// preset ID, with buttons to load, create, replace and delete them. Main thread.

#include "base/strings/NStringList.h"
#include "gui/basics/NListBoxContent.h"
#include "gui/core/NWindowMenu.h"
#include "plugin/core/NAudioPlugin.h"

class NCustomPlugin;

class NCustomPresetEditor : public NWindow
{
public:
    // A top-level window under the framework's root, owned by the clicked control's
    // window. Raises NException for a plug-in that is not the product or an unknown ID.
    NCustomPresetEditor(NControl& clicked, NAudioPlugin& plugin_, NStringT<60> const& presetID_);
    ~NCustomPresetEditor() override;

    void OnChangeFolder(NOnNotifyParams& params);
    void OnNewFolder(NOnNotifyParams& params);
    void OnLoadPreset(NOnNotifyParams& params);
    void OnNewPreset(NOnNotifyParams& params);
    void OnReplacePreset(NOnNotifyParams& params);
    void OnDeletePreset(NOnNotifyParams& params);
    // The lists refilled from the disk, the current folder and preset selected.
    void ActualiseFolderList();
    void ActualisePresetList();

    // The folder of the selected row ("" for "Root" or without folders).
    NStringT<60> GetSelectedFolder() const;

    NCustomPlugin& product;
    NStringT<60> presetID;
    NStringT<60> PresetsPath;
    char FoldersEnabled = 0;
    // Children of the window; null without folders.
    NListBoxT<NListBoxStringList>* FolderList = nullptr;
    NListBoxT<NListBoxStringList>* PresetList = nullptr;
    NStringList FolderNames;
    NStringList PresetNames;

private:
    void OnDoubleClick(NOnClickParams& params);
    // The selected preset's row, the first without a selection; -1 for an empty list.
    int SelectedPresetRow() const;
    // The question with the preset's name in it; true for yes.
    bool Confirm(char const* question, NStringT<60> const& name);
    // Saves the current settings as name in the selected folder; errors are shown.
    void Save(NStringT<60> const& name);
};

// Opens the window for the clicked control and the preset ID, or closes it when it is
// shown (a second click). Errors are shown over the clicked control.
void ShowCustomPresets(NControl& clicked, NAudioPlugin& plugin, NStringT<60> const& presetID);
// The window currently made for the plug-in, or null.
NCustomPresetEditor* GetCustomPresetsWindow(NAudioPlugin& plugin);
// Hides and deletes the plug-in's window; the editor calls it when its contents go.
void DestroyCustomPresets(NAudioPlugin& plugin);
