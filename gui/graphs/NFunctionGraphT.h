#pragma once

// The function-graph painter over a graph type T: T takes the snapshot of the live data
// (Snapshot()) and answers values from it (GetValue(x)); this class holds the curve's drawing
// settings and paints. Least form until the graphs code fills the painting: Paint takes the
// snapshot and draws nothing. GUI thread.

#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NException.h"
#include "gui/graphs/NGraph.h"

// The nine stops of the value-to-colour map every function graph builds, with alpha 255.
inline const NColor NFunctionGraphStops[9] = {
    NColor(80, 0, 0, 255),    NColor(255, 0, 0, 255),    NColor(255, 118, 0, 255),
    NColor(255, 230, 0, 255), NColor(23, 184, 47, 255),  NColor(2, 220, 248, 255),
    NColor(29, 2, 152, 255),  NColor(143, 47, 230, 255), NColor(180, 10, 238, 255),
};

template <class T>
class NFunctionGraphT : public NGraph, public T
{
public:
    NFunctionGraphT() = default;
    ~NFunctionGraphT() override = default;

    // Runs the snapshot; a failing one is reported and the curve keeps the previous snapshot.
    void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;

    float lineAlpha = 1.0f;
    // Standard units.
    int32_t lineWidth = 2;
    float fillAlpha = 0.4f;
    bool intervalFill = false;
    bool adjustColor = false;
    // Y value of the fill's baseline.
    double baseline = 0.0;
    // 0: curve mode; above 0: that many bars.
    int32_t barCount = 0;
    bool gradient = false;
    float gradientAlpha = 1.0f;
};

template <class T>
void NFunctionGraphT<T>::Paint(NGraphEditor&, NDrawer&)
{
    try
    {
        T::Snapshot();
    }
    catch (NException const& e)
    {
        NFATALEXCEPTION(e.message);
    }
    catch (...)
    {
        NFATALEXCEPTION(NStringT<60>("SYSTEM EXCEPTION! NFunctionGraphT::Paint"));
    }
}
