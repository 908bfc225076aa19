#include "library/NLibraryAUWindowSystem.h"

#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"

NLibraryAUWindowSystem::~NLibraryAUWindowSystem()
{
    if (&NAUWindowSystem::Get() == this)
        NAUWindowSystem::Register(nullptr);
}

NLibraryAUWindowSystem& NLibraryAUWindowSystem::Get()
{
    // A static object, as the window layer: unloading the library takes the views with it.
    static NLibraryAUWindowSystem system;
    return system;
}

void NLibraryAUWindowSystem::Register()
{
    NAUWindowSystem::Register(&Get());
}

void NLibraryAUWindowSystem::FirstInitialize(NControl& window)
{
    // The window layer measures and lays out.
    NAUWindowSystem::FirstInitialize(window);
}

void NLibraryAUWindowSystem::SetForceEnableTabletMode(bool on)
{
    NWindowSwitches::ForceEnableTabletMode = on ? 1 : 0;
}

bool NLibraryAUWindowSystem::ForceEnableTabletMode()
{
    return NWindowSwitches::ForceEnableTabletMode != 0;
}

void* NLibraryAUWindowSystem::NativeView(NControl& window)
{
    NWindowSystem* const system = NWindowManager::System();
    if (system == nullptr || !window.HasA(NControl::kHasSystemWindow))
        return nullptr;
    return system->GetSystemViewHandle(window);
}
