// The block instances with DryLine false and Saturate true.
#include "modules/modulation/flanger/NFlangerBlock.inl"

ZN_FLANGER_INSTANCES(false, true)
