// The block instances with DryLine false and Saturate false.
#include "modules/modulation/flanger/NFlangerBlock.inl"

ZN_FLANGER_INSTANCES(false, false)
