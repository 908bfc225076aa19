#pragma once

#include "gui/core/NControl.h"
#include "system/presets/NPresetManager.h"

class NPolyTunerView;

// The tuner settings window of a tuner view: the pitch standard, the single-note tuner's
// detection and the polyphonic tuner's notes, with presets ("TunerSettings"). Main thread.
class NTunerSettingsEditor : public NControl
{
public:
    // Builds the window and its controls; the view shows it.
    explicit NTunerSettingsEditor(NPolyTunerView& tunerView);
    ~NTunerSettingsEditor() override;

    void OnPreset(NOnNotifyParams& params);
    void OnUpdateTuner(NOnNotifyParams& params);
    void OnInitializeTuner(NOnNotifyParams& params);
    void OnUpdateNotes(NOnNotifyParams& params);
    void OnBaseFrequency(NOnNotifyParams& params);

    NPolyTunerView* view;
    NPresetManager presetManager;
};
