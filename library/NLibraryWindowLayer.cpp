#include "library/NLibraryWindowLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/events/NEventTarget.h"
#include "base/locks/NThreadID.h"
#include "graphics/NBitmap.h"
#include "gui/core/NControl.h"
#include "gui/core/NSTML.h"
#include "gui/core/NStyle.h"
#include "gui/custom/NCustomEditorStart.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NEditTextDialog.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Backend.h"
#include "library/NEditorMessageBox.h"
#include "params/values/NContent.h"
#include "platform/layers/appkit/ZnRunLoop.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindow.h"
#include "system/module/NMessageBox.h"

namespace
{
// What the layer's destructor leaves behind when the window system still runs.
NWindowsModule* abandonedModule = nullptr;

NWindowSystemCocoa* Cocoa()
{
    return dynamic_cast<NWindowSystemCocoa*>(NWindowManager::System());
}

bool DisplayNamed()
{
    char const* name = std::getenv("DISPLAY");
    return name != nullptr && name[0] != 0;
}

// What a host's run loop calls for the window system: queued native events to the views.
void HandleNative(zn::appkit::ZnNativeEvent const& event, void*)
{
    if (NWindowSystemCocoa* system = Cocoa())
        system->HandleNativeEvent(event);
}

// Whether the window is owned by the editor, directly or through other windows.
bool OwnedBy(NControl const* window, NControl const& editor)
{
    for (NControl const* w = window; w != nullptr; w = w->ownerWindow)
        if (w->ownerWindow == &editor)
            return true;
    return false;
}

NStringT<60> FromUtf8(char const* text)
{
    NBuffer bytes;
    bytes.Attach(const_cast<char*>(text), (long long)std::strlen(text));
    NStringT<60> s;
    s.SetUTF8(bytes);
    return s;
}
} // namespace

// The plug-in's editor heartbeat on the window manager's heartbeat, for one editor window.
class NLibraryWindowLayer::WindowTimer : public NEventTarget
{
public:
    WindowTimer(NAudioPlugin& plugin_, NControl& window_) : plugin(&plugin_), window(&window_) {}
    void OnHeartbeat(NOnNotifyParams&)
    {
        try
        {
            plugin->ProcessUpdate();
        }
        catch (NException const&)
        {
        }
        catch (...)
        {
            NReportSystemException("NAudioPlugin::NPluginWindow::OnTimer");
        }
    }

    NAudioPlugin* plugin;
    NControl* window;
};

NLibraryWindowLayer::NLibraryWindowLayer()
{
    // The product's editor start reaches this library's window module through the layer.
    NSetCustomEditorWindowModule([](NAudioPlugin& plugin) -> NWindowsModule* { return &Get().StartModule(plugin); });
}

NLibraryWindowLayer::~NLibraryWindowLayer()
{
    if (NPluginWindowLayer::Get() == this)
        NPluginWindowLayer::Register(nullptr);
    NSetCustomEditorWindowModule(nullptr);
    windowTimers.clear();
    // A window system still running at unload or exit is left as it is: tearing it down from
    // an exit handler would reach statics already destroyed. Held here, it stays reachable.
    abandonedModule = module.release();
}

NLibraryWindowLayer& NLibraryWindowLayer::Get()
{
    // A static object, not a heap one: a library unloaded by its host must take the layer
    // with it rather than leave it behind unreachable.
    static NLibraryWindowLayer layer;
    return layer;
}

void NLibraryWindowLayer::Register()
{
    NPluginWindowLayer::Register(&Get());
    // The editor's message box shows over the active window, on the display only. Any thread
    // may ask: the thread is checked first, since the display's state belongs to the windows'.
    NSetEditorMessageOwner([]() -> NControl* {
        NLibraryWindowLayer const& layer = Get();
        return layer.OnWindowsThread() && layer.UsesDisplay() ? layer.GetMessageOwner() : nullptr;
    });
}

NWindows* NLibraryWindowLayer::GetWindows() const noexcept
{
    return module != nullptr ? NWindows::Instance : nullptr;
}

bool NLibraryWindowLayer::UsesDisplay() const noexcept
{
    return module != nullptr && NX11Backend::Get().Started();
}

