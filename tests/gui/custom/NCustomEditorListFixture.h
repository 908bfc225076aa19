#pragma once

// The macro-control plug-in (four macro controls over eight targets) behind the test host,
// a 1000 x 600 window of the window module and the product editor in it: the fixture of the
// tests that read the editor's control list and drive what it made.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/custom/NCustomEditor.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "plugin/core/NPluginGlobalSwitches.h"
#include "testhost/NTestHost.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/custom/NCustomEditorFixture.h"
#include "tests/plugin/core/NMacroTestPlugin.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"

namespace customeditorlist
{
class EditorListTest : public NPluginTest
{
protected:
    void SetUp() override
    {
        NPluginTest::SetUp();
        sleepWas = NPluginGlobalSwitches::PluginSleepOnSilence.exchange(false);
        plugin = new NMacroTestPlugin;
        host = std::make_unique<NTestHost>(plugin);
        host->SetSampleRate(48000.0);
        host->SetChannels(2, 2);
        // Macro control 1 drives T1, 2 drives T2.
        plugin->AddTarget(*plugin->multiParameters[0], 0);
        plugin->AddTarget(*plugin->multiParameters[1], 1);
        host->Setup(false);
        window = new NControl(*module.desktop, NStringT<60>("w"));
        system.MakeWindow(*window, NVector2DT<int>(1000, 600));
        system.Get(*window).visible = true;
        window->hitRect = NRectT<int>(0, 0, 999, 599);
        window->clickRect = window->hitRect;
        window->SetA(NControl::kFirstInitialized, true);
        windows.windows.Add(window);
        editor = new NAudioPlugin::NCustomEditor(*window, NStringT<60>("Zentrave"), *plugin, 0);
        editor->size = NVector2DT<int>(1000, 600);
        editor->hitRect = NRectT<int>(0, 0, 999, 599);
        editor->clickRect = editor->hitRect;
    }
    void TearDown() override
    {
        // The plug-in's own teardown: the analysers and tuner views, then the macro
        // controls' links to the editor's controls.
        plugin->DestroyEditorContents();
        windows.NotifyDestroyControl(*window);
        delete window;
        host.reset();
        NPluginGlobalSwitches::PluginSleepOnSilence = sleepWas;
        NPluginTest::TearDown();
    }

    // Runs the control list over a GUI item holding the given "control" items.
    int Load(std::string const& controls)
    {
        gui = customfixture::ItemFromText("<GUI0>" + controls + "</GUI0>");
        return editor->LoadControls(gui);
    }
    // The message of the load's NException, empty when it loaded.
    std::string LoadError(std::string const& controls)
    {
        try
        {
            Load(controls);
        }
        catch (NException const& e)
        {
            return Utf8(e.message);
        }
        return std::string();
    }
    // Places every control where its placement says, at scale 1, as the layout would.
    void PlaceAtScaleOne()
    {
        for (NControlPlacement const& p : editor->placements)
        {
            NControl& c = *p.control;
            c.position = NVector2DT<int>(p.rect.left, p.rect.top);
            c.size = NVector2DT<int>(p.rect.right - p.rect.left + 1, p.rect.bottom - p.rect.top + 1);
            c.originInWindow = c.position;
            c.hitRect = NRectT<int>(0, 0, c.size.x - 1, c.size.y - 1);
            c.clickRect = c.hitRect;
            c.clientRect = c.hitRect;
        }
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
    NMultiParameter& MP(int number) { return *plugin->multiParameters[number - 1]; }
    template <class C>
    C* ControlAt(size_t i)
    {
        return i < editor->placements.size() ? dynamic_cast<C*>(editor->placements[i].control) : nullptr;
    }
    zntest::Planar Run(zntest::Planar const& input)
    {
        return zntest::RenderBlocks(input, {256}, 4, [this](float** in, float** out, int n) {
            host->ProcessAudio(in, out, n);
            NEventProcessor::Global.ExecuteEvents();
        });
    }

    bool sleepWas = false;
    NMacroTestPlugin* plugin = nullptr;
    std::unique_ptr<NTestHost> host;
    guitest::ScriptedWindowSystem system;
    NWindows windows{&system};
    NWindowsModule module;
    NControl* window = nullptr;
    NAudioPlugin::NCustomEditor* editor = nullptr;
    NXmlItem gui;
};
} // namespace customeditorlist
