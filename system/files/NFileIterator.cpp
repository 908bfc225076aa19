#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NFileFilter.h"
#include "base/core/NLockerT.h"
#include "system/files/NFile.h"
#include "system/files/NFilePlaces.h"
#include "system/files/NFilePrivate.h"
#include "base/paths/NPathFormat.h"
#include "base/locks/NLock.h"

namespace
{
bool SamePath(NStringT<60> const& a, NStringT<60> const& b)
{
    return a.GetLength() == b.GetLength() && NStringT<60>::CompareStrings(a, 0, b, 0, 0x7fffffff) == 0;
}

std::string UserName()
{
    char const* user = std::getenv("USER");
    return user != nullptr ? std::string(user) : std::string();
}

NStringT<60> FromBytes(std::string const& bytes)
{
    return NFileTextFromUtf8(bytes.data(), bytes.size());
}

// Mount folders of the desktop: its own per-user folders first, then the classic ones.
void AddVolumeFolders(NStringList& folders)
{
    std::string const user = UserName();
    if (!user.empty())
    {
        folders.Add(FromBytes("/media/" + user));
        folders.Add(FromBytes("/run/media/" + user));
    }
    folders.Add(NStringT<60>("/media"));
    folders.Add(NStringT<60>("/mnt"));
}
} // namespace

// ---- places ----

NFilePlaces const& NFilePlaces::GetSystem()
{
    static NLock lock;
    static NFilePlaces* places = nullptr;
    NLockerT<0> guard(lock, true, 0);
    if (places != nullptr)
        return *places;
    auto* made = new NFilePlaces;
    made->root = NStringT<60>("/");
    made->usersFolder = NStringT<60>("/home");
    AddVolumeFolders(made->volumeFolders);
    auto userFolder = [](NFile::SystemPath::Enum index) {
        try
        {
            return NFile::SystemPath::Get(index);
        }
        catch (NException const&)
        {
            return NSystemPathPeek(index);
        }
    };
    made->homeFolder = userFolder(NFile::SystemPath::Home);
    std::string const user = UserName();
    std::vector<std::string> mounts{"/media"};
    if (!user.empty())
        mounts.push_back("/run/media/" + user);
    mounts.push_back("/mnt");
    // Mount places that this machine lacks are left out; the user's own folders always exist.
    for (std::string const& mount : mounts)
        if (NFile::IsDirectory(FromBytes(mount)))
            made->rootPlaces.push_back({FromBytes(mount), 0});
    made->rootPlaces.push_back({made->homeFolder, 1});
    made->rootPlaces.push_back({userFolder(NFile::SystemPath::Desktop2), 1});
    made->rootPlaces.push_back({userFolder(NFile::SystemPath::Documents), 1});
    made->rootPlaces.push_back({userFolder(NFile::SystemPath::Downloads), 1});
    places = made;
    return *places;
}

// ---- iterator ----

NFile::Iterator::Iterator(NStringT<60> const& path_, char listFolders_, char listFiles_,
                          NFileFilterBase const* filter_)
    : path(path_), listFolders(listFolders_), listFiles(listFiles_), filter(filter_)
{
    NStringT<60> const corrected = NPathFormat<0>::GetCorrectPath(path);
    // The system's places are needed only for the root and the users' folder.
    if (corrected.GetLength() <= 1 || SamePath(corrected, NStringT<60>("/home")))
        Open(NFilePlaces::GetSystem());
    else
    {
        static NFilePlaces const ordinary = [] {
            NFilePlaces p;
            p.root = NStringT<60>("/");
            p.usersFolder = NStringT<60>("/home");
            AddVolumeFolders(p.volumeFolders);
            return p;
        }();
        Open(ordinary);
    }
}

NFile::Iterator::Iterator(NStringT<60> const& path_, char listFolders_, char listFiles_,
                          NFileFilterBase const* filter_, NFilePlaces const& places_)
    : path(path_), listFolders(listFolders_), listFiles(listFiles_), filter(filter_)
{
    Open(places_);
}

void NFile::Iterator::Open(NFilePlaces const& places_)
{
    places = &places_;
    NStringT<60> const corrected = NPathFormat<0>::GetCorrectPath(path);
    bool const isRoot = places->root.GetLength() <= 1 ? corrected.GetLength() <= 1 : SamePath(corrected, places->root);
    if (isRoot)
    {
        mode = 2;
        addedIndex = 0;
        return;
    }
    if (SamePath(corrected, places->usersFolder))
    {
        mode = 1;
        addedIndex = 0;
    }
    NSystemPathBytes bytes(corrected);
    DIR* dir = ::opendir(bytes.c_str());
    if (dir == nullptr)
        return;
    platformIterator = dir;
    for (int i = 0; i < places->volumeFolders.GetCount(); ++i)
        if (SamePath(corrected, places->volumeFolders[i]))
            volumeList = 1;
}

NFile::Iterator::~Iterator()
{
    if (platformIterator != nullptr)
        ::closedir(static_cast<DIR*>(platformIterator));
}

char NFile::Iterator::NextPlatformEntry(NFileDescriptor& entry)
{
    DIR* dir = static_cast<DIR*>(platformIterator);
    while (struct dirent* item = ::readdir(dir))
    {
        char const* name = item->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat info;
        std::memset(&info, 0, sizeof info);
        unsigned char type = item->d_type;
        if (type == DT_UNKNOWN && ::fstatat(::dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) == 0)
            type = S_ISLNK(info.st_mode) ? DT_LNK : (S_ISDIR(info.st_mode) ? DT_DIR : DT_REG);
        entryIsLink = type == DT_LNK ? 1 : 0;
        // A link shows as what it points to, as the desktop shows it.
        if (type == DT_LNK)
        {
            if (::fstatat(::dirfd(dir), name, &info, 0) != 0)
                info.st_mode = S_IFREG;
        }
        else
            info.st_mode = type == DT_DIR ? S_IFDIR : S_IFREG;
        entry.Initialize(volumeList, info);
        entry.name = NFileTextFromUtf8(name);
        bool const yield = entry.isDirectory ? listFolders != 0
                                             : (listFiles != 0 && (filter == nullptr || filter->Is(entry.name)));
        if (yield)
        {
            ++yieldedCount;
            return 1;
        }
    }
    return 0;
}

