#include <string>
#include <vector>

#include "gui/core/NWindowManager.h"
#include "tests/gui/presets/NPresetTestSupport.h"
#include "tests/gui/presets/NPresetTreeTestSupport.h"

// Preset identity: the navigation list, path and index IDs and their lookup, the content ID and
// the exchange index, through the manager's operations with the store registered.

namespace presetidentitytest
{
using presettest::PresetStoreTest;
using presettreetest::Load;
using presettreetest::Names;

// Folders in document order b, Randomizer, ä, A, a, Randomizer Multi, Odd~Folder, randomizer; a
// "Randomizer" below b; two presets named Twin; a nameless preset at position 3.
char const* const kTree = R"(<Testpresets>
  <preset name="Top" v="1"/>
  <preset name="Twin" v="1"/>
  <preset name="Twin" v="2"/>
  <preset v="nameless"/>
  <Directory Name="b"><preset name="inB"/><Directory Name="Randomizer"><preset name="nestedR"/></Directory></Directory>
  <Directory Name="Randomizer"><preset name="r1"/></Directory>
  <Directory Name="ä"><preset name="inÄ"/></Directory>
  <Directory Name="A"><preset name="inA"/><Directory Name="Sub"><preset name="Deep"/></Directory></Directory>
  <Directory Name="a"><preset name="ina"/></Directory>
  <Directory Name="Randomizer Multi"><preset name="r2"/></Directory>
  <Directory Name="Odd~Folder"><preset name="Lost"/></Directory>
  <Directory Name="randomizer"><preset name="r3"/></Directory>
</Testpresets>)";

std::vector<std::string> const kStepping = {"Top",  "Twin", "Twin", "-",       "inÄ",  "inA",
                                            "Deep", "ina",  "inB",  "nestedR", "Lost", "r3"};
std::vector<std::string> const kEverything = {"Top", "Twin", "Twin",    "-",    "inÄ", "inA", "Deep",
                                              "ina", "inB",  "nestedR", "Lost", "r1",  "r3",  "r2"};

// Puts the window manager's secret switch back as it was.
struct SecretFeatures
{
    explicit SecretFeatures(bool on) : saved(NWindowSwitches::EnableSecretFeatures)
    {
        NWindowSwitches::EnableSecretFeatures = on;
    }
    ~SecretFeatures() { NWindowSwitches::EnableSecretFeatures = saved; }
    bool saved;
};

class PresetIdentityTest : public PresetStoreTest
{
protected:
    void SetUp() override
    {
        PresetStoreTest::SetUp();
        Load(tree, kTree);
    }
    NPointerList<NXmlItem, 0> List(bool hideSpecial)
    {
        NPointerList<NXmlItem, 0> list;
        manager.GetPresetList(tree, list, hideSpecial ? 1 : 0);
        return list;
    }

    NPresetManager manager;
    NXmlItem tree;
};

// Own presets first, then sub-folders by name ignoring case and diacritics, equal names in
// document order (ä, A, a before b); the randomiser's folders hidden only at the start folder
// and only by their exact names, unless the secret features are on.
TEST_F(PresetIdentityTest, NavigationListOrderAndHiddenFolders)
{
    struct Case
    {
        char const* name;
        bool hideSpecial;
        bool secret;
        std::vector<std::string> expected;
    };
    Case const cases[] = {
        {"stepping hides the randomiser folders", true, false, kStepping},
        {"replacing sees every folder", false, false, kEverything},
        {"secret features show them to stepping", true, true, kEverything},
        {"secret features change nothing without hiding", false, true, kEverything},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        SecretFeatures secret(c.secret);
        EXPECT_EQ(Names(List(c.hideSpecial)), c.expected);
    }

    // Hiding applies to the children of the folder the walk starts at, wherever that is; the list
    // appends to what the caller already holds.
    NPointerList<NXmlItem, 0> list;
    manager.GetPresetList(*presettreetest::Child(tree, "Name", "b"), list, 1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"inB"}));
    manager.GetPresetList(*presettreetest::Child(tree, "Name", "b"), list, 0);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"inB", "inB", "nestedR"}));
}

