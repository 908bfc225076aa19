// A frame of a scene of fills, a gradient, blits under four operations, a tiled image,
// lines of widths 1 to 4, circles, round rectangles and a polygon, 400 x 300, through the
// OpenGL drawer on Mesa's software rasteriser (a CPU figure: the machines have no GPU) and
// through the software drawer in the same run; the OpenGL frame includes reading it back.
#include <benchmark/benchmark.h>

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
constexpr int kWidth = 400;
constexpr int kHeight = 300;

struct Images
{
    Images()
    {
        photo.Create(NVector2DT<int>(32, 24));
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x)
                photo.Pixel(x, y) = NColor(uint8_t(x * 8), uint8_t(y * 10), uint8_t(255 - x * 4), 255);
        tile.Create(NVector2DT<int>(8, 8));
        tile.Fill(NColor(30, 60, 200, 255));
    }
    NBitmap photo;
    NBitmap tile;
};

void Paint(NDrawer& d, Images& im)
{
    d.FillRectangle(NRectT<int>(0, 0, kWidth - 1, kHeight - 1), NColor(40, 44, 52, 255), NColorOp::Copy);
    d.FillRectangleGradient(NRectT<int>(90, 4, 189, 23), NColor(0, 0, 0, 255), NColor(255, 255, 255, 255),
                            NOrientation::Horizontal, NColorOp::Copy);
    NColorOp::Enum const ops[] = {NColorOp::AlphaBlend, NColorOp::Copy, NColorOp::Add, NColorOp::Modulate};
    for (int i = 0; i < 4; ++i)
        d.BitBlt(NRectT<int>(200 + i * 48, 4, 231 + i * 48, 27), im.photo, NVector2DT<int>(0, 0), 255, ops[i]);
    d.StretchBlt(NRectT<int>(130, 56, 193, 103), im.photo, NRectT<int>(0, 0, 31, 23), 255, NColorOp::Copy);
    d.PatBltFromRect(NRectT<int>(200, 64, 299, 103), im.tile, NRectT<int>(0, 0, 7, 7), 255, NColorOp::Copy);
    NLineParams line;
    for (int w = 1; w <= 4; ++w)
    {
        line.color = NColor(255, uint8_t(60 * w), 40, 255);
        line.width = w;
        d.Line(NVector2DT<int>(8, 150 + w * 12), NVector2DT<int>(90, 156 + w * 12), line);
    }
    d.Circle(NVector2DT<int>(220, 190), 20, NColor(90, 200, 255, 255), NColorOp::AlphaBlend);
    d.FillCircle(NVector2DT<int>(270, 190), 18, NColor(255, 200, 90, 255), NColorOp::AlphaBlend);
    d.FillRoundRectangle(NRectT<int>(310, 206, 389, 239), 10, NColor(160, 90, 230, 255), NColorOp::AlphaBlend);
    NPolygonT<NVector2DT<int>> poly;
    poly.Add(NVector2DT<int>(10, 280));
    poly.Add(NVector2DT<int>(60, 220));
    poly.Add(NVector2DT<int>(80, 290));
    d.FillPolygon(poly, NColor(255, 230, 60, 255), NColorOp::AlphaBlend, NVector2DT<int>(0, 0));
}

void BM_SceneFrameOpenGL(benchmark::State& state)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    std::unique_ptr<NOpenGLContext> context = NOpenGLContext::CreateHeadless();
    if (context == nullptr || !context->MakeCurrent(kWidth, kHeight))
    {
        state.SkipWithError("EGL made no OpenGL context");
        return;
    }
    Images im;
    NDrawerOpenGL drawer;
    NBitmap pixels;
    for (auto _ : state)
    {
        drawer.StartPainting(NVector2DT<int>(kWidth, kHeight), NVector2DT<double>(1.0, 1.0));
        Paint(drawer, im);
        drawer.FinishPainting();
        context->ReadPixels(pixels, kWidth, kHeight);
        benchmark::DoNotOptimize(pixels.Pixel(0, 0));
    }
}
BENCHMARK(BM_SceneFrameOpenGL)->Unit(benchmark::kMillisecond);

void BM_SceneFrameSoftware(benchmark::State& state)
{
    Images im;
    NBitmap target(NVector2DT<int>(kWidth, kHeight));
    NDrawerToNBitmap drawer(&target);
    for (auto _ : state)
    {
        drawer.SetClipRect(NRectT<int>(0, 0, kWidth - 1, kHeight - 1));
        Paint(drawer, im);
        benchmark::DoNotOptimize(target.Pixel(0, 0));
    }
}
BENCHMARK(BM_SceneFrameSoftware)->Unit(benchmark::kMillisecond);
} // namespace
