// The tree control read from a "treecontrol" document in the base style: scripted keys and
// clicks through the control tree against the rows they leave, the row height rule, the
// hidden root's rows, the document's selection and usage lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/core/NException.h"
#include "gui/core/NKeyCodes.h"
#include "tests/gui/lists/NTreeControlScene.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/gui/core/NScriptedWindowSystem.h"

namespace
{
using treetest::TreeScene;
using namespace NKeyCode;
using Step = std::function<void(TreeScene&)>;

// The key is captured by value, because the step runs long after the table that holds it was
// built. One step is a key down followed by a key up, and the queued events are run after each of
// the two.
Step Press(int key)
{
    return [key](TreeScene& s) { s.Key(key); };
}
// The text is looked up when the step runs, so a step may click a row that an earlier step brought
// into view. The text must name a row shown at that moment.
Step ClickOn(std::string text, TreeScene::Part part)
{
    return [text, part](TreeScene& s) { s.Click(text, part); };
}
// The point is worked out once, before the first press, so both presses land on the same pixel
// even when the first one opens or closes rows.
Step DoubleClickOn(std::string text, TreeScene::Part part)
{
    return [text, part](TreeScene& s) { s.DoubleClick(text, part); };
}

// One scripted run: the document to load, an optional preparation, the input, and the rows and
// notification counts expected afterwards. The table fills it by position, so a new or moved field
// means changing every entry.
struct ScriptCase
{
    char const* name;
    char const* document;
    // May be null. It runs on the loaded tree before the steps, and the notifications it causes
    // are not counted.
    std::function<void(NTreeControl&)> setup;
    std::vector<Step> steps;
    // TreeScene::Rows() afterwards.
    char const* rows;
    // The counts cover the steps, not the loading of the document: the scene connects its log
    // after the tree has been loaded and focused.
    int selects;
    int opens;
    int checks;
};

// The rows of kDocument before any input.
constexpr char const* kStart = "Root+* A+ A1+ A1a A2#2 B-#1 C! D";

// Has no "checkboxes" attribute, so Space on A, which has a child, has to open or close it instead
// of toggling a check.
char const* const kNoCheckBoxes = R"(<treecontrol showroot="1">
  <item text="Root"><item text="A"><item text="A1"/></item><item text="B"/></item>
</treecontrol>)";

// Four items claim the selection. B1 comes last in document order and wins, although its parent B
// is marked closed; the expected rows show B opened so that the selection has a row.
char const* const kSelectedTwice = R"(<treecontrol showroot="1">
  <item text="Root" selected="1">
    <item text="A" selected="1"><item text="A1"/></item>
    <item text="B" open="0" selected="1"><item text="B1" selected="1"/></item>
    <item text="C"/>
  </item>
</treecontrol>)";

