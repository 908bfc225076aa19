// The product editor's right-click menu: its entries against the product definition and the
// default graph (read by Python), and what each entry's ID does: sizes, oversampling with the
// host told the latency, the switch entries, links through a stand-in opener, the screenshot
// file (ImageMagick identify), the presets folder and the process-wide switches in "GPU.xml".
// Definition "menu" items that name no macro control used to index outside the list.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/core/NException.h"
#include "gui/core/NSTML.h"
#include "gui/menus/NMenu.h"
#include "gui/styles/NWindows.h"
#include "params/access/NMultiParameter.h"
#include "platform/layers/appkit/ZnPanelAnswers.h"
#include "system/files/NCompany.h"
#include "system/files/NFile.h"
#include "tests/gui/custom/NCustomEditorFixture.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using customfixture::Options;

// The same file is read by the Python step of the entries test, so the names expected there and
// the graph the editor opens with come from one source.
std::string DefaultGraph()
{
    return customfixture::ReadText(zntest::SourceFile("resources/default-graph.xml"));
}

// The product definition with its "menu" items replaced by these lines.
std::string DefinitionWithMenu(std::string const& items)
{
    // Cuts from the first "<menu " to the end of the last one and puts the new items there, so
    // anything standing between two menu items goes too. The result is an empty string when the
    // definition has no such item or the last one is not closed by "/>".
    std::string text = customfixture::ProductDefinitionText();
    size_t const first = text.find("<menu ");
    size_t const last = text.rfind("<menu ");
    // The 2 steps over "/>" itself. When nothing is found, npos + 2 wraps around to 1, which is
    // why the next check takes an end below 2 as "not found"; a real match ends further on, since
    // "<menu " comes before it.
    size_t const end = text.find("/>", last) + 2;
    if (first == std::string::npos || end < 2)
        return std::string();
    return text.substr(0, first) + items + text.substr(end);
}

// One row: its text, icon and ID, or "-" for a separator.
struct Row
{
    std::string text;
    int icon;
    // Not unique by itself: separators carry 0 here, and 0 is also the ID of the 50% entry.
    int64_t id;
    // Compares text, icon and ID together, so one EXPECT_EQ on two vectors of rows checks content
    // and order at once.
    bool operator==(Row const& o) const = default;
};

// GoogleTest prints rows through this operator when a comparison fails.
std::ostream& operator<<(std::ostream& out, Row const& r)
{
    return out << r.id << " " << r.text << " icon " << r.icon;
}

Row Entry(std::string const& text, NStdIcon::Enum icon, int64_t id)
{
    return Row{text, int(icon), id};
}

// Build() turns each separator into this value, so what a separator entry holds in its other
// fields plays no part in a comparison.
Row const kSeparator{"-", -1, 0};

NStdIcon::Enum Check(bool on)
{
    return on ? NStdIcon::kCheckboxon : NStdIcon::kCheckboxoff;
}

// A stand-in opener writing each argument on a line of its log, renamed into place whole.
struct FakeOpener
{
    // The order of these members matters: they are initialised from top to bottom, the script's
    // path needs the folder and the variable needs the path. They are destroyed the other way
    // round, so the variable goes before the folder.
    tooltest::TempFolder folder{"zn_menu_opener"};
    std::string script = folder.File("opener.sh");
    // Must match "$0.log" in the script below, where $0 is the path the script was started by.
    std::string log = script + ".log";
    tooltest::ScopedEnv env{"ZN_OPENER", script.c_str()};

