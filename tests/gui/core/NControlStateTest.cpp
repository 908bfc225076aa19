// Window state files: the file's name, place and form, what a window saves of itself,
// its caption buttons and sub-controls, how a saved place and size come back on the
// screen, the maximised rule, presets, and damaged or hostile files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "system/files/NFile.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// The data folders are fixed for the process when first asked for: temporary ones
// before main, never the real home.
struct DataSandbox
{
    DataSandbox() : root(tooltest::MakeTempFolder("zn_state_sandbox"))
    {
        ::setenv("TESSARYN_SHARED_DATA", (root + "/shared").c_str(), 1);
        ::setenv("TESSARYN_USER_DATA", (root + "/user").c_str(), 1);
    }
    ~DataSandbox() { tooltest::RemoveTree(root); }

    std::string const root;
};
DataSandbox const sandbox;

NStringT<60> S(char const* text)
{
    return NStringT<60>(text);
}

// Screens, maximising and placement, as the state code asks for them.
class StateWindowSystem : public NWindowSystem
{
public:
    NRectT<int> GetScreenRect(NVector2DT<int> const*) override { return screen; }
    bool IsMaximized(NControl&) override { return maximized; }
    void Maximize(NControl& c) override { calls.push_back("maximize " + Utf8(c.id)); }
    void SetPositionAndSize(NControl& c, NRectT<int> const& r) override
    {
        calls.push_back("place " + Utf8(c.id) + " " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                        std::to_string(r.right - r.left + 1) + "x" + std::to_string(r.bottom - r.top + 1));
    }

    NRectT<int> screen{0, 0, 1919, 1079};
    bool maximized = false;
    std::vector<std::string> calls;
};

class StateWindowManager : public NWindowManager
{
public:
    StateWindowManager() : previous(NWindowManager::Get()) { NWindowManager::Register(this); }
    ~StateWindowManager() override { NWindowManager::Register(previous); }
    StateWindowManager(StateWindowManager const&) = delete;
    StateWindowManager& operator=(StateWindowManager const&) = delete;
    NWindowSystem* GetWindowSystem() override { return &system; }

    StateWindowSystem system;

private:
    NWindowManager* previous;
};

class ScaledStyle : public guitest::StubStyle
{
public:
    double GetResizeFactor() override { return factor; }
    NVector2DT<int> GetCollapsedControlSize(NControl&) override { return NVector2DT<int>(120, 18); }
    double factor = 1.0;
};

// A control that keeps one value under "Value", or nothing when it has none.
class Valued : public NControl
{
public:
    Valued(NControl& parent_, char const* name, int value_, std::vector<std::string>* trace_)
        : NControl(parent_, S(name)), value(value_), trace(trace_)
    {
    }
    bool SaveState(NXmlItem& item) override
    {
        if (value < 0)
            return false;
        item.SetAttribute(NStringAndHashT<24>("Value"), NVariant(int32_t(value)));
        return true;
    }
    void LoadState(NXmlItem& item) override
    {
        value = item.HasAttribute(NStringAndHashT<24>("Value")) ? item.GetAttribute().GetInt32() : -2;
        trace->push_back("load " + Utf8(id) + " " + std::to_string(value));
    }
    void SetDefaultState() override
    {
        value = 0;
        trace->push_back("default " + Utf8(id));
    }
    int value;
    std::vector<std::string>* trace;
};

struct StateWindow
{
    explicit StateWindow(char const* id = "Mixer")
    {
        desktop.SetA(NControl::kDesktop, true);
        window = new NControl(desktop, S(id));
        window->SetStyle(&style);
        window->SetA(NControl::kHasSystemWindow, true);
        window->position = NVector2DT<int>(30, 40);
        window->size = NVector2DT<int>(300, 200);
    }
    ~StateWindow()
    {
        window->SetA(NControl::kHasSystemWindow, false);
        delete window;
    }
    std::string Attribute(NXmlItem& item, char const* key)
    {
        return Utf8(item.GetAttribute(NStringAndHashT<24>(NStringT<60>(key)), S("(none)")));
    }

