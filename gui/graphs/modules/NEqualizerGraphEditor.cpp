/*
 * Assembles the equaliser's editor and keeps its curves in step with the band list. The
 * constructor takes the ranges from the list, sets up axes and curves, subscribes to band edits
 * and adds the graphs in an order that decides both painting and events. An edit arrives in
 * OnBandChange, which refreshes that band and marks the design as due. Paint binds the band curves
 * to the present records before the base editor draws.
 */
#include "gui/graphs/modules/NEqualizerGraphEditor.h"

#include "base/core/NLockerT.h"

namespace
{
// The function-graph settings of every equaliser curve; only the fill differs.
void SetUpCurve(NEqualizerResponseCurve& curve, NEqualizerBase& owner, int channelIndex, float fill)
{
    curve.owner = &owner;
    curve.channel = channelIndex;
    curve.StdColor = NStdColor::Enum(1);
    curve.OwnColor = NColor(255, 255, 255, 0);
    curve.AlphaFactor = 1.0f;
    curve.SetFlag(NGraph::kFollowZoomX, true);
    curve.SetFlag(NGraph::kFollowZoomY, true);
    curve.lineAlpha = 1.0f;
    curve.lineWidth = 2;
    curve.fillAlpha = fill;
    curve.intervalFill = false;
    curve.adjustColor = false;
    curve.baseline = 0.0;
    curve.barCount = 0;
    curve.gradient = false;
    curve.gradientAlpha = 1.0f;
}

// Whether a snapshot holds a filter that runs on one channel only.
bool ChannelsDiffer(EqShapeGraph const& snapshot)
{
    // A filter with equal left and right values does not count, whatever the value is; one that
    // differs settles the answer. A snapshot without filters gives false.
    for (int i = 0; i < snapshot.filterCount; ++i)
        if (snapshot.filters[size_t(i)].left != snapshot.filters[size_t(i)].right)
            return true;
    return false;
}
} // namespace

void NEqualizerSecondChannelCurve::Paint(NGraphEditor& graphEditor, NDrawer& drawer)
{
    // The null tests come before the reads they protect. The snapshot is the one the first
    // channel's curve holds, so that curve has to be painted earlier in the same pass.
    if (owner == nullptr || owner->channelCount < 2 || firstChannel == nullptr || !ChannelsDiffer(*firstChannel))
        return;
    NEqualizerResponseCurve::Paint(graphEditor, drawer);
}

NEqualizerGraphEditor::NEqualizerGraphEditor(NControl& parentControl, NEqualizerBase& owner,
                                             NStringT<60> const& controlId)
    : NGraphEditor(parentControl, controlId),
      equalizer(owner),
      bandGraph(owner),
      autoListen(owner),
      highPassLine(&owner.highPassLine),
      lowPassLine(&owner.lowPassLine),
      areas(owner.areas)
{
    // Taken from the band list, so the editor's coordinates are in the points' own units: log10 Hz
    // across and dB upwards.
    RangeMinX = owner.bands.minX;
    RangeMaxX = owner.bands.maxX;
    RangeMinY = owner.bands.minY;
    RangeMaxY = owner.bands.maxY;
    AxisRendererX = &frequencyAxis;
    AxisRendererY = &gainAxis;
    SetXUnitCallback(&NGraphEditor::LogFrequencyUnitNameCallback);
    SetYUnitCallback(&NGraphEditor::GainUnitNameCallback);
    SetPositionCallback(&NGraphEditor::LogFrequencyWithNotePositionNameCallback);
    SetZoomState(zoom);

    SetUpCurve(firstChannelCurve, owner, 0, 0.4f);
    SetUpCurve(secondChannelCurve, owner, 1, 0.4f);
    secondChannelCurve.firstChannel = &firstChannelCurve;
    for (NEqualizerResponseCurve& curve : bandCurves)
    {
        SetUpCurve(curve, owner, 0, 0.3f);
        // Hidden until Paint finds a selected band for it, since no record is bound yet.
        curve.SetFlag(NGraph::kVisible, false);
    }

    // Both events share one handler, because switching a band on or off changes the response just
    // as moving it does.
    bandGraph.OnPointChange.Add(this, &NEqualizerGraphEditor::OnBandChange);
    bandGraph.OnPointEnable.Add(this, &NEqualizerGraphEditor::OnBandChange);

    AddGraph(bandGraph, 0);
    AddGraph(highPassLine, 0);
    AddGraph(lowPassLine, 0);
    AddGraph(autoListen, 0);
    // Painted backwards: the band curves, then the first channel, whose fresh snapshot the
    // second channel then reads.
    AddGraph(secondChannelCurve, 0);
    AddGraph(firstChannelCurve, 0);
    for (NEqualizerResponseCurve& curve : bandCurves)
        AddGraph(curve, 0);
    AddGraph(areas, 0);
}

NEqualizerGraphEditor::~NEqualizerGraphEditor() = default;

void NEqualizerGraphEditor::OnBandChange(NOnItemParams<int>& p)
{
    NLockerT<1> locker(equalizer.synchronizer, true, 0);
    // An index outside the list refreshes no record, but the design is still marked as due below.
    if (p.item >= 0 && p.item < equalizer.bands.GetCount())
        equalizer.bands[p.item].RefreshSnapshot();
    equalizer.needsInitialize = true;
}

void NEqualizerGraphEditor::Paint(NDrawer& drawer)
{
    // The records may have been replaced (a loaded band list) since the last paint.
    int const count = equalizer.bands.GetCount();
    // Runs over every curve, not just the present bands, so that none keeps a pointer to a record
    // that is gone: with 3 bands, curves 3 and up get null and are hidden.
    for (int i = 0; i < NEqualizerBase::kMaxBands; ++i)
    {
        NEqualizerBandPoint* const band = i < count ? &equalizer.bands[i] : nullptr;
        bandCurves[i].sourceBand = band;
        bandCurves[i].SetFlag(NGraph::kVisible, band != nullptr && band->selected);
    }
    NGraphEditor::Paint(drawer);
}
