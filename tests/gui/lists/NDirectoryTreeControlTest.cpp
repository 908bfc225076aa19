// The folder tree control over temporary folders in a real window: its buttons and
// places, creating, renaming and deleting folders through the real buttons and the
// modal boxes they open, the guards around the places and the data folders, the
// favourites file (read back by Python's xml.etree), the volumes menu and path matching.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/strings/NStringList.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "system/files/NFile.h"
#include "system/files/NFilePlaces.h"
#include "tests/gui/lists/NDirectoryTreeControlScene.h"
#include "tests/gui/lists/NDirectoryTreeFixture.h"
#include "tests/support/NTestData.h"

using namespace dirctltest;
namespace fs = std::filesystem;

namespace
{
// The home folder as the file layer names it, kept as text because the tests compare it character
// by character with the control's paths and captions.
std::string Home()
{
    return Utf8(NFile::SystemPath::Get(NFile::SystemPath::Home));
}

// GetFavouritesPath takes no folder from the test, so the favourites file is shared by the tests
// of this fixture. It is removed before and after each test, or entries left by one would appear
// in the menus of the next.
class DirectoryTreeControl : public ::testing::Test
{
protected:
    // Removing a file that does not exist is no error for fs::remove: it returns false, so the
    // first test can start without one.
    DirectoryTreeControl() { fs::remove(Favourites()); }
    ~DirectoryTreeControl() override { fs::remove(Favourites()); }

    // An empty relative path gives the folder itself without a trailing slash. Path("") therefore
    // equals the text the control gives for its root row, which lets case tables use "" for the
    // root.
    std::string Path(std::string const& relative = std::string()) const
    {
        return relative.empty() ? folder.path : folder.path + "/" + relative;
    }
    // Missing parents are made and folders already there are accepted, so lists such as "a/a1",
    // "a/a2/a2x" may share their beginnings.
    void Folders(std::vector<std::string> const& relatives) const
    {
        for (std::string const& r : relatives)
            fs::create_directories(Path(r));
    }
    static std::string Favourites() { return Utf8(NDirectoryTreeControl::GetFavouritesPath()); }

    tooltest::TempFolder const folder{"zn_dirctl"};
};

// Counts the notifications of one tree. Tests declare it after the desk, so it is destroyed first,
// while the tree still exists; Clear runs before its counters go.
struct SelectCounter : NEventTarget
{
    ~SelectCounter() override { Clear(); }
    void Selected(NOnNotifyParams&) { ++selects; }
    void Changed(NOnNotifyParams&) { ++changes; }
    int selects = 0;
    int changes = 0;
};
} // namespace

// TreeDesk calls CreateButtons once, in its constructor, so the root path given there decides the
// set: "/" adds the places, Drives and Favourites to the three folder buttons.
TEST_F(DirectoryTreeControl, ButtonsFollowTheRootTheyWereMadeWith)
{
    NFilePlaces places;
    places.root = NStringT<60>("/");
    // The scope stands before the desk, so the places are in force when the tree is built and
    // remain so until after it is destroyed.
    dirtreetest::PlacesScope const scope(places);
    struct Case
    {
        char const* name;
        bool diskRoot;
        char const* ids;
    };
    Case const cases[] = {
        {"root /", true, "create rename delete Root Home Desktop Documents Downloads Drives Favourites"},
        {"another root", false, "create rename delete"},
    };
    for (Case const& c : cases)
    {
        TreeDesk desk(c.diskRoot ? "/" : Path());
        std::string ids;
        // The tree has other sub-controls than buttons, so the cast filters them out. The ids are
        // joined in sub-control order, which makes this a check of the order as well as of the
        // set.
        for (int i = 0; i < desk.tree->GetSubControlCount(); ++i)
            if (dynamic_cast<NButton*>(desk.tree->GetSubControl(i)) != nullptr)
                ids += (ids.empty() ? "" : " ") + Utf8(desk.tree->GetSubControl(i)->id);
        EXPECT_EQ(ids, c.ids) << c.name;
        // Button positions and clientRect are both relative to the tree, so they can be compared
        // without conversion.
        NRectT<int> const rows = desk.tree->clientRect;
        for (char const* id : {"create", "rename", "delete"})
        {
            NButton* const b = desk.ButtonOf(id);
            EXPECT_GT(b->position.y, rows.bottom) << c.name << " " << id << ": below the rows";
            EXPECT_FALSE(b->HasA(NControl::kTabStop)) << c.name << " " << id;
        }
        if (!c.diskRoot)
            continue;
        char const* const places5[] = {"Root", "Home", "Desktop", "Documents", "Downloads"};
        for (int i = 0; i < 5; ++i)
        {
            NButton* const b = desk.ButtonOf(places5[i]);
            // Tag 0 holds the index of the place, the same index as in standardPlacePaths. The
            // default of -1 makes a missing tag fail for "Root" too, whose index is 0.
            EXPECT_EQ(b->tags.GetValue(0, -1), i) << places5[i];
            EXPECT_EQ(Utf8(b->content.GetText()), places5[i]);
            EXPECT_FALSE(b->HasA(NControl::kUpperCaseText)) << places5[i];
            // The last column a button covers is x + width - 1: one at 4 with a width of 80 ends
            // at 83, which must lie before the first column of the rows.
            EXPECT_LT(b->position.x + b->size.x - 1, rows.left) << places5[i] << ": left of the rows";
        }
        EXPECT_EQ(Utf8(desk.tree->standardPlacePaths[0]), "/");
        EXPECT_EQ(Utf8(desk.tree->standardPlacePaths[1]), Home());
        NButton* const drives = desk.ButtonOf("Drives");
        NButton* const favourites = desk.ButtonOf("Favourites");
        EXPECT_EQ(Utf8(drives->colorize.GetString()), "007F1BFF");
        EXPECT_EQ(Utf8(favourites->colorize.GetString()), "7F0000FF");
        EXPECT_EQ(drives->content.GetData()->imageIndex, int(NStdIcon::kDrive));
        EXPECT_EQ(favourites->content.GetData()->imageIndex, int(NStdIcon::kHeartfull));
        EXPECT_EQ(drives->content.GetData()->side, NSide::kBottom);
    }
}

