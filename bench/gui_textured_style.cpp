// The textured style over the built-in package: Initialize (images decoded, scaled and
// colourised) at DPI factors 1, 1.5 and 2, and the style derived for a window on a
// second screen of factor 2; one paint of the gallery window (about 150 controls,
// 1200 x 800) through the software drawer and through OpenGL on Mesa's llvmpipe (aim:
// under 25 ms); one nine-slice paint at three sizes; a colourised-copy cache hit
// against a miss.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/windows/NHeadlessBackend.h"
#include "tests/gui/styles/NTexturedGallery.h"

namespace
{
// Mesa's software rasteriser, never a hardware driver, so that every machine measures alike.
struct SoftwareGL
{
    SoftwareGL() { setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1); }
};

// The presentation switch while it lives.
struct Presentation
{
    explicit Presentation(bool gpu) : saved(NWindowSwitches::EnableGPU) { NWindowSwitches::EnableGPU = gpu ? 2 : 0; }
    ~Presentation() { NWindowSwitches::EnableGPU = saved; }
    Presentation(Presentation const&) = delete;
    Presentation& operator=(Presentation const&) = delete;
    int32_t saved;
};

NXmlItem Xml(char const* text)
{
    NMemoryStream memory;
    memory.Write(text, static_cast<long long>(std::strlen(text)));
    memory.Seek(0, NStream::FromBeginning);
    NXmlItem item;
    item.LoadXML(memory);
    return item;
}

void BM_Initialize(benchmark::State& state)
{
    NHeadlessBackend::Get().Reset();
    texturedgallery::Screens screens(double(state.range(0)) / 100.0);
    texturedgallery::Manager manager;
    NInstallBuiltInStylePackage();
    NWindowsModule module;
    std::unique_ptr<NTexturedStyle> style;
    for (auto _ : state)
    {
        state.PauseTiming();
        style = std::make_unique<NTexturedStyle>();
        state.ResumeTiming();
        style->Initialize(module);
        benchmark::DoNotOptimize(style->fonts[0].processor);
    }
}
BENCHMARK(BM_Initialize)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMillisecond);

// The main screen at factor 1 and a second one at 2; the window lies on the second, so
// its style is derived (built on the first request after each Initialize).
void BM_DerivedStyleForSecondScreen(benchmark::State& state)
{
    NHeadlessBackend& backend = NHeadlessBackend::Get();
    backend.Reset();
    backend.screens.assign({NHeadlessScreen::Make(NPointFrame{0, 0, 1440, 900}, 1.0),
                            NHeadlessScreen::Make(NPointFrame{1440, 0, 1440, 900}, 2.0)});
    texturedgallery::Manager manager;
    NInstallBuiltInStylePackage();
    NWindowsModule module;
    NTexturedStyle style;
    style.Initialize(module);
    NControl window;
    window.style = &style;
    window.size = NVector2DT<int>(200, 100);
    manager.system.CreateWindowControl(window, NStringT<60>("second"), 0, NVector2DT<int>(1600, 200), window.size, 0);
    if (manager.system.GetDPIFactor(window) != 2.0)
    {
        state.SkipWithError("the window is not on the second screen");
        manager.system.DestroyWindowControl(window);
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        style.Initialize(module);
        state.ResumeTiming();
        benchmark::DoNotOptimize(style.GetStyleForWindow(window));
    }
    manager.system.DestroyWindowControl(window);
}
BENCHMARK(BM_DerivedStyleForSecondScreen)->Unit(benchmark::kMillisecond);

