#pragma once

class NAudioPlugin;
class NControl;

// What the Audio Unit editor factory needs of the window system beyond the
// core's window layer: laying a window out the first time, its native view
// and that view's plug-in field, and two process-wide settings of the
// window system. It lives beside the window layer because the window system
// cannot include the faces; the editor layers register their implementation,
// and without one the headless body here runs the factory's logic: views are
// plain records (ZentraveView) and the settings are kept here. Main thread.
class NAUWindowSystem
{
public:
    NAUWindowSystem() = default;
    NAUWindowSystem(NAUWindowSystem const&) = delete;
    NAUWindowSystem& operator=(NAUWindowSystem const&) = delete;
    virtual ~NAUWindowSystem() = default;

    // Null restores the headless body; the caller keeps `system` alive.
    static void Register(NAUWindowSystem* system) noexcept;
    static NAUWindowSystem& Get() noexcept;

    // The window's first layout and initialisation.
    virtual void FirstInitialize(NControl& window);
    // The window's native view (the framework's view class), null when none.
    virtual void* GetSystemView(NControl& window);
    // Sets the view's plug-in field.
    virtual void SetViewPlugin(void* view, NAudioPlugin* plugin);
    virtual NAudioPlugin* GetViewPlugin(void* view);
    // Releases a view handed to the autorelease pool.
    virtual void ReleaseView(void*) {}

    // The window system's resize fix (0 off, 1 and 2 the two fixes) and
    // forced tablet mode; both keep the last value for the whole process.
    virtual void SetResizeFixActive(int value) { resizeFixActive = value; }
    virtual int ResizeFixActive() { return resizeFixActive; }
    virtual void SetForceEnableTabletMode(bool on) { forceEnableTabletMode = on; }
    virtual bool ForceEnableTabletMode() { return forceEnableTabletMode; }

private:
    static int resizeFixActive;
    static bool forceEnableTabletMode;
};

// The headless view record: the framework's view carries its plug-in.
struct ZentraveView
{
    NAudioPlugin* Plugin = nullptr;
    NControl* window = nullptr;
};
