#include "gui/analysis/NPolyTunerView.h"

#include "dsp/spectral/NPolyTuner.h"
#include "dsp/spectral/NTuner.h"
#include "gui/analysis/NTunerSettingsEditor.h"

NPolyTunerView::NPolyTunerView(NControl& parentControl, NStringT<60> const& controlId, NPolyTuner* polyTunerEngine,
                               NTuner* tunerEngine)
    : NControl(parentControl, controlId), tuner(tunerEngine), polyTuner(polyTunerEngine)
{
}

NPolyTunerView::~NPolyTunerView() = default;

void NPolyTunerView::Paint(NDrawer&)
{
    if (tuner == nullptr)
        return;
    double frequency = 0.0;
    double deviation = 0.0;
    NStringT<60> note;
    tuner->GetState(frequency, deviation, note);
}

void NPolyTunerView::Actualise()
{
    NControl::Actualise();
}

int NPolyTunerView::Event(NSystemEventParams const& event)
{
    return NControl::Event(event);
}

void NPolyTunerView::Store(NXmlStore& store)
{
    settings.Store(store);
}

void NPolyTunerView::ShowSettings()
{
}
