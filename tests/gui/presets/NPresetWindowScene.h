/*
 * The scene sets up everything the window needs in its constructor and takes it down in roughly
 * the opposite order in its destructor, so a caller only has to keep the object alive. The store
 * file is written before the manager is initialised, and the current preset is chosen before the
 * window is shown. Pending events are then run, and only after that is the window pointer read
 * from the manager. Paths and XML element names derive from one base name.
 */
#pragma once

// The preset window over a small fixture store in the built-in package's style, opened on the
// preset "Bass~Round" as the presets button opens it: the scene of the window's golden picture
// and of its run on the X11 backend. The store is registered for the scene's life and the
// window keeps no state file.

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "base/events/NEventProcessor.h"
#include "gui/core/NContentPainter.h"
#include "gui/presets/NPresetStore.h"
#include "gui/presets/NPresetTreeControl.h"
#include "gui/presets/NPresetWindow.h"
#include "gui/styles/NWindowsModule.h"
#include "system/files/NFile.h"
#include "tests/gui/presets/NPresetTestSupport.h"
#include "tests/gui/styles/NAppWindow.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace presetwindowscene
{
inline char const* const kBase = "WindowPicture";
// Holds no root element; the constructor wraps it in one. "Round" has to stay inside "Bass",
// because the scene opens on "Bass~Round". "Pads" has a nested folder and "Keys" is empty.
inline char const* const kBody = "<preset name=\"Init\" v=\"init\"/>"
                                 "<Directory Name=\"Bass\"><preset name=\"Deep sub\" v=\"b1\" info=\"Author: Anna\"/>"
                                 "<preset name=\"Round\" v=\"b2\" Favourite=\"1\"/><preset name=\"Pluck\" v=\"b3\"/>"
                                 "</Directory><Directory Name=\"Pads\"><preset name=\"Glass\" v=\"p1\"/>"
                                 "<Directory Name=\"Warm\"><preset name=\"Velvet\" v=\"w1\"/></Directory></Directory>"
                                 "<Directory Name=\"Keys\"/>";

inline std::string StorePath()
{
    return Utf8(NFile::SystemPath::Get(NFile::SystemPath::UserData)) + "/" + kBase + ".presets";
}

// The store registered for the scene; the earlier registration comes back afterwards.
struct Registration
{
    // The initialiser reads the old backend before the body replaces it; the other way round there
    // would be nothing to restore.
    Registration() : previous(NPresetManager::GetStoreBackend()) { NPresetStore::Register(); }
    ~Registration() { NPresetManager::RegisterStoreBackend(previous); }
    NPresetStoreBackend* previous;
};

struct Scene
{
    Scene()
    {
        registration = std::make_unique<Registration>();
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(StorePath()).parent_path(), error);
        tooltest::WriteText(StorePath(), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + kBase +
                                             "presets>" + kBody + "</" + kBase + "presets>\n");
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        // The built-in package's textured style.
        module->InitNWindows(nullptr, nullptr, nullptr);
        app = apptest::MakeAppWindow(*module);
        {
            // The probe exists only to work out the state file name for "Presets_WindowPicture".
            // Deleting that file before the window opens keeps a state left by an earlier run out
            // of the picture; a missing file is no error here.
            NControl probe(*app, NStringT<60>("Presets_") << NStringT<60>(kBase));
            std::filesystem::remove(Utf8(probe.GetStateFileName()), error);
        }
        owner = std::make_unique<presettest::TestOwner>();
        manager = std::make_unique<NPresetManager>();
        manager->Initialize(*owner, NStringT<60>(kBase), app.get(), NStringT<60>());
        manager->CurrentState->CurrentPresetID = NStringT<60>("Bass~Round");
        manager->ShowPresetWindow(*app, 0);
        NEventProcessor::Global.ExecuteEvents();
        window = manager->Window;
        if (window != nullptr)
            window->SetB(NControl::kAutoSaveState, false);
    }
    // The null checks let a moved-from scene be destroyed, since its pointers are empty. The
    // window goes before its manager, and the backend is restored last, after the remaining events
    // have run.
    ~Scene()
    {
        NEventProcessor::Global.ExecuteEvents();
        if (manager != nullptr)
            NPresetStore::Instance().DestroyWindow(*manager);
        manager.reset();
        if (app != nullptr)
            app->Hide();
        app.reset();
        if (module != nullptr)
            module->CloseNWindows();
        NEventProcessor::Global.ExecuteEvents();
        registration.reset();
    }
    // Moving keeps the heap objects at their addresses, so the references handed to the manager
    // stay valid.
    Scene(Scene&&) = default;
    Scene& operator=(Scene&&) = delete;

    // Requires a non-null window.
    void Paint()
    {
        window->Invalidate();
        window->Update();
    }

    std::unique_ptr<Registration> registration;
    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> app;
    std::unique_ptr<presettest::TestOwner> owner;
    std::unique_ptr<NPresetManager> manager;
    // Not owned; null if the manager opened no window, and dangling once the scene is destroyed.
    NPresetManager::NPresetWindow* window = nullptr;
};
} // namespace presetwindowscene