// In these cases every toggle made by a key or click adds one to opens and also one to selects,
// even when the selected row stays the same. So Down then Return gives 2 selects and 1 open, and a
// double click on a cross gives 2 and 2. Pressing Home on the first row adds nothing, hence 3
// selects for Down, Down, Home, Home. Nodes closed by auto-open are not counted as opens.
std::vector<ScriptCase> const kCases = {
    {"NewTreeSelectsItsFirstRowSilently", treetest::kDocument, nullptr, {}, kStart, 0, 0, 0},
    {"UpOnTheFirstRowChangesNothing", treetest::kDocument, nullptr, {Press(kUp)}, kStart, 0, 0, 0},
    {"DownOnTheLastRowChangesNothing",
     treetest::kDocument,
     nullptr,
     {Press(kEnd), Press(kDown)},
     "Root+ A+ A1+ A1a A2#2 B-#1 C! D*",
     1,
     0,
     0},
    {"DownAndHomeMoveTheSelection",
     treetest::kDocument,
     nullptr,
     {Press(kDown), Press(kDown), Press(kHome), Press(kHome)},
     kStart,
     3,
     0,
     0},
    {"PageKeysWithAPageSmallerThanARowMoveNoRows",
     treetest::kDocument,
     [](NTreeControl& t) {
         // Half a row high, so a page holds no whole row. A 20 pixel row would leave a client area
         // of 10 pixels.
         t.clientRect.bottom = t.clientRect.top + t.rowHeight / 2;
         t.Actualise();
         // Row 2 is A1, in the middle of the tree, so a wrong move up or down would both show; on
         // the first row a wrong Page Up would go unnoticed.
         t.SetSelectedItem(2, false);
     },
     {Press(kPageDown), Press(kPageUp)},
     "Root+ A+ A1+* A1a A2#2 B-#1 C! D",
     0,
     0,
     0},
    {"PageKeysStopAtTheEnds",
     treetest::kDocument,
     nullptr,
     {Press(kPageDown), Press(kPageDown), Press(kPageUp), Press(kPageUp)},
     kStart,
     2,
     0,
     0},
    {"ClosingTheSelectionsAncestorSelectsItAndReopeningRestoresTheOpenStates",
     treetest::kDocument,
     nullptr,
     {ClickOn("A1a", TreeScene::kText), ClickOn("A", TreeScene::kCross), ClickOn("A", TreeScene::kCross)},
     "Root+ A+* A1+ A1a A2#2 B-#1 C! D",
     3,
     2,
     0},
    {"ReturnClosesAndOpensTheSelectedNode",
     treetest::kDocument,
     nullptr,
     {Press(kDown), Press(kReturn)},
     "Root+ A-* B-#1 C! D",
     2,
     1,
     0},
    {"AGrayedCheckTogglesToUnchecked",
     treetest::kDocument,
     nullptr,
     {ClickOn("A2", TreeScene::kCheckBox)},
     "Root+* A+ A1+ A1a A2 B-#1 C! D",
     0,
     0,
     1},
    {"ACheckBoxClickAndSpaceToggleTheCheckOnly",
     treetest::kDocument,
     nullptr,
     {ClickOn("A1", TreeScene::kCheckBox), ClickOn("A1", TreeScene::kText), Press(kSpace), Press(kSpace)},
     "Root+ A+ A1+#1* A1a A2#2 B-#1 C! D",
     1,
     0,
     3},
    {"ADisabledNodesCheckCannotBeToggled",
     treetest::kDocument,
     nullptr,
     {ClickOn("C", TreeScene::kCheckBox), ClickOn("C", TreeScene::kText), Press(kSpace)},
     "Root+ A+ A1+ A1a A2#2 B-#1 C!* D",
     1,
     0,
     0},
    {"SpaceWithoutACheckBoxOpensOrCloses",
     treetest::kDocument,
     [](NTreeControl& t) { t.rows[5]->state = uint8_t(t.rows[5]->state & ~NListItemState::HasCheckBox); },
     {ClickOn("B", TreeScene::kText), Press(kSpace)},
     "Root+ A+ A1+ A1a A2#2 B+#1* B1 C! D",
     2,
     1,
     0},
    {"SpaceWithCheckBoxesHiddenOpensOrCloses",
     kNoCheckBoxes,
     nullptr,
     {Press(kDown), Press(kSpace)},
     "Root+ A-* B",
     2,
     1,
     0},
    {"AQuickDoubleClickOnACrossTogglesTwice",
     treetest::kDocument,
     nullptr,
     {DoubleClickOn("A", TreeScene::kCross)},
     kStart,
     2,
     2,
     0},
    {"ADoubleClickOnARowSelectsAndToggles",
     treetest::kDocument,
     nullptr,
     {DoubleClickOn("B", TreeScene::kText)},
     "Root+ A+ A1+ A1a A2#2 B+#1* B1 C! D",
     2,
     1,
     0},
    {"AutoOpenCollapsingOthersLeavesOnlyTheClickedPathOpen",
     treetest::kDocument,
     [](NTreeControl& t) {
         t.SetTreeFlag(NTreeControlFlags::autoOpen, true);
         // Row 5 is B, closed by the document. It has to be open before the steps run, or B1 would
         // have no row to click.
         t.ToggleOpenItem(t.rows[5]);
     },
     {ClickOn("B1", TreeScene::kText)},
     "Root+ A- B+#1 B1* C! D",
     1,
     0,
     0},
    {"AutoOpenWithoutCollapsingKeepsTheOthersOpen",
     treetest::kDocument,
     [](NTreeControl& t) {
         t.SetTreeFlag(NTreeControlFlags::autoOpen, true);
         // Collapsing the others is on unless switched off: the case above relies on it without
         // setting the flag.
         t.SetTreeFlag(NTreeControlFlags::autoOpenCollapsesOthers, false);
         // Opens B so that B1 can be clicked. B1 has no children and is already selected at the
         // second press, so the double click there gives 1 select and no open.
         t.ToggleOpenItem(t.rows[5]);
     },
     {DoubleClickOn("B1", TreeScene::kText)},
     "Root+ A+ A1+ A1a A2#2 B+#1 B1* C! D",
     1,
     0,
     0},
    {"TheLastSelectedItemOfTheDocumentWins", kSelectedTwice, nullptr, {}, "Root+ A+ A1 B+ B1* C", 0, 0, 0},
};

