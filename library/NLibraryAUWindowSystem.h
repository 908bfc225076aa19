#pragma once

// The Audio Unit editor factory's window-system slot on the library's window layer: the
// view record a host gets is the framework's view class, kept per editor window with the
// window system's own view made for it. Main thread.

#include <map>
#include <memory>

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
    // The record of the window's view; the window system's view exists once it is asked.
    // Records stay for the process (the host may hold one after the pool's release), one
    // per editor window address.
    void* GetSystemView(NControl& window) override;

private:
    NLibraryAUWindowSystem() = default;
    std::map<NControl*, std::unique_ptr<ZentraveView>> views;
};
