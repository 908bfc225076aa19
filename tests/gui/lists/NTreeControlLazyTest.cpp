// The tree control over a node type whose children are read on first use and deleted when
// their parent closes: after every collapse the selection, the pending node and every row
// are live nodes, and the clicked node of an auto-open click survives the collapse of the
// others.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "base/core/NTreeT.h"
#include "base/events/NEventProcessor.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/lists/NTreeNodeTraits.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
// Three children per node down to level 3, made when first asked for.
struct LazyNode : NTreeT<LazyNode>
{
    // The node enters itself in the scene's alive set here and leaves it in its destructor, so the
    // set always holds exactly the nodes that exist. The set must therefore outlive each node.
    LazyNode(std::set<LazyNode const*>& alive_, std::string const& name_) : alive(alive_), name(name_)
    {
        content = NContent(Text(name), NSet<char>(char(8)));
        alive.insert(this);
    }
    ~LazyNode() { alive.erase(this); }
    void Read()
    {
        // The flag stops a second read from adding three more children. The reads count is not
        // reset when children are forgotten, so it tells how often this one node was read.
        loaded = true;
        ++reads;
        for (int i = 0; i < 3; ++i)
            AddChild(new LazyNode(alive, name + "." + std::to_string(i)));
    }

    std::set<LazyNode const*>& alive;
    std::string name;
    uint32_t state = NListItemState::Enabled | NListItemState::HasCheckBox;
    NContent content;
    bool loaded = false;
    int reads = 0;
};
} // namespace

// The specialisation stands before the tree control's header, because it must be declared before
// anything instantiates the traits for LazyNode.
template <>
struct NTreeNodeTraits<LazyNode>
{
    static constexpr bool kLazy = true;
    // Answered from the level alone, so asking never triggers a read. With the root at level 0,
    // R.0.1 at level 2 has children and R.0.1.2 at level 3 has none.
    static bool HasChildren(LazyNode& node) { return node.level < 3; }
    static void EnsureChildren(LazyNode& node)
    {
        if (!node.loaded && node.level < 3)
            node.Read();
    }
    // Clearing deletes the whole subtree, so pointers into it must be moved or dropped first. With
    // loaded reset, the next EnsureChildren makes new nodes at new addresses under the old names.
    static void ForgetChildren(LazyNode& node)
    {
        node.children.Clear();
        node.loaded = false;
    }
    static NStringT<60> Identifier(LazyNode const& node) { return node.content.GetText(); }
    static NContent Content(NControl&, LazyNode& node, NListItemState::Set) { return node.content; }
};

#include "gui/lists/NTreeControl.h"

