// The tree's saved open, check and selection state: what one tree writes, what another
// built from a document makes of it, hand-written and damaged state elements, and the
// round trip through a window's state file.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/lists/NTreeControl.h"
#include "tests/gui/lists/NTreeStateSupport.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using namespace treestatetest;

// Trees from documents, under a plain desktop; the content painter reads the rows' texts.
struct Trees
{
    // Registering comes before a tree exists, so the rows built by Make already find the painter
    // that draws their content.
    Trees() { NRegisterContentPainter(); }
    // The tree keeps working against desktop, so the returned pointer must be gone before this
    // Trees object is. The tests declare Trees first and the trees after it, which gives that
    // order of destruction.
    std::unique_ptr<NTreeControl> Make(std::string const& document, bool autoOpen = false)
    {
        auto tree = std::make_unique<NTreeControl>(desktop, NStringT<60>("tree"));
        // The flag is set before the definition is read, so the document is already loaded in the
        // mode the case asks for.
        tree->SetTreeFlag(NTreeControlFlags::autoOpen, autoOpen);
        // The parsed document is a temporary that ends with this statement. The tests go on using
        // the tree afterwards without it.
        tree->LoadDefinition(*Parse(document));
        return tree;
    }
    // Parent of the trees that Make returns, held by value, so one Trees object can serve both the
    // saving and the loading tree of a test.
    NControl desktop;
};

// One row of the save and load table. The expected texts are in the forms that Dump, Opened,
// Checked and PathOf produce, so a change to one of those helpers changes what has to be written
// here.
struct StateCase
{
    char const* name;
    // The tree that saves; its "selected" node is the selection.
    char const* saved;
    // The tree that loads; null: the same document.
    char const* loaded;
    // Applies to the loading tree only; the saving tree is made with the default, false.
    bool autoOpen;
    // The written element in short form; null: not compared.
    char const* element;
    // After loading: the open nodes that have children, the checked nodes, the selection.
    char const* opened;
    // Pairs such as "a=1 b=1", in pre-order. A node whose check state is 0 does not appear, so an
    // empty string means that nothing is checked.
    char const* checked;
    // The path below the root, as in "b/b1", or "/" when the root itself is selected.
    char const* selected;
};

