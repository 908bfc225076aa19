#include "system/files/NFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "base/core/NException.h"
#include "base/encodings/NEncoding.h"
#include "base/strings/NDateTime.h"
#include "base/strings/NStringFormatter.h"
#include "system/files/NFilePrivate.h"
#include "base/paths/NPathFormat.h"
#include "base/streams/NFileStream.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

// ---- shared helpers ----

NSystemPathBytes::NSystemPathBytes(NStringT<60> const& path)
    : bytes(NPathFormat<0>::GetCorrectPath(path).GetUTF8(1))
{
}

NStringT<60> NFileTextFromUtf8(char const* bytes, size_t count)
{
    NStringT<60> text;
    if (bytes == nullptr || count == 0)
        return text;
    NBuffer view;
    view.Attach(const_cast<char*>(bytes), (long long)count);
    text.SetUTF8(view);
    return text;
}

NStringT<60> NFileTextFromUtf8(char const* bytes)
{
    return NFileTextFromUtf8(bytes, bytes == nullptr ? 0 : std::strlen(bytes));
}

void NThrowFileError(char const* pattern, NStringT<60> const& first)
{
    throw NException(NStringT<60>(), NStringT<60>::Format(NStringT<60>(pattern)).arg(first), 0);
}

void NThrowFileError(char const* pattern, NStringT<60> const& first, NStringT<60> const& second)
{
    throw NException(NStringT<60>(), NStringT<60>::Format(NStringT<60>(pattern)).arg(first).arg(second), 0);
}

namespace
{
// stat of the corrected path; false for an empty path, which names nothing.
bool StatPath(NStringT<60> const& path, struct stat& info)
{
    if (path.IsEmpty())
        return false;
    NSystemPathBytes bytes(path);
    return ::stat(bytes.c_str(), &info) == 0;
}

// The process's file-creation mask, read without changing it (umask() would
// set it, racing with other threads that create files).
mode_t CurrentUmask()
{
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re"))
    {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr)
        {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1)
            {
                mask = mode_t(value & 0777);
                break;
            }
        }
        std::fclose(status);
    }
    return mask;
}

// Removes a name in a folder; a folder's content goes first. Links are
// removed themselves, never followed, so nothing outside the tree is touched.
bool RemoveAt(int folderFd, char const* name)
{
    if (::unlinkat(folderFd, name, 0) == 0)
        return true;
    if (errno != EISDIR && errno != EPERM)
        return false;
    int const fd = ::openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr)
    {
        ::close(fd);
        return false;
    }
    bool ok = true;
    while (struct dirent* entry = ::readdir(dir))
    {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (!RemoveAt(::dirfd(dir), entry->d_name))
            ok = false;
    }
    ::closedir(dir);
    return ::unlinkat(folderFd, name, AT_REMOVEDIR) == 0 && ok;
}

bool RemoveObject(char const* path)
{
    return RemoveAt(AT_FDCWD, path);
}

void FillTime(NDateTime* target, struct timespec const& when)
{
    if (target == nullptr)
        return;
    time_t const seconds = when.tv_sec;
    struct tm parts;
    if (::gmtime_r(&seconds, &parts) == nullptr)
        return;
    target->year = int16_t(parts.tm_year + 1900);
    target->month = int8_t(parts.tm_mon + 1);
    target->day = int8_t(parts.tm_mday);
    target->hour = int8_t(parts.tm_hour);
    target->minute = int8_t(parts.tm_min);
    target->second = int8_t(parts.tm_sec);
}
} // namespace

// ---- existence and kind ----

char NFile::Exists(NStringT<60> const& path, char)
{
    struct stat info;
    return StatPath(path, info) ? 1 : 0;
}

char NFile::IsFile(NStringT<60> const& path, char)
{
    struct stat info;
    return StatPath(path, info) && !S_ISDIR(info.st_mode) ? 1 : 0;
}

char NFile::IsDirectory(NStringT<60> const& path, char)
{
    struct stat info;
    return StatPath(path, info) && S_ISDIR(info.st_mode) ? 1 : 0;
}

char NFile::IsPathAccessible(NStringT<60> const& path, char flag)
{
    return IsDirectory(path, flag);
}

char NFile::IsHidden(NStringT<60> const&, NStringT<60> const& name)
{
    return !name.IsEmpty() && name.GetCharacter(0) == NChar(uint16_t('.')) ? 1 : 0;
}

// ---- size, times, permissions ----

long long NFile::GetFileSize(NStringT<60> const& path)
{
    try
    {
        NFileStream stream(path, NSet<unsigned char>(NFileStream::ModeRead));
        long long const size = stream.GetSize();
        stream.Close();
        return size;
    }
    catch (NException const&)
    {
        return -1;
    }
}

