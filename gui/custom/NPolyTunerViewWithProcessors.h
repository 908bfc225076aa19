#pragma once

#include "dsp/spectral/NPolyTuner.h"
#include "dsp/spectral/NTuner.h"
#include "gui/analysis/NPolyTunerView.h"
#include "plugin/core/NCustomAnalyzer.h"

// The editor's tuner: the tuner view with its own tuner and polyphonic tuner, fed from an
// analysis tap. Owned by the plug-in's custom data and at the same time a child control of
// the editor: deleting it from its slot removes the control.
class NPolyTunerViewWithProcessors : public NPolyTunerView, public NTunerView
{
public:
    NPolyTunerViewWithProcessors(NControl& parentControl, NStringT<60> const& controlId);
    ~NPolyTunerViewWithProcessors() override;

    // Audio thread: one block of one channel. Never allocates or waits: the single-note
    // tuner's lock is only tried, and a block that finds it busy is skipped.
    void Process(float* samples, int n);
    void ProcessTuner(float const* samples, int n) override { Process(const_cast<float*>(samples), n); }
    // Main thread, before the feed starts.
    void InitializeTuners(double rate);
    void InitializeAnalysis(NSynchronizer*, double rate) override { InitializeTuners(rate); }

    NTuner tunerEngine;
    NPolyTuner polyTunerEngine;
};
