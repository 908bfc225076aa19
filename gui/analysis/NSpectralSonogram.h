#pragma once

// The analyser's sonogram: every stage-0 frame of the first state becomes one line of
// pixels, coloured by level through the analyser's colour map, scrolling up with the newest
// line at the bottom. Frames are queued on the feeding thread into a pool made on the GUI
// thread; lines are rendered and drawn on the GUI thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/NColor.h"
#include "base/locks/NLock.h"
#include "graphics/NBitmap.h"
#include "gui/analysis/NSpectralAnalyzerGraphs.h"

class NSpectralSonogramGraphs
{
public:
    using Analyzer = NSpectralAnalyzerGraphs::Analyzer;
    using Spectrum = NSpectralAnalyzerGraphs::Spectrum;

    class GraphSonogramBase : public NSpectralAnalyzerGraphs::GraphBaseC, public Analyzer::Listener
    {
    public:
        static constexpr int kTileRows = 64;
        static constexpr int kMaxPending = 256;

        // What the last full render was made with; any change re-renders every line.
        struct RenderParameters
        {
            double slope = 0.0;
            double gain = 0.0;
            double smoothingMin = 0.0;
            double smoothingMax = 0.0;
            double zoomMinX = 0.0;
            double zoomMaxX = 0.0;
            double floor = 0.0;
            int32_t fieldWidth = 0;
            int32_t bars = 0;
            bool maximizedSmoothing = false;
            NColor colors[NValueToColor<5>::kStops];
        };

        GraphSonogramBase();
        ~GraphSonogramBase() override;

        // Feeding thread, under the state's lock: only tries the sonogram's lock and copies
        // one frame into a pooled slot; a busy lock, a full queue or no pool drops the frame.
        // Never allocates, never waits.
        void BlockProcessed(Analyzer::State& state) override;
        // GUI thread: takes the queued frames, renders new or changed lines, draws the tiles.
        // The first paint makes the ring, the tiles and the pool for the field's height.
        void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;
        float ProcessSource() override { return 0.0f; }
        void ProcessBeforeMax() override {}
        void ProcessBeforePainting() override {}
        void ProcessInput(Spectrum&) override {}
        void Zoomed(NGraphEditor& graphEditor) override { NGraph::Zoomed(graphEditor); }
        // Paint's work; Paint catches what it raises.
        void PaintLines(NGraphEditor& graphEditor, NDrawer& drawer);
        // GUI thread: renders one ring line into its tile.
        void CreateBitmap(NGraphEditor& graphEditor, int line);
        // GUI thread: frees the history and the pool; blocks are dropped until the next paint.
        void Clear();

        // The colour map in use: the graph's own pointer, else the analyser's, else the default.
        NValueToColor<5> const& ColorMap() const noexcept;
        // GUI thread: what a render would use now.
        RenderParameters CurrentParameters(NGraphEditor& graphEditor) const;

        // GUI thread only: the ring, its tiles and the render cache.
        std::vector<std::unique_ptr<Spectrum>> ring;
        std::vector<std::unique_ptr<NBitmap>> tiles;
        int32_t ringSize = 0;
        int32_t writePosition = 0;
        int32_t renderedPosition = 0;
        // Lines written since the last render (at most the ring size): a backlog as long as
        // the ring wraps the write position onto the rendered one.
        int32_t unrendered = 0;
        RenderParameters cache;
        // Guards pending, pendingCount and accepting.
        NLock lock;
        // The pool: kMaxPending frames made on the GUI thread with the ring, swapped with
        // ring lines when painted, so the feeding thread only ever copies into a slot.
        std::vector<std::unique_ptr<Spectrum>> pending;
        int32_t pendingCount = 0;
        // Set with the pool at the first paint, cleared by Clear.
        bool accepting = false;
        // Frames dropped because the lock was busy or the queue full (feeding thread writes).
        std::atomic<int64_t> droppedFrames{0};
    };

    template <class G>
    using GraphStateT = NSpectralAnalyzerGraphs::GraphStateT<G>;
    using Sonogram = GraphStateT<GraphSonogramBase>;
};
