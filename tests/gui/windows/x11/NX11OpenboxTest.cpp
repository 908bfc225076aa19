// Menus and self-captioned windows under a real window manager: openbox on the program's
// private Xvfb, read back with Xlib from a connection of the test's own.
// - The product editor in zn-host's X11 window: a right click opens the context menu as an
//   override-redirect window typed a pop-up menu, its top-left at the click, holding the
//   pointer and the keyboard (another client's grabs fail); a click outside every window
//   closes it and changes nothing. The knob's value menu likewise, closed by Escape, which
//   the keyboard grab brings it.
// - The value-set pop-ups of a value control (the menu of a few values and the grid window)
//   in a window of this program, the same way.
// - The Presets window, which draws its own caption: it asks for no decoration
//   (_MOTIF_WM_HINTS decorations 0) and openbox gives it no frame (the frame's geometry is
//   the window's, its frame extents 0); it has the focus, moves by a drag of its caption
//   and closes by its own close button.
// They skip where Xvfb or openbox is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/menus/NMenu.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NControlValue.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Backend.h"
#include "tests/gui/widgets/NValueProbe.h"
#include "tests/gui/windows/x11/NX11WiredManager.h"
#include "tests/support/NBackgroundTool.h"
#include "tests/support/NSanitizerBudget.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"

// Xlib last: its macros clash with names of ours.
#include "tests/gui/windows/x11/NX11Openbox.h"
#include "tests/gui/windows/x11/NX11TestSupport.h"

namespace
{
using x11test::GrabsOfAnother;
using x11test::Longs;
using x11test::RootOrigin;
using x11test::Viewable;
using x11test::WaitFor;

std::pair<int, int> const kBothHeld{AlreadyGrabbed, AlreadyGrabbed};
std::pair<int, int> const kBothFree{GrabSuccess, GrabSuccess};
// A point of the root in no window: the host's window and the menus lie far from it.
constexpr int kOutsideX = 1200, kOutsideY = 1000;

#define ZN_SKIP_WITHOUT_OPENBOX(...)                                                                                   \
    if (std::string const why = x11test::WithoutOpenbox(__VA_ARGS__); !why.empty())                                  \
    GTEST_SKIP() << why

std::string Bundle()
{
    return std::filesystem::path(ZN_EDITOR_TEST_BUNDLE).parent_path().string() + "/Zentrave.vst3";
}

bool Xdo(std::vector<std::string> args)
{
    return bool(x11test::Xdo(std::move(args)));
}

std::string At(int v)
{
    return std::to_string(v);
}

int Count(std::string const& text, std::string const& marker)
{
    int found = 0;
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1))
        ++found;
    return found;
}

// A window the server shows now that was not among those before: the one a click opened.
Window NewTopLevel(Display* d, std::vector<Window> const& before)
{
    Window found = None;
    WaitFor(d, [&] {
        for (Window w : x11test::ShownTopLevels(d))
            if (std::find(before.begin(), before.end(), w) == before.end())
                found = w;
        return found != None;
    });
    return found;
}

// What a pop-up must be: override-redirect, typed a pop-up menu, no window manager's frame
// (a child of the root), its top-left within a pixel or two of the point, holding the
// pointer and the keys.
void ExpectAPopupAt(Display* d, Window w, int x, int y)
{
    ASSERT_NE(w, Window(None)) << "a window opened";
    // Errors (a window gone meanwhile) are recorded, never fatal.
    NX11ErrorTrap const trap(d);
    XWindowAttributes a{};
    ASSERT_NE(XGetWindowAttributes(d, w, &a), 0);
    EXPECT_TRUE(a.override_redirect) << "outside the window manager's care";
    std::vector<long> const type = Longs(d, w, "_NET_WM_WINDOW_TYPE");
    ASSERT_EQ(type.size(), 1u);
    EXPECT_EQ(Atom(type[0]), XInternAtom(d, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False));
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned n = 0;
    ASSERT_NE(XQueryTree(d, w, &root, &parent, &children, &n), 0);
    if (children != nullptr)
        XFree(children);
    EXPECT_EQ(parent, root) << "no frame";
    int ox = 0, oy = 0;
    ASSERT_TRUE(RootOrigin(d, w, ox, oy));
    EXPECT_LE(std::abs(ox - x), 2) << "at the pointer's column " << x << ", not " << ox;
    EXPECT_LE(std::abs(oy - y), 2) << "at the pointer's row " << y << ", not " << oy;
    // The grab follows the release of the press that opened the menu, which the editor hears.
    EXPECT_TRUE(WaitFor(d, [&] { return GrabsOfAnother(d) == kBothHeld; }))
        << "the pointer and the keyboard are the menu's: " << GrabsOfAnother(d).first << " "
        << GrabsOfAnother(d).second;
}

