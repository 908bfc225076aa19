#pragma once

// The X11 face of the window system: the headless backend's views and panels mirrored
// onto a real display. A view is an X window (a child of another program's window when
// embedded; for a panel, which draws its own caption, a transient top-level that asks for
// no decoration; override-redirect for a pop-up, which holds the pointer and the keys
// while shown); each presented rectangle of a view's surface goes to its window (MIT-SHM
// when the server offers it and it works, XPutImage of a converted copy otherwise); the
// connection is a
// source of the main run loop whose pump turns X events into native events, panel moves,
// resizes, key changes, closes and exposures. Started, it is the whole X face: the pointer
// part (cursors, hiding, warps, capture), the CLIPBOARD bridge as the pasteboard's
// provider and XDND drops onto views whose controls accept files; the globals' window
// release closes it. One per copy of the library; main thread.

#include <memory>
#include <string>
#include <vector>

// Ours before Xlib's: its global names (Drawable, None) must not meet the templates'.
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NNativeDisplay.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Clipboard.h"
#include "gui/windows/x11/NX11Drop.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include "gui/windows/x11/NX11Display.h"
#include "gui/windows/x11/NX11Input.h"

class NX11Pointer;
class NX11PointerPart;

// Another X11 part (clipboard, drops, pointer) sees every X event before the backend.
class NX11EventFilter
{
public:
    virtual ~NX11EventFilter() = default;
    // True when the event was the filter's own and goes no further.
    virtual bool Filter(XEvent& event) = 0;
};

// How presented pixels reach the windows.
enum class NX11Presentation
{
    kBest,     // MIT-SHM when the server offers it and a segment attaches, else XPutImage
    kPutImage, // always XPutImage
};

// Surface rows as the visual's pixels: 32 bits each, in the client's byte order.
struct NX11PixelFormat
{
    unsigned long redMask = 0xFF0000;
    unsigned long greenMask = 0xFF00;
    unsigned long blueMask = 0xFF;
};

// Converts the rectangle r (inclusive, clipped to both) of an opaque surface into rows of
// 32-bit pixels at the same place of an image of the given size and stride in bytes.
void NX11ConvertRect(NBitmap const& surface, NRectT<int> r, NX11PixelFormat const& format, char* image, int width,
                     int height, int strideBytes) noexcept;
// True when the server's pixels are the surface's bytes as they are (R, G, B, pad in
// memory): the frame goes out without a converted copy.
bool NX11SendsSurfaceAsIs(NX11PixelFormat const& format) noexcept;

class NX11Backend : public NNativeDisplay
{
public:
    static NX11Backend& Get();

    // Opens the display (null: $DISPLAY), describes its screen to the headless backend
    // and joins the main run loop. False with Reason() when there is no server. Starting
    // again while started changes nothing.
    bool Start(char const* displayName, NX11Presentation presentation = NX11Presentation::kBest);
    // Forgets every window (destroying ours), leaves the run loop and closes the display.
    void Stop();
    bool Started() const noexcept { return display != nullptr; }
    std::string const& Reason() const noexcept { return reason; }
    NX11Display* GetDisplay() const noexcept { return display.get(); }
    // True while views present through shared memory.
    bool UsesShm() const noexcept { return shmUsable; }

    // Reads every pending X event: filters first, then the backend's own handling.
    void Pump();
    // One event read elsewhere, as the pump would handle it.
    void Dispatch(XEvent& event);
    // Filters are kept in the order added; removing an unknown filter does nothing.
    void AddFilter(NX11EventFilter* filter);
    void RemoveFilter(NX11EventFilter* filter);

    // The pop-up windows our grabs hold the pointer and the keyboard for; None without.
    Window PopupPointerGrab() const noexcept { return pointerGrab; }
    Window PopupKeyboardGrab() const noexcept { return keyboardGrab; }

    // The X window of a view, None when it has none (or the server destroyed it).
    Window WindowOf(NHeadlessView const& view) const;
    // The view an X window belongs to; null for other windows.
    NHeadlessView* ViewOf(Window window) const;

    // The parts made on Start; null while stopped.
    NX11Clipboard* GetClipboard() const noexcept { return clipboard.get(); }
    NX11Drop* GetDrop() const noexcept { return drop.get(); }
    NX11Pointer* GetPointer() const noexcept;
    NX11Keymap const& GetKeymap() const noexcept { return keymap; }

    // The screen's device pixels (y downwards) and system points (y upwards) by the pixel
    // centre rule: a pixel is the point of its centre, a point lies in the pixel that
    // holds it, so each pixel maps back to itself at any scale.
    NVector2DT<double> ScreenPoint(NVector2DT<int> pixel) const noexcept;
    NVector2DT<int> ScreenPixel(NVector2DT<double> point) const noexcept;

