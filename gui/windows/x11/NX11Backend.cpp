#include "gui/windows/x11/NX11Backend.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include "gui/core/NControl.h"
#include "gui/windows/x11/NX11PointerPart.h"
#include "gui/windows/x11/NX11Properties.h"
#include "platform/layers/appkit/ZnRunLoop.h"
#include "system/module/NGlobals.h"

namespace
{
constexpr long kViewEvents = ExposureMask | StructureNotifyMask | FocusChangeMask | ButtonPressMask |
                             ButtonReleaseMask | PointerMotionMask | KeyPressMask | KeyReleaseMask | EnterWindowMask |
                             LeaveWindowMask;
constexpr int kMaxSide = 32767;
// The _MOTIF_WM_HINTS flag that says its decorations field is set.
constexpr long kMotifHintsDecorations = 1L << 1;

int Rnd(double v)
{
    return int(std::nearbyint(v));
}

bool IsInput(int type)
{
    switch (type)
    {
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case KeyPress:
    case KeyRelease:
    case EnterNotify:
    case LeaveNotify: return true;
    default: return false;
    }
}

std::string Utf8(NStringT<60> const& text)
{
    std::string out;
    int const n = text.GetLength();
    for (int i = 0; i < n; ++i)
    {
        uint32_t c = uint16_t(text[i]);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && uint16_t(text[i + 1]) >= 0xDC00 && uint16_t(text[i + 1]) < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (uint16_t(text[++i]) - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        if (c < 0x80)
            out += char(c);
        else if (c < 0x800)
            out += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        else if (c < 0x10000)
            out += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
        else
            out += {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)),
                    char(0x80 | (c & 0x3F))};
    }
    return out;
}

// WM_NAME is Latin-1 text; what it cannot hold becomes '?'.
std::string Latin1(NStringT<60> const& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        uint16_t const c = uint16_t(text[i]);
        out += c < 0x100 ? char(c) : '?';
    }
    return out;
}

// A channel mask's position and width (an 8-bit channel narrowed to it).
struct Channel
{
    int shift = 0;
    int bits = 0;
};
Channel ChannelOf(unsigned long mask)
{
    int const shift = mask != 0 ? std::countr_zero(mask) : 0;
    if (mask == 0 || shift >= 32)
        return {};
    return Channel{shift, std::min(8, std::popcount(mask))};
}
uint32_t Place(uint8_t v, Channel c)
{
    return c.bits == 0 ? 0u : (uint32_t(v) >> (8 - c.bits)) << c.shift;
}

// The rows of r (inside the surface) into an image whose first row is the surface's row
// firstRow, each pixel at its own column.
void ConvertRows(NBitmap const& surface, NRectT<int> r, NX11PixelFormat const& format, char* image, int firstRow,
                 int strideBytes) noexcept
{
    if (format.redMask == 0xFF0000 && format.greenMask == 0xFF00 && format.blueMask == 0xFF && strideBytes % 4 == 0 &&
        reinterpret_cast<uintptr_t>(image) % alignof(uint32_t) == 0)
    {
        // The common visual (BGRX in memory): one loop the compiler widens.
        for (int y = r.top; y <= r.bottom; ++y)
        {
            NColor const* s = &surface.GetPixels()[(long long)y * surface.GetWidth() + r.left];
            uint32_t* row = reinterpret_cast<uint32_t*>(image + (long long)(y - firstRow) * strideBytes) + r.left;
            int const n = r.right - r.left + 1;
            for (int i = 0; i < n; ++i)
                row[i] = uint32_t(s[i].r) << 16 | uint32_t(s[i].g) << 8 | uint32_t(s[i].b);
        }
        return;
    }
    Channel const red = ChannelOf(format.redMask);
    Channel const green = ChannelOf(format.greenMask);
    Channel const blue = ChannelOf(format.blueMask);
    for (int y = r.top; y <= r.bottom; ++y)
    {
        NColor const* s = &surface.GetPixels()[(long long)y * surface.GetWidth() + r.left];
        char* row = image + (long long)(y - firstRow) * strideBytes + (long long)r.left * 4;
        for (int x = r.left; x <= r.right; ++x, ++s, row += 4)
        {
            uint32_t const p = Place(s->r, red) | Place(s->g, green) | Place(s->b, blue);
            std::memcpy(row, &p, 4);
        }
    }
}

// The rows a strip holds: as many as fit kStripBytes, at least one, at most the window's.
constexpr long long kStripBytes = 256 * 1024;
int StripRows(int width, int height)
{
    return int(std::clamp(kStripBytes / (4LL * std::max(width, 1)), 1LL, (long long)std::max(height, 1)));
}
} // namespace

void NX11ConvertRect(NBitmap const& surface, NRectT<int> r, NX11PixelFormat const& format, char* image, int width,
                     int height, int strideBytes) noexcept
{
    if (image == nullptr || surface.GetPixels() == nullptr || strideBytes < width * 4)
        return;
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min({r.right, surface.GetWidth() - 1, width - 1});
    r.bottom = std::min({r.bottom, surface.GetHeight() - 1, height - 1});
    if (r.right < r.left || r.bottom < r.top)
        return;
    ConvertRows(surface, r, format, image, 0, strideBytes);
}

bool NX11SendsSurfaceAsIs(NX11PixelFormat const& format) noexcept
{
    // R, G, B, A bytes read as one little-endian word: red lowest. The fourth byte lands
    // in the pad of a depth-24 pixel.
    return std::endian::native == std::endian::little && format.redMask == 0xFF && format.greenMask == 0xFF00 &&
           format.blueMask == 0xFF0000;
}

struct NX11Backend::ViewWindow
{
    NHeadlessView* view = nullptr;
    Window window = None;
    // The embedding program's window whose destruction we watch; None when not embedded.
    Window parent = None;
    NVector2DT<int> size;
    // The strip the surface's rows are converted into, as wide as the window; null while
    // the surface goes to the server as it is.
    XImage* image = nullptr;
    int stripRows = 0;
    XShmSegmentInfo shm{};
    bool shmAttached = false;
    // A shared-memory frame the server has not yet said it read.
    bool shmPending = false;
    std::vector<char> pixels;
    NX11InputState input;
    // Where we last placed the panel, so the server's echo of it is no move.
    int placedX = INT_MIN;
    int placedY = INT_MIN;
    // The request of our last resize: a configuration the server made before it is old.
    unsigned long resizeSerial = 0;
    bool dropTarget = false;
    // What the window was last made: a pop-up (override-redirect) or a managed panel.
    bool kindApplied = false;
    bool appliedPopup = false;
};