// zn-host embedding the built product's editor in its X11 window, idle for two minutes, its
// user data in a folder of its own (no saved window places).
class ProductHost
{
public:
    ProductHost(Display* d, tooltest::TempFolder& dir)
        : display(d), log(dir.File("host.log")), user("TESSARYN_USER_DATA", dir.File("user").c_str())
    {
        std::string const script = dir.File("script.txt");
        tooltest::WriteText(script, "300 move 3 4\n120000 move 3 4\n");
        run = std::make_unique<tooltest::BackgroundTool>(
            std::vector<std::string>{ZN_HOST_TOOL, "screenshot", dir.File("out.png"), "--vst3", Bundle(), "--script",
                                     script, "--log", log},
            dir.File("host.out"));
    }
    // Waits for the editor; the host's window moved to the screen's top-left corner (the
    // menus open at the pointer only where they fit the screen).
    ::testing::AssertionResult Start()
    {
        if (!run->spawned)
            return ::testing::AssertionFailure() << "zn-host did not start";
        std::string const parent = tooltest::WaitForLogWord(log, " parent 0x", *run);
        std::string const embedded = tooltest::WaitForLogWord(log, " embedded 0x", *run);
        if (parent.empty() || embedded.empty() || tooltest::WaitForLogWord(log, " dispatch type=9 ", *run).empty())
            return ::testing::AssertionFailure() << "no editor\n" << Log();
        host = Window(std::stoul(parent, nullptr, 16));
        editor = Window(std::stoul(embedded, nullptr, 16));
        // Managed (openbox framed it) before it is moved.
        if (!WaitFor(display, [&] { return !Longs(display, host, "_NET_FRAME_EXTENTS").empty(); }))
            return ::testing::AssertionFailure() << "openbox did not manage the host's window";
        XMoveWindow(display, host, 0, 0);
        if (!WaitFor(display, [&] {
                int x = 0, y = 0;
                return RootOrigin(display, editor, x, y) && x < 20 && y < 60;
            }))
            return ::testing::AssertionFailure() << "the host's window did not move";
        return ::testing::AssertionSuccess();
    }
    // A point of the editor in root coordinates.
    void OnScreen(int x, int y, int& rx, int& ry) const
    {
        RootOrigin(display, editor, rx, ry);
        rx += x;
        ry += y;
    }
    std::string Log() const { return tooltest::ReadText(log); }
    bool WaitForLog(std::string const& marker, int n)
    {
        for (int i = 0; i < 1000 && run->Running() && Count(Log(), marker) < n; ++i)
            ::usleep(10000);
        return Count(Log(), marker) >= n;
    }
    // What the host heard that changes the plug-in.
    bool Changed() const
    {
        std::string const text = Log();
        return text.find(" host performEdit ") != std::string::npos ||
               text.find(" host restartComponent ") != std::string::npos;
    }

    Window host = None;
    Window editor = None;

private:
    Display* display;
    std::string log;
    tooltest::ScopedEnv user;
    tooltest::ScopedEnv software{"LIBGL_ALWAYS_SOFTWARE", "1"};
    tooltest::ScopedEnv forcedGL{"ZN_GL", "force"};
    std::unique_ptr<tooltest::BackgroundTool> run;
};
} // namespace

