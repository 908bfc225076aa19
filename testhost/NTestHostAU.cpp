/*
 * Hosts a single Audio Unit and drives it through the AudioUnit C API, opened either by a factory
 * function or by a component-manager entry routine. Loading and attaching record which way was
 * chosen and end in Open; Start then settles channels and formats, registers the callbacks and
 * initialises the unit, Process renders block by block, and Close takes it all down. The free
 * callback functions get the Session as their user pointer and read the transport and inputs that
 * Process puts there just before rendering. What the unit reports back is added to `calls`, with a
 * sample position in front of each entry.
 */
#include "testhost/NTestHostAU.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "hosts/au/NAUText.h"
#include "hosts/au/NAudioPluginAUAdapter.h"
#include "plugin/core/NAudioPlugin.h"

using namespace zn::audiotoolbox;
using namespace zn::corefoundation;

namespace
{

// Reads three bytes whatever the packet's length, so the caller must have that many readable.
// Bytes 0x90, 0x3C, 0x64 give "90 3C 64": eight characters and the terminator, well inside the 16.
std::string Hex(uint8_t const* b)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X", unsigned(b[0]), unsigned(b[1]), unsigned(b[2]));
    return text;
}

// The plug-in an in-process open wraps.
thread_local NAudioPlugin* pendingPlugin = nullptr;

// Builds the adapter in memory that the instance block provides. Taking pendingPlugin and clearing
// it tells AttachPlugin that the plug-in was handed over.
void* ConstructAround(void* memory, AudioComponentInstance instance)
{
    NAudioPlugin* p = pendingPlugin;
    pendingPlugin = nullptr;
    if (!p)
        return nullptr;
    auto* a = new (memory) NAudioPluginAUAdapter(*p, 0, int(NAudioPluginAUAdapter::kSubType),
                                                 &NCreateAudioUnitCocoaViewInfo, instance);
    a->PostConstructor();
    if (!a->Valid())
    {
        // The memory came from the caller, so just the destructor runs here; a delete would free
        // storage this function does not own.
        a->~NAudioPluginAUAdapter();
        return nullptr;
    }
    // The pointer goes out as void*, which forgets its type. DestructAround casts back from
    // MusicDeviceBase, so the two must name the same base class.
    return static_cast<zn::au::MusicDeviceBase*>(a);
}

// Goes back through MusicDeviceBase before stepping down to the adapter. A direct cast from void*
// would give a wrong address if that base does not sit at the start of the object.
void DestructAround(void* memory)
{
    static_cast<NAudioPluginAUAdapter*>(static_cast<zn::au::MusicDeviceBase*>(memory))->~NAudioPluginAUAdapter();
}

// Has the signature of an exported factory, so AttachFactory can treat it like one from a library.
// The argument is ignored; the plug-in arrives through pendingPlugin.
AudioComponentPlugInInterface* FactoryAround(void const*)
{
    return zn::au::ZnNewInstanceBlock(sizeof(NAudioPluginAUAdapter), &ConstructAround, &DestructAround);
}

// Component-manager counterpart of the factory above. The open selector is handled here because it
// has to wrap the pending plug-in; other selectors go on to the regular dispatch.
OSStatus EntryAround(ComponentParameters* params, void* storage)
{
    if (params && params->what == kComponentOpenSelect)
    {
        NAudioPlugin* p = pendingPlugin;
        // Cleared before anything can fail: AttachPlugin deletes the plug-in if this is still set,
        // and from here on it counts as handed over.
        pendingPlugin = nullptr;
        // Open puts the address of its instance record into the first parameter as an integer.
        auto const instance = reinterpret_cast<AudioComponentInstance>(params->params[0]);
        if (!p)
            return kAudioUnitErr_FailedInitialization;
        auto* a = new NAudioPluginAUAdapter(*p, 0, int(NAudioPluginAUAdapter::kSubType),
                                            &NCreateAudioUnitCocoaViewInfo, instance);
        a->PostConstructor();
        // Without a storage setter the new object could not be attached to the instance, and later
        // selectors would arrive without it. The open therefore fails and the adapter is deleted.
        SetComponentInstanceStorageProc const store = ZnLookupSetComponentInstanceStorage(instance);
        if (!a->Valid() || !store)
        {
            delete a;
            return kAudioUnitErr_FailedInitialization;
        }
        // Stored as a ComponentBase pointer; the dispatch below casts the void* back to that very
        // type first, and the two have to stay in step.
        store(instance, static_cast<zn::au::ComponentBase*>(a));
        return noErr;
    }
    return zn::au::ZnAUGuard([&] {
        return zn::au::MusicDeviceBase::ComponentEntryDispatch(
            params, static_cast<zn::au::MusicDeviceBase*>(static_cast<zn::au::ComponentBase*>(storage)));
    });
}

} // namespace

