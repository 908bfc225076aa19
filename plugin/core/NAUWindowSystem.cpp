#include "plugin/core/NAUWindowSystem.h"

#include <map>
#include <memory>

#include "plugin/core/NPluginWindowLayer.h"

int NAUWindowSystem::resizeFixActive = 0;
bool NAUWindowSystem::forceEnableTabletMode = false;

namespace
{

NAUWindowSystem* registered = nullptr;

std::map<NControl*, std::unique_ptr<ZentraveView>>& HeadlessViews()
{
    static std::map<NControl*, std::unique_ptr<ZentraveView>> views;
    return views;
}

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

void* NAUWindowSystem::GetSystemView(NControl& window)
{
    std::unique_ptr<ZentraveView>& view = HeadlessViews()[&window];
    if (!view)
    {
        view = std::make_unique<ZentraveView>();
        view->window = &window;
    }
    return view.get();
}

void NAUWindowSystem::SetViewPlugin(void* view, NAudioPlugin* plugin)
{
    if (view)
        static_cast<ZentraveView*>(view)->Plugin = plugin;
}

NAudioPlugin* NAUWindowSystem::GetViewPlugin(void* view)
{
    return view ? static_cast<ZentraveView*>(view)->Plugin : nullptr;
}
