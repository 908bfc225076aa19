/*
 * Tests a lazily read folder tree against real folders, files and a pipe made in a temporary
 * directory. A typical test writes the disk first, builds a root node over it, opens nodes one
 * level at a time and compares names, order, links or settings with what was written. Opening a
 * node reads it once and later calls reuse the result, so disk changes made afterwards stay unseen
 * until the node's load flags are cleared. The tests of the root listing also swap in a
 * process-wide set of places, which a scope object puts back at the end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NVariant.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NFileIcons.h"
#include "gui/lists/NDirectoryTreeDynamic.h"
#include "system/files/NFilePlaces.h"
#include "tests/gui/lists/NDirectoryTreeFixture.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NFatalReports.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

using namespace dirtreetest;

namespace
{
using Traits = NTreeNodeTraits<NDirectoryTreeDynamic>;

// The expected order comes from an independent Python sort, not from a list typed by hand. Its key
// for "Take 1 b" is the word take, the number 1, the word b, and for "Take 10" take, then 10. So
// the takes run 1 b, 2, 3, 10, where a plain text sort would put 10 ahead of 2.
TEST_F(DirectoryTree, FolderChildrenFollowTheNaturalOrderAndSkipHiddenOnes)
{
    std::vector<std::string> const names = {"Take 10", "Zebra", "Take 2", "Ärger", "take 3",  "Alpha",
                                            "Apfel",   "emu",   "Émile",  "Beta",  "Take 1 b"};
    for (std::string const& name : names)
        Folder(name);
    // Neither dot folder nor the file goes into names, so listing one of them makes the comparison
    // below fail. The default root leaves files out.
    Folder(".hidden");
    Folder(".config/inner");
    File("Take 5.txt");

    // Words compared without case and accents, a number beginning a word by its value.
    tooltest::ToolResult const reference = tooltest::RunPython(R"(
import sys, unicodedata
def key(name):
    bare = ''.join(c for c in unicodedata.normalize('NFD', name) if not unicodedata.combining(c)).lower()
    return [(0, int(w), '') if w.isdigit() else (1, 0, w) for w in bare.split(' ')]
print('\n'.join(sorted(sys.argv[1:], key=key)))
)",
                                                               names);
    ASSERT_EQ(reference.status, 0) << reference.output;
    std::vector<std::string> expected;
    // The printed output ends with a newline, so after the last name start equals the size and the
    // loop stops without adding an empty string. Output without a final newline works too: substr
    // then takes the rest and start jumps to the end.
    for (size_t start = 0; start < reference.output.size();)
    {
        size_t const end = reference.output.find('\n', start);
        expected.push_back(reference.output.substr(start, end - start));
        start = end == std::string::npos ? reference.output.size() : end + 1;
    }
    // A name broken or lost on its way through the process would show here, before it could be
    // mistaken for a sorting error.
    ASSERT_EQ(expected.size(), names.size());

    auto root = Root();
    Open(*root);
    EXPECT_EQ(DisplayNames(*root), expected);
    ExpectLinkedInOrder(*root);
    for (int i = 0; i < root->children.GetCount(); ++i)
    {
        NDirectoryTreeDynamic const& child = *root->children[i];
        EXPECT_EQ(child.level, 1);
        EXPECT_EQ(child.options, root->options);
        EXPECT_EQ(child.state, 36u);
        EXPECT_EQ(child.isFolder, 1);
    }
}

// The names are chosen so that kind has to outrank name: sorted by name alone, "a folder" would
// stand before "c.txt".
TEST_F(DirectoryTree, IncludedFilesComeBeforeFoldersAtEqualPriority)
{
    Folder("b folder");
    Folder("a folder");
    File("z.wav");
    File("c.txt");
    auto root = Root(1);
    Open(*root);
    EXPECT_EQ(DisplayNames(*root), (std::vector<std::string>{"c.txt", "z.wav", "a folder", "b folder"}));
    ExpectLinkedInOrder(*root);
    NDirectoryTreeDynamic& file = *root->children[0];
    // A file reports children until it is read; read, it has none.
    EXPECT_FALSE(file.IsEmpty());
    // Opening the file node is what flips IsEmpty from false to true: before it the answer is only
    // an assumption, after it the children list has been read and has no entries.
    Open(file);
    EXPECT_EQ(file.children.GetCount(), 0);
    EXPECT_TRUE(file.IsEmpty());
}

// Settings written the way another program writes XML, read back through the tree.
TEST_F(DirectoryTree, SettingsMoveFoldersAndChooseTheirFont)
{
    struct Case
    {
        char const* folder;
        char const* attributes; // Python keyword arguments of the root element
        int font;
        int priority;
    };
    // Font is -1 only when the attribute is absent; an empty, unknown or "normal" value gives 0. A
    // priority beyond the range is clamped: 300 becomes 127, while cutting it to eight bits would
    // give 44.
    Case const cases[] = {
        {"Take 10", "", -1, 0},
        {"Take 2", "font='bold'", 1, 0},
        {"Last", "priority='5'", -1, 5},
        {"First", "priority='-1', font='large4'", 7, -1},
        {"Empty font", "font=''", 0, 0},
        {"Unknown font", "font='fancy'", 0, 0},
        {"Normal font", "font='normal'", 0, 0},
        {"Huge priority", "priority='300'", -1, 127},
    };
    // Each case adds two statements to one script, so Python starts once. Attributes are pasted in
    // as keyword arguments; an empty string leaves a trailing comma, which Python accepts. Folder
    // names land unescaped between single quotes, so a new case must not contain a quote or
    // backslash.
    std::string script = "import sys, xml.etree.ElementTree as ET\nroot = sys.argv[1]\n";
    for (Case const& c : cases)
    {
        // The folder has to exist before the script runs, because Python's open creates the file
        // but not its parent.
        Folder(c.folder);
        // The declaration in double quotes: the document reader takes no other.
        script += std::string("el = ET.Element('dirsettings', ") + c.attributes + ")\n" + "open(root + '/" + c.folder +
                  "/.dirsettings', 'w', encoding='utf-8').write(" +
                  "'<?xml version=\"1.0\" encoding=\"utf-8\"?>\\n' + ET.tostring(el, encoding='unicode'))\n";
    }
    tooltest::ToolResult const written = tooltest::RunPython(script, {Path()});
    ASSERT_EQ(written.status, 0) << written.output;

    // Set up before the listing so that reports raised while settings are read are collected and
    // can be checked at the end.
    tooltest::FatalReports reports;
    auto root = Root(0, 1);
    Open(*root);
    // Priority decides first and name second: First with -1, then the five folders at 0 in natural
    // order, then Last with 5 and Huge priority with 127.
    EXPECT_EQ(DisplayNames(*root), (std::vector<std::string>{"First", "Empty font", "Normal font", "Take 2", "Take 10",
                                                             "Unknown font", "Last", "Huge priority"}));
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.folder);
        NDirectoryTreeDynamic& node = Child(*root, c.folder);
        EXPECT_EQ(node.font, c.font);
        EXPECT_EQ(int(node.priority), c.priority);
        EXPECT_EQ(int(node.GetContent(nullptr, 0).GetData()->font), c.font);
    }
    EXPECT_TRUE(reports.messages.empty());

    // Without the details option the same folders keep the listing's values.
    auto plain = Root(0, 0);
    Open(*plain);
    // The settings files are still on disk, so plain name order here shows that they had no
    // effect: First falls behind Empty font and Huge priority moves up to third.
    EXPECT_EQ(DisplayNames(*plain), (std::vector<std::string>{"Empty font", "First", "Huge priority", "Last",
                                                              "Normal font", "Take 2", "Take 10", "Unknown font"}));
    for (int i = 0; i < plain->children.GetCount(); ++i)
    {
        EXPECT_EQ(plain->children[i]->font, -1);
        EXPECT_EQ(plain->children[i]->sharedIcon, nullptr);
    }
}

// The binary form stores numbers typed: a stored -1 stays -1, never the flag 1.
TEST_F(DirectoryTree, BinarySettingsKeepANegativePriority)
{
    // By name alone a would come first, so b leading the list below can only come from its stored
    // priority.
    Folder("b");
    Folder("a");
    NXmlItem settings;
    settings.name = NStringT<60>("dirsettings");
    settings.SetAttribute(NStringAndHashT<24>("priority"), NVariant(int32_t(-1)));
    // The binary form goes under the same file name as the XML form, so the reader has to tell the
    // two apart by content.
    settings.SaveNBX(Text(Path("b/.dirsettings")), 0);
    auto root = Root(0, 1);
    Open(*root);
    EXPECT_EQ(DisplayNames(*root), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(int(Child(*root, "b").priority), -1);
}

// Whatever stands in place of a settings file, the folder must still be listed, with the defaults
// font -1 and priority 0 and without a fatal report. Several cases carry bold and -1, so settings
// accepted by mistake would show as font 1 or priority -1.
TEST_F(DirectoryTree, DamagedSettingsAreIgnored)
{
    struct Case
    {
        char const* folder;
        std::string bytes;
    };
    // Sixty thousand bytes of elements nested 20000 deep and left unclosed. A reader that recursed
    // once per element without a limit would need that many stack frames.
    std::string deep;
    for (int i = 0; i < 20000; ++i)
        deep += "<a>";
    // The explicit length 10 for the garbage case counts the nine written bytes plus the literal's
    // terminating zero, so the file also holds a zero byte.
    Case const cases[] = {
        {"garbage", std::string("\x01\x02\xff\xfe junk", 10)},
        {"truncated", "<dirsettings font=\"bold\" priority=\"-1\""},
        {"empty", ""},
        {"nbxHeaderOnly", "NBX"},
        {"unclosed", deep},
    };
    for (Case const& c : cases)
        File(std::string(c.folder) + "/.dirsettings", c.bytes);
    Folder("folderInstead/.dirsettings");
    // Well-formed, but the attributes sit on an inner element; only those of the root element may
    // count.
    File("nested/.dirsettings", "<a><b font='bold' priority='-1'/></a>");
    // Only a small regular file is read: a pipe would block the listing for good, and a
    // file past the size limit is no settings file even when it parses.
    Folder("pipe");
    // Stops the test if the pipe can't be made, since its folder would otherwise pass as one that
    // merely has no settings.
    ASSERT_EQ(::mkfifo(Path("pipe/.dirsettings").c_str(), 0600), 0);
    File("huge/.dirsettings", "<dirsettings font=\"bold\" priority=\"-1\" pad=\"" + std::string(70000, 'x') + "\"/>");

    tooltest::FatalReports reports;
    auto root = Root(0, 1);
    Open(*root);
    // Five folders from the table plus folderInstead, nested, pipe and huge: bad settings must not
    // drop a folder from the list.
    EXPECT_EQ(root->children.GetCount(), 9);
    for (int i = 0; i < root->children.GetCount(); ++i)
    {
        SCOPED_TRACE(Utf8(root->children[i]->name));
        EXPECT_EQ(root->children[i]->font, -1);
        EXPECT_EQ(int(root->children[i]->priority), 0);
    }
    EXPECT_TRUE(reports.messages.empty());
}

TEST_F(DirectoryTree, EmptinessIsProbedOnceUpToTheFirstVisibleFolder)
{
    Folder("onlyHidden/.git");
    Folder("onlyHidden/.cache");
    File("onlyHidden/readme.txt");
    Folder("full/.a");
    Folder("full/sub");
    Folder("bare");
    auto root = Root(1);
    Open(*root);
    NDirectoryTreeDynamic& onlyHidden = Child(*root, "onlyHidden");
    NDirectoryTreeDynamic& full = Child(*root, "full");
    NDirectoryTreeDynamic& bare = Child(*root, "bare");
    // Empty although readme.txt is there and this root includes files: the probe looks for visible
    // subfolders only. The answer changes once the folder has been opened and the file is a listed
    // child.
    EXPECT_TRUE(onlyHidden.IsEmpty());
    EXPECT_FALSE(full.IsEmpty());
    EXPECT_TRUE(bare.IsEmpty());
    // Two flags are needed because "not probed yet" and "probed, found something" must differ:
    // kProbed alone means not empty, both together mean empty.
    EXPECT_EQ(onlyHidden.loadFlags, NDirectoryTreeDynamic::kProbed | NDirectoryTreeDynamic::kProbedEmpty);
    EXPECT_EQ(full.loadFlags, NDirectoryTreeDynamic::kProbed);

    // The answers are remembered: the disk is not asked again, nothing is allocated.
    Folder("bare/new");
    {
        // The new folder is made before this scope opens, as making it allocates. With bare/new on
        // disk, a bare that still reports empty proves the answer is the remembered one.
        zntest::AllocationScope scope;
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE(bare.IsEmpty());
            EXPECT_FALSE(full.IsEmpty());
        }
        EXPECT_EQ(scope.Count(), 0);
    }
    // Files count only as listed children, never for the probe; hidden folders never.
    Open(onlyHidden);
    EXPECT_EQ(DisplayNames(onlyHidden), (std::vector<std::string>{"readme.txt"}));
    EXPECT_FALSE(onlyHidden.IsEmpty());

    auto folders = Root(0);
    Open(*folders);
    NDirectoryTreeDynamic& hiddenOnly = Child(*folders, "onlyHidden");
    EXPECT_TRUE(Traits::HasChildren(hiddenOnly) == false);
    Open(hiddenOnly);
    EXPECT_EQ(hiddenOnly.children.GetCount(), 0);

    // Forgetting the probe reads the folder again.
    bare.loadFlags = 0;
    // The same call that gave true above now gives false, because with the flags cleared it finds
    // bare/new.
    EXPECT_FALSE(bare.IsEmpty());
}

TEST_F(DirectoryTree, AFolderDeletedAfterItsParentWasReadOpensToNothing)
{
    Folder("gone/child");
    Folder("kept");
    tooltest::FatalReports reports;
    auto root = Root();
    Open(*root);
    NDirectoryTreeDynamic& gone = Child(*root, "gone");
    tooltest::RemoveTree(Path("gone"));
    EXPECT_TRUE(gone.IsEmpty());
    // The probe just above has stored its answer. Clearing the flags makes Open go to the missing
    // folder itself instead of relying on that result.
    gone.loadFlags = 0;
    Open(gone);
    EXPECT_EQ(gone.children.GetCount(), 0);
    EXPECT_TRUE(gone.IsEmpty());
    // The parent was read before the removal and isn't read again, so it keeps the node of the
    // deleted folder.
    EXPECT_EQ(root->children.GetCount(), 2);
    EXPECT_TRUE(reports.messages.empty());
}

TEST_F(DirectoryTree, PathsJoinTheNamesBelowTheRoot)
{
    Folder("a/b/c");
    auto root = Root();
    EXPECT_EQ(Utf8(root->GetSubPath()), "");
    EXPECT_EQ(Utf8(root->GetPath()), Path());
    // Children exist only after their parent has been opened, so the path is walked one level at a
    // time: open, look up, open.
    Open(*root);
    NDirectoryTreeDynamic& a = Child(*root, "a");
    Open(a);
    NDirectoryTreeDynamic& b = Child(a, "b");
    Open(b);
    NDirectoryTreeDynamic& c = Child(b, "c");
    EXPECT_EQ(Utf8(a.GetSubPath()), "a");
    EXPECT_EQ(Utf8(c.GetSubPath()), "a/b/c");
    EXPECT_EQ(Utf8(c.GetPath()), Path("a/b/c"));
    EXPECT_EQ(c.level, 3);
    EXPECT_EQ(c.parent, &b);

    // A root given with a trailing separator still yields single separators.
    auto slashed = std::make_unique<NDirectoryTreeDynamic>(Text(Path() + "/"), 0, 0, 0);
    Open(*slashed);
    ASSERT_EQ(slashed->children.GetCount(), 1);
    EXPECT_EQ(Utf8(slashed->children[0]->GetPath()), Path("a"));
}

// Matching ignores the differences named in the title but still needs the whole name: "bet"
// doesn't find "beta", and an empty search finds nothing instead of the first child.
TEST_F(DirectoryTree, ChildrenAreFoundByNameIgnoringCaseAccentsAndLeadingZeros)
{
    for (char const* name : {"Take 01", "Café", "beta"})
        Folder(name);
    auto root = Root();
    Open(*root);
    struct Case
    {
        char const* searched;
        char const* found; // null: none
    };
    Case const cases[] = {{"take 1", "Take 01"}, {"CAFE", "Café"},   {"Beta", "beta"},
                          {"bet", nullptr},      {"gamma", nullptr}, {"", nullptr}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.searched);
        int const index = root->children.Search(Text(c.searched));
        if (c.found == nullptr)
            EXPECT_EQ(index, -1);
        else
        {
            // An assertion, not an expectation, because the index is used to reach into the list
            // on the next line.
            ASSERT_GE(index, 0);
            EXPECT_EQ(Utf8(root->children[index]->name), c.found);
        }
    }
}

TEST_F(DirectoryTree, DeletingAChildKeepsItsNeighboursLinked)
{
    for (char const* name : {"a", "b", "c", "d"})
        Folder(name);
    auto root = Root();
    Open(*root);
    // With four children the valid indices are 0 to 3, so these are the nearest wrong values on
    // both sides. The failed calls must leave the list as it was, which the count below confirms.
    for (int bad : {-1, 4})
        tooltest::ExpectError([&] { root->children.Delete(bad, 0, 0); }, "Index out of range.", 0);
    EXPECT_EQ(root->children.GetCount(), 4);

    root->children.Delete(1, 0, 1);
    EXPECT_EQ(DisplayNames(*root), (std::vector<std::string>{"a", "c", "d"}));
    ExpectLinkedInOrder(*root);

    // Forgotten, the child is the caller's; it no longer points at its old siblings.
    NDirectoryTreeDynamic* const last = root->children[2];
    root->children.Delete(2, 1, 0);
    std::unique_ptr<NDirectoryTreeDynamic> owned(last);
    EXPECT_EQ(owned->previousSibling, nullptr);
    EXPECT_EQ(root->children[1]->nextSibling, nullptr);
    ExpectLinkedInOrder(*root);

    root->children.Clear(0, 1);
    EXPECT_EQ(root->children.GetCount(), 0);
    // A capacity of 0 shows that the list gave back its storage and didn't just reset the count.
    EXPECT_EQ(root->children.GetCapacity(), 0);
}

// The places a listing of the root adds, on a fake root: the mount folders, then the
// user's own folders, each shown by its last name and reached by its whole path.
TEST_F(DirectoryTree, TheRootListsTheMountFoldersThenTheUsersFolders)
{
    Folder("root/usr"); // the root is listed from the places only
    for (char const* name : {"mnt", "media", "users/tester/Desktop", "users/tester/Documents", "users/tester/Downloads",
                             "users/tester/Music", "emptyusers"})
        Folder(name);
    // Must outlive the scope object below, which registers its address and not a copy. Declared
    // first, it is destroyed last.
    NFilePlaces places;
    places.root = Text(Path("root"));
    places.usersFolder = Text(Path("emptyusers"));
    places.homeFolder = Text(Path("users/tester"));
    // The number beside each path becomes the child's priority. Music is left out on purpose of
    // this list though it exists on disk, so it can turn up only when the home folder itself is
    // read.
    places.rootPlaces = {{Text(Path("mnt")), 0},
                         {Text(Path("media")), 0},
                         {Text(Path("users/tester")), 1},
                         {Text(Path("users/tester/Desktop")), 1},
                         {Text(Path("users/tester/Documents")), 1},
                         {Text(Path("users/tester/Downloads")), 1}};
    PlacesScope const scope(places);

    NDirectoryTreeDynamic root(places.root, 0, 0, 0);
    Open(root);
    // Within one priority the whole path decides, not the shown name: media precedes mnt although
    // it was given second, and tester precedes Desktop because its path is the shorter beginning
    // of the other.
    EXPECT_EQ(DisplayNames(root),
              (std::vector<std::string>{"media", "mnt", "tester", "Desktop", "Documents", "Downloads"}));
    std::vector<std::string> paths;
    for (int i = 0; i < root.children.GetCount(); ++i)
        paths.push_back(Utf8(root.children[i]->GetPath()));
    EXPECT_EQ(paths,
              (std::vector<std::string>{Path("media"), Path("mnt"), Path("users/tester"), Path("users/tester/Desktop"),
                                        Path("users/tester/Documents"), Path("users/tester/Downloads")}));
    EXPECT_EQ(int(root.children[2]->priority), 1);

    NDirectoryTreeDynamic& home = *root.children[2];
    // Below the root an ordinary disk listing applies again, so Music appears here. The node's
    // name is a whole path, and its children's paths have to continue from that instead of from
    // the root's.
    Open(home);
    EXPECT_EQ(DisplayNames(home), (std::vector<std::string>{"Desktop", "Documents", "Downloads", "Music"}));
    EXPECT_EQ(Utf8(home.children[3]->GetPath()), Path("users/tester/Music"));

    // An empty users' folder still leads to the user's home.
    NDirectoryTreeDynamic users(places.usersFolder, 0, 0, 0);
    // Nothing is on disk in this folder, so a probe that only looked there would answer empty and
    // the home folder could not be reached from it.
    EXPECT_FALSE(users.IsEmpty());
    Open(users);
    EXPECT_EQ(DisplayNames(users), (std::vector<std::string>{"tester"}));
}

// The real root on this machine: only the places are listed, never the disk's own
// folders; the mount folders come first, then the user's own folders by whole path.
TEST_F(DirectoryTree, TheSystemRootListsOnlyThePlaces)
{
    PlacesScope const scope(NFilePlaces::GetSystem());
    NFilePlaces const& places = NFilePlaces::GetSystem();
    NDirectoryTreeDynamic root(NStringT<60>("/"), 0, 0, 0);
    Open(root);
    ASSERT_EQ(size_t(root.children.GetCount()), places.rootPlaces.size());
    std::vector<std::string> listed, expected;
    for (NFilePlaces::Place const& place : places.rootPlaces)
        expected.push_back(Utf8(place.path));
    // The lowest value of a signed eight-bit number, so the first child passes whatever its
    // priority is.
    int lastPriority = -128;
    for (int i = 0; i < root.children.GetCount(); ++i)
    {
        NDirectoryTreeDynamic const& child = *root.children[i];
        listed.push_back(Utf8(child.GetPath()));
        EXPECT_GE(int(child.priority), lastPriority);
        lastPriority = child.priority;
        // For a place the name holds the whole path and only displayName is shortened to the last
        // part.
        EXPECT_EQ(Utf8(child.displayName), std::filesystem::path(Utf8(child.name)).filename().string());
    }
    // Sorted on both sides because the tree orders by priority and path while the places keep
    // their own order; the order by priority has already been checked in the loop.
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(root.children.Search(NStringT<60>("usr")), -1);
}

TEST_F(DirectoryTree, RowsShowTheNameTheIconAndTheRootCaption)
{
    Folder("plain");
    auto detailed = Root(0, 1);
    Open(*detailed);
    NDirectoryTreeDynamic& node = *detailed->children[0];
    NBitmap* const folderIcon = NFileIcons::GetFileIcon(Text(Path("plain")));
    ASSERT_NE(folderIcon, nullptr);
    // Compares pointers, not pixels: the node must refer to the same bitmap that the icon lookup
    // hands out, not to a copy of its own.
    EXPECT_EQ(node.sharedIcon, folderIcon);
    NContent const row = node.GetContent(nullptr, 0);
    EXPECT_EQ(Utf8(row.GetText()), "plain");
    EXPECT_EQ(int(row.GetData()->textFlags.GetValue()), 24);
    EXPECT_TRUE(row.GetData()->Has(NContentData::hasImage));
    EXPECT_EQ(row.GetData()->image, static_cast<void*>(folderIcon));
    EXPECT_EQ(int(row.GetData()->font), -1);

    // Painting asks again for every row: the row is shared, not built anew.
    {
        zntest::AllocationScope scope;
        // Asks with 8 where the row above was made with 0; the same data must come back for both.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(node.GetContent(nullptr, 8).GetData(), row.GetData());
        EXPECT_EQ(scope.Count(), 0);
    }
    // A renamed node shows its new name.
    node.displayName = Text("renamed");
    EXPECT_EQ(Utf8(node.GetContent(nullptr, 0).GetText()), "renamed");

    auto plain = Root(0, 0);
    Open(*plain);
    EXPECT_FALSE(plain->children[0]->GetContent(nullptr, 0).GetData()->Has(NContentData::hasImage));

    CaptionControl control;
    // For the root the text comes from the control, through its NDirectoryRootCaption side, and
    // not from the folder's name. The equal data pointers below show that the control's content is
    // passed on and not rebuilt.
    NContent const caption = detailed->GetContent(&control, 0);
    EXPECT_EQ(caption.GetData(), control.caption.GetData());
    EXPECT_EQ(Utf8(caption.GetText()), "Computer");
}
} // namespace
