#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/layers/audiotoolbox/ZnAudioUnit.h"
#include "platform/layers/corefoundation/ZnCFTypes.h"

// Implementation bases of an audio unit: elements with stream formats,
// connections and buffers, the property, parameter, state and MIDI
// dispatch (the base answers the properties it knows, then asks the
// derived unit), and both ways of reaching a unit: the Component Manager
// entry and the instance block of the AudioComponent interface.
// Buffers are sized at initialisation; rendering allocates nothing.
namespace zn::au
{

using namespace zn::audiotoolbox;
using namespace zn::corefoundation;

// An error code thrown through the bases.
class CAXException
{
public:
    CAXException(char const* operation, OSStatus error) noexcept : mOperation(operation), mError(error) {}
    char const* mOperation;
    OSStatus mError;
};

// One element's buffers: own memory for the largest slice, or another
// list's pointers (in-place processing).
class AUBufferList
{
public:
    void Allocate(AudioStreamBasicDescription const& format, UInt32 frames);
    void Deallocate() noexcept;
    // Points at own memory for `frames` (throws -10874 beyond the allocation).
    AudioBufferList& PrepareBuffer(AudioStreamBasicDescription const& format, UInt32 frames);
    // Takes another list's pointers; false when this list cannot hold them.
    bool UseExternal(AudioBufferList const& other) noexcept;
    void UseOwnMemory() noexcept { external = false; }
    AudioBufferList& GetBufferList() noexcept { return *reinterpret_cast<AudioBufferList*>(list.data()); }
    bool IsValid() const noexcept { return valid; }
    void Invalidate() noexcept { valid = false; }
    void MarkValid() noexcept { valid = true; }
    UInt32 AllocatedFrames() const noexcept { return allocatedFrames; }
    UInt32 Capacity() const noexcept { return capacity; }

private:
    std::vector<uint8_t> memory;
    std::vector<uint8_t> list = std::vector<uint8_t>(ZnAudioBufferListSize(1), 0);
    UInt32 allocatedFrames = 0;
    UInt32 capacity = 1;
    bool external = false;
    bool valid = false;
};

class AUBase;

class AUElement
{
public:
    explicit AUElement(AUBase& owner_) noexcept;
    AUElement(AUElement const&) = delete;
    AUElement& operator=(AUElement const&) = delete;
    virtual ~AUElement();
    AudioStreamBasicDescription const& GetStreamFormat() const noexcept { return format; }
    virtual void SetStreamFormat(AudioStreamBasicDescription const& f) { format = f; }
    // Retains the new name and releases the one held before.
    void SetName(CFStringRef name_) noexcept;
    CFStringRef GetName() const noexcept { return name; }
    UInt32 NumberChannels() const noexcept { return format.mChannelsPerFrame; }
    bool IsInterleaved() const noexcept { return (format.mFormatFlags & kAudioFormatFlagIsNonInterleaved) == 0; }

protected:
    AUBase& owner;
    AudioStreamBasicDescription format;
    CFStringRef name = nullptr;
};

class AUIOElement : public AUElement
{
public:
    using AUElement::AUElement;
    bool WillAllocateBuffer() const noexcept { return willAllocate; }
    void SetWillAllocateBuffer(bool on) noexcept { willAllocate = on; }
    void AllocateBuffer(UInt32 frames) { buffers.Allocate(format, frames); }
    void DeallocateBuffer() noexcept { buffers.Deallocate(); }
    AudioBufferList& PrepareBuffer(UInt32 frames) { return buffers.PrepareBuffer(format, frames); }
    AudioBufferList& GetBufferList() noexcept { return buffers.GetBufferList(); }
    AUBufferList& Buffers() noexcept { return buffers; }

protected:
    AUBufferList buffers;
    bool willAllocate = true;
};

class AUOutputElement : public AUIOElement
{
public:
    using AUIOElement::AUIOElement;
};

class AUInputElement : public AUIOElement
{
public:
    using AUIOElement::AUIOElement;
    void SetConnection(AudioUnitConnection const& c) noexcept;
    void SetInputCallback(AURenderCallbackStruct const& c) noexcept;
    // Connected to another unit or to a render callback.
    bool IsActive() const noexcept { return kind != Source::None; }
    // Fills the element's buffers from its source.
    OSStatus PullInput(AudioUnitRenderActionFlags& flags, AudioTimeStamp const& time, AudioUnitElement element,
                       UInt32 frames);

private:
    enum class Source
    {
        None,
        Connection,
        Callback,
    };
    Source kind = Source::None;
    AudioUnitConnection connection{};
    AURenderCallbackStruct callback{};
};

class ComponentBase
{
public:
    // How the next instance is being created.
    enum class InstanceKind
    {
        AudioComponent,
        ComponentManager,
    };

