// The textured style's gallery at DPI factors 1, 1.5 and 2: each column holds its state in
// the tree, the geometry follows the factor, the picture equals the golden one, a repaint
// allocates nothing; the same gallery through the OpenGL presentation (Mesa's llvmpipe
// through EGL) differs from the software picture in at most 1 % of its pixels by
// ImageMagick's compare -metric AE -fuzz 2 %; and in a real X11 window under Xvfb, xwd's
// capture has the headless picture's red, green and blue.
//
// Regenerate the golden pictures after a reviewed change of the style's painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R TexturedGallery
// which rewrites tests/gui/styles/pictures/textured-gallery-1x.png, -1_5x.png and -2x.png;
// look at them before committing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "base/events/NEventProcessor.h"
#include "graphics/NControlState.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/opengl/NOpenGLContext.h"
#include "gui/windows/opengl/NOpenGLLayer.h"
#include "gui/windows/x11/NX11Backend.h"
#include "platform/layers/appkit/ZnRunLoop.h"
#include "platform/layers/opengl/ZnGL.h"
#include "tests/gui/styles/NTexturedGallery.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/gui/windows/x11/NX11WiredManager.h"
#include "tests/support/NXvfb.h"

// Xlib last: its macros clash with names of ours.
#include <X11/Xlib.h>

namespace
{
using texturedgallery::Gallery;

// A fresh headless backend, and again afterwards.
struct FreshBackend
{
    FreshBackend() { Reset(); }
    ~FreshBackend()
    {
        NEventProcessor::Global.ExecuteEvents();
        Reset();
    }
    static void Reset()
    {
        NHeadlessBackend::Get().Reset();
        zn::appkit::ZnMainEventQueue().Clear();
    }
};

// The presentation switch for the scope: windows made meanwhile present through OpenGL
// or the software back buffer.
struct Presentation
{
    explicit Presentation(bool gpu) : saved(NWindowSwitches::EnableGPU) { NWindowSwitches::EnableGPU = gpu ? 2 : 0; }
    ~Presentation() { NWindowSwitches::EnableGPU = saved; }
    Presentation(Presentation const&) = delete;
    Presentation& operator=(Presentation const&) = delete;
    int32_t saved;
};

// Factors as tenths, so that the test names stay plain.
class TexturedGalleryAt : public ::testing::TestWithParam<int>
{
protected:
    double Factor() const { return GetParam() / 10.0; }
    std::string Suffix() const
    {
        return GetParam() % 10 == 0 ? std::to_string(GetParam() / 10) + "x"
                                    : std::to_string(GetParam() / 10) + "_" + std::to_string(GetParam() % 10) + "x";
    }
    FreshBackend fresh;
    texturedgallery::Screens screens{Factor()};
};

std::string Name(::testing::TestParamInfo<int> const& p)
{
    return p.param % 10 == 0 ? std::to_string(p.param / 10) + "x"
                             : std::to_string(p.param / 10) + "_" + std::to_string(p.param % 10) + "x";
}

bool UpdateGolden()
{
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

// With update the picture becomes the golden one, otherwise it must equal it.
char const* const kGolden = R"(import os, sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
im = Image.open(ours).convert('RGBA')
if not update and not os.path.exists(golden):
    print('no golden picture %s' % golden)
    sys.exit(1)
)";

// ImageMagick's count of differing pixels, from what compare prints ("123" or "1.2e+03",
// possibly followed by the normalised value in parentheses); -1 when it printed none.
long long AbsoluteErrorCount(std::string const& output)
{
    char* end = nullptr;
    double const v = std::strtod(output.c_str(), &end);
    return end == output.c_str() ? -1 : static_cast<long long>(v + 0.5);
}
} // namespace

