/*
 * Builds a complete oscillator editor window that a test can show, edit and repaint without a real
 * screen. Desk first redirects the home and configuration folders to a temporary folder, then
 * creates module, style and window, and finally lets the layout loader fill the window from an XML
 * document. The constructor leaves the window unshown at 1 by 1, so ShowAt must run before
 * anything reads pixels or layout. Painted pictures end up in the surface of the window's scripted
 * view, where SavePicture and the tests read them.
 */
#pragma once

// What the oscillator editor tests share: a window of the textured style on the headless
// backend holding one editor built by the layout loader from "signalgeneratoreditor".

#include <filesystem>
#include <memory>
#include <string>

#include "base/events/NEventProcessor.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/graphs/oscillators/NOscillatorEditor.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "system/presets/NPresetManager.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/loader/NLoaderTestSupport.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace oscillatoreditortest
{
// Caption buttons of presets show only while a store is registered: pictures are taken without.
struct NoPresetStore
{
    // The initializer reads the current backend before the body registers null, so the destructor
    // can put the same one back.
    NoPresetStore() : previous(NPresetManager::GetStoreBackend()) { NPresetManager::RegisterStoreBackend(nullptr); }
    ~NoPresetStore() { NPresetManager::RegisterStoreBackend(previous); }
    NoPresetStore(NoPresetStore const&) = delete;
    NoPresetStore& operator=(NoPresetStore const&) = delete;
    NPresetStoreBackend* previous;
};

struct Desk
{
    explicit Desk(std::string const& document = "<w><signalgeneratoreditor id=\"Osc\"/></w>")
        : files("zn_oscillator_editor"),
          homeEnv("HOME", (files.path + "/home").c_str()),
          configEnv("XDG_CONFIG_HOME", (files.path + "/config").c_str()),
          wm(true)
    {
        std::filesystem::create_directories(files.path + "/home");
        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        style = std::make_unique<NTexturedStyle>();
        style->Initialize(*module);
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("OscillatorEditorWindow"));
        // The window gets a raw pointer, so style has to outlive it.
        window->SetStyle(style.get());
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Oscillator"), 0, NVector2DT<int>(20, 20), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        window->LoadDefinition(*loadertest::ParseXml(document));
        // Only direct children are searched and the last match wins. With a document that holds no
        // editor, the pointer stays null, which the tests assert on first.
        for (int i = 0; i < window->GetSubControlCount(); ++i)
            if (auto* e = dynamic_cast<NOscillatorEditor*>(window->GetSubControl(i)))
                editor = e;
    }
    ~Desk()
    {
        // Pending events run while the window still exists; the second call after the reset
        // handles what closing and destroying it queued.
        NEventProcessor::Global.ExecuteEvents();
        window->Hide();
        window.reset();
        NEventProcessor::Global.ExecuteEvents();
    }
    Desk(Desk const&) = delete;
    Desk& operator=(Desk const&) = delete;

    void ShowAt(int width, int height)
    {
        NEventProcessor::Global.ExecuteEvents();
        window->Show();
        window->AcceptResize(NVector2DT<int>(width, height));
        window->Invalidate();
        window->Update();
    }
    // The window's picture as a PNG.
    void SavePicture(std::string const& path)
    {
        window->Invalidate();
        window->Update();
        NWindowSystemCocoa::Find(*window)->view->surface.SavePNG(Text(path));
    }

    // Declaration order matters here: the environment members use files.path, and members are
    // destroyed in reverse, so the temporary folder outlasts the window and the preset backend
    // returns last.
    NoPresetStore noPresetStore;
    tooltest::TempFolder files;
    tooltest::ScopedEnv homeEnv;
    tooltest::ScopedEnv configEnv;
    guitest::ScriptedWindowManager wm;
    loadertest::ScopedTestLoader loader{&loadertest::MakeVocabularyLoader};
    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NTexturedStyle> style;
    std::unique_ptr<NControl> window;
    NOscillatorEditor* editor = nullptr;
};
} // namespace oscillatoreditortest
