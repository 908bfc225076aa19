#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/NBenchInputs.h"
#include "plugin/core/NAudioPlugin.h"
#include "testhost/NTestHost.h"

// A module of the registry set up through the test host's engine for stereo
// blocks of `block` samples at `rate`, with `inputs` and `outputs` buses of
// noise in [-amplitude, amplitude), and the buffers to time its block
// processing (ns per stereo sample = 1e9 / items per second).
struct NBenchModuleRig
{
    NBenchModuleRig(char const* kind, int block, double rate, float amplitude, int outputs = 1, int inputs = 1)
        : plugin(NTestHostCreatePlugin(kind)), blockSize(block)
    {
        plugin->outputBusCount = outputs;
        plugin->inputBusCount = inputs;
        plugin->inputBusCountInUse = inputs;
        host = std::make_unique<NTestHost>(plugin);
        NTestHostAudio a;
        a.rate = rate;
        a.channels.assign(2, std::vector<float>(size_t(block), 0.0f));
        NTestHostOptions options;
        options.blocks = {block};
        NTestHostAudio out;
        std::string error;
        host->Render(a, {}, options, out, error);
        for (int c = 0; c < 2 * inputs; ++c)
            in.push_back(NBenchNoise(block, unsigned(c + 1), amplitude));
        for (int c = 0; c < 2 * std::max(outputs, 1); ++c)
            out_.emplace_back(size_t(block), 0.0f);
        for (auto& v : in)
            inPointers.push_back(v.data());
        for (auto& v : out_)
            outPointers.push_back(v.data());
    }
    void Run(benchmark::State& state)
    {
        for (auto _ : state)
        {
            plugin->ProcessBasicPlugin(inPointers.data(), outPointers.data(), blockSize);
            benchmark::DoNotOptimize(outPointers[0][0]);
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * blockSize);
    }
    // Edited, processing and previous value at once: no ramp.
    template <class P>
    static void Set(P& p, double v)
    {
        *p.value.value = v;
        *p.processing = v;
        p.previous = v;
    }
    NAudioPlugin* plugin;
    int blockSize;
    std::unique_ptr<NTestHost> host;
    std::vector<std::vector<float>> in, out_;
    std::vector<float*> inPointers, outPointers;
};
