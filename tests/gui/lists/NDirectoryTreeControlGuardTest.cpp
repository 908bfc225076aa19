// The folder tree control's guards around Delete and Rename beyond the places: names
// the path code reads differently, folders holding mount folders or mount points,
// protection checks that must not create the folders they look at, exact names before
// loose ones, and a delete that fails partway.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "system/files/NFile.h"
#include "system/files/NFilePlaces.h"
#include "tests/gui/lists/NDirectoryTreeControlScene.h"
#include "tests/gui/lists/NDirectoryTreeFixture.h"

using namespace dirctltest;
namespace fs = std::filesystem;

namespace
{
class DirectoryTreeGuard : public ::testing::Test
{
protected:
    // An empty argument gives the temporary folder itself, without a trailing slash.
    std::string Path(std::string const& relative = std::string()) const
    {
        return relative.empty() ? folder.path : folder.path + "/" + relative;
    }
    // Makes missing parents too and accepts folders that already exist, so it can be called again
    // in each round of a loop.
    void Folders(std::vector<std::string> const& relatives) const
    {
        for (std::string const& r : relatives)
            fs::create_directories(Path(r));
    }

    tooltest::TempFolder const folder{"zn_dirguard"};
};
} // namespace

// On this platform a backslash is an ordinary character in a name, but path code may take it for a
// separator. The folder "x\.." inside p would then be read as p/x/.., which is p itself, and
// deleting it would take p/x/keep along.
TEST_F(DirectoryTreeGuard, NamesWithABackslashNeverReachAnotherFolder)
{
    struct Case
    {
        char const* name;
        char const* selected; // sub path of the node, "/" separated
        char const* victim;   // the folder its path would name
    };
    Case const cases[] = {
        {"dots after a backslash name the parent", "p/x\\..", "p/x"},
        {"a backslash names a real sub-folder", "a\\b", "a/b"},
        {"a backslash in a folder above", "q\\r/s", "q/r/s"},
    };
    for (Case const& c : cases)
    {
        // Each odd folder exists next to the one its name could be mistaken for, so a wrong step
        // would find a real target.
        Folders({"p/x/keep", "p/x\\../keep", "a/b/keep", "a\\b", "q/r/s/keep", "q\\r/s"});
        TreeDesk desk(Path());
        desk.tree->SetSelectedSubPath(Text(c.selected), 0);
        ASSERT_NE(desk.tree->selectedItem, nullptr) << c.name;
        // Makes sure that the odd folder is the selected one. The standard path type splits only
        // at "/" here, so its last part keeps the backslash.
        ASSERT_EQ(Utf8(desk.tree->selectedItem->name), fs::path(c.selected).filename().string()) << c.name;
        desk.Paint();
        EXPECT_FALSE(desk.ButtonOf("delete")->IsEnabled()) << c.name;
        EXPECT_FALSE(desk.ButtonOf("rename")->IsEnabled()) << c.name;
        NOnClickParams click;
        desk.answers.push_back(Button(0));
        // The handler is called directly, past the disabled button, because it has to refuse by
        // itself as well. An answer is queued before each call for the box it opens.
        desk.tree->OnDirectoryDelete(click);
        desk.answers.push_back(Button(0));
        desk.tree->OnDirectoryRename(click);
        // Exactly one box per call, and both are errors: neither handler got as far as asking for
        // a confirmation or a new name.
        ASSERT_EQ(desk.seen.size(), 2u) << c.name;
        EXPECT_EQ(desk.seen[0].kind, "error") << c.name;
        EXPECT_EQ(desk.seen[1].kind, "error") << c.name;
        EXPECT_TRUE(fs::is_directory(Path(std::string(c.victim) + "/keep"))) << c.name;
        EXPECT_TRUE(fs::is_directory(Path(c.selected))) << c.name;
        desk.seen.clear();
    }
    // A plain name beside them is still offered, and renamed inside its own folder.
    TreeDesk desk(Path());
    desk.tree->SetSelectedSubPath(Text("p/x"), 0);
    desk.Paint();
    EXPECT_TRUE(desk.ButtonOf("rename")->IsEnabled());
    // The new name replaces only the last part of the path, so p/x becomes p/y and its content
    // moves along.
    desk.Click("rename", {Typed("y")});
    EXPECT_TRUE(fs::is_directory(Path("p/y/keep")));
    EXPECT_EQ(desk.Selected(), Path("p/y"));
}

