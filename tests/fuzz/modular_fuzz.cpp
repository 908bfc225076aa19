// Module graph documents over arbitrary bytes: whatever the reader makes of
// them is loaded into a small grid of computable modules, one block is run
// and the grid is saved again. No input may crash, leak or leave a grid that
// cannot run.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "plugin/modular/NAudioPluginModular.h"
#include "plugin/modular/NModuleFactories.h"
#include "system/module/NGlobals.h"

namespace
{
// Output group g = input group g (or 0) plus a tag, delayed by the latency.
class NFuzzModule : public NAudioPlugin
{
public:
    NFuzzModule(int latency_, int inputs) : latency(latency_)
    {
        SetBasic(true);
        inputBusCount = inputs;
    }
    int GetLatency() override { return latency; }
    void SetupBasicPlugin() override
    {
        NAudioPlugin::SetupBasicPlugin();
        // Two channels of latency samples lie back to back here. The minimum of one sample per
        // channel keeps the ring from being empty at zero latency.
        ring.assign(size_t(latency > 0 ? latency : 1) * 2, 0.0f);
        position = 0;
    }
    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        // Channel pointers sit in one flat array, so channel k of group g is at g * S + k.
        int const S = channelStride;
        for (int o = 0; o < outputBusCount; ++o)
            for (int k = 0; k < channelCount && k < S; ++k)
            {
                // An output group without an input group of its own reads group 0: with one input,
                // output group 1 gets the same source as group 0.
                int const g = o < inputBusCount ? o : 0;
                // Without inputs x stays null and counts as silence, so such a module puts out a
                // constant 0.125.
                float const* x = (in != nullptr && inputBusCount > 0) ? in[g * S + k] : nullptr;
                float* y = out[o * S + k];
                if (y == nullptr)
                    continue;
                for (int i = 0; i < n; ++i)
                {
                    float v = (x != nullptr ? x[i] : 0.0f) + 0.125f;
                    // The ring has room for two channels only; further ones get the tag but no
                    // delay.
                    if (latency > 0 && k < 2)
                    {
                        // The old sample is taken out before the new one goes in, which delays by
                        // exactly the latency even when a block is longer than the ring. With
                        // latency 37, position 30 and i = 10, channel 1 uses slot 37 + 40 % 37 =
                        // 40.
                        float& slot = ring[size_t(k) * size_t(latency) + size_t((position + i) % latency)];
                        float const d = slot;
                        slot = v;
                        v = d;
                    }
                    y[i] = v;
                }
            }
        // Moves on only after the loops, because every channel has to start the block from the
        // same position.
        if (latency > 0)
            position = (position + n) % latency;
    }
    int latency;
    std::vector<float> ring;
    int position = 0;
};

NAudioPlugin& MakePass(NPluginCreateParams&) { return *new NFuzzModule(0, 1); }
NAudioPlugin& MakeLate(NPluginCreateParams&) { return *new NFuzzModule(37, 1); }
NAudioPlugin& MakePair(NPluginCreateParams&) { return *new NFuzzModule(0, 2); }
NAudioPlugin& MakeGen(NPluginCreateParams&) { return *new NFuzzModule(0, 0); }
// Declared ahead because the grid's constructor registers this factory, while its body needs the
// complete grid class.
NAudioPlugin& MakeGrid(NPluginCreateParams& params);

class NFuzzGrid : public NAudioPluginModular
{
public:
    explicit NFuzzGrid(NPluginCreateParams& params) : NAudioPluginModular(params)
    {
        InitializePluginID(NStringT<60>("NFuzzGrid"), NStringT<60>());
        SetBasic(true);
        inputBusCount = 2;
        inputBusCountInUse = 2;
        auto add = [&](char const* name, NPluginFactory f, int in, int out) {
            Descriptors.push_back(std::make_unique<NPluginDescriptor>(NStringT<60>(name), NStringT<60>(),
                                                                      NStringT<60>(), NStringT<60>(), f, in, out,
                                                                      false));
        };
        add("Pass", MakePass, 1, 1);
        add("Late", MakeLate, 1, 1);
        add("Pair", MakePair, 2, 1);
        add("Mix", MakePair, -1, 1);
        add("Split", MakePass, 1, -2);
        add("Gen", MakeGen, 0, 1);
        // The grid offers itself as a module, so a document can nest grids. The constructor only
        // registers factories and creates no module, so this does not recurse.
        add("Grid", MakeGrid, 2, 1);
        add("Delay", NDelayPluginBasicInterface, 1, 1);
        InputSourceNames.emplace_back("Input");
        InputSourceNames.emplace_back("Sidechain");
    }
};

NAudioPlugin& MakeGrid(NPluginCreateParams& params)
{
    return *new NFuzzGrid(params);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    NGlobalsInitialized.store(1);
    NMemoryStream in;
    in.Attach(const_cast<uint8_t*>(data), static_cast<long long>(size));
    NXmlItem document;
    try
    {
        document.Load(in);
    }
    catch (NException const&)
    {
        return 0;
    }
    NPluginCreateParams params;
    auto grid = std::make_unique<NFuzzGrid>(params);
    grid->InitializePlugin();
    // Set before Setup and equal to the length of the block processed below.
    grid->hostMaxBlockSize = 64;
    grid->Setup();
    try
    {
        NXmlStore load(&document, 0);
        // A load that throws does not end the run: whatever state it leaves the grid in must still
        // process a block and save.
        grid->PerformStoreAndUpdate(load, 0, 0);
    }
    catch (NException const&)
    {
    }
    // Four channels serve the two input buses, two each; a single pass-through module would turn
    // their 0.25 into 0.375.
    std::vector<std::vector<float>> buffers(4, std::vector<float>(64, 0.25f));
    std::vector<float*> pointers;
    for (auto& b : buffers)
        pointers.push_back(b.data());
    std::vector<std::vector<float>> outputs(2, std::vector<float>(64, 0.0f));
    std::vector<float*> outPointers;
    for (auto& b : outputs)
        outPointers.push_back(b.data());
    NMIDIState state;
    grid->Full_Process(pointers.data(), outPointers.data(), 64, state);
    NXmlItem saved;
    NXmlStore save(&saved, NXmlStore::kStoring);
    grid->PerformStoreAndUpdate(save, 0, 0);
    grid->DestroyPlugin();
    grid.reset();
    // The event queue is global and outlives this call, so it is run once the grid is gone, before
    // the next input starts.
    NEventProcessor::Global.ExecuteEvents();
    return 0;
}
