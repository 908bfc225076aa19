#pragma once

#include <array>

#include "modules/delay/NDelayPlugin.h"

// The kernel instances in twelve slices of 128, one per (Ramp, TapMode, LeftOffset), each
// defined in its own unit (NDelayKernelsRML.cpp).
using NDelayKernelSlice = std::array<NDelayPlugin::KernelFn, 128>;
extern NDelayKernelSlice const NDelayKernelSlice0_0_0;
extern NDelayKernelSlice const NDelayKernelSlice0_0_1;
extern NDelayKernelSlice const NDelayKernelSlice0_1_0;
extern NDelayKernelSlice const NDelayKernelSlice0_1_1;
extern NDelayKernelSlice const NDelayKernelSlice0_2_0;
extern NDelayKernelSlice const NDelayKernelSlice0_2_1;
extern NDelayKernelSlice const NDelayKernelSlice1_0_0;
extern NDelayKernelSlice const NDelayKernelSlice1_0_1;
extern NDelayKernelSlice const NDelayKernelSlice1_1_0;
extern NDelayKernelSlice const NDelayKernelSlice1_1_1;
extern NDelayKernelSlice const NDelayKernelSlice1_2_0;
extern NDelayKernelSlice const NDelayKernelSlice1_2_1;
