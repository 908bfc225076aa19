#pragma once

// One period of an oscillator's edited shape: centre line, filled curve, the play position
// and a note while a custom sample is mixed in. Dragging or the wheel edits the phase.
// GUI thread.

#include <cstdint>

#include "base/core/NPolygonT.h"
#include "base/core/NVector2DT.h"
#include "dsp/generators/NOscillator.h"
#include "gui/core/NControl.h"

class NOscillatorViewer : public NControl
{
public:
    // Display-only until `phase` is set; the oscillator is not owned and outlives the viewer.
    NOscillatorViewer(NControl& parent_, NStringT<60> const& id_, NOscillator& shown);
    ~NOscillatorViewer() override;
    NOscillatorViewer(NOscillatorViewer const&) = delete;
    NOscillatorViewer& operator=(NOscillatorViewer const&) = delete;

    // Width 1, height 92 standard pixels.
    void GetMinimalClientAreaSize(int& width, int& height) override;
    int DetectResizability() override { return 3; }
    // Renders the oscillator's edited settings into the viewer's own table (never the
    // oscillator's processing table) and draws it; allocates only when the width grows.
    void Paint(NDrawer& drawer) override;
    int Event(NSystemEventParams const& event) override;
    int GetCursor(NVector2DT<int> at, NCursor** cursor) override;

    NOscillatorInterpolator interpolator;
    NOscillator* oscillator;
    NVector2DT<int> pressPos;
    uint8_t dragging = 0;
    NPolygonT<NVector2DT<double>> points;
    double* phase = nullptr;
    int32_t transformType = 0;
    double transformAmount = 0.0;
    float table[1 + NOscillator::kPoints + 2] = {};

private:
    void SetPhase(double value);
};
