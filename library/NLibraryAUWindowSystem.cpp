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
    // A static object, as the window layer: unloading the library takes the records with it.
    static NLibraryAUWindowSystem system;
    return system;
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
