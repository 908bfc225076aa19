#include "gui/lists/NFileSelector.h"

#include <cstdint>
#include <exception>

#include "base/core/NException.h"
#include "base/core/NFileFilter.h"
#include "base/core/NRandT.h"
#include "base/core/NTypeStorage.h"
#include "base/events/NEventProcessor.h"
#include "base/keywords/NControlKeywords.h"
#include "base/paths/NPathFormat.h"
#include "base/strings/NStringFormatter.h"
#include "base/strings/NStringList.h"
#include "base/xml/NXmlItem.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NListBoxItem.h"
#include "gui/core/NLayout.h"
#include "gui/lists/NDirectoryTreeControl.h"
#include "gui/lists/NDirectoryTreeDynamic.h"
#include "gui/lists/NFileListBox.h"
#include "gui/widgets/NSplitter.h"
#include "params/values/NContent.h"
#include "system/files/NFile.h"

namespace
{
using Notify = NEvent<NOnNotifyParams, NHandlerNoAdditionals>;

bool IsFileSystemRoot(NStringT<60> const& path)
{
    return path.IsEmpty() || (path.GetLength() == 1 && path.GetCharacter(0) == NChar(uint16_t('/')));
}

bool SameText(NStringT<60> const& a, NStringT<60> const& b)
{
    return NStringT<60>::CompareStrings(a, 0, b, 0, 0x7fffffff) == 0;
}

// The first slot whose key is the step property holds the step; a button without one (or
// with an object there) steps by 0, so nothing reads outside the table.
int64_t StepOf(NControl const* button)
{
    if (button == nullptr)
        return 0;
    for (auto const& slot : button->tags.slots)
        if (slot.tag == NFileSelector::kStepProperty)
            return slot.kind == 1 ? slot.value : 0;
    return 0;
}

NButton* MakeNavigationButton(NFileListBox& list, char const* id, NStdIcon::Enum icon)
{
    return new NButton(list, NStringT<60>(id), NContent(icon, NSet<unsigned char>()), NButton::ClickHandler());
}
} // namespace

NFileSelector::NFileSelector(NControl& parent_, NStringT<60> const& id_, NStringT<60> const& rootPath,
                             NFileFilter const* filter_, NSet<short> options_)
    : NPanel(parent_, id_, 0), filter(filter_), options(options_), rootIsFileSystemRoot(IsFileSystemRoot(rootPath))
{
    // The window delivers dropped files only when it and the control accept them.
    SetB(kAcceptsFiles, true);
    if (topLevel != nullptr)
        topLevel->SetB(kAcceptsFiles, true);

    bool const listOnly = options.Contains(kFileListOnly);
    NControl* holder = this;
    if (!listOnly)
    {
        splitter = new NSplitter(*this, NStringT<60>("splitter"), 0);
        splitter->SetCount(NVector2DT<int>(2, 1));
        splitter->SetA(kUseParentHelp, true);
        SetClientLayout(splitter);
        holder = splitter;
    }

    directoryTree = new NDirectoryTreeControl(*holder, NStringT<60>("DirectoryTree"), rootPath, 0,
                                              char(options.Contains(kFolderIcons) ? 1 : 0));
    if (options.Contains(kCaptions))
        directoryTree->SetCaption(NStringT<60>("Directory tree"), NCaptionType::kSmall);
    directoryTree->OnSelect.Add(this, &NFileSelector::OnTreeSelChange);
    directoryTree->OnSelect.Add(static_cast<Notify*>(&OnFolderChange), &Notify::OnEvent);
    directoryTree->OnSelect.Add(static_cast<NControl*>(this), &NControl::OnChangeForward);
    directoryTree->SetA(kUseParentHelp, true);
    directoryTree->minVisibleRows = 4;
    if (options.Contains(kFolderButtons))
        directoryTree->CreateButtons(nullptr, 0);

    bool icons = options.Contains(kFileIcons);
    if (icons && options.Contains(kNoIconsForOneExtension) && filter != nullptr &&
        NFileListBox::GetExtensionCount(filter) == 1)
        icons = false;

    fileList = new NFileListBox(*holder, NStringT<60>("FileList"), 0, char(icons ? 1 : 0));
    if (options.Contains(kCaptions))
        fileList->SetCaption(NStringT<60>("Available files"), NCaptionType::kSmall);
    fileList->SetA(kUseParentHelp, true);
    fileList->minVisibleRows = 4;
    fileList->OnLeftDoubleClick.Add(this, &NFileSelector::OnFileDblClickHandler);
    if (options.Contains(kFileButtons))
        fileList->CreateButtons(nullptr, 0);
    fileList->OnLeftClick.Add(this, &NFileSelector::OnFileClickHandler);
    fileList->OnSelect.Add(static_cast<NControl*>(this), &NControl::OnChangeForward);

    if (options.Contains(kNavigationButtons))
        BuildNavigationButtons();

    if (listOnly)
    {
        directoryTree->SetVisible(0);
        SetClientLayout(fileList);
    }
    else
    {
        splitter->SetCell(NVector2DT<int>(0, 0), directoryTree);
        splitter->SetCell(NVector2DT<int>(1, 0), fileList);
    }

    // A root that cannot be made is not the user's concern here: the tree and the list
    // show it empty.
    try
    {
        NFile::CreatePath(rootPath);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NStringT<60> where("NFileSelector::NFileSelector create root path ");
        where << rootPath;
        NFATALEXCEPTION(NStringT<60>(NStringT<60>::Format(NStringT<60>("SYSTEM EXCEPTION! {0}")).arg(where)));
    }
    ReloadFileList(NStringT<60>());
}

