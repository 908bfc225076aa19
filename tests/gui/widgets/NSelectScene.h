#pragma once

// The window the selection pictures render: a selector of five items with the third
// selected and the fifth hovered, over three check boxes off, on and grayed tied into a
// radio group by the window, in a one-column grid, in the textured style of the built-in package.

#include <memory>
#include <string>
#include <vector>

#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NCheckBox.h"
#include "gui/widgets/NSelector.h"

namespace widgettest
{
struct SelectScene
{
    // With textured set, the window module starts with the built-in style package's
    // textured style, whose selector colour is not transparent.
    explicit SelectScene(bool textured = true)
    {
        NRegisterContentPainter();
        if (textured)
            module.InitNWindows(nullptr, nullptr, nullptr);
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("Select"));
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Select"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        auto* const grid = new NLayoutGrid(*window, 1, 0);
        selector = new NSelector(*window, NStringT<60>("sync"));
        for (char const* text : {"1/4", "1/8", "1/16", "1/32", "1/64"})
            selector->AddItem(NContent(NStringT<60>(text), NSet<char>(char(24))));
        selector->SetSelected(NTypeStorage<int, int>(2), 0);
        grid->Add(*selector);
        char const* const names[] = {"Off", "On", "Grayed"};
        for (int i = 0; i < 3; ++i)
        {
            boxes[i] = new NCheckBox(*window, NStringT<60>(names[i]), NContent(names[i], NSet<char>(char(24))),
                                     NTypeStorage<char, char>(char(i)));
            grid->Add(*boxes[i]);
        }
        window->Show();
        selector->hoverIndex = 4;
    }
    ~SelectScene()
    {
        window->Hide();
        window.reset();
        module.CloseNWindows();
    }
    SelectScene(SelectScene const&) = delete;
    SelectScene& operator=(SelectScene const&) = delete;

    void Paint()
    {
        window->Invalidate();
        window->Update();
    }
    // "name:left,top,right,bottom" in window pixels.
    static std::string RectOf(std::string const& name, NControl& c, NRectT<int> r)
    {
        NVector2DT<int> const o = c.originInWindow;
        return name + ":" + std::to_string(o.x + r.left) + "," + std::to_string(o.y + r.top) + "," +
               std::to_string(o.x + r.right) + "," + std::to_string(o.y + r.bottom);
    }
    // The selector's cells, then the boxes.
    std::vector<std::string> Rects()
    {
        std::vector<std::string> out;
        for (int i = 0; i < selector->GetItemCount(); ++i)
            out.push_back(RectOf("cell" + std::to_string(i), *selector, selector->GetItem(i).rect));
        for (NCheckBox* b : boxes)
            out.push_back(RectOf(Utf8Of(b->id), *b, NRectT<int>(0, 0, b->size.x - 1, b->size.y - 1)));
        return out;
    }
    static std::string Utf8Of(NStringT<60> const& s)
    {
        std::string out;
        for (int i = 0; i < s.GetLength(); ++i)
            out += char(s.GetCharacter(i).value);
        return out;
    }

    NWindowsModule module;
    std::unique_ptr<NControl> window;
    NSelector* selector = nullptr;
    NCheckBox* boxes[3] = {};
};
} // namespace widgettest
