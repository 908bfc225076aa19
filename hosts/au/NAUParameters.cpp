/*
 * Serves the host's property and parameter calls on the Audio Unit and announces edits from the
 * plug-in as events. A parameter ID is a plain index, and values cross in the range 0 to 1.
 * Reading a value tries two locks in a fixed order, the host-value lock of parameterIn and then
 * the plug-in's automation lock, and gives an empty or zero answer when one is busy. SetParameter
 * either applies a value at once or queues it for the next render, depending on the calling thread
 * and on whether rendering is possible.
 */
#include <cmath>
#include <cstring>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/locks/NThreadID.h"
#include "base/streams/NMemoryStream.h"
#include "hosts/au/NAUText.h"
#include "hosts/au/NAudioPluginAUAdapter.h"
#include "params/parameters/NParameter.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginFlags.h"
#include "plugin/core/NTryAutomationLock.h"

using namespace zn::audiotoolbox;
using namespace zn::corefoundation;

namespace
{

// Leaves a lock entered with a try.
struct NExitOnLeave
{
    // Must already be entered when this object is made; the destructor leaves it without checking.
    NLock& lock;
    ~NExitOnLeave() { lock.Exit(0); }
};

// The parameter of an index below both the host count and the table; null otherwise.
NParameter* TableParameter(NAudioPlugin& p, UInt32 id)
{
    // The comparison is made in 64 bits because id is unsigned: 0xFFFFFFFF stays 4294967295 and is
    // refused, whereas as an int it would be -1 and slip under the count.
    if (int64_t(id) >= int64_t(p.GetParameterCount()) || int64_t(id) >= int64_t(p.GetRegisteredCount()))
        return nullptr;
    return p.GetParameter(int(id));
}

} // namespace

// ---- properties ----

OSStatus NAudioPluginAUAdapter::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement,
                                                UInt32& size, bool& writable)
{
    if (scope != kAudioUnitScope_Global)
        return kAudioUnitErr_InvalidProperty;
    // The host provides room by these sizes, so each must match what GetProperty writes for the
    // same ID: 4 bytes for a switch, one pointer for kAdapterProperty. The context name, host
    // identifier and MIDI output callback are accepted by SetProperty but are not readable, so
    // they fall to the default here.
    switch (id)
    {
    case kAudioUnitProperty_BypassEffect:
    case kAudioUnitProperty_InPlaceProcessing:
    case kAudioUnitProperty_OfflineRender:
        size = 4;
        writable = true;
        return noErr;
    case kAudioUnitProperty_CocoaUI:
        size = sizeof(AudioUnitCocoaViewInfo);
        writable = false;
        return noErr;
    case kAudioUnitProperty_ParameterStringFromValue:
        size = sizeof(AudioUnitParameterStringFromValue);
        writable = false;
        return noErr;
    case kAudioUnitProperty_ParameterIDName:
        size = sizeof(AudioUnitParameterNameInfo);
        writable = false;
        return noErr;
    case kAudioUnitProperty_MIDIOutputCallbackInfo:
        if (!ProducesMIDI())
            return kAudioUnitErr_InvalidProperty;
        size = sizeof(CFArrayRef);
        writable = false;
        return noErr;
    case kMusicDeviceProperty_InstrumentCount:
        // Only a plug-in without input buses counts as an instrument; GetProperty repeats the test
        // so that both calls agree.
        if (!plugin || plugin->inputBusCount != 0)
            return kAudioUnitErr_InvalidProperty;
        size = 4;
        writable = false;
        return noErr;
    case kAdapterProperty:
        size = sizeof(void*);
        writable = false;
        return noErr;
    default:
        return kAudioUnitErr_InvalidProperty;
    }
}

