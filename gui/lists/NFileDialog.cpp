// The file window's names, folders, confirmation and remembered state, and the system
// panel's entry. Main thread.

#include "gui/lists/NFileDialog.h"

#include <cstring>
#include <memory>
#include <string>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/paths/NPathFormat.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NEscapeConvertor.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NSTML.h"
#include "gui/lists/NFileListBox.h"
#include "gui/lists/NDirectoryTreeControl.h"
#include "gui/lists/NFileSelector.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/basics/NControlContent.h"
#include "gui/widgets/NEdit.h"
#include "gui/windows/NHeadlessBackend.h"
#include "platform/layers/appkit/ZnPanelAnswers.h"
#include "system/files/NFile.h"

namespace
{
NStringAndHashT<24> const kFilterIndex("filterindex");
NStringAndHashT<24> const kRootPath("RootPath");
NStringAndHashT<24> const kPath("Path");
NStringAndHashT<24> const kFileName("FileName");

bool SameName(NStringT<60> const& a, NStringT<60> const& b)
{
    return a.GetLength() == b.GetLength() && NStringT<60>::CompareStrings(a, 0, b, 0, a.GetLength()) == 0;
}

// A remembered decimal: an optional "-", then digits up to the first other character;
// text that does not start so gives 0. Values past the int range saturate.
int ReadDecimal(NStringT<60> const& text)
{
    int i = 0;
    bool negative = false;
    if (text.GetLength() > 0 && text.GetCharacter(0).value == '-')
    {
        negative = true;
        i = 1;
    }
    long long value = 0;
    for (; i < text.GetLength(); ++i)
    {
        unsigned const c = text.GetCharacter(i).value;
        if (c < '0' || c > '9')
            break;
        if (value < 0x7fffffffLL)
            value = value * 10 + (c - '0');
    }
    if (value > 0x7fffffffLL)
        value = 0x7fffffffLL;
    return int(negative ? -value : value);
}

// The first row of the list whose name equals the text by the row's own comparison; -1.
int FindRow(NFileListBox& list, NStringT<60> const& name)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (static_cast<NFileListBoxItem*>(list.GetItem(i))->Compare(name) == 0)
            return i;
    return -1;
}
} // namespace

// ---- names and folders ----

NFileListBoxItem* NFileDialog::GetCurrentItem() const
{
    NFileListBox* const list = fileSelector != nullptr ? fileSelector->fileList : nullptr;
    if (list == nullptr)
        return nullptr;
    int const row = list->GetSelected();
    if (row < 0 || row >= list->GetCount())
        return nullptr;
    return static_cast<NFileListBoxItem*>(list->GetItem(row));
}

NStringT<60> NFileDialog::GetFolderPath() const
{
    if (fileSelector == nullptr || fileSelector->directoryTree == nullptr)
        return NStringT<60>();
    NDirectoryTreeControl const& tree = *fileSelector->directoryTree;
    NDirectoryTreeDynamic* const node = tree.selectedItem != nullptr ? tree.selectedItem : tree.root;
    return node != nullptr ? node->GetPath() : NStringT<60>();
}

NStringT<60> NFileDialog::GetChosenPath() const
{
    return NPathFormat<0>::AppendPath(GetFolderPath(), GetFileName());
}

NStringT<60> NFileDialog::GetFileName() const
{
    if (!IsSaveMode())
    {
        NFileListBoxItem const* const item = GetCurrentItem();
        return item != nullptr ? item->name : NStringT<60>();
    }
    NStringT<60> const typed = fileNameEdit != nullptr ? fileNameEdit->GetText() : NStringT<60>();
    // Nothing typed names no file: an extension alone would be saved as a hidden file.
    if (typed.IsEmpty())
        return typed;
    if (SingleExtension().IsEmpty())
        return typed;
    // With several types the active filter holds the current type alone.
    bool const several = filter != nullptr && filter->types.GetCount() >= 2;
    return NFileListBox::AppendFilterExtension(typed, several ? &activeFilter : filter);
}

void NFileDialog::SetSubPath(NStringT<60> const& subPath, char keep)
{
    NDirectoryTreeDynamic* const root = fileSelector->directoryTree->root;
    if (root == nullptr)
        return;
    // The disk's root node may name itself with the empty text.
    NStringT<60> base = root->GetPath();
    if (base.IsEmpty())
        base = NStringT<60>("/");
    if (!NFile::IsPathAccessible(NPathFormat<0>::AppendPath(base, subPath), 1))
        return;
    fileSelector->SetSubPath(subPath, NStringT<60>());
    FillPath();
    pathEdit->SetB(kEnableSaveState, keep == 0);
}

