// The block instances with DryLine true and Saturate false.
#include "modules/modulation/flanger/NFlangerBlock.inl"

ZN_FLANGER_INSTANCES(true, false)
