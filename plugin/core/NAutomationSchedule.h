#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <climits>

// The automation points of one parameter for the coming block, sorted by
// sample offset. Fixed room: scheduling never allocates, so the audio thread
// may fill it while it holds the plug-in's automation lock.
class NAutomationSchedule
{
public:
    static constexpr int kCapacity = 64;
    // Smaller moves than this are no change worth a point.
    static constexpr double kMinimumChange = 1e-8;

    // The ratio first: a room holds kCapacity of these, and so a point takes
    // 16 bytes instead of 24.
    struct Point
    {
        double ratio;
        int32_t offset;
        // The parameter's sub-block switch when the point was scheduled: the
        // block is cut at the point so that it applies at its sample.
        bool subBlock;
    };
    static_assert(sizeof(Point) == 16, "no padding between the members");

    // Set-up thread; allocates the room unless told not to. A registry's
    // entries start without one: most parameters of a large graph never get
    // a point, and a room is 1 KB.
    explicit NAutomationSchedule(bool withRoom = true);
    ~NAutomationSchedule();
    NAutomationSchedule(NAutomationSchedule const&) = delete;
    NAutomationSchedule& operator=(NAutomationSchedule const&) = delete;

    // Any thread.
    bool HasRoom() const noexcept { return roomPoints.load(std::memory_order_acquire) != nullptr; }
    // Main thread (allocates): a room unless the schedule holds one. True
    // when this call gave it.
    bool EnsureRoom();
    // Any thread; no allocation. Takes a room made by AllocateRoom unless the
    // schedule holds one already (false: the room stays the caller's).
    bool AdoptRoom(Point* room) noexcept;

    // Audio thread (or any thread holding the automation lock); no allocation.
    // Without room nothing is kept.
    // Inserts after the points of the same or an earlier offset. A point that
    // moves less than kMinimumChange from the value in force before it (the
    // previous point, else current) is dropped; when full, the last point
    // gives way. Negative offsets count as 0. Returns whether it was kept.
    bool Add(int32_t offset, double ratio, double current, bool subBlock = false) noexcept;
    // Drops the first k points. Audio thread; no allocation.
    void RemoveFirst(int k) noexcept;
    // Audio thread, once the block has consumed the points.
    void Clear() noexcept { count = 0; }

    int GetCount() const noexcept { return count; }
    Point const& operator[](int i) const noexcept { return roomPoints.load(std::memory_order_relaxed)[i]; }

    // Main thread. A room from a pool of the process, zeroed, so that its
    // pages are in memory before the audio thread writes a point.
    static Point* AllocateRoom();
    // Main thread; null is nothing.
    static void FreeRoom(Point* room) noexcept;
    // Rooms of the process not yet freed (held by schedules and reserves).
    static size_t GetLiveRoomCount() noexcept;

private:
    std::atomic<Point*> roomPoints;
    // At most kCapacity: two bytes leave the rest of the word to an owner
    // that holds the schedule as an overlapping member.
    int16_t count = 0;
    static_assert(kCapacity <= INT16_MAX, "the count fits");
};

// A few rooms made on the main thread for schedules that first get a point on
// the audio thread, where no room may be allocated. Taking one never waits and
// never allocates; only Fill makes rooms.
class NAutomationRoomReserve
{
public:
    static constexpr int kSize = 8;

    NAutomationRoomReserve() noexcept = default;
    ~NAutomationRoomReserve() { Release(); }
    NAutomationRoomReserve(NAutomationRoomReserve const&) = delete;
    NAutomationRoomReserve& operator=(NAutomationRoomReserve const&) = delete;

    // Main thread, while nothing takes from the reserve (the owner's
    // processing lock held exclusively): makes the rooms that were taken.
    void Fill();
    // Main thread, as Fill: frees every room still held.
    void Release() noexcept;
    // Any thread; no allocation. Gives the schedule a room of the reserve
    // unless it holds one; false when it has none and the reserve is empty.
    bool GiveRoom(NAutomationSchedule& schedule) noexcept;
    // Rooms ready to be given. Any thread.
    int GetAvailable() const noexcept;

private:
    std::atomic<NAutomationSchedule::Point*> rooms[kSize]{};
};
