/*
 * Checks the listing side of NFile: sorted file lists, the entry-by-entry iterator with its
 * special places, folder copies and the drive list. Most tests build a temporary tree and compare
 * the whole result, so an extra or missing entry fails as well as a wrong one. Lists come back
 * sorted and are compared as they are. The iterator promises no order for ordinary folder entries,
 * so tests sort those first and leave places in the order they were given.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/core/NFileFilter.h"
#include "system/files/NDirectoryTreeBase.h"
#include "system/files/NFile.h"
#include "system/files/NFilePlaces.h"
#include "tests/system/files/FilesTestSupport.h"

using namespace filestest;
using Names = std::vector<std::string>;

namespace
{
// A small tree whose names sort differently by plain and by number order.
struct ListingTree : TempTree
{
    // By plain order "Take 10" comes before "Take 2", because "1" sorts before "2"; by number
    // order it comes after. The upper-case ".WAV" lets the filter test check that case is ignored.
    ListingTree()
    {
        File("Take 10.wav", "10");
        File("Take 2.wav", "2");
        File("b.txt", "b");
        File(".hidden", "h");
        File("sub/x.WAV", "x");
        File("sub/deep/y.aif", "y");
        File("sub/deep/z.mp3", "z");
        Folder("empty");
    }
};

// The list is taken by value, so a caller can pass in old entries and keep its own list unchanged
// while GetFileList adds to the copy.
Names List(char folders, char files, std::string const& base, std::string const& path, char recursive,
           NFileFilterBase const* filter = nullptr, NFile::GetFileListProgress* progress = nullptr,
           NStringList list = NStringList())
{
    NFile::GetFileList(folders, files, Text(base), Text(path), recursive, list, filter, progress);
    return ToVector(list);
}

TEST(NFileGetFileList, RelativeNamesInNumberOrder)
{
    ListingTree tree;
    // The order ignores case as well: "sub" stands before "Take", although capitals come first in
    // plain byte order.
    EXPECT_EQ(List(1, 1, tree.root, tree.root, 0),
              (Names{".hidden", "b.txt", "empty", "sub", "Take 2.wav", "Take 10.wav"}));
    // Names are relative to the base, not to the folder being listed, so "sub/" stays in front.
    EXPECT_EQ(List(0, 1, tree.root, tree.Path("sub"), 1), (Names{"sub/deep/y.aif", "sub/deep/z.mp3", "sub/x.WAV"}));
    // Without a base every entry is a full path.
    EXPECT_EQ(List(1, 0, "", tree.root, 0), (Names{tree.Path("empty"), tree.Path("sub")}));
}

TEST(NFileGetFileList, RecursionWithFoldersOffStillDescends)
{
    ListingTree tree;
    // The folders "sub" and "sub/deep" are missing from the result, but their files are there: the
    // folder flag governs what is listed, not where the search goes.
    EXPECT_EQ(List(0, 1, tree.root, tree.root, 1),
              (Names{".hidden", "b.txt", "sub/deep/y.aif", "sub/deep/z.mp3", "sub/x.WAV", "Take 2.wav",
                     "Take 10.wav"}));
    EXPECT_EQ(List(1, 0, tree.root, tree.root, 1), (Names{"empty", "sub", "sub/deep"}));
}

TEST(NFileGetFileList, FiltersNeverHideFolders)
{
    ListingTree tree;
    NFileFilter audio(NStringT<60>("wav;aif"));
    // The filter drops ".hidden", "b.txt" and "z.mp3", while "empty" stays although nothing in it
    // matches.
    EXPECT_EQ(List(1, 1, tree.root, tree.root, 1, &audio),
              (Names{"empty", "sub", "sub/deep", "sub/deep/y.aif", "sub/x.WAV", "Take 2.wav", "Take 10.wav"}));
    NFileFilter everything;
    // An empty pattern matches every file, unlike a list of endings.
    everything.Add(NStringT<60>("Any"), NStringT<60>());
    EXPECT_EQ(List(0, 1, tree.root, tree.Path("sub/deep"), 0, &everything), (Names{"sub/deep/y.aif", "sub/deep/z.mp3"}));
}

TEST(NFileGetFileList, AppendsAndSortsOldEntriesWithTheNew)
{
    ListingTree tree;
    NStringList existing;
    existing.Add(NStringT<60>("zz"));
    existing.Add(NStringT<60>("Take 3.wav"));
    // The old entries are sorted in with the new one, so "zz" moves from first to last.
    EXPECT_EQ(List(0, 1, tree.root, tree.Path("sub"), 0, nullptr, nullptr, existing),
              (Names{"sub/x.WAV", "Take 3.wav", "zz"}));
}

TEST(NFileGetFileList, AFilePathGivesItselfUnsorted)
{
    ListingTree tree;
    NStringList existing;
    existing.Add(NStringT<60>("zz"));
    // When the path is a file, it is added at the end and the list is not sorted; sorting would
    // have put "sub/x.WAV" before "zz". The filter and the file flag still apply, and a missing
    // path adds nothing.
    EXPECT_EQ(List(1, 1, tree.root, tree.Path("sub/x.WAV"), 0, nullptr, nullptr, existing), (Names{"zz", "sub/x.WAV"}));
    NFileFilter text(NStringT<60>("txt"));
    EXPECT_EQ(List(1, 1, tree.root, tree.Path("sub/x.WAV"), 0, &text), Names{});
    EXPECT_EQ(List(1, 0, tree.root, tree.Path("b.txt"), 0), Names{});
    EXPECT_EQ(List(1, 1, tree.root, tree.Path("missing"), 1), Names{});
}

TEST(NFileGetFileList, ProgressCanSkipAFolderAndItsContent)
{
    struct SkipSub : NFile::GetFileListProgress
    {
        Names seen;
        // Returning 0 leaves the folder out together with everything below it. The starting folder
        // is reported too, so a handler that refuses it would get an empty list.
        char OnFolder(NStringT<60> const& path) override
        {
            seen.push_back(Utf8(path));
            return seen.back().ends_with("/sub") ? 0 : 1;
        }
    } progress;
    ListingTree tree;
    EXPECT_EQ(List(0, 1, tree.root, tree.root, 1, nullptr, &progress),
              (Names{".hidden", "b.txt", "Take 2.wav", "Take 10.wav"}));
    // "sub/deep" was never offered, because its parent had been refused.
    EXPECT_EQ(progress.seen, (Names{tree.root, tree.Path("empty"), tree.Path("sub")}));
}

TEST(NFileGetFileList, LinkedFoldersAreListedButNotEntered)
{
    // The link points back to the folder that holds it, so a search that followed it would go
    // round in circles: a/loop/loop and on.
    TempTree tree;
    tree.File("a/f.txt", "f");
    ::symlink(tree.Path("a").c_str(), tree.Path("a/loop").c_str());
    EXPECT_EQ(List(1, 1, tree.root, tree.root, 1), (Names{"a", "a/f.txt", "a/loop"}));
}

// A fake root with its own users' folder and volume folder, so the places
// logic runs on a tree the test controls.
struct FakeLayout
{
    TempTree tree;
    // The home folder "users/tester" is named here but never created, so an entry for it can come
    // only from these settings and not from reading the disk. The number beside each root place is
    // the priority its entry should carry.
    NFilePlaces places;
    FakeLayout()
    {
        tree.Folder("root");
        tree.File("users/alice/notes.txt", "n");
        tree.Folder("users/bob");
        tree.Folder("emptyusers");
        tree.Folder("volumes/Disk A");
        tree.File("volumes/image.dmg", "i");
        places.root = Text(tree.Path("root"));
        places.usersFolder = Text(tree.Path("users"));
        places.homeFolder = Text(tree.Path("users/tester"));
        places.volumeFolders.Add(Text(tree.Path("volumes")));
        places.rootPlaces = {{NStringT<60>("/media"), 0}, {NStringT<60>("/mnt"), 0}, {Text(tree.Path("users/tester")), 1}};
    }
};

struct Entry
{
    std::string name;
    int folder, place, priority;
    bool operator==(Entry const&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages: the home
// entry prints as "tester 111", for folder, place and priority.
void PrintTo(Entry const& e, std::ostream* os)
{
    *os << e.name << " " << e.folder << e.place << e.priority;
}

// Reads the iterator to its end and asks once more, so each test that uses it also checks that a
// finished iterator doesn't start again.
std::vector<Entry> Walk(NFile::Iterator& iterator)
{
    std::vector<Entry> entries;
    NFileDescriptor entry;
    while (iterator.GetNext(entry))
        entries.push_back({Utf8(entry.name), entry.isDirectory, entry.isPlace, entry.priority});
    EXPECT_FALSE(iterator.GetNext(entry)) << "the end stays the end";
    return entries;
}

TEST(NFileIterator, TheRootYieldsExactlyItsPlaces)
{
    FakeLayout layout;
    // This folder really exists under the root but is not among the places, so it must not appear.
    layout.tree.Folder("root/not-listed");
    NFile::Iterator iterator(Text(layout.tree.Path("root")), 1, 1, nullptr, layout.places);
    EXPECT_EQ(Walk(iterator), (std::vector<Entry>{{"/media", 1, 1, 0},
                                                  {"/mnt", 1, 1, 0},
                                                  {layout.tree.Path("users/tester"), 1, 1, 1}}));
}

TEST(NFileIterator, TheUsersFolderEndsWithTheHomeFolder)
{
    FakeLayout layout;
    NFile::Iterator iterator(Text(layout.tree.Path("users")), 1, 1, nullptr, layout.places);
    std::vector<Entry> entries = Walk(iterator);
    // Stops here on a wrong count, since the sort below needs a last element to leave out.
    ASSERT_EQ(entries.size(), 3u);
    // The folder's own entries come in no fixed order and are sorted, but the last one is left
    // alone, because the home folder must come at the end.
    std::sort(entries.begin(), entries.end() - 1, [](auto const& a, auto const& b) { return a.name < b.name; });
    EXPECT_EQ(entries, (std::vector<Entry>{{"alice", 1, 0, 0}, {"bob", 1, 0, 0}, {"tester", 1, 1, 1}}));

    layout.places.usersFolder = Text(layout.tree.Path("emptyusers"));
    // The settings are changed before this iterator is built. Even a users' folder with nothing in
    // it yields the home entry.
    NFile::Iterator empty(Text(layout.tree.Path("emptyusers")), 1, 1, nullptr, layout.places);
    EXPECT_EQ(Walk(empty), (std::vector<Entry>{{"tester", 1, 1, 1}}));
}

TEST(NFileIterator, VolumeFoldersFlagEveryEntryAsAFolder)
{
    FakeLayout layout;
    // Files are switched off, yet "image.dmg" is expected: in a volume folder each entry counts as
    // a folder without a look at its type.
    NFile::Iterator iterator(Text(layout.tree.Path("volumes")), 1, 0, nullptr, layout.places);
    std::vector<Entry> entries = Walk(iterator);
    std::sort(entries.begin(), entries.end(), [](auto const& a, auto const& b) { return a.name < b.name; });
    EXPECT_EQ(entries, (std::vector<Entry>{{"Disk A", 1, 0, 0}, {"image.dmg", 1, 0, 0}}));
}

TEST(NFileIterator, FilesOffFoldersOnAndAMissingFolder)
{
    ListingTree tree;
    NFile::Iterator folders(Text(tree.root), 1, 0, nullptr);
    std::vector<Entry> entries = Walk(folders);
    std::sort(entries.begin(), entries.end(), [](auto const& a, auto const& b) { return a.name < b.name; });
    EXPECT_EQ(entries, (std::vector<Entry>{{"empty", 1, 0, 0}, {"sub", 1, 0, 0}}));
    // A folder that doesn't exist gives an iterator that is at its end from the start, not an
    // exception.
    NFile::Iterator missing(Text(tree.Path("missing")), 1, 1, nullptr);
    EXPECT_TRUE(Walk(missing).empty());
}

TEST(NFileIterator, TheSystemRootOffersTheUsersOwnFolders)
{
    // No layout is passed, so this walks the real root, whose first entries depend on the machine.
    // Only the last four, which come from the sandbox's home, are compared exactly.
    NFile::Iterator iterator(NStringT<60>("/"), 1, 1, nullptr);
    std::vector<Entry> entries = Walk(iterator);
    std::string const home = GetSandbox().home;
    // Taking the last four below is valid only if there are that many.
    ASSERT_GE(entries.size(), 4u);
    std::vector<Entry> const own(entries.end() - 4, entries.end());
    EXPECT_EQ(own, (std::vector<Entry>{{home, 1, 1, 1},
                                       {home + "/Desktop", 1, 1, 1},
                                       {home + "/Docs Folder", 1, 1, 1},
                                       {home + "/Downloads", 1, 1, 1}}));
    for (Entry const& e : entries)
        EXPECT_TRUE(e.folder && e.place) << e.name;
}

TEST(NDirectoryTreeBase, PlacesShowTheirLastPathPart)
{
    NFileDescriptor entry;
    entry.name = NStringT<60>("/home/tester/Music");
    entry.isDirectory = 1;
    entry.isPlace = 1;
    entry.priority = 1;
    // A place carries a full path as its name, so only the part after the last slash is shown. An
    // ordinary entry is shown as it is.
    NDirectoryTreeBase place(entry);
    EXPECT_EQ(Utf8(place.displayName), "Music");
    EXPECT_EQ(place.priority, 1);
    entry.isPlace = 0;
    entry.name = NStringT<60>("plain");
    NDirectoryTreeBase plain(entry);
    EXPECT_EQ(Utf8(plain.displayName), "plain");
    // A name without a dot leaves the extension null, so code that reads it has to check first.
    EXPECT_EQ(plain.extension, nullptr);
}

TEST(NFileCopy, AFolderTreeLandsOnAMissingTarget)
{
    ListingTree tree;
    ::symlink(tree.Path("sub/deep").c_str(), tree.Path("sub/shortcut").c_str());
    // Neither "copies" nor "one" exists, so the copy must create the parent as well as the target.
    std::string const target = tree.Path("copies/one");
    NFile::Copy(Text(tree.root + "/sub"), Text(target));
    // The target is its own base here, so the names show no trace of "sub".
    EXPECT_EQ(List(1, 1, target, target, 1), (Names{"deep", "deep/y.aif", "deep/z.mp3", "shortcut", "x.WAV"}));
    EXPECT_EQ(ReadAll(target + "/deep/y.aif"), "y");
    struct stat info;
    // lstat reports on the link itself; stat would follow it and see a folder.
    ASSERT_EQ(::lstat((target + "/shortcut").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "a linked folder stays a link";
}

TEST(NFileCopy, AFileReplacesAnExistingFile)
{
    TempTree tree;
    tree.File("new.txt", "new");
    // The old text is longer than the new one, so a copy that didn't shorten the file would leave
    // a tail after "new".
    tree.File("old.txt", "a much longer old content");
    NFile::Copy(Text(tree.Path("new.txt")), Text(tree.Path("old.txt")));
    EXPECT_EQ(ReadAll(tree.Path("old.txt")), "new");
}

TEST(NFileDriveList, MountedVolumesAreFoldersInOrder)
{
    NStringList drives;
    NFile::GetDriveList(drives);
    Names const names = ToVector(drives);
    // The list depends on the machine and may be empty, in which case the loop checks nothing and
    // the order test holds trivially.
    for (std::string const& name : names)
        EXPECT_TRUE(NFile::IsDirectory(Text(name))) << name;
    NStringList sorted = drives;
    sorted.SortAlphaNum();
    EXPECT_EQ(ToVector(sorted), names);
}
} // namespace
