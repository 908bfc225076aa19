#pragma once

// The oscillator's own step sequencer window: the step editor over the edited oscillator's
// steps and step count. Main thread.

#include "gui/graphs/framework/NStepSequencerEditor.h"

class NOscillatorEditor;

class NOscillatorStepSequencerEditor : public NStepSequencerEditor
{
public:
    explicit NOscillatorStepSequencerEditor(NOscillatorEditor& editor);
    ~NOscillatorStepSequencerEditor() override;
};
