#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "plugin/core/NSystemEvent.h"
#include "tests/hosts/NEditorWindowSupport.h"
#include "tests/hosts/vst3/NVST3EditorFixture.h"
#include "tests/hosts/vst3/NVST3TestHost.h"

using namespace vst3test;

namespace
{

// The host's frame: records every resize request.
class Frame : public Stack<IPlugFrame>
{
public:
    tresult resizeView(IPlugView* view, ViewRect* r) override
    {
        requests.push_back(std::to_string(r->right - r->left) + "x" + std::to_string(r->bottom - r->top));
        lastView = view;
        if (nested)
            nestedAnswer = nested();
        return kResultOk;
    }
    std::vector<std::string> requests;
    IPlugView* lastView = nullptr;
    std::function<char()> nested;
    char nestedAnswer = -1;
};

// The host's context menu: keeps its items and targets.
class Menu : public Stack<IContextMenu>
{
public:
    int32 getItemCount() override { return int32(items.size()); }
    tresult getItem(int32, Item&, IContextMenuTarget**) override { return kResultFalse; }
    tresult addItem(Item const& item, IContextMenuTarget* target) override
    {
        items.push_back(item);
        target->addRef();
        targets.push_back(target);
        return kResultOk;
    }
    tresult removeItem(Item const&, IContextMenuTarget*) override { return kResultFalse; }
    tresult popup(UCoord x, UCoord y) override
    {
        popups.push_back(std::to_string(x) + "," + std::to_string(y));
        return kResultOk;
    }
    ~Menu() override
    {
        for (IContextMenuTarget* t : targets)
            t->release();
    }
    std::vector<Item> items;
    std::vector<IContextMenuTarget*> targets;
    std::vector<std::string> popups;
};

// A component handler that offers context menus, or not.
class MenuHandler : public Stack<IComponentHandler>, public IComponentHandler3
{
public:
    tresult queryInterface(TUID const _iid, void** obj) override
    {
        if (withMenus && IComponentHandler3::iid.Equals(_iid))
        {
            *obj = static_cast<IComponentHandler3*>(this);
            return kResultOk;
        }
        return Stack<IComponentHandler>::queryInterface(_iid, obj);
    }
    uint32 addRef() override { return 2; }
    uint32 release() override { return 1; }
    tresult beginEdit(ParamID) override { return kResultOk; }
    tresult performEdit(ParamID, ParamValue) override { return kResultOk; }
    tresult endEdit(ParamID) override { return kResultOk; }
    tresult restartComponent(int32) override { return kResultOk; }
    IContextMenu* createContextMenu(IPlugView* view, ParamID const* id) override
    {
        askedView = view;
        askedId = id != nullptr ? int(*id) : -1;
        return giveMenu ? &menu : nullptr;
    }
    bool withMenus = true;
    bool giveMenu = true;
    IPlugView* askedView = nullptr;
    int askedId = -2;
    Menu menu;
};

std::string Utf8Name(String128 const& name)
{
    std::string s;
    for (int i = 0; i < 128 && name[i] != 0; ++i)
        s += char(name[i]);
    return s;
}

class NVST3EditorTest : public NVST3EditorFixture
{
protected:
    void Make(char const* hostName)
    {
        app.name = hostName;
        MakeView();
    }
};

} // namespace

TEST_F(NVST3EditorTest, ViewsAreMadeOnlyForTheEditorName)
{
    Make("Test");
    EXPECT_EQ(adapter->GetEditorView(), static_cast<NAudioPluginVST3Adapter::NEditor*>(view));
    EXPECT_EQ(adapter->createView("other"), nullptr);
    EXPECT_EQ(adapter->createView(nullptr), nullptr);
    void* finder = nullptr;
    ASSERT_EQ(view->queryInterface(IParameterFinder::iid.bytes, &finder), kResultOk);
    ASSERT_NE(finder, nullptr);
    static_cast<IParameterFinder*>(finder)->release();
    auto* editor = static_cast<NAudioPluginVST3Adapter::NEditor*>(view);
    EXPECT_STREQ(editor->isA(), "NEditor");
    EXPECT_TRUE(editor->isTypeOf("CPluginView"));
    EXPECT_FALSE(editor->isTypeOf("CPluginView", false));
    EXPECT_EQ(view->canResize(), kResultFalse);
    // The view's release clears the adapter's pointer.
    view->release();
    view = nullptr;
    EXPECT_EQ(adapter->GetEditorView(), nullptr);
}

