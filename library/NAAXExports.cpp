// The AAX library's exported entries: each starts the editor layers, then forwards to the face.
// The process procedure is not among them: the host reaches it by address, from the description
// GetEffectDescriptions gave, so the start has run before the first block. A failure answers
// AAX_ERROR_NULL_OBJECT (the call failed inside) or no object.

#include "library/NLibraryEntry.h"
#include "library/NLibraryExports.h"

ZN_LIBRARY_EXPORT AAX_Result GetEffectDescriptions(AAX_ICollection* collection)
{
    return NLibraryEntry("GetEffectDescriptions", AAX_ERROR_NULL_OBJECT,
                         [&] { return NAAXGetEffectDescriptionsFace(collection); });
}

// The entries a shell of several products calls by name.
ZN_LIBRARY_EXPORT NAudioPluginAAXAdapter* NAAXDispatchCreateInstance(char const* name, char const* subName)
{
    return NLibraryEntry<NAudioPluginAAXAdapter*>("NAAXDispatchCreateInstance", nullptr,
                                                  [&] { return NAAXDispatchCreateInstanceFace(name, subName); });
}

ZN_LIBRARY_EXPORT AAX_Result NAAXDispatchGetPluginInformation(char const* name, char const* subName,
                                                              NAAXPluginInformation* info)
{
    return NLibraryEntry("NAAXDispatchGetPluginInformation", AAX_ERROR_NULL_OBJECT,
                         [&] { return NAAXDispatchGetPluginInformationFace(name, subName, info); });
}

ZN_LIBRARY_EXPORT NAAXGUI* NAAXDispatchCreateGUI(char const* name)
{
    return NLibraryEntry<NAAXGUI*>("NAAXDispatchCreateGUI", nullptr, [&] { return NAAXDispatchCreateGUIFace(name); });
}