    FakeOpener()
    {
        // Each argument ends with a newline of its own, so a link split in two or an extra
        // argument shows up in the text that Wait() returns.
        tooltest::WriteText(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.part\"\n"
                                    "mv \"$0.part\" \"$0.log\"\n");
        ::chmod(script.c_str(), 0755);
    }
    // Openers of calls that do not wait run on their own; an empty text when none came.
    std::string Wait() const
    {
        // Polls up to 1000 times with 10 ms between, so a missing opener call costs about ten
        // seconds before the comparison fails.
        for (int i = 0; i < 1000 && !std::filesystem::exists(log); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string const text = customfixture::ReadText(log);
        // Removing the log lets one opener serve several calls: the next Wait() would otherwise
        // return at once with the previous link.
        std::filesystem::remove(log);
        return text;
    }
};

// Opens the product's editor and runs menu entries by ID, without a menu on the screen. The
// switches in NWindows are shared by the whole process, so their values are taken before each test
// and put back after it.
class EditorMenuTest : public customfixture::EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        gpu = NWindows::EnableGPU;
        tablet = NWindows::EnableTabletMode;
        sleep = NWindows::PluginSleepOnSilence.load();
        // Panel answers outlive a test as well. They are cleared at both ends, so that one left
        // over by another test cannot answer this one's file dialog.
        zn::appkit::ZnClearPanelAnswers();
    }
    void TearDown() override
    {
        zn::appkit::ZnClearPanelAnswers();
        NWindows::EnableGPU = gpu;
        NWindows::EnableTabletMode = tablet;
        NWindows::PluginSleepOnSilence.store(sleep);
        // The entries 300, 301 and 303 write this file; left in place, it would carry one test's
        // switches over to what runs later.
        std::remove(Utf8(NWindows::GetGPUSettingsPath()).c_str());
        EditorFixture::TearDown();
    }

    // The default screen is too small for the larger sizes: an editor of 960 x 540 needs 1920 x
    // 1080 at 200%, more than 1440 x 900. Tests of those sizes must pass a larger screen.
    bool OpenProduct(double dpi = 1.0, std::string const& definition = std::string(), double screenWidth = 1440.0,
                     double screenHeight = 900.0)
    {
        Options o;
        o.definition = definition;
        o.graph = DefaultGraph();
        o.dpiFactor = dpi;
        o.screenWidth = screenWidth;
        o.screenHeight = screenHeight;
        return Open(o);
    }

    // Besides returning the rows, this refills the member "switches" with the macro controls
    // behind the IDs from 1000 on. The list is replaced and not added to: after several builds the
    // entries test still finds two controls in it.
    std::vector<Row> Build()
    {
        std::vector<Row> rows;
        for (auto const& e : Editor()->GetContextMenuEntries(switches))
            rows.push_back(e.separator ? kSeparator : Row{Utf8(e.text), int(e.icon), e.id});
        return rows;
    }

    void Perform(int64_t id)
    {
        // The entries are built first because an ID from 1000 on has a meaning only together with
        // "switches": 1000 is its first control and 1001 its second. After an editor is opened
        // anew, the old list would point to the controls of the previous one.
        Build();
        Editor()->PerformContextMenuEntry(id, switches);
        Flush();
    }

    // Borrowed pointers to the plug-in's macro controls, in the order of their menu rows; the
    // index is the ID less 1000.
    std::vector<NMultiParameter*> switches;
    int32_t gpu = 0;
    uint8_t tablet = 0;
    bool sleep = true;
};

