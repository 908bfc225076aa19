#include "library/NLibraryAUWindowSystem.h"

#include <new>

#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"

NLibraryAUWindowSystem& NLibraryAUWindowSystem::Get()
{
    // Never destroyed, as the window layer: hosts unload in any order. It lives in the
    // library's own storage, so a host unloading the library takes it away with the image.
    alignas(NLibraryAUWindowSystem) static unsigned char storage[sizeof(NLibraryAUWindowSystem)];
    static NLibraryAUWindowSystem* const system = new (storage) NLibraryAUWindowSystem;
    return *system;
}

void NLibraryAUWindowSystem::Register()
{
    NAUWindowSystem::Register(&Get());
}

void NLibraryAUWindowSystem::FirstInitialize(NControl& window)
{
    if (!window.HasA(NControl::kFirstInitialized))
        window.FirstInitialize();
    NAUWindowSystem::FirstInitialize(window);
}

void* NLibraryAUWindowSystem::GetSystemView(NControl& window)
{
    std::unique_ptr<ZentraveView>& view = views[&window];
    if (!view)
    {
        view = std::make_unique<ZentraveView>();
        view->window = &window;
    }
    if (NWindowSystem* system = NWindowManager::System(); system != nullptr && window.HasA(NControl::kHasSystemWindow))
        system->GetSystemViewHandle(window);
    return view.get();
}
