#pragma once

#include <cstdint>

class NControl;
class NEventProcessor;

// Every parameter record begins with the processor through which it is
// delivered; null when the handlers run at once.
struct NEventParams
{
    NEventProcessor* processor = nullptr;
};

// Notification: the sender (a control, a parameter or nothing) and a detail word.
struct NOnNotifyParams : NEventParams
{
    NOnNotifyParams() noexcept = default;
    NOnNotifyParams(void* sender_, intptr_t detail_) noexcept : sender(sender_), detail(detail_) {}
    NControl* GetControl() const noexcept { return static_cast<NControl*>(sender); }

    void* sender = nullptr;
    intptr_t detail = 0;
};

// Item notification: the sender and an item (an index, a point, a record).
template <class T>
struct NOnItemParams : NEventParams
{
    NOnItemParams() noexcept = default;
    NOnItemParams(void* sender_, T item_) noexcept : sender(sender_), item(item_) {}
    NControl* GetControl() const noexcept { return static_cast<NControl*>(sender); }

    void* sender = nullptr;
    T item{};
};
