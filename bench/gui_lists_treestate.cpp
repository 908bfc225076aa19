// Tree state over 10 001 document nodes (a root, 1 000 folders of 9 items each; the root
// and 999 folders open, the items closed): saving the state element, and loading it back,
// which clears the tree, applies the 1 000 saved nodes by identifier, restores the
// selection path and rebuilds the rows.
#include <benchmark/benchmark.h>

#include <string>

#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/lists/NTreeControl.h"

namespace
{
// The constructor body runs after the members below are initialised, so the controls, the root
// node and the empty state element already exist when it fills them. It ends by saving the
// finished tree, which gives the load benchmark a ready element to read.
struct Tree
{
    Tree()
    {
        NRegisterContentPainter();
        for (int i = 0; i < 1000; ++i)
        {
            NTreeControlItem& folder = root->AddChild(new NTreeControlItem());
            folder.content.Modify().text = NStringT<60>(NStringT<60>::Format("Folder {0}").arg((long long)i));
            folder.content.Modify().SetFlag(NContentData::hasText);
            // One closed folder makes the saved open flags differ between nodes. Its 9 items get
            // no rows, so 1 root + 1 000 folders + 999 * 9 items give 9 992 rows for 10 001 nodes.
            if (i == 500)
                folder.state = uint8_t(folder.state & ~NListItemState::Open);
            for (int j = 0; j < 9; ++j)
            {
                NTreeControlItem& item = folder.AddChild(new NTreeControlItem());
                item.content.Modify().text = NStringT<60>(NStringT<60>::Format("Item {0}").arg((long long)j));
                item.content.Modify().SetFlag(NContentData::hasText);
                // The flag is cleared explicitly because new nodes start open. The complement
                // widens to int, hence the cast back to eight bits.
                item.state = uint8_t(item.state & ~NListItemState::Open);
            }
        }
        tree.size = NVector2DT<int>(240, 400);
        tree.clientRect = NRectT<int>(0, 0, 239, 399);
        tree.SetRoot(root);
        tree.ActualiseState();
        // The selection is the last item of the last folder. It must be set before SaveState, or
        // the element would hold no path to it for loading to restore.
        tree.selectedItem = root->children[999]->children[8];
        element.name = NStringT<60>("tree");
        tree.SaveState(element);
    }
    NControl desktop;
    NTreeControl tree{desktop, NStringT<60>("tree")};
    NTreeControlItem* root = new NTreeControlItem();
    NXmlItem element;
};

void BM_TreeSaveState(benchmark::State& state)
{
    Tree t;
    // The save goes into an element of its own, reused by every iteration, so t.element stays as
    // the constructor left it.
    NXmlItem element;
    element.name = NStringT<60>("tree");
    for (auto _ : state)
    {
        t.tree.SaveState(element);
        benchmark::DoNotOptimize(element.children.first);
    }
    state.counters["items"] = double(element.GetSubItemCountRecursive(NStringT<60>("item")));
}
BENCHMARK(BM_TreeSaveState)->Unit(benchmark::kMicrosecond);

void BM_TreeLoadState(benchmark::State& state)
{
    Tree t;
    for (auto _ : state)
    {
        // The same element is read each time, so every iteration restores the same state.
        t.tree.LoadState(t.element);
        benchmark::DoNotOptimize(t.tree.selectedItem);
    }
    state.counters["rows"] = double(t.tree.rows.GetCount());
}
BENCHMARK(BM_TreeLoadState)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
