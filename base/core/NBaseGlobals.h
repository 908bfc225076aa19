#pragma once

#include <atomic>

#include "base/core/NBuffer.h"
#include "base/core/NMemoryPoolT.h"
#include "base/locks/NLock.h"

// What the base types need of the process-wide globals: the buffer pool and
// the recursive event lock (XML attributes and items have pools of their own).
// The system globals expose these same objects under their own names; built on
// first use, so pooled objects made during static initialisation find their
// pools, and destroyed after the system globals.
struct NBaseGlobals
{
    NMemoryPoolT<NBuffer, (char)1, 4096> bufferPool;
    // Recursive; taken by NEventSynchronizer while the globals are initialised.
    NLock eventLock;
};

// Any thread.
NBaseGlobals& NGetBaseGlobals();

// 1 while the system globals are initialised; the event lock is taken only then.
inline std::atomic<char> NGlobalsInitialized{0};
