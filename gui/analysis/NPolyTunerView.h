#pragma once

#include <cstdint>

#include "dsp/spectral/NTunerSettings.h"
#include "gui/core/NControl.h"

class NPolyTuner;
class NTuner;
class NXmlStore;

// The tuner display over a polyphonic and a single-note tuner (not owned). Main thread.
// The display itself comes with the tuner views; this keeps the settings and the options.
class NPolyTunerView : public NControl
{
public:
    // Option bits: the two lowest select the text sizing.
    static constexpr uint8_t kTextSizeMask = 3;
    // Polyphonic display only while at least five of the set notes sound.
    static constexpr uint8_t kPolyWhenChord = 8;
    // Single-note display only.
    static constexpr uint8_t kSingleNoteOnly = 16;

    NPolyTunerView(NControl& parentControl, NStringT<60> const& controlId, NPolyTuner* polyTunerEngine,
                   NTuner* tunerEngine);

    void Paint(NDrawer& drawer) override;
    // The settings; may allocate.
    void Store(NXmlStore& store);

    NTunerSettings settings;
    uint8_t options = kPolyWhenChord;
    NPolyTuner* polyTuner;
    NTuner* tuner;
};