TEST_P(TexturedGalleryAt, EachColumnHoldsItsStateInTheTree)
{
    texturedgallery::Manager manager;
    Gallery g(manager.system);
    ASSERT_FALSE(g.rows.empty());
    using S = NControlState::Set;
    constexpr S E = NControlState::Enabled, F = NControlState::Focused, H = NControlState::Hover,
                P = NControlState::Pressed;
    S const expected[texturedgallery::kStateCount] = {E, E | F, E | H, E | F | H, E | P, E | P | H, 0};
    // A plain paint (what the presentations are compared by) shows one focusedhl cell.
    NControl* const first = g.Window().focusedControl;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetControlState(), S(E | F | H));
    for (texturedgallery::Row const& row : g.rows)
    {
        SCOPED_TRACE(row.kind);
        for (int s = 0; s < texturedgallery::kStateCount; ++s)
        {
            bool const focusable = row.cells[s]->IsFocusable();
            if (s == texturedgallery::kFocused || s == texturedgallery::kFocusedHighlighted)
                row.cells[s]->SetFocus();
            S want = expected[s];
            // A kind that never takes the focus shows the column without it.
            if (!focusable)
                want = S(want & ~F);
            EXPECT_EQ(row.cells[s]->GetControlState(), want) << texturedgallery::kStateNames[s];
        }
        // The focus is on one cell alone.
        EXPECT_EQ(row.cells[texturedgallery::kNormal]->GetControlState(), E);
    }
    EXPECT_GE(g.ControlCount(), 150) << "the gallery the paint benchmark measures";
}

TEST_P(TexturedGalleryAt, TheGeometryFollowsTheFactor)
{
    NRectT<int> firstCell, lastCell;
    NVector2DT<int> size;
    {
        texturedgallery::Screens standard(1.0);
        texturedgallery::Manager manager;
        Gallery one(manager.system);
        firstCell = Gallery::RectOf(*one.rows.front().cells[texturedgallery::kNormal]);
        lastCell = Gallery::RectOf(*one.rows.back().cells[texturedgallery::kDisabled]);
        size = one.Size();
    }
    EXPECT_EQ(size, NVector2DT<int>(texturedgallery::kWidth, texturedgallery::kHeight));
    texturedgallery::Manager manager;
    Gallery g(manager.system);
    double const f = Factor();
    auto scaled = [f](int v) { return int(v * f + 0.5); };
    NRectT<int> const last = Gallery::RectOf(*g.rows.back().cells[texturedgallery::kDisabled]);
    NRectT<int> const first = Gallery::RectOf(*g.rows.front().cells[texturedgallery::kNormal]);
    // Each position and size is rounded from standard units on its own, so a sum of them
    // may be a pixel off the scaled sum per term.
    EXPECT_NEAR(last.left, scaled(lastCell.left), 8);
    EXPECT_NEAR(last.top, scaled(lastCell.top), 30);
    EXPECT_NEAR(first.right - first.left + 1, scaled(firstCell.right - firstCell.left + 1), 1);
    EXPECT_EQ(g.Size().x, scaled(size.x));
    EXPECT_EQ(g.Size().y, scaled(size.y));
    NBitmap shot;
    ASSERT_TRUE(g.Screenshot(shot));
    EXPECT_EQ(shot.GetSize(), g.Size()) << "the picture is the window's device pixels";
}

TEST_P(TexturedGalleryAt, ThePictureEqualsTheGolden)
{
    texturedgallery::Manager manager;
    Gallery g(manager.system);
    NBitmap picture;
    ASSERT_TRUE(g.Picture(picture));
    tooltest::TempFolder folder("zn_textured_gallery");
    std::string const file = folder.path + "/gallery.png";
    picture.SavePNG(NStringT<60>(file.c_str()));
    std::string const golden = zntest::SourceDir() + "/tests/gui/styles/pictures/textured-gallery-" + Suffix() + ".png";
    tooltest::ToolResult const check = tooltest::RunPython(std::string(kGolden) + tooltest::kPythonGoldenTail,
                                                           {file, golden, UpdateGolden() ? "1" : "0"});
    EXPECT_EQ(check.status, 0) << check.output << " (ZN_UPDATE_GOLDEN=1 rewrites " << golden << ")";
}

