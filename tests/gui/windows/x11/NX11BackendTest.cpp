// The X11 backend under the program's private Xvfb: the error trap, the screen, what a
// panel shows (captured with ImageMagick's import and read with PIL, against the headless
// rendering of the same tree), resources, resizing, the windows left behind, embedding in
// another program's window, and the panel following the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/NBitmap.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Backend.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/gui/windows/NWindowsTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"

// Xlib after our headers: its global names must not meet the graphics templates'.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/gui/windows/x11/NX11TestSupport.h"

namespace
{
NStringT<60> S(char const* text)
{
    return NStringT<60>(text);
}

// A window manager over the window system; with x11 set, the X11 backend mirrors the
// headless objects onto the program's Xvfb.
class Session : public windowstest::Headless
{
public:
    explicit Session(bool x11, NX11Presentation how = NX11Presentation::kBest, double headlessScale = 1.0)
        : windowstest::Headless(Setup(x11, how, headlessScale))
    {
    }
    ~Session() override { NX11Backend::Get().Stop(); }

private:
    static windowstest::HeadlessSetup Setup(bool x11, NX11Presentation how, double headlessScale)
    {
        windowstest::HeadlessSetup setup;
        if (headlessScale != 1.0)
            setup.screens.push_back(windowstest::Screen(0, 0, 1440, 900, headlessScale));
        if (x11)
            setup.start = [how] { return NX11Backend::Get().Start(nullptr, how); };
        return setup;
    }
};

using windowstest::Filled;
using windowstest::FillStyle;
using windowstest::LayOut;
using windowstest::Module;

// One tree at a pixel factor k: a background, stripes of colours with alpha (which the
// screen drops) and small squares, so rows, columns and both edges all matter.
struct Tree
{
    Tree(Session& s, int k, bool embedded = false, char hint = 0, int w = 160, int h = 100)
    {
        module.style = &style;
        top.windowsModule = &module;
        top.id = S("x11");
        top.size = NVector2DT<int>(w * k, h * k);
        auto add = [&](int x, int y, int cw, int ch, NColor c) {
            Filled* f = new Filled(top, c);
            f->position = NVector2DT<int>(x * k, y * k);
            f->size = NVector2DT<int>(cw * k, ch * k);
            return f;
        };
        background = add(0, 0, w, h, NColor(20, 40, 60, 255));
        add(0, 0, w, 1, NColor(250, 10, 10, 255));     // the top row
        add(0, h - 1, w, 1, NColor(10, 250, 10, 128)); // the bottom row, half alpha
        add(w - 1, 0, 1, h, NColor(10, 10, 250, 0));   // the right column, no alpha
        add(10, 20, 30, 40, NColor(201, 102, 33, 77));
        add(100, 50, 7, 9, NColor(1, 254, 128, 255));
        s.system.CreateWindowControl(top, S("Zentrave test"), hint, NVector2DT<int>(100 * k, 50 * k), top.size,
                                     embedded ? 1 : 0);
        // Panels are made at the position in points from the bottom; the tree places them.
        s.system.SetPosition(top, NVector2DT<int>(100 * k, 50 * k));
        // A window of the size given: neither measured nor centred.
        top.SetA(NControl::kAutoDetectMinimalSizeX, false);
        top.SetA(NControl::kAutoDetectMinimalSizeY, false);
        top.SetB(NControl::kMoveToScreenCenter, false);
        top.FirstInitialize();
        LayOut(top);
    }
    ~Tree()
    {
        if (NWindowSystemCocoa::Find(top) != nullptr)
            if (NWindowManager* m = NWindowManager::Get())
                static_cast<NWindowSystemCocoa*>(m->GetWindowSystem())->DestroyWindowControl(top);
    }
    NCocoaWindowDescriptor& D() { return *NWindowSystemCocoa::Find(top); }
    Window XWindow() { return NX11Backend::Get().WindowOf(*D().view); }

