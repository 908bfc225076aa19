#include "plugin/core/NAutomationSchedule.h"

#include <cmath>

#include "base/core/NMemoryPoolT.h"

namespace
{
struct Room
{
    NAutomationSchedule::Point points[NAutomationSchedule::kCapacity];
};

// Every parameter's entry in its owner holds a room, tens of thousands in a
// large graph: carved from megabyte blocks instead of one heap call each, and
// given back with the last room.
using NRoomPool = NSharedPoolT<Room, 1048576>;
} // namespace

NAutomationSchedule::Point* NAutomationSchedule::AllocateRoom()
{
    Room* room = ::new (NRoomPool::Alloc()) Room();
    return room->points;
}

void NAutomationSchedule::RoomDeleter::operator()(Point* room) const noexcept
{
    NRoomPool::Free(room);
}

bool NAutomationSchedule::Add(int32_t offset, double ratio, double current, bool subBlock) noexcept
{
    if (std::isnan(ratio) || !points)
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
    for (int i = k; i < count; ++i)
        points[i - k] = points[i];
    count -= k;
}
