/*
 * Carries a host's calls into an audio unit through its instance record, and a unit's events back
 * to its platform. Each host-side call hands one shared template a selector, the function type the
 * unit expects and the arguments. The template then calls the function found by the plug-in
 * interface's lookup, or packs the arguments into a record for the Component Manager entry. The
 * MIDI packet functions build and walk a list inside the caller's buffer. This code keeps no state
 * and takes no locks.
 */
#include "platform/layers/audiotoolbox/ZnAudioUnit.h"

#include <cstring>
#include <type_traits>

namespace zn::audiotoolbox
{

// The byte counts describe one channel's buffer because the samples are non-interleaved: a stereo
// format still has 4 bytes per frame, not 8.
AudioStreamBasicDescription ZnCanonicalFormat(double rate, UInt32 channels) noexcept
{
    AudioStreamBasicDescription f{};
    f.mSampleRate = rate;
    f.mFormatID = kAudioFormatLinearPCM;
    f.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
    f.mBytesPerPacket = 4;
    f.mFramesPerPacket = 1;
    f.mBytesPerFrame = 4;
    f.mChannelsPerFrame = channels;
    f.mBitsPerChannel = 32;
    return f;
}

// The result marks where the first packet goes; its fields stay unset until MIDIPacketListAdd
// fills them.
MIDIPacket* MIDIPacketListInit(MIDIPacketList* list) noexcept
{
    if (!list)
        return nullptr;
    list->numPackets = 0;
    return &list->packet[0];
}

// Pass the packet the previous add returned, or MIDIPacketListInit's result while the list is
// empty. A refused add leaves the list as it was, so the caller can send it and start another.
MIDIPacket* MIDIPacketListAdd(MIDIPacketList* list, size_t size, MIDIPacket* current, uint64_t time, size_t length,
                              uint8_t const* data) noexcept
{
    // The limit of 256 data bytes also keeps the later cast to uint16_t from losing bits. An empty
    // packet may come with null data.
    if (!list || !current || length > sizeof(current->data) || (length > 0 && !data))
        return nullptr;
    auto* base = reinterpret_cast<uint8_t*>(list);
    auto* at = reinterpret_cast<uint8_t*>(current);
    // With packets in the list, current is the last one and must be stepped over; in an empty list
    // it is itself the free slot. A packet of 3 data bytes takes (10 + 3 + 3) & ~3 = 16 bytes.
    if (list->numPackets > 0)
        at += ZnMIDIPacketBytes(current->length);
    // The order matters: only once at is known not to lie before base can the difference be turned
    // into a size_t without wrapping. The room counted includes the list's header.
    if (at < base || size_t(at - base) + ZnMIDIPacketBytes(length) > size)
        return nullptr;
    auto* p = reinterpret_cast<MIDIPacket*>(at);
    p->timeStamp = time;
    p->length = uint16_t(length);
    if (length > 0)
        std::memcpy(p->data, data, length);
    // A count above zero tells the next add that current is occupied.
    ++list->numPackets;
    return p;
}

// Plain address arithmetic that knows nothing of the list's end, so callers must stop after
// numPackets packets.
MIDIPacket const* MIDIPacketNext(MIDIPacket const* p) noexcept
{
    return reinterpret_cast<MIDIPacket const*>(reinterpret_cast<uint8_t const*>(p) + ZnMIDIPacketBytes(p->length));
}

namespace
{

// Fn must be the exact type of the unit's function, self argument included, since the looked-up
// pointer is cast to it unchecked. When an instance has both a plug-in interface and an entry, the
// interface is used.
template <class Fn, class... Args>
OSStatus Call(AudioUnit unit, int16_t selector, Args... args)
{
    if (!unit)
        return paramErr;
    if (unit->plugIn)
    {
        // An interface without a Lookup is answered like one that does not know the selector.
        AudioComponentMethod const method = unit->plugIn->Lookup ? unit->plugIn->Lookup(selector) : nullptr;
        if (!method)
            return badComponentSelector;
        return reinterpret_cast<Fn>(method)(unit->plugIn, args...);
    }
    if (!unit->entry)
        return paramErr;
    ComponentParameters p{};
    p.what = selector;
    // The size counts whole slots, not the arguments' own sizes: five arguments give 40 bytes
    // where a pointer has 8. The record has eight slots, and the calls below use at most five.
    p.paramSize = uint8_t(sizeof...(Args) * sizeof(intptr_t));
    size_t i = 0;
    // The comma fold below runs this from left to right, which keeps the slots in call order. A
    // call without arguments, such as AudioUnitInitialize, never runs it, hence the cast to void.
    auto put = [&p, &i](auto v) {
        if constexpr (std::is_pointer_v<decltype(v)>)
            p.params[i++] = reinterpret_cast<intptr_t>(v);
        else if constexpr (std::is_floating_point_v<decltype(v)>)
        {
            // Bits of a 32-bit float in the low half of the slot.
            float const f = float(v);
            // Going through an unsigned 32-bit value keeps the slot's upper half zero on 64-bit
            // platforms, even for negative floats: -1.0f becomes 0xBF800000 without sign
            // extension.
            uint32_t bits = 0;
            std::memcpy(&bits, &f, 4);
            p.params[i++] = intptr_t(bits);
        }
        else
            p.params[i++] = intptr_t(v);
    };
    (put(args), ...);
    (void)put;
    return unit->entry(&p, unit->storage);
}

} // namespace

OSStatus AudioUnitInitialize(AudioUnit unit)
{
    return Call<OSStatus (*)(void*)>(unit, kAudioUnitInitializeSelect);
}

OSStatus AudioUnitUninitialize(AudioUnit unit)
{
    return Call<OSStatus (*)(void*)>(unit, kAudioUnitUninitializeSelect);
}

// Both output pointers go to the unit unchecked, so what a null one means is the unit's decision.
OSStatus AudioUnitGetPropertyInfo(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                  AudioUnitElement element, UInt32* size, uint8_t* writable)
{
    return Call<OSStatus (*)(void*, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, UInt32*, uint8_t*)>(
        unit, kAudioUnitGetPropertyInfoSelect, id, scope, element, size, writable);
}

OSStatus AudioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                              void* data, UInt32* size)
{
    return Call<OSStatus (*)(void*, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, void*, UInt32*)>(
        unit, kAudioUnitGetPropertySelect, id, scope, element, data, size);
}