// A repaint after the first allocates nothing: the whole window, then each control alone
// (the others hidden) so that a failure names it. The list stays hidden: its string rows
// make a new content for every row each paint, a fault of the list's rows that the
// style cannot mend.
TEST_P(TexturedGalleryAt, ARepaintAfterTheFirstAllocatesNothing)
{
    texturedgallery::Manager manager;
    Gallery g(manager.system);
    NControl& w = g.Window();
    auto isList = [&](int i) { return Narrow(w.GetSubControl(i)->id) == "list"; };
    for (int i = 0; i < w.GetSubControlCount(); ++i)
        w.GetSubControl(i)->SetA(NControl::kVisible, !isList(i));
    g.Paint();
    {
        zntest::AllocationScope scope;
        g.Paint();
        EXPECT_EQ(scope.Count(), 0) << "the whole window";
    }
    for (int i = 0; i < w.GetSubControlCount(); ++i)
    {
        if (isList(i))
            continue;
        for (int k = 0; k < w.GetSubControlCount(); ++k)
            w.GetSubControl(k)->SetA(NControl::kVisible, k == i);
        g.Paint();
        zntest::AllocationScope scope;
        g.Paint();
        EXPECT_EQ(scope.Count(), 0) << Narrow(w.GetSubControl(i)->id);
    }
}

// The OpenGL frame read back against the software back buffer of the same gallery, both
// headless; a pixel counts as differing when a channel differs by more than 2 % of its range.
TEST_P(TexturedGalleryAt, TheOpenGLPresentationDiffersInAtMostOnePercentOfPixels)
{
    if (!tooltest::HasTool("compare"))
        FAIL() << "'compare' is missing: install imagemagick (scripts/install-deps.sh)";
    tooltest::ScopedEnv software("LIBGL_ALWAYS_SOFTWARE", "1");
    tooltest::ScopedEnv forcedGL("ZN_GL", "force");
    tooltest::TempFolder folder("zn_textured_gallery_gl");
    std::string const soft = folder.path + "/software.png";
    std::string const gl = folder.path + "/opengl.png";
    NVector2DT<int> size;
    {
        Presentation const plain(false);
        texturedgallery::Manager manager;
        Gallery g(manager.system);
        NBitmap picture;
        ASSERT_TRUE(g.Picture(picture));
        picture.SavePNG(NStringT<60>(soft.c_str()));
        size = g.Size();
    }
    {
        Presentation const gpu(true);
        texturedgallery::Manager manager;
        Gallery g(manager.system);
        NCocoaWindowDescriptor* const d = NWindowSystemCocoa::Find(g.Window());
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->layer, nullptr) << "EGL made no OpenGL context with Mesa's llvmpipe (" << zn::opengl::LoadError()
                                     << "): install libegl-mesa0 and libgl1-mesa-dri (scripts/install-deps.sh)";
        NBitmap picture;
        ASSERT_TRUE(g.Picture(picture));
        EXPECT_GT(d->layer->Frames(), 0) << "the picture is an OpenGL frame";
        ASSERT_EQ(picture.GetSize(), size);
        picture.SavePNG(NStringT<60>(gl.c_str()));
    }
    tooltest::ToolResult const ae =
        tooltest::CaptureTool({"compare", "-metric", "AE", "-fuzz", "2%", soft, gl, "null:"});
    // compare exits 1 when the pictures differ at all, 2 on an error.
    ASSERT_TRUE(WIFEXITED(ae.status) && WEXITSTATUS(ae.status) <= 1) << ae.output;
    long long const differing = AbsoluteErrorCount(ae.output);
    ASSERT_GE(differing, 0) << "compare printed no count: " << ae.output;
    long long const pixels = static_cast<long long>(size.x) * size.y;
    std::printf("%lld of %lld pixels differ by more than 2 %%\n", differing, pixels);
    EXPECT_LE(differing * 100, pixels) << differing << " of " << pixels << " pixels differ";
}

INSTANTIATE_TEST_SUITE_P(Factors, TexturedGalleryAt, ::testing::Values(10, 15, 20), Name);

