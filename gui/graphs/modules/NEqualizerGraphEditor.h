#pragma once

// The graph editor of an equaliser, made in one place: a logarithmic frequency axis over
// 20 Hz .. 20 kHz, a gain axis of -24 .. +24 dB in steps of 6 dB, its own zoom state, and
// the equaliser's graphs. The editor owns the graphs (they refer to the engine's band list,
// sections and areas), so it goes with its parent control; the equaliser must outlive it.
//
// The editor offers events in list order and paints the list backwards, so the list is:
// the band graph (first to take a press, painted on top), the two section lines, the
// auto-listen graph (after the band graph, so a press on a band reaches the band first),
// the response curves, and the areas overlay (painted first, under everything). GUI thread.

#include "dsp/eq/EqShapeGraph.h"
#include "gui/graphs/framework/NAxisRenderers.h"
#include "gui/graphs/framework/NFunctionGraphT.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/framework/NLineGraphVertical.h"
#include "gui/graphs/modules/NAreasGraphT.h"
#include "gui/graphs/modules/NAutoListenGraph.h"
#include "gui/graphs/modules/NEqualizerBandGraphType.h"
#include "params/values/NValueTime.h"
#include "plugin/core/NZoomState.h"

// The response of an equaliser: all its bands on one channel, or one band alone.
using NEqualizerResponseCurve = NFunctionGraphT<EqShapeGraph>;

// The second channel's response: painted only while some band acts on one channel alone
// (and the equaliser has two channels), so that a stereo-alike response is filled once.
class NEqualizerSecondChannelCurve : public NEqualizerResponseCurve
{
public:
    void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;

    // The first channel's curve, painted just before this one; its snapshot tells.
    NEqualizerResponseCurve const* firstChannel = nullptr;
};

class NEqualizerGraphEditor : public NGraphEditor
{
public:
    // GUI thread; allocates. The editor as a child of the parent, with every graph added and
    // bound to the equaliser (the band graph becomes its display).
    NEqualizerGraphEditor(NControl& parentControl, NEqualizerBase& owner,
                          NStringT<60> const& controlId = NStringT<60>("EqualizerGraph"));
    NEqualizerGraphEditor(NEqualizerGraphEditor const&) = delete;
    NEqualizerGraphEditor& operator=(NEqualizerGraphEditor const&) = delete;
    ~NEqualizerGraphEditor() override;

    // Shows the band curve of every selected band (bound to the band list's present
    // records), then paints the editor.
    void Paint(NDrawer& drawer) override;
    // A band edited or enabled on the band graph: under the equaliser's lock (waiting) the
    // values the engine designs from follow the band's, and the engine designs anew, so the
    // edit is heard and the next paint's curves follow it.
    void OnBandChange(NOnItemParams<int>& p);

    NEqualizerBase& equalizer;
    NAxisRendererFrequencyLn frequencyAxis{20, 20000};
    NAxisRendererVolumedBValues gainAxis{-24.0, 24.0, 6, NStringT<60>("dB")};
    NZoomState zoom;
    // Channels 0 and 1 (fill 0.4), and one curve per possible band (fill 0.3).
    NEqualizerResponseCurve firstChannelCurve;
    NEqualizerSecondChannelCurve secondChannelCurve;
    NEqualizerResponseCurve bandCurves[NEqualizerBase::kMaxBands];
    NEqualizerBandGraphType bandGraph;
    NAutoListenGraph autoListen;
    NLineGraphVerticalLogFrequency highPassLine, lowPassLine;
    NAreasGraphT<NValueFrequencyLog> areas;
};
