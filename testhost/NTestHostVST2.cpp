/*
 * Hosts a VST2 effect, either from a library file or from an entry function in the process. Load,
 * Attach and AttachEffect all end in Open, which creates the effect and ties it to this host;
 * Start then switches it on, SendMIDI collects events for the next Process, and Stop and Close
 * undo the steps in reverse. The effect's own calls arrive at Master, which finds the host and
 * passes them to Callback. There the answers come from the session, and most requests are noted in
 * calls with the sample position of the current block.
 */
#include "testhost/NTestHostVST2.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/layers/sdk/vst2/ZnVst2Types.h"

using namespace Vst2;

namespace
{

std::string Hex(char const* b)
{
    // char may be signed, so each byte goes through uint8_t first; otherwise 0x90 would be widened
    // to FFFFFF90.
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X", unsigned(uint8_t(b[0])), unsigned(uint8_t(b[1])),
                  unsigned(uint8_t(b[2])));
    return text;
}

// The host whose effect is being made: the callback arrives before the
// effect record is known.
thread_local NTestHostVST2* constructing = nullptr;

} // namespace

// What the host keeps for its one effect. Process hands out pointers into these buffers, so they
// are sized in Start and not resized while audio runs.
struct NTestHostVST2::Session
{
    void* library = nullptr;
    AEffect* effect = nullptr;
    bool open = false;
    bool on = false;
    int channels = 2;
    int maxBlock = 512;
    double rate = 44100.0;
    bool offline = false;
    // First sample of the block last given to Process; the entries in calls are stamped with it.
    int64_t blockStart = 0;
    VstTimeInfo time{};
    // The most MIDI events one block can carry; the midi array and eventBlock are both sized by
    // it.
    static constexpr int kRoom = 1024;
    VstMidiEvent midi[kRoom]{};
    int midiCount = 0;
    std::vector<char> eventBlock;
    std::vector<std::vector<float>> extraIn;
    std::vector<std::vector<float>> extraOut;
    std::vector<float*> inPointers;
    std::vector<float*> outPointers;
};

namespace
{

// The plain function that the effect calls. The host is found through resvd1, which Open fills in,
// or through constructing while the effect is still being made.
VstIntPtr Master(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    NTestHostVST2* host = nullptr;
    if (effect != nullptr && effect->resvd1 != 0)
        host = reinterpret_cast<NTestHostVST2*>(effect->resvd1);
    else
        host = constructing;
    // A version query gets its answer even without a host, since a zero there can make a plug-in
    // give up on loading.
    if (host == nullptr)
        return opcode == audioMasterVersion ? 2400 : 0;
    return host->Callback(opcode, index, value, ptr, opt);
}

} // namespace

intptr_t NTestHostVST2::Callback(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    Session& s = *session;
    auto record = [&](std::string const& text) { calls.push_back(std::to_string(s.blockStart) + " " + text); };
    switch (opcode)
    {
    case audioMasterAutomate:
    {
        char text[64];
        // Nine significant digits are enough to tell any two float values apart.
        std::snprintf(text, sizeof text, "automate %d %.9g", index, double(opt));
        record(text);
        return 1;
    }
    case audioMasterVersion:
        return 2400;
    case audioMasterWantMidi:
        record("wantMidi");
        return 1;
    case audioMasterGetTime:
        // The effect gets a pointer into the session, not a copy; the contents are those of the
        // last Process call.
        return reinterpret_cast<VstIntPtr>(&s.time);
    case audioMasterProcessEvents:
    {
        auto* events = static_cast<VstEvents*>(ptr);
        for (VstInt32 i = 0; events != nullptr && i < events->numEvents; ++i)
        {
            VstEvent const* e = events->events[i];
            if (e != nullptr && e->type == kVstMidiType)
            {
                auto const* m = reinterpret_cast<VstMidiEvent const*>(e);
                // Stamped with the event's own position, not the block's: delta 10 in a block that
                // starts at 1024 is noted at 1034.
                calls.push_back(std::to_string(s.blockStart + m->deltaFrames) + " midi-out " + Hex(m->midiData));
            }
        }
        return 1;
    }
    case audioMasterIOChanged:
        record("ioChanged");
        // A host reads the delay the change announces.
        if (s.effect != nullptr)
            record("latency " + std::to_string(s.effect->initialDelay));
        return 1;
    case audioMasterSizeWindow:
        record("sizeWindow " + std::to_string(index) + "x" + std::to_string(value));
        return 1;
    case audioMasterGetCurrentProcessLevel:
        return s.offline ? kVstProcessLevelOffline : kVstProcessLevelRealtime;
    case audioMasterGetProductString:
        if (ptr != nullptr)
            std::strcpy(static_cast<char*>(ptr), "zn-host");
        return 1;
    case audioMasterUpdateDisplay:
        record("updateDisplay");
        return 1;
    case audioMasterBeginEdit:
        record("beginEdit " + std::to_string(index));
        return 1;
    case audioMasterEndEdit:
        record("endEdit " + std::to_string(index));
        return 1;
    default:
        // Requests without an answer are noted by number, which shows what the effect asked for.
        record("unanswered " + std::to_string(opcode));
        return 0;
    }
}

