#pragma once

// The window the edit field pictures render, in the window module's base style: a
// focused single-line field with a selection and the caret shown, a wrapped multi-line
// field and a password field, in a one-column grid. The caret timer is stopped with the
// caret shown, so every rendering of the scene is the same.

#include <memory>
#include <string>
#include <vector>

#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NEditPassword.h"

namespace widgettest
{
struct EditScene
{
    EditScene()
    {
        NRegisterContentPainter();
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("Edits"));
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Edits"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        auto* const grid = new NLayoutGrid(*window, 1, 0);
        single = new NEdit(*window, NStringT<60>("single"), NStringT<60>("Selected words here"), 0);
        single->minimalClientSize.x = 220;
        multi = new NEditMultiLine(*window, NStringT<60>("multi"),
                                   NStringT<60>("A longer text that wraps over several lines of the field."), 0);
        multi->minimalLineCount = 4;
        password = new NEditPassword(*window, NStringT<60>("password"), NStringT<60>("secret"), 0);
        for (NControl* c : std::vector<NControl*>{single, multi, password})
            grid->Add(*c);
        window->Show();
        single->SetFocus();
        single->SetSelection(0, 8);
        single->SetTextCursorPos(8);
        single->Stop();
        single->caretShown = 1;
    }
    ~EditScene()
    {
        window->Hide();
        window.reset();
    }
    EditScene(EditScene const&) = delete;
    EditScene& operator=(EditScene const&) = delete;

    void Paint()
    {
        single->Stop();
        single->caretShown = 1;
        window->Invalidate();
        window->Update();
    }
    // "name:left,top,right,bottom" in window pixels.
    static std::string RectOf(char const* name, NControl& c, NRectT<int> r)
    {
        NVector2DT<int> const o = c.originInWindow;
        return std::string(name) + ":" + std::to_string(o.x + r.left) + "," + std::to_string(o.y + r.top) + "," +
               std::to_string(o.x + r.right) + "," + std::to_string(o.y + r.bottom);
    }
    // The three fields' text areas, then the selected characters of the single-line field.
    std::vector<std::string> Rects()
    {
        NRectT<int> const area = single->GetFieldRect(single->clientRect);
        NFont& font = single->GetEditFont();
        int const left = area.left + NEdit::GetRangeWidth(font, single->GetText(), 0, 0);
        int const right = area.left + NEdit::GetRangeWidth(font, single->GetText(), 0, 8) - 1;
        return {RectOf("single", *single, area), RectOf("multi", *multi, multi->GetFieldRect(multi->clientRect)),
                RectOf("password", *password, password->GetFieldRect(password->clientRect)),
                RectOf("selection", *single, NRectT<int>(left + 1, area.top + 2, right - 1, area.bottom - 2))};
    }

    NWindowsModule module;
    std::unique_ptr<NControl> window;
    NEdit* single = nullptr;
    NEdit* multi = nullptr;
    NEditPassword* password = nullptr;
};
} // namespace widgettest
