#pragma once

// The headless face of the window system: screens, panels, views and the pointer kept in
// memory, with the native system's conventions (points, y upwards from the bottom of the
// main screen, backing scales). Tests and tools configure the screens and move the
// pointer; the window system reads and writes it as it would the native one. One per
// process; main thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/NRectT.h"
#include "base/core/NVector2DT.h"
#include "base/strings/NString.h"
#include "graphics/NBitmap.h"
#include "gui/core/NWindowManager.h"
#include "platform/layers/appkit/ZnNativeEvent.h"

class NControl;
class NNativeDisplay;
class NWindowSystemCocoa;
struct NCocoaWindowDescriptor;

// A rectangle in system points: origin at the bottom-left, y upwards.
struct NPointFrame
{
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    bool operator==(NPointFrame const&) const = default;
};

struct NHeadlessScreen
{
    NPointFrame frame;
    // The frame without the menu bar (and a dock, when configured).
    NPointFrame visibleFrame;
    double backingScale = 1.0;
    // False for a screen that does not answer the backing-scale query.
    bool answersScale = true;

    // A screen whose work area lies under a top bar of the given height.
    static NHeadlessScreen Make(NPointFrame frame, double backingScale, double topBar = 25.0);
};

class NHeadlessPanel;

// A view: its frame size in points, the area marked for redisplay and what the screen
// shows of it (device pixels, alpha as presented).
class NHeadlessView
{
public:
    NHeadlessView(NCocoaWindowDescriptor* descriptor_, NControl* control_, NWindowSystemCocoa* system_)
        : descriptor(descriptor_), control(control_), windowSystem(system_)
    {
    }

    // Marks a rectangle in view points (y upwards) or the whole view.
    void SetNeedsDisplayInRect(NPointFrame const& r);
    void SetNeedsDisplay();
    // Redisplays what is marked now.
    void DisplayIfNeeded();
    // Shows a native cursor made from a style's (null: the system cursor).
    void SetCursor(void const* native, int system);
    // The window's backing scale, or the window system's scale without a window.
    double Scale() const;

    NCocoaWindowDescriptor* descriptor;
    NControl* control;
    NWindowSystemCocoa* windowSystem;
    NHeadlessPanel* window = nullptr;
    // The parent view of the embedding program; null when detached.
    void* superview = nullptr;
    // Without a panel: the view's bottom-left corner on the screen in system points, set
    // by whoever places the embedded view (tests; on X11 from XTranslateCoordinates).
    NVector2DT<double> screenOrigin;
    double frameWidth = 0.0;
    double frameHeight = 0.0;
    bool needsDisplay = false;
    NPointFrame dirty;
    // What the screen shows of the view. On the software path it is also the drawer's
    // buffer (one per window), whose presented rectangles are opaque; on the GPU path the
    // layer reads each frame back into it.
    NBitmap surface;
    // The shown cursor: a native cursor made from a style's, else a system cursor.
    void const* cursor = nullptr;
    int systemCursor = 0;
    bool acceptsFiles = false;
};

class NHeadlessPanel
{
public:
    // Makes the panel the key window (the one key window resigns first) or resigns it;
    // each change posts the panel's notification to its observer.
    void MakeKey();
    void ResignKey();
    // Moves the frame's origin; a change posts the move notification, and a change of
    // the backing scale (another screen) the content view's.
    void SetFrame(NPointFrame const& f);
    void SetVisible(bool on);
    void SetTitle(NStringT<60> const& text);

    // Receives the panel's own notifications; registered with the panel's control.
    NWindowSystemCocoa* observer = nullptr;
    NPointFrame frame;
    NStringT<60> title;
    NHeadlessView* contentView = nullptr;
    NControl* control = nullptr;
    int level = 0;
    // A menu's window (control type "menu"), told again at each showing: a pop-up outside the
    // window manager's care, placed exactly, holding the pointer and the keys while shown.
    bool popup = false;
    // Every panel is made borderless (no title bar, style mask 0): the control tree paints its
    // caption, borders and caption buttons and moves the window itself, so a real display asks
    // its window manager for no decoration.
    bool borderless = true;
    bool visible = false;
    bool key = false;
    bool miniaturised = false;
    // Stacking: each showing raises the panel above all others (higher is nearer the user).
    uint64_t raised = 0;
};

