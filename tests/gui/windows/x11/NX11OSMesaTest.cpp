// The GPU path on the program's private Xvfb without EGL: a window's frames are drawn by
// OSMesa and shown through the backend's software presentation; what the server shows
// (captured with import, read with PIL) is exactly the headless rendering.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "graphics/NBitmap.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Backend.h"
#include "platform/layers/opengl/ZnGLPlatform.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/gui/windows/NWindowsTestSupport.h"
#include "tests/gui/windows/opengl/NOpenGLTestSupport.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"

#include <X11/Xlib.h>

namespace
{
// Renders one small control tree twice, first without starting the X11 backend and then with it,
// and compares the headless bytes with both the frame read back and a capture of the window.
// Session chooses the setup, Tree builds the window inside it, Rgb flattens a bitmap to bytes and
// CaptureEquals holds those bytes against what the server shows. The backend and the hiding of EGL
// are shared by the whole process, so the first session ends before the second begins, and EGL is
// hidden before either.
class Session : public windowstest::Headless
{
public:
    explicit Session(bool x11) : windowstest::Headless(Setup(x11)) {}
    // Runs before the base destructor, so the backend stops while Headless is still whole. The
    // headless session makes the same call.
    ~Session() override { NX11Backend::Get().Stop(); }

private:
    // Static because it runs in the base class's initialiser, before there is a Session to call it
    // on.
    static windowstest::HeadlessSetup Setup(bool x11)
    {
        windowstest::HeadlessSetup setup;
        setup.gpu = true;
        if (x11)
            setup.start = [] { return NX11Backend::Get().Start(nullptr, NX11Presentation::kBest); };
        return setup;
    }
};

// Pixels of several colours on every seventh row and fifth column, and a filled child.
class Dots : public NControl
{
public:
    explicit Dots(NControl& owner) : NControl(owner, NStringT<60>("dots")) {}
    void Paint(NDrawer& d) override
    {
        NVector2DT<int> const s = GetEffectiveSize();
        // The casts wrap at 256: x = 90 gives red 270, stored as 14. Both renderings wrap alike,
        // so the comparison still holds.
        for (int y = 0; y < s.y; y += 7)
            for (int x = 0; x < s.x; x += 5)
                d.SetPixel(NVector2DT<int>(x, y), NColor(uint8_t(x * 3), uint8_t(y * 5), uint8_t(255 - x), 255));
    }
};

// One window and its controls, alive as long as the object. It keeps a reference to the session's
// window system, so the Session has to be declared first and outlive it.
struct Tree
{
    Tree(Session& s, int w, int h) : system(s.system)
    {
        module.style = &style;
        top.windowsModule = &module;
        top.size = NVector2DT<int>(w, h);
        auto* dots = new Dots(top);
        dots->size = top.size;
        auto* f = new windowstest::Filled(top, NColor(201, 102, 33, 255));
        f->position = NVector2DT<int>(10, 20);
        f->size = NVector2DT<int>(30, 40);
        system.CreateWindowControl(top, NStringT<60>("osmesa"), 0, NVector2DT<int>(100, 50), top.size, 0);
        system.SetPosition(top, NVector2DT<int>(100, 50));
        top.FirstInitialize();
        windowstest::LayOut(top);
    }
    ~Tree() { system.DestroyWindowControl(top); }
    // Needs the window to exist, since the result of Find is dereferenced directly.
    NCocoaWindowDescriptor& D() { return *NWindowSystemCocoa::Find(top); }

