// The texture cache on Mesa's software rasteriser (a CPU figure: the machines have no
// GPU): uploading a bitmap at its exact size and padded to a power of two, a frame of the
// product's 55 images once they are uploaded (uploads_per_frame must be 0) beside their
// first frame, the texture memory those images take, and deleting 1000 queued names in
// one call beside one call per name.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "graphics/NBitmap.h"
#include "gui/windows/opengl/NDrawerOpenGL.h"
#include "gui/windows/opengl/NOpenGLContext.h"
#include "gui/windows/opengl/NOpenGLTextureCache.h"
#include "plugin/product/NCustomPluginImages.h"
#include "platform/layers/opengl/ZnGL.h"

namespace
{
using zn::opengl::GL;

constexpr int kWidth = 1000;
constexpr int kHeight = 700;

struct Surface
{
    Surface()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        context = NOpenGLContext::CreateHeadless();
        ok = context != nullptr && context->MakeCurrent(kWidth, kHeight);
        if (ok)
            drawer.StartPainting(NVector2DT<int>(kWidth, kHeight), NVector2DT<double>(1.0, 1.0));
    }
    void NextFrame()
    {
        drawer.FinishPainting();
        drawer.StartPainting(NVector2DT<int>(kWidth, kHeight), NVector2DT<double>(1.0, 1.0));
    }
    std::unique_ptr<NOpenGLContext> context;
    NDrawerOpenGL drawer;
    bool ok = false;
};

#define ZN_REQUIRE_SURFACE(s, state)                                                                                   \
    if (!(s).ok)                                                                                                       \
    {                                                                                                                  \
        (state).SkipWithError("EGL made no OpenGL context");                                                           \
        return;                                                                                                        \
    }

