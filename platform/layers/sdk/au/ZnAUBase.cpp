/*
 * Carries host calls to an audio unit object: creating and closing it, reading and setting
 * properties, and rendering. Calls arrive either through the functions AUMusicLookup::Lookup hands
 * out or through ComponentEntryDispatch with packed arguments, and both routes end in the same
 * AUBase methods. CreateElements must run before elements are used; DoInitialize then sizes their
 * buffers by mMaxFrames, the limit DoRender enforces. In a render the output's AUBufferList
 * borrows the caller's memory or uses its own, while PullInput fetches input from a callback or a
 * connected unit.
 */
#include "platform/layers/sdk/au/ZnAUBase.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace zn::au
{

// One value for the whole process. ComponentInitLocker switches it for the span of its own life,
// so a change made outside that lock can be overwritten when the locker restores what it saved.
ComponentBase::InstanceKind ComponentBase::sNewInstanceType = ComponentBase::InstanceKind::AudioComponent;

// ---- buffers ----

namespace
{

// Interleaved audio keeps its channels together in one buffer, otherwise there is one buffer per
// channel: six channels give 1 or 6.
UInt32 BufferCount(AudioStreamBasicDescription const& f) noexcept
{
    bool const interleaved = (f.mFormatFlags & kAudioFormatFlagIsNonInterleaved) == 0;
    return interleaved ? 1 : f.mChannelsPerFrame;
}

} // namespace

// mBytesPerFrame covers one channel in a non-interleaved format and the whole frame in an
// interleaved one, so the same product fits both: 512 stereo float frames take 512 * 4 * 2 or 512
// * 8 * 1, which is 4096 bytes. Pointers taken from the list before this call are void afterwards,
// and the contents count as invalid until PrepareBuffer or UseExternal succeeds.
void AUBufferList::Allocate(AudioStreamBasicDescription const& format, UInt32 frames)
{
    UInt32 const buffers = BufferCount(format);
    size_t const bytes = size_t(frames) * format.mBytesPerFrame * buffers;
    // The 16 spare bytes keep the vector non-empty, so data() points at real memory even for zero
    // frames or channels.
    memory.assign(bytes + 16, 0);
    // At least one slot, so the list can be formed for a format without channels. PrepareBuffer
    // and UseExternal later treat this number as their upper bound.
    capacity = buffers > 0 ? buffers : 1;
    list.assign(ZnAudioBufferListSize(capacity), 0);
    allocatedFrames = frames;
    external = false;
    valid = false;
}

// clear alone would keep the vector's storage, hence shrink_to_fit. With allocatedFrames at 0,
// PrepareBuffer throws for one frame or more until Allocate has run again.
void AUBufferList::Deallocate() noexcept
{
    memory.clear();
    memory.shrink_to_fit();
    allocatedFrames = 0;
    valid = false;
}

// Readies the list for a block of the given length and marks it valid. It never allocates: more
// frames or buffers than Allocate provided for end in a CAXException, so callers need a handler
// further up.
AudioBufferList& AUBufferList::PrepareBuffer(AudioStreamBasicDescription const& format, UInt32 frames)
{
    if (frames > allocatedFrames)
        throw CAXException("PrepareBuffer", kAudioUnitErr_TooManyFramesToProcess);
    UInt32 const buffers = BufferCount(format);
    if (buffers > capacity)
        throw CAXException("PrepareBuffer", kAudioUnitErr_FormatNotSupported);
    AudioBufferList& l = GetBufferList();
    bool const interleaved = (format.mFormatFlags & kAudioFormatFlagIsNonInterleaved) == 0;
    UInt32 const perBuffer = frames * format.mBytesPerFrame;
    // Own memory gets its layout rewritten on each call, which also undoes pointers that an input
    // source put into the list. Borrowed memory keeps the caller's pointers and buffer count, and
    // just the byte sizes below are updated.
    if (!external)
    {
        l.mNumberBuffers = buffers;
        uint8_t* at = memory.data();
        for (UInt32 b = 0; b < buffers; ++b)
        {
            l.mBuffers[b].mNumberChannels = interleaved ? format.mChannelsPerFrame : 1;
            l.mBuffers[b].mData = at;
            // Steps by the allocated length and not by this block's, so a channel stays at the
            // same address when block sizes vary. With 512 frames allocated and 4 bytes per frame,
            // a 64-frame block has its second buffer at byte 2048 and 256 bytes in use per buffer.
            at += size_t(allocatedFrames) * format.mBytesPerFrame;
        }
    }
    for (UInt32 b = 0; b < l.mNumberBuffers; ++b)
        l.mBuffers[b].mDataByteSize = perBuffer;
    valid = true;
    return l;
}

// Copies the buffer descriptions, not the audio, so the caller's memory must outlive the use of
// this list. With more buffers than the list has slots it returns false and changes nothing.
bool AUBufferList::UseExternal(AudioBufferList const& other) noexcept
{
    if (other.mNumberBuffers > capacity)
        return false;
    AudioBufferList& l = GetBufferList();
    l.mNumberBuffers = other.mNumberBuffers;
    for (UInt32 b = 0; b < other.mNumberBuffers; ++b)
        l.mBuffers[b] = other.mBuffers[b];
    external = true;
    valid = true;
    return true;
}

// ---- elements ----

AUElement::AUElement(AUBase& owner_) noexcept : owner(owner_), format(ZnCanonicalFormat(44100.0, 2)) {}

AUElement::~AUElement()
{
    CFRelease(name);
}

// The new name is retained before the old one is released; in the other order, setting the same
// string again could free it in between.
void AUElement::SetName(CFStringRef name_) noexcept
{
    CFRetain(name_);
    CFRelease(name);
    name = name_;
}

// An input has one source at a time, and the latest call here or to SetInputCallback decides it.
// Passing an empty connection therefore leaves the input without a source even if a callback was
// set before.
void AUInputElement::SetConnection(AudioUnitConnection const& c) noexcept
{
    connection = c;
    kind = c.sourceAudioUnit ? Source::Connection : Source::None;
}

void AUInputElement::SetInputCallback(AURenderCallbackStruct const& c) noexcept
{
    callback = c;
    kind = c.inputProc ? Source::Callback : Source::None;
}

// Asks the source for one block and leaves the audio in this element's buffers. A callback is told
// this input's own number, whereas a connected unit is asked for the output number stored in the
// connection.
OSStatus AUInputElement::PullInput(AudioUnitRenderActionFlags& flags, AudioTimeStamp const& time,
                                   AudioUnitElement element, UInt32 frames)
{
    if (kind == Source::None)
        return kAudioUnitErr_NoConnection;
    // Must come before PrepareBuffer, which restores the list's own pointers only when no external
    // memory is in use.
    buffers.UseOwnMemory();
    AudioBufferList& list = PrepareBuffer(frames);
    OSStatus const result =
        kind == Source::Callback
            ? callback.inputProc(callback.inputProcRefCon, &flags, &time, element, frames, &list)
            : AudioUnitRender(connection.sourceAudioUnit, &flags, &time, connection.sourceOutputNumber, frames, &list);
    // A failed source may have written part of the block, so the buffers are marked invalid and
    // IsValid tells readers not to use them.
    if (result != noErr)
        buffers.Invalidate();
    return result;
}

// ---- the component ----

namespace
{
// The function-local static is built on first use, thread-safely, so a locker works even while
// other static objects are still being constructed.
std::mutex& OpenMutex()
{
    static std::mutex m;
    return m;
}
} // namespace

// Holds the mutex for the object's whole life, so one thread at a time opens a component in this
// mode. The mutex is not recursive: a second locker on the same thread must not be created while
// the first one lives.
ComponentInitLocker::ComponentInitLocker()
{
    OpenMutex().lock();
    // Read after locking, otherwise another thread's temporary value could be saved and later
    // restored for good.
    saved = ComponentBase::sNewInstanceType;
    ComponentBase::sNewInstanceType = ComponentBase::InstanceKind::ComponentManager;
}

ComponentInitLocker::~ComponentInitLocker()
{
    // Restored before unlocking, so the next locker saves the proper value.
    ComponentBase::sNewInstanceType = saved;
    OpenMutex().unlock();
}

// Only notes the element counts; the inputs and outputs come into being in CreateElements. The
// last argument is ignored.
AUBase::AUBase(AudioComponentInstance instance, UInt32 numInputs, UInt32 numOutputs, UInt32)
    : ComponentBase(instance), mInitialInputs(numInputs), mInitialOutputs(numOutputs)
{
    ResetRenderTime();
}

AUBase::~AUBase()
{
    for (AUInputElement* e : mInputs)
        delete e;
    for (AUOutputElement* e : mOutputs)
        delete e;
    CFRelease(mContextName);
}

// Tops the lists up to the initial counts, so a repeated call adds nothing and existing elements
// keep their addresses. The destructor deletes what is made here.
void AUBase::CreateElements()
{
    while (mInputs.size() < mInitialInputs)
        mInputs.push_back(new AUInputElement(*this));
    while (mOutputs.size() < mInitialOutputs)
        mOutputs.push_back(new AUOutputElement(*this));
}

// For callers that cannot go on without the element: it throws where GetInput would give null.
// Output does the same for outputs.
AUInputElement& AUBase::Input(UInt32 i)
{
    if (AUInputElement* e = GetInput(i))
        return *e;
    throw CAXException("Input", kAudioUnitErr_InvalidElement);
}

AUOutputElement& AUBase::Output(UInt32 i)
{
    if (AUOutputElement* e = GetOutput(i))
        return *e;
    throw CAXException("Output", kAudioUnitErr_InvalidElement);
}

void AUBase::ResetRenderTime() noexcept
{
    mRenderTime = AudioTimeStamp{};
    // The negative sample time keeps the reset state apart from a block that starts at sample 0.
    mRenderTime.mSampleTime = -1.0;
}

// Calls the listeners directly on the caller's thread, so they run before the property call
// returns. Listeners are matched by property alone; scope and element are passed on for them to
// judge.
void AUBase::PropertyChanged(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element)
{
    // Goes by index and reads the size afresh on each round, because a listener may add another
    // one and so move the vector's storage. Iterators would not survive that.
    for (size_t i = 0; i < mListeners.size(); ++i)
        if (mListeners[i].id == id)
            mListeners[i].proc(mListeners[i].user, mComponentInstance, id, scope, element);
}

// Duplicates are kept: the same function registered twice for a property is called twice for a
// change.
OSStatus AUBase::AddPropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* user)
{
    if (!proc)
        return paramErr;
    mListeners.push_back(Listener{id, proc, user});
    return noErr;
}

