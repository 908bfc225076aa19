// Scroll bars over 10 000 rows: setting the whole range as a list does on every change,
// scrolling a row into view, the thumb geometry a paint asks for, and a wheel step
// dispatched into the bar.
#include <benchmark/benchmark.h>

#include "gui/basics/NScrollBar.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"

namespace
{
constexpr int kRows = 10000;
constexpr int kPage = 40;

// A bar under a control tree without a window, 16 x 600.
struct Bar
{
    Bar()
    {
        desktop.SetA(NControl::kDesktop, true);
        window = new NControl(desktop, NStringT<60>("w"));
        bar = new NScrollBar(*window, NStringT<60>("bar"), NOrientation::Vertical, 0, kRows - 1, 0, kPage);
        bar->size = NVector2DT<int>(16, 600);
    }
    ~Bar() { delete window; }
    NControl desktop;
    NControl* window = nullptr;
    NScrollBar* bar = nullptr;
};

void BM_SetAll(benchmark::State& state)
{
    Bar b;
    int row = 0;
    for (auto _ : state)
    {
        b.bar->SetAll(0, kRows - 1, row, kPage, 0);
        row = (row + 97) % kRows;
        benchmark::DoNotOptimize(b.bar->position);
    }
}
BENCHMARK(BM_SetAll);

void BM_EnsureVisible(benchmark::State& state)
{
    Bar b;
    int row = 0;
    for (auto _ : state)
    {
        b.bar->EnsureVisible(row, row + 1, 0);
        row = (row + 4099) % kRows;
        benchmark::DoNotOptimize(b.bar->position);
    }
}
BENCHMARK(BM_EnsureVisible);

void BM_CalculateLocatorPosition(benchmark::State& state)
{
    Bar b;
    int row = 0;
    for (auto _ : state)
    {
        b.bar->position = row;
        b.bar->CalculateLocatorPosition(NScrollBar::kDefaultArrowSize, NScrollBar::kDefaultMinimalThumbSize);
        row = (row + 131) % (kRows - kPage);
        benchmark::DoNotOptimize(b.bar->thumbEnd);
    }
}
BENCHMARK(BM_CalculateLocatorPosition);

void BM_WheelStep(benchmark::State& state)
{
    Bar b;
    NSystemEventParams e;
    e.type = NSystemEventParams::kWheel;
    int sign = 1;
    for (auto _ : state)
    {
        if (b.bar->position <= 0 || b.bar->position >= kRows - kPage)
            sign = -sign;
        e.wheel = 120 * sign;
        benchmark::DoNotOptimize(b.bar->Event(e));
    }
}
BENCHMARK(BM_WheelStep);
} // namespace
