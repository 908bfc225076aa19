// The GPU path on the program's private Xvfb: a window made with the GPU setting on draws
// into its X window through EGL's X11 platform, and what the server shows (captured with
// import, read with PIL) is exactly the headless OpenGL rendering of the same tree; without
// EGL the same holds for frames drawn by OSMesa.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "graphics/NBitmap.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/opengl/NOpenGLContext.h"
#include "gui/windows/x11/NX11Backend.h"
#include "platform/layers/opengl/ZnGLPlatform.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/gui/windows/NWindowsTestSupport.h"
#include "tests/gui/windows/opengl/NOpenGLTestSupport.h"
#include "tests/gui/windows/opengl/NReferenceScene.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"

#include <X11/Xlib.h>

#include "tests/gui/windows/x11/NX11TestSupport.h"

namespace
{
// Draws the same controls in a headless session and in an X11 one and requires equal pixels, over
// EGL and again over OSMesa, and also checks that a refused window surface does no harm to the
// context in use. Each test picks its route first, then opens a Session, builds a Tree in it and
// reads the frame with GetScreenshot. The headless bytes are taken in an inner scope, so that
// session has stopped the shared backend before the X11 session starts it. Settle then lets server
// and backend catch up before a capture is compared.
class Session : public windowstest::Headless
{
public:
    explicit Session(bool x11) : windowstest::Headless(Setup(x11)) {}
    ~Session() override { NX11Backend::Get().Stop(); }

private:
    // Called while the base class is being initialised, so it cannot use any member of Session.
    // Only the X11 variant sets a start callback; otherwise the field keeps its default.
    static windowstest::HeadlessSetup Setup(bool x11)
    {
        windowstest::HeadlessSetup setup;
        setup.gpu = true;
        if (x11)
            setup.start = [] { return NX11Backend::Get().Start(nullptr, NX11Presentation::kBest); };
        return setup;
    }
};

// Points of several colours and a filled child, so rows, columns and both edges matter.
class Dots : public NControl
{
public:
    explicit Dots(NControl& owner) : NControl(owner, NStringT<60>("dots")) {}
    void Paint(NDrawer& d) override
    {
        NVector2DT<int> const s = GetEffectiveSize();
        // Colours depend on the position, so a shifted or flipped picture does not match. The
        // casts keep the low eight bits: x = 100 gives red 300, stored as 44.
        for (int y = 0; y < s.y; y += 7)
            for (int x = 0; x < s.x; x += 5)
                d.SetPixel(NVector2DT<int>(x, y), NColor(uint8_t(x * 3), uint8_t(y * 5), uint8_t(255 - x), 255));
        // The far corner is usually off the grid: at 160 by 100 it is (159, 99), while the grid
        // ends at (155, 98). This point shows a picture cut short by one column or row.
        d.SetPixel(NVector2DT<int>(s.x - 1, s.y - 1), NColor(255, 255, 255, 255));
    }
};

// The reference scene as a control paints it.
class Scene : public NControl
{
public:
    Scene(NControl& owner, scene::Assets& a) : NControl(owner, NStringT<60>("scene")), assets(a) {}
    void Paint(NDrawer& d) override
    {
        // As the golden was painted: without the style's text shadow.
        d.textShadowAlpha = 0;
        scene::Paint(d, assets);
    }
    // Held by reference, so the assets must outlive the control; the scene test declares them
    // before its sessions and trees.
    scene::Assets& assets;
};

// A window with either the reference scene or, when assets is null, the dots and a filled child.
// The constructor links style, module and top before it creates the window, and lays the controls
// out last. The Session passed in must outlive the tree, because the destructor still calls its
// window system.
struct Tree
{
    Tree(Session& s, int w, int h, scene::Assets* assets = nullptr) : system(s.system)
    {
        module.style = &style;
        top.windowsModule = &module;
        top.size = NVector2DT<int>(w, h);
        if (assets != nullptr)
        {
            auto* painted = new Scene(top, *assets);
            painted->size = top.size;
        }
        else
        {
            auto* dots = new Dots(top);
            dots->size = top.size;
            auto* f = new windowstest::Filled(top, NColor(201, 102, 33, 255));
            f->position = NVector2DT<int>(10, 20);
            f->size = NVector2DT<int>(30, 40);
        }
        system.CreateWindowControl(top, NStringT<60>("gl"), 0, NVector2DT<int>(100, 50), top.size, 0);
        system.SetPosition(top, NVector2DT<int>(100, 50));
        top.FirstInitialize();
        windowstest::LayOut(top);
    }
    ~Tree() { system.DestroyWindowControl(top); }
    // Usable only while the window exists, that is from CreateWindowControl in the constructor to
    // the destructor.
    NCocoaWindowDescriptor& D() { return *NWindowSystemCocoa::Find(top); }

