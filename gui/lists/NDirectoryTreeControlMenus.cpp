// The folder tree's buttons and menus: Create, Rename and Delete under the tree, the
// standard places, the mounted volumes and the favourites beside it.

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlMinimalFile.h"
#include "gui/basics/NButton.h"
#include "gui/core/NLayout.h"
#include "gui/lists/NDirectoryTreeControl.h"
#include "gui/menus/NMenu.h"
#include "gui/menus/NMessageWindows.h"
#include "system/files/NFile.h"
#include "system/module/NModule.h"

namespace
{
using Handler = void (NDirectoryTreeControl::*)(NOnClickParams&);

// One button of the left column. A row's index in kPlaces is also the button's tag and the index
// of its folder in standardPlacePaths, so the three must keep the same order.
struct Place
{
    char const* caption;
    NFile::SystemPath::Enum folder; // Count for "/"
};
// The size comes from kStandardPlaceCount, so a row missing here would be zero-filled and its null
// caption would be read by WithoutWhiteSpace.
constexpr Place kPlaces[NDirectoryTreeControl::kStandardPlaceCount] = {
    {"Root", NFile::SystemPath::Count},          {"Home", NFile::SystemPath::Home},
    {"Desktop", NFile::SystemPath::Desktop2},    {"Documents", NFile::SystemPath::Documents},
    {"Downloads", NFile::SystemPath::Downloads},
};

NStringT<60> const kPathElement("Path");

// An exact match with no path normalising: "/a" and "/a/" already differ in length. Comparing
// lengths first also stops a path from matching a longer one that begins with it.
bool SamePath(NStringT<60> const& a, NStringT<60> const& b)
{
    return a.GetLength() == b.GetLength() && NStringT<60>::CompareStrings(a, 0, b, 0, 0x7fffffff) == 0;
}

NContent Message(NStringFormatter const& text)
{
    return NContent(text, NSet<char>(char(24)));
}

void ShowFailure(NControl& control, NException const& error)
{
    NShowError(control, NContent(error.message, NSet<char>(char(24))), NStringT<60>());
}

// Text XML in its minimal form, so each path stands as the element's whole text for
// every reader; the file is replaced only when complete.
void SaveFavourites(NXmlItem const& document, NStringT<60> const& file)
{
    NSaveMinimalXML(document, file);
}

// Makes a button id from a caption by dropping bytes up to 0x20. The cast matters where char is
// signed: bytes from 0x80 up would otherwise be negative and be dropped too.
NStringT<60> WithoutWhiteSpace(char const* text)
{
    NStringT<60> id;
    for (char const* c = text; *c != 0; ++c)
        if (static_cast<unsigned char>(*c) > 0x20)
            id.AppendString(c, 1);
    return id;
}
} // namespace

NStringT<60> NDirectoryTreeControl::GetFavouritesPath()
{
    return NModule::GetDataPath_File_User_RootLevel(NStringT<60>(FavouritesFileName), 0);
}

// Puts Create, Rename and Delete into the given layout, or into a new bottom layout when it is
// null. The left column follows only for a tree rooted at "/" or at no path. A non-zero flat turns
// off the background of the buttons in both places.
void NDirectoryTreeControl::CreateButtons(NLayout* layout, char flat)
{
    NLayout* const bottom = layout != nullptr ? layout : new NLayoutBottom(*this);
    auto const make = [this, flat](NLayout& into, NStringT<60> const& buttonId, NContent const& content,
                                   Handler handler) {
        auto* const button = new NButton(*this, buttonId, content, NButton::ClickHandler());
        button->OnClick.Add(this, handler);
        button->SetShowBackground(flat != 0 ? 0 : 1);
        into.Add(*button);
        return button;
    };
    auto const text = [](char const* caption) { return NContent(caption, NSet<char>(char(24))); };
    createButton = make(*bottom, NStringT<60>("create"), text("Create"), &NDirectoryTreeControl::OnDirectoryCreate);
    renameButton = make(*bottom, NStringT<60>("rename"), text("Rename"), &NDirectoryTreeControl::OnDirectoryRename);
    deleteButton = make(*bottom, NStringT<60>("delete"), text("Delete"), &NDirectoryTreeControl::OnDirectoryDelete);
    for (NButton* button : {createButton, renameButton, deleteButton})
        button->SetA(kTabStop, false);
    buttonsActual = false;
    ActualiseButtons();

    NStringT<60> const rootPath = GetRootPath();
    // An empty root path or exactly "/" goes on; a root such as "/srv" returns here, since the
    // places beside the tree would lead out of it.
    if (!(rootPath.IsEmpty() || (rootPath.GetLength() == 1 && rootPath.GetCharacter(0) == '/')))
        return;
    // Emptied first because the tags below count from 0 again; old entries left in front would
    // answer for the new buttons.
    standardPlacePaths.Clear();
    NLayout* const left = new NLayoutLeft(*this);
    for (int i = 0; i < kStandardPlaceCount; ++i)
    {
        NStringT<60> folder("/");
        if (kPlaces[i].folder != NFile::SystemPath::Count)
        {
            // A place that cannot be made keeps its button, which then does nothing.
            try
            {
                folder = NFile::SystemPath::Get(kPlaces[i].folder);
            }
            catch (NException const&)
            {
                folder = NStringT<60>();
            }
        }
        // Added even when empty, so that index and tag stay equal. If a failed Desktop (2) were
        // left out, the Documents button (3) would find the Downloads path.
        standardPlacePaths.Add(folder);
        NButton* const button = make(*left, WithoutWhiteSpace(kPlaces[i].caption), text(kPlaces[i].caption),
                                     &NDirectoryTreeControl::OnRootDirectoryButton);
        button->tags.SetValue(0, i);
        button->SetA(kUpperCaseText, false);
    }
    NButton* const drives = make(*left, NStringT<60>("Drives"), NContent("Drives", NStdIcon::kDrive, NSide::kBottom),
                                 &NDirectoryTreeControl::OnSelectRootDrive);
    drives->colorize = NColor(0x00, 0x7F, 0x1B, 0xFF);
    drives->SetA(kUpperCaseText, false);
    NButton* const favourites =
        make(*left, NStringT<60>("Favourites"), NContent("Favourites", NStdIcon::kHeartfull, NSide::kBottom),
             &NDirectoryTreeControl::OnFavourites);
    favourites->colorize = NColor(0x7F, 0x00, 0x00, 0xFF);
    favourites->SetA(kUpperCaseText, false);
}

