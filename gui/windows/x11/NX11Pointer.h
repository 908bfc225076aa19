#pragma once

// The pointer on X: cursors made from a style's images and X's named cursors, hiding the
// pointer over our windows, the pointer lock of relative drags (a warp back with the
// warp's own motion dropped), capture as a pointer grab, and the pointer's position.
// Each piece works on a display connection and windows it is given. Main thread only.

#include <cstdint>
#include <vector>

#include "base/core/NVector2DT.h"
#include "gui/windows/NHeadlessBackend.h"

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>

// The Xcursor image of a style's cursor (image and hot spot in points) for a window of
// that scale (device pixels per point): premultiplied ARGB, hot spot inside the image.
// Null when the cursor cannot be shown (empty, below one device pixel, above
// kMaxCursorPixels, a scale that is no number of pixels). The caller destroys it with
// XcursorImageDestroy. Needs no display; allocates.
XcursorImage* NX11MakeCursorImage(NHeadlessCursor const& cursor, double scale);

// Larger cursors are a broken style, not a cursor (servers show at most 64 or so).
constexpr int kMaxCursorPixels = 256;

// One X cursor, freed with the object; Get() is None when it could not be made, and the
// caller then falls back to a system cursor.
class NX11Cursor
{
public:
    // Where a cursor came from.
    enum Source : int
    {
        kNone = 0,
        kImage, // a style's image
        kTheme, // the user's cursor theme (the Xcursor library)
        kFont,  // X's cursor font, which every server has
    };

    // From a style's cursor, for a window of that scale.
    NX11Cursor(Display* display, NHeadlessCursor const& image, double scale);
    // A system cursor: the cursor theme's, else the cursor font's. A themed cursor is not
    // tried when useTheme is false.
    NX11Cursor(Display* display, NHeadlessBackend::SystemCursor which, bool useTheme = true);
    ~NX11Cursor();
    NX11Cursor(NX11Cursor const&) = delete;
    NX11Cursor& operator=(NX11Cursor const&) = delete;

    ::Cursor Get() const noexcept { return cursor; }
    Source GetSource() const noexcept { return source; }

    // The theme's names (the current one, then the traditional one) and the cursor font's
    // glyph of a system cursor; null names for kNoCursor.
    struct Names
    {
        char const* themeName;
        char const* legacyName;
        unsigned fontShape;
    };
    static Names NamesOf(NHeadlessBackend::SystemCursor which) noexcept;

private:
    Display* display;
    ::Cursor cursor = 0;
    Source source = kNone;
};

// What the pointer does over our windows: the cursor each shows, hidden while the hide
// count is above zero, the lock of relative drags and the capture. Calls that can fail
// because a window went away (an embedding program destroyed its parent) run under an
// error trap; such errors are counted, never fatal.
class NX11Pointer
{
public:
    explicit NX11Pointer(Display* display);
    // Ends a capture and frees the invisible cursor.
    ~NX11Pointer();
    NX11Pointer(NX11Pointer const&) = delete;
    NX11Pointer& operator=(NX11Pointer const&) = delete;

    // The cursor shown over the window while the pointer is not hidden (None: the
    // parent's). Allocates on a window's first cursor.
    void SetCursor(Window window, ::Cursor shown);
    // A destroyed window is forgotten (nothing is sent for it).
    void Forget(Window window);
    // Nested as the system's hide and unhide calls are: hidden while above zero.
    void Hide();
    void Unhide();
    int GetHideCount() const noexcept { return hideCount; }
    // What the window shows now (the invisible cursor while hidden); None for a window
    // never given a cursor.
    ::Cursor Shown(Window window) const noexcept;
    ::Cursor Invisible() const noexcept { return invisible; }

    // The pointer lock of relative drags. The first call saves where the pointer is and
    // hides it; each call after the pointer moved away warps it back and answers true.
    // False when the pointer had not moved or the warp failed.
    bool Hold();
    // A warp of the whole window system's own lock (it keeps the saved position itself) to
    // a point of the default screen in root-window pixels, its motion dropped as Hold's
    // is. False when the warp failed.
    bool WarpTo(NVector2DT<int> position);
    // Ends the lock: the saved position is forgotten and the pointer shows again. Nothing
    // without a lock.
    void Release();
    bool IsLocked() const noexcept { return locked; }
    // In root-window pixels; meaningful while locked.
    NVector2DT<int> GetSavedPosition() const noexcept { return saved; }
    int GetWarps() const noexcept { return warps; }

    // Every MotionNotify of the connection goes through here before it is translated:
    // false drops it. Dropped are the motion a warp produced and the motion the server
    // reported before that warp but that was not yet read (the warp undid it, as the
    // pending moves are removed after a warp on the native system); the user's motion
    // after a warp passes. Other events pass untouched.
    bool Filter(XEvent& event) noexcept;
    int GetDroppedMotions() const noexcept { return dropped; }

    // Capture: every pointer event goes to the window, also from outside it, until the
    // capture is released. Grabs with the window's own pointer event mask. False when the
    // server refused the grab (another client holds one) or the window is gone.
    bool Capture(Window window);
    // The server's own grab of a press (held for the window the press was in until the
    // last button comes up) taken as the capture: nothing is sent.
    void AdoptPressGrab(Window window) noexcept
    {
        captured = window;
        pressGrab = true;
    }
    void ReleaseCapture();
    Window GetCaptureWindow() const noexcept { return captured; }
    // True while the capture is a press's grab taken over (which ends with the last button).
    bool IsPressGrab() const noexcept { return captured != 0 && pressGrab; }

    // X errors recorded from calls on windows that had gone.
    int GetErrors() const noexcept { return errors; }

    // Asynchronous: cursor changes and warps wait for no answer (a round trip allocates in
    // libxcb, and the window system makes them on the input path); their errors (a window
    // gone) are recorded on the display where the pump reads them, not here. The caller
    // has the requests flushed.
    void SetAsynchronous(bool on) noexcept { asynchronous = on; }

private:
    void Apply(Window window, ::Cursor shown);
    bool Warp(Window root, NVector2DT<int> position);

    struct Shows
    {
        Window window;
        ::Cursor cursor;
    };

    Display* display;
    ::Cursor invisible = 0;
    std::vector<Shows> windows;
    int hideCount = 0;
    bool locked = false;
    NVector2DT<int> saved;
    Window savedRoot = 0;
    int warps = 0;
    // The request number of the last warp and whether its motion is still to come.
    unsigned long warpSerial = 0;
    bool hasWarped = false;
    bool echoPending = false;
    Window echoRoot = 0;
    NVector2DT<int> echoAt;
    int dropped = 0;
    Window captured = 0;
    bool pressGrab = false;
    int errors = 0;
    bool asynchronous = false;
};

// Where the pointer is on its screen, in root-window (screen) pixels, and the buttons and
// modifiers held (X's state mask) when mask is given. False when the pointer is on
// another screen of the display.
bool NX11QueryPointer(Display* display, NVector2DT<int>& position, unsigned* mask = nullptr);