// In these documents a node is open unless it says open="0", and its text serves as its
// identifier. A node that is closed, unchecked and has nothing to save below it gets no item: in
// the first case a is left out and only b is written. In the case with equal identifiers, the
// saved items Pads (checked, closed) and PADS (open) both land on the loaded Pads. What stands is
// the second item's state, open and unchecked, while the loaded PADS stays closed and loses its
// check.
StateCase const kCases[] = {
    {"a selected root writes an empty selection and is selected again",
     R"(<treecontrol><item text="R" selected="1"><item text="a" open="0"><item text="a1" open="0"/></item>
        <item text="b"><item text="b1" open="0"/></item></item></treecontrol>)",
     R"(<treecontrol><item text="R"><item text="a"><item text="a1" selected="1"/></item>
        <item text="b" open="0"><item text="b1"/></item></item></treecontrol>)",
     false, "tree[open=1]{selected item[open=1 id=b]}", "/ b", "", "/"},
    {"a path whose second step is gone selects the first step",
     R"(<treecontrol><item text="R"><item text="a"><item text="a1" open="0"/>
        <item text="a2" open="0" selected="1"/></item><item text="b" open="0"/></item></treecontrol>)",
     R"(<treecontrol><item text="R"><item text="a" open="0"><item text="a1"/><item text="a3"/></item>
        <item text="b"/></item></treecontrol>)",
     false, "tree[open=1]{selected{item[id=a] item[id=a2]} item[open=1 id=a]}", "/ a", "", "a"},
    {"identifiers match ignoring case and diacritics, and equal ones land on the first",
     R"(<treecontrol checkboxes="1"><item text="R"><item text="Über"><item text="Kick" open="0" selected="1"/>
        </item><item text="Pads" check="1" open="0"><item text="p1" open="0"/></item>
        <item text="PADS"><item text="p2" open="0"/></item></item></treecontrol>)",
     R"(<treecontrol checkboxes="1"><item text="R"><item text="uber" open="0"><item text="KICK"/></item>
        <item text="Pads" open="0"><item text="p1"/></item><item text="PADS" open="0" check="1">
        <item text="p2"/></item></item></treecontrol>)",
     false, nullptr, "/ uber Pads", "", "uber/KICK"},
    {"a grayed node is saved checked and comes back checked",
     R"(<treecontrol checkboxes="1"><item text="R" selected="1"><item text="a" check="2" open="0">
        <item text="a1" open="0"/></item><item text="b" check="3" open="0"/></item></treecontrol>)",
     nullptr, false, "tree[open=1]{selected item[check=1 id=a] item[check=1 id=b]}", "/", "a=1 b=1", "/"},
    {"without check boxes nothing below a closed node is saved",
     R"(<treecontrol><item text="R" selected="1"><item text="a" open="0"><item text="a1" check="1">
        <item text="a1x" open="0"/></item></item></item></treecontrol>)",
     nullptr, false, "tree[open=1]{selected}", "/", "", "/"},
    {"with check boxes the checks below closed nodes are saved",
     R"(<treecontrol checkboxes="1"><item text="R" selected="1"><item text="a" open="0">
        <item text="a1" check="1" open="0"><item text="a1x" open="0"/></item></item></item></treecontrol>)",
     R"(<treecontrol checkboxes="1"><item text="R"><item text="a"><item text="a1">
        <item text="a1x"/></item></item></item></treecontrol>)",
     false, "tree[open=1]{selected item[id=a]{item[check=1 id=a1]}}", "/", "a/a1=1", "/"},
    {"a node with an empty identifier is lost with its subtree",
     R"(<treecontrol checkboxes="1"><item text="R" selected="1"><item text=""><item text="a1" check="1">
        <item text="x" open="0"/></item></item><item text="b"><item text="b1" open="0"/></item></item>
        </treecontrol>)",
     nullptr, false, "tree[open=1]{selected item[open=1 id=b]}", "/ b", "", "/"},
    {"in autoOpen only the path to the restored selection is open",
     R"(<treecontrol><item text="R"><item text="a"><item text="a1"><item text="a1x" open="0"/></item></item>
        <item text="b"><item text="b1"><item text="b1x" open="0" selected="1"/></item></item>
        <item text="c"><item text="c1" open="0"/></item></item></treecontrol>)",
     nullptr, true, nullptr, "/ b b/b1", "", "b/b1/b1x"},
    {"loading into other nodes applies the states of the nodes still there",
     R"(<treecontrol checkboxes="1"><item text="R"><item text="a"><item text="a1" open="0" check="1"/></item>
        <item text="b"><item text="b1" open="0" selected="1"/></item>
        <item text="gone" check="1"><item text="g1" open="0"/></item></item></treecontrol>)",
     R"(<treecontrol checkboxes="1"><item text="R"><item text="b" open="0"><item text="b1"/></item>
        <item text="new"><item text="n1" check="1"/></item><item text="a" open="0"><item text="a1"/>
        <item text="a2" check="1"/></item></item></treecontrol>)",
     false, nullptr, "/ b a", "a/a1=1", "b/b1"},
    {"a hidden root is saved open and its children are the top of the path",
     R"(<treecontrol showroot="0"><item text="R" open="0"><item text="a" open="0"><item text="a1" open="0"/>
        </item><item text="b"><item text="b1" open="0" selected="1"/></item></item></treecontrol>)",
     nullptr, false, "tree[open=1]{selected{item[id=b] item[id=b1]} item[open=1 id=b]}", "/ b", "", "b/b1"},
};

// GoogleTest finds this overload through the namespace of StateCase and prints the name with a
// failed case. Without it the struct would be shown as raw bytes.
void PrintTo(StateCase const& c, std::ostream* os)
{
    *os << c.name;
}

// Carries no state of its own, so each case builds its trees afresh in the test body.
class TreeStateTable : public ::testing::TestWithParam<StateCase>
{
};

