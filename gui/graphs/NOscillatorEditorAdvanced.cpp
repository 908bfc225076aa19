/*
 * Ties a settings window to an oscillator it does not own: the reference is bound at construction
 * and cannot be moved to another one, so the oscillator must outlive the window. The editor passed
 * as owner serves only as the window's parent and is not kept. Both preset methods return false.
 */
#include "gui/graphs/NOscillatorEditorAdvanced.h"

#include "gui/graphs/NOscillatorEditor.h"

NOscillatorEditorAdvanced::NOscillatorEditorAdvanced(NOscillator& edited, NOscillatorEditor& owner)
    : NWindow(owner, NStringT<60>("SignalGenerator_AdvancedSettings")), oscillator(edited)
{
}

NOscillatorEditorAdvanced::~NOscillatorEditorAdvanced() = default;

void NOscillatorEditorAdvanced::OnActualiseImmediate(NOnNotifyParams&) {}
void NOscillatorEditorAdvanced::OnLoadCustomSample(NOnNotifyParams&) {}
void NOscillatorEditorAdvanced::OnClearCustomSample(NOnNotifyParams&) {}
void NOscillatorEditorAdvanced::OnShapeHarmonicChangeHandler(NOnNotifyParams&) {}

bool NOscillatorEditorAdvanced::SavePreset(NXmlItem&, int, NControl&, char, NStringT<60> const&) { return false; }
bool NOscillatorEditorAdvanced::LoadPreset(NXmlItem&, NControl*) { return false; }
