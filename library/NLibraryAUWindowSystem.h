#pragma once

// The Audio Unit editor factory's window-system slot on the library's window layer: the
// view a host gets stands for the window system's own view made for the window, and the
// forced tablet mode is the window switches' own. Main thread.

// The view-factory class is registered beside this slot.
#include "hosts/au/NAUCocoaViewClass.h"
#include "plugin/core/NAUWindowSystem.h"

class NLibraryAUWindowSystem : public NAUWindowSystem
{
public:
    ~NLibraryAUWindowSystem() override;
    NLibraryAUWindowSystem(NLibraryAUWindowSystem const&) = delete;
    NLibraryAUWindowSystem& operator=(NLibraryAUWindowSystem const&) = delete;

    static NLibraryAUWindowSystem& Get();
    static void Register();

    void FirstInitialize(NControl& window) override;
    // Off is 0; on is 1, which the window system may raise to 2 (cursor hidden) itself.
    void SetForceEnableTabletMode(bool on) override;
    bool ForceEnableTabletMode() override;

protected:
    void* NativeView(NControl& window) override;

private:
    NLibraryAUWindowSystem() = default;
};