// The base has no state to offer. The output is still set to null, so a caller that overlooks the
// error does not go on to use an undefined reference.
OSStatus AUBase::SaveState(CFPropertyListRef* out)
{
    if (out)
        *out = nullptr;
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::RestoreState(CFPropertyListRef)
{
    return kAudioUnitErr_InvalidProperty;
}

// Runs when the unit becomes initialised and when mMaxFrames changes after that; before
// initialisation a new limit is merely recorded.
void AUBase::ReallocateBuffers()
{
    for (AUInputElement* e : mInputs)
        e->AllocateBuffer(mMaxFrames);
    for (AUOutputElement* e : mOutputs)
        e->AllocateBuffer(mMaxFrames);
}

// Initialize runs before the buffers are sized, so an override can judge the formats first but
// must not count on buffers for the new mMaxFrames. The flag is set last: after a failure the unit
// remains uninitialised and the host may try again, while a call on an initialised unit does
// nothing.
OSStatus AUBase::DoInitialize()
{
    if (mInitialized)
        return noErr;
    OSStatus const result = Initialize();
    if (result != noErr)
        return result;
    ReallocateBuffers();
    mInitialized = true;
    return noErr;
}

// Cleanup is paired with a successful DoInitialize, so calling this twice, or on a unit that was
// never initialised, does not reach it.
void AUBase::DoCleanup()
{
    if (mInitialized)
        Cleanup();
    mInitialized = false;
}

OSStatus AUBase::DoReset(AudioUnitScope scope, AudioUnitElement element)
{
    return Reset(scope, element);
}

namespace
{

// Elements exist in these two scopes only; the global scope has none of its own.
bool ElementScope(AudioUnitScope s) noexcept
{
    return s == kAudioUnitScope_Input || s == kAudioUnitScope_Output;
}

} // namespace

// Decides whether a property exists in a scope, how large it is and whether it may be set.
// DispatchGetProperty relies on it for its checks, so a property handled there needs its case or
// its GetPropertyInfo answer here. On an error the outputs stay untouched, and either output
// pointer may be null.
OSStatus AUBase::DispatchGetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                         UInt32* size, uint8_t* writable)
{
    UInt32 s = 0;
    bool w = false;
    switch (id)
    {
    case kAudioUnitProperty_ClassInfo:
        s = sizeof(CFPropertyListRef);
        w = true;
        break;
    case kAudioUnitProperty_MakeConnection:
        if (scope != kAudioUnitScope_Input)
            return kAudioUnitErr_InvalidScope;
        s = sizeof(AudioUnitConnection);
        w = true;
        break;
    case kAudioUnitProperty_SetRenderCallback:
        if (scope != kAudioUnitScope_Input)
            return kAudioUnitErr_InvalidScope;
        s = sizeof(AURenderCallbackStruct);
        w = true;
        break;
    case kAudioUnitProperty_SampleRate:
        s = sizeof(Float64);
        w = true;
        break;
    case kAudioUnitProperty_StreamFormat:
        if (!ElementScope(scope))
            return kAudioUnitErr_InvalidScope;
        s = sizeof(AudioStreamBasicDescription);
        w = StreamFormatWritable(scope, element);
        break;
    case kAudioUnitProperty_ElementCount:
        s = sizeof(UInt32);
        break;
    case kAudioUnitProperty_ParameterList:
    {
        UInt32 count = 0;
        // A null list asks for the count alone, so the size follows the unit's present parameters:
        // 10 parameters with 4-byte identifiers report 40 bytes.
        OSStatus const r = GetParameterList(scope, nullptr, count);
        if (r != noErr)
            return r;
        s = count * sizeof(AudioUnitParameterID);
        break;
    }
    case kAudioUnitProperty_ParameterInfo:
        s = sizeof(AudioUnitParameterInfo);
        break;
    case kAudioUnitProperty_Latency:
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        s = sizeof(Float64);
        break;
    case kAudioUnitProperty_TailTime:
        // A unit without a tail reports the property as absent, which differs from having a tail
        // of zero seconds.
        if (!SupportsTail())
            return kAudioUnitErr_InvalidProperty;
        s = sizeof(Float64);
        break;
    case kAudioUnitProperty_SupportedNumChannels:
    {
        UInt32 const n = SupportedNumChannels(nullptr);
        if (n == 0)
            return kAudioUnitErr_InvalidProperty;
        s = n * sizeof(AUChannelInfo);
        break;
    }
    case kAudioUnitProperty_MaximumFramesPerSlice:
        s = sizeof(UInt32);
        w = true;
        break;
    case kAudioUnitProperty_ContextName:
        s = sizeof(CFStringRef);
        w = true;
        break;
    case kAudioUnitProperty_HostCallbacks:
        s = sizeof(HostCallbackInfo);
        w = true;
        break;
    case kAudioUnitProperty_ElementName:
        if (!ElementScope(scope))
            return kAudioUnitErr_InvalidScope;
        s = sizeof(CFStringRef);
        break;
    default:
    {
        // Properties not listed above belong to the derived unit, which supplies both size and
        // writability.
        bool adapterWritable = false;
        OSStatus const r = GetPropertyInfo(id, scope, element, s, adapterWritable);
        if (r != noErr)
            return r;
        w = adapterWritable;
    }
    }
    if (size)
        *size = s;
    if (writable)
        *writable = w ? 1 : 0;
    return noErr;
}

