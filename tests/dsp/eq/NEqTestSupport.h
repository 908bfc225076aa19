#pragma once

#include "tests/support/NBlockSplit.h"

// Block splits must agree to float rounding: the section kernels run long blocks four
// samples per step and short ones per sample.
void ExpectCloseForAnySplit(zntest::ProcessorFactory const& make, zntest::Channels const& input, double tolerance);
