// Preset backups of whole data folders in temporary folders, checked against an independent
// reader (tests/gui/presets/presetbackup_reader.py: the library's tail, MD5 and NBX definition
// decoded with struct, hashlib and zlib), which also crafts the untrusted backups that
// restores are given; store files are compared byte for byte and through zn-doc. The window's
// two buttons run over the scripted window system with their dialogs answered.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "gui/lists/NFileDialog.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/presets/NPresetBackup.h"
#include "gui/widgets/NEdit.h"
#include "system/files/NFile.h"
#include "tests/gui/lists/NFileDialogScene.h"
#include "tests/gui/menus/NMessageBoxScene.h"
#include "tests/gui/presets/NPresetWindowFixture.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace presetbackuptest
{
namespace fs = std::filesystem;

// Every entry below folder: a file's bytes, a link's target after "->", a folder as "/".
using Listing = std::map<std::string, std::string>;

// Long or binary contents as their size and MD5, so that a difference stays readable.
std::string Shown(std::string const& bytes)
{
    // Text of up to 400 bytes is returned unchanged if it holds only newlines, tabs and ASCII from
    // space to '~'. Bytes from 0x80 up fail the test whether char is signed (they are negative) or
    // unsigned (they exceed 126).
    bool printable = bytes.size() <= 400;
    for (char c : bytes)
        printable = printable && (c == '\n' || c == '\t' || (c >= ' ' && c < 127));
    if (printable)
        return bytes;
    // md5sum reads a file, so the bytes go through a temporary one. Its output starts with the 32
    // hex digits of the digest, and the file name after them is cut off, since it would differ on
    // each call.
    tooltest::TempFolder folder{"zn_preset_shown"};
    tooltest::WriteText(folder.File("b"), bytes);
    tooltest::ToolResult const r = tooltest::CaptureTool({"md5sum", folder.File("b")});
    return std::to_string(bytes.size()) + " bytes, MD5 " + r.output.substr(0, 32);
}

// Keys are paths relative to the folder, so listings of two different folders compare directly.
// Errors don't throw: they end the walk, and a missing folder gives an empty listing. The iterator
// doesn't follow links to folders, so nothing behind a link is listed.
Listing Scan(std::string const& folder)
{
    Listing listing;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        std::string const relative = fs::relative(it->path(), folder).string();
        // The link test has to come first, because is_directory follows links: a link to a folder
        // would otherwise be listed as "/" and its target would go unnoticed.
        if (it->is_symlink())
            listing[relative] = "->" + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            listing[relative] = "/";
        else
            listing[relative] = Shown(tooltest::ReadText(it->path().string()));
    }
    return listing;
}

// Missing parent folders are created, so a relative path such as "sub/deeper/Pad.presets" works on
// an empty folder.
void Put(std::string const& folder, std::string const& relative, std::string const& bytes)
{
    fs::path const path = fs::path(folder) / relative;
    fs::create_directories(path.parent_path());
    tooltest::WriteText(path.string(), bytes);
}

// The root element is the base name joined to "presets": StoreText("Synth", "") gives
// <Synthpresets></Synthpresets>. The body goes in unescaped, so callers write entities such as
// &lt; themselves.
std::string StoreText(std::string const& base, std::string const& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + base + "presets>" + body + "</" + base + "presets>\n";
}

std::string Reader()
{
    return zntest::SourceDir() + "/tests/gui/presets/presetbackup_reader.py";
}

// What the independent reader finds: its printed lines, and the files it extracted.
struct Read
{
    std::string lines;
    Listing files;
};

// Extracts the library into out and lists that folder, so files also holds an entry "/" for each
// folder made. A function that returns a value can't use ASSERT, so a failed run is recorded and
// the caller carries on with whatever was found.
Read ReadBackup(std::string const& library, std::string const& out)
{
    tooltest::ToolResult const r = tooltest::CaptureTool({tooltest::kPython, Reader(), "read", library, out});
    EXPECT_EQ(r.status, 0) << r.output;
    return {r.output, Scan(out)};
}

// A backup written by the independent writer: items "path=source", "=source" (no path).
void Craft(std::string const& library, std::vector<std::string> const& items)
{
    std::vector<std::string> argv = {tooltest::kPython, Reader(), "write", library};
    argv.insert(argv.end(), items.begin(), items.end());
    tooltest::ToolResult const r = tooltest::CaptureTool(argv);
    // ASSERT leaves only this helper. The calling test runs on, and its own expectations then fail
    // on the library that wasn't written.
    ASSERT_EQ(r.status, 0) << r.output;
}

// Goes through zn-doc, which prints text stores and packed ones in the same indented form. A dump
// therefore compares the tree and says nothing about how the file is encoded.
std::string Dump(std::string const& path)
{
    tooltest::ToolResult const r = tooltest::CaptureTool({ZN_DOC_TOOL, "dump", path});
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
}

// Names that aren't in the listing are left out instead of failing, so a caller that needs all of
// them must also check a count or compare with a listing known to hold them.
Listing Only(Listing const& listing, std::vector<std::string> const& names)
{
    Listing kept;
    for (std::string const& name : names)
        if (listing.count(name) != 0)
            kept[name] = listing.at(name);
    return kept;
}

std::string Joined(NStringList const& list)
{
    return Utf8(list.GetString(NStringT<60>(", ")));
}