OSStatus NAudioPluginAUAdapter::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement,
                                            void* data)
{
    if (scope != kAudioUnitScope_Global || !data)
        return kAudioUnitErr_InvalidProperty;
    return NAUGuarded("NAudioPluginAUAdapter::GetProperty", OSStatus(kAudioUnitErr_InvalidProperty), [&]() -> OSStatus {
        switch (id)
        {
        case kAudioUnitProperty_BypassEffect:
            *static_cast<UInt32*>(data) = plugin && plugin->IsBypassed() ? 1 : 0;
            return noErr;
        case kAudioUnitProperty_InPlaceProcessing:
            *static_cast<UInt32*>(data) = inPlace ? 1 : 0;
            return noErr;
        case kAudioUnitProperty_OfflineRender:
            *static_cast<UInt32*>(data) = plugin && plugin->offline ? 1 : 0;
            return noErr;
        case kAudioUnitProperty_CocoaUI:
            // The function fills the caller's structure itself. NCreateAudioUnitCocoaViewInfo
            // gives false when it finds no bundle, and the property is then refused.
            if (!cocoaViewFunction || !cocoaViewFunction(static_cast<AudioUnitCocoaViewInfo*>(data)))
                return kAudioUnitErr_InvalidProperty;
            return noErr;
        case kAudioUnitProperty_ParameterStringFromValue:
        {
            auto& request = *static_cast<AudioUnitParameterStringFromValue*>(data);
            NStringT<60> text;
            // True means this call now holds the host-value lock. If it is busy, the text stays
            // empty and the host still gets noErr, as it does when the automation lock is busy or
            // the index has no parameter.
            bool const free = plugin && parameterIn.GetLock().Enter(false, 0, false);
            // Leaves the lock on a normal return and on an exception alike; the held flag prevents
            // leaving a lock that was never entered.
            struct Leave
            {
                NLock& lock;
                bool held;
                ~Leave()
                {
                    if (held)
                        lock.Exit(0);
                }
            } leave{parameterIn.GetLock(), free};
            // A given inValue is formatted as a 0 to 1 value; a null pointer asks for the text of
            // the parameter's current value.
            if (free)
                if (NTryAutomationLock held{*plugin})
                    if (NParameter* p = TableParameter(*plugin, request.inParamID))
                        text = request.inValue ? p->GetParameterValueTextFrom01(double(*request.inValue))
                                               : p->GetParameterValueText();
            request.outString = NAUText::ToCFString(text);
            return noErr;
        }
        case kAudioUnitProperty_ParameterIDName:
        {
            auto& request = *static_cast<AudioUnitParameterNameInfo*>(data);
            NStringT<60> text;
            // The parameter count alone is the limit here, without the table check of
            // TableParameter, because no NParameter is dereferenced in this case.
            if (plugin && int64_t(request.inID) < int64_t(plugin->GetParameterCount()))
                if (NTryAutomationLock held{*plugin})
                    text = plugin->GetParameterIDForHost(int(request.inID), 0);
            request.outName = NAUText::ToCFString(text);
            return noErr;
        }
        case kAudioUnitProperty_MIDIOutputCallbackInfo:
        {
            if (!ProducesMIDI())
                return kAudioUnitErr_InvalidProperty;
            CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, "MIDI Output", kCFStringEncodingUTF8);
            // The array retains the name through kCFTypeArrayCallBacks, so releasing it below
            // leaves the array as its holder. The array itself passes to the caller, who has to
            // release it.
            void const* values[1] = {name};
            *static_cast<CFArrayRef*>(data) = CFArrayCreate(kCFAllocatorDefault, values, 1, &kCFTypeArrayCallBacks);
            CFRelease(name);
            return noErr;
        }
        case kMusicDeviceProperty_InstrumentCount:
            if (!plugin || plugin->inputBusCount != 0)
                return kAudioUnitErr_InvalidProperty;
            *static_cast<UInt32*>(data) = 1;
            return noErr;
        case kAdapterProperty:
        {
            // The address is written as an NAudioPluginAUAdapter pointer, the type
            // NAUDispatchCreateCocoaGUIFace casts it back to; storing a base pointer instead could
            // shift the address.
            NAudioPluginAUAdapter* self = this;
            std::memcpy(data, &self, sizeof self);
            return noErr;
        }
        default:
            return kAudioUnitErr_InvalidProperty;
        }
    });
}

