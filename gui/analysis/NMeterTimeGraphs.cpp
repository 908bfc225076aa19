#include "gui/analysis/NMeterTimeGraphs.h"

NMeters::NTimeGraphSingle::NTimeGraphSingle(NStringT<60> const& graphName) : NTimeGraph(graphName)
{
}

NMeters::NTimeGraphSingle::~NTimeGraphSingle() = default;

void NMeters::NTimeGraphSingle::InitializeGUI()
{
}

void NMeters::NTimeGraphSingle::CreateTimeGraphs(NGraphEditor*)
{
}

void NMeters::NTimeGraphSingle::PreparePainting(int)
{
}

void NMeters::NTimeGraphSingle::SetGraphVisualProperties(NArrayGraphFromListWithCopyT<float>&)
{
}

NMeters::NTimeGraphInterval::NTimeGraphInterval(NStringT<60> const& graphName) : NTimeGraph(graphName)
{
}

NMeters::NTimeGraphInterval::~NTimeGraphInterval() = default;

void NMeters::NTimeGraphInterval::InitializeGUI()
{
}

void NMeters::NTimeGraphInterval::CreateTimeGraphs(NGraphEditor*)
{
}

void NMeters::NTimeGraphInterval::PreparePainting(int)
{
}

void NMeters::NTimeGraphInterval::SetGraphVisualProperties(NArrayGraphFromListWithCopyT<float>&)
{
}

NMeters::TimeGraphPosGraphType::TimeGraphPosGraphType() = default;

void NMeters::TimeGraphPosGraphType::Paint(NGraphEditor&, NDrawer&)
{
}
