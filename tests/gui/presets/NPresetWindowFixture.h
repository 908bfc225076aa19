#pragma once

// The preset window over a fixture store: a store file written into the test's user data
// folder, a manager bound to a test owner over an application window in the scripted window
// system, and the window opened through the manager as the presets button opens it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/events/NEventProcessor.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NWindowManager.h"
#include "gui/presets/NPresetStore.h"
#include "gui/presets/NPresetTreeControl.h"
#include "gui/presets/NPresetWindow.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NEditTextDialog.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/presets/NPresetTestSupport.h"
#include "tests/gui/styles/NAppWindow.h"
#include "tests/support/NToolTestSupport.h"

namespace presetwindowtest
{
class PresetWindowTest : public presettest::PresetStoreTest
{
protected:
    void SetUp() override
    {
        PresetStoreTest::SetUp();
        NRegisterContentPainter();
        window = apptest::MakeAppWindow(module);
    }
    void TearDown() override
    {
        NEditTextDialog::answer = nullptr;
        NWindowSwitches::EnableSecretFeatures = false;
        NPresetStore::Instance().DestroyWindow(manager);
        window.reset();
        NEventProcessor::Global.ExecuteEvents();
        PresetStoreTest::TearDown();
    }

    // The store file: body inside the root element "<base>presets".
    std::string Store() const { return user + "/" + base + ".presets"; }
    void WriteStore(std::string const& body, std::string const& rootAttributes = "")
    {
        tooltest::WriteText(Store(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + base + "presets" +
                                         rootAttributes + ">" + body + "</" + base + "presets>\n");
    }
    // Binds the manager to the store and opens the window; null when it did not open.
    NPresetManager::NPresetWindow* Open()
    {
        manager.Initialize(owner, Text(base), window.get(), Text(Store()));
        manager.ShowPresetWindow(*window, 0);
        NEventProcessor::Global.ExecuteEvents();
        return manager.Window;
    }
    // What zn-doc, an independent reader, shows of the store file.
    std::string Dump() const
    {
        tooltest::ToolResult const r = tooltest::CaptureTool({ZN_DOC_TOOL, "dump", Store()});
        EXPECT_EQ(r.status, 0) << r.output;
        return r.output;
    }
    std::string Md5() const
    {
        tooltest::ToolResult const r = tooltest::CaptureTool({"md5sum", Store()});
        EXPECT_EQ(r.status, 0) << r.output;
        return r.output.substr(0, 32);
    }

    std::string base = "Window";
    guitest::ScriptedWindowManager wm;
    NWindowsModule module;
    std::unique_ptr<NControl> window;
    presettest::TestOwner owner;
    NPresetManager manager;
};
} // namespace presetwindowtest
