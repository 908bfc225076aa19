/*
 * Turns system folder indexes into full paths and builds log and temporary file names on top of
 * them. The first Get or NSystemPathPeek fills one shared table under its lock, from environment
 * values, the desktop's folder list and fixed paths; later changes to those sources have no effect
 * on it. Get also creates a folder that is missing, while Peek leaves the disk alone. GetLogPath
 * and GetTemporaryFileName go through Get, so they may create folders and raise its errors.
 */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/core/NRandT.h"
#include "system/files/NCompany.h"
#include "system/files/NFile.h"
#include "system/files/NFilePrivate.h"
#include "base/paths/NPathFormat.h"
#include "base/locks/NLock.h"

char const NCompany[] = "Tessaryn";

namespace
{
std::string EnvironmentValue(char const* name)
{
    char const* value = std::getenv(name);
    // getenv gives null for an unset name, which std::string must not be built from. Unset and
    // empty therefore look the same to callers.
    return value != nullptr ? std::string(value) : std::string();
}

std::string HomeBytes()
{
    return EnvironmentValue("HOME");
}

// A folder of the desktop's user-folder list ($XDG_CONFIG_HOME/user-dirs.dirs),
// read the way the desktop reads it: "$HOME/..." or an absolute path.
std::string UserFolder(char const* key, char const* fallbackName)
{
    std::string const home = HomeBytes();
    std::string const fallback = home + "/" + fallbackName;
    std::string config = EnvironmentValue("XDG_CONFIG_HOME");
    // A relative value counts as unset: "conf" leads to the .config folder under the home, not to
    // one under the working directory.
    if (config.empty() || config[0] != '/')
        config = home + "/.config";
    FILE* file = std::fopen((config + "/user-dirs.dirs").c_str(), "re");
    if (file == nullptr)
        return fallback;
    std::string result = fallback;
    std::string const prefix = std::string(key) + "=\"";
    char line[4096];
    while (std::fgets(line, sizeof line, file) != nullptr)
    {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        // The prefix already holds the opening quote, so the length test demands a separate
        // closing one. XDG_MUSIC_DIR=" is 15 characters, equal to its prefix, and is skipped
        // although it ends with a quote.
        if (text.compare(0, prefix.size(), prefix) != 0 || text.size() < prefix.size() + 1 || text.back() != '"')
            continue;
        std::string value = text.substr(prefix.size(), text.size() - prefix.size() - 1);
        // "$HOME/Music" keeps "/Music" behind the real home, while "$HOMEX/Music" fails the
        // sixth-character test and changes nothing. The loop runs on after a match, so the last
        // usable line for the key wins.
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
            result = home + value.substr(5);
        else if (!value.empty() && value[0] == '/')
            result = value;
    }
    std::fclose(file);
    return result;
}

bool IsWritableFolder(std::string const& path)
{
    struct stat info;
    // Making entries in a folder takes both write and search permission.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::string UserDataFolder()
{
    std::string folder = EnvironmentValue("TESSARYN_USER_DATA");
    if (!folder.empty())
        return folder;
    std::string data = EnvironmentValue("XDG_DATA_HOME");
    if (data.empty() || data[0] != '/')
        data = HomeBytes() + "/.local/share";
    return data + "/" + NCompany;
}

// The machine-wide folder when this user may write there (or may create it),
// else the per-user one, so that shared files always have a home.
std::string SharedDataFolder()
{
    std::string folder = EnvironmentValue("TESSARYN_SHARED_DATA");
    // An override is returned as given, with no test that it exists or can be written.
    if (!folder.empty())
        return folder;
    std::string const machine = std::string("/usr/local/share/") + NCompany;
    struct stat info;
    // An existing machine folder must itself be writable; a missing one needs a writable parent to
    // be created in. A plain file under that name fails the folder test and leads to the per-user
    // folder.
    if (::stat(machine.c_str(), &info) == 0 ? IsWritableFolder(machine) : IsWritableFolder("/usr/local/share"))
        return machine;
    return UserDataFolder();
}

class SystemPathTable
{
public:
    NLock lock;
    bool isBuilt = false;
    NStringT<60> paths[NFile::SystemPath::Count];

    void Build()
    {
        std::string const shared = SharedDataFolder();
        std::string const user = UserDataFolder();
        std::string const desktop = UserFolder("XDG_DESKTOP_DIR", "Desktop");
        // Entries are matched to the enum by position alone, so a new enum value needs its entry
        // at the same place. A missing one would be an empty string, which GetCorrectPath turns
        // into "/". The "~" becomes the home folder there too.
        std::string const entries[NFile::SystemPath::Count] = {
            shared,
            user,
            "~",
            shared + "/Documents",
            UserFolder("XDG_DOCUMENTS_DIR", "Documents"),
            "/usr/share/applications",
            "/usr/lib",
            shared + "/Menu",
            user + "/Menu",
            shared + "/Menu",
            user + "/Menu",
            desktop,
            desktop,
            shared + "/LIB",
            shared + "/LIB",
            "/usr/share/fonts",
            UserFolder("XDG_DOWNLOAD_DIR", "Downloads"),
            UserFolder("XDG_MUSIC_DIR", "Music"),
            UserFolder("XDG_VIDEOS_DIR", "Videos"),
            UserFolder("XDG_PICTURES_DIR", "Pictures"),
            shared + "/tmp",
            desktop + "/Logs",
        };
        for (int i = 0; i < NFile::SystemPath::Count; ++i)
            paths[i] = NPathFormat<0>::GetCorrectPath(NFileTextFromUtf8(entries[i].data(), entries[i].size()));
        // Set last, so that a build ended by an exception is repeated by the next caller.
        isBuilt = true;
    }
};

SystemPathTable& Table()
{
    static SystemPathTable table;
    return table;
}

// Creates the file only when the name is free, never through a link, readable
// by its owner only. 1 made, 0 taken, -1 the folder refuses.
int CreateExclusive(NStringT<60> const& name)
{
    NSystemPathBytes bytes(name);
    int fd;
    do
        fd = ::open(bytes.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0)
    {
        ::close(fd);
        // The empty file stays behind and keeps the name reserved for the caller.
        return 1;
    }
    return errno == EEXIST ? 0 : -1;
}

// An old fixed-name file may go only when it is this user's own plain file:
// a link or somebody else's file planted under that name stays.
bool RemoveOwnOldFile(NStringT<60> const& name)
{
    NSystemPathBytes bytes(name);
    struct stat info;
    // lstat describes a link itself instead of its target, so a link fails the plain-file test.
    if (::lstat(bytes.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    try
    {
        NFile::DeleteFile(name);
        return true;
    }
    catch (NException const&)
    {
        return false;
    }
}
} // namespace

NStringT<60> NFile::SystemPath::Get(Enum index)
{
    if (int(index) < 0 || int(index) >= Count)
        throw NException(NStringT<60>(), NStringT<60>("Index out of range."), 0);
    NStringT<60> path;
    {
        // The lock covers only the table; it is released before the disk is touched below.
        SystemPathTable& table = Table();
        NLockerT<0> guard(table.lock, true, 0);
        if (!table.isBuilt)
            table.Build();
        path = table.paths[index];
    }
    // Checked on every call, so a folder deleted while the process runs is made again.
    if (!NFile::Exists(path))
        NFile::CreatePath(path);
    return path;
}

NStringT<60> NFile::SystemPath::Peek(Enum index)
{
    // Out of range gives an empty text here, where Get throws; NSystemPathPeek indexes without a
    // check.
    if (int(index) < 0 || int(index) >= Count)
        return NStringT<60>();
    return NSystemPathPeek(index);
}

NStringT<60> NFile::GetLogPath(NStringT<60> const& name)
{
    return NPathFormat<0>::AppendPath(SystemPath::Get(SystemPath::Logs), name);
}

// With fixedName set and the extension ".txt", the tries are "tmp.txt", "tmp1.txt", "tmp2.txt";
// otherwise each try draws a new random number, which may be negative. A returned name does not
// prove that the file was created.
NStringT<60> NFile::GetTemporaryFileName(char fixedName, NStringT<60> const& extension)
{
    // The folder's path is a name prefix: the files lie beside it, named "tmp...".
    NStringT<60> const base = SystemPath::Get(SystemPath::Temporary);
    // A folder that refuses new files would make every name look free; give
    // up after a bounded number of tries and return the last free name.
    for (int attempt = 0;; ++attempt)
    {
        NStringT<60> name = base;
        if (fixedName == 0)
        {
            int32_t const draw = int32_t(NRandT<NRandBase, unsigned int>::Global.Get());
            NStringT<60> number;
            number.InitializeInt(draw, 10, 0, NChar(uint16_t(' ')));
            name << number;
        }
        else if (attempt > 0)
        {
            NStringT<60> number;
            number.InitializeInt(attempt, 10, 0, NChar(uint16_t(' ')));
            name << number;
        }
        name << extension;
        // The result is not needed: a file that stays makes CreateExclusive report 0, and the next
        // try takes another number.
        if (fixedName != 0 && NFile::Exists(name))
            RemoveOwnOldFile(name);
        int const made = CreateExclusive(name);
        if (made == 1)
            return name;
        // Creation failed though nothing has this name, so other names would hardly fare better.
        if (made < 0 && !NFile::Exists(name))
            return name;
        if (attempt > 1000000)
            return name;
    }
}

NStringT<60> NSystemPathPeek(NFile::SystemPath::Enum index)
{
    SystemPathTable& table = Table();
    NLockerT<0> guard(table.lock, true, 0);
    if (!table.isBuilt)
        table.Build();
    // The returned text is made before the guard releases the lock.
    return table.paths[index];
}
