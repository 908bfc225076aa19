// Folder-tree nodes inside a real tree control on the scripted window system: the rows
// and crosses a temporary folder gives, clicks on crosses reading folders, closing
// forgetting them, and rows probed once however often they are painted.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/events/NEventProcessor.h"
#include "base/events/NEventTarget.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/lists/NDirectoryTreeDynamic.h"
#include "gui/lists/NTreeControl.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/lists/NDirectoryTreeFixture.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using namespace dirtreetest;
using Node = NDirectoryTreeDynamic;

// A tree control over folders whose root row is captioned as the folder tree's is.
class FolderTree : public NTreeControlT<Node>, public NDirectoryRootCaption
{
public:
    FolderTree(NControl& parent_, NStringT<60> const& id_) : NTreeControlT<Node>(parent_, id_) {}
    NContent GetRootContent() override { return caption; }
    NContent caption{"Computer", NSet<char>(char(24))};
};

struct OpenLog : NEventTarget
{
    ~OpenLog() override { Clear(); }
    void Open(NOnItemParams<Node*>&) { ++opens; }
    int opens = 0;
};

class FolderTreeScene : public DirectoryTree
{
protected:
    void Show()
    {
        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("Folders"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Folders"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        auto* const grid = new NLayoutGrid(*window, 1, 0);
        tree = new FolderTree(*window, NStringT<60>("tree"));
        tree->minimalClientSize = NVector2DT<int>(200, 200);
        grid->Add(*tree);
        auto* const root = new Node(Text(Path()), 0, 0, 0);
        root->state |= NListItemState::Open;
        tree->SetRoot(root);
        window->Show();
        tree->OnItemOpen.Add(&log, &OpenLog::Open);
        NEventProcessor::Global.ExecuteEvents();
        tree->ActualiseState();
    }
    void TearDown() override
    {
        NEventProcessor::Global.ExecuteEvents();
        log.Clear();
        if (window != nullptr)
            window->Hide();
        window.reset();
        NEventProcessor::Global.ExecuteEvents();
    }

    void Paint()
    {
        window->Invalidate();
        window->Update();
    }
    int RowOf(std::string const& name) const
    {
        for (int i = 0; i < tree->rows.GetCount(); ++i)
            if (Utf8(tree->rows[i]->displayName) == name)
                return i;
        return -1;
    }
    void ClickCross(std::string const& name)
    {
        int const row = RowOf(name);
        ASSERT_GE(row, 0) << name;
        NRectT<int> const r = tree->GetRowRect(row);
        int const d = tree->GetDepth(*tree->rows[row]);
        NVector2DT<int> const p(tree->originInWindow.x + tree->ColumnX(d - 1) + tree->levelIndent / 2,
                                tree->originInWindow.y + (r.top + r.bottom) / 2);
        for (int type : {NSystemEventParams::kLeftDown, NSystemEventParams::kLeftUp})
        {
            NSystemEventParams e;
            e.control = window.get();
            e.type = type;
            e.x = p.x;
            e.y = p.y;
            window->EventDispatcher(e);
            NEventProcessor::Global.ExecuteEvents();
        }
    }
    // Each row's text, "+" open or "-" closed when it has a cross, "*" when selected.
    std::string Rows()
    {
        std::string out;
        for (int i = 0; i < tree->rows.GetCount(); ++i)
        {
            Node& n = *tree->rows[i];
            if (!out.empty())
                out += ' ';
            out += Utf8(NTreeNodeTraits<Node>::Content(*tree, n, 0).GetText());
            if (NTreeNodeTraits<Node>::HasChildren(n))
                out += (n.state & NListItemState::Open) != 0 ? "+" : "-";
        }
        return out;
    }

    guitest::ScriptedWindowManager wm{true};
    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    FolderTree* tree = nullptr;
    OpenLog log;
};

TEST_F(FolderTreeScene, CrossesOpenFoldersAndClosingForgetsThem)
{
    Folder("Take 10/inner");
    Folder("Take 2");
    Folder("onlyHidden/.git");
    Folder("Beta/x/y");
    Show();
    EXPECT_EQ(Rows(), "Computer+ Beta- onlyHidden Take 2 Take 10-");

    ClickCross("Beta");
    EXPECT_EQ(Rows(), "Computer+ Beta+ x- onlyHidden Take 2 Take 10-");
    EXPECT_EQ(log.opens, 1);
    Node& beta = *tree->rows[1];
    EXPECT_EQ(beta.children.GetCount(), 1);

    // A folder without a cross does not open.
    ClickCross("onlyHidden");
    EXPECT_EQ(log.opens, 1);
    EXPECT_EQ(Rows(), "Computer+ Beta+ x- onlyHidden Take 2 Take 10-");

    // Closed, the children are gone and the folder is read again when reopened.
    ClickCross("Beta");
    EXPECT_EQ(Rows(), "Computer+ Beta- onlyHidden Take 2 Take 10-");
    EXPECT_EQ(beta.children.GetCount(), 0);
    EXPECT_EQ(beta.loadFlags & Node::kLoaded, 0);
    Folder("Beta/new");
    ClickCross("Beta");
    EXPECT_EQ(Rows(), "Computer+ Beta+ new x- onlyHidden Take 2 Take 10-");
}

// Every visible unopened folder is probed once while painting; painting again reads no
// folder, and what painting asks of the nodes allocates nothing.
TEST_F(FolderTreeScene, RepaintingProbesNoFolderAgain)
{
    for (int i = 0; i < 8; ++i)
        Folder("folder " + std::to_string(i) + "/sub");
    Show();
    for (int i = 1; i < tree->rows.GetCount(); ++i)
        tree->rows[i]->loadFlags = 0;
    Paint();
    ASSERT_EQ(tree->rows.GetCount(), 9);
    for (int i = 1; i < tree->rows.GetCount(); ++i)
        EXPECT_EQ(tree->rows[i]->loadFlags, Node::kProbed) << i;
    // Probed answers stand even when the disk changes under them.
    tooltest::RemoveTree(Path("folder 3/sub"));
    Paint();
    Paint();
    EXPECT_EQ(Rows(), "Computer+ folder 0- folder 1- folder 2- folder 3- folder 4- folder 5- folder 6- folder 7-");
    {
        zntest::AllocationScope scope;
        for (int i = 0; i < tree->rows.GetCount(); ++i)
        {
            NContent const content = tree->GetItemContent(*tree->rows[i], 0);
            EXPECT_TRUE(NTreeNodeTraits<Node>::HasChildren(*tree->rows[i]));
        }
        EXPECT_EQ(scope.Count(), 0);
    }
}
} // namespace
