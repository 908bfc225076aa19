#pragma once

// The crossover's band-limit bar: a span from the binding's low to its high value, read
// again at every paint so it follows the module without events. The values belong to the
// module, so the bar only shows them and takes no gestures. GUI thread.

#include "gui/graphs/framework/NRectangleGraphHorizontal.h"

struct NBandLimitGraphBinding;
class NBandLimitGraphSource;

class NBandLimitBarGraph : public NRectangleGraphHorizontal
{
public:
    // The source must outlive the graph.
    explicit NBandLimitBarGraph(NBandLimitGraphSource const& barSource);

    // Nothing while the module has not bound both ends.
    void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;

private:
    NBandLimitGraphSource const& source;
};