// The expected rows are written out by hand, while the check marks come from the live state of the
// plug-in and the switches, so the test does not depend on the values the default graph starts
// with.
TEST_F(EditorMenuTest, TheEntriesOfTheProductDefinitionInOrder)
{
    ASSERT_TRUE(OpenProduct()) << error;
    // The names of macro controls 7 and 11 as the default graph gives them.
    tooltest::ToolResult const names = tooltest::RunPython(
        // The graph's stored form has "#" attributes, which no XML parser takes: a pattern.
        "import sys, re, html\n"
        "t = open(sys.argv[1], encoding='utf-8').read()\n"
        "for n in (6, 10): print(html.unescape(re.search(r'<MultiParameter%d Name=\"([^\"]*)\"' % n, t).group(1)))\n",
        {zntest::SourceFile("resources/default-graph.xml")});
    ASSERT_EQ(names.status, 0);
    // Python prints the two names on a line each. With "Ab\nCde\n" the first name is 2 long, the
    // second starts at 3 and the next newline is at 6, so its length is 6 - 2 - 1 = 3.
    std::string const name7 = names.output.substr(0, names.output.find('\n'));
    std::string const name11 =
        names.output.substr(name7.size() + 1, names.output.find('\n', name7.size() + 1) - name7.size() - 1);
    ASSERT_FALSE(name7.empty());
    ASSERT_FALSE(name11.empty());

    NAudioPlugin& p = *product;
    // The exponent is also the offset of the checked row's ID: 0 is 2000 (OFF), 1 is 2001 (2x) and
    // 2 is 2002 (4x).
    int const oversampling = product->GetData().oversamplingExponent;
    std::vector<Row> expected = {
        Entry(name7, Check(p.multiParameters[6]->value.GetParameterEdited() >= 0.5), 1000),
        Entry(name11, Check(p.multiParameters[10]->value.GetParameterEdited() >= 0.5), 1001),
        Entry("Oversampling OFF", Check(oversampling == 0), 2000),
        Entry("Oversampling 2x", Check(oversampling == 1), 2001),
        Entry("Oversampling 4x", Check(oversampling == 2), 2002),
        kSeparator,
        Entry("50%", NStdIcon::kZoomout, 0),
        Entry("75%", NStdIcon::kZoomout, 1),
        Entry("100%", NStdIcon::kZoomdefault, 2),
        Entry("150%", NStdIcon::kZoomin, 3),
        Entry("200%", NStdIcon::kZoomin, 4),
        Entry("Copy settings", NStdIcon::kClipboardcopy, 220),
        Entry("Paste settings", NStdIcon::kClipboardpaste, 221),
        Entry("Save screenshot", NStdIcon::kSave, 210),
        kSeparator,
        Entry("WWW", NStdIcon::kWww, 200),
        Entry("Documentation", NStdIcon::kHelp, 201),
        Entry("Contact support", NStdIcon::kMail, 202),
        Entry("Open presets folder", NStdIcon::kDirectory, 203),
        Entry("Version: 1.8", NStdIcon::kWww, 204),
        kSeparator,
        Entry("GPU acceleration", Check(NWindows::EnableGPU != 0), 300),
    };
    // The sleep entries follow the core's availability flag and the global switch.
    struct SleepCase
    {
        // Without availability there is no sleep row even with the switch on. With it the switch
        // row appears, and the status row joins it only while the switch is on.
        bool available, on;
        std::vector<Row> rows;
    } const sleepCases[] = {
        {false, true, {}},
        {true,
         true,
         {Entry("Intelligent sleep on silence", NStdIcon::kCheckboxon, 301),
          Entry("Current status: Active", NStdIcon::kSignal, 302)}},
        {true, false, {Entry("Intelligent sleep on silence", NStdIcon::kCheckboxoff, 301)}},
    };
    // TearDown does not restore this flag, so the test does. The loop uses EXPECT and not ASSERT,
    // because an early return would skip the restoring line.
    bool const wasAvailable = p.sleepOnSilenceAvailable;
    for (SleepCase const& c : sleepCases)
    {
        SCOPED_TRACE(std::string(c.available ? "available" : "unavailable") + (c.on ? ", on" : ", off"));
        p.sleepOnSilenceAvailable = c.available;
        NWindows::PluginSleepOnSilence.store(c.on);
        std::vector<Row> all = expected;
        // The sleep rows belong between "GPU acceleration" and "Tablet mode", which is why the
        // tablet row is added last and is not part of the common list.
        all.insert(all.end(), c.rows.begin(), c.rows.end());
        all.push_back(Entry("Tablet mode", Check(NWindows::EnableTabletMode != 0), 303));
        EXPECT_EQ(Build(), all);
    }
    p.sleepOnSilenceAvailable = wasAvailable;
    ASSERT_EQ(switches.size(), 2u);
    // Macro controls are numbered from 1 and stored from 0, so controls 7 and 11 are found at 6
    // and 10.
    EXPECT_EQ(switches[0], p.multiParameters[6]);
    EXPECT_EQ(switches[1], p.multiParameters[10]);

    // Exactly one oversampling entry is checked, whichever is chosen.
    for (int64_t id : {2001, 2002, 2000})
    {
        // Each ID differs from the one before it, so the mark has to move each time: to 2x, to 4x
        // and back to OFF.
        Perform(id);
        int checked = 0;
        for (Row const& r : Build())
            if (r.id >= 2000 && r.id <= 2002)
                checked += r.icon == NStdIcon::kCheckboxon ? 1 : 0;
        EXPECT_EQ(checked, 1) << id;
    }
}

