/*
 * Ties the generator window to one oscillator and to the editor that opened it, owning neither.
 * The editor has two roles, parent of the window and a pointer kept for later access, and that
 * pointer starts non-null because it is taken from a reference. Both preset methods return false.
 */
#include "gui/graphs/NOscillatorEditorHarmonicsGenerator.h"

#include "gui/graphs/NOscillatorEditor.h"

// The oscillator is passed separately rather than read from owner, so callers must keep the two
// matching.
NOscillatorEditorHarmonicsGenerator::NOscillatorEditorHarmonicsGenerator(NOscillator& edited, NOscillatorEditor& owner)
    : NWindow(owner, NStringT<60>("SignalGenerator_Harmonics_Generator")), oscillator(edited), editor(&owner)
{
}

NOscillatorEditorHarmonicsGenerator::~NOscillatorEditorHarmonicsGenerator() = default;

void NOscillatorEditorHarmonicsGenerator::Generate(char) {}
void NOscillatorEditorHarmonicsGenerator::OnChangeSettings(NOnNotifyParams&) {}
void NOscillatorEditorHarmonicsGenerator::OnChangeSampleSettings(NOnNotifyParams&) {}
void NOscillatorEditorHarmonicsGenerator::OnGenerate(NOnNotifyParams&) {}
void NOscillatorEditorHarmonicsGenerator::OnLoadSample(NOnNotifyParams&) {}
void NOscillatorEditorHarmonicsGenerator::ActualiseSample() {}

bool NOscillatorEditorHarmonicsGenerator::SavePreset(NXmlItem&, int, NControl&, char, NStringT<60> const&)
{
    return false;
}
bool NOscillatorEditorHarmonicsGenerator::LoadPreset(NXmlItem&, NControl*) { return false; }
void NOscillatorEditorHarmonicsGenerator::RandomizeUsingPresets() {}
