// Every store of the per-user data folder saved into one file, and restored from it.

#include "base/core/NException.h"
#include "base/core/NFileFilter.h"
#include "base/core/NSet.h"
#include "params/values/NContent.h"
#include "gui/lists/NFileDialog.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/menus/NWaitCursor.h"
#include "gui/presets/NPresetBackup.h"
#include "gui/presets/NPresetStoreItems.h"
#include "gui/presets/NPresetTreeControl.h"
#include "gui/presets/NPresetWindow.h"
#include "gui/widgets/NEditTextDialog.h"
#include "system/files/NFile.h"

namespace
{
// The option set the file window is opened with.
constexpr short kDialogOptions = 0x3E;

// The chosen file; empty when the window was cancelled.
NStringT<60> AskForBackupFile(NControl& parent, char save, NStringT<60> const& title)
{
    NFileFilter filter;
    filter.Add(NStringT<60>(NPresetBackup::FileTypeDescription), NStringT<60>(NPresetBackup::FileExtension));
    NFileDialog dialog(parent, NStringT<60>("BackupPresets"), save, title, filter, NStringT<60>("/"),
                       NSet<short>(kDialogOptions));
    if (dialog.DoModal() != NModalValue::kOk)
        return {};
    return dialog.GetChosenPath();
}

void ShowError(NControl& parent, NException const& e)
{
    NShowError(parent, NContent(e.message, NSet<char>()), NStringT<60>());
}
} // namespace

void NPresetManager::NPresetWindow::OnBackup(NOnNotifyParams&)
{
    NStringT<60> const path = AskForBackupFile(*this, 1, NPresetWithPublisher("Backup presets for all {0} software"));
    if (path.IsEmpty())
        return;
    NStringList paths;
    try
    {
        NWaitCursor wait;
        NWaitCursor::SetWait();
        paths = NPresetBackup::Write(NFile::SystemPath::Get(NFile::SystemPath::UserData), path);
    }
    catch (NException const& e)
    {
        ShowError(*this, e);
        return;
    }
    NShowEditTextMultiLineReadOnly(*this, NStringT<60>("Backup"), NPresetBackup::BackupReport(paths));
}

void NPresetManager::NPresetWindow::OnBackupRestore(NOnNotifyParams&)
{
    NStringT<60> const path =
        AskForBackupFile(*this, 0, NPresetWithPublisher("Restore presets from backup for all {0} software"));
    if (path.IsEmpty())
        return;
    NStringT<60> const question = NPresetWithPublisher(
        "Are you sure you want to replace all preset files for every {0} software with the contents of the backup?");
    // Every store may change: only an explicit "Yes" goes on.
    if (!NShowYesNo(*this, NContent(question, NSet<char>()), 0, NStringT<60>()))
        return;
    NPresetBackup::Report report;
    bool failed = false;
    try
    {
        NWaitCursor wait;
        NWaitCursor::SetWait();
        report = NPresetBackup::Restore(path, NFile::SystemPath::Get(NFile::SystemPath::UserData));
    }
    catch (NException const& e)
    {
        ShowError(*this, e);
        failed = true;
    }
    if (!failed)
        NShowEditTextMultiLineReadOnly(*this, NStringT<60>("Restore from backup"), report.GetText());
    // The window's own store may be one of the restored files, and one restored as stored may
    // hold what the tree cannot show (a folder without a name): the user is told, and the tree
    // is left at what could be built, its root selected.
    try
    {
        Manager.LoadXMLForced();
    }
    catch (NException const& e)
    {
        ShowError(*this, e);
    }
    ReloadTreeShowingFailure();
}
