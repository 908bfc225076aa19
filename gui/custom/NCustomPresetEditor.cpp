// The custom preset window and the click that opens and closes it.

#include "gui/custom/NCustomPresetEditor.h"

#include <map>

#include "base/core/NException.h"
#include "base/core/NFileFilter.h"
#include "base/paths/NPathFormat.h"
#include "base/strings/NCharFilter.h"
#include "base/strings/NStringFormatter.h"
#include "gui/basics/NButton.h"
#include "gui/core/NLayout.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/widgets/NEditTextDialog.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/product/NCustomPlugin.h"
#include "plugin/product/NCustomPluginPresetPaths.h"
#include "system/files/NFile.h"

namespace
{
using Handler = void (NCustomPresetEditor::*)(NOnNotifyParams&);

// The window of each plug-in; the plug-in core has no room for a GUI pointer.
std::map<NAudioPlugin*, NCustomPresetEditor*>& Windows()
{
    // Holds plain pointers. ShowCustomPresets adds an entry, and DestroyCustomPresets or the
    // window's destructor removes it, so an entry does not outlive its window.
    static std::map<NAudioPlugin*, NCustomPresetEditor*> windows;
    return windows;
}

// Called while the window is being constructed. For a plug-in of another type the exception ends
// the construction, and ShowCustomPresets turns it into a message.
NCustomPlugin& ProductOf(NAudioPlugin& plugin)
{
    auto* const product = dynamic_cast<NCustomPlugin*>(&plugin);
    if (product == nullptr)
        throw NException(NStringT<60>(), NStringT<60>("This plugin has no custom presets."), 0);
    return *product;
}

NContent Text(NStringT<60> const& text)
{
    return NContent(text, NSet<char>(char(24)));
}

// The ID is shown in capitals, so "lead" gives "Presets for LEAD"; an empty ID gives just
// "Presets".
NStringT<60> Caption(NStringT<60> const& id)
{
    if (id.IsEmpty())
        return NStringT<60>("Presets");
    NStringT<60> upper(id);
    upper.UpperCase();
    NStringT<60> caption("Presets for ");
    caption << upper;
    return caption;
}

bool Equal(NStringT<60> const& a, NStringT<60> const& b)
{
    return NStringT<60>::CompareStrings(a, 0, b, 0, 0x7fffffff) == 0;
}

void ShowError(NControl& over, NException const& e)
{
    NShowError(over, NContent(e.message, NSet<char>()), NStringT<60>());
}

// Replaces all rows. With a first row given, names[0] sits in row 1, and code that turns a row
// back into a name has to subtract one, as GetSelectedFolder does.
void Fill(NListBoxT<NListBoxStringList>& list, NStringList const& names, char const* first)
{
    NListBoxStringList& rows = list.GetList();
    rows.Clear();
    if (first != nullptr)
        rows.Add(new NListBoxStringItem(NStringT<60>(first)));
    for (int i = 0; i < names.GetCount(); ++i)
        rows.Add(new NListBoxStringItem(names[i]));
}

// The button lies on owner, one of the list boxes, but its click goes to a method of the window.
// That is why the constructor gets an empty handler and the method is added afterwards.
void AddButton(NCustomPresetEditor& window, NControl& owner, NLayout& row, char const* id, char const* text,
               Handler click)
{
    auto* const button = new NButton(owner, NStringT<60>(id), Text(NStringT<60>(text)), NButton::ClickHandler());
    button->OnClick.Add(&window, click);
    row.Add(*button);
}
} // namespace