// Data folders of its own for each test; the store is registered for the merges.
class PresetBackup : public presettest::PresetStoreTest
{
protected:
    // Members are initialised in the order of their declaration, and data and library are built
    // from work, so work has to stay above them.
    tooltest::TempFolder work{"zn_preset_backup"};
    std::string const data = work.File("data");
    std::string const library = work.File("all.presetbackup");

    void SetUp() override
    {
        // The base fixture is set up first. Only the data folder is created here; the library path
        // stays without a file until a test writes or crafts one.
        PresetStoreTest::SetUp();
        fs::create_directories(data);
    }
};
} // namespace presetbackuptest

using namespace presetbackuptest;

TEST_F(PresetBackup, HoldsExactlyTheStoresBelowTheDataFolderAndRestoresThemByteForByte)
{
    // The last name lies in a folder that is itself called "dir.presets": the search must go into
    // it and must not list the folder as a store.
    std::vector<std::string> const stores = {"Synth.presets", "sub/Bass.presets", "sub/deeper/Pad.presets",
                                             "dir.presets/Lead.presets"};
    Put(data, "Synth.presets", StoreText("Synth", "<preset name=\"A\" v=\"1\"/>"));
    // The bytes take all kinds of values, among them zero and bytes that aren't ASCII (i = 0 gives
    // 0, i = 1 gives 989, cut to 0xDD), so any handling as text would damage them. The largest
    // product, 69999 * 7919, is about 554 million and fits an int.
    std::string binary;
    for (int i = 0; i < 70000; ++i)
        binary += char((i * 7919) >> 3);
    Put(data, "sub/Bass.presets", binary);
    // An empty file is still a store: it must be listed, stored with size 0 and restored as an
    // empty file.
    Put(data, "sub/deeper/Pad.presets", "");
    Put(data, "dir.presets/Lead.presets", StoreText("Lead", "<Directory Name=\"F\"/>"));
    // Beside them: what a data folder holds besides stores (the safety copies of restores
    // among them), and a link out of it.
    for (char const* other : {"GlobalConfiguration.xml", "WORDLIST1.txt", "Window_x.winstate", "sub/Bass.presets.lock",
                              "sub/.Bass.presets.1-1.tmp", "Oldpresets.xml", "notes.presets.txt",
                              "PRESETBACKUP/Synth.presets", "PRESETBACKUP/sub/Bass.presets"})
        Put(data, other, "other");
    Put(work.File("outside"), "Out.presets", "outside");
    fs::create_directory_symlink(work.File("outside"), data + "/linked");

    NStringList const listed = NPresetBackup::Write(Text(data), Text(library));
    // The loop below builds the expected text from this very listing, so the count is asserted
    // first; a listing that was too short would otherwise only be compared with itself.
    ASSERT_EQ(listed.GetCount(), 4);
    Read const read = ReadBackup(library, work.File("extracted"));
    std::string lines = "PresetBackup\n";
    // The reader prints a line for each item with path, tab and size, for example
    // "sub/Bass.presets", a tab and 70000. The sizes come from the files on disk, not from the
    // backup.
    for (int i = 0; i < listed.GetCount(); ++i)
        lines += Utf8(listed[i]) + "\t" + std::to_string(fs::file_size(data + "/" + Utf8(listed[i]))) + "\n";
    EXPECT_EQ(read.lines, lines) << "one file item per store, in the listing's order";
    Listing const expected = Only(Scan(data), stores);
    EXPECT_EQ(Only(read.files, stores), expected);
    // The three folders are "sub", "sub/deeper" and "dir.presets". The total also catches anything
    // extra in the library, which Only would have filtered out of the comparison above.
    EXPECT_EQ(read.files.size(), 4u + 3u) << "four stores and the three folders they are in";
    EXPECT_EQ(Utf8(NPresetBackup::BackupReport(listed)),
              "Backup has been successful, processed 4 preset files:\n\n" + Joined(listed));

    // Into a folder without stores: every file written as stored, nothing else made.
    std::string const fresh = work.File("fresh");
    // Restoring into an empty folder must give exactly what the independent reader extracted. The
    // comparison of whole listings also shows that no PRESETBACKUP folder appears when there was
    // nothing to save.
    fs::create_directories(fresh);
    NPresetBackup::Report const report = NPresetBackup::Restore(Text(library), Text(fresh));
    EXPECT_EQ(Scan(fresh), read.files);
    EXPECT_EQ(report.written, 4);
    EXPECT_EQ(Utf8(report.errors), "");
    EXPECT_EQ(Joined(report.processed), Joined(listed));
    EXPECT_EQ(Utf8(report.GetText()), "Restore has been successful, processed 4 preset files:\n\n" + Joined(listed));
}

TEST_F(PresetBackup, OfAFolderWithoutStoresIsValidAndReportsNone)
{
    Put(data, "GlobalConfiguration.xml", "<g/>");
    NStringList const listed = NPresetBackup::Write(Text(data), Text(library));
    EXPECT_EQ(Utf8(NPresetBackup::BackupReport(listed)), "Backup has been successful, processed 0 preset files:\n\n");
    EXPECT_EQ(ReadBackup(library, work.File("extracted")).lines, "PresetBackup\n");
    // Taken before the restore, so that even a restore without any items is shown to leave the
    // other files alone and to make no folders.
    Listing const before = Scan(data);
    NPresetBackup::Report const report = NPresetBackup::Restore(Text(library), Text(data));
    EXPECT_EQ(Utf8(report.GetText()), "Restore has been successful, processed 0 preset files:\n\n");
    EXPECT_EQ(Scan(data), before);
}

