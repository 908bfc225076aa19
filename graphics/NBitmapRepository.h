#pragma once

#include "base/core/NHashMapBaseT.h"

// Least stand-ins until the graphics code defines them: the repository maps
// a bitmap name to an owned on-demand bitmap.
class NBitmapOnDemand
{
public:
    virtual ~NBitmapOnDemand() = default;
};

class NBitmapRepository : public NHashMapStringT<NBitmapOnDemand, NItemType::Owned>
{
};