// State shared by the host's methods and the C callbacks. Its address is registered with the unit
// as user data, so it lives on the heap and must outlast the open unit.
struct NTestHostAU::Session
{
    NTestHostAU* owner = nullptr;
    void* library = nullptr;
    Way way = Way::Factory;
    Factory factory = nullptr;
    ComponentRoutine entry = nullptr;
    ZnAudioComponentPlatform platform{};
    // The AudioUnit handle given to the API is the address of this member, so it must not move
    // while the unit is open.
    OpaqueAudioComponentInstance instance;
    AudioComponentPlugInInterface* plugIn = nullptr;
    bool open = false;
    bool initialized = false;
    int channels = 2;
    // Settled in Start: at least 1 and otherwise no more than `channels`. It sizes both the stream
    // formats and the output buffer list.
    int outChannels = 2;
    int inputBuses = 0;
    int maxBlock = 512;
    double rate = 44100.0;
    int64_t blockStart = 0;
    NTestHostTransport transport;
    bool lastPlaying = false;
    // True for the whole block in which `playing` differs from the block before.
    bool changed = false;
    // Points at the caller's buffers during AudioUnitRender and is null outside it.
    float** blockInputs = nullptr;
    // One channel of maxBlock zeros, which PullInput hands out where there is no host input.
    std::vector<float> silence;
    // Raw bytes for an AudioBufferList, whose length depends on the number of channels.
    std::vector<uint8_t> outList;
    // Remembered from the last saved state so that LoadState can write it back; "Default" until
    // then.
    NStringT<60> presetName = NStringT<60>("Default");
    std::vector<std::string>& calls() { return owner->calls; }
};

