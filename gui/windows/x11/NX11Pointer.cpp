#include "gui/windows/x11/NX11Pointer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <X11/cursorfont.h>

#include "gui/windows/x11/NX11Display.h"

namespace
{
int Rnd(double v)
{
    return int(std::nearbyint(v));
}

// A pixel with its colour times its alpha / 255, so that filtering pulls no colour out of
// transparent pixels into the edges.
struct Premultiplied
{
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 0.0;
};

Premultiplied Premultiply(NColor c)
{
    double const k = c.a / 255.0;
    return Premultiplied{c.r * k, c.g * k, c.b * k, double(c.a)};
}

// The image at the cursor's device size: an average of whole source blocks when the size
// divides the source's (a scale-2 image on a scale-1 window), else bilinear between pixel
// centres.
std::vector<Premultiplied> Resample(NColor const* pixels, int sw, int sh, int w, int h)
{
    std::vector<Premultiplied> out(size_t(w) * size_t(h));
    if (sw >= w && sh >= h && sw % w == 0 && sh % h == 0)
    {
        int const bx = sw / w;
        int const by = sh / h;
        double const n = double(bx) * by;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                Premultiplied sum;
                for (int j = 0; j < by; ++j)
                    for (int i = 0; i < bx; ++i)
                    {
                        Premultiplied const p =
                            Premultiply(pixels[size_t(y * by + j) * size_t(sw) + size_t(x * bx + i)]);
                        sum.r += p.r;
                        sum.g += p.g;
                        sum.b += p.b;
                        sum.a += p.a;
                    }
                out[size_t(y) * size_t(w) + size_t(x)] = Premultiplied{sum.r / n, sum.g / n, sum.b / n, sum.a / n};
            }
        return out;
    }
    auto const at = [&](int x, int y) { return Premultiply(pixels[size_t(y) * size_t(sw) + size_t(x)]); };
    for (int y = 0; y < h; ++y)
    {
        double const fy = std::clamp((y + 0.5) * sh / h - 0.5, 0.0, double(sh - 1));
        int const y0 = int(fy);
        int const y1 = std::min(y0 + 1, sh - 1);
        double const ty = fy - y0;
        for (int x = 0; x < w; ++x)
        {
            double const fx = std::clamp((x + 0.5) * sw / w - 0.5, 0.0, double(sw - 1));
            int const x0 = int(fx);
            int const x1 = std::min(x0 + 1, sw - 1);
            double const tx = fx - x0;
            Premultiplied const p00 = at(x0, y0), p10 = at(x1, y0), p01 = at(x0, y1), p11 = at(x1, y1);
            auto const mix = [&](double a00, double a10, double a01, double a11) {
                return (a00 * (1 - tx) + a10 * tx) * (1 - ty) + (a01 * (1 - tx) + a11 * tx) * ty;
            };
            out[size_t(y) * size_t(w) + size_t(x)] =
                Premultiplied{mix(p00.r, p10.r, p01.r, p11.r), mix(p00.g, p10.g, p01.g, p11.g),
                              mix(p00.b, p10.b, p01.b, p11.b), mix(p00.a, p10.a, p01.a, p11.a)};
        }
    }
    return out;
}

// The pointer events a grab may ask for; any other bit makes the server refuse it.
constexpr long kPointerGrabMask = ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                                  PointerMotionMask | PointerMotionHintMask | Button1MotionMask | Button2MotionMask |
                                  Button3MotionMask | Button4MotionMask | Button5MotionMask | ButtonMotionMask |
                                  KeymapStateMask;
// The pointer in the coordinates of the root it is on, and the buttons and modifiers held;
// false when that root is not the default screen's (the rest is still answered).
bool QueryRoot(Display* display, Window& root, NVector2DT<int>& at, unsigned& mask)
{
    Window child = 0;
    int x = 0;
    int y = 0;
    int wx = 0;
    int wy = 0;
    bool const here = XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &mask);
    at = NVector2DT<int>(x, y);
    return here;
}
} // namespace

