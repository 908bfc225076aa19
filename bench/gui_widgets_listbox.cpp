// List box: Actualise over 100 000 text rows, and one paint of a list of 1 000 and of
// 100 000 rows (the paint visits only the visible rows, so both cost the same), with the
// plain style's fonts, painted into a bitmap.
#include <benchmark/benchmark.h>

#include <string>

#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/basics/NListBoxContent.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/styles/NWindowsModule.h"

namespace
{
struct Rows
{
    explicit Rows(int n, int defined = 16)
    {
        NRegisterContentPainter();
        for (int i = 0; i < n; ++i)
        {
            // Copied: the text outlives the temporary it is made from.
            std::string text = "Row " + std::to_string(i);
            list.GetList().Add(new NListBoxStringItem(NStringT<60>(text.data())));
        }
        list.size = NVector2DT<int>(200, 300);
        list.itemHeight = defined;
        list.Actualise();
    }
    NWindowsModule module;
    NControl window{*module.desktop, NStringT<60>("app")};
    NListBoxT<NListBoxStringList> list{window, NStringT<60>("list")};
};

void BM_ListBoxActualise(benchmark::State& state)
{
    // Defined height 0: every row is measured.
    Rows rows(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
    {
        rows.list.Actualise();
        benchmark::DoNotOptimize(rows.list.verticalScrollBar->maximum);
    }
}
BENCHMARK(BM_ListBoxActualise)->Args({100000, 16})->Args({100000, 0})->Unit(benchmark::kMillisecond);

void BM_ListBoxPaint(benchmark::State& state)
{
    Rows rows(int(state.range(0)));
    rows.list.EnsureVisible(int(state.range(0)) / 2);
    // Real pixels: the rows' text is drawn into a bitmap of the list's size.
    NBitmap picture(rows.list.size);
    NDrawerUsingStyle<NDrawerToNBitmap> drawer(&rows.list, rows.list.GetMainStyle(), &picture);
    for (auto _ : state)
    {
        picture.Fill(NColor(255, 255, 255, 255));
        rows.list.Paint(drawer);
        benchmark::DoNotOptimize(picture.Pixel(20, 20));
    }
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_ListBoxPaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
