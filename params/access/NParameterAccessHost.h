#pragma once

#include "base/strings/NString.h"

class NParameter;
class NSynchronizer;

// What parameter accesses, their sets and proxies need of the plug-in that
// owns the targets. The plug-in core implements it, so the accesses never
// include the plug-in headers. Members say their threads.
class NParameterAccessHost
{
public:
    // Any thread. Every registered parameter, and the one at an index (null
    // outside 0 .. count - 1).
    virtual int GetAccessParameterCount() const noexcept = 0;
    virtual NParameter* GetAccessParameter(int index) const noexcept = 0;
    // Main thread; may allocate. The index of the parameter an identifier
    // names (older identifiers translated), -1 when none; found receives the
    // identifier actually used.
    virtual int FindAccessTarget(NStringT<60> const& id, NStringT<60>* found) = 0;
    // The lock a target list is rebuilt under (taken exclusively, waiting).
    virtual NSynchronizer* GetAccessSynchronizer() noexcept = 0;

    // Macro controls, numbered 0 .. count - 1; none unless the plug-in has them.
    virtual int GetMacroControlCount() const noexcept { return 0; }
    // Any thread: the edited value 0..1 of a macro control's value parameter.
    virtual double GetMacroControlValue(int) const noexcept { return 0.0; }
    // Main thread: adds or removes a dependent macro control under the
    // macro control's own lock.
    virtual void ManageMacroControlDependent(int, int, bool) {}

    // Main thread. The replacement log of identifier lookups.
    virtual void ClearReplacementLog() {}
    virtual void DisplayMappingChanges(bool, NStringT<60> const*) {}
    // Main thread. Whether automation, a modulator or a controller refers to it.
    virtual bool IsParameterAttached(NParameter&) { return false; }
    // The top of the plug-in tree.
    virtual NParameterAccessHost* GetAccessRoot() noexcept { return this; }

protected:
    ~NParameterAccessHost() = default;
};
