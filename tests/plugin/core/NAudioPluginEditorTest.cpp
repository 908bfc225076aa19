/*
 * Drives a plug-in's editor from creation to teardown against a recording window layer and
 * compares the recorded calls as whole lists, so a missing, extra or reordered call fails a test.
 * The test plug-in writes its own display refreshes into the same list, which shows their order
 * relative to the window calls. A recording host takes what travels the other way, bypass values
 * and editor sizes. Tests clear the list between steps, so that a comparison covers just the step
 * before it.
 */
#include <memory>
#include <string>
#include <vector>

#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NAudioPluginInterface.h"
#include "plugin/core/NPluginWindow.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
// Stands in for the window system: controls are opaque addresses, every
// call is written down.
class NFakeWindowLayer : public NPluginWindowLayer
{
public:
    // The layer is registered for exactly as long as it lives; the destructor's null keeps a later
    // plug-in from reaching a destroyed object.
    NFakeWindowLayer() { Register(this); }
    ~NFakeWindowLayer() override { Register(nullptr); }

    // These addresses may be compared and passed on but never dereferenced, as no NControl lives
    // there. Slot 0 serves as the root, slot 1 as an editor built under it.
    NControl* Control(int i) { return reinterpret_cast<NControl*>(&slots[i]); }

    bool InitializeNWindows(NAudioPlugin&) override
    {
        calls.push_back("InitializeNWindows");
        // The call is recorded before the answer is given, so a refused start still shows in the
        // list.
        return windowsAvailable;
    }
    NControl* GetRootControl(NAudioPlugin&) override { return Control(0); }
    bool HasPerModuleStyleSettings(NAudioPlugin&) override { return perModuleStyles; }
    void EnsureWindowFitsTheScreen(NControl&, bool save, int x, int y) override
    {
        calls.push_back("Fit " + std::to_string(save) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    // This is not recorded. It sets the flag that HasSystemWindow reports, by which the plug-in
    // can tell that a window already exists.
    bool CreateSystemWindow(NControl&, bool) override
    {
        hasSystemWindow = true;
        return true;
    }
    bool HasSystemWindow(NControl&) override { return hasSystemWindow; }
    void CloseEditorPopups(NAudioPlugin&) override { calls.push_back("CloseEditorPopups"); }
    void Hide(NControl&) override { calls.push_back("Hide"); }
    void SetSystemParent(NControl&, void* parent) override { calls.push_back(parent == nullptr ? "Detach" : "Attach"); }
    void DestroySystemWindow(NControl&) override
    {
        // Clearing the flag is what makes a second hide find no system window and do nothing.
        hasSystemWindow = false;
        calls.push_back("DestroySystemWindow");
    }
    void DestroyWindowContents(NControl&) override { calls.push_back("DestroyWindowContents"); }
    void DestroyWindow(NControl*) override { calls.push_back("DestroyWindow"); }
    void InitializeWindow(NControl&) override { calls.push_back("InitializeWindow"); }
    void InvalidateWindow(NControl&) override { calls.push_back("InvalidateWindow"); }
    void FitWindow(NControl&, bool) override { calls.push_back("FitWindow"); }
    void ShowText(NStringT<60> const& title, NStringT<60> const& text) override
    {
        calls.push_back("ShowText " + Utf8(title) + ": " + Utf8(text));
    }
    void ShowError(NStringT<60> const& text) override { calls.push_back("ShowError " + Utf8(text)); }
    void ShowHelp(NStringT<60> const& text) override { calls.push_back("ShowHelp " + Utf8(text)); }
    void ReportException(NStringT<60> const& text) override { calls.push_back("Report " + Utf8(text)); }
    // Left out of the record, so the expected lists say nothing about this call.
    void SetCloseModalWindowsOnDeactivation(bool) override {}
    void AttachWindowTimer(NAudioPlugin&, NControl&) override { calls.push_back("AttachTimer"); }
    void DetachWindowTimer(NAudioPlugin&, NControl&) override { calls.push_back("DetachTimer"); }
    void SetPluginKeyboardInput(bool on) override { calls.push_back(std::string("Keyboard ") + (on ? "on" : "off")); }

    std::vector<std::string> calls;
    bool windowsAvailable = true;
    bool perModuleStyles = true;
    bool hasSystemWindow = false;
    int slots[4] = {};
};

class NEditorPlugin : public NTestPlugin
{
public:
    NControl* CreatePluginWindowObject(NControl& root, NStringT<60> const& name) override
    {
        // Counted before the throw, so a failed attempt counts as well.
        ++created;
        if (raise)
            throw NException(NStringT<60>(), NStringT<60>("no editor"), 0);
        createdName = Utf8(name);
        // The result tells which parent was passed: slot 1 for the root control, slot 2 for
        // anything else. A test that finds Control(1) as the editor has thereby checked the parent
        // too.
        return layer->Control(1 + (&root == layer->Control(0) ? 0 : 1));
    }
    void UpdateModulatorDisplays() override { layer->calls.push_back("UpdateModulatorDisplays"); }
    void UpdateCustomAnalyzers() override { layer->calls.push_back("UpdateCustomAnalyzers"); }
    // Must be set before a window is created or displays are refreshed, since the overrides use it
    // without a null check.
    NFakeWindowLayer* layer = nullptr;
    bool raise = false;
    int created = 0;
    std::string createdName;
};

class NHost : public NAudioPluginInterface
{
public:
    void SendBypassAutomation(char on) override { bypassSent.push_back(on); }
    char ChangeEditorSize(int w, int h) override
    {
        sizes.push_back(std::to_string(w) + "x" + std::to_string(h));
        // Every size is accepted.
        return 1;
    }
    std::vector<int> bypassSent;
    std::vector<std::string> sizes;
};

class NAudioPluginEditorTest : public NPluginTest
{
protected:
    // As a fixture member the layer exists before the test body starts and outlives the plug-ins
    // declared in it.
    NFakeWindowLayer layer;
};
} // namespace

// The exception thrown while building the window object must not leave CreatePluginWindow: it
// becomes a report and a false result.
TEST_F(NAudioPluginEditorTest, CreationFailureIsReportedAndLeavesNoEditor)
{
    NEditorPlugin p;
    p.layer = &layer;
    p.raise = true;
    EXPECT_FALSE(p.CreatePluginWindow());
    EXPECT_EQ(p.editor, nullptr);
    EXPECT_EQ(layer.calls,
              std::vector<std::string>({"InitializeNWindows", "Report SYSTEM EXCEPTION! NAudioPlugin::CreateEditor"}));
}

TEST_F(NAudioPluginEditorTest, CreationBuildsOnceUnderTheRootAndFitsTheScreen)
{
    NEditorPlugin p;
    p.layer = &layer;
    p.InitializePluginID("Echo", NStringT<60>());
    ASSERT_TRUE(p.CreatePluginWindow());
    EXPECT_EQ(p.editor, layer.Control(1));
    EXPECT_EQ(p.createdName, "Echo");
    // A second request succeeds with the editor already there. The count stays at 1 and the list
    // below holds one start and one fit for both calls.
    EXPECT_TRUE(p.CreatePluginWindow());
    EXPECT_EQ(p.created, 1);
    // The recorded fit reads as save = true, x = 0, y = 50.
    EXPECT_EQ(layer.calls, std::vector<std::string>({"InitializeNWindows", "Fit 1 0,50"}));

    // Without per-module styles nothing is refitted; without windows nothing is made.
    NEditorPlugin q;
    q.layer = &layer;
    layer.calls.clear();
    layer.perModuleStyles = false;
    ASSERT_TRUE(q.CreatePluginWindow());
    EXPECT_EQ(layer.calls, std::vector<std::string>({"InitializeNWindows"}));
    // With the style change to fit switched off nothing is refitted either (it used to fit
    // with no margin at all).
    NEditorPlugin o;
    o.layer = &layer;
    layer.calls.clear();
    layer.perModuleStyles = true;
    // The switch is static and shared by later tests. The result is kept in a variable and the
    // switch restored before the assertion, because a failing ASSERT_TRUE returns at once.
    NAudioPlugin::AllowStyleChangeToFit = false;
    bool const created = o.CreatePluginWindow();
    NAudioPlugin::AllowStyleChangeToFit = true;
    ASSERT_TRUE(created);
    EXPECT_EQ(layer.calls, std::vector<std::string>({"InitializeNWindows"}));
    NEditorPlugin r;
    r.layer = &layer;
    layer.windowsAvailable = false;
    EXPECT_FALSE(r.CreatePluginWindow());
    // The refusal comes before the window object is asked for.
    EXPECT_EQ(r.created, 0);
}

TEST_F(NAudioPluginEditorTest, HidingTheEditorTearsDownTheSystemWindowInOrder)
{
    NEditorPlugin p;
    p.layer = &layer;
    ASSERT_TRUE(p.CreatePluginWindow());
    ASSERT_TRUE(p.CreatePluginSystemWindow(true));
    EXPECT_FALSE(p.CreatePluginSystemWindow(true)) << "one system window at a time";
    p.SetPluginWindowDisplayed(1);
    EXPECT_TRUE(p.editorDisplayed);
    layer.calls.clear();
    p.SetPluginWindowDisplayed(0);
    EXPECT_FALSE(p.editorDisplayed);
    // The window is hidden and detached from its parent before it is destroyed, and popups go
    // first of all.
    EXPECT_EQ(layer.calls, std::vector<std::string>({"CloseEditorPopups", "Hide", "Detach", "DestroySystemWindow"}));
    layer.calls.clear();
    p.SetPluginWindowDisplayed(0);
    EXPECT_TRUE(layer.calls.empty()) << "nothing more without a system window";

    // The system window is already gone, so only the editor's own contents and window remain to be
    // taken down.
    p.DestroyPluginWindow();
    EXPECT_EQ(p.editor, nullptr);
    EXPECT_EQ(layer.calls, std::vector<std::string>({"DestroyWindowContents", "DestroyWindow"}))
        << "the contents go while the window still stands";
}

TEST_F(NAudioPluginEditorTest, UpdateMarkersInvalidateAndReinitialise)
{
    NEditorPlugin p;
    p.layer = &layer;
    p.ProcessUpdate();
    EXPECT_TRUE(layer.calls.empty()) << "no editor, no display refresh";
    ASSERT_TRUE(p.CreatePluginWindow());
    layer.calls.clear();
    // Markers add up as bits until they are processed. Invalidation is asked for twice but yields
    // one InvalidateWindow, and the second ProcessUpdate finds no markers left and just refreshes
    // the displays.
    p.RequestEditorUpdate(NAudioPlugin::kUpdateInvalidate);
    p.RequestEditorUpdate(NAudioPlugin::kUpdateInvalidate | NAudioPlugin::kUpdateInitialize);
    p.ProcessUpdate();
    p.ProcessUpdate();
    EXPECT_EQ(layer.calls,
              std::vector<std::string>({"UpdateModulatorDisplays", "UpdateCustomAnalyzers", "InvalidateWindow",
                                        "InitializeWindow", "UpdateModulatorDisplays", "UpdateCustomAnalyzers"}));

    layer.calls.clear();
    // Of the three calls only the middle one fits the window: nothing is pending at the first, and
    // the second uses up the flag.
    p.LoadUpdateGUI();
    p.editorSizeChangePending = true;
    p.LoadUpdateGUI();
    p.LoadUpdateGUI();
    EXPECT_EQ(layer.calls, std::vector<std::string>({"FitWindow"}));
}

TEST_F(NAudioPluginEditorTest, ListRowShowsBypassAndARightClickTogglesIt)
{
    NEditorPlugin p;
    NHost host;
    p.hostInterface = &host;
    p.InitializePluginID("Echo", NStringT<60>());
    // The row never looks at its list box.
    int dummy = 0;
    NListBox* list = reinterpret_cast<NListBox*>(&dummy);
    NPluginRowContent row = p.GetContent(*list, 0);
    EXPECT_EQ(Utf8(row.text), "Echo");
    EXPECT_EQ(row.styleFlags, 24u);
    EXPECT_TRUE(row.textColor.IsEmpty());

    EXPECT_TRUE(p.ProcessRClick(*list));
    EXPECT_TRUE(p.IsBypassed());
    EXPECT_EQ(Utf8(p.GetContent(*list, 0).textColor), "red");
    EXPECT_TRUE(p.ProcessRClick(*list));
    EXPECT_FALSE(p.IsBypassed());
    EXPECT_TRUE(p.GetContent(*list, 0).textColor.IsEmpty());
    // The host hears of each change when the GUI queue runs.
    NEventProcessor::Global.ExecuteEvents();
    // Both toggles happened before the queue ran, yet the host gets a single value, the final
    // state 0, and not 1 followed by 0.
    EXPECT_EQ(host.bypassSent, std::vector<int>({0}));
    p.SetBypass(1);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(host.bypassSent, std::vector<int>({0, 1}));
}

TEST_F(NAudioPluginEditorTest, ReplacementLogAndContextMenu)
{
    NEditorPlugin p;
    p.layer = &layer;
    NStringT<60> const note("Parameter \"A\" was replaced by \"B\".\n");
    // The note is kept although it cannot be shown yet; the later calls pass no text and still
    // bring it up, once.
    p.DisplayMappingChanges(true, &note);
    EXPECT_TRUE(layer.calls.empty()) << "no window to show it in";
    ASSERT_TRUE(p.CreatePluginWindow());
    layer.calls.clear();
    p.DisplayMappingChanges(false, nullptr);
    p.DisplayMappingChanges(true, nullptr);
    ASSERT_EQ(layer.calls.size(), 1u);
    EXPECT_EQ(layer.calls[0], "ShowText Parameter replacement log: " + Utf8(note));

    NList<NAudioPlugin::NPluginMenuItem, 0> items;
    int const cutoff = p.GetParameterIndex(p.cutoff);
    p.GetParameterRClickMenu(cutoff, items);
    ASSERT_EQ(items.GetCount(), 3);
    EXPECT_EQ(Utf8(items[0]->text), "Default value");
    EXPECT_LT(items[1]->tag, 0);
    EXPECT_EQ(Utf8(items[2]->text), "Help");
    // Moves the value away first, so that the menu's reset has something to undo.
    p.cutoff.SetParameterEdited(0.9);
    p.ProcessParameterRClickMenu(cutoff, items[0]->tag, nullptr);
    EXPECT_DOUBLE_EQ(p.cutoff.GetParameterEdited(), p.cutoff.GetParameterDefaultValue());
    layer.calls.clear();
    p.ProcessParameterRClickMenu(cutoff, items[2]->tag, nullptr);
    EXPECT_EQ(layer.calls, std::vector<std::string>({"ShowHelp Cutoff frequency"}));
    // An index with no parameter behind it must leave the list empty.
    NList<NAudioPlugin::NPluginMenuItem, 0> none;
    p.GetParameterRClickMenu(999, none);
    EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(NAudioPluginEditorTest, EditorWindowPassesEachNewSizeOnceAndMutesKeysInReason)
{
    NEditorPlugin p;
    NHost host;
    // The name must be set before the window is built, because the constructor is what turns the
    // keyboard off. The same construction under "Reaper" below records no keyboard call.
    host.hostName = "Reason Rack Plugin";
    p.hostInterface = &host;
    // Held by pointer so that reset can run the destructor at a chosen point, between two checks.
    auto window = std::make_unique<NAudioPlugin::NPluginWindow>(*layer.Control(1), "Editor", p);
    EXPECT_EQ(layer.calls, std::vector<std::string>({"AttachTimer", "Keyboard off"}));
    window->AfterChangeSize(800, 600);
    // A repeated size is not sent to the host again: three calls give two entries.
    window->AfterChangeSize(800, 600);
    window->AfterChangeSize(640, 480);
    EXPECT_EQ(host.sizes, std::vector<std::string>({"800x600", "640x480"}));
    EXPECT_EQ(p.editorWidth, 640);

    layer.calls.clear();
    window.reset();
    EXPECT_EQ(layer.calls, std::vector<std::string>({"DetachTimer"}));
    layer.calls.clear();
    host.hostName = "Reaper";
    {
        // The inner block ends the window's life before the list is compared, so attach and detach
        // appear together.
        NAudioPlugin::NPluginWindow other(*layer.Control(1), "Editor", p);
    }
    EXPECT_EQ(layer.calls, std::vector<std::string>({"AttachTimer", "DetachTimer"}));
}
