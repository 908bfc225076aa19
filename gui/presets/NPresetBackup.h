#pragma once

// Every preset store of a data folder saved into one large resource library, and put back from
// one. The window's backup buttons ask for the files and show the reports; the file work lives
// here so that it runs without a window. Main thread (the merge goes through the registered
// preset store); may allocate, read and write files.

#include "base/strings/NString.h"
#include "base/strings/NStringList.h"

class NPresetBackup
{
public:
    // The backup file type.
    static char const* const FileTypeDescription; // "Preset backup files"
    static char const* const FileExtension;       // "presetbackup"
    // The definition's root item.
    static char const* const RootName; // "PresetBackup"
    // Below the data folder: the old files that a restore merged into.
    static char const* const SafetyFolder; // "PRESETBACKUP"

    // Writes every ".presets" file below dataFolder (paths relative to it, "/" between folder
    // names) but those below SafetyFolder into a new library at path, which is replaced only
    // when the library is complete. Returns the listed paths. Raises the listing's, the files'
    // and the writer's errors; the file at path is then as it was.
    static NStringList Write(NStringT<60> const& dataFolder, NStringT<60> const& path);
    // "Backup has been successful, processed {0} preset files:\n\n{1}".
    static NStringT<60> BackupReport(NStringList const& paths);

    struct Report
    {
        // Each restored item's path, after the legacy renaming, in the library's order.
        NStringList processed;
        // Files written new, merged with changes or replaced.
        int written = 0;
        // One line per refused or failed item.
        NStringT<60> errors;

        // The text the window shows.
        NStringT<60> GetText() const;
    };

    // Restores the library at path into dataFolder. A backup is untrusted: only paths of
    // ".presets" files that lie below dataFolder, outside SafetyFolder, without passing a
    // symbolic link are accepted, and every item is checked and read before anything is
    // written. Refused and failed items go to the report (among them a file to merge that
    // inflates beyond what a store may hold); the others are written as stored when new, else
    // merged by name after a copy of the old file below SafetyFolder. Raises "Resource
    // library file is corrupt." (and the library reader's other errors) with nothing written.
    static Report Restore(NStringT<60> const& path, NStringT<60> const& dataFolder);

    // The path a stored path is restored under (legacy "Xpresets.xml" becomes "X.presets"),
    // or empty when it is refused.
    static NStringT<60> GetRestorePath(NStringT<60> const& storedPath);

    // Largest stored file, and all stored files together, that a restore reads.
    static constexpr long long kMaxFileSize = 64LL << 20;
    static constexpr long long kMaxTotalSize = 256LL << 20;
};