namespace
{

// Keeps the object pointer in the instance record, from where Close passes it to the entry
// routine.
void StoreInstance(AudioComponentInstance instance, void* storage)
{
    instance->storage = storage;
}

void NotifyEvent(void* context, AudioUnitEvent const* e)
{
    auto* s = static_cast<NTestHostAU::Session*>(context);
    if (!s || !e)
        return;
    std::string const at = std::to_string(s->blockStart) + " ";
    // Taken before the event type is known; the default branch below does not use it, since other
    // events need not carry a parameter.
    AudioUnitParameterID const id = e->mArgument.mParameter.mParameterID;
    switch (e->mEventType)
    {
    case kAudioUnitEvent_BeginParameterChangeGesture:
        s->calls().push_back(at + "beginGesture " + std::to_string(id));
        break;
    case kAudioUnitEvent_EndParameterChangeGesture:
        s->calls().push_back(at + "endGesture " + std::to_string(id));
        break;
    case kAudioUnitEvent_ParameterValueChange:
    {
        // The value travels separately: the host reads it back.
        AudioUnitParameterValue v = 0.0f;
        AudioUnitGetParameter(e->mArgument.mParameter.mAudioUnit, id, kAudioUnitScope_Global, 0, &v);
        char text[64];
        // Nine significant digits are enough to tell any two floats apart: 0.1f is written as
        // 0.100000001.
        std::snprintf(text, sizeof text, "valueChange %u %.9g", unsigned(id), double(v));
        s->calls().push_back(at + text);
        break;
    }
    default:
        s->calls().push_back(at + "event " + std::to_string(e->mEventType));
    }
}

// The notification says which property changed but not its new value, so the latency is read back
// here. It is in seconds: 512 samples at 48000 Hz are logged as 0.0106666667.
void PropertyListener(void* user, AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope, AudioUnitElement)
{
    auto* s = static_cast<NTestHostAU::Session*>(user);
    if (id != kAudioUnitProperty_Latency)
        return;
    Float64 seconds = 0.0;
    UInt32 size = sizeof seconds;
    AudioUnitGetProperty(unit, kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0, &seconds, &size);
    char text[64];
    std::snprintf(text, sizeof text, "latency %.9g", seconds);
    s->calls().push_back(std::to_string(s->blockStart) + " " + text);
}

// Answers from the transport copy that Process made for the current block. Each pointer may be
// null, for a unit that wants just one of the values.
OSStatus BeatAndTempo(void* user, Float64* beat, Float64* tempo)
{
    auto* s = static_cast<NTestHostAU::Session*>(user);
    if (beat)
        *beat = s->transport.beat;
    if (tempo)
        *tempo = s->transport.tempo;
    return noErr;
}

OSStatus MusicalTime(void* user, UInt32* toNextBeat, Float32* numerator, UInt32* denominator, Float64* downBeat)
{
    auto* s = static_cast<NTestHostAU::Session*>(user);
    if (toNextBeat)
        *toNextBeat = 0;
    if (numerator)
        *numerator = 4.0f;
    if (denominator)
        *denominator = 4;
    if (downBeat)
        *downBeat = s->transport.barStart;
    return noErr;
}

// Describes the current block's transport, with null allowed for any value the unit does not want.
// Cycling is reported as off, with both of its bounds at 0.
OSStatus TransportState(void* user, uint8_t* playing, uint8_t* changed, Float64* sample, uint8_t* cycling,
                        Float64* cycleStart, Float64* cycleEnd)
{
    auto* s = static_cast<NTestHostAU::Session*>(user);
    if (playing)
        *playing = s->transport.playing ? 1 : 0;
    if (changed)
        *changed = s->changed ? 1 : 0;
    if (sample)
        *sample = double(s->transport.sample);
    if (cycling)
        *cycling = 0;
    if (cycleStart)
        *cycleStart = 0.0;
    if (cycleEnd)
        *cycleEnd = 0.0;
    return noErr;
}

// Takes a packet's time stamp as a sample offset inside the block. With blockStart 4096 and time
// stamp 17 the entry starts "4113 midi-out"; a length other than 4 is added at the end, as in "
// length 3".
OSStatus MIDIOut(void* user, AudioTimeStamp const*, UInt32, MIDIPacketList const* list)
{
    auto* s = static_cast<NTestHostAU::Session*>(user);
    if (!list)
        return noErr;
    MIDIPacket const* p = &list->packet[0];
    // Packets vary in size, so the next one has to be found with MIDIPacketNext rather than by
    // indexing the array.
    for (UInt32 i = 0; i < list->numPackets; ++i, p = MIDIPacketNext(p))
        s->calls().push_back(std::to_string(s->blockStart + int64_t(p->timeStamp)) + " midi-out " + Hex(p->data) +
                             (p->length != 4 ? " length " + std::to_string(p->length) : std::string()));
    return noErr;
}

// Called by the unit during a render to fetch one input bus. Bus 0 gets the host's input channels;
// other buses and surplus channels get silence, which is maxBlock long, so `frames` must not
// exceed that.
OSStatus PullInput(void* user, AudioUnitRenderActionFlags*, AudioTimeStamp const*, UInt32 bus, UInt32 frames,
                   AudioBufferList* data)
{
    auto* s = static_cast<NTestHostAU::Session*>(user);
    for (UInt32 b = 0; data && b < data->mNumberBuffers; ++b)
    {
        float const* from = bus == 0 && s->blockInputs && int(b) < s->channels ? s->blockInputs[b] : s->silence.data();
        // A null buffer asks the host for its own memory, so the pointer is handed over without a
        // copy. It stays usable because the block's inputs outlive the render call.
        if (!data->mBuffers[b].mData)
            data->mBuffers[b].mData = const_cast<float*>(from);
        else
            std::memcpy(data->mBuffers[b].mData, from, sizeof(float) * frames);
        data->mBuffers[b].mDataByteSize = UInt32(sizeof(float) * frames);
    }
    return noErr;
}

} // namespace

NTestHostAU::NTestHostAU() : session(std::make_unique<Session>())
{
    session->owner = this;
    session->platform.setInstanceStorage = &StoreInstance;
    session->platform.notifyEvent = &NotifyEvent;
    // NotifyEvent receives this as its context and casts it back to a Session.
    session->platform.context = session.get();
}

// Closes the unit while the session still exists, since the callbacks registered with the unit
// point into it.
NTestHostAU::~NTestHostAU()
{
    Close();
}

// Null until an open has succeeded and again after Close; the other methods use this as their test
// for a plug-in.
AudioUnit NTestHostAU::Unit()
{
    return session->open ? &session->instance : nullptr;
}

// Asks the unit for the adapter through a property of its own. The result is null when no unit is
// open or the property is refused, and the pointer must not be used after Close.
NAudioPluginAUAdapter* NTestHostAU::Adapter()
{
    void* adapter = nullptr;
    UInt32 size = sizeof adapter;
    if (!Unit() || AudioUnitGetProperty(Unit(), NAudioPluginAUAdapter::kAdapterProperty, kAudioUnitScope_Global, 0,
                                        &adapter, &size) != noErr)
        return nullptr;
    return static_cast<NAudioPluginAUAdapter*>(adapter);
}

