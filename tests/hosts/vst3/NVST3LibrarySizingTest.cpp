// The editor's real laid-out sizes through the library's window layer and the faces, headless:
// what the host is told, what the host's proposals become, the remembered size, the first
// initialisation, the popups closed with the editor and the parameter help window.
#include <gtest/gtest.h>

#include <string>

#include "gui/core/NControl.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "plugin/core/NAUWindowSystem.h"
#include "plugin/core/NPluginWindow.h"
#include "system/timers/NTimer.h"
#include "testhost/NTestHostVST3Objects.h"
#include "tests/hosts/NLibraryEditorSupport.h"
#include "tests/hosts/vst3/NVST3TestHost.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NStringTestUtil.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
void* const kParent = reinterpret_cast<void*>(uintptr_t(0x4343));

Vst2::VstIntPtr Master(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
{
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}
constexpr int kMinWidth = 300;
constexpr int kMinHeight = 200;

// An editor that needs 300 x 200 and remembers its size in the plug-in, as the product's does.
class SizedEditor : public NControl, public NAudioPlugin::NPluginWindow
{
public:
    SizedEditor(NControl& root, NAudioPlugin& plugin_)
        : NControl(root, NStringT<60>("Sized")), NPluginWindow(*this, NStringT<60>("Sized"), plugin_)
    {
        controlType = NControlType::kNobackground;
        // The host owns its place and size.
        SetB(kAutoSaveState, false);
    }
    void GetMinimalClientAreaSize(int& width, int& height) override
    {
        width = kMinWidth;
        height = kMinHeight;
    }
    int DetectResizability() override { return resizable; }
    // Keeps 3:2 when asked to.
    NVector2DT<int> ModifyResize(NVector2DT<int> s) override
    {
        return keepRatio ? NVector2DT<int>(s.x, s.x * 2 / 3) : s;
    }
    void AfterChangeSize(NVector2DT<int>, NVector2DT<int> newSize) override
    {
        NPluginWindow::AfterChangeSize(newSize.x, newSize.y);
    }
    void Paint(NDrawer& d) override
    {
        NVector2DT<int> const s = GetEffectiveSize();
        d.FillRectangle(NRectT<int>(0, 0, s.x - 1, s.y - 1), libtest::kBackground, NColorOp::Copy);
    }
    int resizable = 3;
    bool keepRatio = false;
};

class SizedPlugin : public NFacePlugin
{
public:
    NControl* CreatePluginWindowObject(NControl& root, NStringT<60> const&) override
    {
        auto* e = new SizedEditor(root, *this);
        e->resizable = resizable;
        e->keepRatio = keepRatio;
        sized = e;
        return e;
    }
    SizedEditor* sized = nullptr;
    int resizable = 3;
    bool keepRatio = false;
};

class NLibrarySizingTest : public NPluginTest
{
protected:
    void SetUp() override
    {
        NPluginTest::SetUp();
        libtest::StartLibrary(NLibraryWindowLayer::DisplayUse::kHeadless);
        plugin = new SizedPlugin;
    }
    void Open()
    {
        adapter = new NAudioPluginVST3Adapter(*plugin);
        ASSERT_EQ(adapter->initialize(&app), kResultOk);
        view = adapter->createView("editor");
        ASSERT_NE(view, nullptr);
        view->setFrame(&frame);
    }
    void TearDown() override
    {
        NWindowSwitches::EnableHDPI = hdpi;
        if (view != nullptr)
            view->release();
        if (adapter != nullptr)
        {
            adapter->terminate();
            adapter->release();
        }
        else
            delete plugin;
        libtest::StopLibrary();
        NPluginTest::TearDown();
    }
    // The window at a DPI factor, as a screen of that backing scale gives it.
    void SetFactor(double factor)
    {
        NWindowSwitches::EnableHDPI = 1;
        NCocoaWindowDescriptor* d = NWindowSystemCocoa::Find(*plugin->editor);
        ASSERT_NE(d, nullptr);
        d->scale = factor;
    }
    NLibraryWindowLayer& Layer() { return NLibraryWindowLayer::Get(); }

    decltype(NWindowSwitches::EnableHDPI) hdpi = NWindowSwitches::EnableHDPI;
    vst3test::HostApp app{"Test"};
    vst3test::RunLoopFrame frame;
    SizedPlugin* plugin = nullptr;
    NAudioPluginVST3Adapter* adapter = nullptr;
    IPlugView* view = nullptr;
};
} // namespace

