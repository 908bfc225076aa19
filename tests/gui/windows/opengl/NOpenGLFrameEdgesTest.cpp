// The frame's edges on a real headless context: inactive windows dimmed (embedded editors
// not), a line strip left open by its caller, a buffer size the driver refuses, clips far
// outside any surface, and images dying on a worker while every record is released.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <thread>
#include <vector>

#include "base/core/NLockerT.h"
#include "graphics/NBitmap.h"
#include "graphics/NLineParams.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "system/module/NGlobals.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/gui/windows/opengl/NOpenGLTestSupport.h"

namespace
{
using gltest::Frame;
using zn::opengl::GL;

class DimStyle : public guitest::StubStyle
{
public:
    NColor GetInactiveColor(NControl*) override { return NColor(0, 0, 255, 128); }
};

bool IsWhite(NColor c)
{
    return c.r == 255 && c.g == 255 && c.b == 255;
}

TEST(OpenGLFrame, InactiveWindowsAreDimmedButNotEmbeddedEditors)
{
    struct Case
    {
        char const* name;
        bool active;
        bool embedded;
        uint8_t pluginKeyboard;
        bool dimmed;
    } const cases[] = {
        {"active window", true, false, 0, false},
        {"inactive window", false, false, 0, true},
        {"inactive embedded editor", false, true, 0, false},
        {"inactive embedded editor taking keys", false, true, 1, true},
    };
    uint8_t const savedKeyboard = NWindowSwitches::EnablePluginKeyboardInput;
    for (Case const& k : cases)
    {
        DimStyle style;
        NControl top;
        top.SetStyle(&style);
        top.SetA(NControl::kActive, k.active);
        top.SetB(NControl::kWindowOption, k.embedded);
        NWindowSwitches::EnablePluginKeyboardInput = k.pluginKeyboard;
        Frame f(16, 8);
        ZN_REQUIRE_GL(f.context);
        f.drawer.control = &top;
        f.drawer.FillRectangle(NRectT<int>(0, 0, 15, 7), NColor(255, 255, 255, 255), NColorOp::Copy);
        NBitmap const picture = f.Read();
        f.drawer.control = nullptr;
        top.SetStyle(static_cast<NStyle*>(nullptr));
        NColor const p = picture.Pixel(5, 3);
        EXPECT_EQ(!IsWhite(p), k.dimmed) << k.name << ": " << int(p.r) << " " << int(p.g) << " " << int(p.b);
        if (k.dimmed)
        {
            EXPECT_NEAR(p.r, 127, 2) << k.name;
        }
    }
    NWindowSwitches::EnablePluginKeyboardInput = savedKeyboard;
}

TEST(OpenGLFrame, AStripLeftOpenEndsWithItsFrame)
{
    Frame f(16, 16);
    ZN_REQUIRE_GL(f.context);
    NLineParams line;
    line.color = NColor(0, 255, 0, 255);
    f.drawer.LineTo(NVector2DT<int>(0, 0), line);
    f.drawer.LineTo(NVector2DT<int>(15, 0), line);
    f.Read();
    // The next frame's fill is a fill, not points of the old strip.
    f.drawer.StartPainting(NVector2DT<int>(16, 16), NVector2DT<double>(1.0, 1.0));
    f.drawer.FillRectangle(NRectT<int>(0, 4, 15, 15), NColor(255, 0, 0, 255), NColorOp::Copy);
    NBitmap const picture = f.Read();
    NColor const p = picture.Pixel(8, 10);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(GL().glGetError(), GLenum(GL_NO_ERROR));
}

TEST(OpenGLContext, ABufferSizeTheDriverRefusesIsNotKept)
{
    gltest::Context c(32, 32);
    ZN_REQUIRE_GL(c);
    GLint most = 0;
    GL().glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &most);
    ASSERT_GT(most, 0);
    EXPECT_FALSE(c.context->MakeCurrent(most + 1, 1));
    // The window shrinks back: its buffer is made again at a size that exists.
    ASSERT_TRUE(c.context->MakeCurrent(24, 12));
    NDrawerOpenGL d;
    d.StartPainting(NVector2DT<int>(24, 12), NVector2DT<double>(1.0, 1.0));
    d.FillRectangle(NRectT<int>(0, 0, 23, 11), NColor(10, 200, 30, 255), NColorOp::Copy);
    d.FinishPainting();
    NBitmap picture;
    ASSERT_TRUE(c.context->ReadPixels(picture, 24, 12));
    EXPECT_EQ(picture.Pixel(23, 11).g, 200);
    EXPECT_EQ(picture.Pixel(0, 0).g, 200);
}

TEST(OpenGLFrame, ClipsFarOutsideAnySurfaceStillCoverIt)
{
    for (double scale : {1.0, 2.0})
    {
        Frame f(20, 10, scale);
        ZN_REQUIRE_GL(f.context);
        f.drawer.SetClipRect(NRectT<int>(INT_MIN / 2, INT_MIN / 2, INT_MAX - 1, INT_MAX - 1));
        f.drawer.FillRectangle(NRectT<int>(0, 0, 19, 9), NColor(200, 0, 0, 255), NColorOp::Copy);
        NBitmap const picture = f.Read();
        ASSERT_EQ(picture.GetWidth(), int(20 * scale));
        for (NVector2DT<int> at :
             {NVector2DT<int>(0, 0), NVector2DT<int>(picture.GetWidth() - 1, picture.GetHeight() - 1)})
            EXPECT_EQ(picture.Pixel(at.x, at.y).r, 200) << "scale " << scale;
    }
}

// Images drawn once (each then owns a texture record) die on a worker thread while the
// main thread releases every record: no record is used after it went, and none is
// released twice (AddressSanitizer, ThreadSanitizer).
TEST(OpenGLTextures, ImagesDyingOnAWorkerWhileEveryRecordIsReleased)
{
    std::vector<std::unique_ptr<NBitmap>> images;
    {
        Frame f(32, 32);
        ZN_REQUIRE_GL(f.context);
        for (int i = 0; i < 64; ++i)
        {
            images.push_back(std::make_unique<NBitmap>(NVector2DT<int>(4, 4)));
            images.back()->Fill(NColor(uint8_t(i), 0, 0, 255));
            f.drawer.BitBlt(NRectT<int>(0, 0, 3, 3), *images.back(), NVector2DT<int>(0, 0), 255, NColorOp::Copy);
        }
        f.Read();
        int withRecords = 0;
        for (auto const& image : images)
            withRecords += image->textureDescriptor != nullptr;
        ASSERT_EQ(withRecords, 64);
        std::thread worker([&images] {
            for (auto& image : images)
                image.reset();
        });
        NDrawerOpenGL::ReleaseGlobals();
        worker.join();
    }
    NGlobals& g = NGetGlobals();
    NLockerT<1> lock(g.textureReleaseLock, true, 1);
    EXPECT_EQ(g.liveTextures.GetCount(), 0);
}
} // namespace
