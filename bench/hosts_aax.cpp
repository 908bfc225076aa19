// Cost of a block through the AAX face against the same core calls made
// directly: the product's pass-through plug-in at its defaults, and a module.
#include <benchmark/benchmark.h>

#include <climits>
#include <vector>

#include "hosts/aax/NAudioPluginAAXAdapter.h"
#include "modules/registry/NModules.h"
#include "plugin/core/NAudioPlugin.h"
#include "testhost/NTestHost.h"
#include "testhost/NTestHostAAX.h"

namespace
{

NAudioPlugin* Make(int kind)
{
    NRegisterModules();
    if (kind == 0)
    {
        NPluginCreateParams params("Zentrave", NStringT<60>());
        return &NAudioPlugin::CreatePlugin(params);
    }
    return NTestHostCreatePlugin("Limiter");
}

struct Buffers
{
    explicit Buffers(int n) : l(size_t(n), 0.25f), r(size_t(n), -0.25f), ol(size_t(n)), orr(size_t(n)) {}
    std::vector<float> l, r, ol, orr;
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
};

// One instance with the test host's controller and transport.
struct Rig
{
    explicit Rig(NAudioPlugin* p)
    {
        adapter = new NAudioPluginAAXAdapter(*p);
        controller.sampleRate = 44100.0f;
        adapter->Initialize(&controller, &automation, &transport);
        adapter->ResetFieldData(NAAXField::PrivateData, privateData, sizeof privateData);
        context.privateData = privateData;
        context.bufferLength = &length;
        context.midiIn = &midiIn;
        context.midiOut = &midiOut;
        context.inputCount = &count;
        transport.tempo = 120.0;
        transport.playing = true;
    }
    ~Rig()
    {
        adapter->Uninitialize();
        delete adapter;
    }
    std::vector<std::string> log;
    int64_t at = 0;
    NTestHostAAX::Controller controller{log, at};
    NTestHostAAX::Automation automation{log, at};
    NTestHostAAX::Transport transport;
    NTestHostAAX::MIDINode midiIn{log, at};
    NTestHostAAX::MIDINode midiOut{log, at};
    NAudioPluginAAXAdapter* adapter = nullptr;
    NAAXContext context{};
    alignas(8) uint8_t privateData[8] = {};
    int32_t length = 0;
    int32_t count = 2;
};

// The core calls the AAX face makes per block: one host value at the
// block's end (below 0.5: a switch stays as it is), transport, one MIDI event, the block.
void BM_DirectAAX(benchmark::State& state)
{
    int const n = int(state.range(0));
    Rig rig(Make(int(state.range(1))));
    NAudioPluginAAXAdapter& host = *rig.adapter;
    NAudioPlugin& p = *host.plugin;
    Buffers b(n);
    char const note[4] = {char(0x90), 60, 64, 0};
    int i = 0;
    for (auto _ : state)
    {
        p.ProcessHostAutomationRequest(INT_MAX, 0, (++i & 1) ? 0.25 : 0.3);
        host.transport = NAudioPluginTransportInfo();
        host.transport.tempo = 120;
        host.transport.beatPosition = 0.0;
        host.transport.barStartPosition = 0.0;
        host.transport.samplePosition = 0;
        host.transport.flags = NAudioPluginTransportInfo::kPlaying;
        if (p.featureFlags & 2)
            p.ScheduleMIDIEvent(0, note);
        host.ProcessAudio(b.in, b.out, n);
        benchmark::DoNotOptimize(b.ol.data());
    }
}

void BM_AAX(benchmark::State& state)
{
    int const n = int(state.range(0));
    Rig rig(Make(int(state.range(1))));
    Buffers b(n);
    AAX_CMidiPacket note;
    note.mLength = 3;
    note.mData[0] = 0x90;
    note.mData[1] = 60;
    note.mData[2] = 64;
    rig.midiIn.stream.mBufferSize = 1;
    rig.midiIn.stream.mBuffer = &note;
    rig.length = n;
    rig.context.inputs = b.in;
    rig.context.outputs = b.out;
    void* one = &rig.context;
    int i = 0;
    for (auto _ : state)
    {
        rig.adapter->SetParameterNormalizedValue("0", (++i & 1) ? 0.25 : 0.3);
        NAAXProcessCallback(&one, &one + 1);
        benchmark::DoNotOptimize(b.ol.data());
    }
}

} // namespace

// Second argument: 0 the product's pass-through plug-in, 1 the limiter module.
BENCHMARK(BM_DirectAAX)->Args({64, 0})->Args({512, 0})->Args({64, 1})->Args({512, 1});
BENCHMARK(BM_AAX)->Args({64, 0})->Args({512, 0})->Args({64, 1})->Args({512, 1});