// Saves from one tree, compares the written element where the case gives one, then loads that same
// element into a second tree. The element is the only thing the two trees share apart from the
// desktop, so what the second tree shows beyond its own document came through it.
TEST_P(TreeStateTable, SavedByOneTreeAndLoadedByAnother)
{
    StateCase const& c = GetParam();
    Trees trees;
    std::unique_ptr<NTreeControl> const saver = trees.Make(c.saved);
    NXmlItem element;
    element.name = NStringT<60>("tree");
    // Something left over from an earlier save. The expected elements begin with "tree[open=1]",
    // so SaveState has to drop this attribute and not just add to what it finds.
    element.SetAttribute(NStringAndHashT<24>("stale"), NVariant(int32_t(1)));
    EXPECT_TRUE(saver->SaveState(element));
    if (c.element != nullptr)
    {
        EXPECT_EQ(Dump(element), c.element);
    }

    // The loader gets its own document or, when that is null, the saver's. In the second case the
    // nodes already start out in the states that were saved, so the test shows which of them
    // survive the round trip.
    std::unique_ptr<NTreeControl> const loader = trees.Make(c.loaded != nullptr ? c.loaded : c.saved, c.autoOpen);
    int selects = 0;
    // Counts the notifications. It is declared after loader and is therefore destroyed before it,
    // so the tree's OnSelect still exists when the destructor below calls Clear.
    struct Counter : NEventTarget
    {
        // Clear is called here, in the derived destructor, while the Counter part of the object is
        // still whole.
        ~Counter() override { Clear(); }
        void On(NOnNotifyParams&) { ++*count; }
        int* count = nullptr;
    } counter;
    counter.count = &selects;
    // Attached between loading the document and loading the state, so the handler is in place for
    // the selection that LoadState restores.
    loader->OnSelect.Add(&counter, &Counter::On);
    loader->LoadState(element);
    // Runs what is queued in the global processor before anything is compared; the count and the
    // rows are read only after that.
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(Opened(loader->root), c.opened);
    EXPECT_EQ(Checked(loader->root), c.checked);
    EXPECT_EQ(PathOf(loader->selectedItem, loader->root), c.selected);
    EXPECT_EQ(selects, 1) << "a restored selection is announced once";
    // The rows show the loaded tree: the selection is a row and every row is in the tree.
    EXPECT_GE(loader->GetRow(loader->selectedItem), 0);
    // GetRow above covers the selected node alone. This loop looks at the other rows too, which
    // could still name nodes that are no longer shown.
    for (NTreeControlItem* row : loader->rows)
    {
        EXPECT_TRUE(IsInTree(row, loader->root));
        // The climb starts at the row's parent, as a closed node may itself be a row, and stops
        // before the root, whose own open state is not examined here. For the row b/b1 only b is
        // tested.
        for (NTreeControlItem* p = row->parent; p != nullptr && p != loader->root; p = p->parent)
            EXPECT_NE(p->state & NListItemState::Open, 0) << "a row below a closed node";
    }
}

// The suffix is the index because GoogleTest accepts only letters, digits and underscores in it,
// and the case names are sentences. Inserting a case in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Cases, TreeStateTable, ::testing::ValuesIn(kCases),
                         [](::testing::TestParamInfo<StateCase> const& p) { return "Case" + std::to_string(p.index); });

// Saved state is a user file: whatever it holds, loading passes over what it cannot use.
struct DamagedCase
{
    // Printed by PrintTo when a case fails; it takes no part in the comparison.
    char const* name;
    // Text of the state element, parsed and handed to LoadState as it is. No tree has saved it, so
    // it can hold what SaveState would not write.
    char const* state;
    // Same forms as in StateCase, compared after loading into the one fixed tree that the test
    // builds.
    char const* opened;
    char const* checked;
    char const* selected;
};

