/*
 * Builds and shows the whole window in the constructor, so that a test has just to call Paint()
 * and look at the pixels. The scene deletes the window and, with the module, the desktop above it;
 * the control pointers are plain references into that tree and are of no use once the window is
 * gone. Rects() reads positions and sizes as they stand at the call, so it needs a window whose
 * layout has run.
 */
#pragma once

// The window of buttons and static controls the picture tests render: Ok (default),
// Cancel, a switched toggle and a hovered button without background over a static
// text, a label, a colour box with an inset and a panel, in a four-column grid, in the
// window module's base style.

#include <memory>
#include <string>
#include <vector>

#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/styles/NWindowsModule.h"

namespace widgettest
{
struct ButtonScene
{
    ButtonScene()
    {
        NRegisterContentPainter();
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("Buttons"));
        window->SetB(NControl::kAutoSaveState, false);
        // The 1 x 1 size is a mere starting value; the minimal sizes set below give the layout
        // what it has to make room for.
        window->MakeWindow(nullptr, NStringT<60>("Buttons"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        auto* const grid = new NLayoutGrid(*window, 4, 0);
        ok = new NButton(*window, NStringT<60>("ok"), NButton::Preset::kOk);
        ok->SetDefault();
        cancel = new NButton(*window, NStringT<60>("cancel"), NButton::Preset::kCancel);
        toggle = new NButton(*window, NStringT<60>("toggle"), NContent("Toggle", NSet<char>()), &on);
        // Matches the height of 24 that the preset buttons have.
        toggle->minimalClientSize.y = 24;
        flat = new NButton(*window, NStringT<60>("flat"), NContent("Flat", NSet<char>()), NButton::ClickHandler());
        flat->SetShowBackground(0);
        flat->minimalClientSize.y = 24;
        fixed = new NStatic(*window, NStringT<60>("static"), NContent("Static", NSet<char>(24)), 1);
        label = new NLabel(*window, NStringT<60>("label"), NContent("Label", NSet<char>(24)));
        box = new NColorBox(*window, NStringT<60>("box"));
        box->color = NColor(40, 120, 200, 255);
        box->inset = 2;
        box->minimalClientSize = NVector2DT<int>(40, 20);
        auto* const panel = new NPanel(*window, NStringT<60>("panel"), 1);
        panel->minimalClientSize = NVector2DT<int>(40, 20);
        // The order here is the order in the grid: eight controls in four columns give two rows.
        for (NControl* c : std::vector<NControl*>{ok, cancel, toggle, flat, fixed, label, box, panel})
            grid->Add(*c);
        window->Show();
        // Hover is set by hand, as no pointer event is sent.
        flat->SetB(NControl::kMouseInside, true);
    }
    ~ButtonScene()
    {
        // Taken down here in the body, while `on`, which the toggle points to, and the module with
        // its desktop still exist.
        window->Hide();
        window.reset();
    }
    // A copy would hold pointers into the other scene's controls, and its toggle would still use
    // the other scene's `on`.
    ButtonScene(ButtonScene const&) = delete;
    ButtonScene& operator=(ButtonScene const&) = delete;

    void Paint()
    {
        window->Invalidate();
        window->Update();
    }
    // "name:left,top,right,bottom" in window pixels.
    static std::string RectOf(char const* name, NControl& c)
    {
        // Right and bottom are inclusive: a control at x 10 with width 80 gives 10 and 89.
        NVector2DT<int> const o = c.originInWindow;
        return std::string(name) + ":" + std::to_string(o.x) + "," + std::to_string(o.y) + "," +
               std::to_string(o.x + c.size.x - 1) + "," + std::to_string(o.y + c.size.y - 1);
    }
    std::vector<std::string> Rects()
    {
        // The panel is left out; it is rendered but has no rectangle to check.
        return {RectOf("ok", *ok),        RectOf("cancel", *cancel), RectOf("toggle", *toggle), RectOf("flat", *flat),
                RectOf("static", *fixed), RectOf("label", *label),   RectOf("box", *box)};
    }

    // Declared before the window so that it is destroyed after it.
    NWindowsModule module;
    std::unique_ptr<NControl> window;
    char on = 1;
    NButton* ok = nullptr;
    NButton* cancel = nullptr;
    NButton* toggle = nullptr;
    NButton* flat = nullptr;
    NStatic* fixed = nullptr;
    NLabel* label = nullptr;
    NColorBox* box = nullptr;
};
} // namespace widgettest
