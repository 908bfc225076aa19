// Line and polyline throughput of the OpenGL drawer through Mesa's software rasteriser
// (llvmpipe, headless EGL), beside the software drawer on the same paths in the same run.
// Each iteration ends with glFinish, so the rasteriser's work is counted (real time: llvmpipe
// rasterises on threads of its own); items are points.
// The machines have no GPU: these are CPU figures, and only same-run ratios mean anything.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "base/core/NPolygonT.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NLineParams.h"
#include "gui/windows/opengl/NDrawerOpenGL.h"
#include "gui/windows/opengl/NOpenGLContext.h"
#include "platform/layers/opengl/ZnGL.h"

namespace
{
constexpr int kWidth = 1000, kHeight = 700, kPoints = 1000;

struct GLFrame
{
    GLFrame()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        context = NOpenGLContext::CreateHeadless();
        if (context != nullptr && context->MakeCurrent(kWidth, kHeight))
            drawer.StartPainting(NVector2DT<int>(kWidth, kHeight), NVector2DT<double>(1.0, 1.0));
        else
            context.reset();
    }
    std::unique_ptr<NOpenGLContext> context;
    NDrawerOpenGL drawer;
};

// A wave across the surface, one point every pixel column (as a graph's curve), and a
// zigzag with long steep segments.
NPolygonT<NVector2DT<double>> Wave()
{
    NPolygonT<NVector2DT<double>> p;
    for (int i = 0; i < kPoints; ++i)
        p.Add(NVector2DT<double>(double(i), 350.0 + 300.0 * std::sin(double(i) * 0.02)));
    return p;
}
NPolygonT<NVector2DT<int>> Zigzag()
{
    NPolygonT<NVector2DT<int>> p;
    for (int i = 0; i < kPoints; ++i)
        p.Add(NVector2DT<int>(i, (i % 2) != 0 ? 650 : 50));
    return p;
}

NLineParams Params(int width)
{
    NLineParams params;
    params.color = NColor(200, 150, 40, 200);
    params.width = width;
    params.op = NColorOp::AlphaBlend;
    return params;
}

template <class Draw>
void RunGL(benchmark::State& state, Draw const& draw)
{
    GLFrame frame;
    if (frame.context == nullptr)
    {
        state.SkipWithError("EGL made no OpenGL context");
        return;
    }
    for (auto _ : state)
    {
        draw(frame.drawer);
        zn::opengl::GL().glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

template <class Draw>
void RunSoftware(benchmark::State& state, Draw const& draw)
{
    NBitmap target(NVector2DT<int>(kWidth, kHeight));
    NDrawerToNBitmap drawer(&target);
    for (auto _ : state)
    {
        draw(drawer);
        benchmark::DoNotOptimize(target.GetPixels());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_OpenGLPolyLineF(benchmark::State& state)
{
    auto wave = Wave();
    NLineParams const params = Params(int(state.range(0)));
    RunGL(state, [&](NDrawer& d) { d.PolyLineF(wave, params, NVector2DT<int>(0, 0)); });
}
BENCHMARK(BM_OpenGLPolyLineF)->UseRealTime()->Arg(1)->Arg(2)->Arg(4);

void BM_OpenGLPaintHorizontalPolyLine(benchmark::State& state)
{
    auto wave = Wave();
    NLineParams const params = Params(int(state.range(0)));
    RunGL(state, [&](NDrawer& d) { d.PaintHorizontalPolyLine(wave, params, NVector2DT<int>(0, 0)); });
}
BENCHMARK(BM_OpenGLPaintHorizontalPolyLine)->UseRealTime()->Arg(1)->Arg(4);

void BM_OpenGLPolyLineZigzag(benchmark::State& state)
{
    auto zigzag = Zigzag();
    NLineParams const params = Params(1);
    RunGL(state, [&](NDrawer& d) { d.PolyLine(zigzag, params, NVector2DT<int>(0, 0)); });
}
BENCHMARK(BM_OpenGLPolyLineZigzag)->UseRealTime();

// The same path as single segments, the way a caller drawing point by point draws it.
void BM_OpenGLLineSegments(benchmark::State& state)
{
    auto wave = Wave();
    NLineParams const params = Params(1);
    RunGL(state, [&](NDrawer& d) {
        for (int i = 0; i + 1 < kPoints; ++i)
            d.LineF(wave[i], wave[i + 1], params);
    });
}
BENCHMARK(BM_OpenGLLineSegments)->UseRealTime();

void BM_OpenGLLineToStrip(benchmark::State& state)
{
    auto wave = Wave();
    NLineParams const params = Params(1);
    RunGL(state, [&](NDrawer& d) {
        for (int i = 0; i < kPoints; ++i)
            d.LineToF(wave[i], params);
        d.LineFinish();
    });
}
BENCHMARK(BM_OpenGLLineToStrip)->UseRealTime();

// The software drawer on the same paths (it draws every width one pixel wide).
void BM_SoftwarePolyLineF(benchmark::State& state)
{
    auto wave = Wave();
    NLineParams const params = Params(1);
    RunSoftware(state, [&](NDrawer& d) { d.PolyLineF(wave, params, NVector2DT<int>(0, 0)); });
}
BENCHMARK(BM_SoftwarePolyLineF)->UseRealTime();

void BM_SoftwarePolyLineZigzag(benchmark::State& state)
{
    auto zigzag = Zigzag();
    NLineParams const params = Params(1);
    RunSoftware(state, [&](NDrawer& d) { d.PolyLine(zigzag, params, NVector2DT<int>(0, 0)); });
}
BENCHMARK(BM_SoftwarePolyLineZigzag)->UseRealTime();
} // namespace