// Worked numbers for the low bits: 257 is 256 + 1, so the root is open, while 256 leaves a closed.
// Check 7 keeps its two low bits and reads as 3, and 4 keeps none, so b ends unchecked although
// the document checks it. In the path that is too deep, the junk element is not taken as a step
// even though its id names a real node, and a and a1 are opened to show the selection although no
// item asks for that.
DamagedCase const kDamaged[] = {
    {"no selection selects the root", R"(<tree open="1"><item id="a" open="1"/></tree>)", "/ a", "", "/"},
    {"values that are not numbers read as 0",
     R"(<tree open="x"><item id="a" open="yes" check="abc"/><selected><item id="b"/></selected></tree>)", "/", "", "b"},
    {"only the low bits count",
     R"(<tree open="257"><item id="a" open="256" check="7"/><item id="b" open="1" check="4"/></tree>)", "/ b", "a=3",
     "/"},
    {"unknown, empty and missing identifiers are passed over",
     R"(<tree open="1"><item open="1"/><item id="" open="1"/><item id="zz" open="1" check="1"/>
        <item id="b" open="1"><item id="nope" check="1"/><item id="b1" check="1"/></item></tree>)",
     "/ b", "b/b1=1", "/"},
    {"a step that matches nothing ends the path",
     R"(<tree open="1"><selected><item id="a"/><item id="zz"/><item id="a1"/></selected></tree>)", "/", "", "a"},
    {"a path deeper than the tree ends at its last node",
     R"(<tree open="1"><selected><junk id="b"/><item id="a"/><item id="a1"/><item id="a1x"/>
        <item id="more"/></selected></tree>)",
     "/ a a/a1", "", "a/a1/a1x"},
    {"items below a node the tree lacks are never reached",
     R"(<tree open="1"><item id="zz" open="1"><item id="a" open="1" check="1"/></item></tree>)", "/", "", "/"},
};

void PrintTo(DamagedCase const& c, std::ostream* os)
{
    *os << c.name;
}

// Separate from TreeStateTable because its parameter is a DamagedCase; it adds nothing else.
class TreeStateDamaged : public ::testing::TestWithParam<DamagedCase>
{
};

// Each case runs against the same tree, so the differences between the expected results come from
// the state text alone.
TEST_P(TreeStateDamaged, LoadingPassesOverWhatItCannotUse)
{
    DamagedCase const& c = GetParam();
    Trees trees;
    // Every node starts open and b starts checked, the opposite of what most expectations say. An
    // empty "checked" therefore proves that loading clears the check of a node the state does not
    // mention.
    std::unique_ptr<NTreeControl> const tree = trees.Make(
        R"(<treecontrol checkboxes="1"><item text="R"><item text="a"><item text="a1"><item text="a1x"/></item>
           </item><item text="b" check="1"><item text="b1"/></item></item></treecontrol>)");
    std::unique_ptr<NXmlItem> const state = Parse(c.state);
    tree->LoadState(*state);
    EXPECT_EQ(Opened(tree->root), c.opened);
    EXPECT_EQ(Checked(tree->root), c.checked);
    EXPECT_EQ(PathOf(tree->selectedItem, tree->root), c.selected);
    // The comparisons above come first, so they see what LoadState did by itself. The queue is
    // global and outlives this test, so it is run here while the tree still exists.
    NEventProcessor::Global.ExecuteEvents();
}

INSTANTIATE_TEST_SUITE_P(Cases, TreeStateDamaged, ::testing::ValuesIn(kDamaged),
                         [](::testing::TestParamInfo<DamagedCase> const& p) {
                             return "Case" + std::to_string(p.index);
                         });

