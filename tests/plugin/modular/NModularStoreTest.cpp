/*
 * Builds module grids, saves them to item trees, loads such trees into other grids, and checks
 * both the stored items and the cells that come back. Some tests get their tree by saving a grid;
 * others write it by hand with AddPlugin, so that it can hold values the load has to correct. The
 * helpers turn items into lists of names or into bytes, which lets a whole item be compared in one
 * check. Messages recorded during a load are shared state that the test clears itself.
 */
#include <string>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "system/module/NMessageBox.h"
#include "tests/plugin/modular/NModularTestSupport.h"

namespace
{
class NModularStoreTest : public NPluginTest
{
};

// Follows the linked list in its stored order, so comparing the result with a list checks the
// order of the attributes as well as their presence.
std::vector<std::string> AttributeNames(NXmlItem const& item)
{
    std::vector<std::string> names;
    for (NAttribute* a = item.attributes.first; a != nullptr; a = a->next)
        names.push_back(NTestText(a->name.GetString()));
    return names;
}

std::vector<std::string> ChildNames(NXmlItem const& item)
{
    std::vector<std::string> names;
    for (NXmlItem* c = item.children.first; c != nullptr; c = c->next)
        names.push_back(NTestText(c->name));
    return names;
}

NXmlItem& AddPlugin(NXmlItem& document, std::vector<std::pair<char const*, NVariant>> const& attributes)
{
    // The item is asked for under a temporary name and renamed at once. A second call therefore
    // does not find the first item again but adds another, which the tests with several modules
    // need.
    NXmlItem* const plugin = document.GetSubItem("Plugins")->GetSubItem("\x02");
    plugin->name = "Plugin";
    for (auto const& [key, value] : attributes)
        NTestSetAttribute(*plugin, key, value);
    return *plugin;
}

// Stands outside the tests because RecordShown is a plain function with no object to write to. It
// keeps its contents until it is cleared.
std::vector<std::string> shownMessages;
void RecordShown(NStringT<60> const& text) { shownMessages.push_back(NTestText(text)); }

std::vector<uint8_t> Bytes(NXmlItem const& item)
{
    NMemoryStream stream;
    item.SaveNBX(stream, 0);
    std::vector<uint8_t> bytes(size_t(stream.GetSize()));
    stream.Seek(0, NStream::FromBeginning);
    stream.Read(bytes.data(), int(bytes.size()));
    return bytes;
}

// A module in column 0 needs just four attributes; one in column 3 also differs in its line masks
// and output index, so three more are written. Bank0 is stored as a child even though it has no
// attributes.
TEST_F(NModularStoreTest, ADefaultModuleWritesOnlyWhatDiffers)
{
    struct Case
    {
        int column;
        std::vector<std::string> attributes;
    };
    Case const cases[] = {
        {0, {"X", "Y", "Name", "FullName"}},
        {3, {"X", "Y", "Name", "FullName", "MaskIn", "MaskOut", "OutputIndex0"}},
    };
    for (Case const& c : cases)
    {
        auto grid = MakeTestGrid();
        grid->Put(c.column, 2, "Gain");
        grid->Start();
        NXmlItem doc;
        NTestSave(*grid, doc);
        NXmlItem& plugin = *doc.GetExistingSubItem("Plugins")->children.first;
        EXPECT_EQ(AttributeNames(plugin), c.attributes);
        EXPECT_EQ(ChildNames(plugin), (std::vector<std::string>{"Bank0", "PluginSettings"}));
        EXPECT_EQ(plugin.GetExistingSubItem("Bank0")->attributes.count, 0);
        if (c.column == 3)
        {
            // The masks hold one bit per column, so column 3 gives 1 << 3 = 8, while OutputIndex0
            // holds the column number itself.
            EXPECT_EQ(NTestAttributeText(plugin, "MaskIn"), "8");
            EXPECT_EQ(NTestAttributeText(plugin, "MaskOut"), "8");
            EXPECT_EQ(NTestAttributeText(plugin, "OutputIndex0"), "3");
        }
        EXPECT_EQ(doc.GetExistingSubItem("Output0"), nullptr);
    }
}

TEST_F(NModularStoreTest, SwitchesAndNumbersAreWrittenOnlyAwayFromTheirDefaults)
{
    auto grid = MakeTestGrid();
    auto* cell = grid->Put(0, 0, "Gain");
    grid->LineOutputs[3].Enabled = false;
    cell->TNoteOn = false;
    // Only 1e-11 away from 1, which the save treats as equal to the default, so the attribute is
    // left out.
    cell->FeedbackGain = 1.00000000001;
    cell->TVOBy = NAudioPluginModular::Length;
    cell->TProbability = 0.25;
    grid->Start();
    NXmlItem doc;
    NTestSave(*grid, doc);
    NXmlItem& plugin = *doc.GetExistingSubItem("Plugins")->children.first;
    EXPECT_EQ(NTestAttributeText(plugin, "TNoteOn"), "0");
    EXPECT_EQ(NTestAttributeText(plugin, "FeedbackGain"), "<none>");
    EXPECT_EQ(NTestAttributeText(plugin, "TVOBy"), "Length");
    EXPECT_EQ(NTestAttributeText(plugin, "TProbability"), "0.25");
    std::vector<std::string> outputs;
    for (std::string const& name : ChildNames(doc))
        if (name.rfind("Output", 0) == 0)
            outputs.push_back(name);
    EXPECT_EQ(outputs, std::vector<std::string>{"Output3"});
    EXPECT_EQ(NTestAttributeText(*doc.GetExistingSubItem("Output3"), "Enabled"), "0");

    auto loaded = MakeTestGrid();
    // All outputs go off first. The document names only Output3, so the other five can come back
    // on only if the load restores the defaults of what a document leaves out.
    for (auto& o : loaded->LineOutputs)
        o.Enabled = false;
    NTestLoad(*loaded, doc);
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(loaded->LineOutputs[size_t(x)].Enabled, x != 3) << x;
    auto* back = loaded->GetCell(0, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->TNoteOn);
    EXPECT_EQ(back->TVOBy, NAudioPluginModular::Length);
    EXPECT_DOUBLE_EQ(back->TProbability, 0.25);
}

// Each case gives one Mix module some attributes and states what the cell holds after the load.
// BankCount is kept within 1 to 64, so 0 becomes 1 and 100 becomes 64. CurrentBank must be a valid
// index, so 5 with two banks becomes 1. The words for TVOBy match in upper or lower case, and an
// unknown one gives 0.
TEST_F(NModularStoreTest, LoadedValuesAreClampedAndParsed)
{
    struct Case
    {
        char const* name;
        std::vector<std::pair<char const*, NVariant>> attributes;
        int bankCount;
        int currentBank;
        // BankUpdateRoot, found in older documents, overrides the level stored beside it: with
        // level 3, root on gives 2147483647, the largest 32-bit int, and root off gives 0.
        int bankUpdateLevel;
        int tvoBy;
        int inputCount;
    };
    Case const cases[] = {
        {"no banks", {{"BankCount", NVariant(int32_t(0))}}, 1, 0, 0, 0, 2},
        {"too many banks", {{"BankCount", NVariant(int32_t(100))}}, 64, 0, 0, 0, 2},
        {"current bank beyond", {{"BankCount", NVariant(int32_t(2))}, {"CurrentBank", NVariant(int32_t(5))}}, 2, 1, 0,
         0, 2},
        {"older bank root on",
         {{"BankUpdateLevel", NVariant(int32_t(3))}, {"BankUpdateRoot", NVariant(int8_t(1))}}, 1, 0, 2147483647, 0,
         2},
        {"older bank root off",
         {{"BankUpdateLevel", NVariant(int32_t(3))}, {"BankUpdateRoot", NVariant(int8_t(0))}}, 1, 0, 0, 0, 2},
        {"velocity by length in lower case", {{"TVOBy", NVariant("length")}}, 1, 0, 0, 2, 2},
        {"velocity by an unknown word", {{"TVOBy", NVariant("loudness")}}, 1, 0, 0, 0, 2},
        {"numbers stored as text", {{"TVOBy", NVariant("CONSTANT")}, {"BankCount", NVariant("3")}}, 3, 0, 0, 1, 2},
        // Fault: an input count above the column count overran the per-column lists.
        {"input count clamped to the columns", {{"InputCount", NVariant(int32_t(40))}}, 1, 0, 0, 0, 6},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NXmlItem doc;
        auto attributes = c.attributes;
        attributes.insert(attributes.begin(), {{"X", NVariant(int32_t(0))}, {"Y", NVariant(int32_t(0))},
                                               {"Name", NVariant("Mix")}});
        AddPlugin(doc, attributes);
        auto grid = MakeTestGrid();
        grid->Start();
        NTestLoad(*grid, doc);
        auto* cell = grid->GetCell(0, 0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->BankCount, c.bankCount);
        EXPECT_EQ(cell->CurrentBank, c.currentBank);
        EXPECT_EQ(cell->BankUpdateLevel, c.bankUpdateLevel);
        EXPECT_EQ(cell->TVOBy, c.tvoBy);
        EXPECT_EQ(cell->Banks.size(), size_t(c.bankCount));
        EXPECT_LE(cell->InputCount, c.inputCount);
    }
    // Fault: an output count above the column count overran the per-column
    // lists; it is clamped, and the grid runs.
    NXmlItem doc;
    AddPlugin(doc, {{"X", NVariant(int32_t(5))}, {"Y", NVariant(int32_t(0))}, {"Name", NVariant("Split")},
                    {"OutputCount", NVariant(int32_t(40))}});
    auto grid = MakeTestGrid();
    grid->Start();
    NTestLoad(*grid, doc);
    ASSERT_NE(grid->GetCell(5, 0), nullptr);
    EXPECT_EQ(grid->GetCell(5, 0)->OutputCount, 6);
    // The input is silent, so the output consists of the tags alone: 6 * 0.5 = 3.
    NTestBuses in(1, 32), out(1, 32);
    NMIDIState state;
    grid->Full_Process(in.Get(), out.Get(), 32, state);
    EXPECT_FLOAT_EQ(out.data[0][7], 6 * 0.5f) << "the tag on each of the six lines";
}

// Each case loads a document and compares the occupied cells, the collected error text and the
// messages shown. An unknown kind or a position outside the grid costs only that module, while a
// missing required attribute drops them all, the complete one at (0, 0) included.
TEST_F(NModularStoreTest, LoadFailuresAreReportedAndTheRestLoads)
{
    // Has to live as long as the loads below: the test grid lists Delay as a kind, and its module
    // is not found only while the registrations are taken away.
    NUnregisteredModuleKinds unregistered;
    struct Case
    {
        char const* name;
        char const* top;
        bool withPlugins;
        std::vector<std::vector<std::pair<char const*, NVariant>>> plugins;
        std::vector<std::pair<int, int>> cells;
        char const* error;
    };
    auto at = [](int x, int y, char const* kind) {
        return std::vector<std::pair<char const*, NVariant>>{
            {"X", NVariant(int32_t(x))}, {"Y", NVariant(int32_t(y))}, {"Name", NVariant(kind)}};
    };
    Case const cases[] = {
        {"a missing Y empties the grid", "Doc", true,
         {at(0, 0, "Gain"), {{"X", NVariant(int32_t(1))}, {"Name", NVariant("Gain")}}},
         {},
         "Could not find required attribute (Y)."},
        {"an unknown kind is skipped", "Doc", true, {at(0, 0, "Reverb"), at(1, 1, "Gain")}, {{1, 1}},
         "Module not found: Reverb"},
        {"a kind without its module is skipped", "Doc", true, {at(0, 0, "Delay"), at(2, 1, "Tag")}, {{2, 1}},
         "Module not found: Delay"},
        // Fault: a position outside the grid indexed past the per-column lists.
        {"a position outside the grid is skipped", "Doc", true, {at(7, 0, "Gain"), at(0, 16, "Gain"), at(5, 15, "Tag")},
         {{5, 15}},
         "Module Gain lies outside the grid (7, 0)."},
        {"a settings document becomes one module", "Gainsettings", false, {}, {{0, 1}},
         "Modular with incorrect settings."},
        {"an unknown settings document leaves the grid empty", "Reverbsettings", false, {}, {}, ""},
    };
    NSetMessageBoxPresenter(&RecordShown);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        shownMessages.clear();
        NXmlItem doc;
        // The name of the top item affects how the document is read: Gainsettings is taken as the
        // settings of a Gain module, which then lands in cell (0, 1).
        doc.name = c.top;
        for (auto const& p : c.plugins)
            AddPlugin(doc, p);
        auto grid = MakeTestGrid();
        // A module from before the load. No case expects a cell at (3, 3), so the load must clear
        // the old contents even when it fails.
        grid->Put(3, 3, "Tag");
        grid->Start();
        NTestLoad(*grid, doc);
        std::vector<std::pair<int, int>> cells;
        // Valid positions are x 0 to 5 and y 0 to 15, so (5, 15) is the last cell, while (7, 0)
        // and (0, 16) lie outside.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 6; ++x)
                if (grid->GetCell(x, y) != nullptr)
                    cells.emplace_back(x, y);
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(grid->SubPlugins.size(), c.cells.size());
        EXPECT_NE(NTestText(grid->shared->loadErrorText).find(c.error), std::string::npos)
            << NTestText(grid->shared->loadErrorText);
        // Alerts never interrupt the load: they are shown once, after it.
        EXPECT_TRUE(shownMessages.empty()) << shownMessages.front();
        grid->ShowLoadErrors();
        if (*c.error != 0)
        {
            // One message covers the whole load, even in the case where two modules lie outside
            // the grid.
            ASSERT_EQ(shownMessages.size(), 1u);
            EXPECT_NE(shownMessages[0].find(c.error), std::string::npos) << shownMessages[0];
        }
    }
    NSetMessageBoxPresenter(nullptr);
}

