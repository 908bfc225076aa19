// The store file of a preset manager: its names and places, the fallbacks while it is missing,
// the damaged state while it cannot be read, its bytes as independent readers see them, and
// saves that fail without touching the old file.

#include "tests/gui/presets/NPresetStoreFileTestSupport.h"

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include "base/core/NRandT.h"

using storefiletest::AddFolder;
using storefiletest::AddPreset;
using storefiletest::ErrorOf;
using storefiletest::Exists;
using storefiletest::Md5;
using storefiletest::Outline;
using storefiletest::StoreFileTest;
using storefiletest::WriteDocument;

namespace storefilefiletest
{
// Root still has its write access to everything; permission checks apply while this lives
// (only the calling thread's effective set changes, and is put back).
class ScopedNoOverride
{
public:
    // Reads the calling thread's capability sets, clears the file-access ones from the effective
    // set and remembers whether that worked. The permitted set is left alone, which is what lets
    // the destructor raise the same bits again.
    ScopedNoOverride()
    {
        // An ordinary user is bound by permission bits already. Returning here leaves active
        // false, so the destructor changes nothing either.
        if (::geteuid() != 0)
            return;
        // Version 3 of the capability interface passes 64 bits as two 32-bit structures, hence the
        // arrays of two; with one element the kernel would write past it.
        EXPECT_EQ(::syscall(SYS_capget, &header, saved), 0);
        __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
        // The three capabilities are numbers 1, 2 and 3, so the mask is 2 + 4 + 8 = 14 and they
        // all lie in the first word; reduced[1] goes back unchanged.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        active = ::syscall(SYS_capset, &header, reduced) == 0;
        EXPECT_TRUE(active) << "cannot drop the file-access override";
    }
    ~ScopedNoOverride()
    {
        // Put back only after a successful drop; otherwise saved may still be all zeros, and
        // setting that would strip the thread of every capability.
        if (active)
            ::syscall(SYS_capset, &header, saved);
    }

private:
    // Pid 0 in the header means the calling thread, for capget and capset alike.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2] = {};
    // True only between a successful drop and the destructor; it is what allows saved to be
    // written back.
    bool active = false;
};

// Reseeds the shared global generator, so the same size and seed give the same bytes on every run
// and a failing row can be repeated. Code that draws from that generator afterwards continues from
// this seed.
std::vector<unsigned char> Garbage(size_t size, uint64_t seed)
{
    NRandT<NRandBase, unsigned int>::Global.SetSeed(seed);
    std::vector<unsigned char> bytes(size);
    // The shift by 24 keeps the top byte of each 32-bit number.
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(NRandT<NRandBase, unsigned int>::Global.Get() >> 24);
    return bytes;
}

// What the dump of a store shows, as Python's XML reader parses it: the root's tag, then per
// child its tag and attribute names in document order.
std::string DumpOutline(std::string const& store)
{
    // The store is turned into XML text by the document tool and parsed by Python, so the reading
    // of that XML does not depend on the classes under test. A child with two attributes comes out
    // as a line like "preset ['name', 'compressed']".
    tooltest::ToolResult const dump = tooltest::CaptureTool({ZN_DOC_TOOL, "dump", store});
    EXPECT_EQ(dump.status, 0) << dump.output;
    tooltest::TempFolder folder("zn_store_dump");
    tooltest::WriteText(folder.File("dump.xml"), dump.output);
    tooltest::ToolResult const read = tooltest::RunPython("import sys, xml.etree.ElementTree as ET\n"
                                                          "root = ET.parse(sys.argv[1]).getroot()\n"
                                                          "print(root.tag)\n"
                                                          "for c in root:\n"
                                                          "    print(c.tag, list(c.attrib))\n",
                                                          {folder.File("dump.xml")});
    // The dump is printed on failure because a parse error in Python is best understood from the
    // text it was given.
    EXPECT_EQ(read.status, 0) << dump.output;
    return read.output;
}
// Gives a file rewritten in place a modification time of its own, so that a same-size rewrite
// shows to the change test whatever the kernel's clock granularity.
void SetDistinctTime(std::string const& path, int n)
{
    // The digit n is appended to a fixed "0", so 1 gives 00:00:01; it has to stay between 0 and 9.
    // Successive rewrites of one file need different values, or two of them could look alike.
    tooltest::RunTool({"touch", "-d", "2030-01-01 00:00:0" + std::to_string(n) + " UTC", path});
}
} // namespace storefilefiletest

using namespace storefilefiletest;

// ---- names and places ----

TEST_F(StoreFileTest, FileNamesAndPlacesFollowTheBaseNameOrTheOverride)
{
    // A folder apart from the user and shared ones, so that a path built from either of those
    // cannot match the override by chance.
    tooltest::TempFolder elsewhere("zn_store_override");
    std::string const override = elsewhere.File("My.store");
    struct Case
    {
        char const* row;
        std::string base, override;
        std::string name, path, factory, legacyName, legacyPath;
    } const cases[] = {
        {"base name", "Synth", "", "Synth.presets", user + "/Synth.presets", shared + "/Synth.presets",
         "Synthpresets.xml", user + "/Synthpresets.xml"},
        {"style settings", "StyleSettings", "", "StyleSettings.presets", user + "/StyleSettings.presets",
         shared + "/StyleSettings.presets", "StyleSettingspresets.xml", user + "/StyleSettingspresets.xml"},
        {"override", "Synth", override, "My.store", override, override, "Synthpresets.xml", ""},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.row);
        NPresetManager manager;
        Bind(manager, c.base, c.override);
        EXPECT_EQ(Utf8(manager.GetPresetFileName()), c.name);
        // Argument 0 asks for the user's file and 1 for the factory copy. With an override both
        // are that one path, and the legacy path is empty although the legacy name is still formed
        // from the base name.
        EXPECT_EQ(Utf8(manager.GetPresetFilePath(0)), c.path);
        EXPECT_EQ(Utf8(manager.GetPresetFilePath(1)), c.factory);
        EXPECT_EQ(Utf8(manager.GetPresetFileNamePrev()), c.legacyName);
        EXPECT_EQ(Utf8(manager.GetPresetFilePathPrev()), c.legacyPath);
    }
}

