#pragma once

// The rotary module driven through the test host's engine in-process.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "modules/rotary/NRotaryPlugin.h"
#include "plugin/core/NPluginGlobalSwitches.h"
#include "testhost/NTestHost.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NModuleChecks.h"

class NRotaryTest : public NPluginTest
{
};

// A host with a set-up rotary module.
struct NRotaryRig
{
    explicit NRotaryRig(double rate = 48000.0, int channels = 2)
        : sleepWas(NPluginGlobalSwitches::PluginSleepOnSilence.exchange(false)),
          host(std::make_unique<NTestHost>(NTestHostCreatePlugin("Rotary")))
    {
        module = dynamic_cast<NRotaryPlugin*>(host->plugin);
        host->SetSampleRate(rate);
        host->SetChannels(channels, channels);
        host->Setup(false);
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
    // Runs the given input (per channel) in blocks; returns the output.
    zntest::Planar Run(zntest::Planar const& input, int block) { return RunSplit(input, {block}); }
    // As Run, cycling through the block sizes; the main-thread events run after each block.
    zntest::Planar RunSplit(zntest::Planar const& input, std::vector<int> const& sizes)
    {
        return zntest::RenderBlocks(input, sizes, 2 * std::max<size_t>(input.size(), 2),
                                    [this](float** in, float** out, int n) {
                                        host->ProcessAudio(in, out, n);
                                        NEventProcessor::Global.ExecuteEvents();
                                    });
    }

    ~NRotaryRig() { NPluginGlobalSwitches::PluginSleepOnSilence = sleepWas; }

    // The rotors are measured over silence, which a sleeping plug-in would not process.
    bool sleepWas;
    std::unique_ptr<NTestHost> host;
    NRotaryPlugin* module = nullptr;
};

inline zntest::Planar Stereo(int frames, uint64_t seed)
{
    return zntest::PlanarNoise(2, frames, seed);
}