NFileSelector::~NFileSelector()
{
    OnFolderChange.RemovePendingEvents();
    OnFileSelect.RemovePendingEvents();
    OnFileExecute.RemovePendingEvents();
    // The children outlive this part of the object while the control tree is destroyed.
    if (directoryTree != nullptr)
    {
        directoryTree->OnSelect.Delete(this);
        directoryTree->OnSelect.Delete(&OnFolderChange);
    }
    if (fileList != nullptr)
    {
        fileList->OnLeftDoubleClick.Delete(this);
        fileList->OnLeftClick.Delete(this);
        fileList->OnSelect.Delete(this);
    }
    for (NButton* button : {previousButton, randomButton, nextButton})
        if (button != nullptr)
            button->OnClick.Delete(this);
}

void NFileSelector::BuildNavigationButtons()
{
    auto* const top = new NLayoutTop(*fileList);
    new NLayoutOccupyBorder(*fileList, 0, 5, 0, 0);
    previousButton = MakeNavigationButton(*fileList, "Previous", NStdIcon::kLefttriangle);
    randomButton = MakeNavigationButton(*fileList, "Random", NStdIcon::kRandomize);
    nextButton = MakeNavigationButton(*fileList, "Next", NStdIcon::kRighttriangle);
    top->Add(*previousButton);
    top->Add(*randomButton);
    top->Add(*nextButton);
    previousButton->tags.SetValue(kStepProperty, -1);
    nextButton->tags.SetValue(kStepProperty, 1);
    previousButton->OnClick.Add(this, &NFileSelector::OnNextFile);
    nextButton->OnClick.Add(this, &NFileSelector::OnNextFile);
    randomButton->OnClick.Add(this, &NFileSelector::OnRandomFile);
}

// ---- folder and file ----

NStringT<60> NFileSelector::GetFolderPath() const
{
    return directoryTree->GetPath(directoryTree->selectedItem);
}

NStringT<60> NFileSelector::GetCurrentFileName() const
{
    int const row = fileList->GetSelected();
    if (row < 0 || row >= fileList->GetList().GetCount())
        return NStringT<60>();
    return fileList->GetList()[row]->name;
}

