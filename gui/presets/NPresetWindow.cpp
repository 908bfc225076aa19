// The preset window's construction, its tree handlers and the order its state is restored in.

#include "gui/presets/NPresetWindow.h"

#include <memory>

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NControl.h"
#include "gui/core/NLayout.h"
#include "gui/core/NWindowManager.h"
#include "gui/presets/NPresetStoreItems.h"
#include "gui/presets/NPresetTreeControl.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NSplitter.h"

namespace
{
using Window = NPresetManager::NPresetWindow;
using Handler = void (Window::*)(NOnNotifyParams&);

NStringT<60> const kPresetItem("preset");
NStringT<60> const kFolderItem("Directory");
NStringAndHashT<24> const kName("name");

// More folders than this and the tree opens with only the root expanded.
constexpr int kAutoOpenFolders = 19;

NContent Text(char const* text)
{
    return NContent(text, NSet<char>(char(24)));
}

NContent Icon(NStdIcon::Enum icon)
{
    return NContent(icon, NSet<unsigned char>());
}

NStringT<60> WindowName(NPresetManager const& manager)
{
    // The store's base name is part of the window's identifier: a base name of "Lead" gives
    // "Presets_Lead", so stores with different base names do not share one identifier.
    NStringT<60> name("Presets_");
    name << manager.FileBaseName;
    return name;
}

// The first preset below root, depth first in document order; null when there is none.
NXmlItem* FirstPreset(NXmlItem& root)
{
    // Walks without recursion: into the children first, else to the next sibling, else up through
    // the parents until one has a next sibling. With root holding A, A holding an empty A1, and B
    // holding P, the walk goes A, A1, back up to A, then B and P. Root itself is never tested as a
    // preset.
    NXmlItem* x = root.children.first;
    while (x != nullptr)
    {
        if (NXmlItem::NamesMatch(x->name, kPresetItem))
            return x;
        if (x->children.first != nullptr)
        {
            x = x->children.first;
            continue;
        }
        // Root is compared before its next pointer is looked at, so a root that has siblings of
        // its own does not let the walk escape into them. The climb relies on correct parent
        // links, which code that moves items has to keep up.
        while (x != &root && x->next == nullptr)
            x = x->parent;
        if (x == &root)
            return nullptr;
        x = x->next;
    }
    return nullptr;
}

// Owned by owner's caption bar from now on.
NCaptionButton& AddCaptionButton(Window& window, NControl& owner, char const* id, NContent const& content,
                                 Handler click, char const* help)
{
    // The window receives the click whatever control carries the button: owner may be the window,
    // the tree, the list or the information field. The handler is attached before the button is
    // handed over, and the returned reference lets the caller adjust the help or the flags
    // afterwards.
    auto* const button = new NCaptionButton(NStringT<60>(id), content, 0, NTypeStorage<char, char>());
    button->help = NStringT<60>(help);
    button->OnClick.Add(&window, click);
    owner.AddUserCaptionButton(button);
    return *button;
}

// A switch bound to one of the window's chars. Its state is not kept in the window state:
// every opening starts from the window's own value.
NCaptionButton& AddCaptionSwitch(Window& window, NControl& owner, char const* id, NContent const& content,
                                 char& storage, Handler click, char const* help)
{
    // The button keeps the address of storage, so the char must outlive it. The window's own chars
    // do, because its destructor clears the controls before the members go. Handlers such as
    // OnAutoOpen read the member and ignore the event's parameters.
    auto* const button = new NCaptionButton(NStringT<60>(id), content, 1, NTypeStorage<char, char>(&storage));
    button->flags &= ~NCaptionButton::kKeepsState;
    button->help = NStringT<60>(help);
    button->OnClick.Add(&window, click);
    owner.AddUserCaptionButton(button);
    return *button;
}

NButton& AddButton(Window& window, NControl& owner, NLayout& row, char const* id, NContent const& content,
                   Handler click, NStringT<60> const& help, bool tabStop = false)
{
    auto* const button = new NButton(owner, NStringT<60>(id), content, NButton::ClickHandler());
    // Buttons stay out of the tab order unless the caller asks otherwise, so that the Tab key does
    // not have to pass through the long button rows.
    if (!tabStop)
        button->SetA(NControl::kTabStop, false);
    button->OnClick.Add(&window, click);
    button->SetHelpMessage(help);
    row.Add(*button);
    return *button;
}

// Two bottom rows of a list-like control, placed before its own layouts (the scroll bar), so
// that they span its whole width: lower is the bottom-most one.
void MakeButtonRows(NControl& owner, NLayout*& lower, NLayout*& upper)
{
    // Creating a bottom layout appends it to the owner's list, hence the count taken first. With
    // one scroll bar layout S, before is 1 and the list becomes S, lower, upper; taking both out
    // and inserting them at 0 and 1 gives lower, upper, S.
    int const before = owner.layouts.GetCount();
    lower = new NLayoutBottom(owner);
    upper = new NLayoutBottom(owner);
    // The higher index goes first, so that before still designates the lower row in the next call.
    // Both layouts are only taken out of the list here, as the same pointers are inserted again
    // below.
    owner.layouts.Delete(before + 1, 1);
    owner.layouts.Delete(before, 1);
    owner.layouts.Insert(0, lower);
    owner.layouts.Insert(1, upper);
}

char const* const kTreeHelp =
    "<name>Folders</name> organise your presets in any number of folders and sub-folders. Create, rename or delete "
    "them with the buttons below. The folders are records in the preset database, not files and folders on your "
    "disk.";
char const* const kAutoOpenHelp =
    "<name>Auto-open</name> button: when it is on, selecting a folder opens it so that all its sub-folders are "
    "visible, and the list shows the presets of the selected folder together with those of all its sub-folders "
    "(except for the root folder).";
char const* const kOpenAllHelp = "<name>Open all</name> button expands the whole tree to show all folders.";
char const* const kCloseAllHelp = "<name>Close all</name> button collapses the whole tree except for the root folder.";
char const* const kExportHelp =
    "<name>Export</name> button saves the selected folder with all its presets and sub-folders into a file, to move "
    "them to another computer or to keep them as a back-up.";
char const* const kImportHelp =
    "<name>Import</name> button reads a file of presets and folders into the selected folder. You are asked whether "
    "the new presets replace the old contents of the folder or whether both are kept.";
char const* const kImportAllHelp =
    "<name>Import all</name> button imports all preset files of a chosen folder into the selected folder.";
char const* const kListHelp =
    "<name>Presets</name> lists all presets of the selected folder. Double-click a preset or press the "
    "<name>Load</name> button to load it; the buttons below change the presets. The presets are records in the "
    "preset database, not files on your disk.";
char const* const kRandomPresetHelp =
    "<name><img icon=randomize> Random</name> button selects and loads a random preset of the current folder, so "
    "you can browse its presets in random order.";
char const* const kSubmitHelp =
    "<name>Submit preset</name> button submits the selected preset to the online preset exchange and retrieves all "
    "presets of its database, a database for the whole user community. Please do not submit poor presets.";
char const* const kDownloadHelp =
    "<name>Download presets</name> button retrieves all presets of the online preset exchange database. Please "
    "submit your own good presets too.";
char const* const kLoadHelp =
    "<name>Load</name> button loads the selected preset. A double-click on the preset or the Enter key does the "
    "same.";
char const* const kInfoHelp =
    "<name>Preset information</name> holds optional information about the selected preset. It is edited when the "
    "preset is created or renamed.";
} // namespace