OSStatus NAudioPluginAUAdapter::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement,
                                            void const* data, UInt32 size)
{
    if (scope != kAudioUnitScope_Global)
        return kAudioUnitErr_InvalidProperty;
    return NAUGuarded("NAudioPluginAUAdapter::SetProperty", OSStatus(kAudioUnitErr_InvalidProperty), [&]() -> OSStatus {
        switch (id)
        {
        case kAudioUnitProperty_BypassEffect:
        {
            if (size < 4 || !data || !plugin)
                return kAudioUnitErr_InvalidPropertyValue;
            bool const on = *static_cast<UInt32 const*>(data) != 0;
            // Repeating the current state does nothing. A real change resets an initialised unit
            // first and switches the bypass afterwards.
            if (on != plugin->IsBypassed())
            {
                if (IsInitialized())
                    Reset(kAudioUnitScope_Global, 0);
                plugin->SetBypass(on ? 1 : 0);
            }
            return noErr;
        }
        case kAudioUnitProperty_ContextName:
            // A missing or too short value is not an error: it is passed on as a null name.
            SetContextName(data && size >= sizeof(CFStringRef) ? *static_cast<CFStringRef const*>(data) : nullptr);
            return noErr;
        case kAudioUnitProperty_InPlaceProcessing:
            // Rendering in place means writing the output into the input buffers, so a plug-in
            // without an input bus refuses the switch, even when it is being turned off.
            if (size < 4 || !data || !plugin || plugin->inputBusCount < 1)
                return kAudioUnitErr_InvalidPropertyValue;
            inPlace = *static_cast<UInt32 const*>(data) != 0;
            return noErr;
        case kAudioUnitProperty_OfflineRender:
            if (size < 4 || !data)
                return kAudioUnitErr_InvalidPropertyValue;
            SetOfflineAndInitialize(*static_cast<UInt32 const*>(data) != 0);
            return noErr;
        case kAudioUnitProperty_AUHostIdentifier:
            if (!data || size < sizeof(AUHostVersionIdentifier))
                return kAudioUnitErr_InvalidPropertyValue;
            SetHostIdentifier(*static_cast<AUHostVersionIdentifier const*>(data));
            return noErr;
        case kAudioUnitProperty_MIDIOutputCallback:
            // The answer is noErr even when nothing is stored. Null data therefore leaves an
            // earlier callback in place instead of clearing it.
            if (ProducesMIDI() && data && size >= sizeof(AUMIDIOutputCallbackStruct))
            {
                // The structure holds a function and its user data; copying it under the lock
                // keeps another holder of that lock from seeing one half new and the other old.
                NLockerT<1> hold(midiOutLock, true, 0);
                midiOutCallback = *static_cast<AUMIDIOutputCallbackStruct const*>(data);
            }
            return noErr;
        default:
            return kAudioUnitErr_InvalidProperty;
        }
    });
}

bool NAudioPluginAUAdapter::ProducesMIDI() const noexcept
{
    return plugin && (plugin->featureFlags & NPluginFeatureFlags::MIDIOutput);
}

// Makes hostName from the bundle identifier and the major version: "com.apple.logic.pro" with
// version 0x0A070000 becomes "Logic 10". The editor code searches hostName for "Logic" with a
// capital L, which the raw identifier does not contain, so changing that table entry also changes
// which window settings are applied.
void NAudioPluginAUAdapter::SetHostIdentifier(AUHostVersionIdentifier const& id)
{
    NStringT<60> name = NAUText::CFStringRefToNString(id.hostName);
    static char const* const known[][2] = {
        {"com.apple.logic.pro", "Logic"},
        {"com.apple.audio.aulab", "AULab"},
        {"com.motu.DigitalPerformer", "Digital Performer"},
        {"com.presonus.auhost", "Studio One"},
    };
    NBuffer const utf8 = name.GetUTF8(0);
    std::string const raw(reinterpret_cast<char const*>(utf8.data), size_t(utf8.size));
    // The comparison uses raw, which stays the identifier while name is replaced, so a replaced
    // name cannot match a later entry.
    for (auto const& k : known)
        if (raw == k[0])
            name = NStringT<60>(k[1]);
    // The major version is the top byte: 0x0A070000 shifted by 24 gives 10. A zero there adds no
    // suffix, leaving just "Logic".
    unsigned const major = id.hostVersion >> 24;
    if (major != 0)
    {
        NBuffer const nameBytes = name.GetUTF8(0);
        std::string joined(reinterpret_cast<char const*>(nameBytes.data), size_t(nameBytes.size));
        joined += " " + std::to_string(major);
        NBuffer bytes;
        // The buffer is given a bare pointer into joined, so joined has to stay unchanged until
        // SetUTF8 has run.
        bytes.Attach(joined.data(), (long long)joined.size());
        NStringT<60> withVersion;
        withVersion.SetUTF8(bytes);
        name = withVersion;
    }
    hostName = name;
}

