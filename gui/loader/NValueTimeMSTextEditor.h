#pragma once

#include "gui/widgets/NControlContent.h"
#include "gui/widgets/NEditTextDialog.h"
#include "params/values/NValueEditorPanels.h"

// The tempo-sync and tap panel of the text-entry dialog of a time value, placed in the
// dialog's extension panel, whose control tree owns it. Only its construction exists so
// far. Main thread; allocates.
class NValueTimeMSTextEditor : public NContainer
{
public:
    explicit NValueTimeMSTextEditor(NEditTextDialog& dialog)
        : NContainer(dialog.GetExtensionArea(), NStringT<60>()), owner(&dialog)
    {
        dialog.AddToExtensionPanel(*this);
    }

    NEditTextDialog* owner;
};

// Main thread, at editor set-up: lets time values add this panel.
inline void NRegisterValueTimeMSTextEditor()
{
    NGetValueEditorPanels().addTimePanel = [](NEditTextDialog& dialog) { new NValueTimeMSTextEditor(dialog); };
}
