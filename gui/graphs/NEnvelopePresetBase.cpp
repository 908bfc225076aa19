/*
 * Gives the envelope presets neutral placeholder behaviour: the content, save and load calls
 * answer true without reading or changing their arguments, and drawing the image or initialising
 * the manager does nothing.
 */
#include "gui/graphs/NEnvelopePresetBase.h"

// Least bodies: the envelope presets fill these.

bool NEnvelopePresetBase_Imp::Envelope_GetPresetContent(NXmlItem&, NContent&, NControl&)
{
    return true;
}

bool NEnvelopePresetBase_Imp::Envelope_SavePreset(NXmlItem&, int, NControl&, char, NStringT<60> const&)
{
    return true;
}

bool NEnvelopePresetBase_Imp::Envelope_LoadPreset(NXmlItem&, NControl*)
{
    return true;
}

void NEnvelopePresetBase_Imp::GetGraphImage(NEnvelope&, NDrawer&, NColorOp::Enum)
{
}

NEnvelopeGraphPresetManager::~NEnvelopeGraphPresetManager() = default;

void NEnvelopeGraphPresetManager::Initialize(NEnvelopeGraph&, NControl*)
{
}
