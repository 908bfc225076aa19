// The file selector over private folders in a headless window: what each option builds,
// the "fileselector" element, the list following the tree, the three notifications from
// real clicks, Previous, Next and Random (against a Python model of the seeded 48-bit
// generator), drops, paths, filters, multiple selection, an inaccessible folder and the
// saved state that restores the folder before the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/core/NFileFilter.h"
#include "base/core/NRandT.h"
#include "base/xml/NXmlItem.h"
#include "gui/basics/NButton.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/widgets/NSplitter.h"
#include "tests/gui/lists/NFileSelectorScene.h"
#include "tests/gui/loader/NLoaderTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NFatalReports.h"

namespace
{
using selectortest::Drain;
using selectortest::S;
using E = NSystemEventParams;
using Rand = NRandT<NRandBase, unsigned int>;
// kNavigationButtons is a bit number, so it is shifted into a mask before use. The plain numbers
// passed as options below are masks already: 48 is 16 + 32 and sets bits 4 and 5.
constexpr short kNav = short(1 << NFileSelector::kNavigationButtons);

// Adds mouse input to the shared scene. The helpers work out click points from the current layout
// of the selector, so they can be called only after Make has built one, and a point must be
// fetched again once the rows change.
class FileSelector : public selectortest::Scene
{
protected:
    // A folder of n files "take1.wav" .. "takeN.wav" as the root, stepping buttons on.
    NFileSelector& MakeTakes(int n, short options = kNav)
    {
        Folder("takes");
        // Files are numbered from 1 and rows from 0, so row i shows take(i+1).wav. The tests stay
        // below ten files, where text order and numeric order of the names agree.
        for (int i = 1; i <= n; ++i)
            File("takes/take" + std::to_string(i) + ".wav");
        return Make(Path("takes"), nullptr, options);
    }
    void Mouse(int type, NVector2DT<int> p)
    {
        // The event names the window as its control and carries p in window coordinates, so the
        // dispatcher has to find the control under the point, as it would for a real click.
        NSystemEventParams e;
        e.control = window;
        e.type = type;
        e.x = p.x;
        e.y = p.y;
        window->EventDispatcher(e);
    }
    void ClickAt(NVector2DT<int> p)
    {
        // A click is a press and a release at the same point. Drain follows the pair so that
        // pending messages are handled before a test reads the log.
        Mouse(E::kLeftDown, p);
        Mouse(E::kLeftUp, p);
        Drain();
    }
    // The middle of a control in window coordinates.
    static NVector2DT<int> Middle(NControl& c)
    {
        return NVector2DT<int>(c.originInWindow.x + c.size.x / 2, c.originInWindow.y + c.size.y / 2);
    }
    NVector2DT<int> ListRow(int row) const
    {
        // The item rectangle is relative to the list, so the list's origin in the window is added.
        // With an origin of 100 and a row from 4 to 24, the middle is 100 + 28 / 2 = 114.
        NRectT<int> const r = selector->fileList->GetItemRect(row);
        NVector2DT<int> const o = selector->fileList->originInWindow;
        return NVector2DT<int>(o.x + (r.left + r.right) / 2, o.y + (r.top + r.bottom) / 2);
    }
    NVector2DT<int> TreeRow(int row) const
    {
        // Unlike ListRow, x lies 10 pixels inside the right edge of the row, which keeps the click
        // clear of the row's left end. With an origin of 0 and a right edge of 200, x is 190.
        NRectT<int> const r = selector->directoryTree->GetRowRect(row);
        NVector2DT<int> const o = selector->directoryTree->originInWindow;
        return NVector2DT<int>(o.x + r.right - 10, o.y + (r.top + r.bottom) / 2);
    }
    void Press(NButton* button)
    {
        // A failed ASSERT leaves only this helper, not the calling test. It is still needed
        // because the next line dereferences the button.
        ASSERT_NE(button, nullptr);
        ClickAt(Middle(*button));
    }
};

// ---- construction ----

TEST_F(FileSelector, EachOptionBuildsItsParts)
{
    // The options are bit masks: 1 is bit 0, 62 is 2 + 4 + 8 + 16 + 32 (bits 1 to 5) and 64 is bit
    // 6. The two rows with 62 differ only in the root, and that alone decides whether the tree
    // gets its places such as "Favourites".
    struct Case
    {
        char const* name;
        bool diskRoot;
        short options;
        bool captions, folderButtons, places, fileButtons, fileIcons, listOnly, navigation;
    } const cases[] = {
        {"nothing", false, 0, false, false, false, false, false, false, false},
        {"captions", false, 1, true, false, false, false, false, false, false},
        {"the users' 62 under a sub-folder", false, 62, false, true, false, true, true, false, false},
        {"the users' 62 at the disk root", true, 62, false, true, true, true, true, false, false},
        {"file list only", false, 64, false, false, false, false, false, true, false},
        {"navigation", false, kNav, false, false, false, false, false, false, true},
    };
    Folder("root");
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NFileSelector& s = Make(c.diskRoot ? "/" : Path("root"), nullptr, c.options);
        EXPECT_EQ(s.rootIsFileSystemRoot, c.diskRoot);
        ASSERT_NE(s.directoryTree, nullptr);
        ASSERT_NE(s.fileList, nullptr);
        EXPECT_EQ(Utf8(s.directoryTree->id), "DirectoryTree");
        EXPECT_EQ(Utf8(s.fileList->id), "FileList");
        EXPECT_EQ(s.fileList->listFolders, 0) << "folders are browsed in the tree";
        EXPECT_TRUE(s.directoryTree->HasA(NControl::kUseParentHelp));
        EXPECT_TRUE(s.fileList->HasA(NControl::kUseParentHelp));
        EXPECT_EQ(s.directoryTree->minVisibleRows, 4);
        EXPECT_EQ(s.fileList->minVisibleRows, 4);
        EXPECT_EQ(Utf8(s.directoryTree->GetCaptionText()), c.captions ? "Directory tree" : "");
        EXPECT_EQ(Utf8(s.fileList->GetCaptionText()), c.captions ? "Available files" : "");
        EXPECT_EQ(Child(*s.directoryTree, "create") != nullptr, c.folderButtons);
        EXPECT_EQ(Child(*s.directoryTree, "Favourites") != nullptr, c.places);
        EXPECT_EQ(Child(*s.fileList, "rename") != nullptr, c.fileButtons);
        EXPECT_EQ(Child(*s.fileList, "delete") != nullptr, c.fileButtons);
        EXPECT_EQ(s.fileList->showIcons != 0, c.fileIcons);
        // The list-only layout still creates the tree, hidden and as a direct child of the
        // selector, because the selected folder lives there. The splitter is what is missing, so
        // code that works in each mode must check the splitter for null.
        if (c.listOnly)
        {
            EXPECT_EQ(s.splitter, nullptr);
            EXPECT_EQ(s.directoryTree->GetParent(), &s);
            EXPECT_FALSE(s.directoryTree->IsVisible());
            EXPECT_EQ(s.clientLayoutChild, s.fileList);
        }
        else
        {
            ASSERT_NE(s.splitter, nullptr);
            EXPECT_EQ(Utf8(s.splitter->id), "splitter");
            EXPECT_EQ(s.clientLayoutChild, s.splitter);
            EXPECT_EQ(s.splitter->GetCell(0, 0).control, s.directoryTree);
            EXPECT_EQ(s.splitter->GetCell(1, 0).control, s.fileList);
            EXPECT_TRUE(s.directoryTree->IsVisible());
        }
        EXPECT_EQ(s.previousButton != nullptr, c.navigation);
        if (c.navigation)
        {
            std::vector<std::string> ids;
            // The buttons belong to the file list, not to the selector, though the selector keeps
            // the pointers to them. The loop order is the expected order from left to right.
            for (NButton* b : {s.previousButton, s.randomButton, s.nextButton})
            {
                EXPECT_EQ(b->GetParent(), s.fileList);
                ids.push_back(Utf8(b->id));
            }
            EXPECT_EQ(ids, (std::vector<std::string>{"Previous", "Random", "Next"}));
            // The second argument is the value returned when key 0 is absent. Reading -1 and 1
            // therefore shows that the steps are stored, and reading 99 shows that the Random
            // button has no step at all.
            EXPECT_EQ(s.previousButton->tags.GetValue(0, 99), -1);
            EXPECT_EQ(s.nextButton->tags.GetValue(0, 99), 1);
            EXPECT_EQ(s.randomButton->tags.GetValue(0, 99), 99);
            // The buttons sit in a strip above the rows.
            EXPECT_LT(s.previousButton->originInWindow.x, s.randomButton->originInWindow.x);
            EXPECT_LT(s.randomButton->originInWindow.x, s.nextButton->originInWindow.x);
            EXPECT_LE(s.nextButton->originInWindow.y + s.nextButton->size.y,
                      s.fileList->originInWindow.y + s.fileList->clientRect.top);
        }
    }
}