// Hands the events to a part whose filter is no NX11EventFilter.
struct NX11Backend::PartFilter : NX11EventFilter
{
    explicit PartFilter(std::function<bool(XEvent&)> f) : filter(std::move(f)) {}
    bool Filter(XEvent& event) override { return filter(event); }
    std::function<bool(XEvent&)> filter;
};

NX11Backend::NX11Backend() = default;

NX11Backend& NX11Backend::Get()
{
    static NX11Backend backend;
    return backend;
}

NX11Backend::~NX11Backend()
{
    Stop();
}

void NX11Backend::Release() noexcept
{
    Get().Stop();
}

NX11Pointer* NX11Backend::GetPointer() const noexcept
{
    return ownPointer != nullptr ? &ownPointer->GetPointer() : nullptr;
}

NVector2DT<double> NX11Backend::ScreenPoint(NVector2DT<int> pixel) const noexcept
{
    double const s = Scale();
    return NVector2DT<double>((pixel.x + 0.5) / s, (screenHeight - pixel.y - 0.5) / s);
}

NVector2DT<int> NX11Backend::ScreenPixel(NVector2DT<double> p) const noexcept
{
    double const s = Scale();
    auto const pixel = [](double v) { return std::isnan(v) ? 0 : int(std::clamp(std::floor(v), -1e9, 1e9)); };
    return NVector2DT<int>(pixel(s * p.x), screenHeight - 1 - pixel(s * p.y));
}

bool NX11Backend::Start(char const* displayName, NX11Presentation how)
{
    if (display != nullptr)
        return true;
    reason.clear();
    NX11Display* const opened = NX11Display::Open(displayName, reason);
    if (opened == nullptr)
        return false;
    display.reset(opened);
    Display* const x = display->Get();
    visual = DefaultVisual(x, display->Screen());
    depth = DefaultDepth(x, display->Screen());
    int bitsPerPixel = 0;
    int formats = 0;
    if (XPixmapFormatValues* const list = XListPixmapFormats(x, &formats))
    {
        for (int i = 0; i < formats; ++i)
            if (list[i].depth == depth)
                bitsPerPixel = list[i].bits_per_pixel;
        XFree(list);
    }
    if (visual == nullptr || visual->c_class != TrueColor || bitsPerPixel != 32)
    {
        // The conversion writes 32-bit TrueColor pixels only.
        reason = "the X screen's default visual is not TrueColor with 32-bit pixels";
        display.reset();
        return false;
    }
    format = NX11PixelFormat{visual->red_mask, visual->green_mask, visual->blue_mask};
    presentation = how;
    int major = 0;
    int minor = 0;
    Bool sharedPixmaps = False;
    // Shared memory holds the server's byte order; ours must be the same.
    bool const sameOrder = (ImageByteOrder(x) == LSBFirst) == (std::endian::native == std::endian::little);
    shmOffered = XShmQueryVersion(x, &major, &minor, &sharedPixmaps) != 0 && sameOrder;
    shmUsable = shmOffered && how == NX11Presentation::kBest;
    shmCompletionType = shmOffered ? XShmGetEventBase(x) + ShmCompletion : -1;
    gc = XCreateGC(x, display->Root(), 0, nullptr);
    wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    sourceId = zn::appkit::ZnRunLoopAddSource(ConnectionNumber(x), &PumpSource, this);
    wakeSourceId = wakeFd >= 0 ? zn::appkit::ZnRunLoopAddSource(wakeFd, &WakeSource, this) : 0;
    if (sourceId == 0 || wakeSourceId == 0)
    {
        reason = "the main run loop has no free source for the X connection";
        Stop();
        return false;
    }
    windows.reserve(16);
    filters.reserve(8);
    FillScreens();
    keymap.Load(x);
    // Xlib speaks XKB with the server, which then tells it of a changed map with XKB's
    // notifications instead of MappingNotify: they are asked for by name.
    int xkbError = 0;
    int xkbMajor = XkbMajorVersion;
    int xkbMinor = XkbMinorVersion;
    xkbEventType = -1;
    if (XkbQueryExtension(x, nullptr, &xkbEventType, &xkbError, &xkbMajor, &xkbMinor))
    {
        XkbSelectEventDetails(x, XkbUseCoreKbd, XkbMapNotify, XkbKeySymsMask, XkbKeySymsMask);
        XkbSelectEventDetails(x, XkbUseCoreKbd, XkbNewKeyboardNotify, XkbNKN_KeycodesMask, XkbNKN_KeycodesMask);
    }
    else
        xkbEventType = -1;
    // The pointer's filter first: a warp's motion must not reach the translation.
    ownPointer = std::make_unique<NX11PointerPart>(*this, x);
    pointerPart = ownPointer.get();
    AddFilter(ownPointer.get());
    clipboard = std::make_unique<NX11Clipboard>(x);
    clipboardFilter = std::make_unique<PartFilter>([this](XEvent& e) { return clipboard->Filter(e); });
    AddFilter(clipboardFilter.get());
    drop = std::make_unique<NX11Drop>(x, 2000, clipboard.get());
    dropFilter = std::make_unique<PartFilter>([this](XEvent& e) { return drop->Filter(e); });
    AddFilter(dropFilter.get());
    NHeadlessBackend::Get().display = this;
    // Library unload (the globals' Destroy) closes the connection.
    NGetGlobals().AddWindowReleaseHook(&Release, true);
    return true;
}

