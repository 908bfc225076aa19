// Tree control over 10 001 document nodes (a root, 100 children, 99 grandchildren each; all
// open, so every node is a row): rebuilding the rows, scrolling to the last row (found by a
// linear search of the rows), scrolling to a node under a closed parent (its ancestors open
// and the rows are rebuilt), and one paint of a full page in the textured style of the
// built-in package, painted into a bitmap.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "bench/gui_builtin_style_fixture.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/lists/NTreeControl.h"
#include "gui/styles/NTexturedStyle.h"

namespace
{
struct Tree
{
    Tree()
    {
        for (int i = 0; i < 100; ++i)
        {
            NTreeControlItem& child = root->AddChild(new NTreeControlItem());
            child.content.Modify().text = NStringT<60>(("Folder " + std::to_string(i)).c_str());
            for (int j = 0; j < 99; ++j)
            {
                NTreeControlItem& leaf = child.AddChild(new NTreeControlItem());
                leaf.content.Modify().text = NStringT<60>(("Item " + std::to_string(j)).c_str());
                leaf.content.Modify().SetFlag(NContentData::hasText);
            }
            child.content.Modify().SetFlag(NContentData::hasText);
        }
        tree.size = NVector2DT<int>(240, 400);
        tree.clientRect = NRectT<int>(0, 0, 239, 399);
        tree.SetBaseFlag(NListBoxBaseFlags::ItemChecks, true);
        tree.SetRoot(root);
        tree.ActualiseState();
    }
    bool prepared = benchstyle::PrepareProductStyle();
    benchstyle::Desk desk;
    NTreeControl tree{desk.app, NStringT<60>("tree")};
    NTreeControlItem* root = new NTreeControlItem();
};

void BM_TreeActualiseState(benchmark::State& state)
{
    Tree t;
    for (auto _ : state)
    {
        t.tree.ActualiseState();
        benchmark::DoNotOptimize(t.tree.rows.GetCount());
    }
    state.counters["rows"] = double(t.tree.rows.GetCount());
}
BENCHMARK(BM_TreeActualiseState)->Unit(benchmark::kMicrosecond);

void BM_TreeEnsureVisibleLastRow(benchmark::State& state)
{
    Tree t;
    NTreeControlItem* const last = t.tree.rows[t.tree.rows.GetCount() - 1];
    for (auto _ : state)
    {
        t.tree.EnsureVisible(last);
        t.tree.verticalScrollBar->position = 0;
        benchmark::DoNotOptimize(t.tree.verticalScrollBar->position);
    }
}
BENCHMARK(BM_TreeEnsureVisibleLastRow)->Unit(benchmark::kMicrosecond);

void BM_TreeEnsureVisibleUnderAClosedParent(benchmark::State& state)
{
    Tree t;
    NTreeControlItem* const folder = t.root->children[99];
    NTreeControlItem* const leaf = folder->children[98];
    for (auto _ : state)
    {
        state.PauseTiming();
        folder->state = uint8_t(folder->state & ~NListItemState::Open);
        t.tree.ActualiseState();
        state.ResumeTiming();
        t.tree.EnsureVisible(leaf);
        benchmark::DoNotOptimize(t.tree.rows.GetCount());
    }
}
BENCHMARK(BM_TreeEnsureVisibleUnderAClosedParent)->Unit(benchmark::kMicrosecond);

void BM_TreePaintPage(benchmark::State& state)
{
    Tree t;
    t.tree.EnsureVisible(t.tree.rows.GetCount() / 2);
    NBitmap picture(t.tree.size);
    NDrawerUsingStyle<NDrawerToNBitmap> drawer(&t.tree, t.tree.GetMainStyle(), &picture);
    for (auto _ : state)
    {
        picture.Fill(NColor(255, 255, 255, 255));
        t.tree.Paint(drawer);
        benchmark::DoNotOptimize(picture.Pixel(20, 20));
    }
    state.counters["textured"] = dynamic_cast<NTexturedStyle*>(t.tree.GetWindowStyle()) != nullptr ? 1 : 0;
    state.counters["rowsPainted"] = double(t.tree.verticalScrollBar->pageSize / t.tree.rowHeight + 1);
}
BENCHMARK(BM_TreePaintPage)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
