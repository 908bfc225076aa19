#pragma once

#include "base/strings/NString.h"
#include "plugin/core/NCustomAnalyzer.h"
#include "plugin/multiband/NSpectralAnalyzerAdvancedT.h"

class NControl;
class NGraphEditor;
class NXmlItem;

// The editor's spectrum analyser: an analyser fed from one analysis tap, shown by a plain
// graph editor on the editor. Owned by the plug-in's custom data; the graph editor is a
// child of the editor and goes with it.
class NCustomSpectrumAnalyzer : public NCustomAnalyzer
{
public:
    using Analyzer = NSpectralAnalyzerAdvancedT<float, 1024>;
    static constexpr uint8_t kOptionPlainEditor = 64;

    // The editor's settings of the analyser: options 2 and 16 off, 4 and 32 on, "Source" 2,
    // "Alpha" and its default 0.75.
    NCustomSpectrumAnalyzer();

    // Main thread. The settings saved in the definition: Base64 of a binary or text XML
    // document, run through the analyser's Store in loading direction. Raises NException
    // for a text that holds no document.
    void LoadSettings(NStringT<60> const& base64);
    // Main thread. The display: a graph editor "Graph" on the parent, with no background,
    // stripped of its interaction and connected to the analyser's display (its graphs,
    // paint hook and axes). Allocates.
    NGraphEditor* CreatePlainEditor(NControl& parent);

    void ProcessAnalysis(float* const* input, float* const* output, float* const* sideChain, int n,
                         int channels) override;
    void InitializeAnalysis(NSynchronizer* lock, double sampleRate) override;
    // Main thread, on the plug-in's heartbeat: the display's editors repaint with the frames
    // fed since the last beat.
    void UpdateDisplay() override;

    Analyzer analyzer;
    NGraphEditor* graphEditor = nullptr;
};
