#pragma once

// The window the colour editor pictures render: the editor at a rose colour of alpha 200,
// laid out by the window in the textured style of the built-in style package.

#include <memory>
#include <string>

#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NColorEditor.h"
#include "tests/support/NBuiltInStylePackage.h"

namespace widgettest
{
struct ColorEditorScene
{
    ColorEditorScene()
    {
        NInstallBuiltInStylePackage();
        style.Initialize(module);
        NRegisterContentPainter();
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("Colors"));
        window->SetStyle(&style);
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Colors"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        auto* const grid = new NLayoutGrid(*window, 1, 0);
        editor = new NColorEditor(*window, NStringT<60>("editor"), NTypeStorage<NColor, NColor const&>());
        grid->Add(*editor);
        editor->SetColorEdited(NTypeStorage<NColor, NColor const&>(NColor(200, 60, 90, 200)), 1, 1);
        window->Show();
    }
    ~ColorEditorScene()
    {
        window->Hide();
        window.reset();
    }
    ColorEditorScene(ColorEditorScene const&) = delete;
    ColorEditorScene& operator=(ColorEditorScene const&) = delete;

    void Paint()
    {
        window->Invalidate();
        window->Update();
    }
    // The field's client origin in the window and its three bytes.
    std::vector<std::string> FieldArguments() const
    {
        NColorEditorField const& f = *editor->field;
        return {std::to_string(f.originInWindow.x + f.clientRect.left),
                std::to_string(f.originInWindow.y + f.clientRect.top), std::to_string(f.hue),
                std::to_string(f.saturation), std::to_string(f.value)};
    }

    NWindowsModule module;
    NTexturedStyle style;
    std::unique_ptr<NControl> window;
    NColorEditor* editor = nullptr;
};
} // namespace widgettest