// Opens the library and looks up the export that belongs to the chosen way. RTLD_NOW makes
// unresolved symbols fail here instead of in the middle of a later call.
bool NTestHostAU::Load(std::string const& path, Way way, std::string& error)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        char const* why = dlerror();
        error = "cannot load " + path + ": " + (why ? why : "unknown error");
        return false;
    }
    // Stored before the symbol lookup, so Close unloads the library even if the lookup or the open
    // fails.
    session->library = handle;
    if (way == Way::Factory)
    {
        auto f = reinterpret_cast<Factory>(dlsym(handle, "NAudioPluginAUAdapterFactory"));
        if (!f)
        {
            error = path + " exports no NAudioPluginAUAdapterFactory";
            return false;
        }
        return AttachFactory(f, error);
    }
    auto e = reinterpret_cast<ComponentRoutine>(dlsym(handle, "NAudioPluginAUAdapterEntry"));
    if (!e)
    {
        error = path + " exports no NAudioPluginAUAdapterEntry";
        return false;
    }
    return AttachEntry(e, error);
}

bool NTestHostAU::AttachFactory(Factory factory, std::string& error)
{
    session->way = Way::Factory;
    session->factory = factory;
    return Open(error);
}

bool NTestHostAU::AttachEntry(ComponentRoutine entry, std::string& error)
{
    session->way = Way::ComponentManager;
    session->entry = entry;
    return Open(error);
}

// Runs an existing plug-in through the same open path as a library. Neither a factory nor an entry
// routine has an argument for it, so it travels in a thread-local, and the open has to happen on
// this thread. Once an adapter has taken it, the caller must not delete it.
bool NTestHostAU::AttachPlugin(NAudioPlugin* plugin, Way way, std::string& error)
{
    pendingPlugin = plugin;
    bool const ok = way == Way::Factory ? AttachFactory(&FactoryAround, error) : AttachEntry(&EntryAround, error);
    if (pendingPlugin)
    {
        // Never reached the unit: ours to delete.
        pendingPlugin = nullptr;
        delete plugin;
    }
    return ok;
}

// Creates the unit by the recorded way. `open` is set at the very end, so after a failure Unit()
// gives null and Close skips the unit.
bool NTestHostAU::Open(std::string& error)
{
    Session& s = *session;
    // A fresh record clears `storage` from an earlier open, which would otherwise satisfy the
    // check after the entry call.
    s.instance = OpaqueAudioComponentInstance{};
    s.instance.platform = &s.platform;
    // With offerInstanceStorage off the slot is empty, which lets a caller see how an open goes
    // without a setter.
    s.platform.setInstanceStorage = offerInstanceStorage ? &StoreInstance : nullptr;
    if (s.way == Way::Factory)
    {
        s.plugIn = s.factory ? s.factory(nullptr) : nullptr;
        if (!s.plugIn || !s.plugIn->Open)
        {
            error = "the factory gave no instance";
            return false;
        }
        // Set before the call, because Open already receives the address of this record.
        s.instance.plugIn = s.plugIn;
        OSStatus const r = s.plugIn->Open(s.plugIn, &s.instance);
        if (r != noErr)
        {
            // A failed Open still leaves the interface that the factory made, and its own Close
            // has to end it.
            s.plugIn->Close(s.plugIn);
            s.plugIn = nullptr;
            s.instance.plugIn = nullptr;
            error = "the open failed (" + std::to_string(r) + ")";
            return false;
        }
    }
    else
    {
        s.instance.entry = s.entry;
        ComponentParameters p{};
        p.what = kComponentOpenSelect;
        p.params[0] = reinterpret_cast<intptr_t>(&s.instance);
        OSStatus const r = s.entry ? s.entry(&p, nullptr) : paramErr;
        // Success alone is not enough here: without storage, later selectors would have no object
        // to work on.
        if (r != noErr || !s.instance.storage)
        {
            error = "the open failed (" + std::to_string(r) + ")";
            return false;
        }
    }
    s.open = true;
    // Latency changes reach the log from here on, including those made while the unit is being
    // initialised.
    AudioUnitAddPropertyListener(&s.instance, kAudioUnitProperty_Latency, &PropertyListener, &s);
    calls.push_back(std::string("0 open ") + (s.way == Way::Factory ? "factory" : "component-manager"));
    return true;
}

