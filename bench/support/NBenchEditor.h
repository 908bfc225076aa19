#pragma once

// A product with its custom editor open on the headless window system at a DPI factor, for
// the editor benchmarks: the library started as a host starts it, the product made from the
// given documents, the editor shown and painted on demand. Run with ZN_SOURCE_DIR set to the
// checkout.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <functional>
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
#include "library/NLibraryWindowLayer.h"
#include "library/NStartLibrary.h"
#include "modules/registry/NModules.h"
#include "platform/layers/appkit/ZnNativeEvent.h"
#include "platform/layers/appkit/ZnRunLoop.h"
#include "plugin/product/NCustomPlugin.h"
#include "testhost/NTestHost.h"

// The compiled-in style package of the tests, built into the benchmark program.
void NInstallBuiltInStylePackage();

namespace benchproduct
{
inline std::string SourceDir()
{
    char const* dir = std::getenv("ZN_SOURCE_DIR");
    return dir != nullptr ? dir : ".";
}

inline std::string ReadText(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline NXmlItem ItemFromText(std::string const& text)
{
    NXmlItem item;
    NMemoryStream in;
    in.Attach(const_cast<char*>(text.data()), (long long)text.size());
    item.Load(in);
    return item;
}

class OpenEditor
{
public:
    // Without a definition the product's own; beforeProduct runs once the library is
    // started (skins a definition names, for one).
    OpenEditor(double dpi, std::string const& graphText, std::string const& definitionText = std::string(),
               std::function<void()> const& beforeProduct = nullptr)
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
        if (beforeProduct)
            beforeProduct();
        graph = ItemFromText(graphText);
        NCustomPlugin::Documents documents;
        documents.graph = &graph;
        if (!definitionText.empty())
        {
            definition = ItemFromText(definitionText);
            documents.definition = &definition;
        }
        NPluginCreateParams params("Zentrave", NStringT<60>());
        product = new NCustomPlugin(params, &documents);
        host = std::make_unique<NTestHost>(product);
        zn::appkit::ZnRunLoopUseVirtualClock(true, 0);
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
        zn::appkit::ZnMainEventQueue().Clear();
        host.reset();
        zn::appkit::ZnRunLoopUseVirtualClock(false);
        NLibraryWindowLayer::Get().Shutdown();
        NPluginWindowLayer::Register(nullptr);
        NHeadlessBackend::Get().Reset();
    }
    OpenEditor(OpenEditor const&) = delete;
    OpenEditor& operator=(OpenEditor const&) = delete;

    // Paints what is pending into the back buffer.
    bool Paint()
    {
        NWindowSystem* const system = NWindowManager::System();
        return system != nullptr && system->GetScreenshot(*product->editor, picture);
    }

    NXmlItem definition;
    NXmlItem graph;
    NCustomPlugin* product = nullptr;
    std::unique_ptr<NTestHost> host;
    NBitmap picture;
    bool ok = false;
};
// The first frame of a fresh editor at the DPI factor of the benchmark's argument; the
// editor is built outside the timing.
template <class Editor>
void FirstFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            auto editor = std::make_unique<Editor>(double(state.range(0)));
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

// A whole repaint of an open editor.
template <class Editor>
void SteadyFrame(benchmark::State& state)
{
    Editor editor(double(state.range(0)));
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
} // namespace benchproduct
