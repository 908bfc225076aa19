#pragma once

#include <cstdint>

#include "base/strings/NString.h"

class NAudioPlugin;
class NControl;
class NParameterControl;

// A window's sizes in pixels as the window system keeps them.
struct NPluginWindowGeometry
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t collapsedWidth = 0;
    int32_t collapsedHeight = 0;
    bool collapsed = false;
    int32_t minWidth = 0;
    int32_t minHeight = 0;
    // The window and all its children are initialised.
    bool initialized = false;

    // While collapsed: the larger width and the collapsed height.
    int32_t DisplayedWidth() const noexcept
    {
        return collapsed ? (width > collapsedWidth ? width : collapsedWidth) : width;
    }
    int32_t DisplayedHeight() const noexcept { return collapsed ? collapsedHeight : height; }
};

// What the plug-in core needs of windows and controls. The window layer
// above the engine implements it and registers one instance at start; tests
// register a fake. Without one the core has no editor and reports through
// the system alert. Main thread.
class NPluginWindowLayer
{
public:
    NPluginWindowLayer() = default;
    NPluginWindowLayer(NPluginWindowLayer const&) = delete;
    NPluginWindowLayer& operator=(NPluginWindowLayer const&) = delete;
    virtual ~NPluginWindowLayer() = default;

    // Registers the layer (null removes it); the caller keeps it alive.
    static void Register(NPluginWindowLayer* layer) noexcept;
    static NPluginWindowLayer* Get() noexcept;

    // Starts the window system for the plug-in; false when no editor can exist.
    virtual bool InitializeNWindows(NAudioPlugin& plugin) = 0;
    // The module's root control, the parent of the editor window.
    virtual NControl* GetRootControl(NAudioPlugin& plugin) = 0;
    // Whether the module keeps its own style settings.
    virtual bool HasPerModuleStyleSettings(NAudioPlugin& plugin) = 0;
    // The module start's choice of the shared style settings file (false) instead of the
    // module's own (true, a new module's default).
    virtual void SetPerModuleStyleSettings(bool) {}
    virtual void EnsureWindowFitsTheScreen(NControl& window, bool save, int marginX, int marginY) = 0;
    virtual bool CreateSystemWindow(NControl& window, bool flag) = 0;
    virtual bool HasSystemWindow(NControl& window) = 0;
    virtual void CloseEditorPopups(NAudioPlugin& plugin) = 0;
    virtual void Hide(NControl& window) = 0;
    // Null detaches the control from its system parent.
    virtual void SetSystemParent(NControl& window, void* systemParent) = 0;
    virtual void DestroySystemWindow(NControl& window) = 0;
    // Destroys the editor window's child controls, and what refers to them, while the
    // window itself stays: run before DestroyWindow.
    virtual void DestroyWindowContents(NControl&) {}
    // Destroys the editor window and its contents.
    virtual void DestroyWindow(NControl* window) = 0;
    // Lays the window out again.
    virtual void InitializeWindow(NControl& window) = 0;
    virtual void InvalidateWindow(NControl& window) = 0;
    // Refits the window to its remembered size.
    virtual void FitWindow(NControl& window, bool now) = 0;
    // A read-only multi-line text window.
    virtual void ShowText(NStringT<60> const& title, NStringT<60> const& text) = 0;
    // An error message box.
    virtual void ShowError(NStringT<60> const& text) = 0;
    virtual void ShowHelp(NStringT<60> const& text) = 0;
    // A caught failure of an entry point, already formatted.
    virtual void ReportException(NStringT<60> const& text) = 0;
    // The editor window's timer handler on the window manager's heartbeat.
    virtual void AttachWindowTimer(NAudioPlugin& plugin, NControl& window) = 0;
    virtual void DetachWindowTimer(NAudioPlugin& plugin, NControl& window) = 0;
    // Marks the control as a plug-in's editor window, which the documentation titles
    // with the owning module's ID; nothing here.
    virtual void MarkPluginWindow(NControl&) {}
    // Window-system switches the module start sets.
    virtual void SetCloseModalWindowsOnDeactivation(bool on) = 0;
    virtual void SetPluginKeyboardInput(bool on) = 0;

    // ---- what host editors ask of the window; the window system fills
    // these in, the bodies here are the headless answers ----

    virtual NPluginWindowGeometry GetWindowGeometry(NControl&) { return NPluginWindowGeometry(); }
    // Sizes the window (and its native window) in pixels.
    virtual void SetWindowSize(NControl&, int, int) {}
    // Adjusts a proposed size to one the window accepts.
    virtual void ModifyResize(NControl&, int&, int&) {}
    virtual void Show(NControl&) {}
    // The innermost control at a window position, searching children; null when none.
    virtual NParameterControl* ControlDirectlyAtPos(NControl&, int, int) { return nullptr; }
    // DPI factors: of the window's screen, of the current screen, of the main screen.
    virtual double GetDPIFactor(NControl&) { return 1.0; }
    virtual double GetDPIFactorOfCurrentScreen(NControl&) { return 1.0; }
    virtual double GetMainDPIFactor() { return 1.0; }
    // While on, a plain right click on a value control resets it.
    virtual bool RightClickDefault() { return false; }
    // Clears the window module's pending style-save switch, so that building
    // an editor window does not write the style settings.
    virtual void ClearStyleSavePending() {}
    // Writes the window's back buffer (alpha 255) to a PNG file at the given UTF-8 path, after
    // painting what is pending; false when there is no picture or the file cannot be written.
    virtual bool SaveScreenshot(NControl&, char const*) { return false; }
    // The window's native view (what native events name as their view); null when none.
    virtual void* GetSystemViewHandle(NControl&) { return nullptr; }
    // The window manager's heartbeat period in ms, at which a host's run-loop timer should
    // drive the main loop (1000 / 40 frames a second).
    virtual int GetHeartbeatMs() { return 25; }
};

// Reports a caught failure as "SYSTEM EXCEPTION! {0}" with the function's
// name: to the window layer, else to the fatal-exception hook. Never raises.
// On an audio thread it only records the name in a fixed slot (no allocation,
// no lock); the next main pass shows it (NShowDeferredReports).
void NReportSystemException(char const* function) noexcept;

// Marks the calling thread as an audio thread while alive; nests.
class NAudioThreadScope
{
public:
    NAudioThreadScope() noexcept;
    ~NAudioThreadScope();
    NAudioThreadScope(NAudioThreadScope const&) = delete;
    NAudioThreadScope& operator=(NAudioThreadScope const&) = delete;
};
bool NOnAudioThread() noexcept;
// Main thread: reports the failures recorded on audio threads since the last call,
// oldest first, then one line for those that found every slot taken.
void NShowDeferredReports() noexcept;
// How many recorded failures wait for the main pass. Any thread.
int NDeferredReportCount() noexcept;
// Shows an error to the user: the window layer's message box, else the
// system alert. Never raises.
void NShowPluginError(NStringT<60> const& text) noexcept;
