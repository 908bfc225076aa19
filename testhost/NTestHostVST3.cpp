/*
 * Hosts a VST3 plug-in for tests and writes what the plug-in reports back into a shared text log,
 * `calls`. Load, Attach and AttachComponent all end in Initialise, which gathers the component,
 * processor and controller into one Session. Start then settles buses and buffers. Between blocks,
 * parameter changes and MIDI collect in the session's queues, and Process hands them over with the
 * audio, empties them and logs the events that come out. Close undoes it all in reverse, unloading
 * the library last because the plug-in's objects run code from it.
 */
#include "testhost/NTestHostVST3.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <sys/stat.h>

#include "platform/layers/sdk/vst3/ZnVst3Controller.h"
#include "testhost/NTestHostVST3Objects.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

std::string Narrow(char16 const* text, int size)
{
    std::string s;
    for (int i = 0; i < size && text[i] != 0; ++i)
        s += text[i] < 128 ? char(text[i]) : '?';
    return s;
}

// Note-on for pitch 60 at velocity 100 gives "90 3C 64", the form of the midi-out lines in the
// log.
std::string Hex(uint8_t b0, uint8_t b1, uint8_t b2)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X", b0, b1, b2);
    return text;
}

// The handler the plug-in reports its edits and restarts to.
class RecordingHandler : public vst3test::Stack<IComponentHandler>
{
public:
    // Keeps a reference to the log, not a copy, so the log must outlive the handler.
    explicit RecordingHandler(std::vector<std::string>& log) : calls(log) {}
    tresult beginEdit(ParamID id) override
    {
        calls.push_back("beginEdit " + std::to_string(id));
        return kResultOk;
    }
    tresult performEdit(ParamID id, ParamValue v) override
    {
        char text[64];
        // Seventeen significant digits let the logged text be read back as exactly the same
        // double.
        std::snprintf(text, sizeof text, "performEdit %u %.17g", unsigned(id), v);
        calls.push_back(text);
        return kResultOk;
    }
    tresult endEdit(ParamID id) override
    {
        calls.push_back("endEdit " + std::to_string(id));
        return kResultOk;
    }
    tresult restartComponent(int32 flags) override
    {
        calls.push_back("restartComponent " + std::to_string(flags));
        // As a host does: a latency restart is answered by asking for the new figure.
        if ((flags & kLatencyChanged) != 0 && processor != nullptr && *processor != nullptr)
            calls.push_back("latency " + std::to_string((*processor)->getLatencySamples()));
        return kResultOk;
    }
    std::vector<std::string>& calls;
    // A pointer to the session's processor pointer, because the handler is built before any
    // processor exists. Reading through it finds the current one, or null before Initialise sets
    // it and after Close clears it.
    IAudioProcessor* const* processor = nullptr;
};

// A host object a plug-in receives and releases: heap-made, counted.
template <class I>
class Counted : public I
{
public:
    tresult queryInterface(TUID const _iid, void** obj) override
    {
        if (ZnQueryAs<I>(this, _iid, obj) || ZnQueryAs<FUnknown>(static_cast<I*>(this), _iid, obj))
            return kResultOk;
        *obj = nullptr;
        return kNoInterface;
    }
    // The count is a plain integer, so addRef and release have to stay on one thread.
    uint32 addRef() override { return ++references; }
    // The count is copied to a local first, since the member is gone once the object deletes
    // itself.
    uint32 release() override
    {
        uint32 const left = --references;
        if (left == 0)
            delete this;
        return left;
    }
    // Appended after the interface's slots, so the plug-in still sees its vtable.
    virtual ~Counted() = default;

private:
    // Starts at one: whoever creates the object owns that reference and must release it.
    uint32 references = 1;
};

// Attributes of a message between a plug-in's component and controller.
class HostAttributes final : public Counted<IAttributeList>
{
public:
    tresult setInt(AttrID id, int64 value) override { return Set(id, Value{value, 0.0, {}, {}}); }
    tresult getInt(AttrID id, int64& value) override
    {
        Value const* v = Find(id);
        if (v == nullptr)
            return kResultFalse;
        value = v->integer;
        return kResultOk;
    }
    tresult setFloat(AttrID id, double value) override { return Set(id, Value{0, value, {}, {}}); }
    tresult getFloat(AttrID id, double& value) override
    {
        Value const* v = Find(id);
        if (v == nullptr)
            return kResultFalse;
        value = v->real;
        return kResultOk;
    }
    tresult setString(AttrID id, TChar const* string) override
    {
        // A null string is stored as empty text, and the call still succeeds for a valid id.
        std::u16string text;
        for (int i = 0; string != nullptr && string[i] != 0; ++i)
            text += string[i];
        return Set(id, Value{0, 0.0, text, {}});
    }
    tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) override
    {
        Value const* v = Find(id);
        if (v == nullptr || string == nullptr || sizeInBytes < sizeof(TChar))
            return kResultFalse;
        // The size is in bytes and one unit is kept for the terminator: 8 bytes hold four 2-byte
        // units, so at most three characters are copied. Longer text is cut short and still
        // reported as success.
        size_t const room = sizeInBytes / sizeof(TChar) - 1;
        size_t const n = std::min(room, v->text.size());
        std::copy_n(v->text.data(), n, string);
        string[n] = 0;
        return kResultOk;
    }
    tresult setBinary(AttrID id, void const* data, uint32 sizeInBytes) override
    {
        auto const* b = static_cast<uint8_t const*>(data);
        // With null data the range is empty whatever size was passed, so the null pointer is not
        // read.
        return Set(id, Value{0, 0.0, {}, std::vector<uint8_t>(b, b + (b != nullptr ? sizeInBytes : 0))});
    }
    tresult getBinary(AttrID id, void const*& data, uint32& sizeInBytes) override
    {
        Value const* v = Find(id);
        if (v == nullptr)
            return kResultFalse;
        // Hands out a pointer into the stored value, not a copy. It holds until the same id is set
        // again or the list is destroyed.
        data = v->bytes.data();
        sizeInBytes = uint32(v->bytes.size());
        return kResultOk;
    }

