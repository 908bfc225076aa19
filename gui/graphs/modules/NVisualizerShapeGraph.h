#pragma once

// The response curve of a module's two generalized filters in series for one channel, at the
// values the audio path used last (so the curve moves with the modulation): private copies of
// the filters run an impulse, and its spectrum, mapped onto 1024 log-spaced points from 20 Hz
// to 20 kHz, gives the curve in dB, painted by the function-graph painter. GUI thread.

#include <cstdint>
#include <vector>

#include "dsp/filters/generalized/NGeneralizedFilter.h"
#include "dsp/filters/generalized/NGeneralizedFilterView.h"
#include "dsp/spectral/NFFT.h"
#include "dsp/spectral/NLogScaleConvertor.h"
#include "dsp/spectral/NSignalWindow.h"
#include "base/strings/NString.h"
#include "gui/core/NControl.h"
#include "gui/graphs/framework/NAxisRenderers.h"
#include "gui/graphs/framework/NFunctionGraphT.h"

class NGraphEditor;
class NZoomState;

class NVisualizerShapeGraphType
{
public:
    static constexpr int kPoints = 1024;
    static constexpr int kFilters = NGeneralizedFilterView::kFilters;
    // ln 20 and ln 20000 - ln 20.
    static constexpr double kMinX = 2.995732273553991;
    static constexpr double kSpanX = 6.907755278982137;
    static constexpr double kMinY = -60.0;
    static constexpr double kSpanY = 80.0;

    NVisualizerShapeGraphType() = default;
    NVisualizerShapeGraphType(NVisualizerShapeGraphType const&) = delete;
    NVisualizerShapeGraphType& operator=(NVisualizerShapeGraphType const&) = delete;

    // Recomputes the magnitude tables from the view's last published record (read under the
    // owner's synchronizer, shared, so the audio thread's tries still succeed). Nothing
    // without a view, with both filters off or below 1 Hz of rate. Allocates when N changes.
    // A failure is reported ("SYSTEM EXCEPTION! VisualizerShapeGraph::Paint") and leaves the
    // curve flat.
    void Snapshot();
    // The response in dB at x = ln(frequency): the enabled filters' values added; 0 when
    // neither is enabled.
    double GetValue(double x);
    // X from ln 20 to ln 20000, Y from -60 to +20 dB; zoomed: the given fractions of them.
    static void Ranges(double zoomStartX, double zoomEndX, double zoomStartY, double zoomEndY, double& minX,
                       double& maxX, double& minY, double& maxY);
    // The analysis size for a sample rate: the power of two nearest to rate × 0.3413333.
    static int AnalysisSize(double sampleRate);

    // Set when the owner binds its visualiser; not owned.
    NGeneralizedFilterView* view = nullptr;

    int32_t size = 0;
    // The rate the analysis was set up for.
    double analysedRate = 0.0;
    bool enabled[kFilters] = {};
    NFFT<float> fft;
    NSignalWindow<float> window;
    float windowGain = 1.0f;
    NLogScaleConvertor<float> convertor;
    std::vector<float> impulse;
    std::vector<float> response[kFilters];
    std::vector<float> magnitudes;
    std::vector<float> tables[kFilters];

private:
    // What Snapshot runs; any exception is Snapshot's to report.
    void Analyse();
    NGeneralizedFilter<float> filters[kFilters];
    NGeneralizedFilter<float>::State states[kFilters];
};

class NVisualizerShapeGraph : public NFunctionGraphT<NVisualizerShapeGraphType>
{
public:
    NVisualizerShapeGraph() = default;
    ~NVisualizerShapeGraph() override = default;

    void GetRange(double& rangeMinX, double& rangeMaxX, double& rangeMinY, double& rangeMaxY) override
    {
        Ranges(0.0, 1.0, 0.0, 1.0, rangeMinX, rangeMaxX, rangeMinY, rangeMaxY);
    }
};

// The wobbler's filter visualiser editor: a graph editor (its child, filling it) with the
// frequency and decibel axes, zoom on both axes (bound to the owner's zoom record when one is
// given) and one visualiser per audio channel, channel 1 first. Takes the module's two view
// records; neither they nor the zoom record are owned and must outlive the control.
// GUI thread; allocates.
class NWobblerVisualizerEditor : public NControl
{
public:
    NWobblerVisualizerEditor(NControl& parentControl, NStringT<60> const& controlId,
                             NGeneralizedFilterView (&views)[NVisualizerShapeGraphType::kFilters],
                             NZoomState* zoomState);
    ~NWobblerVisualizerEditor() override;
    NWobblerVisualizerEditor(NWobblerVisualizerEditor const&) = delete;
    NWobblerVisualizerEditor& operator=(NWobblerVisualizerEditor const&) = delete;

    // The text of a frequency given as its natural logarithm.
    static NStringT<60> LnFrequencyUnitNameCallback(NGraphEditor* editor, double value);

    NAxisRendererFrequencyLn xAxis{20, 20000};
    NAxisRendererVolumedBValues yAxis{-60.0, 20.0, 8, NStringT<60>("dB")};
    NVisualizerShapeGraph graphs[NVisualizerShapeGraphType::kFilters];
    // The child editor; null once an enclosing sweep deleted it.
    NGraphEditor* editor = nullptr;
};