void NLibraryWindowLayer::Start()
{
    if (module != nullptr)
        return;
    // Decided: the window system starts with the first editor window of the process, not at
    // load. Inside a host under a display the editor must be a real child of the host's X
    // window, so the X11 backend starts here, before any view exists (it mirrors only views
    // made after it). A server that does not answer leaves the editor headless, quietly: the
    // host still gets its view and sizes, it just shows nothing.
    if (displayUse == DisplayUse::kAuto && DisplayNamed() && !NX11Backend::Get().Started())
        ownsDisplay = NX11Backend::Get().Start(nullptr);
    // The module takes its reference on the window manager, making it when it is the first.
    auto made = std::make_unique<NWindowsModule>();
    made->perModuleStyleSettings = perModuleStyleSettings;
    // The heartbeat's timer runs on the main loop's timer queue, which the hosts' run loops
    // pump (the VST3 timer and the VST2 idle).
    if (NWindows* const manager = NWindows::Instance; manager != nullptr && !manager->IsHeartbeatRunning())
        manager->StartHeartbeat();
    zn::appkit::ZnRunLoopSetPassHandler(&HandleNative, nullptr);
    module = std::move(made);
    windowsThread.store(NCurrentThreadID());
}

NWindowsModule& NLibraryWindowLayer::StartModule()
{
    Start();
    return *module;
}

NWindowsModule& NLibraryWindowLayer::StartModule(NAudioPlugin& plugin)
{
    NWindowsModule& started = StartModule();
    // The plug-in's module names the folder of per-module style settings and of the style
    // packages beside the bundle; without one (outside a host) the shared folder serves.
    if (started.dataModule == nullptr)
        started.dataModule = plugin.GetCreateParams().module;
    return started;
}

void NLibraryWindowLayer::Shutdown()
{
    editors = 0;
    windowsThread.store(0);
    zn::appkit::ZnRunLoopSetPassHandler(nullptr, nullptr);
    if (NX11Backend::Get().Started())
        NX11Backend::Get().Stop();
    ownsDisplay = false;
    windowTimers.clear();
    module.reset();
}

bool NLibraryWindowLayer::InUse() const noexcept
{
    NWindows* const manager = GetWindows();
    if (manager == nullptr)
        return false;
    if (manager->windows.GetCount() > 0 || editors > 0)
        return true;
    return module->rootControl != nullptr && module->rootControl->subControls.GetCount() > 0;
}

void NLibraryWindowLayer::ShutdownUnlessInUse() noexcept
{
    if (module == nullptr || InUse())
        return;
    try
    {
        zn::appkit::ZnRunLoopSetPassHandler(nullptr, nullptr);
        if (ownsDisplay && NX11Backend::Get().Started())
            NX11Backend::Get().Stop();
        ownsDisplay = false;
        windowTimers.clear();
        module.reset();
    }
    catch (...)
    {
        NReportSystemException("NLibraryWindowLayer::ShutdownUnlessInUse");
    }
}

bool NLibraryWindowLayer::InitializeNWindows(NAudioPlugin& plugin)
{
    try
    {
        // The module reports its own failure ("Could not initialize the GUI subsystem.").
        StartModule(plugin).InitNWindows(nullptr, nullptr, nullptr);
        return true;
    }
    catch (NException const&)
    {
        return false;
    }
}

NControl* NLibraryWindowLayer::GetRootControl(NAudioPlugin& plugin)
{
    // The product starts its own editor resources without asking for the window system.
    if ((module == nullptr || module->rootControl == nullptr) && !InitializeNWindows(plugin))
        return nullptr;
    // An editor is made under it next; it keeps the module until DestroyWindow, shown or
    // hidden (an editor whose making fails keeps it too, which only delays the shutdown).
    ++editors;
    return module->rootControl;
}

bool NLibraryWindowLayer::HasPerModuleStyleSettings(NAudioPlugin&)
{
    return module != nullptr ? module->perModuleStyleSettings : perModuleStyleSettings;
}

void NLibraryWindowLayer::SetPerModuleStyleSettings(bool on)
{
    perModuleStyleSettings = on;
    if (module != nullptr)
        module->perModuleStyleSettings = on;
}

void NLibraryWindowLayer::EnsureWindowFitsTheScreen(NControl& window, bool save, int marginX, int marginY)
{
    if (module != nullptr)
        module->EnsureWindowFitsTheScreen(window, save ? 1 : 0, NVector2DT<int>(marginX, marginY));
}

