#pragma once

// What the meters' end-to-end and Xvfb tests share: the sox burst, a window holding a meter
// container's GUI as the builder makes it (over whatever window system runs), and the
// limiter fed the burst through the test host's engine up to the block the pictures show.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audio/NMeters.h"
#include "base/core/NLockerT.h"
#include "base/events/NEventProcessor.h"
#include "gui/analysis/NMetersEditor.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NLayout.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "modules/dynamics/NLimiterPlugin.h"
#include "testhost/NTestHost.h"
#include "testhost/NTestHostAudioFile.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NToolTestSupport.h"

namespace meterse2e
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// Meters are off in the product; these tests switch them on for the modules they create.
struct MetersOn
{
    MetersOn() { NAudioPlugin::NAudioPlugin_Meters = true; }
    ~MetersOn() { NAudioPlugin::NAudioPlugin_Meters = false; }
};

inline NTestHostAudio ReadWav(std::string const& path)
{
    NTestHostAudio a;
    std::string error;
    EXPECT_TRUE(NTestHostReadAudio(path, a, error)) << error;
    return a;
}

// The first frames of a file, whole blocks only: a picture "at block n".
inline NTestHostAudio FirstBlocks(NTestHostAudio const& a, int blocks)
{
    NTestHostAudio b = a;
    for (auto& ch : b.channels)
        ch.resize(std::min(ch.size(), size_t(blocks) * size_t(kBlock)));
    return b;
}

// A headless window of the base style holding the container's GUI as the builder makes it.
struct MetersWindow
{
    MetersWindow(int width, int height)
    {
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        module->InitNWindows(nullptr, nullptr, nullptr);
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("Meters"));
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Meters"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(width, height),
                           0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        row = new NLayoutHorizontal(*window);
    }
    ~MetersWindow()
    {
        window->Hide();
        window.reset();
        module->CloseNWindows();
        NEventProcessor::Global.ExecuteEvents();
    }
    MetersWindow(MetersWindow const&) = delete;
    MetersWindow& operator=(MetersWindow const&) = delete;

    void Build(NMeters& meters, NMetersViewEntry const* views, int count)
    {
        container = &meters;
        top = NBuildMetersGUI(*window, meters, views, count);
        row->Add(*top);
        window->Show();
    }
    // The time buffers take the editor's width when it paints and lose it at every set-up:
    // after the owner's set-up the editor paints once, as an open one does, then the panel.
    void PaintBothOnce()
    {
        Paint(1);
        Paint(0);
    }
    // The container's GUI step and a paint, in the display mode given.
    NBitmap& Paint(uint8_t shownMode)
    {
        {
            // As the mode control writes it: under the lock the feed only tries.
            NLockerT<0> const locked(container->lock, true, 1);
            *container->displayMode = shownMode;
        }
        container->UpdateMode();
        container->Update();
        window->Invalidate();
        window->Update();
        return NWindowSystemCocoa::Find(*window)->view->surface;
    }
    // Before the owner goes: the container's GUI references these controls.
    void Close()
    {
        window->Hide();
        delete top;
        top = nullptr;
    }

    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    NLayout* row = nullptr;
    NControl* top = nullptr;
    NMeters* container = nullptr;
};

// sox's burst: a quarter second of silence, a quarter of 1 kHz and half a second of silence.
inline std::string Burst(tooltest::TempFolder& folder, int channels, double gainDb)
{
    std::string const path = folder.File("burst.wav");
    tooltest::RunTool({"sox",
                       "-R",
                       "-n",
                       "-r",
                       "48000",
                       "-c",
                       std::to_string(channels),
                       "-b",
                       "32",
                       "-e",
                       "floating-point",
                       path,
                       "synth",
                       "0.25",
                       "sine",
                       "1000",
                       "pad",
                       "0.25",
                       "0.5",
                       "gain",
                       std::to_string(gainDb)});
    return path;
}

// The block the pictures show: just after the burst's end, its decay on the meters.
constexpr int kShownBlock = 52;

// The limiter (threshold at -12 dB) with its meters' GUI built in the window, fed the burst
// (-6 dB) in blocks of 512 through the test host's engine up to the shown block; the time
// graph is fed while the panel shows, and the editor paints once after the set-up.
struct LimiterFed
{
    LimiterFed(MetersWindow& w, std::string const& burstPath) : m("Limiter"), p(*static_cast<NLimiterPlugin*>(m.plugin))
    {
        NMetersViewEntry const views[1] = {{&p.GainReductionView, NStringT<60>("Gain Reduction"),
                                            NStringT<60>("Gain Reduction"), NColor(200, 100, 50, 255)}};
        w.Build(p.Meters2, views, 1);
        p.Meters2.ProcessHiddenGraphs = true;
        NTestHostOptions options;
        options.blocks = {kBlock};
        options.progress = [&](long long done, long long) {
            if (done == kBlock)
                w.PaintBothOnce();
        };
        NTestHostAudio rendered;
        std::string error;
        EXPECT_TRUE(m.host.Render(FirstBlocks(ReadWav(burstPath), kShownBlock),
                                  zntest::ModuleScript("0 text threshold1 -12\n"), options, rendered, error))
            << error;
    }
    zntest::ModuleHost m;
    NLimiterPlugin& p;
};
} // namespace meterse2e
