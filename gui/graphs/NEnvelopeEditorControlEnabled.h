#pragma once

// The envelope editor that layout documents create ("grapheditor"). For now the least
// body: a control of type "display" that reads its element through the common reader and
// paints nothing of its own. The graph, its caption, presets and axes land with the
// envelope editor's own code. Main thread.

#include "base/strings/NString.h"
#include "gui/core/NControl.h"

class NEnvelopeEditorControlEnabled : public NControl
{
public:
    // captionNumber and size are the editor's caption and minimal size; the least body
    // keeps them for the editor that replaces it.
    NEnvelopeEditorControlEnabled(NControl& parent_, NStringT<60> const& id_, int captionNumber_, int size_)
        : NControl(parent_, id_), captionNumber(captionNumber_), size(size_)
    {
        controlType = NControlType::kDisplay;
    }

    int captionNumber = 0;
    int size = 0;
};