void NLibraryWindowLayer::AttachWindowTimer(NAudioPlugin& plugin, NControl& window)
{
    NWindows* const manager = GetWindows();
    if (manager == nullptr)
        return;
    auto timer = std::make_unique<WindowTimer>(plugin, window);
    manager->GetHeartbeatEvent().Add(timer.get(), &WindowTimer::OnHeartbeat);
    windowTimers.push_back(std::move(timer));
}

void NLibraryWindowLayer::DetachWindowTimer(NAudioPlugin& plugin, NControl& window)
{
    // The target's destruction takes its handler off the heartbeat.
    for (size_t i = 0; i < windowTimers.size(); ++i)
        if (windowTimers[i]->plugin == &plugin && windowTimers[i]->window == &window)
        {
            windowTimers.erase(windowTimers.begin() + long(i));
            return;
        }
}

void NLibraryWindowLayer::MarkPluginWindow(NControl& window)
{
    window.SetB(NControl::kPluginWindow, true);
}

void NLibraryWindowLayer::SetCloseModalWindowsOnDeactivation(bool on)
{
    NControl::CloseModalWindowsOnDeactivation = on;
}

void NLibraryWindowLayer::SetPluginKeyboardInput(bool on)
{
    NWindowSwitches::EnablePluginKeyboardInput = on ? 1 : 0;
}

bool NLibraryWindowLayer::RightClickDefault()
{
    return NWindowSwitches::RightClickDefault != 0;
}

void NLibraryWindowLayer::ClearStyleSavePending()
{
    if (module != nullptr)
        module->styleSavePending = false;
}

bool NLibraryWindowLayer::CreateSystemWindow(NControl& window, bool standalone)
{
    if (window.HasA(NControl::kHasSystemWindow))
        return false;
    // A host's editor is a view inside the host's window; only a stand-alone editor gets a
    // panel of its own.
    window.CreateSystemWindow(window.GetCaptionText(), 0, window.position, window.size, nullptr, standalone ? 0 : 1);
    // Again when the host asked for the size first: the window system prepares the new
    // window; what was measured stays.
    window.FirstInitialize();
    return true;
}

bool NLibraryWindowLayer::HasSystemWindow(NControl& window)
{
    return window.HasA(NControl::kHasSystemWindow);
}

void NLibraryWindowLayer::Hide(NControl& window)
{
    window.Hide();
}

void NLibraryWindowLayer::SetSystemParent(NControl& window, void* systemParent)
{
    NWindowSystem* system = NWindowManager::System();
    if (system == nullptr || !window.HasA(NControl::kHasSystemWindow))
        return;
    // With the X11 backend started the parent is the host's X window id and our view's X
    // window becomes its child; every request on that window runs under the backend's
    // call-scoped error trap, so a host that destroyed it first costs a recorded error.
    // Headless the handle is only kept.
    system->SetSystemParent(window, systemParent, nullptr);
    window.SetB(NControl::kHostedInSystemParent, systemParent != nullptr);
}

void NLibraryWindowLayer::DestroySystemWindow(NControl& window)
{
    window.DestroySystemWindow();
}

void NLibraryWindowLayer::DestroyWindowContents(NControl& window)
{
    NDestroyEditorWindowContents(window);
}

void NLibraryWindowLayer::DestroyWindow(NControl* window)
{
    if (window == nullptr)
        return;
    window->DestroySystemWindow();
    delete window;
    if (editors > 0)
        --editors;
    ShutdownUnlessInUse();
}

void NLibraryWindowLayer::InvalidateWindow(NControl& window)
{
    window.Invalidate();
}

void NLibraryWindowLayer::ShowError(NStringT<60> const& text)
{
    // The error box only where a user can answer it: on the display and on the windows'
    // thread, over the active window (the root control when no editor is shown). Headless,
    // on a host's thread or before the window system started, nothing would ever close a
    // modal box: the message box records the text and returns at once.
    // Before the GUI's first initialisation (or after the last editor took it down) there is
    // no window system to show it with: the text must not get lost.
    NControl* const over =
        OnWindowsThread() && UsesDisplay() && NWindowManager::System() != nullptr ? GetMessageOwner() : nullptr;
    if (over == nullptr)
    {
        NShowMessageBox(text);
        return;
    }
    NShowError(*over, NContent(text, NSet<char>(char(24))), NStringT<60>());
}

bool NLibraryWindowLayer::OnWindowsThread() const noexcept
{
    uint32_t const started = windowsThread.load();
    return started != 0 && started == NCurrentThreadID();
}

