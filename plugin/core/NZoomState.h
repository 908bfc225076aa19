#pragma once

// The stored view of a graph editor: the visible window of each axis as fractions 0..1 of
// the full range, and the lock of each zoomer. The owner keeps the record; an editor bound
// to it (NGraphEditor::SetZoomState) writes into it directly. One thread at a time.

#include "base/strings/NString.h"

class NXmlStore;

class NZoomState
{
public:
    // Saves or loads the record in the sub-item of that name (owners use "Zoom"). Only
    // values off their defaults are written, and a default view leaves no item. Loaded
    // values are limited: each minimum to at most 0.9999999999, each maximum to 1 and to at
    // least its minimum + 1e-10.
    void Store(NXmlStore& store, NStringT<60> const& name);

    double MinX = 0.0;
    double MaxX = 1.0;
    double MinY = 0.0;
    double MaxY = 1.0;
    char LX = 0;
    char LY = 0;
};
