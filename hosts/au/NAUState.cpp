#include <cstring>

#include "base/core/NBuffer.h"
#include "base/streams/NMemoryStream.h"
#include "hosts/au/NAUText.h"
#include "hosts/au/NAudioPluginAUAdapter.h"

using namespace zn::audiotoolbox;
using namespace zn::corefoundation;

// ---- state ----

void NAudioPluginAUAdapter::PutNumberInDict(CFMutableDictionaryRef dict, NStringT<60> const& key, void const* value,
                                            CFNumberType type)
{
    CFStringRef k = NAUText::ToCFString(key);
    CFNumberRef n = CFNumberCreate(kCFAllocatorDefault, type, value);
    CFDictionarySetValue(dict, k, n);
    CFRelease(n);
    CFRelease(k);
}

void NAudioPluginAUAdapter::PutStrInDict(CFMutableDictionaryRef dict, NStringT<60> const& key,
                                         NStringT<60> const& value)
{
    CFStringRef k = NAUText::ToCFString(key);
    CFStringRef v = NAUText::ToCFString(value);
    CFDictionarySetValue(dict, k, v);
    CFRelease(v);
    CFRelease(k);
}

void NAudioPluginAUAdapter::PutDataInDict(CFMutableDictionaryRef dict, NStringT<60> const& key, NMemoryStream& data)
{
    CFStringRef k = NAUText::ToCFString(key);
    CFDataRef d = CFDataCreate(kCFAllocatorDefault, data.GetData(), CFIndex(data.GetSize()));
    CFDictionarySetValue(dict, k, d);
    CFRelease(d);
    CFRelease(k);
}

bool NAudioPluginAUAdapter::GetStrFromDict(CFDictionaryRef dict, NStringT<60> const& key, NStringT<60>& value)
{
    CFStringRef k = NAUText::ToCFString(key);
    auto const v = static_cast<CFTypeRef>(CFDictionaryGetValue(dict, k));
    CFRelease(k);
    value = NStringT<60>();
    if (!v || CFGetTypeID(v) != CFStringGetTypeID())
        return false;
    value = NAUText::CFStringRefToNString(static_cast<CFStringRef>(v));
    return true;
}

bool NAudioPluginAUAdapter::GetDataFromDict(CFDictionaryRef dict, NStringT<60> const& key, NMemoryStream& data)
{
    CFStringRef k = NAUText::ToCFString(key);
    auto const v = static_cast<CFTypeRef>(CFDictionaryGetValue(dict, k));
    CFRelease(k);
    if (!v || CFGetTypeID(v) != CFDataGetTypeID())
        return false;
    auto const d = static_cast<CFDataRef>(v);
    CFIndex const n = CFDataGetLength(d);
    data.SetSize((long long)n);
    if (n > 0)
        std::memcpy(data.GetData(), CFDataGetBytePtr(d), size_t(n));
    data.Seek(0, NStream::FromBeginning);
    return true;
}

OSStatus NAudioPluginAUAdapter::SaveState(CFPropertyListRef* out)
{
    if (!out)
        return paramErr;
    *out = nullptr;
    CFMutableDictionaryRef dict = nullptr;
    OSStatus const result = NAUGuarded("NAudioPluginAUAdapter::SaveState", OSStatus(-1), [&]() -> OSStatus {
        if (!plugin)
            return -1;
        dict = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                         &kCFTypeDictionaryValueCallBacks);
        int32_t const version = int32_t(kVersion);
        int32_t const type = int32_t(componentType);
        int32_t const subtype = int32_t(componentSubType);
        int32_t const manufacturer = int32_t(kManufacturer);
        PutNumberInDict(dict, "version", &version, kCFNumberSInt32Type);
        PutNumberInDict(dict, "type", &type, kCFNumberSInt32Type);
        PutNumberInDict(dict, "subtype", &subtype, kCFNumberSInt32Type);
        PutNumberInDict(dict, "manufacturer", &manufacturer, kCFNumberSInt32Type);
        PutStrInDict(dict, "name", presetName);
        NMemoryStream stream;
        if (!SaveSettings(stream))
            return -1;
        PutDataInDict(dict, "data", stream);
        return noErr;
    });
    if (result != noErr)
    {
        // A dictionary that failed part-way would lack the state.
        CFRelease(dict);
        return result;
    }
    *out = dict;
    return noErr;
}

OSStatus NAudioPluginAUAdapter::RestoreState(CFPropertyListRef in)
{
    return NAUGuarded("NAudioPluginAUAdapter::RestoreState", OSStatus(-1), [&]() -> OSStatus {
        if (!plugin)
            return -1;
        if (!in || CFGetTypeID(in) != CFDictionaryGetTypeID())
            return kAudioUnitErr_InvalidPropertyValue;
        auto const dict = static_cast<CFDictionaryRef>(in);
        GetStrFromDict(dict, "name", presetName);
        NMemoryStream stream;
        if (!GetDataFromDict(dict, "data", stream))
            return kAudioUnitErr_InvalidPropertyValue;
        NBuffer* detached = stream.GetMBufferAndDetach();
        if (!detached)
            return kAudioUnitErr_InvalidPropertyValue;
        bool loaded = false;
        try
        {
            loaded = LoadSettings(*detached);
        }
        catch (...)
        {
            delete detached;
            throw;
        }
        delete detached;
        return loaded ? noErr : kAudioUnitErr_InvalidPropertyValue;
    });
}
