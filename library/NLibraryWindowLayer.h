#pragma once

// The plug-in core's window layer on the Linux window system: editor windows become views of
// NWindowSystemCocoa on the headless backend, mirrored onto X11 when a display is used. Sizes
// come from the editor's laid-out control tree. The layer holds the one window module of this
// loaded library, which keeps NWindows::Instance alive; every plug-in instance of the library
// shares it, so the GUI starts once per process. Main thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/core/NPluginWindowLayer.h"

class NWindows;
struct NWindowsModule;

class NLibraryWindowLayer : public NPluginWindowLayer
{
public:
    // Whether editors may use a real display.
    enum class DisplayUse
    {
        // X11 when $DISPLAY names a server that answers, headless otherwise.
        kAuto,
        // Never a display: tools and tests that draw off screen.
        kHeadless,
    };

    // The one instance of this copy of the library; made on first use, never destroyed
    // before the process ends.
    static NLibraryWindowLayer& Get();
    // Registers the instance with the plug-in core.
    static void Register();

    // Takes effect when the window system starts, before the first editor window.
    void SetDisplayUse(DisplayUse use) noexcept { displayUse = use; }
    DisplayUse GetDisplayUse() const noexcept { return displayUse; }
    // True once the window system runs on X11.
    bool UsesDisplay() const noexcept;
    // The window manager and module of editor windows; null before the first editor.
    NWindows* GetWindows() const noexcept;
    NWindowsModule* GetModule() const noexcept { return module.get(); }
    // Starts what the window system needs (display, window module, heartbeat) and returns
    // the module, whose InitNWindows then brings the GUI up. Raises NException.
    NWindowsModule& StartModule();
    // The same for a plug-in, whose module becomes the window module's data module.
    NWindowsModule& StartModule(NAudioPlugin& plugin);
    // Stops the heartbeat, closes the display and forgets the window system; the next
    // editor starts it again. Only without open editor windows; tests and tools.
    void Shutdown();
    // Whether an editor (shown or not), another window or a control below the root control
    // still needs the module.
    bool InUse() const noexcept;
    // Shuts the window system down when it runs and nothing uses it: after the last editor
    // window is destroyed and at the module's exit entry, so a host that unloads the
    // library next leaves nothing of it behind. A display started by someone else stays.
    void ShutdownUnlessInUse() noexcept;

    bool InitializeNWindows(NAudioPlugin& plugin) override;
    NControl* GetRootControl(NAudioPlugin& plugin) override;
    // The module's flag; true before the module exists, as a new module has it.
    bool HasPerModuleStyleSettings(NAudioPlugin&) override;
    void SetPerModuleStyleSettings(bool on) override;
    void EnsureWindowFitsTheScreen(NControl& window, bool save, int marginX, int marginY) override;
    bool CreateSystemWindow(NControl& window, bool standalone) override;
    bool HasSystemWindow(NControl& window) override;
    // Closes every window the editor owns and the popup opened over it; modal ones end
    // with "cancel".
    void CloseEditorPopups(NAudioPlugin& plugin) override;
    void Hide(NControl& window) override;
    void SetSystemParent(NControl& window, void* systemParent) override;
    void DestroySystemWindow(NControl& window) override;
    void DestroyWindowContents(NControl& window) override;
    void DestroyWindow(NControl* window) override;
    // The first initialisation when none ran yet, else the window lays itself out again.
    void InitializeWindow(NControl& window) override;
    void InvalidateWindow(NControl& window) override;
    // The editor of a plug-in takes the plug-in's remembered size (limited to the screen and
    // adjusted as a resize would be); any window at least its minimal size. Now paints at
    // once, else the heartbeat paints.
    void FitWindow(NControl& window, bool now) override;
    // The text in the read-only multi-line window over the active window, blocking until
    // it is closed; only while a display runs and on the windows' thread (headless and on
    // a host's thread nothing is shown, so nothing waits for a user).
    void ShowText(NStringT<60> const& title, NStringT<60> const& text) override;
    // True on the thread that started the window system. Any thread; no allocation.
    bool OnWindowsThread() const noexcept;
    // What a message or text window is shown over: the active visible window, else the
    // root control; null before the window system started. Main thread.
    NControl* GetMessageOwner() const;
    // The text in the error box (caption "Error") over the message owner, blocking until it
    // is closed; only while a display runs and on the windows' thread, else the message box
    // records it and returns at once.
    void ShowError(NStringT<60> const& text) override;
    // The text as the help of one control, in the information window captioned "Help";
    // nothing for an empty text.
    void ShowHelp(NStringT<60> const& text) override;
    void ReportException(NStringT<60> const& text) override;
    // The plug-in's editor heartbeat (ProcessUpdate) on the window manager's heartbeat while
    // the window lives; allocates.
    void AttachWindowTimer(NAudioPlugin& plugin, NControl& window) override;
    void DetachWindowTimer(NAudioPlugin& plugin, NControl& window) override;
    void MarkPluginWindow(NControl& window) override;
    void SetCloseModalWindowsOnDeactivation(bool on) override;
    void SetPluginKeyboardInput(bool on) override;
    bool RightClickDefault() override;
    void ClearStyleSavePending() override;

    void Show(NControl& window) override;
    NPluginWindowGeometry GetWindowGeometry(NControl& window) override;
    // Like a size from the window system: at least the minimal size unless collapsed, the
    // window laid out again and told of the change.
    void SetWindowSize(NControl& window, int width, int height) override;
    // As a border drag limits a size: the minimal size, the fixed axes, the maximal size,
    // then the window's own ModifyResize.
    void ModifyResize(NControl& window, int& width, int& height) override;
    NParameterControl* ControlDirectlyAtPos(NControl& window, int x, int y) override;
    double GetDPIFactor(NControl& window) override;
    double GetDPIFactorOfCurrentScreen(NControl& window) override;
    double GetMainDPIFactor() override;
    bool SaveScreenshot(NControl& window, char const* path) override;
    void* GetSystemViewHandle(NControl& window) override;
    int GetHeartbeatMs() override;

    ~NLibraryWindowLayer() override;

private:
    NLibraryWindowLayer();
    // Starts the window system once: the display when it may be used, the window manager
    // with its heartbeat, the window module whose desktop holds the editors.
    void Start();

    DisplayUse displayUse = DisplayUse::kAuto;
    // The thread that started the window system; 0 before.
    std::atomic<uint32_t> windowsThread{0};
    // The display connection was opened by Start, not by a tool or test before it.
    bool ownsDisplay = false;
    std::unique_ptr<NWindowsModule> module;
    // Kept for the next module: a module made after a shutdown starts with it.
    bool perModuleStyleSettings = true;
    // Editors made under the root control and not destroyed yet: a hidden editor or one not
    // shown yet has no system window, but its controls still reach the module.
    int editors = 0;
    class WindowTimer;
    std::vector<std::unique_ptr<WindowTimer>> windowTimers;
};
