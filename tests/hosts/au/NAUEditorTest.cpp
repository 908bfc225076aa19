#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "hosts/au/NAUCocoaViewClass.h"
#include "plugin/core/NAUWindowSystem.h"
#include "platform/layers/appkit/ZnAppKitViews.h"
#include "testhost/NTestHostAU.h"
#include "tests/hosts/NEditorWindowSupport.h"
#include "tests/hosts/au/NAUTestSupport.h"
#include "tests/support/NSanitizerBudget.h"

using namespace zn::audiotoolbox;
using namespace zn::corefoundation;

namespace
{

class NAUViewTest : public NPluginTest
{
protected:
    // The library's start registers the class; these tests run the face alone.
    void SetUp() override
    {
        NPluginTest::SetUp();
        NAURegisterCocoaViewClass();
        zn::appkit::ZnDrainAutoreleasePool();
    }
    void TearDown() override
    {
        zn::appkit::ZnSetSysctlProcTranslated(ENOENT, 0);
        zn::appkit::ZnSetSystemMajorVersion(0);
        zn::appkit::ZnDrainAutoreleasePool();
        NPluginTest::TearDown();
    }
};

std::string Up(std::string path, int levels)
{
    for (int i = 0; i < levels; ++i)
        path = path.substr(0, path.rfind('/'));
    return path;
}

// A unit that answers every property with an error, or the adapter
// property with a given address.
OSStatus Refusing(ComponentParameters*, void*)
{
    return kAudioUnitErr_InvalidProperty;
}
void* answered = nullptr;
OSStatus Answering(ComponentParameters* p, void*)
{
    if (p->what != kAudioUnitGetPropertySelect || p->params[0] != NAudioPluginAUAdapter::kAdapterProperty)
        return kAudioUnitErr_InvalidProperty;
    *reinterpret_cast<void**>(p->params[3]) = answered;
    return noErr;
}

} // namespace

// The view information names the bundle three folders above the library
// and the view-factory class.
TEST_F(NAUViewTest, CocoaPropertyGivesTheBundleAndTheClass)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    NAUTestUnit unit(new NFacePlugin);
    AudioUnitCocoaViewInfo info{};
    UInt32 size = sizeof info;
    ASSERT_EQ(unit->DispatchGetProperty(kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &info, &size), noErr);
    char self[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    ASSERT_NE(info.mCocoaAUViewBundleLocation, nullptr);
    EXPECT_EQ(info.mCocoaAUViewBundleLocation->path, Up(self, 3));
    EXPECT_EQ(info.mCocoaAUViewClass[0]->utf8, "ZentraveCocoaView");
    CFRelease(info.mCocoaAUViewBundleLocation);
    CFRelease(info.mCocoaAUViewClass[0]);

    // Through the built library: the plug-in bundle's own folder.
    NTestHostAU host;
    std::string error;
    ASSERT_TRUE(host.Load(ZN_PLUGIN_BUNDLE_LIBRARY, NTestHostAU::Way::Factory, error)) << error;
    char real[PATH_MAX] = {};
    ASSERT_NE(realpath(ZN_PLUGIN_BUNDLE_LIBRARY, real), nullptr);
    std::string const a = host.Announcement();
    EXPECT_NE(a.find("view-class\tZentraveCocoaView\n"), std::string::npos) << a;
    EXPECT_NE(a.find("view-bundle\t" + Up(real, 3) + "\n"), std::string::npos) << a;
}

