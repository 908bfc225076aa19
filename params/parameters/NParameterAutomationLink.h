#pragma once

#include <atomic>

#include "base/events/NEventParams.h"
#include "params/parameters/NSystemEventParams.h"

// The registry's hold on a parameter: the first of its automation entries,
// which passes each announcement on to the entries of every registry that
// holds the parameter, in the order they were attached. Set and cleared by
// the registry under the event lock; read without a lock by the raise.
//
// A graph holds a link per parameter and ancestor, so a link carries no
// table pointer of its own: the registry gives its handlers once for the
// process (SetRelays) before it attaches its first link.
class NParameterAutomationLink
{
public:
    struct Relays
    {
        void (*changeEdited)(NParameterAutomationLink& link, NOnNotifyParams& params) noexcept;
        void (*touch)(NParameterAutomationLink& link, NOnSystemEventParams& params) noexcept;
        void (*sendAutomation)(NParameterAutomationLink& link, NOnNotifyParams& params) noexcept;
        void (*startAutomation)(NParameterAutomationLink& link, NOnNotifyParams& params) noexcept;
        // Under the event lock: the parameter is being destroyed, so every
        // entry of the relay leaves it without touching the parameter again.
        void (*parameterGone)(NParameterAutomationLink& link) noexcept;
    };

    NParameterAutomationLink(NParameterAutomationLink const&) = delete;
    NParameterAutomationLink& operator=(NParameterAutomationLink const&) = delete;

    // Any thread; the table outlives every link.
    static void SetRelays(Relays const& table) noexcept { relays.store(&table, std::memory_order_release); }

    // Any thread that raises the announcement; never throws. A link exists
    // only once its registry gave the table.
    void RelayChangeEdited(NOnNotifyParams& params) noexcept { Table().changeEdited(*this, params); }
    void RelayTouch(NOnSystemEventParams& params) noexcept { Table().touch(*this, params); }
    void RelaySendAutomation(NOnNotifyParams& params) noexcept { Table().sendAutomation(*this, params); }
    void RelayStartAutomation(NOnNotifyParams& params) noexcept { Table().startAutomation(*this, params); }
    void ParameterGone() noexcept { Table().parameterGone(*this); }

protected:
    NParameterAutomationLink() noexcept = default;
    ~NParameterAutomationLink() = default;

private:
    static Relays const& Table() noexcept { return *relays.load(std::memory_order_acquire); }
    static constinit std::atomic<Relays const*> relays;
};
