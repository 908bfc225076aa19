#pragma once

// The rotary module driven through the test host's engine in-process.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "hosts/test/NTestHost.h"
#include "modules/rotary/NRotaryPlugin.h"
#include "system/module/NGlobals.h"
#include "tests/support/NTestData.h"

class NRotaryTest : public ::testing::Test
{
protected:
    void SetUp() override { wasInitialized = NGlobalsInitialized.exchange(1); }
    void TearDown() override
    {
        NEventProcessor::Global.ExecuteEvents();
        NGlobalsInitialized.store(wasInitialized);
    }
    char wasInitialized = 0;
};

// A host with a set-up rotary module.
struct NRotaryRig
{
    explicit NRotaryRig(double rate = 48000.0, int channels = 2)
        : host(std::make_unique<NTestHost>(NTestHostCreatePlugin("Rotary")))
    {
        module = dynamic_cast<NRotaryPlugin*>(host->plugin);
        host->SetSampleRate(rate);
        host->SetChannels(channels, channels);
        host->Setup(false);
        in.assign(size_t(channels), std::vector<float>());
        out.assign(size_t(channels), std::vector<float>());
    }
    // Sets a parameter as an editor's text entry would, between blocks: the
    // processing value follows at once and the main-thread handlers run.
    void Set(NParameter& p, double ratio)
    {
        p.SetParameterEdited(ratio);
        p.SetParameterProcessing(p.GetParameterEdited());
        p.QueueChange();
        NEventProcessor::Global.ExecuteEvents();
    }
    // Runs n frames of the given input (per channel) in blocks; returns the output.
    std::vector<std::vector<float>> Run(std::vector<std::vector<float>> const& input, int block)
    {
        return RunSplit(input, {block});
    }
    // As Run, cycling through the block sizes.
    std::vector<std::vector<float>> RunSplit(std::vector<std::vector<float>> const& input,
                                             std::vector<int> const& sizes)
    {
        size_t const frames = input[0].size();
        std::vector<std::vector<float>> result(input.size(), std::vector<float>(frames));
        size_t next = 0;
        for (size_t done = 0; done < frames;)
        {
            int const n = int(std::min<size_t>(size_t(sizes[next++ % sizes.size()]), frames - done));
            std::vector<float*> ins, outs;
            for (size_t c = 0; c < input.size(); ++c)
            {
                in[c].assign(input[c].begin() + long(done), input[c].begin() + long(done) + n);
                out[c].assign(size_t(n), 0.0f);
                ins.push_back(in[c].data());
                outs.push_back(out[c].data());
            }
            host->ProcessAudio(ins.data(), outs.data(), n);
            for (size_t c = 0; c < input.size(); ++c)
                std::copy(out[c].begin(), out[c].end(), result[c].begin() + long(done));
            NEventProcessor::Global.ExecuteEvents();
            done += size_t(n);
        }
        return result;
    }

    std::unique_ptr<NTestHost> host;
    NRotaryPlugin* module = nullptr;
    std::vector<std::vector<float>> in, out;
};

inline std::vector<std::vector<float>> Stereo(int frames, uint64_t seed)
{
    return {zntest::Noise(frames, seed), zntest::Noise(frames, seed + 1)};
}
