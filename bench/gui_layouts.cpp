// Layouts: measuring and placing a window of 500 controls in 50 panels, each panel with a
// top row, a 3-column grid and a client column, the panels in a 5-column grid. The
// measuring pass walks the tree bottom-up through every layout's GetMinSize, the placing
// pass top-down through every ExecuteLayout, as the window's first initialisation does.
#include <benchmark/benchmark.h>

#include "bench/support/NBenchStyle.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NLayout.h"

namespace
{
class SpacedStyle : public NBenchStyle
{
public:
    int GetMetrics(NStyleMetrics::Enum metric) override
    {
        return metric == NStyleMetrics::kDefLayoutSpace || metric == NStyleMetrics::kDefGridLayoutSpace ? 4 : 0;
    }
};

// The index varies the sizes in a repeatable way: widths run from 20 to 50, heights from 12 to 20.
// For i = 5 the leaf is 45 x 20 with ratio (100, 0); for i = 3 it is 35 x 12 with ratio (100,
// 100).
NControl* Leaf(NControl& parent, int i)
{
    auto* const c = new NControl(parent, NStringT<60>("c"));
    c->minimalSize = c->size = NVector2DT<int>(20 + i % 7 * 5, 12 + i % 3 * 4);
    c->layoutRatio = NVector2DT<int>(i % 2 * 100, i % 3 == 0 ? 100 : 0);
    return c;
}

struct Tree
{
    Tree()
    {
        window.style = &style;
        auto* const panels = new NLayoutGrid(window, 5, 0);
        for (int p = 0; p < 50; ++p)
        {
            auto* const panel = new NControl(window, NStringT<60>("panel"));
            panels->Add(*panel);
            auto* const top = new NLayoutTop(*panel);
            auto* const grid = new NLayoutGrid(*panel, 3, 0);
            auto* const client = new NLayoutVertical(*panel);
            // Each panel takes ten consecutive indices: panel 3 puts 30 and 31 in the top row, 32
            // to 37 in the grid, 38 and 39 in the client column.
            int i = p * 10;
            for (int k = 0; k < 2; ++k)
                top->Add(*Leaf(*panel, i++));
            for (int k = 0; k < 6; ++k)
                grid->Add(*Leaf(*panel, i++));
            for (int k = 0; k < 2; ++k)
                client->Add(*Leaf(*panel, i++));
        }
    }

    static void Measure(NControl& c)
    {
        // Children go first because a panel's minimum is built from the sizes of the controls
        // inside it.
        for (NControl* child : c.subControls)
            Measure(*child);
        // A leaf has no layouts and keeps the size Leaf gave it.
        if (c.layouts.GetCount() == 0)
            return;
        // All layouts of a control add to the same running values, so these are set to zero once
        // per control, not per layout.
        int bw = 0, bh = 0, cw = 0, ch = 0, l = 0, t = 0, r = 0, b = 0;
        for (NLayout* layout : c.layouts)
            layout->GetMinSize(c, bw, bh, cw, ch, l, t, r, b);
        c.minimalSize = c.size = NVector2DT<int>(bw + cw, bh + ch);
    }

    static void Place(NControl& c)
    {
        // The rectangle starts at 0, 0 with inclusive corners: a 35 x 12 control gives 0, 0, 34,
        // 11. Each layout receives what the one before it returned, so their order decides who
        // gets which space.
        NRectT<int> rect(0, 0, c.size.x - 1, c.size.y - 1);
        for (NLayout* layout : c.layouts)
            rect = layout->ExecuteLayout(c, rect);
        // Children follow their parent, whose layouts have just set the sizes that this call
        // reads.
        for (NControl* child : c.subControls)
            Place(*child);
    }

    // The window holds a pointer to style, so style is declared first and destroyed last.
    SpacedStyle style;
    NControl window;
};

void BM_LayoutsMeasure500(benchmark::State& state)
{
    Tree tree;
    for (auto _ : state)
    {
        Tree::Measure(tree.window);
        benchmark::DoNotOptimize(tree.window.minimalSize);
    }
    // Counts the 500 leaves; the 50 panels and the window are measured too but not counted.
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_LayoutsMeasure500);

void BM_LayoutsPlace500(benchmark::State& state)
{
    Tree tree;
    // Place starts from the window's size, which only Measure sets, so one untimed pass must come
    // first.
    Tree::Measure(tree.window);
    for (auto _ : state)
    {
        Tree::Place(tree.window);
        benchmark::DoNotOptimize(tree.window.subControls[0]->position);
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_LayoutsPlace500);
} // namespace

BENCHMARK_MAIN();