// Reads a property after DispatchGetPropertyInfo has accepted it. Without a data pointer it only
// reports the size. On success with a large enough buffer, *size becomes the number of bytes
// written; a short buffer keeps its *size, since it is filled completely.
OSStatus AUBase::DispatchGetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     void* data, UInt32* size)
{
    UInt32 needed = 0;
    uint8_t writable = 0;
    OSStatus r = DispatchGetPropertyInfo(id, scope, element, &needed, &writable);
    if (r != noErr)
        return r;
    if (!size)
        return paramErr;
    if (!data)
    {
        *size = needed;
        return noErr;
    }
    // A short buffer gets the first bytes (the request's own fields come in).
    alignas(16) uint8_t scratch[512];
    void* target = data;
    // For instance, 8 bytes offered for a 40-byte AudioStreamBasicDescription receive just its
    // first field, the sample rate. The value is built in scratch at full size, so the code below
    // never writes past the caller's end.
    bool const shortBuffer = *size < needed;
    if (shortBuffer)
    {
        // Truncation works only up to the size of scratch. A list of 200 four-byte parameter
        // identifiers takes 800 bytes, so a short buffer for it is refused, whereas 128
        // identifiers would just fit.
        if (needed > sizeof scratch)
            return kAudioUnitErr_InvalidPropertyValue;
        std::memset(scratch, 0, needed);
        std::memcpy(scratch, data, *size);
        target = scratch;
    }
    switch (id)
    {
    case kAudioUnitProperty_ClassInfo:
        r = SaveState(static_cast<CFPropertyListRef*>(target));
        break;
    case kAudioUnitProperty_SampleRate:
    case kAudioUnitProperty_StreamFormat:
    case kAudioUnitProperty_ElementName:
    {
        // The fallback to the first output serves the sample rate alone, because the info call has
        // already refused other scopes for the format and the name. Asking for the global sample
        // rate thus gives that of output 0.
        AUElement* e = scope == kAudioUnitScope_Input    ? static_cast<AUElement*>(GetInput(element))
                       : scope == kAudioUnitScope_Output ? static_cast<AUElement*>(GetOutput(element))
                                                         : (mOutputs.empty() ? nullptr : mOutputs[0]);
        if (!e)
            return kAudioUnitErr_InvalidElement;
        if (id == kAudioUnitProperty_SampleRate)
            *static_cast<Float64*>(target) = e->GetStreamFormat().mSampleRate;
        else if (id == kAudioUnitProperty_StreamFormat)
            *static_cast<AudioStreamBasicDescription*>(target) = e->GetStreamFormat();
        else
        {
            CFStringRef n = e->GetName();
            // The caller receives a reference of its own and has to release it; the element's name
            // may change later without affecting it. The context name below follows the same rule.
            CFRetain(n);
            *static_cast<CFStringRef*>(target) = n;
        }
        break;
    }
    case kAudioUnitProperty_ElementCount:
        *static_cast<UInt32*>(target) = scope == kAudioUnitScope_Input    ? InputCount()
                                        : scope == kAudioUnitScope_Output ? OutputCount()
                                                                          : 1;
        break;
    case kAudioUnitProperty_ParameterList:
    {
        // Passed in as the room available and read back as the number of identifiers written, from
        // which the reported size is worked out again.
        UInt32 count = needed / sizeof(AudioUnitParameterID);
        r = GetParameterList(scope, static_cast<AudioUnitParameterID*>(target), count);
        needed = count * sizeof(AudioUnitParameterID);
        break;
    }
    case kAudioUnitProperty_ParameterInfo:
        r = GetParameterInfo(scope, element, *static_cast<AudioUnitParameterInfo*>(target));
        break;
    case kAudioUnitProperty_Latency:
        *static_cast<Float64*>(target) = GetLatency();
        break;
    case kAudioUnitProperty_TailTime:
        *static_cast<Float64*>(target) = GetTailTime();
        break;
    case kAudioUnitProperty_SupportedNumChannels:
    {
        AUChannelInfo const* list = nullptr;
        UInt32 const n = SupportedNumChannels(&list);
        // The copy is capped by the size found earlier, as the target was checked against that
        // size and not against this second answer.
        if (list && n > 0)
            std::memcpy(target, list, std::min<size_t>(needed, n * sizeof(AUChannelInfo)));
        break;
    }
    case kAudioUnitProperty_MaximumFramesPerSlice:
        *static_cast<UInt32*>(target) = mMaxFrames;
        break;
    case kAudioUnitProperty_ContextName:
        CFRetain(mContextName);
        *static_cast<CFStringRef*>(target) = mContextName;
        break;
    case kAudioUnitProperty_HostCallbacks:
        *static_cast<HostCallbackInfo*>(target) = mHostCallbacks;
        break;
    default:
        r = GetProperty(id, scope, element, target);
    }
    // Leaving here keeps a short caller buffer as it was, since the result has so far gone to
    // scratch only.
    if (r != noErr)
        return r;
    if (shortBuffer)
        std::memcpy(data, scratch, *size);
    else
        *size = needed;
    return noErr;
}