TEST(NX11OpenboxTest, TheEditorsMenusArePopupsAtThePointerThatHoldTheInputAndCloseByAClickOutside)
{
    if (zntest::kSanitized)
        GTEST_SKIP() << "builds the whole product in zn-host; the release build runs it";
    ZN_SKIP_WITHOUT_OPENBOX({"xdotool"});
    ASSERT_TRUE(std::filesystem::is_directory(Bundle())) << Bundle() << " is built with the product";
    x11test::Openbox wm;
    ASSERT_TRUE(wm.Ready()) << wm.Error();
    Display* const d = wm.Connection();
    tooltest::TempFolder dir("zn_openbox_menus");
    ProductHost host(d, dir);
    ASSERT_TRUE(host.Start());

    // The context menu: a right click on the editor's free area left of the title.
    {
        SCOPED_TRACE("context menu");
        int x = 0, y = 0;
        host.OnScreen(100, 60, x, y);
        std::vector<Window> const before = x11test::ShownTopLevels(d);
        ASSERT_TRUE(Xdo({"mousemove", At(x), At(y), "click", "3"}));
        Window const menu = NewTopLevel(d, before);
        ExpectAPopupAt(d, menu, x, y);
        ASSERT_TRUE(Xdo({"mousemove", At(kOutsideX), At(kOutsideY), "click", "1"}));
        EXPECT_TRUE(WaitFor(d, [&] { return !Viewable(d, menu); })) << "a click outside closes it";
        EXPECT_TRUE(host.WaitForLog(" modal end", 1)) << host.Log();
        EXPECT_TRUE(WaitFor(d, [&] { return GrabsOfAnother(d) == kBothFree; })) << "both let go";
        EXPECT_FALSE(host.Changed()) << host.Log();
        EXPECT_EQ(Count(host.Log(), " escape closes"), 0);
    }
    // The knob's value menu, ended by Escape: the keyboard grab brings it the key.
    {
        SCOPED_TRACE("knob's value menu");
        int x = 0, y = 0;
        host.OnScreen(147, 166, x, y);
        std::vector<Window> const before = x11test::ShownTopLevels(d);
        ASSERT_TRUE(Xdo({"mousemove", At(x), At(y), "click", "3"}));
        Window const menu = NewTopLevel(d, before);
        ExpectAPopupAt(d, menu, x, y);
        ASSERT_TRUE(Xdo({"key", "Escape"}));
        EXPECT_TRUE(WaitFor(d, [&] { return !Viewable(d, menu); })) << "Escape closes it";
        EXPECT_TRUE(host.WaitForLog(" modal end", 2)) << host.Log();
        EXPECT_TRUE(WaitFor(d, [&] { return GrabsOfAnother(d) == kBothFree; })) << "both let go";
        EXPECT_FALSE(host.Changed()) << host.Log();
    }
}

