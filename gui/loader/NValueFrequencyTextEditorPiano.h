#pragma once

#include "params/values/NValueEditorPanels.h"

class NEditTextDialog;

// The piano-keyboard panel of the text-entry dialog of a frequency value;
// a key enters its note's frequency. Only its construction exists so far;
// the dialog's control tree owns it.
class NValueFrequencyTextEditorPiano
{
public:
    NValueFrequencyTextEditorPiano(NEditTextDialog& dialog, double lowestHz, double highestHz)
        : owner(&dialog), lowest(lowestHz), highest(highestHz)
    {
    }
    virtual ~NValueFrequencyTextEditorPiano() = default;

private:
    NEditTextDialog* owner;
    double lowest;
    double highest;
};

// Main thread, at editor set-up: lets frequency values add this panel.
inline void NRegisterValueFrequencyTextEditorPiano()
{
    NGetValueEditorPanels().addFrequencyPiano = [](NEditTextDialog& dialog, double lowestHz, double highestHz)
    { new NValueFrequencyTextEditorPiano(dialog, lowestHz, highestHz); };
}
