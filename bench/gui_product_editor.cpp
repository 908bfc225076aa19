// The product's own editor (resources/definition.xml over the default graph: 135 macro
// controls on knobs, switches, sliders and a pad, 117 texts, unit displays and the command
// buttons on the 1920 x 1080 background): headless frame times at DPI factors 1 and 2, the
// first frame of a fresh editor and the steady frame of an open one. Run with ZN_SOURCE_DIR
// set to the checkout.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/core/NBaseGlobals.h"
#include "base/events/NEventProcessor.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "gui/custom/NCustomEditor.h"
#include "gui/custom/NCustomEditorStart.h"
#include "gui/windows/NHeadlessBackend.h"
#include "hosts/test/NTestHost.h"
#include "hosts/test/NTestHostScreenshot.h"
#include "library/NLibraryWindowLayer.h"
#include "library/NStartLibrary.h"
#include "modules/registry/NModules.h"
#include "platform/layers/appkit/ZnNativeEvent.h"
#include "platform/layers/appkit/ZnRunLoop.h"
#include "plugin/product/NCustomPlugin.h"

// The compiled-in style package of the tests, built into this program (bench/gui.cmake).
void NInstallBuiltInStylePackage();

namespace
{
namespace ak = zn::appkit;

std::string SourceDir()
{
    char const* dir = std::getenv("ZN_SOURCE_DIR");
    return dir != nullptr ? dir : ".";
}

std::string ReadText(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

NXmlItem ItemFromText(std::string const& text)
{
    NXmlItem item;
    NMemoryStream in;
    in.Attach(const_cast<char*>(text.data()), (long long)text.size());
    item.Load(in);
    return item;
}

// The product with its own editor open headless at a DPI factor.
class OpenEditor
{
public:
    explicit OpenEditor(double dpi)
    {
        NGlobalsInitialized.store(1);
        NHeadlessBackend::Get().Reset();
        NHeadlessBackend::Get().screens = {NHeadlessScreen::Make(NPointFrame{0, 0, 2560, 1600}, dpi, 0.0)};
        NInstallBuiltInStylePackage();
        NLibraryWindowLayer::Get().SetDisplayUse(NLibraryWindowLayer::DisplayUse::kHeadless);
        NStartLibrary();
        NRegisterCustomEditorStart();
        NPluginWindowLayer::Register(&NLibraryWindowLayer::Get());
        NRegisterModules();
        graph = ItemFromText(ReadText(SourceDir() + "/resources/default-graph.xml"));
        NCustomPlugin::Documents documents;
        documents.graph = &graph;
        NPluginCreateParams params("Zentrave", NStringT<60>());
        product = new NCustomPlugin(params, &documents);
        host = std::make_unique<NTestHost>(product);
        ak::ZnRunLoopUseVirtualClock(true, 0);
        if (!host->initialized || !product->CreatePluginWindow() || product->editor == nullptr)
            return;
        product->CreatePluginSystemWindow(false);
        product->SetPluginWindowDisplayed(1);
        product->ActualisePluginWindowSize(true);
        NLibraryWindowLayer::Get().Show(*product->editor);
        ok = true;
    }
    ~OpenEditor()
    {
        if (product->editor != nullptr)
        {
            product->SetPluginWindowDisplayed(0);
            product->DestroyPluginWindow();
        }
        NEventProcessor::Global.ExecuteEvents();
        ak::ZnMainEventQueue().Clear();
        host.reset();
        ak::ZnRunLoopUseVirtualClock(false);
        NLibraryWindowLayer::Get().Shutdown();
        NPluginWindowLayer::Register(nullptr);
        NHeadlessBackend::Get().Reset();
    }
    // Paints what is pending into the back buffer.
    bool Paint()
    {
        NWindowSystem* const system = NWindowManager::System();
        return system != nullptr && system->GetScreenshot(*product->editor, picture);
    }

    NXmlItem graph;
    NCustomPlugin* product = nullptr;
    std::unique_ptr<NTestHost> host;
    NBitmap picture;
    bool ok = false;
};

double Dpi(benchmark::State const& state)
{
    return double(state.range(0));
}

void BM_ProductEditorFirstFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            auto editor = std::make_unique<OpenEditor>(Dpi(state));
            if (!editor->ok)
            {
                state.SkipWithError("the editor did not open");
                break;
            }
            state.ResumeTiming();
            editor->Paint();
            state.PauseTiming();
            state.counters["controls"] =
                double(static_cast<NAudioPlugin::NCustomEditor*>(editor->product->editor)->placements.size());
            state.counters["width"] = editor->picture.GetWidth();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProductEditorFirstFrame)->Arg(1)->Arg(2)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ProductEditorSteadyFrame(benchmark::State& state)
{
    OpenEditor editor(Dpi(state));
    if (!editor.ok)
    {
        state.SkipWithError("the editor did not open");
        return;
    }
    editor.Paint();
    for (auto _ : state)
    {
        editor.product->editor->Invalidate();
        editor.Paint();
    }
    state.counters["width"] = editor.picture.GetWidth();
}
BENCHMARK(BM_ProductEditorSteadyFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