TEST(NX11OpenboxTest, ThePresetsWindowHasNoFrameAndMovesAndClosesByItsOwnCaption)
{
    if (zntest::kSanitized)
        GTEST_SKIP() << "builds the whole product in zn-host; the release build runs it";
    ZN_SKIP_WITHOUT_OPENBOX({"xdotool"});
    ASSERT_TRUE(std::filesystem::is_directory(Bundle())) << Bundle() << " is built with the product";
    x11test::Openbox wm;
    ASSERT_TRUE(wm.Ready()) << wm.Error();
    Display* const d = wm.Connection();
    tooltest::TempFolder dir("zn_openbox_presets");
    ProductHost host(d, dir);
    ASSERT_TRUE(host.Start());

    // The preset's name opens the window; openbox lists it among its clients.
    int x = 0, y = 0;
    host.OnScreen(825, 108, x, y);
    ASSERT_TRUE(Xdo({"mousemove", At(x), At(y), "click", "1"}));
    Window presets = None;
    ASSERT_TRUE(WaitFor(d, [&] {
        NX11ErrorTrap const trap(d);
        for (long c : Longs(d, DefaultRootWindow(d), "_NET_CLIENT_LIST"))
        {
            char* name = nullptr;
            bool const named = XFetchName(d, Window(c), &name) != 0 && name != nullptr && std::string(name) == "Presets";
            if (name != nullptr)
                XFree(name);
            if (named && Viewable(d, Window(c)))
                presets = Window(c);
        }
        return presets != None;
    })) << host.Log();

    // No decoration asked, none given.
    std::vector<long> const motif = Longs(d, presets, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u);
    EXPECT_EQ(motif[0] & 2, 2) << "the decorations field is set";
    EXPECT_EQ(motif[2], 0) << "to none";
    EXPECT_EQ(Longs(d, presets, "_NET_FRAME_EXTENTS"), (std::vector<long>{0, 0, 0, 0}));
    XWindowAttributes client{};
    ASSERT_NE(XGetWindowAttributes(d, presets, &client), 0);
    Window root = None, frame = None;
    Window* children = nullptr;
    unsigned n = 0;
    ASSERT_NE(XQueryTree(d, presets, &root, &frame, &children, &n), 0);
    if (children != nullptr)
        XFree(children);
    ASSERT_NE(frame, root) << "openbox reparents its clients into a frame";
    XWindowAttributes framed{};
    ASSERT_NE(XGetWindowAttributes(d, frame, &framed), 0);
    EXPECT_EQ(framed.width, client.width);
    EXPECT_EQ(framed.height, client.height);
    EXPECT_EQ(client.x, 0);
    EXPECT_EQ(client.y, 0);
    EXPECT_EQ(framed.border_width, 0);
    // It takes the focus as it did.
    EXPECT_TRUE(WaitFor(d, [&] {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(d, &focus, &revert);
        return focus == presets;
    })) << "the focus is the window's";

    // A drag of its caption moves it by as much.
    int left = 0, top = 0;
    ASSERT_TRUE(RootOrigin(d, presets, left, top));
    int const cx = left + client.width / 4, cy = top + 10;
    ASSERT_TRUE(Xdo({"mousemove", At(cx), At(cy), "mousedown", "1", "sleep", "0.1", "mousemove", At(cx + 50),
                     At(cy + 25), "sleep", "0.1", "mousemove", At(cx + 100), At(cy + 50), "sleep", "0.1", "mouseup",
                     "1"}));
    int movedX = 0, movedY = 0;
    EXPECT_TRUE(WaitFor(d, [&] {
        return RootOrigin(d, presets, movedX, movedY) && movedX == left + 100 && movedY == top + 50;
    })) << "at " << movedX << ", " << movedY << " from " << left << ", " << top;

    // Its own close button, at the caption's right end.
    ASSERT_TRUE(Xdo({"mousemove", At(movedX + client.width - 15), At(movedY + 12), "click", "1"}));
    EXPECT_TRUE(WaitFor(d, [&] { return !Viewable(d, presets); })) << "closed\n" << host.Log();
}