// Each bad name has to be refused with the same message by the path query, by the load and by the
// save, so that no entry point reaches the disk with it.
TEST_F(StoreFileTest, NamesThatWouldLeaveTheDataFolderAreRefused)
{
    tooltest::TempFolder elsewhere("zn_store_names");
    struct Case
    {
        char const* row;
        // The message quotes the name with its extension when it comes from the base name. For an
        // override it quotes the last part, "..", or the whole path when that ends in a slash and
        // has no last part.
        std::string base, override, message;
    } const cases[] = {
        {"parent step", "../escape", "", "Invalid file name \"../escape.presets\"."},
        {"sub-folder", "sub/Synth", "", "Invalid file name \"sub/Synth.presets\"."},
        {"backslash", "sub\\Synth", "", "Invalid file name \"sub\\Synth.presets\"."},
        {"override names a parent", "Synth", elsewhere.path + "/..", "Invalid file name \"..\"."},
        {"override names a folder", "Synth", elsewhere.path + "/", "Invalid file name \"" + elsewhere.path + "/\"."},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.row);
        NPresetManager manager;
        Bind(manager, c.base, c.override);
        EXPECT_EQ(ErrorOf([&] { manager.GetPresetFilePath(0); }), c.message);
        EXPECT_EQ(ErrorOf([&] { manager.LoadXML(); }), c.message);
        // Gives the save something to write, so the refusal cannot be explained by an empty tree.
        AddPreset(manager.Root, "New", "x");
        EXPECT_EQ(ErrorOf([&] { manager.SaveXML(); }), c.message);
    }
    // "../escape" taken from the user folder would land in its parent, so that is where a stray
    // file is looked for.
    std::string const parent = std::filesystem::path(user).parent_path().string();
    EXPECT_FALSE(Exists(parent + "/escape.presets"));
    EXPECT_FALSE(Exists(user + "/sub"));
    EXPECT_TRUE(storefiletest::TemporaryFiles(user).empty());
}

// ---- fallbacks and damage ----

namespace storefilefiletest
{
// A packed store of three presets and a folder, as a save leaves it.
std::vector<unsigned char> GoodStoreBytes()
{
    NXmlItem document;
    storefiletest::MakeStoreRoot(document, "Synth");
    AddPreset(document, "S1", "one");
    AddPreset(AddFolder(document, "Pads"), "S2", "two");
    AddPreset(document, "S3", "three");
    // Packed before it is written: a load rewrites an unpacked store, and the rows that expect a
    // good store should start from the form a save leaves.
    NPresetStore::Instance().Compress(document);
    tooltest::TempFolder folder("zn_store_good");
    document.SaveNBX(Text(folder.File("good")), 0);
    // The return value is read while folder is still in scope; the file need not outlive this
    // call.
    return tooltest::ReadFile(folder.File("good"));
}
} // namespace storefilefiletest

