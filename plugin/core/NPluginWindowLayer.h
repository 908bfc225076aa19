#pragma once

#include "base/strings/NString.h"

class NAudioPlugin;
class NControl;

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
    virtual void EnsureWindowFitsTheScreen(NControl& window, bool save, int marginX, int marginY) = 0;
    virtual bool CreateSystemWindow(NControl& window, char flag) = 0;
    virtual bool HasSystemWindow(NControl& window) = 0;
    virtual void CloseEditorPopups(NAudioPlugin& plugin) = 0;
    virtual void Hide(NControl& window) = 0;
    // Null detaches the control from its system parent.
    virtual void SetSystemParent(NControl& window, void* systemParent) = 0;
    virtual void DestroySystemWindow(NControl& window) = 0;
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
    // Window-system switches the module start sets.
    virtual void SetCloseModalWindowsOnDeactivation(bool on) = 0;
    virtual void SetPluginKeyboardInput(bool on) = 0;
};

// Reports a caught failure as "SYSTEM EXCEPTION! {0}" with the function's
// name: to the window layer, else to the fatal-exception hook. Never raises.
void NReportSystemException(char const* function) noexcept;
// Shows an error to the user: the window layer's message box, else the
// system alert. Never raises.
void NShowPluginError(NStringT<60> const& text) noexcept;
