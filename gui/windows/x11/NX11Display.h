#pragma once

// The one X display connection of this copy of the library, its atoms, and the error trap
// under which every request that can fail runs. Xlib's error handler is process-wide and
// its default ends the process, so a trap installs ours only for its own calls and puts
// the previous one back; what it catches is recorded, never fatal. Main thread.

#include <X11/Xlib.h>

#include <string>

class NX11Display
{
public:
    struct Atoms
    {
        Atom wmProtocols = None;
        Atom wmDeleteWindow = None;
        Atom wmName = None;
        Atom netWmName = None;
        Atom utf8String = None;
        Atom netWorkArea = None;
        Atom wmTransientFor = None;
        Atom motifWmHints = None;
        Atom netWmWindowType = None;
        Atom netWmWindowTypePopupMenu = None;
    };

    // Null and a reason when the server cannot be reached.
    static NX11Display* Open(char const* name, std::string& reason);
    ~NX11Display();
    NX11Display(NX11Display const&) = delete;
    NX11Display& operator=(NX11Display const&) = delete;

    Display* Get() const noexcept { return display; }
    int Screen() const noexcept { return screen; }
    Window Root() const noexcept { return root; }
    Atoms const& atoms() const noexcept { return atomTable; }

    // Errors caught by traps since the connection opened, and the last one's code.
    int ErrorCount() const noexcept { return errorCount; }
    int LastErrorCode() const noexcept { return lastErrorCode; }

    // Device pixels per point from the resource database's Xft.dpi (96 is 1.0); 1.0
    // without the resource or with a value no screen has.
    double ResourceScale() const;

    // The open connection whose Xlib display this is; null for another program's.
    static NX11Display* Of(Display* display) noexcept;

private:
    explicit NX11Display(Display* d);
    friend class NX11ErrorTrap;

    Display* display;
    int screen;
    Window root;
    Atoms atomTable;
    int errorCount = 0;
    int lastErrorCode = 0;
};

// While alive, errors of the display's requests are recorded instead of ending the
// process. A synced trap first waits for the requests before it, so their errors are not
// taken for its own (the display still records them), and leaving waits for the server's
// answer to every request made under it. An unsynced trap only holds the handler while it
// runs: the errors of its requests arrive later, where the pump (which reads under a trap)
// records them; it makes no round trip, which is what lets a frame be sent without
// allocating. Traps nest, also on different connections: an error goes to the innermost
// trap of its own connection, and errors of a connection no trap holds go to the handler
// that was there before the outermost trap.
class NX11ErrorTrap
{
public:
    explicit NX11ErrorTrap(NX11Display& display, bool synced = true);
    // On a bare Xlib connection (the parts also run on connections of their own); the
    // errors are also recorded on our open display when it is that connection.
    explicit NX11ErrorTrap(Display* display, bool synced = true);
    ~NX11ErrorTrap();
    NX11ErrorTrap(NX11ErrorTrap const&) = delete;
    NX11ErrorTrap& operator=(NX11ErrorTrap const&) = delete;

    // Errors caught so far by this trap (after Sync, all of its requests').
    int Errors() const noexcept { return errors; }
    int LastCode() const noexcept { return lastCode; }
    // Waits for the answers to the requests made so far.
    void Sync();
    // Sync, then Errors.
    int SyncedErrors()
    {
        Sync();
        return errors;
    }

private:
    NX11ErrorTrap(Display* display, NX11Display* owner, bool synced);
    static int Handler(Display* display, XErrorEvent* error);

    Display* display;
    NX11Display* owner;
    XErrorHandler previous;
    NX11ErrorTrap* outer;
    bool synced;
    bool entering = false;
    int errors = 0;
    int lastCode = 0;
};
