// The faces' editors embedded by a host under the program's private Xvfb: the host's window
// holds our view as its child, the picture a screen grab shows is the editor's, xdotool
// clicks reach its controls, the host's run loop (descriptors and timer) or effEditIdle drive
// it, nothing of ours is left after removed or effEditClose, and a host that destroys its
// window first does not end the process.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gui/styles/NWindows.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Backend.h"
#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "testhost/NTestHostVST3Objects.h"
#include "tests/hosts/NLibraryEditorSupport.h"
#include "tests/plugin/core/NPluginCoreTestClock.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NXvfb.h"

// Xlib's last: its macros would break the headers above.
#include <X11/Xlib.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
Vst2::VstIntPtr Master(Vst2::AEffect*, Vst2::VstInt32, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
{
    return 0;
}

std::string Hex(Window w)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(w));
    return text;
}

// The windows of the whole server (xwininfo -root -tree) made by the client that made
// `sample`: X gives each client ids of its own resource base (the top bits of 0x1fffff).
// The clipboard's owner window lives with the connection, not with an editor: left out
// unless asked for.
std::vector<std::string> WindowsOfClientOf(Window sample, bool withClipboard = false)
{
    tooltest::ToolResult const tree = tooltest::RunOnXvfb({"xwininfo", "-root", "-tree"});
    unsigned long const mask = 0x1ffffful;
    std::vector<std::string> found;
    for (size_t at = tree.output.find("0x"); at != std::string::npos; at = tree.output.find("0x", at + 2))
    {
        unsigned long const id = std::strtoul(tree.output.c_str() + at, nullptr, 16);
        std::string const line = tree.output.substr(at, tree.output.find('\n', at) - at);
        if (id != 0 && (id & ~mask) == (sample & ~mask) &&
            (withClipboard || line.find(" 1x1+-10+-10 ") == std::string::npos))
            found.push_back(line);
    }
    return found;
}

// The host's side: its own connection and the window it gives the plug-in.
struct Host
{
    Host()
    {
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return;
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 50, 40, 400, 300, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
    }
    ~Host()
    {
        if (display == nullptr)
            return;
        if (parent != None && !parentGone)
            XDestroyWindow(display, parent);
        XCloseDisplay(display);
    }
    Host(Host const&) = delete;
    Host& operator=(Host const&) = delete;
    void* Handle() const { return reinterpret_cast<void*>(uintptr_t(parent)); }
    // The parent's children now, as the server has them.
    std::vector<Window> Children() const
    {
        XSync(display, False);
        Window root = None, up = None;
        Window* kids = nullptr;
        unsigned count = 0;
        std::vector<Window> out;
        if (XQueryTree(display, parent, &root, &up, &kids, &count) != 0)
            out.assign(kids, kids + count);
        if (kids != nullptr)
            XFree(kids);
        return out;
    }
    Display* display = nullptr;
    Window parent = None;
    bool parentGone = false;
};

// Runs the host's loop until done() holds; false after five seconds.
bool RunUntil(std::function<void()> const& tick, std::function<bool()> const& done)
{
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;)
    {
        tick();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

class NX11HostEmbedTest : public NPluginTest
{
protected:
    void SetUp() override
    {
        NPluginTest::SetUp();
        ASSERT_TRUE(tooltest::XvfbWith({"xdotool", "import", "xwininfo"}));
        NHeadlessBackend::Get().Reset();
        libtest::StartLibrary(NLibraryWindowLayer::DisplayUse::kAuto);
        plugin = new libtest::EditorPlugin;
    }
    void TearDown() override
    {
        libtest::StopLibrary();
        NHeadlessBackend::Get().Reset();
        NPluginTest::TearDown();
    }
    libtest::EditorPlugin* plugin = nullptr;
};

// A VST3 host with its own run loop: the frame watches the descriptors we name and fires
// the timer.
class NX11VST3EmbedTest : public NX11HostEmbedTest
{
protected:
    void SetUp() override
    {
        NX11HostEmbedTest::SetUp();
        adapter = new NAudioPluginVST3Adapter(*plugin);
        ASSERT_EQ(adapter->initialize(&app), kResultOk);
        view = adapter->createView("editor");
        ASSERT_NE(view, nullptr);
        view->setFrame(&frame);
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
        NX11HostEmbedTest::TearDown();
    }
    void Tick()
    {
        frame.FireReady();
        frame.Fire();
    }
    bool Embedded(Host& host) { return host.Children().size() == 1; }

    vst3test::HostApp app{"Test"};
    vst3test::RunLoopFrame frame;
    NAudioPluginVST3Adapter* adapter = nullptr;
    IPlugView* view = nullptr;
};
} // namespace

