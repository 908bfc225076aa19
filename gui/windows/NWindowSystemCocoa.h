#pragma once

// The window system on Linux under the name its callers use: window controls become
// headless panels and views (NHeadlessBackend), native frames are in points with y
// upwards from the bottom of the main screen, control positions in device pixels with y
// downwards. Main thread.

#include <cstdint>

#include "base/core/NTagSet.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/core/NWindowSystem.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/opengl/NDrawerOpenGL.h"
#include "gui/windows/opengl/NOpenGLLayer.h"
#include "platform/layers/appkit/ZnNativeEvent.h"

// A window control's record, owned by the control's tags under kWindowDescriptorTag.
struct NCocoaWindowDescriptor : NTagObject
{
    NCocoaWindowDescriptor() : softwareDrawer(&backBuffer) {}

    // The window's one pixel buffer on the software path: the view's surface, which the
    // drawer paints and the screen shows (presenting makes a rectangle opaque); a window
    // without a view paints into backBuffer.
    NBitmap& Pixels() noexcept { return view != nullptr ? view->surface : backBuffer; }

    NBitmap backBuffer;
    NDrawerToNBitmap softwareDrawer;
    // The GPU path: the view's layer (none on the software path, or when no context
    // could be made) and the drawer its frames paint with.
    NDrawerOpenGL openGLDrawer;
    std::unique_ptr<NOpenGLLayer> layer;
    bool openGLPrepared = false;
    NControl* control = nullptr;
    NHeadlessPanel* window = nullptr;
    NHeadlessView* view = nullptr;
    double scale = 1.0;
    bool dpiChanging = false;
    bool scaleFix = true;
    int64_t shownAtMs = 0;
    NRectT<int> restoreRect{0, 0, -1, -1};
    bool maximized = false;
    // The mouse-down event being dispatched, only during that dispatch.
    zn::appkit::ZnNativeEvent const* lastMouseDown = nullptr;
};

// A native cursor made once from a style's cursor, kept in that cursor's tags.
struct NCocoaCursor : NTagObject
{
    static constexpr int32_t kTag = 0x44433357;
    explicit NCocoaCursor(NCursor& cursor);
    // Null when the cursor could not be made.
    std::unique_ptr<NHeadlessCursor> native;
};

class NWindowSystemCocoa : public NWindowSystem
{
public:
    NWindowSystemCocoa() = default;
    ~NWindowSystemCocoa() override;
    NWindowSystemCocoa(NWindowSystemCocoa const&) = delete;
    NWindowSystemCocoa& operator=(NWindowSystemCocoa const&) = delete;
    unsigned GetCapabilities() const override { return 3; }
    NStringT<60> GetInfo() const override;
    void Initialize(NWindowManager& windows) override;
    NRectT<int> GetControlScreenRect(NControl& control) override;
    NRectT<int> GetScreenRect(NVector2DT<int> const* point) override;
    void SetGenerateEvents(char a, char b) override { eventSwitches = uint8_t((a != 0 ? 1 : 0) | (b != 0 ? 2 : 0)); }
    void CreateWindowControl(NControl& control, NStringT<60> const& caption, char hint, NVector2DT<int> const& position,
                             NVector2DT<int> const& size, char embedded) override;
    void DestroyWindowControl(NControl& control) override;
    double GetDPIFactor(NControl& control) override;
    double GetDPIFactorOfCurrentScreen() override;
    void UpdateDPIFactor(NControl& control) override;
    void PrepareChangeStyle(NControl& control) override;
    void SetSystemParent(NControl& control, void* parent, void*) override;
    void* GetSystemHandle(NControl& control) override;
    void* GetSystemViewHandle(NControl& control) override;
    bool IsVisible(NControl& control) override;
    void SetCaption(NControl& control) override;
    void SetPosition(NControl& control, NVector2DT<int> const& position) override;
    void SetPositionAndSize(NControl& control, NRectT<int> const& rect) override;
    NRectT<int> GetPositionAndSize(NControl& control) override;
    // False: a borderless panel has no system drag to start here, so the control tree
    // moves the window itself.
    bool StartWindowMoving(NControl&) override { return false; }
    void Maximize(NControl& control) override;
    void UnMaximize(NControl& control) override;
    void Minimize(NControl& control) override;
    bool IsMaximized(NControl& control) override;
    bool IsMinimized(NControl& control) override;
    void Show(NControl& control) override;
    void Hide(NControl& control) override;
    void Activate(NControl& control) override;
    // At most 100 pending events, none while event pumping is off.
    int FlushMessages(NControl& control) override;
    // Runs the panel's modal loop on the main run loop, beating the window manager's
    // heartbeat every 1000 / FPS ms, until the control has a result.
    void DoModal(NControl& control) override;
    void EndModal(NControl& control, NModalValue::Enum value) override;
    // Runs the main run loop until EndNWindows, or until nothing can wake it.
    void DoNWindows() override;
    void EndNWindows() override;
    void Invalidate(NControl& control, NRectT<int> rect) override;
    void Update(NControl& control) override;
    NDrawer* GetDrawer(NControl& control) override;
    bool GetScreenshot(NControl& control, NBitmap& bitmap) override;
    void SetMouseCapture(NControl& control, char on) override;
    void SetMouseCursor(NControl& control, NCursor& cursor, NStdCursor::Enum standard) override;
    NVector2DT<int> GetMouseCursorPos() override;
    NVector2DT<int> GetWindowMouseCursorPos(NControl& control) override;
    bool SetWindowMouseCursorPos(NControl& control, NVector2DT<int> position) override;
    int GetButtons() override;