// The host asks for the size before it shows anything: the editor is measured then.
TEST_F(NLibrarySizingTest, TheHostIsToldTheMeasuredSizeBeforeAndAfterAttaching)
{
    Open();
    ViewRect size{1, 2, 3, 4};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right, kMinWidth);
    EXPECT_EQ(size.bottom, kMinHeight);
    NPluginWindowGeometry g = Layer().GetWindowGeometry(*plugin->editor);
    EXPECT_EQ(g.width, kMinWidth);
    EXPECT_EQ(g.height, kMinHeight);
    EXPECT_EQ(g.minWidth, kMinWidth);
    EXPECT_EQ(g.minHeight, kMinHeight);
    EXPECT_TRUE(g.initialized);
    EXPECT_FALSE(g.collapsed);

    ASSERT_EQ(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right, kMinWidth);
    EXPECT_EQ(size.bottom, kMinHeight);
    // The picture is the editor's whole measured size.
    std::string const path = testing::TempDir() + "/sized-editor.png";
    ASSERT_TRUE(Layer().SaveScreenshot(*plugin->editor, path.c_str()));
    std::string const read = libtest::ReadPng(path, {{0, 0}, {kMinWidth - 1, kMinHeight - 1}});
    std::string const bg = std::to_string(libtest::kBackground.r) + "," + std::to_string(libtest::kBackground.g) + "," +
                           std::to_string(libtest::kBackground.b) + ",255\n";
    EXPECT_EQ(read, std::to_string(kMinWidth) + " " + std::to_string(kMinHeight) + "\n" + bg + bg);
    std::remove(path.c_str());

    // Collapsed: the collapsed height at the larger of the two widths.
    plugin->editor->collapsedSize = NVector2DT<int>(kMinWidth + 40, 30);
    plugin->editor->SetCollapsed(NTypeStorage<char, char>(char(1)));
    g = Layer().GetWindowGeometry(*plugin->editor);
    ASSERT_TRUE(g.collapsed);
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right, std::max(g.width, g.collapsedWidth));
    EXPECT_EQ(size.bottom, g.collapsedHeight);
    view->removed();
}

// Proposals in window pixels: at least the minimal size, exactly the minimal width when the
// width is fixed, then the window's own rule.
TEST_F(NLibrarySizingTest, ModifyResizeLimitsAsABorderDragDoes)
{
    struct Case
    {
        char const* name;
        int resizable;
        bool keepRatio;
        int w, h;
        int wantW, wantH;
    };
    Case const cases[] = {
        {"below the minimum", 3, false, 250, 150, 300, 200},
        {"larger is kept", 3, false, 500, 400, 500, 400},
        {"width fixed", 2, false, 500, 400, 300, 400},
        {"height fixed", 1, false, 500, 400, 500, 200},
        {"the window's ratio last", 3, true, 600, 100, 600, 400},
    };
    for (Case const& c : cases)
    {
        auto* p = new SizedPlugin;
        p->resizable = c.resizable;
        p->keepRatio = c.keepRatio;
        ASSERT_TRUE(p->CreatePluginWindow()) << c.name;
        Layer().InitializeWindow(*p->editor);
        int w = c.w, h = c.h;
        Layer().ModifyResize(*p->editor, w, h);
        EXPECT_EQ(w, c.wantW) << c.name;
        EXPECT_EQ(h, c.wantH) << c.name;
        p->DestroyPluginWindow();
        delete p;
    }
}

