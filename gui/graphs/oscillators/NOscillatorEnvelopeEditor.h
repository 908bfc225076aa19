#pragma once

// The window in which an oscillator's custom shape is drawn: an envelope editor on the
// oscillator's custom-shape envelope with presets of its own and, below audio rate, an axis
// of four bars. GUI thread.

#include "dsp/generators/NOscillator.h"
#include "gui/graphs/envelopes/NEnvelopeEditor.h"
#include "gui/graphs/framework/NAxisRenderers.h"

class NOscillatorEnvelopeEditor : public NEnvelopeEditor
{
public:
    // The preset store of custom shapes, apart from the other envelopes' "nenvelope".
    static constexpr char kPresetStore[] = "NOscillatorCustomShape";

    NOscillatorEnvelopeEditor(NControl& parent_, NOscillator& edited);
    ~NOscillatorEnvelopeEditor() override;

    NOscillator* oscillator;
    NAxisRendererMusical musicalAxis;
};
