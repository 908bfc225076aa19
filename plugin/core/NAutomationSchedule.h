#pragma once

#include <cstdint>
#include <memory>

// The automation points of one parameter for the coming block, sorted by
// sample offset. Fixed room: scheduling never allocates, so the audio thread
// may fill it while it holds the plug-in's automation lock.
class NAutomationSchedule
{
public:
    static constexpr int kCapacity = 64;
    // Smaller moves than this are no change worth a point.
    static constexpr double kMinimumChange = 1e-8;

    // The ratio first: every parameter holds a room of these, and so a point
    // takes 16 bytes instead of 24.
    struct Point
    {
        double ratio;
        int32_t offset;
        // The parameter's sub-block switch when the point was scheduled: the
        // block is cut at the point so that it applies at its sample.
        bool subBlock;
    };
    static_assert(sizeof(Point) == 16, "no padding between the members");

    // Set-up thread; allocates the room unless told not to: a container's
    // entry for a parameter that another plug-in owns never holds points.
    // The room comes from a pool of the process, zeroed, so that its pages
    // are in memory before the audio thread writes a point.
    explicit NAutomationSchedule(bool withRoom = true) : points(withRoom ? AllocateRoom() : nullptr) {}
    bool HasRoom() const noexcept { return points != nullptr; }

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
    Point const& operator[](int i) const noexcept { return points[i]; }

private:
    struct RoomDeleter
    {
        void operator()(Point* room) const noexcept;
    };
    static Point* AllocateRoom();

    std::unique_ptr<Point[], RoomDeleter> points;
    int32_t count = 0;
};