// Prepares the unit for a rate, a channel count and a largest block, and may be called again for
// new settings. Formats, slice size and callbacks are set first and AudioUnitInitialize comes
// last, since the unit sets itself up for what was configured.
bool NTestHostAU::Start(double rate, int channels, int maxBlock, bool offline, std::string& error)
{
    Session& s = *session;
    AudioUnit u = Unit();
    if (!u)
    {
        error = "no plug-in";
        return false;
    }
    // An initialised unit may refuse a new stream format or slice size, so a restart leaves that
    // state first.
    if (s.initialized)
        AudioUnitUninitialize(u);
    // Stays false on each early return below, so Stop does not uninitialise a unit that did not
    // get that far.
    s.initialized = false;
    s.rate = rate;
    s.maxBlock = maxBlock;
    s.channels = channels;
    // The largest configuration the unit offers that the file fits.
    int most = 0;
    UInt32 size = 0;
    uint8_t writable = 0;
    // The property is a list of unknown length: its size in bytes is asked for first and then
    // turned into a number of entries.
    if (AudioUnitGetPropertyInfo(u, kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0, &size,
                                 &writable) == noErr)
    {
        std::vector<AUChannelInfo> configs(size / sizeof(AUChannelInfo));
        AudioUnitGetProperty(u, kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0, configs.data(),
                             &size);
        for (AUChannelInfo const& c : configs)
            most = std::max(most, int(c.outChannels));
    }
    // With `most` at 2, a file of 6 channels runs with 2 and a mono file with 1. Without a list,
    // or with just negative wildcard entries, `most` stays 0 and the file's own count is used.
    s.outChannels = std::max(1, std::min(channels, most > 0 ? most : channels));
    UInt32 count = 0;
    size = sizeof count;
    // `count` stays 0 if the unit refuses the property, and the loop below is then skipped.
    AudioUnitGetProperty(u, kAudioUnitProperty_ElementCount, kAudioUnitScope_Input, 0, &count, &size);
    s.inputBuses = int(count);
    // Inputs and output share one format, so each input bus gets as many channels as the output.
    AudioStreamBasicDescription const format = ZnCanonicalFormat(rate, UInt32(s.outChannels));
    for (int b = 0; b < s.inputBuses; ++b)
    {
        if (AudioUnitSetProperty(u, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, UInt32(b), &format,
                                 sizeof format) != noErr)
        {
            error = "the unit refused the input format";
            return false;
        }
        // The same callback serves every bus; PullInput tells them apart by the bus number it is
        // given.
        AURenderCallbackStruct cb{&PullInput, &s};
        AudioUnitSetProperty(u, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, UInt32(b), &cb, sizeof cb);
    }
    if (AudioUnitSetProperty(u, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &format, sizeof format) !=
        noErr)
    {
        error = "the unit refused the output format";
        return false;
    }
    UInt32 const frames = UInt32(maxBlock);
    // An Audio Unit rejects a render of more frames than this, so Process must stay within
    // maxBlock.
    AudioUnitSetProperty(u, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &frames,
                         sizeof frames);
    HostCallbackInfo callbacks{};
    callbacks.hostUserData = &s;
    callbacks.beatAndTempoProc = &BeatAndTempo;
    callbacks.musicalTimeLocationProc = &MusicalTime;
    callbacks.transportStateProc = &TransportState;
    AudioUnitSetProperty(u, kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &callbacks, sizeof callbacks);
    CFStringRef hostName = CFStringCreateWithCString(kCFAllocatorDefault, "zn-host", kCFStringEncodingUTF8);
    AUHostVersionIdentifier const id{hostName, 0x01000000u};
    // The structure just borrows the string, so the release has to wait until the property call
    // has returned.
    AudioUnitSetProperty(u, kAudioUnitProperty_AUHostIdentifier, kAudioUnitScope_Global, 0, &id, sizeof id);
    CFRelease(hostName);
    AUMIDIOutputCallbackStruct midi{&MIDIOut, &s};
    AudioUnitSetProperty(u, kAudioUnitProperty_MIDIOutputCallback, kAudioUnitScope_Global, 0, &midi, sizeof midi);
    UInt32 const off = offline ? 1 : 0;
    AudioUnitSetProperty(u, kAudioUnitProperty_OfflineRender, kAudioUnitScope_Global, 0, &off, sizeof off);
    OSStatus const r = AudioUnitInitialize(u);
    if (r != noErr)
    {
        error = "AudioUnitInitialize failed (" + std::to_string(r) + ")";
        return false;
    }
    s.initialized = true;
    s.silence.assign(size_t(maxBlock), 0.0f);
    // Sized here so that Process can fill the list without allocating.
    s.outList.assign(ZnAudioBufferListSize(UInt32(s.outChannels)), 0);
    // Makes a first block that is already playing count as a transport change.
    s.lastPlaying = false;
    return true;
}

int NTestHostAU::OutputChannels() const
{
    return session->outChannels;
}

