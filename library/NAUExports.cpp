// The Audio Unit's exported entries: each starts the editor layers, then forwards to the face.
// A failure gives no factory, no instance, or kAudioUnitErr_FailedInitialization.

#include "library/NLibraryEntry.h"
#include "library/NLibraryExports.h"

using zn::audiotoolbox::AudioComponentInstance;
using zn::audiotoolbox::AudioComponentPlugInInterface;
using zn::audiotoolbox::ComponentParameters;
using zn::audiotoolbox::OSStatus;

namespace
{
// Typed as OSStatus because NLibraryEntry deduces its Result from this argument; the two entries
// that answer a status therefore need no explicit template argument.
constexpr OSStatus kFailed = zn::audiotoolbox::kAudioUnitErr_FailedInitialization;
}

ZN_LIBRARY_EXPORT AudioComponentPlugInInterface* NAudioPluginAUAdapterFactory(void const* description)
{
    // The result type is written out because a bare nullptr would deduce std::nullptr_t, and the
    // face's pointer could not be returned as that.
    return NLibraryEntry<AudioComponentPlugInInterface*>("NAudioPluginAUAdapterFactory", nullptr,
                                                         [&] { return NAudioPluginAUAdapterFactoryFace(description); });
}

ZN_LIBRARY_EXPORT OSStatus NAudioPluginAUAdapterEntry(ComponentParameters* params, void* storage)
{
    // kFailed comes back only when the start or the face throws; a status the face returns itself,
    // error or not, reaches the caller unchanged.
    return NLibraryEntry("NAudioPluginAUAdapterEntry", kFailed,
                         [&] { return NAudioPluginAUAdapterEntryFace(params, storage); });
}

// The entries a shell of several products calls by name.
ZN_LIBRARY_EXPORT AudioComponentPlugInInterface* NAUDispatchGetFactory(void const* description)
{
    return NLibraryEntry<AudioComponentPlugInInterface*>("NAUDispatchGetFactory", nullptr,
                                                         [&] { return NAUDispatchGetFactoryFace(description); });
}

ZN_LIBRARY_EXPORT OSStatus NAUDispatchComponentDispatch(ComponentParameters* params, void* storage, char const* name,
                                                        char const* subName, char instrument, int subType,
                                                        NAudioPluginAUAdapter::CocoaViewFunction view)
{
    // Capturing by reference is enough here: the lambda runs inside this call and is not kept, so
    // the parameters outlive it.
    return NLibraryEntry("NAUDispatchComponentDispatch", kFailed, [&] {
        return NAUDispatchComponentDispatchFace(params, storage, name, subName, instrument, subType, view);
    });
}

ZN_LIBRARY_EXPORT NAudioPluginAUAdapter* NAUDispatchCreateInstance(void* memory, AudioComponentInstance instance,
                                                                   char const* name, char const* subName,
                                                                   char instrument, int subType,
                                                                   NAudioPluginAUAdapter::CocoaViewFunction view)
{
    return NLibraryEntry<NAudioPluginAUAdapter*>("NAUDispatchCreateInstance", nullptr, [&] {
        // If the start throws, this lambda never runs, so the face has not touched memory when
        // null comes back for that reason.
        return NAUDispatchCreateInstanceFace(memory, instance, name, subName, instrument, subType, view);
    });
}

ZN_LIBRARY_EXPORT void NAUDispatchDestroyInstance(NAudioPluginAUAdapter* instance)
{
    // With no result to carry a failure, an exception is reported under this name and the caller
    // returns normally.
    NLibraryEntryVoid("NAUDispatchDestroyInstance", [&] { NAUDispatchDestroyInstanceFace(instance); });
}

ZN_LIBRARY_EXPORT void* NAUDispatchCreateCocoaGUI(zn::audiotoolbox::AudioUnit unit)
{
    // Null can also be the face's own answer, so it does not prove that something was thrown.
    return NLibraryEntry<void*>("NAUDispatchCreateCocoaGUI", nullptr,
                                [&] { return NAUDispatchCreateCocoaGUIFace(unit); });
}