XcursorImage* NX11MakeCursorImage(NHeadlessCursor const& cursor, double scale)
{
    if (!std::isfinite(scale) || scale <= 0.0)
        return nullptr;
    NBitmap const& source = cursor.image;
    if (source.IsEmpty() || cursor.sizeInPoints.x < 1 || cursor.sizeInPoints.y < 1)
        return nullptr;
    double const wide = cursor.sizeInPoints.x * scale;
    double const high = cursor.sizeInPoints.y * scale;
    if (wide > kMaxCursorPixels + 0.5 || high > kMaxCursorPixels + 0.5)
        return nullptr;
    int const w = Rnd(wide);
    int const h = Rnd(high);
    if (w < 1 || h < 1)
        return nullptr;
    try
    {
        NBitmap copy;
        NColor const* pixels = source.GetPixels();
        if (pixels == nullptr)
        {
            copy.Duplicate(source);
            copy.MakeNonpalletized();
            pixels = copy.GetPixels();
        }
        if (pixels == nullptr)
            return nullptr;
        std::vector<Premultiplied> const sized = Resample(pixels, source.GetWidth(), source.GetHeight(), w, h);
        XcursorImage* const made = XcursorImageCreate(w, h);
        if (made == nullptr)
            return nullptr;
        for (int i = 0; i < w * h; ++i)
        {
            // Xcursor wants no channel above its alpha, which rounding could give.
            unsigned const a = unsigned(std::lround(sized[i].a));
            auto const channel = [a](double v) { return std::min(unsigned(std::lround(v)), a); };
            made->pixels[i] =
                XcursorPixel(a << 24 | channel(sized[i].r) << 16 | channel(sized[i].g) << 8 | channel(sized[i].b));
        }
        // The server refuses a hot spot outside the image; a style's may lie anywhere.
        made->xhot = XcursorDim(std::clamp(Rnd(cursor.hotSpot.x * scale), 0, w - 1));
        made->yhot = XcursorDim(std::clamp(Rnd(cursor.hotSpot.y * scale), 0, h - 1));
        return made;
    }
    catch (std::bad_alloc const&)
    {
        return nullptr;
    }
}

NX11Cursor::NX11Cursor(Display* display_, NHeadlessCursor const& image, double scale) : display(display_)
{
    XcursorImage* const made = NX11MakeCursorImage(image, scale);
    if (made == nullptr)
        return;
    {
        NX11ErrorTrap trap(display);
        cursor = XcursorImageLoadCursor(display, made);
        if (trap.SyncedErrors() != 0 && cursor != 0)
        {
            XFreeCursor(display, cursor);
            cursor = 0;
        }
    }
    XcursorImageDestroy(made);
    if (cursor != 0)
        source = kImage;
}

NX11Cursor::NX11Cursor(Display* display_, NHeadlessBackend::SystemCursor which, bool useTheme) : display(display_)
{
    Names const names = NamesOf(which);
    if (names.themeName == nullptr)
        return;
    NX11ErrorTrap trap(display);
    if (useTheme)
    {
        cursor = XcursorLibraryLoadCursor(display, names.themeName);
        if (cursor == 0)
            cursor = XcursorLibraryLoadCursor(display, names.legacyName);
        if (cursor != 0)
        {
            source = kTheme;
            return;
        }
    }
    cursor = XCreateFontCursor(display, names.fontShape);
    if (trap.SyncedErrors() != 0)
    {
        // A server without the cursor font: the window keeps its parent's cursor.
        if (cursor != 0)
            XFreeCursor(display, cursor);
        cursor = 0;
        return;
    }
    if (cursor != 0)
        source = kFont;
}

NX11Cursor::~NX11Cursor()
{
    if (cursor != 0)
        XFreeCursor(display, cursor);
}

NX11Cursor::Names NX11Cursor::NamesOf(NHeadlessBackend::SystemCursor which) noexcept
{
    // The cursor font has no closed hand; its four-way arrow is what X programs show for
    // grabbing.
    switch (which)
    {
    case NHeadlessBackend::kArrow: return {"default", "left_ptr", XC_left_ptr};
    case NHeadlessBackend::kCrosshair: return {"crosshair", "cross", XC_crosshair};
    case NHeadlessBackend::kIBeam: return {"text", "xterm", XC_xterm};
    case NHeadlessBackend::kPointingHand: return {"pointer", "hand2", XC_hand2};
    case NHeadlessBackend::kClosedHand: return {"grabbing", "closedhand", XC_fleur};
    case NHeadlessBackend::kResizeLeftRight: return {"ew-resize", "sb_h_double_arrow", XC_sb_h_double_arrow};
    case NHeadlessBackend::kResizeUpDown: return {"ns-resize", "sb_v_double_arrow", XC_sb_v_double_arrow};
    case NHeadlessBackend::kNoCursor: break;
    }
    return {nullptr, nullptr, 0};
}

NX11Pointer::NX11Pointer(Display* display_) : display(display_)
{
    // A window's first cursor comes on the input path.
    windows.reserve(16);
    // A one-pixel cursor whose mask shows nothing; the core protocol has it on every server.
    static char const clear[1] = {0};
    Pixmap const bits = XCreateBitmapFromData(display, DefaultRootWindow(display), clear, 1, 1);
    XColor black{};
    invisible = XCreatePixmapCursor(display, bits, bits, &black, &black, 0, 0);
    XFreePixmap(display, bits);
}

NX11Pointer::~NX11Pointer()
{
    ReleaseCapture();
    if (hideCount > 0)
    {
        hideCount = 0;
        for (Shows const& s : windows)
            Apply(s.window, s.cursor);
    }
    XFreeCursor(display, invisible);
    XFlush(display);
}