    StateWindowManager wm;
    ScaledStyle style;
    NControl desktop;
    NControl* window = nullptr;
    std::vector<std::string> trace;
};

// Where the file goes: the per-user data folder; an ID that names no file is made one.
TEST(WindowStateFile, TheFileIsNamedAfterTheWindowInThePerUserDataFolder)
{
    std::string const folder = Utf8(NFile::SystemPath::Get(NFile::SystemPath::UserData));
    struct Case
    {
        char const* id;
        char const* file;
    };
    for (Case const c : {Case{"Mixer", "Window_Mixer.winstate"}, Case{"a/b\\c", "Window_a_b_c.winstate"},
                         Case{"..", "Window___.winstate"}, Case{"x..y", "Window_x__y.winstate"}})
    {
        StateWindow w(c.id);
        EXPECT_EQ(Utf8(w.window->GetStateFileName()), folder + "/" + c.file) << c.id;
    }
}

// Saving writes compressed NBX with the root "ControlState", which reads back; a window
// whose ID holds path characters keeps its state as well.
TEST(WindowStateFile, SavingWritesACompressedDocumentThatLoadsBack)
{
    for (char const* id : {"Mixer", "../Mixer/x"})
    {
        StateWindow w(id);
        std::string const path = Utf8(w.window->GetStateFileName());
        std::remove(path.c_str());
        w.window->SaveState();
        tooltest::ToolResult const inflated = tooltest::RunPython(
            "import sys, zlib\nd = zlib.decompress(open(sys.argv[1], 'rb').read())\n"
            "print('ControlState' in d.decode('latin-1') or 'ControlState'.encode('utf-16-le') in d)",
            {path});
        EXPECT_EQ(inflated.output, "True\n") << id;

        NXmlItem root;
        root.Load(w.window->GetStateFileName());
        EXPECT_EQ(Utf8(root.name), "ControlState");
        EXPECT_EQ(w.Attribute(root, "WindowPos"), "30,40");
        EXPECT_EQ(w.Attribute(root, "WindowSize"), "300,200");

        StateWindow again(id);
        again.window->position = NVector2DT<int>(0, 0);
        again.window->LoadState();
        EXPECT_EQ(again.window->position, NVector2DT<int>(30, 40)) << id;
        EXPECT_TRUE(again.window->HasB(NControl::kStatePlacedWindow));
        std::remove(path.c_str());
    }
}

// A damaged or missing file leaves the window as it is.
TEST(WindowStateFile, ADamagedFileLeavesTheDefaults)
{
    StateWindow w;
    std::string const path = Utf8(w.window->GetStateFileName());
    for (tooltest::Bytes const& bytes :
         {tooltest::Bytes{}, tooltest::Bytes{0x78, 0x9C, 1, 2, 3}, tooltest::Bytes{'<', 'C', 'o', 'n'}})
    {
        tooltest::WriteFile(path, bytes);
        w.window->LoadState();
        EXPECT_EQ(w.window->position, NVector2DT<int>(30, 40));
        EXPECT_EQ(w.window->size, NVector2DT<int>(300, 200));
        EXPECT_FALSE(w.window->HasB(NControl::kStatePlacedWindow));
    }
    std::remove(path.c_str());
    w.window->LoadState();
    EXPECT_EQ(w.window->position, NVector2DT<int>(30, 40));
}

struct PlaceCase
{
    char const* name;
    char const* pos;
    char const* size;
    double factor;
    NVector2DT<int> position;
    NVector2DT<int> shown;
};

class WindowStatePlace : public ::testing::TestWithParam<PlaceCase>
{
};

