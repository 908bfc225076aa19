/*
 * Carries locked parameter values across a state load in two halves. The opening half copies each
 * item's clamped value to where heldValue points, and the closing half writes it back through the
 * owner's registry. The synchronizer is taken separately in each half, so the load in between runs
 * without this lock. NParamLockProcess ties both halves to a scope for a plug-in and its top
 * level.
 */
#include "plugin/core/NParamLock.h"

#include <cmath>

#include "base/core/NLockerT.h"
#include "params/parameters/NParameter.h"

void NAudioPlugin::NParamLock::ProcessBefore()
{
    // Inside an outer pair only count, whatever the loaded state did to the
    // enabled flag meanwhile: re-deciding here would leave the counter off by
    // one and the lock dead for good.
    if (nesting != 0)
    {
        ++nesting;
        return;
    }
    enabledAtEntry = enabled;
    // Leaves nesting at 0, which makes the matching ProcessAfter return at once.
    if (!enabled)
        return;
    NLockerT<1> locked(synchronizer, true, 1);
    int const count = owner != nullptr ? owner->GetRegisteredCount() : 0;
    for (NParamLockParameter* item : items)
    {
        int const index = item->parameterIndex;
        double v = 0.0;
        // An unresolved index keeps 0, which is still clamped: a range of 0.2 to 0.8 holds 0.2.
        if (index >= 0 && index < count)
            v = owner->GetParameter(index)->GetParameterEdited();
        // A NaN bound leaves that side of the range open.
        if (!std::isnan(item->rangeMinimum) && v < item->rangeMinimum)
            v = item->rangeMinimum;
        if (!std::isnan(item->rangeMaximum) && v > item->rangeMaximum)
            v = item->rangeMaximum;
        item->heldValid = true;
        if (*item->heldValue != v)
            *item->heldValue = v;
    }
    // Set last, so a capture that throws leaves the lock closed.
    nesting = 1;
}

void NAudioPlugin::NParamLock::ProcessAfter()
{
    if (nesting == 0)
        return;
    if (nesting > 1)
    {
        --nesting;
        return;
    }
    if (enabledAtEntry)
    {
        NLockerT<1> locked(synchronizer, true, 1);
        for (NParamLockParameter* item : items)
        {
            // Capture ignores ParameterEnabled, so the flag as it stands after the load decides.
            if (!item->ParameterEnabled || owner == nullptr)
                continue;
            int const index = item->parameterIndex;
            // Checked again because the count may differ from the one at capture.
            if (index < 0 || index >= owner->GetRegisteredCount())
                continue;
            double const v = *item->heldValue;
            bool const changed = owner->GetParameter(index)->SetParameterEdited(v);
            // A change handler may have rebuilt the registry meanwhile.
            if (changed && index < owner->GetRegisteredCount())
                owner->GetParameter(index)->SetParameterProcessing(v);
        }
    }
    nesting = 0;
}

NParamLockProcess::NParamLockProcess(NAudioPlugin& plugin_) : plugin(&plugin_), topLevel(plugin_.GetTopLevelPlugin())
{
    // Keeps a top-level plug-in from opening its own lock twice.
    if (topLevel == plugin)
        topLevel = nullptr;
    if (plugin->paramLock != nullptr)
        plugin->paramLock->ProcessBefore();
    if (topLevel != nullptr && topLevel->paramLock != nullptr)
    {
        try
        {
            topLevel->paramLock->ProcessBefore();
        }
        catch (...)
        {
            // The destructor will not run: close the half that opened.
            if (plugin->paramLock != nullptr)
                plugin->paramLock->ProcessAfter();
            throw;
        }
    }
}

NParamLockProcess::~NParamLockProcess()
{
    // Separate try blocks let the top level's lock close even when this one fails.
    try
    {
        if (plugin != nullptr && plugin->paramLock != nullptr)
            plugin->paramLock->ProcessAfter();
    }
    catch (...)
    {
    }
    try
    {
        if (topLevel != nullptr && topLevel->paramLock != nullptr)
            topLevel->paramLock->ProcessAfter();
    }
    catch (...)
    {
    }
}
