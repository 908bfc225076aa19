// The store file of a preset manager: its names and places, loading with the change test and the
// fallbacks, and the save step that every edit ends with.
//
// Damaged state. A store file that exists but cannot be read (it cannot be opened or read, or
// its bytes are no document) is never replaced by anything: the tree is left empty (only the
// root named "<base>presets" with the preset flag), DamagedError holds the load's error naming
// the file, no legacy or factory file is read in its place, and every save step raises that
// error, so the file keeps its bytes for the user or a restore to repair. LoadXMLForced raises
// it too. The state ends only when the file changes on disk (size, modification time, device
// or inode differ: it is read again) or disappears (the fallbacks apply again). When the
// system rather than the file failed (no descriptors left, an I/O error, no permission) no
// stamp is kept, so the next load tries the file again.
//
// A save writes only a tree read for the current binding from the path it names: after
// Initialize with another name, or when the path moved, it reads the file and refuses.
//
// Concurrency. Several managers, in this process or others, may share one store file. A load
// remembers the identity of the file it read (fstat of the descriptor it read from: size,
// modification time, device, inode); every replacing save makes a new inode, so a rewrite with
// equal size and time still shows. Writes take an advisory flock(LOCK_EX) on "<store>.lock"
// beside the store (made when missing and never deleted, since another instance may hold it),
// and under it compare the file with what the tree was read from: when another instance has
// saved since, nothing is written, the tree is reloaded and the edit is refused with "The
// preset file {0} has been changed by another instance; please repeat the operation.". The
// file itself is replaced by a rename of a complete, synced temporary file in the same folder,
// so readers never see half a store; a writer killed midway leaves at most a temporary file,
// which nothing reads, and its lock goes with it. A save waits about 2 s for another
// instance's save, then gives up with an error and writes nothing. The packed rewrite after a
// load takes the same way and is simply left out when the file changed meanwhile.

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/paths/NPathFormat.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/presets/NPresetStore.h"
#include "gui/presets/NPresetStoreItems.h"
#include "system/files/NDataPaths.h"
#include "system/module/NModule.h"

namespace
{
// How long a save waits for another instance's save: tries of 10 ms, about 2 s in all.
constexpr int kLockTries = 200;

// What a file is, as one stat or fstat sees it. A missing file has no inode.
struct FileStamp
{
    bool exists = false;
    int64_t size = -1;
    NDateTime time;
    uint64_t device = 0;
    uint64_t inode = 0;
};

std::string SystemBytes(NStringT<60> const& path)
{
    NBuffer const bytes = NPathFormat<0>::GetCorrectPath(path).GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}

NDateTime ToDateTime(struct timespec const& when)
{
    NDateTime result;
    time_t const seconds = when.tv_sec;
    struct tm parts;
    if (::gmtime_r(&seconds, &parts) == nullptr)
        return result;
    result.year = int16_t(parts.tm_year + 1900);
    result.month = int8_t(parts.tm_mon + 1);
    result.day = int8_t(parts.tm_mday);
    result.hour = int8_t(parts.tm_hour);
    result.minute = int8_t(parts.tm_min);
    result.second = int8_t(parts.tm_sec);
    result.fraction = int32_t(when.tv_nsec / 1000);
    return result;
}

FileStamp StampOf(struct stat const& info)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.size = S_ISREG(info.st_mode) ? int64_t(info.st_size) : -1;
    stamp.time = ToDateTime(info.st_mtim);
    stamp.device = uint64_t(info.st_dev);
    stamp.inode = uint64_t(info.st_ino);
    return stamp;
}

FileStamp Probe(NStringT<60> const& path)
{
    if (path.IsEmpty())
        return FileStamp();
    struct stat info;
    if (::stat(SystemBytes(path).c_str(), &info) != 0)
        return FileStamp();
    return StampOf(info);
}

FileStamp CachedStamp(NPresetManager const& manager)
{
    FileStamp stamp;
    stamp.exists = manager.CachedFileInode != 0;
    stamp.size = manager.CachedFileSize;
    stamp.time = manager.CachedFileTime;
    stamp.device = manager.CachedFileDevice;
    stamp.inode = manager.CachedFileInode;
    return stamp;
}

void Remember(NPresetManager& manager, FileStamp const& stamp)
{
    manager.CachedFileSize = stamp.size;
    if (stamp.exists)
        manager.CachedFileTime = stamp.time;
    manager.CachedFileDevice = stamp.device;
    manager.CachedFileInode = stamp.inode;
}