void NX11Backend::Stop()
{
    if (NHeadlessBackend::Get().display == this)
        NHeadlessBackend::Get().display = nullptr;
    if (sourceId != 0)
        zn::appkit::ZnRunLoopRemoveSource(sourceId);
    if (wakeSourceId != 0)
        zn::appkit::ZnRunLoopRemoveSource(wakeSourceId);
    sourceId = wakeSourceId = 0;
    if (wakeFd >= 0)
        ::close(wakeFd);
    wakeFd = -1;
    if (display == nullptr)
        return;
    NGetGlobals().RemoveWindowReleaseHook(&Release);
    filters.clear();
    // Before the windows: each part forgets them (a drop target's mark, a window's cursor
    // and the capture) while they exist.
    drop.reset();
    dropFilter.reset();
    pointerPart = nullptr;
    ownPointer.reset();
    clipboard.reset();
    clipboardFilter.reset();
    {
        NX11ErrorTrap trap(*display);
        for (auto& v : windows)
        {
            FreeImage(*v);
            if (v->parent != None)
                XSelectInput(display->Get(), v->parent, NoEventMask);
            if (v->window != None)
                XDestroyWindow(display->Get(), v->window);
        }
    }
    windows.clear();
    // The connection's grabs end with it.
    pointerGrab = keyboardGrab = None;
    if (gc != nullptr)
        XFreeGC(display->Get(), gc);
    gc = nullptr;
    shmOffered = shmUsable = false;
    display.reset();
}

void NX11Backend::FillScreens()
{
    Display* const x = display->Get();
    screenWidth = DisplayWidth(x, display->Screen());
    screenHeight = DisplayHeight(x, display->Screen());
    // Without high-DPI support a window is drawn at one pixel per point, and nothing on X
    // scales it up as a system compositor would: the screen's points are then its pixels,
    // so the pointer, the records and the window's pixels agree.
    screenScale = NWindowSwitches::EnableHDPI != 0 ? display->ResourceScale() : 1.0;
    double const s = screenScale;
    NPointFrame const frame{0, 0, screenWidth / s, screenHeight / s};
    NPointFrame visible = frame;
    // The work area is the window manager's word: four cardinals, kept only when they lie
    // on the screen.
    NX11WindowProperty const area(x, display->Root(), display->atoms().netWorkArea, 4, XA_CARDINAL);
    if (long const* const v = area.Longs(XA_CARDINAL, 4))
    {
        if (v[0] >= 0 && v[1] >= 0 && v[2] > 0 && v[3] > 0 && v[0] + v[2] <= screenWidth && v[1] + v[3] <= screenHeight)
            visible = NPointFrame{v[0] / s, (screenHeight - (v[1] + v[3])) / s, v[2] / s, v[3] / s};
    }
    NHeadlessScreen screen;
    screen.frame = frame;
    screen.visibleFrame = visible;
    screen.backingScale = s;
    NHeadlessBackend& b = NHeadlessBackend::Get();
    b.screens.assign(1, screen);
    b.mainScreen = 0;
    b.hasScreenList = true;
}

double NX11Backend::Scale() const
{
    return screenScale;
}

NVector2DT<int> NX11Backend::PixelSize(NHeadlessView const& view)
{
    NVector2DT<int> s = view.control != nullptr ? view.control->GetEffectiveSize()
                                                : NVector2DT<int>(int(view.frameWidth), int(view.frameHeight));
    return NVector2DT<int>(std::clamp(s.x, 1, kMaxSide), std::clamp(s.y, 1, kMaxSide));
}

NX11Backend::ViewWindow* NX11Backend::Find(NHeadlessView const& view) const
{
    for (auto const& v : windows)
        if (v->view == &view)
            return v.get();
    return nullptr;
}

NX11Backend::ViewWindow* NX11Backend::FindWindow(Window w) const
{
    if (w == None)
        return nullptr;
    for (auto const& v : windows)
        if (v->window == w)
            return v.get();
    return nullptr;
}

NHeadlessPanel* NX11Backend::PanelOf(Window w) const
{
    ViewWindow const* const v = FindWindow(w);
    return v != nullptr && v->view != nullptr && v->view->window != nullptr && v->view->window->contentView == v->view
               ? v->view->window
               : nullptr;
}

Window NX11Backend::WindowOf(NHeadlessView const& view) const
{
    ViewWindow const* const v = Find(view);
    return v != nullptr ? v->window : None;
}

NHeadlessView* NX11Backend::ViewOf(Window window) const
{
    ViewWindow const* const v = FindWindow(window);
    return v != nullptr ? v->view : nullptr;
}

void NX11Backend::AddFilter(NX11EventFilter* filter)
{
    if (filter != nullptr && std::find(filters.begin(), filters.end(), filter) == filters.end())
        filters.push_back(filter);
}

void NX11Backend::RemoveFilter(NX11EventFilter* filter)
{
    filters.erase(std::remove(filters.begin(), filters.end(), filter), filters.end());
}

// --- views ---

void NX11Backend::ViewMade(NHeadlessView& view)
{
    auto v = std::make_unique<ViewWindow>();
    v->view = &view;
    NVector2DT<int> const size = PixelSize(view);
    XSetWindowAttributes a{};
    // No background: the server leaves exposed areas for our presentation to fill.
    a.background_pixmap = None;
    a.bit_gravity = NorthWestGravity;
    a.event_mask = kViewEvents;
    {
        NX11ErrorTrap trap(*display);
        // Unparented views wait under the root window, unmapped.
        v->window = XCreateWindow(display->Get(), display->Root(), 0, 0, unsigned(size.x), unsigned(size.y), 0, depth,
                                  InputOutput, visual, CWBackPixmap | CWBitGravity | CWEventMask, &a);
        trap.Sync();
        if (trap.Errors() != 0)
            v->window = None;
    }
    v->size = size;
    if (v->window != None)
        MakeImage(*v, size.x, size.y);
    windows.push_back(std::move(v));
    if (view.acceptsFiles)
        ViewAcceptsFiles(view);
    Wake();
}

void NX11Backend::ViewAcceptsFiles(NHeadlessView& view)
{
    ViewWindow* const v = Find(view);
    if (v == nullptr || v->window == None || view.control == nullptr || drop == nullptr)
        return;
    drop->AddTarget(v->window, *view.control);
    v->dropTarget = true;
}

void NX11Backend::ViewDestroyed(NHeadlessView& view)
{
    auto const it = std::find_if(windows.begin(), windows.end(), [&](auto const& v) { return v->view == &view; });
    if (it == windows.end())
        return;
    ViewWindow& v = **it;
    if (v.window != None)
    {
        if (v.dropTarget && drop != nullptr)
            drop->RemoveTarget(v.window);
        if (pointerPart != nullptr)
            pointerPart->ViewDestroyed(view);
    }
    {
        // The embedding program may have destroyed its window, and ours with it, first.
        NX11ErrorTrap trap(*display);
        FreeImage(v);
        if (v.parent != None)
            XSelectInput(display->Get(), v.parent, NoEventMask);
        if (v.window != None)
            XDestroyWindow(display->Get(), v.window);
    }
    Window const gone = v.window;
    windows.erase(it);
    // The server ends a grab whose window goes; another pop-up still shown takes it.
    if (gone != None && (gone == pointerGrab || gone == keyboardGrab))
    {
        if (gone == pointerGrab)
            pointerGrab = None;
        if (gone == keyboardGrab)
            keyboardGrab = None;
        UpdateGrabs();
    }
    Wake();
}