// The view factory: the class by name, the adapter through property 64000,
// the editor made, shown and carrying its plug-in.
TEST_F(NAUViewTest, TheFactoryClassMakesTheEditorView)
{
    NHeadlessWindowLayer windows;
    auto* plugin = new NEditorFacePlugin(windows);
    NTestHostAU host;
    std::string error;
    ASSERT_TRUE(host.AttachPlugin(plugin, NTestHostAU::Way::Factory, error)) << error;
    zn::appkit::ZnViewFactoryClass const* cls = zn::appkit::ZnLookupViewFactoryClass("ZentraveCocoaView");
    ASSERT_NE(cls, nullptr);
    void* instance = cls->create();
    EXPECT_EQ(*static_cast<void**>(instance), nullptr);
    EXPECT_STREQ(cls->description(instance), " Cocoa View");
    EXPECT_EQ(cls->interfaceVersion(instance), 0u);
    void* view = cls->viewForUnit(instance, host.Unit(), 400, 300);
    cls->destroy(instance);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(NAUWindowSystem::Get().GetViewPlugin(view), plugin);
    EXPECT_TRUE(plugin->editorDisplayed);
    ASSERT_FALSE(windows.calls.empty());
    EXPECT_EQ(windows.calls.back(), "Show");
    // A second request reuses the window.
    EXPECT_EQ(NAUDispatchCreateCocoaGUIFace(host.Unit()), view);

    // A unit without the property, or with an address that is no live adapter: no view.
    OpaqueAudioComponentInstance refusing;
    refusing.entry = &Refusing;
    EXPECT_EQ(NAUDispatchCreateCocoaGUIFace(&refusing), nullptr);
    OpaqueAudioComponentInstance lying;
    lying.entry = &Answering;
    int notAnAdapter = 0;
    answered = &notAnAdapter;
    EXPECT_EQ(NAUDispatchCreateCocoaGUIFace(&lying), nullptr);
    NAudioPluginAUAdapter* live = host.Adapter();
    answered = live;
    EXPECT_EQ(NAUDispatchCreateCocoaGUIFace(&lying), view);
    // The host keeps the view past the pool's release; its own last release is the
    // view's destroy: the editor is no longer displayed and its system window goes.
    NAUWindowSystem::Get().RetainView(view);
    zn::appkit::ZnDrainAutoreleasePool();
    EXPECT_TRUE(windows.systemWindow);
    windows.calls.clear();
    NAUWindowSystem::Get().ReleaseView(view);
    EXPECT_FALSE(plugin->editorDisplayed);
    EXPECT_FALSE(windows.systemWindow);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"Hide", "Detach"}));
    EXPECT_EQ(NAUWindowSystem::Get().ViewCount(), 0u);
    host.Close();
    // Closed: the address is no longer accepted.
    EXPECT_EQ(NAUDispatchCreateCocoaGUIFace(&lying), nullptr);
    EXPECT_EQ(NAUCreateCocoaGUIImplementation(nullptr), nullptr);

    // No editor window: no view.
    windows.available = false;
    NTestHostAU second;
    ASSERT_TRUE(second.AttachPlugin(new NEditorFacePlugin(windows), NTestHostAU::Way::Factory, error)) << error;
    EXPECT_EQ(NAUDispatchCreateCocoaGUIFace(second.Unit()), nullptr);
}

// The window settings for two hosts, by processor translation and system version.
TEST_F(NAUViewTest, WindowSettingsByHostTranslationAndVersion)
{
    struct Row
    {
        char const* host;
        int error, translated, major;
        int resizeFix;
        bool tablet;
    };
    // 7 and false are the values before each row: "unchanged" keeps them.
    Row const rows[] = {
        {"Logic 10", ENOENT, 0, 14, 2, true},
        {"Logic", 0, 0, 13, 1, true},
        {"GarageBand 10", 0, 0, 12, 7, true},
        {"Logic Pro", 0, 0, 0, 7, true},
        {"Logic", 0, 1, 14, 0, false},
        {"GarageBand", EPERM, 0, 14, 0, true},
        {"Ableton Live 11", 0, 1, 14, 7, false},
        {"logic", 0, 0, 14, 7, false},
    };
    for (Row const& row : rows)
    {
        NHeadlessWindowLayer windows;
        NAUTestUnit unit(new NEditorFacePlugin(windows));
        unit->hostName = NStringT<60>(row.host);
        zn::appkit::ZnSetSysctlProcTranslated(row.error, row.translated);
        zn::appkit::ZnSetSystemMajorVersion(row.major);
        NAUWindowSystem& ws = NAUWindowSystem::Get();
        ws.SetResizeFixActive(7);
        ws.SetForceEnableTabletMode(false);
        ASSERT_NE(NAUCreateCocoaGUIImplementation(unit.adapter.get()), nullptr) << row.host;
        EXPECT_EQ(ws.ResizeFixActive(), row.resizeFix) << row.host;
        EXPECT_EQ(ws.ForceEnableTabletMode(), row.tablet) << row.host;
    }
}
