/*
 * Builds one sandbox folder for the whole test program and points the home, data and XDG variables
 * into it before main runs. The namespace-level reference calls GetSandbox while the program
 * loads, and its function-local static makes the set-up happen once, however often tests ask for
 * it. An exit handler removes the folder. The remaining helpers build temporary trees and inspect
 * paths directly through POSIX calls.
 */
#include "tests/system/files/FilesTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "base/core/NBuffer.h"

namespace filestest
{
namespace
{
void MakeFolders(std::string const& path)
{
    // For "/a/b" this makes "/a" and then "/a/b". Starting at 1 keeps the leading slash from
    // giving an empty name, and the result of mkdir is ignored, so folders that exist already do
    // no harm.
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/')
            ::mkdir(path.substr(0, i).c_str(), 0777);
}

Sandbox MakeSandbox()
{
    Sandbox box;
    box.root = tooltest::MakeTempFolder("zn_files_sandbox");
    box.home = box.root + "/home/tester";
    box.userData = box.root + "/user/Tessaryn";
    box.sharedData = box.root + "/shared/Tessaryn";
    MakeFolders(box.home);
    MakeFolders(box.root + "/config");
    // The stray x after the closing quote makes the music line malformed on purpose; the path
    // table test expects it to be ignored.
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

std::vector<std::string> ToVector(NStringList const& list)
{
    std::vector<std::string> result;
    for (int i = 0; i < list.GetCount(); ++i)
        result.push_back(Utf8(list[i]));
    return result;
}

TempTree::TempTree() : folder("zn_files"), root(folder.path)
{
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

bool PathExists(std::string const& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

unsigned ModeOf(std::string const& path)
{
    struct stat info;
    // A failed stat gives 0, so a missing file looks like one without permission bits.
    return ::stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

ScopedUmask::ScopedUmask(unsigned mask) : previous(::umask(mode_t(mask)))
{
}

ScopedUmask::~ScopedUmask()
{
    ::umask(mode_t(previous));
}
} // namespace filestest
