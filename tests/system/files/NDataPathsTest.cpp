/*
 * Checks where the program puts its data: the table of system folders, the shared and per-user
 * data folders, temporary file names and the per-module paths built on them. The tests share the
 * sandbox, whose environment variables must be set before the first lookup, because the table is
 * built once per process. Layouts that need other variables therefore run in a child process.
 * Files and folders made in the sandbox outlast a test, so tests use separate names or unlink what
 * they made.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/core/NException.h"
#include "base/core/NRandT.h"
#include "system/files/NDataPaths.h"
#include "system/files/NFile.h"
#include "system/module/NModule.h"
#include "tests/system/files/FilesTestSupport.h"

using namespace filestest;

namespace
{
std::string SystemPath(NFile::SystemPath::Enum index)
{
    return Utf8(NFile::SystemPath::Get(index));
}

TEST(NFileSystemPath, DataFoldersComeFromTheEnvironmentAndExistAfterwards)
{
    // The sandbox set-up names the two data folders but doesn't create them. The paths are asked
    // for first, so the directory checks then show that the lookup made them.
    Sandbox const& box = GetSandbox();
    EXPECT_EQ(SystemPath(NFile::SystemPath::UserData), box.userData);
    EXPECT_EQ(SystemPath(NFile::SystemPath::SharedData), box.sharedData);
    EXPECT_TRUE(NFile::IsDirectory(Text(box.userData)));
    EXPECT_TRUE(NFile::IsDirectory(Text(box.sharedData)));
    EXPECT_EQ(SystemPath(NFile::SystemPath::Home), box.home);
}

TEST(NFileSystemPath, TheTableFollowsItsLayout)
{
    Sandbox const& box = GetSandbox();
    // Several indices share one folder: both menu entries of a kind, both desktop entries and both
    // library entries must give the same path. Documents alone follows the user-folder list, while
    // Music, Movies and the others fall back to fixed names under the home folder.
    struct Row
    {
        NFile::SystemPath::Enum index;
        std::string path;
    } const rows[] = {
        {NFile::SystemPath::SharedDocuments, box.sharedData + "/Documents"},
        {NFile::SystemPath::Documents, box.home + "/Docs Folder"},   // from the user-folder list
        {NFile::SystemPath::SharedMenu, box.sharedData + "/Menu"},
        {NFile::SystemPath::SharedMenu2, box.sharedData + "/Menu"},
        {NFile::SystemPath::UserMenu, box.userData + "/Menu"},
        {NFile::SystemPath::UserMenu2, box.userData + "/Menu"},
        {NFile::SystemPath::Desktop, box.home + "/Desktop"},
        {NFile::SystemPath::Desktop2, box.home + "/Desktop"},
        {NFile::SystemPath::SharedLib, box.sharedData + "/LIB"},
        {NFile::SystemPath::SharedLib2, box.sharedData + "/LIB"},
        {NFile::SystemPath::Downloads, box.home + "/Downloads"},
        {NFile::SystemPath::Music, box.home + "/Music"},   // a malformed line is ignored
        {NFile::SystemPath::Movies, box.home + "/Videos"},
        {NFile::SystemPath::Pictures, box.home + "/Pictures"},
        {NFile::SystemPath::Temporary, box.sharedData + "/tmp"},
        {NFile::SystemPath::Logs, box.home + "/Desktop/Logs"},
    };
    for (Row const& row : rows)
    {
        // The lookup has to come before the directory check, since the set-up makes only the home
        // and config folders and leaves Desktop, Videos and the rest to the code under test.
        EXPECT_EQ(SystemPath(row.index), row.path) << "entry " << int(row.index);
        EXPECT_TRUE(NFile::IsDirectory(Text(row.path))) << row.path;
    }
    // Values on either side of the table must raise instead of reading past its ends.
    EXPECT_THROW(NFile::SystemPath::Get(NFile::SystemPath::Enum(22)), NException);
    EXPECT_THROW(NFile::SystemPath::Get(NFile::SystemPath::Enum(-1)), NException);
    // Asking for a log path only joins the name to the log folder. No file is created by it.
    EXPECT_EQ(Utf8(NFile::GetLogPath(NStringT<60>("a.log"))), box.home + "/Desktop/Logs/a.log");
    EXPECT_FALSE(PathExists(box.home + "/Desktop/Logs/a.log"));
}

// The table is built once per process, so each layout of the environment is
// read in a fresh copy of this program.
void ExpectUserDataIn(std::function<void()> const& setUp, std::function<std::string()> const& expected)
{
    // In this style the child starts the program afresh instead of continuing after a fork. It
    // loads with a sandbox of its own and an unbuilt path table, so setUp can still change the
    // variables before the first lookup. A plain fork could inherit a table that an earlier test
    // had filled.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected path is a callback because it must be worked out inside the child, whose
    // sandbox differs from the parent's. The child reports through its exit code: 0 when the path
    // matches and the folder exists, 1 otherwise, with the path it got on stderr.
    EXPECT_EXIT(
        {
            setUp();
            std::string const got = Utf8(NFile::SystemPath::Get(NFile::SystemPath::UserData));
            bool const ok = got == expected() && NFile::IsDirectory(Text(got));
            if (!ok)
                std::fprintf(stderr, "got %s\n", got.c_str());
            RemoveTree(GetSandbox().root);   // _Exit skips the clean-up at exit
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(NFileSystemPathDeathTest, PerUserDataFollowsTheDesktopDataFolder)
{
    // Without the program's own variable, the XDG data folder decides, and the sandbox set that to
    // its "data" folder.
    ExpectUserDataIn([] { ::unsetenv("TESSARYN_USER_DATA"); },
                     [] { return std::string(std::getenv("XDG_DATA_HOME")) + "/Tessaryn"; });
    // A relative XDG_DATA_HOME doesn't count, so the path falls back to .local/share under the
    // home folder.
    ExpectUserDataIn(
        [] {
            ::unsetenv("TESSARYN_USER_DATA");
            ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
        },
        [] { return GetSandbox().home + "/.local/share/Tessaryn"; });
}

TEST(NDataPaths, GlobalFoldersAreMadeAndUserFoldersFallBack)
{
    Sandbox const& box = GetSandbox();
    EXPECT_EQ(Utf8(NDataPaths::Global(NStringT<60>("Presets"))), box.sharedData + "/Presets");
    EXPECT_TRUE(NFile::IsDirectory(Text(box.sharedData + "/Presets")));

    // With the flag at 1 a missing user folder is not made and the shared folder is returned in
    // its place. With 0 the user folder is created.
    EXPECT_EQ(Utf8(NDataPaths::User(NStringT<60>("FallBack"), 1)), box.sharedData + "/FallBack");
    EXPECT_FALSE(PathExists(box.userData + "/FallBack"));
    EXPECT_EQ(Utf8(NDataPaths::User(NStringT<60>("Own"), 0)), box.userData + "/Own");
    EXPECT_TRUE(NFile::IsDirectory(Text(box.userData + "/Own")));
    // "Own" exists by now, so even with the flag at 1 the user folder wins over the shared one.
    EXPECT_EQ(Utf8(NDataPaths::User(NStringT<60>("Own"), 1)), box.userData + "/Own");
    // An empty name gives the data folder itself, with no trailing slash.
    EXPECT_EQ(Utf8(NDataPaths::User(NStringT<60>(), 0)), box.userData);
    EXPECT_EQ(Utf8(NDataPaths::Global(NStringT<60>())), box.sharedData);
}

TEST(NDataPaths, SeedingCopiesTheSharedFileOnce)
{
    Sandbox const& box = GetSandbox();
    // The path is asked for before anything is copied to it; the file itself comes from the
    // scratch tree.
    std::string const shared = Utf8(NDataPaths::FileGlobal(NStringT<60>("Zentrave"), NStringT<60>("Seed.xml")));
    EXPECT_EQ(shared, box.sharedData + "/Zentrave/Seed.xml");
    TempTree scratch;
    scratch.File("seed", "<shared/>");
    NFile::CopyFile(Text(scratch.Path("seed")), Text(shared));

    // The last argument asks for seeding: the per-user file is missing, so the shared one is
    // copied to it before the path comes back.
    std::string const user = Utf8(NDataPaths::FileUser(NStringT<60>("Zentrave"), NStringT<60>("Seed.xml"), 1));
    EXPECT_EQ(user, box.userData + "/Zentrave/Seed.xml");
    EXPECT_EQ(ReadAll(user), "<shared/>");
    // An existing per-user file is the user's own and is left alone.
    scratch.File("mine", "<mine/>");
    // CopyFile overwrites the seeded text with different content, so a second seeding would show
    // up as "<shared/>" again.
    NFile::CopyFile(Text(scratch.Path("mine")), Text(user));
    NDataPaths::FileUser(NStringT<60>("Zentrave"), NStringT<60>("Seed.xml"), 1);
    EXPECT_EQ(ReadAll(user), "<mine/>");

    // With no shared file to copy, the call still returns the per-user path but leaves no empty
    // file behind.
    std::string const none = Utf8(NDataPaths::FileUser(NStringT<60>("Zentrave"), NStringT<60>("None.xml"), 1));
    EXPECT_EQ(none, box.userData + "/Zentrave/None.xml");
    EXPECT_FALSE(PathExists(none));
    // An empty folder name places the file directly in the user data folder.
    std::string const root = Utf8(NDataPaths::FileUser(NStringT<60>(), NStringT<60>("GPU.xml"), 0));
    EXPECT_EQ(root, box.userData + "/GPU.xml");
}

// Names joined onto the data folders must stay inside them.
TEST(NDataPaths, NamesThatCouldLeaveTheFolderAreRejected)
{
    Sandbox const& box = GetSandbox();
    // The list covers the bare dot names, both kinds of slash, an absolute path and a climb hidden
    // behind a subfolder. "a/b" would stay inside the folder but is refused too, because a name
    // must be a single path part.
    char const* const bad[] = {"..", ".", "../escape", "a/b", "a\\b", "/etc", "sub/../.."};
    for (char const* name : bad)
    {
        NStringT<60> const text = Text(name);
        // Returning normally is recorded as a failure, and the exception must quote the offending
        // name unchanged. The failure doesn't stop the loop, so one run reports each entry point
        // that accepts a bad name.
        auto expectRejected = [&](auto&& call, char const* what) {
            try
            {
                call();
                ADD_FAILURE() << what << " accepted " << name;
            }
            catch (NException const& e)
            {
                EXPECT_EQ(Utf8(e.message), "Invalid file name \"" + std::string(name) + "\".") << what;
            }
        };
        expectRejected([&] { NDataPaths::Global(text); }, "Global");
        expectRejected([&] { NDataPaths::User(text, 0); }, "User");
        expectRejected([&] { NDataPaths::FileGlobal(NStringT<60>("Zentrave"), text); }, "FileGlobal");
        expectRejected([&] { NDataPaths::FileUser(NStringT<60>("Zentrave"), text, 1); }, "FileUser");
    }
    EXPECT_FALSE(PathExists(box.root + "/escape"));
    // Joined to the user data folder, "../escape" would land here, one level up.
    EXPECT_FALSE(PathExists(box.root + "/user/escape"));
    // Two dots inside a longer name are harmless, so the check must not simply search for "..".
    EXPECT_NO_THROW(NDataPaths::FileUser(NStringT<60>("Zentrave"), NStringT<60>("a..b.xml"), 0));
}

TEST(NFileTemporaryName, RandomNamesAreNewPrivateFiles)
{
    std::string const base = Utf8(NFile::SystemPath::Get(NFile::SystemPath::Temporary));
    ASSERT_EQ(base, GetSandbox().sharedData + "/tmp");
    // The global generator and the local preview start from the same seed, so the preview's first
    // number is also the first one the code under test draws. Drawing from the global generator
    // between here and the first call would break that match.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(20240601);
    // Plant a link under the first name the generator will give.
    NRandT<NRandBase, unsigned int> preview(20240601);
    // The number is read as signed, so a name may contain a minus sign. It follows the base
    // without a slash, which puts the file beside the "tmp" folder and not in it: "tmp-57.jpg",
    // for example.
    std::string const planted = base + std::to_string(int32_t(preview.Get())) + ".jpg";
    TempTree victim;
    victim.File("target", "untouched");
    // Opening the planted name without care would follow the link and change the victim's file.
    ASSERT_EQ(::symlink(victim.Path("target").c_str(), planted.c_str()), 0);

    std::string const first = Utf8(NFile::GetTemporaryFileName(0, NStringT<60>(".jpg")));
    std::string const second = Utf8(NFile::GetTemporaryFileName(0, NStringT<60>(".jpg")));
    for (std::string const& name : {first, second})
    {
        // The 4 is the length of ".jpg". The name must be longer than base and ending together, so
        // at least one character is left for the number; "tmp-57.jpg" leaves "-57".
        ASSERT_GT(name.size(), base.size() + 4);
        EXPECT_EQ(name.substr(0, base.size()), base);
        EXPECT_TRUE(name.ends_with(".jpg"));
        std::string const number = name.substr(base.size(), name.size() - base.size() - 4);
        EXPECT_EQ(number.find_first_not_of("-0123456789"), std::string::npos) << number;
        // The mode is read before the unlink, and 0600 shows that the file exists already when its
        // name is handed out.
        EXPECT_EQ(ModeOf(name), 0600u) << "made by us, readable by us only";
        EXPECT_EQ(ReadAll(name), "");
        ::unlink(name.c_str());
    }
    // The planted name was taken, so the generator had to move on to another number.
    EXPECT_NE(first, planted);
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadAll(victim.Path("target")), "untouched");
    ::unlink(planted.c_str());
}

TEST(NFileTemporaryName, FixedNamesReuseOnlyOurOwnOldFile)
{
    std::string const base = Utf8(NFile::SystemPath::Get(NFile::SystemPath::Temporary));
    ASSERT_EQ(base, GetSandbox().sharedData + "/tmp");
    // The flag at 1 asks for a fixed name: base plus ending, with no random number between them.
    std::string const plain = Utf8(NFile::GetTemporaryFileName(1, NStringT<60>(".png")));
    EXPECT_EQ(plain, base + ".png");
    EXPECT_TRUE(PathExists(plain));
    // The file from the first call is still there, yet the same name comes back, not a numbered
    // one.
    EXPECT_EQ(Utf8(NFile::GetTemporaryFileName(1, NStringT<60>(".png"))), plain) << "our old file makes room";
    ::unlink(plain.c_str());

    // Whatever somebody else left under the name stays, and a numbered name is used.
    TempTree victim;
    victim.File("target", "untouched");
    ASSERT_EQ(::symlink(victim.Path("target").c_str(), plain.c_str()), 0);
    // A link now holds the plain name, so it counts as foreign and the first numbered name,
    // "tmp1.png", is used.
    EXPECT_EQ(Utf8(NFile::GetTemporaryFileName(1, NStringT<60>(".png"))), base + "1.png");
    EXPECT_EQ(ReadAll(victim.Path("target")), "untouched");
    struct stat info;
    // lstat looks at the link itself, which shows that it was not removed to make room.
    EXPECT_EQ(::lstat(plain.c_str(), &info), 0);
    ::unlink(plain.c_str());
    ::unlink((base + "1.png").c_str());
}

// The module names its per-module folder after itself, and root-level files
// sit directly in the data folders.
TEST(NModuleDataPaths, ModuleFoldersFollowTheModuleName)
{
    Sandbox const& box = GetSandbox();
    NModule& module = NCreateModule(NStringT<60>("DataPathsModule"));
    // This reference is given back by NModuleDecRef as the last step of the test, so the module
    // must not be used after that.
    NModuleAddRef(module);
    module.moduleName = NStringT<60>("Data Module");
    TempTree scratch;
    scratch.File("shared", "<shared/>");

    EXPECT_EQ(Utf8(NModule::GetDataPath_Global(NStringT<60>("Presets"))), box.sharedData + "/Presets");
    // As with NDataPaths::User, the flag at 1 falls back to the shared folder and makes nothing on
    // the user side.
    EXPECT_EQ(Utf8(NModule::GetDataPath_User(NStringT<60>("Never"), 1)), box.sharedData + "/Never");
    EXPECT_FALSE(PathExists(box.userData + "/Never"));
    EXPECT_EQ(Utf8(NModule::GetDataPath_User(NStringT<60>("Mine"), 0)), box.userData + "/Mine");
    EXPECT_TRUE(NFile::IsDirectory(Text(box.userData + "/Mine")));

    std::string const shared = Utf8(module.GetDataPath_File_Global(NStringT<60>("Config.xml")));
    EXPECT_EQ(shared, box.sharedData + "/Data Module/Config.xml");
    EXPECT_TRUE(NFile::IsDirectory(Text(box.sharedData + "/Data Module")));
    NFile::CopyFile(Text(scratch.Path("shared")), Text(shared));
    // Config.xml was just copied to the shared module folder, so the flag at 1 seeds the user file
    // from it. The next call passes 0 and gets only a path.
    std::string const user = Utf8(module.GetDataPath_File_User(NStringT<60>("Config.xml"), 1));
    EXPECT_EQ(user, box.userData + "/Data Module/Config.xml");
    EXPECT_EQ(ReadAll(user), "<shared/>");
    std::string const unseeded = Utf8(module.GetDataPath_File_User(NStringT<60>("Window.xml"), 0));
    EXPECT_EQ(unseeded, box.userData + "/Data Module/Window.xml");
    EXPECT_FALSE(PathExists(unseeded));

    // Once the product names itself, its files move to the new folder.
    module.moduleName = NStringT<60>("Renamed");
    // The folder name must be taken from moduleName on each call; a path remembered from the
    // earlier calls would still say "Data Module".
    EXPECT_EQ(Utf8(module.GetDataPath_File_Global(NStringT<60>("Config.xml"))), box.sharedData + "/Renamed/Config.xml");

    std::string const rootShared = Utf8(NModule::GetDataPath_File_Global_RootLevel(NStringT<60>("Fonts.cache")));
    EXPECT_EQ(rootShared, box.sharedData + "/Fonts.cache");
    NFile::CopyFile(Text(scratch.Path("shared")), Text(rootShared));
    std::string const rootUser = Utf8(NModule::GetDataPath_File_User_RootLevel(NStringT<60>("Fonts.cache"), 1));
    EXPECT_EQ(rootUser, box.userData + "/Fonts.cache");
    EXPECT_EQ(ReadAll(rootUser), "<shared/>") << "seeded from the shared root-level file";
    EXPECT_EQ(Utf8(NModule::GetDataPath_File_User_RootLevel(NStringT<60>("GPU.xml"), 1)), box.userData + "/GPU.xml");
    EXPECT_FALSE(PathExists(box.userData + "/GPU.xml"));

    // The sandbox lives as long as the program, so files left here would be seen by later tests. A
    // leftover user file, for one, would keep seeding from happening.
    for (std::string const& made : {shared, user, rootShared, rootUser})
        ::unlink(made.c_str());
    NModuleDecRef(module);
}
} // namespace
