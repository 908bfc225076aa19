#pragma once

#include <cstdint>

#include "params/access/NParameterAccessSetT.h"
#include "plugin/core/NAudioPlugin.h"

// One locked parameter: the value held across a state load and the range it
// is held in.
class NAudioPlugin::NParamLockParameter : public NAudioPlugin::NParameterAccess
{
public:
    using NParameterAccess::NParameterAccess;

    double heldStorage = 0.0;
    // Points at heldStorage unless bound elsewhere.
    double* heldValue = &heldStorage;
    bool heldValid = false;
    double rangeMinimum = 0.0;
    double rangeMaximum = 1.0;
};

// Keeps chosen parameters at their values while a state is loaded over them.
// ProcessBefore and ProcessAfter come in pairs around a load, on the loading
// thread; nested pairs only count, the outermost captures and restores.
class NAudioPlugin::NParamLock : public NAudioPlugin::NParameterAccessSetT<NAudioPlugin::NParamLockParameter>
{
public:
    explicit NParamLock(NAudioPlugin* owner_) noexcept : NParameterAccessSetT(owner_), owner(owner_) {}

    // Main thread; takes the synchronizer (waiting). The outermost call, when
    // enabled, captures each item's edited value clamped to its range (0 for
    // an unresolved item); an inner call only counts.
    void ProcessBefore();
    // Main thread; takes the synchronizer (waiting). Follows what the
    // outermost ProcessBefore decided: restores the held values of enabled,
    // resolved items at the outermost close; inner closes only count.
    void ProcessAfter();

    NAudioPlugin* owner;
    // Stored as "Enabled".
    bool enabled = false;
    bool enabledAtEntry = false;
    int32_t nesting = 0;
};

// Scope guard of a state load: ProcessBefore on the plug-in's lock and then
// on its top-level plug-in's lock; the destructor runs ProcessAfter in the
// same order and lets nothing escape.
class NParamLockProcess
{
public:
    explicit NParamLockProcess(NAudioPlugin& plugin_);
    ~NParamLockProcess();
    NParamLockProcess(NParamLockProcess const&) = delete;
    NParamLockProcess& operator=(NParamLockProcess const&) = delete;

    NAudioPlugin* plugin;
    // Null when the plug-in is itself the top level.
    NAudioPlugin* topLevel;
};