TEST_F(NVST3EditorTest, OnlyX11EmbeddingIsAccepted)
{
    Make("Test");
    struct Row
    {
        char const* type;
        tresult supported;
    };
    for (Row const& row : {Row{"X11EmbedWindowID", kResultOk}, Row{"NSView", kResultFalse}, Row{"HWND", kResultFalse},
                           Row{"HIView", kResultFalse}, Row{"", kResultFalse}, Row{nullptr, kResultFalse}})
    {
        SCOPED_TRACE(row.type ? row.type : "null");
        EXPECT_EQ(view->isPlatformTypeSupported(row.type), row.supported);
        if (row.supported != kResultOk)
        {
            EXPECT_EQ(view->attached(reinterpret_cast<void*>(0x1234), row.type), kResultFalse);
        }
    }
    EXPECT_EQ(windows.parentView, nullptr);
    EXPECT_FALSE(plugin->editorDisplayed);

    windows.calls.clear();
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(0x1234), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(windows.parentView, reinterpret_cast<void*>(0x1234));
    EXPECT_TRUE(plugin->editorDisplayed);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"Attach", "Fit now", "Show"}));
    EXPECT_EQ(adapter->resizeInProgress.load(), 0);
    EXPECT_EQ(view->removed(), kResultFalse);
    EXPECT_FALSE(plugin->editorDisplayed);
}

TEST_F(NVST3EditorTest, SizesFollowTheDPIFactorsAndTheHostRules)
{
    struct Row
    {
        char const* host;
        int w, h;
        double window, screen, main;
        bool initialized;
        int expectW, expectH;
    };
    Row const rows[] = {
        {"Test", 800, 600, 2.0, 2.0, 2.0, true, 400, 300},
        {"Ableton Live 11", 800, 600, 2.0, 1.0, 1.0, true, 800, 600},
        {"Ableton Live 11", 800, 600, 2.0, 1.0, 1.0, false, 400, 300},
        {"Ableton Live 11", 800, 600, 2.0, 2.0, 1.0, true, 400, 300},
        {"Presonus Studio One", 800, 600, 2.0, 1.0, 2.0, true, 800, 600},
        {"Presonus Studio One", 800, 600, 2.0, 2.0, 2.0, true, 400, 300},
        {"Test", 1200, 800, 1.5, 1.5, 1.5, true, 800, 533},
        {"Test", 3, 600, 1.0, 1.0, 1.0, true, 0, 600},
        {"Test", 8, 8, 2.0, 2.0, 2.0, true, 0, 0},
        {"Test", 801, 601, 2.0, 2.0, 2.0, true, 400, 300}, // 400.5 and 300.5 round to even
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(std::string(row.host) + " " + std::to_string(row.w) + "x" + std::to_string(row.h));
        Make(row.host);
        windows.geometry = NPluginWindowGeometry();
        windows.geometry.width = row.w;
        windows.geometry.height = row.h;
        windows.geometry.initialized = row.initialized;
        windows.windowFactor = row.window;
        windows.screenFactor = row.screen;
        windows.mainFactor = row.main;
        ViewRect r{};
        ASSERT_EQ(view->getSize(&r), kResultOk);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right, row.expectW);
        EXPECT_EQ(r.bottom, row.expectH);
        TearDown();
        view = nullptr;
        adapter = nullptr;
    }
}

TEST_F(NVST3EditorTest, CollapsedWindowShowsTheWiderWidthAndTheCollapsedHeight)
{
    Make("Test");
    windows.geometry.width = 300;
    windows.geometry.height = 500;
    windows.geometry.collapsedWidth = 420;
    windows.geometry.collapsedHeight = 40;
    windows.geometry.collapsed = true;
    ViewRect r{};
    ASSERT_EQ(view->getSize(&r), kResultOk);
    EXPECT_EQ(r.right, 420);
    EXPECT_EQ(r.bottom, 40);
}

TEST_F(NVST3EditorTest, WithoutAnEditorWindowSizesAreRefused)
{
    Make("Test");
    windows.available = false;
    ViewRect r{1, 2, 3, 4};
    EXPECT_EQ(view->getSize(&r), kResultFalse);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(view->checkSizeConstraint(&r), kResultFalse);
    EXPECT_EQ(adapter->ChangeEditorSize(100, 100), 0);
}

TEST_F(NVST3EditorTest, HostResizeSetsTheWindowAndSendsNothingBack)
{
    Make("Test");
    Frame frame;
    ASSERT_EQ(view->setFrame(&frame), kResultFalse);
    EXPECT_EQ(adapter->GetPlugFrame(), &frame);
    windows.windowFactor = 2.0;
    // The window tells the host its new size, as the editor window does.
    windows.onResize = [&](int w, int h) { adapter->ChangeEditorSize(w, h); };
    ViewRect r{0, 0, 400, 300};
    // Not displayed yet: nothing happens.
    EXPECT_EQ(view->onSize(&r), kResultFalse);
    EXPECT_TRUE(windows.calls.empty());
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(1), kPlatformTypeX11EmbedWindowID), kResultOk);
    windows.calls.clear();
    EXPECT_EQ(view->onSize(&r), kResultFalse);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"SetSize 800x600", "Invalidate"}));
    EXPECT_TRUE(frame.requests.empty());
    EXPECT_EQ(plugin->editorWidth, 800);
    EXPECT_EQ(plugin->editorHeight, 600);

    // Afterwards the editor's own size change reaches the host again.
    EXPECT_EQ(adapter->ChangeEditorSize(1000, 700), 1);
    EXPECT_EQ(frame.requests, (std::vector<std::string>{"500x350"}));
    EXPECT_EQ(frame.lastView, view);
}

