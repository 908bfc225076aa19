#pragma once

// The analyser's display side: its eight spectrum graphs (row k shows processor type k, column
// c reads the first or second state), the comparison curve, the sonogram, the axes and the
// editors it is attached to. Made by the analyser through the factory that
// NRegisterSpectralAnalyzerDisplay installs; owned and deleted by the analyser. Main thread.

#include <cstdint>
#include <vector>

#include "base/events/NEventParams.h"
#include "base/events/NEventTarget.h"
#include "gui/analysis/NSpectralAnalyzerGraphs.h"
#include "gui/analysis/NSpectralSonogram.h"
#include "gui/graphs/framework/NAxisRenderers.h"
#include "plugin/multiband/NSpectralAnalyzerAdvancedT.h"

class NGraphEditor;

class NSpectralAnalyzerDisplay final : public NSpectralAnalyzerAdvancedT<float, 1024>::Display, public NEventTarget
{
public:
    using Advanced = NSpectralAnalyzerAdvancedT<float, 1024>;
    using SpectrumGraph = NSpectralAnalyzerGraphs::GraphStateT<NSpectralAnalyzerGraphs::GraphFunctionBase>;
    using ComparisonGraph = NSpectralAnalyzerGraphs::GraphStateConstantT<NSpectralAnalyzerGraphs::GraphFunctionBase>;
    static constexpr int kRows = 4;

    // Allocates. Points every graph at the analyser's settings and registers the sonogram
    // with the first state (under its lock).
    explicit NSpectralAnalyzerDisplay(Advanced& owner);
    // Leaves every editor still attached: graphs, paint hook, axes and zoom binding go.
    ~NSpectralAnalyzerDisplay() override;
    NSpectralAnalyzerDisplay(NSpectralAnalyzerDisplay const&) = delete;
    NSpectralAnalyzerDisplay& operator=(NSpectralAnalyzerDisplay const&) = delete;

    // Paint hook, graphs, unit call-backs by feature bits 3 to 6, zoom; then the settings.
    // An editor already attached is only brought up to date.
    void ConfigureGraphEditor(NGraphEditor& editor) override;
    void DetachGraphEditor(NGraphEditor& editor) override;
    void UpdateGraphs() override;
    void UpdateGraphEditorSettings() override;

    // The paint hook: under the owner's lock, tried (when busy the last frames are painted),
    // every shown graph prepares its frame and the largest value becomes the shared maximum.
    void ComputePeakMax();
    // What ComputePeakMax reads: the graphs the analyser shows.
    bool IsShown(NSpectralAnalyzerGraphs::GraphBase const& graph) const;

    static Advanced::Display* Create(Advanced& owner);

    Advanced& analyzer;
    SpectrumGraph graphs[kRows][2];
    ComparisonGraph comparison;
    NSpectralSonogramGraphs::Sonogram sonogram;
    NAxisRendererFrequencyLn frequencyAxis{20, 20000};
    NAxisRendererVolumedBValues dBAxis{-30.0, 0.0, 10, NStringT<60>("dB")};
    // The "ResolutiondB" the dB axis was last built for.
    int32_t dBAxisResolution = -30;
    float sharedMaximum = 1.0f;
    std::vector<NGraphEditor*> editors;

private:
    bool destroying = false;
    void OnEditorPaint(NOnNotifyParams& params);
    // Runs in the editor's control base, after its graph editor part is gone: only the
    // pointer is compared.
    void OnEditorDestroy(NOnNotifyParams& params);
    void Forget(void* editorControl);
    void PublishEditorCount();
    void ConnectPostProcessor(NSpectralAnalyzerGraphs::GraphBase& graph, bool withDecay);
    // Alpha 0 stands for no colour: standard colour 1.
    static void SetGraphColor(NGraph& graph, NColor color);
};

// Main thread, at the library's start (and by the builders, idempotent): the analyser's
// display factory.
void NRegisterSpectralAnalyzerDisplay();