// Builds all controls in one pass, and the order matters. The store is read before anything looks
// at its root, NamedPresets is settled before the controls that depend on it, and the tree has its
// root before its open marks are changed. Bottom layouts stack upwards in the order they are made.
// Saved state is applied later by LoadState, so whatever is selected here is provisional.
NPresetManager::NPresetWindow::NPresetWindow(NPresetManager& manager, NControl& control)
    : NWindow(NWindowParentOf(control), WindowName(manager)), Manager(manager)
{
    // No position and no size: the framework places the window and gives it its minimal size.
    MakeWindow(control.IsDesktop() ? nullptr : &control, manager.DefaultCaption, 0, NVector2DT<int>(0, 0),
               NVector2DT<int>(0, 0), 0);
    bool const secret = NWindowSwitches::EnableSecretFeatures;
    // The tree's and the list's state go into the window's state file too.
    SetB(kSaveSubControlState, true);
    // The folder nodes, the first preset, the folder count and the preset list below are all taken
    // from manager.Root, so the store must be loaded by now.
    manager.LoadXML();
    SetHelpMessage(NStringT<60>("<name>Preset management window</name> provides management for your presets."));

    NStringT<60> const backupHelp = NPresetWithPublisher(
        "<name>Backup</name> button: Backup presets for all {0} software. They all go into one file, which you can "
        "move to another computer and restore there.");
    NStringT<60> const restoreHelp = NPresetWithPublisher(
        "<name>Restore from backup</name> button: Restore presets from backup for all {0} software, from one file "
        "made with the <name>Backup</name> button.");
    // The helper takes a plain character string, while this help text is composed at run time; it
    // is therefore given an empty one and the real text is set on the returned button.
    AddCaptionButton(*this, *this, "Backup", Text("Backup"), &NPresetWindow::OnBackup, "").help = backupHelp;
    AddCaptionButton(*this, *this, "Restore", Text("Restore from backup"), &NPresetWindow::OnBackupRestore, "").help =
        restoreHelp;

    // Owned here until the tree control takes it, so a folder without a name leaks nothing.
    auto root = std::make_unique<NPresetTree>();
    root->Load(manager.Root);
    NXmlItem* const first = FirstPreset(manager.Root);
    // The first preset alone decides for the whole store. If it has no name, or there is no preset
    // at all, the window opens without the favourite, sort, rename, search and information
    // controls, and adding a named preset later does not create them in this window.
    NamedPresets = first != nullptr && first->HasAttribute(kName);
    // The count is taken from the XML tree, so it includes the randomiser folders that the nodes
    // may leave out. 19 folders leave the switch off, 20 turn it on.
    AutoOpen = char(manager.Root.GetSubItemCountRecursive(kFolderItem) > kAutoOpenFolders ? 1 : 0);

    auto* const splitter = new NSplitter(*this, NStringT<60>("splitter"), 0);
    splitter->SetCount(NVector2DT<int>(2, 1));
    SetClientLayout(splitter);

    // ---- the folder tree ----
    Tree = new NPresetTreeControl(*splitter, NStringT<60>("tree"), this);
    Tree->SetCaption(NStringT<60>("Folders"), NCaptionType::kSmall);
    Tree->SetTreeFlag(NTreeControlFlags::showRoot, true);
    Tree->SetTreeFlag(NTreeControlFlags::autoOpen, AutoOpen != 0);
    Tree->layoutRatio.x = 1;
    Tree->SetB(kEnableSaveState, true);
    Tree->OnSelect.Add(this, &NPresetWindow::OnTreeSelect);
    Tree->SetHelpMessage(NStringT<60>(kTreeHelp));
    // Ownership passes from the unique_ptr to the tree control. Only plain assignments stand
    // between release and SetRoot, so nothing can raise while the nodes have no owner. TreeRoot
    // stays behind as a non-owning pointer.
    TreeRoot = root.release();
    // Notes which reading of the store the item pointers in the nodes belong to. It must be
    // updated together with the nodes, since a later generation means that those items have been
    // replaced.
    TreeGeneration = manager.RootGeneration;
    Tree->SetRoot(TreeRoot);
    if (AutoOpen != 0)
    {
        // Closing the first level is enough, as everything deeper is hidden beneath it. The marks
        // are written directly into the nodes, behind the control's back, which is why Actualise
        // has to follow.
        for (NPresetTree* child : TreeRoot->children)
            child->state = uint8_t(child->state & ~NPresetTree::kOpenMark);
        for (NPresetTree* p = TreeRoot->parent; p != nullptr; p = p->parent)
            p->state = uint8_t(p->state & ~NPresetTree::kOpenMark);
        Tree->Actualise();
    }

    AddCaptionSwitch(*this, *Tree, "AutoOpen", Text("Auto-open"), AutoOpen, &NPresetWindow::OnAutoOpen, kAutoOpenHelp);
    AddCaptionButton(*this, *Tree, "OpenAll", Text("Open all"), &NPresetWindow::OnOpenAll, kOpenAllHelp);
    AddCaptionButton(*this, *Tree, "CloseAll", Text("Close all"), &NPresetWindow::OnCloseAll, kCloseAllHelp);

    NLayout* treeLower = nullptr;
    NLayout* treeUpper = nullptr;
    // The upper row takes the buttons that change single folders, the lower one those that move
    // folders to and from files.
    MakeButtonRows(*Tree, treeLower, treeUpper);
    AddFolderButton = &AddButton(*this, *Tree, *treeUpper, "add", Text("Add"), &NPresetWindow::OnAddDirectory,
                                 NStringT<60>("<name>Add</name> button creates a new folder in the tree"));
    RenameFolderButton =
        &AddButton(*this, *Tree, *treeUpper, "rename", Text("Rename"), &NPresetWindow::OnRenameDirectory,
                   NStringT<60>("<name>Rename</name> button lets you rename the selected folder."));
    DeleteFolderButton = &AddButton(
        *this, *Tree, *treeUpper, "delete", Text("Delete"), &NPresetWindow::OnDeleteDirectory,
        NStringT<60>("<name>Delete</name> button deletes the folder including all the presets and subfolders in it."));
    ExportButton = &AddButton(*this, *Tree, *treeLower, "export", Text("Export"), &NPresetWindow::OnExportDirectory,
                              NStringT<60>(kExportHelp));
    ImportButton = &AddButton(*this, *Tree, *treeLower, "import", Text("Import"), &NPresetWindow::OnImportDirectory,
                              NStringT<60>(kImportHelp));
    if (secret)
    {
        AddButton(*this, *Tree, *treeLower, "importall", Text("Import all"), &NPresetWindow::OnImportDirectoryAll,
                  NStringT<60>(kImportAllHelp));
        // Its own identifier: sharing "importall" would mix the two buttons' saved state and lookups.
        AddButton(*this, *Tree, *treeLower, "authors", Text("Authors"), &NPresetWindow::OnAuthorReport,
                  NStringT<60>("<name><img icon=analyse> Authors</name> displays a report of the authors creating the "
                               "presets."));
    }

    // ---- the preset list ----
    List = new PresetListBox(*splitter, NStringT<60>("listbox"), this);
    List->SetCaption(NStringT<60>("Presets"), NCaptionType::kSmall);
    List->minimalClientSize = NVector2DT<int>(150, 300);
    List->SetB(kEnableSaveState, true);
    List->SetHelpMessage(NStringT<60>(kListHelp));
    List->OnSelect.Add(this, &NPresetWindow::OnListBoxSelect);
    // Double-click, the Enter key and the "Load" button further down all run the same handler, so
    // a change to how a preset is loaded from the list belongs there and reaches all three.
    List->OnLeftDoubleClick.Add(this, &NPresetWindow::OnListBoxDoubleClick);
    List->OnEnter.Add(this, &NPresetWindow::OnListBoxDoubleClick);
    List->OnItemMove.Add(this, &NPresetWindow::OnListBoxMove);
    List->SetFocus();

    if (NamedPresets)
    {
        AddCaptionButton(*this, *List, "Favourite", Icon(NStdIcon::kHeartfull), &NPresetWindow::OnFavourite,
                         "<name><img icon=heartfull> Favourite</name> button toggles the 'favourite' indicator for "
                         "the selected preset.");
        // No handler of its own is needed: the button changes the bound char, and OnTreeSelect
        // refreshes the window, which then takes the new value into account. The "Sort" switch
        // below works the same way.
        AddCaptionSwitch(*this, *List, "ShowFavourite", NContent("Show", NStdIcon::kHeartfull, NSide::kRight),
                         ShowFavourite, &NPresetWindow::OnTreeSelect,
                         "<name><img icon=heartfull> Show</name> button shows only the favourite presets and hides "
                         "the others.")
            .flags |= NCaptionButton::kNewGroup;
        AddCaptionSwitch(*this, *List, "Sort", Text("Sort"), ShowSorted, &NPresetWindow::OnTreeSelect,
                         "<name><img icon=rotate> Sort</name> button shows the presets sorted alphabetically.")
            .flags |= NCaptionButton::kNewGroup;
    }
    // Random, previous and next work by position in the list, so they are offered for presets
    // without names too.
    RandomButton = &AddCaptionButton(*this, *List, "RandomPreset", Icon(NStdIcon::kRandomize),
                                     &NPresetWindow::OnSelectRandomPresetFromList, kRandomPresetHelp);
    PreviousButton =
        &AddCaptionButton(*this, *List, "Previous", Icon(NStdIcon::kLefttriangle), &NPresetWindow::OnSelectPrevPreset,
                          "<name><img icon=lefttriangle> Previous</name> button selects and loads the "
                          "previous preset from the current folder.");
    NextButton =
        &AddCaptionButton(*this, *List, "Next", Icon(NStdIcon::kRighttriangle), &NPresetWindow::OnSelectNextPreset,
                          "<name><img icon=righttriangle> Next</name> button selects and loads the next "
                          "preset from the current folder.");

    NLayout* listLower = nullptr;
    NLayout* listUpper = nullptr;
    MakeButtonRows(*List, listLower, listUpper);
    SubmitButton = &AddButton(*this, *List, *listLower, "OnlinePresetExchange", Text("Submit preset"),
                              &NPresetWindow::OnOnlinePresetExchange, NStringT<60>(kSubmitHelp));
    // Its own identifier, apart from "Submit preset".
    AddButton(*this, *List, *listLower, "OnlinePresetExchangeDownload", Text("Download presets"),
              &NPresetWindow::OnOnlinePresetExchangeDownload, NStringT<60>(kDownloadHelp));
    LoadButton = &AddButton(*this, *List, *listUpper, "load", Text("Load"), &NPresetWindow::OnListBoxDoubleClick,
                            NStringT<60>(kLoadHelp));
    AddButton(*this, *List, *listUpper, "add", Text("Add"), &NPresetWindow::OnAdd,
              NStringT<60>("<name>Add</name> button creates a new preset using the current settings."));
    if (secret)
    {
        // Its own identifier, apart from the preset "Add".
        AddButton(*this, *List, *listUpper, "addrandom", NContent("Random", NStdIcon::kAdd, NSide::kRight),
                  &NPresetWindow::OnAddRandomName,
                  NStringT<60>("<name><img icon=add> Add</name> button saves a new preset with a random name."), true);
        if (NamedPresets)
            AddButton(*this, *List, *listUpper, "randomrename", NContent("Random", NStdIcon::kPencil, NSide::kRight),
                      &NPresetWindow::OnRandomRename,
                      NStringT<60>("<name><img icon=pencil> Random rename</name> button changes the name of the "
                                   "preset to a random name."),
                      true);
    }
    // Created only for named presets, and SortButton below only when the secret features are on as
    // well. Code that uses these pointers must allow for the button being absent.
    if (NamedPresets)
        RenameButton = &AddButton(*this, *List, *listUpper, "rename", Text("Rename"), &NPresetWindow::OnRename,
                                  NStringT<60>("<name>Rename</name> button lets you rename the selected preset."));
    ReplaceButton = &AddButton(*this, *List, *listUpper, "replace", Text("Replace"), &NPresetWindow::OnReplace,
                               NStringT<60>("<name><img icon=replace> Replace</name> button replaces the selected "
                                            "preset by one with current settings."));
    DeleteButton = &AddButton(*this, *List, *listUpper, "delete", Text("Delete"), &NPresetWindow::OnDelete,
                              NStringT<60>("<name>Delete</name> button deletes the selected preset."));
    // The caption's "Sort" switch merely shows the rows in order, while this button changes the
    // order in the store.
    if (secret && NamedPresets)
        SortButton = &AddButton(*this, *List, *listUpper, "sort", Text("Sort"), &NPresetWindow::OnSortPresets,
                                NStringT<60>("<name><img icon=rotate> Sort</name> button sorts the presets by name. "
                                             "Please note that this change is permanent."));

    splitter->SetCell(NVector2DT<int>(0, 0), Tree);
    splitter->SetCell(NVector2DT<int>(1, 0), List);

    // The current preset, shown now and selected again once the saved state is restored.
    NPointerList<NXmlItem, 0> presets;
    manager.GetPresetList(manager.Root, presets, 0);
    // The identifier is looked up in the list of the whole store, not of one folder, so the
    // current preset is found wherever it lies. An index outside the list means there is nothing
    // to select, and PresetToSelect is left alone.
    int const index = manager.GetPresetIndexByID(manager.Root, presets, manager.CurrentState->CurrentPresetID);
    if (index >= 0 && index < presets.GetCount())
    {
        PresetToSelect = presets[index];
        // PresetToSelect is a bare pointer into the store and is used again in LoadState. The
        // generation kept with it tells whether the store was read again in between, which would
        // have freed the item.
        PresetToSelectGeneration = manager.RootGeneration;
        SelectPreset(*PresetToSelect);
    }

    // Its layout goes first, so "Close" is the bottom-most row.
    CreateCloseButton(NContent());

    if (NamedPresets)
    {
        // This row comes after the one of the "Close" button and before the information row, so
        // from the bottom up the window shows Close, search, information and then the splitter.
        NLayout* const searchRow = new NLayoutBottom(*this);
        SearchEdit = new NEdit(*this, NStringT<60>("Search"), NStringT<60>(), 0);
        // Made in the last layout, the search row, before the field.
        NLabel& searchLabel = CreateLabelForControl<NLabel>(Text("Search"), *SearchEdit);
        // The label and the "Clear" button get a horizontal ratio of 0 and the field one of 100,
        // so the spare width of the row goes to the field.
        searchLabel.layoutRatio = NVector2DT<int>(0, 0);
        SearchEdit->layoutRatio.x = 100;
        SearchEdit->layoutBorder.y = 8;
        SearchEdit->colorize = NColor(0xFF, 0x00, 0x00, 0x7F);
        SearchEdit->textColor = NStdColor::kRed;
        // Each change of the text refreshes the window at once; there is no separate button to
        // start a search.
        SearchEdit->OnChange.Add(this, &NPresetWindow::OnTreeSelect);
        SearchEdit->SetHelpMessage(NStringT<60>("<name>Search</name> filters the list of available presets to those "
                                                "containing the keywords in name or information."));
        NButton& clear =
            AddButton(*this, *this, *searchRow, "Clear", Text("Clear"), &NPresetWindow::OnClearSearch,
                      NStringT<60>("<name>Clear</name> button deletes all text in the search field."), true);
        clear.layoutRatio.x = 0;

        NLayout* const infoRow = new NLayoutBottom(*this);
        InfoEdit = new NEditMultiLine(*this, NStringT<60>("info"), NStringT<60>(), 0);
        // The field only displays the selected preset's information. Changes go through the "Edit"
        // caption button added below, whose handler is OnEditInfo.
        InfoEdit->SetReadOnly(1);
        InfoEdit->SetCaption(NStringT<60>("Preset information"), NCaptionType::kSmall);
        InfoEdit->layoutRatio.y = 100;
        InfoEdit->minimalLineCount = 5;
        InfoEdit->minimalClientSize.y = 80;
        InfoEdit->SetA(kCollapsable, true);
        InfoEdit->SetCollapsed(NTypeStorage<char, char>(char(1)));
        InfoEdit->SetHelpMessage(NStringT<60>(kInfoHelp));
        AddCaptionButton(*this, *InfoEdit, "Edit", Text("Edit"), &NPresetWindow::OnEditInfo, "");
        infoRow->Add(*InfoEdit);
    }
}

