// Menu bar: a hover move along a bar of 12 items, the item lookup under the pointer, one
// paint of the bar into a software picture, and measuring its items.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/menus/NMenu.h"
#include "gui/menus/NMenuBar.h"

namespace
{
constexpr int kItems = 12;

// Items of pictures 30 to 52 pixels wide, without menus, in an 800 x 24 bar.
struct Scene
{
    Scene()
    {
        NRegisterContentPainter();
        desktop.SetA(NControl::kDesktop, true);
        window = new NControl(desktop, NStringT<60>("w"));
        bar = new NMenuBar(*window, NStringT<60>("bar"));
        for (int i = 0; i < kItems; ++i)
        {
            // Widths run from 30 (i = 0) to 30 + 2 * 11 = 52, 492 pixels in all. Each bitmap is
            // held by pointer, so its address stays the same when the vector grows.
            images.push_back(std::make_unique<NBitmap>(NVector2DT<int>(30 + 2 * i, 12)));
            images.back()->Fill(NColor(0, 0, 0, 255));
            NContent content(*images.back(), NSet<unsigned char>());
            // Without a border, the content's size comes from the picture alone.
            content.Modify().SetBorderSize(0, 0);
            bar->AddItem(content, nullptr, 0, 1);
        }
        bar->clientRect = NRectT<int>(0, 0, 799, 23);
        bar->hitRect = bar->clientRect;
        bar->size = NVector2DT<int>(800, 24);
        // Runs last, once all items are in and the bar has its 800-pixel width.
        bar->ComputeItemSizes(0);
    }
    ~Scene()
    {
        NEventProcessor::Global.ExecuteEvents();
        // The bar was created as a child of this window and is not deleted separately. This
        // happens in the destructor's body, so the pictures, which are members, outlive the items
        // showing them.
        delete window;
    }
    NControl desktop;
    NControl* window = nullptr;
    NMenuBar* bar = nullptr;
    std::vector<std::unique_ptr<NBitmap>> images;
};

void BM_MenuBarHoverMove(benchmark::State& state)
{
    Scene scene;
    NSystemEventParams e;
    e.type = NSystemEventParams::kMouseMove;
    e.y = 10;
    int x = 0;
    for (auto _ : state)
    {
        // 37 and 560 share no factor, so x takes all 560 values before it repeats: 37, 74 and so
        // on to 555, then 592 - 560 = 32. Some moves stay within an item and others cross into
        // another one.
        x = (x + 37) % 560;
        e.x = x;
        benchmark::DoNotOptimize(scene.bar->Event(e));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MenuBarHoverMove);

void BM_MenuBarItemAtPos(benchmark::State& state)
{
    Scene scene;
    int x = 0;
    for (auto _ : state)
    {
        x = (x + 37) % 560;
        // The same sweep as the hover move but without an event, which shows the lookup's cost by
        // itself.
        benchmark::DoNotOptimize(scene.bar->GetItemAtPos(x, 10));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MenuBarItemAtPos);

// The fill a paint of the bar starts from, beside the bar's own paint.
void BM_MenuBarPaint(benchmark::State& state)
{
    Scene scene;
    NBitmap picture(NVector2DT<int>(800, 24));
    NDrawerToNBitmap drawer(&picture);
    // One item is marked selected, so the paint covers both item states.
    scene.bar->selected = 3;
    for (auto _ : state)
    {
        // Each paint starts from the same white background. BM_PictureFillOnly times this fill
        // alone, so its result can be subtracted.
        picture.Fill(NColor(255, 255, 255, 255));
        scene.bar->Paint(drawer);
        benchmark::DoNotOptimize(picture.Pixel(40, 10));
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_MenuBarPaint);

void BM_PictureFillOnly(benchmark::State& state)
{
    NBitmap picture(NVector2DT<int>(800, 24));
    for (auto _ : state)
    {
        picture.Fill(NColor(255, 255, 255, 255));
        benchmark::DoNotOptimize(picture.Pixel(40, 10));
    }
}
BENCHMARK(BM_PictureFillOnly);

void BM_MenuBarMeasure(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
    {
        // Both values are set again in each pass because the call writes its result into them;
        // otherwise one result would feed the next measurement.
        int w = 0, h = 24;
        scene.bar->GetMinimalClientAreaSize(w, h);
        benchmark::DoNotOptimize(w + h);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_MenuBarMeasure);
} // namespace