// The modules and the grid's own settings load independently: without its Y the only module is
// dropped, yet level still takes the 0.25 that the source saved.
TEST_F(NModularStoreTest, AFailedLoadStillLoadsTheGridsOwnSettings)
{
    auto source = MakeTestGrid();
    source->Put(0, 0, "Gain");
    source->Start();
    source->level.SetParameterEdited(0.25);
    NXmlItem doc;
    NTestSave(*source, doc);
    doc.GetExistingSubItem("Plugins")->children.first->DeleteAttribute(NStringAndHashT<24>(NStringT<60>("Y")));
    auto target = MakeTestGrid();
    target->Start();
    NTestLoad(*target, doc);
    EXPECT_TRUE(target->SubPlugins.empty());
    EXPECT_DOUBLE_EQ(target->level.GetEdited(), 0.25);
}

// Four items give three modules. The second Gain 1 becomes Gain 2, so full names stay distinct,
// and of the two items at (2, 0) the Tag replaces the Gain loaded before it.
TEST_F(NModularStoreTest, DuplicateNamesAndSharedPositions)
{
    NXmlItem doc;
    AddPlugin(doc, {{"X", NVariant(int32_t(0))}, {"Y", NVariant(int32_t(0))}, {"Name", NVariant("Gain")},
                    {"FullName", NVariant("Gain 1")}});
    AddPlugin(doc, {{"X", NVariant(int32_t(1))}, {"Y", NVariant(int32_t(0))}, {"Name", NVariant("Gain")},
                    {"FullName", NVariant("Gain 1")}});
    AddPlugin(doc, {{"X", NVariant(int32_t(2))}, {"Y", NVariant(int32_t(0))}, {"Name", NVariant("Gain")}});
    AddPlugin(doc, {{"X", NVariant(int32_t(2))}, {"Y", NVariant(int32_t(0))}, {"Name", NVariant("Tag")}});
    auto grid = MakeTestGrid();
    grid->Start();
    NTestLoad(*grid, doc);
    ASSERT_EQ(grid->SubPlugins.size(), 3u);
    EXPECT_EQ(NTestText(grid->GetCell(0, 0)->FullName), "Gain 1");
    EXPECT_EQ(NTestText(grid->GetCell(1, 0)->FullName), "Gain 2");
    EXPECT_EQ(NTestText(grid->GetCell(2, 0)->KindName), "Tag") << "the later item wins the position";
}

