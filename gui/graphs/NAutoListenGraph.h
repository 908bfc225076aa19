#pragma once

// The invisible graph of an equaliser's editor that catches the presses which listen to a
// region of the spectrum and shows the listened frequency. It writes the equaliser's own
// auto-listen fields. Least form until the graphs code fills it: it handles no event and
// draws nothing. GUI thread.

#include "gui/graphs/NGraph.h"

class NEqualizerBase;

class NAutoListenGraph : public NGraph
{
public:
    explicit NAutoListenGraph(NEqualizerBase& owner) : equalizer(owner) {}
    ~NAutoListenGraph() override = default;

    void Paint(NGraphEditor&, NDrawer&) override {}
    int Event(NGraphEditor&, NSystemEventParams const&) override { return 0; }

    NEqualizerBase& equalizer;
};
