#pragma once

// The response curve of a module's two generalized filters in series for one channel, at the
// values the audio path used last (so the curve moves with the modulation): private copies of
// the filters run an impulse, and its spectrum, mapped onto 1024 log-spaced points from 20 Hz
// to 20 kHz, gives the curve in dB. Least form until the graphs code paints function graphs:
// the analysis, the values and the ranges. GUI thread.

#include <cstdint>
#include <vector>

#include "dsp/filters/generalized/NGeneralizedFilter.h"
#include "dsp/filters/generalized/NGeneralizedFilterView.h"
#include "dsp/spectral/NFFT.h"
#include "dsp/spectral/NLogScaleConvertor.h"
#include "dsp/spectral/NSignalWindow.h"
#include "gui/graphs/NFunctionGraphT.h"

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

    // Recomputes the magnitude tables from the view (its parameters copied under the owner's
    // synchronizer). Nothing without a view, with both filters off or below 1 Hz of rate.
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
