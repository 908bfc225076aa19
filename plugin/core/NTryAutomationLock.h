#pragma once

#include "plugin/core/NAudioPlugin.h"

// A try of a plug-in's automation lock that never waits; host faces read the
// parameter table under it from any thread, the audio thread included.
class NTryAutomationLock
{
public:
    explicit NTryAutomationLock(NAudioPlugin& p) : lock(p.automationLock), held(lock.Enter(false, 0, false)) {}
    ~NTryAutomationLock()
    {
        if (held)
            lock.Exit(0);
    }
    NTryAutomationLock(NTryAutomationLock const&) = delete;
    NTryAutomationLock& operator=(NTryAutomationLock const&) = delete;
    explicit operator bool() const noexcept { return held; }

private:
    NRWLock& lock;
    bool held;
};
