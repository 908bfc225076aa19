#pragma once

// The framework's own file window: a file selector with a path row above it, and a
// file-name row, the filter button, a caller's panel and Ok/Cancel below it. It remembers
// its folder, filter and file name in the window state "File_" + its name, so each use of
// a name reopens where the last one was left. Main thread only.

#include <cstdint>

#include "base/core/NFileFilter.h"
#include "base/core/NSet.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/strings/NString.h"
#include "gui/core/NWindowMenu.h"

class NAudioBuffer;
class NButton;
class NContainer;
class NControl;
class NEdit;
class NFileListBoxItem;
class NFileSelector;
class NMenu;
class NXmlItem;

class NFileDialog : public NWindow
{
public:
    // Main thread; allocates; raises what the window system raises. A window under the
    // GUI's root owned by the caller's window; save set asks for a name to save under. The
    // filter must outlive the dialog; the root folder is created when missing. The file
    // selector takes the options; option 6 (list only) also drops the path row here.
    NFileDialog(NControl& parent, NStringT<60> const& name, char save, NStringT<60> const& caption,
                NFileFilter const& filter, NStringT<60> const& rootPath, NSet<short> options);
    // Deletes the filter menu and the active filter before the controls go.
    ~NFileDialog() override;

    // Builds the children; the constructor's only.
    void Init(char save, NStringT<60> const& rootPath, NFileFilter const* filter, NSet<short> options);

    // The chosen name without folder: the typed name in save mode (with the single
    // extension of the current type added unless already there), else the current file.
    NStringT<60> GetFileName() const;
    // A folder relative to the root; an inaccessible one changes nothing. keep set: the
    // remembered folder is not restored over it.
    void SetSubPath(NStringT<60> const& subPath, char keep);
    // Selects the file of that name and fills the name row. keep set: the remembered
    // file is not restored over it.
    void SetFileName(NStringT<60> name, char keep);
    // Hides NControl::EndModal: in save mode "ok" asks before an existing file is
    // rewritten, and a "no" keeps the dialog open.
    void EndModal(NModalValue::Enum result);

    // Main thread; blocks in a modal run. Without a display, a waiting stand-in answer
    // (zn::appkit::ZnPushPanelAnswer) answers the window once it is up with its remembered
    // state: "" cancels; an absolute path picks its folder and name; a name alone is taken
    // in the folder the window shows. Otherwise the window's own modal run.
    NModalValue::Enum DoModal() override;

    bool SaveState(NXmlItem& item) override;
    void LoadState(NXmlItem& item) override;

    // The type at the filter index becomes the shown one and the button's text.
    void SetupFilter();
    // "{description} ({ext;ext})", or the description alone for a type without extensions.
    NStringT<60> GetFilterString(int index) const;
    // The path row: the selected folder relative to the root.
    void FillPath();
    // Save mode: the name row takes the current file (without the single extension).
    void FillFileName();

    // Handlers; main thread.
    void OnChangeDir(NOnNotifyParams& params);
    void OnShowInExplorer(NOnClickParams& params);
    void OnPathChange(NOnNotifyParams& params);
    void OnFileClick(NOnNotifyParams& params);
    void OnFileDblClick(NOnNotifyParams& params);
    void OnFilterButton(NOnClickParams& params);
    void OnFilterButtonHandler(NOnNotifyParams& params);
    // OnDestroy of the filter menu: its window may go with the window that owns it.
    void OnFilterMenuDestroyed(NOnNotifyParams& params);
    void OnOkClick(NOnClickParams& params);

    // The full path of the chosen file: the tree's selected folder (or its root) joined
    // with GetFileName.
    NStringT<60> GetChosenPath() const;
    // The tree's selected folder, or its root when none is selected; "" without a tree.
    NStringT<60> GetFolderPath() const;
    bool IsSaveMode() const noexcept { return (dialogFlags & kSaveMode) != 0; }

    // Main thread; blocks in a modal run. Lets the user pick an audio file and loads it
    // into the buffer; a failed load is shown in an error box. True when loaded.
    static bool BrowseForAudioFile(NControl& parent, NAudioBuffer& buffer, NStringT<60> const& title,
                                   NStringT<60> const& name, NStringT<60>* outputPath, NStringT<60> const& rootPath);

    // Main thread. Open (save 0: one file, no folders) or save; the chosen path, "" when
    // cancelled or when the window raises. Without a display the answer comes from the stand-in queue
    // (zn::appkit::ZnPushPanelAnswer, "" when it is empty); with one, this dialog runs in
    // the same mode over the control's window with the same filter.
    static NStringT<60> ShowSystemFileDialog(NControl& control, char save, NStringT<60> const& title,
                                             NFileFilter* filter);

    static constexpr uint8_t kSaveMode = 1;

    NEdit* pathEdit = nullptr;
    NFileSelector* fileSelector = nullptr;
    // Save mode only.
    NEdit* fileNameEdit = nullptr;
    // Only with two or more file types.
    NButton* filterButton = nullptr;
    NContainer* customPanel = nullptr;
    // Owned; made on each press of the filter button.
    NMenu* filterMenu = nullptr;
    NFileFilter const* filter = nullptr;
    int32_t filterIndex = 0;
    // A copy of the current type only: what the selector shows with several types.
    NFileFilter activeFilter;
    uint8_t dialogFlags = 0;
    NButton* okButton = nullptr;
    NButton* cancelButton = nullptr;
    // Raised on a double-click that confirms.
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnFileExecute;

private:
    // In save mode, a name with a separator or a dot step would save outside the chosen
    // folder: shows why and answers true. Main thread.
    bool RefuseSaveName();
    // The file list's item at its current row; null when the row is not valid.
    NFileListBoxItem* GetCurrentItem() const;
    // The type at the filter index; null without one.
    NFileType const* CurrentType() const;
    // The single extension of the current type; "" unless it has exactly one.
    NStringT<60> SingleExtension() const;
    // The stand-in answer applied to the shown window; true when it names a usable file.
    bool TakeAnswer(NStringT<60> const& answer);
    // The dialog over a display; cancels when it cannot be built.
    static NStringT<60> RunOnDisplay(NControl& control, char save, NStringT<60> const& title, NFileFilter* filter);
};
