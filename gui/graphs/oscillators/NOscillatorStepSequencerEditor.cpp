/*
 * Sets up the generic step sequencer window for one oscillator, passing it the storage to edit and
 * the owning editor.
 */
#include "gui/graphs/oscillators/NOscillatorStepSequencerEditor.h"

#include "gui/graphs/oscillators/NOscillatorEditor.h"

// The oscillator is dereferenced while the base is being initialised, so editor.oscillator must
// already be set. The step count comes from settings but the steps from edited, so both have to
// belong to the same oscillator.
NOscillatorStepSequencerEditor::NOscillatorStepSequencerEditor(NOscillatorEditor& editor)
    : NStepSequencerEditor(editor, NStringT<60>("SignalGenerator_StepSequencer"), NStringT<60>("Step sequencer"),
                           editor.oscillator->settings.StepItemCount, &editor.oscillator->edited.Steps,
                           editor.oscillator, &editor)
{
    SetHelpMessage(NStringT<60>(
        "<name>Signal generator step sequencer editor</name> controls the step sequencer shape. You can have various "
        "numbers of steps each with a different value and shape. Note that for classic rectangular shapes the output "
        "can be very rough, hence it may be worth considering using <reference>Smoothness</reference> parameter to "
        "smooth out the resulting shape. This will use additional CPU power of course, but that should be negligible "
        "unless you modulate any of the signal generator parameters."));
}

NOscillatorStepSequencerEditor::~NOscillatorStepSequencerEditor() = default;