// ---- parameters ----

OSStatus NAudioPluginAUAdapter::GetParameterList(AudioUnitScope scope, AudioUnitParameterID* list, UInt32& count)
{
    // Other scopes have no parameters, which is not an error; count keeps the value the caller
    // gave it.
    if (scope != kAudioUnitScope_Global || !plugin)
        return noErr;
    return NAUGuarded("NAudioPluginAUAdapter::GetParameterList", OSStatus(noErr), [&] {
        // One hold covers both the count and the filling, so the two belong together. A list must
        // have room for all n entries; a null list asks for the count only.
        NLockerT<1> hold(plugin->automationLock, true, 0);
        int const n = plugin->GetParameterCount();
        count = UInt32(n > 0 ? n : 0);
        if (list)
            for (int i = 0; i < n; ++i)
                list[i] = AudioUnitParameterID(i);
        return OSStatus(noErr);
    });
}

OSStatus NAudioPluginAUAdapter::GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id,
                                                 AudioUnitParameterInfo& info)
{
    if (!plugin)
        return kAudioUnitErr_InvalidParameter;
    return NAUGuarded("NAudioPluginAUAdapter::GetParameterInfo", OSStatus(kAudioUnitErr_InvalidParameter),
                      [&]() -> OSStatus {
        // The count is read in a scope of its own, so this lock is released before the separate
        // tries below. Each of those may find the lock busy and then keeps its default, so a host
        // can receive an empty name or unit, or a default value of 0, together with noErr.
        int count = 0;
        {
            NLockerT<1> hold(plugin->automationLock, true, 0);
            count = plugin->GetParameterCount();
        }
        if (scope != kAudioUnitScope_Global || int64_t(id) >= int64_t(count))
            return kAudioUnitErr_InvalidParameter;
        info = AudioUnitParameterInfo{};
        // CFNameRelease makes the host release the strings it receives, so every call has to hand
        // over references of its own and must not release them after returning them.
        info.flags = kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable |
                     kAudioUnitParameterFlag_IsElementMeta | kAudioUnitParameterFlag_HasCFNameString |
                     kAudioUnitParameterFlag_ValuesHaveStrings | kAudioUnitParameterFlag_CFNameRelease;
        // The core has no high-resolution switch of its own: never set here.
        NStringT<60> name;
        if (NTryAutomationLock held{*plugin})
            name = plugin->GetParameterIDForHost(int(id), 0);
        info.cfNameString = NAUText::ToCFString(name);
        // The plain character copy is for hosts that do not read the CFString; 52 is the size of
        // that array.
        NToHostText(name, info.name, 52);
        NStringT<60> units;
        if (NTryAutomationLock held{*plugin})
            if (NParameter* p = TableParameter(*plugin, id))
                units = p->GetParameterUnitsName();
        info.unit = kAudioUnitParameterUnit_CustomUnit;
        info.unitName = NAUText::ToCFString(units);
        // The range is the same for every parameter, whatever its own units, and SetParameter
        // clamps to it.
        info.minValue = 0.0f;
        info.maxValue = 1.0f;
        info.defaultValue = 0.0f;
        if (NTryAutomationLock held{*plugin})
            if (NParameter* p = TableParameter(*plugin, id))
                info.defaultValue = float(p->GetParameterDefaultValue());
        if (NTryAutomationLock held{*plugin})
            if (NParameter* p = TableParameter(*plugin, id))
            {
                int const type = p->GetParameterType();
                if (type == NParameterKind::OnOff || type == NParameterKind::Group)
                {
                    // Boolean, announcing the switch's own default.
                    info.unit = kAudioUnitParameterUnit_Boolean;
                    // A Boolean parameter carries no unit name. The string created above will not
                    // reach the host, so its reference has to be dropped here before the pointer
                    // is cleared.
                    CFRelease(info.unitName);
                    info.unitName = nullptr;
                }
            }
        return noErr;
    });
}