// The controls are cleared here rather than left to the base class, whose destructor runs when
// this class's members are already gone. Until then the caption switches point into those members
// and the events are bound to this object.
NPresetManager::NPresetWindow::~NPresetWindow()
{
    // No handler of this window may run while its controls go.
    Clear();
    // Neither pointer owns anything: one refers to an item of the store, the other to a node of
    // the tree that has just been cleared away.
    PresetToSelect = nullptr;
    ShownFolder = nullptr;
}

// Serves the tree's selection, the favourite and sort switches and the search field alike. It can
// therefore not assume that the folder changed, nor that the event came from the tree.
void NPresetManager::NPresetWindow::OnTreeSelect(NOnNotifyParams&)
{
    Actualise();
}

void NPresetManager::NPresetWindow::OnAutoOpen(NOnNotifyParams&)
{
    // The switch has already changed AutoOpen when this runs. Only the tree's behaviour for later
    // selections is set; folders that are open now are neither closed nor opened here.
    Tree->SetTreeFlag(NTreeControlFlags::autoOpen, AutoOpen != 0);
}

void NPresetManager::NPresetWindow::OnOpenAll(NOnNotifyParams&)
{
    // Falls back on the control's own root when the window holds none, as OnCloseAll does.
    Tree->ExpandTree(TreeRoot != nullptr ? TreeRoot : Tree->root, true, true);
}