// Each row sets up one mix of store, legacy file and factory copy, loads it, and then follows one
// of three courses: the load raises, the store is damaged and must stay as it is, or the tree is
// good and its first save must create a packed store.
TEST_F(StoreFileTest, FallbacksAndDamage)
{
    // What is put at a fallback path: no file, a valid document, or 200 bytes of garbage.
    enum Beside
    {
        None,
        Good,
        Broken
    };
    using Bytes = std::vector<unsigned char>;
    Bytes const good = GoodStoreBytes();
    // Keeps the cut rows meaningful: with more than 40 bytes, half the file is at least 20, beyond
    // the cuts at 2, 4 and 10 bytes, so each row stops at a different place.
    ASSERT_GT(good.size(), 40u);
    // Copies the first n bytes; n must not exceed the size of good, since the end iterator is not
    // checked.
    auto cut = [&](size_t n) { return std::optional<Bytes>(Bytes(good.begin(), good.begin() + long(n))); };
    Bytes flipped = good;
    // Changes a single bit of the second byte, 0x4E to 0x4F, so the length and everything else
    // stay valid and only the header check can notice.
    flipped[1] ^= 0x01;
    Bytes flippedFirst = good;
    // Inverts the whole first byte, 0x00 to 0xFF.
    flippedFirst[0] ^= 0xFF;
    struct Case
    {
        char const* row;
        std::optional<Bytes> store; // none: no store file
        Beside legacy, factory;
        // In this notation a folder is its name, a slash, its children and a closing parenthesis:
        // "S1 Pads/S2) S3" is preset S1, folder Pads holding S2, then preset S3.
        std::string outline; // of the tree after LoadXML
        bool damaged;
        // Set where LoadXML itself throws, as opposed to recording the failure in DamagedError and
        // returning.
        bool loadRaises;
    } const cases[] = {
        {"no file anywhere", std::nullopt, None, None, "", false, false},
        {"only a legacy file", std::nullopt, Good, None, "L1 L2", false, false},
        {"only a factory copy", std::nullopt, None, Good, "F1", false, false},
        {"legacy before factory", std::nullopt, Good, Good, "L1 L2", false, false},
        {"damaged legacy takes the factory copy", std::nullopt, Broken, Good, "F1", false, false},
        {"damaged factory copy raises", std::nullopt, None, Broken, "", false, true},
        {"a good store hides the fallbacks", good, Good, Good, "S1 Pads/S2) S3", false, false},
        {"store of 0 bytes", cut(0), Good, Good, "", true, false},
        {"store cut in its header", cut(2), Good, Good, "", true, false},
        {"store cut after its header", cut(4), Good, Good, "", true, false},
        {"store cut in its root name", cut(10), Good, Good, "", true, false},
        {"store cut in half", cut(good.size() / 2), Good, Good, "", true, false},
        {"store cut by its last byte", cut(good.size() - 1), Good, Good, "", true, false},
        {"store with a flipped header byte", flipped, Good, Good, "", true, false},
        {"store with a flipped first byte", flippedFirst, Good, Good, "", true, false},
        {"store of garbage", Garbage(700, 57), Good, Good, "", true, false},
        {"store of garbage beginning like a document",
         [] {
             // Garbage behind a '<' may be taken for the text form by its first byte, so this row
             // reaches a different parser than plain garbage might.
             Bytes bytes = Garbage(300, 58);
             bytes[0] = '<';
             return bytes;
         }(),
         Good, Good, "", true, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.row);
        std::string const base = "Synth";
        std::string const store = StorePath(base), legacy = LegacyPath(base), factory = FactoryPath(base);
        // Rows share the same folders, so whatever the previous row left is removed first, the
        // lock file included; a leftover store would hide the fallbacks of the next row.
        for (std::string const& path : {store, legacy, factory, store + ".lock"})
            std::remove(path.c_str());
        // Tests whether the optional holds a value, not whether the bytes are non-empty: cut(0)
        // holds an empty vector and creates a file of 0 bytes, while nullopt creates none.
        if (c.store)
            tooltest::WriteFile(store, *c.store);
        // Puts one fallback file in place, or nothing. The names go into the presets, so the
        // outline after the load tells which file was read: L1 and L2 come from the legacy file,
        // F1 from the factory copy.
        auto place = [](Beside beside, std::string const& path, std::vector<std::string> const& names, int form) {
            if (beside == None)
                return;
            if (beside == Broken)
            {
                tooltest::WriteFile(path, Garbage(200, 59));
                return;
            }
            NXmlItem document;
            storefiletest::MakeStoreRoot(document, "Synth");
            for (std::string const& name : names)
                AddPreset(document, name, "from " + name);
            WriteDocument(document, path, form);
        };
        // The two fallbacks use different forms, text for the legacy file and plain binary for the
        // factory copy, so both readers are exercised.
        place(c.legacy, legacy, {"L1", "L2"}, 2);
        place(c.factory, factory, {"F1"}, 0);
        // The sums are taken before the manager exists, so any write by the load or the save below
        // shows as a difference. A file that is absent gets an empty string and is not compared.
        std::string const storeMd5 = c.store ? Md5(store) : "";
        std::string const legacyMd5 = c.legacy != None ? Md5(legacy) : "";
        std::string const factoryMd5 = c.factory != None ? Md5(factory) : "";

        NPresetManager manager;
        Bind(manager, base);
        // A broken factory copy with no store raises from the load and leaves DamagedError empty:
        // that state is about the store file, and here there is none. The rest of the checks need
        // a loaded tree, so the row ends here.
        if (c.loadRaises)
        {
            EXPECT_FALSE(ErrorOf([&] { manager.LoadXML(); }).empty());
            EXPECT_EQ(manager.Root.children.count, 0);
            EXPECT_TRUE(manager.DamagedError.IsEmpty());
            continue;
        }
        manager.LoadXML();
        EXPECT_EQ(Outline(manager.Root), c.outline);
        EXPECT_EQ(manager.Root.marks & 1, 1);
        EXPECT_EQ(manager.DamagedError.IsEmpty(), !c.damaged) << Utf8(manager.DamagedError);
        if (c.damaged)
        {
            // The collection on disk is kept: no fallback, no save, the same bytes.
            std::string const error = Utf8(manager.DamagedError);
            // Only the path is looked for, as the rest of the text depends on the kind of damage.
            EXPECT_NE(error.find(store), std::string::npos) << error;
            EXPECT_EQ(Utf8(manager.Root.name), "Synthpresets");
            // The damaged state leaves a bare root with the right name and nothing else, so
            // nothing half read from the broken file stays in the tree.
            EXPECT_EQ(manager.Root.attributes.count, 0);
            AddPreset(manager.Root, "New", "x");
            EXPECT_EQ(ErrorOf([&] { manager.SaveXML(); }), error);
            manager.LoadXML();
            EXPECT_EQ(Outline(manager.Root), "New") << "an unchanged damaged file is not read again";
            EXPECT_EQ(ErrorOf([&] { manager.SaveXML(); }), error);
            // The forced load reads the file even though it has not changed. It therefore throws
            // the stored error again and drops the preset "New" that the ordinary load had left in
            // the tree.
            EXPECT_EQ(ErrorOf([&] { manager.LoadXMLForced(); }), error);
            EXPECT_EQ(Outline(manager.Root), "");
            EXPECT_EQ(Md5(store), storeMd5);
            EXPECT_TRUE(storefiletest::TemporaryFiles(user).empty());
        }
        else
        {
            EXPECT_EQ(Utf8(manager.Root.name), "Synthpresets");
            AddPreset(manager.Root, "New", "x");
            manager.SaveXML();
            NPresetManager reader;
            Bind(reader, base);
            reader.LoadXML();
            // A new preset goes to the end, so "L1 L2" becomes "L1 L2 New"; an empty outline gives
            // "New" without a leading space.
            EXPECT_EQ(Outline(reader.Root), c.outline.empty() ? "New" : c.outline + " New");
            // Walks the top level only. Folders are passed over because they carry no "compressed"
            // attribute themselves, and the presets inside them are not looked at.
            for (NXmlItem const* child = reader.Root.children.first; child != nullptr; child = child->next)
            {
                bool const isFolder = NXmlItem::NamesMatch(child->name, NStringT<60>("Directory"));
                EXPECT_TRUE(isFolder || !Utf8(child->GetAttribute("compressed", NStringT<60>())).empty())
                    << "the first edit writes every preset packed";
            }
        }
        if (c.legacy != None)
        {
            EXPECT_EQ(Md5(legacy), legacyMd5) << "the legacy file is only read";
        }
        if (c.factory != None)
        {
            EXPECT_EQ(Md5(factory), factoryMd5) << "the factory copy is only read";
        }
    }
}

