#pragma once

#include "plugin/core/NAudioPlugin.h"

// A modulator as the plug-in core sees it: its store passes, its phase and
// the arpeggiator's reset switch. Least body; the modulators' owner
// completes it (access set, shapes, processing).
class NAudioPlugin::NLFO : public NMIDIResetProcessor
{
public:
    ~NLFO() override = default;

    // The mode, rate, options, settings groups and tempo sync. Main thread.
    virtual void StoreSettings(NXmlStore& store) { NMIDIResetProcessor::Store(store); }
    // The on/off switch and the target list. Main thread.
    virtual void StoreParameters(NXmlStore&) {}
    // A load found no item for the modulator: back to an unused state.
    virtual void SetUndefined()
    {
        undefined = true;
        lfoPhase = 0.0;
    }
    // Its "Enabled" and "Side-chain" settings (a multiband module splits its
    // side-chain when a running modulator reads it). Any thread.
    virtual bool IsEnabled() const { return false; }
    virtual bool UsesSideChain() const { return false; }
    // Restarts the phase at the reset processor's phase when enabled.
    void MIDIReset() override { lfoPhase = phase; }

    // The phase of the global voice (turns); the audio thread writes it.
    double lfoPhase = 0.0;
    // Restarted by the arpeggiator's first pattern step.
    bool arpReset = false;
    bool undefined = false;
};
