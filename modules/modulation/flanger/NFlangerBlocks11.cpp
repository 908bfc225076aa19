// The block instances with DryLine true and Saturate true.
#include "modules/modulation/flanger/NFlangerBlock.inl"

ZN_FLANGER_INSTANCES(true, true)