    explicit ComponentBase(AudioComponentInstance instance) noexcept : mComponentInstance(instance) {}
    ComponentBase(ComponentBase const&) = delete;
    ComponentBase& operator=(ComponentBase const&) = delete;
    virtual ~ComponentBase() = default;
    virtual void PostConstructor() {}
    virtual void PreDestructor() {}
    virtual OSStatus Version() { return 0; }
    AudioComponentInstance GetComponentInstance() const noexcept { return mComponentInstance; }

    static InstanceKind sNewInstanceType;

protected:
    AudioComponentInstance mComponentInstance;
};

// Serialises Component Manager opens: one process-wide mutex. While held,
// the new-instance kind is the Component Manager's.
class ComponentInitLocker
{
public:
    ComponentInitLocker();
    ~ComponentInitLocker();
    ComponentInitLocker(ComponentInitLocker const&) = delete;
    ComponentInitLocker& operator=(ComponentInitLocker const&) = delete;

private:
    ComponentBase::InstanceKind saved;
};

class AUBase : public ComponentBase
{
public:
    static constexpr UInt32 kDefaultMaxFramesPerSlice = 1156;

    AUBase(AudioComponentInstance instance, UInt32 numInputs, UInt32 numOutputs, UInt32 numGroups = 0);
    ~AUBase() override;

    void PostConstructor() override { CreateElements(); }
    // Element counts made by CreateElements.
    void SetInitialElementCounts(UInt32 ins, UInt32 outs) noexcept
    {
        mInitialInputs = ins;
        mInitialOutputs = outs;
    }
    void CreateElements();
    UInt32 InputCount() const noexcept { return UInt32(mInputs.size()); }
    UInt32 OutputCount() const noexcept { return UInt32(mOutputs.size()); }
    // Null when the element does not exist.
    AUInputElement* GetInput(UInt32 i) noexcept { return i < mInputs.size() ? mInputs[i] : nullptr; }
    AUOutputElement* GetOutput(UInt32 i) noexcept { return i < mOutputs.size() ? mOutputs[i] : nullptr; }
    // Throw -10877 when the element does not exist.
    AUInputElement& Input(UInt32 i);
    AUOutputElement& Output(UInt32 i);

    bool IsInitialized() const noexcept { return mInitialized; }
    CFStringRef GetContextName() const noexcept { return mContextName; }
    UInt32 GetMaxFramesPerSlice() const noexcept { return mMaxFrames; }
    AudioTimeStamp const& CurrentRenderTime() const noexcept { return mRenderTime; }
    // Sample time -1, everything else zero.
    void ResetRenderTime() noexcept;
    HostCallbackInfo const& GetHostCallbacks() const noexcept { return mHostCallbacks; }
    // Tells the mListeners of the property.
    void PropertyChanged(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element);
    OSStatus AddPropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* user);

    // ---- what a unit completes ----
    virtual OSStatus Initialize() { return noErr; }
    virtual void Cleanup() {}
    virtual OSStatus Reset(AudioUnitScope, AudioUnitElement) { return noErr; }
    virtual OSStatus GetPropertyInfo(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, UInt32&, bool&)
    {
        return kAudioUnitErr_InvalidProperty;
    }
    virtual OSStatus GetProperty(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, void*)
    {
        return kAudioUnitErr_InvalidProperty;
    }
    virtual OSStatus SetProperty(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, void const*, UInt32)
    {
        return kAudioUnitErr_InvalidProperty;
    }
    virtual OSStatus GetParameter(AudioUnitParameterID, AudioUnitScope, AudioUnitElement, AudioUnitParameterValue&)
    {
        return kAudioUnitErr_InvalidParameter;
    }
    virtual OSStatus SetParameter(AudioUnitParameterID, AudioUnitScope, AudioUnitElement, AudioUnitParameterValue,
                                  UInt32)
    {
        return kAudioUnitErr_InvalidParameter;
    }
    virtual bool CanScheduleParameters() const { return false; }
    virtual OSStatus Render(AudioUnitRenderActionFlags&, AudioTimeStamp const&, UInt32) { return noErr; }
    virtual OSStatus GetParameterList(AudioUnitScope, AudioUnitParameterID*, UInt32& count)
    {
        count = 0;
        return noErr;
    }
    virtual OSStatus GetParameterInfo(AudioUnitScope, AudioUnitParameterID, AudioUnitParameterInfo&)
    {
        return kAudioUnitErr_InvalidParameter;
    }
    virtual OSStatus SaveState(CFPropertyListRef* out);
    virtual OSStatus RestoreState(CFPropertyListRef in);
    virtual Float64 GetLatency() { return 0.0; }
    virtual Float64 GetTailTime() { return 0.0; }
    virtual bool SupportsTail() { return false; }
    virtual bool StreamFormatWritable(AudioUnitScope, AudioUnitElement) { return !mInitialized; }
    // The configurations and their count; 0 leaves the property unanswered.
    virtual UInt32 SupportedNumChannels(AUChannelInfo const** out)
    {
        if (out)
            *out = nullptr;
        return 0;
    }

