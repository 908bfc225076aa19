/*
 * Plays the host side of the AAX interfaces so that an effect can be described, created, run and
 * edited in a test. Load or Attach runs the describe function against a Collection, which copies
 * what it is told into description. Start then picks a component by channel count, creates the
 * instances and wires each one's context slots, and Process updates what those slots point at and
 * calls the component's process procedure once for the whole set. The host objects write into one
 * shared list, calls, stamped with blockStart, so its order is the order of the calls. Close
 * undoes this from the editor back to the library.
 */
#include "testhost/NTestHostAAX.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

// SaveState and LoadState must use the same ID, or the effect would be asked for one chunk and
// handed another.
constexpr AAX_CTypeID kStateChunk = ZnAaxFourCC('Q', 'u', 'e', 'l');
// Size of an instance's context table, and the limit Field holds described indices to: 8 is the
// last accepted.
constexpr int kSlots = 9;

// Reads exactly three bytes, so shorter messages show their padding as well.
std::string Hex(uint8_t const* b)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X", unsigned(b[0]), unsigned(b[1]), unsigned(b[2]));
    return text;
}

// Nine significant digits keep the log readable: 0.1 prints as 0.1, not as its nearest double.
std::string Number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// Keeps the values by property and, separately, the order in which properties first appeared,
// which a sorted map alone would lose.
class PropertyMap final : public AAX_IPropertyMap
{
public:
    AAX_Result AddProperty(uint32_t property, int32_t value) override
    {
        // Setting a property again changes its value but keeps its first place in the order.
        if (values.count(property) == 0)
            order.push_back(property);
        values[property] = value;
        return AAX_SUCCESS;
    }
    bool GetProperty(uint32_t property, int32_t* value) const override
    {
        auto const it = values.find(property);
        if (it == values.end())
            return false;
        // A null pointer turns the call into a plain test for presence.
        if (value != nullptr)
            *value = it->second;
        return true;
    }
    std::map<uint32_t, int32_t> values;
    std::vector<uint32_t> order;
};

// Records a component as the effect describes it: field index to kind of data, plus the details of
// ports and private data. CreateInstance later wires the slots by these kinds.
class ComponentDescriptor final : public AAX_IComponentDescriptor
{
public:
    AAX_Result AddAudioIn(AAX_CFieldIndex f) override { return Field(f, "audio-in"); }
    AAX_Result AddSideChainIn(AAX_CFieldIndex f) override { return Field(f, "side-chain-in"); }
    AAX_Result AddAudioOut(AAX_CFieldIndex f) override { return Field(f, "audio-out"); }
    AAX_Result AddAudioBufferLength(AAX_CFieldIndex f) override { return Field(f, "buffer-length"); }
    AAX_Result AddAudioInCount(AAX_CFieldIndex f) override { return Field(f, "audio-in-count"); }
    AAX_Result AddAuxOutputStem(AAX_CFieldIndex, AAX_EStemFormat format, char const* name) override
    {
        // An auxiliary stem is noted by format and name only; its field index is not claimed in
        // the field table.
        component.auxOutputs.emplace_back(format, name ? name : "");
        return AAX_SUCCESS;
    }
    AAX_Result AddDataInPort(AAX_CFieldIndex f, uint32_t size, int32_t type) override
    {
        component.dataPortSize = int32_t(size);
        component.dataPortType = type;
        return Field(f, "data-in");
    }
    AAX_Result AddPrivateData(AAX_CFieldIndex f, int32_t size, int32_t options) override
    {
        component.privateSize = size;
        component.privateOptions = options;
        return Field(f, "private-data");
    }
    AAX_Result AddMIDINode(AAX_CFieldIndex f, int32_t type, char const* name, uint32_t mask) override
    {
        component.midiNodes.push_back(std::to_string(type) + " " + (name ? name : "") + " " + std::to_string(mask));
        // Any type other than local input is recorded as an output node.
        return Field(f, type == AAX_MIDINode_LocalInput ? "midi-in" : "midi-out");
    }
    AAX_IPropertyMap* NewPropertyMap() override
    {
        // Each map is allocated on its own, so the raw pointers handed out stay valid when the
        // vector grows.
        maps.push_back(std::make_unique<PropertyMap>());
        return maps.back().get();
    }
    AAX_Result AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* properties, void*, void*,
                                     int32_t* procID) override
    {
        component.process = proc;
        // The map is found by address and copied now, so properties added to it afterwards do not
        // reach the component. A map this descriptor did not make leaves the properties empty.
        for (auto const& m : maps)
            if (m.get() == properties)
            {
                component.properties = m->values;
                component.propertyOrder = m->order;
            }
        if (procID != nullptr)
            *procID = 0;
        return AAX_SUCCESS;
    }
    NTestHostAAX::Component component;