// Follows one tree from "/" to the home and back. The caption depends on the root: "Root" for the
// disk root, the path for the home, both in italics.
TEST_F(DirectoryTreeControl, HomeAndRootButtonsReplaceTheRootAndItsCaption)
{
    NFilePlaces places;
    places.root = NStringT<60>("/");
    dirtreetest::PlacesScope const scope(places);
    TreeDesk desk("/");
    SelectCounter counter;
    // Connected after the desk has run the events of its construction, so the counts start with
    // the first click.
    desk.tree->OnSelect.Add(&counter, &SelectCounter::Selected);
    desk.tree->OnChange.Add(&counter, &SelectCounter::Changed);
    EXPECT_EQ(Utf8(desk.tree->GetRootContent().GetText()), "Root");
    EXPECT_EQ(desk.tree->GetRootContent().GetData()->font, NStdFont::kItalic);

    desk.Click("Home");
    EXPECT_EQ(Utf8(desk.tree->GetRootPath()), Home());
    EXPECT_EQ(Utf8(desk.tree->GetRootContent().GetText()), Home()) << "the full path as caption";
    EXPECT_EQ(desk.tree->GetRootContent().GetData()->font, NStdFont::kItalic);
    // Replacing the root also replaces the selection, yet one click must give exactly one
    // notification of each kind.
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(counter.selects, 1);
    EXPECT_NE(desk.ButtonOf("Favourites"), nullptr) << "the buttons stay as made";

    desk.Click("Root");
    EXPECT_EQ(Utf8(desk.tree->GetRootPath()), "/");
    EXPECT_EQ(Utf8(desk.tree->GetRootContent().GetText()), "Root");
    EXPECT_EQ(counter.changes, 2);
}

// The root and the path stay the same throughout; the last argument of SetRootPath alone switches
// the caption, with 1 for the path and 0 for "Root".
TEST_F(DirectoryTreeControl, ARootOtherThanTheDiskRootIsCaptionedRootUntilReplaced)
{
    TreeDesk desk(Path());
    EXPECT_EQ(Utf8(desk.tree->GetRootContent().GetText()), "Root");
    desk.tree->SetRootPath(Text(Path()), 0, 1);
    EXPECT_EQ(Utf8(desk.tree->GetRootContent().GetText()), Path());
    desk.tree->SetRootPath(Text(Path()), 0, 0);
    EXPECT_EQ(Utf8(desk.tree->GetRootContent().GetText()), "Root");
}

// Under "/" the rows come from rootPlaces and not from a listing of the real disk root, so the
// result does not depend on the machine.
TEST_F(DirectoryTreeControl, ExpandingTheDiskRootListsMountFoldersThenTheUsersFolders)
{
    // The layout the system gives: the user's folders inside the home.
    Folders({"mnt", "home/Desktop", "home/Documents", "home/Downloads"});
    NFilePlaces places;
    places.root = NStringT<60>("/");
    // The number beside each path is 0 for a mount folder and 1 for a folder of the user. The rows
    // keep this order: sorted by name, "Desktop" would come before "mnt" and "home".
    places.rootPlaces = {{Text(Path("mnt")), 0},
                         {Text(Path("home")), 1},
                         {Text(Path("home/Desktop")), 1},
                         {Text(Path("home/Documents")), 1},
                         {Text(Path("home/Downloads")), 1}};
    dirtreetest::PlacesScope const scope(places);
    TreeDesk desk("/");
    EXPECT_EQ(desk.Rows(), "(root)* mnt home Desktop Documents Downloads");
    std::vector<std::string> paths;
    // Starts at 1 to pass over the root row. The display names hide where a place lies, so the
    // paths are checked as well: "Desktop" must give the whole path inside the home, not
    // "/Desktop".
    for (int i = 1; i < desk.tree->rows.GetCount(); ++i)
        paths.push_back(Utf8(desk.tree->GetPath(desk.tree->rows[i])));
    EXPECT_EQ(paths, (std::vector<std::string>{Path("mnt"), Path("home"), Path("home/Desktop"), Path("home/Documents"),
                                               Path("home/Downloads")}));
}

// The typed text is taken relative to the selected folder "music". Outer spaces go and inner ones
// stay, and for "a/b/c" the deepest new folder becomes the selection.
TEST_F(DirectoryTreeControl, CreateTrimsTheNameMakesNestedLevelsAndSelectsTheNewFolder)
{
    Folders({"music/drums"});
    struct Case
    {
        char const* name;
        char const* typed;
        char const* made;
    };
    Case const cases[] = {
        {"spaces around", "  New Folder  ", "music/New Folder"},
        {"nested", "a/b/c", "music/a/b/c"},
    };
    for (Case const& c : cases)
    {
        TreeDesk desk(Path());
        desk.tree->SetSelectedPath(Text(Path("music")), 0);
        SelectCounter counter;
        desk.tree->OnSelect.Add(&counter, &SelectCounter::Selected);
        // The script holds a single answer. A second box, such as an error, would find the script
        // empty and fail the test in TreeDesk::Answered.
        desk.Click("create", {Typed(c.typed)});
        ASSERT_EQ(desk.seen.size(), 1u) << c.name;
        EXPECT_EQ(desk.seen[0].caption, "Enter new directory name") << c.name;
        EXPECT_TRUE(fs::is_directory(Path(c.made))) << c.name;
        EXPECT_EQ(desk.Selected(), Path(c.made)) << c.name;
        // The selection made by SetSelectedPath came before the counter was connected. Making
        // three levels for "a/b/c" must still notify once, not once a level.
        EXPECT_EQ(counter.selects, 1) << c.name;
        // Both results are removed in each pass, whichever was made, since remove_all accepts a
        // path that does not exist. The next case then starts with "drums" alone in "music".
        fs::remove_all(Path("music/New Folder"));
        fs::remove_all(Path("music/a"));
    }
}

