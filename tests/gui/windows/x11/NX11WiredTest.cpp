// The X11 backend started as a whole under the program's private Xvfb, with panels made by
// the window system: xdotool input gives the headless injection's trace, a style's cursor
// shows on the window, a relative drag is held in place through the pointer lock, text we
// copy is what xclip prints, and an XDND drop reaches the control; the server resizing a
// window and moving an embedded one reach the control tree.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/strings/NStringList.h"
#include "gui/core/NClipboard.h"
#include "gui/core/NControl.h"
#include "gui/core/NCursor.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Backend.h"
#include "gui/windows/x11/NX11Pointer.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/gui/windows/NWindowsTestSupport.h"
#include "tests/gui/windows/x11/NX11InputScript.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"
#include "system/module/NGlobals.h"
#include "tests/support/NXvfb.h"

// Xlib's last: its macros would break the headers above.
#include "tests/gui/windows/x11/NX11DndSource.h"
#include "tests/gui/windows/x11/NX11SelectionPeers.h"
#include "tests/gui/windows/x11/NX11TestSupport.h"
#include <X11/keysym.h>

namespace
{
using namespace x11input;

NStringT<60> S(char const* text)
{
    return NStringT<60>(text);
}

NStringT<60> FromUtf8(std::string text)
{
    NBuffer utf8;
    utf8.Attach(text.data(), (long long)text.size());
    NStringT<60> s;
    s.SetUTF8(utf8);
    return s;
}

// A window manager over a window system of the given kind, with the X11 backend started.
template <class Kind>
class Wired : public windowstest::HeadlessT<Kind>
{
public:
    Wired() : windowstest::HeadlessT<Kind>({.start = [] { return NX11Backend::Get().Start(nullptr); }}) {}
    ~Wired() override { NX11Backend::Get().Stop(); }
};

Display* Server()
{
    return NX11Backend::Get().GetDisplay()->Get();
}

// The events the server has sent so far, through the backend's pump, as native records.
std::vector<ZnNativeEvent> Take()
{
    std::vector<ZnNativeEvent> events;
    for (int i = 0; i < 2; ++i)
    {
        XSync(Server(), False);
        NX11Backend::Get().Pump();
    }
    ZnNativeEvent e;
    while (zn::appkit::ZnMainEventQueue().Pop(e))
        events.push_back(e);
    return events;
}

// Pumps and dispatches as the run loop does until done() holds; false after five seconds.
bool RunUntil(NWindowSystemCocoa& system, std::function<bool()> const& done)
{
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;)
    {
        XSync(Server(), False);
        NX11Backend::Get().Pump();
        system.PumpEvents();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void Settle(NWindowSystemCocoa& system)
{
    RunUntil(system, [] { return true; });
    RunUntil(system, [] { return true; });
}

using x11test::Xdo;

using windowstest::Module;

// A control that takes dropped files and notes them.
class Taker : public NControl
{
public:
    explicit Taker(NControl& parent_) : NControl(parent_, S("files"))
    {
        size = NVector2DT<int>(kWidth, kHeight);
        SetB(kAcceptsFiles, true);
    }
    int AcceptFiles(NStringList& files) override
    {
        std::string line = "files";
        for (int i = 0; i < files.GetCount(); ++i)
            line += " " + Utf8(files[i]);
        log.push_back(line);
        return 1;
    }
    std::vector<std::string> log;
};

// A panel of the script's size and place, shown and mapped.
struct Panel
{
    explicit Panel(NWindowSystemCocoa& system_, bool acceptsFiles = false) : system(system_)
    {
        top.windowsModule = &module;
        top.id = S("wired");
        top.size = NVector2DT<int>(kWidth, kHeight);
        if (acceptsFiles)
        {
            taker = new Taker(top);
            top.SetB(NControl::kAcceptsFiles, true);
        }
        system.CreateWindowControl(top, S("Zentrave wired"), 0, NVector2DT<int>(kLeft, kTop), top.size, 0);
        system.SetPosition(top, NVector2DT<int>(kLeft, kTop));
        // A window of the size given: neither measured nor centred.
        top.SetA(NControl::kAutoDetectMinimalSizeX, false);
        top.SetA(NControl::kAutoDetectMinimalSizeY, false);
        top.SetB(NControl::kMoveToScreenCenter, false);
        top.FirstInitialize();
        top.hitRect = NRectT<int>(0, 0, kWidth - 1, kHeight - 1);
        if (taker != nullptr)
        {
            taker->originInWindow = NVector2DT<int>();
            taker->hitRect = top.hitRect;
        }
        system.Show(top);
        mapped = RunUntil(system, [this] {
            XWindowAttributes a{};
            return XGetWindowAttributes(Server(), XWindow(), &a) != 0 && a.map_state == IsViewable;
        });
        Take();
    }
    ~Panel()
    {
        if (NWindowSystemCocoa::Find(top) != nullptr)
            system.DestroyWindowControl(top);
    }
    Panel(Panel const&) = delete;
    Panel& operator=(Panel const&) = delete;
    NHeadlessView* View() { return NWindowSystemCocoa::Find(top)->view; }
    Window XWindow() { return NX11Backend::Get().WindowOf(*View()); }
    std::string Id() { return std::to_string(XWindow()); }

    NWindowSystemCocoa& system;
    Module module;
    NControl top;
    Taker* taker = nullptr;
    bool mapped = false;
};

TEST(NX11Wired, XdotoolInputThroughTheBackendGivesTheHeadlessTrace)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    ASSERT_TRUE(Xdo({"mousemove", "0", "0"}));
    Wired<RecordingSystem> s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    Panel p(s.system);
    ASSERT_TRUE(p.mapped);
    std::vector<std::string> whole;
    for (Step const& step : Script(p.Id()))
    {
        ASSERT_TRUE(Xdo(step.xdotool)) << step.name;
        // The records carry the buttons held, so a step's events may wait together.
        ExpectTheInjectedSide(s.system, p.View(), step, Deliver(s.system, p.View(), Take()), whole);
    }
    ExpectTheSampleRecords(whole);
}

using Shown = x11test::ShownCursor;
using x11test::HasXFixes;

// The cursor the server shows now, read on a connection of its own.
Shown ReadShown(Display* d)
{
    return x11test::ReadShown(d, Server());
}

TEST(NX11Wired, AStyleCursorShowsOnThePanel)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    x11test::Connection reader;
    ASSERT_TRUE(HasXFixes(reader.display));
    Wired<NWindowSystemCocoa> s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    Panel p(s.system);
    ASSERT_TRUE(p.mapped);
    ASSERT_TRUE(Xdo({"mousemove", "--window", p.Id(), "20", "20"}));
    Settle(s.system);

