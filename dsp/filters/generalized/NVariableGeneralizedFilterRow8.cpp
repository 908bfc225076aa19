/*
 * Builds the processor table row for updates every eight samples.
 */
#include "dsp/filters/generalized/NVariableGeneralizedFilterProcessors.h"

ZN_GENERALIZED_PROCESSOR_ROW(NGeneralizedProcessorRow8, 8)
