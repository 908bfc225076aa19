// The Audio Unit's exported entries: each starts the editor layers, then forwards to the face.

#include "library/NLibraryExports.h"
#include "library/NStartLibrary.h"

using zn::audiotoolbox::AudioComponentInstance;
using zn::audiotoolbox::AudioComponentPlugInInterface;
using zn::audiotoolbox::ComponentParameters;
using zn::audiotoolbox::OSStatus;

ZN_LIBRARY_EXPORT AudioComponentPlugInInterface* NAudioPluginAUAdapterFactory(void const* description)
{
    NStartLibrary();
    return NAudioPluginAUAdapterFactoryFace(description);
}

ZN_LIBRARY_EXPORT OSStatus NAudioPluginAUAdapterEntry(ComponentParameters* params, void* storage)
{
    NStartLibrary();
    return NAudioPluginAUAdapterEntryFace(params, storage);
}

// The entries a shell of several products calls by name.
ZN_LIBRARY_EXPORT AudioComponentPlugInInterface* NAUDispatchGetFactory(void const* description)
{
    NStartLibrary();
    return NAUDispatchGetFactoryFace(description);
}

ZN_LIBRARY_EXPORT OSStatus NAUDispatchComponentDispatch(ComponentParameters* params, void* storage, char const* name,
                                                        char const* subName, char instrument, int subType,
                                                        NAudioPluginAUAdapter::CocoaViewFunction view)
{
    NStartLibrary();
    return NAUDispatchComponentDispatchFace(params, storage, name, subName, instrument, subType, view);
}

ZN_LIBRARY_EXPORT NAudioPluginAUAdapter* NAUDispatchCreateInstance(void* memory, AudioComponentInstance instance,
                                                                   char const* name, char const* subName,
                                                                   char instrument, int subType,
                                                                   NAudioPluginAUAdapter::CocoaViewFunction view)
{
    NStartLibrary();
    return NAUDispatchCreateInstanceFace(memory, instance, name, subName, instrument, subType, view);
}

ZN_LIBRARY_EXPORT void NAUDispatchDestroyInstance(NAudioPluginAUAdapter* instance)
{
    NStartLibrary();
    NAUDispatchDestroyInstanceFace(instance);
}

ZN_LIBRARY_EXPORT void* NAUDispatchCreateCocoaGUI(zn::audiotoolbox::AudioUnit unit)
{
    NStartLibrary();
    return NAUDispatchCreateCocoaGUIFace(unit);
}
