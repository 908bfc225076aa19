#pragma once

#include "params/values/NValueEditorPanels.h"

class NEditTextDialog;

// The tempo-sync and tap panel of the text-entry dialog of a time value.
// Only its construction exists so far; the dialog's control tree owns it.
class NValueTimeMSTextEditor
{
public:
    explicit NValueTimeMSTextEditor(NEditTextDialog& dialog) : owner(&dialog) {}
    virtual ~NValueTimeMSTextEditor() = default;

private:
    NEditTextDialog* owner;
};

// Main thread, at editor set-up: lets time values add this panel.
inline void NRegisterValueTimeMSTextEditor()
{
    NGetValueEditorPanels().addTimePanel = [](NEditTextDialog& dialog) { new NValueTimeMSTextEditor(dialog); };
}
