#pragma once

// The interface that labels one axis of a graph editor: given the strip beside the axis and
// the visible window of the axis, it returns the labels to paint and the grid lines to draw.
// Only the declarations the graph editor uses; the renderer kinds live with their own files.

#include <cstdint>

#include "base/core/NItemType.h"
#include "base/core/NListT.h"
#include "base/core/NRectT.h"
#include "base/keywords/NControlKeywords.h"
#include "graphics/NDrawer.h"
#include "params/values/NContent.h"

class NAxisRenderer
{
public:
    // One label: its content, where its tick lies and where it is painted.
    class Item : public NContent
    {
    public:
        double position = 0.0; // pixel along the axis
        double value = 0.0;    // on the axis's relative scale
        double relative = 0.0; // within the visible window
        int32_t size = 0;
        NRectT<int> rect{0, 0, -1, -1};
    };

    // A grid line without a label: pixel position and value.
    struct Line
    {
        double position = 0.0;
        double value = 0.0;
    };

    struct Result
    {
        NListT<Item, NItemType::Owned, 0, 0> items;
        NListT<Line, NItemType::Value, 0, 0> lines;
    };

    struct Params
    {
        int32_t spacing = 4;
        bool drawLabels = true;
    };

    // False when the labels do not describe the axis; the editor then labels it itself.
    virtual bool Process(NDrawer& drawer, NRectT<int> const& rect, NOrientation::Enum orientation, Result& result,
                         Params& params, double min, double max, NStdFont::Enum font) = 0;

protected:
    NAxisRenderer() = default;
    NAxisRenderer(NAxisRenderer const&) = default;
    NAxisRenderer& operator=(NAxisRenderer const&) = default;
    // Destroyed through the renderer's own type.
    ~NAxisRenderer() = default;
};