OSStatus NAudioPluginAUAdapter::GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement,
                                             AudioUnitParameterValue& value)
{
    if (!plugin || scope != kAudioUnitScope_Global || int64_t(id) >= int64_t(plugin->GetParameterCount()))
        return kAudioUnitErr_InvalidParameter;
    // An ID inside the parameter count but beyond the registered table keeps this 0 and still
    // reports noErr.
    value = 0.0f;
    return NAUGuarded("NAudioPluginAUAdapter::GetParameter", OSStatus(noErr), [&] {
        // Under the host-value lock: the render thread writes host values
        // under it. Busy answers 0, as a busy automation lock does.
        if (!parameterIn.GetLock().Enter(false, 0, false))
            return OSStatus(noErr);
        // Made before the automation lock is tried, so it is destroyed last and the two locks are
        // left in the reverse of the order they were taken.
        NExitOnLeave exit{parameterIn.GetLock()};
        if (NTryAutomationLock held{*plugin})
            if (NParameter* p = TableParameter(*plugin, id))
                value = float(p->GetParameterEdited());
        return OSStatus(noErr);
    });
}

OSStatus NAudioPluginAUAdapter::SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement,
                                             AudioUnitParameterValue value, UInt32 offset)
{
    if (!plugin || scope != kAudioUnitScope_Global || int64_t(id) >= int64_t(plugin->GetParameterCount()))
        return kAudioUnitErr_InvalidParameter;
    // The negated test also catches NaN, for which every ordered comparison is false. NaN and -0.5
    // become 0, 1.7 becomes 1 and 0.25 stays as it is.
    double const v = !(value > 0.0f) ? 0.0 : value > 1.0f ? 1.0 : double(value);
    return NAUGuarded("NAudioPluginAUAdapter::SetParameter", OSStatus(noErr), [&] {
        // The core takes host values on the render thread; from any other
        // thread they wait for the next render, in arrival order.
        if (!renderable.load(std::memory_order_acquire) ||
            renderThread.load(std::memory_order_relaxed) == NCurrentThreadID())
        {
            // The host-value lock keeps this apart from the readers; when a
            // reader holds it the change is lost, as a busy lock loses it.
            if (parameterIn.GetLock().Enter(false, 0, false))
            {
                NExitOnLeave exit{parameterIn.GetLock()};
                plugin->ProcessHostAutomationRequest(int(offset), int(id), v);
            }
            return OSStatus(noErr);
        }
        // The host gets noErr before the value is in force, so a GetParameter right after this can
        // still return the old one. The offset travels with the value.
        parameterIn.Put(NHostValue{uint32_t(id), int32_t(offset), v, false}, true);
        return OSStatus(noErr);
    });
}

// ---- gestures ----

namespace
{

void Notify(AudioUnit unit, UInt32 type, int index)
{
    AudioUnitEvent e{};
    e.mEventType = type;
    e.mArgument.mParameter.mAudioUnit = unit;
    e.mArgument.mParameter.mParameterID = AudioUnitParameterID(index);
    e.mArgument.mParameter.mScope = kAudioUnitScope_Global;
    e.mArgument.mParameter.mElement = 0;
    // No sending listener is named, so none is left out of the notification.
    AUEventListenerNotify(nullptr, nullptr, &e);
}

} // namespace

// Opens a gesture that FinishAutomation must close with the same index; hosts record the changes
// in between as one touch of the control.
void NAudioPluginAUAdapter::StartAutomation(int index)
{
    Notify(componentInstance, kAudioUnitEvent_BeginParameterChangeGesture, index);
}

// The value is ignored because the event carries only the index. A listener gets the value by
// reading the parameter, so the new value has to be in place before this call.
void NAudioPluginAUAdapter::PerformAutomation(int index, double)
{
    Notify(componentInstance, kAudioUnitEvent_ParameterValueChange, index);
}

void NAudioPluginAUAdapter::FinishAutomation(int index)
{
    Notify(componentInstance, kAudioUnitEvent_EndParameterChangeGesture, index);
}