void NX11Backend::ViewResized(NHeadlessView& view)
{
    if (ViewWindow* const v = Find(view))
        SizeWindow(*v, PixelSize(view));
    Wake();
}

void NX11Backend::SizeWindow(ViewWindow& v, NVector2DT<int> size)
{
    size = NVector2DT<int>(std::clamp(size.x, 1, kMaxSide), std::clamp(size.y, 1, kMaxSide));
    if (size == v.size && (v.image != nullptr || NX11SendsSurfaceAsIs(format)))
        return;
    if (v.window != None && size != v.size)
    {
        NX11ErrorTrap trap(*display);
        v.resizeSerial = NextRequest(display->Get());
        XResizeWindow(display->Get(), v.window, unsigned(size.x), unsigned(size.y));
    }
    v.size = size;
    if (v.window != None)
        MakeImage(v, size.x, size.y);
}

void NX11Backend::ViewSuperviewChanged(NHeadlessView& view)
{
    ViewWindow* const v = Find(view);
    if (v == nullptr || v->window == None)
        return;
    Display* const x = display->Get();
    Window const parent = Window(reinterpret_cast<uintptr_t>(view.superview));
    NX11ErrorTrap trap(*display);
    if (v->parent != None)
        XSelectInput(x, v->parent, NoEventMask);
    v->parent = None;
    if (parent != None)
    {
        // Another program's window: we watch for its end. Our own windows keep their mask.
        bool const ours = FindWindow(parent) != nullptr;
        if (!ours)
            XSelectInput(x, parent, StructureNotifyMask);
        XReparentWindow(x, v->window, parent, 0, 0);
        XMapWindow(x, v->window);
        trap.Sync();
        if (trap.Errors() == 0)
            v->parent = ours ? None : parent;
        PlaceOrigin(*v);
    }
    else
    {
        XUnmapWindow(x, v->window);
        XReparentWindow(x, v->window, display->Root(), 0, 0);
    }
}

// --- presentation ---

void NX11Backend::FreeImage(ViewWindow& v)
{
    v.pixels = std::vector<char>();
    if (v.image == nullptr)
        return;
    if (v.shmAttached)
    {
        XShmDetach(display->Get(), &v.shm);
        XSync(display->Get(), False);
        shmdt(v.shm.shmaddr);
        v.shmAttached = false;
        v.shmPending = false;
    }
    // The image's memory is ours (the segment or the vector), not Xlib's to free.
    v.image->data = nullptr;
    XDestroyImage(v.image);
    v.image = nullptr;
    v.stripRows = 0;
    v.shm = XShmSegmentInfo{};
}

