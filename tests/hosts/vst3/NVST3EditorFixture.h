#pragma once

#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "tests/hosts/NEditorWindowSupport.h"
#include "tests/hosts/vst3/NVST3TestHost.h"
#include "tests/plugin/core/NPluginTestSupport.h"

// The editor test plug-in behind the VST3 adapter on a headless window
// layer, and its editor view.
class NVST3EditorFixture : public NPluginTest
{
protected:
    // Initialises the adapter with the host application and, when given, the
    // component handler, then creates the view.
    void MakeView(Steinberg::Vst::IComponentHandler* handler = nullptr)
    {
        plugin = new NEditorFacePlugin(windows);
        adapter = new NAudioPluginVST3Adapter(*plugin);
        ASSERT_EQ(adapter->initialize(&app), Steinberg::kResultOk);
        if (handler != nullptr)
        {
            ASSERT_EQ(adapter->setComponentHandler(handler), Steinberg::kResultOk);
        }
        view = adapter->createView("editor");
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        if (view != nullptr)
            view->release();
        if (adapter != nullptr)
        {
            adapter->terminate();
            adapter->release();
        }
        NPluginTest::TearDown();
    }

    NHeadlessWindowLayer windows;
    vst3test::HostApp app{"Test"};
    NEditorFacePlugin* plugin = nullptr;
    NAudioPluginVST3Adapter* adapter = nullptr;
    Steinberg::IPlugView* view = nullptr;
};