// Checks size and scope before reading the data, and tells the listeners only after the new value
// is in place, so a listener that reads the property back sees the change.
OSStatus AUBase::DispatchSetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     void const* data, UInt32 size)
{
    // Null is meaningful for the context name alone, where it clears the name.
    if (!data && id != kAudioUnitProperty_ContextName)
        return paramErr;
    switch (id)
    {
    case kAudioUnitProperty_ClassInfo:
        if (size < sizeof(CFPropertyListRef))
            return kAudioUnitErr_InvalidPropertyValue;
        return RestoreState(*static_cast<CFPropertyListRef const*>(data));
    case kAudioUnitProperty_MakeConnection:
    {
        if (scope != kAudioUnitScope_Input || size < sizeof(AudioUnitConnection))
            return kAudioUnitErr_InvalidPropertyValue;
        AudioUnitConnection const& c = *static_cast<AudioUnitConnection const*>(data);
        // The input is chosen by the connection record and not by the element argument. A record
        // without a source unit disconnects that input.
        AUInputElement* e = GetInput(c.destInputNumber);
        if (!e)
            return kAudioUnitErr_InvalidElement;
        e->SetConnection(c);
        PropertyChanged(id, scope, element);
        return noErr;
    }
    case kAudioUnitProperty_SetRenderCallback:
    {
        if (scope != kAudioUnitScope_Input || size < sizeof(AURenderCallbackStruct))
            return kAudioUnitErr_InvalidPropertyValue;
        AUInputElement* e = GetInput(element);
        if (!e)
            return kAudioUnitErr_InvalidElement;
        e->SetInputCallback(*static_cast<AURenderCallbackStruct const*>(data));
        PropertyChanged(id, scope, element);
        return noErr;
    }
    case kAudioUnitProperty_SampleRate:
    case kAudioUnitProperty_StreamFormat:
    {
        if (!ElementScope(scope))
            return kAudioUnitErr_InvalidScope;
        AUElement* e = scope == kAudioUnitScope_Input ? static_cast<AUElement*>(GetInput(element))
                                                      : static_cast<AUElement*>(GetOutput(element));
        if (!e)
            return kAudioUnitErr_InvalidElement;
        if (!StreamFormatWritable(scope, element))
            return kAudioUnitErr_PropertyNotWritable;
        // Works on a copy, so a refused value leaves the element's format as it was. Setting the
        // sample rate replaces that one field and keeps the rest.
        AudioStreamBasicDescription f = e->GetStreamFormat();
        if (id == kAudioUnitProperty_SampleRate)
        {
            if (size < sizeof(Float64))
                return kAudioUnitErr_InvalidPropertyValue;
            f.mSampleRate = *static_cast<Float64 const*>(data);
        }
        else
        {
            if (size < sizeof(AudioStreamBasicDescription))
                return kAudioUnitErr_InvalidPropertyValue;
            f = *static_cast<AudioStreamBasicDescription const*>(data);
        }
        // The unit judges formats at initialisation; the base refuses only
        // what it cannot hold.
        if (!(std::isfinite(f.mSampleRate) && f.mSampleRate > 0.0) || f.mChannelsPerFrame > 64 ||
            f.mBytesPerFrame > 64 * 8)
            return kAudioUnitErr_FormatNotSupported;
        // Here the rate is finite and above zero, so NaN and infinity are out, and a frame has at
        // most 64 channels and 512 bytes, enough for 64 interleaved channels of 8 bytes.
        e->SetStreamFormat(f);
        // Setting the sample rate is also announced as a format change, because the rate is stored
        // as part of the format.
        PropertyChanged(kAudioUnitProperty_StreamFormat, scope, element);
        return noErr;
    }
    case kAudioUnitProperty_MaximumFramesPerSlice:
    {
        if (size < sizeof(UInt32))
            return kAudioUnitErr_InvalidPropertyValue;
        UInt32 const n = *static_cast<UInt32 const*>(data);
        // Between 1 and 1048576 frames. The upper bound limits how much memory a host can make the
        // elements allocate.
        if (n < 1 || n > (1u << 20))
            return kAudioUnitErr_InvalidPropertyValue;
        mMaxFrames = n;
        if (mInitialized)
            ReallocateBuffers();
        PropertyChanged(id, scope, element);
        return noErr;
    }
    case kAudioUnitProperty_ContextName:
    {
        // A null or too short value counts as no name. Retaining before releasing matters when the
        // host passes the string already held.
        CFStringRef name = data && size >= sizeof(CFStringRef) ? *static_cast<CFStringRef const*>(data) : nullptr;
        CFRetain(name);
        CFRelease(mContextName);
        mContextName = name;
        PropertyChanged(id, scope, element);
        return noErr;
    }
    case kAudioUnitProperty_HostCallbacks:
    {
        // Starts zeroed and takes as many bytes as the host supplied, so a shorter record leaves
        // the remaining callbacks null and a longer one is cut off.
        HostCallbackInfo info{};
        std::memcpy(&info, data, std::min<size_t>(size, sizeof info));
        mHostCallbacks = info;
        PropertyChanged(id, scope, element);
        return noErr;
    }
    case kAudioUnitProperty_ElementCount:
    case kAudioUnitProperty_ParameterList:
    case kAudioUnitProperty_ParameterInfo:
    case kAudioUnitProperty_Latency:
    case kAudioUnitProperty_TailTime:
    case kAudioUnitProperty_SupportedNumChannels:
    case kAudioUnitProperty_ElementName:
        return kAudioUnitErr_PropertyNotWritable;
    default:
    {
        OSStatus const r = SetProperty(id, scope, element, data, size);
        // Listeners hear about accepted changes only, so a derived SetProperty need not notify
        // them for its own property.
        if (r == noErr)
            PropertyChanged(id, scope, element);
        return r;
    }
    }
}