void NX11Backend::MakeImage(ViewWindow& v, int width, int height)
{
    FreeImage(v);
    if (NX11SendsSurfaceAsIs(format))
        return;
    // A strip, reused for every band of rows: the surface stays the window's only full-size
    // picture.
    height = StripRows(width, height);
    v.stripRows = height;
    Display* const x = display->Get();
    if (shmUsable)
    {
        XImage* const image =
            XShmCreateImage(x, visual, unsigned(depth), ZPixmap, nullptr, &v.shm, unsigned(width), unsigned(height));
        if (image != nullptr)
        {
            size_t const bytes = size_t(image->bytes_per_line) * size_t(height);
            v.shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
            void* const address = v.shm.shmid >= 0 ? shmat(v.shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
            bool attached = false;
            if (address != reinterpret_cast<void*>(-1))
            {
                v.shm.shmaddr = image->data = static_cast<char*>(address);
                v.shm.readOnly = False;
                NX11ErrorTrap trap(*display);
                XShmAttach(x, &v.shm);
                trap.Sync();
                attached = trap.Errors() == 0;
            }
            if (v.shm.shmid >= 0)
                // Gone once both sides detach; a crash leaves no segment behind.
                shmctl(v.shm.shmid, IPC_RMID, nullptr);
            if (attached)
            {
                v.image = image;
                v.shmAttached = true;
                return;
            }
            // A server that cannot reach our memory (another host): XPutImage from now on.
            if (address != reinterpret_cast<void*>(-1))
                shmdt(address);
            image->data = nullptr;
            XDestroyImage(image);
            v.shm = XShmSegmentInfo{};
            shmUsable = false;
        }
        else
            shmUsable = false;
    }
    XImage* const image =
        XCreateImage(x, visual, unsigned(depth), ZPixmap, 0, nullptr, unsigned(width), unsigned(height), 32, 0);
    if (image == nullptr)
        return;
    // The converted rows are 32-bit values in our own order; Xlib swaps them when the
    // server's differs.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    v.pixels.assign(size_t(image->bytes_per_line) * size_t(height), 0);
    image->data = v.pixels.data();
    v.image = image;
}

void NX11Backend::ViewPresented(NHeadlessView& view, NRectT<int> const& presented)
{
    ViewWindow* const v = Find(view);
    if (v == nullptr || v->window == None)
        return;
    NBitmap const& surface = view.surface;
    NVector2DT<int> const size = surface.GetSize();
    if (size.x < 1 || size.y < 1 || surface.GetPixels() == nullptr)
        return;
    // A resize shows up here first when the control's size changed without the frame's.
    SizeWindow(*v, size);
    bool const asIs = NX11SendsSurfaceAsIs(format);
    if (!asIs && v->image == nullptr)
        return;
    NRectT<int> r = presented;
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min({r.right, size.x - 1, v->size.x - 1});
    r.bottom = std::min({r.bottom, size.y - 1, v->size.y - 1});
    if (r.right < r.left || r.bottom < r.top)
        return;
    unsigned const w = unsigned(r.right - r.left + 1);
    // A panel's window is ours: no round trip, and an error (someone destroyed it) is
    // recorded by the pump. An embedded view's window goes whenever the embedding program
    // destroys its own, so its frames wait for the server's answer: an error must not reach
    // a reader outside our traps, where the default handler would end the process.
    bool const foreign = v->parent != None;
    NX11ErrorTrap trap(*display, foreign);
    if (asIs)
    {
        // The server's pixels are the surface's bytes: Xlib sends them from where they are.
        XImage whole{};
        whole.width = size.x;
        whole.height = size.y;
        whole.format = ZPixmap;
        whole.data = reinterpret_cast<char*>(const_cast<NColor*>(surface.GetPixels()));
        whole.byte_order = LSBFirst;
        whole.bitmap_unit = 32;
        whole.bitmap_bit_order = LSBFirst;
        whole.bitmap_pad = 32;
        whole.depth = depth;
        whole.bytes_per_line = size.x * 4;
        whole.bits_per_pixel = 32;
        whole.red_mask = format.redMask;
        whole.green_mask = format.greenMask;
        whole.blue_mask = format.blueMask;
        if (XInitImage(&whole) != 0)
            XPutImage(display->Get(), v->window, gc, &whole, r.left, r.top, r.left, r.top, w,
                      unsigned(r.bottom - r.top + 1));
    }
    else
    {
        // Band by band through the strip. Plain XPutImage has copied a band out when it
        // returns; the shared segment is read by the server later, so a band waits until the
        // server has read the one before (frames far enough apart find the completion pumped).
        for (int y = r.top; y <= r.bottom; y += v->stripRows)
        {
            int const rows = std::min(v->stripRows, r.bottom - y + 1);
            if (v->shmPending)
            {
                XSync(display->Get(), False);
                v->shmPending = false;
            }
            ConvertRows(surface, NRectT<int>(r.left, y, r.right, y + rows - 1), format, v->image->data, y,
                        v->image->bytes_per_line);
            if (v->shmAttached)
            {
                XShmPutImage(display->Get(), v->window, gc, v->image, r.left, 0, r.left, y, w, unsigned(rows), True);
                v->shmPending = true;
            }
            else
                XPutImage(display->Get(), v->window, gc, v->image, r.left, 0, r.left, y, w, unsigned(rows));
        }
    }
    if (foreign)
    {
        trap.Sync();
        if (trap.Errors() != 0 && (trap.LastCode() == BadWindow || trap.LastCode() == BadDrawable))
            v->window = None;
    }
    // A panel's frame is not flushed here: Xlib's flush also reads what the server sent,
    // and reading allocates (in libxcb). The pump, woken at once, flushes and reads.
    Wake(true);
}

// --- panels ---

void NX11Backend::PlacePanel(NHeadlessPanel& panel, ViewWindow& v)
{
    if (v.window == None)
        return;
    double const s = Scale();
    // The frame is in points, y upwards from the main screen's bottom row B.
    int const B = int(screenHeight / s - 1);
    int const px = Rnd(panel.frame.x * s);
    int const py = Rnd((B + 1 - (panel.frame.y + panel.frame.height)) * s);
    NVector2DT<int> const size = PixelSize(*v.view);
    NX11ErrorTrap trap(*display);
    v.resizeSerial = NextRequest(display->Get());
    XMoveResizeWindow(display->Get(), v.window, px, py, unsigned(size.x), unsigned(size.y));
    if (!panel.popup)
    {
        XSizeHints hints{};
        hints.flags = USPosition | USSize | PPosition | PSize;
        hints.x = px;
        hints.y = py;
        hints.width = size.x;
        hints.height = size.y;
        XSetWMNormalHints(display->Get(), v.window, &hints);
    }
    v.placedX = px;
    v.placedY = py;
    if (size != v.size)
    {
        v.size = size;
        MakeImage(v, size.x, size.y);
    }
}

void NX11Backend::ApplyKind(NHeadlessPanel& panel, ViewWindow& v)
{
    if (v.window == None || (v.kindApplied && v.appliedPopup == panel.popup))
        return;
    Display* const x = display->Get();
    NX11Display::Atoms const& atoms = display->atoms();
    NX11ErrorTrap trap(*display);
    // Changed while the window is unmapped (made, or hidden before this showing): the
    // window manager reads it as the window is mapped.
    XSetWindowAttributes a{};
    a.override_redirect = panel.popup ? True : False;
    XChangeWindowAttributes(x, v.window, CWOverrideRedirect, &a);
    if (panel.popup)
    {
        // Outside the window manager's care: typed for compositors and tools, which may
        // shade or animate a menu as one.
        Atom const type = atoms.netWmWindowTypePopupMenu;
        XChangeProperty(x, v.window, atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char const*>(&type), 1);
    }
    else
    {
        if (v.kindApplied)
            XDeleteProperty(x, v.window, atoms.netWmWindowType);
        Atom protocols[1] = {atoms.wmDeleteWindow};
        XSetWMProtocols(x, v.window, protocols, 1);
        // The panel takes the keyboard focus when the window manager or we give it.
        XWMHints hints{};
        hints.flags = InputHint | StateHint;
        hints.input = True;
        hints.initial_state = NormalState;
        XSetWMHints(x, v.window, &hints);
        if (panel.borderless)
        {
            // The control tree draws the caption, borders and caption buttons, and drags
            // the window by its caption: no title bar nor frame of the window manager's
            // (the Motif hints' decorations, which window managers read, set to none; its
            // functions, moving and closing among them, stay).
            long motif[5] = {kMotifHintsDecorations, 0, 0, 0, 0};
            XChangeProperty(x, v.window, atoms.motifWmHints, atoms.motifWmHints, 32, PropModeReplace,
                            reinterpret_cast<unsigned char const*>(motif), 5);
        }
        // Transient for the embedding program's window when an editor is embedded, else
        // for the root (a panel of the whole application).
        Window owner = display->Root();
        for (auto const& other : windows)
            if (other->parent != None)
            {
                owner = other->parent;
                break;
            }
        XSetTransientForHint(x, v.window, owner);
    }
    v.kindApplied = true;
    v.appliedPopup = panel.popup;
}

void NX11Backend::PanelMade(NHeadlessPanel& panel)
{
    ViewWindow* const v = panel.contentView != nullptr ? Find(*panel.contentView) : nullptr;
    if (v == nullptr || v->window == None)
        return;
    ApplyKind(panel, *v);
    PanelTitleChanged(panel);
    PlacePanel(panel, *v);
    Wake();
}

void NX11Backend::PanelDestroyed(NHeadlessPanel& panel)
{
    ViewWindow* const v = panel.contentView != nullptr ? Find(*panel.contentView) : nullptr;
    if (v == nullptr || v->window == None)
        return;
    {
        NX11ErrorTrap trap(*display);
        XUnmapWindow(display->Get(), v->window);
    }
    UpdateGrabs(&panel);
}

void NX11Backend::PanelVisibilityChanged(NHeadlessPanel& panel)
{
    ViewWindow* const v = panel.contentView != nullptr ? Find(*panel.contentView) : nullptr;
    if (v == nullptr || v->window == None)
        return;
    if (panel.visible)
    {
        ApplyKind(panel, *v);
        PlacePanel(panel, *v);
        NX11ErrorTrap trap(*display);
        XMapRaised(display->Get(), v->window);
    }
    else
    {
        NX11ErrorTrap trap(*display);
        XUnmapWindow(display->Get(), v->window);
    }
    // After the map: a grab needs a viewable window, and the server runs requests in order.
    UpdateGrabs();
    Wake();
}

void NX11Backend::UpdateGrabs(NHeadlessPanel const* going)
{
    if (display == nullptr)
        return;
    // The pointer goes to the pop-up shown last, the keys to the key pop-up.
    Window wantPointer = None;
    Window wantKeys = None;
    uint64_t top = 0;
    for (NHeadlessPanel const* p : NHeadlessBackend::Get().panels)
    {
        if (p == going || !p->popup || !p->visible || p->contentView == nullptr)
            continue;
        ViewWindow const* const v = Find(*p->contentView);
        if (v == nullptr || v->window == None)
            continue;
        if (wantPointer == None || p->raised > top)
        {
            wantPointer = v->window;
            top = p->raised;
        }
        if (p->key)
            wantKeys = v->window;
    }
    Display* const x = display->Get();
    // A capture holds the pointer for its own window meanwhile; its end hands it back. The
    // server's grab of a press taken as the capture ends with the last button, also when the
    // control tree keeps its capture after the release.
    NX11Pointer const* const pointer = pointerPart != nullptr && pointerPart == ownPointer.get()
                                           ? &ownPointer->GetPointer()
                                           : nullptr;
    bool const captured = pointer != nullptr && pointer->GetCaptureWindow() != None &&
                          !(pointer->IsPressGrab() && NHeadlessBackend::Get().pressedButtons == 0);
    bool const pointerChanges = !captured && wantPointer != pointerGrab;
    if (!pointerChanges && wantKeys == keyboardGrab)
        return;
    if (pointerChanges)
    {
        NX11ErrorTrap trap(*display);
        if (wantPointer != None)
        {
            // Owner events: our other windows hear the pointer as ever (a press there
            // closes the pop-up as it would without the grab); a press anywhere else comes
            // to the pop-up, outside its view, and closes it.
            int const grabbed = XGrabPointer(x, wantPointer, True,
                                             ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                                                 LeaveWindowMask,
                                             GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
            pointerGrab = grabbed == GrabSuccess && trap.SyncedErrors() == 0 ? wantPointer : None;
        }
        else
        {
            XUngrabPointer(x, CurrentTime);
            pointerGrab = None;
        }
    }
    if (wantKeys != keyboardGrab)
    {
        NX11ErrorTrap trap(*display);
        if (wantKeys != None)
        {
            // Every key comes to the key pop-up, wherever the focus goes meanwhile.
            int const grabbed = XGrabKeyboard(x, wantKeys, False, GrabModeAsync, GrabModeAsync, CurrentTime);
            keyboardGrab = grabbed == GrabSuccess && trap.SyncedErrors() == 0 ? wantKeys : None;
        }
        else
        {
            XUngrabKeyboard(x, CurrentTime);
            keyboardGrab = None;
        }
    }
    // The ungrabs wait for no answer: out at once, another client may wait for the pointer.
    XFlush(x);
    // The grabs' round trips may have read events (the release of the press that opened the
    // pop-up) into Xlib's queue, where the run loop's poll cannot see them.
    Wake();
}

void NX11Backend::PanelFrameChanged(NHeadlessPanel& panel)
{
    if (fromServer)
        return;
    if (ViewWindow* const v = panel.contentView != nullptr ? Find(*panel.contentView) : nullptr)
        PlacePanel(panel, *v);
    Wake();
}

void NX11Backend::PanelTitleChanged(NHeadlessPanel& panel)
{
    ViewWindow* const v = panel.contentView != nullptr ? Find(*panel.contentView) : nullptr;
    if (v == nullptr || v->window == None)
        return;
    Display* const x = display->Get();
    std::string const utf8 = Utf8(panel.title);
    std::string const latin1 = Latin1(panel.title);
    NX11ErrorTrap trap(*display);
    XChangeProperty(x, v->window, display->atoms().netWmName, display->atoms().utf8String, 8, PropModeReplace,
                    reinterpret_cast<unsigned char const*>(utf8.data()), int(utf8.size()));
    XChangeProperty(x, v->window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<unsigned char const*>(latin1.data()), int(latin1.size()));
}

void NX11Backend::PanelKeyChanged(NHeadlessPanel& panel)
{
    // A key pop-up holds the keyboard grab as well as the focus: the keys stay with it while
    // the window manager or another program moves the focus.
    UpdateGrabs();
    if (fromServer || !panel.key || !panel.visible)
        return;
    ViewWindow* const v = panel.contentView != nullptr ? Find(*panel.contentView) : nullptr;
    if (v == nullptr || v->window == None)
        return;
    // Under a window manager the panel may not be viewable yet; the error is only recorded.
    {
        NX11ErrorTrap trap(*display);
        XSetInputFocus(display->Get(), v->window, RevertToParent, CurrentTime);
    }
    // The trap's round trip may have read events into Xlib's queue.
    Wake();
}

// --- pointer ---

void NX11Backend::ViewCursorChanged(NHeadlessView& view)
{
    if (pointerPart != nullptr)
        pointerPart->ViewCursorChanged(view);
}

void NX11Backend::CursorHideCountChanged(int count)
{
    if (pointerPart != nullptr)
        pointerPart->CursorHideCountChanged(count);
}

void NX11Backend::PointerWarped(NVector2DT<double> p)
{
    // The event being handled no longer says where the pointer is: the warp does.
    if (NHeadlessBackend& b = NHeadlessBackend::Get(); b.eventPixelKnown)
        b.eventPixel = ScreenPixel(p);
    if (pointerPart != nullptr)
    {
        pointerPart->PointerWarped(p);
        return;
    }
    NVector2DT<int> const at = ScreenPixel(p);
    NX11ErrorTrap trap(*display);
    XWarpPointer(display->Get(), None, display->Root(), 0, 0, 0, 0, at.x, at.y);
}

bool NX11Backend::QueryPointer(NVector2DT<double>& points, NVector2DT<int>& pixels)
{
    if (display == nullptr)
        return false;
    // While an event is handled, the pointer is where that event says; a round trip
    // would allocate (in libxcb) on the input path.
    if (NHeadlessBackend const& b = NHeadlessBackend::Get(); b.eventPixelKnown)
        pixels = b.eventPixel;
    else if (!NX11QueryPointer(display->Get(), pixels))
        return false;
    points = ScreenPoint(pixels);
    return true;
}

void NX11Backend::CursorDestroyed(NHeadlessCursor const& cursor)
{
    if (pointerPart != nullptr)
        pointerPart->CursorDestroyed(cursor);
}

void NX11Backend::CaptureChanged(NHeadlessView* view, bool on)
{
    if (pointerPart != nullptr)
        pointerPart->CaptureChanged(view, on);
    else
    {
        ViewWindow* const v = view != nullptr ? Find(*view) : nullptr;
        NX11ErrorTrap trap(*display);
        if (on && v != nullptr && v->window != None)
            XGrabPointer(display->Get(), v->window, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                         GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        else if (!on)
            XUngrabPointer(display->Get(), CurrentTime);
    }
    // A capture's grab takes the place of a pop-up's, and its end (an ungrab) ends that
    // too: a pop-up still shown takes the pointer again.
    pointerGrab = None;
    if (!on)
        UpdateGrabs();
}

// --- the pump ---

void NX11Backend::Wake(bool always)
{
    // Events a trap's sync read sit in Xlib's queue, where the run loop's poll cannot see
    // them, and requests wait in its buffer: the wake descriptor brings the pump round.
    if (display != nullptr && wakeFd >= 0 && (always || XQLength(display->Get()) > 0))
    {
        uint64_t const one = 1;
        [[maybe_unused]] ssize_t const written = ::write(wakeFd, &one, sizeof one);
    }
}

void NX11Backend::PumpSource(void* context)
{
    static_cast<NX11Backend*>(context)->Pump();
}

void NX11Backend::WakeSource(void* context)
{
    auto* const self = static_cast<NX11Backend*>(context);
    uint64_t count = 0;
    [[maybe_unused]] ssize_t const got = ::read(self->wakeFd, &count, sizeof count);
    self->Pump();
}

void NX11Backend::Pump()
{
    bool exposed = false;
    while (display != nullptr)
    {
        XEvent event;
        {
            // Reading delivers the errors of earlier unsynced requests: ours to record.
            NX11ErrorTrap trap(*display, false);
            if (XPending(display->Get()) <= 0)
                break;
            XNextEvent(display->Get(), &event);
        }
        exposed = exposed || event.type == Expose;
        Dispatch(event);
    }
    if (exposed)
        NHeadlessBackend::Get().DisplayAll();
    // A grab another client held when a pop-up showed is tried again: its release sent our
    // windows its crossings, which brought the pump here. Nothing to do, nothing is sent.
    UpdateGrabs();
}

void NX11Backend::Dispatch(XEvent& event)
{
    if (display == nullptr)
        return;
    bool taken = false;
    // A filter may remove itself (or another) while it runs.
    for (size_t i = 0; i < filters.size() && !taken; ++i)
        taken = filters[i]->Filter(event);
    if (!taken)
        Handle(event);
}

void NX11Backend::Handle(XEvent& event)
{
    Display* const x = display->Get();
    if (event.type == xkbEventType && xkbEventType >= 0)
    {
        int const kind = reinterpret_cast<XkbAnyEvent const&>(event).xkb_type;
        if (kind == XkbMapNotify || kind == XkbNewKeyboardNotify)
            keymap.Load(x);
        return;
    }
    if (event.type == shmCompletionType)
    {
        XShmCompletionEvent done;
        std::memcpy(&done, &event, sizeof done);
        if (ViewWindow* const v = FindWindow(done.drawable))
            v->shmPending = false;
        return;
    }
    switch (event.type)
    {
    case Expose:
    {
        ViewWindow* const v = FindWindow(event.xexpose.window);
        if (v == nullptr || v->view == nullptr)
            return;
        // Device pixels, y downwards, into the view's points, y upwards.
        double const s = Scale();
        XExposeEvent const& e = event.xexpose;
        double const heightPoints = v->size.y / s;
        v->view->SetNeedsDisplayInRect(
            NPointFrame{e.x / s, heightPoints - (e.y + e.height) / s, e.width / s, e.height / s});
        return;
    }
    case ConfigureNotify: Configured(event.xconfigure); return;
    case FocusIn:
    case FocusOut:
    {
        // While a pop-up holds the keyboard the keys are its own wherever the focus goes
        // (a window manager giving it back to a window after an earlier pop-up): the pop-up
        // stays the key window.
        NHeadlessPanel* const panel = PanelOf(event.xfocus.window);
        if (panel == nullptr || event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab ||
            event.xfocus.detail == NotifyPointer || keyboardGrab != None)
            return;
        fromServer = true;
        if (event.type == FocusIn)
            panel->MakeKey();
        else
            panel->ResignKey();
        fromServer = false;
        return;
    }
    case ClientMessage:
    {
        XClientMessageEvent const& m = event.xclient;
        if (m.message_type != display->atoms().wmProtocols || m.format != 32 ||
            Atom(m.data.l[0]) != display->atoms().wmDeleteWindow)
            return;
        NHeadlessPanel* const panel = PanelOf(m.window);
        // As the close box would: the control may refuse.
        if (panel != nullptr && panel->control != nullptr && panel->control->CanClose() != 0)
            panel->control->Close();
        return;
    }
    case DestroyNotify:
    {
        Window const gone = event.xdestroywindow.window;
        for (auto const& v : windows)
        {
            if (v->parent == gone)
            {
                // The embedding program's window went, and our view's window with it.
                v->parent = None;
                if (v->view != nullptr)
                    v->view->superview = nullptr;
            }
            if (v->window == gone)
            {
                if (v->dropTarget && drop != nullptr)
                    drop->RemoveTarget(gone);
                v->dropTarget = false;
                if (ownPointer != nullptr)
                    ownPointer->Forget(gone);
                v->window = None;
            }
        }
        return;
    }
    case MappingNotify:
        XRefreshKeyboardMapping(&event.xmapping);
        if (event.xmapping.request != MappingPointer)
            keymap.Load(x);
        return;
    default: break;
    }
    if (!IsInput(event.type))
        return;
    ViewWindow* const v = FindWindow(event.xany.window);
    if (v == nullptr || v->view == nullptr)
        return;
    // The program that embeds the view may have moved its own window since: each pointer
    // and key event says where the window is, with no round trip.
    if (v->view->window == nullptr)
    {
        auto const follow = [&](auto const& e) {
            if (e.same_screen)
                SetOrigin(*v, e.x_root - e.x, e.y_root - e.y);
        };
        switch (event.type)
        {
        case ButtonPress:
        case ButtonRelease: follow(event.xbutton); break;
        case MotionNotify: follow(event.xmotion); break;
        case EnterNotify:
        case LeaveNotify: follow(event.xcrossing); break;
        default: follow(event.xkey); break;
        }
    }
    NX11ViewGeometry const geometry{v->view, v->size.y, Scale(), &keymap};
    zn::appkit::ZnNativeEvent native;
    if (!NX11TranslateEvent(event, geometry, v->input, native))
        return;
    // The button query answers as the headless backend's does: the state once this event
    // happened, also when several wait in the queue (the record carries it).
    NHeadlessBackend& b = NHeadlessBackend::Get();
    b.pressedButtons = v->input.pressedButtons & 7;
    uint32_t const m = v->input.modifierFlags;
    b.modifiers = ((m & zn::appkit::kCommandFlag) != 0 ? NHeadlessBackend::kCtrl : 0) |
                  ((m & zn::appkit::kOptionFlag) != 0 ? NHeadlessBackend::kAlt : 0) |
                  ((m & zn::appkit::kShiftFlag) != 0 ? NHeadlessBackend::kShift : 0);
    native.heldButtons = int8_t(b.pressedButtons);
    // Every pointer and key event says where the pointer is on the screen.
    auto const at = [&](auto const& e) {
        native.hasScreenPixel = e.same_screen != 0;
        native.screenPixelX = int32_t(std::clamp(e.x_root, -kMaxSide, kMaxSide));
        native.screenPixelY = int32_t(std::clamp(e.y_root, -kMaxSide, kMaxSide));
    };
    switch (event.type)
    {
    case ButtonPress:
    case ButtonRelease: at(event.xbutton); break;
    case MotionNotify: at(event.xmotion); break;
    case EnterNotify:
    case LeaveNotify: at(event.xcrossing); break;
    default: at(event.xkey); break;
    }
    zn::appkit::ZnMainEventQueue().Push(native);
}

void NX11Backend::PlaceOrigin(ViewWindow& v)
{
    if (v.window == None || v.view == nullptr || v.view->window != nullptr)
        return;
    int rx = 0;
    int ry = 0;
    Window child = None;
    NX11ErrorTrap trap(*display);
    if (!XTranslateCoordinates(display->Get(), v.window, display->Root(), 0, 0, &rx, &ry, &child) ||
        trap.SyncedErrors() != 0)
        return;
    SetOrigin(v, rx, ry);
}

void NX11Backend::SetOrigin(ViewWindow& v, int rootX, int rootY)
{
    // The bottom-left corner in points, y upwards: the pixel rows above the view's bottom.
    double const s = Scale();
    v.view->screenOrigin = NVector2DT<double>(rootX / s, (double(screenHeight) - rootY - v.size.y) / s);
}

void NX11Backend::Configured(XConfigureEvent const& c)
{
    ViewWindow* const v = FindWindow(c.window);
    if (v == nullptr)
    {
        // A parent we watch moved or changed: the views in it are elsewhere on the screen.
        for (auto const& w : windows)
            if (w->parent == c.window)
                PlaceOrigin(*w);
        return;
    }
    if (v->view == nullptr)
        return;
    double const s = Scale();
    // The server's answers to our own resizes, and anything it sent before the last one,
    // are no change of the server's.
    NVector2DT<int> const size(std::clamp(c.width, 1, kMaxSide), std::clamp(c.height, 1, kMaxSide));
    bool const resized = long(c.serial - v->resizeSerial) >= 0 && size != v->size;
    NHeadlessPanel* const panel = PanelOf(c.window);
    if (panel == nullptr)
        PlaceOrigin(*v);
    else
    {
        int px = c.x;
        int py = c.y;
        bool placed = true;
        if (c.send_event == 0)
        {
            // A real event is relative to the parent (a window manager's frame, perhaps).
            NX11ErrorTrap trap(*display);
            Window child = None;
            placed = XTranslateCoordinates(display->Get(), v->window, display->Root(), 0, 0, &px, &py, &child) &&
                     trap.SyncedErrors() == 0;
        }
        bool const moved = placed && (px != v->placedX || py != v->placedY);
        if (moved || resized)
        {
            if (placed)
            {
                v->placedX = px;
                v->placedY = py;
            }
            int const B = int(screenHeight / s - 1);
            NPointFrame f = panel->frame;
            if (resized)
            {
                f.width = size.x / s;
                f.height = size.y / s;
            }
            f.x = v->placedX / s;
            f.y = B + 1 - v->placedY / s - f.height;
            fromServer = true;
            panel->SetFrame(f);
            fromServer = false;
        }
    }
    if (!resized || !NWindowSystemCocoa::ViewExists(v->view))
        return;
    // The window manager, or the program that embeds the view, resized it: the control
    // accepts the size as it would a frame the window system set.
    NHeadlessView& view = *v->view;
    v->size = size;
    MakeImage(*v, size.x, size.y);
    view.frameWidth = size.x / s;
    view.frameHeight = size.y / s;
    if (view.windowSystem != nullptr)
        view.windowSystem->ViewFrameChanged(view);
    view.SetNeedsDisplay();
    Wake(true);
}
