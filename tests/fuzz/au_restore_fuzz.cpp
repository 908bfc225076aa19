// Class information handed to the Audio Unit face: a dictionary whose "data"
// entry holds arbitrary bytes (and, by the first byte, a name or no name).
// Must never crash; the answer is 0 or -10851.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/layers/audiotoolbox/ZnAudioUnit.h"

using namespace zn::audiotoolbox;
using namespace zn::corefoundation;

extern "C" AudioComponentPlugInInterface* NAudioPluginAUAdapterFactoryFace(void const* description);

namespace
{

AudioUnit Unit()
{
    static OpaqueAudioComponentInstance instance;
    static AudioUnit unit = [] {
        AudioComponentPlugInInterface* plugIn = NAudioPluginAUAdapterFactoryFace(nullptr);
        if (!plugIn)
            std::abort();
        instance.plugIn = plugIn;
        if (plugIn->Open(plugIn, &instance) != noErr)
            std::abort();
        // Closed at exit as a host closes it, so the leak check sees only real leaks.
        std::atexit([] { instance.plugIn->Close(instance.plugIn); });
        return &instance;
    }();
    return unit;
}

} // namespace

// The product is built once, before the first input: building it takes longer than one
// input may.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Unit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    CFMutableDictionaryRef dict =
        CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    if (size > 0 && (data[0] & 1))
    {
        CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, "name", kCFStringEncodingUTF8);
        CFStringRef name = CFStringCreateWithBytes(kCFAllocatorDefault, data, CFIndex(size < 8 ? size : 8),
                                                   kCFStringEncodingUTF8, 0);
        if (name)
            CFDictionarySetValue(dict, key, name);
        CFRelease(name);
        CFRelease(key);
    }
    CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, "data", kCFStringEncodingUTF8);
    CFDataRef bytes = CFDataCreate(kCFAllocatorDefault, data, CFIndex(size));
    CFDictionarySetValue(dict, key, bytes);
    CFRelease(bytes);
    CFRelease(key);
    CFPropertyListRef plist = dict;
    OSStatus const result =
        AudioUnitSetProperty(Unit(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &plist, sizeof plist);
    CFRelease(dict);
    if (result != noErr && result != kAudioUnitErr_InvalidPropertyValue)
        std::abort();
    return 0;
}