// Besides names that climb out, such as "../escape", this covers ones that would stay inside but
// have empty or dot components, "a//b" and "a/./b", and the backslash as a separator.
TEST_F(DirectoryTreeControl, CreateRefusesNamesThatLeaveTheSelectedFolder)
{
    Folders({"inner/keep"});
    char const* const names[] = {"",     "   ",  ".",     "..",        "../escape", "inner2/../../escape",
                                 "/abs", "a//b", "a/./b", "..\\escape"};
    for (char const* typed : names)
    {
        // The root is "inner" and the selection one level deeper, so a name that got through would
        // land where the listing below sees it: "../escape" from "inner/keep" would make
        // "inner/escape", still within the temporary folder.
        TreeDesk desk(Path("inner"));
        desk.tree->SetSelectedPath(Text(Path("inner/keep")), 0);
        // The first answer types the name, the second closes the error box that must follow.
        desk.Click("create", {Typed(typed), Button(0)});
        ASSERT_EQ(desk.seen.size(), 2u) << typed;
        EXPECT_EQ(desk.seen[1].kind, "error") << typed;
        std::string trimmed = typed;
        // For a text of spaces alone the search gives npos and everything is erased. The second
        // search then also gives npos, and npos + 1 wraps to 0, so erasing from 0 in the empty
        // string is valid.
        trimmed.erase(0, trimmed.find_first_not_of(' '));
        trimmed.erase(trimmed.find_last_not_of(' ') + 1);
        EXPECT_EQ(desk.seen[1].text, "Invalid directory name \"" + trimmed + "\".") << typed;
        std::vector<std::string> entries;
        // The iterator promises no order among siblings. The expected list is still fixed, because
        // each level holds a single folder when nothing was made.
        for (auto const& e : fs::recursive_directory_iterator(Path()))
            entries.push_back(e.path().string());
        EXPECT_EQ(entries, (std::vector<std::string>{Path("inner"), Path("inner/keep")})) << typed;
        EXPECT_EQ(desk.Selected(), Path("inner/keep")) << typed;
    }
    TreeDesk desk(Path("inner"));
    desk.Click("create", {Cancelled()});
    EXPECT_EQ(desk.seen.size(), 1u) << "a cancel ends it";
}

// A rename changes the folder on disk and the text of its row, and the row stays where it was. The
// refusals that follow must leave both as they are.
TEST_F(DirectoryTreeControl, RenameKeepsTheRowInPlaceAndRefusesSeparators)
{
    Folders({"alpha", "beta/inside", "gamma"});
    TreeDesk desk(Path());
    desk.tree->SetSelectedPath(Text(Path("beta")), 0);
    EXPECT_EQ(desk.Rows(), "(root) alpha beta* gamma");
    SelectCounter counter;
    desk.tree->OnSelect.Add(&counter, &SelectCounter::Selected);

    // The spaces around the name are trimmed as in creating, so the folder becomes "zulu", and
    // "inside" moves along with it.
    desk.Click("rename", {Typed(" zulu ")});
    ASSERT_EQ(desk.seen.size(), 1u);
    EXPECT_EQ(desk.seen[0].caption, "Rename directory \"beta\" to");
    EXPECT_TRUE(fs::is_directory(Path("zulu/inside")));
    EXPECT_FALSE(fs::exists(Path("beta")));
    EXPECT_EQ(desk.Rows(), "(root) alpha zulu* gamma") << "not moved among its sorted siblings";
    EXPECT_EQ(desk.Selected(), Path("zulu"));
    EXPECT_EQ(counter.selects, 1);

    for (char const* typed : {"x/y", "..", " ", "a\\b"})
    {
        // Cleared in each pass so that the expected count of two means the name entry and the
        // error of this pass.
        desk.seen.clear();
        desk.Click("rename", {Typed(typed), Button(0)});
        ASSERT_EQ(desk.seen.size(), 2u) << typed;
        // The message quotes the name after trimming. Of these texts only the single space changes
        // by that, to an empty name.
        std::string const shown = std::string(typed) == " " ? "" : typed;
        EXPECT_EQ(desk.seen[1].text, "Invalid directory name \"" + shown + "\".");
        EXPECT_TRUE(fs::is_directory(Path("zulu/inside"))) << typed;
        EXPECT_EQ(desk.Rows(), "(root) alpha zulu* gamma") << typed;
    }
    desk.seen.clear();
    // The name itself is valid, but a sibling has it. "gamma" is empty, and a plain POSIX rename
    // silently replaces an empty folder, so the refusal cannot be left to the system call.
    desk.Click("rename", {Typed("gamma"), Button(0)});
    ASSERT_EQ(desk.seen.size(), 2u);
    EXPECT_EQ(desk.seen[1].kind, "error") << "an existing name is never replaced";
    EXPECT_EQ(desk.Rows(), "(root) alpha zulu* gamma");
}