TEST_F(FileSelector, AnEmptyOrSlashRootIsTheDiskRootAndNothingElseIs)
{
    // The root is compared as text. "//" is a path to the same place as "/" on Linux, yet it does
    // not count as the disk root here.
    struct Case
    {
        std::string root;
        bool diskRoot;
    } const cases[] = {{"/", true}, {"", true}, {Path("a"), false}, {"//", false}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.root);
        EXPECT_EQ(Make(c.root, nullptr, 0).rootIsFileSystemRoot, c.diskRoot);
    }
}

TEST_F(FileSelector, AOneExtensionFilterTurnsTheFileIconsOffOnlyWithOption5)
{
    NFileFilter wav(S("wav"));
    NFileFilter wavAif(S("wav;aif"));
    NFileFilter twoTypes;
    twoTypes.Add(S("Wave"), S("wav"));
    twoTypes.Add(S("AIFF"), S("aif"));
    // Bit 4 (16) asks for icons and bit 5 (32) lets a filter with a single extension take them
    // away. 48 sets both, so "wav" gives no icons while "wav;aif" keeps them. 32 alone gives none
    // because bit 4 is not set. Two types of one extension each count as two extensions.
    struct Case
    {
        char const* name;
        NFileFilter const* filter;
        short options;
        bool icons;
    } const cases[] = {
        {"one extension, options 4 and 5", &wav, 48, false},
        {"two extensions, options 4 and 5", &wavAif, 48, true},
        {"two types of one extension each", &twoTypes, 48, true},
        {"no filter, options 4 and 5", nullptr, 48, true},
        {"one extension, option 4 alone", &wav, 16, true},
        {"one extension, option 5 alone", &wav, 32, false},
    };
    Folder("root");
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Make(Path("root"), c.filter, c.options).fileList->showIcons != 0, c.icons);
    }
}

