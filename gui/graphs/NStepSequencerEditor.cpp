/*
 * Provides the step sequencer window in a general form and one for oscillators, which derives all
 * its arguments from an oscillator editor. The general constructor hands only the parent and id to
 * the window base. Both preset methods return false.
 */
#include "gui/graphs/NStepSequencerEditor.h"

#include "gui/graphs/NOscillatorEditor.h"

NStepSequencerEditor::NStepSequencerEditor(NControl& parent_, NStringT<60> const& id_, NStringT<60> const&, int&,
                                           NArray<double, 32, 0>*, NOscillator*, NOscillatorEditor*)
    : NWindow(parent_, id_)
{
}

NStepSequencerEditor::~NStepSequencerEditor() = default;

bool NStepSequencerEditor::SavePreset(NXmlItem&, int, NControl&, char, NStringT<60> const&) { return false; }
bool NStepSequencerEditor::LoadPreset(NXmlItem&, NControl*) { return false; }
void NStepSequencerEditor::FullUpdate() {}
void NStepSequencerEditor::ActualiseAxisRenderer() {}
void NStepSequencerEditor::SetValueRange(double, double, double) {}
void NStepSequencerEditor::OnStepBaseLowest(NOnNotifyParams&) {}
void NStepSequencerEditor::OnCancel(NOnNotifyParams&) {}
void NStepSequencerEditor::OnTypeClick(NOnNotifyParams&) {}
void NStepSequencerEditor::OnCountChange(NOnNotifyParams&) {}
void NStepSequencerEditor::OnQuantizationChange(NOnNotifyParams&) {}
void NStepSequencerEditor::OnRandomValues(NOnNotifyParams&) {}
void NStepSequencerEditor::OnRandomTypes(NOnNotifyParams&) {}

// The editor's oscillator pointer is dereferenced here in the base initialiser, so it must already
// be set. The step count comes from settings while the step values come from edited, two separate
// members of the same oscillator. The editor is passed twice, as parent control and as the
// oscillator editor.
NOscillatorStepSequencerEditor::NOscillatorStepSequencerEditor(NOscillatorEditor& editor)
    : NStepSequencerEditor(editor, NStringT<60>("SignalGenerator_StepSequencer"), NStringT<60>("Step sequencer"),
                           editor.oscillator->settings.StepItemCount, &editor.oscillator->edited.Steps,
                           editor.oscillator, &editor)
{
}

NOscillatorStepSequencerEditor::~NOscillatorStepSequencerEditor() = default;