TEST_F(EditorMenuTest, ThePopupMenuHoldsTheRowsInOrder)
{
    ASSERT_TRUE(OpenProduct()) << error;
    auto const entries = Editor()->GetContextMenuEntries(switches);
    NMenu menu(*Editor(), NStringT<60>());
    NAudioPlugin::NCustomEditor::FillContextMenu(menu, entries);
    // An ASSERT, because the loop below indexes the menu's list by the number of entries.
    ASSERT_EQ(menu.GetList().GetCount(), int(entries.size()));
    int separators = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        NMenuItem const& item = *menu.GetList()[int(i)];
        // In the popup a separator is an item that is not enabled. Its ID is left out of the
        // comparison below.
        EXPECT_EQ(item.IsEnabled(), !entries[i].separator) << i;
        if (!entries[i].separator)
        {
            EXPECT_EQ(item.id, entries[i].id) << i;
        }
        separators += entries[i].separator ? 1 : 0;
    }
    // One follows the oversampling rows, one the screenshot row and one the version row.
    EXPECT_EQ(separators, 3);
}

TEST_F(EditorMenuTest, MenuItemsThatNameNoMacroControlMakeNoEntry)
{
    // IDs count the entries made, not the items read: with targets 147 and 3, the first makes
    // nothing and control 3 gets 1000. The separator before the sizes appears only when some entry
    // precedes it. A number is read up to the first other character, so "12th" means 12, and
    // "oversampling" is matched without regard to case.
    struct Case
    {
        char const* name;
        char const* items;
        std::vector<int64_t> ids; // of the rows before the first size entry, separators as -1
    } const cases[] = {
        {"no menu items: the sizes come first, no separator", "", {}},
        {"number 0", "<menu target=\"0\"/>", {}},
        {"beyond the count", "<menu target=\"147\"/><menu target=\"3\"/>", {1000, -1}},
        {"negative", "<menu target=\"-3\"/>", {}},
        {"no digits", "<menu target=\"abc\"/>", {}},
        {"digits then text, case and oversampling",
         "<menu target=\"12th\"/><menu target=\"OverSampling\"/>",
         {1000, 2000, 2001, 2002, -1}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenProduct(1.0, DefinitionWithMenu(c.items))) << error;
        std::vector<Row> const rows = Build();
        std::vector<int64_t> ids;
        for (Row const& r : rows)
        {
            // The ID alone would not do, because a separator also has 0 and the loop would stop at
            // it, before the -1 that some cases expect.
            if (r.id == 0 && r.text == "50%")
                break;
            ids.push_back(r == kSeparator ? -1 : r.id);
        }
        EXPECT_EQ(ids, c.ids);
        // Several cases expect no IDs at all, which a menu without any rows would also give; this
        // tells the two apart.
        ASSERT_FALSE(rows.empty());
    }
}

TEST_F(EditorMenuTest, AMenuItemWithoutTargetRaisesTheMissingAttribute)
{
    // The editor opens even with such an item; the missing attribute is noticed when the menu's
    // entries are built.
    ASSERT_TRUE(OpenProduct(1.0, DefinitionWithMenu("<menu/>"))) << error;
    try
    {
        Editor()->GetContextMenuEntries(switches);
        ADD_FAILURE() << "no exception";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Utf8(e.message), "Could not find required attribute (target).");
    }
}