void NPresetManager::NPresetWindow::OnCloseAll(NOnNotifyParams&)
{
    NPresetTree* const root = TreeRoot != nullptr ? TreeRoot : Tree->root;
    if (root == nullptr)
        return;
    // Deeper folders keep their marks but are hidden; the root itself stays open.
    Tree->ExpandTree(root, false, true);
    // Collapsing from the root closes the root too, which would leave a single row. Its mark is
    // set again, together with those of any parents, since a node shows only while all nodes above
    // it are open. With root, A and A1 the result is an open root showing a closed A.
    for (NPresetTree* p = root; p != nullptr; p = p->parent)
        p->state = uint8_t(p->state | NPresetTree::kOpenMark);
    Tree->Actualise();
}

// Moves the preset selected in the list into the folder. The drag itself carries no item, so the
// list's selection is what identifies the preset. A null folder, from a drop beside the rows,
// moves nothing. The list is not refreshed here on success; PresetListBox::AfterDragDrop does that
// once the drag is over.
void NPresetManager::NPresetWindow::ProcessTreeDrop(NPresetTree* folder)
{
    // After a reload the node stands for a freed item: its counterpart in the new tree is
    // taken, and rows of the old store refer to no preset.
    folder = RebuildTreeIfReloaded(folder);
    // Read after the rebuild, so that the row is judged against the present state of the store.
    int const selected = List->GetSelected();
    if (selected < 0 || selected >= List->GetCount())
        return;
    NXmlItem* const preset = GetListPreset(selected);
    if (preset == nullptr || folder == nullptr || folder->item == nullptr)
        return;
    NXmlItem& target = *folder->item;
    // A folder cannot go into itself; a preset has no folders below it, but a row must never
    // make the store a cycle.
    for (NXmlItem* p = &target; p != nullptr; p = p->parent)
        if (p == preset)
            return;
    try
    {
        if (NXmlItem* const from = preset->parent)
        {
            // Lookups cache a child; none may keep pointing at the item once it moved.
            for (NXmlItem* a = from; a != nullptr; a = a->parent)
                a->subItemCache = nullptr;
            // The item is only unlinked, not freed, as the same pointer is appended to the target
            // next.
            from->children.Delete(preset, 1);
        }
        // The preset always becomes the last child of the folder. Dropping it on the folder it is
        // already in is not excluded: P, Q becomes Q, P there, and the new order is saved like any
        // other move.
        target.children.Append(preset);
        // The parent link has to follow the move, because the cycle check above and the climb in
        // FirstPreset both go by it.
        preset->parent = &target;
        // Without a bound store there is no file to write, and the move remains in memory only.
        if (Manager.IsBound())
            Manager.SaveXML();
        // A save whose packing deleted or moved items leaves the nodes pointing at freed
        // ones: the tree is rebuilt before anyone touches a node.
        RebuildTreeIfReloaded();
    }
    catch (NException const& e)
    {
        // The tree in memory moved but the file did not: take the file's again.
        Recover(e.message);
    }
}