private:
    // One record serves every attribute type, with one field filled by each setter and the others
    // left zero or empty.
    struct Value
    {
        int64 integer;
        double real;
        std::u16string text;
        std::vector<uint8_t> bytes;
    };
    tresult Set(AttrID id, Value value)
    {
        if (id == nullptr)
            return kInvalidArgument;
        // Replaces the whole record, so setting a float under an id that held an integer drops the
        // integer. The id is copied into the map's string key, so the caller's text may go away
        // afterwards.
        values[id] = std::move(value);
        return kResultOk;
    }
    Value const* Find(AttrID id) const
    {
        auto it = id != nullptr ? values.find(id) : values.end();
        return it != values.end() ? &it->second : nullptr;
    }
    std::map<std::string, Value> values;
};

// A message that owns its attribute list through the list's first reference.
class HostMessage final : public Counted<IMessage>
{
public:
    // Releases instead of deleting, so a plug-in that took its own reference to the list can keep
    // it after the message has gone.
    ~HostMessage() override { attributes->release(); }
    FIDString getMessageID() override { return id.c_str(); }
    void setMessageID(FIDString text) override { id = text != nullptr ? text : ""; }
    // The list is lent without an added reference; the caller must not release it unless it called
    // addRef itself.
    IAttributeList* getAttributes() override { return attributes; }

private:
    std::string id;
    HostAttributes* attributes = new HostAttributes;
};

// The host context a plug-in is initialised with: its name, and the message
// and attribute objects a component and its controller talk through.
class MessageHostApp : public vst3test::HostApp
{
public:
    using HostApp::HostApp;
    // Class id and interface id must both name the same interface, otherwise the answer is
    // kNoInterface and a null object. A new object leaves with its first reference, which the
    // plug-in then owns.
    tresult createInstance(TUID cid, TUID _iid, void** obj) override
    {
        *obj = nullptr;
        if (IMessage::iid.Equals(cid) && IMessage::iid.Equals(_iid))
            *obj = static_cast<IMessage*>(new HostMessage);
        else if (IAttributeList::iid.Equals(cid) && IAttributeList::iid.Equals(_iid))
            *obj = static_cast<IAttributeList*>(new HostAttributes);
        return *obj != nullptr ? kResultOk : kNoInterface;
    }
};

// Turns parameter flags into a comma-separated list for the announcement. Automate and list
// together give "automate,list", and no flags at all give "-".
std::string FlagNames(int32 flags)
{
    static constexpr struct
    {
        int32 bit;
        char const* name;
    } kNames[] = {
        {ParameterInfo::kCanAutomate, "automate"}, {ParameterInfo::kIsReadOnly, "read-only"},
        {ParameterInfo::kIsWrapAround, "wrap"},    {ParameterInfo::kIsList, "list"},
        {ParameterInfo::kIsHidden, "hidden"},      {ParameterInfo::kIsProgramChange, "program-change"},
        {ParameterInfo::kIsBypass, "bypass"},
    };
    std::string out;
    for (auto const& n : kNames)
        if ((flags & n.bit) != 0)
        {
            out += out.empty() ? "" : ",";
            out += n.name;
            // Named bits are cleared as they are written, so what remains after the loop is just
            // the bits with no name here, printed as one hex number.
            flags &= ~n.bit;
        }
    if (flags != 0)
    {
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", unsigned(flags));
        out += (out.empty() ? "" : ",") + std::string(text);
    }
    return out.empty() ? "-" : out;
}

} // namespace