TEST_F(StoreFileTest, FactoryCopyIsReadOnEveryLoadUntilTheFirstEdit)
{
    // Rewrites the factory copy in the compressed binary form, with a value per preset that
    // depends on its name.
    auto writeFactory = [&](std::vector<std::string> const& names) {
        NXmlItem document;
        storefiletest::MakeStoreRoot(document, "Synth");
        for (std::string const& name : names)
            AddPreset(document, name, "factory " + name);
        WriteDocument(document, FactoryPath("Synth"), 1);
    };
    writeFactory({"F1"});
    NPresetManager manager;
    Bind(manager, "Synth");
    manager.LoadXML();
    EXPECT_EQ(Outline(manager.Root), "F1");
    // No modification time is forced here, because a manager without a store is expected to read
    // the factory copy on each load instead of testing it for changes.
    writeFactory({"F1", "F2"});
    manager.LoadXML();
    EXPECT_EQ(Outline(manager.Root), "F1 F2");
    // Two loads from the factory copy have not created a store; that is left to the first save.
    EXPECT_FALSE(Exists(StorePath("Synth")));

    // Taken after the second rewrite, so that it describes the file the save must leave alone.
    std::string const factoryMd5 = Md5(FactoryPath("Synth"));
    AddPreset(manager.Root, "Mine", "x");
    manager.SaveXML();
    EXPECT_EQ(Md5(FactoryPath("Synth")), factoryMd5);
    // The new content shares no preset with the saved store, so reading the factory copy again
    // would show as "F9" in the outline.
    writeFactory({"F9"});
    manager.LoadXML();
    EXPECT_EQ(Outline(manager.Root), "F1 F2 Mine") << "once the user has a store the factory copy is not read";
}

TEST_F(StoreFileTest, DamagedStateEndsWhenTheFileChangesOrDisappears)
{
    SaveThroughManager("Synth", {"A", "B", "C"});
    std::string const store = StorePath("Synth");
    // The exact bytes of a good store, put back later to play the part of a restore from a backup.
    std::vector<unsigned char> const saved = tooltest::ReadFile(store);
    // The legacy file lies there from the start. As long as a store exists, damaged or not, "Old"
    // must not appear; it may show up only once the store is gone.
    NXmlItem legacy;
    storefiletest::MakeStoreRoot(legacy, "Synth");
    AddPreset(legacy, "Old", "x");
    WriteDocument(legacy, LegacyPath("Synth"), 2);

    NPresetManager manager;
    Bind(manager, "Synth");
    manager.LoadXML();
    ASSERT_EQ(Outline(manager.Root), "A B C");

    // Another program damages the file under a loaded tree: the tree goes, the file stays.
    tooltest::WriteFile(store, Garbage(saved.size(), 60));
    // The garbage has the same length as the good file and is written in place, so size and inode
    // may both be unchanged; the distinct time is what makes the next load look at the file.
    SetDistinctTime(store, 1);
    std::string const damagedMd5 = Md5(store);
    manager.LoadXML();
    EXPECT_EQ(Outline(manager.Root), "");
    EXPECT_FALSE(manager.DamagedError.IsEmpty());
    EXPECT_FALSE(ErrorOf([&] { manager.SaveXML(); }).empty());
    EXPECT_EQ(Md5(store), damagedMd5);

    // The user puts the file back (a restore): read again, editable again.
    tooltest::WriteFile(store, saved);
    // A time other than that of the damaged version: the size is again the same, and without a
    // visible change the manager would keep its damaged state.
    SetDistinctTime(store, 2);
    manager.LoadXML();
    EXPECT_EQ(Outline(manager.Root), "A B C");
    EXPECT_TRUE(manager.DamagedError.IsEmpty());
    AddPreset(manager.Root, "D", "x");
    // This save succeeding shows that the refusal ended together with the damage.
    manager.SaveXML();

    // Damaged again, then gone: the fallbacks apply again.
    tooltest::WriteText(store, "not a document");
    SetDistinctTime(store, 3);
    manager.LoadXML();
    EXPECT_FALSE(manager.DamagedError.IsEmpty());
    std::remove(store.c_str());
    // A missing file ends the damaged state as a repaired one does, and the legacy file is then
    // read as if there had never been a store.
    manager.LoadXML();
    EXPECT_TRUE(manager.DamagedError.IsEmpty());
    EXPECT_EQ(Outline(manager.Root), "Old");
}

TEST_F(StoreFileTest, StoreThatCannotBeOpenedIsDamagedAndKept)
{
    SaveThroughManager("Synth", {"A"});
    std::string const store = StorePath("Synth");
    NXmlItem legacy;
    storefiletest::MakeStoreRoot(legacy, "Synth");
    AddPreset(legacy, "Old", "x");
    WriteDocument(legacy, LegacyPath("Synth"), 2);
    std::string const md5 = Md5(store);
    // Mode 0 takes away read access without touching the content, so this is damage as the manager
    // sees it while the bytes are still good.
    ASSERT_EQ(::chmod(store.c_str(), 0), 0);
    {
        // Root would open the file in spite of its mode, and the test would then prove nothing.
        // The block ends before the sum is taken below, so that reading the store works again.
        ScopedNoOverride const asUser;
        NPresetManager manager;
        Bind(manager, "Synth");
        manager.LoadXML();
        std::string const error = Utf8(manager.DamagedError);
        EXPECT_NE(error.find(store), std::string::npos) << error;
        EXPECT_EQ(Outline(manager.Root), "") << "the legacy file is not read in its place";
        AddPreset(manager.Root, "New", "x");
        // The save repeats the very text the load recorded, so the user is told the original
        // reason.
        EXPECT_EQ(ErrorOf([&] { manager.SaveXML(); }), error);
    }
    ::chmod(store.c_str(), 0644);
    EXPECT_EQ(Md5(store), md5);
}

