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
    NOscillatorViewer(NControl& parent_, NStringT<60> const& id_, NOscillator& shown);
    ~NOscillatorViewer() override;

    NOscillatorInterpolator interpolator;
    NOscillator* oscillator;
    NVector2DT<int> pressPos;
    uint8_t dragging = 0;
    NPolygonT<NVector2DT<double> > points;
    double* phase = nullptr;
    int32_t transformType = 0;
    double transformAmount = 0.0;
    float table[1 + NOscillator::kPoints + 2] = {};
};