void NX11Pointer::Apply(Window window, ::Cursor shown)
{
    NX11ErrorTrap trap(display, !asynchronous);
    XDefineCursor(display, window, shown);
    if (!asynchronous)
        errors += trap.SyncedErrors();
}

void NX11Pointer::SetCursor(Window window, ::Cursor shown)
{
    for (Shows& s : windows)
        if (s.window == window)
        {
            if (s.cursor == shown)
                return;
            s.cursor = shown;
            if (hideCount == 0)
                Apply(window, shown);
            return;
        }
    windows.push_back(Shows{window, shown});
    Apply(window, hideCount > 0 ? invisible : shown);
}

void NX11Pointer::Forget(Window window)
{
    std::erase_if(windows, [window](Shows const& s) { return s.window == window; });
    if (captured == window)
        ReleaseCapture();
}

void NX11Pointer::Hide()
{
    if (hideCount++ == 0)
        for (Shows const& s : windows)
            Apply(s.window, invisible);
}

void NX11Pointer::Unhide()
{
    if (hideCount == 0)
        return;
    if (--hideCount == 0)
        for (Shows const& s : windows)
            Apply(s.window, s.cursor);
}

::Cursor NX11Pointer::Shown(Window window) const noexcept
{
    for (Shows const& s : windows)
        if (s.window == window)
            return hideCount > 0 ? invisible : s.cursor;
    return 0;
}

bool NX11Pointer::Hold()
{
    Window root = 0;
    NVector2DT<int> at;
    unsigned mask = 0;
    // The root it answers is the one the pointer is on, also on another screen.
    QueryRoot(display, root, at, mask);
    if (!locked)
    {
        locked = true;
        saved = at;
        savedRoot = root;
        Hide();
    }
    if (root == savedRoot && at == saved)
        return false;
    return Warp(savedRoot, saved);
}

bool NX11Pointer::WarpTo(NVector2DT<int> position)
{
    return Warp(DefaultRootWindow(display), position);
}

bool NX11Pointer::Warp(Window root, NVector2DT<int> position)
{
    NX11ErrorTrap trap(display, !asynchronous);
    unsigned long const serial = NextRequest(display);
    XWarpPointer(display, 0, root, 0, 0, 0, 0, position.x, position.y);
    if (!asynchronous && trap.SyncedErrors() != 0)
    {
        ++errors;
        return false;
    }
    // Out at once: motion the server makes before it runs the warp is undone by it.
    if (asynchronous)
        XFlush(display);
    warpSerial = serial;
    hasWarped = true;
    echoPending = true;
    echoRoot = root;
    echoAt = position;
    ++warps;
    return true;
}

void NX11Pointer::Release()
{
    if (!locked)
        return;
    locked = false;
    saved = NVector2DT<int>();
    savedRoot = 0;
    Unhide();
}

bool NX11Pointer::Filter(XEvent& event) noexcept
{
    if (event.type != MotionNotify || !hasWarped)
        return true;
    XMotionEvent const& m = event.xmotion;
    // Serials count requests: an event carries the number of the last request the server
    // had run when it made the event, so what the warp made carries the warp's own.
    long const sinceWarp = long(m.serial - warpSerial);
    if (sinceWarp < 0)
    {
        ++dropped;
        return false;
    }
    if (echoPending)
    {
        echoPending = false;
        // A warp that found the pointer already back makes no motion; then this is the
        // user's.
        if (sinceWarp == 0 && m.root == echoRoot && m.x_root == echoAt.x && m.y_root == echoAt.y)
        {
            ++dropped;
            return false;
        }
    }
    return true;
}

bool NX11Pointer::Capture(Window window)
{
    NX11ErrorTrap trap(display);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || trap.SyncedErrors() != 0)
    {
        ++errors;
        return false;
    }
    int const grabbed = XGrabPointer(display, window, False, unsigned(attributes.your_event_mask & kPointerGrabMask),
                                     GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime);
    if (trap.SyncedErrors() != 0)
    {
        ++errors;
        return false;
    }
    if (grabbed != GrabSuccess)
        return false;
    captured = window;
    pressGrab = false;
    return true;
}

void NX11Pointer::ReleaseCapture()
{
    if (captured == 0)
        return;
    captured = 0;
    // At once, also when asynchronous: another client may be waiting for the pointer.
    XUngrabPointer(display, CurrentTime);
    XFlush(display);
}

bool NX11QueryPointer(Display* display, NVector2DT<int>& position, unsigned* mask)
{
    Window root = 0;
    NVector2DT<int> at;
    unsigned state = 0;
    if (!QueryRoot(display, root, at, state))
        return false;
    position = at;
    if (mask != nullptr)
        *mask = state;
    return true;
}
