#pragma once

// The window the piano picture tests render: three octaves from C3 with a zoom bar and
// its buttons, C4 selected and E4 and G4 highlighted, 420 pixels wide, in the base style
// over the built-in style package.

#include <memory>

#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NPiano.h"
#include "tests/support/NBuiltInStylePackage.h"

namespace widgettest
{
struct PianoScene
{
    PianoScene()
    {
        NInstallBuiltInStylePackage();
        style.Initialize(module);
        NRegisterContentPainter();
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("Piano"));
        window->SetStyle(&style);
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Piano"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        piano = new NPiano(*window, NStringT<60>("Piano"), NPianoScrollMode::kZoomerWithButtons);
        piano->keyCount = 37;
        piano->firstOctave = 3;
        piano->minimalClientSize.x = 420;
        piano->SetSelected(NTypeStorage<int, int>(12), 0);
        piano->highlights = new uint8_t[37]();
        piano->highlights[16] = piano->highlights[19] = 1;
        piano->SetFlag(NPiano::kOwnsHighlights, true);
        window->SetClientLayout(piano);
        window->Show();
    }
    ~PianoScene()
    {
        window->Hide();
        window.reset();
    }
    PianoScene(PianoScene const&) = delete;
    PianoScene& operator=(PianoScene const&) = delete;

    void Paint()
    {
        window->Invalidate();
        window->Update();
    }

    NWindowsModule module;
    NTexturedStyle style;
    std::unique_ptr<NControl> window;
    NPiano* piano = nullptr;
};
} // namespace widgettest
