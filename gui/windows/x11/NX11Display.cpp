/*
 * Keeps two file-wide pointers, one to the open connection and one to the innermost error trap.
 * Constructing an NX11Display fills the first, which is how a trap given a bare Display* finds the
 * object that also counts its errors. Traps form a chain through their outer links, and the
 * handler walks it to find the trap an error belongs to. They must end in the reverse order of
 * their start, because each one puts back the chain and the handler it found.
 */
#include "gui/windows/x11/NX11Display.h"
#include "gui/windows/x11/NX11Properties.h"

#include <X11/Xresource.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// The innermost trap; traps run on the main thread only.
NX11ErrorTrap* innermost = nullptr;
// One connection per copy of the library.
NX11Display* openDisplay = nullptr;
} // namespace

NX11Display* NX11Display::Of(Display* d) noexcept
{
    return openDisplay != nullptr && openDisplay->display == d ? openDisplay : nullptr;
}

NX11Display* NX11Display::Open(char const* name, std::string& reason)
{
    Display* const d = XOpenDisplay(name);
    if (d == nullptr)
    {
        // With a null name XOpenDisplay uses DISPLAY, so the message names that value; an unset
        // variable shows as empty quotes.
        char const* shown = name != nullptr ? name : std::getenv("DISPLAY");
        reason = std::string("cannot open the X display \"") + (shown != nullptr ? shown : "") + "\"";
        return nullptr;
    }
    // The caller owns the result, and deleting it closes the connection.
    return new NX11Display(d);
}

NX11Display::NX11Display(Display* d) : display(d), screen(DefaultScreen(d)), root(RootWindow(d, DefaultScreen(d)))
{
    NX11InternAtoms(display, {{"WM_PROTOCOLS", &atomTable.wmProtocols},
                              {"WM_DELETE_WINDOW", &atomTable.wmDeleteWindow},
                              {"WM_NAME", &atomTable.wmName},
                              {"_NET_WM_NAME", &atomTable.netWmName},
                              {"UTF8_STRING", &atomTable.utf8String},
                              {"_NET_WORKAREA", &atomTable.netWorkArea},
                              {"WM_TRANSIENT_FOR", &atomTable.wmTransientFor},
                              {"_MOTIF_WM_HINTS", &atomTable.motifWmHints},
                              {"_NET_WM_WINDOW_TYPE", &atomTable.netWmWindowType},
                              {"_NET_WM_WINDOW_TYPE_POPUP_MENU", &atomTable.netWmWindowTypePopupMenu}});
    openDisplay = this;
}

NX11Display::~NX11Display()
{
    if (openDisplay == this)
        openDisplay = nullptr;
    XCloseDisplay(display);
}

double NX11Display::ResourceScale() const
{
    // Xlib keeps this string from when the connection was opened and owns it: it must not be
    // freed, and later changes to the resources do not show here.
    char const* const text = XResourceManagerString(display);
    if (text == nullptr)
        return 1.0;
    XrmInitialize();
    XrmDatabase const db = XrmGetStringDatabase(text);
    if (db == nullptr)
        return 1.0;
    double scale = 1.0;
    char* type = nullptr;
    XrmValue value{};
    if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr && value.size > 0)
    {
        // The resource is another program's text: a number of dots per inch and nothing more.
        std::string const s(value.addr, strnlen(value.addr, value.size));
        char* end = nullptr;
        errno = 0;
        double const dpi = std::strtod(s.c_str(), &end);
        while (end != nullptr && (*end == ' ' || *end == '\t'))
            ++end;
        // Trailing text, overflow and values outside 24 to 960 leave the scale at 1.0. "144" gives
        // 1.5, while "144 dpi" is rejected because end stops at the "d".
        if (errno == 0 && end != s.c_str() && end != nullptr && *end == '\0' && std::isfinite(dpi) && dpi >= 24.0 &&
            dpi <= 960.0)
            scale = dpi / 96.0;
    }
    XrmDestroyDatabase(db);
    return scale;
}

NX11ErrorTrap::NX11ErrorTrap(NX11Display& d, bool synced_) : NX11ErrorTrap(d.Get(), &d, synced_)
{
}

NX11ErrorTrap::NX11ErrorTrap(Display* d, bool synced_) : NX11ErrorTrap(d, NX11Display::Of(d), synced_)
{
}

NX11ErrorTrap::NX11ErrorTrap(Display* d, NX11Display* owner_, bool synced_)
    : display(d), owner(owner_), outer(innermost), synced(synced_)
{
    // Handler first: an unsynced request's error may arrive in the entry sync. It is
    // recorded on the display, not taken for this trap's.
    previous = XSetErrorHandler(&Handler);
    innermost = this;
    if (synced)
    {
        entering = true;
        XSync(display, False);
        entering = false;
    }
}

NX11ErrorTrap::~NX11ErrorTrap()
{
    // Must come before the trap is unlinked, so that errors still under way reach this trap and
    // its display's counters.
    if (synced)
        XSync(display, False);
    innermost = outer;
    XSetErrorHandler(previous);
}

void NX11ErrorTrap::Sync()
{
    XSync(display, False);
}

// Takes the innermost trap on the error's own connection: with an outer trap on A and an inner one
// on B, an error from A passes over the inner trap.
int NX11ErrorTrap::Handler(Display* d, XErrorEvent* error)
{
    NX11ErrorTrap* trap = innermost;
    while (trap != nullptr && trap->display != d)
        trap = trap->outer;
    if (trap == nullptr)
    {
        // Another connection's error (another program's, in one process): theirs to handle.
        NX11ErrorTrap const* first = innermost;
        while (first != nullptr && first->outer != nullptr)
            first = first->outer;
        // Only the outermost trap holds the foreign handler. An inner trap's previous is normally
        // this function, and calling that would recurse without end.
        XErrorHandler const before = first != nullptr ? first->previous : nullptr;
        return before != nullptr ? before(d, error) : 0;
    }
    if (!trap->entering)
    {
        ++trap->errors;
        trap->lastCode = error->error_code;
    }
    if (trap->owner != nullptr)
    {
        ++trap->owner->errorCount;
        trap->owner->lastErrorCode = error->error_code;
    }
    return 0;
}
