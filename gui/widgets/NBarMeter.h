#pragma once

// A bar showing one or more values, horizontal or vertical, optionally with a text label
// beside or below it. The values and colours come from range painters that the owner
// appends and keeps alive: each reads its values through its sources when the meter paints,
// so the owner only invalidates the meter when a value changes. The meter paints a faint
// background over its whole range, then every enabled painter its part, solid or divided
// into lines. Main thread.

#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NListT.h"
#include "base/core/NTypeStorage.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/keywords/NStyleKeywords.h"
#include "base/strings/NString.h"
#include "gui/core/NControl.h"

class NButton;
class NDrawer;

class NBarMeter : public NControl
{
public:
    // A painter of part of the bar. Owned by whoever appends it; the meter never deletes it.
    // (Virtual destructor: the warning set forbids a polymorphic base without one.)
    class Range
    {
    public:
        virtual ~Range() = default;
        virtual void PaintMeter(NBarMeter& meter, NDrawer& drawer) = 0;
        // Takes the snapshot that PaintMeter reads; every painter's runs before any paints.
        virtual void PreparePaint() {}

        bool enabled = true;
    };

    // The span from the foot (usually rangeMin) to the value, read from two sources.
    class RangeBase : public Range
    {
    public:
        // Copies the sources into from and to.
        void PreparePaint() override;

        double from = 0.0, to = 0.0;
        NTypeStorage<double, double> fromSource{0.0};
        NTypeStorage<double, double> toSource{0.0};
    };

    // Colour 1 up to the threshold, colour 2 above it. Colour index 1 is the style's
    // bar-meter colour; an override of alpha 0 overrides nothing.
    class Range2Colors : public RangeBase
    {
    public:
        void PaintMeter(NBarMeter& meter, NDrawer& drawer) override;

        int32_t colorIndex1 = 1, colorIndex2 = 2;
        NColor overrideColor1{255, 255, 255, 0};
        NColor overrideColor2{255, 255, 255, 0};
        double threshold = 0.5;
    };

    class Range3Colors : public RangeBase
    {
    public:
        void PaintMeter(NBarMeter& meter, NDrawer& drawer) override;

        int32_t colorIndex1 = 1, colorIndex2 = 1, colorIndex3 = 2;
        NColor overrideColor1{255, 255, 255, 0};
        NColor overrideColor2{255, 255, 255, 0};
        NColor overrideColor3{255, 255, 255, 0};
        double threshold1 = 1.0 / 3.0, threshold2 = 2.0 / 3.0;
    };

    // Allocates the label (an NButton "text" without background) when withLabel is set: at
    // the right, labelWidth wide, or below, labelHeight high.
    NBarMeter(NControl& parentControl, NStringT<60> const& controlId, char withLabel = 0, char labelAtRight = 0,
              NStdFont::Enum labelFont = NStdFont::Enum(3), int labelWidth = 40, int labelHeight = 16);
    NBarMeter(NBarMeter const&) = delete;
    NBarMeter& operator=(NBarMeter const&) = delete;
    // Frees the painter list's storage, never the painters.
    ~NBarMeter() override = default;

    void GetMinimalClientAreaSize(int& width, int& height) override;
    int DetectResizability() override { return 3; }
    // Allocates nothing.
    void Paint(NDrawer& drawer) override;
    // The bar between two values in one colour, solid or divided, inside the client
    // rectangle. Nothing for a range narrower than 1e-10 or a span over 9999 pixels.
    void PaintLines(NDrawer& drawer, double fromValue, double toValue, NColor color);
    // Byte M of the largest channel moved 32 towards the middle, the others in proportion.
    static NColor ContrastColor(NColor color);

    // The child label; null without one.
    NButton* label = nullptr;
    // Not owned; painted in order.
    NListT<Range, NItemType::Borrowed, 0, 0> ranges;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnLabelClick;
    double rangeMin = 0.0, rangeMax = 1.0;
    // Standard pixels per line and gap; 0 or less: the style's "BarMeterLineSize".
    int32_t lineSize = 0;
    // 0 automatic (horizontal when wider than tall), 1 horizontal, other values vertical.
    int32_t orientation = 0;

private:
    void OnLabelClicked(NOnClickParams& params);
};