    FillStyle style;
    Module module;
    NControl top;
    Filled* background = nullptr;
};

// Waits for the server and handles what it sent: our requests are done, the exposures
// repainted.
void Settle()
{
    NX11Backend& x = NX11Backend::Get();
    for (int i = 0; i < 3 && x.Started(); ++i)
    {
        XSync(x.GetDisplay()->Get(), False);
        x.Pump();
    }
}

using tooltest::Rgb;

// The headless rendering of a tree at factor k on a screen of that backing scale.
std::string HeadlessRendering(int k, int w = 160, int h = 100)
{
    Session s(false, NX11Presentation::kBest, k);
    Tree t(s, k, false, 0, w, h);
    t.top.Invalidate();
    t.top.Update();
    return Rgb(t.D().view->surface);
}

using x11test::CaptureEquals;

// The window's geometry as xwininfo reports it: absolute x, y, width, height.
std::vector<int> Geometry(Window window)
{
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(window));
    std::string const out = tooltest::RunOnXvfb({"xwininfo", "-id", id}).output;
    std::vector<int> g;
    for (char const* key : {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"})
    {
        size_t const at = out.find(key);
        g.push_back(at == std::string::npos ? -1 : std::atoi(out.c_str() + at + std::strlen(key)));
    }
    return g;
}

std::string Hex(Window w)
{
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx ", static_cast<unsigned long>(w));
    return id;
}

// The conversion into the visual's pixels, worked out by hand from the masks; only the
// rectangle's pixels inside both images are written.
TEST(NX11Present, ConversionFollowsTheMasksAndStaysInside)
{
    NBitmap surface;
    surface.Create(NVector2DT<int>(3, 2));
    surface.Fill(NColor(0, 0, 0, 0));
    surface.Pixel(0, 0) = NColor(0x12, 0x34, 0x56, 0x00);
    surface.Pixel(1, 0) = NColor(0xFF, 0x80, 0x01, 0xFF);
    surface.Pixel(2, 1) = NColor(0xF8, 0xFC, 0xF8, 0x7F);
    struct Case
    {
        char const* name;
        NX11PixelFormat format;
        NRectT<int> rect;
        int stride;                                    // bytes of a 4 x 3 image's row
        std::vector<std::pair<int, uint32_t>> written; // pixel index (row * 4 + column), value
    };
    uint32_t const kUntouched = 0xAAAAAAAA;
    Case const cases[] = {
        {"BGRX", {}, NRectT<int>(0, 0, 1, 0), 16, {{0, 0x123456}, {1, 0xFF8001}}},
        {"RGBX (masks swapped)", {0xFF, 0xFF00, 0xFF0000}, NRectT<int>(0, 0, 0, 0), 16, {{0, 0x563412}}},
        {"5-6-5", {0xF800, 0x7E0, 0x1F}, NRectT<int>(2, 1, 2, 1), 16, {{6, 0xFFFF}}},
        {"clipped to the surface",
         {},
         NRectT<int>(-5, -5, 10, 10),
         16,
         {{0, 0x123456}, {1, 0xFF8001}, {2, 0}, {4, 0}, {5, 0}, {6, 0xF8FCF8}}},
        {"a padded stride", {}, NRectT<int>(2, 1, 2, 1), 20, {{-1, 0}}},
        {"empty", {}, NRectT<int>(2, 0, 1, 0), 16, {}},
    };
    for (Case const& k : cases)
    {
        std::vector<uint32_t> image(size_t(k.stride / 4) * 3, kUntouched);
        NX11ConvertRect(surface, k.rect, k.format, reinterpret_cast<char*>(image.data()), 4, 3, k.stride);
        std::vector<uint32_t> expected(image.size(), kUntouched);
        for (auto const& [at, value] : k.written)
            if (at >= 0)
                expected[size_t(at)] = value;
        if (k.stride == 20)
            expected[size_t(1 * 5 + 2)] = 0xF8FCF8;
        EXPECT_EQ(image, expected) << k.name;
    }
}

TEST(NX11Display, TheTrapRecordsErrorsAndPutsTheHandlerBack)
{
    ASSERT_TRUE(tooltest::XvfbWith({}));
    std::string reason;
    std::unique_ptr<NX11Display> d(NX11Display::Open(nullptr, reason));
    ASSERT_NE(d, nullptr) << reason;
    // The handler another part of the process has installed.
    x11test::ProgramHandler theirs;
    {
        NX11ErrorTrap trap(*d);
        XMapWindow(d->Get(), 0x1); // no such window
        XDestroyWindow(d->Get(), 0x2);
        trap.Sync();
        EXPECT_EQ(trap.Errors(), 2);
        EXPECT_EQ(trap.LastCode(), BadWindow);
        {
            NX11ErrorTrap inner(*d);
            XUnmapWindow(d->Get(), 0x3);
            inner.Sync();
            EXPECT_EQ(inner.Errors(), 1) << "the innermost trap takes it";
        }
        EXPECT_EQ(trap.Errors(), 2);
        // Another connection's error under our trap is its own handler's.
        Display* const other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        XMapWindow(other, 0x4);
        XSync(other, False);
        XCloseDisplay(other);
        EXPECT_EQ(theirs.Errors(), 1);
    }
    EXPECT_TRUE(theirs.Restore()) << "the previous handler is back";
    EXPECT_EQ(d->ErrorCount(), 3);
    EXPECT_EQ(d->LastErrorCode(), BadWindow);
}

TEST(NX11Backend, StartingWithoutAServerFailsWithTheReason)
{
    NX11Backend& x = NX11Backend::Get();
    EXPECT_FALSE(x.Start(":997"));
    EXPECT_NE(x.Reason().find("cannot open the X display \":997\""), std::string::npos) << x.Reason();
    EXPECT_FALSE(x.Started());
    EXPECT_EQ(NHeadlessBackend::Get().display, nullptr);
}

TEST(NX11Backend, TheScreenInPointsWithTheWorkArea)
{
    ASSERT_TRUE(tooltest::XvfbWith({}));
    struct Case
    {
        char const* name;
        std::vector<long> workArea; // empty: no property
        NPointFrame visible;
    };
    double const W = tooltest::Xvfb::kWidth;
    double const H = tooltest::Xvfb::kHeight;
    Case const cases[] = {
        {"no work area", {}, NPointFrame{0, 0, W, H}},
        {"a top bar of 30", {0, 30, long(W), long(H) - 30}, NPointFrame{0, 0, W, H - 30}},
        {"a bottom bar of 40, a left bar of 50",
         {50, 0, long(W) - 50, long(H) - 40},
         NPointFrame{50, 40, W - 50, H - 40}},
        {"beyond the screen: ignored", {0, 0, long(W) + 1, long(H)}, NPointFrame{0, 0, W, H}},
        {"too short: ignored", {0, 30}, NPointFrame{0, 0, W, H}},
    };
    Display* const other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    Atom const workArea = XInternAtom(other, "_NET_WORKAREA", False);
    for (Case const& k : cases)
    {
        if (k.workArea.empty())
            XDeleteProperty(other, DefaultRootWindow(other), workArea);
        else
            XChangeProperty(other, DefaultRootWindow(other), workArea, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<unsigned char const*>(k.workArea.data()), int(k.workArea.size()));
        XSync(other, False);
        Session s(true);
        ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
        NHeadlessScreen const& screen = NHeadlessBackend::Get().screens.at(0);
        EXPECT_EQ(screen.frame, (NPointFrame{0, 0, W, H})) << k.name;
        EXPECT_EQ(screen.visibleFrame, k.visible) << k.name;
        EXPECT_DOUBLE_EQ(screen.backingScale, 1.0) << k.name;
    }
    XDeleteProperty(other, DefaultRootWindow(other), workArea);
    XCloseDisplay(other);
}

// What a panel shows, through each presentation path, is the headless rendering.
TEST(NX11Backend, APanelShowsTheHeadlessRenderingByteForByte)
{
    ASSERT_TRUE(tooltest::XvfbWith({"import", "xwininfo"}));
    std::string const expected = HeadlessRendering(1);
    for (NX11Presentation how : {NX11Presentation::kBest, NX11Presentation::kPutImage})
    {
        bool const shm = how == NX11Presentation::kBest;
        Session s(true, how);
        ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
        EXPECT_EQ(NX11Backend::Get().UsesShm(), shm) << "the server offers MIT-SHM";
        Tree t(s, 1);
        s.system.Show(t.top);
        t.top.Invalidate();
        t.top.Update();
        Settle();
        EXPECT_EQ(NX11Backend::Get().UsesShm(), shm) << "the segment attached";
        EXPECT_EQ(Geometry(t.XWindow()), (std::vector<int>{100, 50, 160, 100})) << shm;
        EXPECT_TRUE(CaptureEquals(t.XWindow(), expected, 160, 100)) << (shm ? "MIT-SHM" : "XPutImage");
        // Only a marked area changes; the capture follows.
        t.background->color = NColor(90, 91, 92, 255);
        t.background->Invalidate(NRectT<int>(60, 10, 79, 29));
        t.top.Update();
        Settle();
        NBitmap const& surface = t.D().view->surface;
        EXPECT_TRUE(CaptureEquals(t.XWindow(), Rgb(surface), 160, 100)) << (shm ? "MIT-SHM" : "XPutImage");
        EXPECT_EQ(surface.Pixel(70, 20), NColor(90, 91, 92, 255));
    }
}

// A window many strips tall: every band lands on its own rows, whole frames and a marked
// area that crosses bands alike, through both presentation paths.
TEST(NX11Backend, ATallWindowShowsEveryBandInPlace)
{
    ASSERT_TRUE(tooltest::XvfbWith({"import", "xwininfo"}));
    for (NX11Presentation how : {NX11Presentation::kBest, NX11Presentation::kPutImage})
    {
        char const* const path = how == NX11Presentation::kBest ? "MIT-SHM" : "XPutImage";
        Session s(true, how);
        ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
        Tree t(s, 1, false, 0, 600, 300);
        // Short bars of changing colour down the window, so a band shifted by any number of
        // rows shows.
        for (int y = 0; y < 300; y += 5)
        {
            Filled* f = new Filled(t.top, NColor(uint8_t(y), uint8_t(255 - y / 2), uint8_t(y * 7), 255));
            f->position = NVector2DT<int>(20 + y % 97, y);
            f->size = NVector2DT<int>(40, 2);
        }
        LayOut(t.top);
        s.system.Show(t.top);
        t.top.Invalidate();
        t.top.Update();
        Settle();
        NBitmap const& surface = t.D().view->surface;
        ASSERT_EQ(surface.GetSize(), NVector2DT<int>(600, 300));
        EXPECT_TRUE(CaptureEquals(t.XWindow(), Rgb(surface), 600, 300)) << path;
        t.background->color = NColor(90, 91, 92, 255);
        t.background->Invalidate(NRectT<int>(150, 40, 420, 270));
        t.top.Update();
        Settle();
        EXPECT_EQ(surface.Pixel(300, 200), NColor(90, 91, 92, 255)) << path;
        EXPECT_TRUE(CaptureEquals(t.XWindow(), Rgb(surface), 600, 300)) << path;
    }
}

TEST(NX11Present, OnlyTheSurfacesOwnByteOrderGoesOutUnconverted)
{
    struct Case
    {
        NX11PixelFormat format;
        bool asIs;
    };
    Case const cases[] = {
        {{0xFF, 0xFF00, 0xFF0000}, std::endian::native == std::endian::little},
        {{}, false},
        {{0xF800, 0x7E0, 0x1F}, false},
        {{0xFF, 0xFF0000, 0xFF00}, false},
    };
    for (Case const& k : cases)
        EXPECT_EQ(NX11SendsSurfaceAsIs(k.format), k.asIs) << std::hex << k.format.redMask << " " << k.format.greenMask;
}

// Xft.dpi 192 in the resource database: scale 2, the tree at twice the pixels.
TEST(NX11Backend, ResourceDpiGivesTheBackingScale)
{
    ASSERT_TRUE(tooltest::XvfbWith({"import", "xwininfo", "xrdb"}));
    std::string const dir = tooltest::MakeTempFolder("zn_xrdb");
    std::string const saved = tooltest::RunOnXvfb({"xrdb", "-query"}).output;
    struct Restore
    {
        std::string dir, saved;
        ~Restore()
        {
            if (saved.empty())
                tooltest::RunOnXvfb({"xrdb", "-remove"});
            else
            {
                tooltest::WriteText(dir + "/saved", saved);
                tooltest::RunOnXvfb({"xrdb", "-nocpp", "-load", dir + "/saved"});
            }
            tooltest::RemoveTree(dir);
        }
    } const restore{dir, saved};
    struct Case
    {
        char const* resources;
        double scale;
    };
    Case const cases[] = {
        {"Xft.dpi: 192\n", 2.0},  {"Xft.dpi: 144\n", 1.5}, {"Xft.dpi: 96\n", 1.0},
        {"Xft.dpi: lots\n", 1.0}, {"Xft.dpi: 0\n", 1.0},   {"Xft.antialias: 1\n", 1.0},
    };
    for (Case const& k : cases)
    {
        tooltest::WriteText(dir + "/res", k.resources);
        ASSERT_EQ(tooltest::RunOnXvfb({"xrdb", "-nocpp", "-load", dir + "/res"}).status, 0);
        Session s(true);
        ASSERT_TRUE(s.started);
        EXPECT_DOUBLE_EQ(NHeadlessBackend::Get().screens.at(0).backingScale, k.scale) << k.resources;
        EXPECT_DOUBLE_EQ(s.system.GetDPIFactorOfCurrentScreen(), k.scale) << k.resources;
    }
    std::string const expected = HeadlessRendering(2);
    tooltest::WriteText(dir + "/res", "Xft.dpi: 192\n");
    ASSERT_EQ(tooltest::RunOnXvfb({"xrdb", "-nocpp", "-load", dir + "/res"}).status, 0);
    Session s(true);
    ASSERT_TRUE(s.started);
    int const k = int(s.system.GetDPIFactorOfCurrentScreen());
    ASSERT_EQ(k, 2);
    NHeadlessScreen const& screen = NHeadlessBackend::Get().screens.at(0);
    EXPECT_EQ(screen.frame, (NPointFrame{0, 0, tooltest::Xvfb::kWidth / 2.0, tooltest::Xvfb::kHeight / 2.0}));
    Tree t(s, k);
    s.system.Show(t.top);
    t.top.Invalidate();
    t.top.Update();
    Settle();
    EXPECT_EQ(Geometry(t.XWindow()), (std::vector<int>{200, 100, 320, 200})) << "points at twice the pixels";
    EXPECT_TRUE(CaptureEquals(t.XWindow(), expected, 320, 200));
}

TEST(NX11Backend, ResizingShowsTheWholeNewImage)
{
    ASSERT_TRUE(tooltest::XvfbWith({"import", "xwininfo"}));
    Session s(true);
    ASSERT_TRUE(s.started);
    Tree t(s, 1);
    s.system.Show(t.top);
    t.top.Invalidate();
    t.top.Update();
    Settle();
    for (NVector2DT<int> size : {NVector2DT<int>(240, 130), NVector2DT<int>(90, 70)})
    {
        t.top.size = size;
        t.background->size = size;
        LayOut(t.top);
        s.system.SetPositionAndSize(t.top, NRectT<int>(100, 50, 100 + size.x - 1, 50 + size.y - 1));
        t.top.Update();
        Settle();
        EXPECT_EQ(t.D().view->surface.GetSize(), size);
        EXPECT_EQ(Geometry(t.XWindow()), (std::vector<int>{100, 50, size.x, size.y}));
        EXPECT_TRUE(CaptureEquals(t.XWindow(), Rgb(t.D().view->surface), size.x, size.y)) << size.x;
    }
}

// A panel destroyed, once or after 20 cycles, leaves none of our windows on the server.
TEST(NX11Backend, DestroyedPanelsLeaveNoWindows)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xwininfo"}));
    Session s(true);
    ASSERT_TRUE(s.started);
    std::vector<Window> ours;
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        Tree t(s, 1, false, char(cycle % 2)); // panels and pop-ups
        s.system.Show(t.top);
        t.top.Invalidate();
        t.top.Update();
        Settle();
        ours.push_back(t.XWindow());
        ASSERT_NE(ours.back(), Window(None));
        if (cycle == 0)
        {
            EXPECT_NE(tooltest::RunOnXvfb({"xwininfo", "-root", "-tree"}).output.find(Hex(ours.back())),
                      std::string::npos)
                << "listed while it lives";
        }
        s.system.DestroyWindowControl(t.top);
        EXPECT_EQ(NX11Backend::Get().ViewOf(ours.back()), nullptr);
    }
    Settle();
    std::string const tree = tooltest::RunOnXvfb({"xwininfo", "-root", "-tree"}).output;
    for (Window w : ours)
        EXPECT_EQ(tree.find(Hex(w)), std::string::npos) << Hex(w);
    EXPECT_EQ(NX11Backend::Get().GetDisplay()->ErrorCount(), 0);
}

