// Cost of a block through each plug-in face against the same core calls made
// directly, with the product at its defaults.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "modules/registry/NModules.h"
#include "plugin/core/NAudioPlugin.h"
#include "platform/layers/sdk/vst3/ZnVst3Controller.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// Times an audio block through the VST2 and VST3 adapters, and the core calls they stand on. The
// small interface classes play the VST3 host: they offer two parameter queues of two points each
// and one note, and reading doesn't consume them, so each block sees identical input. For VST2 the
// host is a callback function with a global time record. The direct benchmarks use a VST3 adapter
// merely as the object that owns the transport and ProcessAudio, and fill in the transport
// themselves. Each benchmark creates its own plug-in.
template <class I>
class Stack : public I
{
public:
    // Clears the result before refusing, as the interface rules require, so a caller never reads a
    // stale pointer.
    tresult queryInterface(TUID const, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // Fixed counts: these objects live on the benchmark's stack, so releasing a reference must not
    // delete them.
    uint32 addRef() override { return 2; }
    uint32 release() override { return 1; }
    virtual ~Stack() = default;
};

class Queue : public Stack<IParamValueQueue>
{
public:
    ParamID id = 0;
    ParamID getParameterId() override { return id; }
    int32 getPointCount() override { return 2; }
    // Point 0 is 0.25 at offset 0 and point 1 is 0.75 at offset 16, in rising order as a queue
    // must be and inside a block of 64.
    tresult getPoint(int32 i, int32& offset, ParamValue& value) override
    {
        offset = i * 16;
        value = i ? 0.75 : 0.25;
        return kResultOk;
    }
    tresult addPoint(int32, ParamValue, int32&) override { return kResultFalse; }
};

class Changes : public Stack<IParameterChanges>
{
public:
    Queue queues[2];
    int32 getParameterCount() override { return 2; }
    IParamValueQueue* getParameterData(int32 i) override { return &queues[i]; }
    IParamValueQueue* addParameterData(ParamID const&, int32&) override { return nullptr; }
};

class Events : public Stack<IEventList>
{
public:
    Event note{};
    int32 getEventCount() override { return 1; }
    // The index is ignored because there is just the one event.
    tresult getEvent(int32, Event& e) override
    {
        e = note;
        return kResultOk;
    }
    tresult addEvent(Event&) override { return kResultOk; }
};

struct Buffers
{
    explicit Buffers(int n) : l(size_t(n), 0.25f), r(size_t(n), -0.25f), ol(size_t(n)), orr(size_t(n)) {}
    std::vector<float> l, r, ol, orr;
    // These pointers refer to the vectors above, which must be declared first because members are
    // initialised in that order. A copied Buffers would still point into the original's storage.
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
};

NAudioPlugin& Product()
{
    NRegisterModules(); // the product's graph builds every kind of module
    NPluginCreateParams params("Zentrave", NStringT<60>());
    return NAudioPlugin::CreatePlugin(params);
}

void BM_Direct(benchmark::State& state)
{
    int const n = int(state.range(0));
    auto* host = new NAudioPluginVST3Adapter(Product()); // the interface the core calls sit on
    host->initialize(nullptr);
    NAudioPlugin& p = *host->plugin;
    Buffers b(n);
    unsigned char const note[4] = {0x90, 60, 64, 1};
    // The same calls the VST3 face makes for its two queues of two points.
    bool const secondIsParameter = p.GetParameterCount() > 1;
    unsigned char const cc[4] = {0xB0, 7, 32, 1};
    for (auto _ : state)
    {
        // The outer loop runs over the offsets, so the calls arrive in time order: both changes at
        // 0, then both at 16.
        for (int i = 0; i < 2; ++i)
        {
            p.ProcessHostAutomationRequest(i * 16, 0, i ? 0.75 : 0.25);
            if (secondIsParameter)
                p.ProcessHostAutomationRequest(i * 16, 1, i ? 0.75 : 0.25);
            else
                p.ScheduleMIDIEvent(i * 16, reinterpret_cast<char const*>(cc));
        }
        host->transport = NAudioPluginTransportInfo();
        host->transport.tempo = 120;
        p.ScheduleMIDIEvent(0, reinterpret_cast<char const*>(note));
        host->ProcessAudio(b.in, b.out, n);
        benchmark::DoNotOptimize(b.ol.data());
    }
    host->release();
}

// The core calls the VST2 face makes per block: transport, one MIDI event, the block.
void BM_DirectVST2(benchmark::State& state)
{
    int const n = int(state.range(0));
    auto* host = new NAudioPluginVST3Adapter(Product());
    host->initialize(nullptr);
    NAudioPlugin& p = *host->plugin;
    Buffers b(n);
    unsigned char const note[4] = {0x90, 60, 64, 0};
    for (auto _ : state)
    {
        host->transport = NAudioPluginTransportInfo();
        host->transport.tempo = 120;
        p.ScheduleMIDIEvent(0, reinterpret_cast<char const*>(note));
        host->ProcessAudio(b.in, b.out, n);
        benchmark::DoNotOptimize(b.ol.data());
    }
    host->release();
}

void BM_VST3(benchmark::State& state)
{
    int const n = int(state.range(0));
    auto* a = new NAudioPluginVST3Adapter(Product());
    a->initialize(nullptr);
    // The maximum block of 4096 covers both measured sizes.
    ProcessSetup setup{kRealtime, kSample32, 4096, 44100.0};
    // VST3 expects this order: setup while inactive, then activation, then the start of
    // processing.
    a->setupProcessing(setup);
    a->setActive(true);
    a->setProcessing(true);
    Buffers b(n);
    AudioBusBuffers in{}, out{};
    in.numChannels = out.numChannels = 2;
    in.channelBuffers32 = b.in;
    out.channelBuffers32 = b.out;
    Changes changes;
    changes.queues[0].id = 0;
    changes.queues[1].id = a->plugin->GetParameterCount() > 1 ? 1 : 10007;
    // With only one parameter the second queue uses this id instead, and BM_Direct then schedules
    // controller messages in place of the second parameter.
    Events events;
    events.note.type = Event::kNoteOnEvent;
    // Channel 0, pitch 60, no detuning, velocity 0.5, no length and no note id. On the MIDI scale
    // 0.5 x 127 is 63.5, which rounds to the 64 used by the direct calls.
    events.note.noteOn = {0, 60, 0.0f, 0.5f, 0, -1};
    ProcessContext ctx{};
    // The flag marks the tempo field as filled in; a VST3 plug-in should ignore fields whose flag
    // is missing.
    ctx.state = ProcessContext::kTempoValid | ProcessContext::kPlaying;
    ctx.tempo = 120;
    ProcessData d{};
    d.numSamples = n;
    d.numInputs = d.numOutputs = 1;
    d.inputs = &in;
    d.outputs = &out;
    d.inputParameterChanges = &changes;
    d.inputEvents = &events;
    d.processContext = &ctx;
    for (auto _ : state)
    {
        a->process(d);
        benchmark::DoNotOptimize(b.ol.data());
    }
    a->release();
}

// Global because the host callback returns its address, which has to stay valid after the callback
// returns.
Vst2::VstTimeInfo gTime{};

// Answers two requests, the host's VST version (2400 means 2.4) and the time record. Zero tells
// the plug-in that a request isn't supported.
Vst2::VstIntPtr Master(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
{
    if (opcode == Vst2::audioMasterVersion)
        return 2400;
    if (opcode == Vst2::audioMasterGetTime)
        return reinterpret_cast<Vst2::VstIntPtr>(&gTime);
    return 0;
}

void BM_VST2(benchmark::State& state)
{
    int const n = int(state.range(0));
    auto* a = new Vst2::NAudioPluginVSTAdapter(Master, Product(), 1);
    Vst2::AEffect* e = a->getAeffect();
    // The sample rate is set while the effect is still suspended; effMainsChanged with value 1
    // then switches it on.
    e->dispatcher(e, Vst2::effSetSampleRate, 0, 0, nullptr, 44100.0f);
    e->dispatcher(e, Vst2::effMainsChanged, 0, 1, nullptr, 0);
    gTime.tempo = 120;
    gTime.flags = Vst2::kVstTempoValid | Vst2::kVstTransportPlaying;
    Buffers b(n);
    Vst2::VstMidiEvent note{};
    note.type = Vst2::kVstMidiType;
    note.byteSize = sizeof note;
    note.midiData[0] = char(0x90);
    note.midiData[1] = 60;
    note.midiData[2] = 64;
    // One event is announced, so the second slot stays null and isn't read.
    Vst2::VstEvents block{1, 0, {reinterpret_cast<Vst2::VstEvent*>(&note), nullptr}};
    for (auto _ : state)
    {
        // VST2 events belong to the next processed block, so they are sent before
        // processReplacing.
        e->dispatcher(e, Vst2::effProcessEvents, 0, 0, &block, 0);
        e->processReplacing(e, b.in, b.out, n);
        benchmark::DoNotOptimize(b.ol.data());
    }
    // In VST2 effClose also ends the effect's life, so neither e nor a is used afterwards.
    e->dispatcher(e, Vst2::effClose, 0, 0, nullptr, 0);
}

} // namespace

// Compare BM_VST3 with BM_Direct and BM_VST2 with BM_DirectVST2 at equal block sizes; the VST2
// pair sends no parameter changes.
BENCHMARK(BM_Direct)->Arg(64)->Arg(512);
BENCHMARK(BM_DirectVST2)->Arg(64)->Arg(512);
BENCHMARK(BM_VST3)->Arg(64)->Arg(512);
BENCHMARK(BM_VST2)->Arg(64)->Arg(512);
