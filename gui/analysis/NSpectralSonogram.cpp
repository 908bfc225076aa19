#include "gui/analysis/NSpectralSonogram.h"

// Least bodies: the sonogram is filled by its own work.

NSpectralSonogramGraphs::GraphSonogramBase::GraphSonogramBase() = default;

NSpectralSonogramGraphs::GraphSonogramBase::~GraphSonogramBase() = default;

void NSpectralSonogramGraphs::GraphSonogramBase::BlockProcessed(Analyzer::State&)
{
}

void NSpectralSonogramGraphs::GraphSonogramBase::Paint(NGraphEditor&, NDrawer&)
{
}

void NSpectralSonogramGraphs::GraphSonogramBase::CreateBitmap(NGraphEditor&, int)
{
}

void NSpectralSonogramGraphs::GraphSonogramBase::Clear()
{
}