// Everything belonging to one loaded plug-in. The interface pointers are counted references that
// Close releases. The host context and handler are plain members that the plug-in is given
// pointers to, so the session must stay alive and in place until the plug-in has been released.
struct NTestHostVST3::Session
{
    explicit Session(std::vector<std::string>& log) : handler(log) { handler.processor = &processor; }
    void* library = nullptr;
    // Null when the library exports no ModuleExit; Close then skips the call.
    bool (*moduleExit)() = nullptr;
    IPluginFactory* factory = nullptr;
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    IMidiMapping* mapping = nullptr;
    // A controller of its own class, and the connection points joined both ways.
    bool separateController = false;
    // Set just for a controller that MakeController initialised. When the component is its own
    // controller this stays false, so Close does not terminate the same object twice.
    bool controllerInitialised = false;
    IConnectionPoint* componentPoint = nullptr;
    IConnectionPoint* controllerPoint = nullptr;
    // Tells Close whether initialize succeeded and a matching terminate is owed.
    bool initialised = false;
    bool active = false;
    bool processing = false;
    PClassInfo2 info{};
    bool haveInfo = false;
    MessageHostApp app{"zn-host"};
    RecordingHandler handler;
    // Room for a long block's points and events.
    vst3test::ChangesT<32, 512> changes;
    // What the plug-in reports back (meters, output parameters); dropped.
    vst3test::ChangesT<256, 64> outputChanges;
    vst3test::EventsT<2048> events;
    vst3test::EventsT<2048> output;
    ProcessContext context{};
    // Channels per bus in the render's input array, as passed to Start.
    int channels = 2;
    // Channels per bus in the render's output array. Start takes it from the first output bus, so
    // it can differ from the input width.
    int outChannels = 2;
    double rate = 44100.0;
    int32 processMode = kRealtime;
    std::vector<AudioBusBuffers> inBuses;
    std::vector<AudioBusBuffers> outBuses;
    // Each bus's channel pointers; silence for inputs and scratch for
    // outputs where the render gives none.
    std::vector<std::vector<float*>> inPointers;
    std::vector<std::vector<float*>> outPointers;
    // Indexed by channel and shared by all input buses, as the buffers carry nothing but zeros.
    std::vector<std::vector<float>> silentInputs;
    // Indexed by bus, then channel. Outputs are written to, so each gets its own buffer and no two
    // channels land in the same memory.
    std::vector<std::vector<std::vector<float>>> spareOutputs;
};

NTestHostVST3::NTestHostVST3() : session(std::make_unique<Session>(calls)) {}

NTestHostVST3::~NTestHostVST3()
{
    // Close runs while the session still exists, because a plug-in may call its host context
    // during terminate.
    Close();
}

// Accepts either a bundle directory or the shared library itself. On failure, what was already
// opened stays in the session for Close to clean up.
bool NTestHostVST3::Load(std::string const& path, std::string& error)
{
    std::string library = path;
    struct stat st{};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    {
        std::string name = path;
        // Trailing slashes go first, or the last path component would be empty. "/tmp/Foo.vst3/"
        // gives the stem "Foo" and so "/tmp/Foo.vst3/Contents/x86_64-linux/Foo.so".
        while (!name.empty() && name.back() == '/')
            name.pop_back();
        std::string const base = name.substr(name.find_last_of('/') + 1);
        std::string const stem = base.size() > 5 && base.substr(base.size() - 5) == ".vst3" ? base.substr(0, base.size() - 5) : base;
        library = name + "/Contents/x86_64-linux/" + stem + ".so";
    }
    // RTLD_NOW resolves every function symbol here, so a missing one fails with a message instead
    // of stopping the program in the middle of a render. RTLD_LOCAL keeps the plug-in's symbols
    // from serving libraries loaded later.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        char const* why = dlerror();
        error = "cannot load " + library + ": " + (why ? why : "unknown error");
        return false;
    }
    // Stored before the exports are checked, so the library is closed even when a later step
    // fails.
    session->library = handle;
    using Entry = bool (*)(void*);
    using Exit = bool (*)();
    using GetFactory = IPluginFactory* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "ModuleEntry"));
    session->moduleExit = reinterpret_cast<Exit>(dlsym(handle, "ModuleExit"));
    auto getFactory = reinterpret_cast<GetFactory>(dlsym(handle, "GetPluginFactory"));
    if (getFactory == nullptr)
    {
        error = library + " exports no GetPluginFactory";
        return false;
    }
    // ModuleEntry is optional, but when present it has to run before the factory is asked for.
    if (entry != nullptr && !entry(handle))
    {
        error = "ModuleEntry refused";
        return false;
    }
    calls.push_back("ModuleEntry");
    IPluginFactory* factory = getFactory();
    if (factory == nullptr)
    {
        error = "GetPluginFactory gave no factory";
        return false;
    }
    // The reference that GetPluginFactory returned is kept as it is and given back in Close.
    session->factory = factory;
    return Initialise(error);
}

bool NTestHostVST3::Attach(IPluginFactory* factory, std::string& error)
{
    if (factory == nullptr)
    {
        error = "no factory";
        return false;
    }
    // The caller keeps its own reference, so the session takes another; Close releases one
    // whichever way the factory arrived.
    factory->addRef();
    session->factory = factory;
    return Initialise(error);
}

// Starts from a finished component, with no factory. Initialise then skips the class search,
// Announcement has no name or vendor lines, and the component has to be its own controller, since
// a separate one could not be created.
bool NTestHostVST3::AttachComponent(FUnknown* unknown, std::string& error)
{
    Session& s = *session;
    s.component = vst3test::ZnQuery<IComponent>(unknown);
    if (s.component == nullptr)
    {
        error = "the object is no component";
        return false;
    }
    return Initialise(error);
}

