// The AAX library's exported entries: each starts the editor layers, then forwards to the face.
// The process procedure is not among them: the host reaches it by address, from the description
// GetEffectDescriptions gave, so the start has run before the first block.

#include "library/NLibraryExports.h"
#include "library/NStartLibrary.h"

ZN_LIBRARY_EXPORT AAX_Result GetEffectDescriptions(AAX_ICollection* collection)
{
    NStartLibrary();
    return NAAXGetEffectDescriptionsFace(collection);
}

// The entries a shell of several products calls by name.
ZN_LIBRARY_EXPORT NAudioPluginAAXAdapter* NAAXDispatchCreateInstance(char const* name, char const* subName)
{
    NStartLibrary();
    return NAAXDispatchCreateInstanceFace(name, subName);
}

ZN_LIBRARY_EXPORT AAX_Result NAAXDispatchGetPluginInformation(char const* name, char const* subName,
                                                              NAAXPluginInformation* info)
{
    NStartLibrary();
    return NAAXDispatchGetPluginInformationFace(name, subName, info);
}

ZN_LIBRARY_EXPORT NAAXGUI* NAAXDispatchCreateGUI(char const* name)
{
    NStartLibrary();
    return NAAXDispatchCreateGUIFace(name);
}