// checkSizeConstraint and onSize speak the host's points; the window its pixels.
TEST_F(NLibrarySizingTest, TheVST3FaceConvertsByTheDPIFactor)
{
    Open();
    ASSERT_EQ(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
    ViewRect small{0, 0, 100, 50};
    ASSERT_EQ(view->checkSizeConstraint(&small), kResultOk);
    EXPECT_EQ(small.right, kMinWidth) << "factor 1: the minimum itself";
    EXPECT_EQ(small.bottom, kMinHeight);

    SetFactor(2.0);
    ViewRect proposal{0, 0, 100, 50};
    ASSERT_EQ(view->checkSizeConstraint(&proposal), kResultOk);
    EXPECT_EQ(proposal.right, kMinWidth / 2) << "half the pixels";
    EXPECT_EQ(proposal.bottom, kMinHeight / 2);
    ViewRect big{0, 0, 400, 300};
    ASSERT_EQ(view->checkSizeConstraint(&big), kResultOk);
    EXPECT_EQ(big.right, 400);
    EXPECT_EQ(big.bottom, 300);

    // The host resizes: the window gets twice the points, the plug-in remembers it, and no
    // request goes back to the host.
    int const requests = frame.resizeRequests;
    ViewRect wanted{0, 0, 400, 300};
    EXPECT_EQ(view->onSize(&wanted), kResultFalse);
    NPluginWindowGeometry const g = Layer().GetWindowGeometry(*plugin->editor);
    EXPECT_EQ(g.width, 800);
    EXPECT_EQ(g.height, 600);
    EXPECT_EQ(plugin->editorWidth, 800);
    EXPECT_EQ(plugin->editorHeight, 600);
    EXPECT_EQ(frame.resizeRequests, requests);
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right, 400);
    EXPECT_EQ(size.bottom, 300);
    // A host size below the minimum leaves the window at its minimum.
    ViewRect tiny{0, 0, 10, 10};
    EXPECT_EQ(view->onSize(&tiny), kResultFalse);
    EXPECT_EQ(Layer().GetWindowGeometry(*plugin->editor).width, kMinWidth);
    EXPECT_EQ(Layer().GetWindowGeometry(*plugin->editor).height, kMinHeight);
    view->removed();
}