class TreeScript : public ::testing::TestWithParam<ScriptCase>
{
};

// Runs one table entry: build the scene, prepare it, replay the steps, then compare the rows and
// the three counters.
TEST_P(TreeScript, LeavesTheRowsAndNotifications)
{
    NInstallBuiltInStylePackage();
    // Declared before the scene so that it outlives it; the scene's destructor still hides and
    // destroys a window.
    guitest::ScriptedWindowManager wm(true);
    ScriptCase const& c = GetParam();
    TreeScene scene(c.document);
    if (c.setup)
    {
        c.setup(*scene.tree);
        // Notifications still queued by the preparation are delivered first, otherwise they would
        // arrive after the reset below and count towards the steps.
        NEventProcessor::Global.ExecuteEvents();
        scene.log.selects = scene.log.opens = scene.log.checks = 0;
    }
    for (Step const& step : c.steps)
        step(scene);
    EXPECT_EQ(scene.Rows(), c.rows);
    EXPECT_EQ(scene.log.selects, c.selects);
    EXPECT_EQ(scene.log.opens, c.opens);
    EXPECT_EQ(scene.log.checks, c.checks);
}

// The case names become test names, so each must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Tree, TreeScript, ::testing::ValuesIn(kCases),
                         [](::testing::TestParamInfo<ScriptCase> const& i) { return std::string(i.param.name); });

// "itemheight" below the style's tree row height leaves the rows as they are without it
// (the style's height or the font's line, whichever is taller); a larger one makes every
// row taller. Without "minvisiblerows" the control asks for two rows.
TEST(TreeControl, TheRowHeightIsNeverBelowTheStylesTreeRowHeight)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    // Builds a fresh scene for one attribute and returns its row height together with 40 standard
    // units in pixels. Both come from the same style, so they can be compared after the scene is
    // gone.
    auto heightWith = [](char const* attribute, int* minimalHeight = nullptr) {
        std::string const doc = std::string("<treecontrol ") + attribute + "><item text=\"R\"/></treecontrol>";
        TreeScene scene(doc);
        NStyle* const style = scene.tree->GetWindowStyle();
        EXPECT_NE(style, nullptr);
        EXPECT_EQ(style->GetMetrics(NStyleMetrics::kDefaultTreeItemHeight), 14);
        // The metric is in standard units while rowHeight is in pixels, so it is converted before
        // comparing.
        EXPECT_GE(scene.tree->rowHeight, style->ConvertStandardY(14));
        if (minimalHeight != nullptr)
        {
            // Starts at -1 so that the 0 expected below proves the call wrote the width.
            int w = -1;
            scene.tree->GetMinimalClientAreaSize(w, *minimalHeight);
            EXPECT_EQ(w, 0);
        }
        return std::pair<int, int>(scene.tree->rowHeight, style->ConvertStandardY(40));
    };
    int minimal = -1;
    int const plain = heightWith("", &minimal).first;
    // Two rows: a row height of 20 would give 40.
    EXPECT_EQ(minimal, 2 * plain);
    EXPECT_EQ(heightWith("itemheight=\"5\"").first, plain);
    EXPECT_EQ(heightWith("itemheight=\"0\"").first, plain);
    // Above both lower limits, so the attribute alone decides and the height must match the
    // converted 40 exactly.
    auto const tall = heightWith("itemheight=\"40\"");
    EXPECT_EQ(tall.first, tall.second);
    EXPECT_GT(tall.first, plain);
}

// A hidden root's children are all top-level rows, each with its cross in column 0.
TEST(TreeControl, AHiddenRootShowsAllOfItsChildren)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    TreeScene scene(R"(<treecontrol showroot="0">
      <item text="Root"><item text="A"><item text="A1"/></item><item text="B"><item text="B1"/></item>
      <item text="C"/></item></treecontrol>)");
    EXPECT_EQ(scene.Rows(), "A+* A1 B+ B1 C");
    NTreeControl& t = *scene.tree;
    // Row 2 is B, after A and A1. Its depth is 1 although the root has no row, and the scene's
    // click on a cross uses column depth - 1, which is column 0 here.
    EXPECT_EQ(t.GetDepth(*t.rows[2]), 1);
    scene.Click("B", TreeScene::kCross);
    EXPECT_EQ(scene.Rows(), "A+* A1 B- C");
    scene.Key(kEnd);
    EXPECT_EQ(scene.Rows(), "A+ A1 B- C*");
}