NTestHostVST2::NTestHostVST2() : session(std::make_unique<Session>()) {}

NTestHostVST2::~NTestHostVST2()
{
    Close();
}

AEffect* NTestHostVST2::Effect() const
{
    return session->effect;
}

bool NTestHostVST2::Load(std::string const& path, std::string& error)
{
    // RTLD_NOW makes a missing symbol fail here rather than in the middle of a render; RTLD_LOCAL
    // keeps the plug-in's symbols from other libraries.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        char const* why = dlerror();
        error = "cannot load " + path + ": " + (why ? why : "unknown error");
        return false;
    }
    // Stored before the entry is looked up, so Close releases the library even when the steps
    // below fail.
    session->library = handle;
    auto entry = reinterpret_cast<Main>(dlsym(handle, "VSTPluginMain"));
    // Older VST2 plug-ins export their entry under this name.
    if (entry == nullptr)
        entry = reinterpret_cast<Main>(dlsym(handle, "main"));
    if (entry == nullptr)
    {
        error = path + " exports no VSTPluginMain";
        return false;
    }
    return Open(entry, error);
}

bool NTestHostVST2::Attach(Main entry, std::string& error)
{
    return Open(entry, error);
}

bool NTestHostVST2::AttachEffect(std::function<AEffect*(void* master)> const& make, std::string& error)
{
    return Open(make, error);
}

bool NTestHostVST2::Open(std::function<AEffect*(void* master)> const& make, std::string& error)
{
    Session& s = *session;
    // Effects commonly call the master from inside their entry function, when resvd1 is not set
    // yet; this lets Master find the host. It is per thread, so hosts opened on different threads
    // do not mix.
    constructing = this;
    AEffect* effect = make(reinterpret_cast<void*>(&Master));
    constructing = nullptr;
    if (effect == nullptr || effect->magic != kEffectMagic)
    {
        error = "VSTPluginMain gave no effect";
        return false;
    }
    // Must come before effOpen, whose callbacks reach this host only through this field.
    effect->resvd1 = reinterpret_cast<VstIntPtr>(this);
    s.effect = effect;
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0);
    s.open = true;
    return true;
}

bool NTestHostVST2::Start(double rate, int channels, int maxBlock, bool offline, std::string& error)
{
    Session& s = *session;
    if (s.effect == nullptr)
    {
        error = "no plug-in";
        return false;
    }
    AEffect* e = s.effect;
    s.channels = channels;
    s.rate = rate;
    s.maxBlock = maxBlock;
    s.offline = offline;
    // Rate and block size are set while the effect is still off, as VST2 expects; only then come
    // the mains and the start of processing.
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, float(rate));
    e->dispatcher(e, effSetBlockSize, 0, maxBlock, nullptr, 0);
    // Value 0 selects 32-bit samples, matching the processReplacing call in Process.
    e->dispatcher(e, effSetProcessPrecision, 0, 0, nullptr, 0);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0);
    e->dispatcher(e, effStartProcess, 0, 0, nullptr, 0);
    s.on = true;
    // Pins beyond the file's channels get silence and scratch room.
    int const pins = std::max({e->numInputs, e->numOutputs, channels});
    s.extraIn.assign(size_t(pins), std::vector<float>(size_t(maxBlock), 0.0f));
    s.extraOut.assign(size_t(pins), std::vector<float>(size_t(maxBlock), 0.0f));
    // At least one entry, so that data() gives a real array for an effect without inputs.
    s.inPointers.assign(size_t(std::max(e->numInputs, 1)), nullptr);
    s.outPointers.assign(size_t(std::max(e->numOutputs, 1)), nullptr);
    // Room for the header and a full load of pointers, made once here so that Process need not
    // allocate.
    s.eventBlock.assign(sizeof(VstEvents) + sizeof(VstEvent*) * Session::kRoom, 0);
    return true;
}

int NTestHostVST2::OutputChannels() const
{
    return session->effect != nullptr ? session->effect->numOutputs : 0;
}

