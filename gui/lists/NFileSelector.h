#pragma once

// The framework's compound control for browsing the disk: a folder tree beside the list
// of the selected folder's files, in a splitter, with optional folder and file buttons
// and Previous, Random and Next buttons above the list. It keeps the list in step with
// the tree, turns the list's clicks into its own three notifications, takes files
// dropped onto it and restores its folder before its file from saved state. Everything
// here runs on the GUI (main) thread.

#include <cstdint>

#include "base/core/NSet.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/strings/NString.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NControl.h"

class NButton;
class NDirectoryTreeControl;
class NFileFilter;
class NFileListBox;
class NSplitter;
class NStringList;
class NXmlItem;

class NFileSelector : public NPanel
{
public:
    // Option numbers of the option set; option n is the bit value 2^n.
    enum Option : int
    {
        // The tree gets the caption "Directory tree", the list "Available files".
        kCaptions = 0,
        // Create, rename and delete under the tree (and the places with the root "/").
        kFolderButtons = 1,
        // Rename and delete under the list.
        kFileButtons = 2,
        kFolderIcons = 3,
        kFileIcons = 4,
        // With kFileIcons: no file icons when the filter's types have exactly one extension.
        kNoIconsForOneExtension = 5,
        // No splitter: the tree exists hidden and the list fills the selector.
        kFileListOnly = 6,
        // Previous, Random and Next above the list.
        kNavigationButtons = 7,
    };
    // What the layout element "fileselector" builds with: options 1 to 5.
    static constexpr short kDefinitionOptions = 62;
    // The key of the buttons' integer property that holds the step of Previous and Next.
    static constexpr int32_t kStepProperty = 0;

    // Main thread; allocates and may create the root folder on disk. filter is not owned
    // and may be null (every file is listed); it must outlive the selector or be replaced
    // first. A root folder that cannot be made is not reported.
    NFileSelector(NControl& parent, NStringT<60> const& id, NStringT<60> const& rootPath, NFileFilter const* filter,
                  NSet<short> options);
    // Drops what is queued on the three notifications and the handlers this control put on
    // its children's events, then destroys the control tree.
    ~NFileSelector() override;
    NFileSelector(NFileSelector const&) = delete;
    NFileSelector& operator=(NFileSelector const&) = delete;

    // Main thread; reads the disk, allocates. Refills the list for the folder path through
    // the filter and, when fileName is not empty, makes its row the only selected one
    // without notification. An inaccessible folder empties and disables the list.
    void ReloadFileList(NStringT<60> const& fileName);
    // Main thread; allocates. A new root for the tree (nothing when the root already has
    // that path, case and diacritics ignored), then the list is refilled. With
    // captionFromPath the root row shows the path itself (unless it is empty or "/").
    void SetRootPath(NStringT<60> const& path, char captionFromPath);
    // Main thread; reads the disk, allocates. Opens the way to the folder at subPath
    // (relative to the root; the nearest existing folder when it is missing), selects it
    // without the tree's notification, refills the list and selects fileName in it.
    void SetSubPath(NStringT<60> const& subPath, NStringT<60> const& fileName);
    // Main thread. A full path of a folder, or of a file whose folder is opened and which
    // is then selected.
    void SetFilePath(NStringT<60> const& path);
    // Main thread. A new filter (not owned, may be null); the selected file stays
    // selected when it is still listed.
    void SetFilter(NFileFilter const* newFilter);
    // Main thread; allocates. Appends the full paths of the marked rows, in list order, or
    // the current row's path when none is marked; the list given is not emptied.
    void GetFilePathMultiSelect(NStringList& paths) const;
    // The full path of the tree's selected folder, or of its root when none is selected.
    NStringT<60> GetFolderPath() const;

    // ---- virtual operations ----
    int DetectResizability() override { return 3; }
    // Lays out, then hands the selector's colorize colour to the tree and the list.
    void InitializeControl() override;
    // "File selector" and what it is for. Allocates.
    void GetHelpInfo(NXmlItem& item) override;
    bool HasHelpInfo() override { return true; }
    // Dropped files: the first one is opened and selected, the others are ignored. 0 for
    // an empty list, a disabled selector or a path that failed.
    int AcceptFiles(NStringList& files) override;
    // The folder first (the list's state is skipped), then the list is refilled, then the
    // list's selection (the tree's state is skipped).
    void LoadState(NXmlItem& item) override;

    // ---- handlers; main thread ----
    // The tree's selection changed: the list is refilled.
    void OnTreeSelChange(NOnNotifyParams& params);
    // A double-click in the list: OnFileExecute, when there is a current row.
    void OnFileDblClickHandler(NOnNotifyParams& params);
    void OnFileDblClickHandler(NOnClickParams& params);
    // Previous or Next (the sender): steps the current row by the sender's step property
    // (0 without one), stopping at the ends, then raises OnChange and OnFileExecute. Nothing
    // with fewer than 2 rows.
    void OnNextFile(NOnNotifyParams& params);
    void OnNextFile(NOnClickParams& params);
    // Random: a row drawn from the global generator (it may be the current one), with the
    // list's notification, then OnChange and OnFileExecute. Nothing with fewer than 2 rows.
    void OnRandomFile(NOnNotifyParams& params);
    void OnRandomFile(NOnClickParams& params);
    // The list's click: raises OnFileSelect.
    void OnFileClickHandler(NOnClickParams& params);

    // ---- fields ----
    // Not owned; null lists every file.
    NFileFilter const* filter = nullptr;
    NSet<short> options;
    // The root path given at construction was empty or exactly "/".
    bool rootIsFileSystemRoot = false;
    // Children of the splitter (of the selector itself with kFileListOnly); owned by the
    // control tree.
    NDirectoryTreeControl* directoryTree = nullptr;
    NFileListBox* fileList = nullptr;
    // Null with kFileListOnly.
    NSplitter* splitter = nullptr;
    // Children of the list with kNavigationButtons, else null.
    NButton* previousButton = nullptr;
    NButton* randomButton = nullptr;
    NButton* nextButton = nullptr;
    // The tree's selected folder changed.
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnFolderChange;
    // The list was clicked.
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnFileSelect;
    // A file was activated: a double-click, or a Previous, Next or Random step.
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnFileExecute;

private:
    // The first row whose name equals the name becomes the only selected row, silently.
    void SelectFileRow(NStringT<60> const& fileName);
    // The current row's name, empty when the current row is not valid.
    NStringT<60> GetCurrentFileName() const;
    // Raises OnChange and then OnFileExecute on the global processor.
    void RaiseStepNotifications();
    void BuildNavigationButtons();
    void StepBy(NControl* sender);
};
