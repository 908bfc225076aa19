// The control structure dump: which attributes each control gets and in which order, the
// layouts' placed controls, nesting, the file in the log folder as an XML reader sees
// it, and a failed write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/core/NControlHooks.h"
#include "gui/core/NLayout.h"
#include "params/values/NContent.h"
#include "system/files/NFile.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// The log folder lies on the desktop the user-dirs file names: a temporary one, set
// before main.
struct LogSandbox
{
    LogSandbox() : root(tooltest::MakeTempFolder("zn_dump_sandbox"))
    {
        std::string const config = root + "/config";
        std::string const text = "XDG_DESKTOP_DIR=\"" + root + "/desktop\"\n";
        ::mkdir(config.c_str(), 0700);
        tooltest::WriteFile(config + "/user-dirs.dirs", text.data(), text.size());
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    ~LogSandbox() { tooltest::RemoveTree(root); }

    std::string const root;
};
LogSandbox const sandbox;

NStringT<60> S(char const* text)
{
    return NStringT<60>(text);
}

// A control that answers its resizability.
class Sized : public NControl
{
public:
    Sized(NControl& parent_, char const* name, int resizable_ = 3) : NControl(parent_, S(name)), resizable(resizable_)
    {
        size = NVector2DT<int>(40, 20);
    }
    int DetectResizability() override { return resizable; }
    int resizable;
};

std::string Attributes(NXmlItem& item)
{
    std::string out;
    for (NAttribute* a = item.attributes.first; a != nullptr; a = a->next)
        out += Utf8(a->name.GetString()) + "=" + Utf8(NStringT<60>(a->value)) + " ";
    return out;
}

struct DumpTree
{
    DumpTree() { desktop.SetA(NControl::kDesktop, true); }
    NControl desktop;
};

// A plain visible, enabled, expanded, resizable control writes exactly the always-written
// attributes, in order.
TEST(ControlStructureDump, APlainControlWritesOnlyTheAlwaysWrittenAttributes)
{
    DumpTree t;
    Sized c(t.desktop, "plain");
    c.position = NVector2DT<int>(3, 4);
    c.minimalSize = NVector2DT<int>(10, 5);
    c.originInWindow = NVector2DT<int>(7, 8);
    NXmlItem item;
    c.GenerateControlStructure_(item);
    EXPECT_EQ(Attributes(item),
              "ID=plain SUBCONTROLS=0 Pos=3,4 MinSize=10,5 Size=40,20 TotalPos=7,8 LayoutRatio=100,100 ");
    EXPECT_EQ(item.children.first, nullptr);
}

struct StateCase
{
    char const* name;
    void (*change)(Sized&);
    std::string written;
};

class ControlStructureDumpStates : public ::testing::TestWithParam<StateCase>
{
};

// Each state that differs from a plain control's is written once, between the count and
// the position, with its kind.
std::vector<StateCase> const kStateCases = {
    {"ZeroWidth", [](Sized& c) { c.size.x = 0; }, "Visible=0 "},
    {"Hidden", [](Sized& c) { c.SetA(NControl::kVisible, false); }, "Visible=0 VisibleControl=0 "},
    {"Disabled", [](Sized& c) { c.SetA(NControl::kEnabled, false); }, "Enabled=0 "},
    {"Plastic", [](Sized& c) { c.SetA(NControl::kPlastic, true); }, "Plastic=1 "},
    {"UseParentHelp", [](Sized& c) { c.SetA(NControl::kUseParentHelp, true); }, "UseParentHelp=1 "},
    {"HelpRoot", [](Sized& c) { c.SetA(NControl::kHelpRoot, true); }, "HelpRoot=1 "},
    {"NoSubControlHelp", [](Sized& c) { c.SetA(NControl::kSubControlHelp, false); }, "ShowSubControlHelp=0 "},
    {"SubControlsDisabled", [](Sized& c) { c.SetB(NControl::kSubControlsEnabled, false); }, "EnabledSubControls=0 "},
    {"Collapsed", [](Sized& c) { c.SetCollapsed(NTypeStorage<char, char>(char(1))); }, "Collapsed=1 "},
    {"FixedWidth", [](Sized& c) { c.resizable = 2; }, "ResizableX=0 "},
    {"FixedHeight", [](Sized& c) { c.resizable = 1; }, "ResizableY=0 "},
};

TEST_P(ControlStructureDumpStates, TheStateIsWrittenWithItsKind)
{
    DumpTree t;
    Sized c(t.desktop, "c");
    c.collapsedSize = NVector2DT<int>(0, 12);
    GetParam().change(c);
    NXmlItem item;
    c.GenerateControlStructure_(item);
    std::string const all = Attributes(item);
    std::string const head = "ID=c SUBCONTROLS=0 ";
    ASSERT_EQ(all.substr(0, head.size()), head);
    std::string const rest = all.substr(head.size());
    EXPECT_EQ(rest.substr(0, rest.find("Pos=")), GetParam().written);
    for (NAttribute* a = item.attributes.first; a != nullptr; a = a->next)
    {
        std::string const key = Utf8(a->name.GetString());
        int const expected = key == "ID" || key.find("Pos") != std::string::npos ||
                                     key.find("Size") != std::string::npos || key == "LayoutRatio"
                                 ? NVariant::kString
                                 : (key == "SUBCONTROLS" ? NVariant::kInt32 : NVariant::kInt8);
        EXPECT_EQ(a->value.GetType(), expected) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlStructureDumpStates, ::testing::ValuesIn(kStateCases),
                         [](auto const& p) { return std::string(p.param.name); });

// A window with a layout of A and B and a client-layout child: the layout's value names
// them with a comma and a space after each; sub-controls nest in order; the file in the
// log folder is text XML as Python's ElementTree reads it.
TEST(ControlStructureDump, LayoutsAndSubControlsNestAndTheFileReads)
{
    DumpTree t;
    auto* const window = new Sized(t.desktop, "Main/Window");
    auto* const a = new Sized(*window, "A");
    auto* const b = new Sized(*window, "B");
    auto* const client = new Sized(*window, "client");
    new Sized(*client, "inner");
    auto* const layout = new NLayout(*window);
    layout->Add(*a);
    layout->Add(*b);
    new NLayout(*window);
    window->SetClientLayout(client);

    NXmlItem item;
    window->GenerateControlStructure_(item);
    EXPECT_EQ(Utf8(item.GetAttribute(NStringAndHashT<24>("SUBCONTROLS"), S(""))), "4");
    EXPECT_EQ(Utf8(item.GetAttribute(NStringAndHashT<24>("ClientLayout"), S(""))), "client");
    NXmlItem* const first = item.GetExistingSubItem(S("layout"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Utf8(NStringT<60>(first->value)), "A, B, ");

    std::string const path = Utf8(NFile::GetLogPath(S("ControlStructure_Main_Window.xml")));
    std::remove(path.c_str());
    window->GenerateControlStructure();
    tooltest::ToolResult const read =
        tooltest::RunPython("import sys, xml.etree.ElementTree as ET\n"
                            "root = ET.parse(sys.argv[1]).getroot()\n"
                            "print(root.tag, root.get('ID'), root.get('ClientLayout'))\n"
                            // The indented form writes a value on a line of its own.
                            "print([l.text and l.text.strip('\\n\\t') for l in root.findall('layout')])\n"
                            "print([(c.get('ID'), c.get('SUBCONTROLS')) for c in root.findall('control')])\n"
                            "print([c.get('ID') for c in root.iter('control')])\n",
                            {path});
    EXPECT_EQ(read.output, "ControlStructure Main/Window client\n"
                           "['A, B, ', None]\n"
                           "[('A', '0'), ('B', '0'), ('client', '1')]\n"
                           "['A', 'B', 'client', 'inner']\n");
    std::remove(path.c_str());
    delete window;
}

// A write that fails shows the error over the control, with an empty title, and the
// cursor is normal again afterwards.
TEST(ControlStructureDump, AFailedWriteShowsAnErrorAndRestoresTheCursor)
{
    static std::vector<std::string> seen;
    seen.clear();
    auto const savedError = NControlHooks::showError;
    auto const savedWait = NControlHooks::setWaitCursor;
    NControlHooks::showError = [](NControl& c, NContent const& content, NStringT<60> const& caption) {
        seen.push_back("error " + Utf8(c.id) + " [" + Utf8(caption) + "] " +
                       std::to_string(content.GetText().GetLength() > 0));
    };
    NControlHooks::setWaitCursor = [](bool wait) { seen.push_back(wait ? "wait" : "normal"); };

    // The log file's place is taken by a folder, so the write cannot replace it.
    std::string const path = Utf8(NFile::GetLogPath(S("ControlStructure_blocked.xml")));
    ::mkdir(path.c_str(), 0700);
    DumpTree t;
    Sized c(t.desktop, "blocked");
    c.GenerateControlStructure();
    // The error window waits for the user under the normal cursor.
    EXPECT_EQ(seen, (std::vector<std::string>{"wait", "normal", "error blocked [] 1"}));
    ::rmdir(path.c_str());

    seen.clear();
    Sized fine(t.desktop, "fine");
    fine.GenerateControlStructure();
    EXPECT_EQ(seen, (std::vector<std::string>{"wait", "normal"}));
    std::remove(Utf8(NFile::GetLogPath(S("ControlStructure_fine.xml"))).c_str());

    NControlHooks::showError = savedError;
    NControlHooks::setWaitCursor = savedWait;
}
} // namespace
