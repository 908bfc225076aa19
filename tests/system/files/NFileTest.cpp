/*
 * Runs the NFile calls on real files and checks what they leave on disk through helpers that do
 * not go through NFile, such as PathExists, ReadAll and ModeOf. A test that touches the disk first
 * builds its own TempTree, then hands tree paths to NFile through Text, so tests share no files.
 * Failures are mostly compared as text through MessageOf, followed by a look at whether the files
 * involved survived. Two tables drive the parameterised suites: one of path kinds, one of copy
 * sizes. Umask and working folder belong to the whole process, so tests that change them also put
 * them back.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/core/NException.h"
#include "base/strings/NDateTime.h"
#include "system/files/NFile.h"
#include "tests/system/files/FilesTestSupport.h"

using namespace filestest;

namespace
{
// Turns a raised NException into its text. An action that returns normally gives a fixed marker
// instead, so comparing with an expected message also fails when nothing was raised. Other
// exception types pass through to gtest.
std::string MessageOf(auto&& action)
{
    try
    {
        action();
    }
    catch (NException const& e)
    {
        // Callers therefore also check for code 0; an error with another code needs its own try
        // block. EXPECT is needed here because the ASSERT macros only work in functions returning
        // void.
        EXPECT_EQ(e.code, 0);
        return Utf8(e.message);
    }
    return "(nothing raised)";
}

struct KindCase
{
    char const* name;
    char const* relative;   // under the tree; null for the empty path
    // Expected answers as 0 or 1; isFolder also serves for IsPathAccessible.
    char exists, isFile, isFolder;
};

class NFileKind : public ::testing::TestWithParam<KindCase>
{
};

// The tree is rebuilt for each case, with one link to a real folder and one whose target was never
// made.
TEST_P(NFileKind, ExistenceAndKindAgree)
{
    TempTree tree;
    tree.File("file.txt", "x");
    tree.Folder("folder");
    ::symlink(tree.Path("folder").c_str(), tree.Path("link").c_str());
    ::symlink(tree.Path("gone").c_str(), tree.Path("dangling").c_str());
    KindCase const& c = GetParam();
    // The null test comes first, so the empty case hands NFile an empty string and not some path
    // inside the tree.
    NStringT<60> const path = c.relative == nullptr ? NStringT<60>() : Text(tree.Path(c.relative));
    // Both flag values must give the same answers for every kind of path in the table.
    for (char flag : {0, 1})
    {
        EXPECT_EQ(NFile::Exists(path, flag), c.exists);
        EXPECT_EQ(NFile::IsFile(path, flag), c.isFile);
        EXPECT_EQ(NFile::IsDirectory(path, flag), c.isFolder);
        // Accessible here means an existing folder: the plain file exists, yet 0 is expected for
        // it.
        EXPECT_EQ(NFile::IsPathAccessible(path, flag), c.isFolder);
    }
}

// Links are judged by their target: the dangling link has an entry on disk but counts as missing.
// The names become part of the gtest test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Paths, NFileKind,
                         ::testing::Values(KindCase{"file", "file.txt", 1, 1, 0},
                                           KindCase{"folder", "folder", 1, 0, 1},
                                           KindCase{"folderTrailingSlash", "folder/", 1, 0, 1},
                                           KindCase{"folderBackslash", "folder\\", 1, 0, 1},
                                           KindCase{"missing", "nothing", 0, 0, 0},
                                           KindCase{"linkToFolder", "link", 1, 0, 1},
                                           KindCase{"danglingLink", "dangling", 0, 0, 0},
                                           KindCase{"empty", nullptr, 0, 0, 0}),
                         [](auto const& p) { return std::string(p.param.name); });

TEST(NFile, IsHiddenLooksAtTheNameOnly)
{
    // The folder does not exist, so the answer can only come from the leading dot. A dot at the
    // end, or an empty name, does not hide anything.
    EXPECT_TRUE(NFile::IsHidden(NStringT<60>("/no/such/folder"), NStringT<60>(".profile")));
    EXPECT_FALSE(NFile::IsHidden(NStringT<60>("/"), NStringT<60>("visible.")));
    EXPECT_FALSE(NFile::IsHidden(NStringT<60>("/"), NStringT<60>("")));
}

TEST(NFileCreatePath, MakesEveryMissingFolderAndRespectsTheUmask)
{
    TempTree tree;
    // 0777 without the bits of 027 leaves 0750, the mode expected below for each of the three
    // levels.
    ScopedUmask mask(027);
    NFile::CreatePath(Text(tree.Path("a/b/c")));
    for (char const* folder : {"a", "a/b", "a/b/c"})
    {
        EXPECT_TRUE(NFile::IsDirectory(Text(tree.Path(folder)))) << folder;
        // New folders follow the umask instead of being open to everybody.
        EXPECT_EQ(ModeOf(tree.Path(folder)), 0750u) << folder;
    }
    // A trailing slash must not lead to an extra, empty folder name. The calls after it show that
    // existing folders and an empty path are accepted quietly.
    NFile::CreatePath(Text(tree.Path("x/y/")));
    EXPECT_TRUE(NFile::IsDirectory(Text(tree.Path("x/y"))));
    EXPECT_NO_THROW(NFile::CreatePath(Text(tree.Path("a/b"))));
    EXPECT_NO_THROW(NFile::CreatePath(NStringT<60>()));
    EXPECT_NO_THROW(NFile::CreateDir(Text(tree.Path("a"))));
}

TEST(NFileCreatePath, RelativePathsGrowFromTheCurrentFolder)
{
    TempTree tree;
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(tree.root.c_str()), 0);
    // EXPECT_NO_THROW catches an exception, so the line that returns to the previous folder still
    // runs and later code does not start in a deleted tree.
    EXPECT_NO_THROW(NFile::CreatePath(NStringT<60>("x/y")));
    ASSERT_EQ(::chdir(previous), 0);
    EXPECT_TRUE(NFile::IsDirectory(Text(tree.Path("x/y"))));
}

TEST(NFileCreatePath, AFileInTheWayIsNamedInTheMessage)
{
    TempTree tree;
    tree.File("a/file", "x");
    std::string const blocked = tree.Path("a/file");
    // The message names the part that could not be made, a/file, and not the full path that was
    // asked for.
    EXPECT_EQ(MessageOf([&] { NFile::CreatePath(Text(blocked + "/b/c")); }),
              "Could not create path \"" + blocked + "\".");
    // CreateDir makes a single level. The parent is missing, so it fails where CreatePath would
    // have made both, and the message names the whole path.
    EXPECT_EQ(MessageOf([&] { NFile::CreateDir(Text(tree.Path("missing/child"))); }),
              "Could not create path \"" + tree.Path("missing/child") + "\".");
    EXPECT_TRUE(NFile::IsFile(Text(blocked)));
}

TEST(NFileDelete, DeleteFileRefusesFoldersAndDeleteTakesWholeTrees)
{
    TempTree tree;
    tree.File("f/one.txt", "1");
    tree.File("f/sub/two.txt", "2");
    std::string const folder = tree.Path("f");
    // The refusal must come before anything is removed; the nested file is checked right after.
    EXPECT_EQ(MessageOf([&] { NFile::DeleteFile(Text(folder)); }), "There is no file \"" + folder + "\".");
    EXPECT_TRUE(PathExists(folder + "/sub/two.txt"));
    NFile::DeleteFile(Text(folder + "/one.txt"));
    EXPECT_FALSE(PathExists(folder + "/one.txt"));
    NFile::Delete(Text(folder));
    EXPECT_FALSE(PathExists(folder));
    // A second delete finds nothing and raises, so callers cannot treat Delete as harmless on a
    // missing path.
    EXPECT_EQ(MessageOf([&] { NFile::Delete(Text(folder)); }), "Could not delete object \"" + folder + "\".");
}

TEST(NFileDelete, LinksInsideATreeAreRemovedNotFollowed)
{
    TempTree tree;
    tree.File("outside/keep.txt", "precious");
    tree.Folder("victim");
    ::symlink(tree.Path("outside").c_str(), tree.Path("victim/link").c_str());
    // Following the link would delete keep.txt outside the tree. Leaving the link in place would
    // keep victim from being empty, and the folder could not be removed.
    NFile::Delete(Text(tree.Path("victim")));
    EXPECT_FALSE(PathExists(tree.Path("victim")));
    EXPECT_EQ(ReadAll(tree.Path("outside/keep.txt")), "precious");
}

TEST(NFileSize, LengthOrMinusOne)
{
    TempTree tree;
    // 70000 does not fit in 16 bits, so a length cut to that width would show up as 4464.
    tree.File("big.bin", std::string(70000, 'z'));
    tree.File("empty.bin");
    tree.Folder("folder");
    EXPECT_EQ(NFile::GetFileSize(Text(tree.Path("big.bin"))), 70000);
    // An empty file gives 0, which must stay distinct from the -1 for a missing file or a folder.
    EXPECT_EQ(NFile::GetFileSize(Text(tree.Path("empty.bin"))), 0);
    EXPECT_EQ(NFile::GetFileSize(Text(tree.Path("missing.bin"))), -1);
    EXPECT_EQ(NFile::GetFileSize(Text(tree.Path("folder"))), -1);
}

TEST(NFileTime, FillsUtcFieldsAndKeepsTheSubSecondCount)
{
    TempTree tree;
    tree.File("dated.txt", "x");
    // 2001-02-03 04:05:06 UTC and, for access, 1999-12-31 23:59:59 UTC.
    struct timespec times[2] = {{946684799, 0}, {981173106, 500000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, tree.Path("dated.txt").c_str(), times, 0), 0);
    NDateTime modified, accessed;
    // A marker value: the file's time has half a second, yet GetFileTime must leave this field as
    // the caller set it.
    modified.fraction = 12345;
    NFile::GetFileTime(Text(tree.Path("dated.txt")), nullptr, &modified, &accessed);
    EXPECT_EQ(modified.year, 2001);
    EXPECT_EQ(modified.month, 2);
    EXPECT_EQ(modified.day, 3);
    EXPECT_EQ(modified.hour, 4);
    EXPECT_EQ(modified.minute, 5);
    EXPECT_EQ(modified.second, 6);
    EXPECT_EQ(modified.fraction, 12345);
    EXPECT_EQ(Utf8(accessed.GetString()), "1999-12-31 23:59:59");
    // utimensat cannot set a creation time, so only a plausible year is checked. Null pointers
    // stand for times the caller does not want.
    NDateTime created;
    EXPECT_NO_THROW(NFile::GetFileTime(Text(tree.Path("dated.txt")), &created, nullptr, nullptr));
    EXPECT_GE(created.year, 1970);

    std::string const missing = tree.Path("missing.txt");
    // All three outputs are null, yet the missing file must still raise. The two spaces after "of"
    // belong to the expected text.
    EXPECT_EQ(MessageOf([&] { NFile::GetFileTime(Text(missing), nullptr, nullptr, nullptr); }),
              "Cannot retrieve file time of  \"" + missing + "\".");
}

TEST(NFilePermissions, SetsTheModeAndIgnoresMissingPaths)
{
    TempTree tree;
    tree.File("p.txt", "x");
    NFile::SetFilePermissions(Text(tree.Path("p.txt")), 0640);
    EXPECT_EQ(ModeOf(tree.Path("p.txt")), 0640u);
    // A bit above the permission bits must not disturb them: 0604 still arrives.
    NFile::SetFilePermissions(Text(tree.Path("p.txt")), 0x10000 | 0604);
    EXPECT_EQ(ModeOf(tree.Path("p.txt")), 0604u);
    EXPECT_NO_THROW(NFile::SetFilePermissions(Text(tree.Path("missing")), 0600));
}

TEST(NFileRename, MovesFilesAndFoldersButNeverReplaces)
{
    TempTree tree;
    tree.File("a.txt", "alpha");
    tree.File("b.txt", "beta");
    tree.File("dir/inner.txt", "inner");
    tree.Folder("elsewhere");
    NFile::Rename(Text(tree.Path("a.txt")), Text(tree.Path("elsewhere/moved.txt")));
    EXPECT_EQ(ReadAll(tree.Path("elsewhere/moved.txt")), "alpha");
    EXPECT_FALSE(PathExists(tree.Path("a.txt")));
    NFile::Rename(Text(tree.Path("dir")), Text(tree.Path("elsewhere/dir2")));
    EXPECT_EQ(ReadAll(tree.Path("elsewhere/dir2/inner.txt")), "inner");

    // moved.txt already holds "alpha" from the first move. The POSIX rename call would silently
    // replace it, so NFile has to refuse, and both files must keep their contents.
    std::string const from = tree.Path("b.txt"), to = tree.Path("elsewhere/moved.txt");
    EXPECT_EQ(MessageOf([&] { NFile::Rename(Text(from), Text(to)); }),
              "Could not rename file \"" + from + "\" to \"" + to + "\".");
    EXPECT_EQ(ReadAll(from), "beta");
    EXPECT_EQ(ReadAll(to), "alpha");
    // Only the fact that something is raised matters for a missing source; the wording is left
    // open.
    EXPECT_NE(MessageOf([&] { NFile::Rename(Text(tree.Path("none")), Text(tree.Path("x"))); }), "(nothing raised)");
}

// /dev/shm is a memory file system, so a move there crosses volumes.
TEST(NFileRename, MovesAcrossVolumesByCopyAndDelete)
{
    TempTree tree;
    tree.File("tree/a.txt", "alpha");
    tree.File("tree/sub/b.txt", "beta");
    // Throws, failing the test, when /dev/shm is not writable.
    tooltest::TempFolder const otherVolume("zn_files", "/dev/shm");
    std::string const& other = otherVolume.path;
    struct stat here, there;
    ASSERT_EQ(::stat(tree.root.c_str(), &here), 0);
    ASSERT_EQ(::stat(other.c_str(), &there), 0);
    // On a single volume an ordinary rename would succeed and the copy-and-delete path would go
    // untested, so the test stops here.
    ASSERT_NE(here.st_dev, there.st_dev) << "/tmp and /dev/shm must be different volumes";

    NFile::Rename(Text(tree.Path("tree")), Text(other + "/moved"));
    EXPECT_FALSE(PathExists(tree.Path("tree")));
    EXPECT_EQ(ReadAll(other + "/moved/sub/b.txt"), "beta");
    tree.File("again.txt", "again");
    // The target is now an existing folder. The refusal to replace must hold across volumes too,
    // before the source is deleted or the target changed.
    EXPECT_THROW(NFile::Rename(Text(tree.Path("again.txt")), Text(other + "/moved")), NException);
    EXPECT_EQ(ReadAll(tree.Path("again.txt")), "again");
    EXPECT_EQ(ReadAll(other + "/moved/a.txt"), "alpha");
}

struct CopySizeCase
{
    char const* name;
    size_t size;
};

class NFileCopyFile : public ::testing::TestWithParam<CopySizeCase>
{
};

// Sizes around the 64 KiB chunk: the loop stops after a short read.
TEST_P(NFileCopyFile, CopiesEveryByte)
{
    TempTree tree;
    std::string bytes(GetParam().size, '\0');
    // A fixed seed gives the same bytes in every run. The unsigned arithmetic wraps by definition,
    // and the top byte is taken because the low bits of such a generator repeat quickly. Lost,
    // doubled or swapped chunks then show in the comparison.
    uint32_t state = 12345;
    for (char& c : bytes)
        c = char((state = state * 1103515245u + 12345u) >> 24);
    tree.File("source.bin", bytes);
    // Longer than the largest source, 200003 bytes, so any old tail left behind makes the
    // comparison fail.
    tree.File("target.bin", std::string(300000, 'o'));   // replaced, not overwritten in place
    NFile::CopyFile(Text(tree.Path("source.bin")), Text(tree.Path("target.bin")));
    // Comparing inside EXPECT_TRUE keeps a failure from printing up to 200003 binary bytes.
    EXPECT_TRUE(ReadAll(tree.Path("target.bin")) == bytes);
}

// With 65536 bytes the first read fills the chunk and the next one finds nothing; 200003 is three
// full chunks plus 3395 bytes.
INSTANTIATE_TEST_SUITE_P(Sizes, NFileCopyFile,
                         ::testing::Values(CopySizeCase{"empty", 0}, CopySizeCase{"one", 1},
                                           CopySizeCase{"chunkMinusOne", 65535}, CopySizeCase{"oneChunk", 65536},
                                           CopySizeCase{"chunkPlusOne", 65537}, CopySizeCase{"several", 200003}),
                         [](auto const& p) { return std::string(p.param.name); });

TEST(NFileCopyFile, CopyKeepsTheSourceModeWithinTheUmask)
{
    TempTree tree;
    // 0775 without 022 gives 0755, while 0600 has none of the masked bits and stays as it is. The
    // sources get their modes by chmod, which ignores the umask.
    ScopedUmask mask(022);
    tree.File("tool.sh", "#!/bin/sh\n");
    tree.File("secret.txt", "s");
    ::chmod(tree.Path("tool.sh").c_str(), 0775);
    ::chmod(tree.Path("secret.txt").c_str(), 0600);
    NFile::CopyFile(Text(tree.Path("tool.sh")), Text(tree.Path("tool2.sh")));
    NFile::CopyFile(Text(tree.Path("secret.txt")), Text(tree.Path("secret2.txt")));
    EXPECT_EQ(ModeOf(tree.Path("tool2.sh")), 0755u);
    EXPECT_EQ(ModeOf(tree.Path("secret2.txt")), 0600u);
}

TEST(NFileCopyFile, AMissingSourceRaisesTheStreamErrorAndMakesNothing)
{
    TempTree tree;
    try
    {
        NFile::CopyFile(Text(tree.Path("missing")), Text(tree.Path("target")));
        ADD_FAILURE() << "nothing raised";
    }
    catch (NException const& e)
    {
        // MessageOf expects code 0, so this error is caught by hand.
        EXPECT_EQ(e.code, 257);
    }
    // The source has to be opened before the target is created, or a failed copy would leave an
    // empty file behind.
    EXPECT_FALSE(PathExists(tree.Path("target")));
}
} // namespace
