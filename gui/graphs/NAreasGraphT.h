#pragma once

// The overlay of named frequency ranges on an equaliser's editor. The ranges and their
// stored form are the engine's (NFrequencyAreas); the overlay refers to them. V is the value
// type of the range edges. Least form until the graphs code fills the painting: nothing is
// drawn. GUI thread.

#include "dsp/eq/NFrequencyAreas.h"
#include "gui/graphs/NGraph.h"

template <class V>
class NAreasGraphT : public NGraph
{
public:
    using Item = NFrequencyAreas::Item;

    explicit NAreasGraphT(NFrequencyAreas& areaList) : areas(areaList) {}
    ~NAreasGraphT() override = default;

    void Paint(NGraphEditor&, NDrawer&) override {}
    // Main thread; may allocate. Saves or loads the engine's ranges ("Item" children).
    void Store(NXmlStore& store) { areas.Store(store); }

    NFrequencyAreas& areas;
};