TEST_F(FileSelector, TheFileselectorElementShowsTheDiskRootWithEveryFileBothButtonSetsAndIcons)
{
    loadertest::ScopedTestLoader scoped;
    // The element name must be registered before LoadDefinition runs, since the loader maps names
    // in the XML to control classes. The scoped loader has to live until the definition is loaded.
    scoped.Get().RegisterControl<NFileSelector>(NStringT<60>("fileselector"));
    // The window may already have children, so the new control is expected at the index equal to
    // the old count.
    int const before = window->GetSubControlCount();
    window->LoadDefinition(*loadertest::ParseXml(R"(<w><fileselector id="browse"/></w>)"));
    ASSERT_EQ(window->GetSubControlCount(), before + 1);
    auto* const loaded = dynamic_cast<NFileSelector*>(window->GetSubControl(before));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Utf8(loaded->id), "browse");
    EXPECT_EQ(Utf8(loaded->directoryTree->GetRootPath()), "/");
    EXPECT_TRUE(loaded->rootIsFileSystemRoot);
    EXPECT_EQ(loaded->filter, nullptr);
    // An element with nothing but an id gets the mask 62 and the root "/", the same pair as the
    // disk root case in EachOptionBuildsItsParts. That is why the places are present and the
    // stepping buttons are not.
    EXPECT_EQ(loaded->options.GetValue(), 62);
    EXPECT_EQ(loaded->fileList->filter, nullptr) << "the list shows every file";
    for (char const* id : {"create", "rename", "delete", "Root", "Home", "Drives", "Favourites"})
        EXPECT_NE(Child(*loaded->directoryTree, id), nullptr) << id;
    EXPECT_NE(Child(*loaded->fileList, "rename"), nullptr);
    EXPECT_NE(Child(*loaded->fileList, "delete"), nullptr);
    EXPECT_NE(loaded->fileList->showIcons, 0);
    EXPECT_GE(loaded->directoryTree->itemHeight, 18) << "folder icons raise the tree's rows";
    EXPECT_EQ(loaded->previousButton, nullptr);
    EXPECT_EQ(loaded->DetectResizability(), 3);
    EXPECT_TRUE(loaded->HasHelpInfo());
}

TEST_F(FileSelector, AMissingRootIsCreatedAndOneThatCannotBeIsNotReported)
{
    // The collector is declared before either selector is built so that a report raised during
    // construction is caught. Both roots are covered by the one check at the end.
    tooltest::FatalReports reports;
    NFileSelector& made = Make(Path("new/deep/root"), nullptr, 0);
    EXPECT_TRUE(std::filesystem::is_directory(Path("new/deep/root")));
    EXPECT_TRUE(made.fileList->IsEnabled());
    // A regular file stands where the parent folder would have to be, so creating the root fails
    // whatever rights the user running the test has.
    File("plain");
    NFileSelector& blocked = Make(Path("plain/below"), nullptr, 0);
    EXPECT_FALSE(std::filesystem::exists(Path("plain/below")));
    EXPECT_FALSE(blocked.fileList->IsEnabled()) << "a root that is no folder leaves the list disabled";
    EXPECT_EQ(blocked.fileList->GetCount(), 0);
    EXPECT_TRUE(reports.messages.empty());
}