// Renders one block for an output and delivers it in the caller's list. The derived Render must
// prepare the output's buffers; this method then checks, copies or hands over the result. The
// flags are written back even when Render fails.
OSStatus AUBase::DoRender(AudioUnitRenderActionFlags* flags, AudioTimeStamp const* time, UInt32 bus, UInt32 frames,
                          AudioBufferList* data)
{
    if (!time || !data)
        return paramErr;
    if (frames > mMaxFrames)
        return kAudioUnitErr_TooManyFramesToProcess;
    AUOutputElement* out = GetOutput(bus);
    if (!out)
        return kAudioUnitErr_InvalidElement;
    // The caller's own buffers, when it gives them, are rendered into
    // directly; otherwise the element's memory is handed back.
    bool callerBuffers = !out->IsInterleaved() && data->mNumberBuffers == out->NumberChannels();
    for (UInt32 i = 0; callerBuffers && i < data->mNumberBuffers; ++i)
        callerBuffers = data->mBuffers[i].mData != nullptr && data->mBuffers[i].mDataByteSize >= frames * 4;
    // Another output may still point at memory borrowed in an earlier call, which its caller may
    // have freed since. This output is settled just below.
    for (AUOutputElement* other : mOutputs)
        if (other != out)
            other->Buffers().UseOwnMemory();
    // The caller's memory is used directly for non-interleaved output with one non-null buffer per
    // channel, each with 4 bytes per frame: a 512-frame block needs 2048 bytes. UseExternal can
    // still refuse a list with too many buffers, and then own memory is used as well.
    if (!callerBuffers || !out->Buffers().UseExternal(*data))
        out->Buffers().UseOwnMemory();
    AudioUnitRenderActionFlags local = flags ? *flags : 0;
    mRenderTime = *time;
    OSStatus const r = Render(local, *time, frames);
    if (flags)
        *flags = local;
    if (r != noErr)
        return r;
    AUBufferList& b = out->Buffers();
    // Own memory becomes valid when Render calls PrepareBuffer; without that there is no block to
    // deliver.
    if (!b.IsValid())
        return kAudioUnitErr_CannotDoInCurrentContext;
    AudioBufferList const& from = b.GetBufferList();
    if (data->mNumberBuffers != from.mNumberBuffers)
        return kAudioUnitErr_FormatNotSupported;
    for (UInt32 i = 0; i < from.mNumberBuffers; ++i)
    {
        AudioBuffer& to = data->mBuffers[i];
        // The caller gave no memory, so it receives a pointer into the unit's own. The unit keeps
        // ownership, and a later render may overwrite the contents.
        if (!to.mData)
            to = from.mBuffers[i];
        else
        {
            // The smaller size wins and is reported back: a 1024-byte buffer for a 2048-byte
            // channel receives the first 1024 bytes.
            UInt32 const bytes = std::min(to.mDataByteSize, from.mBuffers[i].mDataByteSize);
            // Equal pointers mean the audio was rendered in place; memcpy must not be given
            // overlapping ranges.
            if (to.mData != from.mBuffers[i].mData)
                std::memcpy(to.mData, from.mBuffers[i].mData, bytes);
            to.mDataByteSize = bytes;
        }
    }
    return noErr;
}

