// A folder of presets written to and read from a file, to move it between machines.

#include <memory>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NFileFilter.h"
#include "base/streams/NFileStream.h"
#include "base/strings/NStringFormatter.h"
#include "base/strings/NStringList.h"
#include "base/xml/NXmlItem.h"
#include "gui/basics/NControlContent.h"
#include "gui/lists/NDirectoryDialog.h"
#include "gui/lists/NFileDialog.h"
#include "gui/menus/NMessageDialogWindow.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/presets/NPresetStore.h"
#include "gui/presets/NPresetStoreItems.h"
#include "gui/presets/NPresetTreeControl.h"
#include "gui/presets/NPresetWindow.h"
#include "gui/widgets/NEdit.h"
#include "system/files/NFile.h"

namespace
{
[[noreturn]] void Raise(char const* message)
{
    throw NException(NStringT<60>(), NStringT<60>(message), 0);
}

NFileFilter FolderFileFilter()
{
    NFileFilter filter;
    filter.Add(NStringT<60>("Preset files"), NStringT<60>("npresets"));
    return filter;
}

void ShowError(NControl& parent, NException const& failure)
{
    NShowError(parent, NContent(failure.message, NSet<char>()), NStringT<60>());
}

// The folder item of the tree's selected node. The nodes are rebuilt first when the store was
// read again since they were made (their items are gone then); the selection is kept by name.
NXmlItem& ExchangeFolder(NPresetManager::NPresetWindow& window)
{
    NPresetManager::NPresetTree* const node = window.RebuildTreeIfReloaded(window.Tree->selectedItem);
    if (node == nullptr)
        Raise(kFolderChangedElsewhere);
    return node->item != nullptr ? *node->item : window.Manager.Root;
}

// An attribute given twice on one item says two things at once, and the store could not
// read back what it holds: the first one stands, as every lookup reads it.
void DropRepeatedAttributes(NXmlItem& item)
{
    for (NAttribute* a = item.attributes.first; a != nullptr; a = a->next)
    {
        NAttribute* b = a->next;
        while (b != nullptr)
        {
            NAttribute* const following = b->next;
            if (b->name.Compare(a->name) == 0)
                item.attributes.Delete(b, 0);
            b = following;
        }
    }
}

// Keeps what a store may hold: presets (whole) and named folders, whose children are kept
// by the same rule. Everything else of an untrusted document goes, and so do the names the
// folder operations refuse: an empty folder name, and a "~" in any name, which would split
// the path IDs below it.
void KeepStoreItems(NXmlItem& folder)
{
    NXmlItem* c = folder.children.first;
    while (c != nullptr)
    {
        NXmlItem* const next = c->next;
        if (NPresetIsNamed(*c, "Directory") && c->HasAttribute("Name"))
        {
            NStringT<60> const name = c->GetAttribute("Name", NStringT<60>());
            if (name.IsEmpty() || NPresetHasTilde(name))
                c->Delete();
            else
            {
                DropRepeatedAttributes(*c);
                KeepStoreItems(*c);
            }
        }
        else if (!NPresetIsNamed(*c, "preset") || NPresetHasTilde(c->GetAttribute("name", NStringT<60>())))
            c->Delete();
        else
            DropRepeatedAttributes(*c);
        c = next;
    }
}

// The document of a folder file reduced to what a store may hold; raises for a file that is
// not one (unreadable, too large, or holding neither presets nor named folders).
void ReadFolderFile(NStringT<60> const& path, NXmlItem& document)
{
    // Larger files are refused before they are read, and what a file inflates to is bounded
    // the same way.
    if (NFile::GetFileSize(path) > kPresetMaxDocumentSize)
        Raise("Invalid file contents.");
    NFileStream file(path, NSet<unsigned char>(NFileStream::ModeRead));
    NPresetLoadUntrusted(file, document);
    KeepStoreItems(document);
    if (document.children.first == nullptr)
        Raise("Invalid file contents.");
}

NStringT<60> Trimmed(NStringT<60> text)
{
    text.CutOffFromBeginningT(NStringT<60>::CutOffClassificators::Whitespace());
    text.CutOffFromEndT(NStringT<60>::CutOffClassificators::Whitespace());
    return text;
}

// Puts the text in front of the information of every preset of the document.
void PrefixInformation(NXmlItem& folder, NStringT<60> const& text)
{
    for (NXmlItem* c = folder.children.first; c != nullptr; c = c->next)
    {
        if (NPresetIsNamed(*c, "Directory"))
            PrefixInformation(*c, text);
        else if (NPresetIsNamed(*c, "preset"))
        {
            NStringT<60> info(text);
            info << c->GetAttribute("info", NStringT<60>());
            c->SetAttribute("info", NVariant(Trimmed(info)));
        }
    }
}

NStringT<60> Counted(char const* pattern, int count)
{
    return NStringT<60>(NStringT<60>::Format(NStringT<60>(pattern)).arg(static_cast<long long>(count)));
}
} // namespace

void NPresetManager::NPresetWindow::OnExportDirectory(NOnNotifyParams&)
{
    if (Tree == nullptr || Tree->selectedItem == nullptr)
        return;
    NFileFilter const filter = FolderFileFilter();
    NStringT<60> file;
    {
        NFileDialog dialog(*this, NStringT<60>("ExportPresets"), 1, NStringT<60>("Export a preset directory"), filter,
                           NStringT<60>("/"), NSet<short>(short(62)));
        if (dialog.DoModal() != NModalValue::kOk)
            return;
        file = dialog.GetChosenPath();
    }
    try
    {
        // The whole document is made before the file is touched, and replaces it only when
        // complete.
        ExchangeFolder(*this).SaveNBX(file, 1);
    }
    catch (NException const& failure)
    {
        ShowError(*this, failure);
    }
}

