// Selects the kernel slice without ramps, TapMode 0, left offset on.
#define ZN_DELAY_R 0
#define ZN_DELAY_M 0
#define ZN_DELAY_L 1
#include "modules/delay/NDelayKernelsT.inc"