    // A 32 x 32 image of scale 2 with its hot spot at (16, 16): a 16 x 16-point cursor
    // with the hot spot at (8, 8), in quadrants of opaque red, half-covering green,
    // transparent white and a faint blue.
    NColor const quadrant[4] = {NColor(255, 0, 0, 255), NColor(0, 255, 0, 128), NColor(255, 255, 255, 0),
                                NColor(40, 80, 200, 64)};
    NCursor style;
    style.image = std::make_unique<NBitmap>(NVector2DT<int>(32, 32));
    style.image->resolutionFactor = 2;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            style.image->Pixel(x, y) = quadrant[(y >= 16 ? 2 : 0) + (x >= 16 ? 1 : 0)];
    style.hotSpotX = 16;
    style.hotSpotY = 16;
    s.system.SetMouseCursor(p.top, style, NStdCursor::Enum(0));
    Shown expected;
    expected.width = expected.height = 16;
    expected.xhot = expected.yhot = 8;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // Xcursor's premultiplied ARGB.
            NColor const c = quadrant[(y >= 8 ? 2 : 0) + (x >= 8 ? 1 : 0)];
            auto const channel = [&](int v) { return uint32_t(std::lround(v * c.a / 255.0)); };
            expected.pixels.push_back(uint32_t(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b));
        }
    EXPECT_EQ(ReadShown(reader.display), expected);

    // Standard value 5 without an image of its own is the closed hand, as a window of
    // another client shows X's closed hand; 20 changes nothing.
    Shown closedHand;
    {
        XSetWindowAttributes a{};
        a.override_redirect = True;
        Window const other = XCreateWindow(reader.display, DefaultRootWindow(reader.display), 600, 400, 50, 50, 0,
                                           CopyFromParent, InputOutput, nullptr, CWOverrideRedirect, &a);
        NX11Cursor const hand(reader.display, NHeadlessBackend::kClosedHand);
        XDefineCursor(reader.display, other, hand.Get());
        XMapRaised(reader.display, other);
        XSync(reader.display, False);
        ASSERT_TRUE(Xdo({"mousemove", "620", "420"}));
        closedHand = ReadShown(reader.display);
        XDestroyWindow(reader.display, other);
        XSync(reader.display, False);
    }
    ASSERT_TRUE(Xdo({"mousemove", "--window", p.Id(), "20", "20"}));
    Settle(s.system);
    NCursor plain;
    s.system.SetMouseCursor(p.top, plain, NStdCursor::Enum(5));
    Shown const five = ReadShown(reader.display);
    EXPECT_EQ(five, closedHand);
    EXPECT_NE(five, expected);
    s.system.SetMouseCursor(p.top, plain, NStdCursor::Enum(20));
    EXPECT_EQ(ReadShown(reader.display), five);
    EXPECT_EQ(NX11Backend::Get().GetPointer()->GetErrors(), 0);
}

