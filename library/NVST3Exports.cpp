// The VST3 module's exported entries: each starts the editor layers, then forwards to the face.
// A failure answers as the format says: no factory, a module that does not load, no instance.

#include "library/NLibraryEntry.h"
#include "library/NLibraryExports.h"
#include "library/NLibraryWindowLayer.h"

ZN_LIBRARY_EXPORT Steinberg::IPluginFactory* GetPluginFactory()
{
    return NLibraryEntry<Steinberg::IPluginFactory*>("GetPluginFactory", nullptr,
                                                     [] { return NVST3GetPluginFactoryFace(); });
}

ZN_LIBRARY_EXPORT bool ModuleEntry(void* sharedLibraryHandle)
{
    return NLibraryEntry("ModuleEntry", false, [&] { return NVST3ModuleEntryFace(sharedLibraryHandle); });
}

ZN_LIBRARY_EXPORT bool ModuleExit()
{
    return NLibraryEntry("ModuleExit", false, [] {
        bool const done = NVST3ModuleExitFace();
        // The host unloads the module next: the window system goes with it, so the unload
        // leaves nothing of it behind.
        NLibraryWindowLayer::Get().ShutdownUnlessInUse();
        return done;
    });
}

// The creation entry a shell of several products calls by name.
ZN_LIBRARY_EXPORT Steinberg::FUnknown* NVST3DispatchCreateInstance(void* context, char const* name, char const* subName)
{
    return NLibraryEntry<Steinberg::FUnknown*>("NVST3DispatchCreateInstance", nullptr,
                                               [&] { return NVST3DispatchCreateInstanceFace(context, name, subName); });
}