TEST(NX11OpenboxTest, ValueSetPopupsArePopupsAtThePointerThatAClickOutsideClosesWithNoChange)
{
    ZN_SKIP_WITHOUT_OPENBOX({"xdotool"});
    x11test::Openbox wm;
    ASSERT_TRUE(wm.Ready()) << wm.Error();
    Display* const d = wm.Connection();
    x11test::WiredManager s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    NRegisterContentPainter();
    NWindowsModule module;
    NControl window(*module.desktop, NStringT<60>("app"));
    window.MakeWindow(nullptr, NStringT<60>("Values"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(300, 200), 0);
    window.FirstInitialize();
    window.Show();
    auto pump = [&](auto const& done) {
        return WaitFor(d, [&] {
            XSync(x11test::Server(), False);
            NX11Backend::Get().Pump();
            s.system.PumpEvents();
            NEventProcessor::Global.ExecuteEvents();
            return done();
        });
    };
    ASSERT_TRUE(pump([&] { return Viewable(d, x11test::XWindowOf(window)); }))
        << "openbox mapped the window (WM_STATE items: " << Longs(d, x11test::XWindowOf(window), "WM_STATE").size()
        << ", openbox running: " << wm.Running() << ")\n"
        << wm.Log();
    constexpr int kPointerX = 500, kPointerY = 400;

    // A few values: a menu, shown without a loop.
    {
        SCOPED_TRACE("menu of values");
        auto* const value = new valuetest::ProbeValue(5, 0.25);
        value->texts = {"a", "b", "c", "d", "e"};
        auto* const control = new NControlValue(window, NStringT<60>("value"), value, 1);
        int changes = 0;
        struct Counter : NEventTarget
        {
            ~Counter() override { Clear(); }
            void On(NOnNotifyParams&) { ++*count; }
            int* count = nullptr;
        } counter;
        counter.count = &changes;
        control->OnChange.Add(&counter, &Counter::On);
        ASSERT_TRUE(Xdo({"mousemove", At(kPointerX), At(kPointerY)}));
        control->ShowValueSetMenu();
        ASSERT_NE(control->valueSetMenu, nullptr);
        NMenu& menu = *control->valueSetMenu;
        ASSERT_TRUE(pump([&] { return Viewable(d, x11test::XWindowOf(menu)); }));
        ExpectAPopupAt(d, x11test::XWindowOf(menu), kPointerX, kPointerY);
        ASSERT_TRUE(Xdo({"mousemove", At(kOutsideX), At(kOutsideY), "click", "1"}));
        EXPECT_TRUE(pump([&] { return !menu.IsWindowVisible(); })) << "a click outside closes it";
        EXPECT_TRUE(pump([&] { return GrabsOfAnother(d) == kBothFree; }));
        EXPECT_EQ(menu.resultID, -1);
        EXPECT_EQ(value->Index(), 1) << "the value as it was";
        EXPECT_EQ(changes, 0);
        delete control;
    }
    // Values with a column count: a grid of buttons in a window run modally.
    {
        SCOPED_TRACE("grid of values");
        auto* const value = new valuetest::ProbeValue(6, 0.4);
        value->texts = {"a", "b", "c", "d", "e", "f"};
        value->columns = 3;
        auto* const control = new NControlValue(window, NStringT<60>("grid"), value, 1);
        ASSERT_TRUE(Xdo({"mousemove", At(kPointerX), At(kPointerY)}));
        int phase = 0, beats = 0;
        Window grid = None;
        s.step = [&] {
            if (++beats > 4000)
            {
                ADD_FAILURE() << "phase " << phase << " never ended";
                phase = 9;
                for (NHeadlessPanel* p : NHeadlessBackend::Get().panels)
                    if (p->popup && p->visible && p->control != nullptr)
                        p->control->EndModal(NModalValue::kCancel);
                return;
            }
            XSync(x11test::Server(), False);
            if (phase == 0)
                for (NHeadlessPanel* p : NHeadlessBackend::Get().panels)
                    if (p->popup && p->visible && p->contentView != nullptr &&
                        Viewable(d, NX11Backend::Get().WindowOf(*p->contentView)))
                    {
                        grid = NX11Backend::Get().WindowOf(*p->contentView);
                        ExpectAPopupAt(d, grid, kPointerX, kPointerY);
                        if (!Xdo({"mousemove", At(kOutsideX), At(kOutsideY), "click", "1"}))
                            ADD_FAILURE() << "xdotool click";
                        phase = 1;
                    }
        };
        control->ShowValueSetMenu();
        s.step = nullptr;
        EXPECT_EQ(phase, 1);
        EXPECT_FALSE(Viewable(d, grid)) << "a click outside closed it";
        EXPECT_TRUE(pump([&] { return GrabsOfAnother(d) == kBothFree; }));
        EXPECT_EQ(value->Index(), 2) << "the value as it was";
        delete control;
    }
    window.Hide();
}
