// The VST3 module's exported entries: each starts the editor layers, then forwards to the face.

#include "library/NLibraryExports.h"
#include "library/NStartLibrary.h"

ZN_LIBRARY_EXPORT Steinberg::IPluginFactory* GetPluginFactory()
{
    NStartLibrary();
    return NVST3GetPluginFactoryFace();
}

ZN_LIBRARY_EXPORT bool ModuleEntry(void* sharedLibraryHandle)
{
    NStartLibrary();
    return NVST3ModuleEntryFace(sharedLibraryHandle);
}

ZN_LIBRARY_EXPORT bool ModuleExit()
{
    NStartLibrary();
    return NVST3ModuleExitFace();
}

// The creation entry a shell of several products calls by name.
ZN_LIBRARY_EXPORT Steinberg::FUnknown* NVST3DispatchCreateInstance(void* context, char const* name, char const* subName)
{
    NStartLibrary();
    return NVST3DispatchCreateInstanceFace(context, name, subName);
}
