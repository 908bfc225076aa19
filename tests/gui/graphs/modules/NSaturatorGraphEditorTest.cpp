// The saturator's graph editor over the real module: the curve follows the module's Mode and
// Threshold at the next paint, the line indicator stands at 0.8 x the block's peak + 0.2 x
// the previous level, the editor timer repaints the indicator, audio blocks and paints run
// side by side (the values used to cross threads as plain variables; run under TSan), and
// the editor's picture against the golden.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='NSaturatorGraphModule.*Golden*'
// which rewrites tests/gui/graphs/modules/pictures/saturator_curve.png; look at it before committing.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "base/events/NEventProcessor.h"
#include "graphics/NBitmap.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/modules/NSaturatorGraphEditor.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "modules/dynamics/NSaturatorPlugin.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/graphs/NGraphPaintRig.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// The full saturator, set up for stereo at 48 kHz, with the product's editor present (the
// module measures the indicator's level only then).
struct Module
{
    Module()
    {
        NPluginCreateParams params{NStringT<60>("Zentrave"), NStringT<60>()};
        plugin = std::make_unique<NSaturatorPlugin>(params);
        plugin->InitializePlugin();
        zntest::PrepareDirect(*plugin, 2, 48000.0, 512);
        plugin->Setup();
        root.SetA(NControl::kDesktop, true);
        plugin->editor = &root;
    }
    ~Module() { plugin->editor = nullptr; }
    // One block of a constant level on both channels.
    void Block(float level, int n = 256)
    {
        zntest::Planar in(2, std::vector<float>(size_t(n), level));
        zntest::RenderBlocks(in, {n}, 2,
                             [this](float** i, float** o, int frames) { plugin->Full_Process(i, o, frames, midi); });
    }
    NControl root;
    std::unique_ptr<NSaturatorPlugin> plugin;
    NMIDIState midi;
};

struct CountingDisplay : NSaturationCurveSource::Display
{
    virtual ~CountingDisplay() = default;
    void RepaintIndicator() override { ++repaints; }
    int repaints = 0;
};

TEST(NSaturatorGraphModule, IndicatorIsTheSmoothedBlockPeak)
{
    Module m;
    ASSERT_TRUE(m.plugin->graphEnabled);
    double const g = std::pow(10.0, *m.plugin->gain.processing / 20.0);
    double expected = 0.0;
    for (float peak : {0.5f, 0.25f, 0.8f, 0.0f})
    {
        SCOPED_TRACE(peak);
        m.Block(peak);
        expected = 0.8 * double(peak) * g + 0.2 * expected;
        EXPECT_NEAR(m.plugin->GetCurveInputLevel(), expected, 1e-9);
    }
    // Without the product's editor nothing is measured.
    m.plugin->editor = nullptr;
    double const held = m.plugin->GetCurveInputLevel();
    m.Block(0.9f);
    EXPECT_EQ(m.plugin->GetCurveInputLevel(), held);
}

// A change of Mode or Threshold reaches the graph at its next paint.
TEST(NSaturatorGraphModule, ModeAndThresholdShowAtTheNextPaint)
{
    Module m;
    grapheditortest::Rig rig;
    NSaturatorGraphEditor built(rig.root, NStringT<60>("Saturator"), *m.plugin);
    built.editor->FieldRect = NRectT<int>(0, 0, 200, 100);
    built.graph.Zoomed(*built.editor);
    grapheditortest::Canvas canvas(201, 101);
    for (int mode : {4, 0, 6})
    {
        SCOPED_TRACE(mode);
        zntest::SetIndex(m.plugin->mode, mode);
        zntest::SetValue(*m.plugin, m.plugin->threshold, 0.5);
        m.Block(0.1f);
        EXPECT_EQ(m.plugin->GetCurveMode(), mode);
        EXPECT_DOUBLE_EQ(m.plugin->GetCurveThreshold(), 0.25);
        EXPECT_NE(built.graph.saturation.mode, mode) << "not before the paint";
        built.graph.Paint(*built.editor, canvas.drawer);
        EXPECT_EQ(built.graph.saturation.mode, mode);
        EXPECT_FLOAT_EQ(built.graph.saturation.threshold, 0.25f);
        // Below the threshold the plot is the straight line of the normalised curve.
        NSaturation reference;
        reference.Initialize(mode, 0.25, 1, 0);
        NSaturationState state;
        EXPECT_NEAR(built.graph.GetValue(0.2), double(reference.ProcessSample(state, 0.2f)), 1e-7);
        EXPECT_NEAR(built.graph.GetValue(0.2) / 0.2, built.graph.GetValue(0.1) / 0.1, 1e-6);
    }
}