TEST_F(StoreFileTest, LoadXMLForcedReportsAFailureAndReadsAGoodFile)
{
    SaveThroughManager("Synth", {"A"});
    NPresetManager manager;
    Bind(manager, "Synth");
    // The forced load is the first one this manager does, so it has to work without an earlier
    // LoadXML.
    manager.LoadXMLForced();
    EXPECT_EQ(Outline(manager.Root), "A");
    // A second manager replaces the file behind this one's back; the forced load must pick up the
    // new content.
    SaveThroughManager("Synth", {"A", "B"});
    manager.LoadXMLForced();
    EXPECT_EQ(Outline(manager.Root), "A B");

    tooltest::WriteText(StorePath("Synth"), "garbage");
    std::string const error = ErrorOf([&] { manager.LoadXMLForced(); });
    EXPECT_NE(error.find(StorePath("Synth")), std::string::npos) << error;
    // The failure is reported twice with the same text: thrown to the caller and kept in
    // DamagedError, where later saves find it.
    EXPECT_EQ(Utf8(manager.DamagedError), error);
    EXPECT_EQ(Outline(manager.Root), "");

    // No file at all is an empty store, not a failure.
    std::remove(StorePath("Synth").c_str());
    manager.LoadXMLForced();
    EXPECT_TRUE(manager.DamagedError.IsEmpty());
    EXPECT_EQ(Outline(manager.Root), "");
}

TEST_F(StoreFileTest, PackedBodyThatDoesNotInflateStillLoadsAndIsNotRewritten)
{
    SaveThroughManager("Synth", {"Alpha", "Beta", "Gamma"});
    std::string const store = StorePath("Synth");
    std::vector<unsigned char> bytes = tooltest::ReadFile(store);
    // The second zlib stream (level 9 header 78 DA) is Beta's body: its first block gets the
    // reserved block type, which no inflater accepts.
    int found = 0;
    // The bound leaves room for the byte at i + 2. Since && stops at the first false term, found
    // grows only at a matching header: 1 at Alpha's stream, 2 at Beta's, where the byte behind the
    // header is overwritten and the search ends.
    for (size_t i = 0; i + 2 < bytes.size(); ++i)
        if (bytes[i] == 0x78 && bytes[i + 1] == 0xDA && ++found == 2)
        {
            // In 0xFF the lowest bit marks the last block and the next two bits, both 1, are the
            // reserved type 3.
            bytes[i + 2] = 0xFF;
            break;
        }
    ASSERT_EQ(found, 2);
    tooltest::WriteFile(store, bytes);
    std::string const md5 = Md5(store);

    NPresetManager manager;
    Bind(manager, "Synth");
    manager.LoadXML();
    // The load checks the document's structure and does not inflate the bodies, so one bad preset
    // does not make the whole store damaged.
    EXPECT_TRUE(manager.DamagedError.IsEmpty()) << Utf8(manager.DamagedError);
    EXPECT_EQ(Outline(manager.Root), "Alpha Beta Gamma");
    // Compress returning 0 means it found nothing left to pack; the broken body counts as packed
    // and so gives no cause to rewrite the file.
    EXPECT_EQ(manager.Compress(manager.Root), 0);
    EXPECT_EQ(Md5(store), md5);
}

// ---- independent readers ----

TEST_F(StoreFileTest, SavedStoreReadsWithIndependentTools)
{
    NPresetManager manager;
    Bind(manager, "Synth");
    manager.LoadXML();
    // The last two arguments, "w" and 3, become the attributes v and n; the body check at the end
    // expects them there.
    NXmlItem& first = AddPreset(manager.Root, "Warm", "w", 3);
    first.SetAttribute("info", NVariant("soft attack"));
    first.SetAttribute("Favourite", NVariant(int8_t(1)));
    first.SetAttribute("ExchangeIndex", NVariant("7"));
    NXmlItem& folder = AddFolder(manager.Root, "Basses");
    AddPreset(folder, "Deep", "d", 1);
    AddPreset(manager.Root, "Plain", "p", 2);
    // Copied before SaveXML, while the preset still has all its attributes in the open, so that
    // the unpacked body can be compared with it at the end.
    NXmlItem const original = *manager.Root.children.first;
    manager.SaveXML();

    std::string const store = StorePath("Synth");
    std::vector<unsigned char> const bytes = tooltest::ReadFile(store);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4),
              (std::vector<unsigned char>{0x00, 0x4E, 0x42, 0x58}))
        << "a plain binary document, not a zlib stream";
    // The attributes v and n are missing from the outline because they now live in the packed
    // body, while name, info, Favourite and ExchangeIndex stay readable outside it. The preset
    // Deep is missing because only the root's direct children are listed.
    EXPECT_EQ(DumpOutline(store), "Synthpresets\n"
                                  "preset ['name', 'info', 'compressed', 'Favourite', 'ExchangeIndex']\n"
                                  "Directory ['Name']\n"
                                  "preset ['name', 'compressed']\n");

    // The first preset's body, taken from the dump by Python and inflated by its zlib, is a
    // plain binary document holding the preset as it was.
    tooltest::TempFolder folderOut("zn_store_body");
    std::string const dumpPath = folderOut.File("dump.xml"), bodyPath = folderOut.File("body.nbx");
    tooltest::ToolResult const dump = tooltest::CaptureTool({ZN_DOC_TOOL, "dump", store});
    ASSERT_EQ(dump.status, 0) << dump.output;
    tooltest::WriteText(dumpPath, dump.output);
    // The body is text: a '$', then Base64 in which '-' stands where the usual alphabet has '/'.
    // Strict validation makes Python reject any other character instead of skipping it, so a
    // change of alphabet cannot pass unnoticed.
    tooltest::ToolResult const inflate =
        tooltest::RunPython("import sys, zlib, base64, xml.etree.ElementTree as ET\n"
                            "root = ET.parse(sys.argv[1]).getroot()\n"
                            "text = root[0].text.strip()\n"
                            "assert text[0] == '$', text[:10]\n"
                            "body = zlib.decompress(base64.b64decode(text[1:], altchars=b'+-', validate=True))\n"
                            "open(sys.argv[2], 'wb').write(body)\n"
                            "print(body[:4].hex())\n",
                            {dumpPath, bodyPath});
    ASSERT_EQ(inflate.status, 0) << dump.output;
    EXPECT_EQ(inflate.output, "004e4258\n");
    // The inflated body is a complete document of its own, so the same tool can dump it; the dump
    // file is reused for it.
    tooltest::ToolResult const body = tooltest::CaptureTool({ZN_DOC_TOOL, "dump", bodyPath});
    ASSERT_EQ(body.status, 0) << body.output;
    tooltest::WriteText(dumpPath, body.output);
    tooltest::ToolResult const attributes =
        tooltest::RunPython("import sys, xml.etree.ElementTree as ET\n"
                            "p = ET.parse(sys.argv[1]).getroot()\n"
                            "print(p.tag, sorted(p.attrib.items()), len(list(p)))\n",
                            {dumpPath});
    // The items are sorted by code point, which puts the capitals E and F before the small
    // letters. The body has no "compressed" attribute, as that belongs to the packed form, and the
    // final 0 says the preset has no children.
    EXPECT_EQ(attributes.output, "preset [('ExchangeIndex', '7'), ('Favourite', '1'), ('info', 'soft attack'), "
                                 "('n', '3'), ('name', 'Warm'), ('v', 'w')] 0\n")
        << body.output;
    NXmlItem unpacked;
    unpacked.Load(Text(bodyPath));
    EXPECT_EQ(unpacked.CompareTheEntireXML(original), 0);
}