// ---- the list follows the tree ----

TEST_F(FileSelector, ClickingAFolderRefillsTheListAndRaisesFolderChangeAndChange)
{
    File("root/a.wav");
    File("root/b.txt");
    File("root/sub/c.wav");
    File("root/sub/d.wav");
    NFileFilter wav(S("wav"));
    NFileSelector& s = Make(Path("root"), &wav, 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a.wav"}));
    s.directoryTree->ActualiseState();
    // The row is looked up by name rather than assumed. -1 remains if "sub" has no row, and the
    // ASSERT then stops the test before TreeRow is asked for a row that does not exist.
    int subRow = -1;
    for (int r = 0; r < s.directoryTree->rows.GetCount(); ++r)
        if (Utf8(s.directoryTree->rows[r]->name) == "sub")
            subRow = r;
    ASSERT_GE(subRow, 0);
    ClickAt(TreeRow(subRow));
    EXPECT_EQ(SelectedFolder(), Path("root/sub"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"c.wav", "d.wav"}));
    // The folder event must come exactly once per click. OnChange has only a lower bound, so the
    // test does not tie the selector to a fixed number of change events while the list is
    // refilled.
    EXPECT_EQ(log.Count("folder"), 1);
    EXPECT_GE(log.Count("change"), 1);
    EXPECT_EQ(log.Count("execute"), 0);
}

TEST_F(FileSelector, AClickOnARowRaisesFileSelectAndADoubleClickFileExecute)
{
    MakeTakes(3, 0);
    ClickAt(ListRow(1));
    EXPECT_EQ(Current(), "take2.wav");
    EXPECT_EQ(log.Count("select"), 1);
    EXPECT_EQ(log.Count("execute"), 0);
    log.seen.clear();
    // The second press of a double click arrives as kLeftDoubleClick in place of another
    // kLeftDown, so the full sequence is down, up, double click, up. Draining only at the end
    // keeps the four events together.
    Mouse(E::kLeftDown, ListRow(2));
    Mouse(E::kLeftUp, ListRow(2));
    Mouse(E::kLeftDoubleClick, ListRow(2));
    Mouse(E::kLeftUp, ListRow(2));
    Drain();
    EXPECT_EQ(Current(), "take3.wav");
    ASSERT_EQ(log.Count("execute"), 1);
    // The sender is the selector itself and not the inner list that was clicked. The cast gives
    // both sides the same base pointer type for the comparison.
    EXPECT_EQ(log.executeSenders[0], static_cast<NControl*>(selector));
}

TEST_F(FileSelector, ADoubleClickWithoutACurrentRowExecutesNothing)
{
    Folder("empty");
    NFileSelector& s = Make(Path("empty"), nullptr, 0);
    // An empty list has no row to double-click, so the handler is called directly with the list as
    // sender.
    NOnNotifyParams params(s.fileList, 0);
    s.OnFileDblClickHandler(params);
    Drain();
    EXPECT_EQ(log.Count("execute"), 0);
}

// ---- Previous, Next and Random ----

TEST_F(FileSelector, WithOneFilePreviousNextAndRandomDoNothing)
{
    NFileSelector& s = MakeTakes(1);
    ASSERT_EQ(Rows().size(), 1u);
    s.fileList->SetSelected(NTypeStorage<int, int>(0), 0);
    // The state equals the seed until a number is drawn. One draw would turn 7 into 7 *
    // 25214903917 + 11 = 176504327430, so finding 7 at the end shows that Random returned before
    // using the generator.
    Rand::Global.SetSeed(7);
    for (NButton* b : {s.previousButton, s.nextButton, s.randomButton})
        Press(b);
    EXPECT_EQ(Current(), "take1.wav");
    EXPECT_EQ(log.Count("execute"), 0);
    EXPECT_EQ(log.Count("change"), 0);
    EXPECT_EQ(Rand::Global.GetState(), 7u) << "no draw was taken";
}

