/*
 * Instantiates the sixteen kernels with sinc reads and no saturation.
 */
#include "modules/modulation/chorus/NChorusKernel.h"
#include "modules/modulation/chorus/NChorusKernelTable.h"

ZN_CHORUS_KERNEL_SLICE(NChorusKernelSlice1_0, 1, 0);