TEST_F(NVST3EditorTest, ResizeRequestsKeepFromEchoing)
{
    Make("Test");
    windows.windowFactor = 2.0;
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(1), kPlatformTypeX11EmbedWindowID), kResultOk);
    // No frame: no request.
    EXPECT_EQ(adapter->ChangeEditorSize(800, 600), 0);
    Frame frame;
    view->setFrame(&frame);
    // A nested request from inside the host's resize answers true at once.
    frame.nested = [&] { return adapter->ChangeEditorSize(10, 10); };
    EXPECT_EQ(adapter->ChangeEditorSize(800, 600), 1);
    EXPECT_EQ(frame.nestedAnswer, 1);
    EXPECT_EQ(frame.requests, (std::vector<std::string>{"400x300"}));
    // While another size request is under way, none is sent.
    frame.nested = nullptr;
    adapter->resizeInProgress.store(1);
    EXPECT_EQ(adapter->ChangeEditorSize(800, 600), 0);
    adapter->resizeInProgress.store(0);
    EXPECT_EQ(frame.requests.size(), 1u);
}

TEST_F(NVST3EditorTest, SizeConstraintRaisesToTheMinimumBeforeTheWindowAdjusts)
{
    Make("Test");
    windows.windowFactor = 2.0;
    windows.geometry.minWidth = 600;
    windows.geometry.minHeight = 401;
    ASSERT_TRUE(plugin->CreatePluginWindow());
    windows.calls.clear();
    ViewRect r{10, 20, 110, 120};
    ASSERT_EQ(view->checkSizeConstraint(&r), kResultOk);
    // 600/2 and 401/2 = 200.5 -> 200 (ties to even), then the window's rounding up to tens
    // in its own pixels (600 x 400), half of it answered.
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"ModifyResize 600x400", "Fit"}));
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 310);
    EXPECT_EQ(r.bottom, 220);
    // A larger proposal is kept, then adjusted: 1110 x 888 pixels become 1110 x 890.
    ViewRect big{0, 0, 555, 444};
    ASSERT_EQ(view->checkSizeConstraint(&big), kResultOk);
    EXPECT_EQ(big.right, 555);
    EXPECT_EQ(big.bottom, 445);
}

TEST_F(NVST3EditorTest, FindParameterNeedsABoundHostParameter)
{
    Make("Test");
    ASSERT_TRUE(plugin->CreatePluginWindow());
    ParamID tag = 77;
    EXPECT_EQ(static_cast<NAudioPluginVST3Adapter::NEditor*>(view)->findParameter(5, 5, tag), kResultFalse);
    NControl unbound;
    windows.hit = &unbound;
    EXPECT_EQ(static_cast<NAudioPluginVST3Adapter::NEditor*>(view)->findParameter(5, 5, tag), kResultFalse);
    EXPECT_EQ(tag, 77u);
    NControl knob;
    NBindControl(knob, plugin->level);
    windows.hit = &knob;
    EXPECT_EQ(NParameter::GetParameterByControl(&knob), &plugin->level);
    EXPECT_EQ(NParameter::GetParameterByControl(nullptr), nullptr);
    EXPECT_EQ(static_cast<NAudioPluginVST3Adapter::NEditor*>(view)->findParameter(5, 5, tag), kResultOk);
    EXPECT_EQ(tag, 0u);
    // The IParameterFinder face answers the same.
    void* finder = nullptr;
    ASSERT_EQ(view->queryInterface(IParameterFinder::iid.bytes, &finder), kResultOk);
    tag = 77;
    EXPECT_EQ(static_cast<IParameterFinder*>(finder)->findParameter(1, 2, tag), kResultOk);
    EXPECT_EQ(tag, 0u);
    view->release();
}

