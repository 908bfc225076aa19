#include "plugin/core/NAutomationSchedule.h"

#include <cmath>

#include "base/core/NMemoryPoolT.h"

namespace
{
struct Room
{
    NAutomationSchedule::Point points[NAutomationSchedule::kCapacity];
};

// Rooms go to the entries that points can reach, about 140 in the default
// product: carved from 64 KB blocks (56 rooms after the pool's header)
// instead of one heap call each, so a graph pays for the rooms it has, and
// given back with the last room.
using NRoomPool = NSharedPoolT<Room, 65536>;
} // namespace

NAutomationSchedule::Point* NAutomationSchedule::AllocateRoom()
{
    Room* room = ::new (NRoomPool::Alloc()) Room();
    return room->points;
}

void NAutomationSchedule::FreeRoom(Point* room) noexcept
{
    if (room != nullptr)
        NRoomPool::Free(room);
}

size_t NAutomationSchedule::GetLiveRoomCount() noexcept
{
    return NRoomPool::Live();
}

NAutomationSchedule::NAutomationSchedule(bool withRoom) : roomPoints(withRoom ? AllocateRoom() : nullptr) {}

NAutomationSchedule::~NAutomationSchedule()
{
    FreeRoom(roomPoints.load(std::memory_order_acquire));
}

bool NAutomationSchedule::EnsureRoom()
{
    if (HasRoom())
        return false;
    Point* room = AllocateRoom();
    if (AdoptRoom(room))
        return true;
    FreeRoom(room);
    return false;
}

bool NAutomationSchedule::AdoptRoom(Point* room) noexcept
{
    Point* none = nullptr;
    return roomPoints.compare_exchange_strong(none, room, std::memory_order_acq_rel, std::memory_order_acquire);
}

void NAutomationRoomReserve::Fill()
{
    for (auto& slot : rooms)
    {
        if (slot.load(std::memory_order_acquire) == nullptr)
            slot.store(NAutomationSchedule::AllocateRoom(), std::memory_order_release);
    }
}

void NAutomationRoomReserve::Release() noexcept
{
    for (auto& slot : rooms)
        NAutomationSchedule::FreeRoom(slot.exchange(nullptr, std::memory_order_acq_rel));
}

bool NAutomationRoomReserve::GiveRoom(NAutomationSchedule& schedule) noexcept
{
    if (schedule.HasRoom())
        return true;
    for (auto& slot : rooms)
    {
        NAutomationSchedule::Point* room = slot.exchange(nullptr, std::memory_order_acq_rel);
        if (room == nullptr)
            continue;
        if (!schedule.AdoptRoom(room))
        {
            // Another thread gave it one first. Only Fill fills a slot, under
            // the owner's exclusive processing lock that every taker reads,
            // so this one is still empty.
            slot.store(room, std::memory_order_release);
        }
        return true;
    }
    return false;
}

int NAutomationRoomReserve::GetAvailable() const noexcept
{
    int n = 0;
    for (auto const& slot : rooms)
        n += slot.load(std::memory_order_acquire) != nullptr ? 1 : 0;
    return n;
}

bool NAutomationSchedule::Add(int32_t offset, double ratio, double current, bool subBlock) noexcept
{
    Point* const points = roomPoints.load(std::memory_order_relaxed);
    if (std::isnan(ratio) || points == nullptr)
        return false;
    if (offset < 0)
        offset = 0;
    int at = count;
    while (at > 0 && points[at - 1].offset > offset)
        --at;
    double const before = at > 0 ? points[at - 1].ratio : current;
    if (std::fabs(ratio - before) < kMinimumChange)
        return false;
    if (count == kCapacity)
    {
        // The last slot gives way; a point later than every kept one takes it.
        --count;
        if (at > count)
            at = count;
    }
    for (int i = count; i > at; --i)
        points[i] = points[i - 1];
    points[at] = Point{ratio, offset, subBlock};
    ++count;
    return true;
}

void NAutomationSchedule::RemoveFirst(int k) noexcept
{
    if (k <= 0)
        return;
    if (k >= count)
    {
        count = 0;
        return;
    }
    Point* const points = roomPoints.load(std::memory_order_relaxed);
    for (int i = k; i < count; ++i)
        points[i - k] = points[i];
    count -= k;
}
