#pragma once

// A headless window over an opaque ground for the control checks: controls are painted
// through the window system's headless backend and read back from its software surface.
// The knob, text and image checks build their own scenes on this one.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "graphics/NBitmapRepository.h"
#include "graphics/NDrawer.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NStringTestUtil.h"

namespace customscene
{
// Paints the ground the expected pictures are composed over.
class Ground : public NControl
{
public:
    using NControl::NControl;
    char PaintBackground(NDrawer& drawer) override
    {
        drawer.FillRectangle(NRectT<int>(0, 0, size.x - 1, size.y - 1), ground, NColorOp::Copy);
        return 0;
    }
    NColor ground = NColor(0, 0, 0, 255);
};

// A control item attribute given as name and text.
inline void Set(NXmlItem& item, std::string const& name, std::string const& text)
{
    item.SetAttribute(NStringAndHashT<24>(Text(name)), NVariant(Text(text)));
}

// One attribute of a definition item, and an item holding them.
struct Attr
{
    char const* name;
    std::string text;
};

inline NXmlItem Item(std::vector<Attr> const& attributes)
{
    NXmlItem item;
    for (Attr const& a : attributes)
        Set(item, a.name, a.text);
    return item;
}

class Scene
{
    // Read before anything below can change it; the screen is shared by the whole process.
    double const savedBackingScale = NHeadlessBackend::Get().screens[0].backingScale;

public:
    // Without a backing scale the screen keeps the one it has.
    Scene(char const* name, char const* title, NVector2DT<int> size, NColor ground = NColor(0, 0, 0, 255),
          std::optional<double> backingScale = std::nullopt)
    {
        if (backingScale)
            NHeadlessBackend::Get().screens[0].backingScale = *backingScale;
        window = std::make_unique<Ground>(*module.desktop, NStringT<60>(name));
        window->ground = ground;
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>(title), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        window->SetConstantSize(size);
        // The screen's scale reaches the window as a move to another screen would bring it.
        if (backingScale)
            wm.system.Real()->UpdateDPIFactor(*window);
    }
    ~Scene()
    {
        NEventProcessor::Global.ExecuteEvents();
        window->Hide();
        window.reset();
        NEventProcessor::Global.ExecuteEvents();
        NHeadlessBackend::Get().screens[0].backingScale = savedBackingScale;
    }
    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    NBitmap& Surface() { return NWindowSystemCocoa::Find(*window)->view->surface; }
    NColor At(int x, int y) { return Surface().Pixel(x, y); }

    // Pointer events at window points, as the window system delivers them.
    int Send(int type, int x, int y, int flags = 0)
    {
        NSystemEventParams e;
        e.control = window.get();
        e.type = type;
        e.x = x;
        e.y = y;
        e.flags = uint8_t(flags);
        return window->EventDispatcher(e);
    }

    guitest::ScriptedWindowManager wm{true};
    NWindowsModule module;
    std::unique_ptr<Ground> window;
    NBitmapRepository repository;
    bool shown = false;

protected:
    void ShowOnce()
    {
        if (!shown)
        {
            window->Show();
            shown = true;
        }
    }
    // Puts a control at a window point with its loaded size.
    static void Lay(NControl& control, NVector2DT<int> at)
    {
        NVector2DT<int> const s = control.size;
        control.position = at;
        control.originInWindow = at;
        control.hitRect = NRectT<int>(0, 0, s.x - 1, s.y - 1);
        control.clickRect = control.hitRect;
        control.clientRect = control.hitRect;
    }
    void Repaint()
    {
        window->Invalidate();
        window->Update();
    }
};
} // namespace customscene
