// The texture cache on a real headless context (Mesa's software rasteriser): uploads
// counted through the call recorder, texture layouts read back with glGetTexImage,
// sub-textures of images larger than the largest texture, deletion of the names of
// images that die on other threads, and the failures of uploads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "gui/windows/opengl/NOpenGLTextureCache.h"
#include "system/module/NGlobals.h"
#include "tests/gui/windows/opengl/NOpenGLTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NFatalReports.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using gltest::Frame;
using gltest::Recording;
using zn::opengl::GL;
using zn::opengl::ZnGLRecorder;

// The process-wide texture switches, restored whatever a test did to them.
struct TextureLimits
{
    TextureLimits() = default;
    ~TextureLimits()
    {
        NDrawerOpenGL::NPOTTexturesSupported = true;
        NDrawerOpenGL::MaxTextureSize = savedMax;
    }
    TextureLimits(TextureLimits const&) = delete;
    TextureLimits& operator=(TextureLimits const&) = delete;
    int32_t savedMax = NDrawerOpenGL::MaxTextureSize;
};

NOpenGLTextureRecord* RecordOf(NBaseBitmap& image)
{
    return dynamic_cast<NOpenGLTextureRecord*>(image.textureDescriptor);
}

// Pixel (x, y) of a w x h test image: every pixel differs from its neighbours.
NColor Probe(int x, int y)
{
    return NColor(uint8_t(30 + 50 * x), uint8_t(20 + 40 * y), uint8_t(200 - 13 * (x + y)), 255);
}