TEST_F(FileSelector, StepsStopAtTheEndsAndStillNotify)
{
    // The new row is the current row plus the step, held within 0 to 3 for four files. From 3,
    // Next gives 4 and is cut to 3. Without a current row the start is -1: Next gives 0, and
    // Previous gives -2, which is cut to 0.
    struct Case
    {
        char const* name;
        int from;
        bool next;
        std::string to;
    } const cases[] = {
        {"Next on the last file stays", 3, true, "take4.wav"},
        {"Previous on the first file stays", 0, false, "take1.wav"},
        {"Next moves on", 1, true, "take3.wav"},
        {"Previous moves back", 2, false, "take2.wav"},
        {"Previous without a current row takes the first", -1, false, "take1.wav"},
        {"Next without a current row takes the first", -1, true, "take1.wav"},
    };
    NFileSelector& s = MakeTakes(4);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The current row is written directly, because going through a click would raise events of
        // its own. The logs are cleared for each case since the checks below expect exact
        // contents.
        s.fileList->current.Get() = c.from;
        log.seen.clear();
        log.executeSenders.clear();
        Press(c.next ? s.nextButton : s.previousButton);
        EXPECT_EQ(Current(), c.to);
        // The order matters too: OnChange comes before OnFileExecute. Comparing the whole log also
        // proves that no "select" entry slipped in.
        EXPECT_EQ(log.seen, (std::vector<std::string>{"change", "execute"}))
            << "a step notifies once, without the list's own selection event";
        ASSERT_EQ(log.executeSenders.size(), 1u);
        EXPECT_EQ(log.executeSenders[0], static_cast<NControl*>(&s));
    }
}

// A button without the step property used to make the step undefined; it steps by 0 now,
// and a step far outside the rows stops at the ends instead of overflowing.
TEST_F(FileSelector, AStepButtonWithoutItsPropertyStepsByZero)
{
    NFileSelector& s = MakeTakes(5);
    // Both large steps have 32 zero low bits, so cutting them to a 32-bit int would give 0 and
    // leave the row unchanged. Expecting take5.wav from row 1 and take1.wav from row 3 shows that
    // the full 64-bit value is used and then limited to rows 0 to 4.
    struct Case
    {
        char const* name;
        bool hasStep;
        int64_t step;
        int from;
        std::string to;
    } const cases[] = {
        {"no property", false, 0, 2, "take3.wav"},
        {"a step of 2^40", true, int64_t(1) << 40, 1, "take5.wav"},
        {"a step of -2^62", true, -(int64_t(1) << 62), 3, "take1.wav"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* const button = new NButton(*window, S("stepper"), NContent(), NButton::ClickHandler());
        if (c.hasStep)
            button->tags.SetValue(0, c.step);
        else
            button->tags.SetValue(5, 1); // another key first: only key 0 counts
        // OnNextFile serves Previous and Next alike and reads the step from the tags of the button
        // that was clicked. A button made here with its own tag therefore exercises the same path.
        button->OnClick.Add(&s, &NFileSelector::OnNextFile);
        s.fileList->current.Get() = c.from;
        log.seen.clear();
        button->Click(NVector2DT<int>());
        Drain();
        EXPECT_EQ(Current(), c.to);
        EXPECT_EQ(log.seen, (std::vector<std::string>{"change", "execute"}));
        // The test made this button with new and deletes it in each round. The checks above are
        // EXPECTs, so a failure does not skip the delete.
        delete button;
    }
}

// The rows Random picks for a seed, by a model of the generator written from its
// definition: state = (state * 25214903917 + 11) mod 2^48, r = state >> 16, row = r mod n.
std::vector<int> PythonRandomRows(uint64_t seed, int count, int draws)
{
    // Python integers do not overflow, so the reduction to 48 bits is written out. For seed 7 and
    // 7 rows the first state is 176504327430, shifted right by 16 it is 2693242, and modulo 7 that
    // picks row 6.
    std::string const script = R"(import sys
state, n, k = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
rows = []
for _ in range(k):
    state = (state * 25214903917 + 11) % (1 << 48)
    rows.append(str((state >> 16) % n))
print(' '.join(rows))
)";
    tooltest::ToolResult const r =
        tooltest::RunPython(script, {std::to_string(seed), std::to_string(count), std::to_string(draws)});
    // ASSERT cannot be used in a function that returns a value. If the script fails, the caller's
    // check on the number of rows stops the test instead.
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<int> rows;
    std::istringstream in(r.output);
    for (int v; in >> v;)
        rows.push_back(v);
    return rows;
}