// Each case builds the same tree, deletes one folder through the question box and checks the
// folder on disk and the new selection. An empty expected path means the root.
TEST_F(DirectoryTreeControl, DeleteAsksFirstAndMovesTheSelectionByTheRule)
{
    struct Case
    {
        char const* name;
        char const* selected;
        bool openFirst;
        // Tested for null and nothing else: null presses button 0, "Yes", and any text presses
        // button 1, "No".
        char const* answerNo;
        char const* after;
    };
    // b's own sub-folders were read when it was opened: the selection goes to the last
    // descendant of the folder before it.
    Case const cases[] = {
        {"previous sibling", "b", false, nullptr, "a"},
        {"previous sibling's last descendant", "b", true, nullptr, "a/a2/a2y"},
        {"no previous sibling: the parent", "a", false, nullptr, ""},
        {"no keeps everything", "b", false, "no", "b"},
    };
    for (Case const& c : cases)
    {
        Folders({"a/a1", "a/a2/a2x", "a/a2/a2y", "b/b1"});
        TreeDesk desk(Path());
        desk.SelectRow(c.selected);
        ASSERT_EQ(desk.Selected(), Path(c.selected)) << c.name;
        // Toggling reads b's sub-folders into the tree, the one difference between the first two
        // cases: unopened, the selection goes to "a"; opened, to "a/a2/a2y".
        if (c.openFirst)
            desk.tree->ToggleOpenItem(desk.tree->selectedItem);
        bool red = false;
        // Runs while the box is on screen, before its scripted answer closes it, which is the
        // moment its picture can be taken.
        desk.onOpen = [&](NControl& m) {
            NBitmap shot;
            auto& box = static_cast<NMessageWindow&>(m);
            // A failed ASSERT leaves the lambda, not the test. The flag then stays false and the
            // check after the click fails as well.
            ASSERT_TRUE(desk.wm.system.Real()->GetScreenshot(box, shot));
            // The folder's name stands in red on a line of its own inside the message.
            int redPixels = 0;
            for (int y = 0; y < shot.GetHeight(); ++y)
                for (int x = 0; x < shot.GetWidth(); ++x)
                {
                    NColor const p = shot.Pixel(x, y);
                    // The condition adds 1 or 0. A pixel of (200, 40, 40) counts, while (200, 120,
                    // 40) does not because its green is too high.
                    redPixels += p.r > 150 && p.g < 90 && p.b < 90;
                }
            // More than ten pixels are asked for, so a few stray reddish ones do not pass for a
            // name.
            red = redPixels > 10;
        };
        desk.Click("delete", {Button(c.answerNo != nullptr ? 1 : 0)});
        // The lambda refers to the local flag, which is destroyed before the desk, and the desk
        // still runs events in its destructor.
        desk.onOpen = nullptr;
        ASSERT_EQ(desk.seen.size(), 1u) << c.name;
        EXPECT_EQ(desk.seen[0].kind, "question") << c.name;
        EXPECT_TRUE(red) << c.name << ": the name in red";
        // The folder must still exist exactly when the answer was "No".
        EXPECT_EQ(fs::exists(Path(c.selected)), c.answerNo != nullptr) << c.name;
        EXPECT_EQ(desk.Selected(), Path(c.after)) << c.name;
        fs::remove_all(Path("a"));
        fs::remove_all(Path("b"));
    }
}

// Checks the guard twice for each protected folder: the buttons are disabled, and the delete
// handler called directly refuses as well, so protection does not rest on the buttons alone.
TEST_F(DirectoryTreeControl, RenameAndDeleteAreNeverOfferedOnProtectedFolders)
{
    // The variable names the per-user data folder. Without it the links below would have no
    // target, so the test stops here.
    char const* const user = std::getenv("TESSARYN_USER_DATA");
    ASSERT_NE(user, nullptr);
    fs::create_directories(user);
    Folders({"plain", "media/usbstick", "holder"});
    // Nothing in the path of a link shows where it leads, so the guard has to compare resolved
    // folders. "homelink" is the home under another name, and "dataparent" leads to the folder
    // above the data folder.
    fs::create_symlink(Home(), Path("homelink"));
    fs::create_symlink(user, Path("holder/datalink"));
    fs::create_symlink(fs::path(user).parent_path(), Path("dataparent"));
    NFilePlaces places;
    places.root = NStringT<60>("/");
    // A volume folder protects itself and the folders in it: the cases refuse "media" as well as
    // "media/usbstick".
    places.volumeFolders.Add(Text(Path("media")));
    dirtreetest::PlacesScope const scope(places);
    struct Case
    {
        char const* relative;
        bool allowed;
    };
    Case const cases[] = {
        {"", false},      // the root row
        {"media", false}, // a mount folder
        {"media/usbstick", false},
        {"homelink", false},   // the home itself, through a link
        {"dataparent", false}, // holds the per-user data folder
        {"holder", true},      // holds only a link to it
        {"plain", true},
    };
    for (Case const& c : cases)
    {
        TreeDesk desk(Path());
        desk.tree->SetSelectedPath(Text(Path(c.relative)), 0);
        ASSERT_EQ(desk.Selected(), Path(c.relative));
        // The states are read after a paint that follows the selection, so they are those the
        // window shows for the selected folder.
        desk.Paint();
        EXPECT_EQ(desk.ButtonOf("rename")->IsEnabled(), c.allowed) << c.relative;
        EXPECT_EQ(desk.ButtonOf("delete")->IsEnabled(), c.allowed) << c.relative;
        // Making a folder inside a protected one harms nothing that exists, so this button stays
        // enabled for all cases.
        EXPECT_TRUE(desk.ButtonOf("create")->IsEnabled()) << c.relative;
        if (c.allowed)
            continue;
        // Reached anyway (by a handler of another control): refused with an error.
        NOnClickParams click;
        // Queued by hand because the handler is called without TreeDesk::Click, which otherwise
        // adds the answers. The single box must be the error itself, with no question before it.
        desk.answers.push_back(Button(0));
        desk.tree->OnDirectoryDelete(click);
        ASSERT_EQ(desk.seen.size(), 1u) << c.relative;
        EXPECT_EQ(desk.seen[0].kind, "error") << c.relative;
        // fs::exists follows links, so for "homelink" and "dataparent" this requires both the link
        // and the folder it leads to.
        EXPECT_TRUE(fs::exists(Path(c.relative))) << c.relative;
        EXPECT_TRUE(fs::is_directory(Home()));
        EXPECT_TRUE(fs::is_directory(user));
    }
}

