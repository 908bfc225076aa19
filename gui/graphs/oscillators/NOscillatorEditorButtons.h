#pragma once

// A button of the oscillator editor that opens a window: the documentation walk reaching it
// raises OnDocumentation, through which the editor documents that window. GUI thread.

#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "gui/basics/NButton.h"

class NDocumentationContext;

class NOscillatorEditorDocButton : public NButton
{
public:
    NOscillatorEditorDocButton(NControl& parent_, NStringT<60> const& id_, NContent const& shown)
        : NButton(parent_, id_, shown, NButton::ClickHandler())
    {
    }
    void ForwardGenerateDoc(NDocumentationContext& context) override
    {
        OnDocumentation.ExecuteImmediately(NOnItemParams<NDocumentationContext*>(this, &context));
    }

    NEvent<NOnItemParams<NDocumentationContext*>, NHandlerNoAdditionals> OnDocumentation;
};
