// Cost of a block through the Audio Unit face against the same core calls
// made directly: the product at its defaults, a registry module and a
// pass-through plug-in.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "hosts/au/NAudioPluginAUAdapter.h"
#include "plugin/core/NAudioPlugin.h"
#include "testhost/NTestHost.h"

using namespace zn::audiotoolbox;

namespace
{

// Measures a block rendered through the Audio Unit adapter and the matching core calls made on
// that adapter's plug-in. Both benchmarks build a Rig, which creates the plug-in, configures the
// adapter through its property dispatcher as a host would, and initialises it. On the face path
// the adapter gets its input from a callback that copies the Rig's buffers; on the direct path the
// same buffers are handed over as plain pointers. Parameter changes and the note are queued before
// the block on both paths.
class NPassThrough : public NAudioPlugin
{
public:
    NPassThrough() { InitializeParameters(0); }
    ~NPassThrough() override { Clear(); }
    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        // A channel is copied only if it has both an input and an output. When both are the same
        // buffer the data is already in place, and memcpy must not be given overlapping ranges.
        for (int c = 0; c < channelCount; ++c)
            if (out[c] && in && in[c] && out[c] != in[c])
                std::memcpy(out[c], in[c], sizeof(float) * size_t(n));
    }
};

NAudioPlugin* Make(int which)
{
    if (which == 1)
        return NTestHostCreatePlugin("Limiter");
    if (which == 2)
        return new NPassThrough;
    return NTestHostCreatePlugin("");
}

struct Rig
{
    explicit Rig(int which, int n) : l(size_t(n), 0.25f), r(size_t(n), -0.25f), ol(size_t(n)), orr(size_t(n))
    {
        platform.context = nullptr;
        instance.platform = &platform;
        adapter = new NAudioPluginAUAdapter(*Make(which), 0, int(NAudioPluginAUAdapter::kSubType), nullptr, &instance);
        adapter->PostConstructor();
        // The format, slice limit and callbacks are all set before DoInitialize, because an Audio
        // Unit fixes its stream configuration when it is initialised.
        AudioStreamBasicDescription const f = ZnCanonicalFormat(44100.0, 2);
        adapter->DispatchSetProperty(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, &f, sizeof f);
        adapter->DispatchSetProperty(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &f, sizeof f);
        // The largest slice the host promises to ask for; the 64 and 512 frame blocks stay well
        // under it.
        UInt32 const frames = 4096;
        adapter->DispatchSetProperty(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &frames, 4);
        // The callback record holds this Rig's address, so the Rig must stay at that address for
        // as long as the adapter can render.
        AURenderCallbackStruct cb{&Pull, this};
        adapter->DispatchSetProperty(kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &cb, sizeof cb);
        HostCallbackInfo host{};
        host.hostUserData = this;
        // The position stays at beat 0 and 120 BPM on each call, the same transport that the
        // direct benchmark writes by hand.
        host.beatAndTempoProc = [](void*, Float64* beat, Float64* tempo) {
            *beat = 0.0;
            *tempo = 120.0;
            return OSStatus(noErr);
        };
        // Reports playing and not cycling. The last two pointers, the cycle's start and end, are
        // left unwritten because they mean nothing without a cycle.
        host.transportStateProc = [](void*, uint8_t* playing, uint8_t* changed, Float64* sample, uint8_t* cycling,
                                     Float64*, Float64*) {
            *playing = 1;
            *changed = 0;
            *sample = 0.0;
            *cycling = 0;
            return OSStatus(noErr);
        };
        adapter->DispatchSetProperty(kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &host, sizeof host);
        adapter->DoInitialize();
        // AudioBufferList declares just one buffer at its end, so a list for two channels needs
        // raw storage of a computed size.
        list.assign(ZnAudioBufferListSize(2), 0);
    }
    ~Rig() { delete adapter; }
    // Expects one buffer per channel and no more frames than the Rig was built for, since l and r
    // hold exactly that many samples.
    static OSStatus Pull(void* user, AudioUnitRenderActionFlags*, AudioTimeStamp const*, UInt32, UInt32 frames,
                         AudioBufferList* data)
    {
        auto* rig = static_cast<Rig*>(user);
        std::memcpy(data->mBuffers[0].mData, rig->l.data(), sizeof(float) * frames);
        std::memcpy(data->mBuffers[1].mData, rig->r.data(), sizeof(float) * frames);
        return noErr;
    }
    void Render(int n)
    {
        // The list is filled in again for each render, so nothing an earlier call left in it
        // carries over. Sizes are in bytes: 64 frames of float make 256.
        auto* abl = reinterpret_cast<AudioBufferList*>(list.data());
        abl->mNumberBuffers = 2;
        abl->mBuffers[0] = AudioBuffer{1, UInt32(n * 4), ol.data()};
        abl->mBuffers[1] = AudioBuffer{1, UInt32(n * 4), orr.data()};
        AudioUnitRenderActionFlags flags = 0;
        // A zeroed time stamp has no validity flags set, so it offers no sample or host time.
        AudioTimeStamp time{};
        adapter->DoRender(&flags, &time, 0, UInt32(n), abl);
    }
    zn::audiotoolbox::ZnAudioComponentPlatform platform{};
    OpaqueAudioComponentInstance instance;
    NAudioPluginAUAdapter* adapter = nullptr;
    std::vector<float> l, r, ol, orr;
    std::vector<uint8_t> list;
};