// Builds the folder list only when the plug-in's data allows folders; otherwise FolderList stays
// unused and the preset list fills the client area. The path and the folder flag are set before
// the lists are filled, because both refresh methods read them.
NCustomPresetEditor::NCustomPresetEditor(NControl& clicked, NAudioPlugin& plugin_, NStringT<60> const& presetID_)
    : NWindow(NWindowParentOf(clicked), NStringT<60>("Presets")), product(ProductOf(plugin_)), presetID(presetID_)
{
    // A click that comes from the desktop gives the window no owner.
    NControl* const owner = clicked.IsDesktop() ? nullptr : &clicked;
    MakeWindow(owner, Caption(presetID), 0, NVector2DT<int>(0, 0), NVector2DT<int>(1, 1), 0);
    SetCaptionType(NCaptionType::kLarge);
    minimalClientSize = NVector2DT<int>(300, 300);
    PresetsPath = product.GetCustomPresetsPath(presetID, 0);
    FoldersEnabled = product.GetData().IsEnablePresetFolders() ? 1 : 0;

    NLayout* horizontal = nullptr;
    if (FoldersEnabled != 0)
    {
        horizontal = new NLayoutHorizontal(*this);
        FolderList = new NListBoxT<NListBoxStringList>(*this, NStringT<60>("Folders"));
        FolderList->SetCaption(NStringT<60>("Folders"), NCaptionType::kNormal);
        FolderList->OnSelect.Add(this, &NCustomPresetEditor::OnChangeFolder);
        NLayout* const folderRow = new NLayoutBottom(*FolderList);
        AddButton(*this, *FolderList, *folderRow, "NewFolder", "New", &NCustomPresetEditor::OnNewFolder);
        horizontal->Add(*FolderList);
    }
    PresetList = new NListBoxT<NListBoxStringList>(*this, NStringT<60>("Presets"));
    if (FoldersEnabled != 0)
        PresetList->SetCaption(NStringT<60>("Presets"), NCaptionType::kNormal);
    PresetList->OnLeftDoubleClick.Add(this, &NCustomPresetEditor::OnDoubleClick);
    NLayout* const presetRow = new NLayoutBottom(*PresetList);
    AddButton(*this, *PresetList, *presetRow, "Load", "Load", &NCustomPresetEditor::OnLoadPreset);
    AddButton(*this, *PresetList, *presetRow, "New", "New", &NCustomPresetEditor::OnNewPreset);
    AddButton(*this, *PresetList, *presetRow, "Replace", "Replace", &NCustomPresetEditor::OnReplacePreset);
    AddButton(*this, *PresetList, *presetRow, "Delete", "Delete", &NCustomPresetEditor::OnDeletePreset);
    CreateCloseButton(NContent());
    if (horizontal != nullptr)
    {
        horizontal->Add(*PresetList);
        // Comes before the preset list is filled, since that reads the files of the selected
        // folder.
        ActualiseFolderList();
    }
    else
        SetClientLayout(PresetList);
    ActualisePresetList();
}

NCustomPresetEditor::~NCustomPresetEditor()
{
    // Searches by window, because the map is keyed by the plug-in. It finds nothing when
    // DestroyCustomPresets has already removed the entry. The loop must stop after erasing, as the
    // iterator is no longer valid.
    for (auto it = Windows().begin(); it != Windows().end(); ++it)
        if (it->second == this)
        {
            Windows().erase(it);
            break;
        }
}

// An empty result stands for the root, meaning presets directly in PresetsPath. It is also the
// answer without folders or without a usable selection.
NStringT<60> NCustomPresetEditor::GetSelectedFolder() const
{
    if (FoldersEnabled == 0 || FolderList == nullptr)
        return NStringT<60>();
    int const row = FolderList->GetSelected();
    // Row 0 is "Root", so row 3 is FolderNames[2].
    return row >= 1 && row - 1 < FolderNames.GetCount() ? FolderNames[row - 1] : NStringT<60>();
}

// Reads the folders from disk again and selects the one stored in the plug-in's data, not the one
// that was selected before.
void NCustomPresetEditor::ActualiseFolderList()
{
    if (FoldersEnabled == 0 || FolderList == nullptr)
        return;
    NStringList found;
    NFile::GetFileList(1, 0, PresetsPath, PresetsPath, 0, found, nullptr, nullptr);
    FolderNames.Clear();
    for (int i = 0; i < found.GetCount(); ++i)
    {
        NStringT<60> const name = NPathFormat<0>::ExtractFileName(found[i]);
        // "@" folders belong to the other preset IDs.
        if (!name.IsEmpty() && name[0] != '@')
            FolderNames.Add(name);
    }
    Fill(*FolderList, FolderNames, "Root");
    NAudioPlugin::NCustomPluginData& data = product.GetData();
    int const index = data.GetPresetIDIndex(presetID);
    product.GetCustomPresetName(presetID);
    NStringT<60> const& current = data.presetFolders[data.selectedSlot == 1 ? 1 : 0][index];
    // Row 0 means both "Root" and "not found yet", so a stored folder that no longer exists falls
    // back to the root.
    int row = 0;
    for (int i = 0; i < FolderNames.GetCount() && row == 0 && !current.IsEmpty(); ++i)
        if (Equal(FolderNames[i], current))
            row = i + 1;
    FolderList->Actualise();
    FolderList->SetSelectedOnly(row, 0);
}

