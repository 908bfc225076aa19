// A knob registered as the editor of a module's mix parameter, with the module rendered
// through the test host's engine in-process: dragging the knob moves the parameter and
// the audio; the host's automation repaints the knob at the next heartbeat.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NKnob.h"
#include "modules/rotary/NRotaryPlugin.h"
#include "plugin/core/NPluginGlobalSwitches.h"
#include "system/timers/NTimer.h"
#include "testhost/NTestHost.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NDirectModule.h"

namespace
{
using E = NSystemEventParams;

class CountingKnob : public NKnob
{
public:
    using NKnob::Invalidate;
    using NKnob::NKnob;
    void Invalidate(NRectT<int> const& r) override
    {
        ++invalidations;
        NKnob::Invalidate(r);
    }
    int invalidations = 0;
};

// A rotary module behind the test host; its "Dry/Wet" is the mix of the dry and the
// rotated signal.
struct ModuleRig
{
    ModuleRig()
        : sleepWas(NPluginGlobalSwitches::PluginSleepOnSilence.exchange(false)),
          host(std::make_unique<NTestHost>(NTestHostCreatePlugin("Rotary")))
    {
        module = dynamic_cast<NRotaryPlugin*>(host->plugin);
        host->SetSampleRate(48000.0);
        host->SetChannels(2, 2);
        host->Setup(false);
    }
    ~ModuleRig() { NPluginGlobalSwitches::PluginSleepOnSilence = sleepWas; }
    zntest::Planar Run(zntest::Planar const& input)
    {
        return zntest::RenderBlocks(input, {256}, 4, [this](float** in, float** out, int n) {
            host->ProcessAudio(in, out, n);
            NEventProcessor::Global.ExecuteEvents();
        });
    }
    int IndexOf(NParameter& p) const
    {
        for (int i = 0; i < host->plugin->GetParameterCount(); ++i)
            if (host->plugin->GetParameter(i) == &p)
                return i;
        return -1;
    }

    bool sleepWas;
    std::unique_ptr<NTestHost> host;
    NRotaryPlugin* module = nullptr;
};

double MaxDifference(zntest::Planar const& a, zntest::Planar const& b)
{
    double d = 0.0;
    for (size_t c = 0; c < a.size(); ++c)
        for (size_t i = 0; i < a[c].size(); ++i)
            d = std::max(d, double(std::fabs(a[c][i] - b[c][i])));
    return d;
}

// A 200 x 100 window of the window module with the knob at (10, 10), 120 x 40.
class KnobParameterTest : public NPluginTest
{
protected:
    void SetUp() override
    {
        NPluginTest::SetUp();
        window = new NControl(*module.desktop, NStringT<60>("w"));
        system.MakeWindow(*window, NVector2DT<int>(200, 100));
        system.Get(*window).visible = true;
        window->hitRect = NRectT<int>(0, 0, 199, 99);
        window->clickRect = window->hitRect;
        window->SetA(NControl::kFirstInitialized, true);
        windows.windows.Add(window);
        knob = new CountingKnob(*window, "mix", rig.module->dryWet.GetValue(), 0);
        knob->position = NVector2DT<int>(10, 10);
        knob->size = NVector2DT<int>(120, 40);
        knob->originInWindow = knob->position;
        knob->hitRect = NRectT<int>(0, 0, 119, 39);
        knob->clickRect = knob->hitRect;
        rig.module->dryWet.RegisterEditor(*knob);
    }
    void TearDown() override
    {
        windows.NotifyDestroyControl(*window);
        delete window;
        NPluginTest::TearDown();
    }
    int Mouse(int type, int x, int y)
    {
        NSystemEventParams e;
        e.control = window;
        e.type = type;
        e.x = x;
        e.y = y;
        return window->EventDispatcher(e);
    }

    ModuleRig rig;
    guitest::ScriptedWindowSystem system;
    NWindows windows{&system};
    NWindowsModule module;
    NControl* window = nullptr;
    CountingKnob* knob = nullptr;
};
} // namespace

TEST_F(KnobParameterTest, DraggingTheKnobMovesTheParameterAndTheRenderedAudio)
{
    NParameter& mix = rig.module->dryWet;
    ASSERT_NEAR(mix.GetParameterEdited(), 1.0, 1e-12);
    zntest::Planar const input = zntest::PlanarNoise(2, 4096, 7);
    ModuleRig untouched;
    zntest::Planar const before = untouched.Run(input);

    // Down 30 pixels on the knob (left of its text area), one pixel a move: the pointer
    // is put back at the press point after each.
    Mouse(E::kLeftDown, 20, 30);
    for (int i = 0; i < 30; ++i)
        Mouse(E::kMouseMove, 20, 31);
    Mouse(E::kLeftUp, 20, 31);
    NEventProcessor::Global.ExecuteEvents();
    double const dragged = mix.GetParameterEdited();
    // A continuous value: 4 units a pixel, 4 times coarse, 1/4000 of the range a unit.
    EXPECT_NEAR(dragged, 1.0 - 30 * 16 / 4000.0, 1e-9);

    // The same mix set directly on a fresh module gives the same audio.
    ModuleRig reference;
    reference.module->dryWet.SetParameterEdited(dragged);
    reference.module->dryWet.SetParameterProcessing(dragged);
    zntest::Planar const expected = reference.Run(input);
    zntest::Planar const after = rig.Run(input);
    EXPECT_NEAR(mix.GetParameterProcessing(), dragged, 1e-12) << "the audio side took the edit";
    EXPECT_LT(MaxDifference(after, expected), 1e-6);
    EXPECT_GT(MaxDifference(after, before), 1e-3) << "the mix changes what is heard";
}

TEST_F(KnobParameterTest, HostAutomationRepaintsTheKnobAtTheNextHeartbeat)
{
    NParameter& mix = rig.module->dryWet;
    int const index = rig.IndexOf(mix);
    ASSERT_GE(index, 0);
    windows.OnTimer();
    system.invalidated.clear();
    int const before = knob->invalidations;

    rig.host->ProcessHostAutomation(0, index, 0.25);
    EXPECT_NEAR(mix.GetParameterEdited(), 0.25, 1e-12);
    EXPECT_EQ(knob->invalidations, before) << "nothing is painted from the host's call";
    EXPECT_TRUE(system.invalidated.empty());

    windows.OnTimer();
    EXPECT_GT(knob->invalidations, before);
    ASSERT_FALSE(system.invalidated.empty()) << "the heartbeat hands the knob's rectangle on";
    NRectT<int> const r = system.invalidated.back();
    EXPECT_LE(r.left, 10);
    EXPECT_LE(r.top, 10);
    EXPECT_GE(r.right, 129);
    EXPECT_GE(r.bottom, 49);
    EXPECT_NEAR(knob->GetValue()->GetRatio(), 0.25, 1e-12) << "the knob shows the automated value";
}
