#pragma once

#include "gui/widgets/NControlContent.h"
#include "gui/widgets/NEditTextDialog.h"
#include "params/values/NValueEditorPanels.h"

// The piano-keyboard panel of the text-entry dialog of a frequency value, placed in the
// dialog's extension panel, whose control tree owns it; a key enters its note's
// frequency. Only its construction exists so far. Main thread; allocates.
class NValueFrequencyTextEditorPiano : public NContainer
{
public:
    NValueFrequencyTextEditorPiano(NEditTextDialog& dialog, double lowestHz, double highestHz)
        : NContainer(dialog.GetExtensionArea(), NStringT<60>()), owner(&dialog), lowest(lowestHz), highest(highestHz)
    {
        dialog.AddToExtensionPanel(*this);
    }

    NEditTextDialog* owner;
    double lowest;
    double highest;
};

// Main thread, at editor set-up: lets frequency values add this panel.
inline void NRegisterValueFrequencyTextEditorPiano()
{
    NGetValueEditorPanels().addFrequencyPiano = [](NEditTextDialog& dialog, double lowestHz, double highestHz) {
        new NValueFrequencyTextEditorPiano(dialog, lowestHz, highestHz);
    };
}