// Reads the selected folder's presets again and selects the current one by name. If it is not
// there the first row is selected, and an empty list gets no selection.
void NCustomPresetEditor::ActualisePresetList()
{
    NStringT<60> const folder = GetSelectedFolder();
    NStringT<60> const path = folder.IsEmpty() ? PresetsPath : NPathFormat<0>::AppendPath(PresetsPath, folder);
    NStringList found;
    NFileFilter const presetFilter(NStringT<60>("preset"));
    NFile::GetFileList(0, 1, path, path, 0, found, &presetFilter, nullptr);
    PresetNames.Clear();
    for (int i = 0; i < found.GetCount(); ++i)
        PresetNames.Add(NPathFormat<0>::ExtractFileNameNoExt(found[i]));
    Fill(*PresetList, PresetNames, nullptr);
    NStringT<60> const current = product.GetCustomPresetName(presetID);
    // Starts at -1 because row 0 is a real preset here, unlike in the folder list.
    int row = -1;
    for (int i = 0; i < PresetNames.GetCount() && row < 0; ++i)
        if (Equal(PresetNames[i], current))
            row = i;
    PresetList->Actualise();
    if (row >= 0)
        PresetList->SetSelectedOnly(row, 0);
    else if (PresetNames.GetCount() > 0)
        PresetList->SetSelectedOnly(0, 0);
    PresetList->Invalidate();
}

void NCustomPresetEditor::OnChangeFolder(NOnNotifyParams&)
{
    ActualisePresetList();
}

void NCustomPresetEditor::OnNewFolder(NOnNotifyParams&)
{
    NStringT<60> name;
    // Cancelling the dialog leaves the disk and both lists as they were.
    if (!NShowEditText(*this, NStringT<60>("Create new preset folder"), name, 1, NCharFilter::All, 0))
        return;
    try
    {
        // A typed name is one folder inside this ID's folder, nothing else.
        if (!NCustomPresetPaths::IsSafePiece(name) || name[0] == '@')
            throw NException(NStringT<60>(), NStringT<60>::Format("Invalid preset folder name \"{0}\".").arg(name), 0);
        NFile::CreatePath(NPathFormat<0>::AppendPath(PresetsPath, name));
    }
    catch (NException const& e)
    {
        ShowError(*this, e);
    }
    // Runs after an error as well, so the lists match the disk either way. Folders come first
    // because the preset list depends on the folder selection.
    ActualiseFolderList();
    ActualisePresetList();
}

// Writes the chosen folder and name into the plug-in's data and then loads by ID alone. The two
// assignments must therefore come before CustomLoadPreset.
void NCustomPresetEditor::OnLoadPreset(NOnNotifyParams&)
{
    if (PresetNames.GetCount() == 0)
        return;
    try
    {
        NAudioPlugin::NCustomPluginData& data = product.GetData();
        int const index = data.GetPresetIDIndex(presetID);
        int const slot = data.selectedSlot == 1 ? 1 : 0;
        // Cannot be -1 here, since an empty list has already returned.
        int const row = SelectedPresetRow();
        data.presetFolders[slot][index] = GetSelectedFolder();
        // Assigns through the returned reference, which changes the name held by the plug-in.
        product.GetCustomPresetName(presetID) = PresetNames[row];
        product.CustomLoadPreset(presetID);
    }
    catch (NException const& e)
    {
        ShowError(*this, e);
    }
    ActualisePresetList();
}

// Saves into the selected folder and shows a failure as a message instead of passing it on, so the
// callers go on to refresh the list.
void NCustomPresetEditor::Save(NStringT<60> const& name)
{
    try
    {
        product.CustomSavePreset(GetSelectedFolder(), name, presetID);
    }
    catch (NException const& e)
    {
        ShowError(*this, e);
    }
}

void NCustomPresetEditor::OnNewPreset(NOnNotifyParams&)
{
    NStringT<60> name;
    if (!NShowEditText(*this, NStringT<60>("Create new preset"), name, 1, NCharFilter::All, 0))
        return;
    // An existing preset is replaced only when the user agrees, as with "Replace".
    bool exists = false;
    for (int i = 0; i < PresetNames.GetCount() && !exists; ++i)
        exists = Equal(PresetNames[i], name);
    // The names in the list may be out of date, so the disk is asked too. With folder "Bass" and
    // name "Deep" this looks for "Deep.preset" in "Bass" under PresetsPath. The path is built only
    // from a name that IsSafePiece accepts.
    if (!exists && NCustomPresetPaths::IsSafePiece(name))
    {
        NStringT<60> file = NPathFormat<0>::AppendPath(
            GetSelectedFolder().IsEmpty() ? PresetsPath : NPathFormat<0>::AppendPath(PresetsPath, GetSelectedFolder()),
            name);
        file << ".preset";
        exists = NFile::Exists(file) != 0;
    }
    if (exists && !Confirm("Are you sure you want to replace preset '{0}'?", name))
        return;
    Save(name);
    ActualisePresetList();
}