TEST_F(FileSelector, RandomDrawsRowsFromTheSeededGeneratorAsThePythonModelDoes)
{
    NFileSelector& s = MakeTakes(7);
    uint64_t const seed = 0x1234ABCDULL;
    int const draws = 40;
    std::vector<int> const expected = PythonRandomRows(seed, 7, draws);
    ASSERT_EQ(int(expected.size()), draws);
    // The generator is global, so it is seeded after the scene is built. A draw taken in between
    // would shift the whole sequence against the model.
    Rand::Global.SetSeed(seed);
    // The current row and `previous` must start equal, because the expected number of change
    // events depends on whether the drawn row differs from the one before.
    s.fileList->current.Get() = 0;
    int previous = 0, repeats = 0;
    for (int i = 0; i < draws; ++i)
    {
        SCOPED_TRACE(i);
        log.seen.clear();
        Press(s.randomButton);
        EXPECT_EQ(s.fileList->GetSelected(), expected[size_t(i)]);
        // A changed row also reaches OnChange through the list's own selection event.
        bool const changed = expected[size_t(i)] != previous;
        repeats += !changed;
        // Random raises OnChange itself on each press, and a moved selection adds a second one.
        // Previous and Next differ here: they move the row without the list's own event.
        EXPECT_EQ(log.Count("change"), changed ? 2 : 1);
        EXPECT_EQ(log.Count("execute"), 1);
        previous = expected[size_t(i)];
    }
    EXPECT_GT(repeats, 0) << "the seed should show that the current row may be drawn again";
}

TEST_F(FileSelector, RepeatedStepsAllocateNothingAfterTheFirst)
{
    NFileSelector& s = MakeTakes(6);
    // The log stores each event in growing containers, and those allocations would be counted as
    // the selector's. The handlers are removed so that only the stepping itself is measured.
    s.OnFolderChange.Delete(&log);
    s.OnFileSelect.Delete(&log);
    s.OnFileExecute.Delete(&log);
    s.OnChange.Delete(&log);
    NOnClickParams next(s.nextButton, NVector2DT<int>());
    NOnClickParams previous(s.previousButton, NVector2DT<int>());
    // One step each way, followed by a drain, lets buffers that grow on first use reach their size
    // before counting starts. The parameters are also built outside the counted scope.
    s.OnNextFile(next);
    s.OnNextFile(previous);
    Drain();
    zntest::AllocationScope scope;
    for (int i = 0; i < 8; ++i)
    {
        // Each third step goes back. From row 0 the rows visited are 1, 2, 1, 2, 3, 2, 3, 4, so
        // with six files both directions are used and each step really moves the row.
        s.OnNextFile(i % 3 == 2 ? previous : next);
        Drain();
    }
    EXPECT_EQ(scope.Count(), 0);
}

// ---- drops and paths ----

