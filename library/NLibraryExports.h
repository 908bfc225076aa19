#pragma once

// The plug-in library's exported entries (exports.map keeps every other name local). Each runs
// NStartLibrary() first and then forwards to its face in hosts/, so no host reaches a face
// before the editor layers are registered.

#include "hosts/aax/NAudioPluginAAXAdapter.h"
#include "hosts/au/NAudioPluginAUAdapter.h"
#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "hosts/vst3/NAudioPluginVST3Adapter.h"

#define ZN_LIBRARY_EXPORT extern "C" __attribute__((visibility("default")))

// VST3: the factory and the Linux module entry and exit.
ZN_LIBRARY_EXPORT Steinberg::IPluginFactory* GetPluginFactory();
ZN_LIBRARY_EXPORT bool ModuleEntry(void* sharedLibraryHandle);
ZN_LIBRARY_EXPORT bool ModuleExit();
ZN_LIBRARY_EXPORT Steinberg::FUnknown* NVST3DispatchCreateInstance(void* context, char const* name,
                                                                   char const* subName);

// VST2.
ZN_LIBRARY_EXPORT Vst2::AEffect* VSTPluginMain(Vst2::audioMasterCallback master);
ZN_LIBRARY_EXPORT Vst2::NAudioPluginVSTAdapter* NVST2DispatchCreateInstance(char const* name, char const* subName,
                                                                            Vst2::VstInt32 uniqueId,
                                                                            Vst2::audioMasterCallback master);

// Audio Unit: the factory and the Component Manager entry, then the dispatch entries.
ZN_LIBRARY_EXPORT zn::audiotoolbox::AudioComponentPlugInInterface*
NAudioPluginAUAdapterFactory(void const* description);
ZN_LIBRARY_EXPORT zn::audiotoolbox::OSStatus NAudioPluginAUAdapterEntry(zn::audiotoolbox::ComponentParameters* params,
                                                                        void* storage);
ZN_LIBRARY_EXPORT zn::audiotoolbox::AudioComponentPlugInInterface* NAUDispatchGetFactory(void const* description);
ZN_LIBRARY_EXPORT zn::audiotoolbox::OSStatus
NAUDispatchComponentDispatch(zn::audiotoolbox::ComponentParameters* params, void* storage, char const* name,
                             char const* subName, char instrument, int subType,
                             NAudioPluginAUAdapter::CocoaViewFunction view);
ZN_LIBRARY_EXPORT NAudioPluginAUAdapter* NAUDispatchCreateInstance(void* memory,
                                                                   zn::audiotoolbox::AudioComponentInstance instance,
                                                                   char const* name, char const* subName,
                                                                   char instrument, int subType,
                                                                   NAudioPluginAUAdapter::CocoaViewFunction view);
ZN_LIBRARY_EXPORT void NAUDispatchDestroyInstance(NAudioPluginAUAdapter* instance);
ZN_LIBRARY_EXPORT void* NAUDispatchCreateCocoaGUI(zn::audiotoolbox::AudioUnit unit);

// AAX: the descriptions, then the dispatch entries. The process procedure is not exported:
// the host reaches it by address, from the description GetEffectDescriptions gave.
ZN_LIBRARY_EXPORT AAX_Result GetEffectDescriptions(AAX_ICollection* collection);
ZN_LIBRARY_EXPORT NAudioPluginAAXAdapter* NAAXDispatchCreateInstance(char const* name, char const* subName);
ZN_LIBRARY_EXPORT AAX_Result NAAXDispatchGetPluginInformation(char const* name, char const* subName,
                                                              NAAXPluginInformation* info);
ZN_LIBRARY_EXPORT NAAXGUI* NAAXDispatchCreateGUI(char const* name);
