#include "hosts/au/NAudioPluginAUAdapter.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "hosts/au/NAUText.h"
#include "modules/registry/NModules.h"
#include "plugin/core/NAUWindowSystem.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "system/module/NModule.h"

using namespace zn::audiotoolbox;
using namespace zn::corefoundation;

namespace
{

std::mutex& RegistryMutex()
{
    static std::mutex m;
    return m;
}

std::set<void const*>& Registry()
{
    static std::set<void const*> live;
    return live;
}

} // namespace

bool NAudioPluginAUAdapter::IsLiveAdapter(void const* adapter) noexcept
{
    if (!adapter)
        return false;
    std::lock_guard<std::mutex> hold(RegistryMutex());
    return Registry().count(adapter) > 0;
}

NAudioPluginAUAdapter::NAudioPluginAUAdapter(NPluginCreateParams& params, char instrument, int subType,
                                             CocoaViewFunction cocoaView, AudioComponentInstance instance)
    : MusicDeviceBase(instance, 0, 0, 0), componentInstance(instance),
      componentType(instrument ? kTypeInstrument : kTypeEffect), componentSubType(uint32_t(subType))
{
    try
    {
        NDLLEXPORTENTER(params.name);
        Construct(params, nullptr);
        valid = plugin != nullptr;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAUAdapter::Construct");
    }
    cocoaViewFunction = cocoaView;
}

NAudioPluginAUAdapter::NAudioPluginAUAdapter(NAudioPlugin& p, char instrument, int subType,
                                             CocoaViewFunction cocoaView, AudioComponentInstance instance)
    : MusicDeviceBase(instance, 0, 0, 0), componentInstance(instance),
      componentType(instrument ? kTypeInstrument : kTypeEffect), componentSubType(uint32_t(subType))
{
    NPluginCreateParams params;
    try
    {
        Construct(params, &p);
        valid = plugin != nullptr;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAUAdapter::Construct");
    }
    if (plugin == nullptr)
    {
        // Never linked: the caller's plug-in is ours to delete.
        try
        {
            p.DestroyPlugin();
        }
        catch (...)
        {
        }
        delete &p;
    }
    cocoaViewFunction = cocoaView;
}

void NAudioPluginAUAdapter::Construct(NPluginCreateParams& params, NAudioPlugin* made)
{
    // Preallocated once: the render path never allocates.
    midiOut = new Note[kMaxEvents];
    notes = new Note[kMaxEvents];
    notesInBlock = new Note[kMaxEvents];
    packetListSize = ZnMIDIPacketListHeader + size_t(kMaxEvents) * ZnMIDIPacketBytes(4);
    packetList = static_cast<uint8_t*>(::operator new(packetListSize, std::align_val_t(8)));
    {
        std::lock_guard<std::mutex> hold(RegistryMutex());
        Registry().insert(this);
    }

    NAudioPlugin& p = made ? *made : NAudioPlugin::CreatePlugin(params);
    if (!SetPlugin(&p, "AU"))
    {
        // Initialisation failed (already shown): the interface must not
        // keep a plug-in it cannot drive.
        // (A plug-in the caller made is destroyed by the constructor that took it.)
        plugin = nullptr;
        p.hostInterface = nullptr;
        if (!made)
        {
            try
            {
                p.DestroyPlugin();
            }
            catch (...)
            {
            }
            delete &p;
        }
        return;
    }
    midiOutCallback = AUMIDIOutputCallbackStruct{};
    inPlace = false;
    AddPropertyListener(kAudioUnitProperty_ContextName, &ContextNameDispatcher, this);

    if (p.inputBusCount > kMaxBuses || p.outputBusCount > kMaxBuses)
        throw NException("NAudioPluginAUAdapter", NStringT<60>("Too many buses for the host."), 0);
    SetInitialElementCounts(UInt32(p.inputBusCount), UInt32(p.outputBusCount));
    CreateElements();
    for (int i = 0; i < p.inputBusCount; ++i)
    {
        zn::au::AUInputElement* e = GetInput(UInt32(i));
        if (!e)
            throw int(kAudioUnitErr_InvalidElement);
        CFStringRef name = NAUText::ToCFString(GetInputBusName(i));
        e->SetName(name);
        CFRelease(name);
    }
    for (int i = 0; i < p.outputBusCount; ++i)
    {
        zn::au::AUOutputElement* e = GetOutput(UInt32(i));
        if (!e)
            throw int(kAudioUnitErr_InvalidElement);
        CFStringRef name = NAUText::ToCFString(GetOutputBusName(i));
        e->SetName(name);
        CFRelease(name);
    }
    presetName = NStringT<60>("Default");
    SetSampleRate(44100.0);
    Setup(false);
    InterfaceInitialized();
}

