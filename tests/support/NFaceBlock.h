#pragma once

// Driving a VST3 or VST2 face block by block from a test. Tests that only
// play blocks go through the test host's face drivers (NTestHostVST3,
// NTestHostVST2: NTestHostFace); tests of a face's own block handling build
// the host's side here: the buffers, the VST3 process data over them, the
// set-up calls before the first block.

#include <string>
#include <utility>
#include <vector>

#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "testhost/NTestHostFace.h"
#include "testhost/NTestHostVST2.h"
#include "testhost/NTestHostVST3.h"
#include "tests/support/NBlockSplit.h"

namespace zntest
{
// A host's buffers for one block: the input channels, outputs of their
// length filled with `output` or the inputs themselves (in place), and their
// pointer arrays. Its process data points into it, so it stays where it was made.
struct FaceBlock
{
    enum Buffers
    {
        Apart,
        InPlace,
    };
    explicit FaceBlock(std::vector<std::vector<float>> input, Buffers buffers = Apart, float output = 0.0f)
        : in(std::move(input))
    {
        for (auto& c : in)
            inPointers.push_back(c.data());
        if (buffers == InPlace)
        {
            outPointers = inPointers;
            return;
        }
        for (auto const& c : in)
            out.emplace_back(c.size(), output);
        for (auto& c : out)
            outPointers.push_back(c.data());
    }
    // `channels` inputs of `frames` samples of `input`.
    FaceBlock(int channels, int frames, float input, float output, Buffers buffers = Apart)
        : FaceBlock(std::vector<std::vector<float>>(size_t(channels), std::vector<float>(size_t(frames), input)),
                    buffers, output)
    {
    }
    FaceBlock(FaceBlock const&) = delete;
    FaceBlock& operator=(FaceBlock const&) = delete;

    // VST3: n frames, one input and one output bus over the buffers; no
    // parameter changes, events or context until the test adds them.
    Steinberg::Vst::ProcessData Data(int n)
    {
        inBus = Steinberg::Vst::AudioBusBuffers{};
        inBus.numChannels = Steinberg::int32(inPointers.size());
        inBus.channelBuffers32 = inPointers.data();
        outBus = inBus;
        outBus.channelBuffers32 = outPointers.data();
        Steinberg::Vst::ProcessData d{};
        d.numSamples = n;
        d.numInputs = 1;
        d.numOutputs = 1;
        d.inputs = &inBus;
        d.outputs = &outBus;
        return d;
    }
    // VST2: n frames through processReplacing.
    void Process(Vst2::AEffect* e, int n) { e->processReplacing(e, inPointers.data(), outPointers.data(), n); }

    std::vector<std::vector<float>> in, out;
    std::vector<float*> inPointers, outPointers;
    Steinberg::Vst::AudioBusBuffers inBus{}, outBus{};
};

// A VST3 component set up for 32-bit blocks of up to maxBlock at the rate,
// switched on and processing; StopVST3 switches it off again.
inline void StartVST3(Steinberg::Vst::IComponent& component, Steinberg::Vst::IAudioProcessor& processor, double rate,
                      int maxBlock)
{
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, maxBlock, rate};
    processor.setupProcessing(setup);
    component.setActive(1);
    processor.setProcessing(1);
}
inline void StopVST3(Steinberg::Vst::IComponent& component, Steinberg::Vst::IAudioProcessor& processor)
{
    processor.setProcessing(0);
    component.setActive(0);
}

// A VST2 effect told the rate and switched on, as hosts do before the first block.
inline void StartVST2(Vst2::AEffect* e, double rate)
{
    e->dispatcher(e, Vst2::effSetSampleRate, 0, 0, nullptr, float(rate));
    e->dispatcher(e, Vst2::effMainsChanged, 0, 1, nullptr, 0);
}

// The VST3 face around the plug-in on a test host's VST3 driver, which holds
// the face's only reference from then on (closing it deletes both).
inline bool AttachVST3(NTestHostVST3& face, NAudioPlugin* plugin, std::string& error)
{
    auto* adapter = new NAudioPluginVST3Adapter(*plugin);
    bool const attached = face.AttachComponent(static_cast<Steinberg::Vst::IComponent*>(adapter), error);
    adapter->release();
    return attached;
}

// The VST2 face around the plug-in on a test host's VST2 driver (its effClose
// deletes both).
inline bool AttachVST2(NTestHostVST2& face, NAudioPlugin* plugin, std::string& error, Vst2::VstInt32 uniqueID = 1)
{
    return face.AttachEffect(
        [plugin, uniqueID](void* master) {
            auto* adapter = new Vst2::NAudioPluginVSTAdapter(reinterpret_cast<Vst2::audioMasterCallback>(master),
                                                             *plugin, uniqueID);
            return adapter->getAeffect();
        },
        error);
}

// A started face driver as an in-place processor for the block-split
// harness; the transport stands still.
inline InPlaceProcessor FaceProcessor(NTestHostFace& face, double rate)
{
    return [&face, rate](float* const* io, int, int n) {
        NTestHostTransport transport;
        transport.rate = rate;
        face.Process(const_cast<float**>(io), const_cast<float**>(io), n, transport);
    };
}
} // namespace zntest
