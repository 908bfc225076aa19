#pragma once

#include "dsp/generators/NOscillatorReadout.h"

// Shape transforms read while an oscillator table is read out. Common contract: element k uses
// the amount amounts[k >> (amountShift mod 32)]; n values are written to dst, which must not
// overlap positions or amounts; cubic selects the Catmull-Rom read for every table read. Any
// thread; no allocation, no locks (block buffers live on the stack); n < 1 writes nothing.
using NOscTransformFn = void (*)(NOscillatorInterpolator const&, float*, float const*, float const*, int, int, char);

#define N_OSC_TRANSFORM(Name)                                                                                           \
    void Name(NOscillatorInterpolator const& interpolator, float* dst, float const* positions, float const* amounts,  \
              int amountShift, int n, char cubic)

N_OSC_TRANSFORM(NOscTransform_PWM);
N_OSC_TRANSFORM(NOscTransform_PWMSmooth);
N_OSC_TRANSFORM(NOscTransform_PWMPadded);
N_OSC_TRANSFORM(NOscTransform_Sync);
N_OSC_TRANSFORM(NOscTransform_SyncWindow);
N_OSC_TRANSFORM(NOscTransform_SyncWindowFull);
N_OSC_TRANSFORM(NOscTransform_SyncAM);
N_OSC_TRANSFORM(NOscTransform_ASync);
N_OSC_TRANSFORM(NOscTransform_ASyncWindow);
N_OSC_TRANSFORM(NOscTransform_ASyncWindowFull);
N_OSC_TRANSFORM(NOscTransform_Bend);
N_OSC_TRANSFORM(NOscTransform_Phase);
N_OSC_TRANSFORM(NOscTransform_MirrorDouble);
N_OSC_TRANSFORM(NOscTransform_MirrorPWM);
N_OSC_TRANSFORM(NOscTransform_MirrorSmooth);
N_OSC_TRANSFORM(NOscTransform_Reverse);
N_OSC_TRANSFORM(NOscTransform_ReverseBlend);
N_OSC_TRANSFORM(NOscTransform_Invert);
N_OSC_TRANSFORM(NOscTransform_InvertVertical);
N_OSC_TRANSFORM(NOscTransform_Maximize);
N_OSC_TRANSFORM(NOscTransform_ZeroUnder);
N_OSC_TRANSFORM(NOscTransform_Power);
N_OSC_TRANSFORM(NOscTransform_Quantize);
N_OSC_TRANSFORM(NOscTransform_SelfAM);
N_OSC_TRANSFORM(NOscTransform_ReversedAM);
N_OSC_TRANSFORM(NOscTransform_Recurse1);
N_OSC_TRANSFORM(NOscTransform_Recurse2);
N_OSC_TRANSFORM(NOscTransform_RecurseSynced1);
N_OSC_TRANSFORM(NOscTransform_RecurseSynced2);

#undef N_OSC_TRANSFORM

// The transforms by kind 1..29 (entry 0 is null: the plain read-out).
extern NOscTransformFn const NOscTransformTable[30];
