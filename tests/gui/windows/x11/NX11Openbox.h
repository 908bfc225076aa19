#pragma once

// openbox, a real window manager, on the program's private Xvfb for one test, with a
// connection of the test's own to read what it did: started with the system's default
// settings (an empty private configuration folder, no session manager), ready once it has
// claimed the screen (the _NET_SUPPORTING_WM_CHECK window on the root), ended with SIGTERM
// at the end, which hands its windows back to the root. The tests that need it skip where
// openbox or Xvfb is missing (scripts/install-deps.sh --tests installs openbox).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gui/windows/x11/NX11Display.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"

// Xlib last: its macros clash with names of ours.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace x11test
{
// Why a window-manager test cannot run here; empty when it can.
inline std::string WithoutOpenbox(std::vector<std::string> const& tools = {})
{
    if (!tooltest::HasTool("Xvfb"))
        return "Xvfb is missing (the xvfb package)";
    if (!tooltest::HasTool("openbox"))
        return "openbox is missing (the openbox package, scripts/install-deps.sh --tests)";
    for (std::string const& t : tools)
        if (!tooltest::HasTool(t))
            return t + " is missing";
    if (!tooltest::Xvfb::Shared().Ok())
        return tooltest::Xvfb::Shared().Error();
    return std::string();
}

// The CARD32 items of a window's property (of any type), empty without it.
inline std::vector<long> Longs(Display* d, Window w, char const* name)
{
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> out;
    // The window may be gone (a menu closing): its error is recorded, never fatal.
    NX11ErrorTrap const trap(d);
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 64, False, AnyPropertyType, &type, &format, &n,
                           &after, &data) == Success &&
        data != nullptr && format == 32)
        out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + n);
    if (data != nullptr)
        XFree(data);
    return out;
}

class Openbox
{
public:
    Openbox() : config(tooltest::MakeTempFolder("zn_openbox"))
    {
        log = config + "/openbox.log";
        tooltest::Xvfb::Shared();
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
        {
            error = "cannot open the program's Xvfb";
            return;
        }
        // A window manager of an earlier test may still be being cleaned up by the server:
        // its check window does not count.
        Window const earlier = Check();
        // The defaults of the package (/etc/xdg/openbox), not the user's settings.
        tooltest::ScopedEnv const own("XDG_CONFIG_HOME", config.c_str());
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        int const spawned = tooltest::SpawnTool({"openbox", "--sm-disable"}, actions, pid);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
        {
            pid = 0;
            error = "cannot start openbox";
            return;
        }
        for (auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             std::chrono::steady_clock::now() < end;)
        {
            if (Window const w = Check(); w != None && w != earlier)
            {
                ready = ManagesAWindow();
                if (!ready)
                    error = std::string("openbox manages no window (") + (Running() ? "running" : "ended") +
                            "): " + tooltest::ReadText(log);
                return;
            }
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid)
            {
                pid = 0;
                error = "openbox ended: " + tooltest::ReadText(log);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        error = "openbox did not claim the screen: " + tooltest::ReadText(log);
    }
    ~Openbox()
    {
        if (pid > 0)
        {
            ::kill(pid, SIGTERM);
            int status = 0;
            bool ended = false;
            for (int i = 0; i < 500 && !ended; ++i)
            {
                ended = ::waitpid(pid, &status, WNOHANG) == pid;
                if (!ended)
                    ::usleep(10000);
            }
            if (!ended)
            {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
            }
            // The server lets the ended client go in its own time: until then its check window
            // and its hold on the root's map requests stay.
            for (int i = 0; i < 500 && display != nullptr && Check() != None; ++i)
                ::usleep(10000);
        }
        if (display != nullptr)
            XCloseDisplay(display);
        tooltest::RemoveTree(config);
    }
    Openbox(Openbox const&) = delete;
    Openbox& operator=(Openbox const&) = delete;

    bool Ready() const noexcept { return ready; }
    std::string const& Error() const noexcept { return error; }
    // The test's own connection to the server.
    Display* Connection() const noexcept { return display; }

    // True while the program runs.
    bool Running()
    {
        int status = 0;
        return pid > 0 && ::waitpid(pid, &status, WNOHANG) == 0;
    }
    std::string Log() const { return tooltest::ReadText(log); }

private:
    // Its check window comes before it has read its settings and theme, and a window mapped
    // while it starts may never be mapped (the request is lost): a window of the test's own
    // is mapped, again each half second, until it is framed (up to a minute on a loaded
    // machine), and goes again.
    bool ManagesAWindow()
    {
        Window const probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        bool framed = false;
        auto next = std::chrono::steady_clock::now();
        for (auto const end = next + std::chrono::seconds(60);
             !framed && std::chrono::steady_clock::now() < end && Running();)
        {
            if (std::chrono::steady_clock::now() >= next)
            {
                XUnmapWindow(display, probe);
                XMapWindow(display, probe);
                next += std::chrono::milliseconds(500);
            }
            XSync(display, False);
            framed = !Longs(display, probe, "_NET_FRAME_EXTENTS").empty() && !Longs(display, probe, "WM_STATE").empty();
            if (!framed)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        XDestroyWindow(display, probe);
        XSync(display, False);
        return framed;
    }

    // The window manager's check window when it exists (the root names it, and it names
    // itself); None without.
    Window Check() const
    {
        std::vector<long> const w = Longs(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK");
        return !w.empty() && !Longs(display, Window(w[0]), "_NET_SUPPORTING_WM_CHECK").empty() ? Window(w[0]) : None;
    }

    std::string config;
    std::string log;
    Display* display = nullptr;
    pid_t pid = 0;
    bool ready = false;
    std::string error;
};

// Waits up to the time given for done(), syncing the connection between tries.
template <class Done>
bool WaitFor(Display* d, Done const& done, int seconds = 10)
{
    for (auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);;)
    {
        XSync(d, False);
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The root position of a window's top-left pixel.
inline bool RootOrigin(Display* d, Window w, int& x, int& y)
{
    Window child = None;
    NX11ErrorTrap trap(d);
    return XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child) != 0 && trap.SyncedErrors() == 0;
}

// The root's children the server shows now, larger than a pixel.
inline std::vector<Window> ShownTopLevels(Display* d)
{
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned n = 0;
    std::vector<Window> out;
    NX11ErrorTrap const trap(d);
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n) == 0)
        return out;
    for (unsigned i = 0; i < n; ++i)
    {
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, children[i], &a) != 0 && a.map_state == IsViewable && (a.width > 1 || a.height > 1))
            out.push_back(children[i]);
    }
    if (children != nullptr)
        XFree(children);
    return out;
}

inline bool Viewable(Display* d, Window w)
{
    XWindowAttributes a{};
    NX11ErrorTrap trap(d);
    return w != None && XGetWindowAttributes(d, w, &a) != 0 && trap.SyncedErrors() == 0 && a.map_state == IsViewable;
}

// What another client's grabs of the pointer and of the keyboard get now; a grab that
// succeeds is let go at once.
inline std::pair<int, int> GrabsOfAnother(Display* d)
{
    Window const root = DefaultRootWindow(d);
    int const pointer =
        XGrabPointer(d, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    int const keys = XGrabKeyboard(d, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XUngrabPointer(d, CurrentTime);
    XUngrabKeyboard(d, CurrentTime);
    XSync(d, False);
    return {pointer, keys};
}
} // namespace x11test
