#pragma once

// The product editor's knob, drawn from skin images chosen, swept, rotated or cut by the
// value, and the button, a knob that fires a click instead of dragging. Main thread.

#include <cstdint>

#include "base/core/NVector2DT.h"
#include "gui/custom/NCustomControlBase.h"

class NParameter;

class NCustomKnob : public NCustomControlWithFollow
{
public:
    NCustomKnob(NControl& parent, NStringT<60> const& name, NValue* value, char own);
    ~NCustomKnob() override;

    // Reads the item's attributes, loads the images from the repository and sets the size.
    virtual void LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository);
    char PaintBackground(NDrawer& drawer) override;

    // Set by the editor: the macro control's host parameter (not owned).
    NParameter* valueParameter = nullptr;
    // Set by the editor for meter-down macro controls, or by "fillerinverted".
    bool fillerInverted = false;
    // Set by the editor for trigger switches: the pressed state is shown, not the value.
    bool stateAsValue = false;
    // The editor's drawing scale.
    NVector2DT<double> zoom{1.0, 1.0};
};

class NCustomButton : public NCustomKnob
{
public:
    NCustomButton(NControl& parent, NStringT<60> const& name, NValue* value, char own);
    ~NCustomButton() override;

    void LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository) override;
};