// "mnt" is both a place and a volume folder, "docs" a place alone, and "mnt/disk" a folder inside
// a volume folder. Each of these is enough to disable both buttons.
TEST_F(DirectoryTreeControl, PlacesUnderTheDiskRootAreProtected)
{
    Folders({"mnt/disk", "docs"});
    NFilePlaces places;
    places.root = NStringT<60>("/");
    places.rootPlaces = {{Text(Path("mnt")), 0}, {Text(Path("docs")), 1}};
    places.volumeFolders.Add(Text(Path("mnt")));
    dirtreetest::PlacesScope const scope(places);
    TreeDesk desk("/");
    // Places are matched by their whole paths, so paths inside them select too.
    for (char const* place : {"mnt", "docs", "mnt/disk"})
    {
        desk.tree->SetSelectedPath(Text(Path(place)), 0);
        ASSERT_EQ(desk.Selected(), Path(place));
        desk.Paint();
        EXPECT_FALSE(desk.ButtonOf("delete")->IsEnabled()) << place;
        EXPECT_FALSE(desk.ButtonOf("rename")->IsEnabled()) << place;
    }
}

// The file keeps the order of adding while the menu sorts its own list, so a menu index must not
// be used as a position in the file.
TEST_F(DirectoryTreeControl, FavouritesAreKeptInAddingOrderAndReadBackByPython)
{
    Folders({"zeta", "alpha", "Mid"});
    TreeDesk desk(Path());
    // With a root other than "/" the tree has no Favourites button, so the tests of this menu call
    // the handler directly with default parameters.
    NOnClickParams click;
    for (char const* name : {"zeta", "alpha", "Mid"})
    {
        desk.tree->SetSelectedPath(Text(Path(name)), 0);
        desk.tree->OnFavourites(click);
        desk.Choose(NDirectoryTreeControl::kAddFavouriteId);
    }
    EXPECT_TRUE(desk.seen.empty());
    // Python's parser checks the file independently of the control's own XML code: it must start
    // with a declaration, decode as UTF-8 and have the expected root element.
    tooltest::ToolResult const read = tooltest::RunPython(R"(
import sys, xml.etree.ElementTree as ET
raw = open(sys.argv[1], 'rb').read()
assert raw.startswith(b'<?xml'), raw[:40]
raw.decode('utf-8')
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == 'FavouritePaths', root.tag
print('|'.join(p.text for p in root.findall('Path')))
)",
                                                          {Favourites()});
    ASSERT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output, Path("zeta") + "|" + Path("alpha") + "|" + Path("Mid") + "\n");

    // The menu shows them sorted, then a separator and the two actions.
    desk.tree->OnFavourites(click);
    // The ids 0 to 2 are indices into menuPaths, and -2 is what MenuIds gives for the separator.
    // The sorting ignores case: by character codes "Mid" would stand before "alpha".
    EXPECT_EQ(desk.MenuIds(), (std::vector<int64_t>{0, 1, 2, -2, NDirectoryTreeControl::kAddFavouriteId,
                                                    NDirectoryTreeControl::kRemoveFavouriteId}));
    EXPECT_EQ(Utf8(desk.tree->menuPaths[0]), Path("alpha"));
    EXPECT_EQ(Utf8(desk.tree->menuPaths[1]), Path("Mid"));
    EXPECT_EQ(Utf8(desk.tree->menuPaths[2]), Path("zeta"));

    // Adding the current folder again says so and leaves the file alone.
    desk.tree->SetSelectedPath(Text(Path("alpha")), 0);
    auto const before = tooltest::ReadFile(Favourites());
    // The menu was opened while "Mid" was selected and is still the open one. The message names
    // "alpha", so the action takes the selection at the moment of choosing.
    desk.Choose(NDirectoryTreeControl::kAddFavouriteId, {Button(0)});
    ASSERT_EQ(desk.seen.size(), 1u);
    EXPECT_EQ(desk.seen[0].kind, "info");
    EXPECT_EQ(desk.seen[0].text, "Directory '" + Path("alpha") + "' already is in the Favourites.");
    EXPECT_EQ(tooltest::ReadFile(Favourites()), before);

    // Choosing one makes "/" the root and selects it, found through the place it lies in.
    NFilePlaces places;
    places.root = NStringT<60>("/");
    places.rootPlaces = {{Text(Path()), 1}};
    dirtreetest::PlacesScope const scope(places);
    desk.tree->OnFavourites(click);
    // The id 2 means the third row of the sorted menu, "zeta", although it is the first entry in
    // the file.
    desk.Choose(2);
    EXPECT_EQ(Utf8(desk.tree->GetRootPath()), "/");
    EXPECT_EQ(desk.Selected(), Path("zeta"));
}

// The file is prepared with an attribute and a "Note" element the control does not write itself.
// Removing an entry must edit the document read, not write a new one from the known paths.
TEST_F(DirectoryTreeControl, RemovingAFavouriteKeepsTheFilesOtherContent)
{
    Folders({"one", "two"});
    tooltest::WriteText(Favourites(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FavouritePaths owner=\"me\">"
                                      "<Path>" +
                                          Path("one") + "</Path><Note kind=\"x\">keep</Note><Path>" + Path("two") +
                                          "</Path></FavouritePaths>\n");
    TreeDesk desk(Path());
    NOnClickParams click;
    desk.tree->SetSelectedPath(Text(Path("one")), 0);
    desk.tree->OnFavourites(click);
    desk.Choose(NDirectoryTreeControl::kRemoveFavouriteId);
    EXPECT_TRUE(desk.seen.empty());

    desk.tree->SetSelectedPath(Text(Path()), 0);
    desk.tree->OnFavourites(click);
    // The root folder was not added, so the removal finds no entry and says so in a box, which the
    // scripted answer closes.
    desk.Choose(NDirectoryTreeControl::kRemoveFavouriteId, {Button(0)});
    ASSERT_EQ(desk.seen.size(), 1u);
    EXPECT_EQ(desk.seen[0].text, "Directory '" + Path() + "' is not present in the Favourites.");

    tooltest::ToolResult const read = tooltest::RunPython(R"(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
print(root.tag, root.get('owner'), [(c.tag, c.text, c.get('kind')) for c in root])
)",
                                                          {Favourites()});
    ASSERT_EQ(read.status, 0) << read.output;
    // The attribute, the note with its text and kind, and the second path remain in their order;
    // the first path alone is gone.
    EXPECT_EQ(read.output, "FavouritePaths me [('Note', 'keep', 'x'), ('Path', '" + Path("two") + "', None)]\n");
}

