#pragma once

#include <atomic>
#include <cstdint>

#include "base/locks/NLock.h"
#include "base/strings/NString.h"
#include "platform/layers/sdk/au/ZnAUBase.h"
#include "plugin/core/NAudioPluginInterface.h"
#include "plugin/core/NFaceServices.h"
#include "plugin/core/NPluginCreateParams.h"

class NAudioPlugin;
class NMemoryStream;

// The Audio Unit face: the unit's bases in front of one plug-in. Every
// host call catches everything and gives its neutral answer. Main thread
// unless a member says otherwise; Render and the MIDI entries run on the
// host's render and MIDI threads.
class NAudioPluginAUAdapter : public zn::au::MusicDeviceBase, public NAudioPluginInterface
{
public:
    using OSStatus = zn::audiotoolbox::OSStatus;
    using UInt32 = zn::audiotoolbox::UInt32;
    using AudioUnitScope = zn::audiotoolbox::AudioUnitScope;
    using AudioUnitElement = zn::audiotoolbox::AudioUnitElement;
    using AudioUnitPropertyID = zn::audiotoolbox::AudioUnitPropertyID;
    using AudioUnitParameterID = zn::audiotoolbox::AudioUnitParameterID;
    using AudioUnitParameterValue = zn::audiotoolbox::AudioUnitParameterValue;
    // Fills the view information; false when the library's bundle is unknown.
    using CocoaViewFunction = bool (*)(zn::audiotoolbox::AudioUnitCocoaViewInfo* info);

    static constexpr UInt32 kVersion = 0x10800;
    static constexpr uint32_t kManufacturer = zn::audiotoolbox::ZnFourCC('T', 's', 'y', 'n');
    static constexpr uint32_t kSubType = zn::audiotoolbox::ZnFourCC('Z', 'e', 'n', 't');
    static constexpr uint32_t kTypeEffect = zn::audiotoolbox::ZnFourCC('a', 'u', 'm', 'f');
    static constexpr uint32_t kTypeInstrument = zn::audiotoolbox::ZnFourCC('a', 'u', 'm', 'u');
    static constexpr AudioUnitPropertyID kAdapterProperty = 64000;
    // MIDI both ways is bounded and preallocated: rendering never allocates.
    static constexpr int kMaxEvents = 1024;

    // One MIDI event: offset within the block, status, two data bytes, 0.
    struct Note
    {
        int32_t offset;
        uint8_t bytes[4];
    };

    // Creates the plug-in named in `params`. Throws nothing: a failed
    // creation leaves Valid() false, and the open fails.
    NAudioPluginAUAdapter(NPluginCreateParams& params, char instrument, int subType, CocoaViewFunction cocoaView,
                          zn::audiotoolbox::AudioComponentInstance instance);
    // Around a plug-in made by the caller (owned from here on).
    NAudioPluginAUAdapter(NAudioPlugin& plugin, char instrument, int subType, CocoaViewFunction cocoaView,
                          zn::audiotoolbox::AudioComponentInstance instance);
    ~NAudioPluginAUAdapter() override;
    bool Valid() const noexcept { return valid; }

    // Whether `adapter` is a live adapter of this library (the view factory
    // accepts no other address).
    static bool IsLiveAdapter(void const* adapter) noexcept;