TEST_F(NVST3EditorTest, ContextMenuFollowsTheModifierRule)
{
    struct Row
    {
        char const* host;
        int32_t type;
        uint8_t modifiers;
        bool rightClickDefault;
        bool menu;
    };
    uint8_t const shift = NSystemEvent::kShift, command = NSystemEvent::kCommand, option = NSystemEvent::kOption;
    Row const rows[] = {
        {"Test", 2, 0, false, true},           {"Test", 2, shift, true, true},
        {"Test", 1, 0, false, true},           {"Test", 1, shift, false, false},
        {"Test", 1, command, false, false},    {"Test", 1, option, false, false},
        {"Test", 1, 0, true, false},           {"Test", 1, shift, true, true},
        {"Test", 1, command, true, true},      {"Test", 1, option, true, true},
        {"Test", 0, 0, false, false},          {"Test", 3, 0, false, false},
        {"Test", 4, 0, false, false},          {"Test", 9, 0, false, false},
        {"Bitwig Studio", 2, 0, false, false}, {"Bitwig Studio", 1, 0, false, false},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(std::string(row.host) + " type " + std::to_string(row.type) + " mods " +
                     std::to_string(row.modifiers) + " default " + std::to_string(row.rightClickDefault));
        Make(row.host);
        MenuHandler handler;
        adapter->setComponentHandler(&handler);
        ASSERT_TRUE(plugin->CreatePluginWindow());
        windows.rightClickDefault = row.rightClickDefault;
        NSystemEvent event;
        event.type = row.type;
        event.flags = row.modifiers;
        event.x = 12;
        event.y = 34;
        plugin->TouchAutomation(0, &event);
        EXPECT_EQ(handler.menu.popups.size(), row.menu ? 1u : 0u);
        EXPECT_EQ(event.type, row.menu ? -1 : row.type);
        if (row.menu)
        {
            EXPECT_EQ(handler.askedView, view);
            EXPECT_EQ(handler.askedId, 0);
            EXPECT_EQ(handler.menu.popups[0], "12,34");
        }
        adapter->setComponentHandler(nullptr);
        TearDown();
        view = nullptr;
        adapter = nullptr;
    }
}

TEST_F(NVST3EditorTest, ContextMenuItemsResetTheParameter)
{
    Make("Test");
    MenuHandler handler;
    adapter->setComponentHandler(&handler);
    ASSERT_TRUE(plugin->CreatePluginWindow());
    NSystemEvent event;
    event.type = 1;
    plugin->TouchAutomation(0, &event);
    ASSERT_EQ(handler.menu.items.size(), 3u);
    EXPECT_EQ(Utf8Name(handler.menu.items[0].name), "Default value");
    EXPECT_EQ(handler.menu.items[0].flags, 0);
    EXPECT_EQ(handler.menu.items[0].tag, NAudioPlugin::kMenuDefaultValue);
    EXPECT_EQ(handler.menu.items[1].flags, IContextMenuItem::kIsSeparator);
    EXPECT_EQ(handler.menu.items[1].tag, 0);
    EXPECT_EQ(Utf8Name(handler.menu.items[1].name), "");
    EXPECT_EQ(Utf8Name(handler.menu.items[2].name), "Help");
    // The menu holds the targets; choosing "Default value" resets the level.
    plugin->level.SetParameterEdited(0.9);
    ASSERT_EQ(handler.menu.targets[0]->executeMenuItem(NAudioPlugin::kMenuDefaultValue), kResultOk);
    EXPECT_NEAR(plugin->level.GetParameterEdited(), 0.1, 1e-12);
    handler.menu.targets[2]->executeMenuItem(NAudioPlugin::kMenuHelp);
    EXPECT_EQ(windows.calls.back(), "Help");
    auto* target = static_cast<NAudioPluginVST3Adapter::NPluginContextMenuTarget*>(handler.menu.targets[0]);
    EXPECT_STREQ(target->isA(), "NPluginContextMenuTarget");
    adapter->setComponentHandler(nullptr);
}

TEST_F(NVST3EditorTest, NoMenuWithoutTheMenuInterfaceOrAMenu)
{
    Make("Test");
    ASSERT_TRUE(plugin->CreatePluginWindow());
    MenuHandler handler;
    adapter->setComponentHandler(&handler);
    NSystemEvent event;
    event.type = 2;
    handler.withMenus = false;
    plugin->TouchAutomation(0, &event);
    EXPECT_EQ(event.type, 2);
    handler.withMenus = true;
    handler.giveMenu = false;
    plugin->TouchAutomation(0, &event);
    EXPECT_EQ(event.type, 2);
    EXPECT_EQ(handler.askedId, 0);
    // An index outside the host parameters asks nothing.
    handler.giveMenu = true;
    handler.askedId = -2;
    plugin->TouchAutomation(100000, &event);
    EXPECT_EQ(handler.askedId, -2);
    EXPECT_TRUE(handler.menu.popups.empty());
    adapter->setComponentHandler(nullptr);
}

TEST_F(NVST3EditorTest, AViewOutlivingTheAdapterStaysInert)
{
    Make("Test");
    adapter->terminate();
    adapter->release();
    adapter = nullptr;
    ViewRect r{};
    EXPECT_EQ(view->getSize(&r), kResultFalse);
    EXPECT_EQ(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(view->onSize(&r), kResultFalse);
}
