/*
 * Creates the oscillator together with its editor control, so both share one lifetime.
 */
#include "gui/graphs/NOscillatorEditor.h"

#include "gui/graphs/NOscillatorEditorAdvanced.h"
#include "gui/graphs/NOscillatorEditorHarmonicsGenerator.h"
#include "gui/graphs/NOscillatorEnvelopeEditor.h"
#include "gui/graphs/NOscillatorViewer.h"
#include "gui/graphs/NStepSequencerEditor.h"

NOscillatorEditor::NOscillatorEditor(NControl& parent_, NStringT<60> const& id_)
    : NControl(parent_, id_), ownedOscillator(std::make_unique<NOscillator>())
{
    controlType = NControlType::kDisplay;
    // A plain alias of the owned object, set only in this body; the step sequencer window
    // dereferences it while being constructed, so it must not be built earlier.
    oscillator = ownedOscillator.get();
}

NOscillatorEditor::~NOscillatorEditor() = default;

void NOscillatorEditor::CreateGeneratorEditor(NControl&, char) {}
void NOscillatorEditor::ActualiseHarmonicsAxisRenderer() {}