// Turns "#N" or a name into an index, or -1. With 4 parameters "#3" gives 3, while "#4", "#" and
// "#3x" give -1. Of several equal names the first one wins. The index doubles as the parameter ID,
// so this relies on IDs running from 0 without gaps.
int NTestHostAU::ResolveParameter(std::string const& target)
{
    AudioUnit u = Unit();
    if (!u || target.empty())
        return -1;
    UInt32 size = 0;
    uint8_t writable = 0;
    if (AudioUnitGetPropertyInfo(u, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, &size, &writable) !=
        noErr)
        return -1;
    int const count = int(size / sizeof(AudioUnitParameterID));
    if (target[0] == '#')
    {
        char* end = nullptr;
        long const i = std::strtol(target.c_str() + 1, &end, 10);
        // The size test is needed for a lone "#": strtol then reads no digits, yet `end` still
        // points at the terminator.
        return *end == '\0' && target.size() > 1 && i >= 0 && i < count ? int(i) : -1;
    }
    for (int i = 0; i < count; ++i)
    {
        AudioUnitParameterInfo info{};
        UInt32 infoSize = sizeof info;
        if (AudioUnitGetProperty(u, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, UInt32(i), &info,
                                 &infoSize) != noErr)
            continue;
        // The full-length string is preferred over the fixed-size one, and its text is copied
        // before the reference is released.
        std::string const name = info.cfNameString ? info.cfNameString->utf8 : std::string(info.name);
        CFRelease(info.cfNameString);
        CFRelease(info.unitName);
        if (name == target)
            return i;
    }
    return -1;
}

// Passes the event's number on unscaled, so it must already be in the parameter's own range. The
// offset counts samples into the coming block.
NTestHostFace::Call NTestHostAU::SetParameter(NTestHostEvent const& ev, int offset)
{
    int const index = ResolveParameter(ev.target);
    if (index < 0)
        return Call::UnknownParameter;
    AudioUnitSetParameter(Unit(), AudioUnitParameterID(index), kAudioUnitScope_Global, 0, float(ev.number),
                          UInt32(offset));
    return Call::Done;
}

// A note-on with status exactly 0x90 and a velocity above 0 uses the instrument's note call, and
// 0x80 its stop call. Everything else goes as raw MIDI, including 0x91 and a 0x90 with velocity 0.
void NTestHostAU::SendMIDI(NTestHostEvent const& ev, int offset)
{
    AudioUnit u = Unit();
    uint8_t const status = ev.bytes[0];
    if (status == 0x90 && ev.bytes[2] > 0)
    {
        MusicDeviceNoteParams params{2, float(ev.bytes[1]), float(ev.bytes[2])};
        NoteInstanceID note = 0;
        MusicDeviceStartNote(u, 0xFFFFFFFFu, 0, &note, UInt32(offset), &params);
    }
    else if (status == 0x80)
        MusicDeviceStopNote(u, 0, ev.bytes[1], UInt32(offset));
    else
        MusicDeviceMIDIEvent(u, status, ev.bytes[1], ev.bytes[2], UInt32(offset));
}

void NTestHostAU::SetBypass(bool on)
{
    UInt32 const value = on ? 1 : 0;
    AudioUnitSetProperty(Unit(), kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &value, sizeof value);
}

// Renders one block; Start must have succeeded, and `outputs` needs OutputChannels() buffers. The
// session fields are filled first because the unit calls back for transport and input from inside
// AudioUnitRender.
void NTestHostAU::Process(float** inputs, float** outputs, int frames, NTestHostTransport const& t)
{
    Session& s = *session;
    AudioUnit u = Unit();
    s.blockStart = t.sample;
    s.transport = t;
    // Has to be compared before lastPlaying takes the new value on the next line.
    s.changed = t.playing != s.lastPlaying;
    s.lastPlaying = t.playing;
    s.blockInputs = inputs;
    auto* list = reinterpret_cast<AudioBufferList*>(s.outList.data());
    list->mNumberBuffers = UInt32(s.outChannels);
    for (int c = 0; c < s.outChannels; ++c)
    {
        list->mBuffers[c].mNumberChannels = 1;
        list->mBuffers[c].mDataByteSize = UInt32(sizeof(float) * size_t(frames));
        // Offers the caller's buffers as the target, so a unit that fills them needs no copy
        // afterwards.
        list->mBuffers[c].mData = outputs[c];
    }
    AudioTimeStamp time{};
    time.mSampleTime = double(t.sample);
    time.mFlags = kAudioTimeStampSampleTimeValid;
    // The render call can both read and write the flags, so the last block's must not carry over.
    lastFlags = 0;
    lastRender = AudioUnitRender(u, &lastFlags, &time, 0, UInt32(frames), list);
    // The caller's buffers belong to this block alone; with null here, PullInput falls back to
    // silence.
    s.blockInputs = nullptr;
    if (lastRender != noErr)
    {
        calls.push_back(std::to_string(t.sample) + " render-error " + std::to_string(lastRender));
        // A failed render may have left the buffers partly written, so the caller gets silence
        // instead.
        for (int c = 0; c < s.outChannels; ++c)
            std::fill(outputs[c], outputs[c] + frames, 0.0f);
        return;
    }
    // The unit may hand its own buffers back instead of filling ours.
    for (int c = 0; c < s.outChannels; ++c)
        if (list->mBuffers[c].mData != outputs[c])
            std::memcpy(outputs[c], list->mBuffers[c].mData, sizeof(float) * size_t(frames));
}