NBitmap ProbeBitmap(int w, int h)
{
    NBitmap b(NVector2DT<int>(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.Pixel(x, y) = Probe(x, y);
    b.SetChanged();
    return b;
}

void NextFrame(Frame& f)
{
    f.drawer.FinishPainting();
    f.drawer.StartPainting(NVector2DT<int>(f.width, f.height), NVector2DT<double>(1.0, 1.0));
}

std::vector<NColor> TexturePixels(NOpenGLTextureRecord const& t)
{
    std::vector<NColor> out(size_t(t.textureWidth) * size_t(t.textureHeight));
    GL().glBindTexture(GL_TEXTURE_2D, t.textureName);
    GL().glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GL().glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    GL().glBindTexture(GL_TEXTURE_2D, 0);
    return out;
}

std::vector<uint8_t> TextureAlphas(NOpenGLTextureRecord const& t)
{
    std::vector<uint8_t> out(size_t(t.textureWidth) * size_t(t.textureHeight));
    GL().glBindTexture(GL_TEXTURE_2D, t.textureName);
    GL().glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GL().glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, out.data());
    GL().glBindTexture(GL_TEXTURE_2D, 0);
    return out;
}

int QueuedNames()
{
    NGlobals& g = NGetGlobals();
    NLockerT<1> lock(g.textureReleaseLock, true, 1);
    return g.texturesToRelease.GetCount();
}

bool IsQueued(uint32_t name)
{
    NGlobals& g = NGetGlobals();
    NLockerT<1> lock(g.textureReleaseLock, true, 1);
    return std::find(g.texturesToRelease.begin(), g.texturesToRelease.end(), name) != g.texturesToRelease.end();
}

TEST(OpenGLTextureCache, UnchangedImagesUploadOnceAndChangedOnesAgain)
{
    Frame f(32, 32);
    ZN_REQUIRE_GL(f.context);
    NBitmap bitmap = ProbeBitmap(6, 4);
    NAlphaMask mask;
    mask.Create(NVector2DT<int>(5, 3));
    mask.Fill(255);
    auto drawBoth = [&] {
        f.drawer.BitBlt(NRectT<int>(1, 1, 6, 4), bitmap, NVector2DT<int>(0, 0), 255, NColorOp::AlphaBlend);
        f.drawer.AlphaMask(NRectT<int>(10, 10, 14, 12), mask, NVector2DT<int>(0, 0), NColor(9, 8, 7, 255),
                           NColorOp::AlphaBlend);
    };
    {
        Recording rec;
        drawBoth();
        EXPECT_EQ(rec.Count("glTexImage2D"), 2);
        EXPECT_EQ(rec.Count("glGenTextures"), 2);
    }
    NextFrame(f);
    {
        Recording rec;
        drawBoth();
        EXPECT_EQ(rec.Count("glTexImage2D"), 0) << "a second frame of unchanged images uploads nothing";
        EXPECT_EQ(rec.Count("glGenTextures"), 0);
    }
    bitmap.Fill(NColor(10, 200, 30, 255));
    NextFrame(f);
    {
        Recording rec;
        drawBoth();
        EXPECT_EQ(rec.Count("glTexImage2D"), 1) << "only the changed bitmap";
        EXPECT_EQ(rec.Count("glGenTextures"), 0) << "a reset descriptor keeps its texture name";
    }
    NBitmap const shot = f.Read();
    EXPECT_EQ(shot.Pixel(3, 2), NColor(10, 200, 30, 255));
    EXPECT_EQ(shot.Pixel(12, 11), NColor(9, 8, 7, 255));
}

// One shared context owns the textures: an upload made while one window drew serves the
// next window without a second upload.
TEST(OpenGLTextureCache, TextureUploadedForOneWindowDrawsInAnother)
{
    NBitmap bitmap = ProbeBitmap(5, 5);
    Frame first(16, 16);
    ZN_REQUIRE_GL(first.context);
    first.drawer.BitBlt(NRectT<int>(0, 0, 4, 4), bitmap, NVector2DT<int>(0, 0), 255, NColorOp::Copy);
    uint32_t const name = RecordOf(bitmap)->textureName;
    first.Read();

    Frame second(16, 16);
    ZN_REQUIRE_GL(second.context);
    {
        Recording rec;
        second.drawer.BitBlt(NRectT<int>(3, 3, 7, 7), bitmap, NVector2DT<int>(0, 0), 255, NColorOp::Copy);
        EXPECT_EQ(rec.Count("glTexImage2D"), 0);
    }
    EXPECT_EQ(RecordOf(bitmap)->textureName, name);
    NBitmap const shot = second.Read();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(shot.Pixel(3 + x, 3 + y), Probe(x, y)) << x << "," << y;
}

// Without exact-size textures: sides below 3 stay, others grow to a power of two; a
// clamped texture pads with the edge, a repeating one is resampled to fill its storage.
TEST(OpenGLTextureCache, PowerOfTwoLayouts)
{
    Frame f(32, 32);
    ZN_REQUIRE_GL(f.context);
    TextureLimits limits;
    NDrawerOpenGL::NPOTTexturesSupported = false;
    struct Case
    {
        char const* name;
        int w, h;
        char repeat;
        int tw, th;
        double ex, ey;
    } const cases[] = {
        {"1x1 clamped", 1, 1, 0, 1, 1, 1.0, 1.0},
        {"2x2 clamped", 2, 2, 0, 2, 2, 1.0, 1.0},
        {"3x5 clamped", 3, 5, 0, 4, 8, 0.75, 0.625},
        {"3x5 repeating", 3, 5, 1, 4, 8, 1.0, 1.0},
        {"300x4 clamped", 300, 4, 0, 512, 4, 300.0 / 512.0, 1.0},
    };
    for (Case const& k : cases)
    {
        NBitmap bitmap = ProbeBitmap(k.w, k.h);
        NOpenGLTextureRecord* t = NOpenGLTextureRecord::Get(bitmap, f.drawer, k.repeat);
        ASSERT_NE(t, nullptr) << k.name;
        EXPECT_EQ(t->textureWidth, k.tw) << k.name;
        EXPECT_EQ(t->textureHeight, k.th) << k.name;
        EXPECT_EQ(t->imageWidth, k.w) << k.name;
        EXPECT_DOUBLE_EQ(t->extentX, k.ex) << k.name;
        EXPECT_DOUBLE_EQ(t->extentY, k.ey) << k.name;
        if (k.repeat != 0 || k.w > 8)
            continue;
        // The padded layout: the image, then its last column and last row repeated.
        std::vector<NColor> const texels = TexturePixels(*t);
        for (int y = 0; y < k.th; ++y)
            for (int x = 0; x < k.tw; ++x)
                EXPECT_EQ(texels[size_t(y * k.tw + x)], Probe(std::min(x, k.w - 1), std::min(y, k.h - 1)))
                    << k.name << " texel " << x << "," << y;
    }
    NAlphaMask mask;
    mask.Create(NVector2DT<int>(2, 2));
    mask.At(0, 0) = 10, mask.At(1, 0) = 20, mask.At(0, 1) = 30, mask.At(1, 1) = 40;
    NOpenGLTextureRecord* m = NOpenGLTextureRecord::Get(mask, f.drawer);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->textureWidth, 4);
    EXPECT_EQ(m->textureHeight, 4);
    EXPECT_DOUBLE_EQ(m->extentX, 0.5);
    EXPECT_DOUBLE_EQ(m->extentY, 0.5);
    std::vector<uint8_t> const alphas = TextureAlphas(*m);
    uint8_t const expected[16] = {10, 20, 20, 20, 30, 40, 40, 40, 30, 40, 40, 40, 30, 40, 40, 40};
    EXPECT_EQ(std::vector<uint8_t>(expected, expected + 16), alphas);
}