NControl* NLibraryWindowLayer::GetMessageOwner() const
{
    NWindows* const windows = GetWindows();
    if (windows == nullptr || module == nullptr || module->desktop == nullptr)
        return nullptr;
    NControl* over = module->desktop;
    for (int i = 0; i < windows->windows.GetCount(); ++i)
        if (windows->windows[i]->HasA(NControl::kActive) && windows->windows[i]->IsVisible())
            over = windows->windows[i];
    return over;
}

void NLibraryWindowLayer::ShowText(NStringT<60> const& title, NStringT<60> const& text)
{
    if (!OnWindowsThread() || !UsesDisplay())
        return;
    if (NControl* const over = GetMessageOwner())
        NShowEditTextMultiLineReadOnly(*over, title, text);
}

void NLibraryWindowLayer::ReportException(NStringT<60> const& text)
{
    // A failure caught at an entry point: the user sees it as an alert; headless and on a
    // host's thread the message box records it and returns.
    NShowMessageBox(text);
}

void NLibraryWindowLayer::Show(NControl& window)
{
    window.Show();
}

NParameterControl* NLibraryWindowLayer::ControlDirectlyAtPos(NControl& window, int x, int y)
{
    NVector2DT<int> const p(x, y);
    if (window.ControlAtPos(p, 0) == nullptr)
        return nullptr;
    return window.ControlDirectlyAtPos(p, 0);
}

double NLibraryWindowLayer::GetDPIFactor(NControl& window)
{
    NWindowSystem* system = NWindowManager::System();
    return system != nullptr && window.HasA(NControl::kHasSystemWindow) ? system->GetDPIFactor(window) : 1.0;
}

double NLibraryWindowLayer::GetDPIFactorOfCurrentScreen(NControl&)
{
    NWindowSystem* system = NWindowManager::System();
    return system != nullptr ? system->GetDPIFactorOfCurrentScreen() : 1.0;
}

double NLibraryWindowLayer::GetMainDPIFactor()
{
    if (NWindowSwitches::EnableHDPI == 0)
        return 1.0;
    NHeadlessScreen const* main = NHeadlessBackend::Get().MainScreen();
    return main != nullptr && main->answersScale && main->backingScale > 0.0 ? main->backingScale : 1.0;
}

int NLibraryWindowLayer::GetHeartbeatMs()
{
    int32_t const fps = NWindowSwitches::FPS;
    return fps > 0 ? std::max(1, int(1000 / fps)) : 25;
}

bool NLibraryWindowLayer::SaveScreenshot(NControl& window, char const* path)
{
    NWindowSystem* system = NWindowManager::System();
    if (system == nullptr || path == nullptr || path[0] == 0 || !window.HasA(NControl::kHasSystemWindow))
        return false;
    try
    {
        NBitmap picture;
        // Paints what is pending first and gives the back buffer with alpha 255.
        if (!system->GetScreenshot(window, picture) || picture.GetWidth() < 1 || picture.GetHeight() < 1)
            return false;
        // As the screen shows the window: an open menu or dialog lies over it.
        NHeadlessBackend& backend = NHeadlessBackend::Get();
        void* const view = system->GetSystemViewHandle(window);
        for (NHeadlessView const* v : backend.views)
            if (v == view)
                backend.DrawWindowsAbove(*v, picture);
        picture.SavePNG(FromUtf8(path));
        return true;
    }
    catch (NException const&)
    {
        return false;
    }
}

void* NLibraryWindowLayer::GetSystemViewHandle(NControl& window)
{
    NWindowSystem* const system = NWindowManager::System();
    return system != nullptr && window.HasA(NControl::kHasSystemWindow) ? system->GetSystemViewHandle(window) : nullptr;
}

NPluginWindowGeometry NLibraryWindowLayer::GetWindowGeometry(NControl& window)
{
    // Hosts ask for the size before they show the editor: it is measured and laid out then.
    if (!window.HasA(NControl::kFirstInitialized))
        window.FirstInitialize();
    NPluginWindowGeometry g;
    g.width = window.size.x;
    g.height = window.size.y;
    g.collapsedWidth = window.collapsedSize.x;
    g.collapsedHeight = window.collapsedSize.y;
    g.collapsed = window.IsCollapsed();
    g.minWidth = window.minimalSize.x;
    g.minHeight = window.minimalSize.y;
    g.initialized = window.HasA(NControl::kInitialized);
    return g;
}