void NFileSelector::SelectFileRow(NStringT<60> const& fileName)
{
    NFileListBoxList& rows = fileList->GetList();
    for (int i = 0; i < rows.GetCount(); ++i)
        if (rows[i]->Compare(fileName) == 0)
        {
            fileList->SetSelectedOnly(i, 0);
            return;
        }
}

void NFileSelector::ReloadFileList(NStringT<60> const& fileName)
{
    NStringT<60> const folder = GetFolderPath();
    if (NFile::IsPathAccessible(folder, 1))
    {
        fileList->SetEnabled(1);
        fileList->SetPath(folder, filter);
        if (!fileName.IsEmpty())
            SelectFileRow(fileName);
        return;
    }
    fileList->SetEnabled(0);
    fileList->GetList().Clear();
    fileList->Actualise();
}

void NFileSelector::SetRootPath(NStringT<60> const& path, char captionFromPath)
{
    if (directoryTree->root != nullptr && SameText(directoryTree->GetRootPath(), path))
        return;
    directoryTree->SetRootPath(path, 0, captionFromPath);
    ReloadFileList(NStringT<60>());
}

void NFileSelector::SetSubPath(NStringT<60> const& subPath, NStringT<60> const& fileName)
{
    NDirectoryTreeControl& tree = *directoryTree;
    NStringT<60> const current = tree.selectedItem != nullptr ? tree.selectedItem->GetSubPath() : NStringT<60>();
    if (SameText(current, subPath))
    {
        SelectFileRow(fileName);
        return;
    }
    if (NDirectoryTreeDynamic* const node = tree.GetSubPathItem(subPath, 1))
    {
        for (NDirectoryTreeDynamic* up = node->parent; up != nullptr; up = up->parent)
            up->state |= NListItemState::Open;
        tree.Actualise();
        tree.EnsureVisible(node);
        if (tree.selectedItem != node)
        {
            // Directly, without the tree's OnSelect: the list is refilled below anyway.
            tree.selectedItem = node;
            tree.EnsureVisible(node);
            tree.Invalidate();
        }
    }
    ReloadFileList(fileName);
}

void NFileSelector::SetFilePath(NStringT<60> const& path)
{
    NStringT<60> folder = path;
    NStringT<60> file;
    if (!NFile::IsDirectory(path, 1))
    {
        file = NPathFormat<0>::ExtractFileName(path);
        folder = NPathFormat<0>::ExtractPath(path);
    }
    SetSubPath(NPathFormat<0>::GetRelativePath(folder, directoryTree->GetRootPath()), file);
}

void NFileSelector::SetFilter(NFileFilter const* newFilter)
{
    filter = newFilter;
    ReloadFileList(GetCurrentFileName());
}

void NFileSelector::GetFilePathMultiSelect(NStringList& paths) const
{
    NStringT<60> const folder = GetFolderPath();
    NFileListBoxList& rows = fileList->GetList();
    bool appended = false;
    for (int i = 0; i < rows.GetCount(); ++i)
        if ((fileList->GetItemState(i) & NListItemState::Selected) != 0)
        {
            paths.Add(NPathFormat<0>::AppendPath(folder, rows[i]->name));
            appended = true;
        }
    if (appended)
        return;
    NStringT<60> const name = GetCurrentFileName();
    if (!name.IsEmpty())
        paths.Add(NPathFormat<0>::AppendPath(folder, name));
}

// ---- virtual operations ----

void NFileSelector::InitializeControl()
{
    NControl::InitializeControl();
    directoryTree->colorize = colorize;
    fileList->colorize = colorize;
}

