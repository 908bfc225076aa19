/*
 * Opens an envelope editor on the oscillator's CustomShape and keeps a pointer to that oscillator,
 * which it does not own.
 */
#include "gui/graphs/NOscillatorEnvelopeEditor.h"

NOscillatorEnvelopeEditor::NOscillatorEnvelopeEditor(NControl& parent_, NOscillator& edited)
    : NEnvelopeEditor(parent_, NStringT<60>("SignalGenerator_EnvelopeEditor"), NStringT<60>("Edit the signal shape"),
                      edited.settings.CustomShape),
      oscillator(&edited)
{
}

NOscillatorEnvelopeEditor::~NOscillatorEnvelopeEditor() = default;
