#pragma once

#include <cstdint>

#include "base/core/NFileDescriptor.h"
#include "base/strings/NString.h"
#include "base/strings/NStringList.h"

class NDateTime;
class NFileFilterBase;
class NFilePlaces;

// The static file-system operations of the whole system. Every path is
// normalised with NPathFormat<0>::GetCorrectPath before the system sees it;
// messages name the path as the caller gave it. Failures raise NException with
// code 0; the operations that only ask (existence, kind, size) answer false or
// -1 instead. No lock: any thread, though this system calls them from the main
// thread. Everything here may allocate.
class NFile
{
public:
    // ---- existence and kind; the flag is accepted and ignored ----

    // True for a file or a folder. An empty path names nothing.
    static char Exists(NStringT<60> const& path, char flag = 0);
    // True when something exists there and it is not a folder.
    static char IsFile(NStringT<60> const& path, char flag = 0);
    // True when a folder exists there; a trailing "/" still names the folder.
    static char IsDirectory(NStringT<60> const& path, char flag = 0);
    // Same answer as IsDirectory.
    static char IsPathAccessible(NStringT<60> const& path, char flag = 0);
    // True when the name starts with "."; the folder is not consulted.
    static char IsHidden(NStringT<60> const& folder, NStringT<60> const& name);

    // ---- size, times, permissions ----

    // Length in bytes; -1 when the file cannot be opened for reading.
    static long long GetFileSize(NStringT<60> const& path);
    // Fills the times that are asked for (UTC); each pointer may be null. The
    // sub-second field stays as the caller set it. Raises
    // "Cannot retrieve file time of  \"{0}\"." for a path that does not resolve.
    static void GetFileTime(NStringT<60> const& path, NDateTime* creation, NDateTime* modification, NDateTime* access);
    // Sets the access mode to the low 16 bits of mode (owner and group stay).
    // Nothing happens when the path does not resolve; raises
    // "Cannot change file attributes for \"{0}\"." when the change is refused.
    static void SetFilePermissions(NStringT<60> const& path, int mode);

    // ---- moving, deleting, creating, copying ----

    // Moves a file or folder, also to another folder or volume. An existing
    // target is never replaced. Raises "Could not rename file \"{0}\" to \"{1}\".".
    static void Rename(NStringT<60> const& source, NStringT<60> const& target);
    // Deletes a file; raises "There is no file \"{0}\"." for anything else.
    static void DeleteFile(NStringT<60> const& path);
    // Deletes a file, or a folder with all it holds (links are removed, never
    // followed). Raises "Could not delete object \"{0}\".".
    static void Delete(NStringT<60> const& path);
    // One folder whose parent exists; the mode follows the process's umask.
    // Raises "Could not create path \"{0}\".".
    static void CreateDir(NStringT<60> const& path);
    // The folder and every missing parent. Raises "Could not create path \"{0}\"."
    // naming the caller's path; folders made before the failure stay.
    static void CreatePath(NStringT<60> const& path);
    // Copies one file's bytes through a 64 KiB buffer; the copy gets the
    // source's mode, reduced by the umask. Open failures raise the file
    // stream's exception.
    static void CopyFile(NStringT<60> const& source, NStringT<60> const& target);
    // A file, or a folder tree copied entry by entry.
    static void Copy(NStringT<60> const& source, NStringT<60> const& target);

    // ---- listings ----

    // Told the path of each folder just before it is listed; false skips
    // that folder and everything below it.
    class GetFileListProgress
    {
    public:
        virtual ~GetFileListProgress() = default;
        virtual char OnFolder(NStringT<60> const& path) = 0;
    };

    // Walks the entries of one folder. The root and the users' folder get
    // entries of their own (the usual places) after the folder's own entries.
    // One thread per iterator; does file I/O.
    class Iterator
    {
    public:
        // The filter is not owned and may be null; folders are never filtered.
        Iterator(NStringT<60> const& path, char listFolders, char listFiles, NFileFilterBase const* filter);
        // As above, with the places of the given layout instead of the system's.
        Iterator(NStringT<60> const& path, char listFolders, char listFiles, NFileFilterBase const* filter,
                 NFilePlaces const& places);
        ~Iterator();
        Iterator(Iterator const&) = delete;
        Iterator& operator=(Iterator const&) = delete;

        // True with the next entry filled in; false at the end and on
        // every call after it. Pass the same entry each time.
        char GetNext(NFileDescriptor& entry);