private:
    AAX_Result Field(AAX_CFieldIndex f, char const* what)
    {
        // A field can be claimed once: an index outside 0 to 8, or one already taken, is refused
        // and the table stays as it was.
        if (f < 0 || f >= kSlots || component.fields.count(f) != 0)
            return AAX_ERROR_NULL_OBJECT;
        component.fields[f] = what;
        return AAX_SUCCESS;
    }
    std::vector<std::unique_ptr<PropertyMap>> maps;
};

class EffectDescriptor final : public AAX_IEffectDescriptor
{
public:
    explicit EffectDescriptor(NTestHostAAX::Description& d) : description(d) {}
    AAX_IComponentDescriptor* NewComponentDescriptor() override
    {
        components.push_back(std::make_unique<ComponentDescriptor>());
        return components.back().get();
    }
    AAX_Result AddComponent(AAX_IComponentDescriptor* c) override
    {
        // Accepts only descriptors made here, and copies the component as it stands, so it must be
        // complete by now. The order of these calls gives the indices that FindComponent returns.
        for (auto const& own : components)
            if (own.get() == c)
            {
                description.components.push_back(own->component);
                return AAX_SUCCESS;
            }
        return AAX_ERROR_NULL_OBJECT;
    }
    AAX_Result AddName(char const* name) override
    {
        description.name = name ? name : "";
        return AAX_SUCCESS;
    }
    // IDs other than the two creation procedures are accepted and dropped.
    AAX_Result AddProcPtr(void* proc, int32_t id) override
    {
        if (id == AAX_ProcPtrID_Create_EffectParameters)
            description.createEffect = proc;
        else if (id == AAX_ProcPtrID_Create_EffectGUI)
            description.createGUI = proc;
        return AAX_SUCCESS;
    }

private:
    NTestHostAAX::Description& description;
    std::vector<std::unique_ptr<ComponentDescriptor>> components;
};

// The root object handed to the describe function. Its descriptors write into one shared
// description, so with several effects the last name and ID stand and the components gather in one
// list.
class Collection final : public AAX_ICollection
{
public:
    explicit Collection(NTestHostAAX::Description& d) : description(d) {}
    AAX_IEffectDescriptor* NewDescriptor() override
    {
        effects.push_back(std::make_unique<EffectDescriptor>(description));
        return effects.back().get();
    }
    // The descriptor needs no copying here, as it has been writing into description since it was
    // made.
    AAX_Result AddEffect(char const* id, AAX_IEffectDescriptor*) override
    {
        description.effectID = id ? id : "";
        return AAX_SUCCESS;
    }
    AAX_Result SetManufacturerName(char const* name) override
    {
        description.manufacturer = name ? name : "";
        return AAX_SUCCESS;
    }
    AAX_Result AddPackageName(char const* name) override
    {
        description.package = name ? name : "";
        return AAX_SUCCESS;
    }
    AAX_Result SetPackageVersion(uint32_t v) override
    {
        description.version = v;
        return AAX_SUCCESS;
    }

private:
    NTestHostAAX::Description& description;
    std::vector<std::unique_ptr<EffectDescriptor>> effects;
};

} // namespace

// ---- components ----

int NTestHostAAX::Component::Inputs() const
{
    // Property 51 holds the input stem format and 52 the output's; the channel count is derived
    // from the format. A missing property counts as 0 channels.
    auto const it = properties.find(51);
    return it == properties.end() ? 0 : AAX_StemFormat::ChannelCount(uint32_t(it->second));
}

int NTestHostAAX::Component::Outputs() const
{
    auto const it = properties.find(52);
    return it == properties.end() ? 0 : AAX_StemFormat::ChannelCount(uint32_t(it->second));
}

// Judged by the input format alone. Needed because channel counts cannot separate the layouts: a
// first-order ambisonic stem has four channels, just like quad.
bool NTestHostAAX::Component::Ambisonic() const
{
    auto const it = properties.find(51);
    uint32_t const f = it == properties.end() ? 0 : uint32_t(it->second);
    return f == AAX_StemFormat::Ambi1 || f == AAX_StemFormat::Ambi2 || f == AAX_StemFormat::Ambi3;
}

