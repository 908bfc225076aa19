/*
 * Evaluates the saturator's curve from the graph's own copy, which Snapshot fills from the owner,
 * and maps values to pixels for the editor's zoom.
 */
#include "gui/graphs/modules/NSaturatorGraph.h"

#include <algorithm>

void NSaturatorGraphType::Snapshot()
{
    if (owner == nullptr)
        return;
    saturation.Initialize(owner->GetCurveMode(), owner->GetCurveThreshold(), 1, 0);
    saturation.mix = 1.0f;
    saturation.even = 0.0f;
}

double NSaturatorGraphType::GetValue(double x)
{
    double const v = owner != nullptr ? double(saturation.ProcessSample(state, float(x))) : x;
    return std::clamp(v, 0.0, 1.0);
}

void NSaturatorGraphMapping::Set(double zoomMinX, double zoomMaxX, double zoomMinY, double zoomMaxY, double l,
                                 double t, double r, double b)
{
    minX = zoomMinX;
    minY = zoomMinY;
    left = l;
    bottom = b;
    // A range of 0.25 .. 0.75 over 400 pixels gives 800 pixels per unit, so 0.5 lands 200 pixels
    // right of the left edge. An empty or reversed range gets scale 1 instead of a division by
    // zero.
    scaleX = zoomMaxX > zoomMinX ? (r - l) / (zoomMaxX - zoomMinX) : 1.0;
    scaleY = zoomMaxY > zoomMinY ? (b - t) / (zoomMaxY - zoomMinY) : 1.0;
}

NSaturatorGraph::NSaturatorGraph()
{
    lineAlpha = 1.0f;
    lineWidth = 2;
    fillAlpha = 0.3f;
    baseline = 0.0;
    barCount = 0;
    gradient = false;
    gradientAlpha = 1.0f;
}