void NLibraryWindowLayer::SetWindowSize(NControl& window, int width, int height)
{
    NVector2DT<int> const before = window.GetEffectiveSize();
    NVector2DT<int> wanted(width, height);
    if (!window.IsCollapsed())
        wanted = NVector2DT<int>(std::max(wanted.x, window.minimalSize.x), std::max(wanted.y, window.minimalSize.y));
    if (wanted.x < 1 || wanted.y < 1)
        return;
    // Limits the size to the screen and lays an initialised window out again.
    window.SetSize(wanted);
    NVector2DT<int> const after = window.GetEffectiveSize();
    if (!(after == before))
        window.AfterChangeSize(before, after);
}

void NLibraryWindowLayer::ModifyResize(NControl& window, int& width, int& height)
{
    NVector2DT<int> const minimal = window.minimalSize;
    NVector2DT<int> const maximal = window.maximalSize;
    auto limit = [](int value, int least, int most, bool resizable) {
        if (!resizable)
            return least;
        if (most != NControl::kNoLimit)
            value = std::min(value, most);
        return std::max(value, least);
    };
    // Standard units, as the border drag converts them.
    NStyle* const style = window.GetWindowStyle();
    int const mostX =
        maximal.x == NControl::kNoLimit || style == nullptr ? maximal.x : style->ConvertStandardX(maximal.x);
    int const mostY =
        maximal.y == NControl::kNoLimit || style == nullptr ? maximal.y : style->ConvertStandardY(maximal.y);
    int const w = limit(width, minimal.x, mostX, window.HasB(NControl::kResizableX));
    int const h = limit(height, minimal.y, mostY, window.HasB(NControl::kResizableY));
    NVector2DT<int> const s = window.ModifyResize(NVector2DT<int>(w, h));
    width = s.x;
    height = s.y;
}

void NLibraryWindowLayer::FitWindow(NControl& window, bool now)
{
    NVector2DT<int> wanted = window.size;
    if (auto const* editor = dynamic_cast<NAudioPlugin::NPluginWindow const*>(&window);
        editor != nullptr && editor->plugin != nullptr && editor->plugin->editorWidth >= 1 &&
        editor->plugin->editorHeight >= 1)
    {
        // Remembered in a saved state: any two numbers may come back.
        wanted = NVector2DT<int>(editor->plugin->editorWidth, editor->plugin->editorHeight);
        ModifyResize(window, wanted.x, wanted.y);
    }
    SetWindowSize(window, wanted.x, wanted.y);
    if (!window.HasA(NControl::kHasSystemWindow))
        return;
    window.UpdateSystemWindowPositionAndSize();
    if (now)
        window.Update();
    else
        window.Invalidate();
}

void NLibraryWindowLayer::InitializeWindow(NControl& window)
{
    if (!window.HasA(NControl::kFirstInitialized))
        window.FirstInitialize();
    else
        window.Initialize();
}

void NLibraryWindowLayer::CloseEditorPopups(NAudioPlugin& plugin)
{
    NControl* const editor = plugin.editor;
    if (editor == nullptr)
        return;
    // A popup menu over the editor runs under the module's desktop, owned by the editor.
    if (module != nullptr && module->currentPopup != nullptr && OwnedBy(module->currentPopup, *editor))
        module->currentPopup->Close();
    // Close goes down the owned windows first; a window destroyed meanwhile leaves the list.
    for (int i = editor->ownedWindows.GetCount() - 1; i >= 0; --i)
        if (i < editor->ownedWindows.GetCount())
            editor->ownedWindows[i]->Close();
}

void NLibraryWindowLayer::ShowHelp(NStringT<60> const& text)
{
    NWindows* const windows = GetWindows();
    if (text.GetLength() == 0 || windows == nullptr || module->desktop == nullptr)
        return;
    NStringT<60> document = NControl::HelpInfoTemplate;
    document << NStringT<60>("<p><s/>") << text;
    auto* const stml = new NSTML;
    NContent content(stml);
    stml->Load(document);
    // Over the active window, the editor the help was asked in; else centred on the screen.
    NControl* over = module->desktop;
    for (int i = 0; i < windows->windows.GetCount(); ++i)
        if (windows->windows[i]->HasA(NControl::kActive) && windows->windows[i]->IsVisible())
            over = windows->windows[i];
    NShowInfo(*over, content, NStringT<60>("Help"));
}
