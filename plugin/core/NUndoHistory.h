#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class NMemoryStream;
struct NUndoStep;

// The undo steps of one plug-in and where it stands among them. A step holds
// the whole state after a change. A new state joins the newest step when that
// is younger than kJoinMs, or younger than kJoinSameMs and holds the parameter
// already (age counted from its last join). Only the plug-in that keeps undo
// (the top of a tree) has one. Main thread.
class NUndoHistory
{
public:
    static constexpr int64_t kJoinMs = 200;
    static constexpr int64_t kJoinSameMs = 2000;
    static constexpr int kMaxSteps = 100;
    static constexpr int64_t kMaxBytes = 64ll << 20;

    NUndoHistory();
    ~NUndoHistory();
    NUndoHistory(NUndoHistory const&) = delete;
    NUndoHistory& operator=(NUndoHistory const&) = delete;

    // Takes the state recorded at now (ms): drops the steps that were undone,
    // ignores a state equal to the current one (an edit still refreshes the
    // join window), joins the newest step when join allows it (index: the
    // edited parameter, -1 none), else appends; then the oldest steps go
    // while over kMaxSteps or kMaxBytes, the current one stays.
    void Record(std::unique_ptr<NMemoryStream> state, int64_t now, bool join, int index);
    void Clear() noexcept;

    // The state an undo or redo would apply; null at either end.
    NMemoryStream* GetUndoState() const noexcept;
    NMemoryStream* GetRedoState() const noexcept;
    // Moves the position once the state from GetUndoState or GetRedoState
    // was applied.
    void StepBack() noexcept { --position; }
    void StepForward() noexcept { ++position; }

    int GetStepCount() const noexcept { return int(steps.size()); }
    int GetPosition() const noexcept { return position; }
    int64_t GetBytes() const noexcept;

private:
    std::vector<std::unique_ptr<NUndoStep>> steps;
    int position = -1;
};