// Shared by the standard place buttons; the tag set in CreateButtons tells which one was clicked.
// An empty path marks a place that could not be found, and the click is ignored.
void NDirectoryTreeControl::OnRootDirectoryButton(NOnClickParams& params)
{
    if (params.control == nullptr)
        return;
    // The default of -1 stands for a control without a tag and fails the range test below.
    int64_t const number = params.control->tags.GetValue(0, -1);
    if (number < 0 || number >= standardPlacePaths.GetCount() || standardPlacePaths[int(number)].IsEmpty())
        return;
    NStringT<60> const folder = standardPlacePaths[int(number)];
    SetRootPath(folder, 1, 1);
}

// Replaces the previous menu, so at most one is held in popupMenu. The caller fills the result,
// adds its own OnClose handler and shows it.
NMenu* NDirectoryTreeControl::NewPopupMenu()
{
    NMenu* const old = popupMenu;
    // Cleared before the delete, so a destroy notification from the old menu finds no match in
    // OnPopupMenuDestroyed and popupMenu does not point at a dying object.
    popupMenu = nullptr;
    delete old;
    popupMenu = new NMenu(*this, NStringT<60>());
    popupMenu->OnDestroy.Add(this, &NDirectoryTreeControl::OnPopupMenuDestroyed);
    return popupMenu;
}

void NDirectoryTreeControl::OnPopupMenuDestroyed(NOnNotifyParams& params)
{
    // Compared with the current menu, so a notification from an earlier one leaves the pointer to
    // its successor alone.
    if (params.sender == static_cast<NControl*>(popupMenu))
        popupMenu = nullptr;
}

// Each item's id is its index in menuPaths, which OnSelectRootDriveHandler uses to look the volume
// up again. The favourites menu refills the same list, so it must stay unchanged between filling
// the menu and handling its close.
void NDirectoryTreeControl::OnSelectRootDrive(NOnClickParams&)
{
    menuPaths.Clear();
    NFile::GetDriveList(menuPaths);
    if (menuPaths.GetCount() == 0)
        return;
    NMenu* const menu = NewPopupMenu();
    for (int i = 0; i < menuPaths.GetCount(); ++i)
        menu->GetList().Add(new NMenuItem(menuPaths[i], NStdIcon::kDrive, i, 0));
    menu->OnClose.Add(this, &NDirectoryTreeControl::OnSelectRootDriveHandler);
    menu->ShowModal();
}

void NDirectoryTreeControl::OnSelectRootDriveHandler(NOnNotifyParams& params)
{
    // Only the close of the current menu counts, because menuPaths belongs to the menu opened
    // last.
    if (popupMenu == nullptr || params.sender != static_cast<NControl*>(popupMenu))
        return;
    int64_t const result = popupMenu->resultID;
    // A negative result is no choice; the upper bound keeps the id within the list.
    if (result < 0 || result >= menuPaths.GetCount())
        return;
    NStringT<60> const volume = menuPaths[int(result)];
    SetRootPath(volume, 1, 1);
}