// Holds the pointer where a left press was while the button is down, noting each move's
// step from there as the control tree gets it.
class LockingSystem : public NWindowSystemCocoa
{
public:
    int DispatchRecord(NControl& c, NSystemEventParams const& e) override
    {
        NVector2DT<int> const at(e.x, e.y);
        if (e.type == NSystemEventParams::kLeftDown)
        {
            start = at;
            locked = true;
            firstAnswer = SetWindowMouseCursorPos(c, start);
        }
        else if (e.type == NSystemEventParams::kMouseMove && locked)
        {
            steps.push_back(NVector2DT<int>(at.x - start.x, at.y - start.y));
            warped.push_back(SetWindowMouseCursorPos(c, start));
            held.push_back(GetButtons() & NSystemEvent::kLeft);
        }
        else if (e.type == NSystemEventParams::kLeftUp && locked)
        {
            locked = false;
            SetMouseCapture(c, 0);
        }
        return 1;
    }
    NVector2DT<int> start;
    bool locked = false;
    bool firstAnswer = true;
    std::vector<NVector2DT<int>> steps;
    std::vector<bool> warped;
    std::vector<int> held;
};

TEST(NX11Wired, ARelativeDragIsHeldInPlaceThroughTheWholePath)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    x11test::Connection reader;
    ASSERT_TRUE(HasXFixes(reader.display));
    Wired<LockingSystem> s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    Panel p(s.system);
    ASSERT_TRUE(p.mapped);
    ASSERT_TRUE(Xdo({"mousemove", "--window", p.Id(), "100", "50"}));
    Settle(s.system);
    ASSERT_TRUE(Xdo({"mousedown", "1"}));
    ASSERT_TRUE(RunUntil(s.system, [&] { return s.system.locked; }));
    EXPECT_FALSE(s.system.firstAnswer) << "the first call only hides the cursor";
    EXPECT_EQ(s.system.start, NVector2DT<int>(100, 50));
    EXPECT_TRUE(ReadShown(reader.display).Invisible());
    NX11Pointer const& pointer = *NX11Backend::Get().GetPointer();
    NVector2DT<int> const lockedAt(kLeft + 100, kTop + 50);

    for (x11test::Drag const& k : x11test::kRelativeDrags)
    {
        s.system.steps.clear();
        s.system.warped.clear();
        s.system.held.clear();
        int const warpsBefore = pointer.GetWarps();
        for (int i = 0; i < k.steps; ++i)
        {
            size_t const before = s.system.steps.size();
            ASSERT_TRUE(Xdo({"mousemove_relative", "--", std::to_string(k.step.x), std::to_string(k.step.y)}));
            ASSERT_TRUE(RunUntil(s.system, [&] { return s.system.steps.size() > before; })) << k.name << " step " << i;
        }
        Settle(s.system);
        EXPECT_EQ(s.system.steps, std::vector<NVector2DT<int>>(size_t(k.steps), k.step)) << k.name << ": no echoes";
        EXPECT_EQ(s.system.warped, std::vector<bool>(size_t(k.steps), true)) << k.name;
        EXPECT_EQ(s.system.held, std::vector<int>(size_t(k.steps), NSystemEvent::kLeft)) << k.name;
        EXPECT_EQ(pointer.GetWarps() - warpsBefore, k.steps) << k.name;
        NVector2DT<int> at;
        ASSERT_TRUE(NX11QueryPointer(reader.display, at));
        EXPECT_EQ(at, lockedAt) << k.name;
        EXPECT_EQ(s.system.GetMouseCursorPos(), lockedAt) << k.name;
        EXPECT_EQ(s.system.GetWindowMouseCursorPos(p.top), NVector2DT<int>(100, 50)) << k.name;
    }
    EXPECT_TRUE(ReadShown(reader.display).Invisible()) << "hidden while locked";

    ASSERT_TRUE(Xdo({"mouseup", "1"}));
    ASSERT_TRUE(RunUntil(s.system, [&] { return !s.system.locked; }));
    EXPECT_EQ(pointer.GetHideCount(), 0) << "the lock ends, the pointer shows";
    EXPECT_FALSE(ReadShown(reader.display).Invisible());
    EXPECT_EQ(pointer.GetErrors(), 0);
}

