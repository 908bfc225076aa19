#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/layers/corefoundation/ZnCFTypes.h"

// The audio-unit component interface as a host and a plug-in see it: the
// records, codes and selectors they exchange, the instance record the host
// creates, the host-side calls that reach a unit through its instance (by
// the plug-in interface's lookup or the Component Manager's entry),
// parameter event notification and MIDI packet lists. No allocation on the
// render path.
namespace zn::audiotoolbox
{

using OSStatus = int32_t;
using UInt32 = uint32_t;
using SInt16 = int16_t;
using Float32 = float;
using Float64 = double;
using AudioUnitPropertyID = uint32_t;
using AudioUnitScope = uint32_t;
using AudioUnitElement = uint32_t;
using AudioUnitParameterID = uint32_t;
using AudioUnitParameterValue = float;
using AudioUnitRenderActionFlags = uint32_t;
using MusicDeviceInstrumentID = uint32_t;
using MusicDeviceGroupID = uint32_t;
using NoteInstanceID = uint32_t;
using OSType = uint32_t;

constexpr OSType ZnFourCC(char a, char b, char c, char d) noexcept
{
    return (OSType(uint8_t(a)) << 24) | (OSType(uint8_t(b)) << 16) | (OSType(uint8_t(c)) << 8) | OSType(uint8_t(d));
}

// ---- result codes ----
enum : OSStatus
{
    noErr = 0,
    paramErr = -50,
    memFullErr = -108,
    badComponentSelector = OSStatus(0x80008002u),
    kAudioUnitErr_InvalidProperty = -10879,
    kAudioUnitErr_InvalidParameter = -10878,
    kAudioUnitErr_InvalidElement = -10877,
    kAudioUnitErr_NoConnection = -10876,
    kAudioUnitErr_FailedInitialization = -10875,
    kAudioUnitErr_TooManyFramesToProcess = -10874,
    kAudioUnitErr_InvalidFile = -10871,
    kAudioUnitErr_FormatNotSupported = -10868,
    kAudioUnitErr_Uninitialized = -10867,
    kAudioUnitErr_InvalidScope = -10866,
    kAudioUnitErr_PropertyNotWritable = -10865,
    kAudioUnitErr_CannotDoInCurrentContext = -10863,
    kAudioUnitErr_InvalidPropertyValue = -10851,
};

// ---- scopes ----
enum : AudioUnitScope
{
    kAudioUnitScope_Global = 0,
    kAudioUnitScope_Input = 1,
    kAudioUnitScope_Output = 2,
    kAudioUnitScope_Group = 3,
};

// ---- properties ----
enum : AudioUnitPropertyID
{
    kAudioUnitProperty_ClassInfo = 0,
    kAudioUnitProperty_MakeConnection = 1,
    kAudioUnitProperty_SampleRate = 2,
    kAudioUnitProperty_ParameterList = 3,
    kAudioUnitProperty_ParameterInfo = 4,
    kAudioUnitProperty_StreamFormat = 8,
    kAudioUnitProperty_ElementCount = 11,
    kAudioUnitProperty_Latency = 12,
    kAudioUnitProperty_SupportedNumChannels = 13,
    kAudioUnitProperty_MaximumFramesPerSlice = 14,
    kAudioUnitProperty_TailTime = 20,
    kAudioUnitProperty_BypassEffect = 21,
    kAudioUnitProperty_LastRenderError = 22,
    kAudioUnitProperty_SetRenderCallback = 23,
    kAudioUnitProperty_ElementName = 30,
    kAudioUnitProperty_ContextName = 25,
    kAudioUnitProperty_HostCallbacks = 27,
    kAudioUnitProperty_InPlaceProcessing = 29,
    kAudioUnitProperty_CocoaUI = 31,
    kAudioUnitProperty_ParameterStringFromValue = 33,
    kAudioUnitProperty_ParameterIDName = 34,
    kAudioUnitProperty_OfflineRender = 37,
    kAudioUnitProperty_AUHostIdentifier = 46,
    kAudioUnitProperty_MIDIOutputCallbackInfo = 47,
    kAudioUnitProperty_MIDIOutputCallback = 48,
    kMusicDeviceProperty_InstrumentCount = 1000,
};

// ---- stream formats ----
constexpr OSType kAudioFormatLinearPCM = ZnFourCC('l', 'p', 'c', 'm');
enum : UInt32
{
    kAudioFormatFlagIsFloat = 1u << 0,
    kAudioFormatFlagIsBigEndian = 1u << 1,
    kAudioFormatFlagIsSignedInteger = 1u << 2,
    kAudioFormatFlagIsPacked = 1u << 3,
    kAudioFormatFlagIsNonInterleaved = 1u << 5,
    kLinearPCMFormatFlagsSampleFractionShift = 7,
    kLinearPCMFormatFlagsSampleFractionMask = 0x3Fu << 7,
};

struct AudioStreamBasicDescription
{
    Float64 mSampleRate;
    OSType mFormatID;
    UInt32 mFormatFlags;
    UInt32 mBytesPerPacket;
    UInt32 mFramesPerPacket;
    UInt32 mBytesPerFrame;
    UInt32 mChannelsPerFrame;
    UInt32 mBitsPerChannel;
    UInt32 mReserved;
};
// 32-bit float, non-interleaved, native order.
AudioStreamBasicDescription ZnCanonicalFormat(double rate, UInt32 channels) noexcept;

struct AudioBuffer
{
    UInt32 mNumberChannels;
    UInt32 mDataByteSize;
    void* mData;
};
// A variable-length record: mNumberBuffers buffers follow.
struct AudioBufferList
{
    UInt32 mNumberBuffers;
    AudioBuffer mBuffers[1];
};
constexpr size_t ZnAudioBufferListSize(UInt32 buffers) noexcept
{
    return offsetof(AudioBufferList, mBuffers) + sizeof(AudioBuffer) * (buffers > 0 ? buffers : 1);
}

enum : UInt32
{
    kAudioTimeStampSampleTimeValid = 1u << 0,
    kAudioTimeStampHostTimeValid = 1u << 1,
};
struct AudioTimeStamp
{
    Float64 mSampleTime;
    uint64_t mHostTime;
    Float64 mRateScalar;
    uint64_t mWordClockTime;
    int16_t mSMPTETime[12];
    UInt32 mFlags;
    UInt32 mReserved;
};

enum : AudioUnitRenderActionFlags
{
    kAudioUnitRenderAction_PreRender = 1u << 2,
    kAudioUnitRenderAction_PostRender = 1u << 3,
    kAudioUnitRenderAction_OutputIsSilence = 1u << 4,
};

struct AUChannelInfo
{
    SInt16 inChannels;
    SInt16 outChannels;
};

struct OpaqueAudioComponentInstance;
using AudioComponentInstance = OpaqueAudioComponentInstance*;
using AudioUnit = AudioComponentInstance;

using AURenderCallback = OSStatus (*)(void* refCon, AudioUnitRenderActionFlags* flags, AudioTimeStamp const* time,
                                      UInt32 bus, UInt32 frames, AudioBufferList* data);
struct AURenderCallbackStruct
{
    AURenderCallback inputProc;
    void* inputProcRefCon;
};
struct AudioUnitConnection
{
    AudioUnit sourceAudioUnit;
    UInt32 sourceOutputNumber;
    UInt32 destInputNumber;
};

// Host transport callbacks; each answers noErr or an error, -1 meaning "not
// available now".
using HostCallback_GetBeatAndTempo = OSStatus (*)(void* user, Float64* beat, Float64* tempo);
using HostCallback_GetMusicalTimeLocation = OSStatus (*)(void* user, UInt32* deltaSampleOffsetToNextBeat,
                                                         Float32* numerator, UInt32* denominator,
                                                         Float64* currentMeasureDownBeat);
using HostCallback_GetTransportState = OSStatus (*)(void* user, uint8_t* isPlaying, uint8_t* transportStateChanged,
                                                    Float64* currentSampleInTimeLine, uint8_t* isCycling,
                                                    Float64* cycleStartBeat, Float64* cycleEndBeat);
struct HostCallbackInfo
{
    void* hostUserData;
    HostCallback_GetBeatAndTempo beatAndTempoProc;
    HostCallback_GetMusicalTimeLocation musicalTimeLocationProc;
    HostCallback_GetTransportState transportStateProc;
    void* transportStateProc2;
};

// ---- parameters ----
enum : UInt32
{
    kAudioUnitParameterUnit_Generic = 0,
    kAudioUnitParameterUnit_Boolean = 2,
    kAudioUnitParameterUnit_CustomUnit = 26,
};
enum : UInt32
{
    kAudioUnitParameterFlag_CFNameRelease = 1u << 4,
    kAudioUnitParameterFlag_IsHighResolution = 1u << 23,
    kAudioUnitParameterFlag_ValuesHaveStrings = 1u << 21,
    kAudioUnitParameterFlag_HasCFNameString = 1u << 27,
    kAudioUnitParameterFlag_IsElementMeta = 1u << 29,
    kAudioUnitParameterFlag_IsReadable = 1u << 30,
    kAudioUnitParameterFlag_IsWritable = 1u << 31,
};
struct AudioUnitParameterInfo
{
    char name[52];
    corefoundation::CFStringRef unitName;
    UInt32 clumpID;
    corefoundation::CFStringRef cfNameString;
    UInt32 unit;
    AudioUnitParameterValue minValue;
    AudioUnitParameterValue maxValue;
    AudioUnitParameterValue defaultValue;
    UInt32 flags;
};
struct AudioUnitParameterStringFromValue
{
    AudioUnitParameterID inParamID;
    AudioUnitParameterValue const* inValue;
    corefoundation::CFStringRef outString;
};
struct AudioUnitParameterNameInfo
{
    AudioUnitParameterID inID;
    int32_t inDesiredLength;
    corefoundation::CFStringRef outName;
};

struct AUHostVersionIdentifier
{
    corefoundation::CFStringRef hostName;
    // Most significant byte: the major version.
    UInt32 hostVersion;
};

struct AudioUnitCocoaViewInfo
{
    corefoundation::CFURLRef mCocoaAUViewBundleLocation;
    corefoundation::CFStringRef mCocoaAUViewClass[1];
};

// ---- MIDI packet lists ----
struct MIDIPacket
{
    uint64_t timeStamp;
    uint16_t length;
    uint8_t data[256];
};
// Packets follow one another, each at the 4-byte aligned address after the
// previous packet's data.
struct MIDIPacketList
{
    UInt32 numPackets;
    MIDIPacket packet[1];
};
// The first packet; null for a list too small.
MIDIPacket* MIDIPacketListInit(MIDIPacketList* list) noexcept;
// Appends after `current`; null when `size` bytes (the list's room) cannot hold it.
MIDIPacket* MIDIPacketListAdd(MIDIPacketList* list, size_t size, MIDIPacket* current, uint64_t time, size_t length,
                              uint8_t const* data) noexcept;
// The packet after `p`.
MIDIPacket const* MIDIPacketNext(MIDIPacket const* p) noexcept;
// Bytes one packet of `length` data bytes takes in a list.
constexpr size_t ZnMIDIPacketBytes(size_t length) noexcept
{
    return (offsetof(MIDIPacket, data) + length + 3) & ~size_t(3);
}
constexpr size_t ZnMIDIPacketListHeader = offsetof(MIDIPacketList, packet);

using AUMIDIOutputCallback = OSStatus (*)(void* user, AudioTimeStamp const* time, UInt32 midiOutNum,
                                          MIDIPacketList const* list);
struct AUMIDIOutputCallbackStruct
{
    AUMIDIOutputCallback midiOutputCallback;
    void* userData;
};

// ---- parameter events ----
enum : UInt32
{
    kAudioUnitEvent_ParameterValueChange = 0,
    kAudioUnitEvent_BeginParameterChangeGesture = 1,
    kAudioUnitEvent_EndParameterChangeGesture = 2,
    kAudioUnitEvent_PropertyChange = 3,
};
struct AudioUnitParameter
{
    AudioUnit mAudioUnit;
    AudioUnitParameterID mParameterID;
    AudioUnitScope mScope;
    AudioUnitElement mElement;
};
struct AudioUnitProperty
{
    AudioUnit mAudioUnit;
    AudioUnitPropertyID mPropertyID;
    AudioUnitScope mScope;
    AudioUnitElement mElement;
};
struct AudioUnitEvent
{
    UInt32 mEventType;
    union
    {
        AudioUnitParameter mParameter;
        AudioUnitProperty mProperty;
    } mArgument;
};

using AudioUnitPropertyListenerProc = void (*)(void* user, AudioUnit unit, AudioUnitPropertyID id,
                                               AudioUnitScope scope, AudioUnitElement element);

// ---- selectors ----
enum : int16_t
{
    kComponentOpenSelect = -1,
    kComponentCloseSelect = -2,
    kComponentCanDoSelect = -3,
    kComponentVersionSelect = -4,
    kAudioUnitInitializeSelect = 0x0001,
    kAudioUnitUninitializeSelect = 0x0002,
    kAudioUnitGetPropertyInfoSelect = 0x0003,
    kAudioUnitGetPropertySelect = 0x0004,
    kAudioUnitSetPropertySelect = 0x0005,
    kAudioUnitGetParameterSelect = 0x0006,
    kAudioUnitSetParameterSelect = 0x0007,
    kAudioUnitResetSelect = 0x0009,
    kAudioUnitAddPropertyListenerSelect = 0x000A,
    kAudioUnitRemovePropertyListenerSelect = 0x000B,
    kAudioUnitRenderSelect = 0x000E,
    kMusicDeviceMIDIEventSelect = 0x0101,
    kMusicDeviceSysExSelect = 0x0102,
    kMusicDeviceStartNoteSelect = 0x0105,
    kMusicDeviceStopNoteSelect = 0x0106,
};

struct MusicDeviceNoteParams
{
    UInt32 argCount;
    Float32 mPitch;
    Float32 mVelocity;
};

// The Component Manager's call record: the selector and its arguments in
// call order, each widened to a pointer-sized slot.
struct ComponentParameters
{
    uint8_t flags;
    uint8_t paramSize;
    int16_t what;
    intptr_t params[8];
};
using ComponentRoutine = OSStatus (*)(ComponentParameters* params, void* storage);

// The plug-in interface an instance block starts with (the AudioComponent way).
struct AudioComponentPlugInInterface;
using AudioComponentMethod = void (*)();
struct AudioComponentPlugInInterface
{
    OSStatus (*Open)(void* self, AudioComponentInstance instance);
    OSStatus (*Close)(void* self);
    // A function for a selector, null when unknown; its first argument is `self`.
    AudioComponentMethod (*Lookup)(int16_t selector);
    void* reserved;
};

// What the platform offers an instance beyond the calls into it: the
// storage record of the Component Manager way (absent where the platform
// has none) and the delivery of parameter and property events.
struct ZnAudioComponentPlatform
{
    void (*setInstanceStorage)(AudioComponentInstance instance, void* storage);
    void (*notifyEvent)(void* context, AudioUnitEvent const* event);
    void* context;
};

// The instance record a host creates for every instance it opens.
struct OpaqueAudioComponentInstance
{
    ZnAudioComponentPlatform const* platform = nullptr;
    // The AudioComponent way: the instance block's interface.
    AudioComponentPlugInInterface* plugIn = nullptr;
    // The Component Manager way: its entry and the storage the unit recorded.
    ComponentRoutine entry = nullptr;
    void* storage = nullptr;
};

// ---- host-side calls (reach the unit through its instance record) ----
OSStatus AudioUnitInitialize(AudioUnit unit);
OSStatus AudioUnitUninitialize(AudioUnit unit);
OSStatus AudioUnitGetPropertyInfo(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                  AudioUnitElement element, UInt32* size, uint8_t* writable);
OSStatus AudioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                              void* data, UInt32* size);
OSStatus AudioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                              void const* data, UInt32 size);
OSStatus AudioUnitAddPropertyListener(AudioUnit unit, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                      void* user);
OSStatus AudioUnitGetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue* value);
OSStatus AudioUnitSetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue value, UInt32 offset);
OSStatus AudioUnitReset(AudioUnit unit, AudioUnitScope scope, AudioUnitElement element);
OSStatus AudioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* flags, AudioTimeStamp const* time,
                         UInt32 outputBus, UInt32 frames, AudioBufferList* data);
OSStatus MusicDeviceMIDIEvent(AudioUnit unit, UInt32 status, UInt32 data1, UInt32 data2, UInt32 offset);
OSStatus MusicDeviceStartNote(AudioUnit unit, MusicDeviceInstrumentID instrument, MusicDeviceGroupID group,
                              NoteInstanceID* note, UInt32 offset, MusicDeviceNoteParams const* params);
OSStatus MusicDeviceStopNote(AudioUnit unit, MusicDeviceGroupID group, NoteInstanceID note, UInt32 offset);

// Delivers the event to the listeners of its unit's platform; nothing when
// the unit's host listens to none.
OSStatus AUEventListenerNotify(void* sender, void* sendingObject, AudioUnitEvent const* event);

// Core Services' instance storage call, looked up at run time: null where
// the platform has none (Linux, unless the instance's host offers one).
using SetComponentInstanceStorageProc = void (*)(AudioComponentInstance instance, void* storage);
SetComponentInstanceStorageProc ZnLookupSetComponentInstanceStorage(AudioComponentInstance instance) noexcept;

} // namespace zn::audiotoolbox