TEST_F(NModularStoreTest, ABandDocumentLoadsItsFirstBand)
{
    NXmlItem doc;
    NXmlItem* band = doc.GetSubItem("band0");
    AddPlugin(*band, {{"X", NVariant(int32_t(4))}, {"Y", NVariant(int32_t(2))}, {"Name", NVariant("Gain")}});
    auto grid = MakeTestGrid();
    grid->Start();
    NTestLoad(*grid, doc);
    EXPECT_NE(grid->GetCell(4, 2), nullptr);
}

// Compares two saves instead of two grids: a stored value that the load loses, alters or reorders
// shows up as different bytes in the second save. Changed values are spread over all three levels,
// so the nested grids are tested with content of their own.
TEST_F(NModularStoreTest, ANestedThreeLevelGraphSavesLoadsAndSavesToTheSameBytes)
{
    auto grid = MakeTestGrid();
    auto* outer = grid->Put(0, 5, "Grid");
    grid->Put(1, 0, "Tag")->TNoteOff = true;
    auto& middle = static_cast<NTestGrid&>(*outer->Plugin);
    auto* inner = middle.Put(2, 3, "Grid");
    middle.Put(0, 0, "Late64")->FeedbackChannel = 4;
    auto& innermost = static_cast<NTestGrid&>(*inner->Plugin);
    auto* gain = innermost.Put(0, 0, "Gain");
    static_cast<NTestGainModule&>(*gain->Plugin).gain.SetParameterEdited(0.125);
    innermost.Put(1, 1, "Sum")->EnabledParameter.SetParameterEdited(0.0);
    grid->Start();
    NXmlItem first;
    NTestSave(*grid, first);

    auto copy = MakeTestGrid();
    copy->Start();
    NTestLoad(*copy, first);
    NXmlItem second;
    NTestSave(*copy, second);
    EXPECT_EQ(Bytes(first), Bytes(second));

    auto& loadedMiddle = static_cast<NTestGrid&>(*copy->GetCell(0, 5)->Plugin);
    auto& loadedInner = static_cast<NTestGrid&>(*loadedMiddle.GetCell(2, 3)->Plugin);
    auto& loadedGain = static_cast<NTestGainModule&>(*loadedInner.GetCell(0, 0)->Plugin);
    // SetParameterEdited takes a position within the range and GetEdited returns the value there:
    // 0.125 was set above, and 0.125 * 4 = 0.5 is read.
    EXPECT_DOUBLE_EQ(loadedGain.gain.GetEdited(), 0.5);
    EXPECT_FALSE(loadedInner.GetCell(1, 1)->EnabledParameter.GetState());
    EXPECT_TRUE(copy->shared->loadErrorText.IsEmpty()) << NTestText(copy->shared->loadErrorText);
}
} // namespace