// Padded and exact layouts draw the same picture: the extent keeps the padding out.
TEST(OpenGLTextureCache, PaddedTexturesDrawLikeExactOnes)
{
    TextureLimits limits;
    NBitmap pictures[2];
    for (int pot = 0; pot < 2; ++pot)
    {
        Frame f(24, 24);
        ZN_REQUIRE_GL(f.context);
        NDrawerOpenGL::NPOTTexturesSupported = pot == 0;
        NBitmap bitmap = ProbeBitmap(3, 5);
        f.drawer.BitBlt(NRectT<int>(2, 2, 20, 20), bitmap, NVector2DT<int>(0, 0), 255, NColorOp::Copy);
        f.drawer.StretchBlt(NRectT<int>(8, 8, 13, 17), bitmap, NRectT<int>(0, 0, 2, 4), 255, NColorOp::Copy);
        pictures[pot] = f.Read();
    }
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(pictures[0].Pixel(x, y), pictures[1].Pixel(x, y)) << x << "," << y;
}

// A bitmap whose sides equal the largest texture uses its descriptor; one pixel more
// makes a sub-texture per drawn rectangle, found again by its rectangle, and a change
// of the bitmap destroys them all.
TEST(OpenGLTextureCache, SubTexturesOfImagesLargerThanTheLargestTexture)
{
    Frame f(32, 32);
    ZN_REQUIRE_GL(f.context);
    TextureLimits limits;
    NDrawerOpenGL::MaxTextureSize = 8;

    NBitmap fits = ProbeBitmap(8, 8);
    NRectT<int> rect(1, 1, 3, 3);
    NOpenGLTextureRecord* t = NOpenGLTextureRecord::Get(fits, rect, f.drawer, 0);
    EXPECT_EQ(t, RecordOf(fits));
    EXPECT_EQ(rect, NRectT<int>(1, 1, 3, 3));
    EXPECT_EQ(t->subTextures.GetCount(), 0);

    NBitmap large = ProbeBitmap(9, 8);
    Recording rec;
    NRectT<int> a(1, 2, 3, 5);
    NOpenGLTextureRecord* sa = NOpenGLTextureRecord::Get(large, a, f.drawer, 0);
    ASSERT_NE(sa, nullptr);
    NOpenGLTextureRecord* d = RecordOf(large);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(sa, d);
    EXPECT_EQ(a, NRectT<int>(0, 0, 2, 3)) << "clamped: the whole sub-texture is drawn";
    EXPECT_EQ(sa->imageWidth, 3);
    EXPECT_EQ(sa->imageHeight, 4);
    EXPECT_EQ(sa->bitmap, &large);
    EXPECT_EQ(d->bitmap, &large) << "a descriptor made by the rectangle Get knows its image";
    EXPECT_FALSE(d->IsUploaded());
    EXPECT_EQ(TexturePixels(*sa)[0], Probe(1, 2));

    NRectT<int> again(1, 2, 3, 5);
    EXPECT_EQ(NOpenGLTextureRecord::Get(large, again, f.drawer, 0), sa);
    NRectT<int> tiled(1, 2, 3, 5);
    NOpenGLTextureRecord* st = NOpenGLTextureRecord::Get(large, tiled, f.drawer, 1);
    EXPECT_NE(st, sa) << "the same rectangle tiled has a repeating texture of its own";
    EXPECT_EQ(tiled, NRectT<int>(1, 2, 3, 5)) << "repeating: the rectangle stays";
    NRectT<int> b(0, 0, 1, 1);
    NOpenGLTextureRecord* sb = NOpenGLTextureRecord::Get(large, b, f.drawer, 0);
    EXPECT_EQ(d->subTextures.GetCount(), 3);
    EXPECT_EQ(rec.Count("glTexImage2D"), 3);
    // Sorted by rectangle: (0, 0, 1, 1) before (1, 2, 3, 5) clamped before tiled.
    EXPECT_EQ(d->subTextures[0], sb);
    EXPECT_EQ(d->subTextures[1], sa);
    EXPECT_EQ(d->subTextures[2], st);

    uint32_t const names[3] = {sa->textureName, sb->textureName, st->textureName};
    large.Fill(NColor(1, 2, 3, 255));
    NRectT<int> c(4, 4, 5, 5);
    NOpenGLTextureRecord::Get(large, c, f.drawer, 0);
    EXPECT_EQ(RecordOf(large)->subTextures.GetCount(), 1);
    for (uint32_t n : names)
        EXPECT_TRUE(IsQueued(n)) << "sub-texture " << n << " destroyed by the change";

    // The whole bitmap always asks the descriptor, whose sides no texture can have: it
    // draws nothing, and a refusal by the size does not switch to power-of-two textures.
    NRectT<int> whole(0, 0, 8, 7);
    EXPECT_EQ(NOpenGLTextureRecord::Get(large, whole, f.drawer, 1), nullptr);
    EXPECT_FALSE(RecordOf(large)->IsUploaded());
    EXPECT_TRUE(NDrawerOpenGL::NPOTTexturesSupported);
}