    NWindowSystemCocoa& system;
    // Declared before module and top, which point to it directly or through each other, so it is
    // destroyed after them.
    windowstest::FillStyle style;
    windowstest::Module module;
    NControl top;
};

using tooltest::Rgb;

using x11test::CaptureEquals;

// The first differing pixels of two RGB pictures of width w, empty when they are equal.
std::string Differences(std::string const& a, std::string const& b, int w)
{
    // Must come first: the loop takes its bounds from a alone and reads b at the same offsets.
    if (a.size() != b.size())
        return "sizes differ";
    std::string out;
    int n = 0;
    // The count goes up for every differing pixel, but only the first five are written out. Byte
    // offset 963 at width 160 is pixel 321, reported as (1, 2).
    for (size_t i = 0; i + 2 < a.size(); i += 3)
        if (a.compare(i, 3, b, i, 3) != 0 && ++n <= 5)
        {
            size_t const p = i / 3;
            char text[96];
            // The casts to uint8_t matter where char is signed: a red of 201 would otherwise print
            // as -55.
            std::snprintf(text, sizeof text, "(%d, %d): %d %d %d, not %d %d %d; ", int(p % size_t(w)),
                          int(p / size_t(w)), uint8_t(a[i]), uint8_t(a[i + 1]), uint8_t(a[i + 2]), uint8_t(b[i]),
                          uint8_t(b[i + 1]), uint8_t(b[i + 2]));
            out += text;
        }
    return n == 0 ? out : std::to_string(n) + " pixels differ: " + out;
}

// Up to three rounds of waiting for the server and handling the events it sent back, since
// handling one event can cause more requests. Does nothing when the backend is not started.
void Settle()
{
    NX11Backend& x = NX11Backend::Get();
    for (int i = 0; i < 3 && x.Started(); ++i)
    {
        XSync(x.GetDisplay()->Get(), False);
        x.Pump();
    }
}

TEST(NX11OpenGL, TheWindowDrawnThroughEGLOnX11EqualsTheHeadlessRendering)
{
    ASSERT_TRUE(tooltest::XvfbWith({"import"}));
    gltest::UseSoftwareRasteriser();
    int const w = 160;
    int const h = 100;
    std::string headless;
    {
        Session s(false);
        Tree t(s, w, h);
        ASSERT_NE(t.D().layer, nullptr) << "EGL made no context: " << zn::opengl::LoadError();
        NBitmap shot;
        ASSERT_TRUE(s.system.GetScreenshot(t.top, shot));
        headless = Rgb(shot);
    }
    // Stays open to the end of the test, as the window must still be on the server when import
    // captures it. The tree, declared after it, is destroyed first.
    Session s(true);
    ASSERT_TRUE(s.started);
    Tree t(s, w, h);
    ASSERT_NE(t.D().layer, nullptr);
    // Without this check a fall back to another route could give the same pixels and the test
    // would pass without touching EGL on X11.
    EXPECT_EQ(t.D().layer->GetContext()->GetRoute(), NOpenGLContext::Route::EGLX11);
    s.system.Show(t.top);
    Settle();
    NBitmap shot;
    ASSERT_TRUE(s.system.GetScreenshot(t.top, shot));
    Settle();
    // Compared as text with an empty string, so a failure prints the differing pixels rather than
    // two whole pictures.
    EXPECT_EQ(Differences(Rgb(shot), headless, w), "") << "the frame read back on X11";
    // Zeroed first, so a query that fails leaves a size of 0 by 0 and the two checks below fail.
    XWindowAttributes a{};
    XGetWindowAttributes(NX11Backend::Get().GetDisplay()->Get(), NX11Backend::Get().WindowOf(*t.D().view), &a);
    EXPECT_EQ(a.width, w);
    EXPECT_EQ(a.height, h);
    EXPECT_TRUE(CaptureEquals(NX11Backend::Get().WindowOf(*t.D().view), headless, w, h));
}
// The reference scene drawn into an X11 window through EGL, captured with import: the
// headless OpenGL rendering exactly, and the software drawer's golden within the tolerances.
TEST(NX11OpenGL, TheReferenceSceneOnX11IsTheGoldenWithinTheTolerances)
{
    ASSERT_TRUE(tooltest::XvfbWith({"import"}));
    gltest::UseSoftwareRasteriser();
    // Shared by both trees, so the two renderings draw from the same assets.
    scene::Assets assets;
    std::string headless;
    {
        Session s(false);
        Tree t(s, scene::kWidth, scene::kHeight, &assets);
        ASSERT_NE(t.D().layer, nullptr) << "EGL made no context: " << zn::opengl::LoadError();
        NBitmap shot;
        ASSERT_TRUE(s.system.GetScreenshot(t.top, shot));
        headless = Rgb(shot);
    }
    Session s(true);
    ASSERT_TRUE(s.started);
    Tree t(s, scene::kWidth, scene::kHeight, &assets);
    ASSERT_NE(t.D().layer, nullptr);
    s.system.Show(t.top);
    Settle();
    NBitmap shot;
    ASSERT_TRUE(s.system.GetScreenshot(t.top, shot));
    Settle();
    Window const window = NX11Backend::Get().WindowOf(*t.D().view);
    EXPECT_TRUE(CaptureEquals(window, headless, scene::kWidth, scene::kHeight));
    // CaptureEquals returns only a verdict, so the window is captured once more into a file that
    // the comparison script can open.
    std::string const dir = tooltest::MakeTempFolder("zn_gl_scene");
    std::string const png = dir + "/capture.png";
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(window));
    ASSERT_EQ(tooltest::RunOnXvfb({"import", "-window", id, "-depth", "8", "png:" + png}).status, 0);
    std::vector<std::string> argv = {"/usr/bin/python3",
                                     zntest::SourceDir() + "/scripts/compare-renderings.py",
                                     zntest::SourceDir() + "/tests/gui/windows/opengl/data/reference-scene.png",
                                     png,
                                     "--shapes-top",
                                     std::to_string(scene::kShapesTop)};
    // Each box becomes its own pair of arguments, the option followed by its value.
    for (char const* box : scene::kIgnored)
        argv.insert(argv.end(), {"--ignore", box});
    tooltest::ToolResult const r = tooltest::CaptureTool(argv);
    // The script has finished and its output is held in r, so the folder can go before the result
    // is checked.
    tooltest::RemoveTree(dir);
    EXPECT_EQ(r.status, 0) << r.output;
}
} // namespace