TEST_F(FileSelector, DroppingThreeFilesSelectsTheFirstOnly)
{
    File("root/one/b.wav");
    File("root/one/a.wav");
    File("root/two/c.wav");
    NFileSelector& s = Make(Path("root"), nullptr, 0);
    EXPECT_TRUE(s.HasB(NControl::kAcceptsFiles));
    EXPECT_TRUE(window->HasB(NControl::kAcceptsFiles)) << "the window lets drops reach the selector";
    NStringList dropped;
    // The first path dropped is b.wav, which sorts after a.wav. A selector that simply took the
    // first row, or the last path dropped, would fail the check on the current file.
    dropped.Add(S(Path("root/one/b.wav")));
    dropped.Add(S(Path("root/two/c.wav")));
    dropped.Add(S(Path("root/one/a.wav")));
    // Dropped over the list, the window hands the files up to the selector.
    wm.system.windowMouse = Middle(*s.fileList);
    // PerformAcceptFiles receives only the paths. The target comes from the mouse position set
    // just above, which therefore has to be in place before the call.
    EXPECT_EQ(window->PerformAcceptFiles(dropped), 1);
    EXPECT_EQ(SelectedFolder(), Path("root/one"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a.wav", "b.wav"}));
    EXPECT_EQ(Current(), "b.wav");
    EXPECT_EQ(log.Count("folder"), 0) << "a drop selects without the tree's notification";

    NStringList none;
    EXPECT_EQ(s.AcceptFiles(none), 0);
    // AcceptFiles is called on the selector directly, without the window, so it is the selector's
    // own refusal that returns 0. The folder chosen by the earlier drop must stay as it was.
    s.SetEnabled(0);
    NStringList other;
    other.Add(S(Path("root/two/c.wav")));
    EXPECT_EQ(s.AcceptFiles(other), 0);
    EXPECT_EQ(SelectedFolder(), Path("root/one")) << "a disabled selector takes no drop";
}

TEST_F(FileSelector, PathsSelectFoldersAndFiles)
{
    File("root/x/y/song.wav");
    File("root/x/y/other.wav");
    File("root/x/top.wav");
    File("root/base.wav");
    File("outside/far.wav");
    NFileSelector& s = Make(Path("root"), nullptr, 0);

    s.SetFilePath(S(Path("root/x/y/song.wav")));
    EXPECT_EQ(SelectedFolder(), Path("root/x/y"));
    EXPECT_EQ(Current(), "song.wav");
    // The loop below climbs from the parent of the selected folder to the root. Each folder on the
    // way must be open, otherwise the selected one would have no row to show; the selected folder
    // itself need not be open.
    ASSERT_NE(s.directoryTree->selectedItem, nullptr);
    for (NDirectoryTreeDynamic* up = s.directoryTree->selectedItem->parent; up != nullptr; up = up->parent)
        EXPECT_NE(up->state & NListItemState::Open, 0u) << Utf8(up->GetPath());
    EXPECT_GE(s.directoryTree->GetRow(s.directoryTree->selectedItem), 0) << "the folder has a row";

    // The same folder again only moves the file selection.
    s.SetSubPath(S("x/Y"), S("other.wav"));
    // The sub-path was given as "x/Y" while the folder is "y", so this also shows that folder
    // names match without regard to case.
    EXPECT_EQ(Current(), "other.wav");

    // The last part of this path is a folder, so it becomes the selected folder instead of being
    // split into a folder and a file name.
    s.SetFilePath(S(Path("root/x")));
    EXPECT_EQ(SelectedFolder(), Path("root/x"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"top.wav"}));

    // Neither "missing" nor "deeper" exists, so the search ends at x. The file name is then looked
    // up in that folder, which is why top.wav can still be selected.
    s.SetSubPath(S("x/missing/deeper"), S("top.wav"));
    EXPECT_EQ(SelectedFolder(), Path("root/x")) << "the nearest existing folder";
    EXPECT_EQ(Current(), "top.wav");

    s.SetFilePath(S(Path("outside/far.wav")));
    EXPECT_EQ(SelectedFolder(), Path("root")) << "a path outside the root selects the root";
    EXPECT_EQ(Rows(), (std::vector<std::string>{"base.wav"}));
    EXPECT_EQ(log.Count("folder"), 0);
}

TEST_F(FileSelector, ANewRootReplacesTheTreeUnlessItIsTheSamePath)
{
    File("root/a.wav");
    File("second/b.wav");
    NFileSelector& s = Make(Path("root"), nullptr, 0);
    // Keeping the same root item is the sign that the tree was not rebuilt. The pointer is useful
    // only up to the change to "second", which replaces the tree.
    NDirectoryTreeDynamic* const first = s.directoryTree->root;
    s.SetRootPath(S(Path("ROOT")), 0);
    EXPECT_EQ(s.directoryTree->root, first) << "case does not make another path";
    s.SetRootPath(S(Path("second")), 1);
    EXPECT_EQ(Utf8(s.directoryTree->GetRootPath()), Path("second"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"b.wav"}));
    EXPECT_EQ(log.Count("folder"), 0);
}

TEST_F(FileSelector, ANewFilterKeepsTheSelectedFileWhileItIsListed)
{
    File("root/a.wav");
    File("root/b.txt");
    File("root/c.wav");
    NFileFilter wav(S("wav"));
    NFileSelector& s = Make(Path("root"), nullptr, 0);
    s.SetSubPath(S("/"), S("c.wav"));
    s.SetFilePath(S(Path("root/c.wav")));
    EXPECT_EQ(Current(), "c.wav");
    s.fileList->SetSelectedOnly(2, 0);
    ASSERT_EQ(Current(), "c.wav");
    s.SetFilter(&wav);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a.wav", "c.wav"}));
    EXPECT_EQ(Current(), "c.wav") << "moved from row 2 to row 1 with its name";
    s.SetFilter(nullptr);
    s.fileList->SetSelectedOnly(1, 0);
    ASSERT_EQ(Current(), "b.txt");
    s.SetFilter(&wav);
    // Only the loss of b.txt is required here, since the filter removes its row. Which row becomes
    // current instead, if there is one, is left open.
    EXPECT_NE(Current(), "b.txt");
    EXPECT_EQ(s.fileList->filter, &wav);
}