TEST_F(DirectoryTreeGuard, FoldersHoldingAMountFolderAreNeverOffered)
{
    Folders({"outer/media/usb", "outer/other", "side"});
    NFilePlaces places;
    places.root = NStringT<60>("/");
    // Only outer/media is declared as a folder in which volumes are mounted. No real mount is
    // needed.
    places.volumeFolders.Add(Text(Path("outer/media")));
    dirtreetest::PlacesScope const scope(places);
    struct Case
    {
        char const* relative;
        bool allowed;
    };
    // Refused are the mount folder, its parent and the volume folder directly in it. Its sibling
    // outer/other stays allowed, so the rule does not spread to everything below outer.
    Case const cases[] = {
        {"outer", false}, {"outer/media", false}, {"outer/media/usb", false}, {"outer/other", true}, {"side", true},
    };
    for (Case const& c : cases)
    {
        TreeDesk desk(Path());
        desk.tree->SetSelectedPath(Text(Path(c.relative)), 0);
        ASSERT_EQ(desk.Selected(), Path(c.relative));
        desk.Paint();
        EXPECT_EQ(desk.ButtonOf("delete")->IsEnabled(), c.allowed) << c.relative;
        EXPECT_EQ(desk.ButtonOf("rename")->IsEnabled(), c.allowed) << c.relative;
    }
}