// Every ID form against the stepping list (12 presets) or the replacing list (14).
TEST_F(PresetIdentityTest, LookupByID)
{
    struct Case
    {
        char const* id;
        bool hideSpecial;
        int expected;
    };
    Case const cases[] = {
        {"Top", true, 0},
        {"Twin", true, 1}, // two presets with one name: the first
        {"A~inA", true, 5},
        {"A~Sub~Deep", true, 6},
        {"a~ina", true, 7},
        {"a~inA", true, -1}, // folders match exactly: a is not A
        {"top", true, -1},   // so do presets
        {"ä~inÄ", true, 4},
        {"b~Randomizer~nestedR", true, 9},
        {"Randomizer~r1", true, -1}, // in the tree, not in the stepping list
        {"Randomizer~r1", false, 11},
        {"Randomizer Multi~r2", false, 13},
        {"Odd~Folder~Lost", true, -1}, // a "~" in a stored folder name
        {"A~Sub", true, -1},
        {"A~Sub~Deep~", true, -1},
        {"Missing~Deep", true, -1},
        {"", true, -1},
        {"~3", true, 3},
        {"~", true, 0},
        {"~-", true, 0},
        {"~2abc", true, 2},
        {"~11", true, 11},
        {"~12", true, -1},
        {"~13", false, 13},
        {"~-1", true, -1},
        {"~-4294967295", true, -1}, // a 32-bit negation would give 1
        {"~4294967296", true, -1},  // 32-bit wrap to 0
        {"~4294967297", true, -1},  // 32-bit wrap to 1
        {"~99999999999", true, -1},
        {"~18446744073709551617", true, -1}, // 64-bit wrap to 1
        {"~00000000000000000000000000000002", true, 2},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.id);
        NPointerList<NXmlItem, 0> list = List(c.hideSpecial);
        EXPECT_EQ(manager.GetPresetIndexByID(tree, list, Text(c.id)), c.expected);
    }

    NXmlItem empty;
    NPointerList<NXmlItem, 0> none;
    manager.GetPresetList(empty, none, 1);
    EXPECT_EQ(manager.GetPresetIndexByID(empty, none, Text("~")), -1);
    EXPECT_EQ(manager.GetPresetIndexByID(empty, none, Text("~0")), -1);
}

// Every preset's ID, and where that ID leads back to.
TEST_F(PresetIdentityTest, IDsOfTheListResolve)
{
    struct Case
    {
        char const* id;
        int resolves;
    };
    Case const expected[] = {
        {"Top", 0},
        {"Twin", 1},
        {"Twin", 1}, // the second Twin can never be current
        {"~3", 3},
        {"ä~inÄ", 4},
        {"A~inA", 5},
        {"A~Sub~Deep", 6},
        {"a~ina", 7},
        {"b~inB", 8},
        {"b~Randomizer~nestedR", 9},
        {"Odd~Folder~Lost", -1}, // stored as it is, but its ID cannot resolve
        {"randomizer~r3", 11},
    };
    NPointerList<NXmlItem, 0> list = List(true);
    ASSERT_EQ(list.GetCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < list.GetCount(); ++i)
    {
        SCOPED_TRACE(i);
        NStringT<60> const id = manager.GetPresetID(*list[i], list);
        EXPECT_EQ(Utf8(id), expected[i].id);
        EXPECT_EQ(manager.GetPresetIndexByID(tree, list, id), expected[i].resolves);
    }

    // Presets outside the list: a named one keeps its path, a nameless one is "~-1".
    NXmlItem* const r1 = presettreetest::Child(*presettreetest::Child(tree, "Name", "Randomizer"), "name", "r1");
    EXPECT_EQ(Utf8(manager.GetPresetID(*r1, list)), "Randomizer~r1");
    NXmlItem* const nameless = list[3];
    NPointerList<NXmlItem, 0> other;
    EXPECT_EQ(Utf8(manager.GetPresetID(*nameless, other)), "~-1");
    // The separator argument plays no part.
    EXPECT_EQ(Utf8(manager.GetPresetIDBase(*list[6], NChar('/'))), "A~Sub~Deep");
    EXPECT_EQ(Utf8(manager.GetPresetIDBase(*nameless, NChar('/'))), "");
}

