/*
 * Opens and closes the Audio Unit by two routes: a plug-in interface block, where the adapter is
 * built in memory handed in, and the component dispatch call, where it is allocated here. Both
 * register the modules, construct the adapter, run PostConstructor and refuse one that is not
 * Valid(), then store its ComponentBase address with the component instance.
 */
#include <cstring>
#include <new>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "hosts/au/NAudioPluginAUAdapter.h"
#include "modules/registry/NModules.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "system/module/NModule.h"

using namespace zn::audiotoolbox;
using namespace zn::corefoundation;

// ---- creation ----

namespace
{

// Null and empty text both give an empty string. The length leaves out the terminating zero, so
// "Zentrave" is passed on as 8 bytes.
NStringT<60> FromC(char const* text)
{
    NStringT<60> s;
    if (text && *text)
    {
        NBuffer bytes;
        bytes.Attach(const_cast<char*>(text), (long long)std::strlen(text));
        s.SetUTF8(bytes);
    }
    return s;
}

} // namespace

// The memory must have room for a whole NAudioPluginAUAdapter and stays the caller's: a failure
// destroys the object in place and returns null, but does not free the storage.
extern "C" NAudioPluginAUAdapter* NAUDispatchCreateInstanceFace(void* memory, AudioComponentInstance instance,
                                                                char const* name, char const* subName, char instrument,
                                                                int subType,
                                                                NAudioPluginAUAdapter::CocoaViewFunction view)
{
    if (!memory)
        return nullptr;
    NAudioPluginAUAdapter* adapter = nullptr;
    try
    {
        NRegisterModules();
        NStringT<60> const moduleName = FromC(name);
        NDLLEXPORTENTER(moduleName);
        NPluginCreateParams params(moduleName, FromC(subName));
        // If the constructor itself throws, adapter is still null and the cleanup at the end is
        // skipped, because there is no object to destroy. If PostConstructor throws, adapter is
        // set and the destructor runs there.
        adapter = new (memory) NAudioPluginAUAdapter(params, instrument, subType, view, instance);
        adapter->PostConstructor();
        if (!adapter->Valid())
        {
            // A unit without a plug-in has nothing to answer: the open fails.
            adapter->~NAudioPluginAUAdapter();
            return nullptr;
        }
        // The cast decides which address is stored, since a base may lie at an offset inside the
        // adapter; the dispatch entry casts back from this same type. A missing store call is
        // tolerated here because the caller already holds the memory.
        if (SetComponentInstanceStorageProc store = ZnLookupSetComponentInstanceStorage(instance))
            store(instance, static_cast<zn::au::ComponentBase*>(adapter));
        return adapter;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("AU Plugin main");
    }
    if (adapter)
        adapter->~NAudioPluginAUAdapter();
    return nullptr;
}

// Only for adapters built in the caller's memory: the destructor runs but nothing is freed. Those
// of the dispatch route come from new.
extern "C" void NAUDispatchDestroyInstanceFace(NAudioPluginAUAdapter* instance)
{
    if (instance)
        instance->~NAudioPluginAUAdapter();
}

void* NAUDeviceFactory::Construct(void* memory, AudioComponentInstance instance)
{
    NAudioPluginAUAdapter* a = NAUDispatchCreateInstanceFace(
        memory, instance, "Zentrave", "", 0, int(NAudioPluginAUAdapter::kSubType), &NCreateAudioUnitCocoaViewInfo);
    // The conversion to the unit's base has to happen before the type is lost in void*, because
    // Destruct starts from that base.
    return a ? static_cast<zn::au::MusicDeviceBase*>(a) : nullptr;
}

void NAUDeviceFactory::Destruct(void* memory)
{
    // The unit stands at the start of the storage (its first base).
    NAUDispatchDestroyInstanceFace(static_cast<NAudioPluginAUAdapter*>(static_cast<zn::au::MusicDeviceBase*>(memory)));
}

extern "C" AudioComponentPlugInInterface* NAUDispatchGetFactoryFace(void const*)
{
    try
    {
        return zn::au::ZnNewInstanceBlock(sizeof(NAudioPluginAUAdapter), nullptr, nullptr);
    }
    catch (...)
    {
        return nullptr;
    }
}

extern "C" AudioComponentPlugInInterface* NAudioPluginAUAdapterFactoryFace(void const*)
{
    try
    {
        return zn::au::ZnNewInstanceBlock(sizeof(NAudioPluginAUAdapter), &NAUDeviceFactory::Construct,
                                          &NAUDeviceFactory::Destruct);
    }
    catch (...)
    {
        return nullptr;
    }
}

// An open request builds a new adapter; other selectors go to the base dispatcher, which needs
// storage to be the pointer stored at open.
extern "C" OSStatus NAUDispatchComponentDispatchFace(ComponentParameters* params, void* storage, char const* name,
                                                     char const* subName, char instrument, int subType,
                                                     NAudioPluginAUAdapter::CocoaViewFunction view)
{
    if (!params)
        return paramErr;
    if (params->what != kComponentOpenSelect)
        return zn::au::ZnAUGuard([&] {
            // The pointer goes back through ComponentBase, the type it was stored as, before the
            // step to MusicDeviceBase; casting the void* straight to the latter would skip any
            // offset between the two.
            return zn::au::MusicDeviceBase::ComponentEntryDispatch(
                params, static_cast<zn::au::MusicDeviceBase*>(static_cast<zn::au::ComponentBase*>(storage)));
        });
    return zn::au::ZnAUGuard([&]() -> OSStatus {
        NRegisterModules();
        NStringT<60> const moduleName = FromC(name);
        NDLLEXPORTENTER(moduleName);
        // Held until the lambda returns, so it covers construction, the validity check and the
        // storing of the pointer.
        zn::au::ComponentInitLocker locker;
        auto const instance = reinterpret_cast<AudioComponentInstance>(params->params[0]);
        NPluginCreateParams created(moduleName, FromC(subName));
        auto* adapter = new NAudioPluginAUAdapter(created, instrument, subType, view, instance);
        adapter->PostConstructor();
        if (!adapter->Valid())
        {
            delete adapter;
            return kAudioUnitErr_FailedInitialization;
        }
        SetComponentInstanceStorageProc const store = ZnLookupSetComponentInstanceStorage(instance);
        if (!store)
        {
            // Without the storage call the host could never reach (or
            // close) the instance: fail the open instead of orphaning it.
            delete adapter;
            return kAudioUnitErr_FailedInitialization;
        }
        store(instance, static_cast<zn::au::ComponentBase*>(adapter));
        return noErr;
    });
}

extern "C" OSStatus NAudioPluginAUAdapterEntryFace(ComponentParameters* params, void* storage)
{
    return NAUDispatchComponentDispatchFace(params, storage, "Zentrave", "", 0, int(NAudioPluginAUAdapter::kSubType),
                                            &NCreateAudioUnitCocoaViewInfo);
}
