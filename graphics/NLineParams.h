#pragma once

#include "base/core/NColor.h"
#include "graphics/NColorOp.h"

// What every line call carries. The software drawer draws one pixel wide and never reads
// width; an op outside 1..26 draws nothing.
struct NLineParams
{
    NColor color;
    int32_t width = 1;
    NColorOp::Enum op = NColorOp::AlphaBlend;
};