// With the root hidden and childless there is nothing to select, yet a press inside the control
// must still be reported as handled.
TEST(TreeControl, AHiddenRootWithoutChildrenHasNoRowsAndConsumesClicks)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    TreeScene scene(R"(<treecontrol showroot="0"><item text="Root"/></treecontrol>)");
    NTreeControl& t = *scene.tree;
    EXPECT_EQ(t.rows.GetCount(), 0);
    EXPECT_EQ(t.selectedItem, nullptr);
    // A point inside the client area, given relative to the control because there is no row whose
    // position could be asked for.
    NVector2DT<int> const inside(t.originInWindow.x + 20, t.originInWindow.y + 10);
    EXPECT_EQ(scene.Send(NSystemEventParams::kLeftDown, inside), 1);
    EXPECT_EQ(scene.log.selects, 0);
}

// Only modifier-free wheel turns scroll; the modified ones go to the control tree.
TEST(TreeControl, TheWheelScrollsOnlyWithoutModifiers)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    // Root and 40 children make 41 rows, more than the client area can show, so the scroll bar has
    // room to move.
    std::string doc = "<treecontrol><item text=\"Root\">";
    for (int i = 0; i < 40; ++i)
        doc += "<item text=\"N" + std::to_string(i) + "\"/>";
    doc += "</item></treecontrol>";
    TreeScene scene(doc);
    NTreeControl& t = *scene.tree;
    NVector2DT<int> const inside(t.originInWindow.x + 40, t.originInWindow.y + 30);
    for (int flags :
         {int(NSystemEventParams::kShift), int(NSystemEventParams::kOption), int(NSystemEventParams::kCommand)})
    {
        NSystemEventParams e;
        e.control = scene.window.get();
        e.type = NSystemEventParams::kWheel;
        e.x = inside.x;
        e.y = inside.y;
        e.wheel = -120;
        e.flags = uint8_t(flags);
        // Handed straight to the tree, not through the window's dispatcher, so the position shows
        // what the tree itself does with the turn.
        t.Event(e);
        EXPECT_EQ(t.verticalScrollBar->position, 0) << flags;
    }
    // The same turn without modifier flags. It shows that the zeros above came from the modifiers
    // and not from a list that cannot scroll.
    NSystemEventParams e;
    e.control = scene.window.get();
    e.type = NSystemEventParams::kWheel;
    e.x = inside.x;
    e.y = inside.y;
    e.wheel = -120;
    t.Event(e);
    EXPECT_GT(t.verticalScrollBar->position, 0);
}

// After an auto-open click far down a long tree the rows shrink; the clicked node itself is
// scrolled into view, not the row number it had before the others closed.
TEST(TreeControl, AnAutoOpenClickKeepsTheClickedNodeInView)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    // 30 folders with 4 children each give 150 rows. F10 is row 50 and F10.0 is row 51.
    std::string doc = "<treecontrol showroot=\"0\"><item text=\"Root\">";
    for (int i = 0; i < 30; ++i)
    {
        doc += "<item text=\"F" + std::to_string(i) + "\">";
        for (int j = 0; j < 4; ++j)
            doc += "<item text=\"F" + std::to_string(i) + "." + std::to_string(j) + "\"/>";
        doc += "</item>";
    }
    doc += "</item></treecontrol>";
    TreeScene scene(doc);
    NTreeControl& t = *scene.tree;
    t.SetTreeFlag(NTreeControlFlags::autoOpen, true);
    t.EnsureVisible(scene.RowOf("F10.0"));
    // Without a scrolled list the checks at the end would pass whatever the click did.
    ASSERT_GT(t.verticalScrollBar->position, 0);
    scene.Click("F10.0", TreeScene::kText);
    ASSERT_NE(scene.Rows().find("F10.0*"), std::string::npos) << scene.Rows();
    // With the other folders closed, F10 is row 10 and F10.0 is row 11. The old number 51 would
    // lie beyond the 34 rows left.
    int const row = t.GetRow(t.selectedItem);
    // The row's upper edge relative to the top of the visible part; the row is wholly in view when
    // it lies between 0 and the page size less one row.
    int const top = row * t.rowHeight - t.verticalScrollBar->position;
    EXPECT_GE(top, 0);
    EXPECT_LE(top + t.rowHeight, t.verticalScrollBar->pageSize);
    // The 30 folders plus the 4 children of the one still open.
    EXPECT_EQ(t.rows.GetCount(), 30 + 4);
}