// A saved place and size come back scaled, on the screen, and ignored when they are no
// numbers.
std::vector<PlaceCase> const kPlaceCases = {
    {"ACommaPair", "100,50", nullptr, 1.0, {100, 50}, {300, 200}},
    {"ASemicolonPair", "100;50", nullptr, 1.0, {100, 50}, {300, 200}},
    {"ASizeScaledByTheResizeFactor", "10,20", "600,400", 1.5, {10, 20}, {900, 600}},
    {"AWindowPastTheRightEdgeMovesLeft", "1800,900", "300,200", 1.0, {1620, 880}, {300, 200}},
    {"AWindowBeforeTheLeftEdgeMovesRight", "-500,-10", "300,200", 1.0, {0, 0}, {300, 200}},
    {"AWindowWiderThanTheScreenIsCut", "5,5", "3000,2000", 1.0, {0, 0}, {1920, 1080}},
    {"HugeNumbersStayOnTheScreen", "1e300,-1e300", "1e300,1e300", 1.5, {0, 0}, {1920, 1080}},
    {"ASizeBelowTheMinimumGetsTheMinimum", "10,10", "1,1", 1.0, {10, 10}, {50, 40}},
    {"APositionThatIsNoNumberIsIgnored", "abc,1", "600,400", 1.0, {30, 40}, {300, 200}},
    {"ThreeNumbersAreNoPair", "1,2,3", nullptr, 1.0, {30, 40}, {300, 200}},
    {"NotFiniteIsIgnored", "nan,5", nullptr, 1.0, {30, 40}, {300, 200}},
    {"ASizeThatIsNoNumberKeepsTheSize", "10,10", "wide,400", 1.0, {10, 10}, {300, 200}},
};