    // ---- the dispatch (each catches nothing; the entry guards do) ----
    OSStatus DoInitialize();
    void DoCleanup();
    OSStatus DoReset(AudioUnitScope scope, AudioUnitElement element);
    OSStatus DispatchGetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     UInt32* size, uint8_t* writable);
    OSStatus DispatchGetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data,
                                 UInt32* size);
    OSStatus DispatchSetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 void const* data, UInt32 size);
    OSStatus DoRender(AudioUnitRenderActionFlags* flags, AudioTimeStamp const* time, UInt32 bus, UInt32 frames,
                      AudioBufferList* data);

private:
    void ReallocateBuffers();
    struct Listener
    {
        AudioUnitPropertyID id;
        AudioUnitPropertyListenerProc proc;
        void* user;
    };
    std::vector<AUInputElement*> mInputs;
    std::vector<AUOutputElement*> mOutputs;
    UInt32 mInitialInputs;
    UInt32 mInitialOutputs;
    std::vector<Listener> mListeners;
    CFStringRef mContextName = nullptr;
    HostCallbackInfo mHostCallbacks{};
    AudioTimeStamp mRenderTime{};
    UInt32 mMaxFrames = kDefaultMaxFramesPerSlice;
    bool mInitialized = false;
};

class AUMIDIBase
{
public:
    explicit AUMIDIBase(AUBase* base) noexcept : mAUBaseInstance(base) {}
    AUMIDIBase(AUMIDIBase const&) = delete;
    AUMIDIBase& operator=(AUMIDIBase const&) = delete;
    virtual ~AUMIDIBase() = default;
    virtual OSStatus MIDIEvent(UInt32, UInt32, UInt32, UInt32) { return noErr; }
    // System-exclusive messages are accepted and ignored.
    virtual OSStatus SysEx(uint8_t const*, UInt32) { return noErr; }

protected:
    AUBase* mAUBaseInstance;
};

class MusicDeviceBase : public AUBase, public AUMIDIBase
{
public:
    MusicDeviceBase(AudioComponentInstance instance, UInt32 numInputs, UInt32 numOutputs, UInt32 numGroups = 0)
        : AUBase(instance, numInputs, numOutputs, numGroups), AUMIDIBase(this)
    {
    }
    virtual OSStatus StartNote(MusicDeviceInstrumentID, MusicDeviceGroupID, NoteInstanceID*, UInt32,
                               MusicDeviceNoteParams const&)
    {
        return noErr;
    }
    virtual OSStatus StopNote(MusicDeviceGroupID, NoteInstanceID, UInt32) { return noErr; }

    // The Component Manager entry of a music device: every selector but open.
    static OSStatus ComponentEntryDispatch(ComponentParameters* params, MusicDeviceBase* unit);
};

// The music-device selector table of the AudioComponent interface.
struct AUMusicLookup
{
    static AudioComponentMethod Lookup(int16_t selector);
};

// The instance block of the AudioComponent interface: the header, then the
// unit's storage. Open constructs the unit in place (a null result fails
// the open), Close destructs it and frees the block.
struct AudioComponentPlugInInstance
{
    AudioComponentPlugInInterface mPlugInInterface;
    void* (*mConstruct)(void* memory, AudioComponentInstance instance);
    void (*mDestruct)(void* memory);
    void* mPad[2];
    // Set when the unit stands in the storage; our own bookkeeping.
    MusicDeviceBase* mUnit;
    alignas(16) unsigned char mInstanceStorage[16];
};

struct ComponentEntryPoint
{
    static OSStatus Open(void* self, AudioComponentInstance instance);
    static OSStatus Close(void* self);
};

// One allocation holding the header and `objectSize` bytes of storage;
// construct and destruct may be null for a caller that fills them in.
AudioComponentPlugInInterface* ZnNewInstanceBlock(size_t objectSize,
                                                  void* (*construct)(void*, AudioComponentInstance),
                                                  void (*destruct)(void*));

// Runs `body` and turns what it throws into a result: a CAXException its
// code, out of memory -108, an int or short its value, anything else -1.
template <class Body>
OSStatus ZnAUGuard(Body&& body) noexcept;

} // namespace zn::au

#include "platform/layers/sdk/au/ZnAUGuard.h"