TEST_F(EditorMenuTest, TheSizeEntriesScaleTheBackgroundByTheDisplayScale)
{
    for (double dpi : {1.0, 2.0})
    {
        // A screen that holds the editor at twice its size: a larger one is fitted to the screen.
        ASSERT_TRUE(OpenProduct(dpi, std::string(), 2560.0, 1440.0)) << error;
        // Taken before any size entry runs, as the reference for the 100% row.
        NVector2DT<int> const natural = Editor()->GetEffectiveSize();
        NVector2DT<int> const b = Editor()->LargestBackgroundSize();
        ASSERT_GT(b.x, 0);
        int const percents[] = {50, 75, 100, 150, 200};
        // The index is also the entry's ID, 0 for 50% up to 4 for 200%. Going down, 100% is chosen
        // after 200% and 150%, so the comparison with the natural size also shows that the editor
        // comes back to it.
        for (int i = 4; i >= 0; --i)
        {
            SCOPED_TRACE(std::to_string(dpi) + " " + std::to_string(percents[i]) + "%");
            Perform(i);
            // The largest background is twice the natural size, hence 0.005 and not 0.01 per
            // percent. At display scale 1, 100% gives 0.5 and 200% gives 1.0; at scale 2, 150%
            // gives 1.5.
            double const s = dpi * 0.005 * percents[i];
            NVector2DT<int> const size = Editor()->GetEffectiveSize();
            // At DPI factor 2 the window keeps whole points: an odd pixel count grows by one.
            int const slack = int(dpi) - 1;
            // The slack is 0 at display scale 1, where the size must match exactly, and 1 at scale
            // 2.
            EXPECT_NEAR(size.x, int(std::lround(s * b.x)), slack);
            EXPECT_NEAR(size.y, int(std::lround(s * b.y)), slack);
            if (percents[i] == 100)
            {
                EXPECT_EQ(size.x, natural.x) << "100% is the editor's natural size";
                EXPECT_EQ(size.y, natural.y);
            }
        }
    }
}

TEST_F(EditorMenuTest, OversamplingEntriesSetTheFactorAndTellTheHostTheLatency)
{
    ASSERT_TRUE(OpenProduct()) << error;
    struct Case
    {
        int64_t id;
        // The factor is 2 to the power of the exponent. Neighbouring cases differ, so each of the
        // later ones is a real change with a latency to tell.
        int exponent, factor;
    } const cases[] = {{2002, 2, 4}, {2001, 1, 2}, {2000, 0, 1}, {2002, 2, 4}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.id);
        // Without this, a latency told for an earlier case could pass for this one's; 4x comes
        // twice in the list.
        host->log.clear();
        Perform(c.id);
        // The host interface's next timer tick tells the host.
        host->OnTimer();
        EXPECT_EQ(product->GetData().oversamplingExponent, c.exponent);
        EXPECT_EQ(product->GetOversamplingFactor(), c.factor);
        // Compared with what the plug-in itself reports, so the test holds no latency figures that
        // would have to follow a change of the filters.
        std::string const told = " latency " + std::to_string(product->GetLatencyToReportToDAW());
        bool heard = false;
        for (std::string const& line : host->log)
            heard = heard || line.find(told) != std::string::npos;
        EXPECT_TRUE(heard) << "the host hears the latency at once";
    }
}

