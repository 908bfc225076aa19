#pragma once

#include "base/events/NEventParams.h"

class NSystemEvent;

// A forwarded system event (mouse, key, touch) of a control: the sender and
// the event's data, which the receiver hands on without reading.
struct NOnSystemEventParams : NEventParams
{
    NOnSystemEventParams() noexcept = default;
    NOnSystemEventParams(void* sender_, NSystemEvent* event_) noexcept : sender(sender_), event(event_) {}

    void* sender = nullptr;
    NSystemEvent* event = nullptr;
};