// A wide node's saved children are matched through a sorted index: each state must land
// where the linear search of GetItemByID puts it, the first of equal identifiers.
TEST(TreeState, AWideNodeMatchesItsChildrenAsTheLinearSearchDoes)
{
    // Forty children under one root. The first ten have bare names, the others add i % 4, so child
    // 10 is "Pads2" and child 30, with the same name and remainder, is "Pads2" again. The list
    // holds equal names, names differing in case or diacritics, and names that are prefixes of
    // others.
    std::string document = R"(<treecontrol checkboxes="1"><item text="R">)";
    char const* const names[] = {"Pads", "Kick", "PADS", "Über", "uber", "Snare", "Pad", "Padsa", "kick", "ÜBER"};
    for (int i = 0; i < 40; ++i)
        document += "<item text=\"" + std::string(names[i % 10]) + (i < 10 ? "" : std::to_string(i % 4)) +
                    "\" open=\"0\"><item text=\"x\"/></item>";
    document += "</item></treecontrol>";
    Trees trees;
    std::unique_ptr<NTreeControl> const tree = trees.Make(document);
    // Stops the test if the document gave another number, because the loops below index children 0
    // to 39.
    ASSERT_EQ(tree->root->children.GetCount(), 40);
    std::string state = R"(<tree open="1">)";
    // Mixed spellings, with two that match nothing: "nothing", and "snare2", since the Snare
    // children end in 3 or 1 only. "Pads0" belongs to child 12, "PADS0", which comes before child
    // 20, "Pads0".
    char const* const wanted[] = {"pads",   "KICK",  "uBeR",  "PAD",     "padsA",
                                  "snare2", "über1", "Kick3", "nothing", "Pads0"};
    // The check value runs 1, 2, 3, 1 and so on, never 0, so a matched child can be told from an
    // untouched one by its check alone.
    for (int i = 0; i < 10; ++i)
        state += "<item id=\"" + std::string(wanted[i]) + "\" check=\"" + std::to_string(1 + i % 3) + "\" open=\"1\"/>";
    state += "</tree>";
    // Zero stands for a child that no saved item reaches, which must end both unchecked and
    // closed.
    std::vector<int> expected(40, 0);
    for (int i = 0; i < 10; ++i)
    {
        // The reference answer comes from the tree's own search; a negative result means no match.
        // No two of the wanted names lead to the same child, so no entry is written twice.
        int const at = tree->GetItemByID(*tree->root, Text(wanted[i]));
        if (at >= 0)
            expected[size_t(at)] = 1 + i % 3;
    }
    // These two pin the reference search to known answers. Without them the test would still pass
    // if the search and the loading shared the same wrong idea of equality.
    EXPECT_EQ(expected[0], 1) << "\"pads\" finds the first \"Pads\"";
    EXPECT_EQ(expected[3], 3) << "\"uBeR\" finds \"Über\"";
    tree->LoadState(*Parse(state));
    NEventProcessor::Global.ExecuteEvents();
    for (int i = 0; i < 40; ++i)
    {
        NTreeControlItem const& child = *tree->root->children[i];
        // The document closes all forty children and checks none, so a set check or an open child
        // can only come from the state.
        EXPECT_EQ(child.state & NListItemState::CheckMask, expected[size_t(i)]) << i;
        EXPECT_EQ((child.state & NListItemState::Open) != 0, expected[size_t(i)] != 0) << i;
    }
}

// The element read gains an empty selection when it had none, as the next save would
// write for a selected root.
TEST(TreeState, AMissingSelectionIsAddedToTheElementRead)
{
    Trees trees;
    std::unique_ptr<NTreeControl> const tree =
        trees.Make(R"(<treecontrol><item text="R"><item text="a" selected="1"/></item></treecontrol>)");
    // Kept in a variable, not passed as a temporary, because the test reads the element again
    // after LoadState has changed it.
    std::unique_ptr<NXmlItem> const state = Parse(R"(<tree open="1"><item id="a" open="1"/></tree>)");
    tree->LoadState(*state);
    // The attributes keep the order of the text, id before open, and the added element goes to the
    // end. SaveState writes its selection first instead.
    EXPECT_EQ(Dump(*state), "tree[open=1]{item[id=a open=1] selected}");
    // The document had selected a, so the root can be the selection only because loading moved it
    // there.
    EXPECT_EQ(tree->selectedItem, tree->root);
    NEventProcessor::Global.ExecuteEvents();
}

// Without a root nothing is written but the control's own state, and loading changes
// nothing.
TEST(TreeState, ATreeWithoutRootKeepsNoTreeState)
{
    NControl desktop;
    NTreeControl tree(desktop, NStringT<60>("tree"));
    // Starts with a name and nothing else, so an attribute or child written by SaveState would
    // show in the dump.
    NXmlItem element;
    element.name = NStringT<60>("tree");
    EXPECT_FALSE(tree.SaveState(element));
    EXPECT_EQ(Dump(element), "tree");
    // A state that would open the root and select a node if there were any, so the test does not
    // pass merely because there is nothing to apply.
    std::unique_ptr<NXmlItem> const state = Parse(R"(<tree open="1"><selected><item id="a"/></selected></tree>)");
    tree.LoadState(*state);
    EXPECT_EQ(tree.selectedItem, nullptr);
    EXPECT_EQ(tree.rows.GetCount(), 0);
}

