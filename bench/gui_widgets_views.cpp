// The splitter and the scroller as a person drives them: a re-layout of a 4 x 4 splitter
// (what every bar drag and window resize runs) and one scroll step of a scroller (the bar
// moves, the scroller lays itself out again and repaints at once), in a 400 x 300
// headless window of the flat style.

#include <benchmark/benchmark.h>

#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/basics/NScrollBar.h"
#include "gui/widgets/NScroller.h"
#include "gui/widgets/NSplitter.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "bench/gui_windows_fixture.h"

namespace
{
using Manager = benchwindows::HeadlessManager;
using Module = benchwindows::FlatModule;

struct Setup
{
    Setup()
    {
        top.windowsModule = &module;
        top.size = NVector2DT<int>(400, 300);
        manager.system.CreateWindowControl(top, NStringT<60>("views"), 0, NVector2DT<int>(100, 80), top.size, 0);
        top.hitRect = NRectT<int>(0, 0, 399, 299);
        top.clickRect = top.hitRect;
        manager.system.Show(top);
    }
    ~Setup() { manager.system.DestroyWindowControl(top); }
    Setup(Setup const&) = delete;
    Setup& operator=(Setup const&) = delete;
    void Start()
    {
        top.FirstInitialize();
        top.SetA(NControl::kFirstInitialized, true);
    }

    Manager manager;
    Module module;
    NControl top;
};

// A 4 x 4 splitter filling the window, one plain control per cell; items are layouts.
void BM_SplitterRelayout4x4(benchmark::State& state)
{
    Setup s;
    auto* const splitter = new NSplitter(s.top, NStringT<60>("splitter"), 1);
    splitter->SetCount(NVector2DT<int>(4, 4));
    for (int i = 0; i < 16; ++i)
    {
        auto* const cell = new NControl(*splitter, NStringT<60>("cell"));
        cell->minimalClientSize = NVector2DT<int>(10, 10);
        cell->layoutRatio = NVector2DT<int>(100 + 10 * (i % 4), 100 + 10 * (i / 4));
        splitter->SetCell(NVector2DT<int>(i % 4, i / 4), cell);
    }
    s.top.SetClientLayout(splitter);
    s.Start();
    for (auto _ : state)
    {
        splitter->InitializeAllControls();
        benchmark::DoNotOptimize(splitter->columns[0].size.Get());
    }
    // The cells were really placed: the last column starts right of the first three.
    if (splitter->GetCell(3, 3).control->position.x < 3 * 10)
        state.SkipWithError("the splitter did not lay its cells out");
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_SplitterRelayout4x4)->Unit(benchmark::kMicrosecond);

// A vertical scroller over a 400 x 4000 container; items are scroll steps (one wheel
// notch each way in turn), each a layout and an immediate repaint of the scroller.
void BM_ScrollerScrollStep(benchmark::State& state)
{
    Setup s;
    auto* const scroller =
        new NScroller(s.top, NStringT<60>("scroller"), NOrientation::Set(NOrientation::Vertical), NControlType::kPanel);
    scroller->SetScrollerFlag(NScroller::kPlainWheel, true);
    auto* const content = new NControl(*scroller->container, NStringT<60>("content"));
    content->minimalClientSize = NVector2DT<int>(400, 4000);
    scroller->container->SetClientLayout(content);
    s.top.SetClientLayout(scroller);
    s.Start();
    scroller->vScrollBar->SetPosition(1000, 1);
    NSystemEventParams e;
    e.control = &s.top;
    e.type = NSystemEventParams::kWheel;
    e.x = 50;
    e.y = 50;
    int direction = 1;
    for (auto _ : state)
    {
        e.wheel = 120 * direction;
        direction = -direction;
        benchmark::DoNotOptimize(scroller->Event(e));
    }
    if (scroller->vScrollBar->position < 900 || scroller->container->offset.y != -scroller->vScrollBar->position)
        state.SkipWithError("the wheel did not scroll the container");
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ScrollerScrollStep)->Unit(benchmark::kMicrosecond);
} // namespace