// Builds the menu anew from the file at each click. If the file cannot be loaded, the menu still
// opens with just the two commands, so a first favourite can be added.
void NDirectoryTreeControl::OnFavourites(NOnClickParams&)
{
    NXmlItem document;
    bool loaded = false;
    try
    {
        document.Load(GetFavouritesPath());
        loaded = true;
    }
    catch (NException const&)
    {
    }
    NMenu* const menu = NewPopupMenu();
    menuPaths.Clear();
    if (loaded)
        for (NXmlItem* child = document.children.first; child != nullptr; child = child->next)
            if (NXmlItem::NamesMatch(child->name, kPathElement))
                menuPaths.Add(child->value.GetString());
    // Sorted before the ids are given out, as the close handler indexes the sorted list.
    menuPaths.MergeSort();
    for (int i = 0; i < menuPaths.GetCount(); ++i)
        menu->GetList().Add(new NMenuItem(menuPaths[i], NStdIcon::kDirectory, i, 0));
    if (menuPaths.GetCount() > 0)
        menu->AddSeparator();
    // The two command ids share one number range with the path indexes, so they must be neither
    // negative nor a possible index.
    menu->GetList().Add(
        new NMenuItem(NStringT<60>("Add selected directory to favourites"), NStdIcon::kAdd, kAddFavouriteId, 0));
    menu->GetList().Add(new NMenuItem(NStringT<60>("Remove selected directory from favourites"), NStdIcon::kDelete,
                                      kRemoveFavouriteId, 0));
    menu->OnClose.Add(this, &NDirectoryTreeControl::OnFavouritesHandler);
    menu->ShowModal();
}

// Add and Remove act on the folder selected in the tree, while any other valid id opens the
// favourite at that index. The command ids are tested before the index range.
void NDirectoryTreeControl::OnFavouritesHandler(NOnNotifyParams& params)
{
    if (popupMenu == nullptr || params.sender != static_cast<NControl*>(popupMenu))
        return;
    int64_t const result = popupMenu->resultID;
    if (result < 0)
        return;
    NStringT<60> const current = GetPath(selectedItem);
    if (result == kAddFavouriteId)
    {
        // AddFavourite appends without looking for duplicates, so a path already listed has to be
        // stopped here.
        for (int i = 0; i < menuPaths.GetCount(); ++i)
            if (SamePath(menuPaths[i], current))
            {
                NShowInfo(*this,
                          Message(NStringT<60>::Format("Directory '{0}' already is in the Favourites.").arg(current)),
                          NStringT<60>());
                return;
            }
        AddFavourite(current);
    }
    else if (result == kRemoveFavouriteId)
        RemoveFavourite(current);
    else if (result < menuPaths.GetCount())
        OpenFavourite(NStringT<60>(menuPaths[int(result)]));
}

// Loads the whole document, appends one entry and writes everything back. Any NException on the
// way ends in a message.
void NDirectoryTreeControl::AddFavourite(NStringT<60> const& folder)
{
    try
    {
        NStringT<60> const file = GetFavouritesPath();
        NXmlItem document;
        // Gives the root element its name when no file exists yet and nothing is loaded.
        document.name = NStringT<60>("FavouritePaths");
        // A file that is there but cannot be read is never replaced by the new entry alone.
        if (NFile::Exists(file))
            document.Load(file);
        auto* const entry = new NXmlItem;
        entry->name = kPathElement;
        entry->value = NVariant(folder);
        entry->parent = &document;
        document.children.Append(entry);
        SaveFavourites(document, file);
    }
    catch (NException const& error)
    {
        ShowFailure(*this, error);
    }
}

void NDirectoryTreeControl::RemoveFavourite(NStringT<60> const& folder)
{
    // There is no test for the file's existence here, so a failing load is reported like any other
    // error.
    try
    {
        NStringT<60> const file = GetFavouritesPath();
        NXmlItem document;
        document.Load(file);
        NXmlItem* const entry = document.GetExistingSubItemWithValue(kPathElement, folder);
        if (entry == nullptr)
        {
            NShowInfo(*this,
                      Message(NStringT<60>::Format("Directory '{0}' is not present in the Favourites.").arg(folder)),
                      NStringT<60>());
            return;
        }
        entry->Delete();
        SaveFavourites(document, file);
    }
    catch (NException const& error)
    {
        ShowFailure(*this, error);
    }
}

// Opens a folder that exists, and offers to drop the entry of one that doesn't.
void NDirectoryTreeControl::OpenFavourite(NStringT<60> const& folder)
{
    if (NFile::IsDirectory(folder, 1))
    {
        // The root goes back to "/" first, because the favourite may lie outside the folder the
        // tree is rooted at now; then it can be selected by its full path.
        SetRootPath(NStringT<60>("/"), 1, 1);
        SetSelectedPath(folder, 1);
        return;
    }
    NContent const question =
        Message(NStringT<60>::Format("Directory '{0}' doesn't exist. Do you want to remove it from the favourites?")
                    .arg(folder));
    if (!NShowYesNo(*this, question, 1, NStringT<60>()))
        return;
    try
    {
        NStringT<60> const file = GetFavouritesPath();
        NXmlItem document;
        document.Load(file);
        // An entry that is already gone needs no message here, unlike in RemoveFavourite: the
        // outcome the user agreed to is reached.
        if (NXmlItem* const entry = document.GetExistingSubItemWithValue(kPathElement, folder))
        {
            entry->Delete();
            SaveFavourites(document, file);
        }
    }
    catch (NException const& error)
    {
        ShowFailure(*this, error);
    }
}