// ---- dispatch ----

namespace
{

// The host passes back the pointer ZnNewInstanceBlock returned, which is that of mPlugInInterface.
// The cast holds only while that member sits at the very start of the block.
MusicDeviceBase* UnitOf(void* self) noexcept
{
    return static_cast<AudioComponentPlugInInstance*>(self)->mUnit;
}

// Common frame of the AP_ functions. A block that has not been opened has no unit and gives
// paramErr. The function is noexcept, so an exception that got past ZnAUGuard would end the
// process; unit calls such as PrepareBuffer do throw and belong inside the guard.
template <class Fn>
OSStatus WithUnit(void* self, Fn&& fn) noexcept
{
    MusicDeviceBase* u = self ? UnitOf(self) : nullptr;
    if (!u)
        return paramErr;
    return ZnAUGuard([&] { return fn(*u); });
}

OSStatus AP_Initialize(void* self)
{
    return WithUnit(self, [](MusicDeviceBase& u) { return u.DoInitialize(); });
}
OSStatus AP_Uninitialize(void* self)
{
    return WithUnit(self, [](MusicDeviceBase& u) {
        u.DoCleanup();
        return noErr;
    });
}
OSStatus AP_GetPropertyInfo(void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                            UInt32* size, uint8_t* writable)
{
    return WithUnit(self, [&](MusicDeviceBase& u) { return u.DispatchGetPropertyInfo(id, scope, element, size, writable); });
}
OSStatus AP_GetProperty(void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                        void* data, UInt32* size)
{
    return WithUnit(self, [&](MusicDeviceBase& u) { return u.DispatchGetProperty(id, scope, element, data, size); });
}
OSStatus AP_SetProperty(void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                        void const* data, UInt32 size)
{
    return WithUnit(self, [&](MusicDeviceBase& u) { return u.DispatchSetProperty(id, scope, element, data, size); });
}
OSStatus AP_AddPropertyListener(void* self, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* user)
{
    return WithUnit(self, [&](MusicDeviceBase& u) { return u.AddPropertyListener(id, proc, user); });
}
OSStatus AP_GetParameter(void* self, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                         AudioUnitParameterValue* value)
{
    return WithUnit(self, [&](MusicDeviceBase& u) {
        // GetParameter takes a reference, so null has to be caught here. The OSStatus cast gives
        // both returns of the lambda the same type, which its deduction requires.
        if (!value)
            return OSStatus(paramErr);
        return u.GetParameter(id, scope, element, *value);
    });
}
OSStatus AP_SetParameter(void* self, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                         AudioUnitParameterValue value, UInt32 offset)
{
    // The value arrives as a true float argument here, unlike in ComponentEntryDispatch, which has
    // to recover it from an integer slot.
    return WithUnit(self, [&](MusicDeviceBase& u) { return u.SetParameter(id, scope, element, value, offset); });
}
OSStatus AP_Reset(void* self, AudioUnitScope scope, AudioUnitElement element)
{
    return WithUnit(self, [&](MusicDeviceBase& u) { return u.DoReset(scope, element); });
}
OSStatus AP_Render(void* self, AudioUnitRenderActionFlags* flags, AudioTimeStamp const* time, UInt32 bus,
                   UInt32 frames, AudioBufferList* data)
{
    return WithUnit(self, [&](MusicDeviceBase& u) { return u.DoRender(flags, time, bus, frames, data); });
}
OSStatus AP_MIDIEvent(void* self, UInt32 status, UInt32 d1, UInt32 d2, UInt32 offset)
{
    return WithUnit(self, [&](MusicDeviceBase& u) { return u.MIDIEvent(status, d1, d2, offset); });
}
OSStatus AP_SysEx(void* self, uint8_t const* data, UInt32 length)
{
    return WithUnit(self, [&](MusicDeviceBase& u) { return u.SysEx(data, length); });
}
OSStatus AP_StartNote(void* self, MusicDeviceInstrumentID instrument, MusicDeviceGroupID group, NoteInstanceID* note,
                      UInt32 offset, MusicDeviceNoteParams const* params)
{
    return WithUnit(self, [&](MusicDeviceBase& u) {
        // The parameters are dereferenced for the call, so null is refused first; the note pointer
        // goes through to StartNote unchecked.
        if (!params)
            return OSStatus(paramErr);
        return u.StartNote(instrument, group, note, offset, *params);
    });
}
OSStatus AP_StopNote(void* self, MusicDeviceGroupID group, NoteInstanceID note, UInt32 offset)
{
    return WithUnit(self, [&](MusicDeviceBase& u) { return u.StopNote(group, note, offset); });
}

// Erases the signature so that one return type serves all the functions. The caller must cast back
// to the exact type belonging to the selector, as calling through another type is undefined.
template <class F>
AudioComponentMethod Method(F f) noexcept
{
    return reinterpret_cast<AudioComponentMethod>(f);
}

// The slot carries the float's bit pattern in its lower 32 bits, not its number: 0x3F800000 gives
// 1.0, where a plain conversion would give 1065353216. memcpy reads the bits without breaking the
// aliasing rules.
float FloatSlot(intptr_t slot) noexcept
{
    uint32_t const bits = uint32_t(uintptr_t(slot));
    float f = 0.0f;
    std::memcpy(&f, &bits, 4);
    return f;
}

} // namespace