// Accepts "#N" or a name. "#12" gives 12 if the effect has more than 12 parameters; "#" and "#1x"
// give -1. A name must match exactly, and the first match wins. Names are asked from the effect on
// each call.
int NTestHostVST2::ResolveParameter(std::string const& target)
{
    AEffect* e = session->effect;
    if (e == nullptr || target.empty())
        return -1;
    if (target[0] == '#')
    {
        char* end = nullptr;
        long const i = std::strtol(target.c_str() + 1, &end, 10);
        return *end == '\0' && target.size() > 1 && i >= 0 && i < e->numParams ? int(i) : -1;
    }
    for (int i = 0; i < e->numParams; ++i)
    {
        char name[256] = {};
        e->dispatcher(e, effGetParamName, i, 0, name, 0);
        if (target == name)
            return i;
    }
    return -1;
}

NTestHostFace::Call NTestHostVST2::SetParameter(NTestHostEvent const& ev, int /*offset*/)
{
    AEffect* e = session->effect;
    int const index = ResolveParameter(ev.target);
    if (index < 0)
        return Call::UnknownParameter;
    e->setParameter(e, index, float(ev.number));
    return Call::Done;
}

NTestHostFace::Call NTestHostVST2::SetParameterText(NTestHostEvent const& ev)
{
    AEffect* e = session->effect;
    int const index = ResolveParameter(ev.target);
    if (index < 0)
        return Call::UnknownParameter;
    // The dispatcher takes a writable pointer, so the effect gets a copy and the event stays as it
    // was.
    std::string text = ev.text;
    if (e->dispatcher(e, effString2Parameter, index, 0, text.data(), 0) == 0)
        return Call::Unreadable;
    return Call::Done;
}

void NTestHostVST2::SendMIDI(NTestHostEvent const& ev, int offset)
{
    Session& s = *session;
    // Events past kRoom in one block are dropped.
    if (s.midiCount >= Session::kRoom)
        return;
    VstMidiEvent& m = s.midi[s.midiCount++];
    m = VstMidiEvent{};
    m.type = kVstMidiType;
    m.byteSize = sizeof(VstMidiEvent);
    // Counted in samples from the start of the block that the next Process call renders.
    m.deltaFrames = offset;
    m.flags = kVstMidiEventIsRealtime;
    m.midiData[0] = char(ev.bytes[0]);
    m.midiData[1] = char(ev.bytes[1]);
    m.midiData[2] = char(ev.bytes[2]);
}

void NTestHostVST2::SetBypass(bool on)
{
    AEffect* e = session->effect;
    e->dispatcher(e, effSetBypass, 0, on ? 1 : 0, nullptr, 0);
}

// Renders one block: time first, then the queued MIDI, then the audio, so that the effect knows
// both before it produces samples. Start must have run, and frames must not exceed its maxBlock.
void NTestHostVST2::Process(float** inputs, float** outputs, int frames, NTestHostTransport const& t)
{
    Session& s = *session;
    AEffect* e = s.effect;
    s.blockStart = t.sample;
    VstTimeInfo& time = s.time;
    time = VstTimeInfo{};
    time.samplePos = double(t.sample);
    time.sampleRate = t.rate;
    time.ppqPos = t.beat;
    time.tempo = t.tempo;
    time.barStartPos = t.barStart;
    time.timeSigNumerator = 4;
    time.timeSigDenominator = 4;
    // The flags tell the effect which fields count. The metre is fixed at 4/4, and barStart must
    // be given to match it.
    time.flags = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid |
                 (t.playing ? kVstTransportPlaying : 0);
    if (s.midiCount > 0)
    {
        auto* block = reinterpret_cast<VstEvents*>(s.eventBlock.data());
        block->numEvents = s.midiCount;
        block->reserved = 0;
        // The list holds pointers into s.midi, which stays in place until the effect has taken the
        // events.
        for (int i = 0; i < s.midiCount; ++i)
            block->events[i] = reinterpret_cast<VstEvent*>(&s.midi[i]);
        e->dispatcher(e, effProcessEvents, 0, 0, block, 0);
        // Reset only after delivery; SendMIDI now fills the list for the next block.
        s.midiCount = 0;
    }
    // With a stereo file and four effect inputs, inputs 0 and 1 come from the caller and 2 and 3
    // read the silent buffers.
    for (size_t c = 0; c < s.inPointers.size(); ++c)
        s.inPointers[c] = int(c) < s.channels ? inputs[c] : s.extraIn[c].data();
    // The caller's array must cover the effect's outputs, even those beyond the file's channels.
    for (size_t c = 0; c < s.outPointers.size(); ++c)
        s.outPointers[c] = int(c) < std::max(s.channels, e->numOutputs) ? outputs[c] : s.extraOut[c].data();
    e->processReplacing(e, s.inPointers.data(), s.outPointers.data(), frames);
}

