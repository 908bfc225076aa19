#pragma once

// The modal "Convert audio level into graph": loads an audio file, marks the part to
// analyse over its waveform and replaces all points of an envelope graph's envelope by the
// normalised peak levels of consecutive windows of that part. GUI thread.

#include "gui/core/NWindowMenu.h"
#include "gui/graphs/NEnvelopeGraphMenu.h"

class NEnvelopeGraphMenu::NSampleLevelAnalyzer : public NWindow
{
public:
    NSampleLevelAnalyzer(NControl& parent_, NEnvelopeGraph& graph_);
    ~NSampleLevelAnalyzer() override;

    NEnvelopeGraph& envelopeGraph;
};