void NFileDialog::SetFileName(NStringT<60> name, char keep)
{
    NFileListBox& list = *fileSelector->fileList;
    int const row = FindRow(list, name);
    if (row >= 0)
        list.SetSelectedOnly(row, 0);
    fileSelector->SetB(kEnableSaveState, keep == 0);
    if (fileNameEdit == nullptr)
        return;
    NStringT<60> const single = SingleExtension();
    if (!single.IsEmpty() && SameName(NPathFormat<0>::ExtractExtension(name), single))
        name = NPathFormat<0>::ExtractFilePathNoExt(name);
    fileNameEdit->SetText(name);
    fileNameEdit->SetSelection(0, 2147483647);
}

void NFileDialog::FillPath()
{
    NDirectoryTreeDynamic* const node = fileSelector->directoryTree->selectedItem;
    pathEdit->SetText(node != nullptr ? node->GetSubPath() : NStringT<60>());
}

void NFileDialog::FillFileName()
{
    if (fileNameEdit == nullptr)
        return;
    NFileListBoxItem const* const item = GetCurrentItem();
    NStringT<60> name = item != nullptr ? item->name : NStringT<60>();
    NStringT<60> const single = SingleExtension();
    if (!single.IsEmpty() && SameName(NPathFormat<0>::ExtractExtension(name), single))
        name = NPathFormat<0>::ExtractFilePathNoExt(name);
    fileNameEdit->SetText(name);
    fileNameEdit->SetSelection(0, 2147483647);
}

// ---- confirming ----

void NFileDialog::EndModal(NModalValue::Enum result)
{
    if (result == NModalValue::kOk && IsSaveMode())
    {
        NStringT<60> const path = GetChosenPath();
        if (NFile::Exists(path, 1) != 0)
        {
            NContent question;
            if (fileSelector->fileList->HasFlag(NListBoxFlags::MultiSelect))
                question = NContent("Are you sure you want to rewrite selected files?", NSet<char>(char(24)));
            else
            {
                // The path is text inside the mark-up: its "<" and "&" must not become tags.
                auto document = std::make_unique<NSTML>();
                document->Load(
                    NStringT<60>(NStringT<60>::Format(
                                     "Are you sure you want to rewrite the file?<p><p singleline=1><cred>{0}</cred>")
                                     .arg(NEscapeConvertor::ConvertToXML(path))));
                question = NContent(document.release());
            }
            if (!NShowYesNo(*this, question, 0, NStringT<60>()))
                return;
        }
    }
    NControl::EndModal(result);
}

// ---- the stand-in answer ----

NModalValue::Enum NFileDialog::DoModal()
{
    if (NHeadlessBackend::Get().display != nullptr || !HasA(kHasSystemWindow) || !zn::appkit::ZnHasPanelAnswer())
        return NWindow::DoModal();
    std::string bytes;
    zn::appkit::ZnPopPanelAnswer(bytes);
    NStringT<60> answer;
    // An empty answer (a cancel) has no bytes to copy.
    if (!bytes.empty())
    {
        NBuffer utf8;
        utf8.Allocate((long long)bytes.size());
        std::memcpy(utf8.data, bytes.data(), bytes.size());
        answer.SetUTF8(utf8);
    }
    // Shown and hidden as a modal run shows and hides it, so the remembered folder, filter
    // and name are read first and written back at the end.
    modalResult = NModalValue::kNone;
    SetA(kModal, true);
    NModalValue::Enum result = NModalValue::kCancel;
    try
    {
        Show();
        result = TakeAnswer(answer) ? NModalValue::kOk : NModalValue::kCancel;
    }
    catch (...)
    {
        SetA(kModal, false);
        Hide();
        throw;
    }
    modalResult = result;
    SetA(kModal, false);
    Hide();
    return result;
}

bool NFileDialog::TakeAnswer(NStringT<60> const& answer)
{
    if (answer.IsEmpty() || fileSelector == nullptr)
        return false;
    NStringT<60> name = answer;
    if (answer.SearchCST(NStringT<60>("/"), 0) >= 0)
    {
        if (answer[0] != NChar('/'))
            return false;
        NStringT<60> const folder = NPathFormat<0>::ExtractPath(answer);
        name = NPathFormat<0>::ExtractFileName(answer);
        SetSubPath(folder, 0);
        // A folder the window cannot show is no answer.
        if (!SameName(GetFolderPath(), folder))
            return false;
    }
    if (name.IsEmpty())
        return false;
    SetFileName(name, 0);
    NStringT<60> const chosen = GetFileName();
    // A load takes only a listed file: the list's current row is no answer for a missing one.
    if (!IsSaveMode() && !SameName(chosen, name))
        return false;
    return !chosen.IsEmpty() && NFileListBox::CheckEntryName(chosen).IsEmpty();
}

// ---- remembered state ----

