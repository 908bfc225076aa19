#pragma once

#include <cstddef>
#include <map>
#include <memory>

class NAudioPlugin;
class NControl;

// The framework's view a host embeds for the Audio Unit face: it carries its plug-in and
// its window control, and lives while someone holds a reference (the object runtime's
// retain and release, in its place). Both fields are none once the view is destroyed.
struct ZentraveView
{
    NAudioPlugin* Plugin = nullptr;
    NControl* window = nullptr;
    // The window system's own view when the record was made; a different one later means
    // the window got a new system window and this record was left behind.
    void* native = nullptr;
    int references = 1;
};

// What the Audio Unit editor factory needs of the window system beyond the
// core's window layer: laying a window out the first time, its native view
// and that view's plug-in field, and two process-wide settings of the
// window system. It lives beside the window layer because the window system
// cannot include the faces; the editor layers register their implementation,
// and without one the headless body here runs the factory's logic and keeps
// the settings. Main thread.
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

    // The window's view; `made` tells whether it was made now, with one reference that
    // its maker hands on (the factory: to the autorelease pool). Null when none.
    void* GetSystemView(NControl& window, bool* made = nullptr);
    // The view's plug-in field. A pointer that is no live view reads none and takes nothing.
    void SetViewPlugin(void* view, NAudioPlugin* plugin);
    NAudioPlugin* GetViewPlugin(void* view) const;
    NControl* GetViewWindow(void* view) const;
    // The host's retain and release. The last release deallocates the view: a view still
    // showing a window tells its plug-in that the editor is no longer displayed, which
    // destroys the system window. Unknown pointers are ignored.
    void RetainView(void* view);
    void ReleaseView(void* view);
    // The plug-in goes away (its adapter is being destroyed): its views are destroyed as
    // the window system destroys a view, without telling the plug-in, and live on empty
    // until their last release.
    void PluginDestroyed(NAudioPlugin& plugin);
    // Views alive (held by someone), destroyed or not.
    size_t ViewCount() const { return Store().all.size(); }

    // The window system's resize fix (0 off, 1 and 2 the two fixes) and
    // forced tablet mode; both keep the last value for the whole process.
    virtual void SetResizeFixActive(int value) { resizeFixActive = value; }
    virtual int ResizeFixActive() { return resizeFixActive; }
    virtual void SetForceEnableTabletMode(bool on) { forceEnableTabletMode = on; }
    virtual bool ForceEnableTabletMode() { return forceEnableTabletMode; }

protected:
    // The window system's own view of the window, made when asked; null headless.
    virtual void* NativeView(NControl&) { return nullptr; }

private:
    ZentraveView* Find(void* view) const;
    // The window system's destroy: the record forgets its window and plug-in.
    void Forget(ZentraveView& view);

    // The views are the process's, whichever body is registered, so a pool's or a host's
    // release and a closing unit always find them.
    struct Views
    {
        std::map<ZentraveView const*, std::unique_ptr<ZentraveView>> all;
        // The view currently showing each window.
        std::map<NControl const*, ZentraveView*> showing;
    };
    static Views& Store();

    static int resizeFixActive;
    static bool forceEnableTabletMode;
};
