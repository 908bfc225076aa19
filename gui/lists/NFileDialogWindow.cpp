// The file window's construction, its handlers and its file types. Main thread.

#include "base/events/NEventProcessor.h"
#include "base/paths/NPathFormat.h"
#include "base/strings/NStringFormatter.h"
#include "gui/core/NLayout.h"
#include "gui/lists/NFileDialog.h"
#include "gui/lists/NDirectoryTreeControl.h"
#include "gui/lists/NFileListBox.h"
#include "gui/lists/NFileSelector.h"
#include "gui/menus/NMenu.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/widgets/NEdit.h"
#include "system/files/NFile.h"

namespace
{
NContent Text(char const* text)
{
    return NContent(text, NSet<char>(char(24)));
}

NStringT<60> const kHelp("<name>File selection window</name> serves to select a file to save or load data. It "
                         "contains a file selector: a directory tree, often limited to a sub-tree of the file "
                         "system, beside a list of the files in the selected folder. Drag the splitter between "
                         "them to change their widths.");
} // namespace

NFileDialog::NFileDialog(NControl& parent_, NStringT<60> const& name, char save, NStringT<60> const& caption,
                         NFileFilter const& filter_, NStringT<60> const& rootPath, NSet<short> options)
    : NWindow(NWindowParentOf(parent_), NStringT<60>("File_") << name)
{
    // A desktop parent is passed as null, so the window then has no owning control. The window is
    // made before Init, which hangs its child controls on it.
    MakeWindow(parent_.IsDesktop() ? nullptr : &parent_, caption, 1, NVector2DT<int>(0, 0), NVector2DT<int>(1, 1), 0);
    Init(save, rootPath, &filter_, options);
}

NFileDialog::~NFileDialog()
{
    // The member is cleared before the delete because the menu's OnDestroy handler compares its
    // sender with filterMenu; after the clear it finds no match and touches nothing.
    NMenu* const menu = filterMenu;
    filterMenu = nullptr;
    delete menu;
    activeFilter.types.Clear();
    OnFileExecute.RemovePendingEvents();
}

