#pragma once

#include <atomic>

#include "base/core/NBuffer.h"
#include "base/core/NMemoryPoolT.h"
#include "base/locks/NLock.h"

class NAttribute;
class NXmlItem;

// What the base types need of the process-wide globals: the object pools and
// the recursive event lock. The system globals expose these same objects under
// their own names; built on first use, so pooled objects made during static
// initialisation find their pools, and destroyed after the system globals.
struct NBaseGlobals
{
    NMemoryPoolT<NAttribute, (char)1, 1048576> attributePool;
    NMemoryPoolT<NBuffer, (char)1, 4096> bufferPool;
    NMemoryPoolT<NXmlItem, (char)1, 1048576> xmlItemPool;
    // Recursive; taken by NEventSynchronizer while the globals are initialised.
    NLock eventLock;
};

// Any thread.
NBaseGlobals& NGetBaseGlobals();

// 1 while the system globals are initialised; the event lock is taken only then.
inline std::atomic<char> NGlobalsInitialized{0};
