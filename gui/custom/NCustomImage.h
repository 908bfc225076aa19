#pragma once

// The product editor's picture, needle and set controls. Main thread.

#include "base/core/NVector2DT.h"
#include "gui/core/NControl.h"
#include "gui/widgets/NControlValue.h"

class NBitmapRepository;
class NParameter;
class NValue;
class NXmlItem;

// A skin picture shown as it is (or its disabled picture), at the editor's scale.
class NCustomImage : public NControl
{
public:
    NCustomImage(NControl& parent, NStringT<60> const& name);
    ~NCustomImage() override;

    virtual void LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository);
    char PaintBackground(NDrawer& drawer) override;
};

// A line from a centre towards a point between two ends, moved by a macro control's value.
class NNeedle : public NControlValue
{
public:
    NNeedle(NControl& parent, NStringT<60> const& name, NValue& value);
    ~NNeedle() override;

    virtual void LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository);
    char PaintBackground(NDrawer& drawer) override;

    // The editor's drawing scale.
    NVector2DT<double> zoom{1.0, 1.0};
};

// An invisible area that sets a macro control to a fixed ratio when pressed.
class NCustomSet : public NControl
{
public:
    NCustomSet(NControl& parent, NStringT<60> const& name, NParameter* parameter);
    ~NCustomSet() override;

    virtual void LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository);
    char PaintBackground(NDrawer& drawer) override;

    // The editor's drawing scale.
    NVector2DT<double> zoom{1.0, 1.0};
};
