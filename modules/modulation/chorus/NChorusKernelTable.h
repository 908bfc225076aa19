#pragma once

#include "modules/modulation/chorus/NChorusPlugin.h"

// The 64 kernel instances in four slices of 16, one per value of the sinc and saturation
// switches, each in its own translation unit.
extern NChorusPlugin::KernelFn const NChorusKernelSlice0_0[16];
extern NChorusPlugin::KernelFn const NChorusKernelSlice0_1[16];
extern NChorusPlugin::KernelFn const NChorusKernelSlice1_0[16];
extern NChorusPlugin::KernelFn const NChorusKernelSlice1_1[16];
