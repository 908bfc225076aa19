#include <algorithm>
#include <atomic>

#include "base/core/NException.h"
#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindowLayer.h"

namespace Vst2
{

namespace
{

// A Linux host sizes its window from these numbers as they are: pixels of the window the
// editor draws into, whatever the DPI factor. A rectangle holds 16-bit sides.
VstInt16 Side(int pixels)
{
    return static_cast<VstInt16>(pixels <= 4 ? 0 : std::min(pixels, 32767));
}

} // namespace

bool NAudioPluginVSTAdapter::NEditor::getRect(ERect** rect)
{
    try
    {
        if (rect == nullptr)
            return false;
        NAudioPlugin* plugin = adapter->plugin;
        NPluginWindowLayer* layer = NPluginWindowLayer::Get();
        if (plugin == nullptr || !plugin->CreatePluginWindow() || layer == nullptr || plugin->editor == nullptr)
            return false;
        NControl& window = *plugin->editor;
        NPluginWindowGeometry const g = layer->GetWindowGeometry(window);
        rectangle.top = 0;
        rectangle.left = 0;
        rectangle.right = Side(g.DisplayedWidth());
        rectangle.bottom = Side(g.DisplayedHeight());
        *rect = &rectangle;
        return true;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVSTAdapter::NEditor::getRect");
    }
    return false;
}

bool NAudioPluginVSTAdapter::NEditor::open(void* parent)
{
    try
    {
        systemWindow = parent;
        parentView = parent;
        NAudioPlugin* plugin = adapter->plugin;
        if (plugin == nullptr || !plugin->CreatePluginWindow())
            return false;
        // While held, sizes that opening causes are not sent back to the host.
        int32_t expected = 0;
        bool const owned = adapter->resizeInProgress.compare_exchange_strong(expected, 1);
        struct Release
        {
            std::atomic<int32_t>& flag;
            bool owned;
            ~Release()
            {
                int32_t one = 1;
                if (owned)
                    flag.compare_exchange_strong(one, 0);
            }
        } release{adapter->resizeInProgress, owned};
        plugin->CreatePluginSystemWindow(false);
        NPluginWindowLayer* layer = NPluginWindowLayer::Get();
        if (layer != nullptr && plugin->editor != nullptr)
            layer->SetSystemParent(*plugin->editor, parent);
        plugin->SetPluginWindowDisplayed(1);
        plugin->ActualisePluginWindowSize(true);
        if (layer != nullptr && plugin->editor != nullptr)
            layer->Show(*plugin->editor);
        return true;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVSTAdapter::NEditor::open");
    }
    return false;
}

void NAudioPluginVSTAdapter::NEditor::close()
{
    try
    {
        NAudioPlugin* plugin = adapter->plugin;
        if (plugin != nullptr && plugin->editor != nullptr)
            plugin->SetPluginWindowDisplayed(0);
        // No gesture outlives the editor that started it.
        adapter->FinishGestures();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVSTAdapter::NEditor::close");
    }
}

void NAudioPluginVSTAdapter::NEditor::idle()
{
    try
    {
        if (adapter->plugin != nullptr)
            adapter->plugin->ProcessUpdate();
        // Decided: VST2 hosts only call effEditIdle, so it drives the window system: the
        // main loop's timers first (the heartbeat marks what to repaint), then one pass over
        // the display connection and the display cycle, never waiting. The dispatcher's own
        // run of the main loop afterwards finds nothing due.
        RunMainLoop();
        PumpWindowSystem(true);
        update();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVSTAdapter::NEditor::idle");
    }
}

char NAudioPluginVSTAdapter::ChangeEditorSize(int width, int height)
{
    NPluginWindowLayer* layer = NPluginWindowLayer::Get();
    if (plugin == nullptr || plugin->editor == nullptr || !plugin->editorDisplayed || layer == nullptr)
        return 0;
    int32_t expected = 0;
    if (!resizeInProgress.compare_exchange_strong(expected, 1))
        return 0;
    try
    {
        // Pixels, as the rectangle gives them.
        sizeWindow(width, height);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVSTAdapter::ChangeEditorSize");
    }
    resizeInProgress.store(0);
    return 1;
}

} // namespace Vst2