    // ---- the unit ----
    OSStatus Version() override { return OSStatus(kVersion); }
    OSStatus Initialize() override;
    void Cleanup() override;
    OSStatus Reset(AudioUnitScope scope, AudioUnitElement element) override;
    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, UInt32& size,
                             bool& writable) override;
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data) override;
    OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void const* data,
                         UInt32 size) override;
    OSStatus GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                          AudioUnitParameterValue& value) override;
    OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                          AudioUnitParameterValue value, UInt32 offset) override;
    bool CanScheduleParameters() const override { return false; }
    // Render thread: no allocation, no waiting.
    OSStatus Render(zn::audiotoolbox::AudioUnitRenderActionFlags& flags, zn::audiotoolbox::AudioTimeStamp const& time,
                    UInt32 frames) override;
    OSStatus GetParameterList(AudioUnitScope scope, AudioUnitParameterID* list, UInt32& count) override;
    OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id,
                              zn::audiotoolbox::AudioUnitParameterInfo& info) override;
    // A failure answers -1 and hands out no dictionary.
    OSStatus SaveState(zn::corefoundation::CFPropertyListRef* out) override;
    OSStatus RestoreState(zn::corefoundation::CFPropertyListRef in) override;
    zn::audiotoolbox::Float64 GetLatency() override;
    zn::audiotoolbox::Float64 GetTailTime() override;
    bool SupportsTail() override { return true; }
    bool StreamFormatWritable(AudioUnitScope, AudioUnitElement) override { return !IsInitialized(); }
    UInt32 SupportedNumChannels(zn::audiotoolbox::AUChannelInfo const** out) override;
    OSStatus MIDIEvent(UInt32 status, UInt32 data1, UInt32 data2, UInt32 offset) override;
    OSStatus StartNote(zn::audiotoolbox::MusicDeviceInstrumentID instrument, zn::audiotoolbox::MusicDeviceGroupID group,
                       zn::audiotoolbox::NoteInstanceID* note, UInt32 offset,
                       zn::audiotoolbox::MusicDeviceNoteParams const& params) override;
    OSStatus StopNote(zn::audiotoolbox::MusicDeviceGroupID group, zn::audiotoolbox::NoteInstanceID note,
                      UInt32 offset) override;

    // ---- host-bound operations of the interface ----
    void StartAutomation(int index) override;
    void PerformAutomation(int index, double value) override;
    void FinishAutomation(int index) override;
    void SendBypassAutomation(char) override {}
    void ReportLatency(int samples) override;
    // Render thread during a block; dropped without a host callback or when full.
    void GenerateMIDIEvent(int offset, uint8_t const* bytes) override;

    // Delivers the notes received since the last block (render thread).
    void ProcessNotes();
    void ProcessContextNameDispatcher(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element);
    static void ContextNameDispatcher(void* user, zn::audiotoolbox::AudioUnit unit, AudioUnitPropertyID id,
                                      AudioUnitScope scope, AudioUnitElement element);

    // ---- dictionary helpers ----
    static void PutNumberInDict(zn::corefoundation::CFMutableDictionaryRef dict, NStringT<60> const& key,
                                void const* value, zn::corefoundation::CFNumberType type);
    static void PutStrInDict(zn::corefoundation::CFMutableDictionaryRef dict, NStringT<60> const& key,
                             NStringT<60> const& value);
    static void PutDataInDict(zn::corefoundation::CFMutableDictionaryRef dict, NStringT<60> const& key,
                              NMemoryStream& data);
    static bool GetStrFromDict(zn::corefoundation::CFDictionaryRef dict, NStringT<60> const& key, NStringT<60>& value);
    static bool GetDataFromDict(zn::corefoundation::CFDictionaryRef dict, NStringT<60> const& key, NMemoryStream& data);

    NStringT<60> const& PresetName() const noexcept { return presetName; }
    bool InPlace() const noexcept { return inPlace; }
    uint32_t ComponentType() const noexcept { return componentType; }
    uint32_t ComponentSubType() const noexcept { return componentSubType; }