    // The editor view's handling of one native event; true when it was handled (false
    // passes a key on to the embedding program).
    bool HandleNativeEvent(zn::appkit::ZnNativeEvent const& event);
    // Handles every event waiting in the application's queue; returns how many.
    int PumpEvents();
    // The software presentation of a view's marked area (the view's drawRect:).
    void DrawRect(NHeadlessView& view, NPointFrame const& rect);
    // Paints the window and presents the dirty area; a null context is the GPU path (the
    // layer's draw callback), which paints the whole window through the OpenGL drawer.
    void PaintWindow(NControl& control, NRectT<int> dirty, NHeadlessView* context);
    // Counts a paint pass over the rectangle (window pixels) and traces it.
    static void CountRepaint(NRectT<int> dirty);
    // The paint scale of an OpenGL frame from the system scale, the view's scale, the GPU
    // setting and the host's resize correction; updates the descriptor's scale-fix flag.
    static double OpenGLPaintScale(NCocoaWindowDescriptor& d, double systemScale, double viewScale, bool gpu,
                                   int resizeFix);
    // The device size of the window's next OpenGL frame: its size at the paint scale, as
    // the drawer's surface will have it. The layer sizes its buffer and read-back by it.
    NVector2DT<int> OpenGLSurfaceSize(NControl& control);
    // The host-specific scale correction (0 off, 1 or 2), set by the Audio Unit editor.
    static inline uint8_t ResizeFixActive = 0;

    // The panel's notifications: activation events and the moved position.
    void PanelDidBecomeKey(NHeadlessPanel& panel);
    void PanelDidResignKey(NHeadlessPanel& panel);
    void PanelDidMove(NHeadlessPanel& panel);
    // The view's window now lies on a screen of another backing scale.
    void ViewDidChangeBackingProperties(NHeadlessView& view);
    // The view's frame was set by the window system (or, embedded, by its host): the
    // control accepts the new size.
    void ViewFrameChanged(NHeadlessView& view);
    // Modal loops running now, nested ones included.
    int ModalDepth() const noexcept;

    static NCocoaWindowDescriptor* Find(NControl& control);
    // A menu's window (control type "menu": the popup menus and the small popup windows of
    // NWindowMenu) is a pop-up panel.
    static bool IsPopup(NControl const& control) noexcept;
    // A press in no window of ours (a real display hands it to the pop-up that holds the
    // pointer, outside its view): the activation went to another program. Every pop-up
    // shown hears it, the most recently shown first, and closes as a press on another
    // window closes it. False when no pop-up is shown.
    bool PressedOutsidePopups();
    // True while the view is one of the backend's (not destroyed).
    static bool ViewExists(void const* view);
    double GetSystemScale() const noexcept { return systemScale; }
    NRectT<int> const& GetMainScreenRect() const noexcept { return screenRect; }
    // A point of a view (points, y upwards from its bottom) as the pixel it falls in,
    // y downwards: the pixel centre rule, so the bottom edge is row height - 1.
    static NVector2DT<int> ViewPointToPixel(NVector2DT<double> p, double scale, int height);

    // How deep calls that touch native objects are nested now.
    int EntryDepth() const noexcept { return entryDepth; }
    uint8_t EventSwitches() const noexcept { return eventSwitches; }

protected:
    // Where the view's records go: the control's dispatcher.
    virtual int DispatchRecord(NControl& control, NSystemEventParams const& record)
    {
        return control.EventDispatcher(record);
    }

private:
    int Dispatch(NHeadlessView& view, NSystemEventParams& record);
    void PaintOpenGL(NCocoaWindowDescriptor& d, NControl& control, NRectT<int> dirty);
    struct Entry;
    void MakeView(NCocoaWindowDescriptor& d, NControl& control);
    void DestroyView(NCocoaWindowDescriptor& d);
    NRectT<int> MainWorkArea(double descriptorScale) const;
    NVector2DT<int> MouseXY(NHeadlessView const& view, zn::appkit::ZnNativeEvent const& event);
    int Flags(int type, uint32_t modifiers) const;
    bool ProcessMouseEvent(NHeadlessView& view, zn::appkit::ZnNativeEvent const& event, int type);
    bool ProcessKeyEvent(NHeadlessView& view, zn::appkit::ZnNativeEvent const& event, int type);
    // True for a press on a pop-up's view at a point outside it.
    bool IsPressOutsidePopup(NHeadlessView& view, zn::appkit::ZnNativeEvent const& event);

    struct ModalLoop
    {
        // Null once the control's window is destroyed.
        NControl* control;
        ModalLoop* outer;
    };
    void EndModalLoopsOf(NControl& control) noexcept;

    NWindowManager* windows = nullptr;
    ModalLoop* innermostModal = nullptr;
    bool windowsLoopRunning = false;
    bool endWindowsRequested = false;
    double systemScale = 1.0;
    uint32_t mainThread = 0;
    uint8_t eventSwitches = 0;
    // Main screen frame in system points, inclusive; bottom turns y (B - y).
    NRectT<int> screenRect{0, 0, -1, -1};
    int entryDepth = 0;
    uint32_t lastCaller = 0;
    NVector2DT<double> savedPointer;
    bool pointerSaved = false;
};
