// The saved state of a tree whose nodes are read on first need, as folders are: what is
// read and when, closed nodes forgetting their children, and no selection, pending node
// or row left on a node that a load deletes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "tests/gui/lists/NTreeStateSupport.h"

namespace
{
using namespace treestatetest;

// top: Audio{Drums{Kicks Snares} Keys} Docs{Notes} Empty
FakeDisk MakeDisk()
{
    FakeDisk disk;
    disk.folders[""] = {"Audio", "Docs", "Empty"};
    disk.folders["Audio"] = {"Drums", "Keys"};
    disk.folders["Audio/Drums"] = {"Kicks", "Snares"};
    disk.folders["Docs"] = {"Notes"};
    return disk;
}

// Opens the root and every folder on the path as clicks would, reading each.
void Open(LazyTree& tree, std::string const& path)
{
    LazyNode* node = tree.root;
    node->state |= NListItemState::Open;
    tree.ActualiseState();
    for (size_t start = 0; start < path.size();)
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        node = At(node, path.substr(start, end - start));
        ASSERT_NE(node, nullptr) << path;
        node->state |= NListItemState::Open;
        tree.ActualiseState();
        start = end + 1;
    }
}

// Every pointer the control keeps points into the tree as it is now.
void ExpectNothingOnDeletedNodes(LazyTree& tree)
{
    EXPECT_TRUE(tree.selectedItem == nullptr || IsInTree(tree.selectedItem, tree.root));
    EXPECT_TRUE(tree.pendingVisible == nullptr || IsInTree(tree.pendingVisible, tree.root));
    for (LazyNode* row : tree.rows)
        EXPECT_TRUE(IsInTree(row, tree.root));
}

TEST(LazyTreeState, OpenFoldersAndTheSelectionComeBackReadingOnlyWhatTheyNeed)
{
    NControl desktop;
    FakeDisk disk = MakeDisk();
    std::unique_ptr<LazyTree> const saver = MakeLazyTree(desktop, disk);
    Open(*saver, "Audio/Drums");
    Open(*saver, "Docs");
    saver->selectedItem = At(saver->root, "Audio/Drums/Snares");
    NXmlItem element;
    element.name = NStringT<60>("folders");
    int const readsBefore = disk.reads;
    EXPECT_TRUE(saver->SaveState(element));
    EXPECT_EQ(disk.reads, readsBefore) << "saving reads no folder";
    EXPECT_EQ(Dump(element), "folders[open=1]{selected{item[id=Audio] item[id=Drums] item[id=Snares]} "
                             "item[open=1 id=Audio]{item[open=1 id=Drums]} item[open=1 id=Docs]}");

    std::unique_ptr<LazyTree> const loader = MakeLazyTree(desktop, disk);
    disk.reads = 0;
    loader->LoadState(element);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(Opened(loader->root), "/ Audio Audio/Drums Docs");
    EXPECT_EQ(PathOf(loader->selectedItem, loader->root), "Audio/Drums/Snares");
    // The top again, Audio, Drums and Docs; Keys, Kicks, Snares, Notes and Empty stay unread.
    EXPECT_EQ(disk.reads, 4);
    EXPECT_FALSE(At(loader->root, "Audio/Keys")->loaded);
    EXPECT_GE(loader->GetRow(loader->selectedItem), 0);
    ExpectNothingOnDeletedNodes(*loader);
}

TEST(LazyTreeState, ALoadThatClosesFoldersLeavesNothingOnTheirDeletedChildren)
{
    NControl desktop;
    FakeDisk disk = MakeDisk();
    std::unique_ptr<LazyTree> const tree = MakeLazyTree(desktop, disk);
    Open(*tree, "Audio/Drums");
    tree->selectedItem = At(tree->root, "Audio/Drums/Kicks");
    tree->pendingVisible = At(tree->root, "Audio/Drums/Snares");
    ASSERT_EQ(tree->rows.GetCount(), 8);
    // Every folder below the top closed: the load reads the top again and the old nodes go.
    std::unique_ptr<NXmlItem> const state =
        Parse(R"(<folders open="1"><selected><item id="Docs"/></selected></folders>)");
    tree->LoadState(*state);
    NEventProcessor::Global.ExecuteEvents();
    ExpectNothingOnDeletedNodes(*tree);
    EXPECT_EQ(PathOf(tree->selectedItem, tree->root), "Docs");
    EXPECT_EQ(Opened(tree->root), "/");
    EXPECT_EQ(tree->rows.GetCount(), 4);
}

TEST(LazyTreeState, ChecksBelowClosedFoldersAreSavedAndRestored)
{
    NControl desktop;
    FakeDisk disk = MakeDisk();
    std::unique_ptr<LazyTree> const saver = MakeLazyTree(desktop, disk);
    saver->SetBaseFlag(NListBoxBaseFlags::ItemChecks, true);
    Open(*saver, "Audio/Drums");
    At(saver->root, "Audio/Drums/Kicks")->state |= 1;
    At(saver->root, "Audio/Keys")->state |= 2;
    // Closed again, but still read: a load of checked sub-folders leaves them so.
    At(saver->root, "Audio")->state &= ~uint32_t(NListItemState::Open);
    saver->selectedItem = saver->root;
    NXmlItem element;
    element.name = NStringT<60>("folders");
    EXPECT_TRUE(saver->SaveState(element));
    EXPECT_EQ(Dump(element), "folders[open=1]{selected item[id=Audio]{item[open=1 id=Drums]{item[check=1 "
                             "id=Kicks]} item[check=1 id=Keys]}}");

    std::unique_ptr<LazyTree> const loader = MakeLazyTree(desktop, disk);
    loader->SetBaseFlag(NListBoxBaseFlags::ItemChecks, true);
    loader->LoadState(element);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(Checked(loader->root), "Audio/Drums/Kicks=1 Audio/Keys=1");
    EXPECT_EQ(Opened(loader->root), "/ Audio/Drums");
    ExpectNothingOnDeletedNodes(*loader);
    // Saving again writes the same.
    NXmlItem again;
    again.name = NStringT<60>("folders");
    loader->SaveState(again);
    EXPECT_EQ(Dump(again), Dump(element));
}

// Closing the root's folders at the end of the load deletes what lies below them; the
// walk of the saved element must not go on through those nodes.
TEST(LazyTreeState, AutoOpenLeavesOnlyThePathToTheSelectionOpen)
{
    NControl desktop;
    FakeDisk disk = MakeDisk();
    std::unique_ptr<NXmlItem> const state = Parse(R"(<folders open="1">
        <selected><item id="Docs"/><item id="Notes"/></selected>
        <item id="Audio" open="1"><item id="Drums" open="1"><item id="Kicks" open="1"/></item>
        <item id="Keys" open="1"/></item><item id="Docs" open="1"/></folders>)");
    std::unique_ptr<LazyTree> const tree = MakeLazyTree(desktop, disk);
    tree->SetTreeFlag(NTreeControlFlags::autoOpen, true);
    tree->LoadState(*state);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(Opened(tree->root), "/ Docs");
    EXPECT_EQ(PathOf(tree->selectedItem, tree->root), "Docs/Notes");
    EXPECT_FALSE(At(tree->root, "Audio")->loaded) << "a closed folder forgets its sub-folders";
    ExpectNothingOnDeletedNodes(*tree);
}
} // namespace
