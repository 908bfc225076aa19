#include "gui/analysis/NPolyTunerView.h"

#include "dsp/spectral/NTuner.h"

NPolyTunerView::NPolyTunerView(NControl& parentControl, NStringT<60> const& controlId, NPolyTuner* polyTunerEngine,
                               NTuner* tunerEngine)
    : NControl(parentControl, controlId), polyTuner(polyTunerEngine), tuner(tunerEngine)
{
}

void NPolyTunerView::Paint(NDrawer&)
{
    // The reading goes through the tuner's lock, as the display will read it.
    if (tuner == nullptr)
        return;
    double frequency = 0.0;
    double cents = 0.0;
    NStringT<60> note;
    tuner->GetState(frequency, cents, note);
}

void NPolyTunerView::Store(NXmlStore& store)
{
    settings.Store(store);
}