void NTestHostVST2::Stop()
{
    Session& s = *session;
    // The flag makes a second call harmless: Close calls this again after a caller has already
    // stopped.
    if (s.on && s.effect != nullptr)
    {
        s.effect->dispatcher(s.effect, effStopProcess, 0, 0, nullptr, 0);
        s.effect->dispatcher(s.effect, effMainsChanged, 0, 0, nullptr, 0);
    }
    s.on = false;
}

bool NTestHostVST2::SaveState(std::vector<uint8_t>& bytes, std::string& error)
{
    AEffect* e = session->effect;
    void* data = nullptr;
    // Index 0 asks for the whole bank rather than the current program. Without an effect the size
    // is 0, which takes the failure path below.
    VstIntPtr const size = e != nullptr ? e->dispatcher(e, effGetChunk, 0, 0, &data, 0) : 0;
    if (size <= 0 || data == nullptr)
    {
        error = "effGetChunk gave no chunk";
        return false;
    }
    // The chunk's memory belongs to the effect, so its bytes are copied out at once.
    bytes.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    return true;
}

bool NTestHostVST2::LoadState(std::vector<uint8_t> const& bytes, std::string& error)
{
    AEffect* e = session->effect;
    // effSetChunk takes a writable pointer, and the caller's bytes must not change.
    std::vector<uint8_t> copy = bytes;
    if (e == nullptr || e->dispatcher(e, effSetChunk, 0, VstIntPtr(copy.size()), copy.data(), 0) == 0)
    {
        error = "effSetChunk refused the state";
        return false;
    }
    return true;
}

// Describes the effect as lines of a key, a tab and a value, in a fixed order. Without an effect
// the text is empty.
std::string NTestHostVST2::Announcement()
{
    AEffect* e = session->effect;
    if (e == nullptr)
        return std::string();
    auto text = [e](VstInt32 opcode) {
        // Zeroed first, so an opcode that the effect does not answer yields an empty value.
        char buffer[256] = {};
        e->dispatcher(e, opcode, 0, 0, buffer, 0);
        buffer[255] = 0;
        return std::string(buffer);
    };
    static char const* const categories[] = {"Unknown", "Effect", "Synth", "Analysis", "Mastering", "Spacializer",
                                             "RoomFx", "SurroundFx", "Restoration", "OfflineProcess", "Shell",
                                             "Generator"};
    VstIntPtr const category = e->dispatcher(e, effGetPlugCategory, 0, 0, nullptr, 0);
    auto canDo = [e](char const* what) {
        // canDo answers 1 for yes, -1 for no and 0 for unknown; only a yes counts as 1 here.
        std::string s = what;
        return e->dispatcher(e, effCanDo, 0, 0, s.data(), 0) > 0 ? 1 : 0;
    };
    char id[16];
    std::snprintf(id, sizeof id, "%d", e->uniqueID);
    std::string out;
    out += "name\t" + text(effGetEffectName) + "\n";
    out += "vendor\t" + text(effGetVendorString) + "\n";
    out += "product\t" + text(effGetProductString) + "\n";
    out += "id\t" + std::string(id) + "\n";
    // The bound of 12 is the length of the table above; a category outside it prints "?".
    out += "category\t" + std::string(category >= 0 && category < 12 ? categories[category] : "?") + "\n";
    out += "version\t" + std::to_string(e->dispatcher(e, effGetVendorVersion, 0, 0, nullptr, 0)) + "\n";
    out += "inputs\t" + std::to_string(e->numInputs) + "\n";
    out += "outputs\t" + std::to_string(e->numOutputs) + "\n";
    out += "midi-inputs\t" + std::to_string(canDo("receiveVstMidiEvent")) + "\n";
    out += "midi-outputs\t" + std::to_string(canDo("sendVstMidiEvent")) + "\n";
    out += "parameters\t" + std::to_string(e->numParams) + "\n";
    out += "latency\t" + std::to_string(e->initialDelay) + "\n";
    out += "tail\t" + std::to_string(e->dispatcher(e, effGetTailSize, 0, 0, nullptr, 0)) + "\n";
    out += "editor\t" + std::to_string((e->flags & effFlagsHasEditor) ? 1 : 0) + "\n";
    return out;
}

void NTestHostVST2::Close()
{
    if (!session)
        return;
    Session& s = *session;
    // Processing has to end before effClose, since after that the effect can no longer be called.
    Stop();
    if (s.effect != nullptr)
    {
        // effClose deletes the effect.
        s.effect->dispatcher(s.effect, effClose, 0, 0, nullptr, 0);
        s.effect = nullptr;
    }
    // Last of all, because the effect's code, effClose included, lives in the library.
    if (s.library != nullptr)
    {
        dlclose(s.library);
        s.library = nullptr;
    }
}
