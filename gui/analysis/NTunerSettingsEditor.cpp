#include "gui/analysis/NTunerSettingsEditor.h"

#include "gui/analysis/NPolyTunerView.h"

NTunerSettingsEditor::NTunerSettingsEditor(NPolyTunerView& tunerView)
    : NControl(tunerView, NStringT<60>("TunerSettings")), view(&tunerView)
{
}

NTunerSettingsEditor::~NTunerSettingsEditor() = default;

void NTunerSettingsEditor::OnPreset(NOnNotifyParams&)
{
}
void NTunerSettingsEditor::OnUpdateTuner(NOnNotifyParams&)
{
}
void NTunerSettingsEditor::OnInitializeTuner(NOnNotifyParams&)
{
}
void NTunerSettingsEditor::OnUpdateNotes(NOnNotifyParams&)
{
}
void NTunerSettingsEditor::OnBaseFrequency(NOnNotifyParams&)
{
}
