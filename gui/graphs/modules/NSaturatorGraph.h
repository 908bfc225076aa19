#pragma once

// The saturator's transfer-curve graph: output level over input level of the
// module's pure curve (no mix, even harmonics, gains, compander or harmonics),
// input and output 0..1, with a vertical line at the module's input level.
// Least form until the graphs code paints function graphs: the curve values,
// the zoom mapping and the drawing settings. GUI thread.

#include "dsp/saturation/NSaturation.h"
#include "dsp/saturation/NSaturationCurveSource.h"
#include "gui/graphs/framework/NFunctionGraphT.h"

class NSaturatorGraphType
{
public:
    // Copies the owner's curve into the graph's own selector, mix 1 and no even term.
    void Snapshot();
    // The curve at input x (0..1), clamped to 0..1; the identity without an owner.
    double GetValue(double x);

    // Set by the module when its graph is enabled; null otherwise.
    NSaturationCurveSource const* owner = nullptr;
    NSaturation saturation;
    NSaturationState state;
};

// Value-to-pixel mapping of both axes from the editor's zoomed ranges (Zoomed).
struct NSaturatorGraphMapping
{
    // Pixel column of an input value and row of an output value.
    double PixelX(double v) const { return left + (v - minX) * scaleX; }
    double PixelY(double v) const { return bottom - (v - minY) * scaleY; }
    // Input value of a pixel column.
    double ValueX(double px) const { return minX + (px - left) / scaleX; }
    void Set(double zoomMinX, double zoomMaxX, double zoomMinY, double zoomMaxY, double l, double t, double r, double b);

    double minX = 0.0, minY = 0.0, scaleX = 1.0, scaleY = 1.0, left = 0.0, bottom = 0.0;
};

class NSaturatorGraph : public NFunctionGraphT<NSaturatorGraphType>
{
public:
    NSaturatorGraph();
    ~NSaturatorGraph() override = default;

    // The line indicator's position: the owner's input level, 0 without an owner.
    double GetIndicatorLevel() const { return owner != nullptr ? owner->GetCurveInputLevel() : 0.0; }

    NSaturatorGraphMapping mapping;
};