TEST_F(StoreFileTest, UnpackedStoreIsRewrittenPackedOnItsFirstLoad)
{
    struct Case
    {
        char const* row;
        int form;
    } const cases[] = {{"plain binary", 0}, {"compressed binary", 1}, {"text", 2}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.row);
        std::string const store = StorePath("Synth");
        NXmlItem document;
        storefiletest::MakeStoreRoot(document, "Synth");
        AddPreset(document, "One", "1");
        AddPreset(AddFolder(document, "Sub"), "Two", "2");
        WriteDocument(document, store, c.form);
        std::string const before = Md5(store);

        NPresetManager manager;
        Bind(manager, "Synth");
        manager.LoadXML();
        EXPECT_EQ(Outline(manager.Root), "One Sub/Two)");
        // The return value 0 shows that the load packed the tree in memory as well as the file.
        EXPECT_EQ(manager.Compress(manager.Root), 0) << "the loaded tree is packed already";
        std::string const after = Md5(store);
        // No SaveXML was called, so the change on disk comes from LoadXML itself.
        EXPECT_NE(after, before);
        EXPECT_EQ(DumpOutline(store), "Synthpresets\n"
                                      "preset ['name', 'compressed']\n"
                                      "Directory ['Name']\n");
        manager.LoadXML();
        EXPECT_EQ(Md5(store), after) << "a packed store is not written again";

        NPresetManager reader;
        Bind(reader, "Synth");
        reader.LoadXML();
        // Compares a fresh read of the rewritten file with the tree the first manager holds, so
        // the rewrite has neither lost nor changed a preset.
        EXPECT_EQ(reader.Root.CompareTheEntireXML(manager.Root), 0);
        std::remove(store.c_str());
    }
}

TEST_F(StoreFileTest, UpdateXMLTimeRecordsSizeTimeAndIdentity)
{
    SaveThroughManager("Synth", {"A"});
    std::string const store = StorePath("Synth");
    // Nine decimals are set on purpose, to show how much of the time survives.
    tooltest::RunTool({"touch", "-d", "2031-05-06 07:08:09.123456789 UTC", store});
    NPresetManager manager;
    Bind(manager, "Synth");
    manager.LoadXML();
    manager.UpdateXMLTime();
    // Python's stat supplies size, device and inode independently of the manager's own call.
    tooltest::ToolResult const stat = tooltest::RunPython("import os, sys\n"
                                                          "s = os.stat(sys.argv[1])\n"
                                                          "print(s.st_size, s.st_dev, s.st_ino)\n",
                                                          {store});
    EXPECT_EQ(stat.output, std::to_string(manager.CachedFileSize) + " " + std::to_string(manager.CachedFileDevice) +
                               " " + std::to_string(manager.CachedFileInode) + "\n");
    EXPECT_EQ(Utf8(manager.CachedFileTime.GetString()), "2031-05-06 07:08:09");
    // 123456789 nanoseconds are cut, not rounded, to 123456 microseconds; rounding would give
    // 123457.
    EXPECT_EQ(manager.CachedFileTime.fraction, 123456) << "microseconds are what a date keeps";

    std::remove(store.c_str());
    manager.UpdateXMLTime();
    // A missing file is recorded as size -1, which an empty file of size 0 cannot be confused
    // with.
    EXPECT_EQ(manager.CachedFileSize, -1);
    EXPECT_EQ(manager.CachedFileInode, 0u);
}

// ---- binding ----

