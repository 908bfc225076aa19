#pragma once

// The spectrum analyser's graphs: each fetches a 1024-point spectrum from the analyser in the
// analyser's paint hook, holds peaks, normalises, and paints it as a curve with fill, as bars,
// with labelled peaks and a colour strip. GUI thread.

#include <cstdint>

#include "dsp/spectral/analyzer/NSpectralAnalyzerT.h"
#include "gui/graphs/framework/NFunctionGraphT.h"
#include "gui/graphs/framework/NGraph.h"
#include "gui/graphs/framework/NGraphWithRanges.h"

struct NSpectralAnalyzerGraphs
{
    using Analyzer = NSpectralAnalyzerT<float, 1024>;
    using Spectrum = Analyzer::Spectrum;
    using ProcessorType = NSpectralAnalyzerBlockProcessorType::Enum;

    // What every analyser graph holds: the frame, its display values and the peak memory.
    class GraphBase : public NGraphWithRangesBase, public Analyzer::PostProcessor, public Analyzer::Interpolator
    {
    public:
        GraphBase();
        ~GraphBase() override = default;

        // Prepares values for the next paint; their maximum.
        virtual float ProcessSource();
        virtual void ProcessInput(Spectrum& target) = 0;
        virtual void ProcessBeforeMax();
        // Normalisation.
        virtual void ProcessBeforePainting();

        Spectrum values;
        Analyzer* analyzer = nullptr;
        bool peaksStorage = false;
        bool* peaks = &peaksStorage;
        bool showColorValues = true;
        bool showColorValuesFill = false;
        int32_t colorStripIndex = 0;
        Spectrum hold;
        double* decay = nullptr;
        // Set by the normalisation, cleared by each fresh frame: a paint without a fresh
        // frame (the hook found the lock busy, a second editor) must not scale it again.
        bool normalized = false;
        // Colours from the nine-stop ramp, its alpha times this, instead of the graph colour.
        bool rainbow = false;
        float rainbowAlpha = 1.0f;
        // The colour map of the strips and the display floor come from the analyser.
        NValueToColor<5> const* colors = nullptr;
    };

    // The concrete base of the analyser's graphs: the flags the analyser's graphs start with.
    class GraphBaseC : public GraphBase
    {
    public:
        GraphBaseC();
        void ProcessBeforeMax() override;
        void ProcessBeforePainting() override;
    };

    // A spectrum graph: curve, fill, bars, peaks and colour strip.
    class GraphFunctionBase : public NFunctionGraphBaseT<GraphBaseC>
    {
    public:
        struct TrackPeak
        {
            int32_t index = 0;
            float value = 0.0f;
        };

        static constexpr int kMaxLabels = 4;

        GraphFunctionBase();
        // Normalises, maps to display units, then peaks and colour strip (curve view only),
        // then the curve with fill and line, or the bars.
        void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;

        // Normalisation, dB mapping with the analyser's floor, the interpolator, the bars.
        void PrepareDisplayValues(NGraphEditor& graphEditor);
        // The labelled peaks of painted, largest first, equal ones in index order.
        int FindPeaks(TrackPeak (&kept)[kMaxLabels]) const;
        void PaintPeaks(NGraphEditor& graphEditor, NDrawer& drawer, NColor color);
        void PaintColorStrip(NGraphEditor& graphEditor, NDrawer& drawer, NColor color);
        void PaintCurveOrBars(NGraphEditor& graphEditor, NDrawer& drawer);
        // The bar count by the bar-count and bar-type settings; 0 is the curve.
        int BarCount() const;
        // The visible X window: the editor's when the graph follows its X zoom.
        void ViewX(NGraphEditor& graphEditor, double& minX, double& maxX) const;

        // The bar count of the last paint.
        int32_t barCountOwn = 0;
    };

    // Reads its frame from an analysis state.
    template <class G>
    class GraphStateT : public G
    {
    public:
        void ProcessInput(Spectrum& target) override
        {
            if (state == nullptr || this->analyzer == nullptr)
            {
                target.Clear();
                return;
            }
            this->analyzer->GetResults(*state, target, type, this->deharmonize != nullptr ? *this->deharmonize : 0.0);
        }

        Analyzer::State* state = nullptr;
        ProcessorType type = NSpectralAnalyzerBlockProcessorType::kAverage;
    };

    // Reads its frame from a fixed array of 1024 values.
    template <class G>
    class GraphStateConstantT : public G
    {
    public:
        void ProcessInput(Spectrum& target) override
        {
            if (source == nullptr)
                target.Clear();
            else
                for (int i = 0; i < Spectrum::kPoints; ++i)
                    target[i] = source[i];
        }

        float const* source = nullptr;
    };
};