TEST(TreeControl, TheHelpNamesTheControlAndItsFiveUsageLines)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    TreeScene scene;
    NXmlItem help;
    scene.tree->GetHelpInfo(help);
    EXPECT_EQ(Utf8(help.GetAttribute(NControl::HelpInfoControlName, NStringT<60>())), "Tree-control");
    std::vector<std::string> lines;
    NXmlItem::IteratorName line(help, NStringT<60>("controlitem"));
    // The iterator has to be advanced before its first use, so the increment is also the loop's
    // test.
    while (++line)
        lines.push_back(Utf8(line->value.GetString()));
    // Stops the test on a wrong count, because the lines below index into the vector.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], "<control>Enter</control> opens/closes the selected item.");
    EXPECT_EQ(lines[4], "<control>Home</control> key selects the topmost item, <control>End</control> selects the "
                        "last one.");
}

// The document's "open" attribute opens every node below the root; closing closes only the
// root's children, whose own children keep their state.
TEST(TreeControl, TheDocumentsOpenAttributeAndExpandTree)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    // Both A and A1 say open="0", so the rows can only appear if the document's own attribute
    // overrides them.
    TreeScene scene(R"(<treecontrol showroot="1" open="1"><item text="Root">
      <item text="A" open="0"><item text="A1" open="0"><item text="A1a"/></item></item></item></treecontrol>)");
    EXPECT_EQ(scene.Rows(), "Root+* A+ A1+ A1a");
    NTreeControl& t = *scene.tree;
    t.ExpandTree(nullptr, false, true);
    // Brings the rows up to date with the changed open states before they are read.
    t.Actualise();
    EXPECT_EQ(scene.Rows(), "Root+* A-");
    // Row 1 is A. A1 comes back open with A1a below it, which shows that closing A left A1's state
    // alone.
    t.ToggleOpenItem(t.rows[1]);
    EXPECT_EQ(scene.Rows(), "Root+* A+ A1+ A1a");
}
} // namespace

namespace
{
// The pointer shows "link" over a check box and over the cross column of a node with
// children, the default elsewhere.
TEST(TreeControl, TheCursorIsALinkOverCrossesAndCheckBoxes)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    TreeScene scene;
    NTreeControl& t = *scene.tree;
    // The scene gives points in window coordinates while GetCursor takes them relative to the
    // tree, so the tree's origin is subtracted.
    auto cursorAt = [&](std::string const& text, TreeScene::Part part) {
        NVector2DT<int> const w = scene.At(text, part);
        NVector2DT<int> const p(w.x - t.originInWindow.x, w.y - t.originInWindow.y);
        NCursor* custom = nullptr;
        return t.GetCursor(p, &custom);
    };
    EXPECT_EQ(cursorAt("A", TreeScene::kCross), NStdCursor::kLink);
    EXPECT_EQ(cursorAt("A2", TreeScene::kCheckBox), NStdCursor::kLink);
    // A2 has a check box but no children, so the column where a cross would be is not clickable.
    EXPECT_NE(cursorAt("A2", TreeScene::kCross), NStdCursor::kLink) << "A2 has no children";
    EXPECT_NE(cursorAt("A", TreeScene::kText), NStdCursor::kLink);
    EXPECT_NE(cursorAt("D", TreeScene::kCheckBox), NStdCursor::kLink) << "D has no check box";
}