bool SameFile(FileStamp const& a, FileStamp const& b)
{
    if (a.exists != b.exists)
        return false;
    if (!a.exists)
        return true;
    return a.size == b.size && a.time.DateTimeToNanoSeconds() == b.time.DateTimeToNanoSeconds() &&
           a.device == b.device && a.inode == b.inode;
}

// The load's change test: a file that is missing or whose size, time or identity cannot be
// read counts as changed, so fallbacks are read again on every load while no store exists.
bool ChangedSinceLoad(NPresetManager const& manager)
{
    FileStamp const now = Probe(manager.FilePath);
    if (!now.exists || now.size != manager.CachedFileSize)
        return true;
    return !SameFile(now, CachedStamp(manager));
}

void ReportFatal()
{
    NFATALEXCEPTION(
        NStringT<60>(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>("LoadXML test cache"))));
}

NStringT<60> SystemError(int error)
{
    return NStringT<60>(std::strerror(error));
}

[[noreturn]] void Raise(NStringT<60> const& message)
{
    throw NException(NStringT<60>(), message, 0);
}

NStringT<60> RootName(NPresetManager const& manager)
{
    NStringT<60> name(manager.FileBaseName);
    name << NStringT<60>("presets");
    return name;
}

void MakeEmptyTree(NPresetManager& manager)
{
    manager.Root.Clear();
    ++manager.RootGeneration;
    manager.Root.name = RootName(manager);
    manager.Root.marks |= kPresetDocumentMark;
}

// The whole file read through one descriptor, whose fstat is the stamp of exactly these bytes.
// Returns false when nothing is there to open; raises for a file that exists but cannot be
// read: with its stamp when its bytes or its kind are at fault, with none when the system
// failed. Opened without blocking, so a FIFO at the path cannot stall the caller; a regular
// file reads the same either way.
bool ReadWhole(NStringT<60> const& path, NMemoryStream& bytes, FileStamp& stamp)
{
    std::string const name = SystemBytes(path);
    int descriptor;
    do
        descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
    {
        int const error = errno;
        struct stat info;
        if (::stat(name.c_str(), &info) != 0)
            return false;
        // No stamp: the cause may pass (descriptors, I/O, permissions) without the file
        // changing, so the next load must try again.
        Raise(SystemError(error));
    }
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{descriptor};
    struct stat info;
    if (::fstat(descriptor, &info) != 0)
        Raise(SystemError(errno));
    stamp = StampOf(info);
    if (!S_ISREG(info.st_mode))
        Raise(NStringT<60>("Not a regular file."));
    unsigned char chunk[16384];
    for (;;)
    {
        ssize_t const got = ::read(descriptor, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            int const error = errno;
            stamp = FileStamp();
            Raise(SystemError(error));
        }
        if (got == 0)
            break;
        bytes.Write(chunk, got);
    }
    bytes.Seek(0, NStream::FromBeginning);
    return true;
}

NStringT<60> DamagedMessage(NStringT<60> const& path, NStringT<60> const& error)
{
    return NStringT<60>(NStringT<60>::Format("The preset file {0} could not be read: {1}").arg(path).arg(error));
}