    NWindowSystemCocoa& system;
    // Members go in reverse order: top first, then the module it points to, then the style that
    // module points to.
    windowstest::FillStyle style;
    windowstest::Module module;
    NControl top;
};

// The picture as raw RGB bytes, top row first.
std::string Rgb(NBitmap const& b)
{
    std::string out;
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
        {
            // Alpha is dropped, so pixel (x, y) starts at byte 3 * (y * width + x), the layout the
            // Python script reads.
            NColor const c = b.Pixel(x, y);
            out += {char(c.r), char(c.g), char(c.b)};
        }
    return out;
}

::testing::AssertionResult CaptureEquals(Window window, std::string const& rgb, int w, int h)
{
    tooltest::TempFolder dir("zn_osmesa_x11");
    std::string const png = dir.path + "/capture.png";
    std::string const raw = dir.path + "/expected.rgb";
    std::string const script = dir.path + "/compare.py";
    tooltest::WriteText(raw, rgb);
    // Sizes are compared before bytes, so the loop runs over pictures of equal length. A differing
    // pixel index becomes a position again: 250 at width 120 is (10, 2).
    tooltest::WriteText(script, R"(import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert('RGB')
w, h = int(sys.argv[3]), int(sys.argv[4])
ref = Image.frombytes('RGB', (w, h), open(sys.argv[2], 'rb').read())
if shot.size != ref.size:
    print('size', shot.size, 'expected', ref.size)
    sys.exit(1)
a, b = shot.tobytes(), ref.tobytes()
bad = [i // 3 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]]
if bad:
    p = bad[0]
    print(len(bad), 'pixels differ; first at', (p % w, p // w), tuple(a[3 * p:3 * p + 3]), 'expected', tuple(b[3 * p:3 * p + 3]))
    sys.exit(1)
)");
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(window));
    tooltest::ToolResult const shot = tooltest::RunOnXvfb({"import", "-window", id, "-depth", "8", "png:" + png});
    if (shot.status != 0)
        return ::testing::AssertionFailure() << "import failed: " << shot.output;
    tooltest::ToolResult const cmp =
        tooltest::CaptureTool({"/usr/bin/python3", script, png, raw, std::to_string(w), std::to_string(h)});
    if (cmp.status != 0)
        return ::testing::AssertionFailure() << "capture differs: " << cmp.output;
    return ::testing::AssertionSuccess();
}

void Settle()
{
    // XSync returns once the server has handled the requests sent so far, and False keeps the
    // events queued for Pump. Handling them can send new requests, hence several rounds.
    NX11Backend& x = NX11Backend::Get();
    for (int i = 0; i < 3 && x.Started(); ++i)
    {
        XSync(x.GetDisplay()->Get(), False);
        x.Pump();
    }
}

TEST(NX11OSMesa, WithoutEGLAWindowIsDrawnByOSMesaAndShownAsTheHeadlessRendering)
{
    ASSERT_TRUE(tooltest::XvfbWith({"import"}));
    gltest::UseSoftwareRasteriser();
    // Has to come before the first Session, so that both renderings take the OSMesa route.
    zn::opengl::HideEGL(true);
    int const w = 120;
    int const h = 90;
    std::string headless;
    {
        Session s(false);
        Tree t(s, w, h);
        ASSERT_NE(t.D().layer, nullptr);
        ASSERT_EQ(t.D().layer->GetContext()->GetRoute(), NOpenGLContext::Route::OSMesa);
        NBitmap shot;
        ASSERT_TRUE(s.system.GetScreenshot(t.top, shot));
        // On the grid of Dots: 5 * 3 = 15, 7 * 5 = 35 and 255 - 5 = 250. The next point lies
        // inside the filled child, which covers x 10 to 39 and y 20 to 59.
        EXPECT_EQ(shot.Pixel(5, 7), NColor(15, 35, 250, 255));
        EXPECT_EQ(shot.Pixel(15, 25), NColor(201, 102, 33, 255));
        headless = Rgb(shot);
    }
    {
        Session s(true);
        ASSERT_TRUE(s.started);
        Tree t(s, w, h);
        ASSERT_NE(t.D().layer, nullptr);
        EXPECT_EQ(t.D().layer->GetContext()->GetRoute(), NOpenGLContext::Route::OSMesa);
        s.system.Show(t.top);
        Settle();
        NBitmap shot;
        ASSERT_TRUE(s.system.GetScreenshot(t.top, shot));
        // import is a separate client, so the requests still under way are finished before it
        // reads the window.
        Settle();
        EXPECT_EQ(Rgb(shot), headless) << "the frame read back";
        EXPECT_TRUE(CaptureEquals(NX11Backend::Get().WindowOf(*t.D().view), headless, w, h));
    }
    // Both trees and sessions are gone by here, so no window is left that draws with the globals.
    NDrawerOpenGL::ReleaseGlobals();
    zn::opengl::HideEGL(false);
}
} // namespace