TEST(NX11Wired, TextCopiedThroughTheClipboardIsWhatXclipPrints)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xclip"}));
    {
        Wired<NWindowSystemCocoa> s;
        ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
        EXPECT_EQ(zn::appkit::ZnGetPasteboardProvider(), NX11Backend::Get().GetClipboard());
        for (std::string const text : {"plain text", "h\xC3\xA9llo \xE2\x9C\x93 \xF0\x9F\x8E\xB5"})
        {
            NClipboard::Set(FromUtf8(text));
            tooltest::ToolResult const r =
                x11test::RunPumping({"xclip", "-o", "-selection", "clipboard"}, Server(), [](XEvent& e) {
                    NX11Backend::Get().Dispatch(e);
                    return true;
                });
            EXPECT_EQ(r.status, 0) << text;
            EXPECT_EQ(r.output, text);
        }
    }
    EXPECT_EQ(zn::appkit::ZnGetPasteboardProvider(), nullptr) << "stopping ends the bridge";
}

TEST(NX11Wired, AFileDropReachesTheControlThatAcceptsFiles)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    Wired<NWindowSystemCocoa> s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    Panel p(s.system, true);
    ASSERT_TRUE(p.mapped);
    // A real source holds the pointer over the target while it drops.
    ASSERT_TRUE(Xdo({"mousemove", "--window", p.Id(), "30", "40"}));
    Settle(s.system);
    x11test::Connection theirs;
    ASSERT_NE(theirs.display, nullptr);
    x11test::Source source;
    source.types = {"text/uri-list"};
    source.rootX = kLeft + 30;
    source.rootY = kTop + 40;
    source.list =
        "file:///tmp/drop%20here/one.wav\r\nhttp://example.com/x\r\nfile:///tmp/Caf%C3%A9%20%C3%9Cber.txt\r\n";
    Window const target = p.XWindow();
    std::thread peer([&] { source.Run(theirs.display, target); });
    bool const ended = x11test::PumpUntil(
        Server(),
        [](XEvent& e) {
            NX11Backend::Get().Dispatch(e);
            return true;
        },
        [&] { return source.done.load(); }, 10000);
    peer.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(source.awareVersion, 5);
    EXPECT_EQ(source.statusAccepts, 1);
    EXPECT_EQ(source.finishedAccepted, 1);
    EXPECT_EQ(p.taker->log, (std::vector<std::string>{"files /tmp/drop here/one.wav /tmp/Caf\xC3\xA9 \xC3\x9C"
                                                      "ber.txt"}));
    // A panel whose control takes no files is no target.
    Panel plain(s.system);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(Server(), plain.XWindow(), XInternAtom(Server(), "XdndAware", False), 0, 1, False,
                       AnyPropertyType, &type, &format, &count, &after, &data);
    EXPECT_EQ(type, Atom(None));
    if (data != nullptr)
        XFree(data);
}
TEST(NX11Wired, TheServerResizingAndMovingWindowsReachesTheTree)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    Wired<NWindowSystemCocoa> s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    x11test::Connection host;
    ASSERT_NE(host.display, nullptr);
    Display* const h = host.display;
    {
        Panel p(s.system);
        ASSERT_TRUE(p.mapped);
        // Another client resizes the panel: the control takes the size, the frame keeps its
        // top-left corner.
        XResizeWindow(h, p.XWindow(), 260, 140);
        XSync(h, False);
        EXPECT_TRUE(RunUntil(s.system, [&] { return p.top.GetEffectiveSize() == NVector2DT<int>(260, 140); }));
        EXPECT_EQ(s.system.GetPositionAndSize(p.top), NRectT<int>(kLeft, kTop, kLeft + 259, kTop + 139));
        // A resize of another client's that the server ran before ours is no change after it.
        XResizeWindow(h, p.XWindow(), 180, 90);
        XSync(h, False);
        s.system.SetPositionAndSize(p.top, NRectT<int>(kLeft, kTop, kLeft + 299, kTop + 119));
        Settle(s.system);
        EXPECT_EQ(p.top.GetEffectiveSize(), NVector2DT<int>(300, 120));
        XWindowAttributes a{};
        ASSERT_NE(XGetWindowAttributes(h, p.XWindow(), &a), 0);
        EXPECT_EQ(NVector2DT<int>(a.width, a.height), NVector2DT<int>(300, 120));
    }

    // An embedded view: its window lies in the host's, wherever the host moves it.
    Window const parent = XCreateSimpleWindow(h, DefaultRootWindow(h), 300, 200, 400, 300, 0, 0, 0);
    XMapWindow(h, parent);
    XSync(h, False);
    Module module;
    NControl top;
    top.windowsModule = &module;
    top.size = NVector2DT<int>(kWidth, kHeight);
    s.system.CreateWindowControl(top, S("embedded"), 0, NVector2DT<int>(), top.size, 1);
    // A window of the size given: neither measured nor centred.
    top.SetA(NControl::kAutoDetectMinimalSizeX, false);
    top.SetA(NControl::kAutoDetectMinimalSizeY, false);
    top.SetB(NControl::kMoveToScreenCenter, false);
    top.FirstInitialize();
    top.hitRect = NRectT<int>(0, 0, kWidth - 1, kHeight - 1);
    s.system.SetSystemParent(top, reinterpret_cast<void*>(uintptr_t(parent)), nullptr);
    Settle(s.system);
    struct Place
    {
        char const* name;
        int x, y; // the host's window on the screen
    };
    for (Place const& k : {Place{"placed", 300, 200}, Place{"moved by the host", 350, 260}})
    {
        // The pointer outside the view, so no crossing tells us of the move.
        ASSERT_TRUE(Xdo({"mousemove", "0", "0"}));
        Settle(s.system);
        XMoveWindow(h, parent, k.x, k.y);
        XSync(h, False);
        Settle(s.system);
        EXPECT_EQ(s.system.GetWindowMouseCursorPos(top), NVector2DT<int>(-k.x, -k.y)) << k.name;
        for (NVector2DT<int> const at : {NVector2DT<int>(25, 35), NVector2DT<int>(0, 0), NVector2DT<int>(199, 99)})
        {
            ASSERT_TRUE(Xdo({"mousemove", std::to_string(k.x + at.x), std::to_string(k.y + at.y)}));
            EXPECT_EQ(s.system.GetWindowMouseCursorPos(top), at) << k.name;
        }
    }
    Window const ours = NX11Backend::Get().WindowOf(*NWindowSystemCocoa::Find(top)->view);
    XResizeWindow(h, ours, 220, 130);
    XSync(h, False);
    EXPECT_TRUE(RunUntil(s.system, [&] { return top.GetEffectiveSize() == NVector2DT<int>(220, 130); }))
        << "the host resized the view";
    s.system.DestroyWindowControl(top);
    XDestroyWindow(h, parent);
    XSync(h, False);
}
TEST(NX11Wired, OneTrapServesEveryConnection)
{
    ASSERT_TRUE(tooltest::XvfbWith({}));
    Wired<NWindowSystemCocoa> s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    NX11Display& ours = *NX11Backend::Get().GetDisplay();
    x11test::Connection other;
    ASSERT_NE(other.display, nullptr);
    x11test::ProgramHandler theirs;
    int const counted = ours.ErrorCount();
    {
        // A part's trap on the bare connection records on our display too.
        NX11ErrorTrap outer(ours.Get());
        {
            // Inside a trap of another connection an error of ours still reaches our trap,
            // not the handler of the program.
            NX11ErrorTrap inner(other.display);
            XMapWindow(ours.Get(), 0x1);
            XSync(ours.Get(), False);
            XUnmapWindow(other.display, 0x2);
            EXPECT_EQ(inner.SyncedErrors(), 1);
        }
        EXPECT_EQ(outer.SyncedErrors(), 1);
        EXPECT_EQ(outer.LastCode(), BadWindow);
    }
    EXPECT_EQ(theirs.Errors(), 0);
    EXPECT_EQ(ours.ErrorCount() - counted, 1);
    EXPECT_TRUE(theirs.Restore()) << "the program's handler is back";
}

