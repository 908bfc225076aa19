#pragma once

// Array graphs: a curve of samples, one per step across the whole width of the editor's
// field, filled towards a base value, stroked and optionally dotted; a second list makes it
// a band between two curves. The owner points the sources at its lists (a meter at its
// level ring) and calls PreparePainting before each paint while it holds them still.
// GUI thread.

#include <cstdint>

#include "base/core/NListT.h"
#include "gui/graphs/framework/NFunctionGraphT.h"
#include "gui/graphs/framework/NGraphWithRanges.h"

// The samples to paint and the lists they are copied from. The four arrays are the graph's
// own; the sources are not owned.
template <class Base, class V>
class NArrayGraphFromListWithCopyBaseT : public Base
{
public:
    // Capacity the next power of two of the count.
    using List = NListT<V, NItemType::Value, 0, 0>;

    NArrayGraphFromListWithCopyBaseT() = default;
    ~NArrayGraphFromListWithCopyBaseT() override = default;

    // Copies the sources, unrolling rings, into values (and values2 with a second source)
    // from the oldest sample to the newest; an empty (or null) source gives the one sample
    // 0. A start outside the list is taken modulo its count. Allocates only when a source
    // grows.
    void PreparePainting();

    List values;
    // The default first source.
    List ownSource;
    List values2;
    List spare;
    List const* source = &ownSource;
    // Null: one curve.
    List const* source2 = nullptr;
    // Index of the oldest sample of a ring; 0 for a list in order.
    int32_t sourceStart = 0;
    int32_t source2Start = 0;
};

// Paints a curve from an array base: B gives values, values2 and the ranges.
template <class B>
class NArrayGraphT : public NFunctionGraphBaseT<B>
{
public:
    NArrayGraphT() = default;
    ~NArrayGraphT() override = default;

    // The first w + 1 samples (w = right - left of the field) at steps of (w + 1) / n
    // pixels, whatever the X range and zoom; values clamped to the Y range. A single sample
    // spans the whole width. Missing samples of the second curve count as 0. Dots sit on
    // the curve's points, rounded (for a shorter array too, not one per column).
    void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;
};

template <class V>
class NArrayGraphFromListWithCopyT : public NArrayGraphT<NArrayGraphFromListWithCopyBaseT<NArrayGraphBase, V>>
{
public:
    NArrayGraphFromListWithCopyT() = default;
    // The point lists, then the arrays, then the graph.
    ~NArrayGraphFromListWithCopyT() override = default;
};

extern template class NArrayGraphFromListWithCopyBaseT<NArrayGraphBase, float>;
extern template class NArrayGraphT<NArrayGraphFromListWithCopyBaseT<NArrayGraphBase, float>>;
