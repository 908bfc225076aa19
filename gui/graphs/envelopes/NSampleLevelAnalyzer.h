#pragma once

// The modal "Convert audio level into graph": loads an audio file, marks the part to
// analyse over its waveform and replaces all points of an envelope graph's envelope by the
// normalised peak levels of consecutive windows of that part. GUI thread.

#include "audio/NAudioBuffer.h"
#include "gui/core/NWindowMenu.h"
#include "gui/graphs/envelopes/NEnvelopeGraphMenu.h"
#include "gui/graphs/framework/NAudioImageGraph.h"
#include "gui/graphs/framework/NAxisRenderers.h"
#include "gui/graphs/framework/NLineGraphVertical.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueTime.h"

class NGraphEditor;
class NKnob;

class NEnvelopeGraphMenu::NSampleLevelAnalyzer : public NWindow
{
public:
    // Main thread; allocates. Marks at 0 s and 1 s, "Detail" 10 ms, no audio yet.
    NSampleLevelAnalyzer(NControl& parent_, NEnvelopeGraph& graph_);
    ~NSampleLevelAnalyzer() override;

    // "Load file": browses for audio, then Generate and ActualiseSample; a failure shown.
    void OnLoadSample(NOnNotifyParams& p);
    // "Detail" and both marks.
    void OnChangeSampleSettings(NOnNotifyParams& p);
    // Rewrites the envelope from the marked part of the audio; nothing without audio. The
    // audio is scanned before the envelope's lock is taken, and the points are swapped in
    // under a short exclusive hold, then announced.
    void Generate();
    // The graph editor, the marks and the time axis follow the loaded audio.
    void ActualiseSample();

    NEnvelopeGraph& envelopeGraph;
    NAudioImageGraph sampleImage;
    NGraphEditor* sampleGraphEditor = nullptr;
    NAudioBuffer sample;
    NLineGraphVertical startMark, endMark;
    NAxisRendererTimeMS timeAxis;
    NAxisRendererPercents levelAxis;
    double startTime = 0.0, endTime = 1.0;
    NValueScalePowerT<NValueTimeMS, 4> detail;
    NKnob* detailKnob = nullptr;
};
