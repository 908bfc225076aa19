#pragma once

// The overlay of named frequency ranges on an equaliser's editor: translucent coloured bands
// stacked in rows, each with its name. The ranges and their stored form are the engine's
// (NFrequencyAreas); the overlay refers to them, paints them and handles no events. V is the
// value type of the range edges (log10 Hz over 20 .. 20000 Hz). GUI thread.

#include "base/core/NLockerT.h"
#include "dsp/eq/NFrequencyAreas.h"
#include "gui/graphs/framework/NGraph.h"

class NGraphEditor;
class NDrawer;

// The painting of every active range; the caller holds the list's lock. Writes each item's
// display row. GUI thread; allocates only for labels that need their spaces replaced.
void NPaintFrequencyAreas(NFrequencyAreas& areas, NGraphEditor& graphEditor, NDrawer& drawer);

template <class V>
class NAreasGraphT : public NGraph
{
public:
    using Item = NFrequencyAreas::Item;

    explicit NAreasGraphT(NFrequencyAreas& areaList) : areas(areaList) {}
    ~NAreasGraphT() override = default;

    // Holds the lock, waiting, for the whole paint.
    void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override
    {
        NLockerT<1> locker(areas.lock, true, 0);
        NPaintFrequencyAreas(areas, graphEditor, drawer);
    }
    // Main thread; may allocate. Saves or loads the engine's ranges ("Item" children),
    // excluding a paint (the list's own lock, the one the engine's store takes too).
    void Store(NXmlStore& store) { areas.Store(store); }

    NFrequencyAreas& areas;
    // The list's lock: every store of the list and every paint take this one.
    NLock& lock{areas.lock};
};