// Replacing an owned root before the window is initialised deletes the old tree; nothing
// the control keeps may point into it.
TEST(TreeControl, ReplacingTheRootBeforeTheWindowStartsDropsThePointersIntoTheOldTree)
{
    // The module is not initialised and the window is never made or shown, which is the state
    // under test. The module is declared first because the window is built on its desktop and must
    // go before it.
    NWindowsModule module;
    NControl window(*module.desktop, NStringT<60>("w"));
    window.SetB(NControl::kAutoSaveState, false);
    window.SetB(NControl::kEnableSaveState, false);
    auto* const tree = new NTreeControl(window, NStringT<60>("t"));
    auto* const first = new NTreeControlItem();
    first->AddChild(new NTreeControlItem());
    tree->SetRoot(first);
    tree->ActualiseState();
    // Set by hand so that the selection, the pending node and the rows all point into the old tree
    // when it is replaced.
    tree->pendingVisible = first->children[0];
    ASSERT_EQ(tree->selectedItem, first);
    // Deletes the old tree, so first must not be used from here on.
    tree->SetRoot(new NTreeControlItem());
    EXPECT_EQ(tree->selectedItem, nullptr);
    EXPECT_EQ(tree->pendingVisible, nullptr);
    EXPECT_EQ(tree->rows.GetCount(), 0);
    // The new tree gets its first row selected just as the first one did.
    tree->ActualiseState();
    EXPECT_EQ(tree->selectedItem, tree->root);
}

// A node's links: parent, level and siblings as appended; destroying a node destroys its
// attachment when it owns it.
TEST(TreeControl, NodesLinkTheirChildrenAndOwnTheirAttachments)
{
    // Counts destructions in an int it only refers to, so the counter is declared outside the
    // block that destroys the nodes.
    struct Counted : NTreeControlAttachment
    {
        explicit Counted(int& n_) : n(n_) {}
        ~Counted() override { ++n; }
        int& n;
    };
    int deleted = 0;
    {
        NTreeControlItem root;
        NTreeControlItem& a = root.AddChild(new NTreeControlItem());
        NTreeControlItem& b = root.AddChild(new NTreeControlItem());
        NTreeControlItem& b1 = b.AddChild(new NTreeControlItem());
        EXPECT_EQ(a.parent, &root);
        EXPECT_EQ(a.nextSibling, &b);
        EXPECT_EQ(b.previousSibling, &a);
        EXPECT_EQ(b.nextSibling, nullptr);
        // The level grows by one per link: b is one below the root and b1 two.
        EXPECT_EQ(b1.level, 2);
        EXPECT_EQ(root.state, 52);
        EXPECT_EQ(root.content.GetData()->alignment.GetValue(), char(NAlignment::kLeftCenter));
        EXPECT_EQ(root.content.GetData()->textFlags.GetValue(), char(8 | 16));
        b1.SetAttachment(new Counted(deleted), NTreeControlItem::kOwnedAttachment);
        // Declared after root and therefore destroyed before it. The nodes must not touch a
        // borrowed attachment while they are being destroyed.
        Counted kept(deleted);
        a.SetAttachment(&kept, NTreeControlItem::kBorrowedAttachment);
        root.SetAttachment(new Counted(deleted), NTreeControlItem::kOwnedAttachment);
        // Replacing an owned attachment deletes it at once, which makes the count 1 while the
        // nodes still exist.
        root.SetAttachment(nullptr, NTreeControlItem::kBorrowedAttachment);
        EXPECT_EQ(deleted, 1);
    }
    // Leaving the block destroys kept, making 2, then root, whose destruction reaches b1 and its
    // owned attachment, making 3.
    EXPECT_EQ(deleted, 3) << "the owned one below, and the borrowed one by its owner";
}
} // namespace

namespace
{
// A document nested deeper than any walk of the tree may recurse is refused with a clear
// error, and the tree shown before stays as it was.
TEST(TreeControl, ATooDeepDocumentIsRefusedAndTheTreeStays)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    TreeScene scene;
    std::string const before = scene.Rows();
    NXmlItem definition;
    definition.name = NStringT<60>("treecontrol");
    NXmlItem* at = &definition;
    // The nesting is linked by hand, 300 items each inside the last. Parent and child list are
    // both set, as each item needs both directions.
    for (int i = 0; i < 300; ++i)
    {
        auto* const child = new NXmlItem();
        child->name = NStringT<60>("item");
        child->parent = at;
        at->children.Append(child);
        at = child;
    }
    try
    {
        scene.tree->LoadDefinition(definition);
        // Reached only when the load did not throw. It records a failure and goes on, so the rows
        // are still compared below.
        ADD_FAILURE() << "no error";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Utf8(e.message), "The tree is nested too deeply.");
    }
    // The refusal has to come before the shown tree is replaced; a load that failed half way would
    // change these rows.
    EXPECT_EQ(scene.Rows(), before);
}
} // namespace