TEST_F(EditorMenuTest, ASwitchEntryTurnsItsMacroControlOnAndOff)
{
    ASSERT_TRUE(OpenProduct()) << error;
    NMultiParameter& seven = *product->multiParameters[6];
    // A start below 0.5 that is not 0 shows that the entry goes by the threshold: 0.25 becomes 1,
    // then 1 becomes 0 and 0 becomes 1.
    seven.value.SetParameterEdited(0.25);
    seven.value.InitializeByEdited();
    Flush();
    // Unchecked (below 0.5) goes to 1, checked to 0; processing follows edited.
    for (double expected : {1.0, 0.0, 1.0})
    {
        Perform(1000);
        EXPECT_DOUBLE_EQ(seven.value.GetParameterEdited(), expected);
        EXPECT_DOUBLE_EQ(seven.value.GetParameterProcessing(), expected);
        bool checked = false;
        for (Row const& r : Build())
            if (r.id == 1000)
                checked = r.icon == NStdIcon::kCheckboxon;
        EXPECT_EQ(checked, expected >= 0.5);
    }
    // Macro control 11 is the second switch entry and stays apart.
    double const eleven = product->multiParameters[10]->value.GetParameterEdited();
    Perform(1001);
    // Its starting value comes from the default graph, so the test asks only for a change. Control
    // 7 must still hold the 1 that the loop ended with.
    EXPECT_NE(product->multiParameters[10]->value.GetParameterEdited(), eleven);
    EXPECT_DOUBLE_EQ(seven.value.GetParameterEdited(), 1.0);
}

TEST_F(EditorMenuTest, LinksReachTheOpenerAsTheyStand)
{
    ASSERT_TRUE(OpenProduct()) << error;
    std::string const www = NCompanyWWW;
    struct Case
    {
        int64_t id;
        std::string opened;
    } const cases[] = {
        {200, www + "/Zentrave/\n"},
        {204, www + "/Zentrave/version-check?v=1.8\n"},
        {201, "https://www.tessaryn.com/zentrave/manual\n"},
        {202, "mailto:%20support@tessaryn.com?subject=Zentrave\n"},
    };
    // Has to live until the last Wait(): it owns both the variable that names the opener and the
    // folder that holds the log.
    FakeOpener opener;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.id);
        Perform(c.id);
        EXPECT_EQ(opener.Wait(), c.opened);
    }
}

TEST_F(EditorMenuTest, OpenPresetsFolderOpensTheUsersPresetFolderOfTheProduct)
{
    tooltest::TempFolder documents("zn_menu_documents");
    // Both variables are set before the editor opens, and the folder they name is declared first
    // so that it outlives them.
    tooltest::ScopedEnv xdg("XDG_DOCUMENTS_DIR", documents.path.c_str());
    tooltest::ScopedEnv home("HOME", documents.path.c_str());
    ASSERT_TRUE(OpenProduct()) << error;
    FakeOpener opener;
    Perform(203);
    // Asked of the same system call instead of built from the temporary folder above, because the
    // documents path may already be fixed for this process.
    std::string const folder = Utf8(NFile::SystemPath::Get(NFile::SystemPath::Documents)) + "/Tessaryn/Zentrave";
    // Another test program's sandbox may have fixed the documents folder first: any temporary one does.
    ASSERT_EQ(folder.rfind("/tmp/", 0), 0u) << folder << " in a temporary home";
    std::string const opened = opener.Wait();
    EXPECT_EQ(opened, folder + "\n");
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << "made when missing";
}

