#pragma once

// A control with two documentation events through which an owner adds to the control's
// documentation: one raised when it is prepared, one when its documentation is written.
// Main thread.

#include <utility>

#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "gui/core/NControl.h"

class NDocumentationContext;

template <class Base>
class NControlWithForwardGenerateDocCallback : public Base
{
public:
    // The base's own constructor arguments.
    template <class... Args>
    explicit NControlWithForwardGenerateDocCallback(Args&&... args) : Base(std::forward<Args>(args)...)
    {
    }

    // The base preparation, then the prepare event.
    void PrepareGenerateDoc() override
    {
        Base::PrepareGenerateDoc();
        NOnNotifyParams params;
        params.sender = this;
        OnPrepareGenerateDoc.ExecuteImmediately(params);
    }
    // Raises the forward event.
    void ForwardGenerateDoc(NDocumentationContext& context) override
    {
        NOnItemParams<NDocumentationContext*> params;
        params.sender = this;
        params.item = &context;
        OnForwardGenerateDoc.ExecuteImmediately(params);
    }

    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnPrepareGenerateDoc;
    NEvent<NOnItemParams<NDocumentationContext*>, NHandlerNoAdditionals> OnForwardGenerateDoc;
};