// Records of images destroyed on other threads only queue their names; the next frame
// start deletes them all in one call. Records are made meanwhile on the main thread.
TEST(OpenGLTextureCache, ImagesDestroyedOnWorkersQueueTheirNames)
{
    Frame f(16, 16);
    ZN_REQUIRE_GL(f.context);
    NextFrame(f);
    ASSERT_EQ(QueuedNames(), 0);
    constexpr int kImages = 64;
    std::vector<NBitmap*> images;
    std::vector<uint32_t> names;
    for (int i = 0; i < kImages; ++i)
    {
        images.push_back(new NBitmap(NVector2DT<int>(2, 2)));
        ASSERT_NE(NOpenGLTextureRecord::Get(*images.back(), f.drawer, 0), nullptr);
        names.push_back(RecordOf(*images.back())->textureName);
    }
    std::thread worker([&] {
        for (NBitmap* b : images)
            delete b;
    });
    // The main thread keeps making records while the worker destroys others.
    std::vector<NAlphaMask> masks(kImages);
    for (NAlphaMask& m : masks)
    {
        m.Create(NVector2DT<int>(3, 3));
        m.Fill(9);
        NOpenGLTextureRecord::Get(m, f.drawer);
    }
    worker.join();
    EXPECT_EQ(QueuedNames(), kImages);
    for (uint32_t n : names)
        EXPECT_TRUE(IsQueued(n));
    Recording rec;
    NextFrame(f);
    EXPECT_EQ(rec.Count("glDeleteTextures"), 1) << "one call for every queued name";
    std::vector<double> args;
    for (auto const& c : rec.Calls())
        if (c.name == "glDeleteTextures")
            args = c.args;
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(args[0], double(kImages));
    EXPECT_EQ(QueuedNames(), 0);
}