void NFileDialog::Init(char save, NStringT<60> const& rootPath, NFileFilter const* filter_, NSet<short> options)
{
    // The caption buttons keep no state; the dialog stores its own record.
    SetB(kSaveSubControlState, false);
    // Only the save bit changes, any other bit is kept. It is set ahead of the controls because
    // IsSaveMode decides below which of them are built.
    dialogFlags = uint8_t(save != 0 ? dialogFlags | kSaveMode : dialogFlags & ~kSaveMode);
    minimalClientSize.x = 600;
    filterIndex = 0;
    filter = filter_;
    SetHelpMessage(kHelp);

    NLayout* const top = new NLayoutTop(*this);
    pathEdit = new NEdit(*this, NStringT<60>("path"), NStringT<60>(), 1);
    NLabel& pathLabel = CreateLabelForControl<NLabel>(Text("Path"), *pathEdit);
    pathEdit->layoutBorder.y = 4;
    pathEdit->SetHelpMessage(NStringT<60>(
        "<name>Path</name> contains the current path. Write a different one and press Enter to jump into it."));
    pathEdit->OnEnter.Add(this, &NFileDialog::OnChangeDir);
    // With option 6 the path row is hidden rather than left out, since FillPath, SetSubPath and
    // LoadState use pathEdit without a null check.
    if (options.Contains(6))
    {
        pathEdit->SetVisible(0);
        pathLabel.SetVisible(0);
    }
    else
    {
        auto* const locate = new NButton(*this, NStringT<60>(), NContent(NStdIcon::kSearch, NSet<unsigned char>()),
                                         NButton::ClickHandler());
        locate->layoutRatio.x = 0;
        locate->minimalClientSize.x = 50;
        top->Add(*locate);
        locate->OnClick.Add(this, &NFileDialog::OnShowInExplorer);
        locate->SetHelpMessage(
            NStringT<60>("<name><img icon=search> Locate</name> button shows the selected folder in system "
                         "explorer/finder."));
    }

    // The selector starts with the caller's whole filter. With two or more types SetupFilter later
    // replaces it with activeFilter, with a single type the caller's filter stays in use.
    fileSelector = new NFileSelector(*this, NStringT<60>("fileselector"), rootPath, filter, options);
    fileSelector->directoryTree->minVisibleRows = 16;
    fileSelector->fileList->minVisibleRows = 16;
    SetClientLayout(fileSelector);
    fileSelector->OnFolderChange.Add(this, &NFileDialog::OnPathChange);
    fileSelector->OnFileSelect.Add(this, &NFileDialog::OnFileClick);
    fileSelector->OnFileExecute.Add(this, &NFileDialog::OnFileDblClick);

    // Stays null when opening. The label and fileNameEdit are made in the same branch, so the
    // later test of fileNameEdit covers both.
    NStatic* fileNameLabel = nullptr;
    if (IsSaveMode())
    {
        fileNameLabel = new NStatic(*this, NStringT<60>("filenamelabel"), Text("Filename"), 0);
        fileNameLabel->layoutRatio.x = 0;
        fileNameEdit = new NEdit(*this, NStringT<60>("filename"), NStringT<60>(), 1);
        fileNameEdit->layoutBorder = NVector2DT<int>(4, 4);
        fileNameEdit->SetFocus();
        fileNameEdit->SetHelpMessage(
            NStringT<60>("<name>Filename</name> contains the current filename into which to save data. It is "
                         "modified automatically when you select an existing file or you can modify it manually."));
    }

    // The limit of two types is shared with GetFileName, SaveState, LoadState and OnFilterButton;
    // changing it here alone would let the button, the stored index and the added extension
    // disagree.
    if (filter != nullptr && filter->types.GetCount() >= 2)
    {
        filterButton = new NButton(*this, NStringT<60>("filter"), Text("Filter"), NButton::ClickHandler());
        filterButton->SetEnabled(1);
        filterButton->OnClick.Add(this, &NFileDialog::OnFilterButton);
        filterButton->SetHelpMessage(
            NStringT<60>("<name>Filter</name> button changes the current filter, which modifies the set of files "
                         "shown in the file list based on their extension."));
        // Runs after the selector and the button exist: it uses the selector unchecked and writes
        // the current type into the button.
        SetupFilter();
    }
    else
        fileSelector->ReloadFileList(NStringT<60>());

    // Built even when the caller puts nothing in it, because SaveState and LoadState use it
    // unchecked.
    customPanel = new NContainer(*this, NStringT<60>("custom"));

    okButton = new NButton(*this, NStringT<60>("ok"), Text("Ok"), NButton::ClickHandler());
    okButton->SetDefault();
    okButton->minimalClientSize.y = NButton::kPresetMinimalClientHeight;
    // Ok goes through a handler because the choice can still be refused. Cancel needs no check, so
    // it just carries its modal result.
    okButton->OnClick.Add(this, &NFileDialog::OnOkClick);
    cancelButton = new NButton(*this, NStringT<60>("cancel"), Text("Cancel"), NButton::ClickHandler());
    cancelButton->minimalClientSize.y = NButton::kPresetMinimalClientHeight;
    cancelButton->modalValue = NModalValue::kCancel;

    // Each bottom row is taken from the bottom of what the rows before it left.
    NLayout* const buttons = new NLayoutBottom(*this);
    buttons->Add(*okButton);
    buttons->Add(*cancelButton);
    (new NLayoutBottom(*this))->Add(*customPanel);
    if (filterButton != nullptr)
        (new NLayoutBottom(*this))->Add(*filterButton);
    // Added last, so from top to bottom the rows read: file name, filter, custom panel, buttons.
    if (fileNameEdit != nullptr)
    {
        NLayout* const nameRow = new NLayoutBottom(*this);
        nameRow->Add(*fileNameLabel);
        nameRow->Add(*fileNameEdit);
    }
    // In save mode the focus was already given to the name row, and this must not take it away.
    if (!IsSaveMode())
        fileSelector->SetFocus();
}

// ---- handlers ----

