// Popup menus: sizing and placing a menu of 1 000 items on a headless screen (the two
// measuring passes over every row and the column count), the mark-up of one row, and the
// pointer moving onto the next row of an open menu with the repaint it causes.
#include <benchmark/benchmark.h>

#include <string>

#include "base/events/NEventProcessor.h"
#include "bench/gui_windows_fixture.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NSTML.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/menus/NMenu.h"

namespace
{
void BM_MenuSizeAndPlace1000(benchmark::State& state)
{
    benchwindows::HeadlessManager manager;
    benchwindows::FlatModule module;
    NRegisterContentPainter();
    NControl desktop;
    desktop.SetA(NControl::kDesktop, true);
    desktop.windowsModule = &module;
    {
        NMenu menu(desktop, NStringT<60>("menu"));
        for (int i = 0; i < 1000; ++i)
            menu.GetList().Add(
                new NMenuItem(NStringT<60>(("Preset " + std::to_string(i)).c_str()), NStdIcon::Enum(-1), i, 0));
        for (auto _ : state)
        {
            menu.PrepareForDisplay(NMenu::NoStyleSource());
            benchmark::DoNotOptimize(menu.columns);
        }
    }
    NEventProcessor::Global.ExecuteEvents();
}
BENCHMARK(BM_MenuSizeAndPlace1000)->Unit(benchmark::kMillisecond);

// One move onto the next of 30 rows of a shown menu, then its invalidation and paint.
void BM_MenuHoverAndPaintRow(benchmark::State& state)
{
    benchwindows::HeadlessManager manager;
    benchwindows::FlatModule module;
    NRegisterContentPainter();
    NControl desktop;
    desktop.SetA(NControl::kDesktop, true);
    desktop.windowsModule = &module;
    {
        NMenu menu(desktop, NStringT<60>("menu"));
        for (int i = 0; i < 30; ++i)
        {
            std::string text = "Preset " + std::to_string(i);
            menu.GetList().Add(new NMenuItem(NStringT<60>(text.data()), NStdIcon::Enum(-1), i, 0));
        }
        menu.ShowMenu(10, 10, nullptr);
        NSystemEventParams move;
        move.type = NSystemEventParams::kMouseMove;
        move.control = &menu;
        int row = 0;
        for (auto _ : state)
        {
            NRectT<int> const r = menu.GetItemRect(row);
            move.SetPosition(NVector2DT<int>((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            menu.EventDispatcher(move);
            menu.Invalidate();
            menu.Update();
            row = (row + 1) % 30;
        }
        benchmark::DoNotOptimize(menu.selectedIndex);
        menu.Hide();
    }
    NEventProcessor::Global.ExecuteEvents();
}
BENCHMARK(BM_MenuHoverAndPaintRow)->Unit(benchmark::kMicrosecond);

void BM_MenuRowMarkup(benchmark::State& state)
{
    NStringT<60> const text("Open <recent> & more");
    for (auto _ : state)
        benchmark::DoNotOptimize(NSTML::GetMenuSTML(text, NStdIcon::kHelp, 0));
}
BENCHMARK(BM_MenuRowMarkup);
} // namespace
