#pragma once

class NSynchronizer;

// What the editor's analysers receive from the audio thread: one analysis
// tap per call. The analysis views implement these; the core only feeds
// them. Audio thread for Process*, main thread for UpdateDisplay.
class NCustomAnalyzer
{
public:
    virtual ~NCustomAnalyzer() = default;
    // Input, output and side-chain channels of one tap, n samples each.
    virtual void ProcessAnalysis(float* const* input, float* const* output, float* const* sideChain, int n,
                                 int channels) = 0;
    // Main thread, before the feed starts: the plug-in's lock and sample rate.
    virtual void InitializeAnalysis(NSynchronizer*, double) {}
    virtual void UpdateDisplay() {}
};

class NTunerView
{
public:
    virtual ~NTunerView() = default;
    // The first channel of one tap.
    virtual void ProcessTuner(float const* samples, int n) = 0;
    // Main thread, before the feed starts.
    virtual void InitializeAnalysis(NSynchronizer*, double) {}
    virtual void UpdateDisplay() {}
};