// Leaves the unit open, so Start can follow again. A second call does nothing because the flag is
// already down.
void NTestHostAU::Stop()
{
    Session& s = *session;
    if (s.initialized && Unit())
        AudioUnitUninitialize(Unit());
    s.initialized = false;
}

// Takes the bytes under "data" from the unit's class information, not the whole dictionary. The
// preset name is kept in the session as a side effect, for a later LoadState.
bool NTestHostAU::SaveState(std::vector<uint8_t>& bytes, std::string& error)
{
    AudioUnit u = Unit();
    CFPropertyListRef plist = nullptr;
    UInt32 size = sizeof plist;
    OSStatus const r =
        u ? AudioUnitGetProperty(u, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &plist, &size) : paramErr;
    if (r != noErr || !plist || CFGetTypeID(plist) != CFDictionaryGetTypeID())
    {
        CFRelease(plist);
        error = "the unit gave no class information (" + std::to_string(r) + ")";
        return false;
    }
    auto const dict = static_cast<CFDictionaryRef>(plist);
    CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, "data", kCFStringEncodingUTF8);
    auto const data = static_cast<CFTypeRef>(CFDictionaryGetValue(dict, key));
    CFRelease(key);
    // Dictionary lookups return borrowed references: `data` is not released here, and its bytes
    // must be copied before the dictionary goes.
    bool const ok = data && CFGetTypeID(data) == CFDataGetTypeID();
    if (ok)
    {
        auto const d = static_cast<CFDataRef>(data);
        bytes.assign(CFDataGetBytePtr(d), CFDataGetBytePtr(d) + CFDataGetLength(d));
    }
    else
        error = "the class information has no data";
    CFStringRef nameKey = CFStringCreateWithCString(kCFAllocatorDefault, "name", kCFStringEncodingUTF8);
    if (auto const name = static_cast<CFTypeRef>(CFDictionaryGetValue(dict, nameKey)))
        if (CFGetTypeID(name) == CFStringGetTypeID())
            session->presetName = NAUText::CFStringRefToNString(static_cast<CFStringRef>(name));
    CFRelease(nameKey);
    CFRelease(plist);
    return ok;
}

// Wraps the bytes in the kind of dictionary that SaveState reads. The identity numbers are the
// adapter's own constants, and the name is the one from the last SaveState, or "Default".
bool NTestHostAU::LoadState(std::vector<uint8_t> const& bytes, std::string& error)
{
    AudioUnit u = Unit();
    if (!u)
    {
        error = "no plug-in";
        return false;
    }
    CFMutableDictionaryRef dict =
        CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    int32_t const numbers[4] = {int32_t(NAudioPluginAUAdapter::kVersion), int32_t(NAudioPluginAUAdapter::kTypeEffect),
                                int32_t(NAudioPluginAUAdapter::kSubType), int32_t(NAudioPluginAUAdapter::kManufacturer)};
    char const* const keys[4] = {"version", "type", "subtype", "manufacturer"};
    for (int i = 0; i < 4; ++i)
        NAudioPluginAUAdapter::PutNumberInDict(dict, keys[i], &numbers[i], kCFNumberSInt32Type);
    NAudioPluginAUAdapter::PutStrInDict(dict, "name", session->presetName);
    CFStringRef dataKey = CFStringCreateWithCString(kCFAllocatorDefault, "data", kCFStringEncodingUTF8);
    CFDataRef data = CFDataCreate(kCFAllocatorDefault, bytes.data(), CFIndex(bytes.size()));
    // The dictionary was made with the standard callbacks and retains what it is given, so the
    // local references can be released straight away.
    CFDictionarySetValue(dict, dataKey, data);
    CFRelease(data);
    CFRelease(dataKey);
    CFPropertyListRef plist = dict;
    // The property's value is the reference itself, so the call takes the address and size of the
    // pointer.
    OSStatus const r =
        AudioUnitSetProperty(u, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &plist, sizeof plist);
    CFRelease(dict);
    if (r != noErr)
    {
        error = "the unit refused the class information (" + std::to_string(r) + ")";
        return false;
    }
    return true;
}

