// Loading, stepping, random choice, adding, replacing and the clipboard through a test owner,
// against store files written as text XML and read back from disk (md5sum for "unchanged",
// zn-doc for what an independent reader sees); sentence case of names.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "base/core/NRandT.h"
#include "base/events/NEventProcessor.h"
#include "gui/core/NClipboard.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NEditTextDialog.h"
#include "params/values/NContent.h"
#include "tests/gui/presets/NPresetTestSupport.h"
#include "tests/gui/presets/NPresetWindowTestSupport.h"
#include "tests/gui/presets/NPresetTreeTestSupport.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"

namespace presetloadtest
{
using presettreetest::Child;
using presettreetest::Outline;
using Key = NStringAndHashT<24>;

// The test owner, also keeping a copy of what it was given to load and whether that
// document carried the preset mark.
class RecordingOwner : public presettest::TestOwner
{
public:
    // Records the call before handing it to the base class, so marked and last are filled in even
    // when the base refuses the preset or throws.
    bool LoadPreset(NXmlItem& preset, NControl* control) override
    {
        // The mark is looked for on the outermost item, so the loop climbs the parent links until
        // there is none. Bit 0 of marks is the one the tests compare.
        NXmlItem const* root = &preset;
        while (root->parent != nullptr)
            root = root->parent;
        marked.push_back((root->marks & 1) != 0);
        last = preset;
        return TestOwner::LoadPreset(preset, control);
    }
    // Overwritten by each load, so it shows the latest one. Being a copy, it can still be read
    // after the manager's call has returned.
    NXmlItem last;
    // One entry per call, in call order. Tests clear it before the load they look at and compare
    // it with a one-element vector, which checks the number of loads and the flag together.
    std::vector<bool> marked;
};

// An event target that keeps the sender of each notification: the size of seen counts the events,
// and its entries tell who raised them. Tests clear it before the action they examine.
struct Senders : NEventTarget
{
    // Clear() runs in the body of this destructor, while seen still exists; the base destructor
    // would come only after the members are gone.
    ~Senders() override { Clear(); }
    void On(NOnNotifyParams& p) { seen.push_back(p.sender); }
    std::vector<void*> seen;
};

// A window for the manager's control (the Option key, the parent of the naming dialog), a
// recording owner and a manager bound to "Tests".
class LoadTest : public presettest::PresetStoreTest
{
protected:
    // The window has to exist before Bind(), which passes it on as the manager's control. The two
    // handlers are added only here, so tests that call Rebind() and then count events rely on the
    // subscriptions outlasting a new Initialize().
    void SetUp() override
    {
        PresetStoreTest::SetUp();
        window = presettest::MakeShownWindow(desktop, wm);
        Bind();
        manager.OnPresetLoaded.Add(&loaded, &Senders::On);
        manager.OnRandomPresetSelected.Add(&randomSelected, &Senders::On);
    }
    // The dialog hook is static, so it is reset here for tests that ended early at an ASSERT.
    // Events still queued run while the window exists, then once more for anything its deletion
    // has queued; the base fixture is taken down last.
    void TearDown() override
    {
        NEditTextDialog::answer = nullptr;
        NEventProcessor::Global.ExecuteEvents();
        delete window;
        window = nullptr;
        NEventProcessor::Global.ExecuteEvents();
        PresetStoreTest::TearDown();
    }