// Saving just the new entry over a file that failed to load would lose the paths it still holds.
// The addition has to stop at the read error and leave the bytes as they were.
TEST_F(DirectoryTreeControl, AnUnreadableFavouritesFileIsNeverReplacedByTheNewEntryAlone)
{
    Folders({"one"});
    // The closing tag of the root element is missing, so the text is not well-formed XML although
    // a path can still be seen in it.
    std::string const damaged = "<FavouritePaths><Path>/kept/elsewhere</Path>";
    tooltest::WriteText(Favourites(), damaged);
    TreeDesk desk(Path());
    NOnClickParams click;
    desk.tree->SetSelectedPath(Text(Path("one")), 0);
    desk.tree->OnFavourites(click);
    // With no entries read the menu has the two actions alone, without a separator above them.
    EXPECT_EQ(desk.MenuIds(), (std::vector<int64_t>{NDirectoryTreeControl::kAddFavouriteId,
                                                    NDirectoryTreeControl::kRemoveFavouriteId}));
    desk.Choose(NDirectoryTreeControl::kAddFavouriteId, {Button(0)});
    ASSERT_EQ(desk.seen.size(), 1u);
    EXPECT_EQ(desk.seen[0].kind, "error") << "the read error is shown";
    auto const bytes = tooltest::ReadFile(Favourites());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), damaged);

    // A missing file is made at the first addition.
    fs::remove(Favourites());
    desk.seen.clear();
    desk.tree->OnFavourites(click);
    // No answers are given, so any box would fail the test: a missing file, unlike a damaged one,
    // is no error.
    desk.Choose(NDirectoryTreeControl::kAddFavouriteId);
    EXPECT_TRUE(desk.seen.empty());
    NXmlItem written;
    written.Load(Text(Favourites()));
    ASSERT_NE(written.GetExistingSubItemWithValue(NStringT<60>("Path"), Text(Path("one"))), nullptr);
}

// Choosing an entry whose folder no longer exists asks whether to drop it instead of changing the
// root.
TEST_F(DirectoryTreeControl, AFavouriteThatVanishedIsOfferedForRemoval)
{
    Folders({"gone", "stays"});
    TreeDesk desk(Path());
    NOnClickParams click;
    for (char const* name : {"gone", "stays"})
    {
        desk.tree->SetSelectedPath(Text(Path(name)), 0);
        desk.tree->OnFavourites(click);
        desk.Choose(NDirectoryTreeControl::kAddFavouriteId);
    }
    fs::remove_all(Path("gone"));
    // The order matters: 1, "No", keeps the entry, so the second pass finds it again at index 0,
    // and 0, "Yes", then removes it. The other way round the second pass would choose "stays".
    for (int answer : {1, 0})
    {
        desk.seen.clear();
        desk.tree->OnFavourites(click);
        desk.Choose(0, {Button(answer)});
        ASSERT_EQ(desk.seen.size(), 1u);
        EXPECT_EQ(desk.seen[0].text,
                  "Directory '" + Path("gone") + "' doesn't exist. Do you want to remove it from the favourites?");
    }
    NXmlItem written;
    written.Load(Text(Favourites()));
    EXPECT_EQ(written.GetExistingSubItemWithValue(NStringT<60>("Path"), Text(Path("gone"))), nullptr);
    EXPECT_NE(written.GetExistingSubItemWithValue(NStringT<60>("Path"), Text(Path("stays"))), nullptr);
    // Dismissed with Escape: nothing happens.
    desk.tree->OnFavourites(click);
    // Kept from before the key press, to show that closing the menu does not change the root.
    NStringT<60> const root = desk.tree->GetRootPath();
    dialogtest::Key(*desk.tree->popupMenu, dialogtest::kEscape);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(desk.tree->GetRootPath().GetLength(), root.GetLength());
    // The one box is left from the last pass of the loop, so Escape opened none.
    EXPECT_TRUE(desk.seen.size() == 1u);
}

// The volumes depend on the machine, so the expectation comes from the same NFile::GetDriveList
// call and not from a fixed list.
TEST_F(DirectoryTreeControl, TheDrivesMenuListsTheMountedVolumes)
{
    NStringList volumes;
    NFile::GetDriveList(volumes);
    TreeDesk desk("/");
    NOnClickParams click;
    desk.tree->OnSelectRootDrive(click);
    // A machine without volumes is a valid case with a result of its own: the handler opens
    // nothing, and the test ends here.
    if (volumes.GetCount() == 0)
    {
        EXPECT_EQ(desk.tree->popupMenu, nullptr) << "no menu without volumes";
        return;
    }
    std::vector<int64_t> ids;
    for (int i = 0; i < volumes.GetCount(); ++i)
    {
        // Each row's id is its index into menuPaths, as for the favourites, but here no separator
        // or action follows.
        ids.push_back(i);
        EXPECT_EQ(Utf8(desk.tree->menuPaths[i]), Utf8(volumes[i]));
    }
    EXPECT_EQ(desk.MenuIds(), ids);
    desk.Choose(0);
    EXPECT_EQ(Utf8(desk.tree->GetRootPath()), Utf8(volumes[0]));
}

