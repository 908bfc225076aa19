// Custom presets of the product: files under the user's documents, read back by Python's
// XML reader, loaded with their rules, stepped in file order, and names kept inside the
// preset folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "modules/registry/NModules.h"
#include "params/access/NMultiParameter.h"
#include "plugin/core/NAudioPluginInterface.h"
#include "plugin/product/NCustomPlugin.h"
#include "tests/plugin/product/NProductInstance.h"
#include "system/files/NFile.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
namespace fs = std::filesystem;

// The documents folder is fixed once per process: home and the desktop's folder list point
// into a temporary folder before anything asks for it, so the real home is never touched.
std::string const kHome = [] {
    // This runs while the globals are initialised, ahead of the test bodies. The last argument of
    // 1 makes setenv replace a value that is already there.
    std::string const home = tooltest::MakeTempFolder("zn_custom_presets_home");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    return home;
}();

// A file that can't be opened gives an empty string rather than an error, so a caller that needs
// the file has to check for that. Binary mode keeps the bytes as they are on disk.
std::string ReadFile(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The stream is attached to the caller's characters, which stay alive until the function returns;
// the item is what the caller keeps.
NXmlItem ItemFromText(std::string const& text)
{
    NXmlItem item;
    NMemoryStream in;
    in.Attach(const_cast<char*>(text.data()), (long long)text.size());
    item.Load(in);
    return item;
}

// Changes the first match only. When the pattern is absent the test is marked as failed and the
// text comes back unchanged, so a definition that no longer contains the pattern is noticed at
// this point.
std::string Replaced(std::string text, std::string const& from, std::string const& to)
{
    size_t const at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Two modules in place of the default graph. The test with a second preset ID refers to "Delay 1"
// by its full name, so the two must be changed together.
char const kSmallGraph[] = R"(<Zentravesettings><Plugins>
<Plugin X="0" Y="0" Name="Delay" FullName="Delay 1"/>
<Plugin X="0" Y="1" Name="Limiter" FullName="Limiter 1"/>
</Plugins></Zentravesettings>)";

using producttest::ProductPtr;

// The documents hold only pointers to the two items, so the items are static and outlast this
// call. The next call overwrites them with its own text. Initialisation is a separate step after
// construction, and callers get a product that has been through both.
ProductPtr MakeProduct(std::string const& definition)
{
    static NXmlItem definitionItem, graphItem;
    definitionItem = ItemFromText(definition);
    graphItem = ItemFromText(kSmallGraph);
    NCustomPlugin::Documents documents;
    documents.definition = &definitionItem;
    documents.graph = &graphItem;
    NPluginCreateParams params("Zentrave", NStringT<60>());
    ProductPtr p(new NCustomPlugin(params, &documents));
    p->InitializePlugin();
    return p;
}

std::string DefinitionText()
{
    return ReadFile(zntest::SourceFile("resources/definition.xml"));
}

std::string Documents()
{
    return Utf8(NFile::SystemPath::Peek(NFile::SystemPath::Documents));
}

std::string SharedDocuments()
{
    return Utf8(NFile::SystemPath::Peek(NFile::SystemPath::SharedDocuments));
}

// The attributes are pasted in as they stand, so the caller writes valid XML, quotes included.
// Missing parent folders are made first, which lets a test name a nested preset directly.
void WritePreset(std::string const& path, std::string const& attributes)
{
    fs::create_directories(fs::path(path).parent_path());
    tooltest::WriteText(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<preset " + attributes + "/>\n");
}

// Gives each test empty preset folders and a new product made from the definition in the source
// tree, and removes both afterwards. Tests that need another definition assign a new product over
// this one.
class NCustomPluginPresetsTest : public ::testing::Test
{
protected:
    // Done once for the suite, before the first product is built from a graph that names its
    // modules.
    static void SetUpTestSuite() { NRegisterModules(); }

    void SetUp() override
    {
        // Both folders must lie in the temporary ones, else nothing may be written.
        ASSERT_EQ(Documents().rfind(kHome, 0), 0u) << Documents();
        // The runner has to set this variable. It is checked for null before it is used as a
        // string, and the search from position 0 that follows is a "starts with" test.
        char const* const shared = std::getenv("TESSARYN_SHARED_DATA");
        ASSERT_NE(shared, nullptr);
        ASSERT_EQ(SharedDocuments().rfind(shared, 0), 0u) << SharedDocuments();
        Clean();
        product = MakeProduct(DefinitionText());
    }
    // The product goes first, so it no longer exists when its folders are removed.
    void TearDown() override
    {
        product.reset();
        Clean();
    }
    // The error code overload keeps a folder that does not exist from throwing. "BigSound" is the
    // folder made by the test that sets another company.
    static void Clean()
    {
        std::error_code error;
        fs::remove_all(Documents() + "/Tessaryn", error);
        fs::remove_all(Documents() + "/BigSound", error);
        fs::remove_all(SharedDocuments() + "/Tessaryn", error);
    }
    // Spelled out here instead of being asked of the product, so the tests can compare the
    // product's own path with it.
    std::string Folder() const { return Documents() + "/Tessaryn/Zentrave"; }
    NAudioPlugin::NCustomPluginData& Data() { return product->GetData(); }
    // Counts from 0, while the preset file counts from 1: Multi(0) is the attribute 1 and
    // Multi(134) is 135.
    NMultiParameter& Multi(int i) { return *product->multiParameters[i]; }
    // Joins folder and name the way the tables write them, "Pads/Warm", or just "Warm" at the top.
    // The folder is looked up by slot first and by preset ID second; index 0 is the main preset.
    std::string Current()
    {
        std::string const name = Utf8(product->GetCustomPresetName(NStringT<60>()));
        std::string const folder = Utf8(Data().presetFolders[Data().selectedSlot][0]);
        return folder.empty() ? name : folder + "/" + name;
    }

    ProductPtr product;
};

// ---- saving ----

TEST_F(NCustomPluginPresetsTest, SavedFileIsTextXmlThatPythonReadsExactly)
{
    NStringT<60> const main;
    // Keeps the fraction of a growing product, which gives values with many digits: for i = 8 it
    // is 1.111111101, so 0.111111101. Round numbers would not show whether digits are lost in the
    // file.
    for (int i = 0; i < 135; ++i)
        Multi(i).value.SetParameterEdited(std::fmod(0.123456789 * (i + 1), 1.0));
    // Five steps: saved as the nearest step.
    *Multi(4).StepCount.value.value = 5;
    // Five steps lie at 0, 0.25, 0.5, 0.75 and 1, and 0.3 is nearest to 0.25. The last check of
    // this test looks for that text under number 5.
    Multi(4).value.SetParameterEdited(0.3);
    // Left out of presets altogether.
    Multi(9).StorableInPresets = false;
    product->CustomSavePreset(Text("Pads"), Text("Warm"), main);

    std::string const path = Folder() + "/Pads/Warm.preset";
    std::string const text = ReadFile(path);
    ASSERT_FALSE(text.empty()) << path;
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << text.substr(0, 60);
    EXPECT_EQ(Current(), "Pads/Warm");

    // The script prints the root's tag on the first line and then one line per attribute, the
    // number, a blank and the value, with the added prefix taken off again.
    tooltest::ToolResult const r = tooltest::RunPython(R"(
import re, sys, xml.etree.ElementTree as E
text = open(sys.argv[1], 'rb').read().decode('utf-8')
# XML names may not begin with a digit: the numbered attributes get a prefix first.
text = re.sub(r'(\s)([0-9]+)=', r'\1n\2=', text)
root = E.fromstring(text)
print(root.tag)
for k, v in root.attrib.items():
    print(k[1:] if k.startswith('n') else k, v)
)",
                                                       {path});
    ASSERT_EQ(r.status, 0) << r.output;
    // Keyed by number, so the order in which the attributes were written does not matter.
    std::map<int, std::string> read;
    std::string tag;
    size_t pos = 0;
    while (pos < r.output.size())
    {
        size_t end = r.output.find('\n', pos);
        std::string const line = r.output.substr(pos, end - pos);
        // The last line may lack a line break; then the search finds nothing, the rest of the text
        // was taken as the line, and the position jumps to the end to stop the loop.
        pos = end == std::string::npos ? r.output.size() : end + 1;
        if (tag.empty())
        {
            tag = line;
            continue;
        }
        size_t const space = line.find(' ');
        read[std::stoi(line.substr(0, space))] = line.substr(space + 1);
    }
    EXPECT_EQ(tag, "preset");
    EXPECT_EQ(read.size(), 134u) << "135 public macro controls, one not storable in presets";
    // Multi(9), the control left out of presets, would be number 10.
    EXPECT_EQ(read.count(10), 0u);
    for (auto const& [number, value] : read)
    {
        SCOPED_TRACE(number);
        ASSERT_GE(number, 1);
        ASSERT_LE(number, 135);
        // Compared with the quantised value and not the edited one, since a stepped control is
        // saved as its step. The small absolute part of the tolerance keeps the check usable for
        // values near zero.
        double const expected = Multi(number - 1).GetQuantisedRatio();
        // Ten significant digits.
        EXPECT_NEAR(std::stod(value), expected, 1e-10 + 1e-9 * std::fabs(expected)) << value;
        // Counts the digits in front of an exponent. The zero before the decimal point is counted
        // too, so ten significant digits as in 0.1234567891 make eleven.
        size_t digits = 0;
        for (char c : value.substr(0, value.find_first_of("eE")))
            digits += (c >= '0' && c <= '9') ? 1 : 0;
        EXPECT_LE(digits, 11u) << value;
    }
    EXPECT_EQ(read[5], "0.25") << "0.3 of five steps is the step 0.25";
}

TEST_F(NCustomPluginPresetsTest, WithoutAFolderThePresetLiesAtTheTopAndReplacesAnOldFile)
{
    // The odd attribute marks the old file. Were the save to merge or append, the mark would still
    // be found in the text read back.
    WritePreset(Folder() + "/Bright.preset", "x=\"old\"");
    Multi(0).value.SetParameterEdited(0.75);
    product->CustomSavePreset(NStringT<60>(), Text("Bright"), NStringT<60>());
    std::string const text = ReadFile(Folder() + "/Bright.preset");
    EXPECT_EQ(text.find("x=\"old\""), std::string::npos);
    EXPECT_NE(text.find("1=\"0.75\""), std::string::npos) << text;
    EXPECT_EQ(Current(), "Bright");
    // No temporary file stays behind.
    int files = 0;
    // Looks at the top level of the folder, where exactly one regular file, the preset itself, may
    // remain.
    for (auto const& entry : fs::directory_iterator(Folder()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

// ---- loading ----

TEST_F(NCustomPluginPresetsTest, LoadingRestoresValuesDefaultsAndKeepsLockedOnes)
{
    // The control keeps a pointer to this local variable. The product lives on until TearDown, so
    // the pointer is cleared at the end of the test.
    char lockFlag = 1;
    Multi(2).Editor().lockFlagPointer = &lockFlag;
    Multi(2).value.SetParameterEdited(0.6);
    // The default differs from the current 0.9, so falling back to the default can be told from
    // leaving the value alone.
    Multi(1).SetDefaultValue(0.125);
    Multi(1).value.SetParameterEdited(0.9);
    // Starts at 3, so Multi(0) keeps the value the product was made with. The check after the undo
    // relies on that being 0.5.
    for (int i = 3; i < 135; ++i)
        Multi(i).value.SetParameterEdited(0.5);
    // 2 is missing: its default. 3 is locked. 4 is outside 0..1: limited.
    WritePreset(Folder() + "/Pads/Warm.preset", "1=\"0.25\" 3=\"0.1\" 4=\"7\" 5=\"0.0625\"");
    // The load takes no preset name as an argument; it reads folder and name from the data,
    // indexed by slot and then by preset ID.
    Data().presetFolders[0][0] = Text("Pads");
    Data().presetNames[0][0] = Text("Warm");
    int const steps = product->GetUndoStepCount();
    product->CustomLoadPreset(NStringT<60>());

    EXPECT_DOUBLE_EQ(Multi(0).value.GetParameterEdited(), 0.25);
    EXPECT_DOUBLE_EQ(Multi(1).value.GetParameterEdited(), 0.125) << "missing: the default";
    EXPECT_DOUBLE_EQ(Multi(2).value.GetParameterEdited(), 0.6) << "locked: kept";
    EXPECT_DOUBLE_EQ(Multi(3).value.GetParameterEdited(), 1.0);
    EXPECT_DOUBLE_EQ(Multi(4).value.GetParameterEdited(), 0.0625);
    // The first index is the slot and the second the control, so [0][4] holds what the attribute 5
    // gave.
    EXPECT_DOUBLE_EQ(Data().slotValues[0][0], 0.25) << "the selected slot takes the loaded values";
    EXPECT_DOUBLE_EQ(Data().slotValues[0][4], 0.0625);
    EXPECT_EQ(product->GetUndoStepCount(), steps + 2) << "the state before the load and its result";
    // The load recorded the state before it and the state after it, so one undo goes from the
    // second back to the first.
    ASSERT_TRUE(product->Undo());
    EXPECT_DOUBLE_EQ(Multi(0).value.GetParameterEdited(), 0.5) << "the undo step holds the values before";
    Multi(2).Editor().lockFlagPointer = nullptr;
}

// After the values the host hears of every parameter and of the new preset, once.
// The host hears each value the preset changed, once and as a closed gesture, not every
// value the preset holds.
TEST_F(NCustomPluginPresetsTest, LoadingTellsTheHostOfTheValuesAndThePreset)
{
    // Writes the calls down as text in the order they arrive, so one comparison covers the order,
    // the parameter index and the absence of further calls.
    struct Host : NAudioPluginInterface
    {
        void StartAutomation(int index) override { calls.push_back("begin " + std::to_string(index)); }
        void PerformAutomation(int index, double) override { calls.push_back("perform " + std::to_string(index)); }
        void FinishAutomation(int index) override { calls.push_back("end " + std::to_string(index)); }
        void NotifyPresetChanged() override { ++presets; }
        std::vector<std::string> calls;
        int presets = 0;
    } host;
    // Borrowed: the interface would delete a plug-in it still holds.
    host.plugin = product.get();
    product->hostInterface = &host;
    // If the control already stood at 0.25 the load would change nothing, and the expected gesture
    // would never come.
    ASSERT_NE(product->multiParameters[0]->value.GetParameterEdited(), 0.25);
    WritePreset(Folder() + "/Warm.preset", "1=\"0.25\"");
    Data().presetNames[0][0] = Text("Warm");
    product->CustomLoadPreset(NStringT<60>());
    // The host is a local and ends with this body, while the product lasts until TearDown, so the
    // product has to let go of it here.
    product->hostInterface = nullptr;
    host.plugin = nullptr;
    EXPECT_EQ(host.presets, 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"begin 0", "perform 0", "end 0"}));
}

TEST_F(NCustomPluginPresetsTest, AFileThatDoesNotLoadChangesNothing)
{
    // Null bytes mean that no file is written, which is the missing case; an empty string writes a
    // file of length zero.
    struct Case
    {
        char const* name;
        char const* bytes;
    } const cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"broken", "<?xml version=\"1.0\"?><preset 1=\"0.3\""},
        {"binary", "\x01\x02\x03\xff\xfe"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string const path = Folder() + "/" + c.name + ".preset";
        if (c.bytes != nullptr)
        {
            fs::create_directories(Folder());
            tooltest::WriteText(path, c.bytes);
        }
        Multi(0).value.SetParameterEdited(0.5);
        Data().presetNames[0][0] = Text(c.name);
        // Counted after the value has been set, so that the comparison covers the failed load
        // alone.
        int const steps = product->GetUndoStepCount();
        EXPECT_THROW(product->CustomLoadPreset(NStringT<60>()), NException);
        EXPECT_DOUBLE_EQ(Multi(0).value.GetParameterEdited(), 0.5);
        EXPECT_EQ(product->GetUndoStepCount(), steps) << "no undo step for a file that did not load";
    }
}

// The main preset records the other IDs' current presets under their letters-only names; a
// record naming a path outside the folder leaves that ID at "INIT".
TEST_F(NCustomPluginPresetsTest, PresetsRecordOfTheOtherIds)
{
    // Adds a second preset ID in front of an existing menu entry. It takes index 1 in the data,
    // and its name "Mix FX" loses the blank to become the element MixFX.
    product = MakeProduct(Replaced(DefinitionText(), "<menu target=\"7\"/>",
                                   "<presetid name=\"Mix FX\" Modules=\"Delay 1\">3,4</presetid><menu target=\"7\"/>"));
    // The lines below use index 1, so the second ID has to exist before they run.
    ASSERT_EQ(Data().presetIDs.GetCount(), 2);
    Data().presetFolders[0][1] = Text("Verbs");
    Data().presetNames[0][1] = Text("Hall");
    product->CustomSavePreset(NStringT<60>(), Text("Top"), NStringT<60>());
    std::string const text = ReadFile(Folder() + "/Top.preset");
    NXmlItem saved = ItemFromText(text);
    NXmlItem* const presets = saved.GetExistingSubItem(Text("Presets"));
    ASSERT_NE(presets, nullptr) << text;
    // The record keeps the preset's name in an attribute and its folder as the element's own text.
    NXmlItem* const record = presets->GetExistingSubItem(Text("MixFX"));
    ASSERT_NE(record, nullptr) << text;
    EXPECT_EQ(Utf8(record->GetAttribute(NStringAndHashT<24>(Text("name")), NStringT<60>())), "Hall");
    EXPECT_EQ(Utf8(record->value.GetString()), "Verbs");

    // The record is what goes inside the Presets element, followed by the folder and name expected
    // after loading. A bad part takes the good one with it: "Room" in "../.." ends as INIT with no
    // folder. An empty name, however, keeps the folder.
    struct Case
    {
        char const* record;
        char const* folder;
        char const* name;
    } const cases[] = {
        {"<MixFX name=\"Room\">Small</MixFX>", "Small", "Room"},
        {"<MixFX name=\"\">Small</MixFX>", "Small", "INIT"},
        {"", "", "INIT"},
        {"<MixFX name=\"../../../etc/passwd\"/>", "", "INIT"},
        {"<MixFX name=\"Room\">../..</MixFX>", "", "INIT"},
        {"<MixFX name=\"Room\">/tmp</MixFX>", "", "INIT"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.record);
        // A value that none of the cases expects, so a load that left the old entry in place would
        // fail the check.
        Data().presetFolders[0][1] = Text("Before");
        Data().presetNames[0][1] = Text("Before");
        // Top is still the main preset's current name from the save above, so the load picks up
        // this rewritten file.
        tooltest::WriteText(Folder() + "/Top.preset",
                            std::string("<?xml version=\"1.0\"?><preset 1=\"0.5\"><Presets>") + c.record +
                                "</Presets></preset>");
        product->CustomLoadPreset(NStringT<60>());
        EXPECT_EQ(Utf8(Data().presetFolders[0][1]), c.folder);
        EXPECT_EQ(Utf8(Data().presetNames[0][1]), c.name);
    }
}

// ---- stepping ----

TEST_F(NCustomPluginPresetsTest, SteppingOrderTable)
{
    // Written out of order on purpose. "@Mix/y", "B@c" and the text file do not appear in the
    // steps below, as stepping passes over names with an @ and files that are not presets. Files
    // at the top come before those in folders.
    for (char const* file : {"Preset 10", "Preset 2", "Zed/Deep/z", "A/x", "@Mix/y", "B@c", "A/Preset 1"})
        WritePreset(Folder() + "/" + file + ".preset", "1=\"0.5\"");
    tooltest::WriteText(Folder() + "/notes.txt", "not a preset");
    // The rows build on one another, each starting from the preset the row before selected, so
    // they can't be reordered or run alone.
    struct Step
    {
        int step;
        char const* expected;
    } const steps[] = {
        {+1, "Preset 2"},                                                      // from INIT: the first file
        {+1, "Preset 10"},                                                     // digit runs by value
        {+1, "A/Preset 1"}, {+1, "A/x"}, {+1, "Zed/Deep/z"}, {+1, "Preset 2"}, // wraps
        {-1, "Zed/Deep/z"},                                                    // wraps backwards
        {-1, "A/x"},
    };
    EXPECT_EQ(Current(), "INIT");
    for (Step const& s : steps)
    {
        SCOPED_TRACE(s.expected);
        product->CustomLoadPresetPrevNext(s.step, NStringT<60>());
        EXPECT_EQ(Current(), s.expected);
    }
}

TEST_F(NCustomPluginPresetsTest, PreviousFromInitAlsoStartsAtTheFirstFileAndAnEmptyFolderDoesNothing)
{
    product->CustomLoadPresetPrevNext(-1, NStringT<60>());
    EXPECT_EQ(Current(), "INIT");
    // The file b is written before a, so getting "a" shows the order comes from the names.
    // Stepping back from INIT gives the first file and does not wrap to the last one.
    WritePreset(Folder() + "/b.preset", "");
    WritePreset(Folder() + "/a.preset", "");
    product->CustomLoadPresetPrevNext(-1, NStringT<60>());
    EXPECT_EQ(Current(), "a");
}

// ---- folders ----

TEST_F(NCustomPluginPresetsTest, FirstUseCopiesTheSharedFolderOnce)
{
    std::string const shared = SharedDocuments() + "/Tessaryn/Zentrave";
    WritePreset(shared + "/Factory.preset", "1=\"0.5\"");
    WritePreset(shared + "/Leads/Saw.preset", "1=\"0.5\"");
    // Asking for the path is what triggers the copy, nested folders included. The returned path
    // has no slash at the end.
    std::string const path = Utf8(product->GetCustomPresetsPath(NStringT<60>(), 0));
    EXPECT_EQ(path, Folder());
    EXPECT_TRUE(fs::is_regular_file(Folder() + "/Factory.preset"));
    EXPECT_TRUE(fs::is_regular_file(Folder() + "/Leads/Saw.preset"));
    WritePreset(shared + "/Later.preset", "");
    // The result is ignored; the call is made only for its possible side effect, since the user's
    // folder exists by now.
    product->GetCustomPresetsPath(NStringT<60>(), 0);
    EXPECT_FALSE(fs::exists(Folder() + "/Later.preset")) << "copied only the first time";
}

TEST_F(NCustomPluginPresetsTest, TheCompanyWordLosesItsBlanks)
{
    // The attribute goes in right after the tag's name, and a new product is needed for it to be
    // read.
    product = MakeProduct(Replaced(DefinitionText(), "<plugin ", "<plugin company=\"Big Sound\" "));
    EXPECT_EQ(Utf8(product->GetCustomPresetsPath(NStringT<60>(), 0)), Documents() + "/BigSound/Zentrave");
    // The folder exists although nothing was shared under this company, so asking for the path
    // creates it even when there is nothing to copy.
    EXPECT_TRUE(fs::is_directory(Documents() + "/BigSound/Zentrave"));
}

TEST_F(NCustomPluginPresetsTest, ShowPresetFoldersFollowsTheDefinition)
{
    // Without the attribute the definition gives 0; the new product below is made from the same
    // text with the attribute added.
    EXPECT_EQ(Data().IsShowPresetFolders(), 0);
    product = MakeProduct(Replaced(DefinitionText(), "<plugin ", "<plugin presetfoldersshow=\"1\" "));
    EXPECT_EQ(Data().IsShowPresetFolders(), 1);
}

// ---- names that would leave the folder ----

TEST_F(NCustomPluginPresetsTest, PathSafetyTable)
{
    // A folder may have several levels, a name only one. Dots are refused when they are the whole
    // part, so "Warm.v2" passes and ".." does not. An empty folder stands for the top, but an
    // empty part, as in "Pads//Soft" or "Pads/", is refused.
    struct Case
    {
        char const* folder;
        char const* name;
        bool accepted;
    } const cases[] = {
        {"", "Warm", true},
        {"Pads", "Warm", true},
        {"Pads/Soft", "Warm", true},
        {"", "Warm.v2", true},
        {"", "..", false},
        {"", ".", false},
        {"", "", false},
        {"", "../Warm", false},
        {"", "a/b", false},
        {"", "a\\b", false},
        {"", "/etc/passwd", false},
        {"", "~root", false},
        {"..", "Warm", false},
        {"Pads/..", "Warm", false},
        {"/tmp", "Warm", false},
        {"Pads//Soft", "Warm", false},
        {"Pads/", "Warm", false},
        {"..\\..", "Warm", false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.folder) + " | " + c.name);
        if (c.accepted)
        {
            // The path is asked for first and the save done second, which ties the file on disk to
            // the path the product announces.
            std::string const path =
                Utf8(product->GetCustomPresetFileName(Text(c.folder), Text(c.name), NStringT<60>()));
            EXPECT_EQ(path.rfind(Folder() + "/", 0), 0u) << path;
            product->CustomSavePreset(Text(c.folder), Text(c.name), NStringT<60>());
            EXPECT_TRUE(fs::is_regular_file(path));
        }
        else
        {
            // The save is checked as well as the path, so a bad name is refused by both ways in.
            EXPECT_THROW(product->GetCustomPresetFileName(Text(c.folder), Text(c.name), NStringT<60>()), NException);
            EXPECT_THROW(product->CustomSavePreset(Text(c.folder), Text(c.name), NStringT<60>()), NException);
        }
    }
    // A NUL inside a name.
    NStringT<60> withNul("ab");
    // Appended as a counted character, because a C string literal would end at the NUL. A system
    // path ends there too, so "ab", NUL, "c" would otherwise name the file "ab".
    withNul.AppendCharacters(NChar(uint16_t(0)), 1);
    withNul << "c";
    EXPECT_THROW(product->GetCustomPresetFileName(NStringT<60>(), withNul, NStringT<60>()), NException);
    // Nothing was written outside the product's folder.
    for (auto const& entry : fs::recursive_directory_iterator(kHome))
    {
        // Folders are passed over, since the parents of the preset folder necessarily lie outside
        // it.
        if (entry.is_regular_file())
        {
            EXPECT_EQ(entry.path().string().rfind(Folder() + "/", 0), 0u) << entry.path();
        }
    }
}

TEST_F(NCustomPluginPresetsTest, AStateNamingABadPathKeepsInit)
{
    // The second row has a harmless name in a bad folder. The folder must be dropped too, or the
    // current preset would read "../../INIT" instead of "INIT".
    struct Case
    {
        char const* folder;
        char const* name;
    } const cases[] = {{"", "../../../etc/passwd"}, {"../..", "Warm"}, {"/etc", "passwd"}, {"", ".."}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.folder) + " | " + c.name);
        // Built by hand to stand for a saved state whose two attributes have been given these
        // values.
        NXmlItem state;
        state.SetAttribute(NStringAndHashT<24>(NStringT<60>("PresetFolderA")), NVariant(Text(c.folder)));
        state.SetAttribute(NStringAndHashT<24>(NStringT<60>("PresetNameA")), NVariant(Text(c.name)));
        NXmlStore load(&state, 0);
        // Loading the state does not throw on a bad path; it falls back to INIT and carries on.
        // The exception comes only when a preset is then loaded by that name, as the folder holds
        // no INIT file.
        product->Store(load);
        EXPECT_EQ(Current(), "INIT");
        EXPECT_THROW(product->CustomLoadPreset(NStringT<60>()), NException) << "INIT names no file here";
    }
}
} // namespace
