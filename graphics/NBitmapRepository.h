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

// An embedded NIMG image recorded for loading on first use; the data stays
// where it is (least form until the graphics code loads it).
class NBitmapOnDemandNIMG : public NBitmapOnDemand
{
public:
    NBitmapOnDemandNIMG(void const* data_, int size_) noexcept : data(data_), size(size_) {}
    void const* data;
    int size;
};

class NBitmapRepository : public NGlobalsOwned, public NHashMapStringT<NBitmapOnDemand, NItemType::Owned>
{
public:
    // Main thread. Records an embedded image under a name; a name already
    // recorded keeps its first image. Nothing is decoded here.
    void LoadBitmapNIMG(NStringT<60> const& name, void const* data, int size)
    {
        if (Get(name) == nullptr)
            Add(name, new NBitmapOnDemandNIMG(data, size));
    }
};

// Main thread. The process's repository, kept in the globals until unload.
inline NBitmapRepository& NGetBitmapRepository()
{
    NGlobals& globals = NGetGlobals();
    if (globals.bitmapRepository == nullptr)
        globals.bitmapRepository = new NBitmapRepository();
    return static_cast<NBitmapRepository&>(*globals.bitmapRepository);
}
