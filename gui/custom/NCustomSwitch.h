#pragma once

// The product editor's switch: a knob that is clicked instead of dragged. It shows a value
// of a few states as the frames of the knob's strip or as a row (or column) of rounded
// rectangles; a press steps to the next state, steps back or forward by arrow halves, picks
// the state under the pointer or the state of an item area. Without a value it is the body
// of a command button. Main thread.

#include <cstdint>
#include <vector>

#include "base/core/NColor.h"
#include "base/core/NRectT.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "gui/custom/NCustomKnob.h"

class NCustomSwitch : public NCustomKnob
{
public:
    // A clickable area that sets one state; its rectangle is inclusive, in definition pixels.
    struct Item
    {
        double value = 0.0;
        NRectT<int> rect;
    };

    NCustomSwitch(NControl& parent, NStringT<60> const& name, NValue* value, char own);
    ~NCustomSwitch() override;

    // The knob's, then "height", "size", the rectangle mode, the font and the switch's own
    // attributes and items. Raises NException for an item without "value", "pos" or "size".
    void LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository) override;
    // Whether a press at a point relative to the switch is one on the switch: an image
    // pixel of the second frame at least as opaque as the minimum click alpha.
    bool IsClickable(NVector2DT<int> at);
    // Presses change the state; the switch never drags.
    int Event(NSystemEventParams const& event) override;
    // -1 where not clickable, so the control below decides.
    int GetCursor(NVector2DT<int> point, NCursor** cursor) override;
    // The rectangles in rectangle mode, else the knob's painting.
    char PaintBackground(NDrawer& drawer) override;

    // The number of states (at least 1) and the state of the value.
    int GetStateCount() const;
    int GetState() const;

    uint8_t alphaOff = 255;
    uint8_t alphaOn = 255;
    uint8_t minimumClickAlpha = 0;
    int32_t spacing = 0;
    bool clickSwitches = true;
    bool arrows = false;
    bool vertical = false;
    bool rectangleMode = false;
    NColor rectangleColorOff{0, 0, 0, 255};
    NColor rectangleColorOn{0, 0, 0, 255};
    uint8_t rectangleFillOff = 255;
    uint8_t rectangleFillOn = 255;
    int32_t rectangleRound = 0;
    std::vector<Item> items;
    // Runs at once, with the switch as sender, after a left press set a ratio above 0.5.
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnSwitchOn;

private:
    void Apply(double ratio, bool notifyOn);
    int PassBelow(NSystemEventParams const& event);
    int ItemAt(NVector2DT<int> at) const;
};