// The size travels by value here, while AudioUnitGetProperty passes a pointer the unit can write
// through.
OSStatus AudioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                              void const* data, UInt32 size)
{
    return Call<OSStatus (*)(void*, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, void const*, UInt32)>(
        unit, kAudioUnitSetPropertySelect, id, scope, element, data, size);
}

OSStatus AudioUnitAddPropertyListener(AudioUnit unit, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                      void* user)
{
    return Call<OSStatus (*)(void*, AudioUnitPropertyID, AudioUnitPropertyListenerProc, void*)>(
        unit, kAudioUnitAddPropertyListenerSelect, id, proc, user);
}

OSStatus AudioUnitGetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue* value)
{
    return Call<OSStatus (*)(void*, AudioUnitParameterID, AudioUnitScope, AudioUnitElement,
                             AudioUnitParameterValue*)>(unit, kAudioUnitGetParameterSelect, id, scope, element, value);
}

// The value is the one float among these calls: the plug-in way passes it as a float argument, the
// entry way as its bit pattern.
OSStatus AudioUnitSetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue value, UInt32 offset)
{
    return Call<OSStatus (*)(void*, AudioUnitParameterID, AudioUnitScope, AudioUnitElement, AudioUnitParameterValue,
                             UInt32)>(unit, kAudioUnitSetParameterSelect, id, scope, element, value, offset);
}

OSStatus AudioUnitReset(AudioUnit unit, AudioUnitScope scope, AudioUnitElement element)
{
    return Call<OSStatus (*)(void*, AudioUnitScope, AudioUnitElement)>(unit, kAudioUnitResetSelect, scope, element);
}

// Adds only the selector lookup or a record on the stack to the unit's own work, so it does not
// allocate on the render path.
OSStatus AudioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* flags, AudioTimeStamp const* time,
                         UInt32 outputBus, UInt32 frames, AudioBufferList* data)
{
    return Call<OSStatus (*)(void*, AudioUnitRenderActionFlags*, AudioTimeStamp const*, UInt32, UInt32,
                             AudioBufferList*)>(unit, kAudioUnitRenderSelect, flags, time, outputBus, frames, data);
}

OSStatus MusicDeviceMIDIEvent(AudioUnit unit, UInt32 status, UInt32 data1, UInt32 data2, UInt32 offset)
{
    return Call<OSStatus (*)(void*, UInt32, UInt32, UInt32, UInt32)>(unit, kMusicDeviceMIDIEventSelect, status, data1,
                                                                     data2, offset);
}

OSStatus MusicDeviceStartNote(AudioUnit unit, MusicDeviceInstrumentID instrument, MusicDeviceGroupID group,
                              NoteInstanceID* note, UInt32 offset, MusicDeviceNoteParams const* params)
{
    return Call<OSStatus (*)(void*, MusicDeviceInstrumentID, MusicDeviceGroupID, NoteInstanceID*, UInt32,
                             MusicDeviceNoteParams const*)>(unit, kMusicDeviceStartNoteSelect, instrument, group,
                                                            note, offset, params);
}

OSStatus MusicDeviceStopNote(AudioUnit unit, MusicDeviceGroupID group, NoteInstanceID note, UInt32 offset)
{
    return Call<OSStatus (*)(void*, MusicDeviceGroupID, NoteInstanceID, UInt32)>(unit, kMusicDeviceStopNoteSelect,
                                                                                 group, note, offset);
}

// The first two arguments are ignored; the target is found from the unit named inside the event.
OSStatus AUEventListenerNotify(void*, void*, AudioUnitEvent const* event)
{
    if (!event)
        return paramErr;
    // mArgument is a union and the event type tells which member is filled: value changes and both
    // gesture events carry a parameter, a property change carries a property.
    AudioUnit const unit = event->mEventType == kAudioUnitEvent_PropertyChange ? event->mArgument.mProperty.mAudioUnit
                                                                               : event->mArgument.mParameter.mAudioUnit;
    // An event with no unit, platform or callback to go to is dropped and still answers noErr.
    if (unit && unit->platform && unit->platform->notifyEvent)
        unit->platform->notifyEvent(unit->platform->context, event);
    return noErr;
}

// The result can be null even for a valid instance, so callers must test it before calling through
// it.
SetComponentInstanceStorageProc ZnLookupSetComponentInstanceStorage(AudioComponentInstance instance) noexcept
{
    return instance && instance->platform ? instance->platform->setInstanceStorage : nullptr;
}

} // namespace zn::audiotoolbox