// A refused exact-size upload switches the process to power-of-two textures at once:
// the texture concerned is drawn all the same.
TEST(OpenGLTextureCache, RefusedExactUploadSwitchesToPowerOfTwo)
{
    Frame f(16, 16);
    ZN_REQUIRE_GL(f.context);
    TextureLimits limits;
    NBitmap bitmap = ProbeBitmap(3, 5);
    {
        Recording rec;
        ZnGLRecorder::InjectError("glTexImage2D", GL_INVALID_VALUE);
        f.drawer.BitBlt(NRectT<int>(4, 4, 6, 8), bitmap, NVector2DT<int>(0, 0), 255, NColorOp::Copy);
        EXPECT_EQ(rec.Count("glTexImage2D"), 2);
    }
    EXPECT_FALSE(NDrawerOpenGL::NPOTTexturesSupported);
    EXPECT_EQ(RecordOf(bitmap)->textureWidth, 4);
    EXPECT_EQ(RecordOf(bitmap)->textureHeight, 8);
    NBitmap const shot = f.Read();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(shot.Pixel(4 + x, 4 + y), Probe(x, y));
}

// An error that an earlier call left (here a line width of 0) is not blamed on the next
// upload: it neither fails the texture nor switches to power-of-two textures.
TEST(OpenGLTextureCache, PendingErrorsAreNotTheUploadsOwn)
{
    Frame f(16, 16);
    ZN_REQUIRE_GL(f.context);
    TextureLimits limits;
    GL().glLineWidth(0.0f);
    NBitmap bitmap = ProbeBitmap(3, 3);
    NOpenGLTextureRecord* t = NOpenGLTextureRecord::Get(bitmap, f.drawer, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsUploaded());
    EXPECT_TRUE(NDrawerOpenGL::NPOTTexturesSupported);
    EXPECT_EQ(t->textureWidth, 3);
}

// An upload OpenGL rejects raises its description; a failed record is not drawn and
// tried again by the next frame, and a failed sub-texture is not kept.
TEST(OpenGLTextureCache, FailedUploadsAreReportedAndTriedAgain)
{
    Frame f(16, 16);
    ZN_REQUIRE_GL(f.context);
    TextureLimits limits;
    NDrawerOpenGL::NPOTTexturesSupported = false;
    Recording rec;
    NBitmap bitmap = ProbeBitmap(3, 3);
    {
        NOpenGLTextureRecord record;
        ZnGLRecorder::InjectError("glTexImage2D", GL_OUT_OF_MEMORY);
        try
        {
            record.Create(bitmap, 0);
            ADD_FAILURE() << "no exception";
        }
        catch (NException const& e)
        {
            EXPECT_EQ(Narrow(e.message), "Error loading OpenGL texture: out of memory");
            EXPECT_EQ(Narrow(e.context), "");
            EXPECT_EQ(e.code, 0);
        }
    }

    ZnGLRecorder::InjectError("glTexImage2D", GL_OUT_OF_MEMORY);
    EXPECT_EQ(NOpenGLTextureRecord::Get(bitmap, f.drawer, 0), nullptr) << "nothing drawn with undefined texels";
    ASSERT_NE(RecordOf(bitmap), nullptr);
    EXPECT_FALSE(RecordOf(bitmap)->IsUploaded());
    int const before = rec.Count("glTexImage2D");
    EXPECT_EQ(NOpenGLTextureRecord::Get(bitmap, f.drawer, 0), RecordOf(bitmap));
    EXPECT_EQ(rec.Count("glTexImage2D"), before + 1) << "tried again";
    EXPECT_TRUE(RecordOf(bitmap)->IsUploaded());

    NAlphaMask mask;
    mask.Create(NVector2DT<int>(3, 3));
    mask.Fill(1);
    ZnGLRecorder::InjectError("glTexImage2D", GL_OUT_OF_MEMORY);
    EXPECT_EQ(NOpenGLTextureRecord::Get(mask, f.drawer), nullptr);
    EXPECT_NE(NOpenGLTextureRecord::Get(mask, f.drawer), nullptr);

    NDrawerOpenGL::MaxTextureSize = 4;
    NBitmap large = ProbeBitmap(5, 5);
    NRectT<int> r(0, 0, 1, 1);
    ZnGLRecorder::InjectError("glTexImage2D", GL_OUT_OF_MEMORY);
    EXPECT_EQ(NOpenGLTextureRecord::Get(large, r, f.drawer, 0), nullptr);
    EXPECT_EQ(RecordOf(large)->subTextures.GetCount(), 0) << "the failed sub-texture is removed";
    r = NRectT<int>(0, 0, 1, 1);
    EXPECT_NE(NOpenGLTextureRecord::Get(large, r, f.drawer, 0), nullptr);
    EXPECT_EQ(RecordOf(large)->subTextures.GetCount(), 1);
}