// A second window whose surface cannot be made (a driver refusing the X window) leaves the
// first one its shared context and its textures: it was never counted as a window.
TEST(NX11OpenGL, AWindowSurfaceThatCannotBeMadeLeavesTheSharedContextAlone)
{
    ASSERT_TRUE(tooltest::XvfbWith({}));
    gltest::UseSoftwareRasteriser();
    Session s(true);
    ASSERT_TRUE(s.started);
    Tree t(s, 120, 80);
    ASSERT_NE(t.D().layer, nullptr);
    // The premise of the test: the first window has already set up the shared context over EGL on
    // X11. Without it the later check would prove nothing.
    ASSERT_EQ(NOpenGLContext::SharedRoute(), NOpenGLContext::Route::EGLX11);
    NBitmap before;
    ASSERT_TRUE(s.system.GetScreenshot(t.top, before));
    // Has to be a reference, so that the replaced entry is the one the context code calls and not
    // one in a local copy.
    auto& egl = zn::opengl::Platform();
    auto const saved = egl.eglCreateWindowSurface;
    // A lambda without captures converts to a plain function pointer, which is what the table
    // entry holds. It reports failure the way EGL does, by returning EGL_NO_SURFACE.
    egl.eglCreateWindowSurface = [](EGLDisplay, EGLConfig, EGLNativeWindowType, EGLint const*) -> EGLSurface {
        return EGL_NO_SURFACE;
    };
    std::unique_ptr<NOpenGLContext> refused = NOpenGLContext::CreateForWindow(NX11Backend::Get().GetDisplay()->Get(),
                                                                              NX11Backend::Get().WindowOf(*t.D().view));
    // Put back before any check or drawing, so that only the one call to CreateForWindow sees the
    // refusal.
    egl.eglCreateWindowSurface = saved;
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(NOpenGLContext::SharedRoute(), NOpenGLContext::Route::EGLX11);
    NBitmap after;
    // Draws again after the refusal: lost textures or a lost context would show as a failed
    // screenshot or as different bytes.
    ASSERT_TRUE(s.system.GetScreenshot(t.top, after));
    EXPECT_EQ(Rgb(after), Rgb(before));
}

// Without EGL a window's frames are drawn by OSMesa and shown through the backend's software
// presentation: what the server shows is exactly the headless rendering.
TEST(NX11OpenGL, WithoutEGLAWindowIsDrawnByOSMesaAndShownAsTheHeadlessRendering)
{
    ASSERT_TRUE(tooltest::XvfbWith({"import"}));
    gltest::UseSoftwareRasteriser();
    // Set before either session opens, so that neither context is made through EGL.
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
        // Fixed values guard against two renderings that are equal but both wrong, such as two
        // blank ones. (5, 7) is a dot, with 5 * 3, 7 * 5 and 255 - 5; (15, 25) lies in the child
        // that starts at (10, 20).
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
        Settle();
        EXPECT_EQ(Rgb(shot), headless) << "the frame read back";
        // The capture is held against the headless bytes, not the frame read back, so a fault in
        // presentation shows even when the read-back is right.
        EXPECT_TRUE(CaptureEquals(NX11Backend::Get().WindowOf(*t.D().view), headless, w, h));
    }
    // Comes after both scopes have closed, when their windows are destroyed, and before EGL is
    // made visible again, so what was made over OSMesa is not carried into later tests.
    NDrawerOpenGL::ReleaseGlobals();
    zn::opengl::HideEGL(false);
}
