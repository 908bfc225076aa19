#include "gui/analysis/NSpectralAnalyzerGraphs.h"

// Least bodies: the graphs are filled by their own work.

NSpectralAnalyzerGraphs::GraphBase::GraphBase() = default;

float NSpectralAnalyzerGraphs::GraphBase::ProcessSource()
{
    return 0.0f;
}

void NSpectralAnalyzerGraphs::GraphBase::ProcessBeforeMax()
{
}

void NSpectralAnalyzerGraphs::GraphBase::ProcessBeforePainting()
{
}

NSpectralAnalyzerGraphs::GraphBaseC::GraphBaseC() = default;

void NSpectralAnalyzerGraphs::GraphBaseC::ProcessBeforeMax()
{
}

void NSpectralAnalyzerGraphs::GraphBaseC::ProcessBeforePainting()
{
}

NSpectralAnalyzerGraphs::GraphFunctionBase::GraphFunctionBase() = default;

void NSpectralAnalyzerGraphs::GraphFunctionBase::Paint(NGraphEditor&, NDrawer&)
{
}
