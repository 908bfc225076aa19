// A saved window state file as a person reads it: the build's zn-doc dumps the compressed
// document as text XML, and ElementTree finds the window's place and size and one item per
// sub-control that stored something.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Builds a small control tree under a desktop, lets the window write its state file, then deletes
// the window, so the file alone carries the state to the second half. There the dump tool turns it
// into text XML and a Python script prints the parts that are compared. Manager registers itself
// for the length of the test and supplies the screen rectangle; Valued decides whether a child
// appears in the file at all.
class Screens : public NWindowSystem
{
public:
    NRectT<int> GetScreenRect(NVector2DT<int> const*) override { return NRectT<int>(0, 0, 1919, 1079); }
};

class Manager : public NWindowManager
{
public:
    Manager() : previous(NWindowManager::Get()) { NWindowManager::Register(this); }
    // Puts back whatever manager was registered before, so one test's manager does not stay
    // registered after its scope ends.
    ~Manager() override { NWindowManager::Register(previous); }
    Manager(Manager const&) = delete;
    Manager& operator=(Manager const&) = delete;
    NWindowSystem* GetWindowSystem() override { return &system; }

    Screens system;

private:
    NWindowManager* previous;
};

// Keeps its value under "Value"; a negative value stores nothing.
class Valued : public NControl
{
public:
    Valued(NControl& parent_, char const* name, int value_) : NControl(parent_, NStringT<60>(name)), value(value_) {}
    bool SaveState(NXmlItem& item) override
    {
        // Returning false before touching the item is how a control says it has nothing to store;
        // the dump then has no element for it.
        if (value < 0)
            return false;
        item.SetAttribute(NStringAndHashT<24>("Value"), NVariant(int32_t(value)));
        return true;
    }
    int value;
};
} // namespace

TEST(WindowStateDump, ZnDocDumpsASavedStateFileAsTheWindowWroteIt)
{
    // Declared before the desktop so that it is destroyed after it: the controls live entirely
    // within the manager's registration.
    Manager wm;
    NControl desktop;
    desktop.SetA(NControl::kDesktop, true);
    auto* const window = new NControl(desktop, NStringT<60>("Mixer"));
    window->SetA(NControl::kHasSystemWindow, true);
    window->position = NVector2DT<int>(30, 40);
    window->size = NVector2DT<int>(300, 200);
    new Valued(*window, "Gain", 3);
    new Valued(*window, "Pan", -1);
    new Valued(*window, "Meter", 7);
    std::string const path = Utf8(window->GetStateFileName());
    ASSERT_EQ(path.substr(path.rfind('/') + 1), "Window_Mixer.winstate");
    // Removes a file left by an earlier run, so a save that wrote nothing cannot pass on old
    // contents.
    std::remove(path.c_str());
    window->SaveState();
    window->SetA(NControl::kHasSystemWindow, false);
    delete window;

    tooltest::ToolResult const dump = tooltest::CaptureTool({ZN_DOC_TOOL, "dump", path});
    ASSERT_EQ(dump.status, 0) << dump.output;
    tooltest::TempFolder folder("zn_state_dump");
    std::string const text = folder.path + "/dump.xml";
    tooltest::WriteText(text, dump.output);
    tooltest::ToolResult const read =
        tooltest::RunPython("import sys, xml.etree.ElementTree as ET\n"
                            "root = ET.parse(sys.argv[1]).getroot()\n"
                            "print(root.tag, root.get('WindowPos'), root.get('WindowSize'))\n"
                            "print([(c.tag, c.get('Value')) for c in root])\n",
                            {text});
    // Gain and Meter appear in the order they were created, and Pan is absent because its value is
    // -1.
    EXPECT_EQ(read.output, "ControlState 30,40 300,200\n[('Gain', '3'), ('Meter', '7')]\n") << dump.output;
    std::remove(path.c_str());
}