// A chain of folders far deeper than any file can hold lists without running out of stack.
TEST_F(PresetIdentityTest, DeepChainOfFolders)
{
    int const depth = 50000;
    NXmlItem top;
    NXmlItem* at = &top;
    for (int i = 0; i < depth; ++i)
    {
        auto* const preset = new NXmlItem;
        preset->name = NStringT<60>("preset");
        preset->SetAttribute("name", NVariant(NStringT<60>::Format("p{0}").arg(static_cast<long long>(i))));
        preset->parent = at;
        at->children.Append(preset);
        auto* const folder = new NXmlItem;
        folder->name = NStringT<60>("Directory");
        folder->SetAttribute("Name", NVariant(NStringT<60>("d")));
        folder->parent = at;
        at->children.Append(folder);
        at = folder;
    }
    NPointerList<NXmlItem, 0> list;
    manager.GetPresetList(top, list, 1);
    ASSERT_EQ(list.GetCount(), depth);
    EXPECT_EQ(Utf8(list[depth - 1]->GetAttribute("name", NStringT<60>())), "p49999");
    EXPECT_EQ(manager.GetPresetIndexByID(top, list, Text("d~d~p2")), 2);
}

// The content ID: the outer attributes but "ExchangeIndex" (in any case), or the packed body's
// text; GetPresetName prefers the name.
TEST_F(PresetIdentityTest, ContentIDAndName)
{
    struct Case
    {
        char const* name;
        char const* xml;
        char const* contentID;
        char const* presetName;
    };
    Case const cases[] = {
        {"exchange index left out", R"(<preset name="x" v="1" ExchangeIndex="5"/>)", "name=x;v=1;", "x"},
        {"in stored order, any case", R"(<preset v="1" exchangeindex="2" n="3"/>)", "v=1;n=3;", "v=1;n=3;"},
        {"no attributes", "<preset/>", "", ""},
        {"a value not marked packed", R"(<preset name="x" compressed="0">body</preset>)", "name=x;compressed=0;", "x"},
        {"marked packed without a value", R"(<preset compressed="1"/>)", "compressed=1;", "compressed=1;"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NXmlItem preset;
        Load(preset, c.xml);
        EXPECT_EQ(Utf8(manager.GetPresetIDFromAttributes(preset)), c.contentID);
        EXPECT_EQ(Utf8(manager.GetPresetName(preset)), c.presetName);
    }

    // Numbers are written as their text.
    NXmlItem favourite;
    favourite.name = NStringT<60>("preset");
    favourite.SetAttribute("Favourite", NVariant(static_cast<int8_t>(1)));
    favourite.SetAttribute("n", NVariant(static_cast<int32_t>(-12)));
    EXPECT_EQ(Utf8(manager.GetPresetName(favourite)), "Favourite=1;n=-12;");
}

// Structured content cannot be keyed: the merge's error, unless a name is there to use.
TEST_F(PresetIdentityTest, PresetsWithChildItemsHaveNoContentID)
{
    NXmlItem named, nameless;
    Load(named, R"(<preset name="x"><curve/></preset>)");
    Load(nameless, R"(<preset v="1"><curve/></preset>)");
    tooltest::ExpectError([&] { manager.GetPresetIDFromAttributes(named); }, "Cannot merge presets without names.", 0);
    tooltest::ExpectError([&] { manager.GetPresetName(nameless); }, "Cannot merge presets without names.", 0);
    EXPECT_EQ(Utf8(manager.GetPresetName(named)), "x");
}

// A packed preset's content ID is "$" and the Base64 (63 written as '-') of its compressed body:
// Python's base64 and zlib give back the plain NBX document of the whole preset.
TEST_F(PresetIdentityTest, PackedContentIDIsTheBodyAsBase64)
{
    NXmlItem preset;
    Load(preset, R"(<preset name="Pad" info="warm" v="7" ExchangeIndex="3"><curve x="1"/></preset>)");
    std::string const body = presettreetest::PlainNBX(preset);
    presettreetest::Pack(preset);

    std::string const id = Utf8(manager.GetPresetIDFromAttributes(preset));
    ASSERT_GT(id.size(), 1u);
    EXPECT_EQ(id[0], '$');
    EXPECT_EQ(Utf8(manager.GetPresetName(preset)), "Pad");

    tooltest::ToolResult const r =
        tooltest::RunPython("import sys, base64, zlib\n"
                            "text = sys.argv[1][1:].encode()\n"
                            "body = zlib.decompress(base64.b64decode(text, altchars=b'+-'))\n"
                            "sys.stdout.buffer.write(body)\n",
                            {id});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.output, body);

    // The outer exchange index plays no part; another body does.
    NXmlItem restamped(preset);
    restamped.SetAttribute("ExchangeIndex", NVariant(NStringT<60>("9")));
    EXPECT_EQ(Utf8(manager.GetPresetIDFromAttributes(restamped)), id);
    NXmlItem other;
    Load(other, R"(<preset name="Pad" info="warm" v="8" ExchangeIndex="3"><curve x="1"/></preset>)");
    presettreetest::Pack(other);
    EXPECT_NE(Utf8(manager.GetPresetIDFromAttributes(other)), id);
    // Nameless and packed: the name is the content ID.
    other.DeleteAttribute("name");
    EXPECT_EQ(manager.GetPresetName(other).GetCharacter(0), NChar('$'));
}