namespace
{
using LazyTree = NTreeControlT<LazyNode>;

struct LazyScene
{
    LazyScene()
    {
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        // The built-in package's textured style, which draws lines, crosses and check boxes.
        module->InitNWindows(nullptr, nullptr, nullptr);
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("Lazy"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Lazy"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        auto* const grid = new NLayoutGrid(*window, 1, 0);
        tree = new LazyTree(*window, NStringT<60>("tree"));
        tree->minimalClientSize = NVector2DT<int>(200, 300);
        grid->Add(*tree);
        root = new LazyNode(alive, "R");
        // Opened before SetRoot, so that the first walk already reads R.0 to R.2 and each test
        // starts with four live nodes.
        root->state |= NListItemState::Open;
        tree->SetRoot(root);
        window->Show();
        tree->Actualise();
    }
    ~LazyScene()
    {
        // Queued events run while the window and tree still exist. The window then goes before the
        // module on whose desktop it was made, and the last call runs whatever the teardown
        // queued.
        NEventProcessor::Global.ExecuteEvents();
        window->Hide();
        window.reset();
        if (module != nullptr)
            module->CloseNWindows();
        NEventProcessor::Global.ExecuteEvents();
    }
    // Searches the live nodes instead of walking the tree, so a lookup neither reads children nor
    // touches a deleted node; null means no live node has that name.
    LazyNode* Find(std::string const& name) const
    {
        for (LazyNode const* n : alive)
            if (n->name == name)
                return const_cast<LazyNode*>(n);
        return nullptr;
    }
    void Open(std::string const& name)
    {
        LazyNode* const n = Find(name);
        ASSERT_NE(n, nullptr) << name;
        // ToggleOpenItem would close a node that is already open, so the helper insists on a
        // closed one.
        ASSERT_EQ(n->state & NListItemState::Open, 0u) << name;
        tree->ToggleOpenItem(n);
    }
    // Every pointer the control keeps names a live node.
    void ExpectOnlyLiveNodes() const
    {
        // Only the pointer values are looked up, nothing is dereferenced, so a stale pointer shows
        // as a failed expectation instead of a read of freed memory.
        EXPECT_TRUE(tree->selectedItem == nullptr || alive.count(tree->selectedItem) == 1);
        EXPECT_TRUE(tree->pendingVisible == nullptr || alive.count(tree->pendingVisible) == 1);
        for (LazyNode* n : tree->rows)
            EXPECT_EQ(alive.count(n), 1u);
    }
    // The row names in order, separated by blanks, with a star after the selected one. It
    // dereferences each row, so the rows must be live.
    std::string Rows() const
    {
        std::string out;
        for (LazyNode* n : tree->rows)
            out += (out.empty() ? "" : " ") + n->name + (n == tree->selectedItem ? "*" : "");
        return out;
    }

    // Declared first and so destroyed last: node destructors still erase themselves from it while
    // the window is torn down.
    std::set<LazyNode const*> alive;
    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    LazyTree* tree = nullptr;
    LazyNode* root = nullptr;
};

class LazyTreeTest : public ::testing::Test
{
protected:
    void SetUp() override { NInstallBuiltInStylePackage(); }
    guitest::ScriptedWindowManager wm{true};
};

TEST_F(LazyTreeTest, ChildrenAreReadWhenTheWalkReachesAnOpenNode)
{
    LazyScene s;
    EXPECT_EQ(s.Rows(), "R* R.0 R.1 R.2");
    // Showing and actualising in the scene's constructor walk the tree too, yet the root is read
    // just once.
    EXPECT_EQ(s.root->reads, 1);
    s.Open("R.1");
    EXPECT_EQ(s.Rows(), "R* R.0 R.1 R.1.0 R.1.1 R.1.2 R.2");
    // The root, its three children and the three below R.1; the closed R.0 and R.2 have read
    // nothing.
    EXPECT_EQ(s.alive.size(), 7u);
}

// The collapse that closes the root's children deletes their children: a selection and a
// pending node below them move off the deleted nodes, and the rows are rebuilt at once.
TEST_F(LazyTreeTest, ClosingTheRootsChildrenKeepsEveryPointerOnLiveNodes)
{
    LazyScene s;
    s.Open("R.0");
    s.Open("R.0.1");
    s.tree->SetSelectedItem(s.tree->GetRow(s.Find("R.0.1.2")), false);
    s.tree->pendingVisible = s.Find("R.0.1.0");
    // 1 root + 3 children + 3 below R.0 + 3 below R.0.1.
    ASSERT_EQ(s.alive.size(), 10u);
    s.tree->_ExpandTree(nullptr, false);
    EXPECT_EQ(s.alive.size(), 4u);
    s.ExpectOnlyLiveNodes();
    // The selection climbs from R.0.1.2 past the deleted R.0.1 to the nearest surviving ancestor,
    // whereas the pending node is dropped.
    EXPECT_EQ(s.tree->selectedItem, s.Find("R.0"));
    EXPECT_EQ(s.tree->pendingVisible, nullptr);
    EXPECT_EQ(s.Rows(), "R R.0* R.1 R.2");
    s.window->Invalidate();
    s.window->Update();
    s.Open("R.0");
    EXPECT_EQ(s.Rows(), "R R.0* R.0.0 R.0.1 R.0.2 R.1 R.2");
    // R.0 itself survived the collapse, so its count goes on: one read for each opening.
    EXPECT_EQ(s.Find("R.0")->reads, 2);
}

TEST_F(LazyTreeTest, ClosingOneNodeMovesTheSelectionUpBeforeItsChildrenGo)
{
    LazyScene s;
    s.Open("R.2");
    s.Open("R.2.2");
    s.tree->SetSelectedItem(s.tree->GetRow(s.Find("R.2.2.1")), false);
    s.tree->pendingVisible = s.Find("R.2.2.0");
    // R.2.2 is still open inside R.2, so both levels below R.2 go at once and the selection has to
    // climb two levels.
    s.tree->ToggleOpenItem(s.Find("R.2"));
    s.ExpectOnlyLiveNodes();
    EXPECT_EQ(s.tree->selectedItem, s.Find("R.2"));
    EXPECT_EQ(s.Find("R.2.2"), nullptr);
    EXPECT_EQ(s.Rows(), "R R.0 R.1 R.2*");
}

// An auto-open click closes the root's other children (deleting below them) but keeps
// the clicked node, which ends up selected with its path open.
TEST_F(LazyTreeTest, AnAutoOpenClickKeepsTheClickedNodeAlive)
{
    LazyScene s;
    s.tree->SetTreeFlag(NTreeControlFlags::autoOpen, true);
    s.Open("R.0");
    s.Open("R.1");
    s.Open("R.1.2");
    // Kept as a pointer, not looked up again by name, because the test is about this very node
    // surviving and not a new one read under the same name.
    LazyNode* const clicked = s.Find("R.1.2.1");
    int const row = s.tree->GetRow(clicked);
    ASSERT_GE(row, 0);
    NRectT<int> const r = s.tree->GetRowRect(row);
    NSystemEventParams e;
    e.control = s.window.get();
    e.type = NSystemEventParams::kLeftDown;
    e.x = s.tree->originInWindow.x + s.tree->ColumnX(s.tree->GetDepth(*clicked)) + 30;
    e.y = s.tree->originInWindow.y + (r.top + r.bottom) / 2;
    s.window->EventDispatcher(e);
    NEventProcessor::Global.ExecuteEvents();
    s.ExpectOnlyLiveNodes();
    // Checked before the row names are read; the address must still be in the live set.
    ASSERT_EQ(s.alive.count(clicked), 1u);
    EXPECT_EQ(s.tree->selectedItem, clicked);
    EXPECT_EQ(s.Find("R.0.0"), nullptr);
    EXPECT_EQ(s.Rows(), "R R.0 R.1 R.1.0 R.1.1 R.1.2 R.1.2.0 R.1.2.1* R.1.2.2 R.2");
}

TEST_F(LazyTreeTest, ReplacingTheRootDropsEveryPointerIntoTheOldTree)
{
    LazyScene s;
    s.Open("R.0");
    s.tree->SetSelectedItem(s.tree->GetRow(s.Find("R.0.1")), false);
    s.tree->pendingVisible = s.Find("R.0.2");
    // S stays closed, so it reads no children and is the only row. It shares the alive set with
    // the old tree, so the live check covers both.
    auto* const other = new LazyNode(s.alive, "S");
    s.tree->SetRoot(other);
    s.ExpectOnlyLiveNodes();
    EXPECT_EQ(s.Find("R"), nullptr);
    EXPECT_EQ(s.Rows(), "S*");
}
} // namespace