TEST(NX11Wired, TheGlobalsReleaseClosesTheConnection)
{
    ASSERT_TRUE(tooltest::XvfbWith({}));
    Wired<NWindowSystemCocoa> s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    NGetGlobals().DestroyMWindowsAfterModules();
    EXPECT_FALSE(NX11Backend::Get().Started());
    EXPECT_EQ(NHeadlessBackend::Get().display, nullptr);
    EXPECT_EQ(zn::appkit::ZnGetPasteboardProvider(), nullptr);
    // Started again, the next release closes it again.
    ASSERT_TRUE(NX11Backend::Get().Start(nullptr));
    NGetGlobals().DestroyMWindowsAfterModules();
    EXPECT_FALSE(NX11Backend::Get().Started());
}

TEST(NX11Wired, AChangedKeyboardMappingIsReadAgain)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    ASSERT_TRUE(Xdo({"mousemove", "0", "0"}));
    Wired<RecordingSystem> s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    Panel p(s.system);
    ASSERT_TRUE(p.mapped);
    ASSERT_TRUE(Xdo({"mousemove", "--window", p.Id(), "10", "10"}));
    Take();
    // Another client binds a free key code to a letter the map lacks (the server tells an
    // XKB client through XKB's notifications, not MappingNotify).
    x11test::Connection other;
    ASSERT_NE(other.display, nullptr);
    Display* const o = other.display;
    int low = 0;
    int high = 0;
    XDisplayKeycodes(o, &low, &high);
    int per = 0;
    KeySym* const map = XGetKeyboardMapping(o, KeyCode(low), high - low + 1, &per);
    ASSERT_NE(map, nullptr);
    int spare = 0;
    bool mapped = false;
    for (int code = high; code >= low && spare == 0; --code)
    {
        bool empty = true;
        for (int level = 0; level < per; ++level)
        {
            empty = empty && map[(code - low) * per + level] == NoSymbol;
            mapped = mapped || map[(code - low) * per + level] == XK_thorn;
        }
        if (empty)
            spare = code;
    }
    XFree(map);
    ASSERT_NE(spare, 0) << "no free key code";
    ASSERT_FALSE(mapped) << "the letter is mapped already";
    KeySym thorn[2] = {XK_thorn, XK_THORN};
    XChangeKeyboardMapping(o, spare, 2, thorn, 1);
    XSync(o, False);
    Take();
    ASSERT_TRUE(Xdo({"key", "thorn"}));
    Side const typed = Deliver(s.system, p.View(), Take());
    EXPECT_EQ(typed.trace,
              (std::vector<std::string>{"t15 (10,10) f0 c254", "t13 (10,10) f0 k254", "t14 (10,10) f0 k254"}));
    KeySym none[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(o, spare, 2, none, 1);
    XSync(o, False);
    Take();
}
// Counts the records and hands them to the control tree.
class CountingSystem : public NWindowSystemCocoa
{
public:
    int DispatchRecord(NControl& c, NSystemEventParams const& e) override
    {
        ++records;
        return NWindowSystemCocoa::DispatchRecord(c, e);
    }
    int records = 0;
};

