#pragma once

// A fixed text of the product editor, drawn with the control's font settings; clicks pass
// through it. Main thread.

#include "base/core/NVector2DT.h"
#include "gui/core/NControl.h"
#include "gui/custom/NCustomControlBase.h"

class NCustomText : public NControl, public NCustomControlWithFont
{
public:
    NCustomText(NControl& parent, NStringT<60> const& name);
    ~NCustomText() override;

    virtual void LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository);
    char PaintBackground(NDrawer& drawer) override;

    // "text" as the control shows it, shaped once at loading.
    NStringT<60> text;
    // The editor's drawing scale.
    NVector2DT<double> zoom{1.0, 1.0};
};
