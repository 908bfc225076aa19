#include "gui/graphs/NAudioImageGraph.h"

// Least bodies: the audio image graph fills these.

NAudioImageGraph::NAudioImageGraph() = default;
NAudioImageGraph::~NAudioImageGraph() = default;
void NAudioImageGraph::Paint(NGraphEditor&, NDrawer&)
{
}
void NAudioImageGraph::Zoomed(NGraphEditor&)
{
    imageFlags |= kRebuild;
}
void NAudioImageGraph::ActualiseBitmap(NGraphEditor&, NDrawer&)
{
}