// Brings the plug-in from factory to usable: create the component, initialise it, then ask for its
// processor, controller and MIDI mapping. A false return leaves whatever was obtained in the
// session for Close.
bool NTestHostVST3::Initialise(std::string& error)
{
    Session& s = *session;
    if (s.component == nullptr)
    {
        IPluginFactory2* f2 = ZnQuery<IPluginFactory2>(s.factory);
        int32 const count = s.factory->countClasses();
        // The first audio class wins; later ones in the same factory are not considered.
        for (int32 i = 0; i < count && !s.haveInfo; ++i)
        {
            PClassInfo2 info{};
            if (f2 != nullptr && f2->getClassInfo2(i, &info) == kResultOk)
            {
                if (std::string(info.category) == "Audio Module Class")
                {
                    s.info = info;
                    s.haveInfo = true;
                }
            }
            else
            {
                // Older factories, or a class that gives no extended record, supply just id, name
                // and category. The vendor, version and SDK fields then stay empty.
                PClassInfo basic{};
                if (s.factory->getClassInfo(i, &basic) == kResultOk && std::string(basic.category) == "Audio Module Class")
                {
                    std::memcpy(s.info.cid, basic.cid, 16);
                    std::memcpy(s.info.name, basic.name, sizeof basic.name);
                    std::memcpy(s.info.category, basic.category, sizeof basic.category);
                    s.haveInfo = true;
                }
            }
        }
        if (f2 != nullptr)
            f2->release();
        if (!s.haveInfo)
        {
            error = "the factory offers no audio effect";
            return false;
        }
        // The new object arrives with one reference, which the session takes over, so the cast
        // adds none.
        void* obj = nullptr;
        if (s.factory->createInstance(s.info.cid, IComponent::iid.bytes, &obj) != kResultOk || obj == nullptr)
        {
            error = "createInstance failed";
            return false;
        }
        s.component = static_cast<IComponent*>(obj);
    }
    tresult const init = s.component->initialize(&s.app);
    calls.push_back("initialize " + std::to_string(init));
    if (init != kResultOk)
    {
        error = "initialize answered " + std::to_string(init);
        return false;
    }
    s.initialised = true;
    s.processor = ZnQuery<IAudioProcessor>(s.component);
    if (s.processor == nullptr)
    {
        error = "the component is no audio processor";
        return false;
    }
    // Most plug-ins name a controller class of their own; ours is the
    // component itself.
    TUID controllerClass{};
    // An id whose 16 bytes are all zero counts as naming no controller, even when the call
    // succeeds.
    bool const namesController = s.component->getControllerClassId(controllerClass) == kResultOk &&
                                 std::any_of(controllerClass, controllerClass + 16, [](char b) { return b != 0; });
    // The component is asked first, so a plug-in that implements both sides in one object uses
    // that object even if it also names a controller class.
    s.controller = ZnQuery<IEditController>(s.component);
    if (s.controller == nullptr && namesController && !MakeController(controllerClass, error))
        return false;
    if (s.controller == nullptr)
    {
        error = "the component is no edit controller";
        return false;
    }
    s.mapping = ZnQuery<IMidiMapping>(s.controller);
    // Comes last, once processor and controller are both in place, so that a latency restart can
    // be answered straight away.
    s.controller->setComponentHandler(&s.handler);
    return true;
}

// Creates and initialises a controller that is a separate object, connects it to the component and
// passes it the component's state. Missing connection points or an empty state are no error; those
// steps are skipped.
bool NTestHostVST3::MakeController(char const* controllerClass, std::string& error)
{
    Session& s = *session;
    void* obj = nullptr;
    if (s.factory == nullptr ||
        s.factory->createInstance(controllerClass, IEditController::iid.bytes, &obj) != kResultOk || obj == nullptr)
    {
        error = "the controller class could not be created";
        return false;
    }
    s.controller = static_cast<IEditController*>(obj);
    s.separateController = true;
    tresult const init = s.controller->initialize(&s.app);
    calls.push_back("controller initialize " + std::to_string(init));
    if (init != kResultOk)
    {
        error = "the controller's initialize answered " + std::to_string(init);
        return false;
    }
    s.controllerInitialised = true;
    // Joined both ways, as hosts do, so each side can message the other.
    s.componentPoint = ZnQuery<IConnectionPoint>(s.component);
    s.controllerPoint = ZnQuery<IConnectionPoint>(s.controller);
    if (s.componentPoint != nullptr && s.controllerPoint != nullptr)
    {
        s.componentPoint->connect(s.controllerPoint);
        s.controllerPoint->connect(s.componentPoint);
        calls.push_back("connect");
    }
    // The controller starts from the component's state.
    vst3test::Bytes state;
    if (s.component->getState(&state) == kResultOk && !state.data.empty())
    {
        // Rewound because getState leaves the stream at the end of what it wrote, and the
        // controller has to read from the beginning.
        state.position = 0;
        calls.push_back("setComponentState " + std::to_string(s.controller->setComponentState(&state)));
    }
    return true;
}

