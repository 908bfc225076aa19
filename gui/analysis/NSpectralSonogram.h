#pragma once

// The analyser's sonogram: every stage-0 frame of the first state becomes one line of
// pixels, coloured by level through the analyser's colour map, scrolling up with the newest
// line at the bottom. Frames are queued on the feeding thread into a pool made on the GUI
// thread; lines are rendered and drawn on the GUI thread.

#include <cstdint>
#include <memory>
#include <vector>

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

        GraphSonogramBase();
        ~GraphSonogramBase() override;

        // Feeding thread, under the state's lock: queues one frame, or drops it.
        void BlockProcessed(Analyzer::State& state) override;
        void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;
        float ProcessSource() override { return 0.0f; }
        void ProcessBeforeMax() override {}
        void ProcessBeforePainting() override {}
        void ProcessInput(Spectrum&) override {}
        void Zoomed(NGraphEditor& graphEditor) override { NGraph::Zoomed(graphEditor); }
        // GUI thread: renders one ring line into its tile.
        void CreateBitmap(NGraphEditor& graphEditor, int line);
        // GUI thread: frees the history; blocks are dropped until the next paint.
        void Clear();

        std::vector<std::unique_ptr<Spectrum>> ring;
        std::vector<std::unique_ptr<NBitmap>> tiles;
        int32_t ringSize = 0;
        int32_t writePosition = 0;
        int32_t renderedPosition = 0;
        NLock lock;
        std::vector<std::unique_ptr<Spectrum>> pending;
        int32_t pendingCount = 0;
    };

    template <class G>
    using GraphStateT = NSpectralAnalyzerGraphs::GraphStateT<G>;
    using Sonogram = GraphStateT<GraphSonogramBase>;
};