TEST_F(EditorMenuTest, TheGlobalSwitchesToggleAndAreSavedAtOnce)
{
    ASSERT_TRUE(OpenProduct()) << error;
    std::string const file = Utf8(NWindows::GetGPUSettingsPath());
    // GPU acceleration goes 0 <-> 2, and from any other value to 0: never 1.
    struct Case
    {
        int32_t before, after;
    } const gpuCases[] = {{0, 2}, {2, 0}, {1, 0}, {0, 2}};
    for (Case const& c : gpuCases)
    {
        SCOPED_TRACE(c.before);
        NWindows::EnableGPU = c.before;
        // With the old file gone, finding one after the entry ran proves that this very entry
        // wrote it.
        std::remove(file.c_str());
        Perform(300);
        EXPECT_EQ(NWindows::EnableGPU, c.after);
        NXmlItem saved;
        ASSERT_NO_THROW(saved.Load(Text(file))) << "GPU.xml rewritten";
        // Stored as "Enable"; neither 0 nor 2 is the file's default (1), so both are written.
        ASSERT_TRUE(saved.HasAttribute(NStringAndHashT<24>(NStringT<60>("Enable"))));
        EXPECT_EQ(saved.GetAttribute().GetInt32(), c.after);
    }
    // Runs both ways, so each switch is seen going off and coming on again.
    for (bool before : {true, false})
    {
        NWindows::PluginSleepOnSilence.store(before);
        std::remove(file.c_str());
        Perform(301);
        EXPECT_EQ(NWindows::PluginSleepOnSilence.load(), !before);
        EXPECT_TRUE(std::filesystem::exists(file));
        NWindows::EnableTabletMode = before ? 1 : 0;
        // Removed a second time, because the file left by the sleep entry would hide a tablet
        // entry that saves nothing.
        std::remove(file.c_str());
        Perform(303);
        EXPECT_EQ(NWindows::EnableTabletMode != 0, !before);
        EXPECT_TRUE(std::filesystem::exists(file));
    }
    // The status entry, a dismissed menu and unknown IDs do nothing.
    NWindows::PluginSleepOnSilence.store(true);
    int32_t const gpuNow = NWindows::EnableGPU;
    // Apart from the status row and -1 for a dismissed menu, these lie just outside the used
    // ranges: 5 after the sizes 0 to 4, 999 before the switches, 1002 after the two switches and
    // 2003 after the oversampling rows.
    for (int64_t id : {302, -1, 5, 999, 2003, 1002})
    {
        std::remove(file.c_str());
        Perform(id);
        EXPECT_FALSE(std::filesystem::exists(file)) << id;
        EXPECT_TRUE(NWindows::PluginSleepOnSilence.load());
        EXPECT_EQ(NWindows::EnableGPU, gpuNow);
    }
}

TEST_F(EditorMenuTest, SaveScreenshotWritesAPngOfTheEditorsSize)
{
    ASSERT_TRUE(OpenProduct()) << error;
    tooltest::TempFolder folder("zn_menu_shot");
    NVector2DT<int> const size = Editor()->GetEffectiveSize();
    struct Case
    {
        // The name given to the file dialog, and below it the file that must result. ".png" is
        // added unless the name already ends in it, in upper or lower case.
        char const* answer;
        char const* written;
    } const cases[] = {
        {"shot", "shot.png"},
        {"shot.jpg", "shot.jpg.png"}, // used to be a PNG under the name "shot.jpg"
        {"Shot.PNG", "Shot.PNG"},
        {"a.pNg", "a.pNg"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.answer);
        // The answer must be waiting before the entry runs, since the dialog takes it in place of
        // a user's choice.
        zn::appkit::ZnPushPanelAnswer(folder.File(c.answer));
        Perform(210);
        // Fails when a file stands under the answered name although another name was due, as
        // "shot.jpg" would beside "shot.jpg.png". Where both names are the same, the file is meant
        // to be there.
        EXPECT_FALSE(std::filesystem::exists(folder.File(c.answer)) && std::string(c.answer) != c.written);
        // The tool reads the format from the file's content. For an editor of 960 x 540 it prints
        // "PNG 960 540".
        tooltest::ToolResult const r =
            tooltest::CaptureTool({"identify", "-format", "%m %w %h", folder.File(c.written)});
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output, "PNG " + std::to_string(size.x) + " " + std::to_string(size.y));
    }
    // A cancelled dialog writes nothing.
    size_t const before = size_t(std::distance(std::filesystem::directory_iterator(folder.path), {}));
    // Each answer pushed above was used up by its own case, so this dialog finds none and counts
    // as cancelled. The number of files in the folder must stay as it was.
    Perform(210);
    EXPECT_EQ(size_t(std::distance(std::filesystem::directory_iterator(folder.path), {})), before);
}
} // namespace
