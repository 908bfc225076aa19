// The VST2 library's exported entries: each starts the editor layers, then forwards to the face.
// A failure gives no effect, as a host expects of a plug-in that cannot be made.

#include "library/NLibraryEntry.h"
#include "library/NLibraryExports.h"

ZN_LIBRARY_EXPORT Vst2::AEffect* VSTPluginMain(Vst2::audioMasterCallback master)
{
    return NLibraryEntry<Vst2::AEffect*>("VSTPluginMain", nullptr, [&] { return NVST2PluginMainFace(master); });
}

// The creation entry a shell of several products calls by name.
ZN_LIBRARY_EXPORT Vst2::NAudioPluginVSTAdapter* NVST2DispatchCreateInstance(char const* name, char const* subName,
                                                                            Vst2::VstInt32 uniqueId,
                                                                            Vst2::audioMasterCallback master)
{
    return NLibraryEntry<Vst2::NAudioPluginVSTAdapter*>("NVST2DispatchCreateInstance", nullptr, [&] {
        return Vst2::NVST2DispatchCreateInstanceFace(name, subName, uniqueId, master);
    });
}