// The whole gallery invalidated and painted (on the OpenGL path: drawn and read back).
void GalleryPaint(benchmark::State& state, bool gpu)
{
    SoftwareGL const software;
    NHeadlessBackend::Get().Reset();
    Presentation const presentation(gpu);
    texturedgallery::Screens screens(1.0);
    texturedgallery::Manager manager;
    texturedgallery::Gallery gallery(manager.system);
    NCocoaWindowDescriptor* const d = NWindowSystemCocoa::Find(gallery.Window());
    if (gpu && (d == nullptr || d->layer == nullptr))
    {
        state.SkipWithError("EGL made no OpenGL context with Mesa's llvmpipe");
        return;
    }
    gallery.Paint();
    for (auto _ : state)
        gallery.Paint();
    NVector2DT<int> const s = gallery.Size();
    state.SetItemsProcessed(state.iterations() * int64_t(s.x) * s.y);
    state.counters["controls"] = double(gallery.ControlCount());
}

void BM_GalleryPaintSoftware(benchmark::State& state)
{
    GalleryPaint(state, false);
}
void BM_GalleryPaintOpenGL(benchmark::State& state)
{
    GalleryPaint(state, true);
}
BENCHMARK(BM_GalleryPaintSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GalleryPaintOpenGL)->Unit(benchmark::kMillisecond);

// A state painter of one 48 x 48 image of the built-in package with 12-pixel corners,
// tinted by the control's colour.
struct NineSlice
{
    NineSlice()
    {
        NInstallBuiltInStylePackage();
        style.Initialize(module);
        NXmlItem item = Xml("<button changecolorbycolorize=\"200\"><normal><image id=\"bitmapyes\" hcorner=\"12\" "
                            "vcorner=\"12\"/></normal></button>");
        painter.Load(item, style, 0);
    }
    NTexturedPainter::Image& Image() { return *painter.painters[0].images[0]; }

    struct Fresh
    {
        Fresh() { NHeadlessBackend::Get().Reset(); }
    } fresh;
    texturedgallery::Screens screens{1.0};
    texturedgallery::Manager manager;
    NWindowsModule module;
    NTexturedStyle style;
    NTexturedControlPainter painter;
    NControl control;
};

void BM_NineSlicePaint(benchmark::State& state)
{
    NineSlice n;
    if (n.painter.painters[0].images.GetCount() != 1)
    {
        state.SkipWithError("the painter loaded no image");
        return;
    }
    int const w = int(state.range(0)), h = int(state.range(1));
    NBitmap target;
    target.Create(NVector2DT<int>(w, h));
    NDrawerToNBitmap drawer(&target);
    for (auto _ : state)
        n.painter.Paint(n.control, drawer, NRectT<int>(0, 0, w - 1, h - 1), NControlState::Enabled, 1);
    state.SetItemsProcessed(state.iterations() * int64_t(w) * h);
}
BENCHMARK(BM_NineSlicePaint)->Args({32, 32})->Args({200, 40})->Args({600, 400})->Unit(benchmark::kMicrosecond);

// The same colour each time: the front entry.
void BM_ColorizedHit(benchmark::State& state)
{
    NineSlice n;
    if (n.painter.painters[0].images.GetCount() != 1)
    {
        state.SkipWithError("the painter loaded no image");
        return;
    }
    NColor const key(200, 60, 40, 255);
    n.Image().GetColorized(key, n.painter.painters[0]);
    for (auto _ : state)
        benchmark::DoNotOptimize(n.Image().GetColorized(key, n.painter.painters[0]).GetWidth());
}
BENCHMARK(BM_ColorizedHit)->Unit(benchmark::kNanosecond);

// Twice as many colours in turn as the cache keeps: every request misses, tints a copy
// and drops the oldest.
void BM_ColorizedMiss(benchmark::State& state)
{
    NineSlice n;
    if (n.painter.painters[0].images.GetCount() != 1)
    {
        state.SkipWithError("the painter loaded no image");
        return;
    }
    int const colours = 2 * NTexturedPainter::Image::CacheLimit;
    int i = 0;
    for (auto _ : state)
    {
        NColor const key(uint8_t(4 * i), 60, 40, 255);
        benchmark::DoNotOptimize(n.Image().GetColorized(key, n.painter.painters[0]).GetWidth());
        i = (i + 1) % colours;
    }
}
BENCHMARK(BM_ColorizedMiss)->Unit(benchmark::kMicrosecond);
} // namespace