// Negotiates the layout, sizes the buffers for maxBlock frames, then sets up, activates and starts
// processing. VST3 fixes that order: arrangements and setup belong to the inactive state, and
// setProcessing follows setActive.
bool NTestHostVST3::Start(double rate, int channels, int maxBlock, bool offline, std::string& error)
{
    Session& s = *session;
    if (s.processor == nullptr)
    {
        error = "no plug-in";
        return false;
    }
    s.channels = channels;
    s.rate = rate;
    s.processMode = offline ? kOffline : kRealtime;
    int32 const ins = s.component->getBusCount(kAudio, kInput);
    int32 const outs = s.component->getBusCount(kAudio, kOutput);
    SpeakerArrangement const arr = channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
    std::vector<SpeakerArrangement> inArr(size_t(ins), arr), outArr(size_t(outs), arr);
    tresult const layout = s.processor->setBusArrangements(inArr.data(), ins, outArr.data(), outs);
    calls.push_back("setBusArrangements " + std::to_string(layout));
    // A refusal is fatal just for more than two channels. With mono or stereo the plug-in's own
    // layout is used, and Process fills the difference with silence or scratch.
    if (layout != kResultOk && channels > 2)
    {
        error = "the plug-in refuses " + std::to_string(channels) + " channels";
        return false;
    }
    for (int32 b = 0; b < ins; ++b)
        s.component->activateBus(kAudio, kInput, b, 1);
    for (int32 b = 0; b < outs; ++b)
        s.component->activateBus(kAudio, kOutput, b, 1);
    for (int32 b = 0; b < s.component->getBusCount(kEvent, kInput); ++b)
        s.component->activateBus(kEvent, kInput, b, 1);
    for (int32 b = 0; b < s.component->getBusCount(kEvent, kOutput); ++b)
        s.component->activateBus(kEvent, kOutput, b, 1);
    // Each bus as the plug-in settled it.
    auto busChannels = [&](BusDirection dir, int32 b) {
        // The arrangement now in force is preferred; the bus description is the fallback when the
        // plug-in gives none. A bus that answers neither counts as zero channels.
        SpeakerArrangement given = 0;
        if (s.processor->getBusArrangement(dir, b, given) == kResultOk && given != 0)
            return SpeakerArr::getChannelCount(given);
        BusInfo info{};
        return s.component->getBusInfo(kAudio, dir, b, info) == kResultOk ? info.channelCount : 0;
    };
    s.inBuses.assign(size_t(ins), AudioBusBuffers{});
    s.outBuses.assign(size_t(outs), AudioBusBuffers{});
    s.inPointers.assign(size_t(ins), {});
    s.outPointers.assign(size_t(outs), {});
    s.spareOutputs.assign(size_t(outs), {});
    size_t widestInput = 0;
    for (int32 b = 0; b < ins; ++b)
    {
        s.inBuses[size_t(b)].numChannels = std::max(busChannels(kInput, b), 0);
        s.inPointers[size_t(b)].assign(size_t(s.inBuses[size_t(b)].numChannels), nullptr);
        // The shared silence needs as many channels as the widest input bus: buses of 2 and 1
        // channels need two buffers.
        widestInput = std::max(widestInput, s.inPointers[size_t(b)].size());
    }
    for (int32 b = 0; b < outs; ++b)
    {
        s.outBuses[size_t(b)].numChannels = std::max(busChannels(kOutput, b), 0);
        s.outPointers[size_t(b)].assign(size_t(s.outBuses[size_t(b)].numChannels), nullptr);
        s.spareOutputs[size_t(b)].assign(s.outPointers[size_t(b)].size(), std::vector<float>(size_t(maxBlock), 0.0f));
    }
    s.silentInputs.assign(widestInput, std::vector<float>(size_t(maxBlock), 0.0f));
    s.outChannels = outs > 0 ? s.outBuses[0].numChannels : 0;
    // With no output bus, or an empty first one, the render's own channel count stands in, so the
    // width reported to the caller is not zero when `channels` is not.
    if (s.outChannels < 1)
        s.outChannels = channels;
    if (s.processor->canProcessSampleSize(kSample32) != kResultOk)
    {
        error = "the plug-in cannot process 32-bit samples";
        return false;
    }
    ProcessSetup setup{s.processMode, kSample32, maxBlock, rate};
    tresult const prepared = s.processor->setupProcessing(setup);
    calls.push_back("setupProcessing " + std::to_string(prepared));
    if (prepared != kResultOk)
    {
        error = "setupProcessing answered " + std::to_string(prepared);
        return false;
    }
    s.component->setActive(1);
    s.active = true;
    s.processor->setProcessing(1);
    s.processing = true;
    return true;
}

int NTestHostVST3::OutputChannels() const
{
    return session->outChannels;
}

int NTestHostVST3::InputBuses() const
{
    return int(session->inBuses.size());
}

int NTestHostVST3::OutputBuses() const
{
    // Reports at least one bus, even before Start or for a plug-in without outputs.
    return std::max(int(session->outBuses.size()), 1);
}

// Takes "#N" as a parameter id, not as an index, or else a title. "#12" gives 12 without asking
// whether the plug-in has such an id; "#", "#12x" and "#-3" give -1. Titles are compared after
// Narrow, and the first match wins.
long NTestHostVST3::ResolveParameter(std::string const& target)
{
    Session& s = *session;
    if (s.controller == nullptr || target.empty())
        return -1;
    int32 const count = s.controller->getParameterCount();
    if (target[0] == '#')
    {
        char* end = nullptr;
        long const id = std::strtol(target.c_str() + 1, &end, 10);
        return *end == '\0' && target.size() > 1 && id >= 0 ? id : -1;
    }
    for (int32 i = 0; i < count; ++i)
    {
        ParameterInfo info{};
        if (s.controller->getParameterInfo(i, info) == kResultOk && Narrow(info.title, 128) == target)
            return long(info.id);
    }
    return -1;
}

NTestHostFace::Call NTestHostVST3::SetParameter(NTestHostEvent const& e, int offset)
{
    Session& s = *session;
    long const id = ResolveParameter(e.target);
    if (id < 0)
        return Call::UnknownParameter;
    // The value goes to both sides: the controller for display and text, and the queue for the
    // processor, which sees it at sample `offset` of the next block.
    s.controller->setParamNormalized(ParamID(id), e.number);
    s.changes.Add(ParamID(id), offset, e.number);
    return Call::Done;
}

