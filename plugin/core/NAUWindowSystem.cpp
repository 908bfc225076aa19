/*
 * Hands out reference-counted view records for plug-in windows and links each record to its window
 * and plug-in. Store keeps two maps: one owns each record until its last release, the other points
 * from a window to the record now showing it. GetSystemView fills both, Forget detaches a record
 * from its window, and ReleaseView ends its life. A detached record can therefore outlive its
 * window.
 */
#include "plugin/core/NAUWindowSystem.h"

#include "base/core/NException.h"

#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindowLayer.h"

int NAUWindowSystem::resizeFixActive = 0;
bool NAUWindowSystem::forceEnableTabletMode = false;

namespace
{
NAUWindowSystem* registered = nullptr;
} // namespace

void NAUWindowSystem::Register(NAUWindowSystem* system) noexcept
{
    registered = system;
}

NAUWindowSystem& NAUWindowSystem::Get() noexcept
{
    static NAUWindowSystem headless;
    return registered ? *registered : headless;
}

void NAUWindowSystem::FirstInitialize(NControl& window)
{
    if (NPluginWindowLayer* layer = NPluginWindowLayer::Get())
        layer->InitializeWindow(window);
}

NAUWindowSystem::Views& NAUWindowSystem::Store()
{
    // A static object: unloading the library takes the views with it.
    static Views views;
    return views;
}

ZentraveView* NAUWindowSystem::Find(void* view) const
{
    std::map<ZentraveView const*, std::unique_ptr<ZentraveView>> const& views = Store().all;
    // Compares addresses without reading through the pointer, so a stale or foreign one simply
    // yields null.
    auto const it = views.find(static_cast<ZentraveView const*>(view));
    return it == views.end() ? nullptr : it->second.get();
}

void NAUWindowSystem::Forget(ZentraveView& view)
{
    if (view.window != nullptr)
    {
        std::map<NControl const*, ZentraveView*>& showing = Store().showing;
        auto const it = showing.find(view.window);
        // Erases the entry when it still names this record, so a newer record for the same window
        // keeps its place.
        if (it != showing.end() && it->second == &view)
            showing.erase(it);
    }
    view.Plugin = nullptr;
    view.window = nullptr;
    view.native = nullptr;
}

void* NAUWindowSystem::GetSystemView(NControl& window, bool* made)
{
    if (made != nullptr)
        *made = false;
    void* const native = NativeView(window);
    Views& store = Store();
    auto const it = store.showing.find(&window);
    if (it != store.showing.end())
    {
        // An existing record comes back with its count unchanged; a caller that keeps it must call
        // RetainView.
        if (it->second->native == native)
            return it->second;
        // The old record stays in the owning map for its remaining holders.
        Forget(*it->second);
    }
    auto view = std::make_unique<ZentraveView>();
    view->window = &window;
    view->native = native;
    ZentraveView* const record = view.get();
    store.all.emplace(record, std::move(view));
    store.showing[&window] = record;
    if (made != nullptr)
        *made = true;
    return record;
}

void NAUWindowSystem::SetViewPlugin(void* view, NAudioPlugin* plugin)
{
    // A detached record takes no plug-in, so Forget's clearing is final.
    if (ZentraveView* record = Find(view); record != nullptr && record->window != nullptr)
        record->Plugin = plugin;
}

NAudioPlugin* NAUWindowSystem::GetViewPlugin(void* view) const
{
    ZentraveView const* record = Find(view);
    return record != nullptr ? record->Plugin : nullptr;
}

NControl* NAUWindowSystem::GetViewWindow(void* view) const
{
    ZentraveView const* record = Find(view);
    return record != nullptr ? record->window : nullptr;
}

void NAUWindowSystem::RetainView(void* view)
{
    if (ZentraveView* record = Find(view))
        ++record->references;
}

void NAUWindowSystem::ReleaseView(void* view)
{
    ZentraveView* const record = Find(view);
    // Counts start at 1: after one RetainView (2), the first release leaves 1 and returns, the
    // second reaches 0 and goes on.
    if (record == nullptr || --record->references > 0)
        return;
    // Dealloc: the record goes before the plug-in hears of it, so nothing the plug-in does
    // in return finds it.
    std::map<ZentraveView const*, std::unique_ptr<ZentraveView>>& views = Store().all;
    // Moving ownership out first keeps the record readable after the erase, until this function
    // returns.
    std::unique_ptr<ZentraveView> gone = std::move(views.find(record)->second);
    views.erase(record);
    // Read before Forget clears it.
    NAudioPlugin* const plugin = record->window != nullptr ? record->Plugin : nullptr;
    Forget(*record);
    if (plugin == nullptr)
        return;
    // The host's release runs on its main loop; nothing may escape into it.
    try
    {
        plugin->SetPluginWindowDisplayed(0);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("ZentraveView::dealloc");
    }
}

void NAUWindowSystem::PluginDestroyed(NAudioPlugin& plugin)
{
    // Forget edits the window map, not the one walked here, so the loop stays valid. Matching the
    // editor also catches views whose plug-in field was not set.
    for (auto& [key, view] : Store().all)
        if (view->Plugin == &plugin || (plugin.editor != nullptr && view->window == plugin.editor))
            Forget(*view);
}