// Null tells the host that a selector is unsupported. ComponentEntryDispatch also asks this table
// for its can-do answer, so a selector added here needs a case there too; otherwise it is
// announced as supported and then answered with badComponentSelector.
AudioComponentMethod AUMusicLookup::Lookup(int16_t selector)
{
    switch (selector)
    {
    case kAudioUnitInitializeSelect:
        return Method(&AP_Initialize);
    case kAudioUnitUninitializeSelect:
        return Method(&AP_Uninitialize);
    case kAudioUnitGetPropertyInfoSelect:
        return Method(&AP_GetPropertyInfo);
    case kAudioUnitGetPropertySelect:
        return Method(&AP_GetProperty);
    case kAudioUnitSetPropertySelect:
        return Method(&AP_SetProperty);
    case kAudioUnitAddPropertyListenerSelect:
        return Method(&AP_AddPropertyListener);
    case kAudioUnitGetParameterSelect:
        return Method(&AP_GetParameter);
    case kAudioUnitSetParameterSelect:
        return Method(&AP_SetParameter);
    case kAudioUnitResetSelect:
        return Method(&AP_Reset);
    case kAudioUnitRenderSelect:
        return Method(&AP_Render);
    case kMusicDeviceMIDIEventSelect:
        return Method(&AP_MIDIEvent);
    case kMusicDeviceSysExSelect:
        return Method(&AP_SysEx);
    case kMusicDeviceStartNoteSelect:
        return Method(&AP_StartNote);
    case kMusicDeviceStopNoteSelect:
        return Method(&AP_StopNote);
    default:
        return nullptr;
    }
}