void NPresetManager::NPresetWindow::OnImportDirectory(NOnNotifyParams&)
{
    if (Tree == nullptr || Tree->selectedItem == nullptr)
        return;
    NFileFilter const filter = FolderFileFilter();
    NStringT<60> file, text;
    {
        NFileDialog dialog(*this, NStringT<60>("ExportPresets"), 0, NStringT<60>("Import a preset directory"), filter,
                           NStringT<60>("/"), NSet<short>(short(62)));
        auto* const info = new NEditMultiLine(*dialog.customPanel, NStringT<60>("Info"), NStringT<60>());
        info->SetCaption(NStringT<60>("Add text to information"), NCaptionType::kSmall);
        info->minimalClientSize.y = 100;
        dialog.customPanel->SetClientLayout(info);
        if (dialog.DoModal() != NModalValue::kOk)
            return;
        file = dialog.GetChosenPath();
        text = info->GetText();
    }

    // A file that is no folder file is refused before anything is asked or changed.
    NXmlItem document;
    try
    {
        ReadFolderFile(file, document);
    }
    catch (NException const& failure)
    {
        ShowError(*this, failure);
        return;
    }

    int const answer = NShowWindowWith3Buttons(
        *this,
        NContent("Do you want to replace the contents of the selected folder or add the imported presets next to "
                 "existing presets?",
                 NSet<char>(char(24))),
        NContent("Add", NSet<char>(char(24))), NContent("Replace", NSet<char>(char(24))),
        NContent("Cancel", NSet<char>(char(24))), 2, NStringT<60>());
    if (answer != 1 && answer != 2)
        return;

    try
    {
        if (!text.IsEmpty())
            PrefixInformation(document, text);
        NXmlItem& folder = ExchangeFolder(*this);
        // The result is built aside and swapped in whole: a failure on the way leaves the
        // folder as it was.
        NXmlItem result(folder);
        int count = 0;
        if (answer == 2)
        {
            NPresetStore::CheckNestingDepth(folder, NPresetStore::NestingDepth(document));
            result.DeleteAllSubItems();
            result.DuplicateHierarchy(document, nullptr);
            count = result.GetSubItemCountRecursive(NStringT<60>("preset"));
        }
        else
        {
            NPresetStore::CheckNestingDepth(folder, NPresetStore::NestingDepth(document));
            count = NPresetManager::Merge(result, document, -1, 2, 0, 0);
        }
        folder = result;
        if (Manager.IsBound())
            Manager.SaveXML();
        ReloadTree();
        // Told only once it is stored: a save that fails is reported instead.
        NShowInfo(*this,
                  NContent(Counted(answer == 2 ? "The contents have been replaced with {0} new presets."
                                               : "{0} new presets have been added.",
                                   count),
                           NSet<char>()),
                  NStringT<60>());
    }
    catch (NException const& failure)
    {
        Recover(failure.message);
    }
}

void NPresetManager::NPresetWindow::OnImportDirectoryAll(NOnNotifyParams&)
{
    if (Tree == nullptr || Tree->selectedItem == nullptr)
        return;
    try
    {
        NStringT<60> chosen;
        {
            NDirectoryDialog dialog(*this, NStringT<60>("ImportAllFiles"),
                                    NStringT<60>("Import all files from a directory"), NStringT<60>("/"), 1);
            if (dialog.DoModal() == NModalValue::kOk)
                chosen = dialog.GetChosenPath();
        }
        if (!chosen.IsEmpty())
        {
            NFileFilter const filter = FolderFileFilter();
            NStringList files;
            NFile::GetFileList(0, 1, NStringT<60>(), chosen, 1, files, &filter, nullptr);
            NXmlItem& folder = ExchangeFolder(*this);
            // Each file is merged into a copy that replaces the result only when the whole
            // file went in: a file that fails adds nothing. Its error waits until the result
            // is stored: a message's modal loop may read the store again, and the folder
            // must not change under the merge.
            auto result = std::make_unique<NXmlItem>(folder);
            int total = 0;
            std::vector<NException> failures;
            for (int i = 0; i < files.GetCount(); ++i)
            {
                try
                {
                    NXmlItem document;
                    ReadFolderFile(files[i], document);
                    NPresetStore::CheckNestingDepth(folder, NPresetStore::NestingDepth(document));
                    auto trial = std::make_unique<NXmlItem>(*result);
                    total += NPresetManager::Merge(*trial, document, -1, 2, 1, 0);
                    result = std::move(trial);
                }
                catch (NException const& failure)
                {
                    failures.push_back(failure);
                }
            }
            folder = *result;
            if (Manager.IsBound())
                Manager.SaveXML();
            ReloadTree();
            for (NException const& failure : failures)
                ShowError(*this, failure);
            NShowInfo(*this, NContent(Counted("{0} new presets have been added.", total), NSet<char>()),
                      NStringT<60>());
            return;
        }
        if (Manager.IsBound())
            Manager.SaveXML();
        ReloadTree();
    }
    catch (NException const& failure)
    {
        Recover(failure.message);
    }
}