// A path is matched component by component from the root. With nearest set, the search gives the
// deepest folder reached; without it, the whole path must match or the result is null.
TEST_F(DirectoryTreeControl, SubPathsMatchComponentsLikeTheListing)
{
    Folders({"Alpha/Beta", "Take 01/inner"});
    TreeDesk desk(Path(), 0, false);
    struct Case
    {
        char const* subPath;
        char nearest;
        char const* found; // relative to the root; "null" for none
    };
    // Case is ignored, and so is the leading zero of a number: "take 1" finds "Take 01". The empty
    // component in "Alpha//Beta" matches nothing, so the search ends at "Alpha", which counts with
    // nearest 1 and gives null with 0.
    Case const cases[] = {
        {"", 0, ""},
        {"/", 1, ""},
        {"/", 0, "null"},
        {"alpha", 0, "Alpha"},
        {"ALPHA/beta", 0, "Alpha/Beta"},
        {"/Alpha/Beta", 0, "Alpha/Beta"},
        {"take 1/inner", 0, "Take 01/inner"},
        {"nothing", 1, ""},
        {"nothing", 0, "null"},
        {"Alpha/nothing", 1, "Alpha"},
        {"Alpha//Beta", 1, "Alpha"},
        {"Alpha//Beta", 0, "null"},
    };
    for (Case const& c : cases)
    {
        NDirectoryTreeDynamic* const node = desk.tree->GetSubPathItem(Text(c.subPath), c.nearest);
        std::string const expected = c.found;
        if (expected == "null")
        {
            EXPECT_EQ(node, nullptr) << c.subPath;
        }
        else
        {
            // An ASSERT, because the next line uses the node.
            ASSERT_NE(node, nullptr) << c.subPath;
            EXPECT_EQ(Utf8(node->GetPath()), Path(c.found)) << c.subPath;
        }
    }
    // A path outside the root selects the root.
    desk.tree->SetSelectedPath(Text(Path("Alpha/Beta")), 0);
    // Selecting a deep path opens the folders above it: "Beta" appears under "Alpha", while "Take
    // 01" stays closed and "inner" is not listed.
    EXPECT_EQ(desk.Rows(), "(root) Alpha Beta* Take 01");
    desk.tree->SetSelectedPath(Text("/usr/lib"), 0);
    EXPECT_EQ(desk.Selected(), Path());
}

// The selection passes from one tree to another through the XML item alone.
TEST_F(DirectoryTreeControl, StateIsSavedAsTheTemplateDoesAndAlwaysReportsSuccess)
{
    Folders({"a/b", "c"});
    NXmlItem state;
    {
        // The inner scope destroys the first desk before the second is made, so nothing but the
        // saved state can carry the selection over.
        TreeDesk desk(Path(), 0, false);
        desk.tree->SetSelectedPath(Text(Path("a/b")), 0);
        EXPECT_TRUE(desk.tree->SaveState(state));
    }
    TreeDesk desk(Path(), 0, false);
    desk.tree->LoadState(state);
    // The state is loaded into a tree already built on the same root; the selection is checked
    // after this refresh.
    desk.tree->Actualise();
    EXPECT_EQ(desk.Selected(), Path("a/b"));
    NXmlItem empty;
    desk.tree->Clear();
    EXPECT_TRUE(desk.tree->SaveState(empty)) << "even with nothing to save";
}

// A tree without a root node is a valid state: look-ups give null or an empty path, painting and
// the buttons still work, and setting a root path fills it again.
TEST_F(DirectoryTreeControl, DeletingTheRootNodeLeavesAControlThatStillWorks)
{
    Folders({"x"});
    TreeDesk desk(Path());
    desk.tree->DeleteItem(*desk.tree->root, 1);
    EXPECT_EQ(desk.tree->root, nullptr);
    // Even with nearest set there is no folder to fall back on, so the result is null and not the
    // root.
    EXPECT_EQ(desk.tree->GetSubPathItem(Text("x"), 1), nullptr);
    EXPECT_EQ(desk.tree->GetPath(nullptr).GetLength(), 0);
    desk.Paint();
    // The answer is there in case a name entry opens. The test requires only that no folder is
    // made, as there is no selected folder to make it in.
    desk.Click("create", {Typed("new")});
    EXPECT_FALSE(fs::exists(Path("new")));
    desk.tree->SetRootPath(Text(Path()), 0, 0);
    EXPECT_EQ(desk.Rows(), "(root)* x");
}

// A probe finds out whether a folder has sub-folders, which decides its cross, without reading
// them into the tree. Doing it again in each paint would mean disk access while scrolling.
TEST_F(DirectoryTreeControl, FoldersAreProbedOnceAndPaintingAScrolledTreeNeverReadsThemAgain)
{
    int const count = 60;
    for (int i = 0; i < count; ++i)
        Folders({"folder " + std::to_string(i) + "/sub"});
    TreeDesk desk(Path(), 0, false);
    // The root row comes on top of the sixty folders, so there are 61 rows.
    ASSERT_EQ(desk.tree->rows.GetCount(), count + 1);
    // Brings each row in turn to the top, running the events and painting at each step. With rows
    // 20 high, row 10 would be reached at position 200.
    auto const scrollOver = [&desk] {
        for (int i = 0; i < desk.tree->rows.GetCount(); ++i)
        {
            desk.tree->verticalScrollBar->SetPosition(i * desk.tree->rowHeight, 1);
            NEventProcessor::Global.ExecuteEvents();
            desk.Paint();
        }
    };
    scrollOver();
    for (int i = 1; i < desk.tree->rows.GetCount(); ++i)
    {
        // Compared for equality and not as a bit test, so a further flag set by reading the folder
        // would fail too.
        uint8_t const flags = desk.tree->rows[i]->loadFlags;
        EXPECT_EQ(flags, NDirectoryTreeDynamic::kProbed) << i << ": probed as not empty, never read";
    }
    // Were a row probed again, its cross would go with the sub-folder.
    for (int i = 0; i < count; ++i)
        fs::remove(Path("folder " + std::to_string(i) + "/sub"));
    // The disk now differs from what the tree remembers, so unchanged flags after two more passes
    // show that painting uses the remembered result.
    scrollOver();
    scrollOver();
    for (int i = 1; i < desk.tree->rows.GetCount(); ++i)
        EXPECT_EQ(desk.tree->rows[i]->loadFlags, NDirectoryTreeDynamic::kProbed) << i;
}