TEST_F(DirectoryTreeGuard, MountPointsAreReadFromTheMountTableWithTheirEscapes)
{
    // Lines in the format of Linux's mountinfo, where the fifth field is the mount point: the
    // second line yields "/mnt/my disk" and not "/mnt1". Escapes are three octal digits, so \040
    // is a space, \011 a tab and \134 a backslash, while \04 is too short and stays as written.
    // The line with four fields and the empty one yield nothing.
    std::string const table = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                              "36 22 98:0 /mnt1 /mnt/my\\040disk rw,noatime master:1 - ext3 /dev/root rw\n"
                              "37 22 0:5 / /data/tab\\011and\\134slash rw - tmpfs tmpfs rw\n"
                              "38 22 0:6 / /odd\\04 rw - tmpfs tmpfs rw\n"
                              "39 22 0:7 /\n"
                              "\n";
    EXPECT_EQ(NDirectoryTreeControl::ParseMountPoints(table),
              (std::vector<std::string>{"/", "/mnt/my disk", "/data/tab\tand\\slash", "/odd\\04"}));
    std::string const one = "36 22 98:0 /mnt1 /mnt/my\\040disk rw - ext3 /dev/root rw";
    struct Case
    {
        char const* folder;
        bool holds;
    };
    // A folder holds a mount point if it is one or lies above one. "/mnt/my" is only the beginning
    // of the text "/mnt/my disk" and not its parent, and a folder inside the mount holds nothing.
    Case const cases[] = {
        {"/mnt", true}, {"/mnt/my disk", true}, {"/mnt/my", false}, {"/mnt/my disk/inner", false}, {"/media", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(NDirectoryTreeControl::HoldsMountPoint(one, c.folder), c.holds) << c.folder;
    EXPECT_TRUE(NDirectoryTreeControl::ParseMountPoints("").empty());
}

TEST_F(DirectoryTreeGuard, CheckingTheButtonsCreatesNoSystemFolders)
{
    // The system's places are built once per process and make the standard folders then:
    // built before the folders go, so only what the tree does afterwards is seen.
    (void)NFilePlaces::GetSystem();
    std::string const home = Utf8(NFile::SystemPath::Peek(NFile::SystemPath::Home));
    std::vector<std::string> made;
    for (NFile::SystemPath::Enum index :
         {NFile::SystemPath::Desktop2, NFile::SystemPath::Documents, NFile::SystemPath::Downloads})
    {
        std::string const path = Utf8(NFile::SystemPath::Peek(index));
        // Only the private home's or the sandbox's folders are ever removed here.
        bool const own = path.compare(0, home.size() + 1, home + "/") == 0 || path.compare(0, 8, "/tmp/zn_") == 0;
        // Stands before the removal, so a path outside the allowed places ends the test with that
        // folder untouched. The slash in the comparison keeps a folder whose name merely begins
        // like the home's from passing.
        ASSERT_TRUE(own) << path;
        fs::remove_all(path);
        made.push_back(path);
    }
    Folders({"one", "two"});
    {
        TreeDesk desk(Path());
        // Two selections, so the protection check runs for more than one folder before the absence
        // of the system folders is looked at.
        for (char const* name : {"one", "two"})
        {
            desk.tree->SetSelectedPath(Text(Path(name)), 0);
            desk.Paint();
            EXPECT_TRUE(desk.ButtonOf("delete")->IsEnabled()) << name;
        }
    }
    for (std::string const& path : made)
        EXPECT_FALSE(fs::exists(path)) << path;
    // Count is not a folder of its own, and asking for it gives an empty path.
    EXPECT_EQ(NFile::SystemPath::Peek(NFile::SystemPath::Count).GetLength(), 0);
}

TEST_F(DirectoryTreeGuard, ANewFolderIsSelectedByItsExactNameBeforeALooseMatch)
{
    struct Case
    {
        char const* existing;
        char const* typed;
    };
    // The pairs differ in case, and the second also in the leading zero of its number. They are
    // separate folders only on a case-sensitive file system.
    Case const cases[] = {{"Foo", "foo"}, {"Take 01", "take 1"}};
    for (Case const& c : cases)
    {
        Folders({std::string(c.existing) + "/keep"});
        TreeDesk desk(Path());
        // The new folder is made inside the selected one, so the root is selected to put it beside
        // the existing folder.
        desk.tree->SetSelectedPath(Text(Path()), 0);
        desk.Click("create", {Typed(c.typed)});
        EXPECT_EQ(desk.Selected(), Path(c.typed)) << c.typed;
        // The older folder must still be found under its own spelling, although the new one would
        // match it loosely.
        EXPECT_EQ(Utf8(desk.tree->GetSubPathItem(Text(c.existing), 0)->name), c.existing);
        // Delete then takes the new folder, never the other one.
        desk.Click("delete", {Button(0)});
        EXPECT_FALSE(fs::exists(Path(c.typed))) << c.typed;
        EXPECT_TRUE(fs::is_directory(Path(std::string(c.existing) + "/keep"))) << c.typed;
        // Removes the remaining folder, so that the next case starts with an empty root.
        fs::remove_all(Path(c.existing));
    }
}

TEST_F(DirectoryTreeGuard, ADeleteThatFailsPartwayShowsTheFoldersThatRemain)
{
    // For root the read-only folder below would be deleted like the rest, and the failure under
    // test would not occur.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    Folders({"box/gone/free1", "box/gone/free2", "box/gone/locked/inner"});
    TreeDesk desk(Path());
    desk.tree->SetSelectedPath(Text(Path("box/gone")), 0);
    desk.tree->ToggleOpenItem(desk.tree->selectedItem);
    desk.tree->Actualise();
    // The star marks the selected row. The sub-folders must have been read into the tree here, or
    // the later check for stale nodes would prove nothing.
    ASSERT_EQ(desk.Rows(), "(root) box gone* free1 free2 locked");
    // The free sub-folders go; what the read-only one holds stays, and so do the rest.
    ::chmod(Path("box/gone/locked").c_str(), 0555);
    // The first answer confirms the question, the second closes the error box. Folder "locked" has
    // lost its write permission, so "inner" cannot be removed from it, and neither can the folders
    // above.
    desk.Click("delete", {Button(0), Button(0)});
    ::chmod(Path("box/gone/locked").c_str(), 0755);
    // The permission is given back before the first ASSERT, so an early return does not leave a
    // folder that cannot be cleared away.
    ASSERT_EQ(desk.seen.size(), 2u);
    EXPECT_EQ(desk.seen[1].kind, "error");
    ASSERT_TRUE(fs::is_directory(Path("box/gone")));
    EXPECT_FALSE(fs::exists(Path("box/gone/free1")));
    ASSERT_TRUE(fs::is_directory(Path("box/gone/locked/inner")));
    EXPECT_EQ(desk.Selected(), Path("box/gone"));
    // The node was in the tree before the delete. Its absence shows that the sub-folders were read
    // from disk again and not just kept.
    EXPECT_EQ(desk.tree->GetSubPathItem(Text("box/gone/free1"), 0), nullptr) << "read again";
    EXPECT_NE(desk.tree->GetSubPathItem(Text("box/gone/locked"), 0), nullptr);
    // The folder stays selected but is closed now, so "locked" has a node and no row.
    EXPECT_EQ(desk.Rows(), "(root) box gone*");
}
