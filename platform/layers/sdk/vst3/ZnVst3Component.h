/*
 * Declares the binary contract between a VST3 host and the processing half of a plug-in, as pure
 * virtual interfaces with their IIDs and the plain records they exchange. A host learns the buses
 * from IComponent, describes the coming work to IAudioProcessor in a ProcessSetup, and then passes
 * one ProcessData per block, which also carries parameter changes and events. Host and plug-in are
 * built separately, so the order of virtual methods and of struct fields must stay as it is.
 */
#pragma once

#include "platform/layers/sdk/vst3/ZnVst3Base.h"

// Component, processing, parameter-change and event interfaces with their records.
namespace Steinberg::Vst
{

using ParamID = uint32;
using ParamValue = double;
using SpeakerArrangement = uint64;
using Speaker = uint64;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using ProgramListID = int32;
using CtrlNumber = int16;
using TSamples = int64;
using TQuarterNotes = double;
using Sample32 = float;
using Sample64 = double;
using SampleRate = double;
using KnobMode = int32;
using String128 = TChar[128];

// The interfaces take these as the int32 alias MediaType, so the compiler does not stop a caller
// from passing a number outside the list.
enum MediaTypes : int32
{
    kAudio = 0,
    kEvent = 1,
};
enum BusDirections : int32
{
    kInput = 0,
    kOutput = 1,
};
enum BusTypes : int32
{
    kMain = 0,
    kAux = 1,
};
enum SymbolicSampleSizes : int32
{
    kSample32 = 0,
    kSample64 = 1,
};
enum ProcessModes : int32
{
    kRealtime = 0,
    kPrefetch = 1,
    kOffline = 2,
};
constexpr uint32 kNoTail = 0;
// The largest uint32 marks a tail that never ends, so it must not be used in arithmetic as a
// sample count.
constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;

namespace SpeakerArr
{
constexpr SpeakerArrangement kEmpty = 0;
// Mono has a speaker bit of its own and shares none with kStereo, whose value 3 is the left and
// right bits. A mono bus can thus be told from a lone left channel.
constexpr SpeakerArrangement kMono = 1ull << 19;
constexpr SpeakerArrangement kStereo = 3;
// Each set bit is one speaker, so the number of set bits is the channel count: kStereo (binary 11)
// gives 2, kMono gives 1 and kEmpty gives 0.
inline int32 getChannelCount(SpeakerArrangement arr) noexcept { return __builtin_popcountll(arr); }
} // namespace SpeakerArr

struct BusInfo
{
    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    BusType busType;
    uint32 flags;
    enum BusFlags : uint32
    {
        kDefaultActive = 1 << 0,
    };
};

struct RoutingInfo
{
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

class IComponent : public IPluginBase
{
public:
    virtual tresult getControllerClassId(TUID classId) = 0;
    virtual tresult setIoMode(IoMode mode) = 0;
    virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;
    // Index counts within one pair of media type and direction, so index 0 alone can mean four
    // different buses: audio or event, input or output.
    virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
    virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
    virtual tresult setActive(TBool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    ZN_VST3_IID(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

protected:
    // Protected, so code that holds only an interface pointer cannot delete through it and has to
    // call release. A virtual destructor would add vtable entries that the other side does not
    // expect.
    ~IComponent() = default;
};

struct AudioBusBuffers
{
    int32 numChannels;
    // One bit per channel, with bit 0 for the first; a stereo bus that is silent on both channels
    // has the value 3.
    uint64 silenceFlags;
    // Both members share the same storage, and symbolicSampleSize of the ProcessData tells which
    // one to read: kSample32 for the first, kSample64 for the second. Each points to an array of
    // numChannels channel pointers.
    union
    {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

struct ProcessSetup
{
    int32 processMode;
    int32 symbolicSampleSize;
    // An upper limit for sizing buffers in advance; a single block may hold fewer samples.
    int32 maxSamplesPerBlock;
    SampleRate sampleRate;
};

struct Chord
{
    uint8 keyNote;
    uint8 rootNote;
    int16 chordMask;
};

struct FrameRate
{
    uint32 framesPerSecond;
    uint32 flags;
};

struct ProcessContext
{
    // The first three bits are transport states. Those ending in Valid tell which fields below
    // hold data: tempo, for example, may be read only when state has kTempoValid (1024) set.
    // kCycleActive says that looping is on, while kCycleValid says that the cycle positions are
    // filled in.
    enum StatesAndFlags : uint32
    {
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kProjectTimeMusicValid = 1 << 9,
        kTempoValid = 1 << 10,
        kBarPositionValid = 1 << 11,
        kCycleValid = 1 << 12,
        kTimeSigValid = 1 << 13,
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15,
        kContTimeValid = 1 << 17,
        kChordValid = 1 << 18,
    };
    uint32 state;
    // Neither sampleRate nor projectTimeSamples has a validity bit, so a host has to fill both
    // whenever it passes a context.
    double sampleRate;
    TSamples projectTimeSamples;
    int64 systemTime;
    TSamples continousTimeSamples;
    TQuarterNotes projectTimeMusic;
    // Where the current bar starts, in quarter notes and not as a bar number: with 4/4 from the
    // beginning, the third bar starts at 8.0.
    TQuarterNotes barPositionMusic;
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo;
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    int32 samplesToNextClock;
};

// The changes of one parameter during one block. Each point pairs a normalized value with a sample
// offset counted from the start of that block.
class IParamValueQueue : public FUnknown
{
public:
    virtual ParamID getParameterId() = 0;
    virtual int32 getPointCount() = 0;
    virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
    ZN_VST3_IID(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

protected:
    ~IParamValueQueue() = default;
};

class IParameterChanges : public FUnknown
{
public:
    virtual int32 getParameterCount() = 0;
    // The queue stays owned by the change list, so the caller does not release it.
    virtual IParamValueQueue* getParameterData(int32 index) = 0;
    virtual IParamValueQueue* addParameterData(ParamID const& id, int32& index) = 0;
    ZN_VST3_IID(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

protected:
    ~IParameterChanges() = default;
};

struct NoteOnEvent
{
    int16 channel;
    int16 pitch;
    float tuning;
    float velocity;
    int32 length;
    // Links later note-off, pressure and expression events to this note. A value of -1 means no ID
    // was given, which leaves channel and pitch to identify the note.
    int32 noteId;
};
struct NoteOffEvent
{
    int16 channel;
    int16 pitch;
    float velocity;
    int32 noteId;
    float tuning;
};
struct DataEvent
{
    uint32 size;
    uint32 type;
    // The event does not own these bytes; a receiver that needs them after the process call has to
    // copy them.
    uint8 const* bytes;
    enum DataTypes : uint32
    {
        kMidiSysEx = 0
    };
};
struct PolyPressureEvent
{
    int16 channel;
    int16 pitch;
    float pressure;
    int32 noteId;
};
struct NoteExpressionValueEvent
{
    uint32 typeId;
    int32 noteId;
    double value;
};
struct NoteExpressionTextEvent
{
    uint32 typeId;
    int32 noteId;
    uint32 textLen;
    TChar const* text;
};
struct ChordEvent
{
    int16 root;
    int16 bassNote;
    int16 mask;
    uint16 textLen;
    TChar const* text;
};
struct ScaleEvent
{
    int16 root;
    int16 mask;
    uint16 textLen;
    TChar const* text;
};
struct LegacyMIDICCOutEvent
{
    // Unsigned, because kAfterTouch (128) and kPitchBend (129) do not fit in an int8.
    uint8 controlNumber;
    int8 channel;
    int8 value;
    // Second data value, needed for pitch bend, whose 14 bits do not fit into one 7-bit value.
    int8 value2;
};

struct Event
{
    int32 busIndex;
    int32 sampleOffset;
    TQuarterNotes ppqPosition;
    uint16 flags;
    uint16 type;
    // The type field selects the member that may be read: kNoteOffEvent (1) means noteOff,
    // kDataEvent (2) means data. The members overlap, so writing one overwrites the others.
    union
    {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        PolyPressureEvent polyPressure;
        NoteExpressionValueEvent noteExpressionValue;
        NoteExpressionTextEvent noteExpressionText;
        ChordEvent chord;
        ScaleEvent scale;
        LegacyMIDICCOutEvent midiCCOut;
    };
    enum EventFlags : uint16
    {
        kIsLive = 1 << 0,
    };
    enum EventTypes : uint16
    {
        kNoteOnEvent = 0,
        kNoteOffEvent = 1,
        kDataEvent = 2,
        kPolyPressureEvent = 3,
        kNoteExpressionValueEvent = 4,
        kNoteExpressionTextEvent = 5,
        kChordEvent = 6,
        kScaleEvent = 7,
        kLegacyMIDICCOutEvent = 65535,
    };
};

// Controller numbers beyond the 128 of MIDI used by the legacy output event
// and by parameter mapping.
enum ControllerNumbers : int16
{
    kAfterTouch = 128,
    kPitchBend = 129,
    // A count and not a controller: valid numbers run from 0 to 129, so an array indexed by
    // controller needs this many entries.
    kCountCtrlNumber = 130,
};

class IEventList : public FUnknown
{
public:
    virtual int32 getEventCount() = 0;
    virtual tresult getEvent(int32 index, Event& e) = 0;
    virtual tresult addEvent(Event& e) = 0;
    ZN_VST3_IID(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);

protected:
    ~IEventList() = default;
};

struct ProcessData
{
    int32 processMode;
    int32 symbolicSampleSize;
    // May be 0 when a host only wants to deliver parameter changes, so an implementation cannot
    // assume that there is audio to read or write.
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    // An array of numInputs entries, one per input bus in bus index order.
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    // Optional, like the event lists and processContext: test for null before use.
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

class IAudioProcessor : public FUnknown
{
public:
    // A refusal is not fatal: the host can then ask getBusArrangement what the plug-in would use
    // instead.
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                       int32 numOuts) = 0;
    virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
    virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 getLatencySamples() = 0;
    // Belongs before activation, since a plug-in allocates for the given block size and sample
    // rate when setActive turns it on.
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult setProcessing(TBool state) = 0;
    virtual tresult process(ProcessData& data) = 0;
    virtual uint32 getTailSamples() = 0;
    ZN_VST3_IID(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

protected:
    ~IAudioProcessor() = default;
};

// Host application, messages and attribute lists.
class IHostApplication : public FUnknown
{
public:
    // An array parameter is really a pointer, so the callee cannot check the size. The caller must
    // supply room for 128 characters.
    virtual tresult getName(String128 name) = 0;
    virtual tresult createInstance(TUID cid, TUID _iid, void** obj) = 0;
    ZN_VST3_IID(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

protected:
    ~IHostApplication() = default;
};

class IAttributeList : public FUnknown
{
public:
    using AttrID = char8 const*;
    virtual tresult setInt(AttrID id, int64 value) = 0;
    virtual tresult getInt(AttrID id, int64& value) = 0;
    virtual tresult setFloat(AttrID id, double value) = 0;
    virtual tresult getFloat(AttrID id, double& value) = 0;
    virtual tresult setString(AttrID id, TChar const* string) = 0;
    // The size is in bytes, not characters: a String128 buffer is passed as 256.
    virtual tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;
    virtual tresult setBinary(AttrID id, void const* data, uint32 sizeInBytes) = 0;
    // Hands back a pointer and a size instead of filling a buffer, so unlike getString it needs no
    // storage from the caller.
    virtual tresult getBinary(AttrID id, void const*& data, uint32& sizeInBytes) = 0;
    ZN_VST3_IID(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);

protected:
    ~IAttributeList() = default;
};

class IMessage : public FUnknown
{
public:
    virtual FIDString getMessageID() = 0;
    virtual void setMessageID(FIDString id) = 0;
    virtual IAttributeList* getAttributes() = 0;
    ZN_VST3_IID(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);

protected:
    ~IMessage() = default;
};

class IConnectionPoint : public FUnknown
{
public:
    virtual tresult connect(IConnectionPoint* other) = 0;
    virtual tresult disconnect(IConnectionPoint* other) = 0;
    virtual tresult notify(IMessage* message) = 0;
    ZN_VST3_IID(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);

protected:
    ~IConnectionPoint() = default;
};

class IMidiMapping : public FUnknown
{
public:
    virtual tresult getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                                ParamID& id) = 0;
    ZN_VST3_IID(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);

protected:
    ~IMidiMapping() = default;
};

namespace ChannelContext
{
class IInfoListener : public FUnknown
{
public:
    virtual tresult setChannelContextInfos(IAttributeList* list) = 0;
    ZN_VST3_IID(0x0F194781, 0x8D984ADA, 0xBBA0C1EF, 0xC011D8D0);

protected:
    ~IInfoListener() = default;
};
// Attribute keys are matched as text, so the spelling, including the space, is part of the
// contract with the host.
constexpr char const* kChannelNameKey = "channel name";
constexpr char const* kChannelColorKey = "channel color";
} // namespace ChannelContext

} // namespace Steinberg::Vst