// The advisory lock every writer of one store takes on "<store>.lock"; released when it goes.
class StoreLock
{
public:
    explicit StoreLock(NStringT<60> const& storePath)
    {
        NStringT<60> lockPath(storePath);
        lockPath << NStringT<60>(".lock");
        std::string const name = SystemBytes(lockPath);
        do
            descriptor = ::open(name.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        while (descriptor < 0 && errno == EINTR);
        if (descriptor < 0)
        {
            NStringT<60> const reason = SystemError(errno);
            Raise(NStringT<60>(NStringT<60>::Format("The preset file {0} cannot be saved: its lock file {1} cannot be "
                                                    "opened ({2}).")
                                   .arg(storePath)
                                   .arg(lockPath)
                                   .arg(reason)));
        }
        for (int attempt = 0;; ++attempt)
        {
            if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
                return;
            int const error = errno;
            if (error != EWOULDBLOCK && error != EINTR)
            {
                ::close(descriptor);
                Raise(NStringT<60>(NStringT<60>::Format("The preset file {0} cannot be locked for saving ({1}).")
                                       .arg(storePath)
                                       .arg(SystemError(error))));
            }
            if (attempt + 1 >= kLockTries)
            {
                ::close(descriptor);
                Raise(NStringT<60>(NStringT<60>::Format("The preset file {0} is being saved by another instance; "
                                                        "please repeat the operation.")
                                       .arg(storePath)));
            }
            struct timespec const pause = {0, 10 * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
        }
    }
    ~StoreLock()
    {
        ::flock(descriptor, LOCK_UN);
        ::close(descriptor);
    }
    StoreLock(StoreLock const&) = delete;
    StoreLock& operator=(StoreLock const&) = delete;

private:
    int descriptor = -1;
};

enum class WriteResult
{
    Written,
    ChangedOnDisk
};

// The one way the store is written: under the lock, only when the file is still the one the
// tree was read from (readFrom), replaced as a whole. On success the manager remembers the new
// file.
WriteResult WriteGuarded(NPresetManager& manager, FileStamp const& readFrom)
{
    StoreLock const lock(manager.FilePath);
    if (!SameFile(Probe(manager.FilePath), readFrom))
        return WriteResult::ChangedOnDisk;
    manager.Root.SaveNBX(manager.FilePath, 0);
    // Under the lock no other instance writes, so this is the file just written.
    Remember(manager, Probe(manager.FilePath));
    return WriteResult::Written;
}

void CheckBaseName(NPresetManager const& manager)
{
    if (manager.FilePathOverride.IsEmpty())
        NDataPaths::CheckName(manager.FileBaseName);
}
} // namespace

NStringT<60> NPresetStore::GetPresetFileName(NPresetManager const& manager)
{
    if (!manager.FilePathOverride.IsEmpty())
    {
        NStringT<60> const name = NPathFormat<0>::ExtractFileName(manager.FilePathOverride);
        NDataPaths::CheckName(name);
        if (name.IsEmpty())
            Raise(NStringT<60>(NStringT<60>::Format("Invalid file name \"{0}\".").arg(manager.FilePathOverride)));
        return name;
    }
    NStringT<60> name(manager.FileBaseName);
    name << NStringT<60>(".presets");
    NDataPaths::CheckName(name);
    return name;
}

NStringT<60> NPresetStore::GetPresetFilePath(NPresetManager const& manager, char shared)
{
    NStringT<60> const name = GetPresetFileName(manager);
    if (!manager.FilePathOverride.IsEmpty())
        return manager.FilePathOverride;
    return shared ? NModule::GetDataPath_File_Global_RootLevel(name)
                  : NModule::GetDataPath_File_User_RootLevel(name, 0);
}

NStringT<60> NPresetStore::GetPresetFileNamePrev(NPresetManager const& manager)
{
    NStringT<60> name(manager.FileBaseName);
    name << NStringT<60>("presets.xml");
    CheckBaseName(manager);
    return name;
}

NStringT<60> NPresetStore::GetPresetFilePathPrev(NPresetManager const& manager)
{
    if (!manager.FilePathOverride.IsEmpty())
        return NStringT<60>();
    NStringT<60> const name = GetPresetFileNamePrev(manager);
    NDataPaths::CheckName(name);
    return NModule::GetDataPath_File_User_RootLevel(name, 0);
}

namespace
{
enum class StoreRead
{
    Loaded,
    Missing,
    Damaged
};

// Reads the store file into the manager's tree; a file that is there but cannot be read puts
// the manager into the damaged state. A successful read is packed and, when packing changed
// it, written back at once (unless another instance has replaced the file meanwhile).
StoreRead ReadStore(NPresetStore& store, NPresetManager& manager, NStringT<60>& error)
{
    MakeEmptyTree(manager);
    NMemoryStream bytes;
    FileStamp stamp;
    try
    {
        if (!ReadWhole(manager.FilePath, bytes, stamp))
        {
            manager.DamagedError = NStringT<60>();
            Remember(manager, FileStamp());
            return StoreRead::Missing;
        }
        manager.Root.Load(bytes);
    }
    catch (NException const& failure)
    {
        MakeEmptyTree(manager);
        error = DamagedMessage(manager.FilePath, failure.message);
        manager.DamagedError = error;
        // A file that vanished or could not be opened or read has no stamp: it counts as
        // changed next time, while saves stay refused.
        Remember(manager, stamp);
        return StoreRead::Damaged;
    }
    catch (...)
    {
        // Not the file's fault (memory, for one): no half tree may stay for a save to write,
        // and forgetting the file makes the next load read it again and a save refuse.
        MakeEmptyTree(manager);
        Remember(manager, FileStamp());
        throw;
    }
    manager.DamagedError = NStringT<60>();
    manager.Root.marks |= kPresetDocumentMark;
    Remember(manager, stamp);
    if (store.Compress(manager.Root) != 0)
    {
        // The packed form is written for the next reader; if that fails (a read-only folder,
        // another instance's save) the file stays readable as it is and the next save reports.
        try
        {
            WriteGuarded(manager, stamp);
        }
        catch (NException const&)
        {
        }
    }
    return StoreRead::Loaded;
}

// The fallbacks while no store file exists: the legacy file, else the factory copy (whose
// failure is the caller's). Nothing is written back here.
void ReadFallbacks(NPresetStore& store, NPresetManager& manager)
{
    NStringT<60> const legacy = store.GetPresetFilePathPrev(manager);
    if (!legacy.IsEmpty())
    {
        try
        {
            manager.Root.Load(legacy);
            manager.Root.marks |= kPresetDocumentMark;
            return;
        }
        catch (NException const&)
        {
            MakeEmptyTree(manager);
        }
    }
    NStringT<60> const factory = store.GetPresetFilePath(manager, 1);
    if (factory.IsEmpty() || !Probe(factory).exists ||
        NStringT<60>::CompareStringsCS(factory, 0, manager.FilePath, 0, 0x7fffffff) == 0)
        return;
    try
    {
        manager.Root.Load(factory);
    }
    catch (...)
    {
        MakeEmptyTree(manager);
        throw;
    }
    manager.Root.marks |= kPresetDocumentMark;
}
} // namespace

void NPresetStore::LoadXML(NPresetManager& manager)
{
    if (!manager.IsBound())
        return;
    NStringT<60> const previousPath = manager.FilePath;
    manager.FilePath = GetPresetFilePath(manager, 0);
    bool const samePath = NStringT<60>::CompareStringsCS(previousPath, 0, manager.FilePath, 0, 0x7fffffff) == 0;
    // A damaged tree is empty but must not be re-read while its file stays as it is.
    bool const haveTree =
        manager.Root.attributes.count > 0 || manager.Root.children.count > 0 || !manager.DamagedError.IsEmpty();
    if (haveTree && samePath)
    {
        try
        {
            if (!ChangedSinceLoad(manager))
                return;
        }
        catch (NException const&)
        {
        }
        catch (...)
        {
            ReportFatal();
        }
    }
    NStringT<60> error;
    if (ReadStore(*this, manager, error) == StoreRead::Missing)
        ReadFallbacks(*this, manager);
}

void NPresetStore::LoadXMLForced(NPresetManager& manager)
{
    if (!manager.IsBound())
        return;
    manager.FilePath = GetPresetFilePath(manager, 0);
    NStringT<60> error;
    if (ReadStore(*this, manager, error) == StoreRead::Damaged)
        Raise(error);
}

void NPresetStore::UpdateXMLTime(NPresetManager& manager)
{
    if (!manager.IsBound())
        return;
    try
    {
        Remember(manager, Probe(manager.FilePath));
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        ReportFatal();
    }
}

void NPresetStore::SaveXML(NPresetManager& manager)
{
    if (!manager.IsBound())
        return;
    // Only a tree read from the file this binding names may be written: FilePath is empty
    // until the first load after Initialize, and differs when the data folder moved. Anything
    // else would write an empty or foreign tree over a store (or hide the fallbacks).
    NStringT<60> const boundPath = GetPresetFilePath(manager, 0);
    if (manager.FilePath.IsEmpty() ||
        NStringT<60>::CompareStringsCS(manager.FilePath, 0, boundPath, 0, 0x7fffffff) != 0)
    {
        LoadXML(manager);
        if (!manager.DamagedError.IsEmpty())
            Raise(manager.DamagedError);
        Raise(NStringT<60>(NStringT<60>::Format(
                               "The preset file {0} has been changed by another instance; please repeat the operation.")
                               .arg(boundPath)));
    }
    if (!manager.DamagedError.IsEmpty())
        Raise(manager.DamagedError);
    manager.Root.marks |= kPresetDocumentMark;
    // Packing needs no lock: it touches only the tree, which a refused save reloads anyway.
    // Items it deleted or moved may be what the window's nodes and rows point at: they are
    // told before anything can fail below.
    bool restructured = false;
    Compress(manager.Root, restructured);
    if (restructured)
        ++manager.RootGeneration;
    // A tree deeper than the reader accepts would be written and never read again.
    CheckNestingDepth(manager.Root, NestingDepth(manager.Root));
    if (WriteGuarded(manager, CachedStamp(manager)) == WriteResult::Written)
        return;
    NStringT<60> const path = manager.FilePath;
    try
    {
        LoadXML(manager);
    }
    catch (NException const&)
    {
    }
    Raise(NStringT<60>(
        NStringT<60>::Format("The preset file {0} has been changed by another instance; please repeat the operation.")
            .arg(path)));
}