// A window with a tree, in the base style's window module; its state is kept in the
// window's state file when it is hidden and read back when a window of the same ID is
// first shown.
struct TreeWindow
{
    // The order matters: the module supplies the desktop, the window is made on it, and the grid
    // and tree are made on the window. The tree's definition is loaded here, before Show, so the
    // saved state is applied over a finished tree.
    explicit TreeWindow(char const* document)
    {
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("TreeState"));
        window->MakeWindow(nullptr, NStringT<60>("TreeState"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(200, 160),
                           0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        // This struct deletes neither the grid nor the tree. Both are built on the window and
        // handed over with it.
        auto* const grid = new NLayoutGrid(*window, 1, 0);
        tree = new NTreeControl(*window, NStringT<60>("tree"));
        tree->LoadDefinition(*Parse(document));
        tree->minimalClientSize = NVector2DT<int>(160, 120);
        grid->Add(*tree);
    }
    // The window goes first, as its parent is the module's desktop. The queued events then run
    // while the module is still there, since the members are destroyed only after this body.
    ~TreeWindow()
    {
        window.reset();
        NEventProcessor::Global.ExecuteEvents();
    }

    // Declared before window, so it is also destroyed after it.
    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    // A plain pointer that must not be used once window is reset.
    NTreeControl* tree = nullptr;
};

// What the file holds, read by Python's own XML reader: the tree's element and below.
std::string TreeElementInFile(std::string const& path)
{
    // The script unpacks the file with zlib and prints the element in the same short form as Dump.
    // It ends with print, so the returned text has a line break at the end that the expected
    // string must include.
    tooltest::ToolResult const r = tooltest::RunPython(R"(
import sys, zlib
import xml.etree.ElementTree as ET
root = ET.fromstring(zlib.decompress(open(sys.argv[1], 'rb').read()))
def dump(e):
    s = e.tag
    if e.attrib:
        s += '[' + ' '.join(k + '=' + v for k, v in e.attrib.items()) + ']'
    if len(e):
        s += '{' + ' '.join(dump(c) for c in e) + '}'
    return s
print(' '.join(dump(e) for e in root.iter('tree')))
)",
                                                       {path});
    // The output is added to the message because it is what tells why the script failed.
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
}

// The issue's first case end to end: with the root selected the selection path is empty,
// and the open and checked nodes must still reach the file and come back.
TEST(TreeState, TheStateGoesThroughTheWindowsStateFile)
{
    // Outlives the block, so the file can be read after the first window and its module are gone.
    std::string path;
    {
        TreeWindow saved(R"(<treecontrol checkboxes="1"><item text="R" selected="1"><item text="a" open="0">
            <item text="a1" check="1" open="0"/></item><item text="b"><item text="b1" open="0"/></item>
            <item text="c" check="2" open="0"/></item></treecontrol>)");
        saved.window->Show();
        // Guards the point of the test: the root must be selected before the save, or the empty
        // path would not be tried.
        ASSERT_EQ(saved.tree->selectedItem, saved.tree->root);
        path = Utf8(saved.window->GetStateFileName());
        // Text XML, so that Python reads the file.
        char const nbx = NXmlItem::DisableNBX;
        // The flag is static and so shared with other tests. It is set only around the Hide that
        // writes the file, and the old value is put back right after.
        NXmlItem::DisableNBX = 1;
        saved.window->Hide();
        NXmlItem::DisableNBX = nbx;
    }
    EXPECT_EQ(TreeElementInFile(path),
              "tree[open=1]{selected item[id=a]{item[check=1 id=a1]} item[open=1 id=b] item[check=1 id=c]}\n");

    // The same nodes with b closed and b1 selected, both contrary to the saved state. The results
    // below therefore cannot come from this document.
    TreeWindow loaded(R"(<treecontrol checkboxes="1"><item text="R"><item text="a"><item text="a1"/></item>
        <item text="b" open="0"><item text="b1" selected="1"/></item><item text="c"/></item></treecontrol>)");
    loaded.window->Show();
    EXPECT_EQ(Opened(loaded.tree->root), "/ b");
    EXPECT_EQ(Checked(loaded.tree->root), "a/a1=1 c=1");
    EXPECT_EQ(loaded.tree->selectedItem, loaded.tree->root);
    std::string rows;
    for (NTreeControlItem* row : loaded.tree->rows)
        rows += PathOf(row, loaded.tree->root) + " ";
    // The closed a contributes one row and hides a1, though a1 has just been checked; the open b
    // brings in b1.
    EXPECT_EQ(rows, "/ a b b/b1 c ");
    // Hiding is when the state gets written, so automatic saving is turned off first.
    loaded.window->SetB(NControl::kAutoSaveState, false);
    loaded.window->Hide();
}
} // namespace