// Unpacks the slots of a component call, one argument per slot in the order of the target method,
// and calls the same methods as the AP_ functions. A changed signature has to be followed in both
// places.
OSStatus MusicDeviceBase::ComponentEntryDispatch(ComponentParameters* params, MusicDeviceBase* unit)
{
    if (!params)
        return paramErr;
    // Handled before the unit is checked, because the question can be put without an instance. The
    // answer is 1 or 0 and not a status code.
    if (params->what == kComponentCanDoSelect)
    {
        int16_t const asked = int16_t(params->params[0]);
        // These three selectors concern the component itself and have no entry in the lookup
        // table, so they are named separately.
        return asked == kComponentOpenSelect || asked == kComponentCloseSelect || asked == kComponentVersionSelect ||
                       AUMusicLookup::Lookup(asked) != nullptr
                   ? 1
                   : 0;
    }
    if (!unit)
        return paramErr;
    intptr_t const* a = params->params;
    return ZnAUGuard([&]() -> OSStatus {
        switch (params->what)
        {
        case kComponentCloseSelect:
            // PreDestructor runs while the object is still whole, so virtual calls in it reach the
            // derived class; inside the base destructors they no longer would. The delete suits
            // only a unit made with new, while one built in an instance block is ended by
            // ComponentEntryPoint::Close. The caller must drop its pointer afterwards.
            unit->PreDestructor();
            delete static_cast<ComponentBase*>(unit);
            return noErr;
        case kComponentVersionSelect:
            return unit->Version();
        case kAudioUnitInitializeSelect:
            return unit->DoInitialize();
        case kAudioUnitUninitializeSelect:
            unit->DoCleanup();
            return noErr;
        case kAudioUnitGetPropertyInfoSelect:
            return unit->DispatchGetPropertyInfo(AudioUnitPropertyID(a[0]), AudioUnitScope(a[1]),
                                                 AudioUnitElement(a[2]), reinterpret_cast<UInt32*>(a[3]),
                                                 reinterpret_cast<uint8_t*>(a[4]));
        case kAudioUnitGetPropertySelect:
            return unit->DispatchGetProperty(AudioUnitPropertyID(a[0]), AudioUnitScope(a[1]), AudioUnitElement(a[2]),
                                             reinterpret_cast<void*>(a[3]), reinterpret_cast<UInt32*>(a[4]));
        case kAudioUnitSetPropertySelect:
            return unit->DispatchSetProperty(AudioUnitPropertyID(a[0]), AudioUnitScope(a[1]), AudioUnitElement(a[2]),
                                             reinterpret_cast<void const*>(a[3]), UInt32(a[4]));
        case kAudioUnitAddPropertyListenerSelect:
            return unit->AddPropertyListener(AudioUnitPropertyID(a[0]),
                                             reinterpret_cast<AudioUnitPropertyListenerProc>(a[1]),
                                             reinterpret_cast<void*>(a[2]));
        case kAudioUnitGetParameterSelect:
        {
            auto* value = reinterpret_cast<AudioUnitParameterValue*>(a[3]);
            if (!value)
                return paramErr;
            return unit->GetParameter(AudioUnitParameterID(a[0]), AudioUnitScope(a[1]), AudioUnitElement(a[2]), *value);
        }
        case kAudioUnitSetParameterSelect:
            return unit->SetParameter(AudioUnitParameterID(a[0]), AudioUnitScope(a[1]), AudioUnitElement(a[2]),
                                      FloatSlot(a[3]), UInt32(a[4]));
        case kAudioUnitResetSelect:
            return unit->DoReset(AudioUnitScope(a[0]), AudioUnitElement(a[1]));
        case kAudioUnitRenderSelect:
            return unit->DoRender(reinterpret_cast<AudioUnitRenderActionFlags*>(a[0]),
                                  reinterpret_cast<AudioTimeStamp const*>(a[1]), UInt32(a[2]), UInt32(a[3]),
                                  reinterpret_cast<AudioBufferList*>(a[4]));
        case kMusicDeviceMIDIEventSelect:
            return unit->MIDIEvent(UInt32(a[0]), UInt32(a[1]), UInt32(a[2]), UInt32(a[3]));
        case kMusicDeviceSysExSelect:
            return unit->SysEx(reinterpret_cast<uint8_t const*>(a[0]), UInt32(a[1]));
        case kMusicDeviceStartNoteSelect:
        {
            auto const* p = reinterpret_cast<MusicDeviceNoteParams const*>(a[4]);
            if (!p)
                return paramErr;
            return unit->StartNote(MusicDeviceInstrumentID(a[0]), MusicDeviceGroupID(a[1]),
                                   reinterpret_cast<NoteInstanceID*>(a[2]), UInt32(a[3]), *p);
        }
        case kMusicDeviceStopNoteSelect:
            return unit->StopNote(MusicDeviceGroupID(a[0]), NoteInstanceID(a[1]), UInt32(a[2]));
        default:
            return badComponentSelector;
        }
    });
}

// ---- the instance block ----

OSStatus ComponentEntryPoint::Open(void* self, AudioComponentInstance instance)
{
    auto* block = static_cast<AudioComponentPlugInInstance*>(self);
    // A block is opened once: with a unit already in place, a second construction would overwrite
    // a living object.
    if (!block || !block->mConstruct || block->mUnit)
        return paramErr;
    // Builds the object inside the block's own storage. The returned void pointer is cast without
    // adjustment, so mConstruct must return the address of the MusicDeviceBase part. After a null
    // result mUnit stays null, and the block still has to be closed to free it.
    void* const made = block->mConstruct(block->mInstanceStorage, instance);
    if (!made)
        return kAudioUnitErr_FailedInitialization;
    block->mUnit = static_cast<MusicDeviceBase*>(made);
    return noErr;
}

// Ends the unit and frees the block, so self is dangling afterwards. A block that was never
// opened, or failed to open, is simply freed.
OSStatus ComponentEntryPoint::Close(void* self)
{
    auto* block = static_cast<AudioComponentPlugInInstance*>(self);
    if (!block)
        return paramErr;
    if (block->mUnit && block->mDestruct)
    {
        block->mUnit->PreDestructor();
        // Ends the object in place and must not free its storage, which is part of the block
        // released below.
        block->mDestruct(block->mInstanceStorage);
    }
    block->mUnit = nullptr;
    std::free(block);
    return noErr;
}

// Allocates the block's header and the room for the unit in one piece, but constructs no unit;
// Open does that later. The returned pointer doubles as the self argument of later calls, and
// Close is what frees the memory.
AudioComponentPlugInInterface* ZnNewInstanceBlock(size_t objectSize,
                                                  void* (*construct)(void*, AudioComponentInstance),
                                                  void (*destruct)(void*))
{
    size_t const bytes = offsetof(AudioComponentPlugInInstance, mInstanceStorage) + objectSize;
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 1000
    // bytes become 1008. Its memory goes back through free, which is what Close uses.
    void* memory = std::aligned_alloc(16, (bytes + 15) & ~size_t(15));
    if (!memory)
        throw std::bad_alloc();
    // Clears the object's storage as well as the header, so the unit's constructor starts on
    // zeroed memory.
    std::memset(memory, 0, bytes);
    auto* block = static_cast<AudioComponentPlugInInstance*>(memory);
    block->mPlugInInterface.Open = &ComponentEntryPoint::Open;
    block->mPlugInInterface.Close = &ComponentEntryPoint::Close;
    block->mPlugInInterface.Lookup = &AUMusicLookup::Lookup;
    block->mPlugInInterface.reserved = nullptr;
    block->mConstruct = construct;
    block->mDestruct = destruct;
    block->mPad[0] = block->mPad[1] = nullptr;
    // Null marks the block as not yet opened; Open and WithUnit both test for it.
    block->mUnit = nullptr;
    return &block->mPlugInInterface;
}

} // namespace zn::au
