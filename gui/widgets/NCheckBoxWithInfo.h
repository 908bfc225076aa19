#pragma once

// A check box whose label is a bold title over an explanatory paragraph, left-centred
// beside the box. Main thread only.

#include "base/core/NTypeStorage.h"
#include "base/strings/NString.h"
#include "gui/widgets/NCheckBox.h"

class NCheckBoxWithInfo : public NCheckBox
{
public:
    // The state as for NCheckBox. A title or text that is not valid mark-up is shown as
    // plain text. Allocates.
    NCheckBoxWithInfo(NControl& parent, NStringT<60> const& id, NStringT<60> const& title, NStringT<60> const& info,
                      NTypeStorage<char, char> state);
};