namespace
{
// Bank 1 is filled by hand with a gain position of 0.75; the module then moves to 0.25, which
// counts for bank 0, the current one. After the load, bank 0 gives 0.25 * 4 = 1, and the change to
// bank 1 gives 0.75 * 4 = 3.
TEST_F(NModularStoreTest, BanksHoldModuleSettingsAndTravelWithTheDocument)
{
    auto grid = MakeTestGrid();
    auto* cell = grid->Put(0, 0, "Gain");
    auto& module = static_cast<NTestGainModule&>(*cell->Plugin);
    grid->Start();
    cell->BankCount = 2;
    cell->UpdateBanks(1);
    module.gain.SetParameterEdited(0.75);
    {
        NXmlStore save(cell->Banks[1].get(), NXmlStore::kStoring);
        module.StorePluginSettings(save);
    }
    module.gain.SetParameterEdited(0.25);

    NXmlItem doc;
    NTestSave(*grid, doc);
    auto loaded = MakeTestGrid();
    loaded->Start();
    NTestLoad(*loaded, doc);
    auto* back = loaded->GetCell(0, 0);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Banks.size(), 2u);
    auto& loadedModule = static_cast<NTestGainModule&>(*back->Plugin);
    EXPECT_DOUBLE_EQ(loadedModule.gain.GetEdited(), 1.0);

    *back->BankParameter.value.value = 1;
    // The bank number is written straight into the parameter, so the change handler is called by
    // hand; it moves CurrentBank and loads the settings.
    NOnNotifyParams params(nullptr, 0);
    back->OnChangeBankAndLoad(params);
    EXPECT_EQ(back->CurrentBank, 1);
    EXPECT_DOUBLE_EQ(loadedModule.gain.GetEdited(), 3.0) << "the second bank's settings";
    back->OnChangeBankAndLoad(params);
    EXPECT_DOUBLE_EQ(loadedModule.gain.GetEdited(), 3.0) << "the same bank loads nothing again";
}
} // namespace
