#pragma once

// What the control tree needs of the one window manager: the window system, the open
// windows, the drag state, the forced cursor and the global switches. The window code
// above the core implements it and registers its instance; until one is registered
// controls have no system windows and these answers are neutral. Main thread, except
// InvalidateThreadSafe.

#include <cstdint>

#include "base/core/NListT.h"
#include "base/locks/NLock.h"
#include "base/strings/NString.h"

class NControl;
class NModule;
class NStyle;
class NWindowSystem;

// The process-wide window switches, read and written on the main thread. The control
// tree reads them here; the window manager above names them as its own.
struct NWindowSwitches
{
    static inline int32_t EnableGPU = 2;
    static inline uint8_t EnableHDPI = 1;
    static inline int32_t FPS = 40;
    // Event pumping runs only while it is non-zero.
    static inline int32_t FlushMessagesEnabled = 1;
    static inline uint8_t EnablePluginKeyboardInput = 0;
    static inline uint8_t EnableTabletMode = 0;
    // 0 off, 1 on, 2 on with the cursor possibly hidden.
    static inline uint8_t ForceEnableTabletMode = 0;
    // A plain right click on a value control resets it to its default.
    static inline uint8_t RightClickDefault = 0;
    // When false, window sizes and rectangles are clipped to the screen.
    static inline bool AllowWindowsBiggerThanScreen = false;
    // Colorising of controls (types above 6) and of panels (types 0 to 6).
    static inline bool EnableColorize = true;
    static inline bool EnableColorizePanels = true;
    static inline bool& ColorizeControls = EnableColorize;
    static inline bool& ColorizePanels = EnableColorizePanels;
    // The documentation mode: 2 makes graph editors leave their graphs out.
    static inline int32_t EnableDocumentation = 0;
    // Shows the preset store's hidden folders and commands; nothing turns it on.
    static inline bool EnableSecretFeatures = false;
};

class NWindowManager
{
public:
    virtual ~NWindowManager() = default;

    // The registered manager, or null.
    static NWindowManager* Get() noexcept { return instance; }
    static void Register(NWindowManager* manager) noexcept { instance = manager; }
    // The registered manager's window system, or null.
    static NWindowSystem* System() noexcept { return instance != nullptr ? instance->GetWindowSystem() : nullptr; }

    virtual NWindowSystem* GetWindowSystem() { return nullptr; }
    // A destroyed control that the manager knew (queued for invalidation, or a window).
    virtual void NotifyDestroyControl(NControl& control);
    // Any thread: the control is repainted by the next heartbeat.
    virtual void InvalidateThreadSafe(NControl&) {}
    // The heartbeat; modal loops of the window system beat it with their own timer.
    virtual void OnTimer() {}
    // Above zero while a modal loop's timer beats the heartbeat: the manager's own timer
    // skips its beats meanwhile, so the heartbeat keeps its rate.
    int modalHeartbeats = 0;
    bool IsValidWindow(NControl const& control) const;
    bool IsThereVisibleWindow() const;

    // Every control that got a system window.
    NListT<NControl, NItemType::Borrowed, 0, 0> windows;
    // Guards the hand-off of thread-safe invalidation; other threads only try it.
    NLock windowsLock;
    // The drag source (null when no drag runs) and the dragged text.
    NControl* dragSource = nullptr;
    NStringT<60> dragText;
    // A forced cursor identifier, -1 for none.
    int32_t cursor = -1;
    // Ends the window loop when the last window closes.
    bool endLoopWithLastWindow = false;
    // A step of 2 or more rounds window widths and heights up to a multiple of it; the
    // window system writes its integer DPI factor here.
    int windowSizeStep = 0;

private:
    static inline NWindowManager* instance = nullptr;
};

// What the control tree asks of the window module that made a window's desktop.
class NWindowsModuleCore
{
public:
    virtual ~NWindowsModuleCore() = default;

    // The style of windows without one of their own.
    virtual NStyle* GetDefaultStyle() { return nullptr; }
    // Shows the help for a control (reason 0: asked by the user).
    virtual void DoHelp(NControl&, int /*reason*/) {}

    // ---- help and window state ----
    // The whole help document for the control: empty when there is nothing to show.
    // helpControl gets the control whose window shows it. Allocates.
    NStringT<60> GetHelpDocument(int reason, NControl& control, NControl*& helpControl);
    // The help of the control's caption buttons and visible sub-controls.
    NStringT<60> GetSubControlHelp(int reason, NControl& control);
    // The module whose per-user data folder keeps window states; null: the data folder
    // shared by all modules.
    NModule const* dataModule = nullptr;

    NControl* desktop = nullptr;
    NControl* currentPopup = nullptr;
    // Activation and dropped files go only to it while it is set.
    NControl* windowToStayActive = nullptr;
};
