#include "gui/custom/NPolyTunerViewWithProcessors.h"

NPolyTunerViewWithProcessors::NPolyTunerViewWithProcessors(NControl& parentControl, NStringT<60> const& controlId)
    // The base keeps only the engines' addresses; they are built right after it.
    : NPolyTunerView(parentControl, controlId, &polyTunerEngine, &tunerEngine), polyTunerEngine(settings)
{
}

NPolyTunerViewWithProcessors::~NPolyTunerViewWithProcessors() = default;

void NPolyTunerViewWithProcessors::Process(float* samples, int n)
{
    if (samples == nullptr || n <= 0)
        return;
    if (settings.TunerEnabled)
    {
        tunerEngine.lock.Enter(true, 1, false);
        tunerEngine.Feed(samples, n);
        tunerEngine.lock.Exit(1);
    }
    if (settings.PolyTunerEnabled || ((options & kSingleNoteOnly) != 0 && settings.TunerEnabled))
        polyTunerEngine.Feed(samples, n);
}

void NPolyTunerViewWithProcessors::InitializeTuners(double rate)
{
    polyTunerEngine.UpdateFrequencies();
    tunerEngine.Initialize(rate);
    polyTunerEngine.Initialize(rate);
}
