// Real X input: xdotool drives a plain X window under a private Xvfb; its events, turned
// into native records and through the editor view's translation, give the same trace as
// the same input injected on the headless backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/windows/x11/NX11InputScript.h"
#include "tests/support/NXvfb.h"

// Xlib last: its macros clash with names of ours.
#include <X11/Xlib.h>

#include "gui/windows/x11/NX11Input.h"

namespace
{
using namespace x11input;

using Manager = windowstest::HeadlessT<RecordingSystem>;

// A plain X window of the view's size, focused, with the pointer outside it.
class XWindow
{
public:
    XWindow()
    {
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return;
        int const screen = DefaultScreen(display);
        window = XCreateSimpleWindow(display, RootWindow(display, screen), kLeft, kTop, kWidth, kHeight, 0,
                                     BlackPixel(display, screen), WhitePixel(display, screen));
        XSelectInput(display, window,
                     ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                         KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XMapWindow(display, window);
        XEvent e;
        do
            XWindowEvent(display, window, StructureNotifyMask, &e);
        while (e.type != MapNotify);
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
        keymap.Load(display);
    }
    ~XWindow()
    {
        if (display == nullptr)
            return;
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    XWindow(XWindow const&) = delete;
    XWindow& operator=(XWindow const&) = delete;

    // Every input event of the window that has arrived; the tools have ended, so a round
    // trip brings the last of them.
    std::vector<XEvent> Take()
    {
        std::vector<XEvent> events;
        XSync(display, False);
        while (XPending(display) > 0)
        {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == MappingNotify)
            {
                XRefreshKeyboardMapping(&e.xmapping);
                keymap.Load(display);
            }
            else if (e.xany.window == window)
                events.push_back(e);
        }
        return events;
    }

    Display* display = nullptr;
    ::Window window = 0;
    NX11Keymap keymap;
};

TEST(NX11InputXvfb, XdotoolInputGivesTheHeadlessTrace)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    // Start with the pointer outside the window.
    ASSERT_EQ(tooltest::RunOnXvfb({"xdotool", "mousemove", "0", "0"}).status, 0);
    XWindow x;
    ASSERT_NE(x.display, nullptr) << "cannot open the test server's display";
    x.Take();
    Manager m;
    NControl top;
    void* const view = windowstest::MakeWindow(m.system, top, kWidth, kHeight);

    std::string const w = std::to_string(x.window);
    std::vector<Step> const steps = Script(w);
    std::vector<std::string> whole;
    NX11InputState state;
    NX11ViewGeometry geometry;
    geometry.view = view;
    geometry.heightPixels = kHeight;
    geometry.keymap = &x.keymap;
    for (Step const& step : steps)
    {
        std::vector<std::string> argv = {"xdotool"};
        argv.insert(argv.end(), step.xdotool.begin(), step.xdotool.end());
        tooltest::ToolResult const ran = tooltest::RunOnXvfb(argv);
        ASSERT_EQ(ran.status, 0) << step.name << ": " << ran.output;
        std::vector<ZnNativeEvent> fromX;
        std::vector<int> xButtons;
        for (XEvent const& e : x.Take())
        {
            EXPECT_FALSE(e.xany.send_event) << step.name << ": real input, not sent events";
            ZnNativeEvent out;
            if (NX11TranslateEvent(e, geometry, state, out))
            {
                fromX.push_back(out);
                xButtons.push_back(state.pressedButtons);
            }
        }
        ExpectTheInjectedSide(m.system, view, step, Deliver(m.system, view, fromX, xButtons), whole);
    }
    ExpectTheSampleRecords(whole);
    m.system.DestroyWindowControl(top);
}
} // namespace