    // NNativeDisplay
    void ViewMade(NHeadlessView& view) override;
    void ViewDestroyed(NHeadlessView& view) override;
    void ViewResized(NHeadlessView& view) override;
    void ViewSuperviewChanged(NHeadlessView& view) override;
    void ViewPresented(NHeadlessView& view, NRectT<int> const& r) override;
    void PanelMade(NHeadlessPanel& panel) override;
    void PanelDestroyed(NHeadlessPanel& panel) override;
    void PanelVisibilityChanged(NHeadlessPanel& panel) override;
    void PanelFrameChanged(NHeadlessPanel& panel) override;
    void PanelTitleChanged(NHeadlessPanel& panel) override;
    void PanelKeyChanged(NHeadlessPanel& panel) override;
    void ViewCursorChanged(NHeadlessView& view) override;
    void CursorHideCountChanged(int count) override;
    void PointerWarped(NVector2DT<double> p) override;
    void CaptureChanged(NHeadlessView* view, bool on) override;
    void ViewAcceptsFiles(NHeadlessView& view) override;
    bool QueryPointer(NVector2DT<double>& points, NVector2DT<int>& pixels) override;
    void CursorDestroyed(NHeadlessCursor const& cursor) override;

    // The pointer part's display: it takes cursors, hiding, warps and capture in place of
    // the backend's plain warp and grab. Start installs the backend's own (NX11PointerPart);
    // null: the plain warp and grab.
    void SetPointerPart(NNativeDisplay* part) noexcept { pointerPart = part; }
    // Requests were queued without waiting for answers: the pump, woken at once, flushes.
    void FlushSoon() { Wake(true); }

    ~NX11Backend() override;

private:
    NX11Backend();

    struct ViewWindow;
    ViewWindow* Find(NHeadlessView const& view) const;
    ViewWindow* FindWindow(Window w) const;
    NHeadlessPanel* PanelOf(Window w) const;
    void FillScreens();
    double Scale() const;
    // The size the view's window has: its control's size in device pixels.
    static NVector2DT<int> PixelSize(NHeadlessView const& view);
    void SizeWindow(ViewWindow& v, NVector2DT<int> size);
    void MakeImage(ViewWindow& v, int width, int height);
    void FreeImage(ViewWindow& v);
    void PlacePanel(NHeadlessPanel& panel, ViewWindow& v);
    // Makes the unmapped window what the panel is now: override-redirect and typed a
    // pop-up menu, or managed (the delete protocol, input, no decoration for a borderless
    // panel, transient for its owner).
    void ApplyKind(NHeadlessPanel& panel, ViewWindow& v);
    // While pop-ups are shown, the pointer is grabbed for the one shown last and the keys
    // for the key one; none shown, both are released. The panel going (destroyed) counts
    // as hidden.
    void UpdateGrabs(NHeadlessPanel const* going = nullptr);
    // An embedded view's screen origin from where the server has its window.
    void PlaceOrigin(ViewWindow& v);
    // The same from the root position of its window's top-left pixel.
    void SetOrigin(ViewWindow& v, int rootX, int rootY);
    void Configured(XConfigureEvent const& c);
    void Handle(XEvent& event);
    static void Release() noexcept;
    void Wake(bool always = false);
    static void PumpSource(void* context);
    static void WakeSource(void* context);

    std::unique_ptr<NX11Display> display;
    std::string reason;
    NX11Presentation presentation = NX11Presentation::kBest;
    bool shmOffered = false;
    int shmCompletionType = -1;
    // The XKB extension's event type; -1 without it.
    int xkbEventType = -1;
    bool shmUsable = false;
    NX11PixelFormat format;
    int depth = 24;
    Visual* visual = nullptr;
    GC gc = nullptr;
    int sourceId = 0;
    int wakeSourceId = 0;
    int wakeFd = -1;
    // Set while X reports a change, so the model's echo is not sent back.
    bool fromServer = false;
    NNativeDisplay* pointerPart = nullptr;
    // The windows our pop-up grabs hold the pointer and the keyboard for; None: no grab.
    Window pointerGrab = None;
    Window keyboardGrab = None;
    // The screen in device pixels and its device pixels per point.
    int screenWidth = 0;
    int screenHeight = 0;
    double screenScale = 1.0;
    std::vector<std::unique_ptr<ViewWindow>> windows;
    std::vector<NX11EventFilter*> filters;
    NX11Keymap keymap;
    std::unique_ptr<NX11PointerPart> ownPointer;
    std::unique_ptr<NX11Clipboard> clipboard;
    std::unique_ptr<NX11Drop> drop;
    struct PartFilter;
    std::unique_ptr<PartFilter> clipboardFilter;
    std::unique_ptr<PartFilter> dropFilter;
};
