#pragma once

// Graphs with a value range: the bases that hold the ranges, and the mixin that turns the
// ranges, the editor's field and its view window into the coefficients that map values to
// pixels and back. A value v lies at column xOrigin + (v + xOffset) * xScale and at row
// yOrigin + (v + yOffset) * yScale. GUI thread.

#include "gui/graphs/framework/NGraph.h"
#include "gui/graphs/framework/NGraphEditor.h"

// The ranges as x minimum, x maximum, y minimum, y maximum.
class NGraphWithRangesBase : public NGraph
{
public:
    void GetRanges(double& minX, double& maxX, double& minY, double& maxY) const
    {
        minX = rangeMinX;
        maxX = rangeMaxX;
        minY = rangeMinY;
        maxY = rangeMaxY;
    }
    // The ranges are what the editor takes with AddGraph's take-range switch.
    void GetRange(double& minX, double& maxX, double& minY, double& maxY) override
    {
        GetRanges(minX, maxX, minY, maxY);
    }

    double rangeMinX = 0.0, rangeMaxX = 1.0, rangeMinY = 0.0, rangeMaxY = 1.0;
};

// The base of array graphs: the same ranges kept as a rectangle (x minimum, y minimum,
// x maximum, y maximum).
class NArrayGraphBase : public NGraph
{
public:
    void GetRanges(double& minX, double& maxX, double& minY, double& maxY) const
    {
        minX = ranges[0];
        minY = ranges[1];
        maxX = ranges[2];
        maxY = ranges[3];
    }
    void GetRange(double& minX, double& maxX, double& minY, double& maxY) override
    {
        GetRanges(minX, maxX, minY, maxY);
    }

    double ranges[4] = {0.0, 0.0, 1.0, 1.0};
};

template <class T>
class NGraphWithRanges : public T
{
public:
    using T::T;

    // Recomputes the coefficients from the ranges, the editor's field and its view window.
    void Actualise(NGraphEditor& editor)
    {
        T::GetRanges(usedRanges[0], usedRanges[1], usedRanges[2], usedRanges[3]);
        double const spanX = usedRanges[1] - usedRanges[0];
        double const spanY = usedRanges[3] - usedRanges[2];
        double firstX = usedRanges[0], visibleX = spanX;
        if (this->HasFlag(NGraph::kFollowZoomX))
        {
            firstX += spanX * editor.ViewMinX.Get();
            visibleX = spanX * (editor.ViewMaxX.Get() - editor.ViewMinX.Get());
        }
        double firstY = usedRanges[2], visibleY = spanY;
        if (this->HasFlag(NGraph::kFollowZoomY))
        {
            firstY += spanY * editor.ViewMinY.Get();
            visibleY = spanY * (editor.ViewMaxY.Get() - editor.ViewMinY.Get());
        }
        NRectT<int> const& field = editor.FieldRect;
        double const w = double(field.right - field.left);
        double const h = double(field.top - field.bottom);
        xOffset = -firstX;
        xScale = w / visibleX;
        xStep = visibleX / w;
        xOrigin = double(field.left);
        yOffset = -firstY;
        yScale = h / visibleY;
        yStep = visibleY / h;
        yOrigin = double(field.bottom);
        xInverseRange = 1.0 / spanX;
        yInverseRange = 1.0 / spanY;
    }
    void Zoomed(NGraphEditor& editor) override { Actualise(editor); }

    double ValueToPixelX(double v) const { return xOrigin + (v + xOffset) * xScale; }
    double ValueToPixelY(double v) const { return yOrigin + (v + yOffset) * yScale; }
    double PixelToValueX(double p) const { return (p - xOrigin) * xStep - xOffset; }
    double PixelToValueY(double q) const { return (q - yOrigin) * yStep - yOffset; }

    double xOffset = 0.0, xScale = 1.0, xStep = 1.0, xOrigin = 0.0;
    double yOffset = 0.0, yScale = -1.0, yStep = -1.0, yOrigin = 0.0;
    double xInverseRange = 1.0, yInverseRange = 1.0;
    // x minimum, x maximum, y minimum, y maximum of the last Actualise.
    double usedRanges[4] = {0.0, 1.0, 0.0, 1.0};
};