TEST_P(WindowStatePlace, TheSavedPlaceComesBackOnTheScreen)
{
    PlaceCase const& c = GetParam();
    StateWindow w;
    w.style.factor = c.factor;
    w.window->minimalSize = NVector2DT<int>(50, 40);
    w.window->SetA(NControl::kMinimalSizeDetected, true);
    NXmlItem item;
    item.SetAttribute(NStringAndHashT<24>("WindowPos"), NVariant(S(c.pos)));
    if (c.size != nullptr)
        item.SetAttribute(NStringAndHashT<24>("WindowSize"), NVariant(S(c.size)));
    w.window->LoadState(item);
    EXPECT_EQ(w.window->position, c.position);
    EXPECT_EQ(w.window->GetEffectiveSize(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowStatePlace, ::testing::ValuesIn(kPlaceCases),
                         [](auto const& p) { return std::string(p.param.name); });

// 600 x 400 saved at factor 1.5 is shown as 900 x 600 and saved back as 600 x 400; the
// window system places it.
TEST(WindowStateFile, AScaledSizeSavesBackUnscaled)
{
    StateWindow w;
    w.style.factor = 1.5;
    NXmlItem item;
    item.SetAttribute(NStringAndHashT<24>("WindowPos"), NVariant(S("10,20")));
    item.SetAttribute(NStringAndHashT<24>("WindowSize"), NVariant(S("600,400")));
    w.window->LoadState(item);
    EXPECT_EQ(w.wm.system.calls, std::vector<std::string>{"place Mixer 10,20 900x600"});
    NXmlItem saved;
    EXPECT_TRUE(w.window->SaveState(saved));
    EXPECT_EQ(w.Attribute(saved, "WindowSize"), "600,400");
    EXPECT_EQ(w.Attribute(saved, "WindowPos"), "10,20");
}

// "maximized" is written only while the system window is maximised, and removed again.
TEST(WindowStateFile, MaximizedIsWrittenOnlyWhileMaximised)
{
    StateWindow w;
    NXmlItem item;
    w.wm.system.maximized = true;
    w.window->SaveState(item);
    EXPECT_EQ(w.Attribute(item, "maximized"), "1");
    w.wm.system.maximized = false;
    w.window->SaveState(item);
    EXPECT_EQ(w.Attribute(item, "maximized"), "(none)");
    // Nothing of the window without its switches.
    w.window->SetB(NControl::kSaveWindowPos, false);
    w.window->SetB(NControl::kSaveWindowSize, false);
    NXmlItem none;
    EXPECT_FALSE(w.window->SaveState(none));
    EXPECT_EQ(w.Attribute(none, "WindowPos") + w.Attribute(none, "WindowSize"), "(none)(none)");
}

struct MaximizeCase
{
    char const* name;
    bool maximizeButton;
    bool collapsed;
    bool resizableY;
    bool maximized;
    bool expectMaximize;
};

class WindowStateMaximize : public ::testing::TestWithParam<MaximizeCase>
{
};

std::vector<MaximizeCase> const kMaximizeCases = {
    {"AllConditionsMaximise", true, false, true, true, true},
    {"NotSavedMaximised", true, false, true, false, false},
    {"WithoutTheMaximiseButton", false, false, true, true, false},
    {"WhileCollapsed", true, true, true, true, false},
    {"NotResizableBothWays", true, false, false, true, false},
};

// A window saved maximised is maximised again, without its place being read, only when
// it shows a maximise button, is expanded and resizable both ways.
TEST_P(WindowStateMaximize, TheMaximisedRule)
{
    MaximizeCase const& c = GetParam();
    StateWindow w;
    if (!c.maximizeButton)
        w.window->standardCaptionButtons &= ~2;
    w.window->SetB(NControl::kResizableY, c.resizableY);
    if (c.collapsed)
        w.window->SetCollapsed(NTypeStorage<char, char>(char(1)));
    NXmlItem item;
    item.SetAttribute(NStringAndHashT<24>("WindowPos"), NVariant(S("100,100")));
    item.SetAttribute(NStringAndHashT<24>("maximized"), NVariant(int32_t(c.maximized ? 1 : 0)));
    w.window->LoadState(item);
    bool const maximised = !w.wm.system.calls.empty() && w.wm.system.calls[0] == "maximize Mixer";
    EXPECT_EQ(maximised, c.expectMaximize);
    EXPECT_EQ(w.window->position, c.expectMaximize ? NVector2DT<int>(30, 40) : NVector2DT<int>(100, 100));
    EXPECT_TRUE(w.window->HasB(NControl::kStatePlacedWindow));
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowStateMaximize, ::testing::ValuesIn(kMaximizeCases),
                         [](auto const& p) { return std::string(p.param.name); });

// Collapsing is kept for collapsable controls; a missing attribute expands. A collapsed
// window comes back with its collapsed height.
TEST(WindowStateFile, CollapsingIsKeptAndMissingMeansExpanded)
{
    StateWindow w;
    w.window->SetA(NControl::kCollapsable, true);
    w.window->SetCollapsed(NTypeStorage<char, char>(char(1)));
    NXmlItem item;
    w.window->SaveState(item);
    EXPECT_EQ(w.Attribute(item, "collapsed"), "1");
    ASSERT_TRUE(item.HasAttribute(NStringAndHashT<24>("collapsed")));
    EXPECT_EQ(item.GetAttribute().GetType(), NVariant::kInt8);
    w.window->SetCollapsed(NTypeStorage<char, char>(char(0)));
    w.window->LoadState(item);
    EXPECT_TRUE(w.window->IsCollapsed());
    EXPECT_EQ(w.window->GetEffectiveSize(), NVector2DT<int>(300, 18));

    NXmlItem empty;
    w.window->SetB(NControl::kSaveWindowPos, false);
    w.window->SetB(NControl::kSaveWindowSize, false);
    w.window->LoadState(empty);
    EXPECT_FALSE(w.window->IsCollapsed());
}

// Sub-controls: one sub-item per sub-control that stored something; one without a
// sub-item is reset; those that do not take part are left alone.
TEST(WindowStateFile, SubControlsKeepTheirOwnSubItems)
{
    StateWindow w;
    auto* const a = new Valued(*w.window, "a", 7, &w.trace);
    auto* const none = new Valued(*w.window, "none", -1, &w.trace);
    auto* const off = new Valued(*w.window, "off", 3, &w.trace);
    off->SetB(NControl::kEnableSaveState, false);
    new Valued(*w.window, "", 4, &w.trace);
    // A later sibling of the same ID that stores nothing leaves the first one's state.
    new Valued(*w.window, "a", -1, &w.trace);
    (void)none;
    NXmlItem item;
    EXPECT_TRUE(w.window->SaveState(item));
    std::vector<std::string> children;
    for (NXmlItem* c = item.children.first; c != nullptr; c = c->next)
        children.push_back(Utf8(c->name) + "=" + Utf8(c->GetAttribute(NStringAndHashT<24>("Value"), S("?"))));
    EXPECT_EQ(children, std::vector<std::string>{"a=7"});

    a->value = 1;
    w.window->SetB(NControl::kSaveWindowPos, false);
    w.window->SetB(NControl::kSaveWindowSize, false);
    w.window->LoadState(item);
    EXPECT_EQ(w.trace, (std::vector<std::string>{"load a 7", "default none", "load a 7"}));

    // Without "savesubcontrolstate" nothing of them.
    w.trace.clear();
    w.window->SetB(NControl::kSaveSubControlState, false);
    NXmlItem bare;
    EXPECT_FALSE(w.window->SaveState(bare));
    w.window->LoadState(item);
    EXPECT_TRUE(w.trace.empty());
}

// Caption buttons that keep their state save it under their name and load it back into
// their storage; others keep nothing.
TEST(WindowStateFile, CaptionButtonsKeepTheirSwitchedState)
{
    StateWindow w;
    char storage = 0;
    auto* const pin = new NCaptionButton;
    pin->name = S("pin");
    pin->flags = NCaptionButton::kInHelp | NCaptionButton::kKeepsState;
    pin->state = 1;
    pin->stateStorage = &storage;
    auto* const plain = new NCaptionButton;
    plain->name = S("plain");
    plain->state = 1;
    w.window->captionButtons.Add(pin);
    w.window->captionButtons.Add(plain);
    NXmlItem item;
    w.window->SaveState(item);
    EXPECT_EQ(w.Attribute(item, "pin"), "1");
    EXPECT_EQ(w.Attribute(item, "plain"), "(none)");

    pin->state = 0;
    w.window->LoadState(item);
    EXPECT_EQ(pin->state, 1);
    EXPECT_EQ(storage, 1);
    EXPECT_TRUE(pin->changed);
    EXPECT_FALSE(plain->changed);
    // A missing attribute keeps the current state.
    NXmlItem empty;
    pin->state = 0;
    pin->LoadState(empty);
    EXPECT_EQ(pin->state, 0);
}

// A preset keeps the sub-controls' states under "state" and never moves, resizes or
// collapses the window when it is loaded.
TEST(WindowStateFile, APresetNeverMovesResizesOrCollapsesTheWindow)
{
    StateWindow w;
    w.window->SetA(NControl::kCollapsable, true);
    w.window->SetB(NControl::kSaveSubControlState, false);
    auto* const a = new Valued(*w.window, "a", 7, &w.trace);
    NXmlItem preset;
    // Without a presets area the naming dialog cannot be asked; without it the preset base agrees.
    EXPECT_FALSE(w.window->SavePreset(preset, 0, *w.window, 0, S("Warm")));
    EXPECT_EQ(preset.GetExistingSubItem(S("state")), nullptr);
    ASSERT_TRUE(w.window->SavePreset(preset, 0, *w.window, 1, S("Warm")));
    EXPECT_FALSE(w.window->HasB(NControl::kSaveSubControlState));
    NXmlItem* const state = preset.GetExistingSubItem(S("state"));
    ASSERT_NE(state, nullptr);
    state->SetAttribute(NStringAndHashT<24>("WindowPos"), NVariant(S("500,500")));
    state->SetAttribute(NStringAndHashT<24>("WindowSize"), NVariant(S("800,600")));
    state->SetAttribute(NStringAndHashT<24>("collapsed"), NVariant(int8_t(1)));

    a->value = 0;
    w.window->LoadPreset(preset, nullptr);
    EXPECT_EQ(a->value, 7);
    EXPECT_EQ(w.window->position, NVector2DT<int>(30, 40));
    EXPECT_EQ(w.window->GetEffectiveSize(), NVector2DT<int>(300, 200));
    EXPECT_FALSE(w.window->IsCollapsed());
    EXPECT_FALSE(w.window->HasB(NControl::kSaveSubControlState));
    EXPECT_TRUE(w.window->HasB(NControl::kSaveWindowPos));
    EXPECT_TRUE(w.window->HasB(NControl::kSaveWindowSize));
    EXPECT_TRUE(w.wm.system.calls.empty());
}
} // namespace