// Gives -1 only for an empty list. A missing or outdated selection becomes row 0, so callers need
// no other check before indexing PresetNames.
int NCustomPresetEditor::SelectedPresetRow() const
{
    if (PresetNames.GetCount() == 0)
        return -1;
    int const row = PresetList->GetSelected();
    return row < 0 || row >= PresetNames.GetCount() ? 0 : row;
}

// The question carries "{0}" where the name goes. The result is true only if the user answers yes.
bool NCustomPresetEditor::Confirm(char const* question, NStringT<60> const& name)
{
    NContent const text(NStringT<60>(NStringT<60>::Format(question).arg(name)), NSet<char>());
    return NShowYesNo(*this, text, 1, NStringT<60>()) != 0;
}

void NCustomPresetEditor::OnReplacePreset(NOnNotifyParams&)
{
    int const row = SelectedPresetRow();
    if (row < 0)
        return;
    // A copy, so the preset saved is the one the question named, even if PresetNames is refilled
    // in the meantime.
    NStringT<60> const name = PresetNames[row];
    if (!Confirm("Are you sure you want to replace preset '{0}'?", name))
        return;
    Save(name);
    ActualisePresetList();
}

void NCustomPresetEditor::OnDeletePreset(NOnNotifyParams&)
{
    int const row = SelectedPresetRow();
    if (row < 0)
        return;
    NStringT<60> const name = PresetNames[row];
    if (!Confirm("Are you sure you want to delete preset '{0}'?", name))
        return;
    try
    {
        // The plug-in builds the file name from folder, name and ID, so the window does not repeat
        // its path rules here.
        NFile::DeleteFile(product.GetCustomPresetFileName(GetSelectedFolder(), name, presetID));
    }
    catch (NException const& e)
    {
        ShowError(*this, e);
    }
    // If the deleted preset was the current one, its name matches no row any more and the first
    // row is selected.
    ActualisePresetList();
}

// Does the same as the "Load" button. The parameters can be empty because OnLoadPreset does not
// read them.
void NCustomPresetEditor::OnDoubleClick(NOnClickParams&)
{
    NOnNotifyParams params;
    OnLoadPreset(params);
}

NCustomPresetEditor* GetCustomPresetsWindow(NAudioPlugin& plugin)
{
    auto const it = Windows().find(&plugin);
    return it != Windows().end() ? it->second : nullptr;
}

// Does nothing for a plug-in without a window, so it can be called without checking first.
void DestroyCustomPresets(NAudioPlugin& plugin)
{
    NCustomPresetEditor* const window = GetCustomPresetsWindow(plugin);
    if (window == nullptr)
        return;
    // Removed before the window is hidden and deleted, so a lookup made meanwhile does not return
    // a window that is going away.
    Windows().erase(&plugin);
    window->Hide();
    delete window;
}

// Works as a switch for each plug-in. A visible window is closed whatever ID was clicked, so
// showing another ID's presets takes a second click.
void ShowCustomPresets(NControl& clicked, NAudioPlugin& plugin, NStringT<60> const& presetID)
{
    try
    {
        NCustomPresetEditor* const shown = GetCustomPresetsWindow(plugin);
        if (shown != nullptr && shown->size.x >= 1 && shown->size.y >= 1 && shown->IsVisibleButMayBeEmpty())
        {
            // The second click closes the window.
            DestroyCustomPresets(plugin);
            return;
        }
        // A window that exists but is hidden or has no size is replaced by a new one, as the map
        // has room for one per plug-in.
        DestroyCustomPresets(plugin);
        auto* const window = new NCustomPresetEditor(clicked, plugin, presetID);
        // Entered only once the constructor has succeeded, so a failed construction leaves no
        // entry behind.
        Windows()[&plugin] = window;
        window->Show();
    }
    catch (NException const& e)
    {
        // Shown over the clicked control, because the preset window may not exist at this point.
        ShowError(clicked, e);
    }
}