TEST_F(PresetBackup, AFailedBackupLeavesTheOldFileAndNoPartOfTheNewOne)
{
    Put(data, "A.presets", StoreText("A", ""));
    // Listed as a store, but it cannot be read.
    fs::create_symlink(work.File("nowhere"), data + "/Broken.presets");
    // The backups get a folder of their own, so that its listing shows any temporary or partial
    // file a failed write might leave beside the target.
    std::string const folder = work.File("backups");
    Put(folder, "old.presetbackup", "the previous backup");
    // The first name is an existing backup that must survive, the second a new one that must not
    // appear. Both expect the same listing, so the second round also relies on the first having
    // changed nothing.
    for (std::string const name : {"old.presetbackup", "new.presetbackup"})
    {
        SCOPED_TRACE(name);
        EXPECT_THROW(NPresetBackup::Write(Text(data), Text(folder + "/" + name)), NException);
        EXPECT_EQ(Scan(folder), (Listing{{"old.presetbackup", "the previous backup"}}));
    }
}

TEST_F(PresetBackup, RestoreMergesExistingStoresByNameAfterASafetyCopy)
{
    // Each source file stands for one way a restore can go: Synth merges by name, Legacy is new
    // and gets renamed, Nameless can't be merged, Same equals the file already there, and Bad
    // meets a file that isn't a store.
    std::string const src = work.File("src");
    Put(src, "Synth", StoreText("Synth", "<preset name=\"A\" v=\"new\"/><preset name=\"C\" v=\"c\"/>"));
    Put(src, "Legacy", StoreText("Legacy", "<preset name=\"L\" v=\"l\"/>"));
    Put(src, "Nameless", StoreText("Nameless", "<preset name=\"N\" v=\"n\"/>"));
    Put(src, "Same", StoreText("Same", "<preset name=\"S\" v=\"s\"/>"));
    Put(src, "Bad", StoreText("Bad", "<preset name=\"X\"/>"));
    Craft(library,
          {"Synth.presets=" + src + "/Synth", "sub/Legacypresets.xml=" + src + "/Legacy",
           "Nameless.presets=" + src + "/Nameless", "Same.presets=" + src + "/Same", "Bad.presets=" + src + "/Bad"});

    std::string const oldSynth = StoreText("Synth", "<preset name=\"A\" v=\"old\"/><preset name=\"B\" v=\"b\"/>");
    // A preset without a name but with content cannot be matched by name.
    std::string const oldNameless = StoreText("Nameless", "<preset v=\"1\"><curve/></preset>");
    Put(data, "Synth.presets", oldSynth);
    Put(data, "Nameless.presets", oldNameless);
    Put(data, "Same.presets", tooltest::ReadText(src + "/Same"));
    Put(data, "Bad.presets", "not a store");

    NPresetBackup::Report const report = NPresetBackup::Restore(Text(library), Text(data));
    // The two parts of the report count differently: Bad.presets is among the five names
    // processed, but the number is 4, because its file was not written.
    EXPECT_EQ(Utf8(report.GetText()), "There have been errors:\n\nBad.presets: Invalid file contents.\n\n"
                                      "Processed 4 preset files:\n\n"
                                      "Synth.presets, sub/Legacy.presets, Nameless.presets, Same.presets, Bad.presets");
    // A exists on both sides and takes the stored value, B exists only in the data folder and
    // stays, and C is added at the end. Presets that came from the backup carry ExchangeIndex="0",
    // while B, which was not touched, has none.
    EXPECT_EQ(Dump(data + "/Synth.presets"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Synthpresets>\n"
                                             "\t<preset name=\"A\" v=\"new\" ExchangeIndex=\"0\"/>\n"
                                             "\t<preset name=\"B\" v=\"b\"/>\n"
                                             "\t<preset name=\"C\" v=\"c\" ExchangeIndex=\"0\"/>\n</Synthpresets>\n");
    // rfind with position 0 matches only at the very start, so this is a test for a prefix. It is
    // needed because Dump prints a packed store as text too.
    EXPECT_EQ(tooltest::ReadText(data + "/Synth.presets").rfind("<?xml", 0), 0u) << "merged stores are text XML";
    EXPECT_EQ(Dump(data + "/Same.presets"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Samepresets>\n"
                                            "\t<preset name=\"S\" v=\"s\" ExchangeIndex=\"0\"/>\n</Samepresets>\n")
        << "an unchanged store still merges, and counts";
    Listing const after = Scan(data);
    // Nothing exists under the current name, so the stored bytes are written as they are. The
    // listing holds contents in the form Shown gives them, hence the same call on the expected
    // side.
    EXPECT_EQ(after.at("sub/Legacy.presets"), Shown(tooltest::ReadText(src + "/Legacy")));
    EXPECT_EQ(after.count("sub/Legacypresets.xml"), 0u);
    EXPECT_EQ(after.at("Nameless.presets"), Shown(tooltest::ReadText(src + "/Nameless")))
        << "replaced by the stored copy";
    EXPECT_EQ(after.at("Bad.presets"), "not a store") << "a store that could not be read stays";
    EXPECT_EQ(after.at("PRESETBACKUP/Synth.presets"), oldSynth);
    EXPECT_EQ(after.at("PRESETBACKUP/Nameless.presets"), oldNameless);
    EXPECT_EQ(after.at("PRESETBACKUP/Same.presets"), Shown(tooltest::ReadText(src + "/Same")));
    // Bad.presets keeps its contents, so there is no replaced version to save.
    EXPECT_EQ(after.count("PRESETBACKUP/Bad.presets"), 0u);
    EXPECT_EQ(after.count("PRESETBACKUP/sub/Legacy.presets"), 0u) << "new files need no safety copy";

    // A second restore keeps the safety copies of the files as they are now.
    std::string const merged = after.at("Synth.presets");
    // The second run replaces the earlier copy: PRESETBACKUP now holds the result of the first
    // merge and no longer oldSynth. The value in merged comes from a listing and has already been
    // through Shown, so the file read here goes through it as well.
    NPresetBackup::Restore(Text(library), Text(data));
    EXPECT_EQ(Shown(tooltest::ReadText(data + "/PRESETBACKUP/Synth.presets")), merged);
}

TEST_F(PresetBackup, AStoredFileThatInflatesBeyondTheBoundIsRefusedUnmerged)
{
    // A valid store of 80 MiB, most of it blanks, deflated by Python's zlib: small as stored,
    // far larger than any store once inflated.
    std::string const bomb = work.File("src/Big");
    // WriteText isn't used for this file; the Python script opens it itself and needs the folder
    // to exist.
    fs::create_directories(work.File("src"));
    tooltest::ToolResult const r = tooltest::RunPython(
        "import sys, zlib\n"
        "data = b'<?xml version=\"1.0\"?><Bigpresets><preset name=\"B\" v=\"b\"/>' + b' ' * (80 << 20) + "
        "b'</Bigpresets>'\n"
        "open(sys.argv[1], 'wb').write(zlib.compress(data, 9))\n",
        {bomb});
    ASSERT_EQ(r.status, 0) << r.output;
    // The compressed file has to be below the limit, or the refusal could be due to its stored
    // size and the test would say nothing about the inflated one.
    ASSERT_LT(fs::file_size(bomb), NPresetBackup::kMaxFileSize);
    Put(work.File("src"), "Small", StoreText("Small", "<preset name=\"S\" v=\"s\"/>"));
    Craft(library, {"Big.presets=" + bomb, "Small.presets=" + work.File("src/Small")});
    Put(data, "Big.presets", StoreText("Big", "<preset name=\"A\" v=\"a\"/>"));
    // The expected state is the folder as it was plus Small.presets, which is new and therefore
    // written as stored. A changed Big.presets or a PRESETBACKUP folder would both show up as a
    // difference.
    Listing expected = Scan(data);
    expected["Small.presets"] = Shown(tooltest::ReadText(work.File("src/Small")));

    NPresetBackup::Report const report = NPresetBackup::Restore(Text(library), Text(data));
    EXPECT_EQ(Utf8(report.errors), "Big.presets: Invalid file contents.\n");
    EXPECT_EQ(report.written, 1);
    EXPECT_EQ(Scan(data), expected) << "the store and no safety copy of it";
}

TEST_F(PresetBackup, CraftedPathsAreRefusedAndNothingIsWrittenOutsideTheDataFolder)
{
    std::string const src = work.File("src");
    Put(src, "store", StoreText("X", "<preset name=\"P\" v=\"p\"/>"));
    std::string const refusedPath = ": Refused: not the path of a preset file inside the data folder.\n";
    // This refusal depends on what is on disk, while the one above depends on the text of the path
    // alone. The cases for it therefore need the links and the plain file that are set up for each
    // round.
    std::string const refusedLink = ": Refused: the path passes a symbolic link or a file that is not a folder.\n";
    struct Case
    {
        char const* stored; // "" for an item without "path"
        std::string error;
    } const cases[] = {
        {"../x.presets", "../x.presets" + refusedPath},
        {"sub/../../x.presets", "sub/../../x.presets" + refusedPath},
        {"/abs.presets", "/abs.presets" + refusedPath},
        {"a/./b.presets", "a/./b.presets" + refusedPath},
        {"a//b.presets", "a//b.presets" + refusedPath},
        {"a\\b.presets", "a\\b.presets" + refusedPath},
        {"GlobalConfiguration.xml", "GlobalConfiguration.xml" + refusedPath},
        {"WORDLIST1.txt", "WORDLIST1.txt" + refusedPath},
        {"Window_x.winstate", "Window_x.winstate" + refusedPath},
        {"presets.xml", "presets.xml" + refusedPath},
        {"sub/presets.xml", "sub/presets.xml" + refusedPath},
        {"x.presets.txt", "x.presets.txt" + refusedPath},
        {"link/x.presets", "link/x.presets" + refusedLink},
        {"link/new/y.presets", "link/new/y.presets" + refusedLink},
        {"Linked.presets", "Linked.presets" + refusedLink},
        {"Plain.presets/x.presets", "Plain.presets/x.presets" + refusedLink},
        {"S.presets", "S.presets" + refusedLink}, // its safety copy would go through a link
        // A safety copy of an earlier restore: merged, it would nest one level deeper.
        {"PRESETBACKUP/S.presets", "PRESETBACKUP/S.presets" + refusedPath},
        {"PRESETBACKUP/sub/y.presets", "PRESETBACKUP/sub/y.presets" + refusedPath},
        {"", "Could not find required attribute (path).\n"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.stored);
        // Every case gets new folders, so that a file written wrongly in one round can't hide or
        // cause a failure in the next.
        tooltest::TempFolder folder{"zn_preset_crafted"};
        std::string const root = folder.File("data"), outside = folder.File("outside");
        Put(outside, "x.presets", "outside");
        // S.presets is itself an ordinary store in the data folder, but its safety copy would go
        // through the PRESETBACKUP link and land on this file. The listing of outside would then
        // change.
        Put(outside, "S.presets", "outside");
        Put(root, "S.presets", StoreText("S", "<preset name=\"P\" v=\"old\"/>"));
        Put(root, "Plain.presets", "a file, not a folder");
        fs::create_directory_symlink(outside, root + "/link");
        fs::create_directory_symlink(outside, root + "/PRESETBACKUP");
        fs::create_symlink(outside + "/x.presets", root + "/Linked.presets");
        std::string const crafted = folder.File("crafted.presetbackup");
        // An empty stored path gives the argument "=<source>", an item without the attribute.
        // Good.presets follows the refused item in each library and must still be restored, so one
        // refusal doesn't end the run.
        Craft(crafted, {std::string(c.stored) + "=" + src + "/store", "Good.presets=" + src + "/store"});
        Listing const outsideBefore = Scan(outside);
        Listing expected = Scan(root);
        expected["Good.presets"] = Shown(tooltest::ReadText(src + "/store"));

        NPresetBackup::Report const report = NPresetBackup::Restore(Text(crafted), Text(root));
        EXPECT_EQ(Utf8(report.errors), c.error);
        EXPECT_EQ(report.written, 1);
        EXPECT_EQ(Joined(report.processed), "Good.presets");
        EXPECT_EQ(Scan(root), expected);
        EXPECT_EQ(Scan(outside), outsideBefore);
        // Seen from the data folder, both "../x.presets" and "sub/../../x.presets" lead to this
        // file beside it, which neither listing covers.
        EXPECT_FALSE(fs::exists(folder.File("x.presets")));
        EXPECT_FALSE(fs::exists("/abs.presets"));
    }
}

// Legacy store names become current ones; what is left must be a store's relative path.
TEST(PresetBackupPath, LegacyNamesAreRenamedAndOnlyStorePathsRemain)
{
    // The old ending "presets.xml" is matched in any letter case and becomes ".presets", and
    // whatever follows it is dropped: "Foopresets.xml/x.presets" gives "Foo.presets". A name that
    // already has the current ending keeps its case, as "Synth.PRESETS" does. Nothing but the
    // ending, as in "presets.xml" or ".presets", is refused, and so are control characters and the
    // parts "." and "..".
    struct Case
    {
        char const* stored;
        char const* restored; // "" when refused
    } const cases[] = {
        {"Synth.presets", "Synth.presets"},
        {"sub/deeper/Synth.presets", "sub/deeper/Synth.presets"},
        {"Synthpresets.xml", "Synth.presets"},
        {"sub/SynthPRESETS.XML", "sub/Synth.presets"},
        {"Foopresets.xml/x.presets", "Foo.presets"},
        {"Synth.PRESETS", "Synth.PRESETS"},
        {"presets.xml", ""},
        {"sub/presets.xml", ""},
        {".presets", ""},
        {"sub/", ""},
        {"", ""},
        {"a\001b.presets", ""},
        {"./a.presets", ""},
        {"a/../a.presets", ""},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(Utf8(NPresetBackup::GetRestorePath(Text(c.stored))), c.restored);
    }
}

TEST_F(PresetBackup, ATruncatedOrCorruptLibraryChangesNothing)
{
    // A.presets also exists in the target with another value, and B.presets doesn't. A restore
    // that got through either item before noticing the damage would therefore change the target's
    // listing.
    Put(data, "A.presets", StoreText("A", "<preset name=\"A\" v=\"backup\"/>"));
    Put(data, "B.presets", StoreText("B", "<preset name=\"B\" v=\"backup\"/>"));
    NPresetBackup::Write(Text(data), Text(library));
    std::string const good = tooltest::ReadText(library);
    std::string const src = work.File("src");
    Put(src, "store", StoreText("B", "<preset name=\"B\"/>"));
    std::string const damagedSecond = work.File("damaged.presetbackup");
    // The first item is sound, the second's stored bytes do not inflate: still nothing is written.
    Craft(damagedSecond, {"New.presets=" + src + "/store", "B.presets=" + src + "/store=damaged"});

    std::string const target = work.File("target");
    Put(target, "A.presets", StoreText("A", "<preset name=\"A\" v=\"mine\"/>"));
    Listing const before = Scan(target);
    std::string flipped = good;
    // The position is counted from the end, so it doesn't depend on how long the stored files are.
    // XOR with 0x40 turns over one bit, which guarantees a byte that differs from the original.
    flipped[good.size() - 28 - 5] = char(flipped[good.size() - 28 - 5] ^ 0x40);
    std::string wrongSize = good;
    wrongSize[good.size() - 12] = char(0x7f);
    // The cases range from a file cut by one byte, through its last 20 bytes alone and an empty
    // file, to plain XML and damaged contents. All of them must give the same error.
    struct Case
    {
        char const* what;
        std::string bytes;
    } const cases[] = {
        {"one byte short", good.substr(0, good.size() - 1)},
        {"shorter than the tail", good.substr(good.size() - 20)},
        {"empty", ""},
        {"a definition byte changed", flipped},
        {"a definition size beyond the file", wrongSize},
        {"text", "<?xml version=\"1.0\"?><PresetBackup/>"},
        {"damaged stored bytes of the second file", tooltest::ReadText(damagedSecond)},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string const path = work.File("case.presetbackup");
        tooltest::WriteText(path, c.bytes);
        tooltest::ExpectError([&] { NPresetBackup::Restore(Text(path), Text(target)); },
                              "Resource library file is corrupt.", 0);
        // The target is shared by all the cases and compared with its first state each time, so
        // the first case that writes something makes the later ones fail too.
        EXPECT_EQ(Scan(target), before);
    }
}

TEST_F(PresetBackup, DeletingAndRestoringAWholeDataFolderGivesEveryStoreItsTree)
{
    Put(data, "Synth.presets",
        StoreText("Synth", "<preset name=\"A\" v=\"a\" Favourite=\"1\"/><Directory Name=\"Bass\"><preset "
                           "name=\"B\" v=\"b\" info=\"Author: Anna\"/><Directory Name=\"Deep\"><preset name=\"C\" "
                           "v=\"&lt;c&gt;\"/></Directory></Directory>"));
    Put(data, "Other/Envelope.presets", StoreText("Envelope", "<preset name=\"E\" v=\"e\" n=\"3\"/>"));
    // A store saved in compressed binary form.
    NXmlItem packed;
    // The tree is built by hand: the root has the name a store of this base needs, and the child
    // gets its parent set as well as being appended. The value of "v" is UTF-8 outside ASCII, to
    // show that it survives the packed form.
    packed.name = NStringT<60>("Packedpresets");
    auto* const preset = new NXmlItem;
    preset->name = NStringT<60>("preset");
    preset->parent = &packed;
    packed.children.Append(preset);
    preset->SetAttribute("name", NVariant(NStringT<60>("P")));
    preset->SetAttribute("v", NVariant(NStringT<60>("\xc3\xa9t\xc3\xa9")));
    fs::create_directories(data + "/Other/Deeper");
    packed.SaveNBX(Text(data + "/Other/Deeper/Packed.presets"), 1);
    std::vector<std::string> const stores = {"Synth.presets", "Other/Envelope.presets", "Other/Deeper/Packed.presets"};

    // The trees as the manager loads them and as zn-doc shows them.
    auto trees = [&] {
        std::vector<std::string> seen;
        for (std::string const& store : stores)
        {
            // A new owner and manager for each store, so that nothing loaded earlier can stand in
            // for the file. Initialize sets the base and path that LoadXML reads, and Root is
            // filled only after that.
            presettest::TestOwner owner;
            NPresetManager manager;
            // The base name is the file name without folder and extension:
            // "Other/Deeper/Packed.presets" gives "Packed".
            std::string const base = fs::path(store).stem().string();
            manager.Initialize(owner, Text(base), nullptr, Text(data + "/" + store));
            manager.LoadXML();
            NMemoryStream text;
            manager.Root.SaveXML(text, 0, 0);
            // The stream's size is passed along because its data need not end in a zero byte. Both
            // views are joined into one string, so a difference in either one fails the
            // comparison.
            seen.push_back(std::string(reinterpret_cast<char const*>(text.GetData()), size_t(text.GetSize())) +
                           Dump(data + "/" + store));
        }
        return seen;
    };
    std::vector<std::string> const before = trees();
    // The deepest folder must be in the first snapshot; if loading gave empty trees, before and
    // after would be equal without proving anything.
    EXPECT_NE(before[0].find("Deep"), std::string::npos);
    NPresetBackup::Write(Text(data), Text(library));
    // With the stores gone there is nothing to merge with, so each one is written as stored and
    // the trees must be the same, without any ExchangeIndex added.
    fs::remove_all(data);
    fs::create_directories(data);
    NPresetBackup::Report const report = NPresetBackup::Restore(Text(library), Text(data));
    EXPECT_EQ(report.written, 3);
    EXPECT_EQ(trees(), before);
}

// ---- the window's buttons ----

namespace presetbackuptest
{
// The read-only report window: its caption and text.
std::string reportCaption, reportText;
// RecordReport is a free function and has no access to the fixture, so it leaves what it saw in
// these globals. SetUp clears them before each test.
int reports = 0;
// Stands in for the user at the report window: it notes caption and text, then ends the dialog
// with OK. The counter lets tests show that no report appeared at all.
NModalValue::Enum RecordReport(NEditTextDialog& dialog, NStringT<60>& text)
{
    ++reports;
    reportCaption = Utf8(dialog.GetCaptionText());
    reportText = Utf8(text);
    return NModalValue::kOk;
}

class BackupWindow : public presetwindowtest::PresetWindowTest
{
protected:
    void SetUp() override
    {
        PresetWindowTest::SetUp();
        reports = 0;
        reportCaption.clear();
        reportText.clear();
        NEditTextDialog::answer = &RecordReport;
    }
    void TearDown() override
    {
        // The scripted body holds a pointer to this fixture, so it is taken out before the fixture
        // goes away.
        wm.system.modalBody = nullptr;
        // A restore leaves safety copies in the user's data folder; removed here, they can't be
        // seen by the next test.
        fs::remove_all(user + "/PRESETBACKUP");
        PresetWindowTest::TearDown();
    }

    // The file window takes the path (the folder typed into its path row, the name chosen or
    // typed) and ends with OK; message boxes are answered with the next of answers ("yes" true).
    void Script(std::string const& path)
    {
        // The path is captured by value, because the function runs later, when Script has returned
        // and its argument may be gone. Modal windows of other types pass through without being
        // answered.
        wm.system.modalBody = [this, path](NControl& m) {
            if (auto* box = dynamic_cast<NMessageWindow*>(&m))
            {
                msgboxtest::Seen seen;
                seen.Read(m);
                // Each box is recorded as caption, text, buttons and default button, joined by
                // "|", the buttons themselves separated by commas. The tests cut these strings at
                // "|default".
                boxes.push_back(seen.caption + "|" + Utf8(box->content.GetText()) + "|" + seen.buttons + "|default " +
                                std::to_string(seen.defaultButton));
                // With no answers left, a question gets "No". Each box uses up one answer, a box
                // with a single button too, although that one always ends with OK.
                bool const yes = !answers.empty() && answers.front();
                if (!answers.empty())
                    answers.erase(answers.begin());
                // The scripted system has no loop of its own: the box ends as its button would end it.
                box->modalResult = box->GetButtonCount() == 1 ? NModalValue::kOk
                                   : yes                      ? NModalValue::kYes
                                                              : NModalValue::kNo;
                return;
            }
            if (auto* dialog = dynamic_cast<NFileDialog*>(&m))
            {
                dialogs.push_back(Utf8(dialog->id) + "|" + Utf8(dialog->GetCaptionText()) + "|" +
                                  (dialog->IsSaveMode() ? "save" : "open"));
                // An empty path stands for a user who cancels the file window; nothing is added to
                // chosen then.
                if (path.empty())
                {
                    dialog->EndModal(NModalValue::kCancel);
                    return;
                }
                fs::path const p(path);
                // The folder is entered first, because the file can only be clicked once the
                // window lists that folder.
                filedialogtest::TypeInto(*dialog, *dialog->pathEdit, p.parent_path().string(), true);
                // For saving, only the name without its extension is typed. The full path that the
                // tests expect in chosen therefore also shows that the window adds ".presetbackup"
                // itself.
                if (dialog->IsSaveMode())
                    filedialogtest::TypeInto(*dialog, *dialog->fileNameEdit, p.stem().string(), false);
                else
                    EXPECT_TRUE(filedialogtest::ClickFile(*dialog, p.filename().string()));
                chosen.push_back(Utf8(dialog->GetChosenPath()));
                dialog->modalResult = NModalValue::kOk;
            }
        };
    }

    void Press(void (NPresetManager::NPresetWindow::*handler)(NOnNotifyParams&))
    {
        // Calls the button's handler directly. The test must have set presetWindow with Open
        // before, since it is used here without a check.
        NOnNotifyParams params(presetWindow, 0);
        (presetWindow->*handler)(params);
        // Runs the events that the handler may have queued, so that the expectations after Press
        // see the finished state.
        NEventProcessor::Global.ExecuteEvents();
    }

    // Below the home folder: the file window started at "/" reaches it as one of its places.
    tooltest::TempFolder work{"zn_preset_backup_window", std::getenv("HOME")};
    NPresetManager::NPresetWindow* presetWindow = nullptr;
    std::vector<std::string> dialogs, boxes, chosen;
    std::vector<bool> answers;
};
} // namespace presetbackuptest

TEST_F(BackupWindow, BackupAsksForTheFileAndReportsTheStores)
{
    WriteStore("<preset name=\"A\" v=\"a\"/>");
    ASSERT_NE(presetWindow = Open(), nullptr);
    std::string const path = work.File("mine.presetbackup");

    // First the cancelled file window: neither a backup nor a report may come of it. The second
    // round uses the same window with a real path.
    Script("");
    Press(&NPresetManager::NPresetWindow::OnBackup);
    EXPECT_EQ(dialogs, (std::vector<std::string>{"File_BackupPresets|Backup presets for all Tessaryn software|save"}));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(reports, 0);

    Script(path);
    Press(&NPresetManager::NPresetWindow::OnBackup);
    EXPECT_EQ(chosen, (std::vector<std::string>{path}));
    EXPECT_EQ(reportCaption, "Backup");
    EXPECT_EQ(reportText, "Backup has been successful, processed 1 preset files:\n\nWindow.presets");
    Read const read = ReadBackup(path, work.File("extracted"));
    // The backup holds the one store of this fixture, under its path relative to the data folder,
    // with the same bytes as on disk.
    EXPECT_EQ(read.files, (Listing{{"Window.presets", Shown(tooltest::ReadText(Store()))}}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(BackupWindow, RestoreAsksWithNoAsTheDefaultThenReportsAndReloads)
{
    std::string const src = work.File("src");
    Put(src, "Window.presets", StoreText("Window", "<preset name=\"Restored\" v=\"r\"/>"));
    std::string const path = work.File("all.presetbackup");
    // The backup is made from a separate folder, so its store has a preset that the window's own
    // store lacks, and a merge can be told from a replacement.
    NPresetBackup::Write(Text(src), Text(path));
    WriteStore("<preset name=\"Mine\" v=\"m\"/>");
    ASSERT_NE(presetWindow = Open(), nullptr);
    std::string const md5 = Md5();
    std::string const question =
        "Question|Are you sure you want to replace all preset files for every Tessaryn software with the contents of "
        "the backup?|";

    // "No" (or closing the question) changes nothing.
    Script(path);
    answers = {false};
    Press(&NPresetManager::NPresetWindow::OnBackupRestore);
    EXPECT_EQ(dialogs, (std::vector<std::string>{
                           "File_BackupPresets|Restore presets from backup for all Tessaryn software|open"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind(question, 0), 0u) << boxes[0];
    // "Yes,No" has six characters, so stepping back six from "|default " starts at the button
    // list. The default is an index from 0: 1 is "No".
    EXPECT_EQ(boxes[0].substr(boxes[0].find("|default ") - 6), "Yes,No|default 1") << "\"No\" is the default";
    EXPECT_EQ(Md5(), md5);
    EXPECT_EQ(reports, 0);

    // Emptied so that the count below covers only the second press, which must ask again even
    // though the question was answered before.
    boxes.clear();
    answers = {true};
    Press(&NPresetManager::NPresetWindow::OnBackupRestore);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(reportCaption, "Restore from backup");
    EXPECT_EQ(reportText, "Restore has been successful, processed 1 preset files:\n\nWindow.presets");
    // Merged by name into the store (which the window keeps packed).
    std::string const dump = Dump();
    // Only the start of the element is matched, because the merge may add attributes after the
    // name, such as ExchangeIndex.
    EXPECT_NE(dump.find("<preset name=\"Mine\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("<preset name=\"Restored\""), std::string::npos) << dump;
    // The window's store is read again.
    std::vector<std::string> names;
    // Reads the manager's tree in memory, not the file, which proves the reload. The preset that
    // was already there comes first and the restored one after it.
    for (NXmlItem* p = manager.Root.children.first; p != nullptr; p = p->next)
        names.push_back(Utf8(p->GetAttribute("name", NStringT<60>())));
    EXPECT_EQ(names, (std::vector<std::string>{"Mine", "Restored"}));
}

TEST_F(BackupWindow, ACorruptBackupIsShownAsAnErrorAndChangesNothing)
{
    WriteStore("<preset name=\"Mine\" v=\"m\"/>");
    ASSERT_NE(presetWindow = Open(), nullptr);
    std::string const md5 = Md5();
    std::string const path = work.File("bad.presetbackup");
    // A hundred equal bytes can't form a library, so reading it must fail with the corrupt error.
    tooltest::WriteText(path, std::string(100, 'x'));
    Script(path);
    answers = {true};
    Press(&NPresetManager::NPresetWindow::OnBackupRestore);
    // The first box is the question and the second the error, so the damage comes to light only
    // after "Yes" has been answered.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].substr(0, boxes[1].find("|default")), "Error|Resource library file is corrupt.|Close");
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(Md5(), md5);
}

TEST_F(BackupWindow, AStoreTheTreeCannotShowIsReportedAndLeavesTheRootSelected)
{
    // Stored with a nameless preset that has content, the store cannot be merged and is
    // replaced as stored: with its folder without a name.
    std::string const src = work.File("src");
    // The two parts have different jobs: the nameless preset with content prevents the merge, so
    // the file is replaced whole, and the folder without a name then makes building the tree fail.
    Put(src, "Window.presets", StoreText("Window", "<preset v=\"1\"><curve/></preset><Directory/>"));
    std::string const path = work.File("all.presetbackup");
    NPresetBackup::Write(Text(src), Text(path));
    WriteStore("<Directory Name=\"Mine\"><preset name=\"M\" v=\"m\"/></Directory>");
    ASSERT_NE(presetWindow = Open(), nullptr);
    Script(path);
    answers = {true};
    Press(&NPresetManager::NPresetWindow::OnBackupRestore);
    EXPECT_EQ(reportText, "Restore has been successful, processed 1 preset files:\n\nWindow.presets");
    // Equal bytes show that the store was replaced as stored: the folder "Mine" is gone, and the
    // failed reload did not write anything back.
    EXPECT_EQ(tooltest::ReadText(Store()), tooltest::ReadText(src + "/Window.presets"));
    ASSERT_EQ(boxes.size(), 2u);
    // The restore itself succeeded and was reported as such; this error comes from showing the
    // store afterwards, so both messages appear.
    EXPECT_EQ(boxes[1].substr(0, boxes[1].find("|default")), "Error|Could not find required attribute (Name).|Close");
    // The lines below go through this pointer, so the test stops here if it is null.
    ASSERT_NE(presetWindow->TreeRoot, nullptr);
    EXPECT_EQ(presetWindow->TreeRoot->children.GetCount(), 0) << "no node outlives its item";
    // The tree must still point to the same root and have it selected. A selection left on the old
    // folder "Mine" would refer to a node whose item no longer exists.
    EXPECT_EQ(presetWindow->Tree->root, presetWindow->TreeRoot);
    EXPECT_EQ(presetWindow->Tree->selectedItem, presetWindow->TreeRoot);
}
