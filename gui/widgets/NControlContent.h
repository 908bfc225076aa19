#pragma once

// A control that shows one content, in the form the standard buttons use today: the
// content, replaced under a lock so a paint pass on another thread never reads it half
// changed. The widgets add measuring and painting.

#include "base/locks/NLock.h"
#include "gui/core/NControl.h"
#include "params/values/NContent.h"

class NControlContent : public NControl
{
public:
    NControlContent(NControl& parent_, NStringT<60> const& id_) : NControl(parent_, id_) {}

    // Main thread. Takes the content in place of the old one and lets the control adapt
    // to it (InitContent); no re-layout.
    void SetContentUnsafe(NContent const& newContent);
    // What a new content changes in the control; nothing here.
    virtual void InitContent(NContent const&) {}

    NContent content;
    NLock contentLock;
};
