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
#include "gui/basics/NButton.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NEditTextDialog.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/presets/NPresetTestSupport.h"
#include "tests/gui/styles/NAppWindow.h"
#include "tests/support/NToolTestSupport.h"

namespace presetwindowtest
{
// Depth first: the first control below root with that identifier, null for none.
inline NControl* Find(NControl& root, std::string const& id)
{
    if (Utf8(root.id) == id)
        return &root;
    for (int i = 0; i < root.GetSubControlCount(); ++i)
        if (NControl* const found = Find(*root.GetSubControl(i), id))
            return found;
    return nullptr;
}

// A button below parent as a click reaches it.
inline void Click(NControl& parent, std::string const& id)
{
    auto* const b = dynamic_cast<NButton*>(Find(parent, id));
    ASSERT_NE(b, nullptr) << id;
    b->OnClick.ExecuteImmediately(NOnClickParams(b, NVector2DT<int>()));
    NEventProcessor::Global.ExecuteEvents();
}

// The node of a folder by its name, depth first; null for none.
inline NPresetManager::NPresetTree* Node(NPresetManager::NPresetTree& root, std::string const& name)
{
    if (Utf8(root.name) == name)
        return &root;
    for (NPresetManager::NPresetTree* child : root.children)
        if (NPresetManager::NPresetTree* const found = Node(*child, name))
            return found;
    return nullptr;
}

// The folder and the row select as a click would: the tree's selection with its event.
inline void SelectFolder(NPresetManager::NPresetWindow& w, std::string const& name)
{
    NPresetManager::NPresetTree* const node = Node(*w.TreeRoot, name);
    ASSERT_NE(node, nullptr) << name;
    for (NPresetManager::NPresetTree* p = node->parent; p != nullptr; p = p->parent)
        p->state = uint8_t(p->state | NPresetManager::NPresetTree::kOpenMark);
    w.Tree->Actualise();
    w.Tree->SetSelectedItem(w.Tree->GetRow(node), true);
    NEventProcessor::Global.ExecuteEvents();
}

inline void SelectRow(NPresetManager::NPresetWindow& w, int row)
{
    w.List->SetSelected(NTypeStorage<int, int>(row), 1);
    NEventProcessor::Global.ExecuteEvents();
}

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
