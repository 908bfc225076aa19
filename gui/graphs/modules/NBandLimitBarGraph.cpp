/*
 * Copies the bound low and high values into the base class's span at each paint, then lets the
 * base class draw it.
 */
#include "gui/graphs/modules/NBandLimitBarGraph.h"

#include "plugin/core/NBandLimitGraphBinding.h"

NBandLimitBarGraph::NBandLimitBarGraph(NBandLimitGraphSource const& barSource) : source(barSource)
{
}

void NBandLimitBarGraph::Paint(NGraphEditor& graphEditor, NDrawer& drawer)
{
    NBandLimitGraphBinding const& binding = source.GetBandLimitGraphBinding();
    if (binding.low == nullptr || binding.high == nullptr)
        return;
    start.Get() = *binding.low;
    end.Get() = *binding.high;
    NRectangleGraphHorizontal::Paint(graphEditor, drawer);
}
