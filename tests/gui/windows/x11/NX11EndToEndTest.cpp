// The started X11 backend end to end under the program's private Xvfb: real input into a
// styled window allocates nothing after the first frame; a capturing press grabs the
// pointer and a release lets it go; a screen of scale 2 (Xft.dpi 192) reaches cursors
// and drags; without high-DPI support the pointer queries and the records agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gui/core/NControl.h"
#include "gui/core/NCursor.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Backend.h"
#include "gui/windows/x11/NX11Pointer.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/gui/windows/NInputTree.h"
#include "tests/gui/windows/x11/NX11InputScript.h"
#include "tests/gui/windows/x11/NX11WiredManager.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NXvfb.h"

// Xlib's last: its macros would break the headers above.
#include "tests/gui/windows/x11/NX11SelectionPeers.h"
#include "tests/gui/windows/x11/NX11TestSupport.h"
#include <X11/XKBlib.h>
#include <X11/extensions/Xfixes.h>

namespace
{
using x11test::Mapped;
using x11test::Server;
using x11test::XWindowOf;

using Wired = x11test::WiredManager;

// Pumps and dispatches as the run loop does, with its display cycle, until done() holds;
// false after five seconds. Allocates nothing of its own.
bool RunUntil(NWindowSystemCocoa& system, std::function<bool()> const& done)
{
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;)
    {
        XSync(Server(), False);
        NX11Backend::Get().Pump();
        system.PumpEvents();
        NHeadlessBackend::Get().DisplayAll();
        NEventProcessor::Global.ExecuteEvents();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void Settle(NWindowSystemCocoa& system)
{
    for (int i = 0; i < 3; ++i)
    {
        RunUntil(system, [] { return true; });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

::testing::AssertionResult Xdo(std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    tooltest::ToolResult const r = tooltest::RunOnXvfb(args);
    if (r.status != 0)
        return ::testing::AssertionFailure() << "xdotool failed: " << r.output;
    return ::testing::AssertionSuccess();
}

TEST(NX11EndToEnd, XdotoolInputIntoAStyledWindowAllocatesNothingAfterTheFirstFrame)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    ASSERT_TRUE(Xdo({"mousemove", "0", "0"}));
    Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    inputtree::Tree t(s.system, NVector2DT<int>(x11input::kLeft, x11input::kTop));
    s.system.Show(t.top);
    t.top.Invalidate();
    t.top.Update();
    ASSERT_TRUE(RunUntil(s.system, [&] { return Mapped(XWindowOf(t.top)); }));
    // Escape would close the window: closing is no input.
    t.top.SetA(NControl::kCloseOnEscape, false);
    // The window's cursor, made from the style's once (on the first use of each).
    s.system.SetMouseCursor(t.top, t.module.style.cursor, NStdCursor::kArrow);
    Settle(s.system);
    std::string const id = std::to_string(XWindowOf(t.top));
    int xkbEvent = -1;
    {
        int opcode = 0;
        int error = 0;
        int major = XkbMajorVersion;
        int minor = XkbMinorVersion;
        if (!XkbQueryExtension(Server(), &opcode, &xkbEvent, &error, &major, &minor))
            xkbEvent = -1;
    }
    // The script's input: once xdotool has sent a step, its events are read into Xlib's
    // queue (libxcb allocates each event it reads from the socket, and the sync's reply:
    // the reading is not measured), then taken, translated and dispatched into the tree,
    // painted and the handlers' records run, as a run-loop pass does: that is measured.
    std::string where;
    where.reserve(4096);
    for (x11input::Step const& step : x11input::Script(id))
    {
        ASSERT_TRUE(Xdo(step.xdotool)) << step.name;
        int const before = t.LeafEvents();
        int64_t count = 0;
        for (int i = 0; i < 3; ++i)
        {
            for (int k = 0; k < 2; ++k)
            {
                XSync(Server(), False);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            XSync(Server(), False);
            // xdotool maps keys it needs onto spare key codes: the keymap is read again
            // then (core and XKB notices), which is no input either.
            for (int const type : {MappingNotify, xkbEvent})
                for (XEvent e; type >= 0 && XCheckTypedEvent(Server(), type, &e);)
                    NX11Backend::Get().Dispatch(e);
            zntest::AllocationScope scope;
            NX11Backend::Get().Pump();
            s.system.PumpEvents();
            NHeadlessBackend::Get().DisplayAll();
            NEventProcessor::Global.ExecuteEvents();
            count += scope.Count();
        }
        if (count != 0)
            where += std::string(step.name) + " +" + std::to_string(count) + "; ";
        if (std::string(step.name) != "leaving")
        {
            EXPECT_GT(t.LeafEvents() + (t.top.focusedControl != nullptr ? 1 : 0), before) << step.name;
        }
    }
    EXPECT_EQ(where, "") << "steps that allocated";
    EXPECT_GT(t.handlers.presses, 0);
    EXPECT_EQ(NX11Backend::Get().GetPointer()->GetErrors(), 0);
    s.system.DestroyWindowControl(t.top);
}

using tooltest::XResources;

// Where a window's top-left pixel is on the screen.
NVector2DT<int> RootOrigin(Window w)
{
    int x = 0;
    int y = 0;
    Window child = None;
    XTranslateCoordinates(Server(), w, DefaultRootWindow(Server()), 0, 0, &x, &y, &child);
    return NVector2DT<int>(x, y);
}

// The cursor the server shows, read on a connection of its own once the backend's requests
// reached the server.
using Shown = x11test::ShownCursor;

::testing::AssertionResult HasXFixes(Display* d)
{
    int event = 0;
    int error = 0;
    int major = 5;
    int minor = 0;
    if (d == nullptr || !XFixesQueryExtension(d, &event, &error) || !XFixesQueryVersion(d, &major, &minor))
        return ::testing::AssertionFailure() << "the X server offers no XFixes";
    return ::testing::AssertionSuccess();
}

// Notes the type and window position of every record that reaches it.
class Noting : public NControl
{
public:
    Noting(NControl& parent_, NVector2DT<int> p, NVector2DT<int> s) : NControl(parent_, NStringT<60>("noting"))
    {
        position = p;
        size = s;
    }
    int Event(NSystemEventParams const& e) override
    {
        types.push_back(e.type);
        at.push_back(e.GetPosition());
        return NControl::Event(e);
    }
    bool Saw(int type) const { return std::find(types.begin(), types.end(), type) != types.end(); }
    NVector2DT<int> Last(int type) const
    {
        for (size_t i = types.size(); i-- > 0;)
            if (types[i] == type)
                return at[i];
        return NVector2DT<int>(-1, -1);
    }
    std::vector<int> types;
    std::vector<NVector2DT<int>> at;
};

// A panel on the backend: the top control, laid out, shown and mapped.
struct Panel
{
    Panel(NWindowSystemCocoa& system_, NStyle& style, NVector2DT<int> where, NVector2DT<int> size) : system(system_)
    {
        module.style = &style;
        top.windowsModule = &module;
        top.id = NStringT<60>("e2e");
        top.size = size;
        system.CreateWindowControl(top, NStringT<60>("Zentrave e2e"), 0, where, size, 0);
        system.SetPosition(top, where);
    }
    // Once the children are made.
    bool Open()
    {
        // A window of the size given: neither measured nor centred.
        top.SetA(NControl::kAutoDetectMinimalSizeX, false);
        top.SetA(NControl::kAutoDetectMinimalSizeY, false);
        top.SetB(NControl::kMoveToScreenCenter, false);
        top.FirstInitialize();
        LayOut(top);
        system.Show(top);
        top.Invalidate();
        top.Update();
        bool const mapped = RunUntil(system, [this] { return Mapped(XWindow()); });
        Settle(system);
        return mapped;
    }
    ~Panel()
    {
        if (NWindowSystemCocoa::Find(top) != nullptr)
            system.DestroyWindowControl(top);
    }
    Panel(Panel const&) = delete;
    Panel& operator=(Panel const&) = delete;
    static void LayOut(NControl& c)
    {
        NVector2DT<int> const s = c.GetEffectiveSize();
        if (!c.IsTopLevel())
            c.originInWindow = c.GetParent()->originInWindow + c.position;
        c.hitRect = NRectT<int>(0, 0, s.x - 1, s.y - 1);
        c.clickRect = c.hitRect;
        for (int i = 0; i < c.GetSubControlCount(); ++i)
            LayOut(*c.GetSubControl(i));
    }
    Window XWindow() { return XWindowOf(top); }
    std::string Id() { return std::to_string(XWindow()); }

    class Module : public NWindowsModuleCore
    {
    public:
        NStyle* GetDefaultStyle() override { return style; }
        NStyle* style = nullptr;
    };
    NWindowSystemCocoa& system;
    Module module;
    NControl top;
};

// Whether another client can take the pointer now (it lets it go again at once).
int OtherClientGrab(Display* other)
{
    int const r = XGrabPointer(other, DefaultRootWindow(other), False, PointerMotionMask, GrabModeAsync, GrabModeAsync,
                               None, None, CurrentTime);
    if (r == GrabSuccess)
        XUngrabPointer(other, CurrentTime);
    XSync(other, False);
    return r;
}

TEST(NX11EndToEnd, ACapturingPressGrabsThePointerAndTheReleaseLetsItGo)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    x11test::Connection other;
    ASSERT_NE(other.display, nullptr);
    Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    guitest::StubStyle style;
    Panel p(s.system, style, NVector2DT<int>(60, 40), NVector2DT<int>(300, 200));
    auto* const grabber = new Noting(p.top, NVector2DT<int>(20, 20), NVector2DT<int>(100, 80));
    ASSERT_TRUE(p.Open());
    NVector2DT<int> const origin = RootOrigin(p.XWindow());
    NX11Pointer const& pointer = *NX11Backend::Get().GetPointer();
    // Another client's window far from ours, which sees motion over it when nobody grabs.
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.event_mask = PointerMotionMask;
    Window const elsewhere = XCreateWindow(other.display, DefaultRootWindow(other.display), 700, 500, 200, 200, 0,
                                           CopyFromParent, InputOutput, nullptr, CWOverrideRedirect | CWEventMask, &a);
    XMapRaised(other.display, elsewhere);
    XSync(other.display, False);
    auto const motionsElsewhere = [&] {
        XSync(other.display, False);
        int n = 0;
        XEvent e;
        while (XCheckTypedWindowEvent(other.display, elsewhere, MotionNotify, &e))
            ++n;
        return n;
    };

    struct Case
    {
        char const* name;
        bool byServer; // the press and release come from xdotool, else the native queue
    };
    for (Case const k :
         {Case{"a press of our own, no button held on the server", false}, Case{"an xdotool press", true}})
    {
        SCOPED_TRACE(k.name);
        grabber->types.clear();
        grabber->at.clear();
        ASSERT_TRUE(Xdo({"mousemove", "--window", p.Id(), "50", "60"}));
        Settle(s.system);
        motionsElsewhere();
        ASSERT_EQ(OtherClientGrab(other.display), GrabSuccess) << "nobody holds the pointer yet";
        if (k.byServer)
            ASSERT_TRUE(Xdo({"mousedown", "1"}));
        else
        {
            zn::appkit::ZnNativeEvent press;
            press.kind = zn::appkit::ZnEventKind::kLeftDown;
            press.view = NWindowSystemCocoa::Find(p.top)->view;
            press.x = 50;
            press.y = 200 - 1 - 60;
            press.clickCount = 1;
            press.heldButtons = 1;
            zn::appkit::ZnMainEventQueue().Push(press);
        }
        ASSERT_TRUE(RunUntil(s.system, [&] { return grabber->Saw(NSystemEventParams::kLeftDown); }));
        EXPECT_EQ(pointer.GetCaptureWindow(), p.XWindow()) << "the backend grabbed the pointer for our window";
        EXPECT_EQ(OtherClientGrab(other.display), AlreadyGrabbed);
        // Far outside our window, over the other client's: the capturing control still
        // gets the motion, at its place in our window's pixels.
        ASSERT_TRUE(Xdo({"mousemove", "750", "560"}));
        NVector2DT<int> const outside(750 - origin.x, 560 - origin.y);
        ASSERT_TRUE(RunUntil(s.system, [&] { return grabber->Last(NSystemEventParams::kMouseMove) == outside; }))
            << "last move " << grabber->Last(NSystemEventParams::kMouseMove).x << ", "
            << grabber->Last(NSystemEventParams::kMouseMove).y;
        EXPECT_EQ(motionsElsewhere(), 0) << "the other client saw nothing while we held the pointer";
        if (k.byServer)
            ASSERT_TRUE(Xdo({"mouseup", "1"}));
        else
        {
            zn::appkit::ZnNativeEvent release;
            release.kind = zn::appkit::ZnEventKind::kLeftUp;
            release.view = NWindowSystemCocoa::Find(p.top)->view;
            release.x = outside.x;
            release.y = 200 - 1 - outside.y;
            release.clickCount = 1;
            release.heldButtons = 0;
            zn::appkit::ZnMainEventQueue().Push(release);
        }
        ASSERT_TRUE(RunUntil(s.system, [&] { return grabber->Saw(NSystemEventParams::kLeftUp); }))
            << "the release reaches the capturing control outside the window";
        EXPECT_EQ(grabber->Last(NSystemEventParams::kLeftUp), outside);
        EXPECT_EQ(pointer.GetCaptureWindow(), Window(None));
        EXPECT_EQ(OtherClientGrab(other.display), GrabSuccess) << "the release let the pointer go";
        ASSERT_TRUE(Xdo({"mousemove", "760", "570"}));
        EXPECT_GT(motionsElsewhere(), 0) << "the other client sees ordinary motion again";
    }
    EXPECT_EQ(pointer.GetErrors(), 0);
    XDestroyWindow(other.display, elsewhere);
    XSync(other.display, False);
}

// A cursor image of scale 2 in one colour with a border of another, its hot spot given.
NCursor* ScaleTwoCursor(NCursor& c, NColor fill, NColor border, int hotX, int hotY)
{
    c.image = std::make_unique<NBitmap>(NVector2DT<int>(32, 32));
    c.image->resolutionFactor = 2;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            c.image->Pixel(x, y) = x < 2 || y < 2 || x > 29 || y > 29 ? border : fill;
    c.hotSpotX = int16_t(hotX);
    c.hotSpotY = int16_t(hotY);
    return &c;
}

// What the server shows for that image on a screen of scale 2: the image's own pixels,
// premultiplied as Xcursor keeps them, and the hot spot in them.
Shown OnScaleTwo(NCursor const& c)
{
    Shown s;
    s.width = s.height = 32;
    s.xhot = c.hotSpotX;
    s.yhot = c.hotSpotY;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            NColor const p = c.image->Pixel(x, y);
            auto const ch = [&](int v) { return uint32_t(std::lround(v * p.a / 255.0)); };
            s.pixels.push_back(uint32_t(p.a) << 24 | ch(p.r) << 16 | ch(p.g) << 8 | ch(p.b));
        }
    return s;
}

// The arrow and the drag's two cursors as images of scale 2.
class CursorStyle : public guitest::StubStyle
{
public:
    CursorStyle()
    {
        ScaleTwoCursor(arrow, NColor(250, 250, 250, 255), NColor(0, 0, 0, 255), 2, 2);
        ScaleTwoCursor(drop, NColor(20, 200, 40, 200), NColor(0, 80, 0, 255), 16, 16);
        ScaleTwoCursor(noDrop, NColor(220, 30, 30, 128), NColor(90, 0, 0, 255), 8, 24);
    }
    NCursor& GetCursor(NStdCursor::Enum e, NControl*, NControlState::Set) override
    {
        return e == NStdCursor::kUnnamed14 ? drop : e == NStdCursor::kUnnamed15 ? noDrop : arrow;
    }
    NCursor arrow, drop, noDrop;
};

// Starts a drag on its first move while pressed, as a list box does with an item.
class Source : public Noting
{
public:
    using Noting::Noting;
    int Event(NSystemEventParams const& e) override
    {
        int const r = Noting::Event(e);
        if (e.type == NSystemEventParams::kMouseMove && HasA(kLeftPressed) && !started)
        {
            started = true;
            StartDragDrop(NStringT<60>("item"));
        }
        return r;
    }
    void AfterDragDrop(NControl&, NStringT<60> const&, NVector2DT<int>, char dropped_) override { dropped = dropped_; }
    bool started = false;
    int dropped = -1;
};

class Target : public Noting
{
public:
    using Noting::Noting;
    int CanDrop(NControl&, NStringT<60> const&, NVector2DT<int>) override { return 1; }
    int ProcessDrop(NControl&, NStringT<60> const& text, NVector2DT<int> at_) override
    {
        drops.push_back(at_);
        texts += text.GetLength();
        return 1;
    }
    std::vector<NVector2DT<int>> drops;
    int texts = 0;
};

TEST(NX11EndToEnd, AScreenOfScaleTwoReachesCursorsAndDrags)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool", "xrdb"}));
    XResources const dpi("Xft.dpi: 192\n");
    ASSERT_TRUE(dpi.loaded);
    x11test::Connection reader;
    ASSERT_TRUE(HasXFixes(reader.display));
    Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    ASSERT_DOUBLE_EQ(s.system.GetDPIFactorOfCurrentScreen(), 2.0);
    CursorStyle style;
    // Pixels: 400 x 300 at (100, 80), the source and the target side by side.
    Panel p(s.system, style, NVector2DT<int>(100, 80), NVector2DT<int>(400, 300));
    auto* const source = new Source(p.top, NVector2DT<int>(20, 20), NVector2DT<int>(150, 150));
    auto* const target = new Target(p.top, NVector2DT<int>(200, 20), NVector2DT<int>(180, 200));
    ASSERT_TRUE(p.Open());
    ASSERT_DOUBLE_EQ(s.system.GetDPIFactor(p.top), 2.0);
    EXPECT_EQ(RootOrigin(p.XWindow()), NVector2DT<int>(100, 80)) << "placed in device pixels";

    // Over the source: the style's arrow, 16 points shown as 32 device pixels.
    ASSERT_TRUE(Xdo({"mousemove", "--window", p.Id(), "61", "71"}));
    ASSERT_TRUE(RunUntil(s.system, [&] { return source->Saw(NSystemEventParams::kMouseMove); }));
    Settle(s.system);
    EXPECT_EQ(source->Last(NSystemEventParams::kMouseMove), NVector2DT<int>(61, 71)) << "records in device pixels";
    EXPECT_EQ(x11test::ReadShown(reader.display, Server()), OnScaleTwo(style.arrow));

    // Press, move: the drag starts; over the target the drop cursor shows at scale 2.
    ASSERT_TRUE(Xdo({"mousedown", "1"}));
    ASSERT_TRUE(RunUntil(s.system, [&] { return source->Saw(NSystemEventParams::kLeftDown); }));
    ASSERT_TRUE(Xdo({"mousemove", "--window", p.Id(), "65", "75"}));
    ASSERT_TRUE(RunUntil(s.system, [&] { return source->started; }));
    ASSERT_TRUE(Xdo({"mousemove", "--window", p.Id(), "251", "101"}));
    ASSERT_TRUE(RunUntil(s.system, [&] { return target->Saw(NSystemEventParams::kMouseMove); }));
    Settle(s.system);
    EXPECT_EQ(x11test::ReadShown(reader.display, Server()), OnScaleTwo(style.drop));
    ASSERT_TRUE(Xdo({"mouseup", "1"}));
    ASSERT_TRUE(RunUntil(s.system, [&] { return !target->drops.empty(); }));
    EXPECT_EQ(target->drops, std::vector<NVector2DT<int>>{NVector2DT<int>(51, 81)}) << "the drop at its device pixel";
    EXPECT_EQ(target->texts, 4);
    EXPECT_EQ(source->dropped, 1);

    // A relative drag's lock from an odd device pixel holds the pointer on that very pixel,
    // not on the point's first pixel.
    ASSERT_TRUE(Xdo({"mousemove", "--window", p.Id(), "101", "51"}));
    ASSERT_TRUE(
        RunUntil(s.system, [&] { return source->Last(NSystemEventParams::kMouseMove) == NVector2DT<int>(101, 51); }));
    EXPECT_FALSE(s.system.SetWindowMouseCursorPos(p.top, NVector2DT<int>(101, 51))) << "the first call only hides";
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(Xdo({"mousemove_relative", "--", "7", "3"}));
        ASSERT_TRUE(RunUntil(s.system,
                             [&] { return source->Last(NSystemEventParams::kMouseMove) == NVector2DT<int>(108, 54); }))
            << "step " << i << ": the move in device pixels";
        EXPECT_TRUE(s.system.SetWindowMouseCursorPos(p.top, NVector2DT<int>(101, 51)));
        Settle(s.system);
        NVector2DT<int> held;
        ASSERT_TRUE(NX11QueryPointer(reader.display, held));
        EXPECT_EQ(held, RootOrigin(p.XWindow()) + NVector2DT<int>(101, 51)) << "step " << i;
        source->types.clear();
        source->at.clear();
    }
    s.system.SetMouseCapture(p.top, 0);
    EXPECT_EQ(NX11Backend::Get().GetPointer()->GetHideCount(), 0);
    EXPECT_EQ(NX11Backend::Get().GetPointer()->GetErrors(), 0);
}

