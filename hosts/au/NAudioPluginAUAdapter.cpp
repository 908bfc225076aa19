/*
 * Builds and tears down the Audio Unit side of one plug-in, and passes context name, latency and
 * tail time between it and the host. Both constructors go through Construct, which allocates the
 * event buffers, registers the adapter's address, links the plug-in and then creates the bus
 * elements. They swallow what it throws, so a failure shows only in Valid(). The set of live
 * addresses is shared by all adapters under one mutex: Construct adds to it, the destructor
 * removes, and IsLiveAdapter looks up.
 */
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

// Only compares the address and never follows it, so a stale or foreign pointer can be asked
// about. The answer holds for the moment of the call: the lock is released on return, and nothing
// keeps the adapter alive afterwards.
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
        // Reached only when Construct returns. It also returns normally after a failed SetPlugin,
        // with `plugin` null, so returning alone does not prove success. A throw skips this line
        // and `valid` stays false.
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
    // Tests `plugin`, not `valid`: a throw after linking, such as for too many buses, leaves
    // `valid` false but `plugin` set, and a linked plug-in must not be deleted here.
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
    // Holds the list header and 1024 packets of four data bytes. The 8-byte alignment given to
    // operator new must be repeated when the destructor frees the block.
    packetListSize = ZnMIDIPacketListHeader + size_t(kMaxEvents) * ZnMIDIPacketBytes(4);
    packetList = static_cast<uint8_t*>(::operator new(packetListSize, std::align_val_t(8)));
    {
        std::lock_guard<std::mutex> hold(RegistryMutex());
        // Registered before anything that can fail. As the constructors let no exception out, the
        // destructor runs for a failed adapter too and takes the address off again.
        Registry().insert(this);
    }

    NAudioPlugin& p = made ? *made : NAudioPlugin::CreatePlugin(params);
    if (!SetPlugin(&p, "AU"))
    {
        // Initialisation failed (already shown): the interface must not
        // keep a plug-in it cannot drive.
        // (A plug-in the caller made is destroyed by the constructor that took it.)
        plugin = nullptr;
        // Cleared before the plug-in is destroyed, so that its teardown finds no link back to this
        // half-built adapter.
        p.hostInterface = nullptr;
        // Only a plug-in created a few lines above is deleted here. One passed in as `made` is
        // left to the constructor, which sees the null `plugin`; deleting it here as well would
        // free it twice.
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

    // Checked before any element is made, since the element arrays have kMaxBuses entries. The
    // constructors drop an NException silently, whereas the int thrown for a missing element below
    // is reported as a system exception.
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
        // ToCFString hands over ownership, so each pass releases the string it made.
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

// The address leaves the registry first, so a view request arriving during teardown is already
// refused by IsLiveAdapter. The buffers go last. After a partly failed Construct some are still
// null, which delete[] accepts.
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
        // The host may have no name to give; the last known one is then kept.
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
    // HostInfoChanged runs only for a real change. A host that repeats its notification with the
    // same name causes no further work.
    if (NAUText::SameIgnoringCaseAndDiacritics(text, channel))
        return;
    channel = text;
    HostInfoChanged();
}

// ---- latency ----

void NAudioPluginAUAdapter::ReportLatency(int samples)
{
    NAUGuarded("NAudioPluginAUAdapter::ReportLatency", 0, [&] {
        NAudioPluginInterface::ReportLatency(samples);
        // Sent after the base has handled the new value, because the host may answer the
        // notification by calling GetLatency at once.
        PropertyChanged(kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0);
        return 0;
    });
}

Float64 NAudioPluginAUAdapter::GetLatency()
{
    return NAUGuarded("NAudioPluginAUAdapter::GetLatency", 0.0, [&] {
        if (!plugin)
            return 0.0;
        // The unit wants seconds, the plug-in counts samples: 480 samples at 48000 Hz give 0.01.
        // The floor of 1.0 keeps an unset rate of zero from dividing.
        double const rate = plugin->sampleRate > 1.0 ? plugin->sampleRate : 1.0;
        return double(plugin->GetLatencyToReportToDAW()) / rate;
    });
}

Float64 NAudioPluginAUAdapter::GetTailTime()
{
    return NAUGuarded("NAudioPluginAUAdapter::GetTailTime", 0.0, [&] {
        if (!plugin)
            return 0.0;
        int const tail = plugin->GetFull_TailSamples();
        // A negative tail means sound without a foreseeable end, answered with a number of seconds
        // no session reaches. Zero and above are converted as for the latency, so 24000 samples at
        // 48000 Hz give 0.5.
        if (tail < 0)
            return 1e10;
        double const rate = plugin->sampleRate > 1.0 ? plugin->sampleRate : 1.0;
        return double(tail) / rate;
    });
}