namespace
{
using Wired = x11test::WiredGallery<texturedgallery::Manager>;

// Reads an xwd dump (argv 1) itself: the header's masks and byte order give each pixel's
// red, green and blue, which must equal the headless picture's RGB rows (argv 2, w x h).
char const* const kSameAsXwd = R"(import sys, struct
import numpy
dump, raw, w, h = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
data = open(dump, 'rb').read()
if len(data) < 100:
    sys.exit('the dump is %d bytes' % len(data))
f = struct.unpack('>25I', data[:100])
header, fmt, depth, width, height = f[0], f[2], f[3], f[4], f[5]
order, bpp, line, rmask, gmask, bmask, ncolors = f[7], f[11], f[12], f[14], f[15], f[16], f[19]
if fmt != 2 or bpp not in (24, 32):
    sys.exit('format %d at %d bits per pixel, not a 24 or 32 bit ZPixmap' % (fmt, bpp))
if (width, height) != (w, h):
    print('capture %dx%d, headless %dx%d' % (width, height, w, h))
    sys.exit(1)
start = header + 12 * ncolors
if len(data) < start + line * height:
    sys.exit('the dump is cut short')
rows = numpy.frombuffer(data, dtype=numpy.uint8, count=line * height, offset=start).reshape(height, line)
step = bpp // 8
px = numpy.zeros((height, width), dtype=numpy.uint32)
for k in range(step):
    byte = rows[:, k:k + step * width:step].astype(numpy.uint32)
    shift = 8 * k if order == 0 else 8 * (step - 1 - k)
    px |= byte << shift
def channel(mask):
    shift = (mask & -mask).bit_length() - 1
    return ((px & mask) >> shift).astype(numpy.uint8)
got = numpy.dstack([channel(rmask), channel(gmask), channel(bmask)])
ref = numpy.frombuffer(open(raw, 'rb').read(), dtype=numpy.uint8).reshape(h, w, 3)
bad = numpy.argwhere((got != ref).any(axis=2))
if len(bad):
    y, x = bad[0]
    print('%d pixels differ, the first at (%d, %d): %s, headless %s' % (len(bad), x, y, got[y, x], ref[y, x]))
    sys.exit(1)
)";
} // namespace

// At factor 1, where the window fits the server's 1280 x 1024 screen.
TEST(TexturedGalleryXvfb, TheXwdCaptureHasTheHeadlessPicturesColours)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xwd", "xdotool", "xrdb"}));
    NBitmap headless;
    {
        FreshBackend fresh;
        texturedgallery::Screens screens(1.0);
        texturedgallery::Manager manager;
        Gallery g(manager.system);
        g.Paint();
        ASSERT_TRUE(g.Screenshot(headless));
    }
    tooltest::XResources const dpi("Xft.dpi: 96\n");
    ASSERT_TRUE(dpi.loaded);
    // The pointer stays off the window, so that no cell takes or loses a hover.
    ASSERT_EQ(tooltest::RunOnXvfb({"xdotool", "mousemove", "0", "0"}).status, 0);
    Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    Gallery g(s.manager->system, NVector2DT<int>(20, 20));
    ASSERT_TRUE(s.RunUntil([&] { return Wired::Mapped(g.Window()); }));
    ASSERT_EQ(g.Size(), headless.GetSize()) << "the same factor on both";
    g.Paint();
    for (int k = 0; k < 3; ++k)
    {
        s.RunUntil([] { return true; });
        NHeadlessBackend::Get().DisplayAll();
    }
    tooltest::TempFolder folder("zn_textured_gallery_xwd");
    std::string const dump = folder.path + "/capture.xwd";
    std::string const raw = folder.path + "/headless.rgb";
    tooltest::WriteText(raw, tooltest::Rgb(headless));
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(Wired::XWindowOf(g.Window())));
    tooltest::ToolResult const shot = tooltest::RunOnXvfb({"xwd", "-silent", "-id", id, "-out", dump});
    ASSERT_EQ(shot.status, 0) << shot.output;
    tooltest::ToolResult const cmp = tooltest::RunPython(
        kSameAsXwd, {dump, raw, std::to_string(headless.GetWidth()), std::to_string(headless.GetHeight())});
    EXPECT_EQ(cmp.status, 0) << cmp.output;
}