// Another program's window holds our view; it may go first.
TEST(NX11Backend, EmbeddedViewsOutliveTheirParent)
{
    ASSERT_TRUE(tooltest::XvfbWith({}));
    for (bool pumpedFirst : {false, true})
    {
        Session s(true);
        ASSERT_TRUE(s.started);
        Display* const host = XOpenDisplay(nullptr);
        ASSERT_NE(host, nullptr);
        Window const parent = XCreateSimpleWindow(host, DefaultRootWindow(host), 10, 10, 400, 300, 0, 0, 0);
        XMapWindow(host, parent);
        XSync(host, False);
        Tree t(s, 1, true);
        s.system.SetSystemParent(t.top, reinterpret_cast<void*>(uintptr_t(parent)), nullptr);
        Settle();
        Window const ours = t.XWindow();
        Window root = None, up = None;
        Window* children = nullptr;
        unsigned count = 0;
        ASSERT_TRUE(XQueryTree(host, ours, &root, &up, &children, &count));
        if (children != nullptr)
            XFree(children);
        EXPECT_EQ(up, parent) << "a child of the host's window";
        int const before = NX11Backend::Get().GetDisplay()->ErrorCount();
        XDestroyWindow(host, parent);
        XSync(host, False);
        XCloseDisplay(host);
        if (pumpedFirst)
        {
            Settle();
            EXPECT_EQ(t.D().view->superview, nullptr) << "the parent is forgotten";
            EXPECT_EQ(t.XWindow(), Window(None)) << "our window went with it";
        }
        // Presenting and destroying after the parent went: recorded, never fatal.
        t.top.Invalidate();
        t.top.Update();
        s.system.DestroyWindowControl(t.top);
        Settle();
        int const errors = NX11Backend::Get().GetDisplay()->ErrorCount() - before;
        if (pumpedFirst)
            EXPECT_EQ(errors, 0) << "nothing sent to a window known gone";
        else
        {
            EXPECT_GT(errors, 0) << "the requests on the vanished window failed";
            EXPECT_EQ(NX11Backend::Get().GetDisplay()->LastErrorCode(), BadWindow);
        }
    }
}