NTestHostFace::Call NTestHostVST3::SetParameterText(NTestHostEvent const& e)
{
    Session& s = *session;
    long const id = ResolveParameter(e.target);
    if (id < 0)
        return Call::UnknownParameter;
    String128 text{};
    ZnCopyAscii(text, 128, e.text.c_str());
    ParamValue value = 0.0;
    // The controller does the parsing. Text it cannot read returns before anything is set or
    // queued.
    if (s.controller->getParamValueByString(ParamID(id), text, value) != kResultOk)
        return Call::Unreadable;
    s.controller->setParamNormalized(ParamID(id), value);
    s.changes.Add(ParamID(id), 0, value);
    return Call::Done;
}

void NTestHostVST3::SendMIDI(NTestHostEvent const& e, int offset)
{
    Session& s = *session;
    uint8_t const status = e.bytes[0] & 0xF0;
    int16 const channel = int16(e.bytes[0] & 15);
    if (status == 0xB0 || status == 0xD0 || status == 0xE0)
    {
        // Controllers travel as the parameters the plug-in maps them to.
        CtrlNumber const controller = status == 0xB0 ? CtrlNumber(e.bytes[1]) : status == 0xD0 ? CtrlNumber(128) : CtrlNumber(129);
        ParamID id = 0;
        // Without a mapping interface, or without an assignment for this controller, the message
        // is dropped and nothing is logged.
        if (s.mapping == nullptr || s.mapping->getMidiControllerAssignment(0, channel, controller, id) != kResultOk)
            return;
        // Values are scaled to 0 to 1. Pitch bend joins two 7-bit halves, low byte first: the
        // centre, bytes 0 and 64, is 64 * 128 = 8192, and 8192 / 16383 is about 0.50003.
        double const value = status == 0xB0   ? e.bytes[2] / 127.0
                             : status == 0xD0 ? e.bytes[1] / 127.0
                                              : double(e.bytes[1] | (e.bytes[2] << 7)) / 16383.0;
        s.changes.Add(id, offset, value);
        return;
    }
    Event event{};
    event.busIndex = 0;
    event.sampleOffset = offset;
    // A note-on with velocity 0 means note-off in MIDI, so it falls through to the next branch.
    if (status == 0x90 && e.bytes[2] > 0)
    {
        event.type = Event::kNoteOnEvent;
        event.noteOn.channel = channel;
        event.noteOn.pitch = int16(e.bytes[1]);
        event.noteOn.velocity = float(e.bytes[2]) / 127.0f;
        // An id of -1 means none was given, so a note-off is matched to its note by channel and
        // pitch.
        event.noteOn.noteId = -1;
    }
    else if (status == 0x80 || status == 0x90)
    {
        event.type = Event::kNoteOffEvent;
        event.noteOff.channel = channel;
        event.noteOff.pitch = int16(e.bytes[1]);
        event.noteOff.velocity = float(e.bytes[2]) / 127.0f;
        event.noteOff.noteId = -1;
    }
    else if (status == 0xA0)
    {
        event.type = Event::kPolyPressureEvent;
        event.polyPressure.channel = channel;
        event.polyPressure.pitch = int16(e.bytes[1]);
        event.polyPressure.pressure = float(e.bytes[2]) / 127.0f;
        event.polyPressure.noteId = -1;
    }
    else
    {
        event.type = Event::kDataEvent;
        event.data.size = 3;
        event.data.type = DataEvent::kMidiSysEx;
        // The event keeps a pointer to these bytes and does not copy them, so `e` must stay alive
        // until the next Process call has finished.
        event.data.bytes = e.bytes;
    }
    s.events.addEvent(event);
}

void NTestHostVST3::SetBypass(bool on)
{
    // Queues the change for the processor alone at the start of the next block; the controller is
    // not told.
    session->changes.Add(32767, 0, on ? 1.0 : 0.0);
}