void NFileSelector::GetHelpInfo(NXmlItem& item)
{
    NControl::GetHelpInfo(item);
    item.SetAttribute(HelpInfoControlName, NStringT<60>("File selector"));
    item.SetAttribute(HelpInfoControlAttribute,
                      NStringT<60>("File selector contains a directory tree that you use to move across the file "
                                   "system. The range of the tree is often limited to a sub-tree, so that you see "
                                   "only the folders that matter for the task at hand. The list next to the tree "
                                   "shows the files that the selected folder contains. Drag the splitter between "
                                   "the two of them to change their widths."));
}

int NFileSelector::AcceptFiles(NStringList& files)
{
    if (files.GetCount() == 0 || !IsEnabled())
        return 0;
    try
    {
        SetFilePath(files[0]);
        return 1;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NFATALEXCEPTION(NStringT<60>(NStringT<60>::Format(NStringT<60>("SYSTEM EXCEPTION! {0}"))
                                         .arg(NStringT<60>("NFileSelector::AcceptFiles"))));
    }
    return 0;
}

void NFileSelector::LoadState(NXmlItem& item)
{
    // The folder decides what the list holds, so it is restored before the list's rows.
    bool const listSaves = fileList->HasB(kEnableSaveState);
    fileList->SetB(kEnableSaveState, false);
    NControl::LoadState(item);
    fileList->SetB(kEnableSaveState, listSaves);

    ReloadFileList(NStringT<60>());

    bool const treeSaves = directoryTree->HasB(kEnableSaveState);
    directoryTree->SetB(kEnableSaveState, false);
    NControl::LoadState(item);
    directoryTree->SetB(kEnableSaveState, treeSaves);
}

// ---- handlers ----

void NFileSelector::OnTreeSelChange(NOnNotifyParams&)
{
    ReloadFileList(NStringT<60>());
}

void NFileSelector::OnFileDblClickHandler(NOnNotifyParams&)
{
    int const row = fileList->GetSelected();
    if (row < 0 || row >= fileList->GetCount())
        return;
    OnFileExecute.Execute(NEventProcessor::Global, NOnNotifyParams(static_cast<NControl*>(this), 0));
}

void NFileSelector::OnFileDblClickHandler(NOnClickParams&)
{
    NOnNotifyParams params(fileList, 0);
    OnFileDblClickHandler(params);
}

void NFileSelector::OnFileClickHandler(NOnClickParams& params)
{
    NOnNotifyParams forwarded(params.control, 0);
    forwarded.processor = params.processor;
    OnFileSelect.OnEvent(forwarded);
}

void NFileSelector::RaiseStepNotifications()
{
    NOnNotifyParams const params(static_cast<NControl*>(this), 0);
    OnChange.Execute(NEventProcessor::Global, params);
    OnFileExecute.Execute(NEventProcessor::Global, params);
}

void NFileSelector::StepBy(NControl* sender)
{
    if (fileList->itemProvider == nullptr)
        return;
    int const count = fileList->GetCount();
    if (count < 2)
        return;
    int64_t row = int64_t(fileList->GetSelected()) + StepOf(sender);
    if (row > count - 1)
        row = count - 1;
    if (row < 0)
        row = 0;
    fileList->SetSelected(NTypeStorage<int, int>(int(row)), 0);
    RaiseStepNotifications();
}

void NFileSelector::OnNextFile(NOnNotifyParams& params)
{
    StepBy(params.GetControl());
}

void NFileSelector::OnNextFile(NOnClickParams& params)
{
    StepBy(params.control);
}

void NFileSelector::OnRandomFile(NOnNotifyParams&)
{
    int const count = fileList->GetCount();
    if (count < 2)
        return;
    uint32_t const r = NRandT<NRandBase, unsigned int>::Global.Get();
    int const row = int(r % uint32_t(count));
    fileList->SetSelected(NTypeStorage<int, int>(row), 1);
    RaiseStepNotifications();
}

void NFileSelector::OnRandomFile(NOnClickParams& params)
{
    NOnNotifyParams forwarded(params.control, 0);
    OnRandomFile(forwarded);
}
