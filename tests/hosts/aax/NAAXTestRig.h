#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hosts/aax/NAudioPluginAAXAdapter.h"
#include "plugin/core/NAudioPlugin.h"
#include "testhost/NTestHostAAX.h"

// One AAX instance driven directly: the test host's controller, automation
// delegate, transport and MIDI nodes, and a context record for its blocks.
template <class Adapter = NAudioPluginAAXAdapter>
struct NAAXTestRig
{
    explicit NAAXTestRig(NAudioPlugin* plugin, AAX_EStemFormat in = AAX_StemFormat::Stereo,
                         AAX_EStemFormat out = AAX_StemFormat::Stereo, float rate = 48000.0f)
    {
        controller.input = in;
        controller.output = out;
        controller.sampleRate = rate;
        adapter = new Adapter(*plugin);
        initResult = adapter->Initialize(&controller, &automation, &transport);
        adapter->ResetFieldData(NAAXField::PrivateData, privateData, sizeof privateData);
        context.privateData = privateData;
        context.bufferLength = &length;
        context.midiIn = &midiIn;
        context.midiOut = &midiOut;
    }
    ~NAAXTestRig()
    {
        // This body runs before the members are destroyed, so the adapter still has its
        // controller, automation and transport while it shuts down.
        adapter->Uninitialize();
        delete adapter;
    }
    NAAXTestRig(NAAXTestRig const&) = delete;
    NAAXTestRig& operator=(NAAXTestRig const&) = delete;

    // One block through the exported procedure.
    void Run(float** inputs, float** outputs, int frames)
    {
        length = frames;
        context.inputs = inputs;
        context.outputs = outputs;
        void* one = &context;
        // The callback takes a begin and end pointer over context records, so one record is the
        // range from &one to one past it.
        NAAXProcessCallback(&one, &one + 1);
    }
    NAudioPlugin& Plugin() { return *adapter->plugin; }

    // Members are built in declaration order, so log and at must stay above the host objects
    // constructed from them.
    std::vector<std::string> log;
    int64_t at = 0;
    NTestHostAAX::Controller controller{log, at};
    NTestHostAAX::Automation automation{log, at};
    NTestHostAAX::Transport transport;
    NTestHostAAX::MIDINode midiIn{log, at};
    NTestHostAAX::MIDINode midiOut{log, at};
    Adapter* adapter = nullptr;
    AAX_Result initResult = -1;
    NAAXContext context{};
    alignas(8) uint8_t privateData[8] = {};
    int32_t length = 0;
};
