#include "gui/graphs/NSampleLevelAnalyzer.h"

// Least body: the level analyser fills it.

NEnvelopeGraphMenu::NSampleLevelAnalyzer::NSampleLevelAnalyzer(NControl& parent_, NEnvelopeGraph& graph_)
    : NWindow(parent_, NStringT<60>("SampleLevelAnalyzer")), envelopeGraph(graph_)
{
}

NEnvelopeGraphMenu::NSampleLevelAnalyzer::~NSampleLevelAnalyzer() = default;