char NFile::Iterator::GetNext(NFileDescriptor& entry)
{
    if ((mode == 0 || mode == 1) && platformIterator != nullptr)
    {
        if (NextPlatformEntry(entry))
            return 1;
        ::closedir(static_cast<DIR*>(platformIterator));
        platformIterator = nullptr;
    }
    if (mode == 1 && yieldedCount == 0)
        mode = 3;
    if (addedIndex < 0)
        return 0;
    entryIsLink = 0;
    entry.isDirectory = 1;
    entry.isPlace = 1;
    if (mode == 1 || mode == 3)
    {
        entry.name = NPathFormat<0>::ExtractFileName(places->homeFolder);
        entry.priority = 1;
        addedIndex = -1;
        return 1;
    }
    if (mode == 2 && addedIndex < int32_t(places->rootPlaces.size()))
    {
        NFilePlaces::Place const& place = places->rootPlaces[size_t(addedIndex)];
        entry.name = place.path;
        entry.priority = place.priority;
        if (++addedIndex == int32_t(places->rootPlaces.size()))
            addedIndex = -1;
        return 1;
    }
    addedIndex = -1;
    return 0;
}

// ---- listings ----

void NFile::GetFileList(char listFolders, char listFiles, NStringT<60> base, NStringT<60> path, char recursive,
                        NStringList& list, NFileFilterBase const* filter, GetFileListProgress* progress)
{
    try
    {
        path = NPathFormat<0>::GetCorrectPath(path);
        NStringT<60> prefix = path;
        if (!base.IsEmpty())
        {
            base = NPathFormat<0>::GetCorrectPath(base);
            prefix = NPathFormat<0>::GetRelativePath(path, base);
        }
        if (!IsDirectory(path))
        {
            if (listFiles && Exists(path) && (filter == nullptr || filter->Is(path)))
                list.Add(prefix);
            return;
        }
        GetFileListRecursed(listFolders, listFiles, path, prefix, recursive, list, filter, progress);
        list.SortAlphaNum();
    }
    catch (...)
    {
    }
}

void NFile::GetFileListRecursed(char listFolders, char listFiles, NStringT<60> const& path,
                                NStringT<60> const& prefix, char recursive, NStringList& list,
                                NFileFilterBase const* filter, GetFileListProgress* progress)
{
    try
    {
        if (progress != nullptr && !progress->OnFolder(path))
            return;
        Iterator iterator(path, (listFolders || recursive) ? 1 : 0, listFiles, filter);
        NFileDescriptor entry;
        while (iterator.GetNext(entry))
        {
            NStringT<60> const entryPath = NPathFormat<0>::AppendPath(prefix, entry.name);
            if (!entry.isDirectory)
            {
                list.Add(entryPath);
                continue;
            }
            if (listFolders)
                list.Add(entryPath);
            // Linked folders are listed but not entered: a link to an ancestor would never end.
            if (recursive && !iterator.entryIsLink && !entry.isPlace)
                GetFileListRecursed(listFolders, listFiles, NPathFormat<0>::AppendPath(path, entry.name), entryPath,
                                    recursive, list, filter, progress);
        }
    }
    catch (...)
    {
    }
}

void NFile::GetDriveList(NStringList& list)
{
    NFilePlaces const& places = NFilePlaces::GetSystem();
    for (int i = 0; i < places.volumeFolders.GetCount(); ++i)
    {
        NStringList mounted;
        GetFileList(1, 0, NStringT<60>(), places.volumeFolders[i], 0, mounted, nullptr, nullptr);
        for (int k = 0; k < mounted.GetCount(); ++k)
        {
            // "/media" holds the per-user folder already listed on its own.
            bool isVolumeFolder = false;
            for (int j = 0; j < places.volumeFolders.GetCount(); ++j)
                isVolumeFolder = isVolumeFolder || SamePath(mounted[k], places.volumeFolders[j]);
            if (!isVolumeFolder)
                list.Add(mounted[k]);
        }
    }
    list.SortAlphaNum();
}

// ---- copying trees ----

void NFile::Copy(NStringT<60> const& source, NStringT<60> const& target)
{
    if (!IsDirectory(source))
    {
        CopyFile(source, target);
        return;
    }
    CreatePath(target);
    NStringList names;
    GetFileList(1, 1, source, source, 0, names, nullptr, nullptr);
    for (int i = 0; i < names.GetCount(); ++i)
    {
        NStringT<60> const from = NPathFormat<0>::AppendPath(source, names[i]);
        NStringT<60> const to = NPathFormat<0>::AppendPath(target, names[i]);
        NSystemPathBytes fromBytes(from);
        struct stat info;
        if (::lstat(fromBytes.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && IsDirectory(from))
        {
            // A linked folder inside the tree stays a link, as it was.
            char link[4096];
            ssize_t const length = ::readlink(fromBytes.c_str(), link, sizeof link - 1);
            NSystemPathBytes toBytes(to);
            if (length < 0 || (link[length] = 0, ::symlink(link, toBytes.c_str()) != 0))
                NThrowFileError("Could not create path \"{0}\".", to);
            continue;
        }
        Copy(from, to);
    }
}
