#include "tests/system/files/FilesTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "base/core/NBuffer.h"

namespace filestest
{
namespace
{
int RemoveEntry(char const* path, struct stat const*, int, struct FTW*)
{
    return ::remove(path);
}

std::string MakeTempFolder(char const* stem)
{
    std::string pattern = std::string("/tmp/") + stem + "_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

void MakeFolders(std::string const& path)
{
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/')
            ::mkdir(path.substr(0, i).c_str(), 0777);
}

Sandbox MakeSandbox()
{
    Sandbox box;
    box.root = MakeTempFolder("zn_files_sandbox");
    box.home = box.root + "/home/tester";
    box.userData = box.root + "/user/Tessaryn";
    box.sharedData = box.root + "/shared/Tessaryn";
    MakeFolders(box.home);
    MakeFolders(box.root + "/config");
    std::ofstream(box.root + "/config/user-dirs.dirs")
        << "# written by the file tests\nXDG_DOCUMENTS_DIR=\"$HOME/Docs Folder\"\nXDG_MUSIC_DIR=\"/nowhere\"x\n";
    ::setenv("HOME", box.home.c_str(), 1);
    ::setenv("TESSARYN_USER_DATA", box.userData.c_str(), 1);
    ::setenv("TESSARYN_SHARED_DATA", box.sharedData.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (box.root + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (box.root + "/data").c_str(), 1);
    // Kept apart from the sandbox object, which is destroyed before this handler runs.
    static std::string const* const root = new std::string(box.root);
    std::atexit([] { RemoveTree(*root); });
    return box;
}

// Built while the program loads, before any test can ask for a system folder.
Sandbox const& sandboxAtLoad = GetSandbox();
} // namespace

Sandbox const& GetSandbox()
{
    static Sandbox const box = MakeSandbox();
    return box;
}

std::string Utf8(NStringT<60> const& text)
{
    NBuffer bytes = text.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}

NStringT<60> Text(std::string const& utf8)
{
    NStringT<60> text;
    if (utf8.empty())
        return text;
    NBuffer view;
    view.Attach(const_cast<char*>(utf8.data()), (long long)utf8.size());
    text.SetUTF8(view);
    return text;
}

std::vector<std::string> ToVector(NStringList const& list)
{
    std::vector<std::string> result;
    for (int i = 0; i < list.GetCount(); ++i)
        result.push_back(Utf8(list[i]));
    return result;
}

TempTree::TempTree() : root(MakeTempFolder("zn_files"))
{
}

TempTree::~TempTree()
{
    RemoveTree(root);
}

std::string TempTree::Path(std::string const& relative) const
{
    return relative.empty() ? root : root + "/" + relative;
}

void TempTree::File(std::string const& relative, std::string const& bytes) const
{
    std::string const path = Path(relative);
    MakeFolders(path.substr(0, path.rfind('/')));
    std::ofstream(path, std::ios::binary) << bytes;
}

void TempTree::Folder(std::string const& relative) const
{
    MakeFolders(Path(relative));
}

std::string ReadAll(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool PathExists(std::string const& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

unsigned ModeOf(std::string const& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

void RemoveTree(std::string const& path)
{
    if (!path.empty())
        ::nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

ScopedEnv::ScopedEnv(char const* name_, char const* value) : name(name_)
{
    if (char const* old = std::getenv(name_))
        previous = std::string(old);
    if (value != nullptr)
        ::setenv(name_, value, 1);
    else
        ::unsetenv(name_);
}

ScopedEnv::~ScopedEnv()
{
    if (previous)
        ::setenv(name.c_str(), previous->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

ScopedUmask::ScopedUmask(unsigned mask) : previous(::umask(mode_t(mask)))
{
}

ScopedUmask::~ScopedUmask()
{
    ::umask(mode_t(previous));
}
} // namespace filestest
