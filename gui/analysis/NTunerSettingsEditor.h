#pragma once

#include "gui/core/NControl.h"
#include "system/presets/NPresetManager.h"

class NCheckBox;
class NKnob;
class NPanel;
class NPolyTunerView;
class NSwitcher;
class NValueButton;

// The tuner settings window of a tuner view: the pitch standard, the single-note tuner's
// detection and the polyphonic tuner's notes, with presets ("TunerSettings"). Its controls
// edit the view's record in place. Main thread.
class NTunerSettingsEditor : public NControl
{
public:
    // Builds the window and its controls, owned by the view's window, without showing it.
    // Allocates; raises what the window system raises.
    explicit NTunerSettingsEditor(NPolyTunerView& tunerView);
    ~NTunerSettingsEditor() override;
    NTunerSettingsEditor(NTunerSettingsEditor const&) = delete;
    NTunerSettingsEditor& operator=(NTunerSettingsEditor const&) = delete;

    // A preset was loaded into the record: both tuners follow it, the controls show it.
    void OnPreset(NOnNotifyParams& params);
    // The detection mode changed: the single-note detector's range, stabilisation and mode.
    void OnUpdateTuner(NOnNotifyParams& params);
    // High accuracy changed: the single-note tuner re-initialised at its rate.
    void OnInitializeTuner(NOnNotifyParams& params);
    // A note changed: the polyphonic targets, and the cell font for the new count.
    void OnUpdateNotes(NOnNotifyParams& params);
    // The pitch standard changed: the polyphonic targets at once, so no deviation is
    // measured against the old one.
    void OnBaseFrequency(NOnNotifyParams& params);

    NPolyTunerView* view;
    NPresetManager presetManager;
    NKnob* baseFrequencyKnob = nullptr;
    NPanel* tunerPanel = nullptr;
    NPanel* polyTunerPanel = nullptr;
    NSwitcher* modeSwitcher = nullptr;
    NCheckBox* highAccuracyBox = nullptr;
    NValueButton* noteButtons[8] = {};

private:
    void BuildTunerPanel();
    void BuildPolyTunerPanel();
    NPanel* AddPanel(char const* name);
    // Every control repainted from the record.
    void ShowRecord();
};