TEST_F(StoreFileTest, InitializeWithTheSameNameInAnotherCaseReloadsNothing)
{
    SaveThroughManager("Synth", {"A", "B"});
    struct Case
    {
        char const* row;
        std::string base;
        // True when the second Bind must drop the tree because the name really differs.
        bool emptied;
    } const cases[] = {
        {"same name", "Synth", false},
        {"upper case", "SYNTH", false},
        {"lower case", "synth", false},
        {"other name", "Synth2", true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.row);
        NPresetManager manager;
        Bind(manager, "Synth");
        manager.LoadXML();
        ASSERT_EQ(Outline(manager.Root), "A B");
        Bind(manager, c.base);
        EXPECT_EQ(manager.Root.children.count == 0, c.emptied);
        // For a name that differs only in case the first spelling is kept. The path is built from
        // it, and on a file system that respects case "SYNTH.presets" would be another file.
        EXPECT_EQ(Utf8(manager.FileBaseName), c.emptied ? c.base : "Synth");
        manager.LoadXML();
        EXPECT_EQ(Outline(manager.Root), c.emptied ? "" : "A B");
        EXPECT_EQ(Utf8(manager.FilePath), c.emptied ? StorePath(c.base) : StorePath("Synth"));
    }
}

TEST_F(StoreFileTest, FilePathOverridePutsEverythingAtThatPath)
{
    tooltest::TempFolder elsewhere("zn_store_override");
    std::string const path = elsewhere.File("My.store");
    // Files where the store would look without the override are never read.
    NXmlItem decoy;
    // The same decoy goes to every place a search might wrongly try, including the override's file
    // name in the shared folder, so any such read shows as "Decoy" in the outline.
    storefiletest::MakeStoreRoot(decoy, "Synth");
    AddPreset(decoy, "Decoy", "x");
    WriteDocument(decoy, LegacyPath("Synth"), 2);
    WriteDocument(decoy, FactoryPath("Synth"), 0);
    WriteDocument(decoy, shared + "/My.store", 0);

    NPresetManager manager;
    Bind(manager, "Synth", path);
    manager.LoadXML();
    EXPECT_EQ(Outline(manager.Root), "");
    AddPreset(manager.Root, "Here", "x");
    manager.SaveXML();
    EXPECT_EQ(Utf8(manager.FilePath), path);
    EXPECT_TRUE(Exists(path));
    // The lock file follows the override too, which lets managers with the same override meet at
    // the same lock.
    EXPECT_TRUE(Exists(path + ".lock"));
    EXPECT_FALSE(Exists(StorePath("Synth")));
    EXPECT_FALSE(Exists(user + "/My.store"));

    NPresetManager reader;
    // Another base name with the same override reaches the same file: the override alone decides
    // the place.
    Bind(reader, "Other", path);
    reader.LoadXML();
    EXPECT_EQ(Outline(reader.Root), "Here");
}

// ---- failed writes ----

TEST_F(StoreFileTest, SaveIntoAReadOnlyFolderRaisesAndKeepsTheOldFile)
{
    struct Case
    {
        char const* row;
        // Decides which step fails first: with a lock file the save can get as far as writing
        // beside the store, without one it cannot even create the lock.
        bool savedBefore; // a save made the lock file before the folder became read-only
    } const cases[] = {{"lock file present", true}, {"no lock file yet", false}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.row);
        tooltest::TempFolder folder("zn_store_readonly");
        std::string const path = folder.File("Synth.presets");
        if (c.savedBefore)
        {
            NPresetManager writer;
            Bind(writer, "Synth", path);
            writer.LoadXML();
            AddPreset(writer.Root, "Kept", "x");
            writer.SaveXML();
        }
        else
        {
            // Unpacked, so that the load would rewrite it if it could.
            NXmlItem document;
            storefiletest::MakeStoreRoot(document, "Synth");
            AddPreset(document, "Kept", "x");
            WriteDocument(document, path, 0);
        }
        std::string const md5 = Md5(path);
        // A folder without write permission lets files be read but none be created or renamed in
        // it, although the store file itself may still be writable.
        ASSERT_EQ(::chmod(folder.path.c_str(), 0555), 0);
        {
            // Needed when the tests run as root, who would otherwise write into the folder
            // regardless of its mode.
            ScopedNoOverride const asUser;
            NPresetManager manager;
            Bind(manager, "Synth", path);
            manager.LoadXML();
            // In the second row the load would like to pack the store and cannot; that failure
            // must not turn a readable file into a damaged one.
            EXPECT_TRUE(manager.DamagedError.IsEmpty());
            EXPECT_EQ(Outline(manager.Root), "Kept");
            AddPreset(manager.Root, "Lost", "x");
            std::string const error = ErrorOf([&] { manager.SaveXML(); });
            EXPECT_NE(error.find(path), std::string::npos) << error;
        }
        ::chmod(folder.path.c_str(), 0755);
        // Checked after write access is restored, which also allows the temporary folder to be
        // emptied.
        EXPECT_EQ(Md5(path), md5);
        EXPECT_TRUE(storefiletest::TemporaryFiles(folder.path).empty());
    }
}

// ---- only a tree read from the bound file is written ----

