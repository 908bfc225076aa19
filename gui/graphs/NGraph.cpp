/*
 * Supplies neutral defaults for a graph: a unit range, no painting, no handled events and no
 * stored state, so a derived graph overrides only what it needs.
 */
#include "gui/graphs/NGraph.h"

#include "gui/graphs/NGraphEditor.h"

NGraph::~NGraph()
{
    // The editor refers to its graphs by address, so a graph has to leave the editor before it is
    // gone.
    if (linkedEditor)
        linkedEditor->RemoveGraph(*this);
}

void NGraph::GetRange(double& rangeMinX, double& rangeMaxX, double& rangeMinY, double& rangeMaxY)
{
    rangeMinX = 0.0;
    rangeMaxX = 1.0;
    rangeMinY = 0.0;
    rangeMaxY = 1.0;
}

void NGraph::Paint(NGraphEditor&, NDrawer&)
{
}

int NGraph::Event(NGraphEditor&, NSystemEventParams const&)
{
    return 0;
}

int NGraph::GetCursor(NGraphEditor&, NVector2DT<int>, NCursor**)
{
    return -1;
}

void NGraph::GetHelpInfo(NXmlItem&)
{
}

void NGraph::Zoomed(NGraphEditor&)
{
}

bool NGraph::SaveState(NXmlItem&)
{
    return false;
}

bool NGraph::LoadState(NXmlItem&)
{
    return false;
}
