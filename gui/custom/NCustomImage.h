#pragma once

// The product editor's picture, needle and set controls. Main thread.

#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NVector2DT.h"
#include "graphics/NBitmapRepository.h"
#include "gui/core/NControl.h"

class NParameter;
class NValue;
class NXmlItem;

// A skin picture shown as it is (or its disabled picture), at the editor's scale. Static:
// clicks pass through it to what lies below.
class NCustomImage : public NControl
{
public:
    NCustomImage(NControl& parent, NStringT<60> const& name);
    ~NCustomImage() override;

    // Main thread; allocates. "image", "imagedisabled", "alpha" and the disabled alpha;
    // the size becomes the picture's (the disabled one's without a picture, else 0, 0).
    virtual void LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository);
    char PaintBackground(NDrawer& drawer) override;

    NBitmapSet image;
    NBitmapSet imageDisabled;
    uint8_t alpha = 255;
    uint8_t disabledAlpha = 30;
};

// A line from a centre towards a point between two ends, moved by a macro control's value.
// A plain static control: it neither drags nor takes keys; the editor repaints it when the
// value changes.
class NNeedle : public NControl
{
public:
    NNeedle(NControl& parent, NStringT<60> const& name, NValue& value);
    ~NNeedle() override;

    // Main thread. "size", "center", "min" and "max" are required (the points in the
    // editor's coordinates, so the position must be set first); raises NException for a
    // missing one.
    virtual void LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository);
    char PaintBackground(NDrawer& drawer) override;

    NValue* GetValue() const noexcept { return value; }
    // The needle's end relative to the control for a ratio, at the zoom.
    NVector2DT<double> GetCentre() const noexcept;
    NVector2DT<double> GetEnd(double ratio) const noexcept;
    // The drawn width in pixels at the zoom, at least 1.
    int32_t GetLineWidth() const noexcept;

    // The editor's drawing scale.
    NVector2DT<double> zoom{1.0, 1.0};

    // Not owned.
    NValue* value = nullptr;
    // Relative to the control.
    NVector2DT<int> centre;
    NVector2DT<int> minimum;
    NVector2DT<int> maximum;
    NColor color{0, 0, 0, 255};
    int32_t lineWidth = 1;
    uint8_t disabledAlpha = 30;
};

// An invisible area that sets a macro control to a fixed ratio when pressed.
class NCustomSet : public NControl
{
public:
    NCustomSet(NControl& parent, NStringT<60> const& name, NParameter* parameter);
    ~NCustomSet() override;

    // Main thread. "value" and "size" are required, "ratio" optional; raises NException
    // for a missing one.
    virtual void LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository);
    // A left press sets the parameter (the host is told) and is consumed.
    int Event(NSystemEventParams const& event) override;
    // The pointing hand.
    int GetCursor(NVector2DT<int> position, NCursor** cursor) override;
    // Nothing: the area is invisible.
    char PaintBackground(NDrawer& drawer) override;

    // The editor's drawing scale.
    NVector2DT<double> zoom{1.0, 1.0};

    // Not owned: the macro control's host parameter; may be null.
    NParameter* parameter = nullptr;
    NStringT<60> valueText;
    // Below 0: none, "value" is parsed instead.
    double ratio = -1.0;
};