// Runs one block. `frames` must not exceed the maxBlock given to Start, since the silence and
// scratch buffers have that length. The arrays must hold a pointer for every channel of every bus
// in use.
void NTestHostVST3::Process(float** inputs, float** outputs, int frames, NTestHostTransport const& t)
{
    Session& s = *session;
    ProcessContext& c = s.context;
    // Cleared for every block, so no field from the previous one lingers; the state flags tell the
    // plug-in which fields are valid.
    c = ProcessContext{};
    c.state = ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid |
              ProcessContext::kTimeSigValid | (t.playing ? ProcessContext::kPlaying : 0u);
    c.sampleRate = t.rate;
    c.projectTimeSamples = t.sample;
    c.projectTimeMusic = t.beat;
    c.barPositionMusic = t.barStart;
    c.tempo = t.tempo;
    c.timeSigNumerator = 4;
    c.timeSigDenominator = 4;
    // The render's buses in use, bus after bus; silence and scratch elsewhere.
    for (size_t b = 0; b < s.inBuses.size(); ++b)
    {
        std::vector<float*>& p = s.inPointers[b];
        bool const given = int(b) < inputBusesInUse;
        for (size_t k = 0; k < p.size(); ++k)
        {
            // Buses lie one after another in the flat array: with two channels, bus 1 channel 0 is
            // inputs[2]. Channels the bus has beyond the render's width get silence.
            p[k] = given && int(k) < s.channels ? inputs[b * size_t(s.channels) + k] : s.silentInputs[k].data();
            // Zeroed again for each block, because a plug-in may have written into its input
            // buffers, for instance when processing in place.
            if (!given || int(k) >= s.channels)
                std::fill_n(p[k], frames, 0.0f);
        }
        s.inBuses[b].channelBuffers32 = p.data();
    }
    for (size_t b = 0; b < s.outBuses.size(); ++b)
    {
        std::vector<float*>& p = s.outPointers[b];
        bool const given = int(b) < outputBusesInUse;
        for (size_t k = 0; k < p.size(); ++k)
            p[k] = given && int(k) < s.outChannels ? outputs[b * size_t(s.outChannels) + k] : s.spareOutputs[b][k].data();
        s.outBuses[b].channelBuffers32 = p.data();
    }
    s.output.count = 0;
    ProcessData d{};
    d.processMode = s.processMode;
    d.symbolicSampleSize = kSample32;
    d.numSamples = frames;
    d.numInputs = int32(s.inBuses.size());
    d.numOutputs = int32(s.outBuses.size());
    d.inputs = s.inBuses.empty() ? nullptr : s.inBuses.data();
    d.outputs = s.outBuses.empty() ? nullptr : s.outBuses.data();
    d.inputParameterChanges = &s.changes;
    s.outputChanges.count = 0;
    d.outputParameterChanges = &s.outputChanges;
    d.inputEvents = &s.events;
    d.outputEvents = &s.output;
    d.processContext = &c;
    s.processor->process(d);
    // Queued input belongs to a single block; left in place, it would be delivered again with the
    // next one.
    s.changes.count = 0;
    s.events.count = 0;
    for (int32 i = 0; i < s.output.count; ++i)
    {
        unsigned char bytes[4] = {};
        Event const& e = s.output.events[i];
        // Offsets within the block are turned into positions in the whole render: sample 44100
        // plus offset 10 is logged as 44110.
        if (e.type == Event::kNoteOnEvent)
            calls.push_back(std::to_string(t.sample + e.sampleOffset) + " midi-out " +
                            Hex(uint8_t(0x90 | e.noteOn.channel), uint8_t(e.noteOn.pitch), uint8_t(std::lrint(e.noteOn.velocity * 127.0f))));
        else if (e.type == Event::kNoteOffEvent)
            calls.push_back(std::to_string(t.sample + e.sampleOffset) + " midi-out " +
                            Hex(uint8_t(0x80 | e.noteOff.channel), uint8_t(e.noteOff.pitch), uint8_t(std::lrint(e.noteOff.velocity * 127.0f))));
        else if (e.type == Event::kDataEvent && e.data.bytes != nullptr)
        {
            // At most three bytes are logged; shorter data is padded with zeros.
            for (uint32 k = 0; k < 3 && k < e.data.size; ++k)
                bytes[k] = e.data.bytes[k];
            calls.push_back(std::to_string(t.sample + e.sampleOffset) + " midi-out " + Hex(bytes[0], bytes[1], bytes[2]));
        }
        else
            calls.push_back(std::to_string(t.sample + e.sampleOffset) + " event-out " + std::to_string(e.type));
    }
}

// Reverses the end of Start: processing stops before the component is deactivated. The flags make
// a second call, or one without a Start, do nothing.
void NTestHostVST3::Stop()
{
    Session& s = *session;
    if (s.processing && s.processor != nullptr)
        s.processor->setProcessing(0);
    s.processing = false;
    if (s.active && s.component != nullptr)
        s.component->setActive(0);
    s.active = false;
}

// Saves the component's state alone; nothing is asked of a separate controller. `bytes` is left
// untouched on failure.
bool NTestHostVST3::SaveState(std::vector<uint8_t>& bytes, std::string& error)
{
    Session& s = *session;
    vst3test::Bytes stream;
    tresult const r = s.component != nullptr ? s.component->getState(&stream) : kResultFalse;
    if (r != kResultOk)
    {
        error = "getState answered " + std::to_string(r);
        return false;
    }
    bytes = stream.data;
    return true;
}

bool NTestHostVST3::LoadState(std::vector<uint8_t> const& bytes, std::string& error)
{
    Session& s = *session;
    vst3test::Bytes stream;
    stream.data = bytes;
    tresult const r = s.component != nullptr ? s.component->setState(&stream) : kResultFalse;
    if (r != kResultOk)
    {
        error = "setState answered " + std::to_string(r);
        return false;
    }
    // A controller of its own follows the component, as hosts tell it.
    if (s.separateController && s.controller != nullptr)
    {
        // The component has just read the stream to some point, so it is rewound for the second
        // reader.
        stream.position = 0;
        s.controller->setComponentState(&stream);
    }
    return true;
}

