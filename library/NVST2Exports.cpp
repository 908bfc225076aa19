// The VST2 library's exported entries: each starts the editor layers, then forwards to the face.

#include "library/NLibraryExports.h"
#include "library/NStartLibrary.h"

ZN_LIBRARY_EXPORT Vst2::AEffect* VSTPluginMain(Vst2::audioMasterCallback master)
{
    NStartLibrary();
    return NVST2PluginMainFace(master);
}

// The creation entry a shell of several products calls by name.
ZN_LIBRARY_EXPORT Vst2::NAudioPluginVSTAdapter* NVST2DispatchCreateInstance(char const* name, char const* subName,
                                                                            Vst2::VstInt32 uniqueId,
                                                                            Vst2::audioMasterCallback master)
{
    NStartLibrary();
    return Vst2::NVST2DispatchCreateInstanceFace(name, subName, uniqueId, master);
}
