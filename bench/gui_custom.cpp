// The product editor: headless frame times of the editor tests' definition (135 knobs, 117
// texts, a 1920-pixel background with its half-size variant) at DPI factors 1 and 2, the
// first frame of a fresh editor and the steady frame of an open one, and one knob drag step
// from the pointer event to the repaint. Run with ZN_SOURCE_DIR set to the checkout.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "bench/support/NBenchEditor.h"
#include "base/core/NBaseGlobals.h"
#include "base/events/NEventProcessor.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "graphics/NBitmapRepository.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "gui/custom/NCustomEditor.h"
#include "gui/custom/NCustomEditorStart.h"
#include "gui/windows/NHeadlessBackend.h"
#include "library/NLibraryWindowLayer.h"
#include "library/NStartLibrary.h"
#include "modules/registry/NModules.h"
#include "platform/layers/appkit/ZnNativeEvent.h"
#include "platform/layers/appkit/ZnRunLoop.h"
#include "platform/layers/carbon/ZnTimerQueue.h"
#include "plugin/product/NCustomPlugin.h"
#include "testhost/NTestHost.h"
#include "testhost/NTestHostScreenshot.h"

namespace
{
namespace ak = zn::appkit;

void RegisterSkin(char const* file)
{
    NBitmapRepository& repository = NGetBitmapRepository();
    NStringT<60> const key(file);
    if (repository.Get(key) != nullptr)
        return;
    auto entry = std::make_unique<NBitmapOnDemand>();
    std::string const path = benchproduct::SourceDir() + "/tests/gui/custom/data/" + file + ".png";
    entry->Preload(NStringT<60>(NStringT<60>::Format("{0}").arg(NStringT<60>(path.c_str()))), NColorizationSettings(),
                   0);
    repository.Add(key, entry.release());
}

// Due timers, queued events and the display cycle, as a host's main loop pass runs them.
void Pass()
{
    for (int i = 0; i < 1000; ++i)
    {
        int const ran = ZnTimerQueuePump();
        if (!ak::ZnRunLoopPoll(ran > 0) && ran == 0)
            return;
    }
}

// One heartbeat later.
void Heartbeat()
{
    ak::ZnRunLoopAdvanceVirtualClock(25);
    Pass();
}

// The test definition's product with its editor open headless at a DPI factor.
struct OpenEditor : benchproduct::OpenEditor
{
    explicit OpenEditor(double dpi)
        : benchproduct::OpenEditor(
              dpi,
              "<Zentravesettings><Plugins><Plugin X=\"0\" Y=\"0\" Name=\"Delay\" FullName=\"Delay 1\"/>"
              "<Plugin X=\"0\" Y=\"1\" Name=\"Limiter\" FullName=\"Limiter 1\"/></Plugins>"
              "</Zentravesettings>",
              benchproduct::ReadText(benchproduct::SourceDir() + "/tests/gui/custom/data/editor-test-definition.xml"),
              [] {
                  for (char const* s : {"frame_bg_big", "frame_bg_big2", "frame_knob_strip"})
                      RegisterSkin(s);
              })
    {
    }
};

void BM_EditorFirstFrame(benchmark::State& state)
{
    benchproduct::FirstFrame<OpenEditor>(state);
}
BENCHMARK(BM_EditorFirstFrame)->Arg(1)->Arg(2)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_EditorSteadyFrame(benchmark::State& state)
{
    benchproduct::SteadyFrame<OpenEditor>(state);
}
BENCHMARK(BM_EditorSteadyFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_EditorKnobDragStep(benchmark::State& state)
{
    OpenEditor editor(double(state.range(0)));
    if (!editor.ok)
    {
        state.SkipWithError("the editor did not open");
        return;
    }
    editor.Paint();
    NControl& window = *editor.product->editor;
    NLibraryWindowLayer& layer = NLibraryWindowLayer::Get();
    double const dpi = layer.GetDPIFactor(window);
    int const heightPixels = editor.picture.GetHeight();
    // The first knob's centre: (40 + 24, 40 + 24) background pixels, half of them at factor 1.
    double const s = window.size.x / 1920.0;
    int const x = int(64 * s * dpi);
    int y = int(64 * s * dpi);
    auto push = [&](ak::ZnEventKind kind, int held) {
        ak::ZnNativeEvent n;
        n.kind = kind;
        n.view = layer.GetSystemViewHandle(window);
        NTestHostPixelToPoint(x, y, heightPixels, dpi, n.x, n.y);
        n.clickCount = kind == ak::ZnEventKind::kLeftDown ? 1 : 0;
        n.heldButtons = int8_t(held);
        ak::ZnMainEventQueue().Push(n);
    };
    push(ak::ZnEventKind::kLeftDown, 1);
    Heartbeat();
    int step = 0;
    for (auto _ : state)
    {
        // Up and down by a pixel, so the value stays in range.
        y += (step++ & 1) != 0 ? 1 : -1;
        push(ak::ZnEventKind::kLeftDragged, 1);
        Heartbeat();
        editor.Paint();
    }
    push(ak::ZnEventKind::kLeftUp, 0);
    Heartbeat();
}
BENCHMARK(BM_EditorKnobDragStep)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
} // namespace
