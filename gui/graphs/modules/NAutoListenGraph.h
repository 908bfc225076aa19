#pragma once

// The invisible graph of an equaliser's editor that catches the presses which listen to a
// region of the spectrum and shows the listened frequency. While the left button is held
// (from a press with the equaliser's auto-listen option on, or with Shift), the equaliser
// processes as one band-pass at the pointer: its frequency from the X position over the
// three decades 20 Hz .. 20 kHz, its width from the Y position (Q 20 at the bottom, 0.05 at
// the top). It writes the equaliser's own auto-listen fields and leaves the design to the
// next Initialize, except on the release, which restores the bands at once. GUI thread.

#include "gui/graphs/framework/NGraph.h"

class NEqualizerBase;

class NAutoListenGraph : public NGraph
{
public:
    explicit NAutoListenGraph(NEqualizerBase& owner) : equalizer(owner) {}
    ~NAutoListenGraph() override = default;

    // Keeps the band graph's rubber band (option bit 14) the opposite of the auto-listen
    // option, and while listening hands the frequency and its note to the editor's cursor
    // label. Draws nothing itself.
    void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;
    // 1 for a press that starts listening, and for moves and the release while listening;
    // 0 for everything else, which the other graphs then receive.
    int Event(NGraphEditor& graphEditor, NSystemEventParams const& event) override;

    NEqualizerBase& equalizer;

private:
    // Listening at the pointer's frequency and width (under the equaliser's lock); sets the
    // design due and repaints.
    void Update(NGraphEditor& graphEditor, int x, int y);
};