void NFileDialog::OnChangeDir(NOnNotifyParams&)
{
    // The row shows the folder relative to the root, so typed text is read the same way; an
    // absolute path (or one from "~") is taken relative to the root, and one outside it is
    // refused. Normalising alone would put a relative text under the process's folder.
    NDirectoryTreeDynamic* const root = fileSelector->directoryTree->root;
    if (root == nullptr)
        return;
    NStringT<60> typed = pathEdit->GetText();
    // Done before any test, so that "..\data" becomes "../data" and is caught by the upward check
    // below, which looks for forward slashes only.
    typed.ReplaceAll(NChar(uint16_t('\\')), NChar(uint16_t('/')));
    NStringT<60> subPath;
    if (typed.GetLength() > 0 &&
        (typed.GetCharacter(0) == NChar(uint16_t('/')) || typed.GetCharacter(0) == NChar(uint16_t('~'))))
        subPath = NPathFormat<0>::GetRelativePath(NPathFormat<0>::GetCorrectPath(typed), root->GetPath());
    else
        subPath = typed;
    // Trailing slashes go, so "music//" becomes "music". Empty text stays empty and means the root
    // itself.
    while (subPath.GetLength() > 0 && subPath.GetCharacter(subPath.GetLength() - 1) == NChar(uint16_t('/')))
        subPath = subPath.GetSubString(0, subPath.GetLength() - 1);
    // True for ".." and "../x", but not for "..data", which is an ordinary folder name: its third
    // character is not a slash.
    bool const upward = subPath.GetLength() >= 2 && subPath.GetCharacter(0) == NChar(uint16_t('.')) &&
                        subPath.GetCharacter(1) == NChar(uint16_t('.')) &&
                        (subPath.GetLength() == 2 || subPath.GetCharacter(2) == NChar(uint16_t('/')));
    if (upward)
        return;
    // Passing 0 leaves the path row's state saving on. If the folder is not accessible, SetSubPath
    // returns before FillPath and the typed text stays in the row for correction.
    SetSubPath(subPath, 0);
}

void NFileDialog::OnShowInExplorer(NOnClickParams&)
{
    NFile::ExecuteBrowser(GetFolderPath());
}

void NFileDialog::OnPathChange(NOnNotifyParams&)
{
    // This direction only rewrites the text; going from text to folder happens in OnChangeDir, on
    // Enter.
    FillPath();
}

void NFileDialog::OnFileClick(NOnNotifyParams&)
{
    // Without a current file the row is left alone, as FillFileName would replace a typed name
    // with empty text.
    if (GetCurrentItem() != nullptr)
        FillFileName();
}

void NFileDialog::OnFileDblClick(NOnNotifyParams&)
{
    if (GetCurrentItem() == nullptr)
        return;
    // Must come before the check and EndModal, which in save mode read the name from the row. With
    // the single extension "txt", the file "a.txt" is shown as "a" and GetFileName puts the
    // extension back.
    FillFileName();
    // A listed name is checked as a typed one: on this system a name may hold "\\".
    if (RefuseSaveName())
        return;
    // Both events run while the window is still open; in save mode EndModal may yet ask about the
    // existing file.
    OnChange.Execute(NEventProcessor::Global, NOnNotifyParams(static_cast<NControl*>(this), 0));
    OnFileExecute.Execute(NEventProcessor::Global, NOnNotifyParams(static_cast<NControl*>(this), 0));
    EndModal(NModalValue::kOk);
}

void NFileDialog::OnFilterButton(NOnClickParams&)
{
    if (filter == nullptr || filter->types.GetCount() < 2)
        return;
    // The menu of the previous press is kept until now. The member is cleared first for the same
    // reason as in the destructor.
    NMenu* const old = filterMenu;
    filterMenu = nullptr;
    delete old;
    NMenu* const menu = new NMenu(*this, NStringT<60>("FilterMenu"));
    menu->OnDestroy.Add(this, &NFileDialog::OnFilterMenuDestroyed);
    // Stored before ShowModal, since both menu handlers work through this member.
    filterMenu = menu;
    // Each item's id is its type's index, which OnFilterButtonHandler reads back as resultID.
    for (int i = 0; i < filter->types.GetCount(); ++i)
        menu->GetList().Add(new NMenuItem(GetFilterString(i), NStringT<60>(), NStdIcon::Enum(-1), i));
    menu->OnClose.Add(this, &NFileDialog::OnFilterButtonHandler);
    menu->ShowModal();
}

void NFileDialog::OnFilterMenuDestroyed(NOnNotifyParams& params)
{
    // The sender is compared so that the end of an older menu cannot clear the pointer to a newer
    // one.
    if (params.sender == static_cast<NControl*>(filterMenu))
        filterMenu = nullptr;
}