int NTestHostAAX::Component::Offset() const
{
    auto const it = properties.find(14);
    // The distance from a fixed base, so a value 2 above the base gives 2; -1 marks a component
    // without the property.
    return it == properties.end() ? -1 : int(uint32_t(it->second) - 0x32353F2Bu);
}

// ---- host objects ----

AAX_Result NTestHostAAX::Controller::GetSampleRate(float* r) const
{
    // The getters of the controller and the view container refuse a null result pointer this way
    // and write nothing.
    if (r == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *r = sampleRate;
    return AAX_SUCCESS;
}

AAX_Result NTestHostAAX::Controller::GetInputStemFormat(AAX_EStemFormat* f) const
{
    if (f == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *f = input;
    return AAX_SUCCESS;
}

AAX_Result NTestHostAAX::Controller::GetOutputStemFormat(AAX_EStemFormat* f) const
{
    if (f == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *f = output;
    return AAX_SUCCESS;
}

// The latest value is kept for Announcement, while the log keeps each report with its position.
AAX_Result NTestHostAAX::Controller::SetSignalLatency(int32_t samples)
{
    latency = samples;
    log.push_back(std::to_string(at) + " latency " + std::to_string(samples));
    return AAX_SUCCESS;
}

AAX_Result NTestHostAAX::Controller::PostPacket(AAX_CFieldIndex port, void const* data, uint32_t size)
{
    // Takes packets for port 4 of exactly the stored size. The bytes are copied, so the sender may
    // reuse its own, and a data-in slot already points at bypassPacket, so the next Process sees
    // them.
    if (port != 4 || data == nullptr || size != sizeof bypassPacket)
        return AAX_ERROR_NULL_OBJECT;
    std::memcpy(bypassPacket, data, size);
    return AAX_SUCCESS;
}

AAX_Result NTestHostAAX::Automation::TouchParameter(AAX_CParamID id)
{
    log.push_back(std::to_string(at) + " touch " + (id ? id : ""));
    return AAX_SUCCESS;
}

AAX_Result NTestHostAAX::Automation::ReleaseParameter(AAX_CParamID id)
{
    log.push_back(std::to_string(at) + " release " + (id ? id : ""));
    return AAX_SUCCESS;
}

// Only logged: the requested value is not sent back to the effect, and a test reads the request
// from the log.
AAX_Result NTestHostAAX::Automation::PostSetValueRequest(AAX_CParamID id, double value)
{
    log.push_back(std::to_string(at) + " automate " + (id ? id : "") + " " + Number(value));
    return AAX_SUCCESS;
}

namespace
{
// Lets a test make single transport queries fail: with "tempo" in the list GetCurrentTempo returns
// -1 while the others still answer.
bool Fails(std::vector<std::string> const& failing, char const* what)
{
    return !failing.empty() && std::find(failing.begin(), failing.end(), what) != failing.end();
}
} // namespace

AAX_Result NTestHostAAX::Transport::GetCurrentNativeSampleLocation(int64_t* v) const
{
    // On a forced failure the result is left untouched, here and in the other queries, so a caller
    // that ignores the code keeps its own earlier value.
    if (Fails(failing, "sample"))
        return -1;
    *v = sample;
    return AAX_SUCCESS;
}

AAX_Result NTestHostAAX::Transport::GetCurrentTempo(double* v) const
{
    if (Fails(failing, "tempo"))
        return -1;
    *v = tempo;
    return AAX_SUCCESS;
}

AAX_Result NTestHostAAX::Transport::GetCurrentTickPosition(int64_t* v) const
{
    if (Fails(failing, "ticks"))
        return -1;
    *v = ticks;
    return AAX_SUCCESS;
}

AAX_Result NTestHostAAX::Transport::GetCurrentMeter(int32_t* n, int32_t* d) const
{
    if (Fails(failing, "meter"))
        return -1;
    *n = numerator;
    *d = denominator;
    return AAX_SUCCESS;
}

AAX_Result NTestHostAAX::Transport::GetCurrentLoopPosition(bool* l, int64_t* s, int64_t* e) const
{
    // Looping state, start and end come together: either the three are written or none is.
    if (Fails(failing, "loop"))
        return -1;
    *l = looping;
    *s = loopStart;
    *e = loopEnd;
    return AAX_SUCCESS;
}

AAX_Result NTestHostAAX::Transport::IsTransportPlaying(bool* v) const
{
    if (Fails(failing, "playing"))
        return -1;
    *v = playing;
    return AAX_SUCCESS;
}

AAX_Result NTestHostAAX::MIDINode::PostMIDIPacket(AAX_CMidiPacket* packet)
{
    if (packet == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // Stores a copy, so the effect may reuse its packet after the call.
    posted.push_back(*packet);
    // The packet's time counts from the start of the block: a timestamp of 16 in the block at 1024
    // is logged as 1040.
    log.push_back(std::to_string(at + packet->mTimestamp) + " midi-out " + Hex(packet->mData) + " length " +
                  std::to_string(packet->mLength));
    return AAX_SUCCESS;
}

AAX_Result NTestHostAAX::ViewContainer::GetModifiers(uint32_t* m)
{
    if (m == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *m = modifiers;
    return AAX_SUCCESS;
}

AAX_Result NTestHostAAX::ViewContainer::SetViewSize(AAX_Point const& size)
{
    // View calls are logged at position 0, height before width; nothing is resized.
    log.push_back("0 view-size " + Number(size.vert) + " " + Number(size.horz));
    return AAX_SUCCESS;
}

AAX_Result NTestHostAAX::ViewContainer::HandleParameterMouseDown(AAX_CParamID id, uint32_t m)
{
    log.push_back("0 mouse-down " + std::string(id ? id : "") + " " + std::to_string(m));
    return AAX_SUCCESS;
}

AAX_Result NTestHostAAX::ViewContainer::HandleParameterMouseUp(AAX_CParamID id, uint32_t m)
{
    log.push_back("0 mouse-up " + std::string(id ? id : "") + " " + std::to_string(m));
    return AAX_SUCCESS;
}

// ---- instances ----

struct NTestHostAAX::Instance
{
    // The log and the position are passed by reference, so the instances write into one list with
    // the current block's position. An Instance must not be moved or copied once wired, since its
    // slots hold addresses of its own members; it is therefore kept behind a unique_ptr.
    Instance(std::vector<std::string>& log, int64_t const& at)
        : controller(log, at), automation(log, at), midiIn(log, at), midiOut(log, at)
    {
    }
    AAX_CEffectParameters* effect = nullptr;
    Controller controller;
    Automation automation;
    Transport transport;
    MIDINode midiIn;
    MIDINode midiOut;
    // The context the process procedure receives, indexed by field; fields the component did not
    // describe, or that are not wired, stay null.
    void* slots[kSlots] = {};
    std::vector<float*> inputs, outputs;
    int32_t length = 0, sideChain = 0, inputCount = 0;
    alignas(8) uint8_t privateData[8] = {};
    // Storage for the inputs an instance does not take straight from the caller, and for the
    // outputs of the instances after the first.
    std::vector<std::vector<float>> inBuffers, outBuffers;
};

NTestHostAAX::NTestHostAAX() : container(std::make_unique<ViewContainer>(calls))
{
}

NTestHostAAX::~NTestHostAAX()
{
    // Close leaves null pointers and empty lists behind, so an earlier explicit call does no harm.
    Close();
}

// Ends with a space, so the text of the log line can follow directly.
std::string NTestHostAAX::Here() const
{
    return std::to_string(blockStart) + " ";
}

bool NTestHostAAX::Load(std::string const& path, std::string& error)
{
    // RTLD_NOW resolves functions at load, so a missing symbol fails here and not in the middle of
    // a render; RTLD_LOCAL keeps the library's symbols from resolving those of later ones.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        // Read once and kept, because dlerror clears the message it returns and a second call
        // would give null.
        char const* why = dlerror();
        error = "cannot load " + path + ": " + (why ? why : "unknown error");
        return false;
    }
    // Stored before the symbol lookup, so Close also unloads a library that lacks the entry point.
    library = handle;
    auto describe = reinterpret_cast<Describe>(dlsym(handle, "GetEffectDescriptions"));
    if (describe == nullptr)
    {
        error = path + " exports no GetEffectDescriptions";
        return false;
    }
    return Collect(describe, error);
}

// For a describe function already linked in: library stays as it is, so Close has nothing more to
// unload on its account.
bool NTestHostAAX::Attach(Describe describe, std::string& error)
{
    return Collect(describe, error);
}

bool NTestHostAAX::AttachEffect(Describe describe, std::function<AAX_CEffectParameters*()> const& make,
                                std::string& error)
{
    // Set before Collect, which accepts a description without a creation procedure only when a
    // maker is there.
    maker = make;
    return Collect(describe, error);
}

bool NTestHostAAX::Collect(Describe describe, std::string& error)
{
    description = Description();
    // The collection and its descriptors last only for this call; description holds copies, so
    // nothing is left pointing at them.
    Collection collection(description);
    description.result = describe(&collection);
    calls.push_back("0 GetEffectDescriptions " + std::to_string(description.result));
    if (description.result != AAX_SUCCESS)
    {
        error = "GetEffectDescriptions answered " + std::to_string(description.result);
        return false;
    }
    if (description.createEffect == nullptr && !maker)
    {
        error = "the effect has no procedure 0";
        return false;
    }
    return true;
}

// The first match in the order of description wins. For 4 in and 4 out a quad component is taken
// and an ambisonic one passed over.
int NTestHostAAX::FindComponent(int inputs, int outputs) const
{
    for (size_t i = 0; i < description.components.size(); ++i)
    {
        Component const& c = description.components[i];
        if (c.Inputs() == inputs && c.Outputs() == outputs && !c.Ambisonic())
            return int(i);
    }
    return -1;
}

// Null for an index out of range, so Effect(0) also serves as the test for whether an instance
// exists.
AAX_CEffectParameters* NTestHostAAX::Effect(int instance) const
{
    return instance >= 0 && size_t(instance) < instances.size() ? instances[size_t(instance)]->effect : nullptr;
}

// An index out of range throws. Instance 0 writes to the caller's outputs, so its own buffers keep
// the zeros from Start; the others hold their latest block.
std::vector<std::vector<float>> const& NTestHostAAX::InstanceOutputs(int instance) const
{
    return instances.at(size_t(instance))->outBuffers;
}

bool NTestHostAAX::CreateInstance(Instance& instance, int index, std::string& error)
{
    Component const& c = description.components[size_t(index)];
    // A maker, when set, takes precedence over the procedure found in the description.
    instance.effect = maker ? maker() : reinterpret_cast<AAX_CCreateEffectParameters>(description.createEffect)();
    calls.push_back(Here() + "create " + (instance.effect ? "effect" : "null"));
    if (instance.effect == nullptr)
    {
        error = "procedure 0 gave no effect";
        return false;
    }
    // The rate and formats must be in place before Initialize, during which the effect may already
    // ask the controller for them.
    instance.controller.sampleRate = float(rate);
    // The lookups rely on Start's choice: a component matched for one or more channels has both
    // properties, since a missing one counts as 0.
    instance.controller.input = uint32_t(c.properties.at(51));
    instance.controller.output = uint32_t(c.properties.at(52));
    AAX_Result const r = instance.effect->Initialize(&instance.controller, &instance.automation, &instance.transport);
    calls.push_back(Here() + "EffectInit " + std::to_string(r));
    if (r != AAX_SUCCESS)
    {
        error = "the effect's initialisation answered " + std::to_string(r);
        return false;
    }
    // Wires the slots whose addresses stay fixed for the instance's life, so Process need only
    // change the values behind them. MIDI nodes are converted to the interface type first, because
    // a void pointer loses the type. The audio slots are left to Start, which sizes their arrays.
    for (auto const& [field, what] : c.fields)
    {
        if (what == "private-data")
        {
            // The effect fills its private data before the slot makes it visible to the process
            // procedure.
            instance.effect->ResetFieldData(field, instance.privateData, uint32_t(c.privateSize));
            instance.slots[field] = instance.privateData;
        }
        else if (what == "side-chain-in")
            instance.slots[field] = &instance.sideChain;
        else if (what == "buffer-length")
            instance.slots[field] = &instance.length;
        else if (what == "audio-in-count")
            instance.slots[field] = &instance.inputCount;
        else if (what == "data-in")
            instance.slots[field] = instance.controller.bypassPacket;
        else if (what == "midi-in")
            instance.slots[field] = static_cast<AAX_IMIDINode*>(&instance.midiIn);
        else if (what == "midi-out")
            instance.slots[field] = static_cast<AAX_IMIDINode*>(&instance.midiOut);
    }
    return true;
}

bool NTestHostAAX::Start(double rate_, int channels_, int maxBlock, bool offline, std::string& error)
{
    if (description.components.empty())
    {
        error = "no plug-in";
        return false;
    }
    if (!instances.empty())
    {
        // A second render on the same instances: only the rate may differ.
        for (auto& instance : instances)
            instance->controller.sampleRate = float(rate_);
    }
    rate = rate_;
    channels = channels_;
    // Input and output must have the same channel count; the choice also fixes OutputChannels for
    // the render.
    component = FindComponent(channels, channels);
    if (component < 0)
    {
        error =
            "the effect has no component for " + std::to_string(channels) + " in, " + std::to_string(channels) + " out";
        return false;
    }
    Component const& c = description.components[size_t(component)];
    // Field 1 is the side-chain input; describing it is what makes a component have one.
    bool const sideChain = c.fields.count(1) != 0;
    int const count = std::max(1, instanceCount);
    // Creates only the instances still lacking, so a second render keeps those it has, along with
    // their state.
    while (int(instances.size()) < count)
    {
        // Joins the list before its set-up, so Close reaches the effect even when set-up fails
        // half way.
        instances.push_back(std::make_unique<Instance>(calls, blockStart));
        if (!CreateInstance(*instances.back(), component, error))
            return false;
    }
    contexts.clear();
    for (auto& instance : instances)
    {
        Instance& in = *instance;
        // Side-chain channels follow the main ones: a stereo component with a side-chain holds 4
        // inputs, the side-chain beginning at index 2, which is what sideChain is set to below.
        int const held = sideChain ? 2 * channels : channels;
        in.inputs.assign(size_t(held), nullptr);
        in.outputs.assign(size_t(channels), nullptr);
        // Sized for the largest block here, so Process copies without allocating; its frames must
        // not exceed maxBlock.
        in.inBuffers.assign(size_t(held), std::vector<float>(size_t(maxBlock), 0.0f));
        in.outBuffers.assign(size_t(channels), std::vector<float>(size_t(maxBlock), 0.0f));
        in.sideChain = channels;
        in.inputCount = held;
        // Taken after the assigns above, which may have moved the arrays.
        in.slots[0] = in.inputs.data();
        in.slots[2] = in.outputs.data();
        in.effect->NotificationReceived(
            offline ? AAX_Notification::EnteringOfflineMode : AAX_Notification::ExitingOfflineMode, nullptr, 0);
        // The address of the instance's own table, which stays put because each instance is a
        // separate allocation.
        contexts.push_back(in.slots);
    }
    // Matches the limit in SendMIDI, so queued packets never force a reallocation.
    midiIn.reserve(1024);
    // Comes last because the editor needs instance 0; one left open by an earlier render is kept.
    if (openEditor && gui == nullptr && !OpenEditor(1, error))
        return false;
    return true;
}

int NTestHostAAX::OutputChannels() const
{
    // 0 until Start has chosen a component.
    return component >= 0 ? description.components[size_t(component)].Outputs() : 0;
}

std::string NTestHostAAX::ResolveParameter(std::string const& target)
{
    AAX_CEffectParameters* e = Effect(0);
    if (e == nullptr || target.empty())
        return std::string();
    int32_t count = 0;
    e->GetNumberOfParameters(&count);
    if (target[0] == '#')
    {
        char* end = nullptr;
        long const i = std::strtol(target.c_str() + 1, &end, 10);
        // The first parameter is the master bypass.
        return *end == '\0' && target.size() > 1 && i >= 0 && i < count - 1 ? std::to_string(i) : std::string();
    }
    // Matches the displayed name or the ID, bypass included; if two share a name, the lower index
    // wins.
    for (int32_t i = 0; i < count; ++i)
    {
        AAX_CString id, name;
        e->GetParameterIDFromIndex(i, &id);
        e->GetParameterName(id.Get(), &name);
        if (target == name.Get() || target == id.Get())
            return id.Get();
    }
    return std::string();
}

// The ID is looked up on instance 0 and the value set on each instance. The offset is unused, so
// the change is not placed within the block.
NTestHostFace::Call NTestHostAAX::SetParameter(NTestHostEvent const& ev, int /*offset*/)
{
    std::string const id = ResolveParameter(ev.target);
    if (id.empty())
        return Call::UnknownParameter;
    for (auto& instance : instances)
        instance->effect->SetParameterNormalizedValue(id.c_str(), ev.number);
    return Call::Done;
}

void NTestHostAAX::SendMIDI(NTestHostEvent const& ev, int offset)
{
    // Past 1024 packets in a block, further ones are dropped, so the queue stays within what Start
    // reserved.
    if (midiIn.size() >= 1024)
        return;
    AAX_CMidiPacket p;
    p.mTimestamp = uint32_t(offset);
    p.mLength = 3;
    p.mData[0] = ev.bytes[0];
    p.mData[1] = ev.bytes[1];
    p.mData[2] = ev.bytes[2];
    midiIn.push_back(p);
}

// The value is set before GenerateCoefficients, so that a packet posted there reflects it and
// waits behind the data-in slot for the next Process.
void NTestHostAAX::SetBypass(bool on)
{
    for (auto& instance : instances)
    {
        instance->effect->SetParameterNormalizedValue(cDefaultMasterBypassID, on ? 1.0 : 0.0);
        // The host's packets for the context go out from its main thread.
        instance->effect->GenerateCoefficients();
    }
}

void NTestHostAAX::Process(float** inputs, float** outputs, int frames, NTestHostTransport const& t)
{
    if (instances.empty() || component < 0)
        return;
    // Set before the effect runs, so whatever it logs during the block carries this position.
    blockStart = t.sample;
    lastFrames = frames;
    Component const& c = description.components[size_t(component)];
    for (size_t k = 0; k < instances.size(); ++k)
    {
        Instance& in = *instances[k];
        in.transport.sample = t.sample;
        in.transport.tempo = t.tempo;
        in.transport.ticks = NTestHostAAXTicks(t.beat);
        in.transport.numerator = in.transport.denominator = 4;
        in.transport.playing = t.playing;
        // The instances read the same queue. The pointer is renewed each block, and is null when
        // there are no packets.
        in.midiIn.stream.mBufferSize = uint32_t(midiIn.size());
        in.midiIn.stream.mBuffer = midiIn.empty() ? nullptr : midiIn.data();
        in.length = frames;
        for (size_t i = 0; i < in.inputs.size(); ++i)
        {
            std::vector<float>& own = in.inBuffers[i];
            if (int(i) < channels)
            {
                // Instance 0 works directly on the caller's buffers. The others get copies made
                // before processing, so they still read the original input if the caller's inputs
                // and outputs share memory.
                if (k == 0)
                    in.inputs[i] = inputs[i];
                else
                {
                    std::copy(inputs[i], inputs[i] + frames, own.begin());
                    in.inputs[i] = own.data();
                }
            }
            else
            {
                // The side-chain is silence, written again each block so that nothing left in the
                // buffer carries over.
                std::fill(own.begin(), own.begin() + frames, 0.0f);
                in.inputs[i] = own.data();
            }
        }
        for (size_t o = 0; o < in.outputs.size(); ++o)
            in.outputs[o] = k == 0 ? outputs[o] : in.outBuffers[o].data();
    }
    // One call covers the instances, given as a begin and end pair over their context tables.
    c.process(contexts.data(), contexts.data() + contexts.size());
    // Emptied only after the call, since the MIDI streams point into this queue.
    midiIn.clear();
}

// Instance 0 speaks for the rest, which receive the same parameters and state.
bool NTestHostAAX::SaveState(std::vector<uint8_t>& bytes, std::string& error)
{
    AAX_CEffectParameters* e = Effect(0);
    uint32_t size = 0;
    if (e == nullptr || e->GetChunkSize(kStateChunk, &size) != AAX_SUCCESS)
    {
        error = "GetChunkSize gave no size";
        return false;
    }
    std::vector<uint8_t> record(AAX_SPlugInChunkBytes(size), 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    // Tells the effect how much room follows the header.
    chunk->fSize = int32_t(size);
    AAX_Result const r = e->GetChunk(kStateChunk, chunk);
    // The effect may return less than it announced, but a negative or larger size is refused: of
    // 100 announced bytes, 80 returned are saved as 80.
    if (r != AAX_SUCCESS || chunk->fSize < 0 || uint32_t(chunk->fSize) > size)
    {
        error = "GetChunk answered " + std::to_string(r);
        return false;
    }
    auto const* data = reinterpret_cast<uint8_t const*>(chunk->fData);
    bytes.assign(data, data + chunk->fSize);
    return true;
}

bool NTestHostAAX::LoadState(std::vector<uint8_t> const& bytes, std::string& error)
{
    std::vector<uint8_t> record(AAX_SPlugInChunkBytes(bytes.size()), 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    chunk->fChunkID = kStateChunk;
    chunk->fSize = int32_t(bytes.size());
    // Skipped when empty, as data() may then be null, which memcpy does not allow even for zero
    // bytes.
    if (!bytes.empty())
        std::memcpy(chunk->fData, bytes.data(), bytes.size());
    if (instances.empty())
    {
        error = "no plug-in";
        return false;
    }
    // Stops at the first refusal; instances before it keep the new state.
    for (auto& instance : instances)
    {
        AAX_Result const r = instance->effect->SetChunk(kStateChunk, chunk);
        if (r != AAX_SUCCESS)
        {
            error = "SetChunk refused the state (" + std::to_string(r) + ")";
            return false;
        }
    }
    return true;
}

std::string NTestHostAAX::Announcement()
{
    std::string out;
    char version[16];
    std::snprintf(version, sizeof version, "0x%X", description.version);
    out += "name\t" + description.name + "\n";
    out += "effect\t" + description.effectID + "\n";
    out += "manufacturer\t" + description.manufacturer + "\n";
    out += "package\t" + description.package + "\n";
    out += "version\t" + std::string(version) + "\n";
    out += "components\t" + std::to_string(description.components.size()) + "\n";
    for (Component const& c : description.components)
        out += "component\t" + std::to_string(c.Inputs()) + " " + std::to_string(c.Outputs()) + " offset " +
               std::to_string(c.Offset()) + (c.Ambisonic() ? " ambisonic" : "") + "\n";
    // Before Start has chosen a component these lines are left out, as are the effect's own lines
    // while there is no instance.
    if (component >= 0)
    {
        Component const& c = description.components[size_t(component)];
        out += "inputs\t" + std::to_string(c.Inputs()) + "\n";
        out += "outputs\t" + std::to_string(c.Outputs()) + "\n";
        // Prints 1 or 0, since a field index appears at most once; 5 and 6 below are the MIDI
        // input and output fields.
        out += "side-chain\t" + std::to_string(c.fields.count(1)) + "\n";
        out += "midi-inputs\t" + std::to_string(c.fields.count(5)) + "\n";
        out += "midi-outputs\t" + std::to_string(c.fields.count(6)) + "\n";
    }
    if (AAX_CEffectParameters* e = Effect(0))
    {
        int32_t count = 0, chunks = 0;
        e->GetNumberOfParameters(&count);
        e->GetNumberOfChunks(&chunks);
        out += "parameters\t" + std::to_string(count) + "\n";
        out += "chunks\t" + std::to_string(chunks) + "\n";
        // The value instance 0 last reported through its controller.
        out += "latency\t" + std::to_string(instances[0]->controller.latency) + "\n";
    }
    return out;
}

AAX_Result NTestHostAAX::Notify(AAX_CTypeID type, std::string const& text)
{
    AAX_CString s(text.c_str());
    AAX_Result r = AAX_SUCCESS;
    for (auto& instance : instances)
        r = instance->effect->NotificationReceived(type, &s, uint32_t(sizeof s));
    return r;
}

bool NTestHostAAX::OpenEditor(int32_t containerType, std::string& error)
{
    AAX_CEffectParameters* e = Effect(0);
    if (e == nullptr || description.createGUI == nullptr)
    {
        error = "the effect has no procedure 1";
        return false;
    }
    // One editor at a time: an open one is closed before its replacement is made.
    CloseEditor();
    gui = reinterpret_cast<AAX_CCreateEffectGUI>(description.createGUI)();
    if (gui == nullptr)
    {
        error = "procedure 1 gave no editor";
        return false;
    }
    gui->Initialize(e);
    // Type and view are filled in before the container is handed over, because the editor may read
    // them at that moment.
    container->type = containerType;
    static int view = 0;
    container->view = &view;
    gui->SetViewContainer(container.get());
    AAX_Point size;
    // The answer is logged with the size but does not decide whether opening succeeds.
    AAX_Result const r = gui->GetViewSize(&size);
    calls.push_back(Here() + "GetViewSize " + std::to_string(r) + " " + Number(size.vert) + " " + Number(size.horz));
    return true;
}

void NTestHostAAX::CloseEditor()
{
    if (gui == nullptr)
        return;
    // The editor is detached from the container before it is shut down and deleted; the null left
    // behind makes a further call do nothing.
    gui->SetViewContainer(nullptr);
    gui->Uninitialize();
    delete gui;
    gui = nullptr;
}

void NTestHostAAX::Close()
{
    // The editor was initialised with instance 0's effect, so it has to go before the effects do.
    CloseEditor();
    for (auto& instance : instances)
        if (instance->effect != nullptr)
        {
            instance->effect->Uninitialize();
            delete instance->effect;
            instance->effect = nullptr;
        }
    instances.clear();
    contexts.clear();
    if (library != nullptr)
    {
        // Last of the steps, because the code that uninitialises and deletes the effects may live
        // in this library.
        dlclose(library);
        library = nullptr;
    }
}
