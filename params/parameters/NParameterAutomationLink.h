#pragma once

#include "base/events/NEventParams.h"
#include "params/parameters/NSystemEventParams.h"

// The registry's hold on a parameter: the first of its automation entries,
// which passes each announcement on to the entries of every registry that
// holds the parameter, in the order they were attached. Set and cleared by
// the registry under the event lock; read without a lock by the raise.
class NParameterAutomationLink
{
public:
    NParameterAutomationLink() noexcept = default;
    NParameterAutomationLink(NParameterAutomationLink const&) = delete;
    NParameterAutomationLink& operator=(NParameterAutomationLink const&) = delete;

    // Any thread that raises the announcement; never throws.
    virtual void RelayChangeEdited(NOnNotifyParams& params) noexcept = 0;
    virtual void RelayTouch(NOnSystemEventParams& params) noexcept = 0;
    virtual void RelaySendAutomation(NOnNotifyParams& params) noexcept = 0;
    virtual void RelayStartAutomation(NOnNotifyParams& params) noexcept = 0;
    // Under the event lock: the parameter is being destroyed, so every entry
    // of the relay leaves it without touching the parameter again.
    virtual void ParameterGone() noexcept = 0;

protected:
    ~NParameterAutomationLink() = default;
};