void NFileDialog::OnFilterButtonHandler(NOnNotifyParams&)
{
    if (filterMenu == nullptr || filter == nullptr)
        return;
    long long const chosen = filterMenu->resultID;
    // Tested at full width before narrowing to 32 bits. With three types 0 to 2 are taken, and any
    // other result keeps the current filter.
    if (chosen < 0 || chosen >= filter->types.GetCount())
        return;
    filterIndex = int32_t(chosen);
    SetupFilter();
}

void NFileDialog::OnOkClick(NOnClickParams&)
{
    // Checked before the path is built, so a name with a separator never gets joined to the folder
    // and tested as a path.
    if (RefuseSaveName())
        return;
    NStringT<60> const path = GetChosenPath();
    // This also catches an empty name, which RefuseSaveName lets through: the joined path is then
    // just the folder.
    bool refused = NFile::IsDirectory(path, 1) != 0;
    // When saving, a missing file is the normal case, and an existing one is left to the question
    // in EndModal.
    if (!IsSaveMode() && NFile::Exists(path, 1) == 0)
        refused = true;
    if (refused)
    {
        NShowInfo(*this, Text("You have to select a file."), NStringT<60>());
        return;
    }
    ExecuteOnChangeImmediately();
    // This is the dialog's own EndModal, which may return with the window still open; calling the
    // base one would skip the rewrite question.
    EndModal(NModalValue::kOk);
}

bool NFileDialog::RefuseSaveName()
{
    if (!IsSaveMode())
        return false;
    // The name is taken with its added extension, so the check sees exactly what would be saved.
    NStringT<60> const name = GetFileName();
    if (name.IsEmpty())
        return false;
    // The answer is the reason for refusing, shown to the user as it is; empty text means the name
    // is acceptable.
    NStringT<60> const refusal = NFileListBox::CheckEntryName(name);
    if (refusal.IsEmpty())
        return false;
    NShowError(*this, NContent(refusal, NSet<char>(char(24))), NStringT<60>());
    return true;
}

// ---- file types ----

NFileType const* NFileDialog::CurrentType() const
{
    if (filter == nullptr || filterIndex < 0 || filterIndex >= filter->types.GetCount())
        return nullptr;
    return filter->types[filterIndex];
}

NStringT<60> NFileDialog::SingleExtension() const
{
    NFileType const* const type = CurrentType();
    // With none or several extensions, such as "jpg" and "jpeg", there is no single one to hide or
    // add: the row shows full names and GetFileName returns the typed text unchanged.
    if (type == nullptr || type->extensions.GetCount() != 1)
        return NStringT<60>();
    return type->extensions[0];
}

NStringT<60> NFileDialog::GetFilterString(int index) const
{
    if (filter == nullptr || index < 0 || index >= filter->types.GetCount())
        return NStringT<60>();
    NFileType const& type = *filter->types[index];
    // A type "Images" with "png" and "jpg" gives "Images (png;jpg)"; without extensions it gives
    // "Images".
    NStringT<60> const joined = type.extensions.GetString(NStringT<60>(";"));
    if (joined.IsEmpty())
        return NStringT<60>(NStringT<60>::Format("{0}").arg(type.description));
    return NStringT<60>(NStringT<60>::Format("{0} ({1})").arg(type.description).arg(joined));
}

void NFileDialog::SetupFilter()
{
    if (filter == nullptr || filter->types.GetCount() == 0)
    {
        // The selector is given null, so it no longer refers to activeFilter.
        fileSelector->SetFilter(nullptr);
        if (filterButton != nullptr)
            filterButton->SetVisible(0);
        return;
    }
    // Never index past the types: a remembered index may come from another filter.
    if (filterIndex < 0 || filterIndex >= filter->types.GetCount())
        filterIndex = 0;
    NFileType const& type = *filter->types[filterIndex];
    // Emptied first because Add appends: GetFileName relies on this filter holding one type when
    // it picks the extension to add.
    activeFilter.types.Clear();
    activeFilter.Add(type.description, type.extensions.GetString(NStringT<60>(";")));
    // The selector gets the address of a member, so activeFilter must not be replaced by a local
    // copy.
    fileSelector->SetFilter(&activeFilter);
    if (filterButton != nullptr)
    {
        filterButton->SetVisible(1);
        filterButton->SetContent(NContent(GetFilterString(filterIndex), NSet<char>(char(24))));
    }
}
