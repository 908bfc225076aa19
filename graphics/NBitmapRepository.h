#pragma once

#include "base/core/NHashMapBaseT.h"
#include "system/module/NGlobals.h"

// Least stand-ins until the graphics code defines them: the repository maps
// a bitmap name to an owned on-demand bitmap.
class NBitmapOnDemand
{
public:
    virtual ~NBitmapOnDemand() = default;
};

class NBitmapRepository : public NGlobalsOwned, public NHashMapStringT<NBitmapOnDemand, NItemType::Owned>
{
};

// Main thread. The process's repository, kept in the globals until unload.
inline NBitmapRepository& NGetBitmapRepository()
{
    NGlobals& globals = NGetGlobals();
    if (globals.bitmapRepository == nullptr)
        globals.bitmapRepository = new NBitmapRepository();
    return static_cast<NBitmapRepository&>(*globals.bitmapRepository);
}