NBitmap Smooth(int w, int h)
{
    NBitmap b(NVector2DT<int>(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.Pixel(x, y) = NColor(uint8_t(x), uint8_t(y), uint8_t(x + y), 255);
    return b;
}

std::vector<std::unique_ptr<NBitmap>> ProductImages()
{
    std::vector<std::unique_ptr<NBitmap>> images;
    NProductImage const* table = NGetProductImages();
    for (int i = 0; i < kProductImageCount; ++i)
    {
        NMemoryStream stream;
        stream.Write(table[i].data, table[i].size);
        stream.Seek(0, NStream::FromBeginning);
        auto b = std::make_unique<NBitmap>();
        b->LoadNIMG(stream);
        images.push_back(std::move(b));
    }
    return images;
}

// Each image at its own size, laid out in rows over the surface (overlaps do not matter).
void DrawAll(NDrawerOpenGL& d, std::vector<std::unique_ptr<NBitmap>> const& images)
{
    int x = 0, y = 0;
    for (auto const& b : images)
    {
        d.BitBlt(NRectT<int>(x, y, x + b->GetWidth() - 1, y + b->GetHeight() - 1), *b, NVector2DT<int>(0, 0), 255,
                 NColorOp::AlphaBlend);
        x = (x + 97) % kWidth;
        y = (y + 53) % kHeight;
    }
}

void BM_UploadExact(benchmark::State& state)
{
    Surface s;
    ZN_REQUIRE_SURFACE(s, state);
    int const n = int(state.range(0));
    NBitmap bitmap = Smooth(n, n);
    for (auto _ : state)
    {
        bitmap.SetChanged();
        benchmark::DoNotOptimize(NOpenGLTextureRecord::Get(bitmap, s.drawer, 0));
        GL().glFinish();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(n) * n * 4);
}
BENCHMARK(BM_UploadExact)->Arg(64)->Arg(300)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_UploadPaddedPowerOfTwo(benchmark::State& state)
{
    Surface s;
    ZN_REQUIRE_SURFACE(s, state);
    NDrawerOpenGL::NPOTTexturesSupported = false;
    int const n = int(state.range(0));
    NBitmap bitmap = Smooth(n, n);
    for (auto _ : state)
    {
        bitmap.SetChanged();
        benchmark::DoNotOptimize(NOpenGLTextureRecord::Get(bitmap, s.drawer, 0));
        GL().glFinish();
    }
    NDrawerOpenGL::NPOTTexturesSupported = true;
    state.SetBytesProcessed(state.iterations() * int64_t(n) * n * 4);
}
BENCHMARK(BM_UploadPaddedPowerOfTwo)->Arg(64)->Arg(300)->Arg(1024)->Unit(benchmark::kMicrosecond);

// The first frame of the product's images: every one uploaded.
void BM_ProductImagesFirstFrame(benchmark::State& state)
{
    Surface s;
    ZN_REQUIRE_SURFACE(s, state);
    auto images = ProductImages();
    for (auto _ : state)
    {
        for (auto& b : images)
            b->SetChanged();
        s.NextFrame();
        DrawAll(s.drawer, images);
        GL().glFinish();
    }
}
BENCHMARK(BM_ProductImagesFirstFrame)->Unit(benchmark::kMicrosecond);

// Later frames: nothing changed, nothing uploaded. The texture memory counters hold the
// storage of all 50 textures, exact (arg 1) or padded to powers of two (arg 0), beside
// the images' own pixels.
void BM_ProductImagesLaterFrame(benchmark::State& state)
{
    Surface s;
    ZN_REQUIRE_SURFACE(s, state);
    NDrawerOpenGL::NPOTTexturesSupported = state.range(0) != 0;
    auto images = ProductImages();
    DrawAll(s.drawer, images);
    for (auto _ : state)
    {
        s.NextFrame();
        DrawAll(s.drawer, images);
        GL().glFinish();
    }
    zn::opengl::ZnGLRecorder::Start();
    s.NextFrame();
    DrawAll(s.drawer, images);
    zn::opengl::ZnGLRecorder::Stop();
    double textureBytes = 0, imageBytes = 0;
    for (auto const& b : images)
    {
        auto const* t = dynamic_cast<NOpenGLTextureRecord const*>(b->textureDescriptor);
        if (t != nullptr)
            textureBytes += 4.0 * t->textureWidth * t->textureHeight;
        imageBytes += 4.0 * b->GetWidth() * b->GetHeight();
    }
    state.counters["uploads_per_frame"] = zn::opengl::ZnGLRecorder::Count("glTexImage2D");
    state.counters["texture_bytes"] = textureBytes;
    state.counters["image_bytes"] = imageBytes;
    NDrawerOpenGL::NPOTTexturesSupported = true;
}
BENCHMARK(BM_ProductImagesLaterFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

constexpr int kQueued = 1000;

// Records made and destroyed outside the timing: their names wait in the queue.
void QueueNames()
{
    std::vector<std::unique_ptr<NOpenGLTextureRecord>> records;
    for (int i = 0; i < kQueued; ++i)
        records.push_back(std::make_unique<NOpenGLTextureRecord>());
}

void BM_DeleteQueuedNamesBatched(benchmark::State& state)
{
    Surface s;
    ZN_REQUIRE_SURFACE(s, state);
    for (auto _ : state)
    {
        state.PauseTiming();
        QueueNames();
        state.ResumeTiming();
        NDrawerOpenGL::ReleaseQueuedTextures();
        GL().glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kQueued);
}
BENCHMARK(BM_DeleteQueuedNamesBatched)->Unit(benchmark::kMicrosecond);

// The baseline: the same names deleted one call each.
void BM_DeleteNamesOneByOne(benchmark::State& state)
{
    Surface s;
    ZN_REQUIRE_SURFACE(s, state);
    std::vector<GLuint> names(kQueued);
    for (auto _ : state)
    {
        state.PauseTiming();
        GL().glGenTextures(kQueued, names.data());
        state.ResumeTiming();
        for (GLuint n : names)
            GL().glDeleteTextures(1, &n);
        GL().glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kQueued);
}
BENCHMARK(BM_DeleteNamesOneByOne)->Unit(benchmark::kMicrosecond);
} // namespace
