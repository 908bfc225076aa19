#include <string>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "hosts/au/NAUCocoaViewClass.h"
#include "hosts/au/NAUText.h"
#include "hosts/au/NAudioPluginAUAdapter.h"
#include "platform/layers/appkit/ZnAppKitViews.h"
#include "platform/layers/corefoundation/ZnCFModule.h"
#include "plugin/core/NAUWindowSystem.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindowLayer.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

using namespace zn::audiotoolbox;
using namespace zn::corefoundation;

// ---- the view information ----

CFBundleRef GetCurrentBundle()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void const*>(&GetCurrentBundle), &info) == 0 || !info.dli_fname || !info.dli_fname[0])
        return nullptr;
    std::string path = info.dli_fname;
    if (char* resolved = realpath(info.dli_fname, nullptr))
    {
        path = resolved;
        free(resolved);
    }
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault,
                                                           reinterpret_cast<uint8_t const*>(path.data()),
                                                           CFIndex(path.size()), 0);
    // The library, its folder and the contents folder.
    for (int i = 0; i < 3 && url; ++i)
    {
        CFURLRef up = CFURLCreateCopyDeletingLastPathComponent(kCFAllocatorDefault, url);
        CFRelease(url);
        url = up;
    }
    if (!url)
        return nullptr;
    CFBundleRef bundle = CFBundleCreate(kCFAllocatorDefault, url);
    CFRelease(url);
    return bundle;
}

bool NCreateAudioUnitCocoaViewInfo(AudioUnitCocoaViewInfo* info)
{
    if (!info)
        return false;
    CFBundleRef bundle = GetCurrentBundle();
    // No bundle, no location: the property is refused instead.
    if (!bundle)
        return false;
    CFURLRef url = CFBundleCopyBundleURL(bundle);
    info->mCocoaAUViewBundleLocation = CFURLCreateCopy(kCFAllocatorDefault, url);
    CFRelease(url);
    CFRelease(bundle);
    info->mCocoaAUViewClass[0] = CFStringCreateWithCString(kCFAllocatorDefault, "ZentraveCocoaView",
                                                           kCFStringEncodingUTF8);
    return true;
}

// ---- the factory ----

namespace
{

bool Contains(NStringT<60> const& text, char const* word)
{
    NBuffer const bytes = text.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size)).find(word) != std::string::npos;
}

// The pool's release of the reference the view was made with.
void ReleaseViewLater(void* view)
{
    NAUWindowSystem::Get().ReleaseView(view);
}

// The two window settings for the hosts that need them, by processor
// translation and system version.
void AdjustWindowSettings()
{
    NAUWindowSystem& ws = NAUWindowSystem::Get();
    int translated = 0;
    int const error = zn::appkit::ZnSysctlProcTranslated(translated);
    if (error != 0 && error != ENOENT)
    {
        ws.SetResizeFixActive(0);
        ws.SetForceEnableTabletMode(true);
        return;
    }
    if (error == 0 && translated == 1)
    {
        ws.SetResizeFixActive(0);
        ws.SetForceEnableTabletMode(false);
        return;
    }
    int const major = zn::appkit::ZnSystemMajorVersion();
    if (major == 13)
        ws.SetResizeFixActive(1);
    else if (major == 14)
        ws.SetResizeFixActive(2);
    ws.SetForceEnableTabletMode(true);
}

} // namespace

void* NAUCreateCocoaGUIImplementation(NAudioPluginAUAdapter* adapter)
{
    // Only an adapter of this library that is alive now: the address came
    // from a property any unit could answer.
    if (!adapter || !NAudioPluginAUAdapter::IsLiveAdapter(adapter))
        return nullptr;
    return NAUGuarded("NAUCreateCocoaGUIImplementation", static_cast<void*>(nullptr), [&]() -> void* {
        NAudioPlugin* plugin = adapter->plugin;
        if (!plugin || !plugin->CreatePluginWindow() || !plugin->editor)
            return nullptr;
        plugin->CreatePluginSystemWindow(false);
        plugin->ActualisePluginWindowSize(true);
        NAUWindowSystem& ws = NAUWindowSystem::Get();
        NControl& window = *plugin->editor;
        ws.FirstInitialize(window);
        // A view made now is the pool's until the host retains it; the host does not own
        // it. The view record is the native view, so "made now" is the record's own answer.
        bool made = false;
        void* view = ws.GetSystemView(window, &made);
        if (made && view)
            zn::appkit::ZnAutorelease(view, &ReleaseViewLater);
        plugin->SetPluginWindowDisplayed(1);
        ws.SetViewPlugin(view, plugin);
        if (Contains(adapter->hostName, "Logic") || Contains(adapter->hostName, "GarageBand"))
            AdjustWindowSettings();
        if (NPluginWindowLayer* layer = NPluginWindowLayer::Get())
            layer->Show(window);
        return view;
    });
}

extern "C" void* NAUDispatchCreateCocoaGUIFace(AudioUnit unit)
{
    void* adapter = nullptr;
    UInt32 size = sizeof adapter;
    if (!unit || AudioUnitGetProperty(unit, NAudioPluginAUAdapter::kAdapterProperty, kAudioUnitScope_Global, 0,
                                      &adapter, &size) != noErr)
        return nullptr;
    return NAUCreateCocoaGUIImplementation(static_cast<NAudioPluginAUAdapter*>(adapter));
}

// ---- the view-factory class the host creates by name ----

namespace
{

struct ZentraveCocoaViewInstance
{
    void* Adapter = nullptr;
};

void* CocoaViewCreate()
{
    return new ZentraveCocoaViewInstance();
}

void* CocoaViewForUnit(void*, void* unit, double, double)
{
    return NAUDispatchCreateCocoaGUIFace(static_cast<AudioUnit>(unit));
}

unsigned CocoaViewInterfaceVersion(void*)
{
    return 0;
}

char const* CocoaViewDescription(void*)
{
    return " Cocoa View";
}

void CocoaViewDestroy(void* instance)
{
    delete static_cast<ZentraveCocoaViewInstance*>(instance);
}

zn::appkit::ZnViewFactoryClass const kZentraveCocoaView{&CocoaViewCreate, &CocoaViewForUnit,
                                                        &CocoaViewInterfaceVersion, &CocoaViewDescription,
                                                        &CocoaViewDestroy};

} // namespace

void NAURegisterCocoaViewClass()
{
    zn::appkit::ZnRegisterViewFactoryClass("ZentraveCocoaView", &kZentraveCocoaView);
}