    // The data folders are read once per process, so the store file is named explicitly in
    // this test's own folder.
    std::string Store() const { return user + "/Tests.presets"; }
    void Bind() { manager.Initialize(owner, NStringT<60>("Tests"), window, Text(Store())); }
    // Binding to another file and back empties the tree, so the next operation reads afresh.
    void Rebind()
    {
        manager.Initialize(owner, NStringT<60>("Other"), window, NStringT<60>());
        Bind();
    }
    // The store file as the text document; the manager packs it on its first load.
    void WriteStore(std::string const& body)
    {
        // The root element's name is the bound name "Tests" followed by "presets". The body goes
        // in verbatim, so it has to be well-formed XML already, with quotes and special characters
        // escaped by the caller.
        tooltest::WriteText(Store(),
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Testspresets>" + body + "</Testspresets>\n");
    }
    std::string Md5() const
    {
        // md5sum prints the digest first and the file name after it; the first 32 characters are
        // the digest alone. When the tool fails, the EXPECT marks the test as failed but lets it
        // go on with whatever text there was.
        tooltest::ToolResult const r = tooltest::CaptureTool({"md5sum", Store()});
        EXPECT_EQ(r.status, 0) << r.output;
        return r.output.substr(0, 32);
    }
    // What zn-doc, an independent reader, shows of the store file.
    std::string Dump() const
    {
        tooltest::ToolResult const r = tooltest::CaptureTool({ZN_DOC_TOOL, "dump", Store()});
        EXPECT_EQ(r.status, 0) << r.output;
        return r.output;
    }
    // The store file read afresh by a second manager.
    NXmlItem Reread()
    {
        // A separate owner and manager, with no control, see nothing but the file, so changes that
        // exist only in the fixture's manager cannot pass for saved ones. The tree is returned as
        // a copy because the manager holding it ends with this function.
        presettest::TestOwner other;
        NPresetManager second;
        second.Initialize(other, NStringT<60>("Tests"), nullptr, Text(Store()));
        second.LoadXML();
        return second.Root;
    }
    // The packed body of a preset, unpacked.
    static NXmlItem Body(NXmlItem& preset)
    {
        // Asks the store itself instead of a manager, so it works alike on a preset from the
        // manager's tree and on one from Reread().
        NXmlItem out;
        NPresetStore::Instance().LoadPresetXML(preset, out);
        return out;
    }
    static std::string Attribute(NXmlItem& item, char const* key)
    {
        return item.HasAttribute(Key(NStringT<60>(key))) ? Utf8(item.GetAttribute().GetString()) : "<none>";
    }

    // Members are destroyed in reverse order: the two event targets first, then the manager, then
    // the owner it was initialised with, and the desktop and window manager last. A new member
    // that refers to another belongs after it.
    guitest::ScriptedWindowManager wm;
    NControl desktop;
    // Owned by the fixture through a plain pointer: made in SetUp() and deleted in TearDown(),
    // before any of the members goes.
    NControl* window = nullptr;
    RecordingOwner owner;
    NPresetManager manager;
    Senders loaded, randomSelected;
};

// A, B and C stand at list positions 0, 1 and 2; the expected steps and draws below are worked out
// from these positions.
std::string const kThree = "<preset name=\"A\" v=\"a\"/><preset name=\"B\" v=\"b\"/><preset name=\"C\" v=\"c\"/>";

// The new position is the current one plus the step, wrapped at the list's length: from C, 2 + 1 =
// 3 becomes 0 (A), and from A, 0 - 1 becomes 2 (C). With no position to start from, a step of 1
// gives the first preset, -1 gives 3 - 1 = 2 (C) and -2 gives 1 (B).
TEST_F(LoadTest, StepsCountFromTheCurrentPresetAndWithoutOneBackwardsStartsAtTheLast)
{
    struct Case
    {
        char const* what;
        std::string presets;
        // The ID put into the state before the step: "" stands for none, and "Gone" is an ID that
        // no preset of the store has.
        char const* current;
        int step;
        char const* loadedName;
        // The ID expected afterwards. It is a path for a preset in a folder ("F~P") and the list
        // position for a nameless one: "~1" for the second preset.
        char const* newID;
    } const cases[] = {
        {"one preset, forward", "<preset name=\"A\" v=\"a\"/>", "A", 1, "A", "A"},
        {"one preset, back", "<preset name=\"A\" v=\"a\"/>", "A", -1, "A", "A"},
        {"none current, forward", kThree, "", 1, "A", "A"},
        // Used to load the one at count - 2 (B).
        {"none current, back", kThree, "", -1, "C", "C"},
        {"unresolved current, back", kThree, "Gone", -1, "C", "C"},
        {"unresolved current, two back", kThree, "Gone", -2, "B", "B"},
        {"middle, forward", kThree, "B", 1, "C", "C"},
        {"middle, back", kThree, "B", -1, "A", "A"},
        {"last, forward wraps", kThree, "C", 1, "A", "A"},
        {"first, back wraps", kThree, "A", -1, "C", "C"},
        {"folders after the top",
         "<preset name=\"A\" v=\"a\"/><Directory Name=\"F\"><preset name=\"P\" v=\"p\"/></Directory>", "A", 1, "P",
         "F~P"},
        {"randomiser hidden",
         "<preset name=\"A\" v=\"a\"/><Directory Name=\"Randomizer\"><preset name=\"R\" v=\"r\"/></Directory>", "A", 1,
         "A", "A"},
        {"nameless by position", "<preset name=\"A\" v=\"a\"/><preset v=\"x\"/>", "A", 1, "", "~1"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteStore(c.presets);
        Rebind();
        // Written straight into the state and after the rebinding, so the step starts from this ID
        // without a load having led there, and nothing remains of the previous case's preset.
        manager.State.CurrentPresetID = Text(c.current);
        owner.loadedNames.clear();
        loaded.seen.clear();
        ASSERT_TRUE(manager.LoadNextPreset(window, c.step));
        // An ASSERT, since the next line reads the first entry. The count also shows that a step
        // loads one preset and does not try several on its way.
        ASSERT_EQ(owner.loadedNames.size(), 1u);
        EXPECT_EQ(owner.loadedNames[0], c.loadedName);
        EXPECT_EQ(Utf8(manager.State.CurrentPresetID), c.newID);
        // The name differs from the ID where the preset lies in a folder ("P" against "F~P") or
        // has no name ("" against "~1").
        EXPECT_EQ(Utf8(manager.State.CurrentPresetName), c.loadedName);
        ASSERT_EQ(loaded.seen.size(), 1u);
        EXPECT_EQ(loaded.seen[0], window) << "the change event names the manager's control";
    }
    // With an empty list there is no position to wrap to and nothing to draw from; both operations
    // have to answer false before they calculate with the count of 0.
    WriteStore("");
    Rebind();
    EXPECT_FALSE(manager.LoadNextPreset(window, 1)) << "no presets";
    EXPECT_FALSE(manager.SelectRandomPreset(window));
}

// With a current preset among two, the draw that hits it is drawn again.
TEST_F(LoadTest, RandomChoiceTakesAnotherPresetThanTheCurrentOne)
{
    WriteStore("<preset name=\"A\" v=\"a\"/><preset name=\"B\" v=\"b\"/>");
    // The generator's next draw for a seed: bits 16 to 47 of (x * 0x5DEECE66D + 11) mod 2^48.
    auto const firstDraw = [](uint64_t seed) {
        // Repeats the generator's arithmetic so that seeds can be chosen by their outcome. For
        // seed 1, 25214903917 + 11 = 25214903928, and shifted right by 16 bits this is 384748.
        uint64_t const next = (seed * 0x5DEECE66DULL + 11) & ((uint64_t(1) << 48) - 1);
        return uint32_t(next >> 16);
    };
    uint64_t hitsCurrent = 1, missesCurrent = 1;
    // An even draw means index 0, which is A, the current preset. Seed 1 fits at once, as 384748
    // is even.
    while (firstDraw(hitsCurrent) % 2 != 0)
        ++hitsCurrent;
    // An odd draw means B without a second draw. Seed 1 does not fit, but seed 2 does: its draw is
    // 769497.
    while (firstDraw(missesCurrent) % 2 != 1)
        ++missesCurrent;
    for (uint64_t const seed : {hitsCurrent, missesCurrent})
    {
        SCOPED_TRACE(seed);
        // Set again in each round, because the round before has left B as the current preset.
        manager.State.CurrentPresetID = NStringT<60>("a"); // IDs compare ignoring case
        owner.loadedNames.clear();
        randomSelected.seen.clear();
        // Seeded directly before the call. The generator is global, so any draw made in between
        // would use up the one the seed was picked for.
        NRandT<NRandBase, unsigned int>::Global.SetSeed(seed);
        ASSERT_TRUE(manager.SelectRandomPreset(window));
        ASSERT_EQ(owner.loadedNames.size(), 1u);
        EXPECT_EQ(owner.loadedNames[0], "B");
        EXPECT_EQ(Utf8(manager.State.CurrentPresetID), "B");
        ASSERT_EQ(randomSelected.seen.size(), 1u);
        // The sender is the manager itself here, whereas the loaded event names the control.
        EXPECT_EQ(randomSelected.seen[0], &manager);
    }
    // Written without Rebind(): the tree in memory still holds A and B, so the manager has to
    // notice on its own that the file has changed to find "Only".
    WriteStore("<preset name=\"Only\" v=\"o\"/>");
    manager.State.CurrentPresetID = NStringT<60>("Only");
    owner.loadedNames.clear();
    // With a single preset each draw gives index 0, the current one, whatever the seed. Drawing
    // again until the result differs would never end, so this case must be accepted as it is.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(7);
    ASSERT_TRUE(manager.SelectRandomPreset(window));
    EXPECT_EQ(owner.loadedNames, std::vector<std::string>{"Only"}) << "one preset is taken again";
}

// The folder's attributes are taken by number from 0 up to the first gap. With 0 and 2 present,
// the missing 1 ends the run and "c" is not passed on. A number the preset has itself keeps the
// preset's value without ending the run, which gives "own b".
TEST_F(LoadTest, AFoldersSharedAttributesReachALoadedPackedPresetAsARunFromZero)
{
    struct Case
    {
        char const* what;
        char const* folderAttributes;
        char const* presetAttributes;
        char const* expected; // SharedAttribute0..3 as loaded, "-" when absent
    } const cases[] = {
        {"0 and 1", "SharedAttribute0=\"a\" SharedAttribute1=\"b\"", "", "a b - -"},
        {"0 and 2 gives only 0", "SharedAttribute0=\"a\" SharedAttribute2=\"c\"", "", "a - - -"},
        {"the preset's own wins", "SharedAttribute0=\"a\" SharedAttribute1=\"b\"", "SharedAttribute0=\"own\"",
         "own b - -"},
        {"none", "", "", "- - - -"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteStore(std::string("<Directory Name=\"F\" ") + c.folderAttributes + "><preset name=\"P\" v=\"p\" " +
                   c.presetAttributes + "/></Directory>");
        Rebind();
        manager.LoadXML();
        NXmlItem* const folder = Child(manager.Root, "Name", "F");
        ASSERT_NE(folder, nullptr) << Outline(manager.Root);
        NXmlItem* const preset = Child(*folder, "name", "P");
        ASSERT_NE(preset, nullptr);
        // The case is about packed presets, so it would prove nothing if the store had stayed
        // plain text.
        ASSERT_TRUE(preset->HasAttribute(Key("compressed"))) << "the first load packs the store";
        owner.marked.clear();
        ASSERT_TRUE(manager.LoadPreset(*preset, window));
        std::string got;
        // Four keys are asked for although the cases go no further than number 2, so an attribute
        // made up beyond the run would show as well.
        for (int k = 0; k < 4; ++k)
        {
            std::string const key = "SharedAttribute" + std::to_string(k);
            std::string const v = Attribute(owner.last, key.c_str());
            got += (k > 0 ? " " : "") + (v == "<none>" ? std::string("-") : v);
        }
        EXPECT_EQ(got, c.expected);
        // The preset's own setting comes from the packed body; it has to arrive together with the
        // shared attributes, not be displaced by them.
        EXPECT_EQ(owner.value.IsEmpty() ? "" : Utf8(owner.value), "p");
        EXPECT_EQ(owner.marked, std::vector<bool>{true}) << "the preset was loaded as a preset document";
        EXPECT_TRUE((manager.Root.marks & 1) != 0) << "the store's root keeps its mark";
    }
}

// An exception from the owner is turned into the answer false, the same as a refusal, and neither
// raises the event. A body that cannot be unpacked is different: that exception leaves
// LoadPreset().
TEST_F(LoadTest, LoadingAPresetTellsTheOwnersAnswerAndOnlySuccessRaisesTheChange)
{
    WriteStore("<preset name=\"A\" v=\"a\"/><preset name=\"NoSettings\"/>");
    manager.LoadXML();
    // Both references point into the manager's tree and hold only as long as that tree is not read
    // again, so nothing in this test may rebind the manager or rewrite the store.
    NXmlItem& a = *Child(manager.Root, "name", "A");
    NXmlItem& empty = *Child(manager.Root, "name", "NoSettings");
    struct Case
    {
        char const* what;
        NXmlItem* preset;
        bool throws;
        bool result;
    } const cases[] = {
        {"loaded", &a, false, true},
        {"refused", &empty, false, false},
        {"owner raises", &a, true, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        loaded.seen.clear();
        // Set in every round, since the owner is shared by all cases and a flag left on would
        // decide the next one.
        owner.throwOnLoad = c.throws;
        EXPECT_EQ(manager.LoadPreset(*c.preset, window), c.result);
        EXPECT_EQ(loaded.seen.size(), c.result ? 1u : 0u);
    }
    owner.throwOnLoad = false;

    // A packed body that does not inflate fails that preset with the reader's message.
    unsigned char junk[16] = {0x78, 0x9c, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    // Only the value is replaced. The preset still counts as packed, so the load goes on to unpack
    // these 16 bytes.
    a.SetValue(junk, sizeof junk, 0);
    bool raised = false;
    try
    {
        manager.LoadPreset(a, window);
    }
    catch (NException const& e)
    {
        // An NException with an empty message would not count: the user has to be given a reason.
        raised = !e.message.IsEmpty();
    }
    EXPECT_TRUE(raised);
}

// The two ways an owner can fail stay distinct here: a refusal comes back as false, while an
// exception passes through to the caller, as does the error for a current ID that resolves to
// nothing. In all three the stored preset must be what it was.
TEST_F(LoadTest, ReplacingWritesTheSettingsIntoTheCurrentPresetOnlyWhenTheOwnerSucceeds)
{
    std::string const store = "<preset name=\"Fav\" info=\"notes\" Favourite=\"1\" v=\"old\" n=\"1\"/>"
                              "<Directory Name=\"Randomizer\"><preset name=\"R\" v=\"r\"/></Directory>";
    struct Case
    {
        char const* what;
        char const* current;
        // Copied to the owner's refuseSave and throwOnSave. With both off, the owner writes its
        // value "new" and its number 2 into the preset.
        bool refuse, throws;
        char sentence;
        bool result, raises;
        char const* name; // of the stored preset afterwards
        char const* v;    // its body's setting afterwards
    } const cases[] = {
        {"favourite keeps Favourite and info", "Fav", false, false, 0, true, false, "Fav", "new"},
        {"randomiser presets can be replaced", "Randomizer~R", false, false, 0, true, false, "R", "new"},
        {"owner refuses: nothing changes", "Fav", true, false, 0, false, false, "Fav", "old"},
        {"owner raises: nothing changes", "Fav", false, true, 0, false, true, "Fav", "old"},
        {"no current preset", "Gone", false, false, 0, false, true, "Fav", "old"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteStore(store);
        Rebind();
        manager.LoadXML(); // packs and rewrites the text store
        // Taken only after LoadXML(), whose packing has itself rewritten the file; a digest of the
        // text form would differ in every case.
        std::string const before = Md5();
        manager.State.CurrentPresetID = Text(c.current);
        owner.value = NStringT<60>("new");
        owner.number = 2;
        owner.refuseSave = c.refuse;
        owner.throwOnSave = c.throws;
        bool result = false, raised = false;
        try
        {
            // When this throws, result keeps its false, so the check for an unwritten file covers
            // refusals and exceptions alike.
            result = manager.ReplaceCurrentPreset(window, c.sentence);
        }
        catch (NException const&)
        {
            raised = true;
        }
        // Switched off outside the try block, so it also happens after an exception; the owner
        // serves the following cases too.
        owner.refuseSave = owner.throwOnSave = false;
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(raised, c.raises);
        if (!c.result)
        {
            EXPECT_EQ(Md5(), before) << "the file was not written";
        }
        NXmlItem reread = Reread();
        // The preset to check lies in a folder in one case only. For "Gone" it is Fav at the top,
        // which must have kept its old settings.
        NXmlItem* folder = std::string(c.current) == "Randomizer~R" ? Child(reread, "Name", "Randomizer") : &reread;
        ASSERT_NE(folder, nullptr);
        NXmlItem* const preset = Child(*folder, "name", c.name);
        ASSERT_NE(preset, nullptr);
        NXmlItem body = Body(*preset);
        EXPECT_EQ(Attribute(body, "v"), c.v);
        if (std::string(c.name) == "Fav")
        {
            // Favourite and info are read from the outside of the packed item, where they must
            // survive the replacement, whereas v and n are looked up in the unpacked body.
            EXPECT_EQ(Attribute(*preset, "Favourite"), "1");
            EXPECT_EQ(Attribute(*preset, "info"), "notes");
            EXPECT_EQ(Attribute(body, "n"), c.result ? "2" : "1");
        }
        // In memory too, where the next save would take it from: a failing owner used to leave
        // the preset emptied there.
        NXmlItem* const inMemoryFolder =
            std::string(c.current) == "Randomizer~R" ? Child(manager.Root, "Name", "Randomizer") : &manager.Root;
        ASSERT_NE(inMemoryFolder, nullptr);
        NXmlItem* const inMemory = Child(*inMemoryFolder, "name", c.name);
        ASSERT_NE(inMemory, nullptr);
        // The item in memory has to be packed again as well, not left open with loose settings;
        // otherwise it would no longer match what the file holds.
        EXPECT_TRUE(inMemory->HasAttribute(Key("compressed")));
        NXmlItem memoryBody = Body(*inMemory);
        EXPECT_EQ(Attribute(memoryBody, "v"), c.v);
    }
}

// With the last argument set, the stored name is put through the sentence case tested further
// down: "DEEP BASS" has no small letters, so all but its first letter is lowered. The settings are
// replaced in the same step.
TEST_F(LoadTest, ReplacingInSentenceCaseRenamesThePreset)
{
    WriteStore("<preset name=\"DEEP BASS\" v=\"old\"/>");
    manager.State.CurrentPresetID = NStringT<60>("DEEP BASS");
    owner.value = NStringT<60>("new");
    ASSERT_TRUE(manager.ReplaceCurrentPreset(window, 1));
    NXmlItem reread = Reread();
    NXmlItem* const preset = Child(reread, "name", "Deep bass");
    ASSERT_NE(preset, nullptr);
    NXmlItem body = Body(*preset);
    EXPECT_EQ(Attribute(body, "v"), "new");
}

// With a path, the name is split at "/": the last piece names the preset and those before it name
// folders, which are created where missing. "A//C" has three pieces, the middle one empty, while
// "A/" has only one. An empty string has none, hence the error.
TEST_F(LoadTest, NamedPresetsCreateTheirFoldersAndRefuseTildesAndEmptyNames)
{
    struct Case
    {
        char const* what;
        char const* name;
        char withPath;
        // Outline() writes the names separated by spaces, with a folder's content in braces. An
        // empty name leaves nothing but its separator, so "Old " with a space at the end means a
        // second, nameless-looking preset, and "A{{C}}" a folder with an empty name inside A.
        char const* outline; // of the stored tree afterwards
        char const* error;   // raised, or "" for none
    } const cases[] = {
        {"three pieces", "A/B/C", 1, "Old A{B{C}}", ""},
        {"an existing folder is reused", "Keep/D", 1, "Old Keep{D}", ""},
        {"a single slash: an empty name at the top", "/", 1, "Old ", ""},
        {"an empty piece names a folder", "A//C", 1, "Old A{{C}}", ""},
        {"a trailing slash adds no piece", "A/", 1, "Old A", ""},
        {"no path: slashes stay in the name", "x/y", 0, "Old x/y", ""},
        {"empty with a path", "", 1, "Old", "Cannot create a preset without any name."},
        {"tilde in the name", "a~b", 0, "Old", "A preset or folder name cannot contain \"~\"."},
        {"tilde in a folder", "A~/B", 1, "Old", "A preset or folder name cannot contain \"~\"."},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Only the case about reuse starts with a folder. A second folder named Keep would show up
        // in its outline.
        std::string const start = std::string(c.name) == "Keep/D" ? "<Directory Name=\"Keep\"/>" : "";
        WriteStore("<preset name=\"Old\" v=\"o\"/>" + start);
        Rebind();
        manager.LoadXML();
        std::string const before = Md5();
        std::string error;
        try
        {
            // The third argument turns the splitting at "/" on, the last one the saving to the
            // file.
            manager.AddNamedPreset(*window, Text(c.name), c.withPath, 1);
        }
        catch (NException const& e)
        {
            // The string stays empty when nothing is thrown, so a single comparison covers both
            // the expected errors and the cases that must pass.
            error = Utf8(e.message);
        }
        EXPECT_EQ(error, c.error);
        NXmlItem reread = Reread();
        EXPECT_EQ(Outline(reread), c.outline);
        if (std::string(c.name) == "A/B/C")
        {
            // zn-doc, an independent reader, finds the nested folders in the file.
            std::string const dump = Dump();
            // The letters are searched for with their quotes, so they are found as whole values
            // and not inside other words of the dump.
            for (char const* word : {"Directory", "\"A\"", "\"B\"", "\"C\""})
                EXPECT_NE(dump.find(word), std::string::npos) << word << " in\n" << dump;
        }
        // Names are checked before anything is created. For "A~/B" this means that not even the
        // folder may appear, neither in the file nor in the tree.
        if (*c.error != 0)
        {
            EXPECT_EQ(Md5(), before);
            EXPECT_EQ(Outline(manager.Root), "Old") << "nothing was created in memory either";
        }
    }
}

// The steps build on each other: the tree grows from Old to Old and Kept, then by the refused item
// to three, and stays at three when the owner throws. The digest must remain that of the first
// load throughout.
TEST_F(LoadTest, AddingWithoutSavingOrWithARefusingOwnerWritesNothing)
{
    WriteStore("<preset name=\"Old\" v=\"o\"/>");
    manager.LoadXML();
    std::string const before = Md5();
    manager.AddNamedPreset(*window, NStringT<60>("Kept"), 0, 0);
    EXPECT_EQ(Outline(manager.Root), "Old Kept");
    EXPECT_EQ(Md5(), before) << "not saved";
    owner.refuseSave = true;
    manager.AddNamedPreset(*window, NStringT<60>("Refused"), 0, 1);
    EXPECT_EQ(Md5(), before);
    // Old, Kept and the refused item make three. The count also shows that the unsaved "Kept" was
    // not lost to a fresh read of the file in between.
    EXPECT_EQ(manager.Root.children.count, 3) << "the refused item stays in memory, unnamed";
    // New items are appended, so the refused one is the last. It has no name because the name is
    // set only once the owner has written its settings.
    EXPECT_FALSE(manager.Root.children.last->HasAttribute(Key("name")));
    owner.refuseSave = false;
    owner.throwOnSave = true;
    EXPECT_THROW(manager.AddNamedPreset(*window, NStringT<60>("Raised"), 0, 1), NException);
    EXPECT_EQ(manager.Root.children.count, 3) << "a failed item does not stay";
    EXPECT_EQ(Md5(), before);
}

// The naming dialog as the user would answer it: what it proposes, then the answers given.
namespace dialog
{
std::vector<std::string> answers; // "" cancels; "=text|info" confirms
// One entry is added per showing, so the size of any of these lists tells how often the dialog
// came up. They hold what the dialog contained before the answer was applied.
std::vector<std::string> proposed, prompts, infoCaptions, infos;
std::function<void()> whileOpen; // runs while the dialog is shown

// Takes the place of the modal dialog: text arrives as the proposed name and leaves as the one the
// user typed, and the return value is the button pressed. Each showing uses up one entry of
// answers.
NModalValue::Enum Answer(NEditTextDialog& d, NStringT<60>& text)
{
    if (whileOpen)
        whileOpen();
    proposed.push_back(Utf8(text));
    prompts.push_back(Utf8(d.GetPrompt()));
    infoCaptions.push_back(d.infoEditor != nullptr ? Utf8(d.infoEditor->GetCaptionText()) : "<no info field>");
    infos.push_back(d.infoEditor != nullptr ? Utf8(d.infoEditor->GetText()) : "");
    // Cancels when the answers have run out, so a manager that keeps asking ends the test with a
    // wrong count instead of looping for ever.
    if (answers.empty())
        return NModalValue::kCancel;
    std::string const a = answers.front();
    answers.erase(answers.begin());
    // An empty entry is the cancel button. Confirming an empty name is written "=|", which is what
    // the leading "=" is for.
    if (a.empty())
        return NModalValue::kCancel;
    // In "=Deep|dark and low" the bar is at 5: four characters from position 1 give "Deep", and
    // the rest from position 6 is the information. Every confirming answer needs its "|", even
    // with nothing after it, for both pieces to be cut correctly.
    size_t const bar = a.find('|');
    text = Text(a.substr(1, bar - 1));
    if (d.infoEditor != nullptr)
        d.infoEditor->SetText(Text(a.substr(bar + 1)));
    return NModalValue::kOk;
}
} // namespace dialog

// An empty name or one with a tilde does not end the operation: the dialog is shown again, so two
// answers are consumed and shown is 2. Only an accepted name or a cancel ends it.
TEST_F(LoadTest, TheNamingDialogProposesANameAsksAgainForEmptyOrTildeNamesAndCancelWritesNothing)
{
    struct Case
    {
        char const* what;
        char const* given; // name passed to AddPreset
        std::vector<std::string> answers;
        int shown;
        char const* firstProposal;
        char const* stored; // name written, "" when nothing was written
        char const* info;
    } const cases[] = {
        {"proposes Preset 1", "", {"=Deep|dark and low"}, 1, "Preset 1", "Deep", "dark and low"},
        {"a given name is proposed", "Given", {"=Given|"}, 1, "Given", "Given", ""},
        {"empty name asks again", "", {"=|", "=Late|x"}, 2, "Preset 1", "Late", "x"},
        {"tilde refused, asks again", "", {"=a~b|", "=ab|"}, 2, "Preset 1", "ab", ""},
        {"cancel", "", {""}, 1, "Preset 1", "", ""},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Removing the file and rebinding gives each case an empty store. The proposal is
        // therefore "Preset 1" again each time, and the mere existence of the file tells whether
        // anything was written.
        tooltest::RemoveTree(Store());
        Rebind();
        dialog::answers = c.answers;
        dialog::proposed.clear();
        dialog::prompts.clear();
        dialog::infoCaptions.clear();
        dialog::infos.clear();
        NEditTextDialog::answer = &dialog::Answer;
        // Any modal control run by the scripted window manager is closed with OK at once, so no
        // box can stop the test waiting for a user.
        wm.system.modalBody = [](NControl& box) { box.EndModal(NModalValue::kOk); };
        manager.AddPreset(*window, Text(c.given));
        NEditTextDialog::answer = nullptr;
        // Checked with ASSERT before the first entries are read; if the dialog never came up, the
        // lists would be empty.
        ASSERT_EQ(int(dialog::proposed.size()), c.shown);
        EXPECT_EQ(dialog::proposed[0], c.firstProposal);
        EXPECT_EQ(dialog::prompts[0], "Enter the name of the new preset");
        EXPECT_EQ(dialog::infoCaptions[0], "Information");
        if (*c.stored == 0)
        {
            EXPECT_FALSE(std::filesystem::exists(Store())) << "nothing written";
            continue;
        }
        NXmlItem reread = Reread();
        NXmlItem* const preset = Child(reread, "name", c.stored);
        ASSERT_NE(preset, nullptr) << Outline(reread);
        if (*c.info != 0)
        {
            EXPECT_EQ(Attribute(*preset, "info"), c.info);
        }
    }
}

// Both forms make the full round trip: the settings are copied, changed in the owner, and have to
// come back from the text alone. The form is recognised by how the text begins.
TEST_F(LoadTest, TheClipboardCarriesTheSettingsAsTextWithOptionAndCompactWithoutIt)
{
    struct Case
    {
        char const* what;
        int buttons;
        char const* begins;
    } const cases[] = {
        {"Option held: readable XML", 32, "<?xml"},
        {"plain: compact form", 0, "$"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        owner.value = NStringT<60>("copied");
        owner.number = 42;
        wm.system.buttons = c.buttons;
        ASSERT_TRUE(manager.ClipboardCopy(*window));
        // Released before pasting, so the paste cannot tell from the keys which form was copied.
        wm.system.buttons = 0;
        std::string const text = Utf8(NClipboard::Get());
        EXPECT_EQ(text.substr(0, std::string(c.begins).size()), c.begins) << text;
        // Different values from those copied, so a paste that reports success without applying
        // anything is caught.
        owner.value = NStringT<60>("changed");
        owner.number = 0;
        owner.marked.clear();
        loaded.seen.clear();
        ASSERT_TRUE(manager.ClipboardPaste(*window));
        EXPECT_EQ(Utf8(owner.value), "copied");
        EXPECT_EQ(owner.number, 42);
        EXPECT_EQ(owner.marked, std::vector<bool>{false}) << "a clipboard document is no preset document";
        // The document's root carries the name the manager is bound to, not "preset" or the name
        // of any stored preset.
        EXPECT_EQ(Utf8(owner.last.name), "Tests");
        ASSERT_EQ(loaded.seen.size(), 1u);
        EXPECT_EQ(loaded.seen[0], window);
    }
    // No text at all, text that is no document, and the compact form's "$" followed by something
    // unusable. Each has to give false without an exception or an event.
    for (char const* junk : {"", "not a document", "$%%%"})
    {
        SCOPED_TRACE(junk);
        NClipboard::Set(NStringT<60>(junk));
        loaded.seen.clear();
        EXPECT_FALSE(manager.ClipboardPaste(*window));
        EXPECT_TRUE(loaded.seen.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(Store())) << "the clipboard never touches the store";
}

// The manager gets an owner but no Initialize(), so the binding is the only thing it lacks. Every
// operation must stop before it reaches the owner, the tree or the disk.
TEST_F(LoadTest, AnUnboundManagerDoesNothing)
{
    auto files = [this] {
        std::vector<std::string> names;
        for (auto const& entry : std::filesystem::directory_iterator(user))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives the entries in no particular order; sorting makes the two
        // listings comparable.
        std::sort(names.begin(), names.end());
        return names;
    };
    std::vector<std::string> const before = files();
    presettest::TestOwner lone;
    NPresetManager unbound;
    // Set directly, so that a call that went ahead would reach this owner and be counted in saves
    // or loads.
    unbound.Owner = &lone;
    NXmlItem preset;
    preset.SetAttribute(Key("v"), NVariant("x"));
    EXPECT_FALSE(unbound.LoadPreset(preset, window));
    EXPECT_FALSE(unbound.LoadNextPreset(window, 1));
    EXPECT_FALSE(unbound.SelectRandomPreset(window));
    unbound.AddPreset(*window, NStringT<60>("x"));
    unbound.AddNamedPreset(*window, NStringT<60>("x"), 1, 1);
    EXPECT_FALSE(unbound.ReplaceCurrentPreset(window, 0));
    EXPECT_FALSE(unbound.ClipboardCopy(*window));
    EXPECT_FALSE(unbound.ClipboardPaste(*window));
    NOnNotifyParams click(window, 0);
    unbound.OnCreatePreset(click);
    EXPECT_EQ(lone.saves + lone.loads, 0);
    EXPECT_EQ(unbound.Root.children.count, 0);
    EXPECT_EQ(files(), before) << "nothing was written";
}

TEST_F(LoadTest, TheCreateButtonAddsARandomlyNamedPresetAndTheListEntryNamesIt)
{
    // One-word lists make the random name known.
    tooltest::WriteText(user + "/WORDLIST1.txt", "new\n");
    // The name is built from one word of each list, and its case is normalised: "new" and "PRESET"
    // give "New preset". Sentence case alone would leave the capitals of the second word, as the
    // list also has small letters.
    tooltest::WriteText(user + "/WORDLIST2.txt", "PRESET\n");
    NOnNotifyParams click(window, 0);
    manager.OnCreatePreset(click);
    NXmlItem reread = Reread();
    EXPECT_EQ(Outline(reread), "New preset");

    struct Case
    {
        char const* what;
        char const* name; // null: no "name"
        bool result;
        char const* text;
    } const cases[] = {
        {"named", "Deep", true, "Deep"},
        {"empty name", "", true, "Unnamed preset"},
        {"no name", nullptr, false, ""},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        NXmlItem preset;
        // The attribute is left out entirely for a null name. A missing name means no content at
        // all, while an empty one still gets a replacement text.
        if (c.name != nullptr)
            preset.SetAttribute(Key("name"), NVariant(Text(c.name)));
        NContent content;
        EXPECT_EQ(owner.GetPresetContent(preset, content, *window), c.result);
        if (!c.result)
            continue;
        EXPECT_EQ(Utf8(content.GetText()), c.text);
        // Masked to the two bits asked about, so other flags may be set as well, but both of these
        // have to be there: 8 | 16 = 24.
        EXPECT_EQ(content.GetFlags().GetValue() & (8 | 16), 8 | 16) << "single-line, vertically centred";
    }
}

TEST_F(LoadTest, LoadPresetXMLUnpacksAPackedPresetAndCopiesAPlainOne)
{
    NXmlItem plain;
    presettreetest::Load(plain, "<preset name=\"P\" v=\"p\"><child x=\"1\"/></preset>");
    // Copied before packing, as Pack() changes the item it is given. The plain one remains as the
    // reference for both results, child item included.
    NXmlItem packed = plain;
    presettreetest::Pack(packed);
    for (NXmlItem* source : {&plain, &packed})
    {
        NXmlItem out;
        manager.LoadPresetXML(*source, out);
        EXPECT_EQ(out.CompareTheEntireXML(plain), 0);
    }
}

// Capitals are lowered only in a name without small letters: "DEEP BASS" becomes "Deep bass", but
// "hello WORLD" keeps its second word. Spaces at the ends are cut. Just the first character is
// raised, so "123 ABC" has no capital left. In the last case, written in UTF-8, the T and X are
// lowered while the second É stays a capital.
TEST(PresetNameSentence, SentenceCaseOfNames)
{
    struct Case
    {
        char const* in;
        char const* out;
    } const cases[] = {
        {"DEEP BASS", "Deep bass"},
        {"deep Bass", "Deep Bass"},
        {"x", "X"},
        {" hello WORLD ", "Hello WORLD"},
        {"HELLO 2 YOU", "Hello 2 you"},
        {"123 ABC", "123 abc"},
        {"", ""},
        {"   ", ""},
        {"A", "A"},
        {"-- LOUD", "-- loud"},
        {"\xC3\x89T\xC3\x89 X", "\xC3\x89t\xC3\x89 x"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Utf8(Text(c.in).GetSentence()), c.out) << "\"" << c.in << "\"";
}

// The document reader accepts 256 levels below a root; a store deeper than that would be
// written and then be unreadable, costing every preset in it. Each way of deepening the tree
// stops at that limit before it changes anything: a name with a folder path, a merge into a
// folder, and the save step itself for a tree built otherwise.
TEST_F(LoadTest, StoresNeverNestDeeperThanTheReaderAccepts)
{
    // Builds a path with the given number of pieces, all folders but the last: path(3) is
    // "d/d/deep". Since the preset itself is a piece, the count equals its level below the root.
    auto path = [](int pieces) {
        std::string name;
        for (int i = 1; i < pieces; ++i)
            name += "d/";
        return name + "deep";
    };
    // Links the new item both ways by hand, in the parent's list and through its own parent
    // pointer, and so goes round the manager's limit.
    auto append = [](NXmlItem& parent, char const* itemName, char const* key, char const* value) {
        NXmlItem* const child = new NXmlItem();
        child->name = NStringT<60>(itemName);
        child->parent = &parent;
        parent.children.Append(child);
        child->SetAttribute(Key(NStringT<60>(key)), NVariant(NStringT<60>(value)));
        return child;
    };
    // Adds a chain of folders with one preset at its end, so the document gets one level more than
    // the number of folders: 254 folders make 255 levels.
    auto nested = [&](NXmlItem& document, int folders) {
        NXmlItem* at = &document;
        for (int i = 0; i < folders; ++i)
            at = append(*at, "Directory", "Name", "n");
        append(*at, "preset", "name", "bottom");
    };
    // Returns the message of the NException raised, or a text that no message equals when the
    // action goes through, so callers need only one comparison.
    auto refused = [](auto&& action) {
        try
        {
            action();
        }
        catch (NException const& e)
        {
            return Utf8(e.message);
        }
        return std::string("<not refused>");
    };
    std::string const tooDeep = "The presets are nested too deeply to be stored.";

    // A path of 256 pieces puts the preset at the last level the reader takes.
    manager.AddNamedPreset(*window, Text(path(256)), 1, 1);
    // Compares lengths, which keeps the report of a failure to two numbers instead of two outlines
    // of 256 levels.
    EXPECT_EQ(presettreetest::Outline(Reread()).size(), presettreetest::Outline(manager.Root).size());
    EXPECT_EQ(NPresetStore::NestingDepth(Reread()), 256);
    std::string const before = Md5();
    std::string const outline = presettreetest::Outline(manager.Root);
    EXPECT_EQ(refused([&] { manager.AddNamedPreset(*window, Text(path(257)), 1, 1); }), tooDeep);
    EXPECT_EQ(presettreetest::Outline(manager.Root), outline) << "no folder is left behind";
    EXPECT_EQ(Md5(), before);

    // A document of 254 folders with a preset at the bottom fits below a top-level folder,
    // one folder more does not.
    NXmlItem* const top = append(manager.Root, "Directory", "Name", "F");
    NXmlItem fits, deeper;
    nested(fits, 254);
    nested(deeper, 255);
    EXPECT_EQ(NPresetManager::Merge(*top, fits, -1, 2, 0, 0), 1);
    manager.SaveXML();
    EXPECT_EQ(NPresetStore::NestingDepth(Reread()), 256);
    // Taken after the save that holds the merged folder, as the reference for the refused save at
    // the end.
    std::string const merged = Md5();
    EXPECT_EQ(refused([&] { NPresetManager::Merge(*top, deeper, -1, 2, 0, 0); }), tooDeep);
    EXPECT_EQ(NPresetStore::NestingDepth(*top), 255) << "the refused merge added nothing";

    // A tree deepened by hand is refused by the save step; the file keeps its bytes.
    nested(*top->children.first, 255);
    // The folder is at level 1 and its first child at level 2; 255 more folders reach 257, and the
    // preset ends up at level 258.
    EXPECT_EQ(refused([&] { manager.SaveXML(); }), tooDeep);
    EXPECT_EQ(Md5(), merged);
}

// A merge whose source lies inside the destination reads the source as it was: replacing a
// preset that holds the source's own items must not free what the merge still reads.
TEST_F(LoadTest, AMergeFromInsideItsDestinationReadsACopy)
{
    NXmlItem tree;
    presettreetest::Load(tree, "<Root><preset name=\"x\"><preset name=\"x\" v=\"1\"/><preset name=\"y\" v=\"2\"/>"
                               "</preset></Root>");
    // The source of the merge is itself the preset that its first item, also named x, will
    // replace. It is therefore not used after the call; the results are read through the tree.
    NXmlItem& x = *tree.children.first;
    EXPECT_EQ(NPresetManager::Merge(tree, x, -1, 1, 0, 0), 2);
    EXPECT_EQ(presettreetest::Outline(tree), "x y");
    // The outer x never had a v, so the value 1 can only come from the item inside it.
    EXPECT_EQ(Utf8(tree.children.first->GetAttribute("v", NStringT<60>())), "1");
    EXPECT_EQ(Utf8(tree.children.first->next->GetAttribute("v", NStringT<60>())), "2");
}
} // namespace presetloadtest

namespace presetloadtest
{
// Breaks the nth packed body (from 1) of a store file: the byte after its zlib header becomes
// a reserved block type, so inflating it fails.
void BreakBody(std::string const& store, int nth)
{
    std::vector<unsigned char> bytes = tooltest::ReadFile(store);
    int found = 0;
    // The count goes up only where both header bytes match, since && stops before it otherwise.
    // The bound keeps the write to the third byte inside the file.
    for (size_t i = 0; i + 2 < bytes.size(); ++i)
        if (bytes[i] == 0x78 && bytes[i + 1] == 0xDA && ++found == nth)
        {
            // The lowest three bits of 0xFF are the last-block flag and block type 3, which
            // deflate does not define. The file keeps its length and the header stays valid, so
            // only the inflating fails.
            bytes[i + 2] = 0xFF;
            break;
        }
    // Leaves this helper before the file is written when there are fewer bodies than asked for. It
    // returns from the helper only; the calling test goes on, marked as failed.
    ASSERT_EQ(found, nth);
    tooltest::WriteFile(store, bytes);
}

// A preset that cannot be read still becomes the current one: the next step goes past it, and
// the others load as before.
TEST_F(LoadTest, SteppingAndRandomChoiceGetPastAPresetWhoseBodyDoesNotInflate)
{
    WriteStore(kThree);
    manager.LoadXML(); // packs A, B and C into the file
    BreakBody(Store(), 2);
    // Drops the tree read before the change, which still has a readable B.
    Rebind();
    manager.State.CurrentPresetID = NStringT<60>("A");
    owner.loadedNames.clear();
    // The state moves to B although the load throws. If it stayed at A, each further step forward
    // would run into B again and C could not be reached by stepping.
    EXPECT_THROW(manager.LoadNextPreset(window, 1), NException);
    EXPECT_EQ(Utf8(manager.State.CurrentPresetID), "B");
    EXPECT_EQ(Utf8(manager.State.CurrentPresetName), "B");
    EXPECT_TRUE(manager.LoadNextPreset(window, 1));
    EXPECT_EQ(Utf8(manager.State.CurrentPresetID), "C");
    EXPECT_THROW(manager.LoadNextPreset(window, -1), NException) << "back onto the broken one";
    EXPECT_EQ(Utf8(manager.State.CurrentPresetID), "B");
    EXPECT_TRUE(manager.LoadNextPreset(window, -1));
    // B is missing here because its body fails before the owner is called.
    EXPECT_EQ(owner.loadedNames, (std::vector<std::string>{"C", "A"}));

    // The first draw of the seed picks B, the second index of three.
    auto const firstDraw = [](uint64_t seed) {
        uint64_t const next = (seed * 0x5DEECE66DULL + 11) & ((uint64_t(1) << 48) - 1);
        return uint32_t(next >> 16);
    };
    uint64_t seed = 1;
    // Ends at seed 1: its draw is 384748, and 384748 % 3 = 1.
    while (firstDraw(seed) % 3 != 1)
        ++seed;
    // Anything but B has to be current, or the draw of B would be rejected as the current preset
    // and repeated.
    manager.State.CurrentPresetID = NStringT<60>("A");
    NRandT<NRandBase, unsigned int>::Global.SetSeed(seed);
    EXPECT_THROW(manager.SelectRandomPreset(window), NException);
    EXPECT_EQ(Utf8(manager.State.CurrentPresetID), "B");
    owner.loadedNames.clear();
    EXPECT_TRUE(manager.LoadNextPreset(window, 1));
    EXPECT_EQ(owner.loadedNames, std::vector<std::string>{"C"});
}

// Packing leaves the integer 0 outside where a preset had an exchange index; replacing the
// preset keeps the real one from inside the body, and the outer one when the body is broken.
TEST_F(LoadTest, ReplacingAPackedPresetKeepsItsExchangeIndex)
{
    for (bool const broken : {false, true})
    {
        SCOPED_TRACE(broken ? "body does not inflate" : "body inflates");
        WriteStore("<preset name=\"X\" info=\"i\" Favourite=\"1\" ExchangeIndex=\"7\" v=\"old\"/>");
        Rebind();
        manager.LoadXML();
        if (broken)
        {
            // There is a body to change only after LoadXML() has packed the text store. The second
            // rebinding then makes the manager read the changed file instead of using its intact
            // tree.
            BreakBody(Store(), 1);
            Rebind();
        }
        manager.State.CurrentPresetID = NStringT<60>("X");
        owner.value = NStringT<60>("new");
        // Has to succeed even when the old body cannot be read: the new settings come from the
        // owner, and the old body is wanted only for its exchange index.
        ASSERT_TRUE(manager.ReplaceCurrentPreset(window, 0));
        NXmlItem reread = Reread();
        NXmlItem* const preset = Child(reread, "name", "X");
        ASSERT_NE(preset, nullptr);
        EXPECT_EQ(Attribute(*preset, "ExchangeIndex"), "0") << "outside, as packed";
        EXPECT_EQ(Attribute(*preset, "Favourite"), "1");
        EXPECT_EQ(Attribute(*preset, "info"), "i");
        NXmlItem body = Body(*preset);
        EXPECT_EQ(Attribute(body, "v"), "new");
        EXPECT_EQ(Attribute(body, "ExchangeIndex"), broken ? "0" : "7");
    }
}

// The naming dialog is modal: another instance may save the store meanwhile and the tree be
// read again. The named preset still joins the tree as it is after the dialog.
TEST_F(LoadTest, AddingSurvivesTheTreeBeingReadAgainWhileTheDialogIsOpen)
{
    WriteStore("<preset name=\"Old\" v=\"o\"/>");
    manager.LoadXML();
    dialog::answers = {"=Deep|low"};
    // Runs from inside Answer(), while AddPreset() is still waiting. After the LoadXML() here, any
    // item or position that AddPreset() took from the tree earlier is out of date.
    dialog::whileOpen = [this] {
        presettest::TestOwner other;
        NPresetManager second;
        second.Initialize(other, NStringT<60>("Tests"), nullptr, Text(Store()));
        // Adds by name, which opens no dialog and so does not enter Answer() a second time.
        second.AddNamedPreset(*window, NStringT<60>("Elsewhere"), 0, 1);
        manager.LoadXML();
        EXPECT_EQ(Outline(manager.Root), "Old Elsewhere") << "the tree was read again, without the new item";
    };
    NEditTextDialog::answer = &dialog::Answer;
    wm.system.modalBody = [](NControl& box) { box.EndModal(NModalValue::kOk); };
    owner.value = NStringT<60>("deep");
    manager.AddPreset(*window, NStringT<60>());
    NEditTextDialog::answer = nullptr;
    // Cleared before the dialog is opened again, as it would add another "Elsewhere". The variable
    // is global and the function captures this fixture, so it must not remain for later tests
    // either.
    dialog::whileOpen = nullptr;
    // Deep comes after Elsewhere, so it was appended to the tree read during the dialog, and
    // saving it has not overwritten the other manager's preset.
    EXPECT_EQ(Outline(manager.Root), "Old Elsewhere Deep");
    NXmlItem reread = Reread();
    EXPECT_EQ(Outline(reread), "Old Elsewhere Deep");
    NXmlItem* const preset = Child(reread, "name", "Deep");
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(Attribute(*preset, "info"), "low");
    NXmlItem body = Body(*preset);
    EXPECT_EQ(Attribute(body, "v"), "deep");

    // Cancelled: nothing is written and no item is left in the tree.
    std::string const before = Md5();
    dialog::answers = {""};
    NEditTextDialog::answer = &dialog::Answer;
    manager.AddPreset(*window, NStringT<60>());
    NEditTextDialog::answer = nullptr;
    EXPECT_EQ(Md5(), before);
    EXPECT_EQ(Outline(manager.Root), "Old Elsewhere Deep");
}
} // namespace presetloadtest