        NStringT<60> path;
        char listFolders = 0;
        char listFiles = 0;
        NFileFilterBase const* filter = nullptr;
        int32_t addedIndex = -1;
        int32_t mode = 0;
        void* platformIterator = nullptr;
        char volumeList = 0;
        int32_t yieldedCount = 0;
        // The last disk entry was a link; listings do not descend through links.
        char entryIsLink = 0;

    private:
        void Open(NFilePlaces const& places);
        char NextPlatformEntry(NFileDescriptor& entry);

        NFilePlaces const* places = nullptr;
    };

    // Appends the names under path to list (relative to base when base is not
    // empty, else full paths), optionally recursive and filtered, then sorts
    // the whole list alphanumerically. A file path gives itself, unsorted.
    // Never raises on account of the file system.
    static void GetFileList(char listFolders, char listFiles, NStringT<60> base, NStringT<60> path, char recursive,
                            NStringList& list, NFileFilterBase const* filter, GetFileListProgress* progress);
    // Lists one folder (and, recursive, its sub-folders) with entries named
    // prefix + "/" + name. Failures end this folder's listing quietly.
    static void GetFileListRecursed(char listFolders, char listFiles, NStringT<60> const& path,
                                    NStringT<60> const& prefix, char recursive, NStringList& list,
                                    NFileFilterBase const* filter, GetFileListProgress* progress);
    // Full paths of the mounted volumes, sorted. Never raises.
    static void GetDriveList(NStringList& list);

    // ---- system folders and named files ----

    // The fixed table of folders the file code needs, built once per process.
    class SystemPath
    {
    public:
        enum Enum : int
        {
            SharedData = 0,
            UserData = 1,
            Home = 2,
            SharedDocuments = 3,
            Documents = 4,
            Applications = 5,
            SystemLibrary = 6,
            SharedMenu = 7,
            UserMenu = 8,
            SharedMenu2 = 9,
            UserMenu2 = 10,
            Desktop = 11,
            Desktop2 = 12,
            SharedLib = 13,
            SharedLib2 = 14,
            Fonts = 15,
            Downloads = 16,
            Music = 17,
            Movies = 18,
            Pictures = 19,
            Temporary = 20,
            Logs = 21,
            Count = 22
        };
        // Any thread. The folder's path (index 0 to 21); the folder exists
        // afterwards. Raises CreatePath's error when it cannot be made, and
        // "Index out of range." for an index outside the table.
        static NStringT<60> Get(Enum index);
        // Any thread. The same path without creating the folder; "" for an index
        // outside the table. Never raises.
        static NStringT<60> Peek(Enum index);
    };

    // Any thread. A file of that name in the log folder; nothing is created.
    static NStringT<60> GetLogPath(NStringT<60> const& name);
    // Main thread (flag 0 advances the global generator without a lock).
    // A new, empty file in the shared data folder, made exclusively and
    // readable by its owner only, named base "tmp" + number + extension; its
    // name is returned. The fixed-name form (flag set) reuses "tmp" +
    // extension, then numbered names, removing an old file of that name only
    // when it is the caller's own regular file.
    static NStringT<60> GetTemporaryFileName(char fixedName, NStringT<60> const& extension);

    // ---- handing things to the rest of the computer ----

    // Folders and bundles are opened by the desktop; anything else is started
    // as a program with the arguments (never through a shell). With wait, the
    // child's wait status. Raises "Could not execute file \"{0}\".".
    static int ExecuteFile(NStringT<60> path, NStringList const* arguments, NStringT<60> const& workingFolder,
                           char wait);
    // Opens an address (a path beginning with "/" as a local file) in the
    // user's default program. Failures are silent.
    static void ExecuteWWW(NStringT<60> const& address);
    // A new mail to the address, with the subject when it is not empty.
    static void ExecuteMail(NStringT<60> const& address, NStringT<60> const& subject);
    // Shows the path in the desktop's file browser and waits for the opener.
    static void ExecuteBrowser(NStringT<60> const& path);

    // ".directoryicon": a folder's own icon file.
    static char const* const DirectoryIconFileName;

    // Extensions of the static file filters, ";"-separated. Built at load,
    // read-only afterwards: any thread may read them.
    static NStringT<60> const AudioFileMask;
    static NStringT<60> const ImageFileMask;
    static NStringT<60> const TextFileMask;
};
