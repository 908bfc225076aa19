/*
 * Instantiates the sixteen kernels with both sinc reads and saturation.
 */
#include "modules/modulation/chorus/NChorusKernel.h"
#include "modules/modulation/chorus/NChorusKernelTable.h"

ZN_CHORUS_KERNEL_SLICE(NChorusKernelSlice1_1, 1, 1);
