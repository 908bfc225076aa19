#pragma once

// The envelope editor that layout documents create ("grapheditor"): an envelope editor
// control whose graph owns its envelope, enabled and started as a rising line from 0 at
// MinX to 1 at MaxX. GUI thread.

#include "base/strings/NString.h"
#include "gui/graphs/envelopes/NEnvelopeEditor.h"

class NEnvelopeEditorControlEnabled : public NEnvelopeEditorControl
{
public:
    // The caption is the decimal text of captionNumber; minimalEdge as the base control's.
    NEnvelopeEditorControlEnabled(NControl& parent_, NStringT<60> const& id_, int captionNumber, int minimalEdge);
    ~NEnvelopeEditorControlEnabled() override;
};
