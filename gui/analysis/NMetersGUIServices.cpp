#include "gui/analysis/NMetersGUIServices.h"

#include <algorithm>
#include <vector>

#include "audio/NMeters.h"
#include "base/events/NEventTarget.h"
#include "gui/analysis/NMeterControls.h"
#include "gui/analysis/NMeterTimeGraphs.h"
#include "gui/menus/NMenu.h"

namespace
{
// The editor's side of the meter views. The open menus are remembered with their views, so
// the chosen item goes back to the view that opened the menu, and a menu destroyed with its
// window leaves no pointer behind in the view.
class Services final : public NMetersGUIServices, public NEventTarget
{
public:
    ~Services() override { Clear(); }

    NMeters::NMeter* CreateMeter(MeterKind kind, NStringT<60> const& name) override
    {
        if (kind == kMeterFromTop)
            return new NMeters::NMeterFromTop(name);
        return new NMeters::NMeterClassic(name);
    }
    NMeters::NTimeGraph* CreateTimeGraph(TimeGraphKind kind, NStringT<60> const& name) override
    {
        if (kind == kTimeGraphInterval)
            return new NMeters::NTimeGraphInterval(name);
        return new NMeters::NTimeGraphSingle(name);
    }
    void AddMenuItem(NMenu& menu, NStringT<60> const& text, NStringT<60> const& text2, int icon, int id) override
    {
        menu.GetList().Add(new NMenuItem(text, text2, NStdIcon::Enum(icon), id));
    }
    void ShowMenu(NMeters::NView& view, NControl& control) override
    {
        view.menuControl = &control;
        if (view.menu != nullptr)
        {
            NMenu* const old = view.menu;
            view.menu = nullptr;
            DeleteMenu(old);
        }
        auto* const menu = new NMenu(control, NStringT<60>());
        view.menu = menu;
        open.push_back(Open{menu, &view});
        menu->OnDestroy.Add(this, &Services::OnMenuDestroyed);
        view.AddMenuItems(*menu);
        // A menu without items is not opened.
        if (menu->GetList().GetCount() == 0)
        {
            view.menu = nullptr;
            DeleteMenu(menu);
            return;
        }
        menu->OnClose.Add(this, &Services::OnMenuClosed);
        menu->ShowModal();
    }
    void DeleteMenu(NMenu* menu) override
    {
        if (menu == nullptr)
            return;
        Forget(static_cast<NControl*>(menu));
        delete menu;
    }

private:
    struct Open
    {
        NMenu* menu;
        NMeters::NView* view;
    };

    // Events name their sender as a control.
    static bool Is(Open const& o, void const* control) { return static_cast<NControl*>(o.menu) == control; }
    NMeters::NView* Forget(void const* control)
    {
        auto const at = std::find_if(open.begin(), open.end(), [control](Open const& o) { return Is(o, control); });
        if (at == open.end())
            return nullptr;
        NMeters::NView* const view = at->view;
        NMenu* const menu = at->menu;
        open.erase(at);
        if (view->menu == menu)
            view->menu = nullptr;
        return view;
    }
    // The selection: the view's handler hears the chosen item's identifier (the close event
    // carries none) and lets the menu go. Dismissing chooses nothing.
    void OnMenuClosed(NOnNotifyParams& params)
    {
        auto const at =
            std::find_if(open.begin(), open.end(), [&params](Open const& o) { return Is(o, params.sender); });
        if (at == open.end())
            return;
        NMenu* const menu = at->menu;
        NMeters::NView* const view = at->view;
        if (menu->resultID < 0 || view->menu != menu)
        {
            DeleteMenu(menu);
            return;
        }
        NOnNotifyParams chosen(menu, intptr_t(menu->resultID));
        view->OnShowMenuHandler(chosen);
    }
    void OnMenuDestroyed(NOnNotifyParams& params) { Forget(params.sender); }

    std::vector<Open> open;
};
} // namespace

void NRegisterMeterGUI()
{
    static Services services;
    NMetersGUIServices::Register(&services);
}