void NFile::GetFileTime(NStringT<60> const& path, NDateTime* creation, NDateTime* modification,
                        NDateTime* access)
{
    if (path.IsEmpty())
        NThrowFileError("Cannot retrieve file time of  \"{0}\".", path);
    NSystemPathBytes bytes(path);
    struct statx info;
    std::memset(&info, 0, sizeof info);
    unsigned const mask = STATX_MTIME | STATX_ATIME | STATX_BTIME;
    if (::statx(AT_FDCWD, bytes.c_str(), 0, mask, &info) != 0)
        NThrowFileError("Cannot retrieve file time of  \"{0}\".", path);
    auto toTimespec = [](struct statx_timestamp const& t) {
        struct timespec result;
        result.tv_sec = time_t(t.tv_sec);
        result.tv_nsec = long(t.tv_nsec);
        return result;
    };
    // File systems without a birth time report none; the modification time is the closest we have.
    FillTime(creation, toTimespec((info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime));
    FillTime(modification, toTimespec(info.stx_mtime));
    FillTime(access, toTimespec(info.stx_atime));
}

void NFile::SetFilePermissions(NStringT<60> const& path, int mode)
{
    struct stat info;
    if (!StatPath(path, info))
        return;
    NSystemPathBytes bytes(path);
    if (::chmod(bytes.c_str(), mode_t(mode & 0xFFFF) & 07777) != 0)
        NThrowFileError("Cannot change file attributes for \"{0}\".", path);
}

// ---- moving and deleting ----

void NFile::Rename(NStringT<60> const& source, NStringT<60> const& target)
{
    NSystemPathBytes from(source);
    NSystemPathBytes to(target);
    long result = ::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS))
    {
        // File systems without no-replace renames: test first, accepting the short race.
        struct stat info;
        if (::lstat(to.c_str(), &info) == 0)
            errno = EEXIST;
        else
            result = ::rename(from.c_str(), to.c_str());
    }
    if (result == 0)
        return;
    if (errno == EXDEV)
    {
        struct stat info;
        if (::lstat(to.c_str(), &info) != 0 && ::lstat(from.c_str(), &info) == 0)
        {
            // Another volume: copy, then remove the source only when the copy stands.
            try
            {
                Copy(source, target);
                Delete(source);
                return;
            }
            catch (NException const&)
            {
            }
        }
    }
    NThrowFileError("Could not rename file \"{0}\" to \"{1}\".", source, target);
}

void NFile::DeleteFile(NStringT<60> const& path)
{
    if (!IsFile(path))
        NThrowFileError("There is no file \"{0}\".", path);
    NSystemPathBytes bytes(path);
    if (::unlink(bytes.c_str()) != 0)
        NThrowFileError("Could not delete object \"{0}\".", path);
}

void NFile::Delete(NStringT<60> const& path)
{
    if (path.IsEmpty())
        NThrowFileError("Could not delete object \"{0}\".", path);
    NSystemPathBytes bytes(path);
    if (!RemoveObject(bytes.c_str()))
        NThrowFileError("Could not delete object \"{0}\".", path);
}

// ---- creating ----

void NFile::CreateDir(NStringT<60> const& path)
{
    if (IsDirectory(path))
        return;
    NStringT<60> const corrected = NPathFormat<0>::GetCorrectPath(path);
    if (path.IsEmpty() || !IsDirectory(NPathFormat<0>::ExtractPath(corrected)))
        NThrowFileError("Could not create path \"{0}\".", path);
    NSystemPathBytes bytes(corrected);
    // The umask decides who may enter, as for every other program's folders.
    if (::mkdir(bytes.c_str(), 0777) != 0 && !(errno == EEXIST && IsDirectory(corrected)))
        NThrowFileError("Could not create path \"{0}\".", path);
}

void NFile::CreatePath(NStringT<60> const& path)
{
    if (path.IsEmpty() || IsDirectory(path))
        return;
    NStringT<60> const corrected = NPathFormat<0>::GetCorrectPath(path);
    int const length = corrected.GetLength();
    NChar const slash(uint16_t('/'));
    for (int i = 1; i < length;)
    {
        int cut = i;
        while (cut < length && corrected.GetCharacter(cut) != slash)
            ++cut;
        CreateDir(corrected.GetSubString(0, cut));
        i = cut + 1;
    }
    if (!IsDirectory(corrected))
        NThrowFileError("Could not create path \"{0}\".", path);
}

// ---- copying ----

void NFile::CopyFile(NStringT<60> const& source, NStringT<60> const& target)
{
    NFileStream input(source, NSet<unsigned char>(NFileStream::ModeRead));
    NFileStream output(target, NSet<unsigned char>(NFileStream::ModeWrite | NFileStream::ModeCreate));
    unsigned char buffer[65536];
    long long budget = 0x7FFFFFFFFFFFFFFFLL;
    while (budget > 0)
    {
        long long const want = budget < (long long)sizeof buffer ? budget : (long long)sizeof buffer;
        long long const got = input.Read(buffer, want);
        if (got > 0)
            output.Write(buffer, got);
        budget -= got;
        if (got < (long long)sizeof buffer)
            break;
    }
    input.Close();
    output.Close();
    // The copy keeps the source's mode as far as the umask allows; a refusal leaves the copy as made.
    try
    {
        struct stat info;
        if (StatPath(source, info))
            SetFilePermissions(target, int(info.st_mode & 0777 & ~CurrentUmask()));
    }
    catch (...)
    {
    }
}