// Failures that are no NException reach the fatal-report hook under the cache's names,
// and drawing goes on.
TEST(OpenGLTextureCache, OtherFailuresReachTheFatalReportHook)
{
    Frame f(16, 16);
    ZN_REQUIRE_GL(f.context);
    TextureLimits limits;
    NDrawerOpenGL::NPOTTexturesSupported = false;
    NDrawerOpenGL::MaxTextureSize = 4;
    NBitmap bitmap = ProbeBitmap(3, 3);
    NAlphaMask mask;
    mask.Create(NVector2DT<int>(3, 3));
    mask.Fill(1);
    NBitmap large = ProbeBitmap(5, 5);
    // Made and uploaded once, so that the failing calls below allocate first.
    ASSERT_NE(NOpenGLTextureRecord::Get(bitmap, f.drawer, 0), nullptr);
    ASSERT_NE(NOpenGLTextureRecord::Get(mask, f.drawer), nullptr);
    NRectT<int> r(0, 0, 1, 1);
    ASSERT_NE(NOpenGLTextureRecord::Get(large, r, f.drawer, 0), nullptr);
    bitmap.SetChanged();
    mask.SetChanged();

    tooltest::FatalReports reports;
    NBitmap fresh = ProbeBitmap(2, 2);
    NRectT<int> other(1, 1, 2, 2);
    {
        zntest::AllocationScope scope;
        zntest::InjectAllocationFailures(1);
        EXPECT_EQ(NOpenGLTextureRecord::Get(fresh, f.drawer, 0), nullptr);
        zntest::InjectAllocationFailures(1);
        EXPECT_EQ(NOpenGLTextureRecord::Get(bitmap, f.drawer, 0), nullptr);
        zntest::InjectAllocationFailures(1);
        EXPECT_EQ(NOpenGLTextureRecord::Get(mask, f.drawer), nullptr);
        zntest::InjectAllocationFailures(1);
        EXPECT_EQ(NOpenGLTextureRecord::Get(large, other, f.drawer, 0), nullptr);
    }
    std::vector<std::string> const expected = {
        "SYSTEM EXCEPTION! NOpenGLTexture::CreateDescriptor",
        "SYSTEM EXCEPTION! NOpenGLTexture::Get (create texture)",
        "SYSTEM EXCEPTION! NOpenGLTexture::Get (create texture alphamask)",
        "SYSTEM EXCEPTION! NOpenGLTexture::Get",
    };
    EXPECT_EQ(reports.messages, expected);
    EXPECT_EQ(fresh.textureDescriptor, nullptr);
    // Everything works again once memory is there.
    EXPECT_NE(NOpenGLTextureRecord::Get(fresh, f.drawer, 0), nullptr);
    EXPECT_NE(NOpenGLTextureRecord::Get(bitmap, f.drawer, 0), nullptr);
    EXPECT_NE(NOpenGLTextureRecord::Get(mask, f.drawer), nullptr);
    EXPECT_NE(NOpenGLTextureRecord::Get(large, other, f.drawer, 0), nullptr);
}
} // namespace