TEST_F(StoreFileTest, SaveWritesOnlyATreeReadFromTheBoundFile)
{
    // The tail of the message only; the path in front of it differs from row to row and is checked
    // on its own.
    char const* const changed = "has been changed by another instance; please repeat the operation.";
    struct Case
    {
        char const* row;
        bool legacy, factory;  // fallback files present, no store of "Synth"
        bool loadAsSynthFirst; // loaded under "Synth", then bound to "Other" (else never loaded)
        char const* base;      // the name saved under
        // The outline expected once the refused save has read the bound file or its fallbacks.
        char const* afterRefusal;
    } const cases[] = {
        {"rebound to another name", false, false, true, "Other", ""},
        {"never loaded, legacy file only", true, false, false, "Synth", "Old"},
        {"never loaded, factory file only", false, true, false, "Synth", "F1"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.row);
        // Clears all six paths, three kinds of file for two names, since the rows share folders
        // and a leftover store would change which source is read.
        for (std::string const base : {"Synth", "Other"})
            for (std::string const& path : {StorePath(base), LegacyPath(base), FactoryPath(base)})
                std::remove(path.c_str());
        std::string synthMd5;
        if (c.loadAsSynthFirst)
        {
            SaveThroughManager("Synth", {"A", "B"});
            synthMd5 = Md5(StorePath("Synth"));
        }
        if (c.legacy)
        {
            NXmlItem legacy;
            storefiletest::MakeStoreRoot(legacy, "Synth");
            AddPreset(legacy, "Old", "x");
            WriteDocument(legacy, LegacyPath("Synth"), 2);
        }
        if (c.factory)
        {
            NXmlItem factory;
            storefiletest::MakeStoreRoot(factory, "Synth");
            AddPreset(factory, "F1", "x");
            WriteDocument(factory, FactoryPath("Synth"), 1);
        }

        NPresetManager manager;
        if (c.loadAsSynthFirst)
        {
            Bind(manager, "Synth");
            manager.LoadXML();
            ASSERT_EQ(Outline(manager.Root), "A B");
        }
        Bind(manager, c.base);
        // Nothing was loaded under the current name, so the tree, full or empty, has no claim on
        // that file. Writing the "Synth" presets into "Other", or an empty tree over the
        // fallbacks, is what the refusal prevents.
        std::string const error = ErrorOf([&] { manager.SaveXML(); });
        EXPECT_NE(error.find(changed), std::string::npos) << error;
        EXPECT_NE(error.find(StorePath(c.base)), std::string::npos) << error;
        EXPECT_FALSE(Exists(StorePath(c.base))) << "nothing is written for a tree never read";
        if (c.loadAsSynthFirst)
        {
            EXPECT_EQ(Md5(StorePath("Synth")), synthMd5) << "the old store keeps its presets";
        }
        // The refusal read the bound file (or its fallbacks): repeating the edit now saves it.
        EXPECT_EQ(Outline(manager.Root), c.afterRefusal);
        AddPreset(manager.Root, "New", "x");
        manager.SaveXML();
        NPresetManager reader;
        Bind(reader, c.base);
        reader.LoadXML();
        // The test of the first character tells an empty outline from a filled one: "Old" gives
        // "Old New", "" gives just "New".
        EXPECT_EQ(Outline(reader.Root), std::string(c.afterRefusal) + (*c.afterRefusal ? " New" : "New"));
    }
}

// ---- failures of the system, not of the file ----

TEST_F(StoreFileTest, StoreUnreadableForWantOfDescriptorsIsReadAgainOnTheNextLoad)
{
    SaveThroughManager("Synth", {"A"});
    std::string const store = StorePath("Synth");
    std::string const md5 = Md5(store);
    NPresetManager manager;
    Bind(manager, "Synth");
    manager.GetPresetFilePath(0); // makes the data folder before descriptors run out

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    // Lowers only the soft limit, to 512 at most, so that the loop below ends soon; the hard limit
    // stays, and the old soft value can be set again without privileges.
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 512);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> held;
    // Opens /dev/null until the call fails, which leaves the process without a free descriptor for
    // the load.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        held.push_back(fd);
    // Read at once, because LoadXML and the close calls below may overwrite errno.
    int const exhausted = errno;
    manager.LoadXML();
    // Descriptors and limit are given back before the first check on the result, since an
    // assertion that returned early would leave the later tests without descriptors.
    for (int fd : held)
        ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    // EMFILE is the limit of this process; any other error would mean the load was tried under a
    // different condition than the one meant here.
    ASSERT_EQ(exhausted, EMFILE);

    std::string const error = Utf8(manager.DamagedError);
    EXPECT_NE(error.find(store), std::string::npos) << error;
    AddPreset(manager.Root, "Lost", "x");
    EXPECT_EQ(ErrorOf([&] { manager.SaveXML(); }), error) << "saves stay refused while it lasts";
    EXPECT_EQ(Md5(store), md5);

    // The file never changed, yet once descriptors are back it is read.
    manager.LoadXML();
    // For a damaged file an unchanged stamp means it is not read again, but a failure of the
    // system must not be remembered that way, or the store would stay locked out until somebody
    // touched it.
    EXPECT_TRUE(manager.DamagedError.IsEmpty()) << Utf8(manager.DamagedError);
    EXPECT_EQ(Outline(manager.Root), "A");
    AddPreset(manager.Root, "B", "x");
    manager.SaveXML();
    EXPECT_NE(Md5(store), md5);
}

TEST_F(StoreFileTest, FifoAtTheStorePathIsRefusedWithoutWaitingForAWriter)
{
    std::string const store = StorePath("Synth");
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    ASSERT_EQ(::mkfifo(store.c_str(), 0644), 0);
    NPresetManager manager;
    Bind(manager, "Synth");
    // First in a child, so that a load blocked in open ends the child (the watchdog), not the run.
    pid_t const pid = ::fork();
    if (pid == 0)
    {
        ::alarm(30);
        // Exit codes of the child: 0 when the load returned with an empty tree and an error
        // recorded, 2 when it returned in any other state, 3 when it threw.
        int code = 1;
        try
        {
            manager.LoadXML();
            code = !manager.DamagedError.IsEmpty() && Outline(manager.Root).empty() ? 0 : 2;
        }
        catch (...)
        {
            code = 3;
        }
        ::_exit(code);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child ended by the alarm did not exit by itself, so WIFEXITED is false and the signal
    // number goes into the message. The assertion also keeps the parent from running the same
    // blocking load below.
    ASSERT_TRUE(WIFEXITED(status)) << "the load hung on the FIFO (signal " << WTERMSIG(status) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the FIFO is not reported as a damaged store";

    manager.LoadXML();
    // Repeated in this process because the child's manager was a copy: what it recorded is not
    // visible here, and the text can only be checked on this one.
    EXPECT_NE(Utf8(manager.DamagedError).find("Not a regular file"), std::string::npos) << Utf8(manager.DamagedError);
    EXPECT_FALSE(ErrorOf([&] { manager.SaveXML(); }).empty());
    struct stat info;
    // lstat looks at the entry without opening it, so the check itself cannot block on the FIFO.
    ASSERT_EQ(::lstat(store.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO is left as it is";
}