// Builds tab-separated lines, one fact per line. Class details come first and need the factory's
// record; the rest needs component, controller and processor, and is left out if one is missing.
std::string NTestHostVST3::Announcement()
{
    Session& s = *session;
    std::string out;
    if (s.haveInfo)
    {
        out += "name\t" + std::string(s.info.name) + "\n";
        std::string vendor = s.info.vendor;
        PFactoryInfo factoryInfo{};
        // The factory's vendor fills in where the class record has none, as with the basic records
        // Initialise may have used.
        if (vendor.empty() && s.factory != nullptr && s.factory->getFactoryInfo(&factoryInfo) == kResultOk)
            vendor = factoryInfo.vendor;
        out += "vendor\t" + vendor + "\n";
        out += "category\t" + std::string(s.info.subCategories) + "\n";
        out += "version\t" + std::string(s.info.version) + "\n";
        out += "sdk\t" + std::string(s.info.sdkVersion) + "\n";
    }
    if (s.component == nullptr || s.controller == nullptr || s.processor == nullptr)
        return out;
    auto channels = [&](BusDirection dir, BusType type) {
        int32 n = 0;
        for (int32 b = 0; b < s.component->getBusCount(kAudio, dir); ++b)
        {
            BusInfo info{};
            if (s.component->getBusInfo(kAudio, dir, b, info) == kResultOk && info.busType == type)
                n += info.channelCount;
        }
        return n;
    };
    out += "inputs\t" + std::to_string(channels(kInput, kMain)) + "\n";
    out += "outputs\t" + std::to_string(channels(kOutput, kMain)) + "\n";
    out += "aux-inputs\t" + std::to_string(channels(kInput, kAux)) + "\n";
    out += "aux-outputs\t" + std::to_string(channels(kOutput, kAux)) + "\n";
    out += "midi-inputs\t" + std::to_string(s.component->getBusCount(kEvent, kInput)) + "\n";
    out += "midi-outputs\t" + std::to_string(s.component->getBusCount(kEvent, kOutput)) + "\n";
    for (BusDirection dir : {kInput, kOutput})
        for (int32 b = 0; b < s.component->getBusCount(kAudio, dir); ++b)
        {
            BusInfo info{};
            if (s.component->getBusInfo(kAudio, dir, b, info) != kResultOk)
                continue;
            std::vector<AudioBusBuffers> const& set = dir == kInput ? s.inBuses : s.outBuses;
            // After Start this is the width settled with the plug-in; before it the bus list is
            // empty and the plug-in's described width is used.
            int32 const busChannels = size_t(b) < set.size() ? set[size_t(b)].numChannels : info.channelCount;
            out += std::string("bus\t") + (dir == kInput ? "input" : "output") + "\t" + std::to_string(b) + "\t" +
                   Narrow(info.name, 128) + "\t" + std::to_string(busChannels) + "\t" +
                   (info.busType == kAux ? "aux" : "main") + "\n";
        }
    int32 const count = s.controller->getParameterCount();
    out += "parameters\t" + std::to_string(count) + "\n";
    out += "latency\t" + std::to_string(s.processor->getLatencySamples()) + "\n";
    out += "tail\t" + std::to_string(s.processor->getTailSamples()) + "\n";
    for (int32 i = 0; i < count; ++i)
    {
        ParameterInfo info{};
        if (s.controller->getParameterInfo(i, info) != kResultOk)
            continue;
        char value[32];
        std::snprintf(value, sizeof value, "%.9g", info.defaultNormalizedValue);
        out += "parameter\t" + std::to_string(i) + "\t" + std::to_string(info.id) + "\t" + Narrow(info.title, 128) +
               "\t" + value + "\t" + FlagNames(info.flags) + "\n";
    }
    return out;
}

IPlugView* NTestHostVST3::CreateView()
{
    // The caller owns the returned view and must release it before Close, which unloads the code
    // it runs. Null when there is no controller or the plug-in has no editor.
    return session && session->controller != nullptr ? session->controller->createView("editor") : nullptr;
}

// Takes the plug-in down from any stage, including a half-finished Load. Pointers and flags are
// reset on the way, so calling it again, as the destructor does, has no further effect.
void NTestHostVST3::Close()
{
    if (!session)
        return;
    Session& s = *session;
    Stop();
    // Disconnected both ways before either side ends.
    if (s.componentPoint != nullptr && s.controllerPoint != nullptr)
    {
        s.componentPoint->disconnect(s.controllerPoint);
        s.controllerPoint->disconnect(s.componentPoint);
    }
    // Takes the pointer by reference, so the session's own field becomes null along with the
    // release.
    auto release = [](auto*& object) {
        if (object != nullptr)
            object->release();
        object = nullptr;
    };
    release(s.componentPoint);
    release(s.controllerPoint);
    if (s.controller != nullptr)
    {
        // The handler is withdrawn before terminate, so the controller no longer holds a pointer
        // to an object that goes away with the session.
        s.controller->setComponentHandler(nullptr);
        if (s.controllerInitialised)
            s.controller->terminate();
        s.controller->release();
        s.controller = nullptr;
    }
    s.controllerInitialised = false;
    s.separateController = false;
    if (s.mapping != nullptr)
        s.mapping->release();
    s.mapping = nullptr;
    if (s.processor != nullptr)
        s.processor->release();
    // The restart handler reads this same field, so once it is null a late latency restart is
    // logged without calling the processor.
    s.processor = nullptr;
    if (s.component != nullptr)
    {
        if (s.initialised)
            s.component->terminate();
        s.component->release();
        s.component = nullptr;
    }
    s.initialised = false;
    if (s.factory != nullptr)
        s.factory->release();
    s.factory = nullptr;
    if (s.library != nullptr)
    {
        // Runs after the factory and the other references are released and before dlclose, since
        // the exit function is itself part of the library.
        if (s.moduleExit != nullptr)
            s.moduleExit();
        dlclose(s.library);
        s.library = nullptr;
    }
}
