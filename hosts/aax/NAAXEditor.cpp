/*
 * Connects the host's editor view to the plug-in's window. The GUI object binds itself to the
 * effect's adapter and has the plug-in create its window, then attaches that window to the host's
 * native view and shows it. In the other direction the adapter asks the bound GUI's container for
 * a new size. Both directions convert pixels to the host's units with the same function.
 * Exceptions end inside these methods: an NException quietly, others with a report.
 */
#include <cmath>

#include "base/core/NException.h"
#include "hosts/aax/NAudioPluginAAXAdapter.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindowLayer.h"

namespace
{

// The window's native view type on this platform.
constexpr int32_t kNativeViewType = 1;

// Clears the resize-in-progress flag however the request ends.
struct NResizeRelease
{
    // Held by reference, so the adapter that owns the flag must outlive the request.
    std::atomic<int32_t>& flag;
    ~NResizeRelease() { flag.store(0); }
};

} // namespace

// Turns a size in pixels into the host's units by dividing by the window's DPI factor: 900 by 600
// at 1.5 gives horz 600 and vert 400. Results are rounded to whole units.
AAX_Point NAAXViewPoint(int width, int height, double factor) noexcept
{
    // Written as a negation so that NaN is caught along with zero and negative factors; the size
    // is then passed on unscaled.
    if (!(factor > 0.0))
        factor = 1.0;
    AAX_Point p;
    p.vert = float(std::nearbyint(double(height) / factor));
    p.horz = float(std::nearbyint(double(width) / factor));
    return p;
}

// Undoes the binding made in CreateViewContents, then destroys the plug-in's window. A GUI that
// was never bound has nothing to undo.
NAAXGUI::~NAAXGUI()
{
    try
    {
        if (effect != nullptr)
        {
            NAudioPluginAAXAdapter* bound = effect;
            // Both links are cut before the window is destroyed, so a call that comes back during
            // DestroyPluginWindow finds no GUI to work with.
            effect = nullptr;
            // Another GUI may have bound itself to the adapter since; its link must stay.
            if (bound->editorGUI == this)
                bound->editorGUI = nullptr;
            if (bound->plugin != nullptr)
                bound->plugin->DestroyPluginWindow();
        }
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAAXGUI::~NAAXGUI");
    }
}

void NAAXGUI::CreateViewContents()
{
    try
    {
        // Already bound: a second call must not create the plug-in's window again.
        // CreateViewContainer relies on this, as it calls here each time.
        if (effect != nullptr)
            return;
        // Null when the effect's parameters are not our adapter; the GUI then stays unbound and
        // the other methods do nothing or answer an error.
        auto* adapter = dynamic_cast<NAudioPluginAAXAdapter*>(GetEffectParameters());
        if (adapter == nullptr || adapter->plugin == nullptr)
            return;
        effect = adapter;
        adapter->editorGUI = this;
        if (NPluginWindowLayer* layer = NPluginWindowLayer::Get())
            layer->ClearStyleSavePending();
        adapter->plugin->CreatePluginWindow();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAAXGUI::CreateViewContents");
    }
}

void NAAXGUI::CreateViewContainer()
{
    try
    {
        // Makes sure the effect is bound, whether or not the contents were created before.
        CreateViewContents();
        AAX_VViewContainer const& container = *GetViewContainer();
        void* view = container.GetPtr();
        if (view == nullptr || container.GetType() != kNativeViewType || effect == nullptr || effect->plugin == nullptr)
            return;
        NAudioPlugin& plugin = *effect->plugin;
        plugin.CreatePluginSystemWindow(false);
        NPluginWindowLayer* layer = NPluginWindowLayer::Get();
        // Looked up only after the system window was asked for; without an editor there is nothing
        // to attach or show.
        if (plugin.editor != nullptr)
        {
            // The parent is set before Show, so that the window is not shown outside the host's
            // view first.
            if (layer != nullptr)
                layer->SetSystemParent(*plugin.editor, view);
            plugin.SetPluginWindowDisplayed(1);
            if (layer != nullptr)
                layer->Show(*plugin.editor);
        }
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAAXGUI::CreateViewContainer");
    }
}

// Only marks the window as not displayed. The binding stays, so a later CreateViewContainer can
// show the window in a new view; the destructor does the final teardown.
void NAAXGUI::DeleteViewContainer()
{
    try
    {
        if (effect != nullptr && effect->plugin != nullptr && effect->plugin->editor != nullptr)
            effect->plugin->SetPluginWindowDisplayed(0);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAAXGUI::DeleteViewContainer");
    }
}

// The size is written only on success; a missing effect, editor or window layer gives
// AAX_ERROR_NULL_OBJECT.
AAX_Result NAAXGUI::GetViewSize(AAX_Point* size)
{
    try
    {
        if (size == nullptr || effect == nullptr || effect->plugin == nullptr || effect->plugin->editor == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        NPluginWindowLayer* layer = NPluginWindowLayer::Get();
        if (layer == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        NControl& window = *effect->plugin->editor;
        NPluginWindowGeometry const g = layer->GetWindowGeometry(window);
        *size = NAAXViewPoint(g.DisplayedWidth(), g.DisplayedHeight(), layer->GetDPIFactor(window));
        return AAX_SUCCESS;
    }
    catch (NException const&)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    catch (...)
    {
        NReportSystemException("NAAXGUI::GetViewSize");
    }
    return AAX_ERROR_NULL_OBJECT;
}

// Asks the host to resize its view to an editor size given in pixels. Nothing is asked while no
// GUI is bound.
char NAudioPluginAAXAdapter::ChangeEditorSize(int width, int height)
{
    try
    {
        if (editorGUI == nullptr || plugin == nullptr || plugin->editor == nullptr)
            return 0;
        int32_t idle = 0;
        // Taken from 0 to 1 in one atomic step: a request made while another is running, for
        // example from within SetViewSize, ends here instead of recursing.
        if (!resizeInProgress.compare_exchange_strong(idle, 1))
            return 0;
        // Created only after the flag was won, so that a refused request does not clear the flag
        // of the running one.
        NResizeRelease release{resizeInProgress};
        NPluginWindowLayer* layer = NPluginWindowLayer::Get();
        double const factor = layer != nullptr ? layer->GetDPIFactor(*plugin->editor) : 1.0;
        editorGUI->GetViewContainer()->SetViewSize(NAAXViewPoint(width, height, factor));
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::ChangeEditorSize");
    }
    return 0;
}