// What another program or a window manager does to a panel reaches the model.
TEST(NX11Backend, PanelsFollowTheServer)
{
    ASSERT_TRUE(tooltest::XvfbWith({}));
    Session s(true);
    ASSERT_TRUE(s.started);
    Tree t(s, 1);
    std::string const title = "Tessaryn \xC3\xA9t\xC3\xA9 \xE2\x82\xAC"; // é and the euro sign
    t.top.captionText = Text(title);
    s.system.SetCaption(t.top);
    s.system.Show(t.top);
    t.top.Invalidate();
    t.top.Update();
    Settle();
    Display* const other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    Window const w = t.XWindow();
    // The titles, the protocols and the pop-up's attribute.
    auto property = [&](char const* name, char const* type) {
        Atom got = None;
        int bits = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(other, w, XInternAtom(other, name, False), 0, 256, False, XInternAtom(other, type, False),
                           &got, &bits, &n, &after, &data);
        std::string text = data != nullptr ? std::string(reinterpret_cast<char*>(data), n) : std::string();
        if (data != nullptr)
            XFree(data);
        return text;
    };
    EXPECT_EQ(property("_NET_WM_NAME", "UTF8_STRING"), title);
    EXPECT_EQ(property("WM_NAME", "STRING"), "Tessaryn \xE9t\xE9 ?") << "Latin-1, the rest as '?'";
    Atom* protocols = nullptr;
    int count = 0;
    ASSERT_TRUE(XGetWMProtocols(other, w, &protocols, &count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(protocols[0], XInternAtom(other, "WM_DELETE_WINDOW", False));
    XFree(protocols);
    XWindowAttributes a{};
    XGetWindowAttributes(other, w, &a);
    EXPECT_FALSE(a.override_redirect);
    EXPECT_EQ(a.map_state, IsViewable);
    // The panel draws its own caption: the window manager is asked for no decoration (the
    // Motif hints' decorations field, flag 2, set to none) and told it takes the focus.
    {
        Atom got = None;
        int bits = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        Atom const motif = XInternAtom(other, "_MOTIF_WM_HINTS", False);
        ASSERT_EQ(XGetWindowProperty(other, w, motif, 0, 5, False, motif, &got, &bits, &n, &after, &data), Success);
        ASSERT_EQ(n, 5u);
        long const* const hints = reinterpret_cast<long const*>(data);
        EXPECT_EQ(hints[0] & 2, 2);
        EXPECT_EQ(hints[2], 0) << "no decorations";
        XFree(data);
        XWMHints* const wm = XGetWMHints(other, w);
        ASSERT_NE(wm, nullptr);
        EXPECT_TRUE((wm->flags & InputHint) != 0 && wm->input);
        XFree(wm);
    }
    // The window of a control of type "menu" is a pop-up, whatever hint it was made with; a
    // dialog made with hint 1 is a panel.
    for (char const hint : {0, 1})
        for (bool const menu : {false, true})
        {
            Tree popup(s, 1, false, hint);
            if (menu)
                popup.top.controlType = NControlType::kMenu;
            s.system.Show(popup.top);
            Settle();
            XGetWindowAttributes(other, popup.XWindow(), &a);
            EXPECT_EQ(bool(a.override_redirect), menu) << "pop-ups are the window manager's business not; hint "
                                                        << int(hint);
        }
    // A move by someone else: the panel's frame and the control's position follow.
    XMoveWindow(other, w, 300, 200);
    XSync(other, False);
    Settle();
    EXPECT_EQ(t.top.position, NVector2DT<int>(300, 200));
    EXPECT_EQ(s.system.GetPositionAndSize(t.top), NRectT<int>(300, 200, 459, 299));
    // Focus elsewhere and back: the panel resigns and becomes key.
    // The pop-up took the key and went; the server's focus gives it back.
    EXPECT_FALSE(t.D().window->key);
    XSetInputFocus(other, w, RevertToParent, CurrentTime);
    XSync(other, False);
    Settle();
    EXPECT_TRUE(t.D().window->key);
    XSetInputFocus(other, PointerRoot, RevertToParent, CurrentTime);
    XSync(other, False);
    Settle();
    EXPECT_FALSE(t.D().window->key);
    XSetInputFocus(other, w, RevertToParent, CurrentTime);
    XSync(other, False);
    Settle();
    EXPECT_TRUE(t.D().window->key);
    // The window manager's close: the control closes as by its close box.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = w;
    close.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(other, "WM_DELETE_WINDOW", False));
    XSendEvent(other, w, False, NoEventMask, &close);
    XSync(other, False);
    Settle();
    EXPECT_FALSE(s.system.IsVisible(t.top)) << "closed";
    XGetWindowAttributes(other, w, &a);
    EXPECT_EQ(a.map_state, IsUnmapped);
    XCloseDisplay(other);
}

// A pop-up holds the pointer and the keyboard while it shows, typed a pop-up menu: another
// client can grab neither. A capture takes the pointer for its window meanwhile, and the
// pop-up has it back when the capture ends; hidden, the pop-up lets both go.
TEST(NX11Backend, APopupHoldsThePointerAndTheKeysWhileItShows)
{
    ASSERT_TRUE(tooltest::XvfbWith({}));
    Session s(true);
    ASSERT_TRUE(s.started);
    Tree owner(s, 1);
    s.system.Show(owner.top);
    Tree popup(s, 1);
    popup.top.controlType = NControlType::kMenu;
    Settle();
    Display* const other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    Window const root = DefaultRootWindow(other);
    // What another client's grabs get now; a grab that succeeds is let go at once.
    auto grabs = [&] {
        int const pointer = XGrabPointer(other, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                                         CurrentTime);
        int const keys = XGrabKeyboard(other, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        XUngrabPointer(other, CurrentTime);
        XUngrabKeyboard(other, CurrentTime);
        XSync(other, False);
        return std::make_pair(pointer, keys);
    };
    EXPECT_EQ(grabs(), std::make_pair(int(GrabSuccess), int(GrabSuccess))) << "a panel alone grabs nothing";
    s.system.Show(popup.top);
    Settle();
    Window const w = popup.XWindow();
    EXPECT_EQ(NX11Backend::Get().PopupPointerGrab(), w);
    EXPECT_EQ(NX11Backend::Get().PopupKeyboardGrab(), w) << "the key pop-up has the keys";
    EXPECT_EQ(grabs(), std::make_pair(int(AlreadyGrabbed), int(AlreadyGrabbed)));
    {
        Atom got = None;
        int bits = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(other, w, XInternAtom(other, "_NET_WM_WINDOW_TYPE", False), 0, 1, False, XA_ATOM, &got,
                           &bits, &n, &after, &data);
        ASSERT_EQ(n, 1u);
        EXPECT_EQ(*reinterpret_cast<Atom const*>(data), XInternAtom(other, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False));
        XFree(data);
    }
    // The key pop-up has the focus too.
    Window focus = None;
    int revert = 0;
    XGetInputFocus(other, &focus, &revert);
    EXPECT_EQ(focus, w);
    s.system.SetMouseCapture(owner.top, 1);
    Settle();
    EXPECT_EQ(NX11Backend::Get().PopupPointerGrab(), Window(None)) << "the capture has the pointer";
    s.system.SetMouseCapture(owner.top, 0);
    Settle();
    EXPECT_EQ(NX11Backend::Get().PopupPointerGrab(), w) << "back with the pop-up";
    EXPECT_EQ(grabs().first, AlreadyGrabbed);
    s.system.Hide(popup.top);
    Settle();
    EXPECT_EQ(NX11Backend::Get().PopupPointerGrab(), Window(None));
    EXPECT_EQ(NX11Backend::Get().PopupKeyboardGrab(), Window(None));
    EXPECT_EQ(grabs(), std::make_pair(int(GrabSuccess), int(GrabSuccess)));
    // Shown again, then destroyed while shown: the server's grab goes with the window.
    s.system.Show(popup.top);
    Settle();
    EXPECT_EQ(grabs().first, AlreadyGrabbed);
    s.system.DestroyWindowControl(popup.top);
    Settle();
    EXPECT_EQ(NX11Backend::Get().PopupPointerGrab(), Window(None));
    EXPECT_EQ(grabs(), std::make_pair(int(GrabSuccess), int(GrabSuccess)));
    XCloseDisplay(other);
}

// Other X11 parts see every event first; what they take goes no further.
TEST(NX11Backend, FiltersComeFirst)
{
    ASSERT_TRUE(tooltest::XvfbWith({}));
    Session s(true);
    ASSERT_TRUE(s.started);
    struct Taker : NX11EventFilter
    {
        bool Filter(XEvent& e) override
        {
            seen.push_back(e.type);
            return e.type == ClientMessage;
        }
        std::vector<int> seen;
    } taker;
    NX11Backend::Get().AddFilter(&taker);
    NX11Backend::Get().AddFilter(&taker); // once only
    Tree t(s, 1);
    s.system.Show(t.top);
    Settle();
    Display* const other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = t.XWindow();
    close.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(other, "WM_DELETE_WINDOW", False));
    XSendEvent(other, t.XWindow(), False, NoEventMask, &close);
    XSync(other, False);
    XCloseDisplay(other);
    Settle();
    EXPECT_EQ(std::count(taker.seen.begin(), taker.seen.end(), ClientMessage), 1);
    EXPECT_TRUE(s.system.IsVisible(t.top)) << "the filter took the close";
    NX11Backend::Get().RemoveFilter(&taker);
}

TEST(NX11Backend, PresentingAllocatesNothingAfterTheFirstFrame)
{
    ASSERT_TRUE(tooltest::XvfbWith({}));
    for (int mode : {0, 1, 2})
    {
        NX11Presentation how = mode == 1 ? NX11Presentation::kBest : NX11Presentation::kPutImage;
        Session s(mode != 0, how);
        Tree t(s, 1);
        s.system.Show(t.top);
        t.top.Invalidate();
        t.top.Update();
        Settle();
        t.background->Invalidate();
        t.top.Update();
        // The frames only: reading the server's answers in between is libxcb's allocation.
        int64_t count = 0;
        for (int i = 0; i < 5; ++i)
        {
            Settle();
            zntest::AllocationScope scope;
            t.background->Invalidate(NRectT<int>(i, i, 40 + i, 30 + i));
            t.top.Update();
            count += scope.Count();
        }
        EXPECT_EQ(count, 0) << mode;
    }
}
} // namespace
