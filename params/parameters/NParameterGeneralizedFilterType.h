#pragma once

#include "dsp/filters/generalized/NGeneralizedFilter.h"
#include "params/parameters/NParameterEnum.h"

// The filter-type parameter of the generalized filters: a list over the 119 type names,
// stored by name. Built once in this area; users include this header.
extern template class NParameterEnumT<NGeneralizedFilterType>;
