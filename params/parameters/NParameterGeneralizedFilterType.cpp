/*
 * Emits the template's code once, matching the extern declaration in the header.
 */
#include "params/parameters/NParameterGeneralizedFilterType.h"

template class NParameterEnumT<NGeneralizedFilterType>;
