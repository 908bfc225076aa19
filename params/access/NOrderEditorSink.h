#pragma once

#include "base/strings/NString.h"

class NParameter;

// What a macro control fills an order editor through. The editor itself is a
// GUI control, above this layer; it implements this and keeps at most its
// own number of items. Main thread.
class NOrderEditorSink
{
public:
    // The number of items about to be added.
    virtual void SetItemCount(int count) = 0;
    // colour: the text after "#" (empty for the position's own colour);
    // hasLink: the editor keeps a link entry for the item, link may be null.
    virtual void AddOrderItem(NStringT<60> const& name, NStringT<60> const& colour, bool hasLink,
                              NParameter* link) = 0;
    virtual void SetHelpText(NStringT<60> const& help) = 0;
    // Reads the order from the value the editor edits.
    virtual void GetDataFromValue() = 0;

protected:
    ~NOrderEditorSink() = default;
};
