// Selects the kernel slice with ramps, TapMode 1, left offset on.
#define ZN_DELAY_R 1
#define ZN_DELAY_M 1
#define ZN_DELAY_L 1
#include "modules/delay/NDelayKernelsT.inc"
