#pragma once

// The folder side of the file browser: a tree of folders read from disk on first need,
// rooted at one folder, with buttons to create, rename and delete folders and, when the
// tree starts at "/", buttons for the standard places, the mounted volumes and the
// user's favourite folders ("FavouritePaths.xml" in the per-user data folder). Main
// thread only; every operation may touch the disk and allocate.

#include <cstdint>
#include <string>
#include <vector>

#include "base/events/NEventParams.h"
#include "base/strings/NString.h"
#include "base/strings/NStringList.h"
#include "gui/core/NControl.h"
#include "gui/lists/NDirectoryTreeDynamic.h"
#include "gui/lists/NTreeControl.h"
#include "params/values/NContent.h"

class NButton;
class NDrawer;
class NLayout;
class NMenu;
class NXmlItem;

class NDirectoryTreeControl : public NTreeControlT<NDirectoryTreeDynamic>, public NDirectoryRootCaption
{
public:
    using Base = NTreeControlT<NDirectoryTreeDynamic>;

    // Ids of the favourites menu's own rows; the favourites take 0 to n-1.
    static constexpr int64_t kAddFavouriteId = 10000;
    static constexpr int64_t kRemoveFavouriteId = 10001;
    // Root, Home, Desktop, Documents, Downloads.
    static constexpr int kStandardPlaceCount = 5;
    // Rows with folder icons are at least this high.
    static constexpr int kDetailsItemHeight = 18;
    static char const* const FavouritesFileName;

    // Builds the root node for rootPath (nothing is read yet) and opens it. details:
    // folder icons and ".dirsettings".
    NDirectoryTreeControl(NControl& parent, NStringT<60> const& id, NStringT<60> const& rootPath, char includeFiles,
                          char details);
    ~NDirectoryTreeControl() override;

    // What the root row shows: "Root" or the root's path, in italic.
    NContent GetRootContent() override;

    // The root node's path; empty without a root.
    NStringT<60> GetRootPath() const;
    // The node's full path; null answers the root path.
    NStringT<60> GetPath(NDirectoryTreeDynamic* node) const;
    // The node of a path relative to the root, reading folders on the way; with nearest
    // the deepest node reached, else null when a component names no child. Null without
    // a root.
    NDirectoryTreeDynamic* GetSubPathItem(NStringT<60> const& subPath, char nearest) const;
    // Replaces the whole tree by one rooted at path. captionFromPath: the root row shows
    // the path (never for "" or "/"). notify raises OnChange, then OnSelect.
    void SetRootPath(NStringT<60> const& path, char notify, char captionFromPath);
    // Opens the way to the nearest node of the relative path and selects it.
    void SetSelectedSubPath(NStringT<60> const& subPath, char notify);
    // The same for a full path; a path outside the root selects the root.
    void SetSelectedPath(NStringT<60> const& path, char notify);
    // Create, Rename and Delete into layout (a new bottom layout when null); with the
    // root "/" or "" also the standard places, Drives and Favourites in a new left
    // layout. flat: no button backgrounds.
    void CreateButtons(NLayout* layout, char flat);

    // Deletes the whole tree whatever the ownership; no root and no selection after it.
    void Clear();
    // Removes node from the tree (the root included) and deletes it with its sub-tree,
    // moving the selection off it first. Raises "Index out of range." for a node its
    // parent does not list.
    void DeleteItem(NDirectoryTreeDynamic& node, char notify);

    // The template's state; always reports that something was stored.
    bool SaveState(NXmlItem& item) override;
    void LoadState(NXmlItem& item) override;
    // The template's painting, after the folder buttons follow the selection.
    void Paint(NDrawer& drawer) override;

    // Whether Rename and Delete may be offered for the node: never for the root row, the
    // standard places, mount folders and mounted volumes, "/", the home folder or any
    // folder that holds the home or a data folder (compared by resolved real paths).
    bool CanRenameOrDelete(NDirectoryTreeDynamic const* node) const;
    // The mount points of a mount table in the kernel's mountinfo text ("\040" and the
    // other octal escapes decoded). Allocates.
    static std::vector<std::string> ParseMountPoints(std::string const& mountinfo);
    // Whether a mount point of the table lies at or below folder (a resolved path).
    static bool HoldsMountPoint(std::string const& mountinfo, std::string const& folder);
    // Enables Rename and Delete as CanRenameOrDelete says for the selected node.
    void ActualiseButtons();
    // "FavouritePaths.xml" in the per-user data folder. Raises when the folder cannot be made.
    static NStringT<60> GetFavouritesPath();

    // Button handlers.
    void OnDirectoryCreate(NOnClickParams& params);
    void OnDirectoryRename(NOnClickParams& params);
    void OnDirectoryDelete(NOnClickParams& params);
    void OnRootDirectoryButton(NOnClickParams& params);
    void OnSelectRootDrive(NOnClickParams& params);
    void OnFavourites(NOnClickParams& params);
    // OnClose of the volumes and favourites menus.
    void OnSelectRootDriveHandler(NOnNotifyParams& params);
    void OnFavouritesHandler(NOnNotifyParams& params);
    // OnDestroy of the popup menu: its window may go with the window that owns it.
    void OnPopupMenuDestroyed(NOnNotifyParams& params);

    // What the root row shows.
    NContent rootCaption;
    // The volumes or favourites menu built last; owned.
    NMenu* popupMenu = nullptr;
    // The folder of each standard-place button, by the button's number.
    NStringList standardPlacePaths;
    // The paths of the menu built last, by menu item id.
    NStringList menuPaths;
    // Made by CreateButtons; null before.
    NButton* createButton = nullptr;
    NButton* renameButton = nullptr;
    NButton* deleteButton = nullptr;

private:
    // The caption text set in the root row's content: text flags 24, single line, italic.
    void SetRootCaption(NStringT<60> const& text);
    // The place child (named by its whole path) that the path from start on lies in,
    // the longest one; end receives where its name ends in path. No allocation.
    static NDirectoryTreeDynamic* FindPlace(NDirectoryTreeDynamic& node, NStringT<60> const& path, int start, int& end);
    // A new popup menu under this control, deleting the previous one.
    NMenu* NewPopupMenu();
    // Deletes the node's children and clears its loaded and probed flags.
    void Refresh(NDirectoryTreeDynamic& node);
    void AddFavourite(NStringT<60> const& folder);
    void RemoveFavourite(NStringT<60> const& folder);
    void OpenFavourite(NStringT<60> const& folder);

    // The options every new root takes, also once the root is gone.
    char includeFilesOption = 0;
    char detailsOption = 0;
    // The selection the buttons were last set for; cleared by every change of the tree.
    NDirectoryTreeDynamic const* buttonsSelection = nullptr;
    bool buttonsActual = false;
};
