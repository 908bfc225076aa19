// The oscillator editor: a paint of its viewer at 400 x 170 (render of the edited shape,
// the read-out and the drawing) beside a fill of the same bitmap; opening the editor in a
// window (control build, layout and first paint) in Normal and in Harmonics mode, beside
// opening the same window empty.
#include <benchmark/benchmark.h>

#include "bench/gui_builtin_style_fixture.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/graphs/oscillators/NOscillatorEditor.h"
#include "gui/graphs/oscillators/NOscillatorViewer.h"

namespace
{
constexpr int kWidth = 400, kHeight = 170;

void BM_ViewerPaint400x170(benchmark::State& state)
{
    static bool const ready = benchstyle::PrepareProductStyle();
    (void)ready;
    benchstyle::Desk desk;
    NOscillator oscillator;
    oscillator.edited.Shape = 7.5;
    oscillator.edited.StepDepth = 0.3;
    auto* const viewer = new NOscillatorViewer(desk.app, NStringT<60>("Viewer"), oscillator);
    viewer->clientRect = NRectT<int>(0, 0, kWidth - 1, kHeight - 1);
    viewer->phase = &oscillator.edited.Phase;
    NBitmap picture(NVector2DT<int>(kWidth, kHeight));
    bool const paint = state.range(0) != 0;
    for (auto _ : state)
    {
        picture.Fill(NColor(0, 0, 0, 255));
        if (paint)
        {
            NDrawerUsingStyle<NDrawerToNBitmap> drawer(viewer, desk.app.GetWindowStyle(), &picture);
            viewer->Paint(drawer);
        }
        benchmark::DoNotOptimize(picture.Pixel(kWidth / 2, kHeight / 2));
    }
    state.SetLabel(paint ? "fill and viewer paint" : "fill only");
    delete viewer;
}

// Mode 0 Normal, 1 Harmonics; -1 the window without an editor.
void BM_OpenEditor(benchmark::State& state)
{
    static bool const ready = benchstyle::PrepareProductStyle();
    (void)ready;
    benchstyle::Desk desk;
    int const mode = int(state.range(0));
    for (auto _ : state)
    {
        auto* const window = new NControl(*desk.module.desktop, NStringT<60>("OscillatorWindow"));
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Oscillator"), 0, NVector2DT<int>(20, 20), NVector2DT<int>(1, 1), 0);
        if (mode >= 0)
        {
            auto* const editor = new NOscillatorEditor(*window, NStringT<60>("Osc"));
            editor->oscillator->mode = mode;
            editor->oscillator->InitializeByEdited();
            editor->oscillator->Initialize();
            window->SetClientLayout(editor);
        }
        window->Show();
        window->AcceptResize(NVector2DT<int>(560, 420));
        window->Invalidate();
        window->Update();
        benchmark::DoNotOptimize(window->size.x);
        window->Hide();
        delete window;
    }
    state.SetLabel(mode < 0 ? "empty window" : mode == 0 ? "Normal" : "Harmonics");
}
} // namespace

BENCHMARK(BM_ViewerPaint400x170)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenEditor)->Arg(-1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