// Applies the saved state in two passes, because the list's rows depend on the tree's folder. Say
// folder Bass and row 7 were saved: the first pass selects Bass, Actualise fills the list with its
// presets, and the second pass can then find row 7. A single pass could apply the row to another
// folder's list. State of the remaining controls is applied twice with the same values.
void NPresetManager::NPresetWindow::LoadState(NXmlItem& item)
{
    // The tree first, the list once it is filled for the restored folder.
    struct Restore
    {
        NControl* control;
        // Runs even when loading raises. Otherwise the control would stay excluded, and its state
        // would be missing from later saves as well.
        ~Restore() { control->SetB(kEnableSaveState, true); }
    };
    {
        List->SetB(kEnableSaveState, false);
        Restore const restore{List};
        NWindow::LoadState(item);
    }
    // Must stand between the two passes: it fills the list for the folder the first one restored.
    Actualise();
    {
        // The tree is left out this time, so that restoring it again does not disturb the list
        // just filled.
        Tree->SetB(kEnableSaveState, false);
        Restore const restore{Tree};
        NWindow::LoadState(item);
    }
    // Comes last, so the current preset wins over the row that was saved.
    if (PresetToSelect != nullptr)
    {
        NXmlItem* const preset = PresetToSelect;
        // Cleared before use, so the selection is made once: a later LoadState keeps the saved
        // row, and no stale pointer remains if SelectPreset raises.
        PresetToSelect = nullptr;
        // Only the generations are compared; the pointer itself is not followed until they match,
        // as after a reload it would refer to a freed item.
        if (PresetToSelectGeneration == Manager.RootGeneration)
            SelectPreset(*preset);
    }
}
