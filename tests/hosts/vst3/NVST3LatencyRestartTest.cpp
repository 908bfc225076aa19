#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "testhost/NTestHostVST3.h"
#include "testhost/NTestHostVST3Objects.h"
#include "tests/support/NFacePluginSupport.h"
#include "tests/support/NSanitizerBudget.h"

using namespace vst3test;

namespace
{

class NLatencyPlugin : public NFacePlugin
{
public:
    int GetLatency() override { return latency; }
    int latency = 0;
};

enum class Call
{
    Setup,       // setupProcessing
    Activate,    // setActive(1)
    Deactivate,  // setActive(0)
    Start,       // setProcessing(1)
    Stop,        // setProcessing(0)
    ReadLatency, // getLatencySamples
};

struct Step
{
    int latency; // the plug-in's latency before the call
    Call call;
    int restarts; // latency restarts the host has seen after it
};

struct Scenario
{
    char const* name;
    int initialLatency;
    std::vector<Step> steps;
};

int Restarts(std::vector<std::string> const& calls)
{
    return int(std::count(calls.begin(), calls.end(), std::string("restart 8")));
}

class NVST3LatencyRestartTest : public NPluginTest
{
};

} // namespace

// Hosts answer a latency restart by deactivating the plug-in and re-aligning
// the track; the face asked for one at every set-up although its latency
// stayed 0. Only a figure the host does not know yet asks for one.
TEST_F(NVST3LatencyRestartTest, RestartOnlyForAFigureTheHostDoesNotKnow)
{
    Scenario const scenarios[] = {
        {"latency stays 0",
         0,
         {{0, Call::Setup, 0},
          {0, Call::Activate, 0},
          {0, Call::Start, 0},
          {0, Call::Stop, 0},
          {0, Call::Deactivate, 0},
          {0, Call::Setup, 0},
          {0, Call::Activate, 0},
          {0, Call::Start, 0}}},
        {"rises, holds, falls back",
         0,
         {{0, Call::Setup, 0},
          {64, Call::Setup, 1},
          {64, Call::Activate, 1},
          {64, Call::Start, 1},
          {64, Call::Stop, 1},
          {64, Call::Setup, 1},
          {0, Call::Setup, 2},
          {0, Call::Setup, 2}}},
        {"changes inside the start of processing: told once, after it",
         0,
         {{0, Call::Setup, 0},
          {0, Call::Activate, 0},
          {32, Call::Start, 1},
          {32, Call::Stop, 1},
          {32, Call::Start, 1},
          {32, Call::Setup, 1}}},
        {"known from the start: the host read it",
         128,
         {{128, Call::ReadLatency, 0},
          {128, Call::Setup, 0},
          {128, Call::Activate, 0},
          {128, Call::Start, 0},
          {256, Call::Setup, 1},
          {256, Call::ReadLatency, 1}}},
    };
    for (Scenario const& scenario : scenarios)
    {
        SCOPED_TRACE(scenario.name);
        auto* plugin = new NLatencyPlugin;
        plugin->latency = scenario.initialLatency;
        auto* adapter = new NAudioPluginVST3Adapter(*plugin);
        ASSERT_EQ(adapter->initialize(nullptr), kResultOk);
        Handler handler;
        adapter->setComponentHandler(&handler);
        ProcessSetup setup{kRealtime, kSample32, 256, 48000.0};
        for (size_t i = 0; i < scenario.steps.size(); ++i)
        {
            Step const& step = scenario.steps[i];
            plugin->latency = step.latency;
            switch (step.call)
            {
            case Call::Setup:
                adapter->setupProcessing(setup);
                break;
            case Call::Activate:
                adapter->setActive(1);
                break;
            case Call::Deactivate:
                adapter->setActive(0);
                break;
            case Call::Start:
                adapter->setProcessing(1);
                break;
            case Call::Stop:
                adapter->setProcessing(0);
                break;
            case Call::ReadLatency:
                EXPECT_EQ(int(adapter->getLatencySamples()), step.latency);
                break;
            }
            EXPECT_EQ(Restarts(handler.calls), step.restarts) << "after step " << i;
        }
        adapter->setProcessing(0);
        adapter->setActive(0);
        adapter->setComponentHandler(nullptr);
        adapter->terminate();
        adapter->release();
    }
}

// The built product, set up and played as a host does, never asks for a
// latency restart: its latency is 0 throughout.
TEST_F(NVST3LatencyRestartTest, BuiltProductAsksNoRestart)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    NTestHostVST3 host;
    std::string error;
    ASSERT_TRUE(host.Load(ZN_PLUGIN_BUNDLE_LIBRARY, error)) << error;
    ASSERT_TRUE(host.Start(48000.0, 2, 512, false, error)) << error;
    std::vector<float> l(512, 0.25f), r(512, -0.25f);
    float* io[2] = {l.data(), r.data()};
    NTestHostTransport transport;
    transport.rate = 48000.0;
    for (int block = 0; block < 8; ++block)
        host.Process(io, io, 512, transport);
    host.Stop();
    for (std::string const& call : host.calls)
        EXPECT_EQ(call.find("restartComponent"), std::string::npos) << call;
    host.Close();
}
