// The widget gallery (every standard widget kind in five states, in the base style over
// the built-in package) painted whole on the headless window system at DPI factors 1
// and 2, beside a fill of the same window as the baseline.
#include <benchmark/benchmark.h>

#include "graphics/NDrawer.h"
#include "gui/windows/NHeadlessBackend.h"
#include "tests/gui/widgets/NWidgetGallery.h"

namespace
{
void PaintAt(benchmark::State& state, bool galleryPaints)
{
    NHeadlessBackend::Get().Reset();
    widgetgallery::Screens screens(double(state.range(0)));
    widgetgallery::Manager manager;
    widgetgallery::Gallery gallery(manager.system);
    NControl& window = gallery.Window();
    // The baseline hides the widgets: the window's own fill alone.
    if (!galleryPaints)
        for (int i = 0; i < window.GetSubControlCount(); ++i)
            window.GetSubControl(i)->SetA(NControl::kVisible, false);
    gallery.Paint();
    for (auto _ : state)
        gallery.Paint();
    NVector2DT<int> const s = gallery.Size();
    state.SetItemsProcessed(state.iterations() * int64_t(s.x) * s.y);
    state.counters["cells"] = double(gallery.rows.size() * widgetgallery::kStateCount);
}

void BM_GalleryPaint(benchmark::State& state)
{
    PaintAt(state, true);
}
void BM_WindowFillOnly(benchmark::State& state)
{
    PaintAt(state, false);
}
BENCHMARK(BM_GalleryPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowFillOnly)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
} // namespace