bool NFileDialog::SaveState(NXmlItem& item)
{
    NControl::SaveState(item);
    fileSelector->SaveState(*item.GetSubItem(NStringT<60>("Selector")));
    customPanel->SaveState(*item.GetSubItem(NStringT<60>("Custom")));
    if (filter != nullptr && filter->types.GetCount() >= 2)
        item.SetAttribute(kFilterIndex, NVariant(int32_t(filterIndex)));
    NDirectoryTreeControl& tree = *fileSelector->directoryTree;
    if (fileSelector->rootIsFileSystemRoot && tree.root != nullptr)
        item.SetAttribute(kRootPath, NVariant(tree.root->GetPath()));
    item.SetAttribute(kPath, NVariant(tree.selectedItem != nullptr ? tree.selectedItem->GetSubPath() : NStringT<60>()));
    item.SetAttribute(kFileName, NVariant(GetFileName()));
    return true;
}

void NFileDialog::LoadState(NXmlItem& item)
{
    NControl::LoadState(item);
    if (fileSelector->HasB(kEnableSaveState))
        if (NXmlItem* const sub = item.GetExistingSubItem(NStringT<60>("Selector")))
            fileSelector->LoadState(*sub);
    if (NXmlItem* const sub = item.GetExistingSubItem(NStringT<60>("Custom")))
        customPanel->LoadState(*sub);
    if (filter != nullptr && filter->types.GetCount() >= 2 && item.HasAttribute(kFilterIndex))
    {
        int const index = ReadDecimal(item.GetAttribute(kFilterIndex, NStringT<60>()));
        // An index of another filter (or an edited file) falls back to the first type.
        filterIndex = index >= 0 && index < filter->types.GetCount() ? index : 0;
        SetupFilter();
    }
    if (IsSaveMode())
    {
        int const row = FindRow(*fileSelector->fileList, GetFileName());
        if (row >= 0)
            fileSelector->fileList->SetSelectedOnly(row, 0);
    }
    if (pathEdit->HasB(kEnableSaveState))
    {
        if (fileSelector->rootIsFileSystemRoot && item.HasAttribute(kRootPath))
        {
            NStringT<60> const rootPath = item.GetAttribute(kRootPath, NStringT<60>());
            // The state file is not trusted: a relative root would be read against the
            // process's folder, and a root that is gone is not shown.
            if (rootPath.GetLength() > 0 && rootPath[0] == NChar('/') && NFile::IsPathAccessible(rootPath, 1))
                fileSelector->SetRootPath(rootPath, 1);
        }
        if (item.HasAttribute(kPath))
            SetSubPath(item.GetAttribute(kPath, NStringT<60>()), 0);
    }
    if (fileSelector->HasB(kEnableSaveState) && item.HasAttribute(kFileName))
    {
        // The state file is not trusted: only one plain name goes into the name row.
        NStringT<60> const remembered = item.GetAttribute(kFileName, NStringT<60>());
        if (remembered.IsEmpty() || NFileListBox::CheckEntryName(remembered).IsEmpty())
            SetFileName(remembered, 1);
    }
}

// ---- the system panel ----

NStringT<60> NFileDialog::ShowSystemFileDialog(NControl& control, char save, NStringT<60> const& title,
                                               NFileFilter* filter)
{
    if (NHeadlessBackend::Get().display != nullptr)
        return RunOnDisplay(control, save, title, filter);
    std::string answer;
    zn::appkit::ZnPopPanelAnswer(answer);
    NStringT<60> path;
    if (answer.empty())
        return path;
    // The panel's path is UTF-8; decoded as such, so names outside ASCII come back unchanged.
    NBuffer bytes;
    bytes.Allocate((long long)answer.size());
    std::memcpy(bytes.data, answer.data(), answer.size());
    path.SetUTF8(bytes);
    return path;
}

NStringT<60> NFileDialog::RunOnDisplay(NControl& control, char save, NStringT<60> const& title, NFileFilter* filter)
{
    // Callers expect a path or "": a window that cannot be built or run is a cancel.
    try
    {
        // Without a filter every file is offered: one type of no extensions.
        NFileFilter everything;
        if (filter == nullptr)
            everything.Add(NStringT<60>(), NStringT<60>());
        NStringT<60> const name(save != 0 ? "SystemSave" : "SystemOpen");
        NFileDialog dialog(control, name, save, title, filter != nullptr ? *filter : everything, NStringT<60>("/"),
                           NSet<short>(short(62)));
        // The home folder's place is selected first, as a click on it would; a remembered
        // folder replaces it when the window opens.
        NStringT<60> const home = NFile::SystemPath::Get(NFile::SystemPath::Home);
        NDirectoryTreeControl& tree = *dialog.fileSelector->directoryTree;
        if (NDirectoryTreeDynamic* const root = tree.root)
        {
            tree.GetSubPathItem(NStringT<60>(), 1);
            tree.Actualise();
            for (int i = 0; i < root->children.GetCount(); ++i)
                if (SameName(root->children[i]->GetPath(), home))
                {
                    tree.SetSelectedItem(tree.GetRow(root->children[i]), true);
                    break;
                }
        }
        if (dialog.DoModal() != NModalValue::kOk)
            return NStringT<60>();
        return dialog.GetChosenPath();
    }
    catch (NException const&)
    {
        return NStringT<60>();
    }
}