// A native cursor: the image in points and the hot spot in points.
struct NHeadlessCursor
{
    NHeadlessCursor() = default;
    // Tells the real display, which may have made its own cursor of it.
    ~NHeadlessCursor();
    NHeadlessCursor(NHeadlessCursor const&) = delete;
    NHeadlessCursor& operator=(NHeadlessCursor const&) = delete;

    NBitmap image;
    NVector2DT<int> sizeInPoints;
    NVector2DT<int> hotSpot;
};

class NHeadlessBackend
{
public:
    // System cursors by their native name.
    enum SystemCursor : int
    {
        kNoCursor = 0,
        kArrow,
        kCrosshair,
        kIBeam,
        kPointingHand,
        kClosedHand,
        kResizeLeftRight,
        kResizeUpDown,
    };

    static NHeadlessBackend& Get();

    // Back to one 1440 x 900 screen of scale 1 with the pointer at its centre.
    void Reset();

    // The first screen is the main screen unless mainScreen says otherwise.
    std::vector<NHeadlessScreen> screens;
    int mainScreen = 0;
    // True while the system answers the screen list (false: only the main screen).
    bool hasScreenList = true;
    NHeadlessScreen const* MainScreen() const;
    // The screen that holds most of the frame; null when none does.
    NHeadlessScreen const* ScreenOf(NPointFrame const& frame) const;

    // The pointer in system points; moved by tests and by warps.
    NVector2DT<double> pointer;
    // Pressed buttons (bit 0 left, 1 right, 2 middle) and the current event's modifiers
    // as a Linux keyboard has them.
    int pressedButtons = 0;
    int modifiers = 0;
    // While an event that knows the pointer's screen pixel is handled: that pixel, which
    // the display answers pointer queries with (no round trip on the input path).
    bool eventPixelKnown = false;
    NVector2DT<int> eventPixel;
    // The view of that event.
    void const* eventView = nullptr;
    static constexpr int kCtrl = 1;
    static constexpr int kShift = 2;
    static constexpr int kAlt = 4;
    // Hidden while above zero, as the system's hide and unhide calls nest.
    int cursorHideCount = 0;
    void SetCursorHideCount(int count);
    bool pointerAttached = true;
    // Warps fail while set (the pointer stays where it is).
    bool warpsFail = false;
    int warps = 0;

    // The window server's routing of an event a program made for a view (a script): a press
    // goes to the topmost visible window at its point and grabs the pointer, so drags and
    // the release follow it there; other pointer events go to the topmost window; keys go to
    // the key window. The location follows into the view it lands on and, without a real
    // display, the pointer moves to it.
    void TargetEvent(zn::appkit::ZnNativeEvent& event);
    // What the screen shows over the view: the surfaces of the visible panels stacked above
    // it, drawn into a picture of the view (its device pixels, top-down), clipped to it.
    void DrawWindowsAbove(NHeadlessView const& view, NBitmap& picture) const;
    // The view's bottom-left corner on the screen in points.
    static NVector2DT<double> ScreenOrigin(NHeadlessView const& view);

    // Redisplays every view that is marked, as the system's display cycle does; a view
    // destroyed while another paints is not touched. Allocates nothing.
    void DisplayAll();
    std::vector<NHeadlessView*> views;
    std::vector<NHeadlessPanel*> panels;

    // The real display that follows the native objects; null when headless only. Kept
    // by Reset: the display sets and clears it itself.
    NNativeDisplay* display = nullptr;

private:
    NHeadlessBackend() { Reset(); }
    NHeadlessView* TopmostAt(double x, double y) const;
    NHeadlessView* grabView = nullptr;
};