TEST_F(NX11VST3EmbedTest, TheEditorIsAChildOfTheHostsWindowAndShowsItsPicture)
{
    Host host;
    ASSERT_NE(host.display, nullptr);
    ASSERT_EQ(view->attached(host.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    ASSERT_TRUE(NLibraryWindowLayer::Get().UsesDisplay()) << NX11Backend::Get().Reason();
    EXPECT_FALSE(frame.handlers.empty()) << "the display connection is watched by the host's loop";
    ASSERT_TRUE(RunUntil([&] { Tick(); }, [&] { return Embedded(host); }));
    Window const ours = host.Children()[0];
    EXPECT_EQ(ours, NX11Backend::Get().WindowOf(*NWindowSystemCocoa::Find(*plugin->editor)->view));
    XWindowAttributes a{};
    ASSERT_NE(XGetWindowAttributes(host.display, ours, &a), 0);
    EXPECT_EQ(a.width, libtest::kWidth);
    EXPECT_EQ(a.height, libtest::kHeight);
    ASSERT_TRUE(RunUntil([&] { Tick(); },
                         [&] {
                             return a.map_state == IsViewable ||
                                    (XGetWindowAttributes(host.display, ours, &a) && a.map_state == IsViewable);
                         }));

    // What the screen shows of our window, grabbed as a person's tool grabs it.
    for (int i = 0; i < 10; ++i)
        Tick();
    std::string const grab = testing::TempDir() + "/embedded-vst3.png";
    tooltest::ToolResult const r = tooltest::RunOnXvfb({"import", "-window", Hex(ours), grab});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(libtest::ReadPng(grab, libtest::ProbePoints()), libtest::Expected(libtest::ProbePoints()));
    std::string const saved = testing::TempDir() + "/embedded-vst3-saved.png";
    ASSERT_TRUE(NLibraryWindowLayer::Get().SaveScreenshot(*plugin->editor, saved.c_str()));
    tooltest::ToolResult const same = tooltest::RunOnXvfb({"compare", "-metric", "AE", grab, saved, "null:"});
    EXPECT_EQ(same.status, 0) << "the grab equals the headless picture: " << same.output;

    // A click of xdotool on the knob reaches the knob.
    tooltest::ToolResult const click =
        tooltest::RunOnXvfb({"xdotool", "mousemove", "--window", Hex(ours), std::to_string(libtest::kKnobX + 10),
                             std::to_string(libtest::kKnobY + 10), "click", "1"});
    ASSERT_EQ(click.status, 0) << click.output;
    ASSERT_TRUE(RunUntil([&] { Tick(); }, [&] { return !plugin->presses.targets.empty(); }));
    EXPECT_EQ(plugin->presses.targets.front(), "knob");
    EXPECT_EQ(plugin->presses.at.front(), NVector2DT<int>(libtest::kKnobX + 10, libtest::kKnobY + 10));

    EXPECT_EQ(view->removed(), kResultFalse);
    EXPECT_TRUE(host.Children().empty()) << "removed leaves none of our windows";
    tooltest::ToolResult const tree = tooltest::RunOnXvfb({"xwininfo", "-tree", "-id", Hex(host.parent)});
    EXPECT_NE(tree.output.find("0 children"), std::string::npos) << tree.output;
    // Nowhere else on the server either: not moved to the root, not left unmapped elsewhere.
    EXPECT_EQ(WindowsOfClientOf(ours), std::vector<std::string>{}) << "our windows left on the server";
    EXPECT_TRUE(frame.handlers.empty()) << "removed unregisters the descriptor handler";
    EXPECT_TRUE(frame.timers.empty());
    std::remove(grab.c_str());
    std::remove(saved.c_str());
}

TEST_F(NX11VST3EmbedTest, TwentyOpenAndCloseCyclesLeaveNoWindow)
{
    Host host;
    ASSERT_NE(host.display, nullptr);
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_EQ(view->attached(host.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk) << i;
        ASSERT_TRUE(RunUntil([&] { Tick(); }, [&] { return Embedded(host); })) << i;
        view->removed();
        ASSERT_TRUE(host.Children().empty()) << i;
        ASSERT_TRUE(frame.handlers.empty()) << i;
    }
}

// Hosts destroy their windows in any order: the parent may go before removed.
TEST_F(NX11VST3EmbedTest, AParentDestroyedBeforeRemovedDoesNotEndTheProcess)
{
    for (bool pumpedFirst : {false, true})
    {
        Host host;
        ASSERT_NE(host.display, nullptr);
        ASSERT_EQ(view->attached(host.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
        ASSERT_TRUE(RunUntil([&] { Tick(); }, [&] { return Embedded(host); }));
        XDestroyWindow(host.display, host.parent);
        XSync(host.display, False);
        host.parentGone = true;
        if (pumpedFirst)
            for (int i = 0; i < 5; ++i)
                Tick();
        plugin->InvalidateEditor();
        EXPECT_EQ(view->removed(), kResultFalse);
        for (int i = 0; i < 5; ++i)
            Tick();
        EXPECT_TRUE(NHeadlessBackend::Get().views.empty());
        EXPECT_TRUE(NX11Backend::Get().Started()) << "the connection survives";
    }
}

// A VST2 host: effEditOpen with its window, effEditIdle as the only pump.
TEST_F(NX11HostEmbedTest, VST2EditOpenIdleAndCloseWithTheHostsWindow)
{
    NTestClock clock;
    auto* adapter = new Vst2::NAudioPluginVSTAdapter(&Master, *plugin, Vst2::ZnFourCC('Z', 'e', 'n', 't'));
    ASSERT_TRUE(adapter->Valid());
    Vst2::AEffect* effect = adapter->getAeffect();
    auto dispatch = [&](Vst2::VstInt32 opcode, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, 0, ptr, 0);
    };
    Host host;
    ASSERT_NE(host.display, nullptr);
    Vst2::ERect* rect = nullptr;
    EXPECT_EQ(dispatch(Vst2::effEditGetRect, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, libtest::kWidth) << "the editor measured before it is opened";
    EXPECT_EQ(rect->bottom, libtest::kHeight);
    EXPECT_EQ(dispatch(Vst2::effEditOpen, host.Handle()), 1);
    ASSERT_TRUE(NLibraryWindowLayer::Get().UsesDisplay());
    ASSERT_TRUE(RunUntil([&] { dispatch(Vst2::effEditIdle); }, [&] { return host.Children().size() == 1; }));

    // Each idle call after a heartbeat's time repaints what was asked for since.
    libtest::Editor& editor = *plugin->editorControl;
    int const before = editor.paints;
    for (int tick = 1; tick <= 5; ++tick)
    {
        editor.InvalidateThreadSafe();
        clock.now += 1000 / NWindows::FPS + 1;
        dispatch(Vst2::effEditIdle);
        EXPECT_GE(editor.paints - before, tick) << tick;
    }
    Window const ours = host.Children()[0];
    // The server holds our window at the size the host was told.
    tooltest::ToolResult const info = tooltest::RunOnXvfb({"xwininfo", "-id", Hex(ours)});
    ASSERT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("Width: " + std::to_string(libtest::kWidth) + "\n"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Height: " + std::to_string(libtest::kHeight) + "\n"), std::string::npos) << info.output;
    tooltest::ToolResult const click =
        tooltest::RunOnXvfb({"xdotool", "mousemove", "--window", Hex(ours), std::to_string(libtest::kKnobX + 2),
                             std::to_string(libtest::kKnobY + 2), "click", "1"});
    ASSERT_EQ(click.status, 0) << click.output;
    ASSERT_TRUE(RunUntil([&] { dispatch(Vst2::effEditIdle); }, [&] { return !plugin->presses.targets.empty(); }));
    EXPECT_EQ(plugin->presses.targets.front(), "knob");

    dispatch(Vst2::effEditClose);
    EXPECT_TRUE(host.Children().empty()) << "effEditClose leaves none of our windows";
    EXPECT_EQ(WindowsOfClientOf(ours), std::vector<std::string>{}) << "our windows left on the server";
    dispatch(Vst2::effClose);
    // The plug-in gone with its editor, the window system and its connection go too.
    EXPECT_FALSE(NX11Backend::Get().Started());
    EXPECT_EQ(WindowsOfClientOf(ours, true), std::vector<std::string>{}) << "windows left after effClose";
}