NAudioPluginAUAdapter::~NAudioPluginAUAdapter()
{
    {
        std::lock_guard<std::mutex> hold(RegistryMutex());
        Registry().erase(this);
    }
    try
    {
        // The editor refers to the plug-in: it goes first, and views the host still holds
        // let go of both.
        if (plugin)
            NAUWindowSystem::Get().PluginDestroyed(*plugin);
        if (plugin && plugin->editor)
            plugin->DestroyPluginWindow();
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAUAdapter::~NAudioPluginAUAdapter");
    }
    delete[] midiOut;
    delete[] notes;
    delete[] notesInBlock;
    if (packetList)
        ::operator delete(packetList, std::align_val_t(8));
    delete[] channelInfos;
}

// ---- context name ----

void NAudioPluginAUAdapter::ContextNameDispatcher(void* user, AudioUnit, AudioUnitPropertyID id,
                                                  AudioUnitScope scope, AudioUnitElement element)
{
    if (user)
        static_cast<NAudioPluginAUAdapter*>(user)->ProcessContextNameDispatcher(id, scope, element);
}

void NAudioPluginAUAdapter::ProcessContextNameDispatcher(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement)
{
    try
    {
        if (CFStringRef name = GetContextName())
            SetContextName(name);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAUAdapter::ProcessContextNameDispatcher");
    }
}

void NAudioPluginAUAdapter::SetContextName(CFStringRef name)
{
    NStringT<60> const text = NAUText::CFStringRefToNString(name);
    NStringT<60>& channel = hostInfo.texts[2];
    if (NAUText::SameIgnoringCaseAndDiacritics(text, channel))
        return;
    channel = text;
    HostInfoChanged();
}

// ---- creation ----

namespace
{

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
        adapter = new (memory) NAudioPluginAUAdapter(params, instrument, subType, view, instance);
        adapter->PostConstructor();
        if (!adapter->Valid())
        {
            // A unit without a plug-in has nothing to answer: the open fails.
            adapter->~NAudioPluginAUAdapter();
            return nullptr;
        }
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

extern "C" void NAUDispatchDestroyInstanceFace(NAudioPluginAUAdapter* instance)
{
    if (instance)
        instance->~NAudioPluginAUAdapter();
}

void* NAUDeviceFactory::Construct(void* memory, AudioComponentInstance instance)
{
    NAudioPluginAUAdapter* a = NAUDispatchCreateInstanceFace(
        memory, instance, "Zentrave", "", 0, int(NAudioPluginAUAdapter::kSubType), &NCreateAudioUnitCocoaViewInfo);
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

extern "C" OSStatus NAUDispatchComponentDispatchFace(ComponentParameters* params, void* storage, char const* name,
                                                     char const* subName, char instrument, int subType,
                                                     NAudioPluginAUAdapter::CocoaViewFunction view)
{
    if (!params)
        return paramErr;
    if (params->what != kComponentOpenSelect)
        return zn::au::ZnAUGuard([&] {
            return zn::au::MusicDeviceBase::ComponentEntryDispatch(
                params, static_cast<zn::au::MusicDeviceBase*>(static_cast<zn::au::ComponentBase*>(storage)));
        });
    return zn::au::ZnAUGuard([&]() -> OSStatus {
        NRegisterModules();
        NStringT<60> const moduleName = FromC(name);
        NDLLEXPORTENTER(moduleName);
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
