#pragma once

// The dialog windows the picture tests render in the window module's base style: the
// text-entry window as a value's text entry opens it (with its keyboard, the text
// selected, no caret) and a three-button question, each over a 400 x 300 window.

#include <memory>

#include "gui/basics/NButton.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/menus/NMessageDialogWindow.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NEditTextDialog.h"

namespace dialogtest
{
struct SceneBase
{
    SceneBase()
    {
        NRegisterContentPainter();
        parent = std::make_unique<NControl>(*module.desktop, NStringT<60>("app"));
        parent->SetB(NControl::kAutoSaveState, false);
        parent->MakeWindow(nullptr, NStringT<60>("app"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        parent->SetB(NControl::kMoveToScreenCenter, false);
        parent->minimalClientSize = NVector2DT<int>(400, 300);
    }
    void Paint()
    {
        window->Invalidate();
        window->Update();
    }

    NWindowsModule module;
    std::unique_ptr<NControl> parent;
    std::unique_ptr<NControl> window;
};

struct EditTextScene : SceneBase
{
    EditTextScene()
    {
        dialog = NShowEditText(*parent, NStringT<60>("Rename preset"), NStringT<60>("Warm pad"), NStringHandler(), 1,
                               NCharFilter::All, 0);
        window.reset(dialog);
        // The caret's blink phase is the timer's; the picture has none.
        dialog->editor->StopCaretTimer();
    }
    NEditTextDialog* dialog = nullptr;
};

struct MessageScene : SceneBase
{
    MessageScene()
    {
        auto text = [](char const* t) { return NContent(t, NSet<char>(char(24))); };
        message = new NMessageDialogWindow(*parent, NStringT<60>("Question"),
                                           text("Save the changes to \"Warm pad\" before closing?"), NContent(), 3, 0);
        window.reset(message);
        char const* const labels[] = {"Save", "Discard", "Cancel"};
        for (int i = 0; i < 3; ++i)
            message->GetButton(i)->SetContent(text(labels[i]));
        message->Show();
    }
    NMessageDialogWindow* message = nullptr;
};
} // namespace dialogtest
