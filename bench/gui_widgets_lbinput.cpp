// List box input over 1 000 and 100 000 rows: a Down and Up key pair, a plain click
// pair in single selection, a plain click pair in multiple selection (which clears every
// row's mark), and one drag-reorder step of two marked rows (which visits every row).
#include <benchmark/benchmark.h>

#include "base/events/NEventProcessor.h"
#include "gui/basics/NListBoxContent.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"

namespace
{
using E = NSystemEventParams;
using Rows = NList<NListBoxStringItem, 0>;

struct Scene
{
    // The list gets its size and rectangles by hand, as no window lays it out. At 10 pixels a row,
    // the 400-pixel height has room for about 40 rows, so the rows used below, 0 to 15, need no
    // scrolling.
    Scene(int count, uint16_t flags)
    {
        desktop.SetA(NControl::kDesktop, true);
        list = new NListBoxT<Rows>(desktop, NStringT<60>("list"));
        for (int i = 0; i < count; ++i)
            list->GetList().Add(new NListBoxStringItem(NStringT<60>("row")));
        // The extra flags are added to the list's own defaults, not put in their place.
        list->flags = uint16_t(list->flags | flags);
        list->itemHeight = 10;
        list->size = NVector2DT<int>(200, 400);
        list->clientRect = NRectT<int>(0, 0, 199, 399);
        list->hitRect = list->clientRect;
        list->Actualise();
    }
    ~Scene()
    {
        // Queued events run while the list still exists. The list is then deleted before its
        // parent, the desktop member, is destroyed.
        NEventProcessor::Global.ExecuteEvents();
        delete list;
    }
    // Aims at the middle of the row's rectangle and calls the list's Event directly, without a
    // dispatcher. For a key event the row only fills in the position.
    int Send(int type, int row, int key = 0)
    {
        NSystemEventParams e;
        e.type = type;
        NRectT<int> const r = list->GetItemRect(row);
        e.x = (r.left + r.right) / 2;
        e.y = (r.top + r.bottom) / 2;
        e.key = key;
        return list->Event(e);
    }
    NControl desktop;
    NListBoxT<Rows>* list = nullptr;
};

void BM_ListBoxKeyDownUp(benchmark::State& state)
{
    Scene s(int(state.range(0)), 0);
    // Row 5 leaves room both ways, and a Down followed by an Up returns to it, so every iteration
    // starts from the same selection.
    s.list->SetSelected(NTypeStorage<int, int>(5), 0);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s.Send(E::kKeyDown, 0, 31));
        benchmark::DoNotOptimize(s.Send(E::kKeyDown, 0, 30));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ListBoxKeyDownUp)->Arg(1000)->Arg(100000);

void BM_ListBoxClickPair(benchmark::State& state)
{
    Scene s(int(state.range(0)), uint16_t(state.range(1)));
    for (auto _ : state)
    {
        // Two different rows, so each click moves the choice. Row 6 comes last, which the check
        // after the loop relies on.
        for (int row : {3, 6})
        {
            s.Send(E::kLeftDown, row);
            s.Send(E::kLeftUp, row);
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
    if (s.list->GetSelected() != 6)
        state.SkipWithError("the clicks chose no row");
}
BENCHMARK(BM_ListBoxClickPair)
    ->Args({1000, 0})
    ->Args({100000, 0})
    ->Args({1000, NListBoxFlags::MultiSelect})
    ->Args({100000, NListBoxFlags::MultiSelect});

void BM_ListBoxReorderStep(benchmark::State& state)
{
    Scene s(int(state.range(0)), NListBoxFlags::MultiSelect | NListBoxFlags::ItemMovable);
    s.list->SetSelected(2, 1, 0);
    s.list->SetSelected(5, 1, 0);
    // Pressed once, outside the loop: the timed part is only the moves of one continuing drag.
    s.Send(E::kLeftDown, 5);
    int target = 10;
    for (auto _ : state)
    {
        // Back and forth between rows 10 and 15: the block stays clear of the ends.
        s.Send(E::kMouseMove, target);
        target = target == 10 ? 15 : 10;
    }
    // Read before the release below, while the drag is still under way.
    if (s.list->moveStart < 0)
        state.SkipWithError("no reorder ran");
    s.Send(E::kLeftUp, target);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListBoxReorderStep)->Arg(1000)->Arg(100000);
} // namespace

BENCHMARK_MAIN();
