/*
 * Opens an envelope editor directly on the oscillator's custom shape, gives it a preset store of
 * its own, and swaps in a bar axis for low-frequency oscillators.
 */
#include "gui/graphs/oscillators/NOscillatorEnvelopeEditor.h"

#include "gui/graphs/framework/NGraphEditor.h"

NOscillatorEnvelopeEditor::NOscillatorEnvelopeEditor(NControl& parent_, NOscillator& edited)
    : NEnvelopeEditor(parent_, NStringT<60>("SignalGenerator_EnvelopeEditor"), NStringT<60>("Edit the signal shape"),
                      edited.settings.CustomShape),
      oscillator(&edited)
{
    SetHelpMessage(NStringT<60>("<name>Signal generator custom shape editor</name> controls the custom shape. You can "
                                "edit virtually any shape that you can imagine and then blend it with the standard "
                                "shapes, the step sequencer etc."));

    // Same owner and control, another store.
    presetManager.NPresetManager::Initialize(*graph, NStringT<60>(kPresetStore), this, NStringT<60>());

    // A modulation-rate oscillator's period reads as four bars.
    if (!oscillator->HighFrequency && editor != nullptr)
    {
        editor->AxisRendererX = &musicalAxis;
        editor->SetXUnitCallback(&NGraphEditor::NumberUnitNameCallback);
        // Bars count from 1, so 1 to 5 spans four bars: the period starts at 1 and ends where bar
        // 5 would begin.
        editor->RangeMinX = 1.0;
        editor->RangeMaxX = 5.0;
    }
}

// Members are destroyed before the base class, so without this the editor would keep a pointer to
// a dead axis.
NOscillatorEnvelopeEditor::~NOscillatorEnvelopeEditor()
{
    // The axis goes before the editor's own detachment.
    if (editor != nullptr && editor->AxisRendererX == &musicalAxis)
        editor->AxisRendererX = nullptr;
}