// Xft.dpi 192 but no high-DPI support: nothing on X scales a window drawn at one pixel per
// point up, so the screen's points are its pixels, and the pointer queries, the records and
// the window's pixels agree.
TEST(NX11EndToEnd, WithoutHighDpiSupportThePointerAndTheRecordsAgreeInPixels)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool", "xrdb"}));
    XResources const dpi("Xft.dpi: 192\n");
    ASSERT_TRUE(dpi.loaded);
    Wired s(false);
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    guitest::StubStyle style;
    Panel p(s.system, style, NVector2DT<int>(100, 60), NVector2DT<int>(200, 100));
    auto* const inside = new Noting(p.top, NVector2DT<int>(0, 0), NVector2DT<int>(200, 100));
    ASSERT_TRUE(p.Open());
    EXPECT_DOUBLE_EQ(s.system.GetDPIFactor(p.top), 1.0) << "the system scale without high-DPI support";
    NHeadlessScreen const& screen = NHeadlessBackend::Get().screens.at(0);
    EXPECT_DOUBLE_EQ(screen.backingScale, 1.0);
    EXPECT_EQ(screen.frame, (NPointFrame{0, 0, double(tooltest::Xvfb::kWidth), double(tooltest::Xvfb::kHeight)}));
    NVector2DT<int> const origin = RootOrigin(p.XWindow());
    XWindowAttributes a{};
    ASSERT_NE(XGetWindowAttributes(Server(), p.XWindow(), &a), 0);
    EXPECT_EQ(NVector2DT<int>(a.width, a.height), p.top.size) << "the window's pixels are the control's";
    // The system scale S and the main screen's bottom B turn a screen point p (y upwards)
    // into (rnd(S p.x), rnd(S (B - p.y))); a pixel's point is its lower-left corner.
    double const S = 1.0;
    double const B = screen.frame.y + screen.frame.height - 1;
    for (NVector2DT<int> const at :
         {NVector2DT<int>(10, 10), NVector2DT<int>(51, 33), NVector2DT<int>(150, 80), NVector2DT<int>(199, 99)})
    {
        SCOPED_TRACE("window pixel " + std::to_string(at.x) + ", " + std::to_string(at.y));
        NVector2DT<int> const root = origin + at;
        ASSERT_TRUE(Xdo({"mousemove", std::to_string(root.x), std::to_string(root.y)}));
        size_t const seen = inside->types.size();
        ASSERT_TRUE(RunUntil(s.system, [&] { return inside->types.size() > seen; }));
        double const px = root.x;
        double const py = screen.frame.height - 1 - root.y;
        EXPECT_EQ(s.system.GetMouseCursorPos(),
                  NVector2DT<int>(int(std::nearbyint(S * px)), int(std::nearbyint(S * (B - py)))));
        EXPECT_EQ(s.system.GetWindowMouseCursorPos(p.top), at);
        EXPECT_EQ(inside->Last(NSystemEventParams::kMouseMove), at) << "the records agree";
    }
}
} // namespace