TEST(NX11Wired, ThePumpAllocatesNothing)
{
    ASSERT_TRUE(tooltest::XvfbWith({}));
    Wired<CountingSystem> s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    Panel p(s.system);
    ASSERT_TRUE(p.mapped);
    Display* const x = Server();
    // And a view embedded in another client's window, whose events also say where it is.
    x11test::Connection host;
    ASSERT_NE(host.display, nullptr);
    Window const parent =
        XCreateSimpleWindow(host.display, DefaultRootWindow(host.display), 300, 200, 300, 200, 0, 0, 0);
    XMapWindow(host.display, parent);
    XSync(host.display, False);
    Module module;
    NControl embedded;
    embedded.windowsModule = &module;
    embedded.size = NVector2DT<int>(kWidth, kHeight);
    s.system.CreateWindowControl(embedded, S("embedded"), 0, NVector2DT<int>(), embedded.size, 1);
    // A window of the size given: neither measured nor centred.
    embedded.SetA(NControl::kAutoDetectMinimalSizeX, false);
    embedded.SetA(NControl::kAutoDetectMinimalSizeY, false);
    embedded.SetB(NControl::kMoveToScreenCenter, false);
    embedded.FirstInitialize();
    embedded.hitRect = NRectT<int>(0, 0, kWidth - 1, kHeight - 1);
    s.system.SetSystemParent(embedded, reinterpret_cast<void*>(uintptr_t(parent)), nullptr);
    Settle(s.system);
    Window w = p.XWindow();
    auto const event = [&](int type, int px, int py, unsigned state = 0, unsigned detail = 0) {
        XEvent e{};
        e.type = type;
        e.xany.display = x;
        e.xany.window = w;
        if (type == KeyPress || type == KeyRelease)
        {
            e.xkey.root = DefaultRootWindow(x);
            e.xkey.x = px;
            e.xkey.y = py;
            e.xkey.state = state;
            e.xkey.keycode = detail;
            e.xkey.same_screen = True;
        }
        else if (type == ButtonPress || type == ButtonRelease)
        {
            e.xbutton.root = DefaultRootWindow(x);
            e.xbutton.x = px;
            e.xbutton.y = py;
            e.xbutton.state = state;
            e.xbutton.button = detail;
            e.xbutton.same_screen = True;
        }
        else
        {
            e.xmotion.root = DefaultRootWindow(x);
            e.xmotion.x = px;
            e.xmotion.y = py;
            e.xmotion.state = state;
            e.xmotion.same_screen = True;
        }
        return e;
    };
    unsigned const a = XKeysymToKeycode(x, XK_a);
    std::vector<XEvent> const input = {event(MotionNotify, 100, 50),
                                       event(ButtonPress, 100, 50, 0, Button1),
                                       event(MotionNotify, 102, 51, Button1Mask),
                                       event(ButtonRelease, 102, 51, Button1Mask, Button1),
                                       event(ButtonPress, 102, 51, 0, 4),
                                       event(KeyPress, 102, 51, 0, a),
                                       event(KeyRelease, 102, 51, 0, a)};
    w = NX11Backend::Get().WindowOf(*NWindowSystemCocoa::Find(embedded)->view);
    std::vector<XEvent> const inner = {event(EnterNotify, 10, 10), event(MotionNotify, 12, 11),
                                       event(LeaveNotify, 250, 11)};
    // Xlib's own queue, as a read fills it; the pump takes them from there. What the
    // control tree then does with the records (a click activates the panel) is its own.
    auto const pump = [&] {
        // Each goes to the queue's front: the last first.
        for (std::vector<XEvent> const* list : {&inner, &input})
            for (auto e = list->rbegin(); e != list->rend(); ++e)
            {
                XEvent copy = *e;
                XPutBackEvent(x, &copy);
            }
        NX11Backend::Get().Pump();
    };
    XSync(x, False);
    pump(); // the first pass may set up what Xlib keeps
    s.system.PumpEvents();
    // What the server sent meanwhile (the panel's focus) is no part of the measure.
    Take();
    s.system.records = 0;
    {
        zntest::AllocationScope scope;
        pump();
        EXPECT_EQ(scope.Count(), 0) << "filters, translation and the queue";
    }
    EXPECT_EQ(zn::appkit::ZnMainEventQueue().Count(), 10u);
    s.system.PumpEvents();
    EXPECT_EQ(s.system.records, 10) << "the records reached the control tree";
    s.system.DestroyWindowControl(embedded);
    XDestroyWindow(host.display, parent);
    XSync(host.display, False);
}
} // namespace