// The editor timer repaints the indicator through the display while one is attached.
TEST(NSaturatorGraphModule, EditorTimerRepaintsTheIndicator)
{
    Module m;
    CountingDisplay display;
    m.plugin->ProcessUpdate();
    m.plugin->SetCurveDisplay(&display);
    m.plugin->ProcessUpdate();
    m.plugin->ProcessUpdate();
    EXPECT_EQ(display.repaints, 2);
    m.plugin->SetCurveDisplay(nullptr);
    m.plugin->ProcessUpdate();
    EXPECT_EQ(display.repaints, 2);
    // Through the builder: the editor takes the repaint.
    grapheditortest::Rig rig;
    {
        NSaturatorGraphEditor built(rig.root, NStringT<60>("Saturator"), *m.plugin);
        m.plugin->ProcessUpdate();
    }
    m.plugin->ProcessUpdate();
}

// Audio blocks on one thread with Mode, Threshold and level changing, paints of the curve and
// the indicator on this one. The values used to be plain variables; TSan reports any race.
TEST(NSaturatorGraphModule, BlocksAndPaintsRunSideBySide)
{
    Module m;
    grapheditortest::Rig rig;
    NSaturatorGraphEditor built(rig.root, NStringT<60>("Saturator"), *m.plugin);
    built.editor->FieldRect = NRectT<int>(0, 0, 200, 100);
    built.graph.Zoomed(*built.editor);
    built.indicator.Zoomed(*built.editor);
    grapheditortest::Canvas canvas(201, 101);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        int i = 0;
        while (!stop.load())
        {
            // The module's any-change request, as a host's parameter change would raise it.
            *m.plugin->mode.value.value = i % 9;
            m.plugin->SetParametersChanged();
            m.Block(float(i % 7) / 7.0f, 64);
            blocks.fetch_add(1);
            ++i;
        }
    });
    int paints = 0;
    while (paints < 200 || blocks.load() < 200)
    {
        built.graph.Paint(*built.editor, canvas.drawer);
        built.indicator.Paint(*built.editor, canvas.drawer);
        ++paints;
    }
    stop.store(true);
    audio.join();
    EXPECT_GE(built.indicator.indicatorPosition, 0.0);
    EXPECT_LE(built.indicator.indicatorPosition, 1.0);
}

// The builder's editor in a window of the built-in style: Clip 2 with Threshold 0.5 (level
// 0.25) and the indicator after blocks at 0.5, against the golden picture; and, independently
// of the golden, the indicator's column in the picture.
TEST(NSaturatorGraphModule, EditorPictureEqualsTheGolden)
{
    NInstallBuiltInStylePackage();
    NRegisterContentPainter();
    Module m;
    zntest::SetIndex(m.plugin->mode, int(NSaturationMode::Clip2));
    zntest::SetValue(*m.plugin, m.plugin->threshold, 0.5);
    for (int i = 0; i < 8; ++i)
        m.Block(0.5f);
    double const level = m.plugin->GetCurveInputLevel();
    std::string picture;
    NRectT<int> field;
    tooltest::TempFolder folder("zn_saturator_curve");
    {
        guitest::ScriptedWindowManager wm(true);
        auto module = std::make_unique<NWindowsModule>();
        auto window = std::make_unique<NControl>(*module->desktop, NStringT<60>("SaturatorCurve"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Saturator"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        window->SetConstantSize(NVector2DT<int>(360, 300));
        {
            NSaturatorGraphEditor built(*window, NStringT<60>("Editor"), *m.plugin);
            window->SetClientLayout(built.editor);
            window->Show();
            window->Invalidate();
            window->Update();
            picture = folder.File("saturator_curve.png");
            NWindowSystemCocoa::Find(*window)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
            field = built.editor->FieldRect;
            window->SetClientLayout(nullptr);
        }
        window->Hide();
        window.reset();
        NEventProcessor::Global.ExecuteEvents();
    }
    tooltest::ToolResult const check = tooltest::CheckGoldenPicture(picture, zntest::SourceDir() + "/tests/gui/graphs/modules/pictures/saturator_curve.png");
    EXPECT_EQ(check.status, 0) << check.output;
    ASSERT_GT(field.right - field.left, 100);
    ASSERT_GT(field.bottom - field.top, 100);
    // Near the top, above the curve, only the indicator's column stands out of the ground.
    tooltest::ToolResult const look =
        tooltest::RunPython(R"(import sys
import numpy as np
from PIL import Image
img = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(int)
left, top, right, bottom = [int(v) for v in sys.argv[2:6]]
level = float(sys.argv[6])
x = int(left + level * (right - left))
rows = slice(top + 2, top + (bottom - top) // 12)
marked = [c for c in range(left + 2, right - 1) if (np.abs(img[rows, c] - img[rows, c - 1]).sum(axis=1) > 6).all()]
if not marked or min(abs(c - x) for c in marked) > 1 or max(abs(c - x) for c in marked) > 2:
    print('indicator columns', marked, 'want', x); sys.exit(1)
print('ok')
)",
                            {picture, std::to_string(field.left), std::to_string(field.top),
                             std::to_string(field.right), std::to_string(field.bottom), std::to_string(level)});
    EXPECT_EQ(look.status, 0) << look.output;
    EXPECT_NEAR(level, 0.5 * (1.0 - std::pow(0.2, 8)), 1e-9);
}
} // namespace
