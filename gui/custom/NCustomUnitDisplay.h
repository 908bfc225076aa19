#pragma once

// The value text of a macro control's host parameter, over an optional stretched image
// with a highlight bar between the value's origin and the value. Main thread.

#include "base/core/NVector2DT.h"
#include "gui/custom/NCustomControlBase.h"

class NParameter;

class NCustomUnitDisplay : public NControlValueVerticalDragging, public NCustomControlWithFont
{
public:
    NCustomUnitDisplay(NControl& parent, NStringT<60> const& name, NParameter& parameter);
    ~NCustomUnitDisplay() override;

    virtual void LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository);
    char PaintBackground(NDrawer& drawer) override;

    // The editor's drawing scale.
    NVector2DT<double> zoom{1.0, 1.0};
};