private:
    void Construct(NPluginCreateParams& params, NAudioPlugin* made);
    void SetContextName(zn::corefoundation::CFStringRef name);
    void SetHostIdentifier(zn::audiotoolbox::AUHostVersionIdentifier const& id);
    bool ProducesMIDI() const noexcept;
    void SilenceOutputs(UInt32 frames) noexcept;
    void AppendNote(int32_t offset, uint8_t b0, uint8_t b1, uint8_t b2);
    void SendMIDIOut(zn::audiotoolbox::AudioTimeStamp const& time);
    void FillTransport();
    void ApplyPendingParameters();

    zn::audiotoolbox::AudioComponentInstance componentInstance;
    bool inPlace = false;
    // Filled by Initialize: the elements of every bus, and the element
    // whose buffers feed each input bus in a block.
    zn::au::AUOutputElement* outputElements[kMaxBuses] = {};
    zn::au::AUInputElement* inputElements[kMaxBuses] = {};
    zn::au::AUInputElement* inputSources[kMaxBuses] = {};
    int outputElementCount = 0;
    int inputElementCount = 0;
    zn::audiotoolbox::AUChannelInfo* channelInfos = nullptr;
    int channelInfoCount = -1;
    uint32_t componentType;
    uint32_t componentSubType;
    NLock midiOutLock;
    Note* midiOut = nullptr;
    int midiOutCount = 0;
    // Room for kMaxEvents packets of four bytes.
    uint8_t* packetList = nullptr;
    size_t packetListSize = 0;
    NLock noteLock;
    Note* notes = nullptr;
    // Written under the note lock; read without it only to skip an empty list.
    std::atomic<int> noteCount{0};
    Note* notesInBlock = nullptr;
    // Host values set from another thread while the unit may render: the
    // core takes them on the render thread only, so they wait, in order,
    // for the next render. Its lock also keeps the readers of edited values
    // apart from the render applying host values.
    NHostValueQueue parameterIn{kMaxEvents, NHostValueQueue::Rule::kAppend};
    std::atomic<uint32_t> renderThread{0};
    // Between a successful Initialize and Cleanup: a render may be running.
    std::atomic<bool> renderable{false};
    NStringT<60> presetName;
    zn::audiotoolbox::AUMIDIOutputCallbackStruct midiOutCallback{};
    CocoaViewFunction cocoaViewFunction = nullptr;
    bool valid = false;
};

// Fills the view information: the bundle three folders above this library
// and the view-factory class "ZentraveCocoaView".
bool NCreateAudioUnitCocoaViewInfo(zn::audiotoolbox::AudioUnitCocoaViewInfo* info);
// A new bundle of the library's folder three levels up, or null.
zn::corefoundation::CFBundleRef GetCurrentBundle();
// The editor view of a live adapter, or null.
void* NAUCreateCocoaGUIImplementation(NAudioPluginAUAdapter* adapter);

// The factory's construct and destruct of an adapter in an instance block.
struct NAUDeviceFactory
{
    static void* Construct(void* memory, zn::audiotoolbox::AudioComponentInstance instance);
    static void Destruct(void* memory);
};

extern "C"
{
    zn::audiotoolbox::OSStatus NAudioPluginAUAdapterEntryFace(zn::audiotoolbox::ComponentParameters* params,
                                                              void* storage);
    zn::audiotoolbox::AudioComponentPlugInInterface* NAudioPluginAUAdapterFactoryFace(void const* description);
    zn::audiotoolbox::AudioComponentPlugInInterface* NAUDispatchGetFactoryFace(void const* description);
    zn::audiotoolbox::OSStatus NAUDispatchComponentDispatchFace(zn::audiotoolbox::ComponentParameters* params,
                                                                void* storage, char const* name, char const* subName,
                                                                char instrument, int subType,
                                                                NAudioPluginAUAdapter::CocoaViewFunction view);
    NAudioPluginAUAdapter* NAUDispatchCreateInstanceFace(void* memory,
                                                         zn::audiotoolbox::AudioComponentInstance instance,
                                                         char const* name, char const* subName, char instrument,
                                                         int subType, NAudioPluginAUAdapter::CocoaViewFunction view);
    void NAUDispatchDestroyInstanceFace(NAudioPluginAUAdapter* instance);
    void* NAUDispatchCreateCocoaGUIFace(zn::audiotoolbox::AudioUnit unit);
}
