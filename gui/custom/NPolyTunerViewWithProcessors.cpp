#include "gui/custom/NPolyTunerViewWithProcessors.h"

NPolyTunerViewWithProcessors::NPolyTunerViewWithProcessors(NControl& parentControl, NStringT<60> const& controlId)
    // The base keeps only the engines' addresses; they are built right after it.
    : NPolyTunerView(parentControl, controlId, &polyTunerEngine, &tunerEngine)
{
    // Both tuners read the view's record, so its switches, notes and edits reach them.
    tunerEngine.settings = &settings;
    polyTunerEngine.settings = &settings;
    polyTunerEngine.UpdateFrequencies();
}

NPolyTunerViewWithProcessors::~NPolyTunerViewWithProcessors() = default;

void NPolyTunerViewWithProcessors::Process(float* samples, int n)
{
    if (samples == nullptr || n <= 0)
        return;
    if (settings.TunerEnabled)
        tunerEngine.TryFeed(samples, n);
    if (settings.PolyTunerEnabled || ((options & kSingleNoteOnly) != 0 && settings.TunerEnabled))
        polyTunerEngine.Feed(samples, n);
}

void NPolyTunerViewWithProcessors::InitializeTuners(double rate)
{
    polyTunerEngine.UpdateFrequencies();
    tunerEngine.Initialize(rate);
    polyTunerEngine.Initialize(rate);
}
