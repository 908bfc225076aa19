#pragma once

#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "tests/hosts/NEditorWindowSupport.h"
#include "tests/plugin/core/NPluginTestSupport.h"

// A VST2 effect around the editor test plug-in on a headless window layer.
// Host is what the test's host callback records; gHost points at the
// fixture's while a test runs, so the callback can reach it.
template <class Host, Host*& gHost, Vst2::audioMasterCallback Master>
class NVST2EditorFixture : public NPluginTest
{
protected:
    void SetUp() override
    {
        NPluginTest::SetUp();
        gHost = &host;
        plugin = new NEditorFacePlugin(windows);
        adapter = new Vst2::NAudioPluginVSTAdapter(Master, *plugin, Vst2::ZnFourCC('Z', 'e', 'n', 't'));
        ASSERT_TRUE(adapter->Valid());
        effect = adapter->getAeffect();
    }
    void TearDown() override
    {
        effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0);
        gHost = nullptr;
        NPluginTest::TearDown();
    }
    Vst2::VstIntPtr Dispatch(Vst2::VstInt32 opcode, Vst2::VstIntPtr value = 0, void* ptr = nullptr,
                             Vst2::VstInt32 index = 0)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, 0);
    }

    NHeadlessWindowLayer windows;
    Host host;
    NEditorFacePlugin* plugin = nullptr;
    Vst2::NAudioPluginVSTAdapter* adapter = nullptr;
    Vst2::AEffect* effect = nullptr;
};