// A remembered size (from a loaded state) is restored by fitting, limited like a resize, and
// the host is asked to follow once.
TEST_F(NLibrarySizingTest, FittingRestoresTheRememberedSize)
{
    Open();
    ASSERT_EQ(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
    struct Case
    {
        char const* name;
        int w, h;
        int wantW, wantH;
    };
    NHeadlessScreen const* main = NHeadlessBackend::Get().MainScreen();
    ASSERT_NE(main, nullptr);
    int const screenW = int(main->visibleFrame.width), screenH = int(main->visibleFrame.height);
    Case const cases[] = {
        {"restored", 640, 480, 640, 480},
        {"below the minimum", 10, 10, kMinWidth, kMinHeight},
        {"beyond the screen", 100000, 2000000000, screenW, screenH},
        {"again", 640, 480, 640, 480},
    };
    int requests = frame.resizeRequests;
    for (Case const& c : cases)
    {
        plugin->editorWidth = c.w;
        plugin->editorHeight = c.h;
        plugin->ActualisePluginWindowSize(true);
        NPluginWindowGeometry const g = Layer().GetWindowGeometry(*plugin->editor);
        EXPECT_EQ(g.width, c.wantW) << c.name;
        EXPECT_EQ(g.height, c.wantH) << c.name;
        EXPECT_EQ(plugin->editorWidth, c.wantW) << c.name << ": the window's size is remembered";
        EXPECT_EQ(frame.resizeRequests, ++requests) << c.name;
    }
    // Nothing changed: nothing is asked of the host.
    plugin->ActualisePluginWindowSize(false);
    EXPECT_EQ(frame.resizeRequests, requests);
    view->removed();
}

// The Audio Unit view's first initialisation, then a re-layout.
TEST_F(NLibrarySizingTest, InitializeWindowMeasuresOnceThenLaysOutAgain)
{
    ASSERT_TRUE(plugin->CreatePluginWindow());
    NControl& window = *plugin->editor;
    EXPECT_FALSE(window.HasA(NControl::kFirstInitialized));
    NAUWindowSystem::Get().FirstInitialize(window);
    EXPECT_TRUE(window.HasA(NControl::kFirstInitialized));
    EXPECT_EQ(window.size, NVector2DT<int>(kMinWidth, kMinHeight));
    window.size = NVector2DT<int>(500, 400);
    Layer().InitializeWindow(window);
    EXPECT_EQ(window.size, NVector2DT<int>(500, 400)) << "re-detection never shrinks";
    EXPECT_TRUE(window.HasA(NControl::kInitialized));
    plugin->DestroyPluginWindow();
}

// When the host takes the editor away, windows it owns close; modal ones end with "cancel".
// Others stay.
TEST_F(NLibrarySizingTest, HidingTheEditorClosesItsPopups)
{
    Open();
    ASSERT_EQ(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
    NControl* desktop = Layer().GetRootControl(*plugin);
    ASSERT_NE(desktop, nullptr);
    // The other window first: activating it would close a modal popup shown before it.
    auto other = std::make_unique<NControl>(*desktop, NStringT<60>("Other"));
    other->CreateSystemWindow(NStringT<60>("Other"), 0, NVector2DT<int>(10, 10), NVector2DT<int>(60, 40), nullptr, 0);
    other->FirstInitialize();
    other->Show();
    auto popup = std::make_unique<NControl>(*desktop, NStringT<60>("Popup"));
    popup->CreateSystemWindow(NStringT<60>("Popup"), 0, NVector2DT<int>(10, 10), NVector2DT<int>(60, 40),
                              plugin->editor, 0);
    popup->FirstInitialize();
    popup->ShowModal();
    popup->Show();
    ASSERT_TRUE(popup->IsWindowVisible());
    ASSERT_TRUE(other->IsWindowVisible());
    view->removed();
    EXPECT_FALSE(popup->IsWindowVisible());
    EXPECT_EQ(popup->modalResult, NModalValue::kCancel);
    EXPECT_TRUE(other->IsWindowVisible());
    popup->DestroySystemWindow();
    other->DestroySystemWindow();
}

// A parameter's "Help": an information window captioned "Help" over the editor; an empty
// text shows none.
TEST_F(NLibrarySizingTest, ShowHelpOpensTheHelpWindow)
{
    Open();
    ASSERT_EQ(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
    NWindows* windows = Layer().GetWindows();
    ASSERT_NE(windows, nullptr);
    int const before = windows->windows.GetCount();
    Layer().ShowHelp(NStringT<60>());
    EXPECT_EQ(windows->windows.GetCount(), before);

    std::string caption;
    int kind = -1;
    NControl* owner = nullptr;
    NTimer probe;
    probe.Start(1, [&] {
        for (int i = 0; i < windows->windows.GetCount(); ++i)
            if (auto* m = dynamic_cast<NMessageWindow*>(windows->windows[i]); m != nullptr && m->IsWindowVisible())
            {
                caption = Utf8(m->GetCaptionText());
                kind = m->kind;
                owner = m->ownerWindow;
                m->EndModal(NModalValue::kOk);
            }
    });
    Layer().ShowHelp(NStringT<60>("Cutoff frequency"));
    probe.Stop();
    EXPECT_EQ(caption, "Help");
    EXPECT_EQ(kind, NMessageWindow::kInfo);
    (void)owner;
    view->removed();
}

// The VST2 face's rectangle is the measured editor's, before the editor is opened.
TEST_F(NLibrarySizingTest, TheVST2RectangleIsTheMeasuredSize)
{
    auto* vst = new Vst2::NAudioPluginVSTAdapter(&Master, *plugin, Vst2::ZnFourCC('Z', 'e', 'n', 't'));
    ASSERT_TRUE(vst->Valid());
    Vst2::AEffect* effect = vst->getAeffect();
    Vst2::ERect* rect = nullptr;
    ASSERT_EQ(effect->dispatcher(effect, Vst2::effEditGetRect, 0, 0, &rect, 0), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, kMinWidth);
    EXPECT_EQ(rect->bottom, kMinHeight);
    effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0);
    plugin = nullptr;
    adapter = nullptr;
}