TEST_F(FileSelector, MultiSelectionGivesTheMarkedPathsOrTheCurrentOne)
{
    File("root/a.wav");
    File("root/b.wav");
    File("root/c.wav");
    NFileSelector& s = Make(Path("root"), nullptr, 0);
    NStringList paths;
    paths.Add(S("kept"));
    // Multiple selection is still off at this point, so the result is the path of the current row,
    // added after the entry that was already in the list.
    s.fileList->SetSelectedOnly(1, 0);
    s.GetFilePathMultiSelect(paths);
    EXPECT_EQ(paths.GetCount(), 2) << "the list given is not emptied";
    EXPECT_EQ(Utf8(paths[0]), "kept");
    EXPECT_EQ(Utf8(paths[1]), Path("root/b.wav"));

    s.fileList->SetFlag(NListBoxFlags::MultiSelect, true);
    s.fileList->SetSelected(0, 1, 0);
    // Row 1 was selected in the first half of the test, so its mark is cleared explicitly. The
    // result then holds the marked rows in row order, without b.wav.
    s.fileList->SetSelected(1, 0, 0);
    s.fileList->SetSelected(2, 1, 0);
    NStringList marked;
    s.GetFilePathMultiSelect(marked);
    ASSERT_EQ(marked.GetCount(), 2);
    EXPECT_EQ(Utf8(marked[0]), Path("root/a.wav"));
    EXPECT_EQ(Utf8(marked[1]), Path("root/c.wav"));
}

TEST_F(FileSelector, AnInaccessibleFolderEmptiesAndDisablesTheListAndKeepsTheTreeSelection)
{
    File("root/gone/a.wav");
    File("root/gone/b.wav");
    NFileSelector& s = Make(Path("root"), nullptr, 0);
    s.SetFilePath(S(Path("root/gone/a.wav")));
    ASSERT_EQ(Rows().size(), 2u);
    // The folder disappears from the disk while its item is still selected in the tree. The reload
    // finds it unreadable, empties and disables the list, and leaves the tree alone, so a later
    // reload can try the same folder again.
    tooltest::RemoveTree(Path("root/gone"));
    s.ReloadFileList(S("a.wav"));
    EXPECT_FALSE(s.fileList->IsEnabled());
    EXPECT_EQ(s.fileList->GetCount(), 0);
    EXPECT_EQ(SelectedFolder(), Path("root/gone"));
    NStringList paths;
    s.GetFilePathMultiSelect(paths);
    EXPECT_EQ(paths.GetCount(), 0);
    // Writing the file brings the folder back. The next reload has to enable the list again as
    // well as fill it, and it selects the file named in the call.
    File("root/gone/c.wav");
    s.ReloadFileList(S("c.wav"));
    EXPECT_TRUE(s.fileList->IsEnabled());
    EXPECT_EQ(Current(), "c.wav");
}

// ---- state ----

// Loaded in one pass, the list would take its saved file while it still lists the old
// folder, and the refill for the restored folder would lose it.
TEST_F(FileSelector, SavedStateRestoresTheFolderBeforeTheFile)
{
    File("root/a/one.wav");
    File("root/b/x.wav");
    File("root/b/y.wav");
    File("root/b/z.wav");
    NFileSelector& s = Make(Path("root"), nullptr, 0);
    s.SetFilePath(S(Path("root/b/z.wav")));
    ASSERT_EQ(Current(), "z.wav");
    NXmlItem saved;
    s.SaveState(saved);

    // The selector is moved to another folder before loading. Folder a holds a single file and no
    // z.wav, so the final checks can pass only if folder b was listed before the saved file was
    // applied.
    s.SetFilePath(S(Path("root/a/one.wav")));
    ASSERT_EQ(SelectedFolder(), Path("root/a"));
    s.LoadState(saved);
    EXPECT_EQ(SelectedFolder(), Path("root/b"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"x.wav", "y.wav", "z.wav"}));
    EXPECT_EQ(Current(), "z.wav");
    EXPECT_TRUE(s.fileList->HasB(NControl::kEnableSaveState));
    EXPECT_TRUE(s.directoryTree->HasB(NControl::kEnableSaveState));
}

// ---- help ----

TEST_F(FileSelector, HelpNamesTheSelectorAndSaysWhatItIsFor)
{
    NFileSelector& s = MakeTakes(1, 0);
    NXmlItem help;
    s.GetHelpInfo(help);
    EXPECT_EQ(Utf8(help.GetAttribute(NControl::HelpInfoControlName, NStringT<60>())), "File selector");
    std::string const text = Utf8(help.GetAttribute(NControl::HelpInfoControlAttribute, NStringT<60>()));
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // opening sentence and not for its presence somewhere in the text.
    EXPECT_EQ(text.rfind("File selector contains a directory tree that you use to move across the file system.", 0),
              0u);
    // The exact length covers the parts of the text that are not compared word for word. A change
    // to the help text has to update this number.
    EXPECT_EQ(text.size(), 348u);
    for (char const* topic : {"sub-tree", "selected folder", "splitter", "widths"})
        EXPECT_NE(text.find(topic), std::string::npos) << topic;
}
} // namespace
