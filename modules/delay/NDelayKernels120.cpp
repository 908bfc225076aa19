// Selects the kernel slice with ramps, TapMode 2, left offset off.
#define ZN_DELAY_R 1
#define ZN_DELAY_M 2
#define ZN_DELAY_L 0
#include "modules/delay/NDelayKernelsT.inc"