// The exchange index goes on presets of the folder and of its folders, never on presets inside
// other items or inside presets; kept where present unless overwriting.
TEST_F(PresetIdentityTest, SetExchangeIndex)
{
    char const* const xml = R"(<r>
      <preset name="a"/>
      <preset name="b" ExchangeIndex="old"/>
      <Directory Name="F"><preset name="c"/><Directory Name="G"><preset name="d" ExchangeIndex="old"/></Directory></Directory>
      <other><preset name="e"/></other>
      <preset name="p"><preset name="inner"/></preset>
    </r>)";
    struct Case
    {
        char const* name;
        char overwrite;
        int count;
        char const* marks;
    };
    Case const cases[] = {
        {"overwrite", 1, 5, "a:7 b:7 c:7 d:7 e:- p:7 inner:-"},
        {"keep", 0, 3, "a:7 b:old c:7 d:old e:- p:7 inner:-"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NXmlItem folder;
        Load(folder, xml);
        EXPECT_EQ(manager.SetExchangeIndex(folder, c.overwrite, Text("7")), c.count);
        std::string marks;
        NXmlItem::IteratorRecursive walk(folder);
        while (++walk)
        {
            if (!NXmlItem::NamesMatch(walk->name, NStringT<60>("preset")))
                continue;
            std::string const mark = Utf8(walk->GetAttribute("ExchangeIndex", NStringT<60>("-")));
            marks += (marks.empty() ? "" : " ") + Utf8(walk->GetAttribute("name", NStringT<60>())) + ":" + mark;
            if (mark == "7")
            {
                walk->HasAttribute("ExchangeIndex");
                EXPECT_EQ(walk->GetAttribute().GetType(), NVariant::kString);
            }
        }
        EXPECT_EQ(marks, c.marks);
    }
}
} // namespace presetidentitytest