// Regenerate after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='*FolderTreeAtTheDiskRoot*'
// which rewrites tests/gui/lists/pictures/dirctl_disk_root.png; look at it before committing.
TEST_F(DirectoryTreeControl, TheFolderTreeAtTheDiskRootShowsAsItsGoldenPicture)
{
    Folders({"mnt/disk", "home/Desktop", "home/Documents", "home/Downloads"});
    NFilePlaces places;
    places.root = NStringT<60>("/");
    places.rootPlaces = {{Text(Path("mnt")), 0},
                         {Text(Path("home")), 1},
                         {Text(Path("home/Desktop")), 1},
                         {Text(Path("home/Documents")), 1},
                         {Text(Path("home/Downloads")), 1}};
    dirtreetest::PlacesScope const scope(places);
    // The places set above replace the real disk root, so the rows of the picture are the same on
    // each machine.
    TreeDesk desk("/");
    desk.SelectRow("Documents");
    desk.Paint();
    NBitmap shot;
    ASSERT_TRUE(desk.wm.system.Real()->GetScreenshot(*desk.window, shot));
    // The picture goes into a folder of its own, not into the one the tree shows.
    tooltest::TempFolder const out("zn_dirctl_picture");
    std::string const picture = out.path + "/tree.png";
    shot.SavePNG(Text(picture));
    // Gives left, top, right and bottom in window coordinates with the last two inclusive: a
    // control at (10, 20) of size 30 by 10 gives "10,20,39,29". The script adds 1 to both when
    // cropping, since Pillow excludes the far edges.
    auto rect = [](NControl& c) {
        NVector2DT<int> const o = c.originInWindow;
        return std::to_string(o.x) + "," + std::to_string(o.y) + "," + std::to_string(o.x + c.size.x - 1) + "," +
               std::to_string(o.y + c.size.y - 1);
    };
    // clientRect is relative to the tree and the screenshot shows the whole window, so the tree's
    // origin is added below.
    NRectT<int> const rows = desk.tree->clientRect;
    NVector2DT<int> const o = desk.tree->originInWindow;
    // The script reads these by position: our picture, the golden one, the update flag, then the
    // regions, with the rows first.
    std::vector<std::string> args{
        picture, zntest::SourceDir() + "/tests/gui/lists/pictures/dirctl_disk_root.png",
        std::getenv("ZN_UPDATE_GOLDEN") != nullptr && std::string(std::getenv("ZN_UPDATE_GOLDEN")) == "1" ? "1" : "0",
        std::to_string(o.x + rows.left) + "," + std::to_string(o.y + rows.top) + "," +
            std::to_string(o.x + rows.right) + "," + std::to_string(o.y + rows.bottom)};
    // The order is part of the script's contract: regions 1 to 7 are taken as the place buttons
    // and the rest as those below the rows. A new button has to be added here and in the script's
    // slices together.
    for (char const* id :
         {"Root", "Home", "Desktop", "Documents", "Downloads", "Drives", "Favourites", "create", "rename", "delete"})
        args.push_back(rect(*desk.ButtonOf(id)));
    // Each region shows ink; the place buttons stand left of the rows, the others below them.
    tooltest::ToolResult const check = tooltest::RunPython(std::string(R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
im = Image.open(ours).convert('RGB')
boxes = [tuple(int(v) for v in a.split(',')) for a in sys.argv[4:]]
rows, places, bottom = boxes[0], boxes[1:8], boxes[8:]
bad = []
for i, (l, t, r, b) in enumerate(boxes):
    if len(set(im.crop((l, t, r + 1, b + 1)).getdata())) < 3:
        bad.append('region %d shows nothing' % i)
bad += ['place %d is not left of the rows' % i for i, p in enumerate(places) if p[2] >= rows[0]]
bad += ['button %d is not below the rows' % i for i, p in enumerate(bottom) if p[1] <= rows[3]]
if bad:
    print('; '.join(bad))
    sys.exit(1)
)") + tooltest::kPythonGoldenTail,
                                                           args);
    // The script exits with 1 on a blank or misplaced region before the appended golden part runs,
    // so its findings are reported first, whatever the update flag says.
    EXPECT_EQ(check.status, 0) << check.output;
}

// The question is built as mark-up, where an unescaped "<b>" would be read as a tag and "&" as the
// start of an entity. The folder on disk must still be found by its plain name.
TEST_F(DirectoryTreeControl, AFolderNameWithMarkUpCharactersIsAskedAboutAndDeleted)
{
    // The name goes into the question escaped, as text of its own.
    Folders({"keep", "x <b> & y"});
    TreeDesk desk(Path());
    desk.SelectRow("x <b> & y");
    desk.Click("delete", {Button(0)});
    ASSERT_EQ(desk.seen.size(), 1u);
    EXPECT_EQ(desk.seen[0].kind, "question");
    EXPECT_FALSE(fs::exists(Path("x <b> & y")));
    // "keep" is the previous sibling and was not opened, so the selection goes to it.
    EXPECT_EQ(desk.Selected(), Path("keep"));
}

// With details the height is the larger of the plain height and kDetailsItemHeight: against a
// minimum of 18, a font giving 15 yields 18 and one giving 22 stays at 22.
TEST_F(DirectoryTreeControl, FolderIconsMakeTheRowsAtLeastEighteenHigh)
{
    TreeDesk plain(Path(), 0, false);
    TreeDesk details(Path(), 1, false);
    EXPECT_EQ(details.tree->itemHeight, std::max(plain.tree->itemHeight, NDirectoryTreeControl::kDetailsItemHeight));
    EXPECT_GE(details.tree->rowHeight, plain.tree->rowHeight);
}