// Describes the unit as lines of a key, a tab and a value, or as an empty string without a unit.
// Values read through the two helpers become "-" when the unit refuses them, which keeps that
// apart from a real 0.
std::string NTestHostAU::Announcement()
{
    AudioUnit u = Unit();
    if (!u)
        return std::string();
    std::string out;
    auto number = [&](AudioUnitPropertyID id, AudioUnitScope scope) {
        UInt32 v = 0;
        UInt32 size = sizeof v;
        return AudioUnitGetProperty(u, id, scope, 0, &v, &size) == noErr ? std::to_string(v) : std::string("-");
    };
    auto seconds = [&](AudioUnitPropertyID id) {
        Float64 v = 0.0;
        UInt32 size = sizeof v;
        char text[64] = "-";
        if (AudioUnitGetProperty(u, id, kAudioUnitScope_Global, 0, &v, &size) == noErr)
            std::snprintf(text, sizeof text, "%.9g", v);
        return std::string(text);
    };
    CFPropertyListRef plist = nullptr;
    UInt32 size = sizeof plist;
    if (AudioUnitGetProperty(u, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &plist, &size) == noErr &&
        plist)
    {
        auto const dict = static_cast<CFDictionaryRef>(plist);
        for (char const* k : {"version", "type", "subtype", "manufacturer"})
        {
            CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, k, kCFStringEncodingUTF8);
            int32_t v = 0;
            CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(dict, key)), kCFNumberSInt32Type, &v);
            CFRelease(key);
            out += std::string(k) + "\t" + std::to_string(v) + "\n";
        }
        CFRelease(plist);
    }
    out += "inputs\t" + number(kAudioUnitProperty_ElementCount, kAudioUnitScope_Input) + "\n";
    out += "outputs\t" + number(kAudioUnitProperty_ElementCount, kAudioUnitScope_Output) + "\n";
    UInt32 infoSize = 0;
    uint8_t writable = 0;
    std::string configs;
    if (AudioUnitGetPropertyInfo(u, kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0, &infoSize,
                                 &writable) == noErr)
    {
        std::vector<AUChannelInfo> list(infoSize / sizeof(AUChannelInfo));
        AudioUnitGetProperty(u, kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0, list.data(),
                             &infoSize);
        // Written as inputs/outputs with spaces between, for example "0/2 2/2".
        for (AUChannelInfo const& c : list)
            configs += (configs.empty() ? "" : " ") + std::to_string(c.inChannels) + "/" + std::to_string(c.outChannels);
    }
    out += "configurations\t" + configs + "\n";
    UInt32 listSize = 0;
    AudioUnitGetPropertyInfo(u, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, &listSize, &writable);
    out += "parameters\t" + std::to_string(listSize / sizeof(AudioUnitParameterID)) + "\n";
    out += "latency\t" + seconds(kAudioUnitProperty_Latency) + "\n";
    out += "tail\t" + seconds(kAudioUnitProperty_TailTime) + "\n";
    // Having the property at all is what counts; its contents are not read.
    out += "midi-output\t" +
           std::string(AudioUnitGetPropertyInfo(u, kAudioUnitProperty_MIDIOutputCallbackInfo, kAudioUnitScope_Global,
                                                0, &infoSize, &writable) == noErr
                           ? "1"
                           : "0") +
           "\n";
    AudioUnitCocoaViewInfo view{};
    size = sizeof view;
    if (AudioUnitGetProperty(u, kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &view, &size) == noErr)
    {
        out += "view-class\t" + (view.mCocoaAUViewClass[0] ? view.mCocoaAUViewClass[0]->utf8 : std::string()) + "\n";
        out += "view-bundle\t" + (view.mCocoaAUViewBundleLocation ? view.mCocoaAUViewBundleLocation->path : std::string()) +
               "\n";
        CFRelease(view.mCocoaAUViewClass[0]);
        CFRelease(view.mCocoaAUViewBundleLocation);
    }
    return out;
}

// Can be called repeatedly, as the flags and pointers are reset on the way. The unit goes before
// the library, because its code and its close routine live in there.
void NTestHostAU::Close()
{
    if (!session)
        return;
    Session& s = *session;
    if (s.open)
    {
        // Has to come while `open` is still true: Stop reaches the unit through Unit(), which
        // gives null afterwards.
        Stop();
        if (s.way == Way::Factory)
        {
            if (s.plugIn)
                s.plugIn->Close(s.plugIn);
            s.plugIn = nullptr;
        }
        else if (s.entry)
        {
            ComponentParameters p{};
            p.what = kComponentCloseSelect;
            // The entry routine finds its object through the storage saved at open, so the record
            // is reset after this call.
            s.entry(&p, s.instance.storage);
        }
        s.open = false;
        s.instance = OpaqueAudioComponentInstance{};
    }
    if (s.library)
    {
        dlclose(s.library);
        s.library = nullptr;
    }
}