// The face: two parameter changes at offsets, one note, the render.
void BM_AU(benchmark::State& state)
{
    int const n = int(state.range(0));
    Rig rig(int(state.range(1)), n);
    // The leading 2 counts the values that follow, pitch 60 and velocity 64; the direct path sends
    // the same pair as MIDI bytes.
    MusicDeviceNoteParams const note{2, 60.0f, 64.0f};
    // A plug-in with fewer than two parameters gets no second change, and the direct path applies
    // the same test, so both do equal work.
    bool const two = rig.adapter->plugin->GetParameterCount() > 1;
    for (auto _ : state)
    {
        // Offsets 0 and 16 both fall inside the smallest block of 64 frames.
        rig.adapter->SetParameter(0, kAudioUnitScope_Global, 0, 0.25f, 0);
        if (two)
            rig.adapter->SetParameter(1, kAudioUnitScope_Global, 0, 0.75f, 16);
        NoteInstanceID id = 0;
        rig.adapter->StartNote(0, 0, &id, 0, note);
        rig.Render(n);
        benchmark::DoNotOptimize(rig.ol.data());
    }
}

// The same core calls directly: automation, the note, transport, the block.
void BM_DirectAU(benchmark::State& state)
{
    int const n = int(state.range(0));
    // Uses the full Rig as well, so that the plug-in runs with the same format, slice limit and
    // initialisation as on the face path.
    Rig rig(int(state.range(1)), n);
    NAudioPluginAUAdapter& host = *rig.adapter;
    NAudioPlugin& p = *host.plugin;
    bool const two = p.GetParameterCount() > 1;
    char const note[4] = {char(0x90), 60, 64, 0};
    float* in[2] = {rig.l.data(), rig.r.data()};
    float* out[2] = {rig.ol.data(), rig.orr.data()};
    for (auto _ : state)
    {
        p.ProcessHostAutomationRequest(0, 0, 0.25);
        if (two)
            p.ProcessHostAutomationRequest(16, 1, 0.75);
        host.transport = NAudioPluginTransportInfo();
        host.transport.tempo = 120.0;
        host.transport.beatPosition = 0.0;
        host.transport.barStartPosition = 0.0;
        host.transport.samplePosition = 0;
        host.transport.flags = NAudioPluginTransportInfo::kPlaying;
        p.ScheduleMIDIEvent(0, note);
        host.ProcessAudio(in, out, n);
        benchmark::DoNotOptimize(rig.ol.data());
    }
}

} // namespace

// Second argument: 0 the product, 1 a limiter module, 2 a pass-through plug-in.
BENCHMARK(BM_DirectAU)->Args({64, 0})->Args({64, 1})->Args({64, 2})->Args({512, 0});
// The argument pairs match those of the direct benchmark, so each result has a counterpart to
// subtract.
BENCHMARK(BM_AU)->Args({64, 0})->Args({64, 1})->Args({64, 2})->Args({512, 0});
