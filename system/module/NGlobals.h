#pragma once

#include "base/core/NBuffer.h"
#include "base/core/NMemoryPoolT.h"

class NAttribute;
class NXmlItem;

// Process-wide globals: for now only the object pools, which must exist
// before the first pooled object is made.
class NGlobals
{
public:
    NMemoryPoolT<NAttribute, (char)1, 1048576> attributePool;
    NMemoryPoolT<NBuffer, (char)1, 4096> bufferPool;
    NMemoryPoolT<NXmlItem, (char)1, 1048576> xmlItemPool;
};

// Any thread. Built on first use, so pooled objects made during static
// initialisation find their pools.
inline NGlobals& NGetGlobals()
{
    static NGlobals globals;
    return globals;
}
