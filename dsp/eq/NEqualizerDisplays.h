#pragma once

// What an equaliser asks of the displays attached to it. The band graph, the response
// graphs, the auto-listen graph, the frequency marker lines and the areas overlay live in
// the user interface and implement these; the engine keeps the band list, the areas and the
// designed filters they draw, so it builds and runs without them.

#include "base/core/NColor.h"
#include "base/strings/NString.h"

class NSynchronizer;

// The band graph editor: draws and edits the equaliser's band list (NPullPointList).
class NEqualizerBandGraph
{
public:
    virtual ~NEqualizerBandGraph() = default;
    // User-interface thread: the equaliser's design changed; repaint.
    virtual void Repaint() = 0;
    // Any thread, from the equaliser's Initialize: the lock that guards the band list.
    virtual void SetLock(NSynchronizer* lock) = 0;
};

// A meter showing one watched band of a dynamic equaliser: its detector level and its gain
// change. User-interface thread; the owner's update timer passes the values.
class NEqualizerMeter
{
public:
    virtual ~NEqualizerMeter() = default;
    virtual void Show(double level, double gainChangeDb) = 0;
};

// A vertical line at a log-frequency value that the user may drag (the high-pass and
// low-pass section frequencies).
struct NEqualizerMarkerLine
{
    double* value = nullptr; // log10 Hz, owned by the section parameter
    NColor color{0, 0, 128, 255};
    NStringT<60> tag;
    double tagPosition = 0.0;
    int tagDirection = 1;
    bool wide = true;
};
